// Benchmark of the income statement: the demo year of company 1 on a large demo database, run as the
// batch run does it (the form's four statements, then the report into a PDF file).
// The last line printed is the summary:
//   income-bench: rows=N statements_s=X report_s=Y pages=P
// rows counts the lines of the four statements; the times are wall-clock seconds.
//
// Options: --db FILE (default: income-bench-scale20.sqlite in the working folder, written with
// `--scale 20` when missing), --breakdown, --pdf FILE (default a temporary file).

#include "base/errors.h"
#include "db/query.h"
#include "demodata.h"
#include "forms/formutil.h"
#include "host/entrypoints.h"
#include "hostsession.h"
#include "report/report.h"
#include "statements/income/rdemonstrativoresultadoexercicio.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <ctime>
#include <memory>

namespace {
// CPU seconds of the process (the machine is shared: wall time includes waiting for a core).
double cpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + ts.tv_nsec / 1e9;
}
} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QString path = QStringLiteral("income-bench-scale20.sqlite");
    QString pdf;
    bool breakdown = false;
    const QStringList args = QApplication::arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--db") && i + 1 < args.size())
            path = args[++i];
        else if (args[i] == QLatin1String("--pdf") && i + 1 < args.size())
            pdf = args[++i];
        else if (args[i] == QLatin1String("--breakdown"))
            breakdown = true;
        else {
            std::fprintf(stderr, "usage: income_bench [--db FILE] [--breakdown] [--pdf FILE]\n");
            return 2;
        }
    }
    if (!QFileInfo::exists(path)) {
        std::printf("writing the demo database at scale 20: %s\n", qPrintable(path));
        ctb::demo::DemoOptions demo;
        demo.scale = 20;
        std::string error;
        if (!ctb::demo::writeDemoDatabase(QFile::encodeName(path).toStdString(), demo, &error)) {
            std::fprintf(stderr, "income-bench: %s\n", error.c_str());
            return 1;
        }
    }
    QTemporaryDir dir;
    if (pdf.isEmpty())
        pdf = dir.filePath(QStringLiteral("income.pdf"));

    try {
        QSqlDatabase db = ctbhost::openDatabase(path, QStringLiteral("bench"));
        ctbhost::logon(db, QString::fromStdString(ctb::demo::demoUserFromSettings()),
                       QString::fromStdString(ctb::demo::demoPasswordFromSettings()));
        ctbhost::setCurrentCompany(db, 1);
        ctb::host::entry::Load();
        ctb::host::entry::DBSync(0, reinterpret_cast<std::uintptr_t>(&db), 0);
        int rows = 0, pages = 0;
        double statements = 0, report = 0, statementsCpu = 0, reportCpu = 0;
        {
            std::unique_ptr<ctb::TF_RDemonstrativoResultadoExercicio> form(
                ctb::CreateForm<ctb::TF_RDemonstrativoResultadoExercicio>());
            ctb::statements::BatchOptions options;
            options.company = 1;
            options.values = {{"from", "01/01/2026"}, {"to", "31/12/2026"}};
            if (breakdown)
                options.values.insert(QStringLiteral("breakdown"), QString());
            form->batchSetParameters(options);
            QElapsedTimer timer;
            timer.start();
            double cpu = cpuSeconds();
            if (!form->batchRun())
                throw ctb::Error(QStringLiteral("the statement has no data"));
            statements = timer.nsecsElapsed() / 1e9;
            statementsCpu = cpuSeconds() - cpu;
            for (ctb::TQuery* query : form->batchQueries())
                rows += query->recordCount();
            QObject::connect(form->ppReport, &ctb::TppReport::pageReady, [&](int) { ++pages; });
            form->ppReport->DeviceType = ctb::TppReport::dtPDFFile;
            form->ppReport->TextFileName = pdf;
            form->ppReport->ShowPrintDialog = false;
            timer.restart();
            cpu = cpuSeconds();
            form->ppReport->Print();
            report = timer.nsecsElapsed() / 1e9;
            reportCpu = cpuSeconds() - cpu;
        }
        ctb::host::entry::LibExit();
        std::printf("cpu: statements_s=%.3f report_s=%.3f\n", statementsCpu, reportCpu);
        std::printf("income-bench: rows=%d statements_s=%.3f report_s=%.3f pages=%d\n", rows, statements,
                    report, pages);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "income-bench: %s\n", e.what());
        return 1;
    }
    return 0;
}
