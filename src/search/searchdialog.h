#pragma once
// What every search dialog shares: the white toolbar with "&OK", "&Cancela", the hidden "&Tabela" and
// the search button; the form's pop-up menu (the search item on F3, "OK" on Enter, "Cancela" on Esc)
// and the search panel's ("Localizar" on Enter, which searches and moves to the grid); the query on
// Data_Base; the read-only grid of the first, second and fifth generations. The keys work from the
// first use on, although the dialogs are created when the module loads.

#include "forms/formutil.h"

#include <QDialog>
#include <QVariant>

class QAction;
class QFrame;
class QMenu;
class QTableView;
class QVBoxLayout;

namespace ctb {

class TQuery;
class TQueryModel;

class SearchDialog : public QDialog {
    Q_OBJECT
public:
    ~SearchDialog() override;

    TQuery* Query = nullptr;
    QFrame* Panel_ToolBar = nullptr; // the white toolbar panel
    SpeedButton* B_OK = nullptr;
    SpeedButton* B_Cancela = nullptr;
    SpeedButton* B_Tabela = nullptr;
    QFrame* Panel1 = nullptr;    // the search panel
    QMenu* PopupMenu1 = nullptr; // the form's
    QAction* OK1 = nullptr;
    QAction* Cancela1 = nullptr;
    QMenu* PopupMenu2 = nullptr; // the search panel's (of Word_Search in the fifth generation)
    QAction* Localizar2 = nullptr;
    // The fifth generation and the multi-select dialog keep their search mode here: 1 with the search
    // panel, 0 without.
    int Tag = 0;

    // The search button (B_Localiza or B_Pesquisa) and its item in the form's menu.
    SpeedButton* searchButton() const { return m_searchButton; }
    QAction* searchItem() const { return m_searchItem; }

    // Ends the modal loop with OK / Cancel.
    virtual void B_OKClick(QObject* Sender);
    virtual void B_CancelaClick(QObject* Sender);

    // The search, as the search button, F3 and the panel's Enter run it.
    virtual void runSearch(QObject* Sender) = 0;

protected:
    explicit SearchDialog(const QString& objectName, QWidget* parent = nullptr);

    // Creates the search button at the end of the toolbar and the search item of the form's menu.
    void addSearchButton(const QString& name, const QString& caption, const QString& hint,
                         const QString& itemName, const QString& itemCaption);
    // The widget whose Enter key (and context menu) belongs to the search panel's menu.
    void setSearchKeyOwner(QWidget* owner);
    // The grid that takes the focus after the panel's "Localizar".
    virtual QWidget* resultGrid() const = 0;
    // The layout below the toolbar.
    QVBoxLayout* body() const { return m_body; }
    // Runs once each time the dialog is shown, before its modal loop; OK or Cancel clicked from here
    // end the loop as soon as it starts.
    virtual void FormShow() {}

    // A read-only grid on `model` whose current row and the query's cursor follow each other; a
    // double click on a row clicks B_OK. After every opening the columns isHiddenField names are hidden.
    QTableView* createDBGrid(TQueryModel* model);
    // The result grid of a search form: the model DataSource1 over Query (set into `source`) and its grid,
    // added below the panels to take the remaining height.
    QTableView* addResultGrid(TQueryModel*& source);
    virtual bool isHiddenField(const QString& /*fieldName*/) const { return false; }

    bool eventFilter(QObject* watched, QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void endModal(int result);

    ToolBarStrip m_toolbar;
    SpeedButton* m_searchButton = nullptr;
    QAction* m_searchItem = nullptr;
    QWidget* m_searchKeyOwner = nullptr;
    QVBoxLayout* m_body = nullptr;
    bool m_showing = false;
};

// The value of column `index` (0-based) of the query's current row, Null when there is no row; a
// column the query does not have is an error.
QVariant currentValue(const TQuery& query, int index);

} // namespace ctb
