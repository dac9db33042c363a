#pragma once
// TF_Print_Form5: the base of every report parameter form. A report form adds its parameter controls,
// queries and report, and publishes one handler, B_VisualizaClick, that both Visualiza and Imprime
// reach (Imprime rebound to it in the report form's constructor); the pressed button is the Sender.
// Creation (CreateForm) wraps the two buttons so the handler cannot be entered again while it runs.
// The base window has a fixed size (481 x 199); a report form sets its own with setFixedSize and adds
// its controls below the toolbar strip (formLayout(), or absolute positions on the form).

#include "forms/formutil.h"

#include <QDialog>
#include <functional>

class QFrame;
class QVBoxLayout;

namespace ctb {

class TQuery;
class TppReport;
namespace lang {
class TsiLang;
struct TranslationTable;
} // namespace lang

// The print form's translation table (captions and hints of the toolbar, the standard dialog
// captions) in Portuguese, Spanish and English.
lang::TranslationTable printFormTranslations();
class TF_Preview;

// The preview window of the running preview, if any (module-wide).
extern TF_Preview* F_Preview;

class TF_Print_Form5 : public QDialog {
    Q_OBJECT
public:
    explicit TF_Print_Form5(QWidget* parent = nullptr);
    ~TF_Print_Form5() override;

    PrintDialogSetup PrintDialog1;
    QFrame* Panel_ToolBar = nullptr;
    QFrame* Panel_TopToolBar = nullptr;
    QWidget* ToolBar1 = nullptr;
    SpeedButton* B_Sair = nullptr;
    SpeedButton* B_Imprime = nullptr;
    SpeedButton* B_Visualiza = nullptr;
    QFrame* Bevel_Panel = nullptr;
    SpeedButton* B_Envia = nullptr;
    // The form's translations; linked to the module's language dispatcher when the form is built.
    lang::TsiLang* siLang_F_Print_Form5 = nullptr;
    SpeedButton* B_Exportar = nullptr;
    QWidget* ToolButton1 = nullptr;

    // Declared for descendants; the base never uses them.
    TQuery* MainTable = nullptr;
    TppReport* ppRelatorio = nullptr;
    int QuantidadeColunas = 0;
    int forma_exportar = 0;
    QString caminho;

    // Captures the handlers bound to B_Visualiza and B_Imprime and puts the guarded wrappers in their
    // place. Run by CreateForm once the most derived form is built.
    virtual void FormCreate(QObject* Sender);
    // Runs on every show of the form; report forms call it first.
    virtual void FormShow(QObject* Sender);
    // Enter (#13) moves to the next control and is cleared, except in a classic data grid (next
    // column, first after the last; the grid still gets the key) and in a multi-line text.
    virtual void FormKeyPress(QObject* Sender, QChar& Key);
    // Report forms publish their own; the base does nothing.
    virtual void B_VisualizaClick(QObject* Sender);
    virtual void B_ImprimeClick(QObject* Sender);
    virtual void B_SairClick(QObject* Sender);
    virtual void ToolButton6Click(QObject* Sender);
    // The printer selection dialog; its answer is not examined.
    virtual void B_ConfiguraClick(QObject* Sender);
    // Shows the report in a new preview window (modal) and releases the window afterwards, also when
    // the preview fails. The report's device type is left as the caller set it ("Screen").
    void Preview(QObject* Sender, TppReport* Report);
    // The statements' output convention: Imprime prints through the print dialog (print to file
    // allowed); any other sender previews the report in a preview window owned by the form.
    void ImprimeOuVisualiza(QObject* Sender, TppReport* Report);

    // The form's vertical layout: the toolbar strip is its first item.
    QVBoxLayout* formLayout() const { return m_formLayout; }

    // ---- Exports (printform_export.cpp) -------------------------------------------------------------
    // The form's spreadsheet component: it keeps its workbook between exports, so each export appends
    // one more empty worksheet to the ones the earlier exports of this form left.
    struct XLSComponent {
        QString Filename;
        int SheetCount = 1; // "Relatório" and the empty worksheets appended so far
    };
    XLSComponent XLS;

    // The first NumeroTotalColunas fields (0: all) of the query's rows as a workbook at `caminho`,
    // each cell typed by what its text looks like; asks before replacing a file; success message.
    // Errors go on to the caller.
    void exportar_excel(TQuery* Q_Registro, const QString& caminho, int NumeroTotalColunas);
    // The query's rows as the workbook "Relatório" at `caminho` (replacing a file without asking),
    // then offers to open it. Every failure ends in the one error message; nothing is raised.
    void exportar_excel2(TQuery* Q_Registro, const QString& caminho);
    // Prints the report into the PDF file `caminho` (asking before replacing a file); success
    // message. The report keeps the device type "PDFFile". Errors go on to the caller.
    void exportar_pdf(TppReport* ppRelatorio, const QString& caminho);
    // Opens the export destination dialog on the query and the report (modal) and releases it.
    void exportar_relatorio(TQuery* Q_Registro, TppReport* ppRelatorio, int NumeroTotalColunas);

private:
    // Opens a workbook in the desktop's spreadsheet application, else in the office suite, else
    // warns. Returns at once; never raises.
    void abrir_planilha(const QString& arquivo);
    // The desktop's default application; `failed` runs when it could not be started.
    void abrir_planilha_excel(const QString& arquivo, std::function<void()> failed);
    // The office suite; throws ctb::Error when it could not be started.
    void abrir_planilha_openoffice(const QString& arquivo);
    // ---- end of exports -------------------------------------------------------------------------------

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void createLanguageComponent();
    void linkLanguage();
    void VisualizaProtegido(QObject* Sender);
    void ImprimeProtegido(QObject* Sender);
    void runProtected(const NotifyEvent& handler, QObject* Sender);

    bool BotaoClicado = false;
    NotifyEvent EventoVisualizaFilho;
    NotifyEvent EventoImprimeFilho;
    ToolBarStrip m_strip;
    QVBoxLayout* m_formLayout = nullptr;
};

} // namespace ctb
