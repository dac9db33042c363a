// TNumEdit under a Brazilian locale (comma decimals, full-stop thousands): key filtering, sign and
// separator handling, the range check on exit, the unfocused painting and the value parsing.
#include "preview/numedit.h"
#include "scripteddialogs.h"

#include <QApplication>
#include <QLocale>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

using namespace ctb;

namespace {

class NumEditTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The default locale is saved before it is replaced, and TearDown restores it, so tests
        // run later in the same process keep their own locale.
        previousLocale = QLocale();
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        auto* layout = new QVBoxLayout(&window);
        edit = new TNumEdit(&window);
        other = new QPushButton(QStringLiteral("outro"), &window);
        layout->addWidget(edit);
        layout->addWidget(other);
        window.show();
        window.activateWindow();
        // Key clicks and focus changes reach the edit only once the window is active. The ASSERT
        // stops the test instead of letting it run against an inactive window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    void TearDown() override { QLocale::setDefault(previousLocale); }

    // Focuses the edit, then puts `text` in it with the caret at `caret` and nothing selected.
    void prepare(const QString& text, int caret) {
        // Focus comes first because entering the edit reformats and selects its text, as
        // EnteringReformatsAndSelectsAllAndRaisesEnter shows. Setting the text and caret
        // afterwards keeps them exactly as given.
        edit->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(edit->hasFocus());
        edit->setText(text);
        edit->setCursorPosition(caret);
    }

    QLocale previousLocale;
    // dialogScope is built from dialogs, so dialogs must be declared first; members are
    // initialised in declaration order.
    test::ScriptedDialogs dialogs;
    test::ScriptedDialogs::Scope dialogScope{dialogs};
    // Members are destroyed in reverse declaration order, so the window and its children go before
    // dialogScope and dialogs.
    QWidget window;
    // The edit and the button are children of window, which deletes them. These raw pointers are
    // never deleted here.
    TNumEdit* edit = nullptr;
    QPushButton* other = nullptr;
};

// One row of the key-filtering table. It gives the start state (decimals, text, caret), the key
// pressed, and the text, caret and beep count expected after one click.
struct KeyCase {
    const char* name;
    int decimals;
    const char* text;
    int caret; // -1: the whole text selected
    Qt::Key key;
    const char* typed; // text of the key event
    const char* expected;
    int expectedCaret; // -1: not checked
    // Beeps counted by the scripted dialogs during the one key click; 0 means the key went through
    // or was handled without complaint.
    int beeps;
};

// Worked rows with two decimals: in "12,34" with the caret at 4, a 9 overwrites from the
// fraction's end, giving "12,39" with the caret at 5. At caret 5 the fraction is full, so a 7 only
// beeps. In "12345" with the caret at 1, a comma lands at the caret and cuts everything past two
// decimals, giving "1,23".
const KeyCase keyCases[] = {
    {"digit inside a full fraction overwrites from its end", 2, "12,34", 4, Qt::Key_9, "9", "12,39", 5, 0},
    {"digit at the end of a full fraction beeps", 2, "12,34", 5, Qt::Key_7, "7", "12,34", 5, 1},
    {"backspace at the end of a full fraction deletes", 2, "12,34", 5, Qt::Key_Backspace, "", "12,3", 4, 0},
    {"backspace inside a full fraction deletes one character", 2, "12,34", 4, Qt::Key_Backspace, "", "12,4",
     3, 0},
    {"comma refused without decimals", 0, "12", 2, Qt::Key_Comma, ",", "12", 2, 1},
    {"full stop refused without decimals", 0, "12", 2, Qt::Key_Period, ".", "12", 2, 1},
    {"full stop types the locale's comma", 2, "12", 2, Qt::Key_Period, ".", "12,", 3, 0},
    {"separator moves the caret behind the existing one", 2, "12,34", 1, Qt::Key_Period, ".", "12,34", 3, 0},
    {"separator cuts the digits beyond the decimals", 2, "12345", 1, Qt::Key_Comma, ",", "1,23", 2, 0},
    {"separator replaces a whole selection", 2, "12,34", -1, Qt::Key_Comma, ",", ",", 1, 0},
    {"minus makes a positive value negative", 2, "123", 1, Qt::Key_Minus, "-", "-123", 2, 0},
    {"minus makes a negative value positive", 2, "-123", 2, Qt::Key_Minus, "-", "123", 1, 0},
    {"minus on zero changes nothing", 2, "0", 1, Qt::Key_Minus, "-", "0", 1, 0},
    {"minus replaces a whole selection", 2, "123", -1, Qt::Key_Minus, "-", "-", 1, 0},
    {"minus at the start of a negative value", 2, "-5", 0, Qt::Key_Minus, "-", "5", 0, 0},
    {"digit before the minus sign beeps", 2, "-12", 0, Qt::Key_5, "5", "-12", 0, 1},
    {"digit after the minus sign is typed", 2, "-12", 1, Qt::Key_5, "5", "-512", 2, 0},
    {"letter beeps", 2, "12", 2, Qt::Key_A, "a", "12", 2, 1},
    {"space beeps", 2, "12", 2, Qt::Key_Space, " ", "12", 2, 1},
    {"digit typed before the fraction", 2, "12,34", 0, Qt::Key_8, "8", "812,34", 1, 0},
};

