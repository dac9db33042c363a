// The statements on a large company year: each statement of each statement form timed against one
// full scan of the tables it reads (directly or through the server routines it calls), and each whole
// run, statements and report, into a PDF file. Writes the demo database first when it does not exist.
//
//   scale-bench: statement=NAME rows=N seconds=S full_scan_seconds=F ratio=S/F cpu_seconds=C
//   scale-bench: run=FORM seconds=S cpu_seconds=C pdf_bytes=B
#include "base/errors.h"
#include "db/query.h"
#include "db/sqldialect.h"
#include "demodata.h"
#include "host/attachedmodule.h"
#include "host/reportforms.h"
#include "hostsession.h"
#include "statements/common/statementbatch.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QWidget>

#include <cstdio>
#include <ctime>
#include <memory>

namespace {

double cpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// A statement form and the options of its run.
struct BenchForm {
    // name is matched against --only and names the output lines, the dump folder and the PDF file.
    // formClass looks the form up in the registry. options turns the command-line values into the
    // form's own parameter keys.
    const char* name;
    const char* formClass;
    QMap<QString, QString> (*options)(const QMap<QString, QString>& given);
};

const BenchForm kForms[] = {
    {"income", "TF_RDemonstrativoResultadoExercicio",
     [](const QMap<QString, QString>& given) {
         // The income form gets the period from --from and --to. The balance form below gets only
         // --date.
         return QMap<QString, QString>{{QStringLiteral("from"), given.value(QStringLiteral("from"))},
                                       {QStringLiteral("to"), given.value(QStringLiteral("to"))}};
     }},
    {"balance", "TF_RBalancoPatrimonialFinanceiro",
     [](const QMap<QString, QString>& given) {
         return QMap<QString, QString>{{QStringLiteral("date"), given.value(QStringLiteral("date"))}};
     }},
};

// Tables a server routine reads, for the routines a statement calls.
const struct {
    // routine is matched against the end of a name found in a statement's text. tables is a
    // space-separated list of the tables that routine reads.
    const char* routine;
    const char* tables;
} kRoutineTables[] = {
    {"pkg_titulo_receber.valor_aberto",
     "vorta_fin.titulo_receber vorta_fin.recebimento_titulo vorta_fin.recebimento_fatura "
     "vorta_fin.baixa_titulo_receber"},
    {"pkg_titulo_pagar.valor_aberto", "vorta_fin.titulo_pagar vorta_fin.pagamento_titulo "
                                      "vorta_fin.pagamento_fatura vorta_fin.baixa_titulo_pagar"},
    {"saldo_anterior", "vorta_fin.conta_corrente vorta_fin.saldo_conta"},
    {"valor_indice", "vorta_fin.valor_indice"},
    {"valorcompensacaoadiantamento", "vorta_fin.compensacao_adiantamento"},
    {"valor_ressarcimento",
     "vorta_fin.adiantamento_resarcimento vorta_fin.titulo_receber vorta_fin.recebimento_titulo "
     "vorta_fin.recebimento_fatura vorta_fin.baixa_titulo_receber"},
    {"estoque_atual_almoxarifado", "vorta_mat.movimento_estoque"},
    {"custo_medio", "vorta_mat.movimento_estoque"},
    {"ppl_saldo_estoque_atual", "vorta_mat.movimento_estoque"},
    {"quantidade_convertida", "vorta_mat.material vorta_mat.conversao_unidade"},
};

// One pass over each table, every record decoded; the quickest of two passes (the first warms the
// file cache as the statement runs did).
class ScanTimes {
public:
    explicit ScanTimes(QSqlDatabase& db) : db_(db) {
        QSqlQuery list(db_);
        list.exec(QStringLiteral(
            "SELECT s.name, (SELECT p.name FROM pragma_table_info(s.name) p ORDER BY p.cid DESC"
            " LIMIT 1) FROM sqlite_schema s WHERE s.type = 'table'"));
        while (list.next())
            lastColumn_.insert(list.value(0).toString().toLower(), list.value(1).toString());
    }

    bool isTable(const QString& name) const { return lastColumn_.contains(name); }

