// Preview benchmark: a 200-page report in the preview window with its outline, thumbnails and text
// search. Measures the time from showing the window to the first page painted, to the last page
// generated, and a search over every page; with --shots DIR it also saves pictures of the window.
//
//   preview_bench [--pages N] [--shots DIR]
//
// Last line: preview-bench: pages=N first_page_ms=X all_pages_ms=Y search_ms=Z hits=H
#include "preview/preview.h"
#include "preview/previewpanels.h"
#include "preview/viewer.h"
#include "report/report.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>

#include <cstdio>

using namespace ctb;

namespace {

// Detail lines per page by the definition's sizes: 250 mm height minus 5 + 5 margins, 10 header
// and 5 footer leaves 225 mm. At 4 mm per line that is 56.25, so 56 lines fit. With the default
// 200 pages the data holds 11,200 rows.
constexpr int kLinesPerPage = 56;

std::unique_ptr<TppReport> makeReport(int pages) {
    auto report = std::make_unique<TppReport>();
    report->setDefinition(report::ReportDefinition::fromJson(R"j({
      "page": {"width": 150, "height": 250, "margins": {"left": 5, "top": 5, "right": 5, "bottom": 5}},
      "dataSource": "Q",
      "pageHeader": {"height": 10, "elements": [{"type": "label", "name": "lblTitulo", "text": "Relatório de teste", "left": 0, "top": 1, "font": {"size": 12, "bold": true}}]},
      "detail": {"height": 4, "elements": [
        {"type": "dbtext", "name": "txtLinha", "column": "LINHA", "left": 10, "top": 0},
        {"type": "dbtext", "name": "txtValor", "column": "VALOR", "left": 80, "right": 135, "align": "right", "format": "#,0.00;(#,0.00)"
}]
}
, "pageFooter" : {
    "height" : 5, "elements"
        : [ {"type" : "systemvariable", "name" : "pg", "variable" : "pageNo", "left" : 120, "top" : 0.5} ]
}
})j"));
    QVector<QVector<QVariant>> rows;
    // The factor (i % 7 - 3) cycles through -3..3, giving negative, zero and positive values. For
    // example, i = 1 gives (1 - 3) * 1234.56 = -2469.12, which the format shows in parentheses.
    for (int i = 1; i <= pages * kLinesPerPage; ++i)
        rows.append({QStringLiteral("Linha %1").arg(i), (i % 7 - 3) * 1234.56 * i});
    report->setDataSource(QStringLiteral("Q"),
                          std::make_shared<report::MemoryDataSource>(
                              QStringList{QStringLiteral("LINHA"), QStringLiteral("VALOR")}, rows));
    // The screen device is set so that showing the preview makes the report generate its pages for
    // the viewer.
    report->DeviceType = TppReport::dtScreen;
    return report;
}

// Notes the moment the page view first paints with a page to show.
class FirstPaint : public QObject {
public:
    // The clock is held by reference, so it must outlive the filter. In main both live to the end.
    FirstPaint(TppViewer* viewer, QElapsedTimer& clock) : m_viewer(viewer), m_clock(clock) {}
    qint64 at = -1;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        // Only the first paint that has a page to show is recorded. If none happens, at stays -1
        // and the summary prints a negative first_page_ms.
        if (at < 0 && event->type() == QEvent::Paint && m_viewer->AbsolutePageNo() >= 1)
            at = m_clock.nsecsElapsed();
        // Returning false lets the paint event go on to the viewport as usual.
        return false;
    }

private:
    TppViewer* m_viewer;
    QElapsedTimer& m_clock;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    int pages = 200;
    QString shots;
    const QStringList args = app.arguments();
    // Every recognised option takes the next argument. Unknown arguments are ignored, and so is a
    // final option with no value.
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--pages"))
            pages = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--shots"))
            shots = args[i + 1];
    }
    auto report = makeReport(pages);
    TF_Preview window;
    window.ppViewer1->SetReport(report.get());
    QElapsedTimer clock;
    FirstPaint firstPaint(window.ppViewer1, clock);
    // A scroll area paints through its viewport widget, so the filter goes there and not on the
    // page view itself.
    qobject_cast<QAbstractScrollArea*>(window.ppViewer1->PageView())
        ->viewport()
        ->installEventFilter(&firstPaint);

    // The clock starts before the window is shown, so first_page_ms includes showing and laying
    // out the window.
    clock.start();
    window.showMaximized();
    window.activateWindow();
    // qWaitFor keeps processing events, which lets generation and painting proceed, until the
    // predicate holds or 600,000 ms (ten minutes) pass.
    if (!QTest::qWaitFor([&] { return report->screenDevice()->isComplete() && !report->isGenerating(); },
                         600000)) {
        std::fprintf(stderr, "preview-bench: the report did not finish generating\n");
        return 1;
    }
    const qint64 allPages = clock.nsecsElapsed();

    clock.restart();
    // The search always starts from page 1, so search_ms covers a search across the pages from the
    // start.
    window.ppViewer1->GotoPage(1);
    const bool found = window.ppViewer1->FindText(QStringLiteral("Linha 1000"));
    const qint64 searched = clock.nsecsElapsed();

    if (!shots.isEmpty()) {
        QDir().mkpath(shots);
        window.EdtPesquisa->setText(QStringLiteral("Linha 1000"));
        // The short wait lets the window repaint after the search text changes, before it is
        // grabbed.
        QTest::qWait(200);
        // The file names fit 56 lines a page: Linha 1000 is on page 18 (1000 / 56 ≈ 17.9), and
        // Linha 10000 is on page 179 (10000 / 56 ≈ 178.6).
        window.grab().save(shots + QStringLiteral("/preview_search_page18.png"));
        window.ppViewer1->FindNext();
        QTest::qWait(200);
        window.grab().save(shots + QStringLiteral("/preview_search_page179.png"));
        window.ppOutline->collapseAll();
        window.ppOutline->expandAll();
        window.ppViewer1->GotoPage(pages);
        QTest::qWait(200);
        window.grab().save(shots + QStringLiteral("/preview_last_page.png"));
    }
    std::printf("preview-bench: pages=%d first_page_ms=%.1f all_pages_ms=%.1f search_ms=%.1f hits=%d\n",
                window.ppViewer1->PageCount(), firstPaint.at / 1e6, allPages / 1e6, searched / 1e6,
                found ? window.ppViewer1->SearchHitCount() : 0);
    return 0;
}
