#pragma once
// The report object the forms drive: a report definition, its data sources by name, the before-print
// events bound from code, and the output devices ("Screen", "Printer", "PDFFile", "Archive").

#include "report/datasource.h"
#include "report/definition.h"
#include "report/pagemodel.h"
#include "report/screendevice.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>
#include <map>
#include <memory>

class QPrinter;
class QWidget;

namespace ctb {

namespace report {
class Generator;

// The module's one printer, as the platform's printer object: every report prints on it, and the
// printer chosen in a print or printer set-up dialog stays chosen for the prints that follow.
QPrinter& sharedPrinter();
} // namespace report

class TppReport : public QObject {
    Q_OBJECT
public:
    static inline const QString dtScreen = QStringLiteral("Screen");
    static inline const QString dtPrinter = QStringLiteral("Printer");
    static inline const QString dtPDFFile = QStringLiteral("PDFFile");
    static inline const QString dtArchive = QStringLiteral("Archive");

    explicit TppReport(QObject* parent = nullptr);
    ~TppReport() override;

    // The layout: from a JSON file or a Qt resource (":/..."); throws ctb::Error.
    void loadFromFile(const QString& path);
    void setDefinition(std::unique_ptr<report::ReportDefinition> definition);
    report::ReportDefinition& definition() { return *m_definition; }

    // Output settings, as the forms set them before Print().
    QString DeviceType = dtScreen;
    QString TextFileName;    // PDF file of the "PDFFile" device
    QString ArchiveFileName; // file of the "Archive" device
    bool ShowPrintDialog = true;
    bool AllowPrintToFile = false;

    // Generates the report and sends it to DeviceType. "Screen" fills screenDevice() a page at a time,
    // keeping the event loop running between pages. "Printer" shows the print dialog first when
    // ShowPrintDialog is set (a cancelled dialog prints nothing). Errors throw (ctb::Error).
    void Print();
    // The same as Print() (the name the viewer calls).
    void PrintToDevices();
    // Prints the pages already generated for the screen (the viewer's print button); generates them
    // first when there are none. The print dialog follows ShowPrintDialog.
    void PrintFromViewer(QWidget* parent = nullptr);
    // Stops a generation under way after the page being built.
    void Cancel();
    bool isGenerating() const { return m_generating; }
    // The engine's progress text ("Gerando página 3", "Concluído: 12 páginas", ...).
    QString Status() const { return m_status; }

    // Generates every page into a model without any device (previews in tests, the benchmark).
    report::PageModel generate();

    report::ScreenDevice* screenDevice() { return m_screen; }
    // The printer it prints on: the module's one printer (see report::sharedPrinter()).
    QPrinter& printer();

    // Lookups by name across the report and its subreports: nullptr when absent...
    report::Element* element(const QString& name) const;
    report::Band* band(const QString& name) const;
    report::Group* group(const QString& name) const;
    // ...or throwing ctb::Error.
    report::Element& elementNamed(const QString& name) const;
    report::Band& bandNamed(const QString& name) const;

    void setDataSource(const QString& name, std::shared_ptr<report::DataSource> source);
    report::DataSource* dataSource(const QString& name) const;
    // The value of a column in the row the engine stands on for that source (in a group footer: the
    // group's last row). Falls back to the source's current row outside a generation.
    QVariant fieldValue(const QString& source, const QString& column) const;

    // Binds a before-print event named in the definition (the report's, e.g. "ppReportBeforePrint",
    // or a band's, e.g. "DetailBeforePrint"). Binding again replaces the handler.
    void bindEvent(const QString& eventName, std::function<void()> handler);

signals:
    void statusChanged(const QString& status);
    void pageReady(int pageNo); // 1-based number of the page just completed
    void generationFinished();

private:
    friend class report::Generator;
    void setStatus(const QString& status);
    void fireEvent(const QString& eventName);
    // Generates the report, handing each page to `consume` as soon as it is complete.
    void generatePages(const std::function<void(report::Page&&, const QVector<QImage>&)>& consume);
    // Prints on the shared printer: the print dialog first (ShowPrintDialog; parented to `parent`, or
    // to the active window), then the pages, each printed as soon as it is generated (or taken from
    // `ready`, pages already generated), with the progress in the status and the event loop running
    // between pages, so a long print keeps the window responsive.
    void printPages(const report::PageModel* ready, QWidget* parent);
    // Generates the report straight into a PDF file: each page is written as soon as it is complete
    // and not kept afterwards.
    void writePdf(const QString& fileName);

    std::unique_ptr<report::ReportDefinition> m_definition;
    std::map<QString, std::shared_ptr<report::DataSource>> m_sources;
    std::map<QString, std::function<void()>> m_events;
    report::ScreenDevice* m_screen = nullptr;
    report::Generator* m_active = nullptr;
    bool m_generating = false;
    bool m_printing = false;
    bool m_cancel = false;
    QString m_status;
};

} // namespace ctb