// GoogleTest runs FiltersTheKey once for each row of keyCases.
class NumEditKeys : public NumEditTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(NumEditKeys, FiltersTheKey) {
    const KeyCase& c = GetParam();
    edit->SetDecimals(c.decimals);
    // A caret of -1 stands for a whole selection. prepare still gets a valid position, 0, and
    // selectAll then replaces it.
    prepare(QString::fromUtf8(c.text), c.caret < 0 ? 0 : c.caret);
    if (c.caret < 0)
        edit->selectAll();
    // The counter is reset after prepare, so only beeps from this key click are compared.
    dialogs.beeps = 0;
    QTest::keyClick(edit, c.key, Qt::NoModifier);
    EXPECT_EQ(edit->text(), QString::fromUtf8(c.expected));
    // An expectedCaret of -1 skips the caret check for rows where only the text matters.
    if (c.expectedCaret >= 0) {
        EXPECT_EQ(edit->cursorPosition(), c.expectedCaret);
    }
    EXPECT_EQ(dialogs.beeps, c.beeps);
}

// Test names come from the case names. Every character that is not a letter or digit becomes an
// underscore, since GoogleTest names allow only those. For example "letter beeps" becomes
// "letter_beeps".
INSTANTIATE_TEST_SUITE_P(Table, NumEditKeys, ::testing::ValuesIn(keyCases),
                         [](const ::testing::TestParamInfo<KeyCase>& info) {
                             QString name = QString::fromUtf8(info.param.name);
                             for (QChar& ch : name)
                                 if (!ch.isLetterOrNumber())
                                     ch = u'_';
                             return name.toStdString();
                         });

// The expected values show how Value reads text. Full stops and any comma after the first are
// ignored, so "1,2,3" reads 1.23. A minus counts only as the first character, so "12-3" reads 123
// and " -3" reads 3. Text with no digits, or none at all, reads 0.
TEST_F(NumEditTest, ParsesTheTextIgnoringWhatIsNotANumber) {
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"1.234,56", 1234.56}, {"-12,5", -12.5}, {"12-3", 123}, {"abc", 0}, {"-0", 0}, {"", 0},
        {"1,2,3", 1.23},       {"7,", 7},        {"-,5", -0.5}, {" -3", 3},
    };
    for (const auto& c : cases) {
        edit->setText(QString::fromUtf8(c.text));
        EXPECT_DOUBLE_EQ(edit->Value(), c.value) << c.text;
    }
}

// Text equal to the widget's object name reads as 0. Text that differs, even by one extra digit as
// "NumEdit12", is parsed normally and gives 12.
TEST_F(NumEditTest, TextEqualToTheNameReadsAsZero) {
    edit->setObjectName(QStringLiteral("NumEdit1"));
    edit->setText(QStringLiteral("NumEdit1"));
    EXPECT_EQ(edit->Value(), 0.0);
    edit->setText(QStringLiteral("NumEdit12"));
    EXPECT_EQ(edit->Value(), 12.0);
}

// SetValue writes rounded fixed text with no thousands separators, while FormatNumber adds them.
// With no decimals, 2.5 becomes "3". At three decimals, -0.0001 rounds to "0,000" with no sign.
TEST_F(NumEditTest, WritesTheValueInFixedFormat) {
    const struct {
        int decimals;
        double value;
        const char* fixed;
        const char* number;
    } cases[] = {
        {2, 1234567.891, "1234567,89", "1.234.567,89"},
        {2, -1234.5, "-1234,50", "-1.234,50"},
        {0, 2.5, "3", "3"},
        {0, 999, "999", "999"},
        {3, -0.0001, "0,000", "0,000"},
        {1, 1000000, "1000000,0", "1.000.000,0"},
    };
    for (const auto& c : cases) {
        edit->SetDecimals(c.decimals);
        edit->SetValue(c.value);
        EXPECT_EQ(edit->text(), QString::fromUtf8(c.fixed)) << c.value;
        EXPECT_EQ(TNumEdit::FormatNumber(c.value, c.decimals), QString::fromUtf8(c.number)) << c.value;
    }
}

