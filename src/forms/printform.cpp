/*
 * Implements the print form base: the constructor builds the fixed 481 x 199 window and its
 * toolbar (Visualiza, Imprime, hidden Exportar and Envia, Sair, a divider) and binds the buttons
 * to virtual handlers; FormCreate later swaps the Visualiza and Imprime handlers for wrappers that
 * pass through runProtected. Output goes through ImprimeOuVisualiza or Preview, whose previews run
 * in runPreview and are registered in the module-wide F_Preview. The form filters the
 * application's events so key presses can reach FormKeyPress.
 */
#include "forms/printform.h"

#include "base/guard.h"
#include "forms/singleform.h"
#include "preview/preview.h"
#include "report/report.h"

#include <QApplication>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

namespace ctb {

// Set by runPreview while a preview runs and cleared when that same window is released.
TF_Preview* F_Preview = nullptr;

TF_Print_Form5::TF_Print_Form5(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_Print_Form5"));
    setWindowTitle(QStringLiteral("Relatorio"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(481, 199);
    setFont(moduleFont());
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, Qt::black);
    setPalette(pal);
    PrintDialog1.Options = QAbstractPrintDialog::PrintPageRange;

    m_strip = makeToolBarStrip(this);
    Panel_ToolBar = m_strip.Panel_ToolBar;
    Panel_TopToolBar = m_strip.Panel_TopToolBar;
    ToolBar1 = m_strip.ToolBar1;
    Bevel_Panel = m_strip.Bevel_Panel;

    B_Visualiza = new SpeedButton(QStringLiteral("B_Visualiza"), QStringLiteral("&Visualiza"),
                                  QStringLiteral("Exibir o relatório em vídeo"));
    B_Visualiza->setIcon(QIcon(QStringLiteral(":/forms/icons/forms_visualiza.png")));
    B_Imprime = new SpeedButton(QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"),
                                QStringLiteral("Imprimir o relatório"));
    B_Imprime->setIcon(QIcon(QStringLiteral(":/forms/icons/forms_imprime.png")));
    B_Exportar = new SpeedButton(QStringLiteral("B_Exportar"), QStringLiteral("E&xportar"),
                                 QStringLiteral("Exportar"));
    B_Exportar->setIcon(QIcon(QStringLiteral(":/forms/icons/forms_exportar.png")));
    B_Exportar->setVisible(false);
    B_Envia =
        new SpeedButton(QStringLiteral("B_Envia"), QStringLiteral("&Envia"), QStringLiteral("Enviar E-mail"));
    B_Envia->setIcon(QIcon(QStringLiteral(":/forms/icons/forms_envia.png")));
    B_Envia->setVisible(false);
    B_Sair =
        new SpeedButton(QStringLiteral("B_Sair"), QStringLiteral("&Sair"), QStringLiteral("Fechar a janela"));
    B_Sair->setIcon(QIcon(QStringLiteral(":/forms/icons/forms_sair.png")));
    ToolButton1 = makeDivider(QStringLiteral("ToolButton1"), 8, ToolBar1);
    // The order here is the order on the toolbar, divider last.
    for (QWidget* item : {static_cast<QWidget*>(B_Visualiza), static_cast<QWidget*>(B_Imprime),
                          static_cast<QWidget*>(B_Exportar), static_cast<QWidget*>(B_Envia),
                          static_cast<QWidget*>(B_Sair), ToolButton1})
        m_strip.add(item);

    // The definition's bindings; B_VisualizaClick resolves to the most derived form's own.
    B_Visualiza->OnClick = [this](QObject* sender) { B_VisualizaClick(sender); };
    B_Imprime->OnClick = [this](QObject* sender) { B_ImprimeClick(sender); };
    B_Sair->OnClick = [this](QObject* sender) { B_SairClick(sender); };
    createLanguageComponent();

    m_formLayout = new QVBoxLayout(this);
    m_formLayout->setContentsMargins(0, 0, 0, 0);
    m_formLayout->setSpacing(0);
    m_formLayout->addWidget(Panel_ToolBar, 0, Qt::AlignTop);

    // Filtering the whole application lets eventFilter see key presses meant for any widget, not
    // only the form's own.
    qApp->installEventFilter(this);
}

TF_Print_Form5::~TF_Print_Form5() = default;

void TF_Print_Form5::FormCreate(QObject* /*Sender*/) {
    // The form has finished loading: its texts follow the module's language from here on (a
    // language outside 1 to 3 fails, and the form is not created).
    linkLanguage();
    QCoreApplication::processEvents();
    // Whatever the buttons hold now, including a report form's rebinding of Imprime in its
    // constructor, becomes the handler the wrappers call.
    EventoVisualizaFilho = B_Visualiza->OnClick;
    EventoImprimeFilho = B_Imprime->OnClick;
    B_Visualiza->OnClick = [this](QObject* sender) { VisualizaProtegido(sender); };
    B_Imprime->OnClick = [this](QObject* sender) { ImprimeProtegido(sender); };
    BotaoClicado = false;
}

void TF_Print_Form5::FormShow(QObject* /*Sender*/) {}

void TF_Print_Form5::FormKeyPress(QObject* /*Sender*/, QChar& Key) {
    // Only Enter (character 13) is handled; any other key passes untouched.
    if (Key != QChar(13))
        return;
    QWidget* active = focusWidget();
    // In a classic grid Key is not cleared, so the grid still receives it after the column moves.
    if (active && isClassicDataGrid(active)) {
        advanceGridColumn(static_cast<QTableView*>(active));
        return;
    }
    if (active && isMultiLineText(active))
        return;
    // Clearing Key swallows the Enter before the focus moves forward in the tab order.
    Key = QChar();
    focusNextPrevChild(true);
}

void TF_Print_Form5::B_VisualizaClick(QObject* /*Sender*/) {}

void TF_Print_Form5::B_ImprimeClick(QObject* /*Sender*/) {}

void TF_Print_Form5::B_SairClick(QObject* /*Sender*/) {
    close();
}

void TF_Print_Form5::ToolButton6Click(QObject* /*Sender*/) {
    close();
}

void TF_Print_Form5::B_ConfiguraClick(QObject* /*Sender*/) {
    PrintDialog1.Execute(this);
}

namespace {
// Runs a modal preview of the report and releases the window afterwards, also when the preview fails.
void runPreview(TppReport* Report, QWidget* owner) {
    // Registered globally before Execute so the running preview can be found through F_Preview.
    auto* preview = new TF_Preview(owner);
    F_Preview = preview;
    struct Release {
        TF_Preview* window;
        // Runs on normal return and when Execute throws; F_Preview is cleared only while it still
        // points at this window, and deleteLater leaves the deletion to the event loop.
        ~Release() {
            if (F_Preview == window)
                F_Preview = nullptr;
            window->deleteLater();
        }
    } release{preview};
    preview->Execute(Report);
}
} // namespace

void TF_Print_Form5::Preview(QObject* /*Sender*/, TppReport* Report) {
    // No owner, so the preview window is top-level; the report's device type is left as the caller
    // set it.
    runPreview(Report, nullptr);
}

void TF_Print_Form5::ImprimeOuVisualiza(QObject* Sender, TppReport* Report) {
    if (Sender == B_Imprime) {
        // Print to file is allowed on the printer route only; any other sender is previewed on
        // screen with this form as owner.
        Report->AllowPrintToFile = true;
        Report->DeviceType = TppReport::dtPrinter;
        Report->Print();
        return;
    }
    Report->DeviceType = TppReport::dtScreen;
    runPreview(Report, this);
}

void TF_Print_Form5::VisualizaProtegido(QObject* Sender) {
    runProtected(EventoVisualizaFilho, Sender);
}

void TF_Print_Form5::ImprimeProtegido(QObject* Sender) {
    runProtected(EventoImprimeFilho, Sender);
}

void TF_Print_Form5::runProtected(const NotifyEvent& handler, QObject* Sender) {
    // The focused control lets go first, so its exit checks run before the report does. A check that
    // fails (its error already went to the exception handler) or a control that takes the focus back
    // ends the click there.
    if (QWidget* focused = focusWidget()) {
        // Counting handled errors around clearFocus tells whether a control's exit check failed
        // while letting go of the focus.
        const quint64 errorsBefore = handledErrorCount();
        focused->clearFocus();
        if (handledErrorCount() != errorsBefore)
            Abort();
        // Focus back on a widget inside this form means a control refused to let go, so the click
        // stops.
        if (QWidget* now = QApplication::focusWidget(); now && now != this && isAncestorOf(now))
            Abort();
    }
    // A click arriving while the handler still runs is dropped.
    if (BotaoClicado)
        Abort();
    BotaoClicado = true;
    // The destructor clears the flag on every way out of the handler, an exception included.
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{BotaoClicado};
    if (handler)
        handler(Sender);
}

bool TF_Print_Form5::eventFilter(QObject* watched, QEvent* event) {
    // When previewKeyPress returns true the event is consumed here; otherwise the dialog's default
    // filtering applies.
    if (previewKeyPress(this, watched, event, [this](QChar& key) { FormKeyPress(this, key); }))
        return true;
    return QDialog::eventFilter(watched, event);
}

void TF_Print_Form5::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous shows come from the window system, such as restoring a minimised window, so
    // FormShow runs only for shows the program asks for, inside runGuarded.
    if (!event->spontaneous())
        runGuarded(this, [this] { FormShow(this); });
}

} // namespace ctb
