/*
 * Implements TppViewer, which attaches to a screen device and follows its started, pageAdded,
 * statusChanged and finished signals. It shows one page at a time in an inner scroll area, painted
 * at the scale PixelsPerMm works out from the zoom setting. Navigation clamps to the pages
 * generated so far and resets the vertical scroll. layoutPage recomputes the scroll ranges after
 * anything that changes the page's pixel size. Search scans the text primitives of the device's
 * page model and stores hits as millimetre boxes per page; pages arriving later are searched
 * incrementally past m_searchedPages.
 */
#include "preview/viewer.h"

#include "base/errors.h"
#include "report/report.h"
#include "report/screendevice.h"

#include <QAbstractScrollArea>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QResizeEvent>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace ctb {

namespace {
constexpr int kLineStep = 20;            // pixels scrolled by one arrow key
constexpr QSizeF kDefaultPage{210, 297}; // A4 portrait, until a page exists
// A floor on the fitted scales, so a viewport smaller than twice the dead space never yields a
// zero or negative scale.
constexpr double kMinPixelsPerMm = 0.05;
} // namespace

// The scrolled page view: paints the current page at the viewer's scale, surrounded by dead space.
class TppViewerPageView : public QAbstractScrollArea {
public:
    explicit TppViewerPageView(TppViewer* viewer) : QAbstractScrollArea(viewer), m_viewer(viewer) {
        setObjectName(QStringLiteral("PageView"));
        setFrameShape(QFrame::NoFrame);
        setFocusPolicy(Qt::NoFocus);
        // Scroll bars only when there is something to scroll.
        setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        verticalScrollBar()->setSingleStep(kLineStep);
        horizontalScrollBar()->setSingleStep(kLineStep);
        // paintEvent fills the whole viewport itself, so no background fill is needed.
        viewport()->setAutoFillBackground(false);
    }

    // The viewport's width with the vertical scroll bar shown. Fitted zooms lay the page out for it,
    // so showing or hiding the bar never changes the page's size (and so whether the bar is needed).
    int widthWithScrollBar() const {
        // If the bar is visible, the viewport already excludes it; otherwise its extent is
        // subtracted. For example, an 800-pixel viewport with a hidden 16-pixel bar gives 784.
        const int bar = verticalScrollBar()->isVisibleTo(this)
                            ? 0
                            : style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, verticalScrollBar());
        return viewport()->width() - bar;
    }

    void updateRanges() {
        const QSize page = m_viewer->pageSizePixels();
        const int dead = m_viewer->m_deadSpace;
        // With no page there is no content and the ranges are zero. Otherwise the content is the
        // page plus dead space on every side: a 600x848 page with 30 of dead space makes 660x908.
        const QSize content = page.isEmpty() ? QSize() : page + QSize(2 * dead, 2 * dead);
        const QSize port = viewport()->size();
        // The range is the overflow beyond the viewport, never negative; the page step is one
        // viewport, at least 1.
        verticalScrollBar()->setRange(0, std::max(0, content.height() - port.height()));
        verticalScrollBar()->setPageStep(std::max(1, port.height()));
        horizontalScrollBar()->setRange(0, std::max(0, content.width() - port.width()));
        horizontalScrollBar()->setPageStep(std::max(1, port.width()));
        viewport()->update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(viewport());
        painter.fillRect(viewport()->rect(), palette().color(QPalette::Dark));
        const report::ScreenDevice* device = m_viewer->m_device;
        const int index = m_viewer->m_page - 1;
        if (!device || index < 0 || index >= device->pageCount())
            return;
        const QSize page = m_viewer->pageSizePixels();
        const int dead = m_viewer->m_deadSpace;
        const QSize port = viewport()->size();
        // A page that fits in the width is centred and ignores the horizontal scroll; a wider one
        // starts at the dead space and scrolls. Vertically, the page always starts at the dead
        // space.
        const int x = page.width() + 2 * dead <= port.width() ? (port.width() - page.width()) / 2
                                                              : dead - horizontalScrollBar()->value();
        const int y = dead - verticalScrollBar()->value();
        const QRect pageRect(QPoint(x, y), page);
        // A shadow offset 4 pixels down and right, drawn before the page so the page covers most
        // of it.
        painter.fillRect(pageRect.translated(4, 4), QColor(0, 0, 0, 90));
        painter.fillRect(pageRect, m_viewer->m_pageColor);
        painter.save();
        painter.translate(pageRect.topLeft());
        // Device drawing is clipped to the page, in page-local pixels.
        painter.setClipRect(QRect(QPoint(0, 0), page));
        const double scale = m_viewer->PixelsPerMm();
        device->renderPage(painter, index, scale);
        // Search hits: every one on the page marked, the current one stronger and outlined.
        const QVector<QRectF> hits = m_viewer->SearchHitsOnPage(index + 1);
        if (!hits.isEmpty()) {
            // Multiply tints the text beneath instead of covering it.
            painter.setCompositionMode(QPainter::CompositionMode_Multiply);
            const QRectF current =
                m_viewer->CurrentSearchHitPage() == index + 1 ? m_viewer->CurrentSearchHitBox() : QRectF();
            for (const QRectF& hit : hits) {
                const QRectF box(hit.x() * scale, hit.y() * scale, hit.width() * scale, hit.height() * scale);
                // The current hit is recognised by box equality, so it takes the stronger colour.
                painter.fillRect(box, hit == current ? QColor(255, 150, 0) : QColor(255, 240, 0));
            }
            painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
            if (!current.isEmpty()) {
                painter.setPen(QPen(QColor(200, 60, 0), 1));
                // The outline is grown by one pixel on each side so it surrounds the tinted box.
                painter.drawRect(QRectF(current.x() * scale, current.y() * scale, current.width() * scale,
                                        current.height() * scale)
                                     .adjusted(-1, -1, 1, 1));
            }
        }
        painter.restore();
        painter.setPen(QPen(Qt::black, 1));
        painter.drawRect(pageRect.adjusted(0, 0, -1, -1));
    }

    void resizeEvent(QResizeEvent* event) override {
        QAbstractScrollArea::resizeEvent(event);
        updateRanges();
    }

    // Painting reads the scroll values directly, so scrolling needs only a repaint, not a viewport
    // scroll.
    void scrollContentsBy(int, int) override { viewport()->update(); }

