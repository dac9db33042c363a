// The preview window over a small multi-page report held in memory: opening and lazy generation,
// keyboard navigation, zoom choices, menu shortcuts, closing, and the page-number conversion error.
#include "base/errors.h"
#include "preview/numedit.h"
#include "preview/preview.h"
#include "preview/viewer.h"
#include "report/report.h"
#include "report/screendevice.h"
#include "scripteddialogs.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>

using namespace ctb;

namespace {

// A 150 x 250 mm page: 10 mm header, 5 mm footer, 4 mm lines -> 56 lines a page.
std::unique_ptr<TppReport> makeReport(int lines, bool withData = true) {
    // The definition uses data source "Q" with one column, LINHA. The arithmetic behind 56 lines
    // is 250 − 5 − 5 margins = 240, less 10 header and 5 footer = 225, and 225 / 4 = 56.25.
    auto report = std::make_unique<TppReport>();
    report->setDefinition(report::ReportDefinition::fromJson(R"({
      "page": {"width": 150, "height": 250, "margins": {"left": 5, "top": 5, "right": 5, "bottom": 5}},
      "dataSource": "Q",
      "pageHeader": {"height": 10, "elements": [{"type": "label", "name": "lblTitulo", "text": "Relatório de teste", "left": 0, "top": 1}]},
      "detail": {"height": 4, "elements": [{"type": "dbtext", "name": "txtLinha", "column": "LINHA", "left": 10, "top": 0}]},
      "pageFooter": {"height": 5, "elements": [{"type": "systemvariable", "name": "pg", "variable": "pageNo", "left": 80, "top": 0.5}]}
    })"));
    QVector<QVector<QVariant>> rows;
    for (int i = 1; i <= lines; ++i)
        rows.append({QStringLiteral("Linha %1").arg(i)});
    // When withData is false, nothing is registered under "Q", so generating the report fails for
    // lack of its data source.
    if (withData)
        report->setDataSource(QStringLiteral("Q"), std::make_shared<report::MemoryDataSource>(
                                                       QStringList{QStringLiteral("LINHA")}, rows));
    // The tests follow generation through report->screenDevice().
    report->DeviceType = TppReport::dtScreen;
    return report;
}

// 200 lines at 56 a page fill three pages (168 lines) and put the last 32 on a fourth.
constexpr int kLines = 200; // four pages

// Polls the condition while processing events for up to ten seconds and returns whether it became
// true, so the report can generate meanwhile.
bool waitFor(const std::function<bool()>& condition) {
    return QTest::qWaitFor(condition, 10000);
}

// While it lives, the message of every exception passed to the global handler is appended to
// errors. The destructor removes the handler, so a recorder must not outlive its test.
struct ErrorRecorder {
    QStringList errors;
    ErrorRecorder() {
        setExceptionHandler([this](QObject*, const std::exception& e) { errors << messageOf(e); });
    }
    ~ErrorRecorder() { clearExceptionHandler(); }
};

// Each test gets the pt_BR locale, a fresh four-page report and one queued "cancel" answer for a
// print dialog. As in the edit tests, dialogs and dialogScope come before window, so they outlive
// it.
class PreviewTest : public ::testing::Test {
protected:
    void SetUp() override {
        previousLocale = QLocale();
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        report = makeReport(kLines);
        dialogs.printAnswers.enqueue(false); // a print dialog, if any, is cancelled
    }
    void TearDown() override { QLocale::setDefault(previousLocale); }

    // Shows the window (not modally), lets activation focus the page box and waits for every page.
    // Maximised, as Execute shows it, unless a test needs a window of a given size whatever the
    // screen's.
    void showAndGenerate(QSize size = {}) {
        // The viewer gets the report before the window shows, so activation has something to
        // generate.
        window.ppViewer1->SetReport(report.get());
        if (size.isValid()) {
            window.resize(size);
            window.show();
        } else {
            window.showMaximized();
        }
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        // IsExecuted alone is not enough, because pages appear while generation goes on. The wait
        // also needs the report stopped and the screen device complete.
        ASSERT_TRUE(waitFor([&] {
            return window.IsExecuted() && !report->isGenerating() && report->screenDevice()->isComplete();
        }));
        // 200 lines at 56 a page give the four pages the navigation tables rely on.
        ASSERT_EQ(window.ppViewer1->PageCount(), 4);
    }

