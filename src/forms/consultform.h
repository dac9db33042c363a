#pragma once
// TF_Consult_Form5: a consultation window. Adds "Localizar" and three more buttons, and re-sorts a
// grid's query by the column whose title was clicked (the query text carries the clause markers).

#include "forms/formutil.h"
#include "forms/singleform.h"

class QTableView;

namespace ctb {

class TF_Consult_Form5 : public TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_Consult_Form5(QWidget* parent = nullptr);
    ~TF_Consult_Form5() override;

    QWidget* ToolButton1 = nullptr;
    SpeedButton* B_Localiza = nullptr;
    SpeedButton* b_detalhe = nullptr;
    SpeedButton* b_imprime = nullptr;
    SpeedButton* b_grafico = nullptr;
    PrintDialogSetup PrintDialog1;

    // Takes the focus away from the focused control, so that its exit handling runs. Descendants call
    // it first and then do their own work.
    virtual void B_LocalizaClick(QObject* Sender);

    // Re-sorts the grid's query by the field of `column`: the query text's ORDER BY tail is replaced
    // (or the markers appended) and the query is opened again. The grid's model must be a TQueryModel
    // (directly or behind proxy models). The normal cursor comes back on every path. Bind it to the
    // grid's title clicks: bind(grid->horizontalHeader(), &QHeaderView::sectionClicked, this,
    //                           [this, grid](int c) { CliqueTitulo(grid, c); });
    void CliqueTitulo(QTableView* grid, int column);
};

} // namespace ctb
