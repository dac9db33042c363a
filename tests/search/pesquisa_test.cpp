// The three generations of the single-pick search dialog against the demo database: a table of searches
// (operator × case radio × text) whose texts never reach the statement, the rows each one finds,
// auto-confirm, the returned values, ordering by title clicks, the keys, and callers' statements that
// are not a SELECT or that the server refuses.
#include "base/errors.h"
#include "base/guard.h"
#include "db/query.h"
#include "scripteddialogs.h"
#include "search/pesquisaglobal.h"
#include "search/pesquisaglobal2.h"
#include "search/pesquisaglobal5.h"
#include "search/searchsql.h"
#include "searchtestutil.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTableView>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace ctb;
using test::codesOf;
using test::kAllBanks;

namespace {

// The caller's statement for the second and fifth generations. Its aliases CODIGO and NOME are the
// names ComboBox1 lists and the names the WHERE and ORDER BY lines quote.
const QString kBanks = QStringLiteral("select codigo_banco CODIGO, nome NOME from vorta_fin.banco");
// The dialogs keep this marker and kO as lines of their statement list. The search's WHERE line
// goes after this marker and an ORDER BY line after kO, so demo.lastStatement(kW) finds the last
// run that carried a search.
const QString kW = QStringLiteral("/* Clausula WHERE */");
const QString kO = QStringLiteral("/* Clausula ORDER BY */");

// Each test gets a fresh demo database holding the fixture banks, scripted message boxes for its
// whole life, and an exception handler that collects messages in errors.
class Search : public ::testing::Test {
protected:
    test::DemoDatabase demo;
    test::ScriptedDialogs dialogs;
    test::ScriptedDialogs::Scope scope{dialogs};
    QStringList errors; // what reached the module's error handling

