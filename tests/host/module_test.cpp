// The built libctbreports.so, loaded with dlopen the way a host loads it: only its exports are used.

#include "ctbreports.h"
#include "hostsession.h"
#include "testdatabase.h"

#include <QProcess>
#include <QSet>
#include <QSqlDatabase>
#include <QStringList>

#include <functional>

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace {

// These are the only names the library may export. They are checked both through `dlsym` and as
// the exact set `nm` must report, so a new export needs its name here.
const char* const kExports[] = {"DBSync", "Ex_F_RDemonstrativoResultadoExercicio",
                                "Ex_F_RBalancoPatrimonialFinanceiro", "LibExit", "LastErrorMessage"};

// The library loaded for one test, with its five exports resolved.
class LoadedModule {
public:
    LoadedModule() {
        // RTLD_NOW makes an unresolved symbol fail at `dlopen` rather than at its first call. On
        // failure every pointer stays null, `ok()` is false, and `dlerror()` holds the reason the
        // tests print.
        m_handle = dlopen(CTB_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
        if (!m_handle)
            return;
        dbSync = reinterpret_cast<CtbDBSyncFn>(dlsym(m_handle, "DBSync"));
        income =
            reinterpret_cast<CtbReportExportFn>(dlsym(m_handle, "Ex_F_RDemonstrativoResultadoExercicio"));
        balance = reinterpret_cast<CtbReportExportFn>(dlsym(m_handle, "Ex_F_RBalancoPatrimonialFinanceiro"));
        libExit = reinterpret_cast<CtbLibExitFn>(dlsym(m_handle, "LibExit"));
        lastError = reinterpret_cast<CtbLastErrorMessageFn>(dlsym(m_handle, "LastErrorMessage"));
    }
    // Tests call LibExit before the module leaves scope, since unloading without it is reported as
    // the host's error.
    ~LoadedModule() {
        if (m_handle)
            dlclose(m_handle);
    }
    // A name that `dlsym` cannot resolve leaves its pointer null, so this is true only when the
    // library opened and all five resolved.
    bool ok() const { return m_handle && dbSync && income && balance && libExit && lastError; }
    void* handle() const { return m_handle; }
    // An empty text means the last call into the module succeeded. This needs `ok()`, because
    // `lastError` may be null.
    QString error() const { return QString::fromUtf8(lastError()); }
    // The first and third arguments are nonzero values that the expected success shows DBSync
    // accepts. The second is the address of the caller's connection.
    void sync(QSqlDatabase* db) { dbSync(0xDEAD, reinterpret_cast<uintptr_t>(db), 0xBEEF); }

    CtbDBSyncFn dbSync = nullptr;
    CtbReportExportFn income = nullptr;
    CtbReportExportFn balance = nullptr;
    CtbLibExitFn libExit = nullptr;
    CtbLastErrorMessageFn lastError = nullptr;

private:
    void* m_handle = nullptr;
};

TEST(ModuleLibrary, ExportsTheFiveEntryPointsAndHidesEverythingElse) {
    LoadedModule module;
    // Only the handle is required here, because the loop below checks each export by name itself.
    ASSERT_TRUE(module.handle()) << dlerror();
    for (const char* name : kExports)
        EXPECT_NE(dlsym(module.handle(), name), nullptr) << name;
    // Internal functions of the module, its static libraries and the server routines stay hidden.
    for (const char* name :
         {"_ZN3ctb4host17ModuleApplication8instanceEv", "_ZN3ctb14ExibeRelatorioEP7QWidgetb",
          "_ZN3ctb21GetDataHoraServidorEv", "_ZN3ctb7dialogsEv", "vorta_sqlite_install",
          "vorta_sqlite_apply_schema", "DataModule_Library", "_ZN3ctb18DataModule_LibraryE"})
        EXPECT_EQ(dlsym(module.handle(), name), nullptr) << name;
    // LibExit runs before the destructor's `dlclose`, as every host is expected to do.
    reinterpret_cast<CtbLibExitFn>(dlsym(module.handle(), "LibExit"))();
}

TEST(ModuleLibrary, DynamicSymbolTableDefinesOnlyTheExports) {
    // Each defined line reads value, type, name. For example, "0000000000012340 T DBSync" splits
    // into three fields whose last is the name. The trailing empty line has fewer than three
    // fields and is skipped, and the resulting set must equal `kExports` exactly.
    QProcess nm;
    nm.start(QStringLiteral("nm"),
             {QStringLiteral("-D"), QStringLiteral("--defined-only"), QStringLiteral(CTB_MODULE_PATH)});
    ASSERT_TRUE(nm.waitForFinished(30000));
    ASSERT_EQ(nm.exitCode(), 0) << nm.readAllStandardError().toStdString();
    QSet<QString> defined;
    for (const QByteArray& line : nm.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() >= 3)
            defined.insert(QString::fromLatin1(fields.last()));
    }
    QSet<QString> expected;
    for (const char* name : kExports)
        expected.insert(QLatin1String(name));
    EXPECT_EQ(defined, expected) << QStringList(defined.values()).join(QLatin1Char(' ')).toStdString();
}

TEST(ModuleLibrary, LifecycleThroughTheExports) {
    ctbtest::HostDatabase host;
    LoadedModule module;
    ASSERT_TRUE(module.ok()) << dlerror();

    host.writeParameters({{QStringLiteral("SERVER NAME"), QStringLiteral("demo")},
                          {QStringLiteral("LANGUAGE"), QStringLiteral("2")},
                          {QStringLiteral("DEFAULT COMPANY"), QStringLiteral("1")}});
    // A row with another prefix lets the test show that DBSync deletes only the rows `sessionRows`
    // counts by default.
    ctbhost::queryValue(host.db(),
                        QStringLiteral("insert into \"vorta.vorta_session\" (name, c_value, n_value) "
                                       "values ('OTHER', 'x', 1)"));
    module.sync(&host.db());
    EXPECT_EQ(module.error(), QString());
    EXPECT_EQ(host.sessionRows(), 0) << "the module consumes the host's parameter rows";
    EXPECT_EQ(host.sessionRows(QStringLiteral("OTHER")), 1) << "rows of others are left alone";

    // Attached a second time without new rows: still fine.
    module.sync(&host.db());
    EXPECT_EQ(module.error(), QString());

    // The income statement's form opens (modeless, so the test goes on while it shows).
    module.income(0, 0);
    EXPECT_EQ(module.error(), QString());
    // So does the balance sheet's; both stay open until LibExit frees them.
    module.balance(0, 0);
    EXPECT_EQ(module.error(), QString());

    module.libExit();
    EXPECT_EQ(module.error(), QString());
    // After LibExit only unloading is allowed.
    module.sync(&host.db());
    EXPECT_TRUE(module.error().contains(QLatin1String("LibExit"))) << module.error().toStdString();
    module.libExit();
    EXPECT_FALSE(module.error().isEmpty());
}

struct RefusedHandle {
    const char* name;
    // `make` builds the connection handed to DBSync; a null `make` sends the address 0.
    std::function<QSqlDatabase()> make; // null function: a null handle
};

TEST(ModuleLibrary, DBSyncRefusesHandlesItCannotUseAndStaysUsable) {
    const RefusedHandle cases[] = {
        {"null handle", nullptr},
        {"closed SQLite connection",
         [] {
             QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("closed"));
             db.setDatabaseName(QStringLiteral(":memory:"));
             return db;
         }},
        {"connection of another engine",
         [] { return QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("postgres")); }},
    };
    ctbtest::HostDatabase host;
    LoadedModule module;
    ASSERT_TRUE(module.ok()) << dlerror();
    for (const RefusedHandle& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows are rewritten in each case, so the good `sync` below proves a refused handle
        // left them unconsumed.
        host.writeParameters({{QStringLiteral("LANGUAGE"), QStringLiteral("3")}});
        {
            // `db` lives in this block so its copy is gone before `removeDatabase`, which Qt warns
            // about when a connection object still exists.
            QSqlDatabase db = c.make ? c.make() : QSqlDatabase();
            module.dbSync(0, c.make ? reinterpret_cast<uintptr_t>(&db) : 0, 0);
            EXPECT_FALSE(module.error().isEmpty());
        }
        QSqlDatabase::removeDatabase(QStringLiteral("closed"));
        QSqlDatabase::removeDatabase(QStringLiteral("postgres"));
        // The process goes on and a good handle still attaches, consuming the rows left waiting.
        module.sync(&host.db());
        EXPECT_EQ(module.error(), QString());
        EXPECT_EQ(host.sessionRows(), 0);
    }
    module.libExit();
    EXPECT_EQ(module.error(), QString());
}

