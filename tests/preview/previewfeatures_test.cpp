// The preview's outline, thumbnails and text search on a 200-page report, the page box that grows
// with the page count, and printing that asks first and then prints while the window stays alive.
#include "preview/numedit.h"
#include "preview/preview.h"
#include "preview/previewpanels.h"
#include "preview/viewer.h"
#include "report/report.h"
#include "report/screendevice.h"
#include "scripteddialogs.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace ctb;

namespace {

// Drives the preview window over a report of 200 pages, each with 56 detail lines, to check four
// features: the outline tree, the thumbnail list, text search with its hit counter and shortcuts,
// and the page-number box. It also checks printing from the preview. Most tests build the report
// with makeReport, give it to the window's viewer and wait up to a minute for the screen device to
// finish. The fixture switches the default locale to Brazilian Portuguese for each test, so
// grouped numbers such as "1.200" are formatted that way. Dialogs go through ScriptedDialogs,
// which answers them without showing anything.
constexpr int kLinesPerPage = 56; // 150 x 250 mm page, 10 mm header, 5 mm footer, 4 mm lines
// 200 x 56 = 11200 detail lines fill exactly 200 pages, so the last page is full and no page 201
// appears.
constexpr int kPages = 200;

// The layout has a 10 mm title header, one 4 mm detail line per data row and a 5 mm footer that
// prints the page number. The rows hold "Linha 1" to "Linha <lines>", and each search test relies
// on where these fall.
std::unique_ptr<TppReport> makeReport(int lines) {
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
    report->setDataSource(QStringLiteral("Q"), std::make_shared<report::MemoryDataSource>(
                                                   QStringList{QStringLiteral("LINHA")}, rows));
    // With the screen device chosen, giving the report to the viewer and showing the window is
    // what generates the pages.
    report->DeviceType = TppReport::dtScreen;
    return report;
}

bool waitFor(const std::function<bool()>& condition) {
    // The 60-second limit makes a generation that never ends fail the assertion instead of hanging
    // the run.
    return QTest::qWaitFor(condition, 60000);
}

class PreviewFeatures : public ::testing::Test {
protected:
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }
    void TearDown() override { QLocale::setDefault(saved); }

    // The default of 11200 lines gives the full 200 pages. Smaller counts give fewer pages; for
    // example, 3 x 56 lines give 3 pages.
    void showAndGenerate(int lines = kPages * kLinesPerPage) {
        report = makeReport(lines);
        window.ppViewer1->SetReport(report.get());
        window.showMaximized();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        // Generation runs while events are processed, so the test waits until the window reports
        // it ran and the screen device holds every page.
        ASSERT_TRUE(waitFor([&] { return window.IsExecuted() && report->screenDevice()->isComplete(); }));
    }
    void search(const QString& text) {
        window.EdtPesquisa->setFocus();
        // Clearing first makes each call a new search, not text appended to the previous one.
        window.EdtPesquisa->clear();
        // Typing key by key, rather than setting the text, exercises the search that runs as the
        // user types.
        QTest::keyClicks(window.EdtPesquisa, text);
    }

    // Default-constructed before SetUp runs, so it holds the locale that was default before the
    // test, and TearDown restores it.
    QLocale saved;
    test::ScriptedDialogs dialogs;
    // Members are destroyed in reverse order. The window goes first, while the report it points to
    // and the scripted dialogs still exist.
    test::ScriptedDialogs::Scope dialogScope{dialogs};
    std::unique_ptr<TppReport> report;
    TF_Preview window;
};

TEST_F(PreviewFeatures, OutlineHasANodePerPageAndGoesToThePagePicked) {
    showAndGenerate();
    ASSERT_EQ(window.ppViewer1->PageCount(), kPages);
    QTreeWidgetItem* root = window.ppOutline->reportNode();
    ASSERT_EQ(root->childCount(), kPages);
    EXPECT_EQ(root->text(0), QStringLiteral("Relatório"));
    EXPECT_EQ(root->child(0)->text(0), QStringLiteral("Página 1"));
    EXPECT_EQ(root->child(kPages - 1)->text(0), QStringLiteral("Página 200"));
    // Generation shows page 1 first, so its node starts selected.
    EXPECT_EQ(window.ppOutline->currentItem(), root->child(0)) << "the outline follows the page shown";

    // Row 57 counts from zero, so it is page 58.
    emit window.ppOutline->itemClicked(root->child(57), 0);
    EXPECT_EQ(window.ppViewer1->AbsolutePageNo(), 58);
    EXPECT_EQ(window.NumEdit1->Value(), 58.0);
    // Moving in the viewer must move the outline's selection too: page 59 is row 58.
    window.ppViewer1->NextPage();
    EXPECT_EQ(window.ppOutline->currentItem(), root->child(58));
}

