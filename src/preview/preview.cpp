/*
 * Builds and runs the window that previews a report on screen. createComponents places a toolbar
 * (print, exit, page navigation, zoom list, text search), a splitter with the outline and
 * thumbnails beside the viewer, and a status strip, and bindHandlers then routes each widget and
 * viewer signal to a handler, most of which forward to the viewer. Execute hands the report to the
 * viewer and runs the dialog. A non-spontaneous show resets the Executed flag through FormShow,
 * and the first time the page box gains focus the report is generated on a queued call. Viewer
 * signals flow back to refresh the page box, status line and search counter, and to widen the page
 * box as the page count grows.
 */
#include "preview/preview.h"

#include "base/errors.h"
#include "base/guard.h"
#include "preview/numedit.h"
#include "preview/previewpanels.h"
#include "preview/uifont.h"
#include "preview/viewer.h"
#include "report/report.h"

#include <QAction>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPointer>
#include <QScrollBar>
#include <QShowEvent>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

// Q_INIT_RESOURCE has to be used outside any namespace, so this wrapper sits above ctb; it
// registers the compiled resource bundle so the ":/preview/..." icon paths used below resolve.
static void initPreviewResources() {
    Q_INIT_RESOURCE(preview_icons);
}

namespace ctb {

namespace {

// Caption colour for the toolbar buttons and the panel titles.
const QColor kNavy(0, 0, 128);

// Copies the widget's palette, changes the one role and assigns it back, leaving the other roles
// as they were.
void setTextColor(QWidget* widget, QPalette::ColorRole role, const QColor& color) {
    QPalette palette = widget->palette();
    palette.setColor(role, color);
    widget->setPalette(palette);
}

// A sunken one-pixel frame at an absolute position inside its parent; the three toolbar groups
// (paging, zoom, search) are built on these.
QFrame* loweredPanel(const QString& name, QWidget* parent, const QRect& geometry) {
    auto* panel = new QFrame(parent);
    panel->setObjectName(name);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setLineWidth(1);
    panel->setGeometry(geometry);
    return panel;
}

// Toolbar children are placed by hand, without layouts, so adjustSize gives the label a size that
// fits its caption at the given point.
QLabel* label(const QString& name, const QString& caption, QWidget* parent, QPoint at) {
    auto* l = new QLabel(caption, parent);
    l->setObjectName(name);
    l->move(at);
    l->adjustSize();
    return l;
}

} // namespace

// The flags make the dialog a top-level window with minimize and maximize buttons instead of the
// plain dialog frame.
TF_Preview::TF_Preview(QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint) {
    // Runs before createComponents, which builds the icons from the resource paths.
    initPreviewResources();
    setObjectName(QStringLiteral("F_Preview"));
    setWindowTitle(QStringLiteral("Visualização"));
    setFont(moduleFont()); // the same face as every other window of the module
    // The restored size only; Execute opens the window maximized.
    resize(979, 692);
    createComponents();
    bindHandlers();
}

TF_Preview::~TF_Preview() = default;

// Every field used by bindHandlers and the handlers is assigned here, so the constructor must call
// this first. Inside the toolbar all geometry is absolute, in pixels of the parent widget.
void TF_Preview::createComponents() {
    // Viewer, status strip and toolbar, stacked top to bottom.
    ppViewer1 = new TppViewer(this);
    ppViewer1->setObjectName(QStringLiteral("ppViewer1"));
    ppViewer1->SetDeadSpace(30);
    ppViewer1->SetPageColor(palette().color(QPalette::Base));
    // Page width is also the first entry of the zoom list, which FormShow selects, so the list and
    // the viewer agree at the start.
    ppViewer1->SetZoomSetting(TppZoomSettingType::zsPageWidth);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::NoFrame);
    // A 15-pixel status strip at the bottom of the window; L_Status inside it shows the viewer's
    // status text.
    Panel1->setFixedHeight(15);

    // A stray label of the viewer, covered by the page view.
    Label1 = label(QStringLiteral("Label1"), QStringLiteral("Label1"), ppViewer1, {8, 464});
    Label1->lower();

