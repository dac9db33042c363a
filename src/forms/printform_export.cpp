// TF_Print_Form5's exports: a query's rows to a workbook, a report to a PDF file, the export
// destination dialog, and opening an exported workbook for the user.
#include "base/dialogservice.h"
#include "base/errors.h"
#include "forms/printform.h"
#include "forms/relatorioexportar.h"
#include "forms/spreadsheetlauncher.h"
#include "forms/workbook.h"
#include "report/report.h"

#include <QApplication>
#include <QFileInfo>
#include <QPointer>

namespace ctb {

namespace {

const QString kOverwriteQuestion =
    QStringLiteral("O Arquivo informado já existe. \nDeseja sobrescrever o arquivo existente?");
const QString kExported = QStringLiteral("Relatório exportado com sucesso");
const QString kWorkbookFailed = QStringLiteral(
    "Erro ao Gerar Arquivo! Por favor verifique se esta instalado o programa: Office ou OpenOffice.");

// True when the file may be written: it does not exist, or the user agreed to replace it.
bool mayWrite(QWidget* parent, const QString& path) {
    if (!QFileInfo::exists(path))
        return true;
    return showMessage(MsgIcon::Warning, kOverwriteQuestion, QMessageBox::Yes | QMessageBox::No, parent) ==
           QMessageBox::Yes;
}

// The form's own cursor shows the wait cursor while rows are written, and the normal one afterwards,
// also after an error.
class WaitCursor {
public:
    explicit WaitCursor(QWidget* form) : m_form(form) { m_form->setCursor(Qt::BusyCursor); }
    ~WaitCursor() {
        if (m_form)
            m_form->unsetCursor();
    }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    QPointer<QWidget> m_form;
};

// Message boxes of a hidden print form (the export dialog's) belong to the window the user sees.
QWidget* boxParent(QWidget* form) {
    return form->isVisible() ? form : QApplication::activeWindow();
}

} // namespace

void TF_Print_Form5::exportar_excel(TQuery* Q_Registro, const QString& caminho, int NumeroTotalColunas) {
    if (!Q_Registro)
        throw Error(QStringLiteral("Não há consulta para exportar."));
    if (!mayWrite(boxParent(this), caminho))
        return;
    {
        WaitCursor wait(this);
        xlsx::writeTextTypedWorkbook(*Q_Registro, caminho, NumeroTotalColunas);
    }
    showMessage(MsgIcon::Information, kExported, QMessageBox::Ok, boxParent(this));
}

void TF_Print_Form5::exportar_excel2(TQuery* Q_Registro, const QString& caminho) {
    bool written = false;
    try {
        WaitCursor wait(this);
        XLS.Filename = caminho;
        ++XLS.SheetCount; // the component appends its empty worksheet before it writes
        if (!Q_Registro)
            throw Error(QStringLiteral("Não há consulta para exportar."));
        xlsx::writeQueryWorkbook(*Q_Registro, XLS.Filename, XLS.SheetCount - 1);
        written = true;
    } catch (const std::exception&) {
    }
    if (!written) {
        showMessage(MsgIcon::Information, kWorkbookFailed, QMessageBox::Ok, boxParent(this));
        return;
    }
    const auto answer =
        dialogs().message({boxParent(this), MsgIcon::Question, QStringLiteral(".:: Processo Concluído ::."),
                           QStringLiteral("Exportação concluída! \nDeseja visualizar a planilha?"),
                           QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton});
    if (answer == QMessageBox::Yes)
        abrir_planilha(XLS.Filename);
}

void TF_Print_Form5::exportar_pdf(TppReport* ppRelatorio, const QString& caminho) {
    if (!ppRelatorio)
        throw Error(QStringLiteral("Não há relatório para exportar."));
    if (!mayWrite(boxParent(this), caminho))
        return;
    ppRelatorio->DeviceType = TppReport::dtPDFFile;
    ppRelatorio->TextFileName = caminho;
    ppRelatorio->ShowPrintDialog = false;
    ppRelatorio->Print();
    showMessage(MsgIcon::Information, kExported, QMessageBox::Ok, boxParent(this));
}

void TF_Print_Form5::exportar_relatorio(TQuery* Q_Registro, TppReport* ppRelatorio, int NumeroTotalColunas) {
    std::unique_ptr<TF_RelatorioExportar> dialog(CreateForm<TF_RelatorioExportar>());
    F_RelatorioExportar = dialog.get();
    struct Release {
        ~Release() { F_RelatorioExportar = nullptr; }
    } release;
    dialog->Q_Registro = Q_Registro;
    dialog->ppRelatorio = ppRelatorio;
    dialog->NumeroTotalColunas = NumeroTotalColunas;
    dialog->exec();
}

void TF_Print_Form5::abrir_planilha(const QString& arquivo) {
    // The chain goes on from the event loop when the desktop has answered; the form may be gone by
    // then, and the warning still shows.
    QPointer<TF_Print_Form5> self(this);
    auto fallBack = [self, arquivo] {
        try {
            if (self)
                self->abrir_planilha_openoffice(arquivo);
            else if (!spreadsheetLauncher().openWithOfficeSuite(arquivo))
                throw Error(QStringLiteral("O OpenOffice não está instalado."));
            return;
        } catch (...) {
        }
        dialogs().message(
            {self ? boxParent(self) : QApplication::activeWindow(), MsgIcon::Warning,
             QStringLiteral(".:: Advertência ::."),
             QStringLiteral(
                 "Não foi possível iniciar o Microsoft Excel ou o OpenOffice.\nVerifique se algum destes "
                 "softwares estão instalado!"),
             QMessageBox::Ok, QMessageBox::NoButton});
    };
    try {
        abrir_planilha_excel(arquivo, fallBack);
    } catch (...) {
        fallBack();
    }
}

void TF_Print_Form5::abrir_planilha_excel(const QString& arquivo, std::function<void()> failed) {
    spreadsheetLauncher().openWithDefaultApplication(arquivo, [failed = std::move(failed)](bool started) {
        if (!started)
            failed();
    });
}

void TF_Print_Form5::abrir_planilha_openoffice(const QString& arquivo) {
    if (!spreadsheetLauncher().openWithOfficeSuite(arquivo))
        throw Error(QStringLiteral("Não foi possível iniciar o OpenOffice."));
}

} // namespace ctb