    // Timings are cached per table, so a table read by several statements is scanned only on its
    // first request.
    double seconds(const QString& table) {
        if (const auto it = seconds_.constFind(table); it != seconds_.constEnd())
            return *it;
        double best = 1e9;
        for (int pass = 0; pass < 2; ++pass) {
            QSqlQuery scan(db_);
            QElapsedTimer timer;
            timer.start();
            // count of the last column makes SQLite decode every record. NOT INDEXED keeps it from
            // answering count(*) from a smaller index. A failed query or a missing row throws.
            if (!scan.exec(QStringLiteral("SELECT count(*), count(\"%2\") FROM \"%1\" NOT INDEXED")
                               .arg(table, lastColumn_.value(table))) ||
                !scan.next())
                throw ctb::Error(QStringLiteral("scan of %1 failed").arg(table));
            // The quickest of the two passes is kept. The first pass mostly warms the file cache.
            best = std::min(best, static_cast<double>(timer.nsecsElapsed()) / 1e9);
        }
        seconds_.insert(table, best);
        return best;
    }

private:
    QSqlDatabase& db_;
    QMap<QString, QString> lastColumn_;
    QMap<QString, double> seconds_;
};

// The tables a statement reads: those its text names, and those of the routines it calls.
QSet<QString> tablesRead(const QString& sql, const ScanTimes& scans) {
    QSet<QString> tables;
    // Matches names such as vorta_fin.titulo_receber or a routine name like
    // vorta_fin.pkg_titulo_receber.valor_aberto, in any case. The match is lowercased before the
    // lookups.
    static const QRegularExpression name(QStringLiteral("vorta(?:_[a-z]+)?\\.[a-z_.]+"),
                                         QRegularExpression::CaseInsensitiveOption);
    for (auto it = name.globalMatch(sql); it.hasNext();) {
        const QString word = it.next().captured(0).toLower();
        // Only names that are tables in the schema are added directly. The set keeps a table named
        // several times just once, so its scan is counted once.
        if (scans.isTable(word))
            tables.insert(word);
        // A name ending in a listed routine adds every table of that routine. For example,
        // ...pkg_titulo_receber.valor_aberto adds its four tables.
        for (const auto& r : kRoutineTables)
            if (word.endsWith(QLatin1String(r.routine)))
                for (const QString& t : QString::fromLatin1(r.tables).split(QLatin1Char(' ')))
                    tables.insert(t);
    }
    return tables;
}

// The statement as SQLite runs it, with its bind variables as named parameters (:name), and its query
// plan: for the sqlite3 shell (.load the server objects, .parameter set :name value) and for reading.
void dumpStatement(QSqlDatabase& db, ctb::TQuery& query, const QString& dir) {
    const ctb::SqliteDialect dialect;
    const ctb::SqlTranslation translation = dialect.translate(query.sql().join(QLatin1Char('\n')));
    QString text;
    for (const ctb::SqlStatement& statement : translation.statements) {
        int bind = 0;
        // Each "?" symbol token takes the next bind's parameter, lowercased and prefixed with ':'.
        // Question marks beyond the count of binds stay as they are.
        for (const ctb::SqlToken& token : ctb::tokenizeSql(statement.text))
            text += token.kind == ctb::SqlToken::Symbol && token.text == QLatin1String("?") &&
                            bind < statement.binds.size()
                        ? QLatin1Char(':') + statement.binds[bind++].param.toLower()
                        : token.text;
        text += QStringLiteral(";\n");
    }
    QSqlQuery plan(db);
    QString steps;
    // Only the first translated statement gets a plan. If EXPLAIN fails, the plan section is left
    // empty with no error. Columns 0, 1 and 3 are the id, the parent and the detail.
    if (plan.exec(QStringLiteral("EXPLAIN QUERY PLAN ") + translation.statements.value(0).text))
        while (plan.next())
            steps += QStringLiteral("%1 %2 %3\n")
                         .arg(plan.value(0).toString(), plan.value(1).toString(), plan.value(3).toString());
    // The file is named after the query's objectName, so queries with the same name in one folder
    // overwrite each other.
    QFile out(QStringLiteral("%1/%2.sql").arg(dir, query.objectName()));
    if (out.open(QIODevice::WriteOnly))
        out.write((text + QStringLiteral("\n/* plan (id parent detail):\n") + steps + QStringLiteral("*/\n"))
                      .toUtf8());
}

// The server routines keep answers while the database does not change (the stock walks, the unit
// conversions). Any write makes them forget, as a posting by the ERP would: each timing below starts
// from nothing kept, as the first run of a session does.
void forgetKeptAnswers(QSqlDatabase& db) {
    // The temporary table is created once per connection. Each later call only inserts one row.
    QSqlQuery write(db);
    if (!write.exec(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS scale_bench_writes (n INTEGER)")) ||
        !write.exec(QStringLiteral("INSERT INTO scale_bench_writes VALUES (1)")))
        throw ctb::Error(QStringLiteral("write to a temporary table failed"));
}

void benchForm(QSqlDatabase& db, const BenchForm& bench, const ctb::statements::BatchOptions& common,
               const QMap<QString, QString>& given, ScanTimes& scans, const QString& outDir) {
    // A form missing from the registry is reported and skipped, without failing the run.
    if (!ctb::host::isReportFormRegistered(QLatin1String(bench.formClass))) {
        std::printf("scale-bench: run=%s not in this build\n", bench.name);
        return;
    }
    ctb::statements::BatchOptions options = common;
    // The common options are copied, and only their values are replaced by this form's parameters.
    options.values = bench.options(given);

    // The statements one by one: a run as Visualiza makes it, then each statement opened again alone.
    {
        std::unique_ptr<QWidget> form(ctb::host::createReportForm(QLatin1String(bench.formClass)));
        // A form that does not derive from BatchStatement cannot be run here, so the benchmark
        // stops with an error.
        auto* statement = dynamic_cast<ctb::statements::BatchStatement*>(form.get());
        if (!statement)
            throw ctb::Error(QStringLiteral("%1 does not run without a window").arg(bench.formClass));
        statement->batchSetParameters(options);
        forgetKeptAnswers(db);
        QElapsedTimer timer;
        timer.start();
        if (!statement->batchRun())
            throw ctb::Error(QStringLiteral("%1: the run ended with a message").arg(bench.name));
        std::printf("scale-bench: run=%s statements_seconds=%.3f\n", bench.name,
                    static_cast<double>(timer.nsecsElapsed()) / 1e9);
        // Each statement is timed alone: kept answers are cleared, then the statement is closed
        // and reopened. Its ratio compares that time with the sum of full scans of the tables it
        // reads. For example, 0.6 s against 0.3 s of scans gives 2.00, and no tables gives 0.
        for (ctb::TQuery* query : statement->batchQueries()) {
            forgetKeptAnswers(db);
            const double cpu = cpuSeconds();
            timer.restart();
            query->close();
            query->open();
            const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
            const double cpuUsed = cpuSeconds() - cpu;
            double fullScan = 0;
            // The scans run after the statement's time has been taken, so they do not count
            // against it.
            for (const QString& table : tablesRead(query->sql().join(QLatin1Char('\n')), scans))
                fullScan += scans.seconds(table);
            std::printf("scale-bench: statement=%s rows=%d seconds=%.3f full_scan_seconds=%.3f ratio=%.2f"
                        " cpu_seconds=%.3f\n",
                        qPrintable(query->objectName()), query->recordCount(), seconds, fullScan,
                        fullScan > 0 ? seconds / fullScan : 0.0, cpuUsed);
            if (given.contains(QStringLiteral("dump"))) {
                // Both forms have a Qr_Relatorio: each form writes into its own folder.
                const QString dir = QStringLiteral("%1/%2").arg(given.value(QStringLiteral("dump")),
                                                                QLatin1String(bench.name));
                QDir().mkpath(dir);
                dumpStatement(db, *query, dir);
            }
        }
    }
    // The whole run into a PDF file, as `ctbhost <statement> --pdf` makes it.
    {
        // A fresh form runs the PDF pass. Its cast is not checked again because the block above
        // already threw for a class that is not a BatchStatement.
        std::unique_ptr<QWidget> form(ctb::host::createReportForm(QLatin1String(bench.formClass)));
        auto* statement = dynamic_cast<ctb::statements::BatchStatement*>(form.get());
        options.pdfFile = QStringLiteral("%1/%2.pdf").arg(outDir, QLatin1String(bench.name));
        forgetKeptAnswers(db);
        const double cpu = cpuSeconds();
        QElapsedTimer timer;
        timer.start();
        // runBatch makes the run as the command line would. Any non-zero status stops the
        // benchmark with an error.
        const int status = ctb::statements::runBatch(*statement, options, QStringLiteral("scale-bench"));
        const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
        if (status != 0)
            throw ctb::Error(QStringLiteral("%1: the PDF run failed").arg(bench.name));
        std::printf("scale-bench: run=%s seconds=%.3f cpu_seconds=%.3f pdf_bytes=%lld pdf=%s\n", bench.name,
                    seconds, cpuSeconds() - cpu, static_cast<long long>(QFileInfo(options.pdfFile).size()),
                    qPrintable(options.pdfFile));
    }
}

int usage(int status) {
    // The help text goes to stdout when asked for with --help, and to stderr along with status 2
    // for bad options.
    std::fprintf(
        status ? stderr : stdout,
        "usage: scale_bench --db FILE [--scale N] [--company N] [--from DD/MM/YYYY] [--to DD/MM/YYYY]\n"
        "                   [--date DD/MM/YYYY] [--only income|balance] [--out DIR] [--dump DIR]\n"
        "  Writes a demo database of scale N (default 200) at FILE when there is none, then runs each\n"
        "  statement form (income for the period, default the year 2026; balance at the date, default\n"
        "  31/12/2026) for the company (default 1). PDF files go to DIR (default a temporary folder).\n"
        "  --dump DIR writes each statement as SQLite runs it, with named parameters, and its plan,\n"
        "             into DIR/income and DIR/balance.\n");
    return status;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Holds the defaults, which given options then overwrite. dump and only have no default, so
    // their presence alone switches dumping and filtering on.
    QMap<QString, QString> given{{QStringLiteral("scale"), QStringLiteral("200")},
                                 {QStringLiteral("company"), QStringLiteral("1")},
                                 {QStringLiteral("from"), QStringLiteral("01/01/2026")},
                                 {QStringLiteral("to"), QStringLiteral("31/12/2026")},
                                 {QStringLiteral("date"), QStringLiteral("31/12/2026")}};
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--help"))
            return usage(0);
        // Every option except --help must be followed by a value. Otherwise the run ends with
        // usage status 2.
        if (!args[i].startsWith(QLatin1String("--")) || i + 1 >= args.size())
            return usage(2);
        const QString key = args[i].mid(2);
        if (!QStringList{"db", "scale", "company", "from", "to", "date", "only", "out", "dump"}.contains(key))
            return usage(2);
        // A repeated option keeps its last value.
        given.insert(key, args[++i]);
    }
    const QString path = given.value(QStringLiteral("db"));
    if (path.isEmpty())
        return usage(2);

    try {
        if (!QFileInfo::exists(path)) {
            ctb::demo::DemoOptions demo;
            demo.scale = given.value(QStringLiteral("scale")).toInt();
            std::string error;
            QElapsedTimer timer;
            timer.start();
            // A scale below 1 stops before writing, with an empty error text in the message.
            if (demo.scale < 1 ||
                !ctb::demo::writeDemoDatabase(QFile::encodeName(path).toStdString(), demo, &error))
                throw ctb::Error(QStringLiteral("demo database: %1").arg(QString::fromStdString(error)));
            std::printf("scale-bench: demo-db scale=%d seconds=%.1f\n", demo.scale,
                        static_cast<double>(timer.elapsed()) / 1000.0);
        }
        QTemporaryDir temp;
        // Without --out, the PDF files go to the temporary folder and are removed when it is
        // destroyed.
        const QString outDir = given.value(QStringLiteral("out"), temp.path());

        const QString connectionName = QStringLiteral("scale-bench");
        {
            QSqlDatabase db = ctbhost::openDatabase(path, connectionName);
            ctbhost::SessionOptions session;
            session.databasePath = QFileInfo(path).absoluteFilePath();
            session.user = QString::fromStdString(ctb::demo::demoUserFromSettings());
            session.company = given.value(QStringLiteral("company")).toInt();
            ctbhost::logon(db, session.user, QString::fromStdString(ctb::demo::demoPasswordFromSettings()));
            ctbhost::setCurrentCompany(db, session.company);
            ctbhost::writeSessionRows(db, ctbhost::connectionParameters(session));
            // Table timings are cached across both forms, so a table both forms read is scanned
            // only once.
            ScanTimes scans(db);
            {
                // The module stays attached for every form run, and its scope ends before the
                // connection is closed.
                ctb::host::AttachedModule module(db);
                ctb::statements::BatchOptions common;
                common.company = session.company;
                for (const BenchForm& bench : kForms)
                    if (!given.contains(QStringLiteral("only")) ||
                        given.value(QStringLiteral("only")) == QLatin1String(bench.name))
                        benchForm(db, bench, common, given, scans, outDir);
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(connectionName);
    } catch (const std::exception& e) {
        // messageOf gives the text of the exception for the message on stderr, and the process
        // ends with status 1.
        std::fprintf(stderr, "scale-bench: %s\n", ctb::messageOf(e).toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
