#pragma once
// A report definition: page, output settings, bands, groups, subreports and elements, loaded from a
// JSON data file (units: millimetres). The program reaches any band or element by name and changes,
// at run time, what the band rules change (visibility, positions, heights, texts, pictures...).

#include "report/pagemodel.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QMarginsF>
#include <QString>
#include <memory>
#include <vector>

namespace ctb::report {

class ReportDefinition;

enum class ElementType { Label, DBText, DBCalc, Line, Shape, Image, SystemVariable, CheckBox, SubReport };
enum class SystemVariable { PageNo, PrintDateTime, CurrentDate };

class Element {
public:
    Element();
    ~Element();
    Element(const Element&) = delete;
    Element& operator=(const Element&) = delete;

    QString name;
    ElementType type = ElementType::Label;
    // Box in millimetres from the top-left corner of the band. A width of 0 on a label means "as wide
    // as its text"; lines with fullWidth run across the printable width.
    double left = 0, top = 0, width = 0, height = 0;
    bool visible = true;
    int tag = 0;

    // Texts: the caption of a label; data text and sums name a column, optionally of another data
    // source than the band's (its current row is read).
    QString text;
    QString dataSource;
    QString column;
    QString displayFormat;
    Qt::Alignment alignment = Qt::AlignLeft;
    FontSpec font;
    QColor color = Qt::black;
    bool wordWrap = false;         // breaks at word boundaries, keeps empty lines, stretches the band
    bool suppressRepeated = false; // not printed while equal to the line above
    bool blankWhenZero = false;

    // Sums: restart at the start of each instance of this group; empty = never.
    QString resetGroup;

    // Lines and shapes.
    bool vertical = false;
    bool fullWidth = false;
    double weightPt = 0.75;
    Qt::PenStyle penStyle = Qt::SolidLine;
    QColor fill; // shape fill; invalid means none
    bool outline = true;

    QImage picture; // image element (stretched to the box, aspect ratio not kept)
    bool checked = false;
    SystemVariable variable = SystemVariable::PageNo;

    // Subreport: a child report over another data source, full width, stretching its band; with
    // relativeTo it starts as far below that subreport's end as the design places it.
    std::unique_ptr<ReportDefinition> subreport;
    QString relativeTo;

    // Positions the program sets at run time are in inches, the report's unit.
    double leftInches() const { return left / kMmPerInch; }
    void setLeftInches(double inches) { left = inches * kMmPerInch; }
    void setTopInches(double inches) { top = inches * kMmPerInch; }
    void setWidthInches(double inches) { width = inches * kMmPerInch; }
    void setHeightInches(double inches) { height = inches * kMmPerInch; }
};

enum class BandKind { PageHeader, PageFooter, Title, Detail, Summary, GroupHeader, GroupFooter };

class Band {
public:
    QString name;
    BandKind kind = BandKind::Detail;
    double height = 0;    // design height in mm
    bool stretch = false; // grows with its content
    bool visible = true;
    QString beforePrint;   // name of the before-print event bound from code
    QColor alternateColor; // detail: background of even-numbered lines; invalid = none
    std::vector<std::unique_ptr<Element>> elements;

    double heightInches() const { return height / kMmPerInch; }
    void setHeightInches(double inches) { height = inches * kMmPerInch; }
};

struct Group {
    QString name;
    QString breakColumn; // empty, or a column the data lacks: header once before, footer once after
    bool keepTogether = false;
    std::unique_ptr<Band> header;
    std::unique_ptr<Band> footer;
};

struct PageSetup {
    QString paperName = QStringLiteral("A4");
    double paperWidth = 210.0; // mm, as the sheet is printed (landscape already applied)
    double paperHeight = 297.0;
    bool landscape = false;
    QMarginsF margins{6.35, 6.35, 6.35, 6.35};
    double printableWidth() const { return paperWidth - margins.left() - margins.right(); }
};

struct OutputSettings {
    QString fileName;        // default PDF file name
    QString archiveFileName; // default archive file name
    bool allowPrintToFile = false;
    bool allowArchive = false;
    // PDF device: image compression from 0 (none: lossless) to 100, and font subsets embedded.
    int pdfImageCompressionLevel = 25;
    bool pdfEmbedFontSubsets = true;
};

class ReportDefinition {
public:
    ReportDefinition();
    ~ReportDefinition();
    ReportDefinition(const ReportDefinition&) = delete;
    ReportDefinition& operator=(const ReportDefinition&) = delete;

    QString name;
    QString documentName = QStringLiteral("Report");
    PageSetup page;
    OutputSettings output;
    QString dataSource;  // the report's (or subreport's) own data
    QString beforePrint; // the report's before-print event
    std::unique_ptr<Band> pageHeader, title, detail, summary, pageFooter;
    std::vector<std::unique_ptr<Group>> groups; // outermost first

    // Lookups search this report and its subreports; nullptr when absent.
    Element* findElement(const QString& name) const;
    Band* findBand(const QString& name) const;
    Group* findGroup(const QString& name) const;

    // Parses a definition; throws ctb::Error naming what is wrong.
    static std::unique_ptr<ReportDefinition> fromJson(const QByteArray& json);
    // Reads a definition from a file or a Qt resource path (":/...").
    static std::unique_ptr<ReportDefinition> fromFile(const QString& path);

    // Every band in printing order (for lookups and walks).
    std::vector<Band*> bands() const;
};

} // namespace ctb::report
