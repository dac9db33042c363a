// The parameter controls of the report forms: the lookup combo over a query, the masked date edit and
// the check box.
#include "db/query.h"
#include "dbfixture.h"
#include "forms/formutil.h"
#include "forms/paramcontrols.h"
#include "forms/printform.h"
#include "formtestutil.h"
#include "scripteddialogs.h"

#include <QSignalSpy>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace ctb;

namespace {

// The companies are inserted as 7, 1, 3. The query orders by code, so the combo lists 1, 3, 7.
class Lookup : public ::testing::Test {
protected:
    test::ErpDatabase erp;
    TQuery companies;

    void SetUp() override {
        // Inserted out of order: the list follows the query's order.
        const QString insert =
            QStringLiteral("insert into \"vorta_fis.empresa\" (codigo_empresa, razao_social) values (?, ?)");
        erp.exec(insert, {7, QStringLiteral("Sétima Ltda")});
        erp.exec(insert, {1, QStringLiteral("Matriz S.A.")});
        erp.exec(insert, {3, QStringLiteral("Filial Três")});
        // The shown text joins the code formatted by to_char and the company name. The tests
        // expect "( 01) Matriz S.A." for company 1.
        companies.setSqlText(QStringLiteral(
            "select codigo_empresa, '('||to_char(codigo_empresa,'00')||') '||razao_social razao_social\n"
            "  from vorta_fis.empresa order by codigo_empresa"));
        companies.open();
    }
};

// Right after setListSource the combo holds all rows but has no selection, and its key is an
// invalid QVariant.
TEST_F(Lookup, KeyValueRoundTripMovesTheQueryOntoTheChosenRow) {
    LookupCombo combo;
    combo.setListSource(&companies, QStringLiteral("CODIGO_EMPRESA"), QStringLiteral("RAZAO_SOCIAL"));
    ASSERT_EQ(combo.count(), 3);
    EXPECT_EQ(combo.itemText(0), QStringLiteral("( 01) Matriz S.A."));
    EXPECT_EQ(combo.currentIndex(), -1); // nothing chosen at first
    EXPECT_FALSE(combo.keyValue().isValid());

    // The keys use different variant types. Int 3, double 7.0 and string "1" each find their row.
    // 99 and a null variant leave nothing chosen.
    const struct {
        QVariant key;
        int index; // -1: nothing chosen
        QString shown;
    } cases[] = {
        {3, 1, QStringLiteral("( 03) Filial Três")},
        {7.0, 2, QStringLiteral("( 07) Sétima Ltda")}, // a company code bound as a double
        {QStringLiteral("1"), 0, QStringLiteral("( 01) Matriz S.A.")},
        {99, -1, QString()},         // no such company
        {QVariant(), -1, QString()}, // null
        {1, 0, QStringLiteral("( 01) Matriz S.A.")},
    };
    // The cases run in sequence on one combo. The last case chooses company 1 again after the two
    // unmatched keys have cleared the selection.
    for (const auto& c : cases) {
        combo.setKeyValue(c.key);
        EXPECT_EQ(combo.currentIndex(), c.index) << c.key.toString().toStdString();
        EXPECT_EQ(combo.currentText(), c.shown) << c.key.toString().toStdString();
        if (c.index < 0) {
            EXPECT_FALSE(combo.keyValue().isValid()) << c.key.toString().toStdString();
            continue;
        }
        // The keys are compared as doubles because the returned variant's type can differ from the
        // one passed in, for example 7.0 against an integer code.
        EXPECT_EQ(combo.keyValue().toDouble(), c.key.toDouble());
        // The query stands on the chosen company's row.
        EXPECT_EQ(companies.fieldByName(QStringLiteral("RAZAO_SOCIAL")).asString(), c.shown);
    }
}

// The field names are given in lower case here and in upper case in the other test. Both are
// expected to resolve.
TEST_F(Lookup, ChoosingByHandAndReopeningTheQueryKeepTheKey) {
    LookupCombo combo;
    combo.setListSource(&companies, QStringLiteral("codigo_empresa"), QStringLiteral("razao_social"));
    QSignalSpy changed(&combo, &LookupCombo::keyValueChanged);
    // Choosing an index by hand must update the key, move the query onto that row, and emit
    // keyValueChanged exactly once.
    combo.setCurrentIndex(2); // the user picks the third line
    EXPECT_EQ(combo.keyValue().toInt(), 7);
    EXPECT_EQ(companies.fieldByName(QStringLiteral("CODIGO_EMPRESA")).asInteger(), 7);
    ASSERT_EQ(changed.count(), 1);

    // Closing the query empties the list and clears the key.
    companies.close();
    EXPECT_EQ(combo.count(), 0);
    EXPECT_FALSE(combo.keyValue().isValid());
    // Reopening reselects the previous key when the new rows still contain it.
    companies.open(); // the new rows still hold company 7: it stays chosen
    EXPECT_EQ(combo.keyValue().toInt(), 7);
    EXPECT_EQ(combo.currentText(), QStringLiteral("( 07) Sétima Ltda"));
    EXPECT_EQ(companies.fieldByName(QStringLiteral("CODIGO_EMPRESA")).asInteger(), 7);

    // With company 7 gone, the reopened list has two rows and nothing is chosen.
    erp.exec(QStringLiteral("delete from \"vorta_fis.empresa\" where codigo_empresa = 7"));
    companies.open(); // runs again without company 7: nothing chosen
    EXPECT_EQ(combo.count(), 2);
    EXPECT_EQ(combo.currentIndex(), -1);
    EXPECT_FALSE(combo.keyValue().isValid());
    // Changes seen: the pick, the first close (no rows), the reopen (7 again), the last close.
    EXPECT_EQ(changed.count(), 4);
    // The combo must use the module's font.
    EXPECT_EQ(combo.font(), moduleFont());
}

// What the date edit makes of a text typed into its mask.
TEST(DateEditText, StatesAndDates) {
    // Only digits are typed; the mask supplies the slashes. Cases cover the empty field, valid
    // dates including 29 February in leap year 2024, impossible ones (29 Feb 2026, 31 Feb, day 00,
    // month 13) and incomplete ones (short year, one digit).
    const struct {
        const char* typed; // digits typed into the mask, as a user types them
        DateEdit::State state;
        QDate date;
    } cases[] = {
        {"", DateEdit::State::Empty, {}},
        {"15032026", DateEdit::State::Valid, QDate(2026, 3, 15)},
        {"29022024", DateEdit::State::Valid, QDate(2024, 2, 29)}, // leap year
        {"29022026", DateEdit::State::Impossible, {}},            // not a leap year
        {"31022026", DateEdit::State::Impossible, {}},
        {"00012026", DateEdit::State::Impossible, {}},
        {"15132026", DateEdit::State::Impossible, {}},
        {"31122000", DateEdit::State::Valid, QDate(2000, 12, 31)},
        {"150320", DateEdit::State::Incomplete, {}}, // year cut short
        {"1", DateEdit::State::Incomplete, {}},
    };
    // A fresh edit for each case, so no text is carried over.
    for (const auto& c : cases) {
        DateEdit edit;
        QTest::keyClicks(&edit, QString::fromLatin1(c.typed));
        EXPECT_EQ(edit.state(), c.state) << c.typed;
        EXPECT_EQ(edit.date(), c.date) << c.typed;
        // A date is acceptable exactly when the state is Empty or Valid. The problem text must be
        // empty exactly then.
        EXPECT_EQ(edit.isAcceptable(), c.state == DateEdit::State::Empty || c.state == DateEdit::State::Valid)
            << c.typed;
        EXPECT_EQ(edit.problem().isEmpty(), edit.isAcceptable()) << c.typed;
    }
}

// setDate shows the date as dd/MM/yyyy. A null date returns the field to Empty, which displays the
// bare mask "__/__/____".
TEST(DateEditText, SetDateShowsItAndANullDateEmptiesTheField) {
    DateEdit edit;
    edit.setDate(QDate(2026, 1, 5));
    EXPECT_EQ(edit.displayText(), QStringLiteral("05/01/2026"));
    EXPECT_EQ(edit.date(), QDate(2026, 1, 5));
    edit.setDate(QDate());
    EXPECT_EQ(edit.state(), DateEdit::State::Empty);
    EXPECT_EQ(edit.displayText(), QStringLiteral("__/__/____"));
}

// The window must be built before the two edits, which take it as parent and are deleted with it.
// The plain line edit is the place the focus is tabbed to.
class DateEditFocus : public ::testing::Test {
protected:
    test::ScriptedDialogs dialogs;
    test::ScriptedDialogs::Scope scope{dialogs};
    QWidget window;
    DateEdit* edit = new DateEdit(&window);
    QLineEdit* other = new QLineEdit(&window);

