#pragma once
// TF_RBalancoPatrimonialFinanceiro: the parameter form of the financial balance sheet ("Balanço
// Patrimonial (Financeiro)", CTB004). The user picks a company and a reference date; Visualiza
// previews and Imprime prints the balance lines of Qr_Relatorio grouped by main group and group,
// closing with "RESULTADO DO BALANÇO". The batch run writes the same report to a PDF file.

#include "forms/printform.h"

#include <QDate>
#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;

namespace ctb {

class TQuery;
class TppReport;

class TF_RBalancoPatrimonialFinanceiro : public TF_Print_Form5 {
    Q_OBJECT
public:
    explicit TF_RBalancoPatrimonialFinanceiro(QWidget* parent = nullptr);
    ~TF_RBalancoPatrimonialFinanceiro() override;

    QLabel* Label1 = nullptr;
    QLabel* Label7 = nullptr;
    QComboBox* cbxEmpresa = nullptr; // over Q_Empresa: key CODIGO_EMPRESA, shows RAZAO_SOCIAL
    QLineEdit* Edt_DataBase = nullptr;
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

    // The key of the chosen company; false when none is chosen.
    bool empresaEscolhida(double* codigo) const;
    // Chooses the company by its key; false when the list does not hold it.
    bool escolheEmpresa(double codigo);
    // The reference date typed; an invalid date when the field is empty or holds no real date.
    QDate dataBase() const;

    // The batch run: checks the parameters, opens the statement and writes the report to a PDF file.
    void gravaPdf(const QString& fileName);

private:
    // Checks the parameters, with a message naming the field and a silent abort when one is missing.
    void validaParametros();
    // Opens Qr_Relatorio on the chosen company and date.
    void abreRelatorio();
    void fillCompanies();
};

// The form's registered class name.
inline constexpr const char* kBalancoClassName = "TF_RBalancoPatrimonialFinanceiro";

} // namespace ctb
