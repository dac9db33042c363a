// The multi-select report search against the demo database: its parameters and their resets, the
// active/inactive filter, marks kept in the local copy only, the returned lists, the grid's column
// slots and their limit, the cell colours, and the same searches as the other generations.
#include "base/errors.h"
#include "base/guard.h"
#include "db/query.h"
#include "scripteddialogs.h"
#include "search/pesquisaglobal5report.h"
#include "searchtestutil.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

#include <algorithm>

using namespace ctb;
using test::codesOf;
using test::kAllBanks;
using test::rowOf;

namespace {

// Marker lines of the dialog's statement: the search's WHERE line is expected right after kW, and
// any lines after kO (the active filter here, an ORDER BY in the SQL tests) stay last.
const QString kW = QStringLiteral("/* Clausula WHERE */");
const QString kO = QStringLiteral("/* Clausula ORDER BY */");
// Banks below 900 count as active: 1, 33, 104, 237, 341; the others (901 to 906, 999) as inactive.
const QString kActiveBanks = QStringLiteral(
    "select 0 SEL, codigo_banco CODIGO, nome NOME, case when codigo_banco < 900 then 1 else 0 end ATIVO "
    "from vorta_fin.banco");
// The same statement as kActiveBanks without the SEL column, for runs without multi-select where
// no check column is wanted.
const QString kActiveBanksNoSel = QStringLiteral(
    "select codigo_banco CODIGO, nome NOME, case when codigo_banco < 900 then 1 else 0 end ATIVO "
    "from vorta_fin.banco");
// The leading constant SEL column is where the multi-select marks are written, in the grid's local
// copy only; field numbers count it as column 0.
const QString kSelBanks = QStringLiteral("select 0 SEL, codigo_banco CODIGO, nome NOME from vorta_fin.banco");
const QString kBanks = QStringLiteral("select codigo_banco CODIGO, nome NOME from vorta_fin.banco");
// Both lists are in ascending order because every filtered result below is compared with them
// whole; together they make the twelve fixture banks.
const std::vector<int> kActive{1, 33, 104, 237, 341};
const std::vector<int> kInactive{901, 902, 903, 904, 905, 906, 999};

class ReportSearch : public ::testing::Test {
protected:
    test::DemoDatabase demo;
    test::ScriptedDialogs dialogs;
    // The scope keeps the scripted dialogs in force for the fixture's lifetime, so the form's
    // message boxes are recorded in dialogs, where ActiveAndInactiveFilter reads them.
    test::ScriptedDialogs::Scope scope{dialogs};
    // Texts of every exception that reached the handler; tests clear it before each case and
    // expect it empty, or holding exactly one message for a refused statement.
    QStringList errors;
    TF_PesquisaGlobal5Report form;
    // Members initialise in declaration order, so this reference is bound only after form exists;
    // it stays on the grid's model for the whole test.
    SlotGridModel& copy = *form.cxGrid1DBTableView1;

    void SetUp() override {
        test::addFixtureBanks(demo);
        // Exceptions are turned into text instead of ending the test, so a case can assert how
        // many were raised and what they said.
        setExceptionHandler([this](QObject*, const std::exception& e) { errors << messageOf(e); });
    }
    void TearDown() override {
        clearExceptionHandler();
        // Whatever path Open took, success, cancel or failure, it must have restored the cursor
        // before the test ends.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the hourglass stayed";
    }