    void SetUp() override {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(edit);
        layout->addWidget(other);
        ASSERT_TRUE(test::showActive(&window));
    }
    // Types into the focused edit, then tabs away.
    void typeAndLeave(const QString& digits) {
        // The focus is put on the edit and the text cleared first, so each case types into an
        // empty mask.
        edit->setFocus(Qt::TabFocusReason);
        edit->clear();
        QTest::keyClicks(edit, digits);
        // Tabbing to the other edit is what triggers the date edit's check on leaving.
        other->setFocus(Qt::TabFocusReason);
    }
};

// A refused entry keeps the focus and gives one warning that quotes the displayed text. An
// accepted entry moves the focus on and gives no message.
TEST_F(DateEditFocus, ImpossibleOrPartialDateIsRefusedOnLeavingAndTheFocusStays) {
    const struct {
        const char* typed;
        const char* message; // empty: the field is left without a word
    } cases[] = {
        {"", ""},
        {"15032026", ""},
        {"29022024", ""},
        {"31022026", "\"31/02/2026\" não é uma data válida."},
        {"00012026", "\"00/01/2026\" não é uma data válida."},
        {"29022026", "\"29/02/2026\" não é uma data válida."},
        {"1503", "\"15/03/____\" não é uma data completa: informe dia, mês e ano (dd/mm/aaaa)."},
    };
    for (const auto& c : cases) {
        dialogs.messages.clear();
        typeAndLeave(QString::fromLatin1(c.typed));
        // An empty expected message marks a case that must be accepted.
        const bool refused = *c.message != '\0';
        EXPECT_EQ(edit->hasFocus(), refused) << c.typed;
        EXPECT_EQ(other->hasFocus(), !refused) << c.typed;
        if (!refused) {
            EXPECT_TRUE(dialogs.messages.isEmpty()) << c.typed;
            continue;
        }
        ASSERT_EQ(dialogs.messages.size(), 1) << c.typed;
        EXPECT_EQ(dialogs.messages[0].text, QString::fromUtf8(c.message));
        EXPECT_EQ(dialogs.messages[0].icon, MsgIcon::Warning);
        // The whole displayed text is left selected, so the next typing replaces it.
        EXPECT_EQ(edit->selectedText(), edit->displayText()) << c.typed;
    }
}

// setText fills the field without any leave check. checkDate must then report it, return false and
// pull the focus back. After a valid date it returns true and adds no message, so the count stays
// at one.
TEST_F(DateEditFocus, CheckDateBeforeARunReportsTheFieldTheFocusNeverLeft) {
    edit->setText(QStringLiteral("31/04/2026"));
    other->setFocus(Qt::TabFocusReason);
    dialogs.messages.clear();
    EXPECT_FALSE(edit->checkDate());
    EXPECT_EQ(dialogs.messageTexts(), QStringList{QStringLiteral("\"31/04/2026\" não é uma data válida.")});
    EXPECT_TRUE(edit->hasFocus());
    edit->setDate(QDate(2026, 4, 30));
    EXPECT_TRUE(edit->checkDate());
    EXPECT_EQ(dialogs.messages.size(), 1);
}

// A report form's guard takes the focus off the field before the run: a refused date ends the click.
TEST(DateEditOnForm, RefusedDateEndsTheRunBeforeItStarts) {
    test::ScriptedDialogs dialogs;
    test::ScriptedDialogs::Scope scope{dialogs};
    // A print form with one date edit named Edt_DataBase, whose handler only counts runs instead
    // of building a report.
    struct Form : TF_Print_Form5 {
        DateEdit* Edt_DataBase = nullptr;
        int runs = 0;
        Form() { Edt_DataBase = new DateEdit(this); }
        void B_VisualizaClick(QObject*) override { ++runs; }
    };
    std::unique_ptr<Form> form(CreateForm<Form>());
    ASSERT_TRUE(test::showActive(form.get()));
    form->Edt_DataBase->setFocus(Qt::TabFocusReason);
    // The date is typed but the field is not left, so its check is still pending when the button
    // is clicked.
    QTest::keyClicks(form->Edt_DataBase, QStringLiteral("31022026"));
    // The guard runs the pending check first. The impossible date stops the click, so the handler
    // never runs, the warning is shown and the focus stays in the field.
    form->B_Visualiza->click();
    EXPECT_EQ(form->runs, 0);
    EXPECT_EQ(dialogs.messageTexts(), QStringList{QStringLiteral("\"31/02/2026\" não é uma data válida.")});
    EXPECT_TRUE(form->Edt_DataBase->hasFocus());
    // With a valid date in the field, the same click now reaches the handler once.
    form->Edt_DataBase->setDate(QDate(2026, 2, 28));
    form->B_Visualiza->click();
    EXPECT_EQ(form->runs, 1);
}

// The check box must keep its caption, use the module font, start unchecked and toggle on a click.
TEST(CheckBoxControl, CaptionFontAndState) {
    CheckBox box(QStringLiteral("Quebrar por Objeto de Custo"));
    EXPECT_EQ(box.text(), QStringLiteral("Quebrar por Objeto de Custo"));
    EXPECT_EQ(box.font(), moduleFont());
    EXPECT_FALSE(box.isChecked());
    box.click();
    EXPECT_TRUE(box.isChecked());
}

} // namespace
