// The module's internals linked statically (ctb_host), driven through the same entry points the
// library exports, so that tests can register a report form, script the message boxes, set the
// workstation clock and read the parameter list and the active language.

#include "base/formatsettings.h"
#include "base/guard.h"
#include "db/datamodule.h"
#include "db/query.h"
#include "errorforms/erro.h"
#include "host/entrypoints.h"
#include "host/exiberelatorio.h"
#include "host/moduleapp.h"
#include "host/reportforms.h"
#include "hostsession.h"
#include "scripteddialogs.h"
#include "search/pesquisaglobal.h"
#include "search/pesquisaglobal2.h"
#include "search/pesquisaglobal5.h"
#include "search/pesquisaglobal5report.h"
#include "testdatabase.h"

#include <QLocale>
#include <QPlainTextEdit>
#include <QPointer>
#include <QShowEvent>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <optional>

namespace {

using ctb::host::ModuleApplication;
using ctb::host::ModuleState;
namespace entry = ctb::host::entry;

const QString kIncome = QStringLiteral("TF_RDemonstrativoResultadoExercicio");

// A report form standing in for a statement: counts how often it is shown and closes itself at once
// when shown modally (as a user closing it would).
class TestReportForm : public QWidget {
public:
    static inline int shown = 0;
    TestReportForm() { setObjectName(QStringLiteral("F_Test")); }

protected:
    void showEvent(QShowEvent* event) override {
        ++shown;
        if (windowModality() != Qt::NonModal)
            QTimer::singleShot(0, this, &QWidget::close);
        QWidget::showEvent(event);
    }
};

class ModuleLifecycle : public ::testing::Test {
protected:
    void SetUp() override {
        TestReportForm::shown = 0;
        entry::Load();
        ASSERT_STREQ(entry::LastErrorMessage(), "");
        ctb::host::registerReportForm(kIncome, [this] {
            auto* form = new TestReportForm();
            created.append(form);
            return form;
        });
    }
    void TearDown() override {
        if (app().state() != ModuleState::Finalised)
            entry::LibExit();
        entry::Unload();
        ctb::host::unregisterReportForm(kIncome);
        ctb::setWorkstationClock(nullptr);
    }
    static ModuleApplication& app() { return ModuleApplication::instance(); }
    void sync() { entry::DBSync(0, reinterpret_cast<uintptr_t>(&host.db()), 0); }
    QStringList paramLines() const { return ctb::DataModule_Library->Database1->params().lines(); }

