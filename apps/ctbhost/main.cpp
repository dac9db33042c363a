// ctbhost: the reference host program. It plays the ERP's part: opens the database, logs on, chooses
// the current company, hands its connection parameters to the report module through the session table,
// loads the module and calls its exports.
//
//   ctbhost [--db PATH] [--company N] [--language N] [--user NAME] [--module PATH] [--screenshot PNG]
//   ctbhost demo-db PATH [--scale N]
//   ctbhost batch [--db PATH]
//   ctbhost income --db PATH --company N --from DD/MM/YYYY --to DD/MM/YYYY [--breakdown] (--pdf F | --json F
//   | --xlsx F)
//
// The password of the user is read from CTB_PASSWORD (for the demo database the demo settings apply);
// it is never taken from the command line, where other users could read it.

#include "base/errors.h"
#include "demodata.h"
#include "hostsession.h"
#include "hostwindow.h"
#include "modulelibrary.h"
#include "statementcommand.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QStringList>
#include <QTimer>

#include <cstdio>
#include <optional>

namespace {

// Parsed command line. Fields keep their defaults when an option is absent, and an empty database
// or user means the default is chosen later.
struct Options {
    QString command; // "", "demo-db" or "batch"
    QString demoPath;
    int scale = 1;
    QString database;
    int company = 1;
    int language = 1;
    QString user;
    QString module;
    QString screenshot;
};

// Statement sub-commands are listed through statementUsage, so their synopsis stays in step with
// their own option table.
void printUsage() {
    std::fprintf(
        stderr,
        "usage: ctbhost [--db PATH] [--company N] [--language N] [--user NAME] [--module PATH]\n"
        "       ctbhost demo-db PATH [--scale N]\n"
        "       ctbhost batch [--db PATH]\n"
        "%s"
        "--language: 1 Portuguese, 2 Spanish, 3 English. The password is read from CTB_PASSWORD, else\n"
        "from CTB_DB_PASSWORD (which also sets the demo database's password), else the demo default.\n",
        qPrintable(ctbhost::statementUsage()));
}

// Returns nothing on any unknown, incomplete or out-of-range option. Example: "ctbhost demo-db
// out.sqlite --scale 3" sets command "demo-db" and demoPath "out.sqlite", then --scale reads "3".
// "ctbhost demo-db --scale 3" fails, because the path may not begin with "--". Every option is
// parsed in every mode, so --scale after batch is accepted too.
std::optional<Options> parse(const QStringList& args) {
    Options options;
    // Index 0 is the program name.
    int i = 1;
    if (i < args.size() && (args[i] == QLatin1String("demo-db") || args[i] == QLatin1String("batch"))) {
        options.command = args[i++];
        if (options.command == QLatin1String("demo-db")) {
            if (i >= args.size() || args[i].startsWith(QLatin1String("--")))
                return std::nullopt;
            options.demoPath = args[i++];
        }
    }
    // Moves i onto the value, so the loop's own ++i then steps past it. A missing or non-numeric
    // value leaves target unchanged and fails.
    const auto number = [&](int& target) {
        bool ok = false;
        const int value = (++i < args.size()) ? args[i].toInt(&ok) : 0;
        if (ok)
            target = value;
        return ok;
    };
    // Like number, it consumes the next argument whatever it holds, so "--db --user" takes
    // "--user" as the path.
    const auto text = [&](QString& target) {
        if (++i >= args.size())
            return false;
        target = args[i];
        return true;
    };
    for (; i < args.size(); ++i) {
        const QString& arg = args[i];
        bool ok = false;
        if (arg == QLatin1String("--scale"))
            ok = number(options.scale) && options.scale >= 1;
        else if (arg == QLatin1String("--db"))
            ok = text(options.database);
        else if (arg == QLatin1String("--company"))
            ok = number(options.company);
        else if (arg == QLatin1String("--language"))
            ok = number(options.language) && options.language >= 1 && options.language <= 3;
        else if (arg == QLatin1String("--user"))
            ok = text(options.user);
        else if (arg == QLatin1String("--module"))
            ok = text(options.module);
        else if (arg == QLatin1String("--screenshot"))
            ok = text(options.screenshot);
        // Any argument that matched no option also arrives here with ok false, since ok starts
        // false.
        if (!ok) {
            std::fprintf(stderr, "ctbhost: bad or incomplete option %s\n", qPrintable(arg));
            return std::nullopt;
        }
    }
    return options;
}

// After a successful write, prints one line per table with its row count. Returns the process exit
// status, 1 when the demo writer reports an error.
int writeDemo(const QString& path, int scale) {
    ctb::demo::DemoOptions demo;
    demo.scale = scale;
    ctb::demo::DemoSummary summary;
    std::string error;
    if (!ctb::demo::writeDemoDatabase(QFile::encodeName(path).toStdString(), demo, &error, &summary)) {
        std::fprintf(stderr, "ctbhost: cannot write the demo database %s: %s\n", qPrintable(path),
                     error.c_str());
        return 1;
    }
    std::printf("Demo database written: %s (scale %d)\n", qPrintable(path), scale);
    for (const auto& [table, rows] : summary.rowsPerTable)
        std::printf("  %-40s %10lld rows\n", table.c_str(), static_cast<long long>(rows));
    return 0;
}

// The demo database of this user, written on first use.
QString defaultDatabase() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    return QDir(folder).filePath(QStringLiteral("demo.sqlite"));
}

