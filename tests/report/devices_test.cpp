// Output devices: PDF file (texts and embedded Liberation Sans), printer through the print dialog,
// report archive round trip, and files left intact when a run fails.
#include "base/errors.h"
#include "reporttestutil.h"
#include "scripteddialogs.h"

#include <QBuffer>
#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

using namespace ctb;
using namespace ctb::test;

namespace {

// Checks TppReport's output devices: a PDF file, a printer reached through the scripted print
// dialog, a report archive written and read back, and rendering of screen pages. It also checks
// default file names taken from the layout, and how failures and damaged archives are handled.
// Most tests use the landscape letter layout in kSample, filled by sampleReport, whose rows
// alternate negative and positive values. PDF contents are read with the external pdftotext and
// pdffonts tools through run. Archives are written with save and read with load or loadFromFile,
// and load must throw ctb::Error for any damaged input.
const QByteArray kSample = R"j({
  "documentName": "Relatorio de teste",
  "page": {"paper": "Carta", "width": 279.4, "height": 215.9, "orientation": "landscape"},
  "dataSource": "Q",
  "pageHeader": {"height": 20, "elements": [
    {"type": "label", "name": "ppLabel3", "text": "Demonstrativo do Resultado do Exercício", "left": 100, "right": 266.17, "top": 5, "align": "right", "font": {"size": 14, "bold": true}},
    {"type": "line", "name": "ppLine4", "fullWidth": true, "top": 15},
    {"type": "checkbox", "name": "chk", "left": 2, "top": 15.5, "width": 2.91, "height": 3.97, "checked": true}]},
  "detail": {"height": 4, "alternateColor": "silver", "elements": [
    {"type": "dbtext", "name": "nome", "column": "NOME", "left": 0, "top": 0, "width": 60},
    {"type": "dbtext", "name": "valor", "column": "VALOR", "left": 60, "right": 100, "align": "right", "format": "#,0.00;(#,0.00)"}]},
  "pageFooter": {"height": 5, "elements": [
    {"type": "label", "name": "lblPagina", "text": "Página:", "left": 240, "top": 0.5},
    {"type": "systemvariable", "name": "pg", "variable": "pageNo", "left": 255, "top": 0.5}]}
})j";

std::unique_ptr<TppReport> sampleReport(int lines) {
    auto r = makeReport(kSample);
    QVector<QVector<QVariant>> data;
    for (int i = 1; i <= lines; ++i)
        data.append(QVector<QVariant>{QString("Conta %1").arg(i), i % 2 ? -1234.5 * i : 10.25 * i});
    r->setDataSource("Q", rows({"NOME", "VALOR"}, data));
    return r;
}

QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    // A tool that is missing, hangs or crashes gives an empty string, so the checks on its output
    // fail instead of the test stopping.
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    // An unreadable file reads as empty, which no content check accepts.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(ReportDevices, PdfHasTheTextsAndEmbedsLiberationSans) {
    // The locale is set so the values are formatted with Brazilian separators, as the expected
    // texts assume.
    LocaleScope locale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    QTemporaryDir dir;
    const QString path = dir.filePath("relatorio.pdf");
    auto r = sampleReport(60);
    r->DeviceType = TppReport::dtPDFFile;
    r->TextFileName = path;
    // With the dialog off, the PDF is written without asking.
    r->ShowPrintDialog = false;
    r->Print();
    ASSERT_TRUE(QFile::exists(path));
    EXPECT_TRUE(readAll(path).startsWith("%PDF"));

    const QString text = run("pdftotext", {"-layout", path, "-"});
    EXPECT_TRUE(text.contains("Demonstrativo do Resultado do Exercício"));
    EXPECT_TRUE(text.contains("Conta 60"));
    EXPECT_TRUE(text.contains("(1.234,50)"));
    EXPECT_TRUE(text.contains("20,50"));
    EXPECT_TRUE(text.contains("Página:"));

    const QString fonts = run("pdffonts", {path});
    bool embedded = false;
    for (const QString& line : fonts.split('\n')) {
        if (!line.contains("LiberationSans"))
            continue;
        // name, type, encoding, then the columns emb sub uni object ID.
        const QStringList cols = line.split(' ', Qt::SkipEmptyParts);
        ASSERT_GE(cols.size(), 7) << line.toStdString();
        // The last five tokens are emb, sub, uni, the object number and the generation, so the
        // embedded flag is fifth from the end.
        EXPECT_EQ(cols[cols.size() - 5], "yes") << line.toStdString();
        embedded = true;
    }
    EXPECT_TRUE(embedded) << fonts.toStdString();
    // A DejaVu font would mean some text fell back to another font instead of Liberation Sans.
    EXPECT_FALSE(fonts.contains("DejaVu")) << fonts.toStdString();
}

