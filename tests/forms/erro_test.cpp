// The module's exception handler: ordinary errors shown as the database's message with the raw text
// kept for copying, posting failures listed and cleared, and the fallbacks when the handler's own
// database work fails.
#include "base/formatsettings.h"
#include "base/guard.h"
#include "dbfixture.h"
#include "errorforms/erro.h"
#include "errorforms/inconsistencia.h"
#include "formtestutil.h"
#include "scripteddialogs.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace ctb;

namespace {

// Counts the listing forms still among QApplication::allWidgets(). A listing that has been
// scheduled for deletion but not yet deleted would still be counted here, so raiseInHandler
// flushes deferred deletions before the tests call this.
int listingsAlive() {
    int n = 0;
    for (QWidget* w : QApplication::allWidgets())
        n += qobject_cast<TF_ProcessarContabilizacaoInconsistencia*>(w) ? 1 : 0;
    return n;
}

// What a modal window looked like when it opened.
struct SeenModal {
    // The window's object name, which tells the error dialog ("F_Erro") apart from the listing
    // ("F_ProcessarContabilizacaoInconsistencia").
    QString objectName;
    QString memo;
    QString clipboard;
    // -1 marks a modal that was not a listing, while a listing with no rows records 0, so the two
    // cases stay distinct.
    int rows = -1;
};

// Each test gets its own database and scripted dialogs. dialogScope is declared after dialogs, so
// it is built after the object it refers to and destroyed before it.
class Translation : public ::testing::Test {
protected:
    test::ErpDatabase erp;
    test::ScriptedDialogs dialogs;
    test::ScriptedDialogs::Scope dialogScope{dialogs};
    // Filled by raiseInHandler in the order the windows opened. Tests that raise more than once
    // clear it between cases.
    QList<SeenModal> modals;

    void SetUp() override {
        // Fixes the short date format, so any date the handler or the listing turns into text does
        // not depend on the machine's settings.
        formatSettings().shortDateFormat = QStringLiteral("dd/mm/yyyy");
        // The error form is created before the translation is installed. TearDown then checks that
        // freeing the form also removes the exception handler.
        CreateErrorForm();
        InstallErrorTranslation();
    }
    void TearDown() override {
        FreeErrorForm();
        EXPECT_FALSE(hasExceptionHandler()) << "the handler goes with the error form";
    }

