/*
 * Provides the shared base of the search dialogs: a toolbar strip with OK, Cancela and a hidden
 * Tabela button, a body layout below it, the query, and two pop-up menus whose actions click those
 * buttons or run the search. A subclass adds its search button, names the widget that owns the
 * search panel's Enter key and fills the body, usually through addResultGrid. An application-wide
 * key filter sends Enter either to the panel's "Localizar" or to "OK", depending on where the
 * focus is. showEvent runs FormShow under a flag that makes OK or Cancel pressed during it close
 * the dialog only once the modal loop runs.
 */
#include "search/searchdialog.h"

#include "base/errors.h"
#include "base/guard.h"
#include "db/query.h"
#include "db/querymodel.h"
#include "forms/formutil.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace ctb {

SearchDialog::SearchDialog(const QString& objectName, QWidget* parent) : QDialog(parent) {
    setObjectName(objectName);
    setWindowTitle(QStringLiteral("Pesquisa "));
    setFont(moduleFont());
    resize(600, 420);

    // Parented to the dialog, so the query goes when the dialog goes; the grid models built later
    // read from it.
    Query = new TQuery(this);
    Query->setObjectName(QStringLiteral("Query"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The strip is copied into m_toolbar further down so that addSearchButton can append its
    // button after these three.
    const ToolBarStrip strip = makeToolBarStrip(this);
    Panel_ToolBar = strip.Panel_ToolBar;
    layout->addWidget(Panel_ToolBar);

    B_OK = new SpeedButton(QStringLiteral("B_OK"), QStringLiteral("&OK"), QString());
    B_OK->OnClick = [this](QObject* sender) { B_OKClick(sender); };
    strip.add(B_OK);
    B_Cancela = new SpeedButton(QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"), QString());
    B_Cancela->OnClick = [this](QObject* sender) { B_CancelaClick(sender); };
    strip.add(B_Cancela);
    B_Tabela = new SpeedButton(QStringLiteral("B_Tabela"), QStringLiteral("&Tabela"), QString());
    // Hidden and given no OnClick here; a subclass that needs it must show it and wire it.
    B_Tabela->setVisible(false);
    strip.add(B_Tabela);
    // Without a picture the caption sits in the middle of the button.
    for (SpeedButton* button : {B_OK, B_Cancela, B_Tabela})
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_toolbar = strip;

    m_body = new QVBoxLayout();
    m_body->setContentsMargins(0, 0, 0, 0);
    m_body->setSpacing(0);
    layout->addLayout(m_body, 1);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::StyledPanel);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    OK1 = new QAction(QStringLiteral("OK"), this);
    OK1->setObjectName(QStringLiteral("OK1"));
    // Enter is told apart by the key filter below (the search panel's Enter searches instead), so
    // the shortcut is only shown in the menu.
    OK1->setShortcut(QKeySequence(Qt::Key_Return));
    OK1->setShortcutContext(Qt::WidgetShortcut);
    // The menu item and Enter both act as a click of B_OK, so they take the same path as the
    // button.
    bind(OK1, &QAction::triggered, this, [this] { B_OK->click(); });
    Cancela1 = new QAction(QStringLiteral("Cancela"), this);
    Cancela1->setObjectName(QStringLiteral("Cancela1"));
    Cancela1->setShortcut(QKeySequence(Qt::Key_Escape));
    Cancela1->setShortcutContext(Qt::WindowShortcut);
    addAction(Cancela1); // live whenever the dialog is the active window
    bind(Cancela1, &QAction::triggered, this, [this] { B_Cancela->click(); });

    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    Localizar2 = new QAction(QStringLiteral("Localizar"), this);
    Localizar2->setObjectName(QStringLiteral("Localizar2"));
    Localizar2->setShortcut(QKeySequence(Qt::Key_Return));
    Localizar2->setShortcutContext(Qt::WidgetShortcut);
    PopupMenu2->addAction(Localizar2);
    // After the search the focus moves to the result grid, unless resultGrid returns null or the
    // dialog is no longer visible by then.
    bind(Localizar2, &QAction::triggered, this, [this] {
        runSearch(Localizar2);
        if (QWidget* grid = resultGrid(); grid && isVisible())
            grid->setFocus(Qt::OtherFocusReason);
    });

    // Key presses reach the focused child, not the dialog, so the filter is installed on the whole
    // application; eventFilter drops events of other windows itself.
    qApp->installEventFilter(this);
}

SearchDialog::~SearchDialog() = default;

// Also fills PopupMenu1: it stays empty until this runs, and the order of its items is the search
// item, OK, then Cancela. Calling it a second time would add a second button and repeat the menu
// items.
void SearchDialog::addSearchButton(const QString& name, const QString& caption, const QString& hint,
                                   const QString& itemName, const QString& itemCaption) {
    m_searchButton = new SpeedButton(name, caption, hint);
    m_searchButton->setIcon(QIcon(QStringLiteral(":/forms/icons/forms_localiza.png")));
    m_searchButton->OnClick = [this](QObject* sender) { runSearch(sender); };
    m_toolbar.add(m_searchButton);

    m_searchItem = new QAction(itemCaption, this);
    m_searchItem->setObjectName(itemName);
    m_searchItem->setShortcut(QKeySequence(Qt::Key_F3));
    m_searchItem->setShortcutContext(Qt::WindowShortcut);
    addAction(m_searchItem);
    // Like a click of the button, also while the button is disabled.
    bind(m_searchItem, &QAction::triggered, this, [this] { runSearch(m_searchButton); });
    PopupMenu1->addAction(m_searchItem);
    PopupMenu1->addAction(OK1);
    PopupMenu1->addAction(Cancela1);
}

// `owner` must not be null. A right click on it opens PopupMenu2 at the clicked point, and Enter
// inside it (or inside any of its children) runs "Localizar" through eventFilter.
void SearchDialog::setSearchKeyOwner(QWidget* owner) {
    m_searchKeyOwner = owner;
    owner->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(owner, &QWidget::customContextMenuRequested, this,
            [this, owner](const QPoint& pos) { PopupMenu2->popup(owner->mapToGlobal(pos)); });
}

void SearchDialog::B_OKClick(QObject* /*Sender*/) {
    endModal(QDialog::Accepted);
}

void SearchDialog::B_CancelaClick(QObject* /*Sender*/) {
    endModal(QDialog::Rejected);
}

void SearchDialog::endModal(int result) {
    // Inside the show handler the modal loop has not started yet: it ends as soon as it runs.
    if (m_showing)
        QMetaObject::invokeMethod(
            this, [this, result] { done(result); }, Qt::QueuedConnection);
    else
        done(result);
}

// `source` receives the new model, which is parented to the dialog; the grid takes stretch 1, so
// it gets the height left over by the panels above it.
QTableView* SearchDialog::addResultGrid(TQueryModel*& source) {
    source = new TQueryModel(Query, this);
    source->setObjectName(QStringLiteral("DataSource1"));
    QTableView* grid = createDBGrid(source);
    body()->addWidget(grid, 1);
    return grid;
}

QTableView* SearchDialog::createDBGrid(TQueryModel* model) {
    auto* grid = new QTableView(this);
    grid->setObjectName(QStringLiteral("DBGrid1"));
    grid->setModel(model);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    grid->setShowGrid(true);
    grid->setTabKeyNavigation(true);
    grid->setAlternatingRowColors(false);
    grid->horizontalHeader()->setSectionsClickable(true);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    grid->horizontalHeader()->setHighlightSections(false);
    grid->verticalHeader()->setVisible(true); // the row indicator
    grid->verticalHeader()->setDefaultSectionSize(18);

    // The grid's current row is the query's cursor, and the other way round.
    TQuery* query = model->query();
    connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [query](const QModelIndex& current) {
                // Rows count from 0 and record numbers from 1: row 4 is record 5. The equality
                // checks on this side and in cursorMoved stop each update from echoing back.
                if (current.isValid() && query->isActive() && current.row() + 1 != query->recNo())
                    query->setRecNo(current.row() + 1);
            });
    connect(query, &TQuery::cursorMoved, grid, [grid, model](int recNo) {
        // A record number of 0 or less means no current record, and the grid is left as it is.
        if (recNo <= 0)
            return;
        const QModelIndex current = grid->currentIndex();
        if (current.isValid() && current.row() == recNo - 1)
            return;
        // Keeps the current column, moving right past hidden ones but never beyond the last
        // column. With three columns of which 0 and 1 are hidden, column goes 0, 1, 2.
        int column = current.isValid() ? current.column() : 0;
        while (column < model->columnCount() - 1 && grid->isColumnHidden(column))
            ++column;
        grid->setCurrentIndex(model->index(recNo - 1, column));
    });
    // Runs after every reopening of the query: hides the columns isHiddenField names, sizes all of
    // them, then selects the first row.
    connect(model, &QAbstractItemModel::modelReset, grid, [this, grid, model, query] {
        for (int c = 0; c < model->columnCount(); ++c)
            grid->setColumnHidden(c, isHiddenField(query->field(c).fieldName()));
        // Columns as wide as their texts, within reason.
        grid->resizeColumnsToContents();
        for (int c = 0; c < model->columnCount(); ++c)
            grid->setColumnWidth(c, std::min(grid->columnWidth(c), 320));
        if (model->rowCount() == 0)
            return;
        int column = 0;
        // The first column that is not hidden; when all are hidden, the last one.
        while (column < model->columnCount() - 1 && grid->isColumnHidden(column))
            ++column;
        grid->setCurrentIndex(model->index(0, column));
    });
    bind(grid, &QAbstractItemView::doubleClicked, this, [this] { B_OK->click(); });
    return grid;
}

bool SearchDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto* target = qobject_cast<QWidget*>(watched);
    // Key presses meant for other windows pass on untouched.
    if (!target || target->window() != this)
        return false;
    // A key event travels up the parents when ignored; it is looked at once, at the focused control.
    QWidget* focused = QApplication::focusWidget();
    // When no widget has the focus, the event is taken at the dialog itself.
    if (focused ? target != focused : target != this)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    // Enter with Ctrl or Alt passes on as usual; Shift does not stop it.
    if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
        (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    const bool inSearchPanel = m_searchKeyOwner && focused &&
                               (focused == m_searchKeyOwner || m_searchKeyOwner->isAncestorOf(focused));
    QAction* item = inSearchPanel ? Localizar2 : OK1;
    // The key is consumed even when the chosen action is disabled, so Enter then does nothing at
    // all.
    if (item->isEnabled())
        item->trigger();
    return true;
}

void SearchDialog::contextMenuEvent(QContextMenuEvent* event) {
    PopupMenu1->popup(event->globalPos());
}

void SearchDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Show events that come from the window system, such as restoring from minimized, do not run
    // FormShow again.
    if (event->spontaneous())
        return;
    m_showing = true;
    runGuarded(this, [this] { FormShow(); });
    m_showing = false;
}

QVariant currentValue(const TQuery& query, int index) {
    if (!query.isActive() || index < 0 || index >= query.fieldCount())
        throw Error(QStringLiteral("A coluna %1 não existe no resultado da pesquisa.").arg(index + 1));
    return query.field(index).value();
}

} // namespace ctb
