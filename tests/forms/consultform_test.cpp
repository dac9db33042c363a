// Consultation windows: re-sorting a grid's query by a clicked title, and "Localizar" taking the focus
// away so that the field's own checks run.
#include "base/guard.h"
#include "db/query.h"
#include "db/querymodel.h"
#include "dbfixture.h"
#include "forms/consultform.h"
#include "formtestutil.h"
#include "scripteddialogs.h"

#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace ctb;

namespace {

const QString kSelect = QStringLiteral("select codigo_empresa, razao_social from vorta_fis.empresa");
const QString kWhere = QStringLiteral("/* Clausula WHERE */");
const QString kOrder = QStringLiteral("/* Clausula ORDER BY */");

// Each test gets a fresh database, form, query and model; members are built in declaration order,
// so the session in erp exists before the form and query and outlives them on destruction.
class Consult : public ::testing::Test {
protected:
    test::ErpDatabase erp;
    std::unique_ptr<TF_Consult_Form5> form{CreateForm<TF_Consult_Form5>()};
    TQuery query;
    TQueryModel model{&query};
    QTableView* grid = nullptr;

    void SetUp() override {
        // Names are inserted out of alphabetical order, so sorting by name gives codes 2, 3, 1
        // (Alfa, Beta, Gama) while sorting by code gives 1, 2, 3.
        for (const auto& [code, name] :
             {std::pair{1, "Gama Comércio"}, {2, "Alfa Indústria"}, {3, "Beta Serviços"}})
            erp.exec(QStringLiteral(
                         "insert into \"vorta_fis.empresa\" (codigo_empresa, razao_social) values (?, ?)"),
                     {code, QString::fromUtf8(name)});
        // The grid is parented to the form, which deletes it; CliqueTitulo is given this grid to
        // find the clicked column's field.
        grid = new QTableView(form.get());
        grid->setModel(&model);
        form->formLayout()->addWidget(grid);
    }
    // Reads column 0 row by row, so the list shows the order the reopened query returned.
    QStringList codes() const {
        QStringList out;
        for (int row = 0; row < model.rowCount(); ++row)
            out << model.index(row, 0).data().toString();
        return out;
    }
};

TEST_F(Consult, TitleClickSortsTheQueryByThatColumn) {
    const struct {
        const char* name;
        QStringList text;
        // A text without markers gains the WHERE marker; one with markers keeps everything before
        // its ORDER BY marker, and the old "ORDER BY 1" tail is dropped.
        QStringList kept; // the lines before the ORDER BY tail after the click
    } cases[] = {
        {"without markers", {kSelect}, {kSelect, kWhere}},
        {"with markers",
         {kSelect, kWhere, QStringLiteral(" where codigo_empresa > 0"), kOrder, QStringLiteral("ORDER BY 1")},
         {kSelect, kWhere, QStringLiteral(" where codigo_empresa > 0")}},
    };
    for (const auto& c : cases) {
        query.setSql(c.text);
        query.open();
        form->CliqueTitulo(grid, 1); // by the field's name, the server's upper-case name
        EXPECT_EQ(query.sql(), c.kept + QStringList({kOrder, QStringLiteral("ORDER BY \"RAZAO_SOCIAL\"")}))
            << c.name;
        EXPECT_TRUE(query.isActive()) << c.name;
        EXPECT_EQ(codes(), (QStringList{"2", "3", "1"})) << c.name;
        // a second click, on another title, replaces the ordering and keeps one WHERE marker
        form->CliqueTitulo(grid, 0);
        EXPECT_EQ(query.sql(), c.kept + QStringList({kOrder, QStringLiteral("ORDER BY \"CODIGO_EMPRESA\"")}))
            << c.name;
        EXPECT_EQ(codes(), (QStringList{"1", "2", "3"})) << c.name;
        // The busy cursor set while reopening must be popped again after each click.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << c.name;
    }
}

TEST_F(Consult, TheCursorComesBackWhenTheQueryFails) {
    query.setSql({QStringLiteral("select codigo_empresa, razao_social from vorta_fis.empresa")});
    query.open();
    // Dropping the table after opening makes the reopen inside CliqueTitulo fail, so the throw
    // path must still restore the cursor.
    erp.exec(QStringLiteral("drop table \"vorta_fis.empresa\""));
    EXPECT_THROW(form->CliqueTitulo(grid, 1), Error);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(Consult, LocalizarTakesTheFocusAwaySoTheFieldCheckRuns) {
    auto* edit = new QLineEdit(form.get());
    form->formLayout()->addWidget(edit);
    int checks = 0;
    // Counts editingFinished, which QLineEdit emits when an edited field loses focus.
    bind(edit, &QLineEdit::editingFinished, form.get(), [&] { ++checks; });
    ASSERT_TRUE(test::showActive(form.get()));
    edit->setFocus();
    QTest::keyClicks(edit, QStringLiteral("Alfa"));
    form->B_Localiza->click();
    EXPECT_EQ(checks, 1);
    // No widget is left holding the focus once the button has taken it away.
    EXPECT_EQ(form->focusWidget(), nullptr);
}

} // namespace
