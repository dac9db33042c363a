/*
 * Implements the report search dialog and the table model behind its grid. Each time the dialog's
 * query opens, SlotGridModel copies every row into memory. The grid reads that copy through eleven
 * column slots, which openDialog binds to result columns by name, and check marks change only the
 * copy's SEL cells. Open runs openDialog, which lays out the panels and slots for
 * parametrosPesquisa, opens the base statement and shows the dialog; FormShow then runs a first
 * search. Each search rebuilds the statement and reopens the query, which reloads the copy, and
 * after OK the result texts are read from the copy before the parameters return to their defaults.
 */
#include "search/pesquisaglobal5report.h"

#include "base/dialogservice.h"
#include "base/errors.h"
#include "base/guard.h"
#include "db/query.h"
#include "forms/formutil.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace ctb {

TF_PesquisaGlobal5Report* F_PesquisaGlobal5Report = nullptr;

namespace {

// Name of the check column that multiple selection requires as the first column of the result.
const QString kSel = QStringLiteral("SEL");
// Column looked for in the caller's statement when no active column is given.
const QString kAtivo = QStringLiteral("ATIVO");
// 6956042 in the platform's blue-green-red order: red 0x0A, green 0x24, blue 0x6A.
const QColor kSelectedBackground(0x0A, 0x24, 0x6A);

// A mark is the text "1" after trimming spaces, so " 1 " is marked; "0", an empty text or any
// other text counts as unmarked, both for the check column and for the active column's colour.
bool isMarked(const QString& text) {
    return text.trimmed() == QLatin1String("1");
}

// Paints each cell in the colours the form chooses for its row.
class SlotCellDelegate : public QStyledItemDelegate {
public:
    SlotCellDelegate(const TF_PesquisaGlobal5Report* form, QObject* parent)
        : QStyledItemDelegate(parent), m_form(form) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // Selection is read from the incoming option before it is cleared below, and the colours
        // come from the form, so one rule decides both selected and unselected rows.
        const bool selected = option.state.testFlag(QStyle::State_Selected);
        const TF_PesquisaGlobal5Report::CellColors colors =
            m_form->cxGrid1DBTableView1CustomDrawCell(index.row(), selected);
        QStyleOptionViewItem cell(option);
        initStyleOption(&cell, index);
        // Dropping the selected and focus states keeps the style from drawing its own highlight or
        // focus frame over the form's colours; the check box and text are still drawn.
        cell.state &= ~QStyle::State_Selected;
        cell.state &= ~QStyle::State_HasFocus;
        cell.backgroundBrush = colors.background;
        cell.palette.setColor(QPalette::Text, colors.text);
        cell.palette.setColor(QPalette::WindowText, colors.text);
        // The background is filled over the whole cell first, so it still shows when there is no
        // widget style and nothing else is drawn.
        painter->fillRect(option.rect, colors.background);
        const QWidget* widget = option.widget;
        QStyle* style = widget ? widget->style() : nullptr;
        if (style)
            style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);
    }

private:
    const TF_PesquisaGlobal5Report* m_form;
};

} // namespace

// ---------------------------------------------------------------------------------------------------
// SlotGridModel

SlotGridModel::SlotGridModel(QObject* parent) : QAbstractTableModel(parent) {}

// The reset brackets the whole copy, so the view drops its old rows at once. Record numbers are
// 1-based, hence r + 1: row 0 of the copy is record 1. Each cell keeps the raw value for EditRole
// and alignment, and its text for display, marks and results.
void SlotGridModel::load(TQuery& query) {
    beginResetModel();
    m_names.clear();
    m_rows.clear();
    for (int c = 0; c < query.fieldCount(); ++c)
        m_names.push_back(query.field(c).fieldName());
    for (int r = 0; r < query.recordCount(); ++r) {
        query.setRecNo(r + 1);
        std::vector<Cell> row;
        row.reserve(m_names.size());
        for (int c = 0; c < query.fieldCount(); ++c)
            row.push_back({query.field(c).value(), query.field(c).asString()});
        m_rows.push_back(std::move(row));
    }
    // After the walk the cursor is left on the first record, as the header promises.
    query.first();
    endResetModel();
}

