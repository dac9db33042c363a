#pragma once
// The preview's side panels over a TppViewer: the outline, a node per page under the report's node,
// and the page thumbnails. Both grow as pages are generated, follow the page shown, and go to a page
// when the user picks it. Thumbnails are drawn only when they come into view and then kept.

#include <QAbstractListModel>
#include <QListView>
#include <QPixmap>
#include <QPointer>
#include <QTreeWidget>
#include <QVector>

namespace ctb {

class TppViewer;

class TppOutline : public QTreeWidget {
    Q_OBJECT
public:
    explicit TppOutline(TppViewer* viewer, QWidget* parent = nullptr);
    // The report's node (the pages are its children).
    QTreeWidgetItem* reportNode() const { return m_root; }

private:
    void pagesChanged(int count);
    void followPage();

    QPointer<TppViewer> m_viewer;
    QTreeWidgetItem* m_root = nullptr;
};

// One row per page; the decoration is the page drawn to the thumbnail width.
class TppThumbnailModel : public QAbstractListModel {
    Q_OBJECT
public:
    static constexpr int kThumbnailWidth = 110;

    explicit TppThumbnailModel(TppViewer* viewer, QObject* parent = nullptr);
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // Thumbnails drawn so far (they are drawn on demand).
    int renderedCount() const;

private:
    void pagesChanged(int count);
    QPixmap render(int page) const;

    QPointer<TppViewer> m_viewer;
    int m_count = 0;
    mutable QVector<QPixmap> m_cache;
};

class TppThumbnails : public QListView {
    Q_OBJECT
public:
    explicit TppThumbnails(TppViewer* viewer, QWidget* parent = nullptr);
    TppThumbnailModel* thumbnailModel() const { return m_model; }

private:
    void followPage();

    QPointer<TppViewer> m_viewer;
    TppThumbnailModel* m_model = nullptr;
};

} // namespace ctb