TEST(ReportDevices, FailedRunLeavesAnExistingFileUntouched) {
    QTemporaryDir dir;
    const QString path = dir.filePath("existente.pdf");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("conteudo anterior");
    }
    auto r = sampleReport(5);
    r->setDataSource("Q", nullptr); // generation fails: its data source is missing
    r->DeviceType = TppReport::dtPDFFile;
    r->TextFileName = path;
    EXPECT_THROW(r->Print(), ctb::Error);
    EXPECT_EQ(readAll(path), "conteudo anterior");
    // The failed run leaves no temporary file beside the existing one.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"existente.pdf"}); // no temporary left

    // Pages go to the file while the report is generated: a failure after several pages were written
    // still leaves the existing file as it was.
    auto late = sampleReport(200);
    // Gives the detail band a before-print event by name so that the handler bound below runs for
    // every line.
    late->bandNamed("ppDetailBand").beforePrint = "DetailBeforePrint";
    int lines = 0;
    late->bindEvent("DetailBeforePrint", [&] {
        if (++lines == 150)
            throw ctb::Error("falha no meio do relatório");
    });
    late->DeviceType = TppReport::dtPDFFile;
    late->TextFileName = path;
    EXPECT_THROW(late->Print(), ctb::Error);
    // Generation stops at the line that threw; no later line runs.
    EXPECT_EQ(lines, 150);
    // After the failure the report is no longer generating, so it can be run again.
    EXPECT_FALSE(late->isGenerating());
    EXPECT_EQ(readAll(path), "conteudo anterior");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"existente.pdf"});

    // A folder that does not exist: an error, not a silent success.
    auto ok = sampleReport(5);
    ok->DeviceType = TppReport::dtPDFFile;
    // The folders in this path were never created, so writing must raise an error.
    ok->TextFileName = dir.filePath("nao/existe/rel.pdf");
    EXPECT_THROW(ok->Print(), ctb::Error);
}

TEST(ReportDevices, ArchiveRoundTripAndDamagedArchives) {
    QTemporaryDir dir;
    const QString path = dir.filePath("ReportArchive.raf");
    auto r = sampleReport(80);
    QImage logo(20, 10, QImage::Format_RGB32);
    logo.fill(Qt::red);
    auto image = std::make_unique<report::Element>();
    image->type = report::ElementType::Image;
    image->name = "ppImage1";
    image->width = 20;
    image->height = 10;
    image->picture = logo;
    // The image is added to the page header, so it appears on every page of the archive.
    r->definition().pageHeader->elements.push_back(std::move(image));
    r->DeviceType = TppReport::dtArchive;
    r->ArchiveFileName = path;
    r->Print();

    const report::PageModel loaded = report::PageModel::loadFromFile(path);
    // Generating again gives the pages to compare the archive with.
    const report::PageModel direct = r->generate();
    ASSERT_EQ(loaded.pageCount(), direct.pageCount());
    EXPECT_GT(loaded.pageCount(), 1);
    EXPECT_EQ(allTexts(loaded), allTexts(direct));
    // The header repeats the image on each page, but the archive stores it once.
    EXPECT_EQ(loaded.images.size(), 1); // the logo is stored once for every page
    EXPECT_EQ(loaded.images[0].pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(loaded.documentName, "Relatorio de teste");
    EXPECT_EQ(loaded.pages[0].items.size(), direct.pages[0].items.size());

    // The screen device shows an archive loaded back.
    report::ScreenDevice screen;
    screen.setModel(loaded);
    EXPECT_EQ(screen.pageCount(), loaded.pageCount());
    // The size is the layout's landscape letter page, 279.4 x 215.9 mm.
    EXPECT_EQ(screen.pageSizeMm(0), QSizeF(279.4, 215.9));

    const QByteArray bytes = readAll(path);
    const QByteArray damaged[] = {bytes.left(bytes.size() / 2), QByteArray("not an archive at all"),
                                  QByteArray()};
    // Each buffer is a copy taken by value, because QBuffer needs data it can point to and change.
    for (QByteArray data : damaged) {
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly);
        EXPECT_THROW(report::PageModel::load(buffer), ctb::Error) << data.size();
    }
}

