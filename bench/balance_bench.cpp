// Benchmark of the financial balance sheet on a demo database: the balance statement (eighteen line
// sources) at the year's end, then its report into a PDF file. The last line printed is the summary:
//   balance-bench: rows=N statement_s=X report_s=Y pages=P
//
// Options: --db FILE (an existing database; default: a demo database of --scale N written into a
// temporary folder, scale 20 unless given), --date DD/MM/YYYY (default 31/12/2026), --company N
// (default 1), --pdf FILE (default a temporary file), --rows (also prints every line).

#include "db/database.h"
#include "db/query.h"
#include "demodata.h"
#include "hostsession.h"
#include "report/report.h"
#include "statements/balance/balancestatement.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <ctime>
#include <exception>

namespace {

// CPU seconds of the process: the machine is shared, so wall time includes waiting for a core.
double cpuSeconds() {
    // CLOCK_PROCESS_CPUTIME_ID counts the CPU time of every thread of the process. Only the
    // difference between two readings is used, so where the clock starts does not matter.
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

} // namespace

int main(int argc, char** argv) {
    // Switches to the offscreen platform only when neither a Qt platform nor an X display is set,
    // so QApplication can start on a machine without a screen. A platform the caller chose is
    // kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QString dbPath;
    QString pdfPath;
    int scale = 20;
    int company = 1;
    bool printRows = false;
    QDate date(2026, 12, 31);
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        // Options that take a value need a following argument. Without one, an option at the end
        // falls through to the usage message and exit status 2.
        const bool hasValue = i + 1 < args.size();
        if (a == QLatin1String("--db") && hasValue)
            dbPath = args[++i];
        else if (a == QLatin1String("--scale") && hasValue)
            scale = args[++i].toInt();
        else if (a == QLatin1String("--company") && hasValue)
            company = args[++i].toInt();
        else if (a == QLatin1String("--date") && hasValue)
            date = QDate::fromString(args[++i], QStringLiteral("dd/MM/yyyy"));
        else if (a == QLatin1String("--pdf") && hasValue)
            pdfPath = args[++i];
        else if (a == QLatin1String("--rows"))
            printRows = true;
        else {
            std::fprintf(stderr,
                         "usage: balance-bench [--db FILE | --scale N] [--date DD/MM/YYYY] [--company N] "
                         "[--pdf FILE] [--rows]\n");
            return 2;
        }
    }
    if (!date.isValid() || scale < 1) {
        std::fprintf(stderr, "balance-bench: bad date or scale\n");
        return 2;
    }
    // The temporary folder outlives the try block. When main returns it is removed, taking with it
    // the demo database and the default PDF written inside it.
    QTemporaryDir temp;
    try {
        if (dbPath.isEmpty()) {
            dbPath = temp.filePath(QStringLiteral("demo.sqlite"));
            ctb::demo::DemoOptions options;
            options.scale = scale;
            std::string error;
            QElapsedTimer writing;
            writing.start();
            // encodeName gives the path in the local 8-bit file name encoding that the std::string
            // interface takes.
            if (!ctb::demo::writeDemoDatabase(QFile::encodeName(dbPath).toStdString(), options, &error)) {
                std::fprintf(stderr, "balance-bench: %s\n", error.c_str());
                return 1;
            }
            std::printf("demo database, scale %d, written in %.1f s\n", scale, writing.elapsed() / 1000.0);
        }
        if (pdfPath.isEmpty())
            pdfPath = temp.filePath(QStringLiteral("balanco.pdf"));

        // The order is needed: the connection is opened, then logged on, then the company is set.
        // Only after that can the statement read the company's data.
        QSqlDatabase db = ctbhost::openDatabase(dbPath, QStringLiteral("balance-bench"));
        ctbhost::logon(db, QString::fromStdString(ctb::demo::demoUserFromSettings()),
                       QString::fromStdString(ctb::demo::demoPasswordFromSettings()));
        ctbhost::setCurrentCompany(db, company);
        int rows = 0;
        double statementSeconds = 0;
        double reportSeconds = 0;
        double statementCpu = 0;
        double reportCpu = 0;
        int pages = 0;
        {
            ctb::TDatabase session;
            // The session receives the address of the QSqlDatabase as an integer handle. This
            // works because db, declared outside this block, outlives the session.
            session.attachHandle(reinterpret_cast<quintptr>(&db));
            ctb::TQuery query;
            QElapsedTimer timer;
            timer.start();
            // Wall time and CPU time are taken around the same single call, so the two numbers
            // describe the same work.
            double cpu = cpuSeconds();
            ctb::balance::openStatement(query, company, date);
            statementSeconds = timer.nsecsElapsed() / 1e9;
            statementCpu = cpuSeconds() - cpu;
            // Rows are counted, and optionally printed, only after the timer is read, so neither
            // step is part of statement_s.
            rows = query.recordCount();
            if (printRows) {
                for (query.first(); !query.eof(); query.next()) {
                    QStringList cells;
                    for (int c = 0; c < query.fieldCount(); ++c)
                        cells << query.field(c).asString();
                    std::printf("%s\n", qPrintable(cells.join(QLatin1String(" | "))));
                }
            }
            ctb::TppReport report;
            ctb::balance::prepareReport(report, &query);
            report.DeviceType = ctb::TppReport::dtPDFFile;
            report.TextFileName = pdfPath;
            report.ShowPrintDialog = false;
            timer.restart();
            cpu = cpuSeconds();
            report.Print();
            reportSeconds = timer.nsecsElapsed() / 1e9;
            reportCpu = cpuSeconds() - cpu;
            // generate() runs after report_s has been taken. It builds the pages once more only to
            // count them, so this extra generation is not timed.
            pages = int(report.generate().pages.size());
        }
        std::printf("pdf: %s\n", qPrintable(pdfPath));
        std::printf("cpu: statement_cpu_s=%.3f report_cpu_s=%.3f\n", statementCpu, reportCpu);
        std::printf("balance-bench: rows=%d statement_s=%.3f report_s=%.3f pages=%d\n", rows,
                    statementSeconds, reportSeconds, pages);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "balance-bench: %s\n", e.what());
        return 1;
    }
    return 0;
}
