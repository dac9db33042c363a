#pragma once
// The screen device: keeps the pages generated for the module's viewer. Pages arrive one by one while
// the report is generated, so a viewer can show the first page before the last one exists.

#include "report/pagemodel.h"

#include <QObject>
#include <QSizeF>
#include <QString>

class QPainter;

namespace ctb::report {

class ScreenDevice : public QObject {
    Q_OBJECT
public:
    explicit ScreenDevice(QObject* parent = nullptr);

    int pageCount() const { return m_model.pageCount(); }
    // Size of a page in millimetres (an empty size for an index out of range).
    QSizeF pageSizeMm(int index) const;
    // Paints page `index` (0-based) with the painter's origin at the page's top-left corner.
    void renderPage(QPainter& painter, int index, double pixelsPerMm) const;
    // Scale for a zoom percentage on a device of the given logical resolution (100 % = real size).
    static double pixelsPerMm(double zoomPercent, double logicalDpi) {
        return zoomPercent / 100.0 * logicalDpi / kMmPerInch;
    }

    bool isComplete() const { return m_complete; }
    QString status() const { return m_status; }
    const PageModel& model() const { return m_model; }

    // Used by the report while it generates.
    void begin(const QString& documentName);
    void addPage(Page page, const QVector<QImage>& images);
    void finish();
    void setStatus(const QString& status);
    // Shows an archived report.
    void setModel(PageModel model);

signals:
    void started();                // the pages were cleared and generation began
    void pageAdded(int pageCount); // one more page is ready
    void finished();               // the last page is ready (or generation stopped)
    void statusChanged(const QString& status);

private:
    PageModel m_model;
    bool m_complete = false;
    QString m_status;
};

} // namespace ctb::report
