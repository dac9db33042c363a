/*
 * Registers the form in its constructor as an event filter on the whole application, so
 * eventFilter sees every event of every window. previewKeyPress keeps only key presses aimed at
 * this window's focused control and passes them to FormKeyPress as a character. FormKeyPress turns
 * Enter into a move to the next control unless the focused control's grid handles Enter itself.
 * Esc and the popup's "Sair" action both go through B_Sair's click.
 */
#include "forms/singleform.h"

#include "base/guard.h"
#include "forms/formutil.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>

namespace ctb {

namespace {
// The grid a focused control belongs to: the control itself, or the item view whose cell editor it is.
QWidget* gridOf(QWidget* w, QWidget* form) {
    // Walks up the parents, stopping before the form. When no item view is found, the control
    // itself is returned.
    for (QWidget* p = w; p && p != form; p = p->parentWidget())
        if (qobject_cast<QAbstractItemView*>(p))
            return p;
    return w;
}
} // namespace

bool previewKeyPress(QWidget* form, QObject* watched, QEvent* event,
                     const std::function<void(QChar&)>& keyPress) {
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* target = qobject_cast<QWidget*>(watched);
    if (!target || target->window() != form)
        return false;
    // A key event travels up the parents when ignored; the form sees it once, at the focused control.
    QWidget* focused = QApplication::focusWidget();
    // With no focused widget, only events aimed at the form count; otherwise only those aimed at
    // the focused widget count. An ignored key event is sent again to each parent, and this check
    // keeps the form from seeing it a second time.
    if (focused ? target != focused : target != form)
        return false;
    auto* keyEvent = static_cast<QKeyEvent*>(event);
    QChar key;
    // Ctrl+Enter and Alt+Enter are not mapped to 13; they pass on as their text, if they have any.
    if ((keyEvent->key() == Qt::Key_Return || keyEvent->key() == Qt::Key_Enter) &&
        !(keyEvent->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        key = QChar(13);
    else if (!keyEvent->text().isEmpty())
        key = keyEvent->text().at(0);
    // Keys that produce no text, such as arrows or function keys, never reach the handler.
    if (key.isNull())
        return false;
    bool cleared = false;
    runGuarded(form, [&] {
        keyPress(key);
        // Only a cleared key consumes the event. A handler that replaces the character with
        // another one does not change what the control receives.
        cleared = key.isNull();
    });
    return cleared;
}

TF_Single_Form5::TF_Single_Form5(QWidget* parent) : TF_Global_Form5(parent) {
    setObjectName(QStringLiteral("F_Single_Form5"));
    // sizeable border, system menu and minimise box
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    resize(398, 210);
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, Qt::black);
    setPalette(pal);

    B_Sair =
        new SpeedButton(QStringLiteral("B_Sair"), QStringLiteral("&Sair"), QStringLiteral("Fechar a tela"));
    B_Sair->setIcon(QIcon(QStringLiteral(":/forms/icons/forms_sair.png")));
    B_Sair->OnClick = [this](QObject* sender) { B_SairClick(sender); };
    addToolWidget(B_Sair);

    PopupMenu3 = new QMenu(this);
    PopupMenu3->setObjectName(QStringLiteral("PopupMenu3"));
    Sair1 = new QAction(QStringLiteral("&Sair"), this);
    Sair1->setObjectName(QStringLiteral("Sair1"));
    Sair1->setShortcut(QKeySequence(Qt::Key_Escape));
    Sair1->setShortcutContext(Qt::WindowShortcut);
    PopupMenu3->addAction(Sair1);
    addAction(Sair1); // the shortcut works anywhere in the form
    bind(Sair1, &QAction::triggered, this, [this] { Sair1Click(Sair1); });

    // Events of every window pass through here, and previewKeyPress drops those from other
    // windows.
    qApp->installEventFilter(this);
}

TF_Single_Form5::~TF_Single_Form5() = default;

void TF_Single_Form5::FormCreate(QObject* Sender) {
    TF_Global_Form5::FormCreate(Sender);
    QCoreApplication::processEvents();
}

void TF_Single_Form5::FormKeyPress(QObject* /*Sender*/, QChar& Key) {
    if (Key != QChar(13))
        return;
    QWidget* active = focusWidget();
    QWidget* grid = active ? gridOf(active, this) : nullptr;
    // The column advances, but Key is not cleared, so the grid still receives the Enter.
    if (grid && isClassicDataGrid(grid)) {
        advanceGridColumn(static_cast<QTableView*>(grid));
        return;
    }
    if (grid && (isMultiLineText(grid) || isSuiteGrid(grid)))
        return;
    // Clearing the key makes previewKeyPress consume the event, so the control never sees the
    // Enter.
    Key = QChar();
    focusNextPrevChild(true);
}

void TF_Single_Form5::B_SairClick(QObject* /*Sender*/) {
    close();
}

void TF_Single_Form5::Sair1Click(QObject* /*Sender*/) {
    // Goes through the button's click, so Esc does whatever B_Sair's click does.
    B_Sair->click();
}

bool TF_Single_Form5::eventFilter(QObject* watched, QEvent* event) {
    if (previewKeyPress(this, watched, event, [this](QChar& key) { FormKeyPress(this, key); }))
        return true;
    // Events the preview did not consume go on to the inherited filter.
    return TF_Global_Form5::eventFilter(watched, event);
}

void TF_Single_Form5::contextMenuEvent(QContextMenuEvent* event) {
    PopupMenu3->popup(event->globalPos());
}

} // namespace ctb
