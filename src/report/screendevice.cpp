/*
 * Keeps the page model the viewer shows and reports its growth by signals: begin clears it and
 * emits started, each addPage appends one page and emits pageAdded with the new count, and finish
 * marks it complete. setModel replays that same sequence for a whole model at once.
 */
#include "report/screendevice.h"

namespace ctb::report {

ScreenDevice::ScreenDevice(QObject* parent) : QObject(parent) {}

QSizeF ScreenDevice::pageSizeMm(int index) const {
    if (index < 0 || index >= m_model.pages.size())
        return {};
    return m_model.pages[index].sizeMm;
}

void ScreenDevice::renderPage(QPainter& painter, int index, double pixelsPerMm) const {
    paintPage(painter, m_model, index, pixelsPerMm);
}

void ScreenDevice::begin(const QString& documentName) {
    m_model = PageModel();
    m_model.documentName = documentName;
    m_complete = false;
    emit started();
}

void ScreenDevice::addPage(Page page, const QVector<QImage>& images) {
    // The image list is replaced by the one passed with each page, not merged with the earlier
    // ones.
    m_model.images = images;
    m_model.pages.append(std::move(page));
    emit pageAdded(m_model.pageCount());
}

void ScreenDevice::finish() {
    m_complete = true;
    emit finished();
}

void ScreenDevice::setStatus(const QString& status) {
    if (status == m_status)
        return;
    m_status = status;
    emit statusChanged(status);
}

void ScreenDevice::setModel(PageModel model) {
    m_model = std::move(model);
    m_complete = false;
    emit started();
    for (int i = 1; i <= m_model.pageCount(); ++i)
        emit pageAdded(i);
    finish();
}

} // namespace ctb::report
