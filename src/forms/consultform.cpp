/*
 * Builds the consultation base form's toolbar: a divider, then Localizar, Detalhes, Imprime and a
 * hidden Gráfico. Only Localizar gets a click handler here, so the other buttons do nothing until
 * a descendant assigns their OnClick. CliqueTitulo turns a click on a grid title into a re-sort:
 * it walks from the view's column down to the query field, rewrites the query text's ORDER BY tail
 * and reopens the query.
 */
#include "forms/consultform.h"

#include "base/errors.h"
#include "db/query.h"
#include "db/querymodel.h"

#include <QAbstractProxyModel>
#include <QTableView>

namespace ctb {

TF_Consult_Form5::TF_Consult_Form5(QWidget* parent) : TF_Single_Form5(parent) {
    setObjectName(QStringLiteral("F_Consult_Form5"));
    setWindowTitle(QStringLiteral("F_Consult_Form5"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    B_Sair->setToolTip(QStringLiteral("Fechar a janela"));

    ToolButton1 = makeDivider(QStringLiteral("ToolButton1"), 8, ToolBar1);
    addToolWidget(ToolButton1);
    B_Localiza = new SpeedButton(QStringLiteral("B_Localiza"), QStringLiteral("&Localizar"),
                                 QStringLiteral("Localiza um registro"));
    B_Localiza->setIcon(QIcon(QStringLiteral(":/forms/icons/forms_localiza.png")));
    B_Localiza->OnClick = [this](QObject* sender) { B_LocalizaClick(sender); };
    addToolWidget(B_Localiza);
    b_detalhe = new SpeedButton(QStringLiteral("b_detalhe"), QStringLiteral("&Detalhes"),
                                QStringLiteral("Exibir detalhes do item selecionado"));
    b_detalhe->setIcon(QIcon(QStringLiteral(":/forms/icons/forms_detalhe.png")));
    addToolWidget(b_detalhe);
    b_imprime = new SpeedButton(QStringLiteral("b_imprime"), QStringLiteral("&Imprime"),
                                QStringLiteral("Imprimir os dados da consulta"));
    b_imprime->setIcon(QIcon(QStringLiteral(":/forms/icons/forms_imprime.png")));
    addToolWidget(b_imprime);
    b_grafico = new SpeedButton(QStringLiteral("b_grafico"), QStringLiteral("&Gráfico"),
                                QStringLiteral("Exibir o gráfico da consulta"));
    b_grafico->setIcon(QIcon(QStringLiteral(":/forms/icons/forms_grafico.png")));
    // Gráfico is built but hidden; a descendant must show it for it to appear.
    b_grafico->setVisible(false);
    addToolWidget(b_grafico);
}

TF_Consult_Form5::~TF_Consult_Form5() = default;

void TF_Consult_Form5::B_LocalizaClick(QObject* /*Sender*/) {
    if (QWidget* focused = focusWidget())
        focused->clearFocus();
}

void TF_Consult_Form5::CliqueTitulo(QTableView* grid, int column) {
    // The cursor is restored on every path, including the two throws below.
    HourglassCursor hourglass;
    QAbstractItemModel* model = grid ? grid->model() : nullptr;
    int sourceColumn = column;
    // Each proxy layer maps the column through row 0. With no rows that index is invalid, the
    // column becomes -1, and the range check below rejects it.
    while (auto* proxy = qobject_cast<QAbstractProxyModel*>(model)) {
        sourceColumn = proxy->mapToSource(proxy->index(0, sourceColumn)).column();
        model = proxy->sourceModel();
    }
    auto* queryModel = qobject_cast<TQueryModel*>(model);
    TQuery* query = queryModel ? queryModel->query() : nullptr;
    if (!query)
        throw Error(QStringLiteral("A grade não está ligada a uma consulta."));
    if (sourceColumn < 0 || sourceColumn >= query->fieldCount())
        throw Error(QStringLiteral("Coluna inválida: %1").arg(column));
    const QString fieldName = query->field(sourceColumn).fieldName();
    // The new text only takes effect once the query is opened again on the next line.
    query->setSql(reorderQueryText(query->sql(), fieldName));
    query->open();
}

} // namespace ctb
