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

signals:
    void OnPageChange();
    void OnStatusChange();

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
};

} // namespace ctb
