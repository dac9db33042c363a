// The export destination dialog: an empty path is refused, the suffix rules of the two formats, the
// file dialog's proposed suffix, repeated exports in one showing, and its lifecycle under
// exportar_relatorio.
#include "base/errors.h"
#include "db/query.h"
#include "dbfixture.h"
#include "forms/printform.h"
#include "forms/relatorioexportar.h"
#include "forms/spreadsheetlauncher.h"
#include "formtestutil.h"
#include "report/report.h"
#include "scripteddialogs.h"
#include "workbookreader.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace ctb;

namespace {

// The exact text of the message that refuses an empty path; it is compared whole against the
// scripted dialogs' recorded message texts.
const QString kNoPath =
    QStringLiteral("Não foi informado o caminho para salvar o arquivo. Por favor, verifique!");

// A spreadsheet launcher that starts no program. It only counts each request, and it reports the
// office-suite attempt as failed.
struct NoLauncher : SpreadsheetLauncher {
    int calls = 0;
    void openWithDefaultApplication(const QString&, std::function<void(bool)>) override { ++calls; }
    bool openWithOfficeSuite(const QString&) override { return ++calls, false; }
};

// For its lifetime, records each exception's message in seen instead of letting it reach the user.
// The destructor clears the handler, so no later test inherits it. Tests check that seen stays
// empty, or count its entries.
struct HandlerScope {
    QStringList seen;
    HandlerScope() {
        setExceptionHandler([this](QObject*, const std::exception& e) { seen << messageOf(e); });
    }
    ~HandlerScope() { clearExceptionHandler(); }
};

// Each test gets a two-row CONTA table, an open query over it, a one-band report fed by an
// in-memory source, and a fresh dialog wired to both. Members are built in declaration order and
// destroyed in reverse.
class ExportDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here skips the test body, so no test writes into an invalid temporary
        // directory.
        ASSERT_TRUE(dir.isValid());
        db.exec(QStringLiteral("create table CONTA (CODIGO integer, NOME varchar2(20))"));
        db.exec(QStringLiteral("insert into CONTA values (1, 'Caixa'), (2, 'Bancos')"));
        query.setSqlText(QStringLiteral("select CODIGO, NOME from CONTA order by CODIGO"));
        // The query is opened before it is handed to the dialog as Q_Registro, so the dialog gets
        // a live result set.
        query.open();
        report.setDefinition(report::ReportDefinition::fromJson(R"({
          "page": {"width": 100, "height": 100, "margins": {"left": 5, "top": 5, "right": 5, "bottom": 5}},
          "dataSource": "Q",
          "detail": {"height": 5, "elements": [{"type": "dbtext", "name": "t", "column": "NOME", "left": 0, "top": 0}]}
        })"));
        // The report's data source "Q" is a one-row in-memory table holding "Caixa". It does not
        // come from the database query.
        report.setDataSource(QStringLiteral("Q"), std::make_shared<report::MemoryDataSource>(
                                                      QStringList{QStringLiteral("NOME")},
                                                      QVector<QVector<QVariant>>{{QStringLiteral("Caixa")}}));
        dialog.reset(CreateForm<TF_RelatorioExportar>());
        dialog->Q_Registro = &query;
        dialog->ppRelatorio = &report;
        // Drops any queued answers, so each test scripts its own message-box replies from empty.
        dialogs.messageAnswers.clear();
    }
    void TearDown() override { dialog.reset(); }

    QString path(const QString& name) const { return dir.filePath(name); }
    // Follows the user's route: choose the format by combo index (0 Excel, 1 PDF, per the layout
    // test), type the path, click Salvar.
    void save(int format, const QString& typed) {
        dialog->cxComboFormaExportar->setCurrentIndex(format);
        dialog->caminho->setText(typed);
        dialog->B_Localiza->click();
    }

    test::ErpDatabase db;
    TQuery query;
    TppReport report;
    QTemporaryDir dir;
    test::ScriptedDialogs dialogs;
    // Declared after dialogs, so it is built after the object it refers to and destroyed before
    // it.
    test::ScriptedDialogs::Scope dialogScope{dialogs};
    NoLauncher launcher;
    HandlerScope handler;
    // Declared last, so it is destroyed before the report, query and scripted dialogs it points
    // at. TearDown also resets it explicitly.
    std::unique_ptr<TF_RelatorioExportar> dialog;
};

