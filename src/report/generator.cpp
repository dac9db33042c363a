/*
 * Lays a report definition out on pages, measuring text at a fixed resolution so results do not
 * depend on a screen. run drives runReport, which walks a data source row by row, opening and
 * closing groups as break columns change and printing title, group header, detail, group footer
 * and summary bands; subreports recurse into runReport. layoutBand turns a band into a Block of
 * primitives, and emitBlock either places it at once or buffers it in the innermost open
 * kept-together group. place puts blocks on the current page and splits those too tall, while
 * openPage and closePage add the page header and footer and hand each finished page to the sink.
 * Current source, row snapshots, sums, the running y and the page bounds are state shared by all
 * these steps.
 */
#include "report/generator.h"

#include "base/errors.h"
#include "report/datasource.h"
#include "report/displayformat.h"
#include "report/report.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QTextLayout>
#include <algorithm>
#include <memory>

namespace ctb::report {

// --- measurement ------------------------------------------------------------------------------------

namespace {

// All widths and heights are measured at this resolution and converted to millimetres, so 1200 px
// is one inch.
constexpr double kMeasureDpi = 1200.0;
// Tolerance in millimetres for fit and cut comparisons, so rounding noise neither breaks a page
// nor splits a primitive.
constexpr double kEps = 1e-6;

// A 1x1 image used only as the paint device that carries the measuring resolution for font metrics
// and text layout.
struct MeasureDevice {
    QImage image;
    MeasureDevice() : image(1, 1, QImage::Format_ARGB32) {
        // 1200 dots per inch over 0.0254 m per inch is about 47244.09 dots per metre; adding 0.5
        // rounds it to 47244.
        const int dpm = int(kMeasureDpi / 0.0254 + 0.5);
        image.setDotsPerMeterX(dpm);
        image.setDotsPerMeterY(dpm);
    }
};

// Built on first call; every metrics object and text layout in this file measures against this one
// image.
QImage& measureDevice() {
    static MeasureDevice device;
    return device.image;
}

QFont makeFont(const FontSpec& spec) {
    QFont font(spec.family);
    font.setPointSizeF(spec.pointSize);
    font.setBold(spec.bold);
    font.setItalic(spec.italic);
    // Unhinted outlines keep glyph advances from being fitted to a pixel grid, so widths scale
    // with the point size.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

constexpr double pxToMm(double px) {
    return px * kMmPerInch / kMeasureDpi;
}

// A font's metrics at the measuring resolution, with the line height and ascent every text asks for.
struct MeasuredFont {
    FontSpec spec;
    QFontMetricsF metrics;
    double lineHeightMm;
    double ascentMm;
    explicit MeasuredFont(const FontSpec& f)
        : spec(f), metrics(makeFont(f), &measureDevice()), lineHeightMm(pxToMm(metrics.lineSpacing())),
          ascentMm(pxToMm(metrics.ascent())) {}
};

// A report uses a handful of fonts, each measured once per thread.
const MeasuredFont& metricsFor(const FontSpec& spec) {
    // Searched linearly, since a report uses few fonts. The unique_ptr keeps each returned
    // reference valid when the vector grows.
    thread_local std::vector<std::unique_ptr<MeasuredFont>> cache;
    for (const auto& font : cache)
        if (font->spec == spec)
            return *font;
    // The first request for a spec builds and keeps its metrics; later requests return the same
    // object.
    cache.push_back(std::make_unique<MeasuredFont>(spec));
    return *cache.back();
}

} // namespace

double TextMeasure::lineHeightMm(const FontSpec& font) {
    return metricsFor(font).lineHeightMm;
}
double TextMeasure::ascentMm(const FontSpec& font) {
    return metricsFor(font).ascentMm;
}
double TextMeasure::widthMm(const FontSpec& font, const QString& text) {
    // The advance is in pixels at kMeasureDpi and is converted to millimetres.
    return pxToMm(metricsFor(font).metrics.horizontalAdvance(text));
}

QStringList TextMeasure::wrap(const FontSpec& font, const QString& text, double widthMm) {
    QStringList lines;
    QString normalized = text;
    // Windows line ends are reduced to '\n' so splitting leaves no stray '\r' in a line.
    normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Millimetres to inches to pixels at the measuring resolution, the unit the layout lines are
    // set in.
    const double widthPx = widthMm / kMmPerInch * kMeasureDpi;
    const QFont qfont = makeFont(font);
    for (const QString& paragraph : normalized.split(u'\n')) {
        // An empty paragraph still yields one empty line, so layoutText gives it a line of height.
        if (paragraph.isEmpty()) {
            lines << QString();
            continue;
        }
        QTextLayout layout(paragraph, qfont, &measureDevice());
        QTextOption option;
        // Breaks at word boundaries, and inside a word only when the word alone is wider than the
        // line.
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (;;) {
            QTextLine line = layout.createLine();
            // An invalid line means the whole paragraph has been laid out.
            if (!line.isValid())
                break;
            line.setLineWidth(widthPx);
            QString piece = paragraph.mid(line.textStart(), line.textLength());
            // Trailing spaces at a break are dropped from the stored text.
            while (piece.endsWith(u' '))
                piece.chop(1);
            lines << piece;
        }
        layout.endLayout();
    }
    return lines;
}

// --- generation -------------------------------------------------------------------------------------

Generator::Generator(TppReport& report, PageSink pageDone)
    : m_report(report), m_main(report.definition()), m_sink(std::move(pageDone)) {}

void Generator::run() {
    // Locale and print time are fixed once per run, so every band of the run prints the same time.
    m_locale = QLocale();
    m_printTime = QDateTime::currentDateTime();
    m_left = m_main.page.margins.left();
    m_width = m_main.page.printableWidth();
    m_report.fireEvent(m_main.beforePrint);
    runReport(m_main);
    // Any kept-together group still open is closed so its buffered blocks reach the pages.
    while (!m_keeps.empty())
        endKeep();
    // Pages open only when something is placed, so a run that placed nothing would otherwise
    // produce no page.
    if (!m_pageOpen && m_pageNo == 0)
        openPage(); // an empty report still prints its page header and footer
    if (m_pageOpen)
        closePage();
}

namespace {

// Visits every element of every band that def.bands() returns.
template <class F> void forEachElement(const ReportDefinition& def, F&& f) {
    for (Band* band : def.bands())
        for (const auto& e : band->elements)
            f(*e);
}

} // namespace

// An empty group name resets every DBCalc sum; otherwise only the sums whose resetGroup matches.
void Generator::resetSums(const ReportDefinition& def, const QString& group) {
    forEachElement(def, [&](const Element& e) {
        if (e.type == ElementType::DBCalc && (group.isEmpty() || e.resetGroup == group))
            m_sums[&e] = Sum{};
    });
}

// Adds the current row's value to each DBCalc sum. Null, invalid and non-numeric values are
// skipped and leave `any` false, so a sum that never got a value prints as null.
void Generator::accumulate(const ReportDefinition& def) {
    forEachElement(def, [&](const Element& e) {
        if (e.type != ElementType::DBCalc)
            return;
        const QVariant v = elementValue(e, def);
        if (v.isNull() || !v.isValid())
            return; // null adds nothing
        bool ok = false;
        const double d = v.toDouble(&ok);
        if (!ok)
            return;
        Sum& sum = m_sums[&e];
        sum.total += d;
        sum.any = true;
    });
}

// Prints one definition: title, then one detail per row with group headers and footers around it,
// then summary. Throws when a named data source is not found.
void Generator::runReport(const ReportDefinition& def) {
    DataSource* src = nullptr;
    if (!def.dataSource.isEmpty()) {
        src = m_report.dataSource(def.dataSource);
        if (!src)
            throw Error(
                QStringLiteral("Fonte de dados \"%1\" do relatório não encontrada.").arg(def.dataSource));
    }
    // Subreports call this recursively from printBand, so the caller's current source is saved
    // here and restored at the end.
    const QString savedSource = m_currentSource;
    m_currentSource = def.dataSource;
    resetSums(def, {});
    // Forgets the last printed texts, so "not repeated" starts fresh for each run, including each
    // run of a subreport.
    forEachElement(def, [&](const Element& e) { m_lastText.erase(&e); });

    printBand(def.title.get(), def);

    const int n = int(def.groups.size());
    std::vector<int> breakIndex(n, -1);
    std::vector<QVariant> breakValue(n);
    SourceState* state = nullptr;
    if (src) {
        // Per-source row state. The column index cache is cleared because columns may sit at other
        // positions; valid stays false until the first row is copied, so fieldValue asks the
        // source itself until then.
        state = &m_sources[def.dataSource];
        state->source = src;
        state->columns = src->columns();
        state->index.clear();
        state->valid = false;
        // A group without a break column, or whose column is not found, keeps index -1 and never
        // breaks on its own; it only closes when an outer group breaks or the data ends.
        for (int i = 0; i < n; ++i)
            if (!def.groups[i]->breakColumn.isEmpty())
                breakIndex[i] = src->columnIndex(def.groups[i]->breakColumn);
        src->First();
    }
    // The footer prints before endKeep, so it belongs to the kept-together group its header
    // opened.
    const auto closeGroup = [&](int i) {
        printBand(def.groups[i]->footer.get(), def);
        if (def.groups[i]->keepTogether)
            endKeep();
    };

    int lineNo = 0;
    bool pending = !src; // a report without data prints its detail once
    while (src ? !src->Eof() : pending) {
        // level is the outermost group whose break value changed, n meaning none. With groups
        // country (0) and city (1), a row with the same country and a new city gives level 1: only
        // the city footer and header print.
        int level = n;
        if (lineNo == 0) {
            level = 0;
        } else {
            for (int i = 0; i < n; ++i)
                if (breakIndex[i] >= 0 && src->value(breakIndex[i]) != breakValue[i]) {
                    level = i;
                    break;
                }
            // Footers close innermost first. This runs before the new row is copied, so footers
            // still read the previous row's values.
            for (int i = n - 1; i >= level; --i)
                closeGroup(i);
        }
        // Copies the current row so fieldValue reads it without asking the source each time;
        // headers printed below then see the new row.
        if (state) {
            const int columns = int(state->columns.size());
            state->row.resize(columns);
            for (int c = 0; c < columns; ++c)
                state->row[c] = src->value(c);
            state->valid = true;
        }
        // Each group from level inward records its new break value, resets its sums, opens its
        // kept-together group and prints its header.
        for (int i = level; i < n; ++i) {
            breakValue[i] = breakIndex[i] >= 0 ? src->value(breakIndex[i]) : QVariant();
            resetSums(def, def.groups[i]->name);
            if (def.groups[i]->keepTogether)
                beginKeep();
            printBand(def.groups[i]->header.get(), def);
        }
        ++lineNo;
        // Sums are added before the detail prints, so a DBCalc in the detail already includes the
        // current row.
        accumulate(def);
        printBand(def.detail.get(), def, lineNo);
        if (src)
            src->Next();
        else
            pending = false;
    }
    // Groups were opened only if at least one row printed.
    if (lineNo > 0)
        for (int i = n - 1; i >= 0; --i)
            closeGroup(i);
    printBand(def.summary.get(), def);
    // After the run, reads of this source go to the source itself again.
    if (state)
        state->valid = false;
    m_currentSource = savedSource;
}

void Generator::printBand(const Band* band, const ReportDefinition& def, int lineNo) {
    if (!band)
        return;
    m_report.fireEvent(band->beforePrint);
    // visible is read only after the before-print event has fired.
    if (!band->visible)
        return;
    std::vector<const Element*> subs;
    for (const auto& e : band->elements)
        if (e->type == ElementType::SubReport && e->visible && e->subreport)
            subs.push_back(e.get());
    Block block = layoutBand(*band, def, lineNo);
    if (subs.empty()) {
        emitBlock(std::move(block));
        return;
    }
    // Subreports flow one after the other: each starts as far below the end of the one before as
    // the design places it, so a subreport that grows pushes the next one down.
    std::stable_sort(subs.begin(), subs.end(),
                     [](const Element* a, const Element* b) { return a->top < b->top; });
    // The band's own block ends where the first subreport starts; the rest of its height is
    // spacers between subreports.
    block.height = subs.front()->top;
    emitBlock(std::move(block));
    double previousEnd = subs.front()->top;
    for (const Element* sub : subs) {
        // With relativeTo set, the gap is measured from the bottom of that named visible element
        // instead of the end of the previous subreport.
        if (!sub->relativeTo.isEmpty())
            for (const auto& e : band->elements)
                if (e->name == sub->relativeTo && e->visible)
                    previousEnd = e->top + e->height;
        // Example: previous end at 20 and subreport top at 30 emit a 10 mm spacer before the
        // subreport's output.
        if (sub->top - previousEnd > kEps)
            emitBlock(Block{sub->top - previousEnd, {}, true});
        runReport(*sub->subreport);
        previousEnd = sub->top + sub->height;
    }
    // Example: band height 50 and a last subreport at top 30, height 10 leave a 10 mm spacer after
    // it.
    if (band->height - previousEnd > kEps)
        emitBlock(Block{band->height - previousEnd, {}, true});
}

// An element without its own data source reads from the source the current run walks.
QVariant Generator::elementValue(const Element& e, const ReportDefinition&) const {
    return fieldValue(e.dataSource.isEmpty() ? m_currentSource : e.dataSource, e.column);
}

// Reads the copied row when the source has a valid one, caching each column name's index; the
// cache is mutable so this const lookup can fill it. An index of -1 or beyond the row gives null.
// Without a valid row the data source answers directly, and an unknown source gives null.
QVariant Generator::fieldValue(const QString& source, const QString& column) const {
    const auto it = m_sources.find(source);
    if (it != m_sources.end() && it->second.valid) {
        const SourceState& state = it->second;
        auto cached = state.index.constFind(column);
        if (cached == state.index.constEnd())
            cached = state.index.insert(column, state.source->columnIndex(column));
        const int index = *cached;
        return index >= 0 && index < state.row.size() ? state.row[index] : QVariant();
    }
    const DataSource* s = m_report.dataSource(source);
    return s ? s->value(column) : QVariant();
}

void Generator::layoutText(Block& block, const Band& band, const Element& e, const QString& text) {
    // Empty text without word wrap adds nothing; with word wrap it still lays out one empty line,
    // which can stretch the band.
    if (text.isEmpty() && !e.wordWrap)
        return;
    const double lineHeight = TextMeasure::lineHeightMm(e.font);
    // A width of zero or less means the text's natural width.
    const double width = e.width > 0 ? e.width : TextMeasure::widthMm(e.font, text);
    Primitive p;
    p.kind = PrimitiveKind::Text;
    p.font = e.font;
    p.color = e.color;
    p.alignment = int(e.alignment) | Qt::AlignTop;
    if (!e.wordWrap) {
        // The box is at least one line high, whatever the designed height.
        p.box = QRectF(m_left + e.left, e.top, width, std::max(e.height, lineHeight));
        p.text = text;
        block.items.append(std::move(p));
        return;
    }
    const QStringList lines = TextMeasure::wrap(e.font, text, width);
    for (int i = 0; i < lines.size(); ++i) {
        // Empty lines print nothing but keep their slot, since line i is placed at i line heights
        // below the top.
        if (lines[i].isEmpty())
            continue;
        Primitive line = p;
        line.box = QRectF(m_left + e.left, e.top + i * lineHeight, width, lineHeight);
        line.text = lines[i];
        block.items.append(std::move(line));
    }
    // Example: element top 10, height 5, line height 4 and three lines give textHeight 12 and
    // growth 7; in a 20 mm band the block becomes max(27, 10 + 12) = 27.
    if (band.stretch) {
        const double textHeight = lines.size() * lineHeight;
        const double growth = textHeight - std::max(e.height, lineHeight);
        if (growth > 0)
            block.height = std::max(block.height, band.height + growth);
        block.height = std::max(block.height, e.top + textHeight);
    }
}

Generator::Block Generator::layoutBand(const Band& band, const ReportDefinition& def, int lineNo) {
    Block block;
    block.height = band.height;
    block.items.reserve(qsizetype(band.elements.size()) + 1);
    // Even-numbered lines get their background first, so everything else paints over it; its height
    // is settled once the band has stretched.
    const bool background = band.alternateColor.isValid() && lineNo > 0 && lineNo % 2 == 0;
    // A placeholder rectangle first in the list; its box is set at the end, once the block's final
    // height is known.
    if (background) {
        Primitive fill;
        fill.kind = PrimitiveKind::Rect;
        fill.fill = band.alternateColor;
        fill.outline = false;
        block.items.append(std::move(fill));
    }
    for (const auto& ep : band.elements) {
        const Element& e = *ep;
        if (!e.visible)
            continue;
        switch (e.type) {
        case ElementType::SubReport:
            break;
        case ElementType::Label:
            layoutText(block, band, e, e.text);
            break;
        case ElementType::DBText: {
            const QVariant v = elementValue(e, def);
            QString text =
                (e.blankWhenZero && isZeroNumber(v)) ? QString() : formatValue(v, e.displayFormat, m_locale);
            // The last text is stored for every row, even when it is cleared, so only a change of
            // value prints again.
            if (e.suppressRepeated) {
                const auto it = m_lastText.find(&e);
                const bool repeated = it != m_lastText.end() && it->second == text;
                m_lastText[&e] = text;
                if (repeated)
                    text.clear();
            }
            layoutText(block, band, e, text);
            break;
        }
        case ElementType::DBCalc: {
            // The lookup inserts an empty Sum when none exists; `any` is then false, the value is
            // null and prints as formatValue prints null.
            const Sum sum = m_sums[&e];
            const QVariant v = sum.any ? QVariant(sum.total) : QVariant();
            const QString text =
                (e.blankWhenZero && isZeroNumber(v)) ? QString() : formatValue(v, e.displayFormat, m_locale);
            layoutText(block, band, e, text);
            break;
        }
        case ElementType::SystemVariable: {
            QString text;
            switch (e.variable) {
            case SystemVariable::PageNo:
                // A band laid out while no page is open counts as the next page, since openPage
                // increments the number when it runs.
                text = QString::number(m_pageOpen ? m_pageNo : m_pageNo + 1);
                break;
            case SystemVariable::PrintDateTime:
                text = formatDateTime(m_printTime,
                                      e.displayFormat.isEmpty() ? QStringLiteral("dd/mm/yyyy hh:nn")
                                                                : e.displayFormat,
                                      m_locale);
                break;
            case SystemVariable::CurrentDate:
                // Unlike the print time, the current date is read at each layout, as midnight of
                // that day.
                text = formatDateTime(
                    QDateTime(QDate::currentDate(), QTime(0, 0)),
                    e.displayFormat.isEmpty() ? QStringLiteral("dd/mm/yyyy") : e.displayFormat, m_locale);
                break;
            }
            layoutText(block, band, e, text);
            break;
        }
        case ElementType::Line: {
            Primitive p;
            p.kind = PrimitiveKind::Line;
            p.color = e.color;
            p.penWidthPt = e.weightPt;
            p.penStyle = e.penStyle;
            // fullWidth lines and shapes start at the printable area's left edge and span m_width.
            const double x = m_left + (e.fullWidth ? 0.0 : e.left);
            if (e.vertical)
                p.box = QRectF(QPointF(x, e.top), QPointF(x, e.top + e.height));
            else
                p.box = QRectF(QPointF(x, e.top), QPointF(x + (e.fullWidth ? m_width : e.width), e.top));
            block.items.append(std::move(p));
            break;
        }
        case ElementType::Shape: {
            Primitive p;
            p.kind = PrimitiveKind::Rect;
            p.box = QRectF(m_left + (e.fullWidth ? 0.0 : e.left), e.top, e.fullWidth ? m_width : e.width,
                           e.height);
            p.fill = e.fill;
            p.outline = e.outline;
            p.color = e.color;
            p.penWidthPt = e.weightPt;
            block.items.append(std::move(p));
            break;
        }
        case ElementType::Image: {
            if (e.picture.isNull())
                break;
            Primitive p;
            p.kind = PrimitiveKind::Image;
            p.box = QRectF(m_left + e.left, e.top, e.width, e.height);
            int index = -1;
            // Images are shared through m_images by cache key, and a primitive holds only the
            // index into that list.
            for (int i = 0; i < m_images.size(); ++i)
                if (m_images[i].cacheKey() == e.picture.cacheKey())
                    index = i;
            if (index < 0) {
                m_images.append(e.picture);
                index = int(m_images.size() - 1);
            }
            p.image = index;
            block.items.append(std::move(p));
            break;
        }
        case ElementType::CheckBox: {
            Primitive p;
            p.kind = PrimitiveKind::CheckBox;
            p.box = QRectF(m_left + e.left, e.top, e.width, e.height);
            p.color = e.color;
            p.checked = e.checked;
            block.items.append(std::move(p));
            break;
        }
        }
    }
    if (background)
        block.items.first().box = QRectF(m_left, 0, m_width, block.height);
    return block;
}

// --- pagination -------------------------------------------------------------------------------------

void Generator::emitBlock(Block&& block) {
    // With no kept-together group open the block goes straight to the page; otherwise it waits in
    // the innermost group.
    if (m_keeps.empty()) {
        place(std::move(block));
        return;
    }
    Kept& group = *m_keeps.back();
    group.height += block.height;
    group.items.push_back({std::move(block), nullptr});
}

void Generator::beginKeep() {
    m_keeps.push_back(std::make_unique<Kept>());
}

// A nested group folds into its parent as one item with its height added; only the outermost group
// gets placed.
void Generator::endKeep() {
    if (m_keeps.empty())
        return;
    std::unique_ptr<Kept> done = std::move(m_keeps.back());
    m_keeps.pop_back();
    if (!m_keeps.empty()) {
        Kept& outer = *m_keeps.back();
        outer.height += done->height;
        outer.items.push_back({Block{}, std::move(done)});
        return;
    }
    placeKept(*done, false);
}

// A kept-together group that fits on the rest of the page stays there; one that does not starts a new
// page. One taller than a page cannot be kept together: it flows on over the pages, and the groups
// nested in it are kept together by the same rule, each starting a new page when it does not fit the
// rest of one. (The outermost such group flows on from where it is; a nested one starts a page first.)
void Generator::placeKept(Kept& group, bool nested) {
    if (!m_pageOpen)
        openPage();
    const double page = m_bodyBottom - m_bodyTop;
    const bool fitsHere = m_y + group.height <= m_bodyBottom + kEps;
    const bool fitsAPage = group.height <= page + kEps;
    // A page is started only when it leaves no empty body behind. Example: 250 mm body and an
    // outermost 300 mm group flow on from the current y; a nested group that does not fit the rest
    // starts a page even if it is taller than one.
    if (!fitsHere && !m_bodyEmpty && (fitsAPage || nested)) {
        closePage();
        openPage();
    }
    if (fitsAPage) {
        placeFlat(group);
        return;
    }
    // A group too tall for a page is placed item by item, each nested group getting its own fit
    // test.
    for (Kept::Item& item : group.items) {
        if (item.group)
            placeKept(*item.group, true);
        else
            place(std::move(item.block));
    }
}

// Places a group's blocks in order, nested groups included, with no fit test of its own.
void Generator::placeFlat(Kept& group) {
    for (Kept::Item& item : group.items) {
        if (item.group)
            placeFlat(*item.group);
        else
            place(std::move(item.block));
    }
}

// Primitives are shifted from block-relative to page y and moved onto the page, leaving the block
// empty.
void Generator::putOnPage(Block& block, double y) {
    for (Primitive& p : block.items) {
        p.box.translate(0, y);
        m_page.items.append(std::move(p));
    }
    block.items.clear();
}

void Generator::place(Block&& block) {
    if (!m_pageOpen)
        openPage();
    if (block.spacer) {
        // A spacer only moves y, stops at the body bottom and never starts a page.
        m_y = std::min(m_y + block.height, m_bodyBottom);
        return;
    }
    // A block that does not fit the rest of a page starts a new one, unless nothing has been
    // placed on the current one.
    if (m_y + block.height > m_bodyBottom + kEps && !m_bodyEmpty) {
        closePage();
        openPage();
    }
    Block rest = std::move(block);
    for (;;) {
        const double avail = m_bodyBottom - m_y;
        if (rest.height <= avail + kEps) {
            putOnPage(rest, m_y);
            m_y += rest.height;
            m_bodyEmpty = false;
            return;
        }
        // Taller than the page: cut above the first text line that crosses the page end.
        double cut = avail;
        for (const Primitive& p : rest.items)
            if (p.kind == PrimitiveKind::Text && p.box.top() < avail - kEps && p.box.bottom() > avail + kEps)
                cut = std::min(cut, p.box.top());
        // A crossing line at the block's top would leave nothing for this page, so the cut falls
        // back to the page end.
        if (cut <= kEps)
            cut = avail;
        Block now, later;
        now.height = cut;
        later.height = rest.height - cut;
        // Items wholly above the cut stay, items wholly below move to the next part shifted up,
        // rectangles and lines crossing the cut are split in two, and any other crossing item
        // stays whole on this page. Example: avail 40 and a text line from 38 to 42 give a cut at
        // 38.
        for (Primitive& p : rest.items) {
            const double top = p.box.top(), bottom = p.box.bottom();
            if (bottom <= cut + kEps) {
                now.items.append(std::move(p));
            } else if (top >= cut - kEps) {
                p.box.translate(0, -cut);
                later.items.append(std::move(p));
            } else if (p.kind == PrimitiveKind::Rect || p.kind == PrimitiveKind::Line) {
                Primitive upper = p;
                upper.box.setBottom(cut);
                now.items.append(std::move(upper));
                p.box.setTop(cut);
                p.box.translate(0, -cut);
                later.items.append(std::move(p));
            } else {
                now.items.append(std::move(p));
            }
        }
        // The part above the cut ends this page and the remainder repeats the loop on a new page.
        putOnPage(now, m_y);
        m_bodyEmpty = false;
        closePage();
        openPage();
        rest = std::move(later);
    }
}

// Starts a page: lays out the page header from the top margin, and the body runs from its end down
// to the footer's designed height above the bottom margin. Throws when less than 1 mm is left.
void Generator::openPage() {
    ++m_pageNo;
    m_page = Page();
    m_page.sizeMm = QSizeF(m_main.page.paperWidth, m_main.page.paperHeight);
    // Reserves as many items as the previous page held.
    m_page.items.reserve(m_lastPageItems);
    m_pageOpen = true;
    m_bodyEmpty = true;
    m_report.setStatus(QStringLiteral("Gerando página %1").arg(m_pageNo));
    // The header reads the main definition's source even when a subreport is running, and the
    // caller's source is restored afterwards.
    const QString savedSource = m_currentSource;
    m_currentSource = m_main.dataSource;
    double top = m_main.page.margins.top();
    if (const Band* header = m_main.pageHeader.get()) {
        m_report.fireEvent(header->beforePrint);
        if (header->visible) {
            Block block = layoutBand(*header, m_main, 0);
            const double height = block.height;
            putOnPage(block, top);
            top += height;
        }
    }
    m_currentSource = savedSource;
    m_bodyTop = m_y = top;
    const Band* footer = m_main.pageFooter.get();
    m_bodyBottom = m_main.page.paperHeight - m_main.page.margins.bottom() -
                   (footer && footer->visible ? footer->height : 0.0);
    if (m_bodyBottom - m_bodyTop < 1.0)
        throw Error(QStringLiteral("O cabeçalho e o rodapé de página não deixam espaço para o relatório."));
}

// Lays the footer out at its fixed place above the bottom margin, then hands the page to the sink
// with every image collected so far.
void Generator::closePage() {
    const QString savedSource = m_currentSource;
    m_currentSource = m_main.dataSource;
    if (const Band* footer = m_main.pageFooter.get()) {
        m_report.fireEvent(footer->beforePrint);
        if (footer->visible) {
            Block block = layoutBand(*footer, m_main, 0);
            putOnPage(block, m_main.page.paperHeight - m_main.page.margins.bottom() - footer->height);
        }
    }
    m_currentSource = savedSource;
    m_pageOpen = false;
    m_lastPageItems = m_page.items.size();
    // The page is moved to the sink and m_page is reset to a fresh Page.
    m_sink(std::move(m_page), m_images);
    m_page = Page();
}

} // namespace ctb::report
