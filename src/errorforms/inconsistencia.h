#pragma once
// TF_ProcessarContabilizacaoInconsistencia: the listing of the inconsistencies the server recorded for
// an accounting posting that failed, with the printed report "Relação Inconsistências Contabilização".

#include "forms/singleform.h"

class QLabel;

namespace ctb {

class SpeedButton;
class SuiteGrid;
class TppReport;
class TQuery;
class TQueryModel;

class TF_ProcessarContabilizacaoInconsistencia : public TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_ProcessarContabilizacaoInconsistencia(QWidget* parent = nullptr);
    ~TF_ProcessarContabilizacaoInconsistencia() override;

    QWidget* ToolButton1 = nullptr;
    SpeedButton* B_Imprime = nullptr;
    QWidget* cxGrid1 = nullptr;
    SuiteGrid* cxGrid1DBTableView1 = nullptr;
    QLabel* cxGrid1DBTableView1Footer = nullptr; // the count under "Empresa"
    TQuery* Q_Inconsistencia = nullptr;
    TQueryModel* DS_Inconsistencia = nullptr;
    TppReport* Relatorio = nullptr;

    QString sEmpresaContabil;
    QString sPeriodoContabil;

    // Opens the listing's query and fills the company and the period (both ends the server's date).
    void FormCreate(QObject* Sender) override;
    // Prints the report on the printer (the print dialog comes first).
    void B_ImprimeClick(QObject* Sender);
    // Copies the company and the period into the report's header.
    void RelatorioBeforePrint(QObject* Sender);

    // The grid's columns: field, header, width in pixels (0: the rest of the width).
    struct GridColumn {
        const char* field;
        const char* header;
        int width;
    };
    static const GridColumn kColumns[6];

private:
    void layoutGridColumns();
    void updateFooter();
};

// The listing of the posting failure being handled, if any (module-wide).
extern TF_ProcessarContabilizacaoInconsistencia* F_ProcessarContabilizacaoInconsistencia;

} // namespace ctb