// The default of two decimals shows 12.345 as "12,35". Going to three decimals gives "12,000", not
// "12,345": the value is taken from the text already rounded to "12".
TEST_F(NumEditTest, ChangingDecimalsRewritesTheText) {
    edit->SetValue(12.345);
    EXPECT_EQ(edit->text(), QStringLiteral("12,35"));
    edit->SetDecimals(0);
    EXPECT_EQ(edit->text(), QStringLiteral("12"));
    edit->SetDecimals(3);
    EXPECT_EQ(edit->text(), QStringLiteral("12,000"));
}

// PaintedText is what is drawn while another widget has the focus. The images grabbed with and
// without separators must differ, so the separators reach the pixels and not only the string.
TEST_F(NumEditTest, UnfocusedPaintsWithSeparatorsFocusedShowsPlainDigits) {
    edit->SetValue(1234567.891);
    other->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(edit->PaintedText(), QStringLiteral("1.234.567,89"));
    const QImage unfocused = edit->grab().toImage();

    edit->SetShowSeparator(false);
    EXPECT_EQ(edit->PaintedText(), QStringLiteral("1234567,89"));
    const QImage plain = edit->grab().toImage();
    EXPECT_NE(unfocused, plain) << "the separators must show in the painted value";

    edit->SetShowSeparator(true);
    // Entering the edit shows plain digits with the comma and selects them all.
    edit->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(edit->text(), QStringLiteral("1234567,89"));
    EXPECT_EQ(edit->selectedText(), edit->text());
}

// The text is set while the edit is unfocused. Entering parses "1.2,5x" as 12.5 and rewrites it
// with the default two decimals as "12,50" before OnEnter fires, then selects it.
TEST_F(NumEditTest, EnteringReformatsAndSelectsAllAndRaisesEnter) {
    other->setFocus(Qt::TabFocusReason);
    edit->setText(QStringLiteral("1.2,5x"));
    int entered = 0;
    QObject::connect(edit, &TNumEdit::OnEnter, [&] {
        ++entered;
        EXPECT_EQ(edit->text(), QStringLiteral("12,50")) << "the text is reformatted before OnEnter";
    });
    edit->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(entered, 1);
    EXPECT_EQ(edit->selectedText(), QStringLiteral("12,50"));
}

TEST_F(NumEditTest, FirstClickSelectsAllLaterClicksPlaceTheCaret) {
    edit->SetValue(1234.5);
    other->setFocus(Qt::TabFocusReason);
    // The click that brings the focus into the edit selects the whole text rather than placing the
    // caret.
    QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, QPoint(4, edit->height() / 2));
    ASSERT_TRUE(edit->hasFocus());
    EXPECT_EQ(edit->selectedText(), QStringLiteral("1234,50"));
    // Once the edit has focus, a click near its right edge places the caret and clears the
    // selection.
    QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, QPoint(edit->width() - 4, edit->height() / 2));
    EXPECT_FALSE(edit->hasSelectedText());
}

// The bounds are inclusive. "1", "10" and "5,5" let the focus go and raise OnExit once. "0" and
// "11" keep the focus, raise OnOutOfRange instead of OnExit, and select the text again.
TEST_F(NumEditTest, RangeCheckKeepsTheFocusAndSuppressesExit) {
    edit->SetMinValue(1);
    edit->SetMaxValue(10);
    int exits = 0;
    int outOfRange = 0;
    QObject::connect(edit, &TNumEdit::OnExit, [&] { ++exits; });
    QObject::connect(edit, &TNumEdit::OnOutOfRange, [&] { ++outOfRange; });
    const struct {
        const char* text;
        bool leaves;
    } cases[] = {{"0", false}, {"11", false}, {"1", true}, {"10", true}, {"5,5", true}};
    for (const auto& c : cases) {
        // Both counters are reset for each case so every row is judged on its own focus change.
        exits = outOfRange = 0;
        edit->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(edit->hasFocus());
        edit->setText(QString::fromUtf8(c.text));
        other->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(other->hasFocus(), c.leaves) << c.text;
        EXPECT_EQ(edit->hasFocus(), !c.leaves) << c.text;
        EXPECT_EQ(exits, c.leaves ? 1 : 0) << c.text;
        EXPECT_EQ(outOfRange, c.leaves ? 0 : 1) << c.text;
        if (!c.leaves) {
            EXPECT_EQ(edit->selectedText(), edit->text()) << c.text;
        }
        EXPECT_EQ(dialogs.beeps, 0) << "a receiver of OnOutOfRange replaces the beep";
    }
}

