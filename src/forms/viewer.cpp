/*
 * TppViewer holds a screen device, taken from a report or given directly, and the 1-based number
 * of the page shown. TppViewerPageView paints that page and sizes its scroll ranges from the
 * viewer's page size in pixels. attach drops the previous device's connections, resets the page to
 * 0, follows the new device's signals and shows page 1 if pages already exist. Every change of
 * page, zoom or dead space goes through layoutPage to updateRanges, which recomputes the ranges
 * and repaints. The scale comes from the zoom setting, the page's size in millimetres (A4 until a
 * page exists) and the viewport.
 */
#include "forms/viewer.h"

#include "host/errors.h"
#include "report/report.h"
#include "report/screendevice.h"

#include <QAbstractScrollArea>
#include <QPainter>
#include <QResizeEvent>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace ctb {

namespace {
constexpr int kLineStep = 20;            // pixels scrolled by one arrow key
constexpr QSizeF kDefaultPage{210, 297}; // A4 portrait, until a page exists
// Keeps fitted scales positive when the viewport is smaller than the dead space. For example, a
// 50-pixel width with 30 pixels of dead space gives (50-60)/210, which is below zero, so 0.05 is
// used.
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
        // paintEvent fills the whole viewport itself.
        viewport()->setAutoFillBackground(false);
    }

    // The viewport's width with the vertical scroll bar shown. Fitted zooms lay the page out for it,
    // so showing or hiding the bar never changes the page's size (and so whether the bar is needed).
    int widthWithScrollBar() const {
        // Example: with the bar hidden and a 16-pixel extent, a 500-pixel viewport reports 484;
        // with the bar shown, the viewport is already 484 wide and the result is again 484.
        const int bar = verticalScrollBar()->isVisibleTo(this)
                            ? 0
                            : style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, verticalScrollBar());
        return viewport()->width() - bar;
    }

    void updateRanges() {
        const QSize page = m_viewer->pageSizePixels();
        const int dead = m_viewer->m_deadSpace;
        // With no page, the content is empty, so both ranges collapse to 0 and nothing scrolls.
        const QSize content = page.isEmpty() ? QSize() : page + QSize(2 * dead, 2 * dead);
        const QSize port = viewport()->size();
        // The range is the content size minus the viewport size, so a value of 0 shows the dead
        // space above the page.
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
        // When the page and both margins fit the width, the page is centred and the horizontal
        // scroll is ignored. Example: port 800, page 600, dead space 30 gives 660 <= 800, so x =
        // 100. Vertically, the page always follows the scroll bar.
        const int x = page.width() + 2 * dead <= port.width() ? (port.width() - page.width()) / 2
                                                              : dead - horizontalScrollBar()->value();
        const int y = dead - verticalScrollBar()->value();
        const QRect pageRect(QPoint(x, y), page);
        // A translucent shadow offset by 4 pixels, drawn before the page covers most of it.
        painter.fillRect(pageRect.translated(4, 4), QColor(0, 0, 0, 90));
        painter.fillRect(pageRect, m_viewer->m_pageColor);
        painter.save();
        painter.translate(pageRect.topLeft());
        // The clip keeps the device's drawing inside the page, out of the dead space.
        painter.setClipRect(QRect(QPoint(0, 0), page));
        device->renderPage(painter, index, m_viewer->PixelsPerMm());
        painter.restore();
        painter.setPen(QPen(Qt::black, 1));
        // Shrunk by one pixel so that the 1-pixel border falls inside pageRect.
        painter.drawRect(pageRect.adjusted(0, 0, -1, -1));
    }

    void resizeEvent(QResizeEvent* event) override {
        QAbstractScrollArea::resizeEvent(event);
        updateRanges();
    }

    // Nothing is moved pixel by pixel; the repaint reads the scroll values again.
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
    for (const auto& c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_device = device;
    // The page stays 0 until showPage runs, so the showPage(1) below is not skipped by its "same
    // page" check.
    m_page = 0;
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
            // With a report, the engine's statusChanged supplies the text. Only a device without a
            // report gets the page text here.
            if (!m_report && m_page > 0)
                setStatus(QStringLiteral("Página %1 de %2").arg(m_page).arg(PageCount()));
        });
        m_connections << connect(device, &QObject::destroyed, this, [this] {
            // A page of 0 makes pageSizePixels empty, so the next layout removes the scrolling.
            m_page = 0;
            layoutPage();
        });
        if (device->pageCount() > 0)
            showPage(1);
    }
    // Also runs when the device is null, which clears the ranges and the painting.
    layoutPage();
}