    L_Status = label(QStringLiteral("L_Status"), QStringLiteral("..."), Panel1, {11, 2});
    QFont statusFont = font();
    statusFont.setBold(true);
    L_Status->setFont(statusFont);
    setTextColor(L_Status, QPalette::WindowText, Qt::black);
    // adjustSize sized the label for "...", so the minimum width keeps longer status texts from
    // being cut off.
    L_Status->setMinimumWidth(600);

    ToolBar1 = new QFrame(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setFixedHeight(55);
    // The selector names ToolBar1, so the border does not cascade to the QFrame panels nested
    // inside it.
    ToolBar1->setStyleSheet(QStringLiteral("QFrame#ToolBar1 { border-bottom: 1px solid palette(dark); }"));

    QFont buttonFont = font();
    buttonFont.setBold(true);
    // Buttons are 65 by 50 at y 0: exit at x 0, print at x 65, then a separator at 130 and the
    // panel group at 138. NoFocus leaves the keyboard focus in the page box when a button is
    // clicked.
    const auto toolButton = [&](const QString& name, const QString& caption, const QString& hint,
                                const QString& icon, int left) {
        auto* button = new QToolButton(ToolBar1);
        button->setObjectName(name);
        button->setText(caption);
        button->setToolTip(hint);
        button->setIcon(QIcon(icon));
        button->setIconSize({24, 24});
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setFont(buttonFont);
        setTextColor(button, QPalette::ButtonText, kNavy);
        button->setGeometry(left, 0, 65, 50);
        return button;
    };
    B_Imprime =
        toolButton(QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"),
                   QStringLiteral("Imprimir o relatório"), QStringLiteral(":/preview/imprime.png"), 65);

    // A sunken vertical line eight pixels wide between the print button (ending at 130) and the
    // panel group (starting at 138).
    ToolButton7 = new QFrame(ToolBar1);
    ToolButton7->setObjectName(QStringLiteral("ToolButton7"));
    ToolButton7->setFrameShape(QFrame::VLine);
    ToolButton7->setFrameShadow(QFrame::Sunken);
    ToolButton7->setGeometry(130, 4, 8, 42);

    B_Sair = toolButton(QStringLiteral("B_Sair"), QStringLiteral("&Sair"), QStringLiteral("Fechar a janela"),
                        QStringLiteral(":/preview/sair.png"), 0);

    Panel4 = new QFrame(ToolBar1);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    Panel4->setFrameShape(QFrame::NoFrame);
    // Holds the paging group (0 to 155), the zoom group (158 to 296) and the search group (300 to
    // 540); ppViewer1PagesChange widens it when the page box grows.
    Panel4->setGeometry(138, 0, 543, 50);

    Panel2 = loweredPanel(QStringLiteral("Panel2"), Panel4, {0, 0, 155, 49});
    // The four paging buttons sit at 7, 34, 98 and 125, leaving 59 to 98 for the page box at 61
    // (34 wide, so it ends at 95).
    const auto navButton = [&](const QString& name, const QString& hint, const QString& icon, int left) {
        auto* button = new QToolButton(Panel2);
        button->setObjectName(name);
        button->setToolTip(hint);
        button->setIcon(QIcon(icon));
        button->setIconSize({16, 16});
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setGeometry(left, 20, 25, 25);
        return button;
    };
    SpeedButton3 = navButton(QStringLiteral("SpeedButton3"), QStringLiteral("Primeira página"),
                             QStringLiteral(":/preview/primeira.png"), 7);
    SpeedButton4 = navButton(QStringLiteral("SpeedButton4"), QStringLiteral("Página anterior"),
                             QStringLiteral(":/preview/anterior.png"), 34);
    SpeedButton5 = navButton(QStringLiteral("SpeedButton5"), QStringLiteral("Próxima página"),
                             QStringLiteral(":/preview/proxima.png"), 98);
    SpeedButton6 = navButton(QStringLiteral("SpeedButton6"), QStringLiteral("Última página"),
                             QStringLiteral(":/preview/ultima.png"), 125);

    // Shows the absolute page number: ppViewer1PageChange writes it and NumEdit1Exit reads it
    // back. Its focus entry starts the report generation, so it has to stay focusable.
    NumEdit1 = new TNumEdit(Panel2);
    NumEdit1->setObjectName(QStringLiteral("NumEdit1"));
    NumEdit1->setGeometry(61, 19, 34, 24);
    NumEdit1->setToolTip(QStringLiteral("Ir para a página ..."));
    NumEdit1->SetAlignment(TAlignment::taCenter);
    NumEdit1->SetDecimals(0);
    NumEdit1->SetShowSeparator(true);
    NumEdit1->SetValue(1.0);
    QFont pageFont = font();
    pageFont.setBold(true);
    pageFont.setPixelSize(13);
    NumEdit1->setFont(pageFont);
    NumEdit1->setFocusPolicy(Qt::StrongFocus);

    // Placed above the page box; ppViewer1PagesChange shifts it by half the growth so it stays
    // centred.
    Label2 = label(QStringLiteral("Label2"), QStringLiteral("Paginação"), Panel2, {53, 2});
    setTextColor(Label2, QPalette::WindowText, kNavy);

    Panel3 = loweredPanel(QStringLiteral("Panel3"), Panel4, {158, 0, 138, 49});
    Label3 = label(QStringLiteral("Label3"), QStringLiteral("Zoom"), Panel3, {51, 3});
    setTextColor(Label3, QPalette::WindowText, kNavy);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // Each action goes both in the context menu and on the window; with WindowShortcut its key
    // works anywhere in this window, even while the menu is closed.
    const auto menuItem = [&](const QString& name, const QString& caption, const QKeySequence& shortcut) {
        auto* action = new QAction(caption, this);
        action->setObjectName(name);
        action->setShortcut(shortcut);
        action->setShortcutContext(Qt::WindowShortcut);
        PopupMenu1->addAction(action);
        addAction(action); // the shortcuts act while any control of the window has the focus
        return action;
    };
    Imprime1 =
        menuItem(QStringLiteral("Imprime1"), QStringLiteral("Imprime"), QKeySequence(Qt::CTRL | Qt::Key_P));
    N1 = PopupMenu1->addSeparator();
    N1->setObjectName(QStringLiteral("N1"));
    Irparapgina1 = menuItem(QStringLiteral("Irparapgina1"), QStringLiteral("Ir para página ..."),
                            QKeySequence(Qt::CTRL | Qt::Key_G));
    Zoom1 = menuItem(QStringLiteral("Zoom1"), QStringLiteral("Zoom"), QKeySequence(Qt::CTRL | Qt::Key_Z));
    Localizar1 = menuItem(QStringLiteral("Localizar1"), QStringLiteral("Localizar texto ..."),
                          QKeySequence(Qt::CTRL | Qt::Key_F));
    Proxima1 =
        menuItem(QStringLiteral("Proxima1"), QStringLiteral("Próxima ocorrência"), QKeySequence(Qt::Key_F3));
    Anterior1 = menuItem(QStringLiteral("Anterior1"), QStringLiteral("Ocorrência anterior"),
                         QKeySequence(Qt::SHIFT | Qt::Key_F3));
    N3 = PopupMenu1->addSeparator();
    N3->setObjectName(QStringLiteral("N3"));
    Sair1 = menuItem(QStringLiteral("Sair1"), QStringLiteral("Sair"), QKeySequence(Qt::Key_Escape));

    // AdrockComboBox1Change matches entries by their text, so a caption changed here must be
    // changed there as well. The order matters too: FormShow selects index 0.
    AdrockComboBox1 = new QComboBox(Panel3);
    AdrockComboBox1->setObjectName(QStringLiteral("AdrockComboBox1"));
    AdrockComboBox1->setGeometry(7, 21, 124, 22);
    AdrockComboBox1->setToolTip(QStringLiteral("Zoom"));
    // Set explicitly: a combo box does not take its window's font under every platform theme, and
    // "Largura da Página" only reads whole in the module's face.
    AdrockComboBox1->setFont(moduleFont());
    AdrockComboBox1->setEditable(false);
    AdrockComboBox1->addItems({QStringLiteral("Largura da Página"), QStringLiteral("Página Inteira"),
                               QStringLiteral("Tamanho Normal"), QStringLiteral("10%"), QStringLiteral("25%"),
                               QStringLiteral("50%"), QStringLiteral("75%"), QStringLiteral("100%"),
                               QStringLiteral("150%")});

    // Text search, right of the zoom panel.
    Panel5 = loweredPanel(QStringLiteral("Panel5"), Panel4, {300, 0, 240, 49});
    Label4 = label(QStringLiteral("Label4"), QStringLiteral("Pesquisa"), Panel5, {95, 2});
    setTextColor(Label4, QPalette::WindowText, kNavy);
    // Only textEdited is bound, so text set from code does not start a search.
    EdtPesquisa = new QLineEdit(Panel5);
    EdtPesquisa->setObjectName(QStringLiteral("EdtPesquisa"));
    EdtPesquisa->setGeometry(7, 21, 136, 22);
    EdtPesquisa->setToolTip(QStringLiteral("Localizar texto no relatório (Ctrl+F)"));
    EdtPesquisa->setPlaceholderText(QStringLiteral("Localizar texto"));
    EdtPesquisa->setClearButtonEnabled(true);
    // Unlike the paging buttons, these two are created first and configured by the lambda below:
    // previous at 146 and next at 171, with the hit counter from 197 to 237 inside the 240-pixel
    // panel.
    SpeedButton7 = new QToolButton(Panel5);
    SpeedButton8 = new QToolButton(Panel5);
    const auto searchButton = [&](QToolButton* button, const QString& name, const QString& hint,
                                  const QString& icon, int left) {
        button->setObjectName(name);
        button->setToolTip(hint);
        button->setIcon(QIcon(icon));
        button->setIconSize({16, 16});
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setGeometry(left, 20, 25, 25);
    };
    searchButton(SpeedButton7, QStringLiteral("SpeedButton7"),
                 QStringLiteral("Ocorrência anterior (Shift+F3)"), QStringLiteral(":/preview/anterior.png"),
                 146);
    searchButton(SpeedButton8, QStringLiteral("SpeedButton8"), QStringLiteral("Próxima ocorrência (F3)"),
                 QStringLiteral(":/preview/proxima.png"), 171);
    L_Pesquisa = new QLabel(Panel5);
    L_Pesquisa->setObjectName(QStringLiteral("L_Pesquisa"));
    L_Pesquisa->setGeometry(197, 20, 40, 25);
    L_Pesquisa->setAlignment(Qt::AlignCenter);

    // The outline and the thumbnails, left of the pages.
    Splitter1 = new QSplitter(Qt::Horizontal, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    auto* sidePanels = new QSplitter(Qt::Vertical, Splitter1);
    sidePanels->setObjectName(QStringLiteral("Splitter2"));
    ppOutline = new TppOutline(ppViewer1, sidePanels);
    ppOutline->setObjectName(QStringLiteral("ppOutline"));
    ppThumbnails = new TppThumbnails(ppViewer1, sidePanels);
    ppThumbnails->setObjectName(QStringLiteral("ppThumbnails"));
    sidePanels->setStretchFactor(0, 1);
    sidePanels->setStretchFactor(1, 3);
    Splitter1->addWidget(sidePanels);
    Splitter1->addWidget(ppViewer1);
    Splitter1->setStretchFactor(1, 1);
    Splitter1->setSizes({170, 800});

    // The page box comes first in tab order, so it takes the focus when the window is activated.
    setTabOrder(NumEdit1, AdrockComboBox1);
    setTabOrder(AdrockComboBox1, EdtPesquisa);
    setTabOrder(EdtPesquisa, ppOutline);
    setTabOrder(ppOutline, ppThumbnails);
    // All three editors are filtered so eventFilter can hand the window's shortcut keys to the
    // menu actions; the Enter handling applies only to the search box.
    NumEdit1->installEventFilter(this);
    AdrockComboBox1->installEventFilter(this);
    EdtPesquisa->installEventFilter(this);

    // The toolbar and the status strip have fixed heights; the splitter takes all the remaining
    // height.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ToolBar1);
    layout->addWidget(Splitter1, 1);
    layout->addWidget(Panel1);
}

// Each handler receives the widget or action that fired it as Sender. F3 and Shift+F3 reuse the
// next-hit and previous-hit button handlers, and the page box's key handler receives the key by
// reference.
void TF_Preview::bindHandlers() {
    bind(B_Sair, &QToolButton::clicked, this, [this] { B_SairClick(B_Sair); });
    bind(B_Imprime, &QToolButton::clicked, this, [this] { B_ImprimeClick(B_Imprime); });
    bind(SpeedButton3, &QToolButton::clicked, this, [this] { SpeedButton3Click(SpeedButton3); });
    bind(SpeedButton4, &QToolButton::clicked, this, [this] { SpeedButton4Click(SpeedButton4); });
    bind(SpeedButton5, &QToolButton::clicked, this, [this] { SpeedButton5Click(SpeedButton5); });
    bind(SpeedButton6, &QToolButton::clicked, this, [this] { SpeedButton6Click(SpeedButton6); });
    bind(NumEdit1, &TNumEdit::OnEnter, this, [this] { NumEdit1Enter(NumEdit1); });
    bind(NumEdit1, &TNumEdit::OnExit, this, [this] { NumEdit1Exit(NumEdit1); });
    bind(NumEdit1, &TNumEdit::OnKeyDown, this,
         [this](int& key, Qt::KeyboardModifiers shift) { NumEdit1KeyDown(NumEdit1, key, shift); });
    bind(ppViewer1, &TppViewer::OnPageChange, this, [this] { ppViewer1PageChange(ppViewer1); });
    bind(ppViewer1, &TppViewer::OnStatusChange, this, [this] { ppViewer1StatusChange(ppViewer1); });
    // Only a choice of the user runs the zoom handler; setting the index from code does not.
    bind(AdrockComboBox1, &QComboBox::activated, this, [this] { AdrockComboBox1Change(AdrockComboBox1); });
    bind(Imprime1, &QAction::triggered, this, [this] { Imprime1Click(Imprime1); });
    bind(Irparapgina1, &QAction::triggered, this, [this] { Irparapgina1Click(Irparapgina1); });
    bind(Zoom1, &QAction::triggered, this, [this] { Zoom1Click(Zoom1); });
    bind(Sair1, &QAction::triggered, this, [this] { Sair1Click(Sair1); });
    bind(EdtPesquisa, &QLineEdit::textEdited, this, [this] { EdtPesquisaChange(EdtPesquisa); });
    bind(SpeedButton7, &QToolButton::clicked, this, [this] { SpeedButton7Click(SpeedButton7); });
    bind(SpeedButton8, &QToolButton::clicked, this, [this] { SpeedButton8Click(SpeedButton8); });
    bind(Localizar1, &QAction::triggered, this, [this] { Localizar1Click(Localizar1); });
    bind(Proxima1, &QAction::triggered, this, [this] { SpeedButton8Click(Proxima1); });
    bind(Anterior1, &QAction::triggered, this, [this] { SpeedButton7Click(Anterior1); });
    bind(ppViewer1, &TppViewer::OnSearchChange, this, [this] { ppViewer1SearchChange(ppViewer1); });
    bind(ppViewer1, &TppViewer::OnPagesChanged, this, [this] { ppViewer1PagesChange(ppViewer1); });
}

// The report is handed to the viewer before exec, so it is already there when the show triggers
// FormShow and the page box's focus entry. exec blocks until the window closes.
void TF_Preview::Execute(TppReport* Report) {
    ppViewer1->SetReport(Report);
    setWindowState(windowState() | Qt::WindowMaximized);
    exec();
}

// Spontaneous shows come from the window system (for instance restoring from minimized); only the
// show made by exec resets the state.
void TF_Preview::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous())
        runGuarded(this, [this] { FormShow(this); });
}

