#pragma once
// Generation: walks the data sources through the bands and groups of a definition and lays the result
// out on pages (the device-independent page model). Used by TppReport; not part of the public API.

#include "report/definition.h"
#include "report/pagemodel.h"

#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QVariant>
#include <functional>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

namespace ctb {
class TppReport;
}

namespace ctb::report {

class DataSource;

class Generator {
public:
    // pageDone receives each page as soon as it is complete, with the images the model holds so far.
    using PageSink = std::function<void(Page&&, const QVector<QImage>&)>;
    Generator(TppReport& report, PageSink pageDone);

    // Runs the report's before-print event, then generates every page. Throws ctb::Error.
    void run();
    QVariant fieldValue(const QString& source, const QString& column) const;

private:
    struct Block {
        double height = 0;
        QVector<Primitive> items; // x on the page, y from the block's top
        bool spacer = false;
    };
    struct SourceState {
        DataSource* source = nullptr;
        QStringList columns;
        QVector<QVariant> row;
        bool valid = false;
        mutable QHash<QString, int> index; // column name as the layout spells it -> index
    };
    struct Sum {
        double total = 0;
        bool any = false;
    };
    // A kept-together group waiting for its end: its blocks in order, with the kept-together groups
    // nested in it in their places.
    struct Kept {
        struct Item {
            Block block;
            std::unique_ptr<Kept> group; // set for a nested group (block unused)
        };
        std::vector<Item> items;
        double height = 0;
    };

    void runReport(const ReportDefinition& def);
    void printBand(const Band* band, const ReportDefinition& def, int lineNo = 0);
    Block layoutBand(const Band& band, const ReportDefinition& def, int lineNo);
    void layoutText(Block& block, const Band& band, const Element& e, const QString& text);
    QVariant elementValue(const Element& e, const ReportDefinition& def) const;
    void accumulate(const ReportDefinition& def);
    void resetSums(const ReportDefinition& def, const QString& group);

    void emitBlock(Block&& block);
    void place(Block&& block);
    void putOnPage(Block& block, double y); // moves the block's primitives onto the page
    void openPage();
    void closePage();
    void beginKeep();
    void endKeep();
    void placeKept(Kept& group, bool nested);
    void placeFlat(Kept& group);

    TppReport& m_report;
    const ReportDefinition& m_main;
    PageSink m_sink;
    QLocale m_locale;
    QDateTime m_printTime;
    double m_left = 0;  // printable area's left edge on the page
    double m_width = 0; // printable width

    // Row state per data source name and the source the band being laid out walks.
    std::map<QString, SourceState> m_sources;
    QString m_currentSource;
    std::unordered_map<const Element*, Sum> m_sums;
    std::unordered_map<const Element*, QString> m_lastText; // "not repeated while equal"

    QVector<QImage> m_images;
    Page m_page;
    bool m_pageOpen = false;
    bool m_bodyEmpty = true;
    int m_pageNo = 0;
    qsizetype m_lastPageItems = 0;
    double m_y = 0, m_bodyTop = 0, m_bodyBottom = 0;

    std::vector<std::unique_ptr<Kept>> m_keeps; // open kept-together groups, outermost first
};

// Fixed-resolution text measurement shared by generation (so layout never depends on a screen).
class TextMeasure {
public:
    static double lineHeightMm(const FontSpec& font);
    static double widthMm(const FontSpec& font, const QString& text);
    static double ascentMm(const FontSpec& font);
    // Breaks a text into lines no wider than widthMm at word boundaries; '\n' starts a new line and
    // empty lines are kept.
    static QStringList wrap(const FontSpec& font, const QString& text, double widthMm);
};

} // namespace ctb::report
