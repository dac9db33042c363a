#include "statements/balance/rbalancopatrimonialfinanceiro.h"

#include "db/datamodule.h"
#include "db/query.h"
#include "forms/dialogservice.h"
#include "host/errors.h"
#include "report/report.h"
#include "statements/balance/balancestatement.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace ctb {

namespace {

constexpr const char* kQEmpresa =
    "select codigo_empresa CODIGO_EMPRESA,\n"
    "       '('||to_char(codigo_empresa,'00')||') '||razao_social RAZAO_SOCIAL,\n"
    "       razao_social DESCRICAO\n"
    "  from vorta_fis.empresa\n"
    " where vorta.permissao_empresa(empresa.codigo_empresa) = 1\n"
    " order by codigo_empresa";

QLabel* rightLabel(QWidget* parent, const char* name, const QString& text, int left, int top, int width) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setGeometry(left, top, width, 13);
    return label;
}

} // namespace

TF_RBalancoPatrimonialFinanceiro::TF_RBalancoPatrimonialFinanceiro(QWidget* parent) : TF_Print_Form5(parent) {
    setObjectName(QStringLiteral("F_RBalancoPatrimonialFinanceiro"));
    setWindowTitle(QStringLiteral("Balanço Patrimonial (Financeiro)"));
    setFixedSize(542, 189);

    Label1 = rightLabel(this, "Label1", QStringLiteral("Empresa"), 72, 79, 41);
    Label7 = rightLabel(this, "Label7", QStringLiteral("Data Base"), 63, 105, 50);

    cbxEmpresa = new QComboBox(this);
    cbxEmpresa->setObjectName(QStringLiteral("cbxEmpresa"));
    cbxEmpresa->setGeometry(118, 75, 356, 21);
    Label1->setBuddy(cbxEmpresa);

    Edt_DataBase = new QLineEdit(this);
    Edt_DataBase->setObjectName(QStringLiteral("Edt_DataBase"));
    Edt_DataBase->setInputMask(QStringLiteral("99/99/9999;_"));
    Edt_DataBase->setGeometry(118, 102, 122, 21);
    Label7->setBuddy(Edt_DataBase);

    // Tab order: company, date, then the toolbar.
    setTabOrder(cbxEmpresa, Edt_DataBase);
    setTabOrder(Edt_DataBase, Panel_ToolBar);

    Q_Empresa = new TQuery(this);
    Q_Empresa->setObjectName(QStringLiteral("Q_Empresa"));
    Q_Empresa->setSqlText(QString::fromUtf8(kQEmpresa));

    Qr_Relatorio = new TQuery(this);
    Qr_Relatorio->setObjectName(QStringLiteral("Qr_Relatorio"));
    Qr_Relatorio->setSql(balance::statementText());

    ppReport = new TppReport(this);
    ppReport->setObjectName(QStringLiteral("ppReport"));
    balance::prepareReport(*ppReport, Qr_Relatorio);
    ppReport->bindEvent(QStringLiteral("ppReportBeforePrint"), [this] { ppReportBeforePrint(); });

    // Both toolbar buttons reach the one run; the pressed button tells print from preview.
    B_Imprime->OnClick = [this](QObject* sender) { B_VisualizaClick(sender); };

    // The combo keeps Q_Empresa's current row on the chosen company.
    connect(cbxEmpresa, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (Q_Empresa->isActive() && index >= 0)
            Q_Empresa->setRecNo(index + 1);
    });
}

TF_RBalancoPatrimonialFinanceiro::~TF_RBalancoPatrimonialFinanceiro() = default;

void TF_RBalancoPatrimonialFinanceiro::fillCompanies() {
    Q_Empresa->close();
    Q_Empresa->open();
    const QSignalBlocker block(cbxEmpresa);
    cbxEmpresa->clear();
    for (Q_Empresa->first(); !Q_Empresa->eof(); Q_Empresa->next())
        cbxEmpresa->addItem(Q_Empresa->fieldByName(QStringLiteral("RAZAO_SOCIAL")).asString(),
                            Q_Empresa->fieldByName(QStringLiteral("CODIGO_EMPRESA")).asFloat());
    cbxEmpresa->setCurrentIndex(-1);
    Q_Empresa->first();
}