// QDialog's accept, reject and window close all end in done, so each of them cancels a generation
// still running.
void TF_Preview::done(int result) {
    // Closing while pages are still being generated stops the generation after the current page.
    if (TppReport* report = ppViewer1->Report(); report && report->isGenerating())
        report->Cancel();
    QDialog::done(result);
}

// Right-clicks that no child handles open the shortcut menu at the cursor; exec blocks until an
// item is chosen or the menu is dismissed.
void TF_Preview::contextMenuEvent(QContextMenuEvent* event) {
    PopupMenu1->exec(event->globalPos());
}

// A ShortcutOverride that the focused control accepts keeps the key for that control. Ignoring it
// and filtering it out lets Qt dispatch the matching action instead. Example: Ctrl+G in the search
// box matches Irparapgina1, so the focus moves to the page box rather than the line edit consuming
// the key. Disabled actions are skipped, so their keys stay with the control.
bool TF_Preview::eventFilter(QObject* watched, QEvent* event) {
    // The window's menu shortcuts win over the editing keys of its controls (Ctrl+Z is the zoom list,
    // not undo, while the page box has the focus).
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const QKeySequence pressed(key->keyCombination());
        for (const QAction* action :
             {Imprime1, Irparapgina1, Zoom1, Localizar1, Proxima1, Anterior1, Sair1}) {
            if (action->isEnabled() && action->shortcut() == pressed) {
                event->ignore();
                return true;
            }
        }
    }
    // Enter in the search box goes to the next hit, Shift+Enter to the previous one.
    if (watched == EdtPesquisa && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (key->modifiers() & Qt::ShiftModifier)
                runGuarded(this, [this] { SpeedButton7Click(EdtPesquisa); });
            else
                runGuarded(this, [this] { SpeedButton8Click(EdtPesquisa); });
            // Consumed, so the line edit does not also process the key.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// --- handlers ------------------------------------------------------------------------------------

void TF_Preview::FormShow(QObject*) {
    // Cleared on every program-made show, so a new showing generates the report again on the next
    // focus entry. Setting the index from code does not call the zoom handler.
    Executed = false;
    AdrockComboBox1->setCurrentIndex(0);
}

// Runs on every focus entry of the page box, including the one after each zoom choice; Executed
// makes all but the first one return at once. Without a report it returns before marking, so a
// later entry tries again.
void TF_Preview::NumEdit1Enter(QObject*) {
    if (Executed)
        return;
    TppReport* report = ppViewer1->Report();
    if (!report)
        return;
    // Marked before generating: the focus may leave and come back while the pages are built, and
    // that must not start a second generation.
    Executed = true;
    // Generation runs from the event loop rather than inside the focus change that asked for it; the
    // window stays responsive and shows the first page as soon as it is ready.
    QPointer<TF_Preview> self(this);
    // The queued call may run after the window or the report has been destroyed, after the window
    // was hidden, or after another report was set. The QPointers and the checks in the lambda drop
    // the call in any of those cases.
    QPointer<TppReport> target(report);
    QMetaObject::invokeMethod(
        this,
        [self, target] {
            if (!self || !target || !self->isVisible() || self->ppViewer1->Report() != target)
                return;
            // If PrintToDevices throws, Executed is cleared (when the window still exists) so the
            // next focus entry can retry, and the exception is rethrown to runGuarded.
            runGuarded(self, [self, target] {
                try {
                    target->PrintToDevices();
                } catch (...) {
                    if (self)
                        self->Executed = false;
                    throw;
                }
            });
        },
        Qt::QueuedConnection);
}

// Runs when the page box loses focus and on Enter. The page box value 12.0 gives "12" and then
// GotoPage(12). Without OmitGroupSeparator, 1234 would read "1.234" under a Portuguese locale and
// toInt would fail. A fraction such as 2.5 carries a decimal separator, and values of 1e15 or more
// switch to exponent notation; both fail and throw Error.
void TF_Preview::NumEdit1Exit(QObject*) {
    // The value in the general number format, then read as an integer: the absolute page number.
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    const QString text = locale.toString(NumEdit1->Value(), 'g', 15);
    bool ok = false;
    const int page = text.toInt(&ok);
    if (!ok)
        throw Error(QStringLiteral("'%1' não é um número inteiro válido.").arg(text));
    ppViewer1->GotoPage(page);
}

// Lets the scroll and page keys move the viewer while the focus stays in the page box.
// KeypadModifier is masked so keypad Ctrl+Home still counts, while Ctrl+Shift+Home is not
// Ctrl-only and just scrolls to the top.
void TF_Preview::NumEdit1KeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift) {
    QScrollBar* vertical = ppViewer1->VerticalScrollBar();
    QScrollBar* horizontal = ppViewer1->HorizontalScrollBar();
    const bool ctrlOnly = (Shift & ~Qt::KeypadModifier) == Qt::ControlModifier;
    // QScrollBar::setValue keeps every position inside 0..maximum.
    switch (Key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        NumEdit1Exit(Sender);
        break;
    // At the top, Page Up goes to the previous page and shows its bottom. Otherwise it scrolls ten
    // steps: with singleStep 20, a value of 350 becomes 150.
    case Qt::Key_PageUp:
        if (vertical->value() == 0) {
            ppViewer1->PriorPage();
            vertical->setValue(vertical->maximum());
        } else {
            vertical->setValue(vertical->value() - 10 * vertical->singleStep());
        }
        break;
    // The mirror of Page Up: at the bottom, Page Down goes to the next page and shows its top.
    case Qt::Key_PageDown:
        if (vertical->value() == vertical->maximum()) {
            ppViewer1->NextPage();
            vertical->setValue(0);
        } else {
            vertical->setValue(vertical->value() + 10 * vertical->singleStep());
        }
        break;
    case Qt::Key_Home:
        if (ctrlOnly)
            ppViewer1->FirstPage();
        else
            vertical->setValue(0);
        break;
    case Qt::Key_End:
        if (ctrlOnly)
            ppViewer1->LastPage();
        else
            vertical->setValue(vertical->maximum());
        break;
    case Qt::Key_Left:
        horizontal->setValue(horizontal->value() - horizontal->singleStep());
        break;
    case Qt::Key_Right:
        horizontal->setValue(horizontal->value() + horizontal->singleStep());
        break;
    case Qt::Key_Up:
        vertical->setValue(vertical->value() - vertical->singleStep());
        break;
    case Qt::Key_Down:
        vertical->setValue(vertical->value() + vertical->singleStep());
        break;
    default:
        break; // every other key is the page box's
    }
}

