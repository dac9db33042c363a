#pragma once
// TF_PesquisaGlobal2: the second generation of the search dialog. It wraps the caller's SELECT between
// the clause markers, searches by rewriting the WHERE line ("Contendo" first in its operator list),
// orders by a clicked title (always ascending) and returns one column of the row the user confirms.

#include "search/columnsearch.h"

class QTableView;

namespace ctb {

class TF_PesquisaGlobal2 : public ColumnSearchDialog {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal2(QWidget* parent = nullptr);
    ~TF_PesquisaGlobal2() override;

    TQueryModel* DataSource1 = nullptr;
    QTableView* DBGrid1 = nullptr;
    SpeedButton* B_Pesquisa = nullptr;
    // Declared for callers of the family; this generation takes its settings from Open.
    int ResultField = 0;
    bool WordSearch = false;
    QWidget* TableForm = nullptr;

    // Opens `sql` wrapped between the clause markers and shows the dialog modally. `resultField`,
    // `defaultField` and `defaultOperator` are 1-based. On OK: column resultField of the current row;
    // otherwise Null. The query is closed afterwards. Errors of the statement go on to the caller.
    QVariant Open(const QString& sql, int resultField, int defaultField, int defaultOperator, pgStyle style);

    // The search: the WHERE line rebuilt between the markers, the query reopened.
    void B_PesquisaClick(QObject* Sender);
    void runSearch(QObject* Sender) override { B_PesquisaClick(Sender); }
    // Orders by the clicked column, ascending.
    void DBGrid1TitleClick(int column);

protected:
    QWidget* resultGrid() const override;
    void FormShow() override;
};

// The module-wide instance: created (hidden) at load, freed by LibExit; nullptr outside that span.
extern TF_PesquisaGlobal2* F_PesquisaGlobal2;

} // namespace ctb
