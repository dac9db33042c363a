#pragma once
// TF_RelatorioExportar: the export destination dialog. The user picks the format (spreadsheet or
// PDF) and the file, and presses "Salvar" as often as wished; the exports themselves run on a hidden
// report print form that the dialog creates and releases. Opened by TF_Print_Form5::exportar_relatorio.

#include "forms/consultform.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;

namespace ctb {

class TF_Print_Form5;
class TF_RelatorioExportar;
class TQuery;
class TppReport;

// The dialog while it shows, and the hidden print form it exports through (module-wide).
extern TF_RelatorioExportar* F_RelatorioExportar;
extern TF_Print_Form5* F_Print_Form5;

// The save dialog of the platform, through the dialog service.
struct SaveDialogSetup {
    QString DefaultExt; // added to a name chosen without a suffix
    QString FileName;   // the name chosen
    // True when the user chose a file (FileName then holds it). An existing file is not questioned.
    bool Execute(QWidget* parent);
};

class TF_RelatorioExportar : public TF_Consult_Form5 {
    Q_OBJECT
public:
    explicit TF_RelatorioExportar(QWidget* parent = nullptr);
    ~TF_RelatorioExportar() override; // runs FormDestroy

    QComboBox* cxComboFormaExportar = nullptr;
    SaveDialogSetup SaveDialog1;
    QLineEdit* caminho = nullptr;
    QToolButton* b_arquivo = nullptr;
    QLabel* Label11 = nullptr;
    QLabel* Label1 = nullptr;

    // Set by the caller before the dialog shows.
    TQuery* Q_Registro = nullptr;
    TppReport* ppRelatorio = nullptr;
    int NumeroTotalColunas = 0; // kept, not used: the spreadsheet export writes every field

    // The inherited creation first, then the hidden print form.
    void FormCreate(QObject* Sender) override;
    // Selects the first format, "Excel".
    void FormShow(QObject* Sender);
    // Asks for the file; the dialog proposes the suffix of the selected format.
    void b_arquivoClick(QObject* Sender);
    // "Salvar": refuses an empty path, else exports in the selected format. The dialog stays open.
    void B_LocalizaClick(QObject* Sender) override;
    // Releases the hidden print form.
    void FormDestroy(QObject* Sender);

    // The file a PDF export writes for the path typed: ".pdf" is added unless the path already ends
    // with it (in any case).
    static QString pdfFileName(const QString& path);

protected:
    void showEvent(QShowEvent* event) override;
};

} // namespace ctb