struct ProbeCase {
    const char* mode;
    QStringList stdoutLines; // in this order, among the output
    bool reportsMissingLibExit;
};

// Hosts that differ in what the test process cannot vary: the application object they have and whether
// they call LibExit. Unloading without LibExit is the host's error: reported on stderr, and survived.
TEST(ModuleLibrary, HostsWithoutLibExitOrWithoutQApplication) {
    // Each mode runs the probe program as a separate process. The listed lines must appear in this
    // order, with other output allowed between them.
    const ProbeCase cases[] = {
        {"dlclose", {"DBSync: ok", "application: widgets", "survived"}, true},
        {"exit", {"DBSync: ok", "application: widgets", "survived"}, true},
        {"noapp",
         {"DBSync: ok", "application: widgets", "LibExit: ok", "after LibExit: no application", "survived"},
         false},
        {"coreapp", {"DBSync: failed", "application: core", "LibExit: ok", "survived"}, false},
    };
    for (const ProbeCase& c : cases) {
        SCOPED_TRACE(c.mode);
        QProcess probe;
        probe.start(QStringLiteral(CTB_HOST_PROBE), {QLatin1String(c.mode)});
        ASSERT_TRUE(probe.waitForFinished(60000));
        const QString err = QString::fromLocal8Bit(probe.readAllStandardError());
        const QStringList out =
            QString::fromLocal8Bit(probe.readAllStandardOutput()).split(QLatin1Char('\n'));
        EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit) << err.toStdString();
        EXPECT_EQ(probe.exitCode(), 0) << err.toStdString();
        qsizetype from = 0;
        for (const QString& line : c.stdoutLines) {
            // The search starts after the previous match. A missing line is reported but leaves
            // `from` unchanged, so later lines are still looked for. Example: output ["DBSync:
            // ok", "x", "application: widgets"] finds the first at 0 (`from` becomes 1) and the
            // second at 2 (`from` becomes 3).
            const qsizetype at = out.indexOf(line, from);
            EXPECT_GE(at, 0) << line.toStdString() << " in\n" << out.join(QLatin1Char('\n')).toStdString();
            from = at < 0 ? from : at + 1;
        }
        // Only the dlclose and exit modes skip LibExit, so only they must print this on stderr.
        EXPECT_EQ(err.contains(QLatin1String("without LibExit")), c.reportsMissingLibExit)
            << err.toStdString();
    }
}

} // namespace
