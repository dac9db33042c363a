/*
 * Drives report generation and sends the generated pages to the chosen device: screen viewer,
 * printer, PDF file or archive file. Each path runs a report::Generator whose callback receives
 * finished pages one at a time, and m_active points at that generator so field reads go through it
 * while it runs. m_generating and m_printing refuse reentry, and m_cancel, set by Cancel, is
 * checked by the screen and print callbacks, which stop by throwing a local exception type. Screen
 * and print loops process events between pages, so the object may be destroyed mid-run; a QPointer
 * detects that before any state is touched.
 */
#include "report/report.h"

#include "base/dialogservice.h"
#include "base/errors.h"
#include "report/generator.h"

#include <QApplication>
#include <QCoreApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPointer>
#include <QPrinter>
#include <QSaveFile>
#include <QStandardPaths>

#include <limits>

namespace ctb {

namespace {

// Thrown from the page sink when the user stopped a screen generation.
struct GenerationCancelled {};

// The size is given short side first and the orientation carries the landscape case: a 297 × 210
// mm paper becomes a 210 × 297 size, landscape. Margins are zero because the page model positions
// everything from the paper corner.
QPageLayout pageLayoutOf(const report::ReportDefinition& def) {
    const double w = std::min(def.page.paperWidth, def.page.paperHeight);
    const double h = std::max(def.page.paperWidth, def.page.paperHeight);
    const QPageSize size(QSizeF(w, h), QPageSize::Millimeter, def.page.paperName, QPageSize::FuzzyMatch);
    const auto orientation =
        def.page.paperWidth > def.page.paperHeight ? QPageLayout::Landscape : QPageLayout::Portrait;
    return QPageLayout(size, orientation, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

// Default file names in a layout may start with the user's documents folder, "($MyDocuments)".
QString expandFolders(QString path) {
    static const QString documents = QStringLiteral("($MyDocuments)");
    if (!path.startsWith(documents, Qt::CaseInsensitive))
        return path;
    // Only a leading marker is expanded, case-insensitively: ($MyDocuments)\out\a.pdf becomes the
    // documents folder followed by /out/a.pdf, since every backslash in the result is turned into
    // a slash.
    path.replace(0, documents.size(), QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    path.replace(u'\\', u'/');
    return path;
}

} // namespace

TppReport::TppReport(QObject* parent)
    : QObject(parent), m_definition(std::make_unique<report::ReportDefinition>()),
      m_screen(new report::ScreenDevice(this)) {}

TppReport::~TppReport() = default;

void TppReport::loadFromFile(const QString& path) {
    setDefinition(report::ReportDefinition::fromFile(path));
}

// Refused during generation, since the generator works from the current definition. A null
// definition becomes an empty one, so m_definition is never null.
void TppReport::setDefinition(std::unique_ptr<report::ReportDefinition> definition) {
    if (m_generating)
        throw Error(QStringLiteral("O relatório está sendo gerado."));
    m_definition = definition ? std::move(definition) : std::make_unique<report::ReportDefinition>();
    AllowPrintToFile = m_definition->output.allowPrintToFile;
    // File names the caller has already set take precedence over the layout's defaults.
    if (TextFileName.isEmpty())
        TextFileName = expandFolders(m_definition->output.fileName);
    if (ArchiveFileName.isEmpty())
        ArchiveFileName = expandFolders(m_definition->output.archiveFileName);
}

// One printer for the whole process, so the choices made in a print dialog carry over to later
// reports.
QPrinter& report::sharedPrinter() {
    static QPrinter printer(QPrinter::HighResolution);
    return printer;
}

QPrinter& TppReport::printer() {
    return report::sharedPrinter();
}

report::Element* TppReport::element(const QString& name) const {
    return m_definition->findElement(name);
}
report::Band* TppReport::band(const QString& name) const {
    return m_definition->findBand(name);
}
report::Group* TppReport::group(const QString& name) const {
    return m_definition->findGroup(name);
}

report::Element& TppReport::elementNamed(const QString& name) const {
    if (report::Element* e = element(name))
        return *e;
    throw Error(QStringLiteral("Elemento \"%1\" não encontrado no relatório.").arg(name));
}

report::Band& TppReport::bandNamed(const QString& name) const {
    if (report::Band* b = band(name))
        return *b;
    throw Error(QStringLiteral("Banda \"%1\" não encontrada no relatório.").arg(name));
}

void TppReport::setDataSource(const QString& name, std::shared_ptr<report::DataSource> source) {
    if (source)
        m_sources[name] = std::move(source);
    else
        m_sources.erase(name);
}

report::DataSource* TppReport::dataSource(const QString& name) const {
    const auto it = m_sources.find(name);
    return it == m_sources.end() ? nullptr : it->second.get();
}

// While generating, values come from the generator; otherwise they come from the source's current
// row.
QVariant TppReport::fieldValue(const QString& source, const QString& column) const {
    if (m_active)
        return m_active->fieldValue(source, column);
    const report::DataSource* s = dataSource(source);
    return s ? s->value(column) : QVariant();
}

void TppReport::bindEvent(const QString& eventName, std::function<void()> handler) {
    if (handler)
        m_events[eventName] = std::move(handler);
    else
        m_events.erase(eventName);
}

// An empty or unbound event name is ignored.
void TppReport::fireEvent(const QString& eventName) {
    if (eventName.isEmpty())
        return;
    const auto it = m_events.find(eventName);
    if (it != m_events.end())
        it->second();
}

// An unchanged status is not sent again to the screen device or to listeners.
void TppReport::setStatus(const QString& status) {
    if (status == m_status)
        return;
    m_status = status;
    m_screen->setStatus(status);
    emit statusChanged(status);
}

// Only sets a flag; the screen and print page callbacks check it after each page, so it takes
// effect at the next page boundary.
void TppReport::Cancel() {
    if (m_generating)
        m_cancel = true;
}

report::PageModel TppReport::generate() {
    report::PageModel model;
    model.documentName = m_definition->documentName;
    // Each page replaces the image list, so the model ends with the list passed along with the
    // last page.
    generatePages([&](report::Page&& page, const QVector<QImage>& images) {
        model.images = images;
        model.pages.append(std::move(page));
    });
    return model;
}

void TppReport::generatePages(const std::function<void(report::Page&&, const QVector<QImage>&)>& consume) {
    if (m_generating)
        throw Error(QStringLiteral("O relatório já está sendo gerado."));
    m_generating = true;
    m_cancel = false;
    int pages = 0;
    // pageReady reports the 1-based number of each page as it is consumed.
    report::Generator generator(*this, [&](report::Page&& page, const QVector<QImage>& images) {
        consume(std::move(page), images);
        emit pageReady(++pages);
    });
    m_active = &generator;
    try {
        generator.run();
    } catch (...) {
        m_active = nullptr;
        m_generating = false;
        setStatus(QStringLiteral("Erro ao gerar o relatório"));
        throw;
    }
    m_active = nullptr;
    m_generating = false;
    setStatus(QStringLiteral("Concluído: %1 página(s)").arg(pages));
    emit generationFinished();
}

void TppReport::PrintToDevices() {
    Print();
}

void TppReport::Print() {
    if (DeviceType == dtScreen) {
        if (m_generating)
            throw Error(QStringLiteral("O relatório já está sendo gerado."));
        // processEvents inside the page callback can destroy this object; self then turns null,
        // and both the callback and done stop touching members.
        QPointer<TppReport> self(this);
        m_generating = true;
        m_cancel = false;
        m_screen->begin(m_definition->documentName);
        report::Generator generator(*this, [&](report::Page&& page, const QVector<QImage>& images) {
            const int number = m_screen->pageCount() + 1;
            m_screen->addPage(std::move(page), images);
            emit pageReady(number);
            // Let the viewer show the page (and the user act) before the next one is built.
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            // Throwing from the callback is how a cancel or a destroyed report unwinds out of
            // generator.run.
            if (!self || m_cancel)
                throw GenerationCancelled{};
        });
        m_active = &generator;
        const auto done = [&](const QString& status) {
            if (!self)
                return;
            m_active = nullptr;
            m_generating = false;
            setStatus(status);
            m_screen->finish();
            emit generationFinished();
        };
        try {
            generator.run();
        } catch (const GenerationCancelled&) {
            // The page count is read only while the object still exists.
            done(QStringLiteral("Geração interrompida: %1 página(s)").arg(self ? m_screen->pageCount() : 0));
            return;
        } catch (...) {
            done(QStringLiteral("Erro ao gerar o relatório"));
            throw;
        }
        done(QStringLiteral("Concluído: %1 página(s)").arg(m_screen->pageCount()));
        return;
    }
    if (DeviceType == dtPrinter) {
        // A null model makes printPages generate the pages itself.
        printPages(nullptr, nullptr);
        return;
    }
    if (DeviceType == dtPDFFile) {
        if (TextFileName.isEmpty())
            throw Error(QStringLiteral("Informe o nome do arquivo PDF."));
        writePdf(TextFileName);
        return;
    }
    if (DeviceType == dtArchive) {
        if (ArchiveFileName.isEmpty())
            throw Error(QStringLiteral("Informe o nome do arquivo do relatório."));
        // The whole model is built in memory before the archive is written.
        const report::PageModel model = generate();
        model.saveToFile(ArchiveFileName);
        setStatus(QStringLiteral("Relatório arquivado em %1").arg(ArchiveFileName));
        return;
    }
    throw Error(QStringLiteral("Dispositivo de impressão desconhecido: \"%1\".").arg(DeviceType));
}

void TppReport::PrintFromViewer(QWidget* parent) {
    if (m_generating)
        throw Error(QStringLiteral("Aguarde o fim da geração do relatório."));
    // Prints the pages already shown when the viewer holds a finished generation; otherwise the
    // report is generated again for the printer.
    if (m_screen->isComplete() && m_screen->pageCount() > 0) {
        const report::PageModel pages = m_screen->model(); // shared, not copied
        printPages(&pages, parent);
        return;
    }
    printPages(nullptr, parent);
}

namespace {
// Thrown from the page sink when a print was stopped.
struct PrintCancelled {};
// The last page the print dialog offers before the pages are generated.
constexpr int kUnknownLastPage = 9999;
} // namespace

void TppReport::printPages(const report::PageModel* ready, QWidget* parent) {
    if (m_printing)
        throw Error(QStringLiteral("Aguarde o fim da impressão."));
    QPrinter& pr = printer();
    pr.setPageLayout(pageLayoutOf(*m_definition));
    pr.setFullPage(true);
    pr.setDocName(m_definition->documentName);
    // The shared printer keeps the last dialog's range, so it is reset to all pages before each
    // job.
    pr.setFromTo(0, 0);
    pr.setPrintRange(QPrinter::AllPages);
    if (ShowPrintDialog) {
        PrintRequest request;
        request.parent = parent ? parent : QApplication::activeWindow();
        request.printer = &pr;
        request.options = QAbstractPrintDialog::PrintPageRange | QAbstractPrintDialog::PrintCollateCopies |
                          QAbstractPrintDialog::PrintShowPageSize;
        if (AllowPrintToFile)
            request.options |= QAbstractPrintDialog::PrintToFile;
        request.minPage = 1;
        // Before generation the page count is unknown, so the dialog offers pages up to
        // kUnknownLastPage.
        request.maxPage = ready ? std::max(1, ready->pageCount()) : kUnknownLastPage;
        if (!dialogs().print(request)) {
            setStatus(QStringLiteral("Impressão cancelada"));
            return;
        }
    }
    // Without a page range every page prints; a range with no end page prints from fromPage to the
    // last page.
    int first = 1, last = std::numeric_limits<int>::max();
    if (pr.printRange() == QPrinter::PageRange && pr.fromPage() > 0) {
        first = pr.fromPage();
        last = pr.toPage() > 0 ? pr.toPage() : last;
    }

    QPointer<TppReport> self(this);
    m_printing = true;
    m_cancel = false;
    // Clears m_printing on every exit, exceptions included, unless the object was destroyed
    // meanwhile.
    struct Reset {
        QPointer<TppReport>& self;
        ~Reset() {
            if (self)
                self->m_printing = false;
        }
    } reset{self};
    QPainter painter;
    report::PageModel current; // the one page being printed; the images are shared by all pages
    std::unique_ptr<report::PagePainter> pages;
    int number = 0, printed = 0;
    // Numbers every page from 1, printed or not. The painter is started only at the first page
    // inside the range, so a range past the end opens no print job, and the one PagePainter is
    // made then and reused, keeping its font tables across pages.
    const auto printOne = [&](const report::Page& page, const QVector<QImage>& images) {
        ++number;
        if (number >= first && number <= last) {
            if (!painter.isActive()) {
                if (!painter.begin(&pr))
                    throw Error(QStringLiteral("Não foi possível iniciar a impressão na impressora \"%1\".")
                                    .arg(pr.printerName()));
                pages = std::make_unique<report::PagePainter>(painter, current,
                                                              pr.resolution() / report::kMmPerInch);
            } else if (!pr.newPage()) {
                throw Error(QStringLiteral("Falha ao imprimir a página %1.").arg(number));
            }
            // current always holds just the page being printed, which is why PagePainter paints
            // index 0.
            current.images = images;
            current.pages.clear();
            current.pages.append(page);
            pages->paint(0);
            ++printed;
            setStatus(QStringLiteral("Imprimindo página %1").arg(number));
        }
        // The window stays responsive between pages; closing it stops the print.
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (!self || m_cancel)
            throw PrintCancelled{};
    };
    // Aborts a job already started on the printer; if no page was printed there is nothing to
    // abort.
    const auto stop = [&] {
        if (painter.isActive()) {
            pr.abort();
            painter.end();
        }
    };
    try {
        if (ready) {
            for (const report::Page& page : ready->pages)
                printOne(page, ready->images);
        } else {
            generatePages(
                [&](report::Page&& page, const QVector<QImage>& images) { printOne(page, images); });
        }
    } catch (const PrintCancelled&) {
        stop();
        if (self)
            setStatus(QStringLiteral("Impressão interrompida"));
        return;
    } catch (...) {
        stop();
        throw;
    }
    // painter.end completes the print job; if no page was in range the painter never began.
    if (painter.isActive() && !painter.end())
        throw Error(QStringLiteral("Falha ao concluir a impressão."));
    setStatus(printed > 0 ? QStringLiteral("Impressão concluída: %1 página(s)").arg(printed)
                          : QStringLiteral("Nenhuma página no intervalo escolhido"));
}

void TppReport::writePdf(const QString& fileName) {
    // Written beside the target and renamed into place only when complete: a run that fails while
    // generating leaves an existing file as it was.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw Error(
            QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(fileName, file.errorString()));
    {
        QPdfWriter writer(&file);
        // 1200 dpi gives 1200 / 25.4 ≈ 47.2 pixels per millimetre for the page painter.
        writer.setResolution(1200);
        writer.setPageLayout(pageLayoutOf(*m_definition));
        writer.setTitle(m_definition->documentName);
        writer.setCreator(QStringLiteral("ctbreports"));
        QPainter painter;
        if (!painter.begin(&writer))
            throw Error(QStringLiteral("Não foi possível gerar o arquivo PDF \"%1\".").arg(fileName));
        // Image compression: level 0 keeps images lossless (deflated); any other level lets the writer
        // store them as JPEG (at its own fixed quality) when that is smaller. Fonts are always embedded
        // as subsets of the glyphs used.
        painter.setRenderHint(QPainter::LosslessImageRendering,
                              m_definition->output.pdfImageCompressionLevel <= 0);
        // The page painter paints the one page held here; the images are shared by all pages.
        report::PageModel current;
        // One PagePainter for the whole document keeps each font's tables across all pages.
        report::PagePainter pages(painter, current, writer.resolution() / report::kMmPerInch);
        int written = 0;
        generatePages([&](report::Page&& page, const QVector<QImage>& images) {
            // The first page is open once painting begins; each later page needs newPage.
            if (written > 0 && !writer.newPage())
                throw Error(QStringLiteral("Falha ao gravar a página %1 do PDF.").arg(written + 1));
            current.images = images;
            current.pages.clear();
            current.pages.append(std::move(page));
            pages.paint(0);
            ++written;
        });
        // The scope then ends the writer too, before the file is committed.
        painter.end();
    }
    // A device error skips commit, so the uncommitted file is discarded and the target stays as it
    // was, just as when the rename fails.
    if (file.error() != QFileDevice::NoError || !file.commit())
        throw Error(
            QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(fileName, file.errorString()));
    setStatus(QStringLiteral("Arquivo PDF gravado: %1").arg(fileName));
}

} // namespace ctb
