#pragma once
// TF_RBalancoPatrimonialFinanceiro: the parameter form of the financial balance sheet ("Balanço
// Patrimonial (Financeiro)", CTB004). The user picks a company and a reference date; Visualiza
// previews and Imprime prints the balance lines of Qr_Relatorio grouped by main group and group,
// closing with "RESULTADO DO BALANÇO". The batch run writes the same report to a PDF file.

#include "forms/printform.h"
#include "statements/common/statementbatch.h"

#include <QDate>
#include <QString>

class QLabel;

namespace ctb {

class TQuery;
class TppReport;
class DateEdit;
class LookupCombo;

class TF_RBalancoPatrimonialFinanceiro : public TF_Print_Form5, public statements::BatchStatement {
    Q_OBJECT
public:
    explicit TF_RBalancoPatrimonialFinanceiro(QWidget* parent = nullptr);
    ~TF_RBalancoPatrimonialFinanceiro() override;

    QLabel* Label1 = nullptr;
    QLabel* Label7 = nullptr;
    LookupCombo* cbxEmpresa = nullptr; // over Q_Empresa: key CODIGO_EMPRESA, shows RAZAO_SOCIAL
    DateEdit* Edt_DataBase = nullptr;
    TQuery* Q_Empresa = nullptr;
    TQuery* Qr_Relatorio = nullptr;
    TppReport* ppReport = nullptr;

    // Base show handling, the workstation's date into Edt_DataBase, the company list opened with the
    // connection's current company chosen.
    void FormShow(QObject* Sender) override;
    // The run behind both buttons: B_Imprime prints, anything else previews. An empty result still
    // prints header, summary and footer.
    void B_VisualizaClick(QObject* Sender) override;
    // Logo (once per form), company, reference date and database user into the page header and footer.
    void ppReportBeforePrint();

    // Batch runs (statements/common/statementbatch.h): option "date" (dd/mm/yyyy).
    void batchSetParameters(const statements::BatchOptions& options) override;
    bool batchRun() override;
    QList<TQuery*> batchQueries() const override;
    TppReport& batchReport() override;

private:
    // A company chosen and a date that exists; false after a warning that names the field (the field
    // gets the focus).
    bool ParametrosValidos();
    // Opens Qr_Relatorio on the chosen company and date.
    void AbreRelatorio();
};

// The form's registered class name.
inline constexpr const char* kBalancoClassName = "TF_RBalancoPatrimonialFinanceiro";

} // namespace ctb