// With no receiver connected to OnOutOfRange, an out-of-range value beeps once. With bounds -5 and
// 0, both ends leave; "-6" and "1" each keep the focus and beep.
TEST_F(NumEditTest, RangeWithoutReceiverBeepsAndOneBoundAlsoTestsZero) {
    edit->SetMinValue(-5);
    edit->SetMaxValue(0);
    const struct {
        const char* text;
        bool leaves;
    } cases[] = {{"-5", true}, {"0", true}, {"-6", false}, {"1", false}};
    for (const auto& c : cases) {
        dialogs.beeps = 0;
        edit->setFocus(Qt::TabFocusReason);
        edit->setText(QString::fromUtf8(c.text));
        other->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(edit->hasFocus(), !c.leaves) << c.text;
        EXPECT_EQ(dialogs.beeps, c.leaves ? 0 : 1) << c.text;
    }
}

// OnKeyDown receives each key by reference, including Home. Setting it to 0 drops the key, so the
// 5 is lost and the 3 is typed, giving "123". Home still moves the caret to 0.
TEST_F(NumEditTest, KeyDownSeesEveryKeyAndCanDropIt) {
    prepare(QStringLiteral("12"), 2);
    QList<int> seen;
    QObject::connect(edit, &TNumEdit::OnKeyDown, [&](int& key, Qt::KeyboardModifiers) {
        seen << key;
        if (key == Qt::Key_5)
            key = 0;
    });
    QTest::keyClick(edit, Qt::Key_5);
    QTest::keyClick(edit, Qt::Key_3);
    QTest::keyClick(edit, Qt::Key_Home);
    EXPECT_EQ(seen, (QList<int>{Qt::Key_5, Qt::Key_3, Qt::Key_Home}));
    EXPECT_EQ(edit->text(), QStringLiteral("123"));
    EXPECT_EQ(edit->cursorPosition(), 0);
}

// OnKeyPress may replace the character before the filter sees it. Here 'x', which would beep,
// becomes '7' and is typed.
TEST_F(NumEditTest, KeyPressCanChangeTheCharacterBeforeFiltering) {
    prepare(QStringLiteral("12"), 2);
    QObject::connect(edit, &TNumEdit::OnKeyPress, [](QChar& key) {
        if (key == u'x')
            key = u'7';
    });
    QTest::keyClick(edit, Qt::Key_X);
    EXPECT_EQ(edit->text(), QStringLiteral("127"));
    EXPECT_EQ(dialogs.beeps, 0);
}

// In a 40-pixel box with no decimals, twenty 8s do not all fit. The typed text must fit the width,
// and one more digit would reach past the width less 12 pixels, so digits were refused only when
// the box was nearly full.
TEST_F(NumEditTest, TypingStopsAtTheWidthOfTheBox) {
    edit->setFixedWidth(40);
    edit->SetDecimals(0);
    prepare(QString(), 0);
    for (int i = 0; i < 20; ++i)
        QTest::keyClick(edit, Qt::Key_8);
    const QString typed = edit->text();
    ASSERT_FALSE(typed.isEmpty());
    EXPECT_LT(typed.size(), 20);
    EXPECT_LE(edit->fontMetrics().horizontalAdvance(typed), edit->width());
    EXPECT_GT(edit->fontMetrics().horizontalAdvance(typed + u'8'), edit->width() - 12)
        << "the box takes digits until it is full";
}

TEST_F(NumEditTest, AlignmentFollowsTheProperty) {
    const struct {
        TAlignment alignment;
        Qt::Alignment horizontal;
    } cases[] = {{TAlignment::taLeftJustify, Qt::AlignLeft},
                 {TAlignment::taCenter, Qt::AlignHCenter},
                 {TAlignment::taRightJustify, Qt::AlignRight}};
    // The focus moves away so each grab shows the unfocused painting of the value.
    edit->SetValue(5);
    other->setFocus(Qt::TabFocusReason);
    QList<QImage> images;
    for (const auto& c : cases) {
        edit->SetAlignment(c.alignment);
        // Each TAlignment must map to its Qt horizontal flag. The images, compared only with their
        // neighbours, show the painted value moving too.
        EXPECT_EQ(edit->alignment() & Qt::AlignHorizontal_Mask, c.horizontal);
        images << edit->grab().toImage();
    }
    EXPECT_NE(images[0], images[1]);
    EXPECT_NE(images[1], images[2]);
}

} // namespace