void SlotGridModel::clear() {
    beginResetModel();
    m_names.clear();
    m_rows.clear();
    endResetModel();
}

// A linear search; with duplicate names the first match wins.
int SlotGridModel::fieldIndex(const QString& name) const {
    for (size_t c = 0; c < m_names.size(); ++c)
        if (m_names[c].compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<int>(c);
    return -1;
}

// Out-of-range rows or columns, including the -1 from fieldIndex or slotColumn, give an empty
// text.
QString SlotGridModel::text(int row, int column) const {
    if (row < 0 || row >= recordCount() || column < 0 || column >= fieldCount())
        return {};
    return m_rows[static_cast<size_t>(row)][static_cast<size_t>(column)].text;
}

void SlotGridModel::setCell(int row, int column, const QVariant& value, const QString& text) {
    if (row < 0 || row >= recordCount() || column < 0 || column >= fieldCount())
        return;
    m_rows[static_cast<size_t>(row)][static_cast<size_t>(column)] = {value, text};
    // The whole row is reported changed across all slots, because any slot, or none, may show the
    // changed result column.
    emit dataChanged(index(row, 0), index(row, kSlots - 1));
}

void SlotGridModel::bindSlot(int slot, const QString& fieldName) {
    m_slots.at(static_cast<size_t>(slot)) = fieldName;
    emit headerDataChanged(Qt::Horizontal, slot, slot);
    // With no rows, index(recordCount() - 1, slot) would be invalid, so only the header is
    // refreshed.
    if (!m_rows.empty())
        emit dataChanged(index(0, slot), index(recordCount() - 1, slot));
}

// Clears every binding and the check caption; the copied rows stay.
void SlotGridModel::unbindSlots() {
    for (QString& slot : m_slots)
        slot.clear();
    m_checkCaption.clear();
    emit headerDataChanged(Qt::Horizontal, 0, kSlots - 1);
}

// Slots outside 0..10 and unbound slots give -1 without a lookup; a bound name that is absent from
// the result gives -1 through fieldIndex.
int SlotGridModel::slotColumn(int slot) const {
    if (slot < 0 || slot >= kSlots || m_slots[static_cast<size_t>(slot)].isEmpty())
        return -1;
    return fieldIndex(m_slots[static_cast<size_t>(slot)]);
}

void SlotGridModel::setCheckCaption(const QString& caption) {
    m_checkCaption = caption;
    emit headerDataChanged(Qt::Horizontal, kCheckSlot, kCheckSlot);
}

int SlotGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : recordCount();
}

int SlotGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kSlots;
}

QVariant SlotGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    // Model columns are slots, so each index is first mapped to its result column; an unbound slot
    // shows nothing.
    const int column = slotColumn(index.column());
    if (column < 0)
        return {};
    const Cell& cell = m_rows[static_cast<size_t>(index.row())][static_cast<size_t>(column)];
    // The check slot answers only CheckStateRole, so it shows a box but no 1/0 text.
    if (index.column() == kCheckSlot) {
        if (role == Qt::CheckStateRole)
            return isMarked(cell.text) ? Qt::Checked : Qt::Unchecked;
        return {};
    }
    switch (role) {
    case Qt::DisplayRole:
        return cell.text;
    case Qt::EditRole:
        return cell.value;
    // Double, int and long long values are right-aligned and everything else left-aligned; a
    // QString "123", for example, stays left.
    case Qt::TextAlignmentRole: {
        const int type = cell.value.typeId();
        const bool number =
            type == QMetaType::Double || type == QMetaType::Int || type == QMetaType::LongLong;
        return QVariant::fromValue(
            Qt::Alignment((number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter));
    }
    default:
        return {};
    }
}

// Only check-state changes on slot 0 are taken. The new state goes into the column that slot 0 is
// bound to, as value 1/0 and text "1"/"0", so isMarked and the result list read it back.
bool SlotGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || index.column() != kCheckSlot || role != Qt::CheckStateRole)
        return false;
    const int column = slotColumn(kCheckSlot);
    if (column < 0)
        return false;
    const bool checked = value.toInt() == Qt::Checked;
    setCell(index.row(), column, checked ? 1 : 0, checked ? QStringLiteral("1") : QStringLiteral("0"));
    return true;
}

