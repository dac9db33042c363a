#pragma once
// TF_PesquisaGlobal: the first generation of the search dialog. The caller prepares the dialog's query
// itself (with the parameter WordSearch when the search panel shows), picks the column to return and
// opens the dialog; the search text becomes a LIKE pattern bound to WordSearch, and a title click
// re-orders the statement text, turning the order round when the same title is clicked again.

#include "search/searchdialog.h"

#include <QVariantList>

class QLabel;
class QLineEdit;
class QRadioButton;
class QTableView;

namespace ctb {

class TF_PesquisaGlobal : public SearchDialog {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal(QWidget* parent = nullptr);
    ~TF_PesquisaGlobal() override;

    TQueryModel* DataSource1 = nullptr;
    QTableView* DBGrid1 = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* Word_Search = nullptr;
    QRadioButton* RadioButton1 = nullptr; // "Conteúdo"
    QRadioButton* RadioButton2 = nullptr; // "Iniciado por"
    QRadioButton* RadioButton3 = nullptr; // "Finalizado por"
    SpeedButton* B_Pesquisa = nullptr;

    // 1-based column whose value Open returns.
    int ResultField = 1;
    // Shows the search panel (the query then needs the parameter WordSearch).
    bool WordSearch = false;
    // Every column of the row last confirmed, in order.
    QVariantList Results;
    // Kept for callers; the dialog does not use it.
    QWidget* TableForm = nullptr;

    // Shows the dialog modally. On OK: the value of column ResultField of the current row (Results gets
    // every column of it); otherwise Null. The query is closed afterwards.
    QVariant Open();
    // Column `index` (1-based) of the row last confirmed.
    QVariant GetResults(int index) const;

    // Binds the search text, made a pattern by the radio buttons, to WordSearch and reopens the query.
    void B_PesquisaClick(QObject* Sender);
    void runSearch(QObject* Sender) override { B_PesquisaClick(Sender); }
    // Re-orders by the clicked column (see OrdenaPorColuna).
    void DBGrid1TitleClick(int column);

protected:
    QWidget* resultGrid() const override;
    void FormShow() override;
};

// The LIKE pattern of the first generation: the text trimmed and in upper case, with a percent sign
// before and after it ("Conteúdo"), after it ("Iniciado por") or before it ("Finalizado por").
enum class PatternMode { Conteudo, IniciadoPor, FinalizadoPor };
QString wordSearchPattern(const QString& text, PatternMode mode);

// Re-orders the query behind `grid` (a TQueryModel, possibly behind proxies) by the field of `column`:
// the statement text is rewritten on one line with " order by <quoted field>" and a direction that
// toggles between clicks on the same column; the parameters keep their values. When the rewritten
// statement fails, "Erro no filtro!" is shown, the previous statement is opened again and the action
// ends silently. A grid whose data is not a query is left alone.
void OrdenaPorColuna(QTableView* grid, int column);

// The module-wide instance: created (hidden) at load, freed by LibExit; nullptr outside that span.
extern TF_PesquisaGlobal* F_PesquisaGlobal;

} // namespace ctb