void TF_Preview::ppViewer1PageChange(QObject*) {
    // Keeps the page box in step with navigation from any source (buttons, keys, outline,
    // thumbnails).
    NumEdit1->SetValue(ppViewer1->AbsolutePageNo());
}

void TF_Preview::ppViewer1StatusChange(QObject*) {
    L_Status->setText(ppViewer1->Status());
}

// Both "Tamanho Normal" and "100%" give 100 percent, and a text matching no branch leaves the zoom
// as it was. The focus goes back to the page box so the scroll keys work again; Executed keeps
// that focus entry from regenerating.
void TF_Preview::AdrockComboBox1Change(QObject*) {
    const QString text = AdrockComboBox1->currentText();
    if (text == QStringLiteral("Largura da Página"))
        ppViewer1->SetZoomSetting(TppZoomSettingType::zsPageWidth);
    else if (text == QStringLiteral("Página Inteira"))
        ppViewer1->SetZoomSetting(TppZoomSettingType::zsWholePage);
    else if (text == QStringLiteral("Tamanho Normal"))
        ppViewer1->SetZoomPercentage(100);
    else if (text == QStringLiteral("10%"))
        ppViewer1->SetZoomPercentage(10);
    else if (text == QStringLiteral("25%"))
        ppViewer1->SetZoomPercentage(25);
    else if (text == QStringLiteral("50%"))
        ppViewer1->SetZoomPercentage(50);
    else if (text == QStringLiteral("75%"))
        ppViewer1->SetZoomPercentage(75);
    else if (text == QStringLiteral("100%"))
        ppViewer1->SetZoomPercentage(100);
    else if (text == QStringLiteral("150%"))
        ppViewer1->SetZoomPercentage(150);
    NumEdit1->setFocus(Qt::OtherFocusReason);
}