TEST_F(PreviewFeatures, ThumbnailsShowEveryPageAndAreDrawnWhenSeen) {
    showAndGenerate();
    TppThumbnailModel* model = window.ppThumbnails->thumbnailModel();
    ASSERT_EQ(model->rowCount(), kPages);
    EXPECT_EQ(model->data(model->index(199), Qt::DisplayRole).toString(), QStringLiteral("200"));
    // Lets pending events run, so the thumbnails in view get drawn while the others stay undrawn.
    QTest::qWait(0);
    EXPECT_LT(model->renderedCount(), kPages) << "only the thumbnails in view are drawn";
    // Asking for the picture of row 199, which is far out of view, must still give a drawn
    // thumbnail.
    const QPixmap last = model->data(model->index(199), Qt::DecorationRole).value<QPixmap>();
    ASSERT_FALSE(last.isNull());
    EXPECT_EQ(last.width(), TppThumbnailModel::kThumbnailWidth);
    // Uses the same integer arithmetic as the height check, so rounding matches for the 150 x 250
    // mm page.
    EXPECT_EQ(last.height(), 250 * TppThumbnailModel::kThumbnailWidth / 150); // the page's proportions

    // Row 120 is page 121; the viewer's pages count from 1.
    emit window.ppThumbnails->clicked(model->index(120));
    EXPECT_EQ(window.ppViewer1->AbsolutePageNo(), 121);
    window.ppViewer1->GotoPage(7);
    EXPECT_EQ(window.ppThumbnails->currentIndex().row(), 6);
}

