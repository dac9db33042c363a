/*
 * Turns a JSON report definition into a ReportDefinition tree of bands, groups and elements,
 * checking each value as it is read and throwing ctb::Error at the first bad one. The error names
 * where it happened: a report name, "band.element", or a JSON offset. fromFile reads the bytes and
 * hands them to fromJson, which calls parseReport. parseReport fills the page, output and bands
 * through parseBand, which builds each element through parseElement; a subreport element recurses
 * back into parseReport. The lookups walk bands() in printing order, descend into subreports, and
 * return the first match.
 */
#include "report/definition.h"

#include "base/errors.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

#include <algorithm>

namespace ctb::report {

// These are defined here, not in the header, because Element owns a unique_ptr to
// ReportDefinition, which is only forward-declared there; its destructor needs the complete type.
Element::Element() = default;
Element::~Element() = default;
ReportDefinition::ReportDefinition() = default;
ReportDefinition::~ReportDefinition() = default;

namespace {

// Every parse error passes through here. Because it never returns, helpers such as parseAlignment
// and parseType may end with it instead of a return.
[[noreturn]] void fail(const QString& where, const QString& what) {
    throw Error(QStringLiteral("Definição de relatório inválida (%1): %2").arg(where, what));
}

QColor parseColor(const QJsonValue& v, const QString& where) {
    // An absent or null colour gives an invalid QColor, which fill and alternateColor treat as
    // "none".
    if (v.isUndefined() || v.isNull())
        return {};
    if (v.isDouble()) {
        // A colour number as the designer stores it: blue in the high byte, red in the low one.
        const auto n = static_cast<quint32>(v.toDouble());
        // For example, 255 unpacks to pure red and 16711680 (0xFF0000) to pure blue.
        return QColor(int(n & 0xff), int((n >> 8) & 0xff), int((n >> 16) & 0xff));
    }
    // Any other JSON value is read as colour text. A bool or object becomes an empty string, which
    // gives an invalid colour and fails.
    const QColor c = QColor::fromString(v.toString());
    if (!c.isValid())
        fail(where, QStringLiteral("cor desconhecida \"%1\"").arg(v.toString()));
    return c;
}

Qt::Alignment parseAlignment(const QString& s, const QString& where) {
    // A missing "align" reads as an empty string and means left. Matching here is case-sensitive,
    // unlike element types.
    if (s.isEmpty() || s == u"left")
        return Qt::AlignLeft;
    if (s == u"right")
        return Qt::AlignRight;
    if (s == u"center")
        return Qt::AlignHCenter;
    fail(where, QStringLiteral("alinhamento desconhecido \"%1\"").arg(s));
}

ElementType parseType(const QString& s, const QString& where) {
    static const std::pair<const char*, ElementType> types[] = {
        {"label", ElementType::Label},
        {"dbtext", ElementType::DBText},
        {"dbcalc", ElementType::DBCalc},
        {"line", ElementType::Line},
        {"shape", ElementType::Shape},
        {"image", ElementType::Image},
        {"systemvariable", ElementType::SystemVariable},
        {"checkbox", ElementType::CheckBox},
        {"subreport", ElementType::SubReport}};
    // Type names match without regard to case, so "DBText" works. A missing type is an empty
    // string and fails.
    for (const auto& [name, type] : types)
        if (s.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return type;
    fail(where, QStringLiteral("tipo de elemento desconhecido \"%1\"").arg(s));
}

// The largest length a definition may give, in millimetres (ten metres): more is a typing error, and a
// band that tall would already fill thousands of pages.
constexpr double kMaxLength = 10000;

// A length in millimetres: a number between `lo` and kMaxLength, `fallback` when absent.
double length(const QJsonObject& o, QStringView key, const QString& where, double fallback = 0,
              double lo = 0) {
    const QJsonValue v = o.value(key);
    if (v.isUndefined() || v.isNull())
        return fallback;
    // A string or bool converts to NaN, and NaN fails both comparisons, so the negated test
    // rejects it together with out-of-range numbers.
    const double mm = v.toDouble(std::nan(""));
    if (!(mm >= lo && mm <= kMaxLength))
        fail(where, QStringLiteral("%1 fora do intervalo de %2 a %3 mm").arg(key).arg(lo).arg(kMaxLength));
    return mm;
}

// Only keys that are present override the FontSpec passed in; every other field keeps its value.
FontSpec parseFont(const QJsonObject& o, FontSpec font) {
    if (o.contains(u"family"))
        font.family = o.value(u"family").toString();
    if (o.contains(u"size")) {
        // A non-numeric size becomes -1, so the range check rejects it.
        font.pointSize = o.value(u"size").toDouble(-1);
        if (!(font.pointSize > 0 && font.pointSize <= 1000))
            fail(QStringLiteral("fonte"), QStringLiteral("tamanho fora do intervalo de 0 a 1000 pontos"));
    }
    if (o.contains(u"bold"))
        font.bold = o.value(u"bold").toBool();
    if (o.contains(u"italic"))
        font.italic = o.value(u"italic").toBool();
    return font;
}

std::unique_ptr<ReportDefinition> parseReport(const QJsonObject& o, const QString& where);

std::unique_ptr<Element> parseElement(const QJsonObject& o, const QString& bandName) {
    auto e = std::make_unique<Element>();
    e->name = o.value(u"name").toString();
    // An unnamed element is reported as, for example, "ppDetailBand.?".
    const QString where = bandName + u'.' + (e->name.isEmpty() ? QStringLiteral("?") : e->name);
    e->type = parseType(o.value(u"type").toString(), where);
    // Positions may go down to -kMaxLength so an element can start above or left of its band.
    // Width and height pass the same range only so the check below can give a clearer message for
    // negatives.
    e->left = length(o, u"left", where, 0, -kMaxLength);
    e->top = length(o, u"top", where, 0, -kMaxLength);
    e->width = length(o, u"width", where, 0, -kMaxLength);
    e->height = length(o, u"height", where, 0, -kMaxLength);
    // "right" replaces width with right minus left: left 10 and right 50 give width 40. A right
    // edge left of "left" gives a negative width, rejected next.
    if (o.contains(u"right"))
        e->width = length(o, u"right", where, 0, -kMaxLength) - e->left;
    if (e->width < 0 || e->height < 0)
        fail(where, QStringLiteral("largura ou altura negativa"));
    e->visible = o.value(u"visible").toBool(true);
    e->tag = o.value(u"tag").toInt();
    e->text = o.value(u"text").toString();
    e->dataSource = o.value(u"dataSource").toString();
    e->column = o.value(u"column").toString();
    e->displayFormat = o.value(u"format").toString();
    e->alignment = parseAlignment(o.value(u"align").toString(), where);
    if (o.contains(u"font"))
        e->font = parseFont(o.value(u"font").toObject(), e->font);
    if (o.contains(u"color"))
        e->color = parseColor(o.value(u"color"), where);
    e->wordWrap = o.value(u"wordWrap").toBool();
    e->suppressRepeated = o.value(u"suppressRepeated").toBool();
    e->blankWhenZero = o.value(u"blankWhenZero").toBool();
    e->resetGroup = o.value(u"resetGroup").toString();
    e->vertical = o.value(u"orientation").toString() == u"vertical";
    e->fullWidth = o.value(u"fullWidth").toBool();
    e->weightPt = o.value(u"weight").toDouble(0.75);
    if (!(e->weightPt >= 0 && e->weightPt <= 100))
        fail(where, QStringLiteral("espessura de linha fora do intervalo de 0 a 100 pontos"));
    const QString style = o.value(u"style").toString(QStringLiteral("solid"));
    // Any unknown style falls back to solid without an error.
    e->penStyle = style == u"dotted" ? Qt::DotLine : style == u"dashed" ? Qt::DashLine : Qt::SolidLine;
    e->fill = parseColor(o.value(u"fill"), where);
    e->outline = o.value(u"outline").toBool(true);
    e->checked = o.value(u"checked").toBool();
    // The image is loaded while parsing, so an unreadable picture makes the whole definition fail.
    if (o.contains(u"picture")) {
        const QString path = o.value(u"picture").toString();
        if (!e->picture.load(path))
            fail(where, QStringLiteral("imagem \"%1\" não pôde ser lida").arg(path));
    }
    // This is read for every element type, so a bad "variable" on a label still fails. When absent
    // it is PageNo.
    const QString variable = o.value(u"variable").toString(QStringLiteral("pageNo"));
    if (variable == u"pageNo")
        e->variable = SystemVariable::PageNo;
    else if (variable == u"printDateTime")
        e->variable = SystemVariable::PrintDateTime;
    else if (variable == u"currentDate")
        e->variable = SystemVariable::CurrentDate;
    else
        fail(where, QStringLiteral("variável de sistema desconhecida \"%1\"").arg(variable));
    if (e->type == ElementType::SubReport) {
        if (!o.value(u"report").isObject())
            fail(where, QStringLiteral("subrelatório sem definição"));
        // The element path becomes the subreport's default name, e.g. "ppDetailBand.sub1".
        e->subreport = parseReport(o.value(u"report").toObject(), where);
        e->relativeTo = o.value(u"relativeTo").toString();
    }
    // Data texts and sums are useless without a column, so an empty one is rejected here.
    if ((e->type == ElementType::DBText || e->type == ElementType::DBCalc) && e->column.isEmpty())
        fail(where, QStringLiteral("campo sem coluna"));
    return e;
}

std::unique_ptr<Band> parseBand(const QJsonValue& v, BandKind kind, const QString& fallbackName) {
    // A band that is absent or not an object stays nullptr; bands() and every lookup skip it.
    if (!v.isObject())
        return nullptr;
    const QJsonObject o = v.toObject();
    auto band = std::make_unique<Band>();
    band->kind = kind;
    band->name = o.value(u"name").toString(fallbackName);
    band->height = length(o, u"height", band->name, 0, -kMaxLength);
    if (band->height < 0)
        fail(band->name, QStringLiteral("altura negativa"));
    band->stretch = o.value(u"stretch").toBool();
    band->visible = o.value(u"visible").toBool(true);
    band->beforePrint = o.value(u"beforePrint").toString();
    band->alternateColor = parseColor(o.value(u"alternateColor"), band->name);
    // A non-object entry becomes an empty object and therefore fails on its missing type.
    for (const QJsonValue& ev : o.value(u"elements").toArray())
        band->elements.push_back(parseElement(ev.toObject(), band->name));
    return band;
}

std::unique_ptr<ReportDefinition> parseReport(const QJsonObject& o, const QString& where) {
    auto def = std::make_unique<ReportDefinition>();
    // The default name is `where`: "ppReport" at the top, an element path inside a subreport.
    def->name = o.value(u"name").toString(where);
    def->documentName = o.value(u"documentName").toString(QStringLiteral("Report"));
    const QJsonObject page = o.value(u"page").toObject();
    // Without a page object, the defaults of PageSetup stay.
    if (!page.isEmpty()) {
        def->page.paperName = page.value(u"paper").toString(def->page.paperName);
        def->page.paperWidth = length(page, u"width", def->name, def->page.paperWidth);
        def->page.paperHeight = length(page, u"height", def->name, def->page.paperHeight);
        def->page.landscape = page.value(u"orientation").toString() == u"landscape";
        // Width and height are swapped when the orientation disagrees with the sheet's shape. A4
        // at 210×297 marked landscape becomes 297×210; a landscape sheet already given as 297×210
        // stays as it is.
        if (def->page.landscape != (def->page.paperWidth > def->page.paperHeight))
            std::swap(def->page.paperWidth, def->page.paperHeight);
        const QJsonObject m = page.value(u"margins").toObject();
        const QString margins = def->name + QStringLiteral(" (margens)");
        // Each margin that is absent defaults to 6.35 mm and may not be negative.
        def->page.margins =
            QMarginsF(length(m, u"left", margins, 6.35), length(m, u"top", margins, 6.35),
                      length(m, u"right", margins, 6.35), length(m, u"bottom", margins, 6.35));
        // For example, 210 mm paper with left and right margins of 105 mm leaves no printable
        // width and fails.
        if (def->page.printableWidth() <= 0 ||
            def->page.paperHeight - def->page.margins.top() - def->page.margins.bottom() <= 0)
            fail(def->name, QStringLiteral("margens maiores que o papel"));
    }
    const QJsonObject output = o.value(u"output").toObject();
    def->output.fileName = output.value(u"fileName").toString();
    def->output.archiveFileName = output.value(u"archiveFileName").toString();
    def->output.allowPrintToFile = output.value(u"allowPrintToFile").toBool();
    def->output.allowArchive = output.value(u"allowArchive").toBool();
    const QJsonObject pdf = output.value(u"pdf").toObject();
    // Out-of-range levels are clamped, not rejected: 150 becomes 100. An absent level keeps the
    // default of 25.
    def->output.pdfImageCompressionLevel =
        std::clamp(pdf.value(u"imageCompressionLevel").toInt(def->output.pdfImageCompressionLevel), 0, 100);
    def->output.pdfEmbedFontSubsets = pdf.value(u"embedFontSubsets").toBool(def->output.pdfEmbedFontSubsets);
    def->dataSource = o.value(u"dataSource").toString();
    def->beforePrint = o.value(u"beforePrint").toString();
    // These fallback names are what findBand matches when the JSON gives a band no name.
    def->pageHeader = parseBand(o.value(u"pageHeader"), BandKind::PageHeader, QStringLiteral("ppHeaderBand"));
    def->title = parseBand(o.value(u"title"), BandKind::Title, QStringLiteral("ppTitleBand"));
    def->detail = parseBand(o.value(u"detail"), BandKind::Detail, QStringLiteral("ppDetailBand"));
    def->summary = parseBand(o.value(u"summary"), BandKind::Summary, QStringLiteral("ppSummaryBand"));
    def->pageFooter = parseBand(o.value(u"pageFooter"), BandKind::PageFooter, QStringLiteral("ppFooterBand"));
    // Groups keep their JSON order, outermost first. An unnamed group yields bands named "Header"
    // and "Footer".
    for (const QJsonValue& gv : o.value(u"groups").toArray()) {
        const QJsonObject g = gv.toObject();
        auto group = std::make_unique<Group>();
        group->name = g.value(u"name").toString();
        group->breakColumn = g.value(u"breakColumn").toString();
        group->keepTogether = g.value(u"keepTogether").toBool();
        group->header =
            parseBand(g.value(u"header"), BandKind::GroupHeader, group->name + QStringLiteral("Header"));
        group->footer =
            parseBand(g.value(u"footer"), BandKind::GroupFooter, group->name + QStringLiteral("Footer"));
        def->groups.push_back(std::move(group));
    }
    return def;
}

} // namespace

// Group headers come outermost first and footers in reverse, so bands nest like brackets. Groups A
// and B give A header, B header, detail, B footer, A footer.
std::vector<Band*> ReportDefinition::bands() const {
    std::vector<Band*> out;
    const auto add = [&out](const std::unique_ptr<Band>& b) {
        if (b)
            out.push_back(b.get());
    };
    add(pageHeader);
    add(title);
    for (const auto& g : groups)
        add(g->header);
    add(detail);
    for (auto it = groups.rbegin(); it != groups.rend(); ++it)
        add((*it)->footer);
    add(summary);
    add(pageFooter);
    return out;
}

// The search is depth-first in printing order. Each element is tested before its own subreport, so
// with duplicate names the first in that walk wins.
Element* ReportDefinition::findElement(const QString& name) const {
    for (Band* band : bands())
        for (const auto& e : band->elements) {
            if (e->name == name)
                return e.get();
            if (e->subreport)
                if (Element* found = e->subreport->findElement(name))
                    return found;
        }
    return nullptr;
}

// A band is tested before the subreports its elements hold.
Band* ReportDefinition::findBand(const QString& name) const {
    for (Band* band : bands()) {
        if (band->name == name)
            return band;
        for (const auto& e : band->elements)
            if (e->subreport)
                if (Band* found = e->subreport->findBand(name))
                    return found;
    }
    return nullptr;
}

// This report's own groups are all checked before any subreport is searched.
Group* ReportDefinition::findGroup(const QString& name) const {
    for (const auto& g : groups)
        if (g->name == name)
            return g.get();
    for (Band* band : bands())
        for (const auto& e : band->elements)
            if (e->subreport)
                if (Group* found = e->subreport->findGroup(name))
                    return found;
    return nullptr;
}

std::unique_ptr<ReportDefinition> ReportDefinition::fromJson(const QByteArray& json) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    // A syntax error is reported by its byte offset in the JSON.
    if (error.error != QJsonParseError::NoError)
        fail(QStringLiteral("posição %1").arg(error.offset), error.errorString());
    if (!doc.isObject())
        fail(QStringLiteral("raiz"), QStringLiteral("esperado um objeto"));
    return parseReport(doc.object(), QStringLiteral("ppReport"));
}

std::unique_ptr<ReportDefinition> ReportDefinition::fromFile(const QString& path) {
    QFile file(path);
    // QFile also opens Qt resource paths, so ":/..." definitions go through the same path.
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Não foi possível abrir a definição de relatório \"%1\": %2")
                        .arg(path, file.errorString()));
    return fromJson(file.readAll());
}

} // namespace ctb::report