void TF_Preview::SpeedButton3Click(QObject*) {
    ppViewer1->FirstPage();
}
void TF_Preview::SpeedButton4Click(QObject*) {
    ppViewer1->PriorPage();
}
void TF_Preview::SpeedButton5Click(QObject*) {
    ppViewer1->NextPage();
}
void TF_Preview::SpeedButton6Click(QObject*) {
    ppViewer1->LastPage();
}
void TF_Preview::B_ImprimeClick(QObject*) {
    ppViewer1->Print();
}
void TF_Preview::B_SairClick(QObject*) {
    close();
}
// Clicking the button, rather than calling the viewer directly, makes the menu item follow the
// same clicked path as the button.
void TF_Preview::Imprime1Click(QObject*) {
    B_Imprime->click();
}
void TF_Preview::Irparapgina1Click(QObject*) {
    NumEdit1->setFocus(Qt::ShortcutFocusReason);
}
void TF_Preview::Zoom1Click(QObject*) {
    AdrockComboBox1->setFocus(Qt::ShortcutFocusReason);
}
// Goes through B_Sair, so Escape and the button both close by the same path.
void TF_Preview::Sair1Click(QObject*) {
    B_Sair->click();
}
// Prints in the same way as B_ImprimeClick.
void TF_Preview::SpeedButton1Click(QObject*) {
    ppViewer1->Print();
}
// Closes in the same way as B_SairClick.
void TF_Preview::SpeedButton2Click(QObject*) {
    close();
}