TEST_F(ExportDialogTest, LayoutAndFirstFormatOnShow) {
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Exportar"));
    EXPECT_EQ(dialog->B_Localiza->text(), QStringLiteral("&Salvar"));
    EXPECT_EQ(dialog->B_Localiza->toolTip(), QStringLiteral("Salvar"));
    EXPECT_TRUE(dialog->b_detalhe->isHidden());
    EXPECT_TRUE(dialog->b_imprime->isHidden());
    ASSERT_EQ(dialog->cxComboFormaExportar->count(), 2);
    EXPECT_EQ(dialog->cxComboFormaExportar->itemText(0), QStringLiteral("Excel"));
    EXPECT_EQ(dialog->cxComboFormaExportar->itemText(1), QStringLiteral("PDF"));
    // The global print form exists as soon as the dialog is created. The lifecycle test later
    // checks that it is null again after release.
    EXPECT_NE(F_Print_Form5, nullptr) << "the hidden print form exists from creation on";
    EXPECT_FALSE(F_Print_Form5->isVisible());
    // PDF is selected before showing. Showing must put the combo back on the first format, Excel.
    dialog->cxComboFormaExportar->setCurrentIndex(1);
    ASSERT_TRUE(test::showActive(dialog.get()));
    EXPECT_EQ(dialog->cxComboFormaExportar->currentText(), QStringLiteral("Excel"));
}

TEST_F(ExportDialogTest, AnEmptyPathIsRefusedWithTheMessageAndTheFocusInThePathBox) {
    ASSERT_TRUE(test::showActive(dialog.get()));
    // Both a null string and a whitespace-only string count as an empty path.
    for (const QString& typed : {QString(), QStringLiteral("   ")}) {
        SCOPED_TRACE(typed.toStdString());
        dialogs.messages.clear();
        // Focus starts on the combo, so the later hasFocus check shows the dialog moved the focus
        // into the path box.
        dialog->cxComboFormaExportar->setFocus();
        save(0, typed);
        EXPECT_EQ(dialogs.messageTexts(), QStringList{kNoPath});
        EXPECT_EQ(dialogs.messages.first().icon, MsgIcon::Information);
        EXPECT_TRUE(dialog->caminho->hasFocus());
        EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty()) << "nothing is exported";
    }
}