    QScrollBar* vertical() const { return window.ppViewer1->VerticalScrollBar(); }
    QScrollBar* horizontal() const { return window.ppViewer1->HorizontalScrollBar(); }

    // setCurrentIndex does not emit activated, which a user's choice in the list raises, so the
    // signal is emitted by hand. The list gets the focus first, as it would when clicked; the
    // tests then check that the focus returns to the page box.
    void chooseZoom(const QString& text) {
        const int index = window.AdrockComboBox1->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        window.AdrockComboBox1->setFocus(Qt::TabFocusReason);
        window.AdrockComboBox1->setCurrentIndex(index);
        emit window.AdrockComboBox1->activated(index); // what a choice in the list raises
    }

    QLocale previousLocale;
    test::ScriptedDialogs dialogs;
    test::ScriptedDialogs::Scope dialogScope{dialogs};
    std::unique_ptr<TppReport> report;
    TF_Preview window;
};

// Execute runs a modal loop and returns only when the window closes. The checks therefore run from
// a zero-delay timer inside that loop.
TEST_F(PreviewTest, ExecuteOpensMaximisedGeneratesAndReturnsWhenClosed) {
    int started = 0;
    QObject::connect(report->screenDevice(), &report::ScreenDevice::started, [&] { ++started; });
    bool firstPageSeenWhileGenerating = false;
    // Records whether page 1 was shown, with the page box at 1 and a status starting "Gerando",
    // while the report was still generating.
    QObject::connect(window.ppViewer1, &TppViewer::OnPageChange, [&] {
        if (window.ppViewer1->AbsolutePageNo() == 1 && !firstPageSeenWhileGenerating)
            firstPageSeenWhileGenerating = report->isGenerating() && window.NumEdit1->Value() == 1.0 &&
                                           window.L_Status->text().startsWith(QStringLiteral("Gerando"));
    });
    bool checked = false;
    QTimer::singleShot(0, &window, [&] {
        // The checks sit in an inner lambda so that a failing ASSERT returns only from it.
        // window.close() still runs, and Execute returns instead of hanging.
        [&] {
            EXPECT_TRUE(window.windowState().testFlag(Qt::WindowMaximized));
            EXPECT_TRUE(window.isModal());
            EXPECT_EQ(window.AdrockComboBox1->currentText(), QStringLiteral("Largura da Página"));
            EXPECT_EQ(window.ppViewer1->ZoomSetting(), TppZoomSettingType::zsPageWidth);
            ASSERT_TRUE(waitFor([&] { return report->screenDevice()->isComplete(); }));
            EXPECT_TRUE(window.NumEdit1->hasFocus());
            EXPECT_TRUE(window.IsExecuted());
            EXPECT_EQ(window.ppViewer1->PageCount(), 4);
            EXPECT_EQ(window.ppViewer1->AbsolutePageNo(), 1);
            EXPECT_FALSE(window.L_Status->text().isEmpty());
            EXPECT_EQ(window.L_Status->text(), window.ppViewer1->Status());
            checked = true;
        }();
        window.close();
    });
    window.Execute(report.get());
    EXPECT_TRUE(checked);
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(firstPageSeenWhileGenerating) << "the first page shows before the last one is generated";
    EXPECT_EQ(started, 1);

    // A second showing generates again, once.
    QTimer::singleShot(0, &window, [&] {
        // The second Execute must start the screen device exactly once more; the wait ends when
        // started reaches 2 and the pages are complete.
        waitFor([&] { return started == 2 && report->screenDevice()->isComplete(); });
        window.close();
    });
    window.Execute(report.get());
    EXPECT_EQ(started, 2);
}

// After the first generation, moving the focus out of the page box and back, or choosing a zoom,
// must not start another run. qWait gives any queued start time to show.
TEST_F(PreviewTest, LaterFocusEntriesDoNotGenerateAgain) {
    int started = 0;
    QObject::connect(report->screenDevice(), &report::ScreenDevice::started, [&] { ++started; });
    showAndGenerate();
    ASSERT_EQ(started, 1);
    window.AdrockComboBox1->setFocus(Qt::TabFocusReason);
    window.NumEdit1->setFocus(Qt::TabFocusReason);
    chooseZoom(QStringLiteral("50%"));
    ASSERT_TRUE(window.NumEdit1->hasFocus());
    QTest::qWait(50);
    EXPECT_EQ(started, 1);
    EXPECT_FALSE(report->isGenerating());
}

// 4000 lines at 56 a page would make 72 pages. Closing at the first page change during generation
// must stop it. Execute returns with generation stopped and fewer than 4000 / 56 = 71 pages made
// (integer division).
TEST_F(PreviewTest, ClosingWhileGeneratingStopsTheGeneration) {
    report = makeReport(4000); // over seventy pages
    bool closedEarly = false;
    // The user closes the window as soon as the first page shows, while the rest is being generated.
    QObject::connect(window.ppViewer1, &TppViewer::OnPageChange, [&] {
        if (!closedEarly && report->isGenerating()) {
            closedEarly = true;
            window.close();
        }
    });
    window.Execute(report.get());
    ASSERT_TRUE(closedEarly);
    EXPECT_FALSE(report->isGenerating());
    EXPECT_LT(report->screenDevice()->pageCount(), 4000 / 56);
}

// The failed generation reaches the handler with a message naming "Fonte de dados", leaves the
// window open and IsExecuted false. After a one-row source is added, a new entry into the page box
// generates one page with no second error.
TEST_F(PreviewTest, GenerationErrorReachesTheHandlerAndALaterEntryTriesAgain) {
    ErrorRecorder recorder;
    report = makeReport(kLines, false); // its data source is missing
    window.ppViewer1->SetReport(report.get());
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ASSERT_TRUE(waitFor([&] { return !recorder.errors.isEmpty(); }));
    EXPECT_TRUE(recorder.errors.first().contains(QStringLiteral("Fonte de dados")))
        << recorder.errors.first().toStdString();
    EXPECT_FALSE(window.IsExecuted());
    EXPECT_TRUE(window.isVisible());

    report->setDataSource(QStringLiteral("Q"), std::make_shared<report::MemoryDataSource>(
                                                   QStringList{QStringLiteral("LINHA")},
                                                   QVector<QVector<QVariant>>{{QStringLiteral("única")}}));
    window.AdrockComboBox1->setFocus(Qt::TabFocusReason);
    window.NumEdit1->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(
        waitFor([&] { return report->screenDevice()->isComplete() && window.ppViewer1->PageCount() == 1; }));
    EXPECT_TRUE(window.IsExecuted());
    EXPECT_EQ(recorder.errors.size(), 1);
}

// Where the vertical scroll bar stands before the key: at 0, at its maximum, or at half the
// maximum.
enum class Pos { Top, Bottom, Middle };

struct NavCase {
    const char* name;
    int startPage;
    Pos start;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    int page;
    int expectedV; // -1: bottom (maximum), -2: maximum minus ten steps, -3: maximum minus one step
};

// With the asserted step of 20, PageDown from the top of a page scrolls ten steps to 200, and Down
// scrolls one step to 20. At the top of a page, PageUp goes to the bottom of the previous page. At
// the bottom, PageDown goes to the top of the next page.
const NavCase navCases[] = {
    {"PageDown at the bottom shows the top of the next page", 2, Pos::Bottom, Qt::Key_PageDown,
     Qt::NoModifier, 3, 0},
    {"PageDown elsewhere scrolls ten lines", 2, Pos::Top, Qt::Key_PageDown, Qt::NoModifier, 2, 200},
    {"PageUp at the top shows the bottom of the previous page", 2, Pos::Top, Qt::Key_PageUp, Qt::NoModifier,
     1, -1},
    {"PageUp elsewhere scrolls ten lines up", 2, Pos::Bottom, Qt::Key_PageUp, Qt::NoModifier, 2, -2},
    {"Ctrl+Home goes to the first page", 3, Pos::Middle, Qt::Key_Home, Qt::ControlModifier, 1, 0},
    {"Ctrl+End goes to the last page", 1, Pos::Top, Qt::Key_End, Qt::ControlModifier, 4, 0},
    {"Ctrl+Shift+Home only scrolls to the top", 3, Pos::Bottom, Qt::Key_Home,
     Qt::ControlModifier | Qt::ShiftModifier, 3, 0},
    {"Ctrl+Shift+End only scrolls to the bottom", 3, Pos::Top, Qt::Key_End,
     Qt::ControlModifier | Qt::ShiftModifier, 3, -1},
    {"Home scrolls to the top", 2, Pos::Bottom, Qt::Key_Home, Qt::NoModifier, 2, 0},
    {"End scrolls to the bottom", 2, Pos::Top, Qt::Key_End, Qt::NoModifier, 2, -1},
    {"Down scrolls one line", 2, Pos::Top, Qt::Key_Down, Qt::NoModifier, 2, 20},
    {"Up scrolls one line up", 2, Pos::Bottom, Qt::Key_Up, Qt::NoModifier, 2, -3},
    {"Up at the top stays there", 2, Pos::Top, Qt::Key_Up, Qt::NoModifier, 2, 0},
    {"Down at the bottom stays there", 2, Pos::Bottom, Qt::Key_Down, Qt::NoModifier, 2, -1},
    {"PageDown at the bottom of the last page stays", 4, Pos::Bottom, Qt::Key_PageDown, Qt::NoModifier, 4, 0},
};

class PreviewNavigation : public PreviewTest, public ::testing::WithParamInterface<NavCase> {};

TEST_P(PreviewNavigation, KeysInThePageBoxMoveTheView) {
    const NavCase& c = GetParam();
    showAndGenerate();
    ASSERT_TRUE(window.NumEdit1->hasFocus());
    // The step is asserted at 20 because the table's 200 and 20 are absolute values. The maximum
    // must exceed ten steps, so PageUp from the bottom lands at maximum − 200 instead of clamping
    // at 0.
    const int step = vertical()->singleStep();
    ASSERT_EQ(step, 20);
    ASSERT_GT(vertical()->maximum(), 10 * step) << "the page must be taller than the view";
    window.ppViewer1->GotoPage(c.startPage);
    ASSERT_EQ(window.ppViewer1->AbsolutePageNo(), c.startPage);
    const int max = vertical()->maximum();
    vertical()->setValue(c.start == Pos::Top ? 0 : c.start == Pos::Bottom ? max : max / 2);

    QTest::keyClick(window.NumEdit1, c.key, c.mods);

    EXPECT_EQ(window.ppViewer1->AbsolutePageNo(), c.page);
    EXPECT_EQ(window.NumEdit1->Value(), double(c.page));
    // The table's negative codes are resolved against the maximum read after the key, for the page
    // then shown.
    const int expected = c.expectedV == -1   ? vertical()->maximum()
                         : c.expectedV == -2 ? vertical()->maximum() - 10 * step
                         : c.expectedV == -3 ? vertical()->maximum() - step
                                             : c.expectedV;
    EXPECT_EQ(vertical()->value(), expected);
    EXPECT_TRUE(window.NumEdit1->hasFocus());
}

INSTANTIATE_TEST_SUITE_P(Table, PreviewNavigation, ::testing::ValuesIn(navCases),
                         [](const ::testing::TestParamInfo<NavCase>& info) {
                             QString name = QString::fromUtf8(info.param.name);
                             for (QChar& ch : name)
                                 if (!ch.isLetterOrNumber())
                                     ch = u'_';
                             return name.toStdString();
                         });

// Right scrolls one singleStep. The first Left returns to 0, and the second clamps there.
TEST_F(PreviewTest, LeftAndRightScrollSidewaysByOneStep) {
    // At 150 % the 150 mm page is about 850 pixels wide: a 700-pixel window scrolls sideways on any
    // screen.
    showAndGenerate(QSize(700, 600));
    ASSERT_EQ(window.size(), QSize(700, 600));
    chooseZoom(QStringLiteral("150%"));
    ASSERT_TRUE(window.NumEdit1->hasFocus());
    ASSERT_GT(horizontal()->maximum(), horizontal()->singleStep());
    QTest::keyClick(window.NumEdit1, Qt::Key_Right);
    EXPECT_EQ(horizontal()->value(), horizontal()->singleStep());
    QTest::keyClick(window.NumEdit1, Qt::Key_Left);
    QTest::keyClick(window.NumEdit1, Qt::Key_Left);
    EXPECT_EQ(horizontal()->value(), 0);
}

// Enter and Tab both go to the typed page. Enter keeps the focus in the box; Tab moves it to the
// zoom list.
TEST_F(PreviewTest, TypedPageIsShownOnEnterAndOnLeaving) {
    showAndGenerate();
    QTest::keyClicks(window.NumEdit1, QStringLiteral("3"));
    QTest::keyClick(window.NumEdit1, Qt::Key_Return);
    EXPECT_EQ(window.ppViewer1->AbsolutePageNo(), 3);
    EXPECT_TRUE(window.NumEdit1->hasFocus());

    window.NumEdit1->selectAll();
    QTest::keyClicks(window.NumEdit1, QStringLiteral("2"));
    QTest::keyClick(window.NumEdit1, Qt::Key_Tab);
    EXPECT_EQ(window.ppViewer1->AbsolutePageNo(), 2);
    EXPECT_TRUE(window.AdrockComboBox1->hasFocus());

    // A number beyond the last page stops at the last page and the box shows where the view stands.
    window.NumEdit1->setFocus(Qt::TabFocusReason);
    // LastPage first, so the box has been on page 4 when 9 is typed.
    window.ppViewer1->LastPage();
    window.NumEdit1->selectAll();
    QTest::keyClicks(window.NumEdit1, QStringLiteral("9"));
    QTest::keyClick(window.NumEdit1, Qt::Key_Return);
    EXPECT_EQ(window.ppViewer1->AbsolutePageNo(), 4);
    EXPECT_EQ(window.NumEdit1->text(), QStringLiteral("4"));
}

// 99999999999 is past the largest 32-bit int, 2147483647. Enter must raise exactly one error
// naming the number, and leave the view on page 2 with the focus still in the box.
TEST_F(PreviewTest, PageNumberBeyondTheIntegerRangeIsAConversionError) {
    ErrorRecorder recorder;
    showAndGenerate();
    window.ppViewer1->GotoPage(2);
    // Too many digits to type into the small box; a paste can still bring them.
    window.NumEdit1->setText(QStringLiteral("99999999999"));
    QTest::keyClick(window.NumEdit1, Qt::Key_Return);
    ASSERT_EQ(recorder.errors.size(), 1);
    EXPECT_TRUE(recorder.errors.first().contains(QStringLiteral("99999999999")))
        << recorder.errors.first().toStdString();
    EXPECT_EQ(window.ppViewer1->AbsolutePageNo(), 2);
    EXPECT_TRUE(window.NumEdit1->hasFocus());
}

TEST_F(PreviewTest, ZoomChoices) {
    showAndGenerate();
    const double dpi = window.ppViewer1->logicalDpiX();
    // full is the scale at 100 %. Each percentage item expects full × percent / 100; for example
    // 50 % halves it. The whole-page and page-width items depend on the window, so only their
    // setting is checked.
    const double full = report::ScreenDevice::pixelsPerMm(100, dpi);
    const struct {
        const char* item;
        TppZoomSettingType setting;
        int percent; // 0: depends on the window
    } cases[] = {
        {"Tamanho Normal", TppZoomSettingType::zsPercentage, 100},
        {"100%", TppZoomSettingType::zsPercentage, 100},
        {"10%", TppZoomSettingType::zsPercentage, 10},
        {"25%", TppZoomSettingType::zsPercentage, 25},
        {"50%", TppZoomSettingType::zsPercentage, 50},
        {"75%", TppZoomSettingType::zsPercentage, 75},
        {"150%", TppZoomSettingType::zsPercentage, 150},
        {"Página Inteira", TppZoomSettingType::zsWholePage, 0},
        {"Largura da Página", TppZoomSettingType::zsPageWidth, 0},
    };
    for (const auto& c : cases) {
        const QString item = QString::fromUtf8(c.item);
        chooseZoom(item);
        EXPECT_EQ(window.ppViewer1->ZoomSetting(), c.setting) << c.item;
        if (c.percent > 0) {
            EXPECT_EQ(window.ppViewer1->ZoomPercentage(), c.percent) << c.item;
            EXPECT_DOUBLE_EQ(window.ppViewer1->PixelsPerMm(), full * c.percent / 100) << c.item;
        }
        EXPECT_TRUE(window.NumEdit1->hasFocus()) << c.item;
    }
    // Whole page fits the view both ways; page width fills the width only.
    const QSize view = window.ppViewer1->PageView()->size();
    chooseZoom(QStringLiteral("Página Inteira"));
    EXPECT_EQ(vertical()->maximum(), 0);
    EXPECT_EQ(horizontal()->maximum(), 0);
    EXPECT_LT(window.ppViewer1->PixelsPerMm() * 100, view.height());
    chooseZoom(QStringLiteral("Largura da Página"));
    EXPECT_GT(vertical()->maximum(), 0);
    EXPECT_EQ(horizontal()->maximum(), 0);
}

// A viewer with no report shows neither scroll bar.
TEST_F(PreviewTest, VerticalScrollBarOnlyWhenThereIsSomethingToScroll) {
    {
        // No page at all: nothing to scroll.
        TppViewer empty;
        empty.resize(400, 300);
        empty.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&empty));
        QCoreApplication::processEvents();
        EXPECT_FALSE(empty.VerticalScrollBar()->isVisibleTo(&empty));
        EXPECT_FALSE(empty.HorizontalScrollBar()->isVisibleTo(&empty));
    }
    // isVisibleTo is measured against the viewer, so the result depends only on the viewer and not
    // on whether the window is on screen.
    const auto barShown = [&] { return vertical()->isVisibleTo(window.ppViewer1); };
    window.ppViewer1->SetReport(report.get());
    window.resize(800, 600);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(waitFor([&] { return window.IsExecuted() && report->screenDevice()->isComplete(); }));
    // At page width the 250 mm page is taller than the 600-pixel window; the whole page is not.
    chooseZoom(QStringLiteral("Largura da Página"));
    EXPECT_TRUE(waitFor(barShown));
    EXPECT_GT(vertical()->maximum(), 0);
    // The page-width scale is kept to check that the bar coming back does not change it.
    const double pageWidthScale = window.ppViewer1->PixelsPerMm();
    chooseZoom(QStringLiteral("Página Inteira"));
    EXPECT_TRUE(waitFor([&] { return !barShown(); }));
    EXPECT_EQ(vertical()->maximum(), 0);
    // Back at page width the bar returns and the page keeps its scale: the page is laid out for
    // the width that leaves room for the bar, so showing the bar never changes it.
    chooseZoom(QStringLiteral("Largura da Página"));
    EXPECT_TRUE(waitFor(barShown));
    EXPECT_DOUBLE_EQ(window.ppViewer1->PixelsPerMm(), pageWidthScale);
}

