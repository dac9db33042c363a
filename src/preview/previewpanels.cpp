/*
 * Keeps two side panels in step with a TppViewer: an outline tree whose report node gets one child
 * per generated page, and a thumbnail list backed by a model with one row per page. Both grow on
 * OnPagesChanged, and rebuild from page 1 when the count drops. On OnPageChange they select the
 * page shown, with signals blocked. A click or activation on a page calls GotoPage with its
 * 1-based number. A thumbnail is rendered from the viewer's screen device the first time the view
 * asks for its decoration, and cached per row until the pages are reset.
 */
#include "preview/previewpanels.h"

#include "base/guard.h"
#include "preview/viewer.h"
#include "report/screendevice.h"

#include <QPainter>

#include <cmath>

namespace ctb {

TppOutline::TppOutline(TppViewer* viewer, QWidget* parent) : QTreeWidget(parent), m_viewer(viewer) {
    setHeaderHidden(true);
    setColumnCount(1);
    setUniformRowHeights(true); // thousands of pages stay cheap to lay out
    m_root = new QTreeWidgetItem(this, {QStringLiteral("Relatório")});
    m_root->setExpanded(true);
    bind(viewer, &TppViewer::OnPagesChanged, this, [this](int count) { pagesChanged(count); });
    bind(viewer, &TppViewer::OnPageChange, this, [this] { followPage(); });
    bind(this, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item, int) {
        // Only page items, the direct children of the report node, navigate; the report node
        // itself is ignored. Child index 0 is page 1.
        if (m_viewer && item && item->parent() == m_root)
            m_viewer->GotoPage(m_root->indexOfChild(item) + 1);
    });
    // Clicks are handled too, because activation may take a double click depending on the platform
    // style.
    bind(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item, int) {
        if (m_viewer && item && item->parent() == m_root)
            m_viewer->GotoPage(m_root->indexOfChild(item) + 1);
    });
    // Fills the tree with any pages the device already holds when the panel is built.
    pagesChanged(viewer->PageCount());
}

void TppOutline::pagesChanged(int count) {
    // A smaller count means a new generation began, since 0 is emitted at its start. All page
    // items go and are rebuilt from page 1; takeChildren returns ownership, hence qDeleteAll.
    if (count < m_root->childCount()) {
        qDeleteAll(m_root->takeChildren());
    }
    QList<QTreeWidgetItem*> added;
    // Only pages beyond the existing children are added: with 3 items and a count of 5, pages 4
    // and 5 are appended in one batch.
    for (int page = m_root->childCount() + 1; page <= count; ++page)
        added << new QTreeWidgetItem({QStringLiteral("Página %1").arg(page)});
    if (!added.isEmpty())
        m_root->addChildren(added);
    followPage();
}

void TppOutline::followPage() {
    if (!m_viewer)
        return;
    const int page = m_viewer->AbsolutePageNo();
    // Page 0 (nothing shown), or a page not yet in the tree, leaves the selection alone.
    if (page < 1 || page > m_root->childCount())
        return;
    QTreeWidgetItem* item = m_root->child(page - 1);
    if (currentItem() != item) {
        // Blocking the tree's signals means no listener reacts to a selection change that the
        // viewer itself caused.
        const QSignalBlocker quiet(this);
        setCurrentItem(item);
        scrollToItem(item);
    }
}

TppThumbnailModel::TppThumbnailModel(TppViewer* viewer, QObject* parent)
    : QAbstractListModel(parent), m_viewer(viewer) {
    bind(viewer, &TppViewer::OnPagesChanged, this, [this](int count) { pagesChanged(count); });
    pagesChanged(viewer->PageCount());
}

int TppThumbnailModel::rowCount(const QModelIndex& parent) const {
    // Flat list: only the invisible root has rows.
    return parent.isValid() ? 0 : m_count;
}