Qt::ItemFlags SlotGridModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // The box is checkable only while slot 0 is bound to a result column, that is, when check
    // marks are in use.
    if (index.column() == kCheckSlot && slotColumn(kCheckSlot) >= 0)
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

QVariant SlotGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    // Rows are numbered from 1 in the vertical header.
    if (orientation == Qt::Vertical)
        return section + 1;
    if (section < 0 || section >= kSlots)
        return {};
    if (section == kCheckSlot)
        return m_checkCaption;
    const int column = slotColumn(section);
    // A bound name missing from the result is shown as it stands; an unbound slot shows an empty
    // caption.
    return column >= 0 ? fieldName(column) : m_slots[static_cast<size_t>(section)];
}

// ---------------------------------------------------------------------------------------------------
// TF_PesquisaGlobal5Report

TF_PesquisaGlobal5Report::TF_PesquisaGlobal5Report(QWidget* parent)
    : ColumnSearchDialog(QStringLiteral("F_PesquisaGlobal5Report"), operadores5(), parent) {
    resize(640, 460);
    addSearchButton(QStringLiteral("B_Localiza"), QStringLiteral("&Localizar"),
                    QStringLiteral("Localiza um registro"), QStringLiteral("Localizar1"),
                    QStringLiteral("&Localizar"));
    B_Localiza = searchButton();
    // The search button starts disabled and then follows the search text: an empty text disables
    // it.
    B_Localiza->setEnabled(false);
    connect(Word_Search, &QLineEdit::textChanged, this,
            [this](const QString& text) { B_Localiza->setEnabled(!text.isEmpty()); });
    setSearchKeyOwner(Word_Search);

    pnlAtivo = new QFrame(this);
    pnlAtivo->setObjectName(QStringLiteral("pnlAtivo"));
    auto* ativoRow = new QHBoxLayout(pnlAtivo);
    ativoRow->setContentsMargins(6, 2, 6, 2);
    chkAtivos = new QCheckBox(QStringLiteral("Ativos"), pnlAtivo);
    chkAtivos->setObjectName(QStringLiteral("chkAtivos"));
    chkAtivos->setChecked(true);
    chkInativos = new QCheckBox(QStringLiteral("Inativos"), pnlAtivo);
    chkInativos->setObjectName(QStringLiteral("chkInativos"));
    ativoRow->addWidget(chkAtivos);
    ativoRow->addWidget(chkInativos);
    ativoRow->addStretch(1);
    body()->addWidget(pnlAtivo);
    // Clicking either box searches again at once. clicked is emitted only by user clicks or
    // click(), so the setChecked calls in FormShow do not start searches.
    bind(chkAtivos, &QCheckBox::clicked, this, [this] { B_LocalizaClick(chkAtivos); });
    bind(chkInativos, &QCheckBox::clicked, this, [this] { B_LocalizaClick(chkInativos); });

    cxGrid1DBTableView1 = new SlotGridModel(this);
    cxGrid1DBTableView1->setObjectName(QStringLiteral("cxGrid1DBTableView1"));
    cxGrid1 = new SuiteGrid(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setModel(cxGrid1DBTableView1);
    cxGrid1->setItemDelegate(new SlotCellDelegate(this, cxGrid1));
    cxGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    cxGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    cxGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cxGrid1->setShowGrid(true);
    cxGrid1->verticalHeader()->setVisible(false);
    cxGrid1->verticalHeader()->setDefaultSectionSize(20);
    cxGrid1->horizontalHeader()->setHighlightSections(false);
    body()->addWidget(cxGrid1, 1);
    bind(cxGrid1, &QAbstractItemView::doubleClicked, this, [this] { cxGrid1DBTableView1DblClick(cxGrid1); });
    // The local copy follows the query: every opening copies the rows, closing empties the grid.
    connect(Query, &TQuery::opened, this, [this] { cxGrid1DBTableView1->load(*Query); });
    connect(Query, &TQuery::closed, this, [this] { cxGrid1DBTableView1->clear(); });
    // After every reload the first row becomes current, so currentRow and the keyboard start from
    // a real row; an emptied copy leaves it unchanged.
    connect(cxGrid1DBTableView1, &QAbstractItemModel::modelReset, this, [this] {
        if (cxGrid1DBTableView1->recordCount() > 0)
            setCurrentRow(0);
    });

    pnlMultiplasSelecao = new QFrame(this);
    pnlMultiplasSelecao->setObjectName(QStringLiteral("pnlMultiplasSelecao"));
    auto* markRow = new QHBoxLayout(pnlMultiplasSelecao);
    markRow->setContentsMargins(6, 4, 6, 4);
    // Each marking button comes from one table entry: the member that receives it, its object
    // name, its caption (also used as tooltip) and its handler.
    const struct {
        QPushButton** button;
        const char* name;
        const char* hint;
        void (TF_PesquisaGlobal5Report::*handler)(QObject*);
    } buttons[] = {
        {&b_SelecionarTodos, "b_SelecionarTodos", "Selecionar Todos",
         &TF_PesquisaGlobal5Report::b_SelecionarTodosClick},
        {&b_DesmarcarTodos, "b_DesmarcarTodos", "Desmarcar Todos",
         &TF_PesquisaGlobal5Report::b_DesmarcarTodosClick},
        {&b_InverterSelecao, "b_InverterSelecao", "Inverter Seleção",
         &TF_PesquisaGlobal5Report::b_InverterSelecaoClick},
    };
    for (const auto& b : buttons) {
        auto* button = new QPushButton(QString::fromUtf8(b.hint), pnlMultiplasSelecao);
        button->setObjectName(QString::fromLatin1(b.name));
        button->setToolTip(QString::fromUtf8(b.hint));
        // The button is not auto-default, so Enter in the dialog does not press a marking button.
        button->setAutoDefault(false);
        markRow->addWidget(button);
        // The handler member pointer is copied into the lambda, because the table is a local that
        // is gone once the constructor returns.
        bind(button, &QPushButton::clicked, this,
             [this, button, handler = b.handler] { (this->*handler)(button); });
        *b.button = button;
    }
    markRow->addStretch(1);
    body()->addWidget(pnlMultiplasSelecao);

    // Starts from default parameters; callers fill parametrosPesquisa after construction and
    // before Open.
    InicializaParametros();
}

TF_PesquisaGlobal5Report::~TF_PesquisaGlobal5Report() = default;

QWidget* TF_PesquisaGlobal5Report::resultGrid() const {
    return cxGrid1;
}

void TF_PesquisaGlobal5Report::InicializaParametros() {
    parametrosPesquisa = TParametrosPesquisa{};
}

// Cancel clears the parameters here. On OK, openDialog clears them only after reading the result
// list, because building the list needs ResultField and the multiple-selection flag.
void TF_PesquisaGlobal5Report::done(int result) {
    if (result != QDialog::Accepted)
        InicializaParametros();
    ColumnSearchDialog::done(result);
}

int TF_PesquisaGlobal5Report::currentRow() const {
    if (cxGrid1DBTableView1->recordCount() == 0)
        return -1;
    const QModelIndex current = cxGrid1->currentIndex();
    // With rows but no current index, row 0 counts as current.
    return current.isValid() ? current.row() : 0;
}

void TF_PesquisaGlobal5Report::setCurrentRow(int row) {
    if (row < 0 || row >= cxGrid1DBTableView1->recordCount())
        return;
    // The first shown slot among 0..9 is chosen so that the current cell lies in a visible column;
    // slot 10 is used when all earlier slots are hidden.
    int slot = 0;
    while (slot < SlotGridModel::kSlots - 1 && cxGrid1->isColumnHidden(slot))
        ++slot;
    cxGrid1->setCurrentIndex(cxGrid1DBTableView1->index(row, slot));
}

bool TF_PesquisaGlobal5Report::slotVisible(int slot) const {
    return !cxGrid1->isColumnHidden(slot);
}

// Closing first allows the statement to be replaced; reopening fires opened, which refills the
// grid's copy.
void TF_PesquisaGlobal5Report::AbreConsultaBase() {
    Query->close();
    Query->setSql(
        wrapStatement(QStringLiteral("SELECT T.*  FROM ("), parametrosPesquisa.Sql, QStringLiteral(") T ")));
    openUnchanged(*Query);
}

std::optional<QStringList> TF_PesquisaGlobal5Report::Open() {
    try {
        std::optional<QStringList> list = openDialog();
        // The query is closed after the dialog in every outcome, which empties the grid's copy
        // through the closed signal.
        Query->close();
        return list;
    } catch (...) {
        // The caller gets no list; the user sees what went wrong.
        InicializaParametros();
        Query->close();
        handleException(this, std::current_exception());
        return std::nullopt;
    }
}

std::optional<QStringList> TF_PesquisaGlobal5Report::openDialog() {
    TParametrosPesquisa& p = parametrosPesquisa;
    const bool multi = p.utilizaMultiplasSelecao;
    SlotGridModel& view = *cxGrid1DBTableView1;

    // 1. The marking panel and the check column only for several marks.
    pnlMultiplasSelecao->setVisible(multi);
    // Slot 0 is the check column; without marks it stays hidden and unbound.
    cxGrid1->setColumnHidden(SlotGridModel::kCheckSlot, !multi);

    // 2. The active column: the caller's, or ATIVO when the statement mentions it.
    view.unbindSlots();
    // Any occurrence of ATIVO in the upper-cased statement counts. For example, "SELECT ID, NOME,
    // ATIVO FROM ..." turns the filter on with column ATIVO.
    if (p.nomeCampoAtivo.isEmpty() && p.Sql.toUpper().contains(kAtivo))
        p.nomeCampoAtivo = kAtivo;
    const bool ativo = !p.nomeCampoAtivo.isEmpty();
    pnlAtivo->setVisible(ativo);
    if (ativo) {
        // Slot 10 holds the active column so that the colour rule can read it; the next line hides
        // that slot in every case.
        view.bindSlot(SlotGridModel::kActiveSlot, p.nomeCampoAtivo);
        chkAtivos->setVisible(!p.EscondeCheckAtivoInativo);
        chkInativos->setVisible(!p.EscondeCheckAtivoInativo);
    }
    cxGrid1->setColumnHidden(SlotGridModel::kActiveSlot, true);

    // 3. The base statement.
    AbreConsultaBase();

    // 4. The search panel always shows.
    B_Localiza->setVisible(true);
    Panel1->setVisible(true);
    searchItem()->setEnabled(true);
    fillColumns();

    // 5. Column i goes to slot i with check marks (SEL lands in the check slot), to slot i + 1 without.
    if (multi && (view.fieldCount() == 0 || view.fieldName(0).compare(kSel, Qt::CaseInsensitive) != 0))
        throw Error(QStringLiteral("A primeira coluna da pesquisa com seleção múltipla deve ser SEL."));
    for (int i = 0; i < view.fieldCount(); ++i) {
        // Example: without marks, ten columns fill slots 1..10, and an eleventh would need slot
        // 11, so it throws with the counts 11 and 10. With marks, SEL plus ten columns fill slots
        // 0..10.
        const int slot = multi ? i : i + 1;
        if (slot >= SlotGridModel::kSlots)
            throw Error(QStringLiteral("A pesquisa tem %1 colunas; a grade comporta %2.")
                            .arg(view.fieldCount())
                            .arg(multi ? SlotGridModel::kSlots : SlotGridModel::kSlots - 1));
        view.bindSlot(slot, view.fieldName(i));
    }

    // 6. The active column is neither searched nor shown; every other bound slot shows.
    if (ativo)
        for (int i = ComboBox1->count() - 1; i >= 0; --i)
            if (ComboBox1->itemText(i).compare(p.nomeCampoAtivo, Qt::CaseInsensitive) == 0) {
                ComboBox1->removeItem(i);
                break;
            }
    // Slots 1..9 show exactly when they are bound to a result column other than the active one;
    // slots 0 and 10 were set above.
    for (int slot = 1; slot < SlotGridModel::kActiveSlot; ++slot) {
        const int column = view.slotColumn(slot);
        const bool isActive = ativo && column >= 0 &&
                              view.fieldName(column).compare(p.nomeCampoAtivo, Qt::CaseInsensitive) == 0;
        cxGrid1->setColumnHidden(slot, column < 0 || isActive);
    }

    // 7. Column widths: fitted to the contents beyond three columns, spread over the grid otherwise.
    if (multi)
        view.setCheckCaption(QString());
    QHeaderView* header = cxGrid1->horizontalHeader();
    for (int slot = 0; slot < SlotGridModel::kSlots; ++slot)
        header->setSectionResizeMode(slot, QHeaderView::Interactive);
    // The count is taken after the active column has left the list but before SEL does, so with
    // marks SEL counts here. For example, SEL, CODIGO, NOME, CIDADE gives 4, so the columns are
    // fitted to their contents.
    if (ComboBox1->count() > 3) {
        cxGrid1->resizeColumnsToContents();
        header->setStretchLastSection(false);
    } else {
        for (int slot = 1; slot < SlotGridModel::kSlots; ++slot)
            header->setSectionResizeMode(slot, QHeaderView::Stretch);
    }
    // The check column keeps a fixed width whatever mode the other columns got.
    header->setSectionResizeMode(SlotGridModel::kCheckSlot, QHeaderView::Fixed);
    cxGrid1->setColumnWidth(SlotGridModel::kCheckSlot, 41);

    // 8. SEL is not searched either; the defaults are chosen.
    if (multi)
        for (int i = ComboBox1->count() - 1; i >= 0; --i)
            if (ComboBox1->itemText(i).compare(kSel, Qt::CaseInsensitive) == 0) {
                ComboBox1->removeItem(i);
                break;
            }
    // Both defaults are 1-based positions in the lists, read from QVariant with toInt.
    selectItem(ComboBox1, p.DefaultField.toInt());
    selectItem(ComboBox2, p.DefaultOperator.toInt());
    // Tag 1 makes FormShow put the focus in the search text.
    Tag = 1;

    // 9. The user's choice.
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    QStringList list;
    const int rows = view.recordCount();
    if (!multi) {
        // Single selection returns every column text of the current row; an empty result gives an
        // empty list, because currentRow is then -1.
        list = rowTexts(currentRow());
    } else if (rows == 1) {
        // With marks and a single row, that row is returned whole even when it is unmarked.
        list = rowTexts(0);
    } else {
        const int sel = view.fieldIndex(kSel);
        const int result = p.ResultField.toInt();
        // ResultField is 0-based here, with SEL at 0; the default 1, for example, returns the
        // column after SEL.
        if (result < 0 || result >= view.fieldCount())
            throw Error(QStringLiteral("A coluna %1 não existe no resultado da pesquisa.").arg(result));
        for (int row = 0; row < rows; ++row)
            if (isMarked(view.text(row, sel)))
                list << view.text(row, result);
    }
    // Reached only on OK; Cancel resets through done, and errors reset in Open.
    InicializaParametros();
    return list;
}

QStringList TF_PesquisaGlobal5Report::rowTexts(int row) const {
    QStringList texts;
    if (row < 0)
        return texts;
    for (int c = 0; c < cxGrid1DBTableView1->fieldCount(); ++c)
        texts << cxGrid1DBTableView1->text(row, c);
    return texts;
}

void TF_PesquisaGlobal5Report::FormShow() {
    if (Tag == 1) {
        Word_Search->setFocus(Qt::OtherFocusReason);
        Word_Search->selectAll();
    } else {
        cxGrid1->setFocus(Qt::OtherFocusReason);
    }
    // The filter always restarts at active rows only, and a search runs at once, so a first result
    // of exactly one row confirms the dialog as soon as it shows.
    chkInativos->setChecked(false);
    chkAtivos->setChecked(true);
    B_LocalizaClick(this);
}

void TF_PesquisaGlobal5Report::B_LocalizaClick(QObject* /*Sender*/) {
    HourglassCursor hourglass;
    // isHidden reads the panel's own shown or hidden state, set in openDialog, and not whether the
    // dialog itself is visible yet.
    const bool ativo = !pnlAtivo->isHidden();
    // While the filter shows, at least one box must be checked; otherwise the search stops with a
    // message and the previous result stays open.
    if (ativo && !chkAtivos->isChecked() && !chkInativos->isChecked()) {
        showMessage(MsgIcon::Information,
                    QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"), QMessageBox::Ok,
                    this);
        return;
    }
    Query->close();
    Query->setSql(
        wrapStatement(QStringLiteral("SELECT T.*  FROM ("), parametrosPesquisa.Sql, QStringLiteral(") T ")));
    writeWhere();
    // With both boxes checked no condition is added. With only one, the code adds "AND <column> =
    // 1" for Ativos or "= 0" for Inativos, the name passed through quoteIdentifier.
    if (ativo && chkAtivos->isChecked() != chkInativos->isChecked())
        Query->addSql(QStringLiteral("AND %1 = %2")
                          .arg(quoteIdentifier(parametrosPesquisa.nomeCampoAtivo),
                               chkAtivos->isChecked() ? QStringLiteral("1") : QStringLiteral("0")));
    openUnchanged(*Query);
    // The count is read from the copy, which was refilled when the query opened.
    const int rows = cxGrid1DBTableView1->recordCount();
    if (rows == 1)
        B_OK->click();
    else if (rows > 1)
        setCurrentRow(0);
}

void TF_PesquisaGlobal5Report::mark(Marking marking) {
    SlotGridModel& view = *cxGrid1DBTableView1;
    const int sel = view.fieldIndex(kSel);
    // Without rows, or without a SEL column, nothing changes.
    if (view.recordCount() == 0 || sel < 0)
        return;
    const int remembered = currentRow();
    for (int row = 0; row < view.recordCount(); ++row) {
        bool marked = false;
        switch (marking) {
        case Marking::All:
            marked = true;
            break;
        case Marking::None:
            marked = false;
            break;
        case Marking::Invert:
            marked = !isMarked(view.text(row, sel));
            break;
        }
        // Each row is written back as value 1/0 and text "1"/"0", the same form setData uses.
        view.setCell(row, sel, marked ? 1 : 0, marked ? QStringLiteral("1") : QStringLiteral("0"));
    }
    // The row that was current before marking becomes current again.
    setCurrentRow(remembered);
}

void TF_PesquisaGlobal5Report::b_SelecionarTodosClick(QObject* /*Sender*/) {
    mark(Marking::All);
}

void TF_PesquisaGlobal5Report::b_DesmarcarTodosClick(QObject* /*Sender*/) {
    mark(Marking::None);
}

void TF_PesquisaGlobal5Report::b_InverterSelecaoClick(QObject* /*Sender*/) {
    mark(Marking::Invert);
}

void TF_PesquisaGlobal5Report::cxGrid1DBTableView1DblClick(QObject* /*Sender*/) {
    const int row = currentRow();
    if (row < 0)
        return;
    // With marks, the double-clicked row is marked first, so it is in the list even if it was not
    // checked.
    if (parametrosPesquisa.utilizaMultiplasSelecao) {
        const int sel = cxGrid1DBTableView1->fieldIndex(kSel);
        cxGrid1DBTableView1->setCell(row, sel, 1, QStringLiteral("1"));
    }
    B_OK->click();
}

TF_PesquisaGlobal5Report::CellColors
TF_PesquisaGlobal5Report::cxGrid1DBTableView1CustomDrawCell(int row, bool selected) const {
    // Selected rows ignore the active column.
    if (selected)
        return {Qt::white, kSelectedBackground};
    QColor text = Qt::black;
    if (!pnlAtivo->isHidden()) {
        // The active flag is read from the column bound to slot 10; rows that do not show "1"
        // there are drawn red.
        const int active = cxGrid1DBTableView1->slotColumn(SlotGridModel::kActiveSlot);
        if (!isMarked(cxGrid1DBTableView1->text(row, active)))
            text = Qt::red;
    }
    return {text, Qt::white};
}

} // namespace ctb