TEST_F(PreviewFeatures, SearchFindsEveryHitAndMovesAcrossPages) {
    showAndGenerate();
    // "Linha 1000" is line 1000 (page 18: 17 x 56 = 952 < 1000) and lines 10000..10009, which are
    // lines 33..42 of page 179 (178 x 56 = 9968): 11 hits, in any case of letters.
    for (const QString& text : {QStringLiteral("Linha 1000"), QStringLiteral("LINHA 1000")}) {
        // The loop runs twice to show that the search ignores case.
        SCOPED_TRACE(text.toStdString());
        // Going back to page 1 each time proves that the jump to page 18 comes from typing, not
        // from the earlier pass.
        window.ppViewer1->GotoPage(1);
        search(text);
        EXPECT_EQ(window.ppViewer1->SearchHitCount(), 11);
        EXPECT_EQ(window.ppViewer1->CurrentSearchHit(), 1);
        EXPECT_EQ(window.ppViewer1->AbsolutePageNo(), 18) << "typing goes to the first hit";
        EXPECT_EQ(window.L_Pesquisa->text(), QStringLiteral("1/11"));
        EXPECT_EQ(window.ppViewer1->SearchHitsOnPage(18).size(), 1);
        EXPECT_EQ(window.ppViewer1->SearchHitsOnPage(179).size(), 10);
        EXPECT_TRUE(window.ppViewer1->SearchHitsOnPage(1).isEmpty());
    }
    QTest::keyClick(window.EdtPesquisa, Qt::Key_Return); // next
    // Hit 2 is the first of the ten on page 179.
    EXPECT_EQ(window.ppViewer1->AbsolutePageNo(), 179);
    EXPECT_EQ(window.L_Pesquisa->text(), QStringLiteral("2/11"));
    QTest::keyClick(window.EdtPesquisa, Qt::Key_Return, Qt::ShiftModifier); // previous
    EXPECT_EQ(window.ppViewer1->AbsolutePageNo(), 18);
    // From hit 1, the previous-hit button goes round to hit 11, which is also on page 179.
    window.SpeedButton7->click(); // previous from the first wraps to the last
    EXPECT_EQ(window.ppViewer1->CurrentSearchHit(), 11);
    EXPECT_EQ(window.ppViewer1->AbsolutePageNo(), 179);
    window.SpeedButton8->click(); // and next from the last to the first
    EXPECT_EQ(window.ppViewer1->CurrentSearchHit(), 1);

    // F3 and Shift+F3 work from the page box too; Ctrl+F goes back to the search box.
    window.NumEdit1->setFocus();
    // The shortcut is sent to the page box, not the search box, so it must be handled at window
    // level.
    QTest::keyClick(window.NumEdit1, Qt::Key_F3);
    EXPECT_EQ(window.ppViewer1->CurrentSearchHit(), 2);
    QTest::keyClick(window.NumEdit1, Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(window.ppViewer1->CurrentSearchHit(), 1);
    QTest::keyClick(window.NumEdit1, Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(window.EdtPesquisa->hasFocus());

    search(QStringLiteral("inexistente"));
    EXPECT_EQ(window.ppViewer1->SearchHitCount(), 0);
    EXPECT_EQ(window.L_Pesquisa->text(), QStringLiteral("0/0"));
    // With no hits, the next-hit call reports failure instead of moving.
    EXPECT_FALSE(window.ppViewer1->FindNext());
}

TEST_F(PreviewFeatures, AHitMarksTheLettersFoundInsideTheirText) {
    showAndGenerate(3 * kLinesPerPage);
    const report::PageModel& model = report->screenDevice()->model();
    const report::Primitive* line = nullptr;
    // pages[1] is page 2 in the zero-based model.
    for (const auto& p : model.pages[1].items)
        if (p.text == QStringLiteral("Linha 100"))
            line = &p;
    ASSERT_NE(line, nullptr);
    // "100" is the end of "Linha 100" (and of nothing else on page 2: lines 57..112)
    search(QStringLiteral("100"));
    ASSERT_EQ(window.ppViewer1->SearchHitsOnPage(2).size(), 1);
    const QRectF hit = window.ppViewer1->SearchHitsOnPage(2).first();
    // The line's box and the hit are both in millimetres, so the mark must begin past "Linha " and
    // not at the line's left edge.
    EXPECT_GT(hit.left(), line->box.left() + 1.0) << "the mark starts after \"Linha \"";
    // 8 pt is 2.82 mm; a digit of Arial/Liberation Sans is 0.556 of that, 1.57 mm: three are 4.7 mm,
    // the whole "Linha 100" about 12 mm.
    EXPECT_GT(hit.width(), 3.5);
    EXPECT_LT(hit.width(), 6.0) << "three digits of 8 pt, not the whole line";
    // The mark shares the line's top, so it is placed on that text, not elsewhere on the page.
    EXPECT_DOUBLE_EQ(hit.top(), line->box.top());
}

TEST_F(PreviewFeatures, ASearchStartedWhileGeneratingFindsThePagesThatArriveLater) {
    report = makeReport(kPages * kLinesPerPage);
    int hitsWhenTyped = -1;
    bool typed = false;
    // The first page change comes when the first generated page is shown, while the remaining
    // pages are still being produced.
    QObject::connect(window.ppViewer1, &TppViewer::OnPageChange, [&] {
        // The flag makes the search happen once, however many page changes follow.
        if (!typed && report->isGenerating()) {
            typed = true;
            window.EdtPesquisa->setText(QStringLiteral("Linha 10005"));
            window.SpeedButton8->click();
            hitsWhenTyped = window.ppViewer1->SearchHitCount();
        }
    });
    window.ppViewer1->SetReport(report.get());
    window.showMaximized();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // Waits for generation to stop as well, so the counts below are the final ones.
    ASSERT_TRUE(waitFor([&] { return report->screenDevice()->isComplete() && !report->isGenerating(); }));
    ASSERT_TRUE(typed);
    EXPECT_EQ(hitsWhenTyped, 0) << "page 179 did not exist yet";
    EXPECT_EQ(window.ppViewer1->SearchHitCount(), 1);
    // The viewer jumps to the hit by itself when the page holding it arrives after the search.
    EXPECT_EQ(window.ppViewer1->AbsolutePageNo(), 179) << "the first hit shows as soon as it arrives";
}

TEST_F(PreviewFeatures, ThePageBoxGrowsToThePageCountAndTakesLargeNumbers) {
    // A screen device holding 1200 one-line pages, without generating them.
    report::PageModel model;
    // The model is built directly, so there are 1200 pages with no report and no generation.
    for (int i = 1; i <= 1200; ++i) {
        report::Page page;
        page.sizeMm = QSizeF(150, 250);
        report::Primitive text;
        text.box = QRectF(10, 10, 50, 4);
        text.text = QStringLiteral("Página %1").arg(i);
        page.items.append(text);
        model.pages.append(page);
    }
    report::ScreenDevice device;
    // The width before any pages are known, to show that the box grew.
    const int designed = window.NumEdit1->width();
    // The device is attached before it gets its model, so the viewer learns the page count from
    // the device.
    window.ppViewer1->SetScreenDevice(&device);
    device.setModel(model);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    // In this locale, "9.999" is as wide as any four-digit page count, so a box wider than it
    // shows "1.200" whole.
    const int needed = window.NumEdit1->fontMetrics().horizontalAdvance(QStringLiteral("9.999"));
    EXPECT_GT(window.NumEdit1->width(), needed) << "\"1.200\" is painted whole";
    EXPECT_GT(window.NumEdit1->width(), designed);
    // Growing the box must push the buttons and panels to its right instead of overlapping them.
    EXPECT_GE(window.SpeedButton5->x(), window.NumEdit1->geometry().right()) << "the buttons moved along";
    EXPECT_GE(window.Panel3->x(), window.Panel2->geometry().right());
    EXPECT_GE(window.Panel5->x(), window.Panel3->geometry().right());

    window.NumEdit1->setFocus();
    // Selecting all makes the typed digits replace the current number, not add to it.
    window.NumEdit1->selectAll();
    QTest::keyClicks(window.NumEdit1, QStringLiteral("1150"));
    // Return makes the typed number take effect, moving the viewer to that page.
    QTest::keyClick(window.NumEdit1, Qt::Key_Return);
    EXPECT_EQ(window.ppViewer1->AbsolutePageNo(), 1150);
    EXPECT_EQ(window.NumEdit1->Value(), 1150.0);
}

TEST_F(PreviewFeatures, PrintingAsksFirstAndReportsProgress) {
    // From the preview before the pages exist: the dialog is asked with nothing generated, then every
    // page is generated and printed with the progress in the status line.
    report = makeReport(3 * kLinesPerPage);
    // The PDF goes into a temporary folder, so the file check below sees only this run's output.
    QTemporaryDir dir;
    report->printer().setOutputFormat(QPrinter::PdfFormat);
    report->printer().setOutputFileName(dir.filePath(QStringLiteral("impresso.pdf")));
    int generated = 0;
    int generatedAtDialog = -1;
    QStringList statuses;
    QObject::connect(report.get(), &TppReport::pageReady, [&] { ++generated; });
    QObject::connect(report.get(), &TppReport::statusChanged, [&](const QString& s) { statuses << s; });
    // Wraps the scripted dialogs to run a hook at the moment the print dialog is asked for, then
    // answers it as usual.
    struct AskingDialogs : test::ScriptedDialogs {
        std::function<void()> onPrint;
        bool print(const PrintRequest& request) override {
            if (onPrint)
                onPrint();
            return ScriptedDialogs::print(request);
        }
    } asking;
    // This scope is opened after the fixture's, so during this test the print request reaches the
    // wrapper.
    test::ScriptedDialogs::Scope scope(asking);
    // Records how many pages existed when the dialog was asked.
    asking.onPrint = [&] { generatedAtDialog = generated; };
    window.ppViewer1->SetReport(report.get()); // not shown: nothing generated yet
    // The window was never shown, so this print has to generate the pages itself, after the
    // dialog.
    window.ppViewer1->Print();
    ASSERT_EQ(asking.printRequests.size(), 1);
    // The dialog's parent is the preview window, not the viewer inside it.
    EXPECT_EQ(asking.printRequests.first().parent, &window) << "the dialog belongs to the window";
    EXPECT_EQ(generatedAtDialog, 0);
    // All three pages are generated once the dialog is answered.
    EXPECT_EQ(generated, 3);
    EXPECT_TRUE(statuses.contains(QStringLiteral("Imprimindo página 3")));
    // The last status reports the printed page count.
    EXPECT_EQ(statuses.last(), QStringLiteral("Impressão concluída: 3 página(s)"));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("impresso.pdf"))));
}

} // namespace