int TppViewer::PageCount() const {
    return m_device ? m_device->pageCount() : 0;
}

void TppViewer::pagesStarted() {
    // A fresh generation resets the page to 0, so the next pageAdded shows page 1 again.
    m_page = 0;
    layoutPage();
}

void TppViewer::pageAdded(int count) {
    // Later pages do not move the view away from the page being read.
    if (m_page == 0 && count > 0)
        showPage(1); // the first page shows as soon as it is ready
}

void TppViewer::showPage(int page) {
    const int count = PageCount();
    if (count == 0)
        return;
    // Example with 5 pages: 9 becomes 5 and 0 becomes 1.
    page = std::clamp(page, 1, count);
    if (page == m_page)
        return;
    m_page = page;
    layoutPage();
    // A new page starts at its top; the horizontal position is kept.
    m_view->verticalScrollBar()->setValue(0);
    emit OnPageChange();
    // While pages are still being generated, the engine's status text stays; once complete, the
    // page position replaces it.
    if (m_device->isComplete())
        setStatus(QStringLiteral("Página %1 de %2").arg(m_page).arg(count));
}

void TppViewer::FirstPage() {
    showPage(1);
}
void TppViewer::PriorPage() {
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
    // Unchanged text emits nothing, so listeners only hear real changes.
    if (status == m_status)
        return;
    m_status = status;
    emit OnStatusChange();
}

void TppViewer::SetZoomSetting(TppZoomSettingType setting) {
    m_zoomSetting = setting;
    // A later return to zsPercentage through SetZoomSetting starts from 100%.
    if (setting == TppZoomSettingType::zs100Percent)
        m_zoomPercentage = 100;
    layoutPage();
}

void TppViewer::SetZoomPercentage(int percent) {
    // Zero or negative percentages become 1%.
    m_zoomPercentage = std::max(1, percent);
    m_zoomSetting = TppZoomSettingType::zsPercentage;
    layoutPage();
}

QSizeF TppViewer::pageSizeMm() const {
    if (m_device && m_page > 0) {
        const QSizeF size = m_device->pageSizeMm(m_page - 1);
        // A page size the device reports as empty falls back to A4.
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
        // Takes the smaller of the width and height fits. Example: port 500x700, dead space 30, A4
        // gives min(440/210, 640/297), which is about min(2.10, 2.15) = 2.10.
        return std::max(kMinPixelsPerMm, std::min((port.width() - 2.0 * m_deadSpace) / page.width(),
                                                  (port.height() - 2.0 * m_deadSpace) / page.height()));
    case TppZoomSettingType::zsPageWidth:
        // Ignores the height, so a tall page scrolls vertically.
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
    // The ratio of the scale in force to the 100% scale, rounded. For example, if 100% gives 4
    // px/mm and the fitted scale is 2, the result is 50.
    return int(std::lround(PixelsPerMm() / report::ScreenDevice::pixelsPerMm(100, logicalDpiX()) * 100));
}

QSize TppViewer::pageSizePixels() const {
    if (!m_device || m_page <= 0)
        return {};
    const QSizeF mm = pageSizeMm();
    const double scale = PixelsPerMm();
    // Each side is rounded separately: A4 at 2 px/mm gives 420x594.
    return {int(std::lround(mm.width() * scale)), int(std::lround(mm.height() * scale))};
}

void TppViewer::layoutPage() {
    m_view->updateRanges();
}

void TppViewer::Print() {
    // SetScreenDevice clears m_report, so a viewer showing a device without a report throws here.
    if (!m_report)
        throw Error(QStringLiteral("Não há relatório para imprimir."));
    m_report->PrintFromViewer(window());
}

void TppViewer::SetDeadSpace(int pixels) {
    // Negative values become 0 before the layout is redone.
    m_deadSpace = std::max(0, pixels);
    layoutPage();
}

void TppViewer::SetPageColor(const QColor& color) {
    m_pageColor = color;
    // The colour does not change the page's size, so a repaint is enough and the ranges stay the
    // same.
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

} // namespace ctb