    // Raises `message` inside a guarded handler, as a click on a module window would, and records
    // every modal window that opens meanwhile (the error dialog: its memo, after copying; the listing:
    // its rows), closing each one.
    void raiseInHandler(const QString& message, bool copy = false) {
        // The callback runs for each modal window that opens while `watcher` lives. Each window is
        // closed inside it, so its exec() returns and the raise can finish.
        test::ModalWatcher watcher([this, copy](QWidget* modal) {
            SeenModal seen{modal->objectName(), {}, {}, -1};
            if (auto* erro = qobject_cast<TF_Erro*>(modal)) {
                // The memo is read before the copy and before closing, which is while the dialog
                // still shows the translated text.
                seen.memo = erro->Memo1->toPlainText();
                if (copy) {
                    // Copying goes through the dialog's own menu action, and the clipboard is read
                    // right away, so the recorded text is exactly what that action put there.
                    erro->Copiarinformaestcnicas1->trigger();
                    seen.clipboard = QGuiApplication::clipboard()->text();
                }
                // SpeedButton1 closes the error dialog; the ErrorDialog test shows it accepts.
                erro->SpeedButton1->click();
            } else if (auto* listing = qobject_cast<TF_ProcessarContabilizacaoInconsistencia*>(modal)) {
                seen.rows = listing->cxGrid1DBTableView1->model()->rowCount();
                // B_Sair closes the listing, so the handler can go on to its clean-up step.
                listing->B_Sair->click();
            } else {
                // Any other modal is closed so it cannot block the test. It is still recorded,
                // with an empty memo and rows -1, so an unexpected window shows up in the count.
                modal->close();
            }
            modals << seen;
        });
        // A throwaway button whose click slot throws Error. `bind` from base/guard wires the slot,
        // so the exception leaves a slot the way it would from a module window and reaches the
        // installed handler.
        QPushButton button;
        bind(&button, &QPushButton::clicked, &button, [message] { throw Error(message); });
        button.click();
        // Deletes everything released with deleteLater during the raise. Without this,
        // listingsAlive and the global listing pointer checks would still see a form that is
        // already on its way out.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Each call adds one inconsistency row through the package function in the fixture database.
    // The company is 1 and the key 77, and only the text varies, so the rows differ only by their
    // message.
    void registerInconsistency(const QString& text) {
        erp.exec(QStringLiteral("select \"vorta_fis.pkg_inconsistencia_contabil.registra_inconsistencia\""
                                "(1, julianday('2024-03-05'), 77, 'NF-E', '000123', ?)"),
                 {text});
    }
};

TEST_F(Translation, OrdinaryErrorsShowTheServerMessageAndKeepTheRawText) {
    // Translation rows map a pattern (the error code) to the message shown. A message may span
    // lines; the clipboard check below converts its newline.
    erp.exec(
        QStringLiteral("insert into \"vorta.mensagem_erro\" (padrao, mensagem) values (?, ?)"),
        {QStringLiteral("ORA-00001"), QStringLiteral("Registro já existe.\nVerifique o código informado.")});
    erp.exec(QStringLiteral("insert into \"vorta.mensagem_erro\" (padrao, mensagem) values (?, ?)"),
             {QStringLiteral("ORA-02292"), QStringLiteral("Registro em uso.")});
    const struct {
        QString raw;
        QString shown;
    } errors[] = {
        {QStringLiteral("ORA-00001: unique constraint (VORTA_FIS.PK_EMPRESA) violated"),
         QStringLiteral("Registro já existe.\nVerifique o código informado.")},
        // a second error overwrites the first
        {QStringLiteral("ORA-02292: integrity constraint violated - child record found"),
         QStringLiteral("Registro em uso.")},
        // a message with no translation is shown as it came
        {QStringLiteral("ORA-12899: value too large for column"),
         QStringLiteral("ORA-12899: value too large for column")},
        // the marker in lower case is an ordinary error
        {QStringLiteral("ORA-20001: ctb_online falha"), QStringLiteral("ORA-20001: ctb_online falha")},
    };
    // The same F_Erro serves every case, so each raise overwrites the memo and sMensagemTecnica
    // left by the one before.
    for (const auto& e : errors) {
        modals.clear();
        raiseInHandler(e.raw, true);
        ASSERT_EQ(modals.size(), 1) << e.raw.toStdString();
        EXPECT_EQ(modals[0].objectName, QStringLiteral("F_Erro"));
        EXPECT_EQ(modals[0].memo, e.shown);
        EXPECT_EQ(F_Erro->sMensagemTecnica, e.raw);
        // The copied text uses CRLF line ends. The shown message has its "\n" turned into "\r\n",
        // then the technical header, the raw text and a final CRLF follow a blank line.
        QString displayed = e.shown;
        displayed.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
        EXPECT_EQ(modals[0].clipboard, QStringLiteral("****** Mensagem Exibida ******\r\n") + displayed +
                                           QStringLiteral("\r\n\r\n****** Mensagem Técnica ******\r\n") +
                                           e.raw + QStringLiteral("\r\n"));
    }
    // None of these errors, not even the one with the marker in lower case, starts the
    // posting-failure path, so the recording function never runs.
    EXPECT_EQ(erp.ran(QStringLiteral("grava_inconsistencia")), 0);
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

// A bare TF_Erro with no fixture, so only the dialog's own closing paths are exercised.
TEST(ErrorDialog, ClosesWithOkByButtonMenuItemOrEnterInTheMemo) {
    const struct {
        const char* how;
        std::function<void(TF_Erro&)> close;
    } ways[] = {
        {"OK button", [](TF_Erro& f) { f.SpeedButton1->click(); }},
        {"Fechar menu item", [](TF_Erro& f) { f.Fechar1->trigger(); }},
        {"Enter in the memo", [](TF_Erro& f) { QTest::keyClick(f.Memo1, Qt::Key_Return); }},
    };
    for (const auto& way : ways) {
        TF_Erro form;
        bool stillOpen = false;
        // If the chosen way does not close the form, it is rejected so exec() returns Rejected and
        // the test fails instead of hanging.
        test::ModalWatcher watcher([&](QWidget*) {
            way.close(form);
            stillOpen = form.isVisible();
            if (stillOpen)
                form.reject();
        });
        EXPECT_EQ(form.exec(), QDialog::Accepted) << way.how;
        EXPECT_FALSE(stillOpen) << way.how;
    }
}

TEST_F(Translation, PostingFailureListsTheRecordedInconsistenciesAndClearsThem) {
    const struct {
        int recorded;
        bool listingShown;
    } cases[] = {{2, true}, {0, false}};
    for (const auto& c : cases) {
        modals.clear();
        // Cleared so the erp.ran counts below cover only this case.
        erp.statements.clear();
        for (int i = 0; i < c.recorded; ++i)
            registerInconsistency(QStringLiteral("Conta contábil não encontrada %1").arg(i));
        // Taken before the raise; an unchanged memo afterwards shows that no error dialog was
        // filled for a posting failure.
        const QString memoBefore = F_Erro->Memo1->toPlainText();
        raiseInHandler(QStringLiteral("ORA-20001: CTB_ONLINE: falha na contabilizacao"));
        if (c.listingShown) {
            ASSERT_EQ(modals.size(), 1);
            EXPECT_EQ(modals[0].objectName, QStringLiteral("F_ProcessarContabilizacaoInconsistencia"));
            EXPECT_EQ(modals[0].rows, c.recorded);
        } else {
            EXPECT_TRUE(modals.isEmpty()) << "no row: the listing is never shown";
        }
        // One recording run, at least one company lookup, and one clean-up run, whether or not the
        // listing was shown, after which the inconsistency table is empty.
        EXPECT_EQ(erp.ran(QStringLiteral("grava_inconsistencia")), 1);
        EXPECT_GE(erp.ran(QStringLiteral("get_empresa")), 1) << "the listing was created, shown or not";
        EXPECT_EQ(erp.ran(QStringLiteral("zera_inconsistencia")), 1) << "clean-up runs in every case";
        EXPECT_EQ(erp.count(QStringLiteral("vorta_fis.inconsistencia_contabilizacao")), 0);
        // The global listing pointer is reset to null, and no listing widget survives the deferred
        // deletions.
        EXPECT_EQ(F_ProcessarContabilizacaoInconsistencia, nullptr);
        EXPECT_EQ(listingsAlive(), 0) << "the listing was released";
        EXPECT_EQ(F_Erro->Memo1->toPlainText(), memoBefore) << "no message dialog for a posting failure";
        EXPECT_TRUE(dialogs.messages.isEmpty());
    }
}

TEST_F(Translation, AFailingListingStillRunsTheCleanUpAndItsErrorIsShown) {
    // a table without the error text: the listing's query fails after the recording step
    erp.exec(QStringLiteral("drop table \"vorta_fis.inconsistencia_contabilizacao\""));
    erp.exec(QStringLiteral(
        "create table \"vorta_fis.inconsistencia_contabilizacao\" (codigo_empresa INTEGER, data "
        "DATE, chave INTEGER, especie TEXT, documento TEXT)"));
    // One row is added so the clean-up has something to delete; the count of 0 below proves it
    // ran.
    erp.exec(QStringLiteral(
        "insert into \"vorta_fis.inconsistencia_contabilizacao\" values (1, 2460375.5, 1, 'X', 'Y')"));
    // The bare marker alone is enough to take the posting-failure path.
    raiseInHandler(QStringLiteral("CTB_ONLINE"));
    // No modal opens, because the listing fails before it is shown.
    EXPECT_TRUE(modals.isEmpty());
    EXPECT_EQ(erp.ran(QStringLiteral("zera_inconsistencia")), 1);
    EXPECT_EQ(erp.count(QStringLiteral("vorta_fis.inconsistencia_contabilizacao")), 0);
    // Exactly one message: the listing's error goes to the standard critical message box, and the
    // clean-up still runs after it.
    ASSERT_EQ(dialogs.messages.size(), 1) << "the listing's error reaches the standard error box";
    EXPECT_EQ(dialogs.messages[0].icon, MsgIcon::Critical);
    EXPECT_TRUE(dialogs.messages[0].text.contains(QStringLiteral("descricao_erro"), Qt::CaseInsensitive))
        << dialogs.messages[0].text.toStdString();
}

// When the clean-up fails too, the listing's error is still the one shown, and the clean-up's failure is
// told after it.
TEST_F(Translation, AFailingCleanUpAfterAFailingListingKeepsTheListingsError) {
    erp.exec(QStringLiteral("drop table \"vorta_fis.inconsistencia_contabilizacao\""));
    erp.exec(QStringLiteral(
        "create table \"vorta_fis.inconsistencia_contabilizacao\" (codigo_empresa INTEGER, data "
        "DATE, chave INTEGER, especie TEXT, documento TEXT)"));
    erp.exec(QStringLiteral(
        "insert into \"vorta_fis.inconsistencia_contabilizacao\" values (1, 2460375.5, 1, 'X', 'Y')"));
    // The trigger aborts every delete on the table, so the clean-up fails after the listing has
    // already failed.
    erp.exec(
        QStringLiteral("create trigger keep_rows before delete on \"vorta_fis.inconsistencia_contabilizacao\""
                       " begin select raise(abort, 'limpeza recusada'); end"));
    raiseInHandler(QStringLiteral("CTB_ONLINE"));
    EXPECT_EQ(erp.ran(QStringLiteral("zera_inconsistencia")), 1);
    // Still a single message box. Both errors end up in its text, with the listing's first.
    ASSERT_EQ(dialogs.messages.size(), 1);
    const QString text = dialogs.messages[0].text;
    const qsizetype listing = text.indexOf(QStringLiteral("descricao_erro"), 0, Qt::CaseInsensitive);
    const qsizetype cleanup = text.indexOf(QStringLiteral("limpeza recusada"));
    EXPECT_GE(listing, 0) << text.toStdString();
    EXPECT_GT(cleanup, listing) << text.toStdString();
}

TEST_F(Translation, WhenTheLookupFailsTheRawMessageIsShown) {
    // With the session gone, the translation lookup cannot run, and the handler falls back to
    // showing the raw message as it came.
    erp.session.reset(); // the database is gone: no session object answers the alias
    raiseInHandler(QStringLiteral("ORA-03113: end-of-file on communication channel"));
    // On failure, prints any message boxes that opened instead, to show where the error went.
    ASSERT_EQ(modals.size(), 1) << dialogs.messageTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(modals[0].memo, QStringLiteral("ORA-03113: end-of-file on communication channel"));
    EXPECT_EQ(F_Erro->sMensagemTecnica, QStringLiteral("ORA-03113: end-of-file on communication channel"));
}

TEST_F(Translation, NoPasswordReachesTheDialogOrTheClipboard) {
    // the session object of an own connection that cannot open: the lookup fails as well
    erp.session.reset();
    TDatabase own;
    own.setParams({QStringLiteral("SERVER NAME=/nonexistent/forms/erp.db"), QStringLiteral("USER NAME=vorta"),
                   QStringLiteral("PASSWORD=hunter2x")});
    raiseInHandler(QStringLiteral("ORA-01017: logon denied for vorta/hunter2x@erp (password=hunter2x)"),
                   true);
    ASSERT_EQ(modals.size(), 1);
    // The dialog's memo, the copied text and the stored technical message are all checked: the
    // password is gone from each while the error code stays.
    for (const QString& text : {modals[0].memo, modals[0].clipboard, F_Erro->sMensagemTecnica}) {
        EXPECT_FALSE(text.contains(QStringLiteral("hunter2x"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("ORA-01017"))) << text.toStdString();
    }
}

// Values after password-like keys are replaced with "****". A quoted value is replaced whole,
// quotes included. A secret between "/" and "@" is masked too. A key with no value after it, and
// digit/digit text with no "@", are left as they are.
TEST(MaskSecrets, HidesPasswordSettingsWrittenIntoAText) {
    const struct {
        QString in;
        QString out;
    } cases[] = {
        {QStringLiteral("SERVER NAME=erp;USER NAME=vorta;PASSWORD=abc123"),
         QStringLiteral("SERVER NAME=erp;USER NAME=vorta;PASSWORD=****")},
        {QStringLiteral("pwd: 's3 cr3t' rejected"), QStringLiteral("pwd: **** rejected")},
        {QStringLiteral("role password = x9 and senha=\"a b\""),
         QStringLiteral("role password = **** and senha=****")},
        {QStringLiteral("ORA-00942: table or view does not exist"),
         QStringLiteral("ORA-00942: table or view does not exist")},
        {QStringLiteral("passwords must differ"), QStringLiteral("passwords must differ")},
        {QStringLiteral("alter user vorta identified by Xyz_1; next"),
         QStringLiteral("alter user vorta identified by ****; next")},
        {QStringLiteral("IDENTIFIED BY \"a b\")"), QStringLiteral("IDENTIFIED BY ****)")},
        {QStringLiteral("connect vorta/s3cr3t@erp failed"), QStringLiteral("connect vorta/****@erp failed")},
        {QStringLiteral("saldo 10/2024 e 11/2024"), QStringLiteral("saldo 10/2024 e 11/2024")},
    };
    // The input is printed on failure, so a failing case can be told apart from the rest.
    for (const auto& c : cases)
        EXPECT_EQ(maskSecrets(c.in), c.out) << c.in.toStdString();
}

// The connection's password is never looked for in free text: with the password "0000" an Oracle code
// such as ORA-00001 stays as it is.
TEST(MaskSecrets, LeavesTextThatMerelyContainsThePasswordValue) {
    // A live TDatabase whose password is all zeros. maskSecrets still leaves codes and numbers
    // that contain that text unchanged.
    TDatabase own;
    own.setParams({QStringLiteral("SERVER NAME=/nonexistent/forms/erp.db"), QStringLiteral("USER NAME=vorta"),
                   QStringLiteral("PASSWORD=0000")});
    for (const QString& text : {QStringLiteral("ORA-00001: unique constraint (VORTA.PK) violated"),
                                QStringLiteral("Documento 00001234 rejeitado")})
        EXPECT_EQ(maskSecrets(text), text);
}

} // namespace