// An explicit --db must already exist. Only the per-user default file is written when missing, at
// scale 1, after its folder is created. path is set on every return, so the caller can use it
// after success.
bool ensureDatabase(const Options& options, QString& path) {
    path = options.database.isEmpty() ? defaultDatabase() : options.database;
    if (QFileInfo::exists(path))
        return true;
    if (!options.database.isEmpty()) {
        std::fprintf(stderr, "ctbhost: the database %s does not exist (write one with: ctbhost demo-db %s)\n",
                     qPrintable(path), qPrintable(path));
        return false;
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    std::printf("Writing the demo database on first use: %s\n", qPrintable(path));
    return writeDemo(path, 1) == 0;
}

QString userOf(const Options& options) {
    return options.user.isEmpty() ? QString::fromStdString(ctb::demo::demoUserFromSettings()) : options.user;
}

// CTB_PASSWORD wins; when it is empty, the demo settings supply the password.
QString passwordOf() {
    const QString fromEnvironment = qEnvironmentVariable("CTB_PASSWORD");
    return fromEnvironment.isEmpty() ? QString::fromStdString(ctb::demo::demoPasswordFromSettings())
                                     : fromEnvironment;
}

// What the database holds: its companies and the rows of each table.
int runBatch(const Options& options) {
    QString path;
    if (!ensureDatabase(options, path))
        return 1;
    {
        QSqlDatabase db = ctbhost::openDatabase(path, QStringLiteral("ctbhost-batch"));
        std::printf("Database: %s\n\nCompanies:\n", qPrintable(QFileInfo(path).absoluteFilePath()));
        QSqlQuery companies(db);
        if (!companies.exec(QStringLiteral(
                "select codigo_empresa, razao_social from \"vorta_fis.empresa\" order by codigo_empresa")))
            throw ctb::Error(QStringLiteral("Cannot list the companies"));
        while (companies.next())
            std::printf("  [%02d] %s\n", companies.value(0).toInt(),
                        qPrintable(companies.value(1).toString()));
        std::printf("\nRows per table:\n");
        QSqlQuery tables(db);
        // Names are collected first, so every count runs after this listing has been read to its
        // end. A count that fails is skipped without a line.
        tables.exec(QStringLiteral("select name from sqlite_master where type = 'table' order by name"));
        QStringList names;
        while (tables.next())
            names << tables.value(0).toString();
        for (const QString& name : names) {
            QString quoted = name;
            // Doubling any double quote keeps a table name intact inside the quoted identifier.
            quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
            QSqlQuery count(db);
            if (count.exec(QStringLiteral("select count(*) from \"%1\"").arg(quoted)) && count.next())
                std::printf("  %-40s %10lld\n", qPrintable(name), count.value(0).toLongLong());
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("ctbhost-batch"));
    return 0;
}

int runWindowed(const Options& options) {
    QString path;
    if (!ensureDatabase(options, path))
        return 1;
    const QString connectionName = QStringLiteral("ctbhost");
    int result = 0;
    {
        QSqlDatabase db = ctbhost::openDatabase(path, connectionName);
        ctbhost::SessionOptions session;
        session.databasePath = QFileInfo(path).absoluteFilePath();
        session.user = userOf(options);
        session.password = passwordOf();
        session.company = options.company;
        session.language = options.language;
        ctbhost::logon(db, session.user, session.password);
        // The password is not needed once logon has passed, and connectionParameters never reads
        // it.
        session.password.clear();
        ctbhost::setCurrentCompany(db, session.company);
        // Logon comes before choosing the company, whose check asks whether the logged-on user may
        // see it. The session rows are written before the module is loaded and synchronised.
        ctbhost::writeSessionRows(db, ctbhost::connectionParameters(session));

        ctbhost::ModuleLibrary module;
        module.load(options.module.isEmpty() ? ctbhost::ModuleLibrary::defaultPath() : options.module);
        // DBSync receives the address of db, so db stays open until the module is unloaded below.
        const QString syncError = module.dbSync(&db);
        if (!syncError.isEmpty())
            throw ctb::Error(QStringLiteral("DBSync failed: %1").arg(syncError));

        ctbhost::HostWindow window(module, QStringLiteral("%1 — usuário %2 — empresa %3 — idioma %4")
                                               .arg(QFileInfo(path).fileName(), session.user)
                                               .arg(session.company)
                                               .arg(session.language));
        window.show();
        if (!options.screenshot.isEmpty()) {
            // With --screenshot, the window is grabbed 800 ms after being shown and then closed.
            // Closing the last window ends the event loop, so the run exits by itself.
            QTimer::singleShot(800, &window, [&window, &options] {
                if (!window.grab().save(options.screenshot))
                    std::fprintf(stderr, "ctbhost: cannot save %s\n", qPrintable(options.screenshot));
                window.close();
            });
        }
        result = QApplication::exec();
        // LibExit is called here so its error can be printed; unload then skips it because it has
        // already run.
        const QString exitError = module.libExit();
        if (!exitError.isEmpty())
            std::fprintf(stderr, "ctbhost: LibExit failed: %s\n", qPrintable(exitError));
        module.unload();
        db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
    return result;
}

} // namespace

int main(int argc, char** argv) {
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    // Help is honoured anywhere on the line, before any other parsing.
    if (args.contains(QLatin1String("--help")) || args.contains(QLatin1String("-h"))) {
        printUsage();
        return 0;
    }
    // Statement commands parse their own options and build their own QApplication, so they are
    // handed over before any application object exists here.
    if (args.size() > 1 && ctbhost::isStatementCommand(args[1]))
        return ctbhost::runStatementCommand(args);
    const std::optional<Options> options = parse(args);
    if (!options) {
        printUsage();
        return 2;
    }
    // demo-db and batch need no widgets and run under QCoreApplication; only the window mode
    // builds a QApplication. Errors derived from std::exception, thrown anywhere below, end the
    // program with status 1.
    try {
        if (options->command == QLatin1String("demo-db")) {
            QCoreApplication app(argc, argv);
            return writeDemo(options->demoPath, options->scale);
        }
        if (options->command == QLatin1String("batch")) {
            QCoreApplication app(argc, argv);
            QCoreApplication::setApplicationName(QStringLiteral("ctbhost"));
            return runBatch(*options);
        }
        QApplication app(argc, argv);
        QApplication::setApplicationName(QStringLiteral("ctbhost"));
        return runWindowed(*options);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ctbhost: %s\n", e.what());
        return 1;
    }
}