void TF_RBalancoPatrimonialFinanceiro::FormShow(QObject* Sender) {
    TF_Print_Form5::FormShow(Sender);
    Edt_DataBase->setText(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    fillCompanies();
    escolheEmpresa(GetEmpresaAtual().toInt());
}

bool TF_RBalancoPatrimonialFinanceiro::escolheEmpresa(double codigo) {
    const int index = cbxEmpresa->findData(codigo);
    cbxEmpresa->setCurrentIndex(index);
    if (index >= 0 && Q_Empresa->isActive())
        Q_Empresa->setRecNo(index + 1);
    return index >= 0;
}

bool TF_RBalancoPatrimonialFinanceiro::empresaEscolhida(double* codigo) const {
    if (cbxEmpresa->currentIndex() < 0)
        return false;
    bool ok = false;
    const double value = cbxEmpresa->currentData().toDouble(&ok);
    if (ok && codigo)
        *codigo = value;
    return ok;
}

QDate TF_RBalancoPatrimonialFinanceiro::dataBase() const {
    return QDate::fromString(Edt_DataBase->text().trimmed(), QStringLiteral("dd/MM/yyyy"));
}

void TF_RBalancoPatrimonialFinanceiro::validaParametros() {
    if (!empresaEscolhida(nullptr)) {
        showMessage(MsgIcon::Warning, QStringLiteral("Informe a Empresa."), QMessageBox::Ok, this);
        cbxEmpresa->setFocus();
        Abort();
    }
    if (!dataBase().isValid()) {
        QString typed = Edt_DataBase->text();
        const bool empty = typed.remove(QLatin1Char('/')).trimmed().isEmpty();
        showMessage(MsgIcon::Warning,
                    empty ? QStringLiteral("Informe a Data Base.")
                          : QStringLiteral("Data Base inválida: %1.").arg(Edt_DataBase->text()),
                    QMessageBox::Ok, this);
        Edt_DataBase->setFocus();
        Abort();
    }
}

void TF_RBalancoPatrimonialFinanceiro::abreRelatorio() {
    double empresa = 0;
    empresaEscolhida(&empresa);
    balance::openStatement(*Qr_Relatorio, empresa, dataBase());
}

void TF_RBalancoPatrimonialFinanceiro::B_VisualizaClick(QObject* Sender) {
    TF_Print_Form5::B_VisualizaClick(Sender);
    validaParametros();
    abreRelatorio();
    // No check for an empty result: the report then prints its header, summary and footer.
    if (Sender == B_Imprime) {
        ppReport->AllowPrintToFile = true;
        ppReport->DeviceType = TppReport::dtPrinter;
        ppReport->Print();
        return;
    }
    ppReport->DeviceType = TppReport::dtScreen;
    Preview(this, ppReport);
}

void TF_RBalancoPatrimonialFinanceiro::gravaPdf(const QString& fileName) {
    validaParametros();
    abreRelatorio();
    ppReport->DeviceType = TppReport::dtPDFFile;
    ppReport->TextFileName = fileName;
    ppReport->ShowPrintDialog = false;
    ppReport->Print();
}

void TF_RBalancoPatrimonialFinanceiro::ppReportBeforePrint() {
    report::Element& logo = ppReport->elementNamed(QStringLiteral("ppImage1"));
    if (logo.visible && logo.tag == 0) {
        logo.tag = 1;
        logo.picture = GetLogotipoEmpresa(); // a null image when there is none: no logo, no error
    }
    ppReport->elementNamed(QStringLiteral("ppEmpresa")).text =
        Q_Empresa->isActive() && !Q_Empresa->isEmpty()
            ? Q_Empresa->fieldByName(QStringLiteral("RAZAO_SOCIAL")).asString()
            : QString();
    ppReport->elementNamed(QStringLiteral("ppDataBase")).text = Edt_DataBase->text();
    ppReport->elementNamed(QStringLiteral("ppNomeUsuario")).text = GetUsuarioBanco();
}

} // namespace ctb