// --- text search and the page box -------------------------------------------------------------------

void TF_Preview::EdtPesquisaChange(QObject*) {
    // Every edit starts the search again with the whole current text.
    ppViewer1->FindText(EdtPesquisa->text());
}

// Shared by the button, Shift+F3 and Shift+Enter. If the viewer's search text differs from the
// box, the search starts over with FindText instead of stepping back.
void TF_Preview::SpeedButton7Click(QObject*) {
    if (ppViewer1->SearchText() != EdtPesquisa->text())
        ppViewer1->FindText(EdtPesquisa->text());
    else
        ppViewer1->FindPrevious();
}

void TF_Preview::SpeedButton8Click(QObject*) {
    // A text not searched yet (the box was filled from code or the search was ended) starts over.
    if (ppViewer1->SearchText() != EdtPesquisa->text())
        ppViewer1->FindText(EdtPesquisa->text());
    else
        ppViewer1->FindNext();
}

// Selecting the text lets typing replace the previous term.
void TF_Preview::Localizar1Click(QObject*) {
    EdtPesquisa->setFocus(Qt::ShortcutFocusReason);
    EdtPesquisa->selectAll();
}

// Shows "3/17" for hit 3 of 17 and is cleared when no term is searched. The "not found" tooltip
// appears only when a term exists and has no hits.
void TF_Preview::ppViewer1SearchChange(QObject*) {
    if (ppViewer1->SearchText().isEmpty())
        L_Pesquisa->clear();
    else
        L_Pesquisa->setText(
            QStringLiteral("%1/%2").arg(ppViewer1->CurrentSearchHit()).arg(ppViewer1->SearchHitCount()));
    L_Pesquisa->setToolTip(ppViewer1->SearchHitCount() == 0 && !ppViewer1->SearchText().isEmpty()
                               ? QStringLiteral("Texto não encontrado")
                               : QStringLiteral("Ocorrência atual e total de ocorrências"));
}