    // The dialog keeps the last search text from one use to the next and searches with it as it shows;
    // every use here starts from an empty text.
    template <class Act> std::optional<QStringList> open(Act act) {
        form.Word_Search->clear();
        // The last callback clicks Cancel, so an act that leaves the dialog open ends with no
        // list.
        return test::whileShown(
            &form, [&] { return form.Open(); }, act, [&] { form.B_Cancela->click(); });
    }
    // The values Open is expected to put back: ResultField 1, DefaultField 2, DefaultOperator 3,
    // and every text and flag empty or off.
    void expectDefaults() {
        const TParametrosPesquisa& p = form.parametrosPesquisa;
        EXPECT_TRUE(p.Sql.isEmpty());
        EXPECT_EQ(p.ResultField.toInt(), 1);
        EXPECT_EQ(p.DefaultField.toInt(), 2);
        EXPECT_EQ(p.DefaultOperator.toInt(), 3);
        EXPECT_TRUE(p.nomeCampoAtivo.isEmpty());
        EXPECT_EQ(p.Style, pgWordSearch);
        EXPECT_FALSE(p.utilizaMultiplasSelecao);
        EXPECT_FALSE(p.EscondeCheckAtivoInativo);
    }
    // Moves every parameter that expectDefaults checks away from its default, except
    // nomeCampoAtivo, which stays empty.
    void setNonDefaults(const QString& sql) {
        TParametrosPesquisa& p = form.parametrosPesquisa;
        p.Sql = sql;
        p.ResultField = 2;
        p.DefaultField = 1;
        p.DefaultOperator = 1;
        p.Style = pgSingle;
        p.utilizaMultiplasSelecao = true;
        p.EscondeCheckAtivoInativo = true;
    }
    // Texts of the copy's marks, by code.
    std::vector<int> markedCodes() {
        std::vector<int> codes;
        // A row counts as marked only when its SEL text is exactly "1"; sorting the codes makes
        // the result independent of the grid's row order.
        for (int row = 0; row < copy.recordCount(); ++row)
            if (copy.text(row, copy.fieldIndex(QStringLiteral("SEL"))) == QLatin1String("1"))
                codes.push_back(copy.text(row, copy.fieldIndex(QStringLiteral("CODIGO"))).toInt());
        std::sort(codes.begin(), codes.end());
        return codes;
    }
};

// Returned lists are compared without relying on their order: each text becomes an int and the
// values are sorted.
std::vector<int> sortedInts(const QStringList& texts) {
    std::vector<int> values;
    for (const QString& text : texts)
        values.push_back(text.toInt());
    std::sort(values.begin(), values.end());
    return values;
}

// Every way an Open can end must leave the parameters reset: confirmed, cancelled, a statement the
// database refuses, and one too wide for the grid.
TEST_F(ReportSearch, ParametersAreBackToTheirDefaultsAfterEveryOpen) {
    expectDefaults(); // at creation
    const struct {
        const char* name;
        QString sql;
        bool confirm;
    } cases[] = {
        {"after OK", kSelBanks, true},
        {"after Cancel", kSelBanks, false},
        {"after a failure", QStringLiteral("delete from vorta_fin.banco"), false},
        {"after a binding failure",
         QStringLiteral("select 0 SEL, 1 A, 2 B, 3 C, 4 D, 5 E, 6 F, 7 G, 8 H, 9 I, 10 J, "
                        "11 K from dual"),
         false},
    };
    // The cases run in order on one form, so each one also proves the previous Open reset what
    // setNonDefaults changed.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setNonDefaults(c.sql);
        // DefaultField and DefaultOperator go back to 2 and 3 before the run, so only the other
        // fields show whether Open resets them.
        form.parametrosPesquisa.DefaultField = 2;
        form.parametrosPesquisa.DefaultOperator = 3;
        errors.clear();
        // The watcher answers the modal dialog as the case says; cancelled and failed opens both
        // give no list, so list presence follows confirm alone.
        test::ModalWatcher watcher([&](QWidget*) {
            if (c.confirm)
                form.B_OK->click();
            else
                form.B_Cancela->click();
        });
        const std::optional<QStringList> list = form.Open();
        EXPECT_EQ(list.has_value(), c.confirm);
        expectDefaults();
    }
}