// Every caption of the window reads whole at the size it was designed for: the toolbar buttons'
// captions under their pictures and the longest entry of the zoom list.
TEST_F(PreviewTest, CaptionsAndTheZoomListFitTheirDesignedSizes) {
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Each button must be 65 × 50. Its caption, without the '&' mnemonic marker, must fit the
    // width less 4, and the icon height plus one text line must fit the height less 4.
    for (QToolButton* button : {window.B_Sair, window.B_Imprime}) {
        SCOPED_TRACE(button->objectName().toStdString());
        EXPECT_EQ(button->size(), QSize(65, 50));
        const QFontMetrics metrics(button->font());
        QString caption = button->text();
        caption.remove(QLatin1Char('&'));
        EXPECT_LE(metrics.horizontalAdvance(caption), button->width() - 4);
        EXPECT_LE(button->iconSize().height() + metrics.height(), button->height() - 4);
    }
    QComboBox* zoom = window.AdrockComboBox1;
    EXPECT_EQ(zoom->size(), QSize(124, 22));
    // The style computes the area where a non-editable combo box draws its current item; the
    // longest item must fit inside it.
    QStyleOptionComboBox option;
    option.initFrom(zoom);
    option.editable = false;
    const QRect field =
        zoom->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, zoom);
    const QFontMetrics metrics(zoom->font());
    int longest = 0;
    for (int i = 0; i < zoom->count(); ++i)
        longest = std::max(longest, metrics.horizontalAdvance(zoom->itemText(i)));
    // The longest item must be the page-width entry, so the fit check covers the widest caption.
    EXPECT_EQ(longest, metrics.horizontalAdvance(QStringLiteral("Largura da Página")));
    EXPECT_LE(longest, field.width())
        << "the field is " << field.width() << " pixels wide, font " << zoom->font().toString().toStdString();
    EXPECT_EQ(zoom->font().family(), QStringLiteral("Liberation Sans"));
    // Each label must be at least as wide as its text in its own font.
    for (QLabel* label : {window.Label2, window.Label3})
        EXPECT_GE(label->width(), QFontMetrics(label->font()).horizontalAdvance(label->text()));
    EXPECT_EQ(window.font().family(), QStringLiteral("Liberation Sans"));
}