    ctbtest::HostDatabase host;
    QList<QPointer<QWidget>> created;
};

TEST_F(ModuleLifecycle, LoadCreatesTheSharedObjectsUnshownAndFixesTheDateFormat) {
    EXPECT_EQ(app().state(), ModuleState::Loaded);
    EXPECT_EQ(app().sharedObjectNames(),
              (QStringList{QStringLiteral("F_PesquisaGlobal"), QStringLiteral("F_PesquisaGlobal2"),
                           QStringLiteral("F_PesquisaGlobal5"), QStringLiteral("F_PesquisaGlobal5Report"),
                           QStringLiteral("F_Erro"), QStringLiteral("DataModule_Library")}));
    ASSERT_NE(ctb::F_Erro, nullptr);
    EXPECT_FALSE(ctb::F_Erro->isVisible());
    for (QWidget* dialog :
         std::initializer_list<QWidget*>{ctb::F_PesquisaGlobal, ctb::F_PesquisaGlobal2,
                                         ctb::F_PesquisaGlobal5, ctb::F_PesquisaGlobal5Report}) {
        ASSERT_NE(dialog, nullptr);
        EXPECT_FALSE(dialog->isVisible());
    }
    // No handler of the module until DBSync: errors in its windows get the standard error box.
    EXPECT_FALSE(ctb::hasExceptionHandler());
    ASSERT_NE(ctb::DataModule_Library, nullptr);
    EXPECT_FALSE(ctb::DataModule_Library->Database1->connected());
    // Whatever the workstation's locale says, dates read and write as day/month/year.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(ctb::DateToStr(QDate(2026, 3, 5)), QStringLiteral("05/03/2026"));
    EXPECT_EQ(ctb::StrToDate(QStringLiteral("31/12/2026")), QDate(2026, 12, 31));
    EXPECT_THROW(ctb::StrToDate(QStringLiteral("12/31/2026")), ctb::Error);
    QLocale::setDefault(previous);
}

TEST_F(ModuleLifecycle, DBSyncReplacesTheParameterListAndChoosesTheLanguage) {
    struct Case {
        const char* name;
        std::optional<QString> language; // nullopt: no LANGUAGE row
        int expected;
    };
    const Case cases[] = {
        {"absent", std::nullopt, 1},
        {"empty", QString(), 1},
        {"not a number", QStringLiteral("abc"), 1},
        {"Spanish", QStringLiteral("2"), 2},
        {"English", QStringLiteral("3"), 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QList<QPair<QString, QString>> rows{{QStringLiteral("SERVER NAME"), QStringLiteral("demo")}};
        if (c.language)
            rows.append({QStringLiteral("LANGUAGE"), *c.language});
        rows.append({QStringLiteral("DEFAULT COMPANY"), QStringLiteral("7")});
        host.writeParameters(rows);
        sync();
        ASSERT_STREQ(entry::LastErrorMessage(), "");
        EXPECT_EQ(app().state(), ModuleState::Attached);
        EXPECT_EQ(app().activeLanguage(), c.expected);
        QStringList expectedLines;
        for (const auto& [name, value] : rows)
            expectedLines << name + QLatin1Char('=') + value;
        EXPECT_EQ(paramLines(), expectedLines);
        EXPECT_EQ(host.sessionRows(), 0);
        EXPECT_TRUE(ctb::DataModule_Library->Database1->isAttached());
    }
    // Again without new rows: an empty list and the fallback language.
    sync();
    ASSERT_STREQ(entry::LastErrorMessage(), "");
    EXPECT_TRUE(paramLines().isEmpty());
    EXPECT_EQ(app().activeLanguage(), 1);
}

// The rows ctbhost writes reach the module whole: language and company of the host's choice, and no
// password (the module works on the host's connection and never needs one).
TEST_F(ModuleLifecycle, ReferenceHostRowsReachTheModule) {
    ctbhost::SessionOptions options;
    options.databasePath = QStringLiteral("/data/demo.sqlite");
    options.user = QStringLiteral("DEMO");
    options.password = QStringLiteral("s3cret");
    options.company = 2;
    options.language = 3;
    host.writeParameters(ctbhost::connectionParameters(options));
    sync();
    ASSERT_STREQ(entry::LastErrorMessage(), "");
    EXPECT_EQ(app().activeLanguage(), 3);
    const ctb::ParamList& params = ctb::DataModule_Library->Database1->params();
    EXPECT_EQ(params.value(QStringLiteral("default company")), QStringLiteral("2"));
    EXPECT_EQ(params.value(QStringLiteral("SERVER NAME")), options.databasePath);
    EXPECT_FALSE(params.contains(QStringLiteral("PASSWORD")));
    EXPECT_FALSE(params.lines().join(QLatin1Char('\n')).contains(options.password));
}

// A second DBSync closes every dataset still open on the session object (those of modeless report
// forms too) before it lets go of the connection and attaches again.
TEST_F(ModuleLifecycle, SecondDBSyncClosesOpenDatasets) {
    sync();
    ASSERT_STREQ(entry::LastErrorMessage(), "");
    ctb::TQuery query;
    query.setSql({QStringLiteral("select 1 UM from dual")});
    query.open();
    ASSERT_TRUE(query.isActive());
    sync();
    ASSERT_STREQ(entry::LastErrorMessage(), "");
    EXPECT_FALSE(query.isActive());
    query.open();
    EXPECT_EQ(query.fieldByName(QStringLiteral("UM")).asInteger(), 1)
        << "queries run on the host's connection again";
}

TEST_F(ModuleLifecycle, LibExitFreesEverythingAndOnlyUnloadingRemains) {
    sync();
    entry::Ex_F_RDemonstrativoResultadoExercicio(0, 0);
    ASSERT_STREQ(entry::LastErrorMessage(), "");
    QPointer<ctb::TDataModule_Library> dataModule = ctb::DataModule_Library;
    ASSERT_EQ(created.size(), 1);

    entry::LibExit();
    ASSERT_STREQ(entry::LastErrorMessage(), "");
    EXPECT_EQ(app().state(), ModuleState::Finalised);
    EXPECT_EQ(ctb::DataModule_Library, nullptr);
    EXPECT_TRUE(dataModule.isNull());
    EXPECT_EQ(ctb::F_PesquisaGlobal, nullptr);
    EXPECT_EQ(ctb::F_PesquisaGlobal2, nullptr);
    EXPECT_EQ(ctb::F_PesquisaGlobal5, nullptr);
    EXPECT_EQ(ctb::F_PesquisaGlobal5Report, nullptr);
    EXPECT_TRUE(created[0].isNull()) << "a modeless form still open is freed by LibExit";
    EXPECT_TRUE(app().sharedObjectNames().isEmpty());
    // The host's connection is only let go, never closed.
    EXPECT_TRUE(host.db().isOpen());

    entry::Ex_F_RDemonstrativoResultadoExercicio(0, 1);
    EXPECT_NE(QString::fromUtf8(entry::LastErrorMessage()).indexOf(QLatin1String("LibExit")), -1);
    EXPECT_EQ(created.size(), 1);
}

TEST_F(ModuleLifecycle, ModalFlagIsTheLowestByte) {
    struct Case {
        uintptr_t word;
        bool modal;
    };
    const Case cases[] = {{0, false},     {1, true},       {0xFF, true},
                          {0x100, false}, {0xFF00, false}, {0x1301, true}};
    for (const Case& c : cases)
        EXPECT_EQ(entry::modalFlag(c.word), c.modal) << c.word;
}

TEST_F(ModuleLifecycle, ServerClockTestOfTheReportExports) {
    struct Case {
        const char* name;
        uintptr_t modal;
        qint64 workstationAheadSecs; // workstation minus server
        bool shown;
        bool warned;
        bool alive; // the form after the export returned
    };
    constexpr qint64 threeHours = 3 * 3600;
    const Case cases[] = {
        {"modal, exactly 3 h ahead", 1, threeHours, true, false, false},
        {"modal, exactly 3 h behind", 1, -threeHours, true, false, false},
        {"modal, 3 h 1 s ahead", 1, threeHours + 1, false, true, false},
        {"modal, 3 h 1 s behind", 1, -threeHours - 1, false, true, false},
        {"modal, same time", 1, 0, true, false, false},
        {"modeless, 10 h apart", 0, 10 * 3600, true, false, true},
    };
    sync();
    ASSERT_STREQ(entry::LastErrorMessage(), "");
    const QDateTime server(QDate(2026, 6, 15), QTime(10, 30, 0));
    host.fixServerClock(server);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ctb::test::ScriptedDialogs dialogs;
        ctb::test::ScriptedDialogs::Scope scope(dialogs);
        TestReportForm::shown = 0;
        created.clear();
        ctb::setWorkstationClock([&] { return ctb::GetDataHoraServidor().addSecs(c.workstationAheadSecs); });

        entry::Ex_F_RDemonstrativoResultadoExercicio(0, c.modal);
        ASSERT_STREQ(entry::LastErrorMessage(), "");
        ASSERT_EQ(created.size(), 1);
        EXPECT_EQ(TestReportForm::shown > 0, c.shown);
        EXPECT_EQ(dialogs.messageTexts(),
                  c.warned ? QStringList{ctb::serverClockWarningText()} : QStringList());
        if (c.warned) {
            EXPECT_EQ(dialogs.messages.front().icon, ctb::MsgIcon::Warning);
            EXPECT_EQ(dialogs.messages.front().buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        }
        EXPECT_EQ(!created[0].isNull(), c.alive);
        if (c.alive) {
            EXPECT_TRUE(created[0]->isVisible());
            EXPECT_EQ(app().reportReference(kIncome), created[0].data());
            delete created[0].data();
        }
    }
}

TEST_F(ModuleLifecycle, TwoModelessCallsOpenTwoInstances) {
    sync();
    entry::Ex_F_RDemonstrativoResultadoExercicio(0, 0);
    entry::Ex_F_RDemonstrativoResultadoExercicio(0, 0);
    ASSERT_STREQ(entry::LastErrorMessage(), "");
    ASSERT_EQ(created.size(), 2);
    ASSERT_FALSE(created[0].isNull());
    ASSERT_FALSE(created[1].isNull());
    EXPECT_NE(created[0].data(), created[1].data());
    EXPECT_TRUE(created[0]->isVisible() && created[1]->isVisible());
    EXPECT_EQ(app().reportForms().size(), 2);
    EXPECT_EQ(app().reportReference(kIncome), created[1].data());
    // Closing a modeless form only hides it.
    created[0]->close();
    EXPECT_FALSE(created[0].isNull());
}

TEST_F(ModuleLifecycle, ServerClockFailureReachesTheHostAndLeavesTheFormHidden) {
    sync();
    host.breakServerClock();
    for (uintptr_t modal : {uintptr_t(0), uintptr_t(1)}) {
        SCOPED_TRACE(modal ? "modal" : "modeless");
        created.clear();
        entry::Ex_F_RDemonstrativoResultadoExercicio(0, modal);
        EXPECT_NE(QString::fromUtf8(entry::LastErrorMessage()).indexOf(QLatin1String("ORA-01031")), -1)
            << entry::LastErrorMessage();
        ASSERT_EQ(created.size(), 1);
        ASSERT_FALSE(created[0].isNull());
        EXPECT_FALSE(created[0]->isVisible());
        EXPECT_EQ(TestReportForm::shown, 0);
    }
}

TEST_F(ModuleLifecycle, ExportOfAFormClassNotInTheBuildFails) {
    sync();
    // A build without the balance sheet's form.
    ctb::host::unregisterReportForm(QStringLiteral("TF_RBalancoPatrimonialFinanceiro"));
    entry::Ex_F_RBalancoPatrimonialFinanceiro(0, 1);
    ctb::host::registerBuiltInReportForms();
    // The host reads the same Portuguese text the user would.
    EXPECT_EQ(QString::fromUtf8(entry::LastErrorMessage()),
              QStringLiteral("O formulário de relatório TF_RBalancoPatrimonialFinanceiro não está disponível "
                             "nesta versão do módulo."));
    // The next successful call clears the reason.
    sync();
    EXPECT_STREQ(entry::LastErrorMessage(), "");
}

// Before DBSync the module has no connection from the host: the first query of a report form makes
// Database1 open one of its own from the deployment settings; DBSync later replaces it by the host's.
TEST_F(ModuleLifecycle, ExportBeforeDBSyncRunsOnAConnectionOfItsOwn) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("own.sqlite"));
    const QString rolePassword = QStringLiteral("ROLE1234567890ABCDEFGHIJKLMNO");
    {
        QSqlDatabase setup =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("own-setup"));
        setup.setDatabaseName(path);
        ASSERT_TRUE(setup.open());
        ctbhost::installServerObjects(setup, true);
        ctbhost::queryValue(setup, QStringLiteral("select \"vorta.define_senha\"(?, ?)"),
                            {QStringLiteral("TESTER"), QStringLiteral("s3cret")});
        ctbhost::queryValue(setup, QStringLiteral("select \"vorta.define_senha_papel\"(?, ?)"),
                            {QStringLiteral("VORTA_USER"), rolePassword});
        setup.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("own-setup"));
    const QList<QPair<const char*, QString>> settings{
        {"CTB_DB_SERVER", path},
        {"CTB_DB_USER", QStringLiteral("TESTER")},
        {"CTB_DB_PASSWORD", QStringLiteral("s3cret")},
        {"CTB_DB_ROLE_PASSWORD", rolePassword},
        {"CTB_DB_SETTINGS", dir.filePath(QStringLiteral("none.conf"))}};
    for (const auto& [name, value] : settings)
        qputenv(name, value.toUtf8());

    entry::Ex_F_RDemonstrativoResultadoExercicio(0, 0);
    const QString error = QString::fromUtf8(entry::LastErrorMessage());
    for (const auto& [name, value] : settings)
        qunsetenv(name);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    ASSERT_EQ(created.size(), 1);
    EXPECT_TRUE(created[0]->isVisible());
    ctb::TDatabase& database = *ctb::DataModule_Library->Database1;
    EXPECT_TRUE(database.connected());
    EXPECT_FALSE(database.isAttached());

    sync();
    ASSERT_STREQ(entry::LastErrorMessage(), "");
    EXPECT_TRUE(database.isAttached());
    EXPECT_EQ(database.handle(), reinterpret_cast<quintptr>(&host.db()));
}

} // namespace

