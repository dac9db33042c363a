// Benchmark of the report engine: a synthetic landscape report of 10,000 detail lines with 15 columns,
// generated into the page model, to the screen device (time to the first page) and into a PDF file.
// The last line printed is the summary: report-bench: pages=N model_s=X pdf_s=Y first_page_ms=Z peak_mib=W
//
// Options: --rows N (default 10000), --pdf FILE (default a temporary file), --png FILE (also renders
// the first page at 150 dpi into a PNG).

#include "report/report.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QTemporaryDir>
#include <cstdio>
#include <ctime>

namespace {

// The count of columns sets the column width, the headings, the detail fields and the data columns
// C0..C14.
constexpr int kColumns = 15;

// Reads the Linux VmHWM line, the peak resident size, which the kernel gives in kB. For example,
// "VmHWM:   204800 kB" gives 200.0 MiB. It returns -1 when the file cannot be opened or has no
// such line.
double peakMiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return -1;
}

// CPU seconds of the process (the machine is shared: wall time includes waiting for a core).
double cpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + ts.tv_nsec / 1e9;
}

// Builds one label element of the JSON definition. The alignment is left unless one is given.
QJsonObject label(const QString& name, const QString& text, double left, double top, double width, bool bold,
                  double size, const QString& align = QStringLiteral("left")) {
    return QJsonObject{{"type", "label"}, {"name", name},
                       {"text", text},    {"left", left},
                       {"top", top},      {"width", width},
                       {"align", align},  {"font", QJsonObject{{"size", size}, {"bold", bold}}}};
}

QByteArray definition() {
    // Letter landscape, 6.35 mm margins: 266.7 mm of printable width for 15 columns.
    const double colWidth = 266.7 / kColumns;
    // The fixed header elements come first. The loop below appends one heading per column, all
    // placed at top 28.5, between the two full-width lines at 21 and 33.
    QJsonArray header{
        QJsonObject{{"type", "image"},
                    {"name", "ppImage1"},
                    {"left", 2.65},
                    {"top", 0},
                    {"width", 51.86},
                    {"height", 20.37}},
        label("ppLabel3", QStringLiteral("Relatório Sintético de Desempenho"), 120, 12, 146.17, true, 14,
              QStringLiteral("right")),
        QJsonObject{
            {"type", "line"}, {"name", "ppLine4"}, {"fullWidth", true}, {"top", 21}, {"weight", 0.75}},
        label("ppLabel7", QStringLiteral("Empresa:"), 2.65, 22, 14, false, 8),
        QJsonObject{{"type", "checkbox"},
                    {"name", "chk"},
                    {"left", 40.75},
                    {"top", 22},
                    {"width", 2.91},
                    {"height", 3.97},
                    {"checked", true}},
        QJsonObject{{"type", "shape"},
                    {"name", "ppShape1"},
                    {"left", 251.62},
                    {"top", 22},
                    {"width", 14.55},
                    {"height", 5.03},
                    {"fill", 13224393},
                    {"outline", false}},
        label("ppLabel11", QStringLiteral("CTB999"), 252.68, 22.8, 13, true, 10),
        QJsonObject{
            {"type", "line"}, {"name", "ppLine5"}, {"fullWidth", true}, {"top", 33}, {"weight", 0.75}},
    };
    QJsonArray detail;
    for (int c = 0; c < kColumns; ++c) {
        // Each heading and field starts 0.5 mm into its column and is 1 mm narrower than it,
        // leaving a gap between columns. With 266.7 / 15 = 17.78 mm per column, column 1 starts at
        // 18.28 mm and is 16.78 mm wide.
        header.append(label(QStringLiteral("hdr%1").arg(c), QStringLiteral("Coluna %1").arg(c + 1),
                            c * colWidth + 0.5, 28.5, colWidth - 1, true, 7,
                            c == 0 ? QStringLiteral("left") : QStringLiteral("right")));
        QJsonObject field{{"type", "dbtext"},
                          {"name", QStringLiteral("fld%1").arg(c)},
                          {"column", QStringLiteral("C%1").arg(c)},
                          {"left", c * colWidth + 0.5},
                          {"top", 0.27},
                          {"width", colWidth - 1},
                          {"font", QJsonObject{{"size", 7}}}};
        // Column 0 holds the account text. The numeric columns are right-aligned, and every third
        // one (3, 6, 9, 12) uses the whole-number format while the others use two decimals. Zero
        // values print as blank.
        if (c > 0) {
            field["align"] = "right";
            field["format"] = c % 3 == 0 ? "##,#0" : "#,0.00;(#,0.00)";
            field["blankWhenZero"] = true;
        }
        detail.append(field);
    }
    // The footer is 4.5 mm high. It carries a full-width rule, then the labels and two system
    // variables, the print time and the page number, placed along the landscape width.
    const QJsonObject footer{
        {"height", 4.5},
        {"elements",
         QJsonArray{QJsonObject{{"type", "line"}, {"name", "ppLine1"}, {"fullWidth", true}, {"top", 0}},
                    label("lblSoftware", QStringLiteral("VELTRANO Software"), 2.65, 0.53, 40, false, 8),
                    label("lblEmissao", QStringLiteral("Emissão:"), 169.60, 0.53, 12, false, 8),
                    QJsonObject{{"type", "systemvariable"},
                                {"name", "ppSystemVariable1"},
                                {"variable", "printDateTime"},
                                {"format", "dd/mm/yyyy hh:nn"},
                                {"left", 182.30},
                                {"top", 0.53},
                                {"width", 30}},
                    label("lblPagina", QStringLiteral("Página:"), 245, 0.53, 12, false, 8),
                    QJsonObject{{"type", "systemvariable"},
                                {"name", "ppSystemVariable2"},
                                {"variable", "pageNo"},
                                {"left", 258},
                                {"top", 0.53},
                                {"width", 8}}}}};
    // The page is Letter, 279.4 by 215.9 mm, in landscape. Detail lines alternate their color, and
    // the summary totals column C1 under that column's own position of 0.5 + colWidth.
    const QJsonObject report{
        {"documentName", "Report"},
        {"page",
         QJsonObject{{"paper", "Carta"}, {"width", 279.4}, {"height", 215.9}, {"orientation", "landscape"}}},
        {"dataSource", "Q"},
        {"pageHeader", QJsonObject{{"height", 34}, {"elements", header}}},
        {"detail", QJsonObject{{"height", 3.97}, {"alternateColor", "silver"}, {"elements", detail}}},
        {"summary",
         QJsonObject{
             {"height", 6},
             {"elements", QJsonArray{label("lblTotal", "TOTAL", 0.79, 0.79, 20, true, 7),
                                     QJsonObject{{"type", "dbcalc"},
                                                 {"name", "DBCalc1"},
                                                 {"column", "C1"},
                                                 {"format", "#,0.00;(#,0.00)"},
                                                 {"left", 0.5 + colWidth},
                                                 {"top", 0.79},
                                                 {"width", colWidth - 1},
                                                 {"align", "right"},
                                                 {"font", QJsonObject{{"size", 7}, {"bold", true}}}}}}}},
        {"pageFooter", footer}};
    // The compact JSON bytes are what ReportDefinition::fromJson parses in main.
    return QJsonDocument(report).toJson(QJsonDocument::Compact);
}