void TppThumbnailModel::pagesChanged(int count) {
    // A shrinking count means regeneration: the model resets to empty and drops the drawn pixmaps,
    // then the insert branch below adds the new rows.
    if (count < m_count) {
        beginResetModel();
        m_count = 0;
        m_cache.clear();
        endResetModel();
    }
    if (count > m_count) {
        // Rows m_count to count-1 are new; going from 3 to 5 inserts rows 3 and 4. The cache grows
        // with null pixmaps, meaning not drawn yet.
        beginInsertRows({}, m_count, count - 1);
        m_count = count;
        m_cache.resize(count);
        endInsertRows();
    }
}

QVariant TppThumbnailModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_count)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return QString::number(index.row() + 1);
    case Qt::ToolTipRole:
        return QStringLiteral("Página %1").arg(index.row() + 1);
    case Qt::DecorationRole:
        // Drawn on first request and kept; m_cache is mutable so this const method can fill it. A
        // null result from render is retried on the next request.
        if (m_cache[index.row()].isNull())
            m_cache[index.row()] = render(index.row());
        return m_cache[index.row()];
    case Qt::SizeHintRole:
        // A fixed cell with padding around a page 1.5 times as tall as it is wide, the same
        // proportion as the icon size the list view sets.
        return QSize(kThumbnailWidth + 16, int(kThumbnailWidth * 1.5) + 24);
    default:
        return {};
    }
}

int TppThumbnailModel::renderedCount() const {
    int n = 0;
    for (const QPixmap& p : m_cache)
        n += p.isNull() ? 0 : 1;
    return n;
}

QPixmap TppThumbnailModel::render(int page) const {
    const report::ScreenDevice* device = m_viewer ? m_viewer->ScreenDevice() : nullptr;
    // Returns an empty pixmap when the viewer or its device is gone, or the page does not exist
    // yet.
    if (!device || page >= device->pageCount())
        return {};
    const QSizeF mm = device->pageSizeMm(page);
    // The width is fixed and the height follows the page's proportions: an A4 page of 210 x 297 mm
    // gives a scale of 110/210 ≈ 0.524 and a height of lround(155.6) = 156.
    const double scale = kThumbnailWidth / mm.width();
    QImage image(kThumbnailWidth, int(std::lround(mm.height() * scale)), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The painter lives in its own scope, so it ends before the image is converted.
        QPainter painter(&image);
        device->renderPage(painter, page, scale);
        painter.setPen(QColor(120, 120, 120));
        // A grey frame; the -1 adjustment keeps its right and bottom edges inside the image.
        painter.drawRect(image.rect().adjusted(0, 0, -1, -1));
    }
    return QPixmap::fromImage(image);
}

TppThumbnails::TppThumbnails(TppViewer* viewer, QWidget* parent)
    : QListView(parent), m_viewer(viewer), m_model(new TppThumbnailModel(viewer, this)) {
    setModel(m_model);
    setViewMode(QListView::IconMode);
    setFlow(QListView::TopToBottom);
    setWrapping(false);
    setMovement(QListView::Static);
    setResizeMode(QListView::Adjust);
    setUniformItemSizes(true);
    setIconSize(QSize(TppThumbnailModel::kThumbnailWidth, int(TppThumbnailModel::kThumbnailWidth * 1.5)));
    setSpacing(4);
    setSelectionMode(QAbstractItemView::SingleSelection);
    bind(viewer, &TppViewer::OnPageChange, this, [this] { followPage(); });
    bind(this, &QListView::clicked, this, [this](const QModelIndex& index) {
        if (m_viewer && index.isValid())
            m_viewer->GotoPage(index.row() + 1);
    });
    bind(this, &QListView::activated, this, [this](const QModelIndex& index) {
        if (m_viewer && index.isValid())
            m_viewer->GotoPage(index.row() + 1);
    });
}

void TppThumbnails::followPage() {
    if (!m_viewer)
        return;
    // AbsolutePageNo is 0 when nothing is shown, which gives row -1 and an invalid index; the
    // check below skips it.
    const QModelIndex index = m_model->index(m_viewer->AbsolutePageNo() - 1);
    if (index.isValid() && currentIndex() != index) {
        // Blocking the selection model's signals keeps setCurrentIndex from emitting selection
        // changes; the view's clicked and activated are not affected.
        const QSignalBlocker quiet(selectionModel());
        setCurrentIndex(index);
        scrollTo(index);
    }
}

} // namespace ctb