// After DBSync an error inside a handler of a module window reaches the error form, which shows the
// server's message for it; after LibExit the module's handler is gone again.
TEST_F(ModuleLifecycle, DBSyncRoutesHandlerErrorsToTheErrorForm) {
    host.writeParameters({{QStringLiteral("LANGUAGE"), QStringLiteral("1")}});
    sync();
    ASSERT_STREQ(entry::LastErrorMessage(), "");
    ASSERT_TRUE(ctb::hasExceptionHandler());
    ASSERT_NE(ctb::F_Erro, nullptr);
    QString shownText;
    bool shownModal = false;
    QTimer::singleShot(0, ctb::F_Erro, [&] {
        shownModal = ctb::F_Erro->isModal() && ctb::F_Erro->isVisible();
        shownText = ctb::F_Erro->Memo1->toPlainText();
        ctb::F_Erro->SpeedButton1Click(nullptr);
    });
    QWidget window;
    ctb::runGuarded(&window,
                    [] { throw ctb::Error(QStringLiteral("falha de teste sem mensagem cadastrada")); });
    EXPECT_TRUE(shownModal);
    EXPECT_EQ(ctb::F_Erro->sMensagemTecnica, QStringLiteral("falha de teste sem mensagem cadastrada"));
    EXPECT_FALSE(shownText.isEmpty());
    entry::LibExit();
    EXPECT_FALSE(ctb::hasExceptionHandler());
    EXPECT_EQ(ctb::F_Erro, nullptr);
}