// Builds the same rows on every run, so timings of different runs compare like with like.
std::shared_ptr<ctb::report::MemoryDataSource> data(int rows) {
    QStringList columns;
    for (int c = 0; c < kColumns; ++c)
        columns << QStringLiteral("C%1").arg(c);
    auto source = std::make_shared<ctb::report::MemoryDataSource>(columns);
    for (int r = 0; r < rows; ++r) {
        QVector<QVariant> row;
        row.reserve(kColumns);
        row << QStringLiteral("Conta %1").arg(r + 1);
        for (int c = 1; c < kColumns; ++c)
            row << ((r * 7919 + c * 104729) % 2000003 - 400000) / 100.0 * (c % 3 == 0 ? 0.01 : 1.0);
        source->addRow(std::move(row));
    }
    return source;
}

// Draws the picture at run time, so the image element in the header has content without reading a
// file.
QImage logo() {
    QImage image(400, 160, QImage::Format_RGB32);
    image.fill(QColor(230, 236, 245));
    QPainter p(&image);
    p.setBrush(QColor(20, 60, 140));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRect(20, 20, 120, 120));
    p.setPen(QColor(20, 60, 140));
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(56);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(150, 0, 250, 160), Qt::AlignVCenter, QStringLiteral("VORTA"));
    return image;
}

} // namespace

