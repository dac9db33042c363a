// The viewer over a screen device holding a ready model (as an archived report shows): navigation
// limits, page-change notifications, status text, zoom per page size and printing without a report.
#include "base/errors.h"
#include "preview/viewer.h"
#include "report/screendevice.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace ctb;

namespace {

// Checks TppViewer on its own, fed by a screen device whose page model is set directly instead of
// generated by a report. The model helper builds one page per size given, each with a single text,
// under the document name "Arquivo". The fixture attaches the device to a 600 x 400 viewer before
// showing it. Each test then sets a model, or leaves the device empty, and checks which page
// shows, page-change signals, status text, zoom, scroll ranges and printing without a report.
report::PageModel model(const QList<QSizeF>& sizes) {
    report::PageModel m;
    m.documentName = QStringLiteral("Arquivo");
    for (const QSizeF& size : sizes) {
        report::Page page;
        page.sizeMm = size;
        report::Primitive text;
        text.box = QRectF(10, 10, 50, 5);
        text.text = QStringLiteral("Página");
        page.items.append(text);
        m.pages.append(page);
    }
    return m;
}

class ViewerTest : public ::testing::Test {
protected:
    void SetUp() override {
        viewer.resize(600, 400);
        viewer.SetScreenDevice(&device);
        viewer.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&viewer));
    }
    report::ScreenDevice device;
    TppViewer viewer;
};

TEST_F(ViewerTest, NavigationStopsAtTheEndsAndReportsEveryRequest) {
    device.setModel(model({{210, 297}, {210, 297}, {297, 210}}));
    ASSERT_EQ(viewer.AbsolutePageNo(), 1) << "the first page shows when pages arrive";
    // Counts page-change signals, cleared before each case so every case counts only its own.
    QSignalSpy pageChanges(&viewer, &TppViewer::OnPageChange);
    // Each case gives an action, the page expected after it and how many page-change signals it
    // may send.
    const struct {
        std::function<void()> action;
        int page;
        int notifications;
    } cases[] = {
        {[&] { viewer.PriorPage(); }, 1, 0},  {[&] { viewer.NextPage(); }, 2, 1},
        {[&] { viewer.LastPage(); }, 3, 1},   {[&] { viewer.NextPage(); }, 3, 0},
        {[&] { viewer.GotoPage(99); }, 3, 1}, {[&] { viewer.GotoPage(-4); }, 1, 1},
        {[&] { viewer.GotoPage(2); }, 2, 1},  {[&] { viewer.FirstPage(); }, 1, 1},
    };
    for (const auto& c : cases) {
        pageChanges.clear();
        c.action();
        EXPECT_EQ(viewer.AbsolutePageNo(), c.page);
        EXPECT_EQ(pageChanges.size(), c.notifications) << "page " << c.page;
        // The status always reads "Página <page> de 3", whatever the action.
        EXPECT_EQ(viewer.Status(), QStringLiteral("Página %1 de 3").arg(c.page));
    }
}

TEST_F(ViewerTest, PageWidthFollowsThePageShown) {
    device.setModel(model({{210, 297}, {297, 210}}));
    viewer.SetZoomSetting(TppZoomSettingType::zsPageWidth);
    const double portrait = viewer.PixelsPerMm();
    viewer.NextPage();
    const double landscape = viewer.PixelsPerMm();
    // Page width makes pixels per millimetre times the page's width the same for both pages. For
    // example, a 297 mm landscape page gets 210/297 of the portrait page's scale.
    EXPECT_NEAR(portrait * 210, landscape * 297, 1e-6) << "both pages fill the same width";
    // Fitting the width leaves nothing to scroll sideways.
    EXPECT_EQ(viewer.HorizontalScrollBar()->maximum(), 0);

    viewer.SetZoomSetting(TppZoomSettingType::zsWholePage);
    EXPECT_EQ(viewer.VerticalScrollBar()->maximum(), 0);
    EXPECT_EQ(viewer.HorizontalScrollBar()->maximum(), 0);
    // In a 600 x 400 viewer, fitting a whole 297 x 210 mm page needs less than 100 percent zoom.
    EXPECT_LT(viewer.ZoomPercentage(), 100);
}

TEST_F(ViewerTest, EmptyDeviceShowsNoPageAndIgnoresNavigation) {
    QSignalSpy pageChanges(&viewer, &TppViewer::OnPageChange);
    viewer.NextPage();
    viewer.GotoPage(3);
    // With no pages, the page number stays 0 and navigation requests are ignored.
    EXPECT_EQ(viewer.AbsolutePageNo(), 0);
    EXPECT_TRUE(pageChanges.isEmpty());
    EXPECT_EQ(viewer.VerticalScrollBar()->maximum(), 0);
}

TEST_F(ViewerTest, PrintingWithoutAReportIsAnError) {
    EXPECT_THROW(viewer.Print(), ctb::Error);
}

} // namespace