TEST_F(ExportDialogTest, TheFileWrittenFollowsTheFormatsSuffixRules) {
    struct Case {
        int format;
        const char* typed;
        const char* written;
    };
    // For PDF, ".pdf" is appended unless the name already ends in it in any letter case;
    // "planilha.xlsx" still gets ".pdf". Excel writes exactly the typed name.
    const Case cases[] = {
        {1, "relatorio", "relatorio.pdf"},     {1, "ja_tem.pdf", "ja_tem.pdf"}, // not "ja_tem.pdf.pdf"
        {1, "MAIUSCULO.PDF", "MAIUSCULO.PDF"}, {1, "planilha.xlsx", "planilha.xlsx.pdf"},
        {0, "sem_extensao", "sem_extensao"}, // a workbook is written under exactly the name typed
        {0, "dados.xlsx", "dados.xlsx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // All cases share one folder. Subtracting the earlier listing leaves only the file this
        // case wrote.
        const QStringList before = QDir(dir.path()).entryList(QDir::Files);
        // Every queued answer is No. An answer a PDF case leaves unconsumed therefore answers a
        // later question the same way.
        dialogs.messageAnswers.enqueue(QMessageBox::No); // the spreadsheet's "open it?" question
        save(c.format, path(QString::fromLatin1(c.typed)));
        QStringList after = QDir(dir.path()).entryList(QDir::Files);
        for (const QString& f : before)
            after.removeAll(f);
        EXPECT_EQ(after, QStringList{QString::fromLatin1(c.written)});
        // An exception during export would land in the handler instead of failing loudly, so its
        // list must stay empty.
        EXPECT_TRUE(handler.seen.isEmpty()) << handler.seen.join(u'\n').toStdString();
    }
    // The static helper alone: "/x/relatorio" becomes "/x/relatorio.pdf".
    EXPECT_EQ(TF_RelatorioExportar::pdfFileName(QStringLiteral("/x/relatorio")),
              QStringLiteral("/x/relatorio.pdf"));
}

TEST_F(ExportDialogTest, TheFileDialogProposesTheSuffixOfTheSelectedFormat) {
    struct Case {
        int format;
        const char* suffix;
    };
    const Case cases[] = {{0, "xlsx"}, {1, "pdf"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.suffix);
        dialogs.fileRequests.clear();
        dialog->cxComboFormaExportar->setCurrentIndex(c.format);
        // This pre-filled path must reach the file dialog as its proposed file name (checked
        // below).
        dialog->caminho->setText(path(QStringLiteral("antes")));
        const QString chosen = path(QStringLiteral("escolhido.") + QString::fromLatin1(c.suffix));
        // One queued answer serves the first click. The second click finds the queue empty, which
        // the scripted dialog treats as a cancel.
        dialogs.fileAnswers.enqueue(chosen);
        dialog->b_arquivo->click();
        ASSERT_EQ(dialogs.fileRequests.size(), 1);
        EXPECT_EQ(dialogs.fileRequests.first().defaultSuffix, QString::fromLatin1(c.suffix));
        EXPECT_TRUE(dialogs.fileRequests.first().save);
        EXPECT_FALSE(dialogs.fileRequests.first().confirmOverwrite);
        EXPECT_EQ(dialogs.fileRequests.first().fileName, path(QStringLiteral("antes")));
        EXPECT_EQ(dialog->caminho->text(), chosen);
        dialog->b_arquivo->click(); // cancelled: the path stays
        EXPECT_EQ(dialog->caminho->text(), chosen);
    }
}

// Two saves to the same workbook path while the dialog stays shown; the workbook then holds three
// sheets, listed below.
TEST_F(ExportDialogTest, TheDialogStaysOpenAndRepeatedWorkbooksGrowBySheet) {
    ASSERT_TRUE(test::showActive(dialog.get()));
    const QString file = path(QStringLiteral("mov.xlsx"));
    for (int i = 0; i < 2; ++i) {
        dialogs.messageAnswers.enqueue(QMessageBox::No);
        save(0, file);
        EXPECT_TRUE(dialog->isVisible());
        // After each save the format and the path remain, so the user can export again at once.
        EXPECT_EQ(dialog->cxComboFormaExportar->currentIndex(), 0);
        EXPECT_EQ(dialog->caminho->text(), file);
    }
    EXPECT_EQ(test::readWorkbook(file).names(),
              (QStringList{QStringLiteral("Relatório"), QStringLiteral("Sheet2"), QStringLiteral("Sheet3")}));
    // a PDF export that fails reaches the exception handler and the dialog stays open
    dialog->ppRelatorio = nullptr;
    save(1, path(QStringLiteral("falha")));
    EXPECT_EQ(handler.seen.size(), 1);
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(ExportDialogTest, ExportarRelatorioShowsAFilledDialogAndReleasesIt) {
    // Destroying the fixture's dialog must also release the global print form.
    dialog.reset();
    ASSERT_EQ(F_Print_Form5, nullptr) << "closing the dialog released its print form";
    TF_Print_Form5 form;
    QPointer<TF_RelatorioExportar> seen;
    bool checked = false;
    // The inner void lambda lets a failed ASSERT return from it alone. modal->close() then still
    // runs, so the modal loop cannot hang.
    test::ModalWatcher watcher([&](QWidget* modal) {
        seen = qobject_cast<TF_RelatorioExportar*>(modal);
        [&] {
            ASSERT_TRUE(seen);
            EXPECT_EQ(seen, F_RelatorioExportar);
            EXPECT_EQ(seen->Q_Registro, &query);
            EXPECT_EQ(seen->ppRelatorio, &report);
            // The third argument of exportar_relatorio, 3, must arrive as NumeroTotalColunas.
            EXPECT_EQ(seen->NumeroTotalColunas, 3);
            EXPECT_EQ(seen->cxComboFormaExportar->currentText(), QStringLiteral("Excel"));
            EXPECT_NE(F_Print_Form5, nullptr);
            checked = true;
        }();
        modal->close();
    });
    // Blocks in the dialog's modal loop until the watcher closes it.
    form.exportar_relatorio(&query, &report, 3);
    EXPECT_TRUE(checked);
    // A QPointer becomes null only when the object is deleted, so this proves the dialog was
    // freed, not just hidden.
    EXPECT_TRUE(seen.isNull()) << "released when the modal loop ended";
    EXPECT_EQ(F_RelatorioExportar, nullptr);
    EXPECT_EQ(F_Print_Form5, nullptr);
}

} // namespace
