#pragma once
// TppViewer: the module's report viewer. It shows, one page at a time, the pages the report engine
// generates into its screen device, at a zoom (whole page, page width or a percentage), with page
// navigation, the engine's status text, and a scrolled page view whose positions the preview window
// drives from the keyboard. Pages appear as they are generated: the first one shows as soon as it
// is ready.

#include "report/report.h"
#include "report/screendevice.h"

#include <QPointer>
#include <QScrollBar>
#include <QWidget>

namespace ctb {

enum class TppZoomSettingType { zsWholePage, zsPageWidth, zs100Percent, zsPercentage };

class TppViewerPageView;

class TppViewer : public QWidget {
    Q_OBJECT
public:
    explicit TppViewer(QWidget* parent = nullptr);
    ~TppViewer() override;

    // The report whose screen device the viewer shows (not owned).
    TppReport* Report() const { return m_report; }
    void SetReport(TppReport* report);
    // Shows a screen device directly (an archived report); SetReport uses the report's own device.
    void SetScreenDevice(report::ScreenDevice* device);
    report::ScreenDevice* ScreenDevice() const { return m_device; }

    // Navigation. Page numbers are absolute and 1-based; a request beyond the pages generated so far
    // stops at the first or last of them.
    void FirstPage();
    void PriorPage();
    void NextPage();
    void LastPage();
    void GotoPage(int absolutePageNo);
    // The page shown (0 while there is none).
    int AbsolutePageNo() const { return m_page; }
    int PageCount() const;

    // The engine's progress and page state text.
    QString Status() const;

    TppZoomSettingType ZoomSetting() const { return m_zoomSetting; }
    void SetZoomSetting(TppZoomSettingType setting);
    // The zoom in force as a percentage (for whole page and page width: the one they come to).
    int ZoomPercentage() const;
    // Sets a percentage zoom (the setting becomes zsPercentage).
    void SetZoomPercentage(int percent);
    // Scale of the page on screen.
    double PixelsPerMm() const;

    // Sends the previewed report to the printer through the engine (its print dialog applies).
    void Print();

    // Space around the page, in pixels, and the colour of the page.
    int DeadSpace() const { return m_deadSpace; }
    void SetDeadSpace(int pixels);
    QColor PageColor() const { return m_pageColor; }
    void SetPageColor(const QColor& color);

    // The page view's scroll positions: value, maximum and line step in each direction.
    QScrollBar* VerticalScrollBar() const;
    QScrollBar* HorizontalScrollBar() const;
    QWidget* PageView() const;

    // Text search over the pages: every occurrence of the text (without regard to case) in a text of
    // a page is a hit. Pages generated after the search began are searched as they arrive. FindText
    // starts a search (an empty text ends it) and goes to the first hit on or after the page shown;
    // FindNext and FindPrevious go from hit to hit across pages, wrapping at either end. They return
    // false when there is no hit.
    bool FindText(const QString& text);
    bool FindNext();
    bool FindPrevious();
    QString SearchText() const { return m_searchText; }
    int SearchHitCount() const { return int(m_hits.size()); }
    // 1-based number of the current hit; 0 when there is none.
    int CurrentSearchHit() const { return m_currentHit + 1; }
    // The hits on a page (1-based), as boxes in millimetres on the page.
    QVector<QRectF> SearchHitsOnPage(int page) const;
    // Box of the current hit and its page (an empty box and 0 when there is none).
    QRectF CurrentSearchHitBox() const;
    int CurrentSearchHitPage() const;

signals:
    void OnPageChange();
    void OnStatusChange();
    // The number of pages changed: 0 when a generation starts, then one more per page.
    void OnPagesChanged(int pageCount);
    // The search text, its hits or the current hit changed.
    void OnSearchChange();

private:
    friend class TppViewerPageView;
    void attach(report::ScreenDevice* device);
    void showPage(int page);
    void pagesStarted();
    void pageAdded(int count);
    void layoutPage();
    void setStatus(const QString& status);
    QSizeF pageSizeMm() const;
    QSize pageSizePixels() const;
    void searchPages(int from, int to); // 0-based, to exclusive
    void goToHit(int index);

    struct SearchHit {
        int page; // 1-based
        QRectF box;
    };

    QPointer<TppReport> m_report;
    QPointer<report::ScreenDevice> m_device;
    QList<QMetaObject::Connection> m_connections;
    TppViewerPageView* m_view = nullptr;
    int m_page = 0;
    TppZoomSettingType m_zoomSetting = TppZoomSettingType::zsPageWidth;
    int m_zoomPercentage = 100;
    int m_deadSpace = 30;
    QColor m_pageColor = Qt::white;
    QString m_status;
    QString m_searchText;
    QVector<SearchHit> m_hits;
    int m_currentHit = -1;
    int m_searchedPages = 0;
};

} // namespace ctb
