#include "statements/income/rdemonstrativoresultadoexercicio.h"

#include "base/dialogservice.h"
#include "base/errors.h"
#include "db/datamodule.h"
#include "db/query.h"
#include "db/sqlresource.h"
#include "report/querydatasource.h"

#include "forms/paramcontrols.h"
#include "report/report.h"
#include "statements/common/companylist.h"

#include <QCheckBox>
#include <QLabel>

namespace ctb {

TF_RDemonstrativoResultadoExercicio* F_RDemonstrativoResultadoExercicio = nullptr;

namespace {

const QString kResources = QStringLiteral(":/statements/income/");

// A value read from a statement to be bound into the next one: the current row's column, 0 when the
// statement has no row or the column is null.
double valueOrZero(TQuery& query, const QString& column) {
    if (!query.isActive() || query.isEmpty())
        return 0;
    const TField& field = query.fieldByName(column);
    return field.isNull() ? 0 : field.asFloat();
}

void prepareQuery(TQuery& query, const QString& name) {
    query.setObjectName(name);
    loadSqlResource(query, kResources + name.toLower() + QStringLiteral(".sql"));
}

// The subtotal band's elements that the closing rule shows and hides together.
const char* const kSubtotalElements[] = {
    "ppDBCalcValorObjetoCusto",
    "ppLineValor",
    "ppDBCalcPercentualObjetoCusto",
    "ppLinePercentual",
    "ppLineCredito",
    "ppLineDebito",
    "ppDBCalcCreditoObjetoCusto",
    "ppDBCalcDebitoObjetoCusto",
};

} // namespace

TF_RDemonstrativoResultadoExercicio::TF_RDemonstrativoResultadoExercicio(QWidget* parent)
    : TF_Print_Form5(parent) {
    setObjectName(QStringLiteral("F_RDemonstrativoResultadoExercicio"));
    setWindowTitle(QStringLiteral("Demonstrativo do Resultado do Exercício"));
    setFixedSize(622, 198);

    Label1 = new QLabel(QStringLiteral("Empresa"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Right-aligned labels keep their right edge (163) and grow to the left with the platform's font.
    Label1->setGeometry(93, 77, 70, 13);
    Label7 = new QLabel(QStringLiteral("Período"), this);
    Label7->setObjectName(QStringLiteral("Label7"));
    Label7->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label7->setGeometry(93, 101, 70, 13);

    cbxEmpresa = new LookupCombo(this);
    cbxEmpresa->setObjectName(QStringLiteral("cbxEmpresa"));
    cbxEmpresa->setGeometry(168, 71, 356, 21);
    Edt_DataInicial = new DateEdit(this);
    Edt_DataInicial->setObjectName(QStringLiteral("Edt_DataInicial"));
    Edt_DataInicial->setGeometry(168, 98, 122, 21);
    Edt_DataFinal = new DateEdit(this);
    Edt_DataFinal->setObjectName(QStringLiteral("Edt_DataFinal"));
    Edt_DataFinal->setGeometry(296, 98, 122, 21);
    ChkBxQuebrarObjetoCusto = new CheckBox(QStringLiteral("Quebrar por Objeto de Custo"), this);
    ChkBxQuebrarObjetoCusto->setObjectName(QStringLiteral("ChkBxQuebrarObjetoCusto"));
    ChkBxQuebrarObjetoCusto->setGeometry(168, 138, 217, 17);
    ChkBxQuebrarObjetoCusto->setChecked(false);
    setTabOrder(cbxEmpresa, Edt_DataInicial);
    setTabOrder(Edt_DataInicial, Edt_DataFinal);
    setTabOrder(Edt_DataFinal, ChkBxQuebrarObjetoCusto);

    // Imprime reaches the same handler as Visualiza; the Sender tells them apart.
    B_Imprime->OnClick = [this](QObject* sender) { B_VisualizaClick(sender); };

    Q_Empresa = new TQuery(this);
    statements::prepareCompanyList(*Q_Empresa);
    Qr_Relatorio = new TQuery(this);
    prepareQuery(*Qr_Relatorio, QStringLiteral("Qr_Relatorio"));
    Qr_DespesaContabil = new TQuery(this);
    prepareQuery(*Qr_DespesaContabil, QStringLiteral("Qr_DespesaContabil"));
    Qr_LucroBrutoAtualizado = new TQuery(this);
    prepareQuery(*Qr_LucroBrutoAtualizado, QStringLiteral("Qr_LucroBrutoAtualizado"));
    Qr_LucroLiquido = new TQuery(this);
    prepareQuery(*Qr_LucroLiquido, QStringLiteral("Qr_LucroLiquido"));

    ppReport = new TppReport(this);
    ppReport->setObjectName(QStringLiteral("ppReport"));
    ppReport->loadFromFile(kResources + QStringLiteral("ppreport.json"));
    for (TQuery* query : {Qr_Relatorio, Qr_DespesaContabil, Qr_LucroBrutoAtualizado, Qr_LucroLiquido})
        ppReport->setDataSource(query->objectName(), std::make_shared<report::QueryDataSource>(query));
    ppReport->bindEvent(QStringLiteral("ppReportBeforePrint"), [this] { ppReportBeforePrint(); });
    ppReport->bindEvent(QStringLiteral("ppGroupFooterBand1BeforePrint"),
                        [this] { ppGroupFooterBand1BeforePrint(); });
    ppReport->bindEvent(QStringLiteral("ppGroupFooterBand3BeforePrint"),
                        [this] { ppGroupFooterBand3BeforePrint(); });

    F_RDemonstrativoResultadoExercicio = this;
}

TF_RDemonstrativoResultadoExercicio::~TF_RDemonstrativoResultadoExercicio() {
    if (F_RDemonstrativoResultadoExercicio == this)
        F_RDemonstrativoResultadoExercicio = nullptr;
}

void TF_RDemonstrativoResultadoExercicio::FormShow(QObject* Sender) {
    TF_Print_Form5::FormShow(Sender);
    statements::showCompanyList(*Q_Empresa, *cbxEmpresa);
}

bool TF_RDemonstrativoResultadoExercicio::ParametrosValidos() {
    const auto refuse = [this](QWidget* field, const QString& message) {
        showMessage(MsgIcon::Warning, message, QMessageBox::Ok, this);
        field->setFocus();
        return false;
    };
    if (cbxEmpresa->keyValue().isNull())
        return refuse(cbxEmpresa, QStringLiteral("Informe a empresa."));
    const std::pair<DateEdit*, QString> dates[] = {
        {Edt_DataInicial, QStringLiteral("inicial")},
        {Edt_DataFinal, QStringLiteral("final")},
    };
    for (const auto& [edit, which] : dates) {
        if (edit->isEmpty())
            return refuse(edit, QStringLiteral("Informe a data %1 do período.").arg(which));
        if (edit->state() != DateEdit::State::Valid)
            return refuse(edit, QStringLiteral("Data %1 do período: %2").arg(which, edit->problem()));
    }
    return true;
}

bool TF_RDemonstrativoResultadoExercicio::AbreConsultas() {
    HourglassCursor hourglass;
    const double empresa = cbxEmpresa->keyValue().toDouble();
    const QDateTime inicial(Edt_DataInicial->date(), QTime(0, 0));
    const QDateTime final(Edt_DataFinal->date(), QTime(0, 0));
    const auto bindPeriod = [&](TQuery& query) {
        query.paramByName(QStringLiteral("CODIGO_EMPRESA")).setAsFloat(empresa);
        query.paramByName(QStringLiteral("DATA_INICIAL")).setAsDateTime(inicial);
        query.paramByName(QStringLiteral("DATA_FINAL")).setAsDateTime(final);
    };

    // 1-2. Stock, purchases and sales; without a row there is nothing to print.
    Qr_Relatorio->close();
    bindPeriod(*Qr_Relatorio);
    Qr_Relatorio->open();
    if (Qr_Relatorio->isEmpty()) {
        showMessage(MsgIcon::Information, kMensagemSemDados, QMessageBox::Ok, this);
        return false;
    }
    // 3. Expenses, broken down by cost object when the box is ticked.
    Qr_DespesaContabil->close();
    bindPeriod(*Qr_DespesaContabil);
    Qr_DespesaContabil->paramByName(QStringLiteral("listar_objeto_custo"))
        .setAsInteger(ChkBxQuebrarObjetoCusto->isChecked() ? 1 : 0);
    Qr_DespesaContabil->open();
    // 4. Gross profit, fed with the four totals that every row of Qr_Relatorio carries.
    Qr_LucroBrutoAtualizado->close();
    bindPeriod(*Qr_LucroBrutoAtualizado);
    for (const char* total : {"RECEITAS_VENDAS", "ESTOQUE_INICIAL", "COMPRAS", "ESTOQUE_FINAL"})
        Qr_LucroBrutoAtualizado->paramByName(QLatin1String(total))
            .setAsFloat(valueOrZero(*Qr_Relatorio, QLatin1String(total)));
    Qr_LucroBrutoAtualizado->open();
    // 5. Net profit: the updated gross profit, the expense total (credits minus debits) and the sales.
    Qr_LucroLiquido->close();
    Qr_LucroLiquido->paramByName(QStringLiteral("LUCRO_BRUTO"))
        .setAsFloat(valueOrZero(*Qr_LucroBrutoAtualizado, QStringLiteral("LUCRO_BRUTO_ATUALIZADO")));
    Qr_LucroLiquido->paramByName(QStringLiteral("TOTAL_DESPESAS"))
        .setAsFloat(valueOrZero(*Qr_DespesaContabil, QStringLiteral("VALOR_TOTAL")));
    Qr_LucroLiquido->paramByName(QStringLiteral("VALOR_VENDA"))
        .setAsFloat(valueOrZero(*Qr_Relatorio, QStringLiteral("RECEITAS_VENDAS")));
    Qr_LucroLiquido->open();
    return true;
}

void TF_RDemonstrativoResultadoExercicio::AplicaLayout() {
    const bool quebra = ChkBxQuebrarObjetoCusto->isChecked();
    for (const char* name : {"pplblCodigoObjetoCusto", "pplblDescricaoObjetoCusto",
                             "ppDBTextCodigoObjetoCusto", "ppDBTextDescricaoObjetoCusto"})
        ppReport->elementNamed(QLatin1String(name)).visible = quebra;
    ppReport->bandNamed(QStringLiteral("ppGroupFooterBand3")).visible = quebra;
    // Without the cost-object columns the account columns take their place.
    report::Element& lblCodigo = ppReport->elementNamed(QStringLiteral("ppLblCodigoConta"));
    report::Element& lblDescricao = ppReport->elementNamed(QStringLiteral("ppLblDescricaoConta"));
    lblCodigo.setLeftInches(quebra ? 3.5158 : 0.0937);
    lblDescricao.setLeftInches(quebra ? 3.9446 : 0.5226);
    ppReport->elementNamed(QStringLiteral("ppDBTextDescricaoConta")).left = lblDescricao.left;
    ppReport->elementNamed(QStringLiteral("ppDBTextCodigoConta")).left = lblCodigo.left;
    ppReport->elementNamed(QStringLiteral("myCheckBoxQuebrarObjetoCusto")).checked = quebra;
    // The rule above the income statement block is hidden in the design and shown on every run.
    ppReport->bandNamed(QStringLiteral("ppGroupHeaderBand2")).visible = true;
}

void TF_RDemonstrativoResultadoExercicio::B_VisualizaClick(QObject* Sender) {
    TF_Print_Form5::B_VisualizaClick(Sender);
    if (!ParametrosValidos() || !AbreConsultas())
        return;
    AplicaLayout();
    ImprimeOuVisualiza(Sender, ppReport);
}

void TF_RDemonstrativoResultadoExercicio::ppReportBeforePrint() {
    // The logo is that of the session's current company, fetched once in the form's life.
    report::Element& logo = ppReport->elementNamed(QStringLiteral("ppImage1"));
    if (logo.visible && logo.tag == 0) {
        logo.tag = 1;
        logo.picture = GetLogotipoEmpresa(); // never fails: no logo is a null picture
    }
    // Company, period and user follow the form at every generation.
    QString empresa;
    if (statements::locateCompany(*Q_Empresa, cbxEmpresa->keyValue()))
        empresa = Q_Empresa->fieldByName(QStringLiteral("RAZAO_SOCIAL")).asString();
    ppReport->elementNamed(QStringLiteral("ppEmpresa")).text = empresa;
    ppReport->elementNamed(QStringLiteral("ppDataBase")).text =
        Edt_DataInicial->text() + QStringLiteral(" a ") + Edt_DataFinal->text();
    ppReport->elementNamed(QStringLiteral("ppNomeUsuario")).text = GetUsuarioBanco();
}

void TF_RDemonstrativoResultadoExercicio::ppGroupFooterBand1BeforePrint() {
    // The closing band stands on the statement's last line: a little more room after a last cost
    // object of several lines, whose subtotal band precedes it.
    const QVariant linha =
        ppReport->fieldValue(QStringLiteral("Qr_DespesaContabil"), QStringLiteral("LINHA_OBJETO_CUSTO"));
    ppReport->bandNamed(QStringLiteral("ppGroupFooterBand1"))
        .setHeightInches(linha.toInt() == 1 ? 0.065966666 : 0.1979);
}

void TF_RDemonstrativoResultadoExercicio::ppGroupFooterBand3BeforePrint() {
    // The closing rule, decided as each cost object's subtotal band prints: the subtotal shows only for
    // a cost object of more than one line (for one line it would only repeat that line). The band's
    // row is the cost object's last line, whose LINHA_OBJETO_CUSTO is the number of its lines.
    const QVariant linha =
        ppReport->fieldValue(QStringLiteral("Qr_DespesaContabil"), QStringLiteral("LINHA_OBJETO_CUSTO"));
    const bool show = linha.toInt() > 1;
    for (const char* name : kSubtotalElements)
        ppReport->elementNamed(QLatin1String(name)).visible = show;
}

void TF_RDemonstrativoResultadoExercicio::batchSetParameters(const statements::BatchOptions& options) {
    FormShow(this);
    if (options.company != 0) {
        cbxEmpresa->setKeyValue(options.company);
        if (cbxEmpresa->keyValue().isNull())
            throw Error(QStringLiteral("A empresa %1 não está entre as empresas que o usuário pode ver.")
                            .arg(options.company));
    }
    Edt_DataInicial->setText(options.values.value(QStringLiteral("from")));
    Edt_DataFinal->setText(options.values.value(QStringLiteral("to")));
    ChkBxQuebrarObjetoCusto->setChecked(options.values.contains(QStringLiteral("breakdown")));
}

bool TF_RDemonstrativoResultadoExercicio::batchRun() {
    if (!ParametrosValidos() || !AbreConsultas())
        return false;
    AplicaLayout();
    return true;
}

QList<TQuery*> TF_RDemonstrativoResultadoExercicio::batchQueries() const {
    return {Qr_Relatorio, Qr_DespesaContabil, Qr_LucroBrutoAtualizado, Qr_LucroLiquido};
}

TppReport& TF_RDemonstrativoResultadoExercicio::batchReport() {
    return *ppReport;
}

} // namespace ctb
