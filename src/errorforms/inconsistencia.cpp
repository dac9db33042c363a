/*
 * Builds the inconsistency listing: a read-only grid over one query of the server's inconsistency
 * table, a record count under the grid, and a report that prints the same query. Data flows from
 * the query through the query model and a caption proxy to the view; kColumns drives both the
 * captions and which columns are shown, in what order and how wide. Each reset of the query model
 * re-applies the columns and the count. FormCreate must run after construction: it opens the query
 * and computes the company and period strings that RelatorioBeforePrint later copies into the
 * report.
 */
#include "errorforms/inconsistencia.h"

#include "base/formatsettings.h"
#include "base/guard.h"
#include "db/datamodule.h"
#include "db/query.h"
#include "db/querymodel.h"
#include "forms/formutil.h"
#include "report/querydatasource.h"
#include "report/report.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QLocale>
#include <QVBoxLayout>

namespace ctb {

// Set by whoever creates the listing; the destructor clears it only when it still points to the
// instance being freed.
TF_ProcessarContabilizacaoInconsistencia* F_ProcessarContabilizacaoInconsistencia = nullptr;

const TF_ProcessarContabilizacaoInconsistencia::GridColumn
    TF_ProcessarContabilizacaoInconsistencia::kColumns[6] = {
        {"CODIGO_EMPRESA", "Empresa", 76},
        {"DATA", "Data", 74},
        {"CHAVE", "Chave", 69},
        {"ESPECIE", "Espécie", 126},
        {"DOCUMENTO", "Documento", 146},
        {"DESCRICAO", "Descrição", 0},
};

namespace {

// The grid's headers: the listing's captions, centred, instead of the field names.
class CaptionedColumns : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    // Only horizontal headers are rewritten. The source's display header is the field name,
    // matched without regard to case, so a source header "especie" becomes "Espécie" and is
    // centred; other roles and unmatched fields keep the source's answer.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation == Qt::Horizontal) {
            const QString field =
                QIdentityProxyModel::headerData(section, orientation, Qt::DisplayRole).toString();
            for (const auto& column : TF_ProcessarContabilizacaoInconsistencia::kColumns) {
                if (field.compare(QLatin1String(column.field), Qt::CaseInsensitive) != 0)
                    continue;
                if (role == Qt::DisplayRole)
                    return QString::fromUtf8(column.header);
                if (role == Qt::TextAlignmentRole)
                    return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
            }
        }
        return QIdentityProxyModel::headerData(section, orientation, role);
    }
};

} // namespace

TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(QWidget* parent)
    : TF_Single_Form5(parent) {
    setObjectName(QStringLiteral("F_ProcessarContabilizacaoInconsistencia"));
    setWindowTitle(QStringLiteral("Inconsistências Contábeis"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    resize(885, 560);

    ToolButton1 = makeDivider(QStringLiteral("ToolButton1"), 8, ToolBar1);
    addToolWidget(ToolButton1);
    B_Imprime = new SpeedButton(QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"),
                                QStringLiteral("Imprimir o relatório"));
    B_Imprime->setIcon(QIcon(QStringLiteral(":/forms/icons/forms_imprime.png")));
    B_Imprime->OnClick = [this](QObject* sender) { B_ImprimeClick(sender); };
    addToolWidget(B_Imprime);

    Q_Inconsistencia = new TQuery(this);
    Q_Inconsistencia->setObjectName(QStringLiteral("Q_Inconsistencia"));
    // descricao is the error text cut to its first 250 characters. The grid and the report read
    // this column instead of the full descricao_erro.
    Q_Inconsistencia->setSql({QStringLiteral("select i.*,"),
                              QStringLiteral("       substr(i.descricao_erro, 1, 250) descricao"),
                              QStringLiteral("  from vorta_fis.inconsistencia_contabilizacao i"),
                              QStringLiteral(" order by i.data, i.especie")});
    DS_Inconsistencia = new TQueryModel(Q_Inconsistencia, this);
    DS_Inconsistencia->setObjectName(QStringLiteral("DS_Inconsistencia"));

    cxGrid1 = new QFrame(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    auto* gridLayout = new QVBoxLayout(cxGrid1);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    gridLayout->setSpacing(0);
    cxGrid1DBTableView1 = new SuiteGrid(cxGrid1);
    cxGrid1DBTableView1->setObjectName(QStringLiteral("cxGrid1DBTableView1"));
    // The proxy is owned by the view, and the view shows the proxy rather than DS_Inconsistencia
    // directly. Code that maps view columns must therefore go through the proxy.
    auto* captions = new CaptionedColumns(cxGrid1DBTableView1);
    captions->setSourceModel(DS_Inconsistencia);
    cxGrid1DBTableView1->setModel(captions);
    cxGrid1DBTableView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    cxGrid1DBTableView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cxGrid1DBTableView1->verticalHeader()->hide();
    cxGrid1DBTableView1->horizontalHeader()->setStretchLastSection(true);
    cxGrid1DBTableView1->setAlternatingRowColors(true);
    gridLayout->addWidget(cxGrid1DBTableView1, 1);
    auto* footer = new QFrame(cxGrid1);
    footer->setObjectName(QStringLiteral("cxGrid1Footer"));
    footer->setFrameShape(QFrame::StyledPanel);
    auto* footerRow = new QHBoxLayout(footer);
    footerRow->setContentsMargins(0, 2, 0, 2);
    footerRow->setSpacing(0);
    cxGrid1DBTableView1Footer = new QLabel(footer);
    cxGrid1DBTableView1Footer->setObjectName(QStringLiteral("cxGrid1DBTableView1Footer"));
    cxGrid1DBTableView1Footer->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The same 76 pixels as the Empresa column, so the count lines up under the first visible
    // column.
    cxGrid1DBTableView1Footer->setFixedWidth(kColumns[0].width);
    footerRow->addWidget(cxGrid1DBTableView1Footer);
    footerRow->addStretch(1);
    gridLayout->addWidget(footer);
    formLayout()->addWidget(cxGrid1, 1);

    // Columns can only be matched to fields once the query has them, so the layout and the count
    // are redone on every reset instead of once here.
    connect(DS_Inconsistencia, &QAbstractItemModel::modelReset, this, [this] {
        layoutGridColumns();
        updateFooter();
    });
    // The query is not open yet, so this first call shows a count of zero.
    updateFooter();

    Relatorio = new TppReport(this);
    Relatorio->setObjectName(QStringLiteral("Relatorio"));
    Relatorio->loadFromFile(QStringLiteral(":/errorforms/inconsistencia.json"));
    // The report reads Q_Inconsistencia under the name "Q_Relatorio", so it prints the same rows
    // the grid lists.
    Relatorio->setDataSource(QStringLiteral("Q_Relatorio"),
                             std::make_shared<report::QueryDataSource>(Q_Inconsistencia));
    // The report is passed as the sender of the before-print handler.
    Relatorio->bindEvent(QStringLiteral("RelatorioBeforePrint"), [this] { RelatorioBeforePrint(Relatorio); });
}

TF_ProcessarContabilizacaoInconsistencia::~TF_ProcessarContabilizacaoInconsistencia() {
    // The guard keeps a different, newer listing registered when an older instance is freed.
    if (F_ProcessarContabilizacaoInconsistencia == this)
        F_ProcessarContabilizacaoInconsistencia = nullptr;
}

void TF_ProcessarContabilizacaoInconsistencia::FormCreate(QObject* Sender) {
    TF_Single_Form5::FormCreate(Sender);
    // The base creation handler runs first; the query is opened before the header strings are
    // computed.
    Q_Inconsistencia->open();
    const QVariant empresa = GetEmpresaAtual();
    // The current company is passed to GetNomeEmpresa as a double.
    sEmpresaContabil = GetNomeEmpresa(empresa.toDouble());
    const QString first = DateToStr(GetDataHoraServidor());
    const QString second = DateToStr(GetDataHoraServidor());
    // Both ends come from separate reads of the server's date, giving text of the form "<date> a
    // <date>".
    sPeriodoContabil = first + QStringLiteral(" a ") + second;
}

void TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick(QObject* /*Sender*/) {
    // The device is set to the printer on every click, so earlier settings on the report cannot
    // redirect this print.
    Relatorio->DeviceType = TppReport::dtPrinter;
    Relatorio->Print();
}

void TF_ProcessarContabilizacaoInconsistencia::RelatorioBeforePrint(QObject* /*Sender*/) {
    // The values come from FormCreate; printing before it ran leaves both labels empty.
    Relatorio->elementNamed(QStringLiteral("pplbEmpresa")).text = sEmpresaContabil;
    Relatorio->elementNamed(QStringLiteral("pplbPeriodo")).text = sPeriodoContabil;
}

// Every column is hidden first. Then each kColumns entry that the query actually has is shown and
// moved to the next visual slot, so the on-screen order follows kColumns whatever the select order
// is. A missing field is skipped without using up a slot. Width 0 keeps the section's width, and
// because DESCRICAO is the last visible section, stretchLastSection gives it the remaining space.
void TF_ProcessarContabilizacaoInconsistencia::layoutGridColumns() {
    QHeaderView* header = cxGrid1DBTableView1->horizontalHeader();
    const int count = DS_Inconsistencia->columnCount();
    for (int i = 0; i < count; ++i)
        cxGrid1DBTableView1->setColumnHidden(i, true);
    int visual = 0;
    for (const auto& column : kColumns) {
        const TField* field = Q_Inconsistencia->findField(QLatin1String(column.field));
        if (!field)
            continue;
        const int logical = field->index();
        cxGrid1DBTableView1->setColumnHidden(logical, false);
        header->moveSection(header->visualIndex(logical), visual++);
        if (column.width > 0)
            header->resizeSection(logical, column.width);
    }
}

void TF_ProcessarContabilizacaoInconsistencia::updateFooter() {
    // A closed query counts as zero rows; otherwise recordCount is used.
    const int count = Q_Inconsistencia->isActive() ? Q_Inconsistencia->recordCount() : 0;
    // The number is grouped by the default locale, so 1234 may show as "1.234" or "1,234".
    cxGrid1DBTableView1Footer->setText(QStringLiteral("Total:") + QLocale().toString(count));
}

} // namespace ctb
