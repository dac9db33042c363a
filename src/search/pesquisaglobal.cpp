/*
 * Implements the first search dialog and OrdenaPorColuna, the title-click ordering. FormShow shows
 * or hides the search panel by WordSearch and reopens the caller's query. B_PesquisaClick binds
 * WordSearch with the pattern the radios choose and reopens it. Open runs the dialog modally and
 * copies the confirmed row into Results, which GetResults reads 1-based.
 */
#include "search/pesquisaglobal.h"

#include "base/dialogservice.h"
#include "base/errors.h"
#include "base/guard.h"
#include "db/query.h"
#include "db/querymodel.h"
#include "forms/formutil.h"
#include "search/searchsql.h"

#include <QAbstractProxyModel>
#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

#include <utility>
#include <vector>

namespace ctb {

TF_PesquisaGlobal* F_PesquisaGlobal = nullptr;

namespace {

const QString kWordSearchParam = QStringLiteral("WordSearch");

// The query a grid shows, through any proxy models, and the source column of a grid column.
TQuery* queryOfGrid(QTableView* grid, int& column) {
    QAbstractItemModel* model = grid ? grid->model() : nullptr;
    while (auto* proxy = qobject_cast<QAbstractProxyModel*>(model)) {
        // Row 0 only carries the column through mapToSource, and each proxy layer maps it in turn.
        // A null grid skips the loop and gives nullptr. A proxy with no rows gives an invalid
        // index and column -1, which the range check in OrdenaPorColuna rejects.
        column = proxy->mapToSource(proxy->index(0, column)).column();
        model = proxy->sourceModel();
    }
    auto* queryModel = qobject_cast<TQueryModel*>(model);
    return queryModel ? queryModel->query() : nullptr;
}

using ParamValues = std::vector<TParam>;

// Copies every parameter by value before the statement text is replaced; restoreParams puts the
// values back by name afterwards.
ParamValues keepParams(TQuery& query) {
    ParamValues kept;
    for (int i = 0; i < query.paramCount(); ++i)
        kept.push_back(query.param(i));
    return kept;
}

// Parameters the new text no longer has are skipped, since findParam returns null for them.
void restoreParams(TQuery& query, const ParamValues& kept) {
    for (const TParam& param : kept)
        if (TParam* target = query.findParam(param.name()))
            target->assign(param);
}

} // namespace

QString wordSearchPattern(const QString& text, PatternMode mode) {
    // Example: " abc " gives "%ABC%" in Conteudo, "ABC%" in IniciadoPor and "%ABC" in
    // FinalizadoPor. An empty text in Conteudo gives "%%".
    const QString value = text.toUpper().trimmed();
    switch (mode) {
    case PatternMode::Conteudo:
        return QLatin1Char('%') + value + QLatin1Char('%');
    case PatternMode::IniciadoPor:
        return value + QLatin1Char('%');
    case PatternMode::FinalizadoPor:
        return QLatin1Char('%') + value;
    }
    return value;
}

void OrdenaPorColuna(QTableView* grid, int column) {
    int sourceColumn = column;
    TQuery* query = queryOfGrid(grid, sourceColumn);
    if (query == nullptr || !query->isActive() || sourceColumn < 0 || sourceColumn >= query->fieldCount())
        return;
    HourglassCursor hourglass;
    const QStringList previous = query->sql();
    const ParamValues kept = keepParams(*query);
    // The lines are joined into one text with a final newline for ordenaTexto, and its result
    // becomes the statement's only line.
    const QString text = previous.join(QLatin1Char('\n')) + QLatin1Char('\n');
    query->setSql({ordenaTexto(text, query->field(sourceColumn).fieldName())});
    restoreParams(*query, kept);
    try {
        openUnchanged(*query);
    } catch (const Error&) {
        // On failure the previous text and parameter values are restored and reopened before
        // Abort. If that reopen throws too, its error goes to the caller instead.
        showMessage(MsgIcon::Critical, QStringLiteral("Erro no filtro!"), QMessageBox::Ok, grid->window());
        query->setSql(previous);
        restoreParams(*query, kept);
        openUnchanged(*query);
        Abort();
    }
}

TF_PesquisaGlobal::TF_PesquisaGlobal(QWidget* parent)
    : SearchDialog(QStringLiteral("F_PesquisaGlobal"), parent) {
    addSearchButton(QStringLiteral("B_Pesquisa"), QStringLiteral("&Pesquisar"), QString(),
                    QStringLiteral("Pesquisar1"), QStringLiteral("&Pesquisar"));
    B_Pesquisa = searchButton();

    auto* row = new QHBoxLayout(Panel1);
    row->setContentsMargins(6, 4, 6, 4);
    Label1 = new QLabel(QStringLiteral("Modo de Pesquisa:"), Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    row->addWidget(Label1);
    // The text starts as a lone percent sign, but FormShow clears it each time the dialog is
    // shown.
    Word_Search = new QLineEdit(QStringLiteral("%"), Panel1);
    Word_Search->setObjectName(QStringLiteral("Word_Search"));
    row->addWidget(Word_Search, 1);
    const struct {
        QRadioButton** button;
        const char* name;
        const char* caption;
        const char* hint;
    } radios[] = {
        {&RadioButton1, "RadioButton1", "Conteúdo", "Considera o conteúdo do campo para executar a pesquisa"},
        {&RadioButton2, "RadioButton2", "Iniciado por",
         "Considera o início do campo para executar a pesquisa"},
        {&RadioButton3, "RadioButton3", "Finalizado por",
         "Considera o final do campo para executar a pesquisa"},
    };
    for (const auto& radio : radios) {
        *radio.button = new QRadioButton(QString::fromUtf8(radio.caption), Panel1);
        (*radio.button)->setObjectName(QString::fromLatin1(radio.name));
        (*radio.button)->setToolTip(QString::fromUtf8(radio.hint));
        row->addWidget(*radio.button);
    }
    RadioButton1->setChecked(true);
    body()->addWidget(Panel1);
    setSearchKeyOwner(Panel1);

    DBGrid1 = addResultGrid(DataSource1);
    bind(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this,
         [this](int column) { DBGrid1TitleClick(column); });
}

TF_PesquisaGlobal::~TF_PesquisaGlobal() = default;

QWidget* TF_PesquisaGlobal::resultGrid() const {
    return DBGrid1;
}

void TF_PesquisaGlobal::FormShow() {
    // With WordSearch off, the search action stays disabled and Panel1 hidden, so the query need
    // not declare WordSearch.
    searchItem()->setEnabled(WordSearch);
    Word_Search->clear();
    if (WordSearch) {
        Panel1->setVisible(true);
        Word_Search->setFocus(Qt::OtherFocusReason);
        // The box was just cleared, so this binds "%%", which as a LIKE pattern matches any
        // non-null text.
        Query->paramByName(kWordSearchParam)
            .setAsString(wordSearchPattern(Word_Search->text(), PatternMode::Conteudo));
    } else {
        Panel1->setVisible(false);
    }
    // The query is closed first so that it is opened afresh with the binding just made.
    Query->close();
    openUnchanged(*Query);
}

void TF_PesquisaGlobal::B_PesquisaClick(QObject* /*Sender*/) {
    const PatternMode mode = RadioButton2->isChecked()   ? PatternMode::IniciadoPor
                             : RadioButton3->isChecked() ? PatternMode::FinalizadoPor
                                                         : PatternMode::Conteudo;
    const QString pattern = wordSearchPattern(Word_Search->text(), mode);
    // Without the search panel the statement may have no WordSearch: the search only reopens it.
    if (TParam* param = Query->findParam(kWordSearchParam))
        param->setAsString(pattern);
    else if (WordSearch)
        Query->paramByName(kWordSearchParam); // reports the missing parameter
    Query->close();
    openUnchanged(*Query);
}

void TF_PesquisaGlobal::DBGrid1TitleClick(int column) {
    OrdenaPorColuna(DBGrid1, column);
}

QVariant TF_PesquisaGlobal::Open() {
    Results.clear();
    QVariant result;
    try {
        if (exec() == QDialog::Accepted) {
            // ResultField is 1-based, so ResultField 2 reads column index 1 of the current row.
            result = currentValue(*Query, ResultField - 1);
            for (int i = 0; i < Query->fieldCount(); ++i)
                Results << Query->field(i).value();
        }
    } catch (...) {
        // The query is closed on the error path as well as the normal one, so Open never returns
        // or throws with it open.
        Query->close();
        throw;
    }
    Query->close();
    return result;
}

QVariant TF_PesquisaGlobal::GetResults(int index) const {
    // Results is cleared at the start of each Open and filled only on OK, so after a cancelled
    // dialog any index throws.
    if (index < 1 || index > Results.size())
        throw Error(QStringLiteral("A coluna %1 não existe no registro escolhido.").arg(index));
    return Results.at(index - 1);
}

} // namespace ctb