// Every enumeration and number the archive reader takes is checked: a file with a value outside its
// type is refused as damaged, never loaded.
TEST(ReportDevices, ArchiveValuesOutsideTheirTypesAreRefused) {
    // Builds a one-page model holding one line, lets the case change it, and returns the bytes
    // save writes for it.
    const auto archived = [](const std::function<void(report::PageModel&)>& damage) {
        report::PageModel model;
        report::Page page;
        page.sizeMm = QSizeF(210, 297);
        report::Primitive line;
        line.kind = report::PrimitiveKind::Line;
        line.box = QRectF(10, 10, 100, 0);
        page.items.append(line);
        model.pages.append(page);
        damage(model);
        QByteArray bytes;
        QBuffer out(&bytes);
        out.open(QIODevice::WriteOnly);
        model.save(out);
        return bytes;
    };
    // Gives the cases access to the only item on the only page.
    const auto item = [](report::PageModel& m) -> report::Primitive& { return m.pages[0].items[0]; };
    const struct {
        const char* what;
        std::function<void(report::PageModel&)> damage;
    } cases[] = {
        {"custom dash without a pattern",
         [&](report::PageModel& m) { item(m).penStyle = Qt::CustomDashLine; }},
        {"alignment bits", [&](report::PageModel& m) { item(m).alignment = 0x7fff0000; }},
        {"image -2", [&](report::PageModel& m) { item(m).image = -2; }},
        {"image past the list", [&](report::PageModel& m) { item(m).image = 0; }},
        {"box at infinity", [&](report::PageModel& m) { item(m).box = QRectF(0, 0, HUGE_VAL, 1); }},
        {"box not a number", [&](report::PageModel& m) { item(m).box = QRectF(std::nan(""), 0, 1, 1); }},
        {"font size 1e9", [&](report::PageModel& m) { item(m).font.pointSize = 1e9; }},
        {"pen width -1", [&](report::PageModel& m) { item(m).penWidthPt = -1; }},
        {"page of no size", [&](report::PageModel& m) { m.pages[0].sizeMm = QSizeF(0, 0); }},
        {"page 1e12 mm tall", [&](report::PageModel& m) { m.pages[0].sizeMm = QSizeF(210, 1e12); }},
    };
    {
        // The undamaged archive must load, with its solid pen, so each failure below comes from
        // its damage alone.
        QByteArray sound = archived([](report::PageModel&) {});
        QBuffer in(&sound);
        in.open(QIODevice::ReadOnly);
        EXPECT_EQ(report::PageModel::load(in).pages[0].items[0].penStyle, Qt::SolidLine);
    }
    for (const auto& c : cases) {
        QByteArray bytes = archived(c.damage);
        QBuffer in(&bytes);
        in.open(QIODevice::ReadOnly);
        EXPECT_THROW(report::PageModel::load(in), ctb::Error) << c.what;
    }
    // A pen style outside the enumeration cannot be held by the model, so it is written into the file: the
    // last item ends with its pen style (4 bytes, big-endian), outline, checked (1 byte each) and image (4).
    for (const qint32 style : {77, -1, 16}) {
        QByteArray bytes = archived([](report::PageModel&) {});
        // The last 10 bytes are the pen style (4), outline (1), checked (1) and image (4), so the
        // pen style starts 10 bytes from the end.
        const qsizetype at = bytes.size() - 10;
        // Checks the offset holds the solid pen before overwriting it, so a change in layout fails
        // here instead of corrupting another field.
        ASSERT_EQ(qFromBigEndian<qint32>(bytes.constData() + at), qint32(Qt::SolidLine));
        qToBigEndian(style, bytes.data() + at);
        QBuffer in(&bytes);
        in.open(QIODevice::ReadOnly);
        EXPECT_THROW(report::PageModel::load(in), ctb::Error) << "pen style " << style;
    }
}

