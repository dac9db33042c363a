#pragma once
// TF_RDemonstrativoResultadoExercicio: the income statement ("Demonstrativo do Resultado do
// Exercício", report CTB003) of one company and period. Visualiza runs, in order, the stock-purchases-
// sales statement, the expense statement, the gross-profit statement (fed with four totals of the first)
// and the net-profit statement (fed with the updated gross profit, the expense total and the sales
// revenue), applies the layout switches and previews or prints the report ppreport.json.

#include "forms/printform.h"
#include "statements/common/statementbatch.h"

class QLabel;

namespace ctb {

class TQuery;
class TppReport;

class CheckBox;
class DateEdit;
class LookupCombo;

class TF_RDemonstrativoResultadoExercicio : public TF_Print_Form5, public statements::BatchStatement {
    Q_OBJECT
public:
    explicit TF_RDemonstrativoResultadoExercicio(QWidget* parent = nullptr);
    ~TF_RDemonstrativoResultadoExercicio() override;

    QLabel* Label1 = nullptr;
    QLabel* Label7 = nullptr;
    LookupCombo* cbxEmpresa = nullptr;
    DateEdit* Edt_DataInicial = nullptr;
    DateEdit* Edt_DataFinal = nullptr;
    CheckBox* ChkBxQuebrarObjetoCusto = nullptr;

    TQuery* Q_Empresa = nullptr;
    TQuery* Qr_Relatorio = nullptr;
    TQuery* Qr_DespesaContabil = nullptr;
    TQuery* Qr_LucroBrutoAtualizado = nullptr;
    TQuery* Qr_LucroLiquido = nullptr;
    TppReport* ppReport = nullptr;

    // Opens the company list and preselects the session's current company; the dates stay empty.
    void FormShow(QObject* Sender) override;
    // The run: parameters checked, the four statements, the layout switches, then print (Sender is
    // B_Imprime) or preview.
    void B_VisualizaClick(QObject* Sender) override;

    // Steps 1 to 5 of the run, after the parameters were checked. False, after the information
    // message, when the stock-purchases-sales statement has no row for the parameters.
    bool AbreConsultas();
    // Step 6: the layout switches of the cost-object breakdown, applied at every run.
    void AplicaLayout();

    // Report events.
    void ppReportBeforePrint();
    void ppGroupFooterBand1BeforePrint();
    void ppGroupFooterBand3BeforePrint();

    // Batch runs (statements/common/statementbatch.h): options "from", "to" (dd/mm/yyyy) and
    // "breakdown".
    void batchSetParameters(const statements::BatchOptions& options) override;
    bool batchRun() override;
    QList<TQuery*> batchQueries() const override;
    TppReport& batchReport() override;

    static inline const QString kMensagemSemDados =
        QStringLiteral("Atenção! Não há dados para a Impressão do Relatório para os parâmetros informados!.");

private:
    // The checks the run makes before any statement: a company chosen, both dates filled and valid.
    // False after a warning that names the field (the field gets the focus).
    bool ParametrosValidos();
};

// The form opened by the latest export, while it lives (module-wide).
extern TF_RDemonstrativoResultadoExercicio* F_RDemonstrativoResultadoExercicio;

} // namespace ctb
