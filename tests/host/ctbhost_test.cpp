// The reference host program end to end, as a user runs it: a demo database written by it, the batch
// listing, and the windowed path (logon, company, session rows, module loaded with QLibrary, DBSync, main
// window, LibExit and unloading on quit) on the offscreen platform.

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// exitCode stays −1 when the run times out, and becomes −2 when the process does not exit
// normally.
struct HostRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the host binary from the build-given path with the caller's environment. Up to two minutes
// are allowed; on timeout the process is killed and the default HostRun, with empty output, is
// returned.
HostRun ctbhost(const QStringList& args,
                const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
    QProcess process;
    QProcessEnvironment environment = env;
    // insert replaces any value already present, so every run uses the offscreen platform and the
    // build's module whatever the caller passes.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("CTB_MODULE"), QStringLiteral(CTB_MODULE_PATH));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(CTBHOST_PATH), args);
    HostRun run;
    if (!process.waitForFinished(120000)) {
        process.kill();
        return run;
    }
    // exitCode is only meaningful after a normal exit; a crash is reported as −2 so that it cannot
    // pass as a real exit code.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// All tests share one demo database, written once per suite by the host's own demo-db command into
// a temporary folder.
class CtbHost : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The folder is held through a static pointer. TearDownTestSuite deletes it, removing the
        // folder and the database.
        dir = new QTemporaryDir();
        database = dir->filePath(QStringLiteral("demo.sqlite"));
        const HostRun run = ctbhost({QStringLiteral("demo-db"), database});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    }
    static void TearDownTestSuite() {
        delete dir;
        dir = nullptr;
    }
    static inline QTemporaryDir* dir = nullptr;
    static inline QString database;
};

TEST_F(CtbHost, BatchListsCompaniesAndTables) {
    const HostRun run = ctbhost({QStringLiteral("batch"), QStringLiteral("--db"), database});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(QLatin1String("[01] "))) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(QLatin1String("vorta_fis.empresa"))) << run.out.toStdString();
}

TEST_F(CtbHost, WindowedSessionAttachesTheModuleAndQuitsCleanly) {
    const QString shot = dir->filePath(QStringLiteral("window.png"));
    // A full windowed run with a chosen company and language. The test only checks the clean exit,
    // the absence of failure words on stderr, and that the screenshot loads as an image.
    const HostRun run =
        ctbhost({QStringLiteral("--db"), database, QStringLiteral("--company"), QStringLiteral("2"),
                 QStringLiteral("--language"), QStringLiteral("3"), QStringLiteral("--screenshot"), shot});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_FALSE(run.err.contains(QLatin1String("failed"))) << run.err.toStdString();
    EXPECT_FALSE(run.err.contains(QLatin1String("without LibExit"))) << run.err.toStdString();
    EXPECT_FALSE(QImage(shot).isNull());
}

TEST_F(CtbHost, RefusedLogonEndsWithAReasonAndNoPassword) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A wrong password is passed through the environment. The run must end with code 1 and a
    // reason, and neither output stream may echo the password.
    env.insert(QStringLiteral("CTB_PASSWORD"), QStringLiteral("not-the-password-42"));
    const HostRun run = ctbhost({QStringLiteral("--db"), database}, env);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains(QLatin1String("refused"))) << run.err.toStdString();
    EXPECT_FALSE(run.err.contains(QLatin1String("not-the-password-42")));
    EXPECT_FALSE(run.out.contains(QLatin1String("not-the-password-42")));
}

TEST_F(CtbHost, BadArgumentsAndMissingDatabase) {
    struct Case {
        QStringList args;
        int exitCode;
    };
    // Argument errors must exit with 2; a missing database file must exit with 1. Every case must
    // write something to stderr.
    const Case cases[] = {
        {{QStringLiteral("--company")}, 2},
        {{QStringLiteral("--company"), QStringLiteral("x")}, 2},
        {{QStringLiteral("demo-db")}, 2},
        {{QStringLiteral("--unknown")}, 2},
        {{QStringLiteral("batch"), QStringLiteral("--db"), dir->filePath(QStringLiteral("missing.sqlite"))},
         1},
    };
    for (const Case& c : cases) {
        const HostRun run = ctbhost(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.args.join(QLatin1Char(' ')).toStdString();
        EXPECT_FALSE(run.err.isEmpty());
    }
    // The failed batch run must not have created the missing database file.
    EXPECT_FALSE(QFileInfo::exists(dir->filePath(QStringLiteral("missing.sqlite"))));
}

// Wrong files, modules and choices end with a reason in words and a failure code, never a crash.
TEST_F(CtbHost, UnusableFilesModulesAndChoicesAreNamed) {
    // A text line of 38 bytes repeated 200 times gives a 7600-byte file that is not SQLite.
    const QString notSqlite = dir->filePath(QStringLiteral("notsqlite.db"));
    QFile text(notSqlite);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write(QByteArray("these are not the bytes of a database\n").repeated(200));
    text.close();
    const QString truncated = dir->filePath(QStringLiteral("truncated.sqlite"));
    QFile whole(database);
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    QFile part(truncated);
    ASSERT_TRUE(part.open(QIODevice::WriteOnly));
    // Copies only the first 12288 bytes of the demo database, so the file starts like the real one
    // but lacks the rest.
    part.write(whole.read(4096 * 3));
    part.close();

    struct Case {
        QStringList args;
        int exitCode;
        const char* reason;
    };
    // The cases are unusable files, a library lacking the DBSync export, a company code that does
    // not exist, and two out-of-range language numbers. The language cases are usage errors with
    // exit 2; the others exit 1. Each stderr must contain the stated reason.
    const Case cases[] = {
        {{QStringLiteral("batch"), QStringLiteral("--db"), notSqlite}, 1, "file is not a database"},
        {{QStringLiteral("batch"), QStringLiteral("--db"), truncated}, 1, "malformed"},
        {{QStringLiteral("--db"), database, QStringLiteral("--module"), QStringLiteral("libz.so.1")},
         1,
         "lacks the export DBSync"},
        {{QStringLiteral("--db"), database, QStringLiteral("--company"), QStringLiteral("99")},
         1,
         "Company 99 does not exist"},
        {{QStringLiteral("--db"), database, QStringLiteral("--language"), QStringLiteral("0")},
         2,
         "--language"},
        {{QStringLiteral("--db"), database, QStringLiteral("--language"), QStringLiteral("4")},
         2,
         "--language"},
    };
    for (const Case& c : cases) {
        const HostRun run = ctbhost(c.args);
        const std::string args = c.args.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(run.exitCode, c.exitCode) << args << "\n" << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QLatin1String(c.reason))) << args << "\n" << run.err.toStdString();
    }
}

// --help exits with 0 and writes its usage text to stderr. The text must name both password
// variables and not CTB_DEMO_PASSWORD.
TEST(CtbHostUsage, NamesThePasswordVariablesTheProgramReads) {
    const HostRun run = ctbhost({QStringLiteral("--help")});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.err.contains(QLatin1String("CTB_PASSWORD"))) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QLatin1String("CTB_DB_PASSWORD"))) << run.err.toStdString();
    EXPECT_FALSE(run.err.contains(QLatin1String("CTB_DEMO_PASSWORD"))) << run.err.toStdString();
}

} // namespace
