// Keyboard behaviour shared by the plain windows and the report forms: Enter moves between fields
// except where a control handles it itself, Esc does what "Sair" does.
#include "base/guard.h"
#include "forms/printform.h"
#include "forms/singleform.h"
#include "formtestutil.h"

#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace ctb;

namespace {

// A form of either family with the controls the Enter key tells apart, in this tab order.
template <class Form> struct EnterFixture {
    Form* form = nullptr;
    QLineEdit* first = nullptr;
    QLineEdit* second = nullptr;
    QTableView* grid = nullptr;
    SuiteGrid* suite = nullptr;
    QPlainTextEdit* memo = nullptr;
    QLineEdit* last = nullptr;
    QStandardItemModel model{2, 3};
    int firstReturns = 0;
    int gridActivations = 0;

    EnterFixture() {
        form = CreateForm<Form>();
        form->setMinimumSize(0, 0);
        form->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        form->resize(600, 500);
        first = new QLineEdit(form);
        second = new QLineEdit(form);
        grid = new QTableView(form);
        grid->setModel(&model);
        suite = new SuiteGrid(form);
        suite->setModel(&model);
        memo = new QPlainTextEdit(form);
        last = new QLineEdit(form);
        for (QWidget* w : std::initializer_list<QWidget*>{first, second, grid, suite, memo, last})
            form->formLayout()->addWidget(w);
        QObject::connect(first, &QLineEdit::returnPressed, [this] { ++firstReturns; });
        QObject::connect(grid, &QAbstractItemView::activated, [this] { ++gridActivations; });
    }
    ~EnterFixture() { delete form; }
};

template <class Form> class EnterKey : public ::testing::Test {};
using FormKinds = ::testing::Types<TF_Single_Form5, TF_Print_Form5>;
TYPED_TEST_SUITE(EnterKey, FormKinds);

TYPED_TEST(EnterKey, SingleLineFieldPassesTheFocusOnAndNeverSeesTheKey) {
    EnterFixture<TypeParam> f;
    ASSERT_TRUE(test::showActive(f.form));
    f.first->setFocus();
    QTest::keyClick(f.first, Qt::Key_Return);
    EXPECT_TRUE(f.second->hasFocus());
    EXPECT_EQ(f.firstReturns, 0);
    QTest::keyClick(f.second, Qt::Key_Enter); // the keypad's Enter too
    EXPECT_TRUE(f.grid->hasFocus());
}

TYPED_TEST(EnterKey, ClassicGridMovesItsColumnAndStillGetsTheKey) {
    EnterFixture<TypeParam> f;
    ASSERT_TRUE(test::showActive(f.form));
    const struct {
        int from;
        int to;
    } moves[] = {{0, 1}, {1, 2}, {2, 0}};
    for (const auto& m : moves) {
        f.grid->setFocus();
        f.grid->setCurrentIndex(f.model.index(1, m.from));
        const int before = f.gridActivations;
        QTest::keyClick(f.grid, Qt::Key_Return);
        EXPECT_EQ(f.grid->currentIndex().column(), m.to) << "from column " << m.from;
        EXPECT_EQ(f.grid->currentIndex().row(), 1);
        EXPECT_TRUE(f.grid->hasFocus());
        EXPECT_EQ(f.gridActivations, before + 1) << "the grid receives the Enter as well";
    }
}

TYPED_TEST(EnterKey, MultiLineTextHandlesTheKeyItself) {
    EnterFixture<TypeParam> f;
    ASSERT_TRUE(test::showActive(f.form));
    f.memo->setFocus();
    QTest::keyClicks(f.memo, QStringLiteral("ab"));
    QTest::keyClick(f.memo, Qt::Key_Return);
    QTest::keyClicks(f.memo, QStringLiteral("c"));
    EXPECT_TRUE(f.memo->hasFocus());
    EXPECT_EQ(f.memo->toPlainText(), QStringLiteral("ab\nc"));
}

TEST(EnterKeySuiteGrid, PlainWindowsLeaveItToTheGridReportFormsMoveOn) {
    {
        EnterFixture<TF_Single_Form5> f;
        ASSERT_TRUE(test::showActive(f.form));
        f.suite->setFocus();
        f.suite->setCurrentIndex(f.model.index(0, 2));
        QTest::keyClick(f.suite, Qt::Key_Return);
        EXPECT_TRUE(f.suite->hasFocus());
        EXPECT_EQ(f.suite->currentIndex().column(), 2);
    }
    {
        // the report forms know only the classic grid and the memo
        EnterFixture<TF_Print_Form5> f;
        ASSERT_TRUE(test::showActive(f.form));
        f.suite->setFocus();
        QTest::keyClick(f.suite, Qt::Key_Return);
        EXPECT_TRUE(f.memo->hasFocus());
    }
}

TYPED_TEST(EnterKey, OtherKeysReachTheField) {
    EnterFixture<TypeParam> f;
    ASSERT_TRUE(test::showActive(f.form));
    f.first->setFocus();
    QTest::keyClicks(f.first, QStringLiteral("12a"));
    EXPECT_EQ(f.first->text(), QStringLiteral("12a"));
    EXPECT_TRUE(f.first->hasFocus());
}

// A descendant that changes what "Sair" does.
class CountingForm : public TF_Single_Form5 {
public:
    int sairClicks = 0;
    void B_SairClick(QObject* Sender) override {
        ++sairClicks;
        TF_Single_Form5::B_SairClick(Sender);
    }
};

TEST(SingleForm, EscapeDoesWhatSairDoesAndEndsTheModalRunRejected) {
    std::unique_ptr<CountingForm> form(CreateForm<CountingForm>());
    auto* edit = new QLineEdit(form.get());
    form->formLayout()->addWidget(edit);
    // No clock decides the outcome: the key goes in once the window is active (window shortcuts need
    // that), the shortcut runs inside keyClick, and a dialog still open after it is ended with a code
    // that fails the test instead of hanging it.
    test::ModalWatcher watcher([&](QWidget* modal) {
        EXPECT_TRUE(test::showActive(modal));
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_Escape);
        if (form->isVisible())
            form->done(42);
    });
    EXPECT_EQ(form->exec(), QDialog::Rejected);
    EXPECT_EQ(form->sairClicks, 1);
}

TEST(SingleForm, SairClosesAndTheContextMenuCarriesEsc) {
    std::unique_ptr<TF_Single_Form5> form(CreateForm<TF_Single_Form5>());
    EXPECT_EQ(form->Sair1->shortcut(), QKeySequence(Qt::Key_Escape));
    EXPECT_TRUE(form->PopupMenu3->actions().contains(form->Sair1));
    ASSERT_TRUE(test::showActive(form.get()));
    form->B_Sair->click();
    EXPECT_FALSE(form->isVisible());
}

} // namespace
