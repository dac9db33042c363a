#pragma once
// TF_PesquisaGlobal5Report: the search dialog that report parameter forms use to choose one record or
// several as report filters. It searches like the fifth generation and adds check marks (a SEL column
// kept in a local copy of the result, so marking never writes to the database), a filter on an
// active flag and a grid of eleven fixed column slots. The caller fills parametrosPesquisa first.

#include "search/columnsearch.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QStringList>
#include <QVariant>

#include <array>
#include <optional>
#include <vector>

class QCheckBox;
class QPushButton;

namespace ctb {

class SuiteGrid;

struct TParametrosPesquisa {
    QString Sql;                           // the caller's SELECT
    QVariant ResultField = 1;              // column returned for marked rows, 0-based (SEL is 0)
    QVariant DefaultField = 2;             // 1-based item of the column list chosen at start
    QVariant DefaultOperator = 3;          // 1-based item of the operator list ("Contendo")
    QString nomeCampoAtivo;                // upper-case name of the active flag column (1/0)
    pgStyle Style = pgWordSearch;          // kept for callers; the search panel always shows
    bool utilizaMultiplasSelecao = false;  // check marks and several rows
    bool EscondeCheckAtivoInativo = false; // filter on the active column without its check boxes
};

// The grid's data: a local copy of the query's result (values and their texts), whose SEL column can
// be changed, shown through eleven column slots bound to result columns by name.
class SlotGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kSlots = 11;
    static constexpr int kCheckSlot = 0;
    static constexpr int kActiveSlot = 10;

    explicit SlotGridModel(QObject* parent = nullptr);

    // Copies the open query's columns and rows (the query's cursor ends on its first row).
    void load(TQuery& query);
    void clear();

    int fieldCount() const { return static_cast<int>(m_names.size()); }
    int recordCount() const { return static_cast<int>(m_rows.size()); }
    QString fieldName(int column) const { return m_names.at(static_cast<size_t>(column)); }
    // Index of a column by name (without regard to case), -1 when absent.
    int fieldIndex(const QString& name) const;
    QString text(int row, int column) const;
    // Changes a cell of the copy (the check column's marks).
    void setCell(int row, int column, const QVariant& value, const QString& text);

    // Slot bindings, by column name; an empty name leaves the slot unbound.
    void bindSlot(int slot, const QString& fieldName);
    void unbindSlots();
    QString slotField(int slot) const { return m_slots.at(static_cast<size_t>(slot)); }
    // The result column a slot shows, -1 when unbound or absent from the result.
    int slotColumn(int slot) const;
    // Caption of slot 0 (the check column); the others show their column's name.
    void setCheckCaption(const QString& caption);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    struct Cell {
        QVariant value;
        QString text;
    };
    std::vector<QString> m_names;
    std::vector<std::vector<Cell>> m_rows;
    std::array<QString, kSlots> m_slots;
    QString m_checkCaption;
};

class TF_PesquisaGlobal5Report : public ColumnSearchDialog {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5Report(QWidget* parent = nullptr);
    ~TF_PesquisaGlobal5Report() override;

    TParametrosPesquisa parametrosPesquisa;

    SpeedButton* B_Localiza = nullptr;
    SuiteGrid* cxGrid1 = nullptr;
    SlotGridModel* cxGrid1DBTableView1 = nullptr;
    QFrame* pnlAtivo = nullptr;
    QCheckBox* chkAtivos = nullptr;
    QCheckBox* chkInativos = nullptr;
    QFrame* pnlMultiplasSelecao = nullptr;
    QPushButton* b_SelecionarTodos = nullptr;
    QPushButton* b_DesmarcarTodos = nullptr;
    QPushButton* b_InverterSelecao = nullptr;

    // The defaults of parametrosPesquisa.
    void InicializaParametros();

    // Shows the dialog for parametrosPesquisa. On OK: single selection, every column of the current
    // row; several marks allowed and exactly one row, every column of it; otherwise the column
    // ResultField of each marked row. Nothing on Cancel or on an error (which goes to the module's
    // error handling). The parameters are back to their defaults afterwards in every case.
    std::optional<QStringList> Open();

    // Closes and writes the base statement around parametrosPesquisa.Sql, and opens it.
    void AbreConsultaBase();
    // The search: the base statement with the WHERE line and the active filter; exactly one row found
    // is confirmed at once, with more the first row becomes current.
    void B_LocalizaClick(QObject* Sender);
    void runSearch(QObject* Sender) override { B_LocalizaClick(Sender); }

    void b_SelecionarTodosClick(QObject* Sender);
    void b_DesmarcarTodosClick(QObject* Sender);
    void b_InverterSelecaoClick(QObject* Sender);
    void cxGrid1DBTableView1DblClick(QObject* Sender);

    // Colours of the cells of a row: selected rows white on dark blue; others black when their active
    // column shows "1" and red otherwise while the active filter shows, black when it is hidden.
    struct CellColors {
        QColor text;
        QColor background;
    };
    CellColors cxGrid1DBTableView1CustomDrawCell(int row, bool selected) const;

    // The grid's current row (-1 when the result is empty).
    int currentRow() const;
    // Whether a grid slot is shown.
    bool slotVisible(int slot) const;

    void done(int result) override;

protected:
    QWidget* resultGrid() const override;
    void FormShow() override;

private:
    enum class Marking { All, None, Invert };
    void mark(Marking marking);
    void setCurrentRow(int row);
    QStringList rowTexts(int row) const;
    std::optional<QStringList> openDialog();
};

// The module-wide instance: created (hidden) at load, freed by LibExit; nullptr outside that span.
extern TF_PesquisaGlobal5Report* F_PesquisaGlobal5Report;

} // namespace ctb