int main(int argc, char** argv) {
    // Only an unset variable is replaced. A QT_QPA_PLATFORM set to any value, even an empty one,
    // is left as it is.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    int rows = 10000;
    QString pdfPath, pngPath;
    const QStringList args = app.arguments();
    // Every recognised option takes the next argument. Unknown arguments and a trailing option
    // without a value are ignored.
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--rows"))
            rows = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--pdf"))
            pdfPath = args[i + 1];
        else if (args[i] == QLatin1String("--png"))
            pngPath = args[i + 1];
    }
    QTemporaryDir tmp;
    if (pdfPath.isEmpty())
        pdfPath = tmp.filePath(QStringLiteral("report-bench.pdf"));

    try {
        ctb::TppReport report;
        report.setDefinition(ctb::report::ReportDefinition::fromJson(definition()));
        // The picture is put into the named element after the definition is loaded, and before any
        // run reads it.
        report.elementNamed(QStringLiteral("ppImage1")).picture = logo();
        const auto source = data(rows);
        report.setDataSource(QStringLiteral("Q"), source);

        // 1. The whole report into a PDF file (generation and writing).
        QElapsedTimer timer;
        timer.start();
        double cpu = cpuSeconds();
        report.DeviceType = ctb::TppReport::dtPDFFile;
        report.TextFileName = pdfPath;
        report.ShowPrintDialog = false;
        // The first timed run writes the PDF file. Its size is read at the end for pdf_bytes.
        report.Print();
        const double pdfSeconds = timer.nsecsElapsed() / 1e9;
        const double pdfCpu = cpuSeconds() - cpu;
        const double pdfPeak = peakMiB(); // the PDF run alone: nothing before it held pages
        cpu = cpuSeconds();

        // 2. Generation alone into the page model.
        timer.restart();
        int pages = 0;
        {
            // The model is scoped so its pages are released as soon as they are counted. Only the
            // page count leaves the block.
            const ctb::report::PageModel model = report.generate();
            pages = model.pageCount();
        }
        const double modelSeconds = timer.nsecsElapsed() / 1e9;
        const double modelCpu = cpuSeconds() - cpu;

        // 3. The screen device: time until the first page is ready for a viewer.
        double firstPageMs = -1;
        timer.restart();
        // The lambda captures timer and firstPageMs by reference. It is connected after the PDF
        // and model runs, so only pages of the screen run below are counted, and only page 1 sets
        // the time.
        QObject::connect(&report, &ctb::TppReport::pageReady, [&](int page) {
            if (page == 1)
                firstPageMs = timer.nsecsElapsed() / 1e6;
        });
        report.DeviceType = ctb::TppReport::dtScreen;
        // screenSeconds covers the whole screen run, while firstPageMs, taken inside it, covers
        // only the time until page 1 is ready.
        report.PrintToDevices();
        const double screenSeconds = timer.nsecsElapsed() / 1e9;

        if (!pngPath.isEmpty()) {
            // Pixels per mm at 150 dpi, about 5.906. The Letter landscape page of the definition
            // comes to about 1650 by 1275 pixels.
            const double scale = 150.0 / 25.4;
            const QSizeF mm = report.screenDevice()->pageSizeMm(0);
            QImage image(int(mm.width() * scale), int(mm.height() * scale), QImage::Format_RGB32);
            // 150 dpi is stored as dots per metre, 150 / 0.0254 ≈ 5905, so the PNG carries its
            // resolution.
            image.setDotsPerMeterX(int(150 / 0.0254));
            image.setDotsPerMeterY(int(150 / 0.0254));
            image.fill(Qt::white);
            QPainter painter(&image);
            // Pages are indexed from 0 here, while the pageReady signal numbers the first page as
            // 1.
            report.screenDevice()->renderPage(painter, 0, scale);
            painter.end();
            image.save(pngPath);
        }

        // The pages-per-second rates divide the same page count by the model time and by the PDF
        // time.
        std::printf("rows=%d columns=%d pdf_bytes=%lld screen_s=%.3f model_cpu_s=%.3f pdf_cpu_s=%.3f "
                    "pages_per_s_model=%.0f pages_per_s_pdf=%.0f pdf_peak_mib=%.1f\n",
                    rows, kColumns, static_cast<long long>(QFileInfo(pdfPath).size()), screenSeconds,
                    modelCpu, pdfCpu, pages / modelSeconds, pages / pdfSeconds, pdfPeak);
        std::printf("report-bench: pages=%d model_s=%.3f pdf_s=%.3f first_page_ms=%.1f peak_mib=%.1f\n",
                    pages, modelSeconds, pdfSeconds, firstPageMs, peakMiB());
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "report-bench: failed: %s\n", e.what());
        return 1;
    }
}