// The search dialogs of the load sequence work in the host's session once DBSync ran: a statement the
// server refuses reaches the error form with the server's message, and the same instance serves the
// next use.
TEST_F(ModuleLifecycle, SearchDialogsRunInTheHostsSessionAndReportToTheErrorForm) {
    sync();
    ASSERT_STREQ(entry::LastErrorMessage(), "");
    QPointer<ctb::TF_PesquisaGlobal5> dialog = ctb::F_PesquisaGlobal5;
    ASSERT_FALSE(dialog.isNull());
    bool errorShown = false;
    QTimer::singleShot(0, ctb::F_Erro, [&] {
        errorShown = ctb::F_Erro->isVisible();
        ctb::F_Erro->SpeedButton1Click(nullptr);
    });
    QWidget window;
    ctb::runGuarded(&window, [&] {
        dialog->Open(QStringLiteral("delete from vorta_fis.empresa"), 1, 1, 1, ctb::pgWordSearch, QString());
    });
    EXPECT_TRUE(errorShown);
    EXPECT_TRUE(ctb::F_Erro->sMensagemTecnica.contains(QStringLiteral("syntax error")))
        << ctb::F_Erro->sMensagemTecnica.toStdString();
    EXPECT_FALSE(dialog->isVisible());

    QTimer::singleShot(0, dialog, [&] { dialog->B_OK->click(); });
    const QVariant value =
        dialog->Open(QStringLiteral("select 'X' A from dual"), 1, 1, 1, ctb::pgWordSearch, QString());
    EXPECT_EQ(value.toString(), QStringLiteral("X"));
    EXPECT_EQ(ctb::F_PesquisaGlobal5, dialog.data());
}