// Showing moves the zoom list back to index 0 but does not apply that item. The viewer keeps the
// 10 % set beforehand.
TEST_F(PreviewTest, ShowingSelectsTheFirstZoomItemWithoutApplyingIt) {
    window.AdrockComboBox1->setCurrentIndex(3);
    window.ppViewer1->SetZoomPercentage(10);
    showAndGenerate();
    EXPECT_EQ(window.AdrockComboBox1->currentIndex(), 0);
    EXPECT_EQ(window.ppViewer1->ZoomSetting(), TppZoomSettingType::zsPercentage);
    EXPECT_EQ(window.ppViewer1->ZoomPercentage(), 10);
}

TEST_F(PreviewTest, MenuShortcutsActFromAnyControl) {
    showAndGenerate();
    ASSERT_TRUE(window.NumEdit1->hasFocus());
    window.NumEdit1->selectAll();
    QTest::keyClicks(window.NumEdit1, QStringLiteral("3"));

    // Ctrl+Z from the box focuses the zoom list. The box's leaving logic then goes to the typed
    // page 3 rather than undoing the typing.
    QTest::keyClick(window.NumEdit1, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(window.AdrockComboBox1->hasFocus()) << "Ctrl+Z focuses the zoom list";
    EXPECT_EQ(window.ppViewer1->AbsolutePageNo(), 3) << "leaving the box went to the typed page (no undo)";

    QTest::keyClick(window.AdrockComboBox1, Qt::Key_G, Qt::ControlModifier);
    EXPECT_TRUE(window.NumEdit1->hasFocus()) << "Ctrl+G focuses the page box";

    // Ctrl+P records one print request covering four pages; the answer queued in SetUp cancels it.
    QTest::keyClick(window.NumEdit1, Qt::Key_P, Qt::ControlModifier);
    ASSERT_EQ(dialogs.printRequests.size(), 1) << "Ctrl+P prints through the engine's print dialog";
    EXPECT_EQ(dialogs.printRequests.first().maxPage, 4);

    QTest::keyClick(window.AdrockComboBox1, Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible()) << "Esc closes the window";
}

TEST_F(PreviewTest, ToolbarButtonsNavigateAndClose) {
    showAndGenerate();
    const struct {
        QToolButton* button;
        int page;
    } cases[] = {{window.SpeedButton6, 4},
                 {window.SpeedButton4, 3},
                 {window.SpeedButton3, 1},
                 {window.SpeedButton5, 2}};
    for (const auto& c : cases) {
        c.button->click();
        EXPECT_EQ(window.ppViewer1->AbsolutePageNo(), c.page) << c.button->objectName().toStdString();
        EXPECT_EQ(window.NumEdit1->Value(), double(c.page));
        EXPECT_EQ(window.L_Status->text(), QStringLiteral("Página %1 de 4").arg(c.page));
    }
    // One print request is recorded, answered by the "cancel" queued in SetUp.
    window.B_Imprime->click();
    EXPECT_EQ(dialogs.printRequests.size(), 1);
    window.B_Sair->click();
    EXPECT_FALSE(window.isVisible());
}

// An empty caption marks a separator row, which has no shortcut. isSeparator is checked against
// that empty caption.
TEST_F(PreviewTest, MenuItemsInOrder) {
    const struct {
        const char* name;
        const char* caption;
        QKeySequence shortcut;
    } expected[] = {
        {"Imprime1", "Imprime", QKeySequence(Qt::CTRL | Qt::Key_P)},
        {"N1", "", QKeySequence()},
        {"Irparapgina1", "Ir para página ...", QKeySequence(Qt::CTRL | Qt::Key_G)},
        {"Zoom1", "Zoom", QKeySequence(Qt::CTRL | Qt::Key_Z)},
        {"Localizar1", "Localizar texto ...", QKeySequence(Qt::CTRL | Qt::Key_F)},
        {"Proxima1", "Próxima ocorrência", QKeySequence(Qt::Key_F3)},
        {"Anterior1", "Ocorrência anterior", QKeySequence(Qt::SHIFT | Qt::Key_F3)},
        {"N3", "", QKeySequence()},
        {"Sair1", "Sair", QKeySequence(Qt::Key_Escape)},
    };
    const QList<QAction*> actions = window.PopupMenu1->actions();
    // The count must match before indexing, so a missing action cannot read past expected.
    ASSERT_EQ(actions.size(), int(std::size(expected)));
    for (int i = 0; i < actions.size(); ++i) {
        EXPECT_EQ(actions[i]->objectName(), QString::fromUtf8(expected[i].name));
        EXPECT_EQ(actions[i]->text(), QString::fromUtf8(expected[i].caption));
        EXPECT_EQ(actions[i]->shortcut(), expected[i].shortcut);
        EXPECT_EQ(actions[i]->isSeparator(), expected[i].caption[0] == '\0');
    }
}

} // namespace