// A count of 250 has 3 digits, so the widest number is 10^3 - 1 = 999; a count of 1500 gives 9999,
// formatted "9.999" under a Portuguese locale. The text width plus 12 pixels of padding is the
// width the box needs. Example: needing 45 against the current 34 gives a delta of 11, so next and
// last move 11, Label2 moves 5, Panel2 and Panel4 widen by 11, and Panel3 and Panel5 move 11. With
// zero pages the count is taken as 1, which measures "9".
void TF_Preview::ppViewer1PagesChange(QObject*) {
    // Wide enough for the largest page number with its group separator ("1.000"), never narrower than
    // the designed 34 pixels; the buttons and panels to its right move by the same amount.
    const int count = std::max(1, ppViewer1->PageCount());
    const QString widest = QLocale().toString(qint64(std::pow(10.0, QString::number(count).size())) - 1);
    const int needed = NumEdit1->fontMetrics().horizontalAdvance(widest) + 12;
    const int width = std::max(34, needed);
    const int delta = width - NumEdit1->width();
    if (delta <= 0)
        return; // the box never shrinks while a report is shown
    NumEdit1->resize(width, NumEdit1->height());
    for (QWidget* w : {static_cast<QWidget*>(SpeedButton5), static_cast<QWidget*>(SpeedButton6)})
        w->move(w->x() + delta, w->y());
    Label2->move(Label2->x() + delta / 2, Label2->y());
    Panel2->resize(Panel2->width() + delta, Panel2->height());
    for (QWidget* w : {static_cast<QWidget*>(Panel3), static_cast<QWidget*>(Panel5)})
        w->move(w->x() + delta, w->y());
    Panel4->resize(Panel4->width() + delta, Panel4->height());
}

} // namespace ctb