private:
    TppViewer* m_viewer;
};

TppViewer::TppViewer(QWidget* parent) : QWidget(parent) {
    m_view = new TppViewerPageView(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
}

TppViewer::~TppViewer() = default;

void TppViewer::SetReport(TppReport* report) {
    m_report = report;
    attach(report ? report->screenDevice() : nullptr);
}

void TppViewer::SetScreenDevice(report::ScreenDevice* device) {
    m_report = nullptr;
    attach(device);
}

void TppViewer::attach(report::ScreenDevice* device) {
    // Connections to the previous device are dropped first, so its signals no longer reach this
    // viewer.
    for (const auto& c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_device = device;
    // Page and hits of the previous device are reset; the search text is kept and rerun below
    // against the new device.
    m_page = 0;
    m_hits.clear();
    m_currentHit = -1;
    m_searchedPages = 0;
    setStatus(device ? device->status() : QString());
    if (device) {
        m_connections << connect(device, &report::ScreenDevice::started, this, [this] { pagesStarted(); });
        m_connections << connect(device, &report::ScreenDevice::pageAdded, this,
                                 [this](int count) { pageAdded(count); });
        // The latest news wins: the engine's progress, or where the user stands once all pages exist.
        m_connections << connect(device, &report::ScreenDevice::statusChanged, this,
                                 [this](const QString& status) { setStatus(status); });
        // An archived report has no engine news of its own: show where the user stands.
        m_connections << connect(device, &report::ScreenDevice::finished, this, [this] {
            // Only a viewer without a report (set through SetScreenDevice) gets the page status at
            // finish; with a report, the engine's status stands.
            if (!m_report && m_page > 0)
                setStatus(QStringLiteral("Página %1 de %2").arg(m_page).arg(PageCount()));
        });
        // When the device is destroyed, the QPointer becomes null; the view then shows no page and
        // its ranges collapse.
        m_connections << connect(device, &QObject::destroyed, this, [this] {
            m_page = 0;
            layoutPage();
        });
        // A device that already holds pages shows its first one at once.
        if (device->pageCount() > 0)
            showPage(1);
        if (!m_searchText.isEmpty())
            searchPages(0, device->pageCount());
    }
    layoutPage();
    emit OnPagesChanged(PageCount());
}

int TppViewer::PageCount() const {
    return m_device ? m_device->pageCount() : 0;
}

void TppViewer::pagesStarted() {
    // A new generation discards the old page and hits; OnSearchChange lets search UI show that
    // there are no hits.
    m_page = 0;
    m_hits.clear();
    m_currentHit = -1;
    m_searchedPages = 0;
    layoutPage();
    emit OnPagesChanged(0);
    if (!m_searchText.isEmpty())
        emit OnSearchChange();
}

void TppViewer::pageAdded(int count) {
    if (m_page == 0 && count > 0)
        showPage(1); // the first page shows as soon as it is ready
    emit OnPagesChanged(count);
    // Only pages not searched yet are scanned: with 4 searched and a count of 6, page indices 4
    // and 5 are.
    if (!m_searchText.isEmpty() && count > m_searchedPages) {
        const bool hadHits = !m_hits.isEmpty();
        searchPages(m_searchedPages, count);
        // A search that had found nothing yet goes to its first hit as soon as one arrives.
        if (!hadHits && !m_hits.isEmpty())
            goToHit(0);
        else
            emit OnSearchChange();
    }
}

void TppViewer::showPage(int page) {
    const int count = PageCount();
    if (count == 0)
        return;
    // Clamps to the generated pages: asking for 9 of 7 shows page 7. The same page returns without
    // signals or a scroll reset.
    page = std::clamp(page, 1, count);
    if (page == m_page)
        return;
    m_page = page;
    layoutPage();
    // A newly shown page starts at its top.
    m_view->verticalScrollBar()->setValue(0);
    emit OnPageChange();
    // During generation the engine's status stays; the page position shows only once the device is
    // complete.
    if (m_device->isComplete())
        setStatus(QStringLiteral("Página %1 de %2").arg(m_page).arg(count));
}

void TppViewer::FirstPage() {
    showPage(1);
}
void TppViewer::PriorPage() {
    // On page 1 this asks for page 0, which clamps back to 1 and changes nothing.
    showPage(m_page - 1);
}
void TppViewer::NextPage() {
    showPage(m_page + 1);
}
void TppViewer::LastPage() {
    showPage(PageCount());
}
void TppViewer::GotoPage(int absolutePageNo) {
    const int before = m_page;
    // For example, GotoPage(12) on page 7 of 7: showPage returns early, yet OnPageChange still
    // fires so the page box resets to 7.
    showPage(absolutePageNo);
    // A number beyond the pages stops at the first or last one; the page box then shows where the
    // viewer stands, even when that did not change.
    if (m_page == before && absolutePageNo != m_page && m_page > 0)
        emit OnPageChange();
}

QString TppViewer::Status() const {
    return m_status;
}

void TppViewer::setStatus(const QString& status) {
    // Unchanged text emits nothing, so repeated engine reports do not re-notify listeners.
    if (status == m_status)
        return;
    m_status = status;
    emit OnStatusChange();
}

void TppViewer::SetZoomSetting(TppZoomSettingType setting) {
    m_zoomSetting = setting;
    // zs100Percent also stores 100, so the stored percentage agrees with the zoom shown.
    if (setting == TppZoomSettingType::zs100Percent)
        m_zoomPercentage = 100;
    layoutPage();
}

void TppViewer::SetZoomPercentage(int percent) {
    // Percentages below 1 become 1.
    m_zoomPercentage = std::max(1, percent);
    m_zoomSetting = TppZoomSettingType::zsPercentage;
    layoutPage();
}

QSizeF TppViewer::pageSizeMm() const {
    // Falls back to A4 when no page is shown or the device reports an empty size.
    if (m_device && m_page > 0) {
        const QSizeF size = m_device->pageSizeMm(m_page - 1);
        if (!size.isEmpty())
            return size;
    }
    return kDefaultPage;
}

double TppViewer::PixelsPerMm() const {
    const double dpi = logicalDpiX();
    const QSizeF page = pageSizeMm();
    const QSize port(m_view->widthWithScrollBar(), m_view->viewport()->height());
    switch (m_zoomSetting) {
    case TppZoomSettingType::zsWholePage:
        // Whole page takes the smaller of the width and height fits after dead space. A 784x600
        // viewport, 30 of dead space and A4 give min(724/210 ≈ 3.45, 540/297 ≈ 1.82) = 1.82 pixels
        // per mm.
        return std::max(kMinPixelsPerMm, std::min((port.width() - 2.0 * m_deadSpace) / page.width(),
                                                  (port.height() - 2.0 * m_deadSpace) / page.height()));
    case TppZoomSettingType::zsPageWidth:
        // Page width fits only the width, so tall pages scroll vertically.
        return std::max(kMinPixelsPerMm, (port.width() - 2.0 * m_deadSpace) / page.width());
    case TppZoomSettingType::zs100Percent:
        return report::ScreenDevice::pixelsPerMm(100, dpi);
    case TppZoomSettingType::zsPercentage:
        break;
    }
    return report::ScreenDevice::pixelsPerMm(m_zoomPercentage, dpi);
}

int TppViewer::ZoomPercentage() const {
    if (m_zoomSetting == TppZoomSettingType::zsPercentage)
        return m_zoomPercentage;
    // Fitted zooms report the ratio of their scale to the 100% scale, times 100 and rounded.
    return int(std::lround(PixelsPerMm() / report::ScreenDevice::pixelsPerMm(100, logicalDpiX()) * 100));
}

QSize TppViewer::pageSizePixels() const {
    if (!m_device || m_page <= 0)
        return {};
    const QSizeF mm = pageSizeMm();
    const double scale = PixelsPerMm();
    // Each side is rounded to whole pixels; the page view and the scroll ranges both use this
    // size.
    return {int(std::lround(mm.width() * scale)), int(std::lround(mm.height() * scale))};
}

void TppViewer::layoutPage() {
    m_view->updateRanges();
}

void TppViewer::Print() {
    // Only a viewer given a report can print; one showing a device alone throws.
    if (!m_report)
        throw Error(QStringLiteral("Não há relatório para imprimir."));
    m_report->PrintFromViewer(window());
}

void TppViewer::SetDeadSpace(int pixels) {
    // Negative values clamp to 0; a change re-lays the page because fitted scales depend on it.
    m_deadSpace = std::max(0, pixels);
    layoutPage();
}

void TppViewer::SetPageColor(const QColor& color) {
    // A colour change needs only a repaint, no relayout.
    m_pageColor = color;
    m_view->viewport()->update();
}

QScrollBar* TppViewer::VerticalScrollBar() const {
    return m_view->verticalScrollBar();
}
QScrollBar* TppViewer::HorizontalScrollBar() const {
    return m_view->horizontalScrollBar();
}
QWidget* TppViewer::PageView() const {
    return m_view;
}

// --- text search ----------------------------------------------------------------------------------

namespace {

// Boxes (mm) of every occurrence of `needle` in a text primitive: the text's width is measured with
// its own font and placed in its box by its alignment, so the mark covers the letters found.
void occurrences(const report::Primitive& text, const QString& needle, QVector<QRectF>& out) {
    // The match ignores case; with no match, out is untouched and the font work is skipped.
    qsizetype from = text.text.indexOf(needle, 0, Qt::CaseInsensitive);
    if (from < 0)
        return;
    // The font is rebuilt from the primitive's description, so widths are measured the way the
    // text was drawn.
    QFont font(text.font.family);
    font.setPointSizeF(text.font.pointSize);
    font.setBold(text.font.bold);
    font.setItalic(text.font.italic);
    const QFontMetricsF metrics(font);
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Pixel widths become millimetres through the primary screen's logical DPI, or 96 when there
    // is no screen.
    const double mmPerPixel = report::kMmPerInch / (screen ? screen->logicalDotsPerInchX() : 96.0);
    const double width = metrics.horizontalAdvance(text.text) * mmPerPixel;
    double left = text.box.left();
    // This is the left edge of the whole string: right-aligned text ends at the box's right,
    // centred text straddles its centre, and other text starts at the box's left.
    if (text.alignment & Qt::AlignRight)
        left = text.box.right() - width;
    else if (text.alignment & Qt::AlignHCenter)
        left = text.box.center().x() - width / 2;
    while (from >= 0) {
        // The offset is the advance of the text before the match and the length is the advance of
        // the matched slice; each hit spans the box's full height.
        const double start = metrics.horizontalAdvance(text.text.left(from)) * mmPerPixel;
        const double length = metrics.horizontalAdvance(text.text.mid(from, needle.size())) * mmPerPixel;
        out.append(QRectF(left + start, text.box.top(), length, text.box.height()));
        // The search resumes after the match, so overlapping occurrences are not counted: "aa" in
        // "aaa" gives one hit.
        from = text.text.indexOf(needle, from + needle.size(), Qt::CaseInsensitive);
    }
}

} // namespace

void TppViewer::searchPages(int from, int to) {
    if (!m_device)
        return;
    const report::PageModel& model = m_device->model();
    // to is clamped to the model's page count; from and to are 0-based page indices.
    to = std::min(to, model.pageCount());
    QVector<QRectF> boxes;
    for (int page = from; page < to; ++page) {
        for (const report::Primitive& item : model.pages[page].items) {
            if (item.kind != report::PrimitiveKind::Text)
                continue;
            boxes.clear();
            occurrences(item, m_searchText, boxes);
            for (const QRectF& box : std::as_const(boxes))
                m_hits.append({page + 1, box});
        }
    }
    // max keeps the watermark from moving back when a range already searched is scanned again.
    m_searchedPages = std::max(m_searchedPages, to);
}

bool TppViewer::FindText(const QString& text) {
    // A new search discards the previous hits; an empty text finds none, so it returns false and
    // ends the search.
    m_searchText = text;
    m_hits.clear();
    m_currentHit = -1;
    m_searchedPages = 0;
    if (!text.isEmpty())
        searchPages(0, PageCount());
    if (m_hits.isEmpty()) {
        m_view->viewport()->update();
        emit OnSearchChange();
        return false;
    }
    // The first hit on or after the page shown.
    int first = 0;
    // Pages are searched in order, so hits are in page order. This finds the first hit on or after
    // the page shown, and wraps to hit 0 when there is none past it.
    while (first < m_hits.size() && m_hits[first].page < m_page)
        ++first;
    goToHit(first < m_hits.size() ? first : 0);
    return true;
}

bool TppViewer::FindNext() {
    if (m_hits.isEmpty())
        return false;
    // After the last hit, it wraps to the first.
    goToHit(m_currentHit + 1 < m_hits.size() ? m_currentHit + 1 : 0);
    return true;
}

bool TppViewer::FindPrevious() {
    if (m_hits.isEmpty())
        return false;
    // Before the first hit, it wraps to the last.
    goToHit(m_currentHit > 0 ? m_currentHit - 1 : int(m_hits.size()) - 1);
    return true;
}

void TppViewer::goToHit(int index) {
    m_currentHit = index;
    const SearchHit& hit = m_hits[index];
    showPage(hit.page);
    // Scrolled so that the hit shows about a third down the view.
    const double scale = PixelsPerMm();
    // The hit's top in content pixels is the dead space plus the box top times the scale. The
    // scroll puts it a third down: a top of 500 in a 600-pixel viewport scrolls to 300.
    const int top = m_deadSpace + int(hit.box.top() * scale);
    QScrollBar* vertical = m_view->verticalScrollBar();
    vertical->setValue(top - m_view->viewport()->height() / 3);
    QScrollBar* horizontal = m_view->horizontalScrollBar();
    const int left = m_deadSpace + int(hit.box.left() * scale);
    // The horizontal scroll moves only when the hit's left lies outside the visible span, less a
    // 20-pixel margin.
    if (left < horizontal->value() || left > horizontal->value() + m_view->viewport()->width() - 20)
        horizontal->setValue(left - m_view->viewport()->width() / 3);
    m_view->viewport()->update();
    emit OnSearchChange();
}

// A linear scan over all hits, run on every paint of the page.
QVector<QRectF> TppViewer::SearchHitsOnPage(int page) const {
    QVector<QRectF> out;
    for (const SearchHit& hit : m_hits)
        if (hit.page == page)
            out.append(hit.box);
    return out;
}

QRectF TppViewer::CurrentSearchHitBox() const {
    // Out of range, including -1, gives an empty box.
    return m_currentHit >= 0 && m_currentHit < m_hits.size() ? m_hits[m_currentHit].box : QRectF();
}

int TppViewer::CurrentSearchHitPage() const {
    return m_currentHit >= 0 && m_currentHit < m_hits.size() ? m_hits[m_currentHit].page : 0;
}

} // namespace ctb