    // The handler is installed per test, so errors starts empty and each exception that reaches
    // the module's error handling adds one message; tests then assert it stays empty or count the
    // entries.
    void SetUp() override {
        test::addFixtureBanks(demo);
        setExceptionHandler([this](QObject*, const std::exception& e) { errors << messageOf(e); });
    }
    // The handler is cleared before the fixture goes away because its lambda captures this. The
    // cursor check catches any dialog path, including failures, that set a busy cursor and did not
    // restore it.
    void TearDown() override {
        clearExceptionHandler();
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the hourglass stayed";
    }
};

// One search: the column, operator, case and text the user chose, the WHERE line and bound value that
// come of it, and the banks it finds (worked out from the twelve names by hand).
struct SearchRow {
    // Shown by SCOPED_TRACE, so a failure names the row.
    const char* name;
    // The item ComboBox1 must show after Open; fieldItem also turns it into Open's default-field
    // argument.
    const char* column;
    // The item ComboBox2 must show after Open; itemOf turns it into its 1-based position in the
    // generation's operator list.
    const char* operador;
    SearchCase mode;
    // Typed into Word_Search as is, blanks included; trimming and case folding are the dialog's
    // job.
    const char* text;
    // The expected WHERE line. Only the operator and the Upper/Lower wrapper vary, and the text
    // itself never appears in it.
    const char* where;
    // The value bound to VALOR_PESQUISA, compared as a string after trimming, case folding and the
    // % added by Contendo, Iniciado or Finalizado.
    const char* value;
    // Codes in the order the query returns them with no ORDER BY line, compared exactly.
    std::vector<int> codes;
};

// Every text that holds a quote, a semicolon, comment markers or a whole DELETE ends up only in
// the bound value, and the WHERE line is the same as for harmless text with that operator and
// case. Trace: "  caixa  " with Iniciado and Upper is trimmed to "caixa", raised to "CAIXA" and
// given a trailing %, so "CAIXA%" matches 104 and 904. A typed % is bound as typed, so "100%"
// becomes "%100%%" and acts as one more wildcard.
const SearchRow kSearches[] = {
    {"upper case contains",
     "NOME",
     "Contendo",
     SearchCase::Upper,
     "banco",
     R"(WHERE Upper("NOME") LIKE :VALOR_PESQUISA)",
     "%BANCO%",
     {1, 33, 237, 341, 901, 905}},
    {"lower case contains",
     "NOME",
     "Contendo",
     SearchCase::Lower,
     "BANCO",
     R"(WHERE Lower("NOME") LIKE :VALOR_PESQUISA)",
     "%banco%",
     {1, 33, 237, 341, 901, 905}},
    // only "Banco d'Oeste" and "Banco -- Teste /* x */" are written so
    {"identical contains",
     "NOME",
     "Contendo",
     SearchCase::Identical,
     "Banco",
     R"(WHERE "NOME" LIKE :VALOR_PESQUISA)",
     "%Banco%",
     {901, 905}},
    {"blanks around the text",
     "NOME",
     "Iniciado",
     SearchCase::Upper,
     "  caixa  ",
     R"(WHERE Upper("NOME") LIKE :VALOR_PESQUISA)",
     "CAIXA%",
     {104, 904}},
    {"blank inside the text",
     "NOME",
     "Iniciado",
     SearchCase::Upper,
     "banco d",
     R"(WHERE Upper("NOME") LIKE :VALOR_PESQUISA)",
     "BANCO D%",
     {1, 901}},
    {"ends with",
     "NOME",
     "Finalizado",
     SearchCase::Upper,
     "sa",
     R"(WHERE Upper("NOME") LIKE :VALOR_PESQUISA)",
     "%SA",
     {1, 33, 237, 341}},
    {"quote",
     "NOME",
     "Contendo",
     SearchCase::Upper,
     "d'oeste",
     R"(WHERE Upper("NOME") LIKE :VALOR_PESQUISA)",
     "%D'OESTE%",
     {901}},
    {"percent sign",
     "NOME",
     "Contendo",
     SearchCase::Upper,
     "100%",
     R"(WHERE Upper("NOME") LIKE :VALOR_PESQUISA)",
     "%100%%",
     {902}},
    {"percent sign alone", "NOME", "Contendo", SearchCase::Upper, "%",
     R"(WHERE Upper("NOME") LIKE :VALOR_PESQUISA)", "%%%", kAllBanks},
    // the pattern's underscore stands for any one character: COOPXNORTE too
    {"underscore",
     "NOME",
     "Contendo",
     SearchCase::Identical,
     "COOP_NORTE",
     R"(WHERE "NOME" LIKE :VALOR_PESQUISA)",
     "%COOP_NORTE%",
     {903, 906}},
    {"semicolon",
     "NOME",
     "Contendo",
     SearchCase::Upper,
     "; poup",
     R"(WHERE Upper("NOME") LIKE :VALOR_PESQUISA)",
     "%; POUP%",
     {904}},
    {"comment markers",
     "NOME",
     "Contendo",
     SearchCase::Upper,
     "-- teste /*",
     R"(WHERE Upper("NOME") LIKE :VALOR_PESQUISA)",
     "%-- TESTE /*%",
     {905}},
    {"a statement in the text",
     "NOME",
     "Contendo",
     SearchCase::Identical,
     "x'; DELETE FROM vorta_fin.banco; --",
     R"(WHERE "NOME" LIKE :VALOR_PESQUISA)",
     "%x'; DELETE FROM vorta_fin.banco; --%",
     {}},
    {"accented letters",
     "NOME",
     "Contendo",
     SearchCase::Upper,
     "crédito",
     R"(WHERE Upper("NOME") LIKE :VALOR_PESQUISA)",
     "%CRÉDITO%",
     {902}},
    {"identical equals",
     "NOME",
     "=",
     SearchCase::Identical,
     "CONTROLE INTERNO",
     R"(WHERE "NOME" = :VALOR_PESQUISA)",
     "CONTROLE INTERNO",
     {999}},
    {"identical equals tells the case",
     "NOME",
     "=",
     SearchCase::Identical,
     "Controle Interno",
     R"(WHERE "NOME" = :VALOR_PESQUISA)",
     "Controle Interno",
     {}},
    {"upper case equals",
     "NOME",
     "=",
     SearchCase::Upper,
     "controle interno",
     R"(WHERE Upper("NOME") = :VALOR_PESQUISA)",
     "CONTROLE INTERNO",
     {999}},
    {"different",
     "NOME",
     "<>",
     SearchCase::Identical,
     "CONTROLE INTERNO",
     R"(WHERE "NOME" <> :VALOR_PESQUISA)",
     "CONTROLE INTERNO",
     {1, 33, 104, 237, 341, 901, 902, 903, 904, 905, 906}},
    // byte order: "BANCO ..." and "Banco ..." come before "C", "CAIXA ..." and "Caixa; ..." after it
    {"less than",
     "NOME",
     "<",
     SearchCase::Identical,
     "C",
     R"(WHERE "NOME" < :VALOR_PESQUISA)",
     "C",
     {1, 33, 237, 901, 905}},
    {"greater or equal",
     "NOME",
     ">=",
     SearchCase::Identical,
     "I",
     R"(WHERE "NOME" >= :VALOR_PESQUISA)",
     "I",
     {341}},
    {"numbers compare as numbers",
     "CODIGO",
     ">",
     SearchCase::Identical,
     "900",
     R"(WHERE "CODIGO" > :VALOR_PESQUISA)",
     "900",
     {901, 902, 903, 904, 905, 906, 999}},
    {"less or equal",
     "CODIGO",
     "<=",
     SearchCase::Identical,
     " 33 ",
     R"(WHERE "CODIGO" <= :VALOR_PESQUISA)",
     "33",
     {1, 33}},
    {"empty text begins every name", "NOME", "Iniciado", SearchCase::Upper, "",
     R"(WHERE Upper("NOME") LIKE :VALOR_PESQUISA)", "%", kAllBanks},
    // an empty text is bound as NULL, as the ERP server takes it: nothing equals it
    {"empty text equals nothing",
     "NOME",
     "=",
     SearchCase::Upper,
     "",
     R"(WHERE Upper("NOME") = :VALOR_PESQUISA)",
     "",
     {}},
};

// Gives the 1-based position of operador in list, the form Open takes for its default operator. A
// match at index 2 returns 3.
int itemOf(std::span<const char* const> list, const char* operador) {
    for (size_t i = 0; i < list.size(); ++i)
        if (QString::fromUtf8(list[i]) == QString::fromUtf8(operador))
            return static_cast<int>(i) + 1;
    // No match gives 0. A misspelt operator in the table therefore shows up as a ComboBox2
    // mismatch, not as a crash here.
    return 0;
}

// Only fits kBanks' select list, CODIGO first and NOME second: "CODIGO" gives 1 and any other name
// gives 2.
int fieldItem(const char* column) {
    return QString::fromUtf8(column) == QLatin1String("CODIGO") ? 1 : 2;
}

// Identical is the fallback for any mode other than Upper and Lower.
void chooseCase(ColumnSearchDialog& dialog, SearchCase mode) {
    QRadioButton* radio = mode == SearchCase::Upper   ? dialog.RadioMaiuscula
                          : mode == SearchCase::Lower ? dialog.RadioMinuscula
                                                      : dialog.RadioIdentico;
    // The case is read from the checked radio when the search runs, so this has to happen before
    // the trigger.
    radio->setChecked(true);
}

// The statement the engine ran for a search: the one it ran when the dialog opened (the trailing
// marker comments are not sent), then the WHERE marker and the WHERE line with a marker for the value.
QString expectedExecution(const QString& atOpen, const QString& whereLine) {
    // The named parameter becomes "?" so the expected text matches the engine text after
    // withPlainMarkers. For example, `WHERE "NOME" = :VALOR_PESQUISA` becomes `WHERE "NOME" = ?`,
    // placed after atOpen and kW on lines of their own.
    QString engineLine = whereLine;
    engineLine.replace(QStringLiteral(":VALOR_PESQUISA"), QStringLiteral("?"));
    return atOpen + QLatin1Char('\n') + kW + QLatin1Char('\n') + engineLine;
}

// The engine's text with its parameter markers (numbered: ":p1", ":0"...) as "?".
QString withPlainMarkers(QString text) {
    // Matches a colon, an optional p, then digits up to a word end, such as ":p1" or ":0". A named
    // marker such as ":VALOR_PESQUISA" is left alone because digits must follow. The pattern is
    // static, so it is compiled once.
    static const QRegularExpression numbered(QStringLiteral(":p?[0-9]+\\b"));
    return text.replace(numbered, QStringLiteral("?"));
}

// The same table of searches through the second and the fifth generation.
template <class Dialog>
void runSearchTable(const QStringList& errors, test::DemoDatabase& demo, Dialog& dialog,
                    const std::function<QVariant(const SearchRow&)>& open, bool autoConfirm) {
    // A snapshot taken before any row runs. After the loop it proves that no search, not even the
    // DELETE text, changed a bank.
    const QString banksBefore = demo.contents(QStringLiteral("vorta_fin.banco"));
    // One dialog object serves every row, so each Open must clear whatever the previous search
    // left in the combos, the text and the query.
    for (const SearchRow& c : kSearches) {
        SCOPED_TRACE(c.name);
        QString atOpen;
        QStringList sql;
        QString value;
        QString executed;
        std::vector<int> codes;
        // Stays 0 if the shown phase never runs, which then fails the first-row check for any row
        // that finds banks.
        int recNo = 0;
        // Values are captured while the dialog is shown and asserted after Open has returned. The
        // last lambda clicks Cancel, so without auto-confirm the result is null.
        const QVariant result = test::whileShown(
            &dialog, [&] { return open(c); },
            [&] {
                // Taken before the search, so it is the statement run when the dialog opened. The
                // search's own run contains the same prefix and would replace it in lastStatement.
                atOpen = demo.lastStatement(QStringLiteral("SELECT * FROM ("));
                // Checks that Open's default-field and default-operator positions chose these
                // items.
                EXPECT_EQ(dialog.ComboBox1->currentText(), QString::fromUtf8(c.column));
                EXPECT_EQ(dialog.ComboBox2->currentText(), QString::fromUtf8(c.operador));
                // Set after opening, so it overrides whatever radio the dialog starts with.
                chooseCase(dialog, c.mode);
                dialog.Word_Search->setText(QString::fromUtf8(c.text));
                // Firing the action directly runs the search whether or not B_Localiza is enabled
                // for the current text.
                dialog.searchItem()->trigger();
                sql = dialog.Query->sql();
                value = dialog.Query->paramByName(QStringLiteral("VALOR_PESQUISA")).value().toString();
                // The latest run carrying the WHERE marker, with numbered engine markers turned
                // into "?" for comparison.
                executed = withPlainMarkers(demo.lastStatement(kW));
                codes = codesOf(*dialog.Query);
                recNo = dialog.Query->recNo();
            },
            [&] { dialog.B_Cancela->click(); });
        // The caller's text wrapped in SELECT * FROM ( ... ), the WHERE line between the markers,
        // and no ORDER BY line, because neither generation gets an order field here.
        EXPECT_EQ(sql, (QStringList{QStringLiteral("SELECT * FROM ("), kBanks, QStringLiteral(")"), kW,
                                    QString::fromUtf8(c.where), kO}));
        EXPECT_EQ(value, QString::fromUtf8(c.value));
        // Converted to std::string so that a failure prints both statement texts in full.
        EXPECT_EQ(executed.toStdString(),
                  expectedExecution(atOpen, QString::fromUtf8(c.where)).toStdString());
        EXPECT_EQ(codes, c.codes);
        // Only the fifth generation confirms by itself. With one row, Open returns that row's
        // value for result field 2, its NOME, without the Cancel click.
        if (autoConfirm && c.codes.size() == 1) {
            // exactly one row: confirmed by itself, its NOME returned
            EXPECT_EQ(
                result.toString(),
                demo.value(QStringLiteral("select nome from \"vorta_fin.banco\" where codigo_banco = ?"),
                           {c.codes.front()})
                    .toString());
        } else {
            // No row, several rows or the second generation: Cancel ends the dialog, so Open
            // returns null.
            EXPECT_TRUE(result.isNull());
            if (!c.codes.empty()) {
                EXPECT_EQ(recNo, 1) << "the cursor sits on the first row";
            }
        }
    }
    // Checked once, after Cancel has ended the last Open.
    EXPECT_FALSE(dialog.Query->isActive()) << "Open closes its query";
    // Compared with the snapshot taken before the first row, so a change made by any single search
    // fails here.
    EXPECT_EQ(demo.contents(QStringLiteral("vorta_fin.banco")), banksBefore);
    // No row raised an exception, not even the empty text bound for "=".
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

// Arguments: result field 2 (NOME), the row's default field and operator position, pgWordSearch to
// show the search panel, and an empty order field, so no ORDER BY line. Auto-confirm is expected.
TEST_F(Search, FifthGenerationSearchTable) {
    TF_PesquisaGlobal5 dialog;
    runSearchTable(
        errors, demo, dialog,
        [&](const SearchRow& c) {
            return dialog.Open(kBanks, 2, fieldItem(c.column), itemOf(operadores5(), c.operador),
                               pgWordSearch, QString());
        },
        true);
}

// This generation's Open has no order-field argument and never confirms by itself, so single-row
// searches also return null after Cancel.
TEST_F(Search, SecondGenerationSearchTable) {
    TF_PesquisaGlobal2 dialog;
    runSearchTable(
        errors, demo, dialog,
        [&](const SearchRow& c) {
            return dialog.Open(kBanks, 2, fieldItem(c.column), itemOf(operadores2(), c.operador),
                               pgWordSearch);
        },
        false);
}

// Open(kBanks, 1, 2, 3, ...) picks field 2, NOME, and operator 3, which ComboBox2 must show as
// Contendo. The order field is trimmed, quoted and put after kO, and an empty one adds no line.
TEST_F(Search, FifthGenerationOpenWritesTheStatementAndChoosesTheDefaults) {
    TF_PesquisaGlobal5 dialog;
    const struct {
        const char* name;
        const char* orderField;
        QStringList lines;
    } cases[] = {
        {"no order field: no ORDER BY line", "", {"SELECT * FROM (", kBanks, ")", kW, kO}},
        {"order field trimmed and quoted",
         "  NOME ",
         {"SELECT * FROM (", kBanks, ")", kW, kO, "ORDER BY \"NOME\""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList lines;
        QStringList columns;
        std::vector<int> firstCodes;
        // The same dialog opens once per case, so the checks also cover a reopened dialog.
        test::whileShown(
            &dialog,
            [&] { return dialog.Open(kBanks, 1, 2, 3, pgWordSearch, QString::fromUtf8(c.orderField)); },
            [&] {
                lines = dialog.Query->sql();
                // Collects every item, so the check below covers both the list and its order: the
                // select list's aliases as written.
                for (int i = 0; i < dialog.ComboBox1->count(); ++i)
                    columns << dialog.ComboBox1->itemText(i);
                EXPECT_EQ(dialog.ComboBox1->currentText(), QStringLiteral("NOME"));
                EXPECT_EQ(dialog.ComboBox2->currentText(), QStringLiteral("Contendo"));
                // Tag 1 in word-search mode and 0 in pgSingle, as the browse-only part below
                // checks.
                EXPECT_EQ(dialog.Tag, 1);
                EXPECT_FALSE(dialog.Panel1->isHidden());
                EXPECT_FALSE(dialog.B_Localiza->isHidden());
                EXPECT_TRUE(dialog.searchItem()->isEnabled());
                // Focus starts in the text box, so typing begins a search at once.
                EXPECT_EQ(QApplication::focusWidget(), dialog.Word_Search);
            },
            [&] { dialog.B_Cancela->click(); });
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(columns, (QStringList{"CODIGO", "NOME"}));
    }
    // Browse-only: no panel, no search button, no F3; the grid has the focus.
    test::whileShown(
        &dialog, [&] { return dialog.Open(kBanks, 1, 2, 3, pgSingle, QString()); },
        [&] {
            // pgSingle leaves the statement without a search: no panel, no button, and Tag 0.
            EXPECT_EQ(dialog.Tag, 0);
            EXPECT_TRUE(dialog.Panel1->isHidden());
            EXPECT_TRUE(dialog.B_Localiza->isHidden());
            EXPECT_FALSE(dialog.searchItem()->isEnabled());
            EXPECT_EQ(QApplication::focusWidget(), dialog.DBGrid1);
            // F3 while the search item is disabled must not add a WHERE line, which the next check
            // proves.
            QTest::keyClick(dialog.DBGrid1, Qt::Key_F3);
            EXPECT_EQ(dialog.Query->sql(), (QStringList{"SELECT * FROM (", kBanks, ")", kW, kO}));
        },
        [&] { dialog.B_Cancela->click(); });
}

// A leading rowid column counts in the field numbers Open takes, but it is not offered in
// ComboBox1 and its grid column stays hidden.
TEST_F(Search, FifthGenerationHidesRowId) {
    TF_PesquisaGlobal5 dialog;
    const QString sql = QStringLiteral("select rowid, codigo_banco CODIGO, nome NOME from vorta_fin.banco");
    QStringList columns;
    // DefaultField 3 counts the ROWID column: NOME.
    const QVariant result = test::whileShown(
        &dialog, [&] { return dialog.Open(sql, 1, 3, 1, pgWordSearch, QString()); },
        [&] {
            for (int i = 0; i < dialog.ComboBox1->count(); ++i)
                columns << dialog.ComboBox1->itemText(i);
            EXPECT_EQ(dialog.ComboBox1->currentText(), QStringLiteral("NOME"));
            // Grid column 0 is the rowid, and column 1, CODIGO, stays visible.
            EXPECT_TRUE(dialog.DBGrid1->isColumnHidden(0));
            EXPECT_FALSE(dialog.DBGrid1->isColumnHidden(1));
            // hidden again after every opening
            dialog.Word_Search->setText(QStringLiteral("caixa"));
            // The button is enabled here because the text is not empty.
            dialog.B_Localiza->click();
            EXPECT_EQ(codesOf(*dialog.Query), (std::vector<int>{104, 904}));
            EXPECT_TRUE(dialog.DBGrid1->isColumnHidden(0));
            // Index 2 counts the hidden rowid, so this orders by NOME, and the rowid column must
            // still be hidden after the reopened query.
            dialog.DBGrid1TitleClick(2);
            EXPECT_TRUE(dialog.DBGrid1->isColumnHidden(0));
            // "CAIXA ECONOMICA FEDERAL" before "Caixa; Poupança"; the row of 104 is confirmed
            dialog.Query->first();
            // Result field 1 is the rowid column, so OK returns that row's rowid.
            dialog.B_OK->click();
        },
        [&] { dialog.B_Cancela->click(); });
    // The rowid is left out of the choice of columns even though it counts in the field numbers.
    EXPECT_EQ(columns, (QStringList{"CODIGO", "NOME"}));
    EXPECT_EQ(result.toInt(), 104) << "the rowid of bank 104, its integer key";
}

// B_Localiza is enabled only while Word_Search holds text, and F3, Enter and Esc must work on a
// dialog's very first showing.
TEST_F(Search, SearchButtonFollowsTheTextAndKeysWorkFromTheFirstUse) {
    TF_PesquisaGlobal5 dialog; // fresh: never shown before
    const QVariant result = test::whileShown(
        &dialog, [&] { return dialog.Open(kBanks, 1, 2, 3, pgWordSearch, QString()); },
        [&] {
            // Disabled while the text is empty.
            EXPECT_FALSE(dialog.B_Localiza->isEnabled());
            // Typing key by key changes the text the way a user would, which enables the button.
            QTest::keyClicks(dialog.Word_Search, QStringLiteral("banco"));
            EXPECT_TRUE(dialog.B_Localiza->isEnabled());
            // F3 searches
            QTest::keyClick(dialog.Word_Search, Qt::Key_F3);
            EXPECT_EQ(codesOf(*dialog.Query), (std::vector<int>{1, 33, 237, 341, 901, 905}));
            // Enter in the text searches and moves to the grid
            dialog.Word_Search->setText(QStringLiteral("coop"));
            // Return in the text box searches and then moves the focus to the grid, as the next
            // checks show.
            QTest::keyClick(dialog.Word_Search, Qt::Key_Return);
            EXPECT_EQ(codesOf(*dialog.Query), (std::vector<int>{903, 906}));
            EXPECT_EQ(QApplication::focusWidget(), dialog.DBGrid1);
            // Clearing the text disables the button again.
            dialog.Word_Search->clear();
            EXPECT_FALSE(dialog.B_Localiza->isEnabled());
            // Esc cancels
            QTest::keyClick(dialog.DBGrid1, Qt::Key_Escape);
            // Esc hides the dialog, so Open returns a null result with a Rejected dialog result.
            EXPECT_FALSE(dialog.isVisible());
        },
        [&] { dialog.B_Cancela->click(); });
    EXPECT_TRUE(result.isNull());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

// In both generations, Return on a grid row accepts the dialog and returns result field 1, the
// row's CODIGO.
TEST_F(Search, EnterInTheGridConfirms) {
    TF_PesquisaGlobal2 dialog2;
    TF_PesquisaGlobal5 dialog5;
    const struct {
        const char* name;
        ColumnSearchDialog* dialog;
        QTableView* grid;
        std::function<QVariant()> open;
    } cases[] = {
        {"second generation", &dialog2, dialog2.DBGrid1,
         [&] { return dialog2.Open(kBanks, 1, 2, 1, pgWordSearch); }},
        {"fifth generation", &dialog5, dialog5.DBGrid1,
         [&] { return dialog5.Open(kBanks, 1, 2, 3, pgWordSearch, QString()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QVariant result = test::whileShown(
            c.dialog, c.open,
            [&] {
                c.dialog->Word_Search->setText(QStringLiteral("caixa"));
                c.dialog->searchItem()->trigger(); // 104 and 904
                c.grid->setFocus();
                // Without an ORDER BY the order of 104 and 904 is not fixed, so the row holding
                // 904 is looked up. If row 0's CODIGO is 104, row 1 is used.
                const int row = c.grid->model()->index(0, 0).data().toInt() == 904 ? 0 : 1;
                // The current cell is on the NOME column, yet the value returned comes from result
                // field 1.
                c.grid->setCurrentIndex(c.grid->model()->index(row, 1));
                QTest::keyClick(c.grid, Qt::Key_Return);
            },
            [&] { c.dialog->B_Cancela->click(); });
        EXPECT_EQ(c.dialog->result(), QDialog::Accepted);
        EXPECT_EQ(result.toInt(), 904);
    }
}

// In the second and fifth generations a click on a title always orders that column ascending,
// unlike the first generation, which toggles.
TEST_F(Search, TitleClicksOrderAscendingEveryTime) {
    TF_PesquisaGlobal2 dialog2;
    TF_PesquisaGlobal5 dialog5;
    const struct {
        const char* name;
        ColumnSearchDialog* dialog;
        QTableView* grid;
        std::function<QVariant()> open;
    } cases[] = {
        {"second generation", &dialog2, dialog2.DBGrid1,
         [&] { return dialog2.Open(kBanks, 1, 2, 1, pgWordSearch); }},
        {"fifth generation", &dialog5, dialog5.DBGrid1,
         [&] { return dialog5.Open(kBanks, 1, 2, 3, pgWordSearch, QStringLiteral("CODIGO")); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::whileShown(
            c.dialog, c.open,
            [&] {
                c.dialog->RadioIdentico->setChecked(true);
                c.dialog->Word_Search->setText(QStringLiteral("COOP"));
                c.dialog->searchItem()->trigger();
                const QStringList ordered{
                    "SELECT * FROM (",   kBanks, ")", kW, R"(WHERE "NOME" LIKE :VALOR_PESQUISA)", kO,
                    R"(ORDER BY "NOME")"};
                // Two clicks on the same title must give the same statement and order.
                for (int click = 1; click <= 2; ++click) {
                    SCOPED_TRACE(click);
                    // The click lands 5 pixels inside section 1, NOME, in the header viewport's
                    // coordinates.
                    QTest::mouseClick(c.grid->horizontalHeader()->viewport(), Qt::LeftButton, {},
                                      QPoint(c.grid->horizontalHeader()->sectionViewportPosition(1) + 5, 5));
                    // The Identical search's WHERE line stays, and the ORDER BY line is the only
                    // change.
                    EXPECT_EQ(c.dialog->Query->sql(), ordered);
                    // "COOPXNORTE" before "COOP_NORTE": X (0x58) comes before _ (0x5F); the search stays
                    EXPECT_EQ(c.dialog->Query->fieldByName(QStringLiteral("CODIGO")).asInteger(), 906);
                    // With two rows, the last must be the other COOP bank.
                    c.dialog->Query->last();
                    EXPECT_EQ(c.dialog->Query->fieldByName(QStringLiteral("CODIGO")).asInteger(), 903);
                    // The search still applies after ordering: only the two COOP banks.
                    EXPECT_EQ(c.dialog->Query->recordCount(), 2);
                }
            },
            [&] { c.dialog->B_Cancela->click(); });
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

// ---------------------------------------------------------------------------------------------------
// First generation

const QString kWordSearchBanks = QStringLiteral(
    "select codigo_banco CODIGO, nome NOME from vorta_fin.banco where upper(nome) like :WordSearch");

// In the first generation the caller writes the statement with its own :WordSearch parameter. The
// dialog only binds a pattern, which the radio turns into contains, begins or ends, trimmed and in
// upper case.
TEST_F(Search, FirstGenerationPatternsByRadio) {
    TF_PesquisaGlobal dialog;
    dialog.Query->setSql({kWordSearchBanks});
    // Result field 2 is NOME for this statement.
    dialog.ResultField = 2;
    // Shows the search panel. Without it, the statement needs no WordSearch parameter.
    dialog.WordSearch = true;
    // The last case shows that the whole text is raised to upper case in the pattern, the table
    // name included, and still only reaches the bound value.
    const struct {
        const char* name;
        QRadioButton* radio;
        const char* text;
        const char* pattern;
        std::vector<int> codes;
    } cases[] = {
        {"contents", dialog.RadioButton1, "banco", "%BANCO%", {1, 33, 237, 341, 901, 905}},
        {"begins, blanks trimmed", dialog.RadioButton2, "  caixa ", "CAIXA%", {104, 904}},
        {"ends", dialog.RadioButton3, "sa", "%SA", {1, 33, 237, 341}},
        {"quote", dialog.RadioButton1, "d'oeste", "%D'OESTE%", {901}},
        {"percent sign", dialog.RadioButton1, "100%", "%100%%", {902}},
        {"underscore", dialog.RadioButton1, "coop_norte", "%COOP_NORTE%", {903, 906}},
        {"semicolon", dialog.RadioButton1, "; poup", "%; POUP%", {904}},
        {"comment markers", dialog.RadioButton1, "-- teste /*", "%-- TESTE /*%", {905}},
        {"a statement",
         dialog.RadioButton1,
         "'; delete from vorta_fin.banco; --",
         "%'; DELETE FROM VORTA_FIN.BANCO; --%",
         {}},
    };
    std::vector<int> onShow;
    QString shownText;
    QString executedOnShow;
    const QVariant result = test::whileShown(
        &dialog, [&] { return dialog.Open(); },
        [&] {
            onShow = codesOf(*dialog.Query);
            shownText = dialog.Word_Search->text();
            // The text run at showing, kept to prove that each later search reruns the very same
            // text.
            executedOnShow = demo.lastStatement(QStringLiteral("upper(nome)"));
            EXPECT_FALSE(dialog.Panel1->isHidden());
            EXPECT_TRUE(dialog.searchItem()->isEnabled());
            EXPECT_EQ(QApplication::focusWidget(), dialog.Word_Search);
            for (const auto& c : cases) {
                SCOPED_TRACE(c.name);
                c.radio->setChecked(true);
                dialog.Word_Search->setText(QString::fromUtf8(c.text));
                // The first generation searches through B_Pesquisa.
                dialog.B_Pesquisa->click();
                EXPECT_EQ(dialog.Query->paramByName(QStringLiteral("WordSearch")).value().toString(),
                          QString::fromUtf8(c.pattern));
                EXPECT_EQ(codesOf(*dialog.Query), c.codes);
                // the statement text is the one the caller wrote, whatever was typed
                EXPECT_EQ(dialog.Query->sql(), QStringList{kWordSearchBanks});
                // The latest run containing upper(nome) matches the run at showing, so only the
                // bound value changed between searches.
                EXPECT_EQ(demo.lastStatement(QStringLiteral("upper(nome)")), executedOnShow);
            }
        },
        [&] { dialog.B_Cancela->click(); });
    // The text box starts empty even though the dialog has been opened before.
    EXPECT_TRUE(shownText.isEmpty());
    EXPECT_EQ(onShow, kAllBanks) << "an empty text shows every row";
    EXPECT_TRUE(result.isNull());
    // Cancel leaves no stored columns.
    EXPECT_TRUE(dialog.Results.isEmpty());
    // Open closes the query before returning.
    EXPECT_FALSE(dialog.Query->isActive());
}

// Return in the text box searches and Return in the grid confirms. After confirming, GetResults(i)
// gives column i of the chosen row, counted from 1, and a number outside 1..2 throws Error.
TEST_F(Search, FirstGenerationReturnsTheValueAndEveryColumn) {
    TF_PesquisaGlobal dialog;
    dialog.Query->setSql({kWordSearchBanks});
    dialog.ResultField = 2;
    dialog.WordSearch = true;
    const QVariant result = test::whileShown(
        &dialog, [&] { return dialog.Open(); },
        [&] {
            dialog.Word_Search->setText(QStringLiteral("d'oeste"));
            QTest::keyClick(dialog.Word_Search, Qt::Key_Return); // the panel's Enter searches
            EXPECT_EQ(QApplication::focusWidget(), dialog.DBGrid1);
            QTest::keyClick(dialog.DBGrid1, Qt::Key_Return); // the form's Enter confirms
        },
        [&] { dialog.B_Cancela->click(); });
    EXPECT_EQ(result.toString(), QStringLiteral("Banco d'Oeste"));
    EXPECT_EQ(dialog.GetResults(1).toInt(), 901);
    EXPECT_EQ(dialog.GetResults(2).toString(), QStringLiteral("Banco d'Oeste"));
    // The statement has two columns, so 3 is past the end.
    EXPECT_THROW(dialog.GetResults(3), Error);
    // Columns count from 1, so 0 is refused too.
    EXPECT_THROW(dialog.GetResults(0), Error);
    // Without the panel: no search item, every row, the statement needs no WordSearch.
    dialog.Query->setSql({kBanks});
    dialog.WordSearch = false;
    // Result field 1 is CODIGO for kBanks.
    dialog.ResultField = 1;
    const QVariant code = test::whileShown(
        &dialog, [&] { return dialog.Open(); },
        [&] {
            EXPECT_TRUE(dialog.Panel1->isHidden());
            EXPECT_FALSE(dialog.searchItem()->isEnabled());
            EXPECT_EQ(codesOf(*dialog.Query), kAllBanks);
            // The third row in the order just checked against kAllBanks is bank 104.
            dialog.Query->setRecNo(3);
            dialog.B_OK->click();
        },
        [&] { dialog.B_Cancela->click(); });
    EXPECT_EQ(code.toInt(), 104);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

// Each click on a title rebuilds the first generation's text as the caller's statement plus an
// order by with a direction that toggles. The direction is tagged with a marker comment, and the
// bound search value is kept.
TEST_F(Search, FirstGenerationTitleClickTogglesTheDirection) {
    TF_PesquisaGlobal dialog;
    dialog.Query->setSql({kWordSearchBanks});
    dialog.WordSearch = true;
    // The caller's text, spelt out so that each expected statement is built from it.
    const QString base = QStringLiteral(
        "select codigo_banco CODIGO, nome NOME from vorta_fin.banco where upper(nome) like :WordSearch");
    const struct {
        const char* direction;
        std::vector<int> codes; // "COOP_NORTE", "COOPXNORTE" by code
    } clicks[] = {
        {" ASC /* ORDER ASC */", {903, 906}},
        {" DESC /* ORDER DESC */", {906, 903}},
        {" ASC /* ORDER ASC */", {903, 906}},
    };
    test::whileShown(
        &dialog, [&] { return dialog.Open(); },
        [&] {
            dialog.Word_Search->setText(QStringLiteral("coop"));
            dialog.B_Pesquisa->click();
            for (const auto& click : clicks) {
                // Section 0 is CODIGO, and the same title is clicked three times.
                QTest::mouseClick(
                    dialog.DBGrid1->horizontalHeader()->viewport(), Qt::LeftButton, {},
                    QPoint(dialog.DBGrid1->horizontalHeader()->sectionViewportPosition(0) + 5, 5));
                // The statement holds a single line with a single order by, so the clause is
                // rebuilt from the caller's text each time rather than appended.
                EXPECT_EQ(dialog.Query->sql(), QStringList{base + QStringLiteral(" order by \"CODIGO\"") +
                                                           QLatin1String(click.direction)});
                // the search value stays bound
                EXPECT_EQ(dialog.Query->paramByName(QStringLiteral("WordSearch")).value().toString(),
                          QStringLiteral("%COOP%"));
                std::vector<int> codes;
                // Rows are read by recNo, counted from 1.
                for (int row = 1; row <= dialog.Query->recordCount(); ++row) {
                    dialog.Query->setRecNo(row);
                    codes.push_back(dialog.Query->fieldByName(QStringLiteral("CODIGO")).asInteger());
                }
                EXPECT_EQ(codes, click.codes) << click.direction;
            }
        },
        [&] { dialog.B_Cancela->click(); });
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

// A title click on a statement whose rewrite fails shows the critical message "Erro no filtro!",
// restores the caller's text and its rows, leaves no busy cursor, and lets the dialog go on.
TEST_F(Search, FirstGenerationFilterErrorRestoresTheStatement) {
    TF_PesquisaGlobal dialog;
    // "where" inside a column name: the rewritten text is not a statement any more
    const QString sql = QStringLiteral("select nome nowhere_x, codigo_banco CODIGO from vorta_fin.banco");
    dialog.Query->setSql({sql});
    dialog.WordSearch = false;
    // In this select list CODIGO is the second column, so result field 2 returns the code.
    dialog.ResultField = 2;
    const QVariant result = test::whileShown(
        &dialog, [&] { return dialog.Open(); },
        [&] {
            // Run as a guarded event of the dialog. The error ends in the shown message and a
            // silent abort, so nothing reaches the exception handler.
            runGuarded(&dialog, [&] { dialog.DBGrid1TitleClick(1); });
            EXPECT_EQ(dialogs.messageTexts(), QStringList{QStringLiteral("Erro no filtro!")});
            ASSERT_EQ(dialogs.messages.size(), 1);
            EXPECT_EQ(dialogs.messages.front().icon, MsgIcon::Critical);
            // The caller's text, byte for byte, after the failed rewrite.
            EXPECT_EQ(dialog.Query->sql(), QStringList{sql});
            EXPECT_EQ(codesOf(*dialog.Query), kAllBanks);
            EXPECT_EQ(QApplication::overrideCursor(), nullptr);
            // still usable
            dialog.Query->setRecNo(2);
            // The second row is bank 33, and result field 2 is its CODIGO.
            dialog.B_OK->click();
        },
        [&] { dialog.B_Cancela->click(); });
    EXPECT_EQ(result.toInt(), 33);
    EXPECT_TRUE(errors.isEmpty()) << "the silent abort reaches no handler";
}

// ---------------------------------------------------------------------------------------------------
// Callers' statements the server refuses

TEST_F(Search, RefusedStatementsReachTheErrorHandlingAndChangeNothing) {
    // The second and fifth generations wrap the caller's text in their own SELECT, so the server
    // refuses what is not a query; the first generation runs the caller's text as it is, and anything
    // but one SELECT is refused before it runs.
    const struct {
        const char* name;
        const char* sql;
        const char* wrapped; // part of the message for the second and fifth generations
        const char* plain;   // part of the message for the first generation
    } cases[] = {
        {"DELETE", "DELETE FROM vorta_fin.banco", "syntax error", "somente um comando SELECT"},
        {"UPDATE", "update vorta_fin.banco set nome = 'X'", "syntax error", "somente um comando SELECT"},
        {"a block", "BEGIN DELETE FROM vorta_fin.banco; END;", "syntax error", "somente um comando SELECT"},
        {"closing the wrapper for a second statement",
         "select 1 X from dual) ; delete from vorta_fin.banco; select * from (select 1 X from dual",
         "multiple statements", "syntax error"},
        {"a second statement", "select 1 X from dual; delete from vorta_fin.banco", "syntax error",
         "multiple statements"},
        {"an unknown table", "select * from vorta_fin.tabela_inexistente", "no such table", "no such table"},
    };
    // The three dialogs are reused across cases, so every refused statement must leave each one
    // ready for the next case.
    TF_PesquisaGlobal dialog1;
    TF_PesquisaGlobal2 dialog2;
    TF_PesquisaGlobal5 dialog5;
    // The snapshot covers every case, including the ones that try to delete.
    const QString banks = demo.contents(QStringLiteral("vorta_fin.banco"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString sql = QString::fromUtf8(c.sql);
        // Cleared per case, so each case must add exactly one message per generation.
        errors.clear();
        // Guarded with no dialog as context. These generations are expected to fail inside Open
        // and never show, so no shown phase is needed.
        runGuarded(nullptr, [&] { dialog2.Open(sql, 1, 1, 1, pgWordSearch); });
        runGuarded(nullptr, [&] { dialog5.Open(sql, 1, 1, 1, pgWordSearch, QString()); });
        // the first generation's caller prepares the query; the dialog shows with what it could open
        dialog1.Query->setSql({sql});
        dialog1.WordSearch = false;
        // The first generation still shows with what it could open, so Cancel is needed to end it.
        test::whileShown(
            &dialog1, [&] { return dialog1.Open(); }, [] {}, [&] { dialog1.B_Cancela->click(); });
        // ASSERT stops this case on a wrong count, so the indexing below only runs with three
        // messages.
        ASSERT_EQ(errors.size(), 3);
        // Messages come in the order the dialogs ran: the second generation, then the fifth, then
        // the first.
        EXPECT_TRUE(errors[0].contains(QString::fromUtf8(c.wrapped), Qt::CaseInsensitive))
            << errors[0].toStdString();
        EXPECT_TRUE(errors[1].contains(QString::fromUtf8(c.wrapped), Qt::CaseInsensitive))
            << errors[1].toStdString();
        EXPECT_TRUE(errors[2].contains(QString::fromUtf8(c.plain), Qt::CaseInsensitive))
            << errors[2].toStdString();
        EXPECT_EQ(demo.contents(QStringLiteral("vorta_fin.banco")), banks);
        // A refused statement leaves no dialog on screen.
        for (QDialog* dialog : std::initializer_list<QDialog*>{&dialog1, &dialog2, &dialog5})
            EXPECT_FALSE(dialog->isVisible());
        // A failed Open leaves its query closed.
        EXPECT_FALSE(dialog2.Query->isActive());
        EXPECT_FALSE(dialog5.Query->isActive());
    }
    // Still usable afterwards.
    errors.clear();
    // After the refusals the fifth generation works normally. "itau" matches only bank 341, so it
    // confirms by itself and returns result field 1, the code.
    const QVariant result = test::whileShown(
        &dialog5, [&] { return dialog5.Open(kBanks, 1, 2, 3, pgWordSearch, QString()); },
        [&] {
            dialog5.Word_Search->setText(QStringLiteral("itau"));
            dialog5.B_Localiza->click();
        },
        [&] { dialog5.B_Cancela->click(); });
    EXPECT_EQ(result.toInt(), 341);
    EXPECT_TRUE(errors.isEmpty());
}

// A SELECT that calls a routine which writes leaves the database as it was.
TEST_F(Search, WhatAStatementCallsIsRolledBack) {
    // A user row for the routine to rewrite, added before the snapshot so that only the routine's
    // change is measured.
    demo.exec(QStringLiteral(
        "insert into \"vorta.usuario\" (usuario, salt, hash, iteracoes) values ('TESTE', 'a', 'b', 1)"));
    const QString users = demo.contents(QStringLiteral("vorta.usuario"));
    TF_PesquisaGlobal5 dialog;
    // The routine is called from the select list, so the statement is still one SELECT and runs.
    const QString sql = QStringLiteral("select vorta.define_senha('TESTE', 'outra') X, 1 Y from dual");
    // -1 marks a shown phase that never ran.
    int rows = -1;
    test::whileShown(
        &dialog, [&] { return dialog.Open(sql, 1, 1, 1, pgWordSearch, QString()); },
        [&] { rows = dialog.Query->recordCount(); }, [&] { dialog.B_Cancela->click(); });
    EXPECT_EQ(rows, 1) << "the statement ran";
    // The user table is as it was before the dialog, so the routine's write was undone.
    EXPECT_EQ(demo.contents(QStringLiteral("vorta.usuario")), users);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

} // namespace