// With an ATIVO column the panel shows, and the check boxes decide which line follows kO: "Ativos"
// only gives ATIVO = 1, "Inativos" only gives ATIVO = 0, both give no filter line, and neither
// gives a message instead of a query.
TEST_F(ReportSearch, ActiveAndInactiveFilter) {
    form.parametrosPesquisa.Sql = kActiveBanks;
    form.parametrosPesquisa.utilizaMultiplasSelecao = true;
    // Snapshot of the table, compared after the dialog closes to show the filter changes only the
    // query.
    const QString banks = demo.contents(QStringLiteral("vorta_fin.banco"));
    const struct {
        const char* name;
        QCheckBox* click;
        bool ativos;
        bool inativos;
        const char* lastLine; // nullptr: no filter line
        std::vector<int> codes;
    } steps[] = {
        {"Inativos as well: no filter", form.chkInativos, true, true, nullptr, kAllBanks},
        {"only Inativos", form.chkAtivos, false, true, "AND \"ATIVO\" = 0", kInactive},
        {"only Ativos", form.chkAtivos, true, true, nullptr, kAllBanks},
    };
    // The steps run in order, each click toggling one box: Inativos on gives both, Ativos off
    // leaves Inativos alone, Ativos on again gives both.
    open([&] {
        // On show: "Ativos" alone, the search run with an empty text.
        EXPECT_FALSE(form.pnlAtivo->isHidden());
        EXPECT_TRUE(form.chkAtivos->isChecked());
        EXPECT_FALSE(form.chkInativos->isChecked());
        EXPECT_EQ(codesOf(copy), kActive);
        // The caller's statement is wrapped between head and tail, the empty search binds as a
        // parameter under Upper, and the filter line comes after kO.
        EXPECT_EQ(form.Query->sql(),
                  (QStringList{"SELECT T.*  FROM (", kActiveBanks, ") T ", kW,
                               R"(WHERE Upper("NOME") LIKE :VALOR_PESQUISA)", kO, R"(AND "ATIVO" = 1)"}));
        // The text sent to the demo database ends with the same filter, not only the query
        // object's lines.
        EXPECT_TRUE(demo.lastStatement(kW).endsWith(QStringLiteral("AND \"ATIVO\" = 1")));
        for (const auto& step : steps) {
            SCOPED_TRACE(step.name);
            step.click->click();
            EXPECT_EQ(form.chkAtivos->isChecked(), step.ativos);
            EXPECT_EQ(form.chkInativos->isChecked(), step.inativos);
            // With no filter line the kO marker is the statement's last line.
            EXPECT_EQ(form.Query->sql().last(), step.lastLine ? QString::fromUtf8(step.lastLine) : kO);
            EXPECT_EQ(codesOf(copy), step.codes);
        }
        // Neither: the message, and no query.
        form.chkAtivos->click();
        form.chkInativos->click();
        // The statement count is taken once neither box is checked; it must not grow while the
        // message is raised.
        const qsizetype ran = demo.statements.size();
        EXPECT_EQ(dialogs.messageTexts(),
                  QStringList{QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !")});
        EXPECT_EQ(dialogs.messages.front().icon, MsgIcon::Information);
        EXPECT_EQ(demo.statements.size(), ran);
        // Checking Inativos again runs the search with ATIVO = 0, so only the seven inactive banks
        // come back.
        form.chkInativos->click();
        EXPECT_EQ(codesOf(copy), kInactive);
    });
    // The only message of the whole use is the one for neither box.
    EXPECT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(demo.contents(QStringLiteral("vorta_fin.banco")), banks);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

// Without multi-select, the active column is either ATIVO found in the statement or the one named
// in nomeCampoAtivo; with neither the panel is hidden and nothing is filtered.
TEST_F(ReportSearch, WhereTheActiveColumnComesFrom) {
    const struct {
        const char* name;
        QString sql;
        QString nomeCampoAtivo;
        bool hideChecks;
        bool panel;
        bool checks;
        std::vector<int> codes;
    } cases[] = {
        {"no active column", kBanks, QString(), false, false, false, kAllBanks},
        {"ATIVO found in the statement", kActiveBanksNoSel, QString(), false, true, true, kActive},
        {"a column of the caller's choosing",
         QStringLiteral(
             "select codigo_banco CODIGO, nome NOME, case when codigo_banco > 900 then 1 else 0 end "
             "SITUACAO from vorta_fin.banco"),
         QStringLiteral("SITUACAO"), false, true, true, kInactive},
        {"check boxes hidden, filter kept", kActiveBanksNoSel, QString(), true, true, false, kActive},
    };
    // SITUACAO is 1 for codes above 900, so the default "Ativos" filter (column = 1) keeps 901 to
    // 999, which is kInactive.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        form.parametrosPesquisa.Sql = c.sql;
        form.parametrosPesquisa.nomeCampoAtivo = c.nomeCampoAtivo;
        form.parametrosPesquisa.EscondeCheckAtivoInativo = c.hideChecks;
        // Collected inside the dialog and compared after it closes: the column combo lists only
        // CODIGO and NOME, never the active column.
        QStringList columns;
        open([&] {
            EXPECT_EQ(form.pnlAtivo->isVisible(), c.panel);
            EXPECT_EQ(form.chkAtivos->isVisible(), c.checks);
            EXPECT_EQ(form.chkInativos->isVisible(), c.checks);
            EXPECT_EQ(codesOf(copy), c.codes);
            for (int i = 0; i < form.ComboBox1->count(); ++i)
                columns << form.ComboBox1->itemText(i);
            // the active column is neither searched nor shown
            const int active =
                copy.fieldIndex(c.nomeCampoAtivo.isEmpty() ? QStringLiteral("ATIVO") : c.nomeCampoAtivo);
            // Every visible slot must show a column other than the active one.
            for (int slot = 0; slot < SlotGridModel::kSlots; ++slot) {
                if (form.slotVisible(slot)) {
                    EXPECT_NE(copy.slotColumn(slot), active) << slot;
                }
            }
        });
        EXPECT_EQ(columns, (QStringList{"CODIGO", "NOME"}));
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

// Marks made by the buttons and the check column change only the grid's local copy, never the
// table, and OK returns the ResultField of each marked row.
TEST_F(ReportSearch, MarksLiveInTheLocalCopyOnly) {
    form.parametrosPesquisa.Sql = kSelBanks;
    form.parametrosPesquisa.utilizaMultiplasSelecao = true;
    // ResultField counts the SEL column as 0, so 1 is CODIGO and 2 is NOME, as the ReturnedLists
    // cases also show.
    form.parametrosPesquisa.ResultField = 1; // CODIGO
    // Change counter of the demo database, compared after OK to show that no mark was written.
    const qint64 changes = demo.totalChanges();
    const QString banks = demo.contents(QStringLiteral("vorta_fin.banco"));
    const std::optional<QStringList> list = open([&] {
        // Five active plus seven inactive banks: with no active column the filter does not apply
        // and all twelve rows load.
        ASSERT_EQ(copy.recordCount(), 12);
        EXPECT_FALSE(form.pnlMultiplasSelecao->isHidden());
        EXPECT_TRUE(form.slotVisible(SlotGridModel::kCheckSlot));
        EXPECT_EQ(copy.headerData(0, Qt::Horizontal).toString(), QString())
            << "the check column has no caption";
        EXPECT_EQ(markedCodes(), std::vector<int>{});
        // The current row is set before the bulk buttons so the test can check that selecting all
        // and inverting leave it where it was.
        const int remembered = rowOf(copy, 237);
        form.cxGrid1->setCurrentIndex(copy.index(remembered, 1));
        form.b_SelecionarTodos->click();
        EXPECT_EQ(markedCodes(), kAllBanks);
        EXPECT_EQ(form.currentRow(), remembered);
        form.b_DesmarcarTodos->click();
        EXPECT_EQ(markedCodes(), std::vector<int>{});
        // two marks by the check box, then the rest by inverting
        for (int code : {104, 905})
            EXPECT_TRUE(copy.setData(copy.index(rowOf(copy, code), 0), Qt::Checked, Qt::CheckStateRole));
        EXPECT_EQ(markedCodes(), (std::vector<int>{104, 905}));
        // Inverting the two marks leaves the other ten of the twelve banks marked.
        form.b_InverterSelecao->click();
        EXPECT_EQ(markedCodes(), (std::vector<int>{1, 33, 237, 341, 901, 902, 903, 904, 906, 999}));
        EXPECT_EQ(form.currentRow(), remembered);
        form.B_OK->click();
    });
    ASSERT_TRUE(list.has_value());
    // One CODIGO per marked row, in any order.
    EXPECT_EQ(sortedInts(*list), (std::vector<int>{1, 33, 237, 341, 901, 902, 903, 904, 906, 999}));
    EXPECT_EQ(demo.totalChanges(), changes) << "nothing was written";
    EXPECT_EQ(demo.contents(QStringLiteral("vorta_fin.banco")), banks);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

// What OK, a double click, or a search that finds a single row return: a whole row in single
// selection or on a single-row find, otherwise the ResultField of each marked row.
TEST_F(ReportSearch, ReturnedLists) {
    const struct {
        const char* name;
        QString sql;
        bool multi;
        int resultField;
        const char* text; // searched after the dialog shows (nullptr: none)
        int pick;         // code of the row made current (0: none)
        bool doubleClick; // a double click on that row instead of OK
        QStringList expected;
    } cases[] = {
        {"single selection: every column of the current row",
         kBanks,
         false,
         1,
         nullptr,
         104,
         false,
         {"104", "CAIXA ECONOMICA FEDERAL"}},
        {"several marks, one row found: every column of it",
         kSelBanks,
         true,
         1,
         "d'oeste",
         0,
         false,
         {"0", "901", "Banco d'Oeste"}},
        {"several marks allowed, none made: an empty list", kSelBanks, true, 2, nullptr, 0, false, {}},
        {"a double click marks the row and confirms", kSelBanks, true, 2, "coop", 903, true, {"COOP_NORTE"}},
        {"a double click in single selection confirms",
         kBanks,
         false,
         1,
         "coop",
         906,
         true,
         {"906", "COOPXNORTE"}},
    };
    // Each case runs on the same form after the previous Open reset its parameters, so the three
    // fields are set every time.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        form.parametrosPesquisa.Sql = c.sql;
        form.parametrosPesquisa.utilizaMultiplasSelecao = c.multi;
        form.parametrosPesquisa.ResultField = c.resultField;
        const std::optional<QStringList> list = open([&] {
            if (c.text) {
                form.Word_Search->setText(QString::fromUtf8(c.text));
                form.B_Localiza->click();
                // A search that finds exactly one row confirms and closes the dialog by itself, so
                // there is no row left to pick.
                if (!form.isVisible())
                    return; // one row: confirmed by itself
            }
            if (c.pick)
                form.cxGrid1->setCurrentIndex(copy.index(rowOf(copy, c.pick), 1));
            if (c.doubleClick)
                form.cxGrid1DBTableView1DblClick(form.cxGrid1);
            else
                form.B_OK->click();
        });
        ASSERT_TRUE(list.has_value());
        EXPECT_EQ(*list, c.expected);
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

// A double click on a grid with no rows must neither confirm nor close; the dialog stays shown
// until whileShown cancels it.
TEST_F(ReportSearch, ADoubleClickOnAnEmptyResultDoesNothing) {
    form.parametrosPesquisa.Sql = kSelBanks;
    form.parametrosPesquisa.utilizaMultiplasSelecao = true;
    const std::optional<QStringList> list = open([&] {
        form.Word_Search->setText(QStringLiteral("nenhum banco tem este nome"));
        form.B_Localiza->click();
        ASSERT_EQ(copy.recordCount(), 0);
        form.cxGrid1DBTableView1DblClick(form.cxGrid1);
        EXPECT_TRUE(form.isVisible());
    });
    EXPECT_FALSE(list.has_value()) << "cancelled";
}

// Eleven slots: slot 0 the check column, 1 to 9 data, 10 the hidden active column.
TEST_F(ReportSearch, ColumnSlots) {
    auto columns = [](int count, bool sel) {
        QStringList items;
        if (sel)
            items << QStringLiteral("0 SEL");
        // SEL counts toward count, so columns(11, true) gives SEL plus C1 to C10 and columns(10,
        // false) gives C1 to C10.
        for (int i = 1; i <= count - (sel ? 1 : 0); ++i)
            items << QStringLiteral("codigo_banco C%1").arg(i);
        return QStringLiteral("select %1 from vorta_fin.banco").arg(items.join(QStringLiteral(", ")));
    };
    const struct {
        const char* name;
        bool multi;
        int count; // columns of the result
        bool fits;
        std::vector<int> shown; // slots shown
    } cases[] = {
        {"single, three columns", false, 3, true, {1, 2, 3}},
        {"single, six columns (more than last time)", false, 6, true, {1, 2, 3, 4, 5, 6}},
        {"single, ten columns: the last in slot 10, hidden", false, 10, true, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"single, eleven columns", false, 11, false, {}},
        {"several marks, eleven columns", true, 11, true, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"several marks, twelve columns", true, 12, false, {}},
    };
    // The cases share one form, so each also checks that slots set up by the previous, narrower or
    // wider, statement do not linger.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        form.parametrosPesquisa.Sql = columns(c.count, c.multi);
        form.parametrosPesquisa.utilizaMultiplasSelecao = c.multi;
        errors.clear();
        std::vector<int> shown;
        QString slot10;
        // The watcher reads the slots while the dialog is shown, then cancels; a statement that
        // does not fit never shows it.
        test::ModalWatcher watcher([&](QWidget*) {
            for (int slot = 0; slot < SlotGridModel::kSlots; ++slot)
                if (form.slotVisible(slot))
                    shown.push_back(slot);
            slot10 = form.cxGrid1DBTableView1->slotField(SlotGridModel::kActiveSlot);
            form.B_Cancela->click();
        });
        const std::optional<QStringList> list = form.Open();
        EXPECT_FALSE(list.has_value());
        if (c.fits) {
            EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
            EXPECT_EQ(shown, c.shown);
            // Ten single-selection columns put C10 in slot 10; eleven with SEL put SEL in slot 0,
            // C1 to C9 in 1 to 9 and C10 in slot 10 again.
            if (c.count == 10 || c.count == 11) {
                EXPECT_EQ(slot10, QStringLiteral("C10"));
            }
        } else {
            // A statement wider than the slots gives exactly one error, whose text contains "a
            // grade comporta", and leaves the dialog closed.
            ASSERT_EQ(errors.size(), 1);
            EXPECT_TRUE(errors.front().contains(QStringLiteral("a grade comporta")))
                << errors.front().toStdString();
            EXPECT_FALSE(form.isVisible());
        }
    }
}

// Unselected cells are black on white for active rows and red on white for inactive ones; selected
// cells are white on dark blue whatever the row holds.
TEST_F(ReportSearch, CellColours) {
    const QColor darkBlue(0x0A, 0x24, 0x6A); // 6956042 as blue-green-red
    form.parametrosPesquisa.Sql = kActiveBanks;
    open([&] {
        // Without this click only active rows load and the inactive codes 999 and 901 would have
        // no row.
        form.chkInativos->click(); // every bank
        const struct {
            const char* name;
            int code;
            bool selected;
            QColor text;
            QColor background;
        } cases[] = {
            {"active", 104, false, Qt::black, Qt::white},
            {"inactive", 999, false, Qt::red, Qt::white},
            {"selected active", 104, true, Qt::white, darkBlue},
            {"selected inactive", 901, true, Qt::white, darkBlue},
        };
        for (const auto& c : cases) {
            // The call returns the text and background colours for a row, drawn selected or not.
            const auto colors = form.cxGrid1DBTableView1CustomDrawCell(rowOf(copy, c.code), c.selected);
            EXPECT_EQ(colors.text, c.text) << c.name;
            EXPECT_EQ(colors.background, c.background) << c.name;
        }
    });
    // Without an active column every row is black.
    form.parametrosPesquisa.Sql = kBanks;
    open([&] {
        ASSERT_EQ(copy.recordCount(), 12);
        for (int row = 0; row < copy.recordCount(); ++row)
            EXPECT_EQ(form.cxGrid1DBTableView1CustomDrawCell(row, false).text, QColor(Qt::black));
    });
}

// Search texts holding quotes, wildcards, semicolons, comment markers or a whole statement only
// change the bound value; the statement keeps the same lines and the table stays as it was.
TEST_F(ReportSearch, SearchesLikeTheFifthGeneration) {
    const struct {
        const char* name;
        const char* operador;
        QRadioButton* radio;
        const char* text;
        const char* where;
        std::vector<int> codes;
    } cases[] = {
        {"quote",
         "Contendo",
         form.RadioMaiuscula,
         "d'oeste",
         R"(WHERE Upper("NOME") LIKE :VALOR_PESQUISA)",
         {901}},
        {"percent sign",
         "Contendo",
         form.RadioMaiuscula,
         "100%",
         R"(WHERE Upper("NOME") LIKE :VALOR_PESQUISA)",
         {902}},
        {"underscore",
         "Contendo",
         form.RadioIdentico,
         "COOP_NORTE",
         R"(WHERE "NOME" LIKE :VALOR_PESQUISA)",
         {903, 906}},
        {"semicolon",
         "Iniciado",
         form.RadioMinuscula,
         "CAIXA;",
         R"(WHERE Lower("NOME") LIKE :VALOR_PESQUISA)",
         {904}},
        {"comment markers",
         "Finalizado",
         form.RadioMaiuscula,
         "/* X */",
         R"(WHERE Upper("NOME") LIKE :VALOR_PESQUISA)",
         {905}},
        {"a statement",
         "=",
         form.RadioIdentico,
         "x'; DELETE FROM vorta_fin.banco; --",
         R"(WHERE "NOME" = :VALOR_PESQUISA)",
         {}},
        {"blanks",
         "Contendo",
         form.RadioMaiuscula,
         "  do brasil  ",
         R"(WHERE Upper("NOME") LIKE :VALOR_PESQUISA)",
         {1}},
        {"several",
         "Finalizado",
         form.RadioMaiuscula,
         "sa",
         R"(WHERE Upper("NOME") LIKE :VALOR_PESQUISA)",
         {1, 33, 237, 341}},
    };
    const QString banks = demo.contents(QStringLiteral("vorta_fin.banco"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        form.parametrosPesquisa.Sql = kSelBanks;
        form.parametrosPesquisa.utilizaMultiplasSelecao = true;
        // DefaultOperator is the 1-based position of the operator in operadores5(), whose first
        // entry is "Iniciado", so "Iniciado" gives 1.
        form.parametrosPesquisa.DefaultOperator =
            static_cast<int>(std::find_if(operadores5().begin(), operadores5().end(),
                                          [&](const char* o) {
                                              return QString::fromUtf8(o) == QString::fromUtf8(c.operador);
                                          }) -
                             operadores5().begin() + 1);
        std::vector<int> codes;
        QStringList sql;
        const std::optional<QStringList> list = open([&] {
            EXPECT_EQ(form.ComboBox1->currentText(), QStringLiteral("NOME"));
            EXPECT_EQ(form.ComboBox2->currentText(), QString::fromUtf8(c.operador));
            c.radio->setChecked(true);
            form.Word_Search->setText(QString::fromUtf8(c.text));
            // Return in the search box runs the search, as B_Localiza does elsewhere.
            QTest::keyClick(form.Word_Search, Qt::Key_Return);
            codes = codesOf(copy);
            sql = form.Query->sql();
        });
        // Compared after the dialog closes: only the WHERE line varies with the operator and the
        // case radio, the value never enters the text.
        EXPECT_EQ(sql,
                  (QStringList{"SELECT T.*  FROM (", kSelBanks, ") T ", kW, QString::fromUtf8(c.where), kO}));
        // With a single match the dialog confirms by itself, returning the whole row; in the
        // underscore case '_' matches any single character in LIKE, so COOPXNORTE (906) is found
        // along with 903.
        if (c.codes.size() == 1) {
            // one row: confirmed by itself with every column (the copy is gone with the query)
            ASSERT_TRUE(list.has_value());
            // Column 0 of the row is SEL, so value(1) is CODIGO.
            EXPECT_EQ(list->value(1).toInt(), c.codes.front());
        } else {
            EXPECT_EQ(codes, c.codes);
            EXPECT_FALSE(list.has_value());
        }
    }
    EXPECT_EQ(demo.contents(QStringLiteral("vorta_fin.banco")), banks);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

// A statement the database refuses, including one that tries to close the wrapping and add
// statements, gives one error and no list, never shows the dialog, resets the parameters and
// leaves the table unchanged.
TEST_F(ReportSearch, RefusedStatementsGiveNoListAndChangeNothing) {
    const QString banks = demo.contents(QStringLiteral("vorta_fin.banco"));
    const struct {
        const char* sql;
        const char* message;
    } cases[] = {
        {"delete from vorta_fin.banco", "syntax error"},
        {"select 1 X from dual) T ; delete from vorta_fin.banco; select * from (select 1 X from dual",
         "multiple statements"},
        {"select * from vorta_fin.tabela_inexistente", "no such table"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        errors.clear();
        form.parametrosPesquisa.Sql = QString::fromUtf8(c.sql);
        EXPECT_FALSE(form.Open().has_value());
        ASSERT_EQ(errors.size(), 1);
        EXPECT_TRUE(errors.front().contains(QString::fromUtf8(c.message))) << errors.front().toStdString();
        EXPECT_FALSE(form.isVisible());
        expectDefaults();
    }
    EXPECT_EQ(demo.contents(QStringLiteral("vorta_fin.banco")), banks);
    // Still usable.
    errors.clear();
    // Open reset utilizaMultiplasSelecao to false, so this is single selection: "itau" finds one
    // row, which confirms by itself with both its columns.
    form.parametrosPesquisa.Sql = kBanks;
    const std::optional<QStringList> list = open([&] {
        form.Word_Search->setText(QStringLiteral("itau"));
        form.B_Localiza->click();
    });
    ASSERT_TRUE(list.has_value());
    EXPECT_EQ(*list, (QStringList{"341", "ITAU UNIBANCO SA"}));
}

} // namespace