TEST(ReportDevices, PrinterFollowsThePrintDialog) {
    QTemporaryDir dir;
    const QString out = dir.filePath("impresso.pdf");
    ScriptedDialogs dialogs;
    ScriptedDialogs::Scope scope(dialogs);

    auto r = sampleReport(120);
    r->printer().setOutputFormat(QPrinter::PdfFormat);
    r->printer().setOutputFileName(out);
    r->DeviceType = TppReport::dtPrinter;
    r->AllowPrintToFile = true;

    int generated = 0;
    QObject::connect(r.get(), &TppReport::pageReady, [&] { ++generated; });
    // The queued false answers the next print dialog as cancelled.
    dialogs.printAnswers.enqueue(false); // cancelled: nothing printed
    r->Print();
    ASSERT_EQ(dialogs.printRequests.size(), 1);
    EXPECT_FALSE(QFile::exists(out));
    // Cancelling before any page is generated means a cancelled dialog costs no generation.
    EXPECT_EQ(generated, 0) << "the print dialog comes before any page is generated";
    const PrintRequest& request = dialogs.printRequests.first();
    EXPECT_EQ(request.printer, &r->printer());
    // Print to file is offered because AllowPrintToFile was set just above.
    EXPECT_TRUE(request.options & QAbstractPrintDialog::PrintToFile);
    EXPECT_TRUE(request.options & QAbstractPrintDialog::PrintPageRange);
    EXPECT_EQ(request.minPage, 1);
    EXPECT_GE(request.maxPage, r->generate().pageCount()) << "any page of the report can be chosen";

    dialogs.printAnswers.enqueue(true);
    r->Print();
    EXPECT_EQ(dialogs.printRequests.size(), 2);
    ASSERT_TRUE(QFile::exists(out));
    EXPECT_TRUE(run("pdftotext", {out, "-"}).contains("Conta 120"));
    // The printer takes its orientation from the layout's landscape page.
    EXPECT_EQ(r->printer().pageLayout().orientation(), QPageLayout::Landscape);

    // ShowPrintDialog off prints straight away; a page range prints only those pages.
    QFile::remove(out);
    r->ShowPrintDialog = false;
    r->AllowPrintToFile = false;
    r->printer().setPrintRange(QPrinter::AllPages);
    r->Print();
    // With the dialog off, no new request is recorded, so the count stays at 2.
    EXPECT_EQ(dialogs.printRequests.size(), 2);
    EXPECT_TRUE(QFile::exists(out));
}

TEST(ReportDevices, DefaultFileNamesComeFromTheLayout) {
    auto r = makeReport(
        R"({"output": {"fileName": "($MyDocuments)\\Report.pdf", "archiveFileName": "($MyDocuments)\\ReportArchive.raf",
                                      "allowPrintToFile": true}})");
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // "($MyDocuments)" becomes the user's Documents folder, and the backslash becomes a forward
    // slash.
    EXPECT_EQ(r->TextFileName, documents + "/Report.pdf");
    EXPECT_EQ(r->ArchiveFileName, documents + "/ReportArchive.raf");
    EXPECT_TRUE(r->AllowPrintToFile);
}

TEST(ReportDevices, ScreenPagesRenderAtAnyZoom) {
    auto r = sampleReport(10);
    r->DeviceType = TppReport::dtScreen;
    // Generates straight into the screen device without showing a viewer; 10 lines fit on one
    // page.
    r->PrintToDevices();
    auto* screen = r->screenDevice();
    ASSERT_EQ(screen->pageCount(), 1);
    const double scale = report::ScreenDevice::pixelsPerMm(50, 96);
    const QSizeF mm = screen->pageSizeMm(0);
    QImage image(int(mm.width() * scale), int(mm.height() * scale), QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        screen->renderPage(painter, 0, scale);
    }
    // The first even detail line's silver background is painted across the printable width.
    const int y = int((6.35 + 20 + 4 + 2) * scale);
    // Silver is 192, 192, 192, and 200 mm lies well inside the printable width.
    EXPECT_EQ(image.pixelColor(int(200 * scale), y), QColor(192, 192, 192));
    // Text is painted inside the title's box and nowhere near the empty lower right corner.
    bool inked = false;
    // The title runs from 100 to 266.17 mm, shifted right by the 6.35 mm margin, and from 5 mm
    // down to the line at 15 mm, shifted down by the same margin. A pixel with lightness below 128
    // counts as ink.
    for (int x = int(106.35 * scale); x < int(272.5 * scale) && !inked; ++x)
        for (int yy = int(11.35 * scale); yy < int(18 * scale) && !inked; ++yy)
            inked = image.pixelColor(x, yy).lightness() < 128;
    EXPECT_TRUE(inked);
    // A point near the lower right corner stays white.
    EXPECT_EQ(image.pixelColor(image.width() - 5, image.height() - 40), QColor(Qt::white));
}

} // namespace
