/*
 * Provides the balance sheet parameter form: a company combo and a reference date, checked by
 * ParametrosValidos before the shared statement opens and is printed or previewed. The report's
 * before-print event fills in the logo, company name, date and user. The batch methods set the
 * same fields from options without a person at the form, then run the same check and opening.
 */
#include "statements/balance/rbalancopatrimonialfinanceiro.h"

#include "base/dialogservice.h"
#include "base/errors.h"
#include "db/datamodule.h"
#include "db/query.h"
#include "forms/paramcontrols.h"
#include "report/report.h"
#include "statements/balance/balancestatement.h"
#include "statements/common/companylist.h"

#include <QLabel>

#include <algorithm>

namespace ctb {

namespace {

// Example: designed left 72 and width 41 with a caption 50 wide gives a box from 63 to 113, so the
// right edge stays at 113.
QLabel* rightLabel(QWidget* parent, const char* name, const QString& text, int left, int top, int width) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Right-aligned: the designed right edge holds; the box grows to the left when this platform's
    // font draws the caption wider than the designed box.
    const int wide = std::max(width, label->sizeHint().width());
    label->setGeometry(left + width - wide, top, wide, 13);
    return label;
}

} // namespace

TF_RBalancoPatrimonialFinanceiro::TF_RBalancoPatrimonialFinanceiro(QWidget* parent) : TF_Print_Form5(parent) {
    setObjectName(QStringLiteral("F_RBalancoPatrimonialFinanceiro"));
    setWindowTitle(QStringLiteral("Balanço Patrimonial (Financeiro)"));
    setFixedSize(542, 189);

    // Both labels end at x 113, five pixels before the fields at 118.
    Label1 = rightLabel(this, "Label1", QStringLiteral("Empresa"), 72, 79, 41);
    Label7 = rightLabel(this, "Label7", QStringLiteral("Data Base"), 63, 105, 50);

    cbxEmpresa = new LookupCombo(this);
    cbxEmpresa->setObjectName(QStringLiteral("cbxEmpresa"));
    cbxEmpresa->setGeometry(118, 75, 356, 21);
    Label1->setBuddy(cbxEmpresa);

    Edt_DataBase = new DateEdit(this);
    Edt_DataBase->setObjectName(QStringLiteral("Edt_DataBase"));
    Edt_DataBase->setGeometry(118, 102, 122, 21);
    Label7->setBuddy(Edt_DataBase);

    // Tab order: company, date, then the toolbar.
    setTabOrder(cbxEmpresa, Edt_DataBase);
    setTabOrder(Edt_DataBase, Panel_ToolBar);

    Q_Empresa = new TQuery(this);
    statements::prepareCompanyList(*Q_Empresa);

    Qr_Relatorio = new TQuery(this);
    Qr_Relatorio->setObjectName(QStringLiteral("Qr_Relatorio"));
    balance::prepareStatement(*Qr_Relatorio);

    ppReport = new TppReport(this);
    ppReport->setObjectName(QStringLiteral("ppReport"));
    balance::prepareReport(*ppReport, Qr_Relatorio);
    ppReport->bindEvent(QStringLiteral("ppReportBeforePrint"), [this] { ppReportBeforePrint(); });

    // Both toolbar buttons reach the one run; the pressed button tells print from preview.
    B_Imprime->OnClick = [this](QObject* sender) { B_VisualizaClick(sender); };
}

TF_RBalancoPatrimonialFinanceiro::~TF_RBalancoPatrimonialFinanceiro() = default;

// Every show resets the date to today and fills the company list again.
void TF_RBalancoPatrimonialFinanceiro::FormShow(QObject* Sender) {
    TF_Print_Form5::FormShow(Sender);
    // The workstation's date, not the server's.
    Edt_DataBase->setDate(QDate::currentDate());
    statements::showCompanyList(*Q_Empresa, *cbxEmpresa);
}

// The checks run in order; the first that fails shows a warning, puts the focus on its field and
// returns false.
bool TF_RBalancoPatrimonialFinanceiro::ParametrosValidos() {
    const auto refuse = [this](QWidget* field, const QString& message) {
        showMessage(MsgIcon::Warning, message, QMessageBox::Ok, this);
        field->setFocus();
        return false;
    };
    if (cbxEmpresa->keyValue().isNull())
        return refuse(cbxEmpresa, QStringLiteral("Informe a empresa."));
    if (Edt_DataBase->isEmpty())
        return refuse(Edt_DataBase, QStringLiteral("Informe a data base."));
    if (Edt_DataBase->state() != DateEdit::State::Valid)
        return refuse(Edt_DataBase, QStringLiteral("Data base: %1").arg(Edt_DataBase->problem()));
    return true;
}

void TF_RBalancoPatrimonialFinanceiro::AbreRelatorio() {
    // The company key is bound as a double, as openStatement expects.
    balance::openStatement(*Qr_Relatorio, cbxEmpresa->keyValue().toDouble(), Edt_DataBase->date());
}

void TF_RBalancoPatrimonialFinanceiro::B_VisualizaClick(QObject* Sender) {
    TF_Print_Form5::B_VisualizaClick(Sender);
    if (!ParametrosValidos())
        return;
    AbreRelatorio();
    // No check for an empty result: the report then prints its header, summary and footer.
    ImprimeOuVisualiza(Sender, ppReport);
}

void TF_RBalancoPatrimonialFinanceiro::ppReportBeforePrint() {
    report::Element& logo = ppReport->elementNamed(QStringLiteral("ppImage1"));
    // The tag marks the logo as loaded, so later prints of the same report reuse the picture.
    if (logo.visible && logo.tag == 0) {
        logo.tag = 1;
        logo.picture = GetLogotipoEmpresa(); // a null image when there is none: no logo, no error
    }
    // The name comes from whatever row Q_Empresa stands on; it is empty when the query is closed
    // or has no rows.
    ppReport->elementNamed(QStringLiteral("ppEmpresa")).text =
        Q_Empresa->isActive() && !Q_Empresa->isEmpty()
            ? Q_Empresa->fieldByName(QStringLiteral("RAZAO_SOCIAL")).asString()
            : QString();
    ppReport->elementNamed(QStringLiteral("ppDataBase")).text = Edt_DataBase->text();
    ppReport->elementNamed(QStringLiteral("ppNomeUsuario")).text = GetUsuarioBanco();
}

void TF_RBalancoPatrimonialFinanceiro::batchSetParameters(const statements::BatchOptions& options) {
    // FormShow first, so the company list and the default date exist before the options overwrite
    // them.
    FormShow(this);
    // Company 0 keeps the combo's own value; a company the combo cannot select leaves a null key
    // and is refused.
    if (options.company != 0) {
        cbxEmpresa->setKeyValue(options.company);
        if (cbxEmpresa->keyValue().isNull())
            throw Error(QStringLiteral("A empresa %1 não está entre as empresas que o usuário pode ver.")
                            .arg(options.company));
    }
    // A missing "date" sets empty text, which is left to ParametrosValidos.
    Edt_DataBase->setText(options.values.value(QStringLiteral("date")));
}

bool TF_RBalancoPatrimonialFinanceiro::batchRun() {
    // An invalid parameter shows the same warning box as on the form and returns false without
    // opening.
    if (!ParametrosValidos())
        return false;
    AbreRelatorio();
    return true;
}

QList<TQuery*> TF_RBalancoPatrimonialFinanceiro::batchQueries() const {
    return {Qr_Relatorio};
}

TppReport& TF_RBalancoPatrimonialFinanceiro::batchReport() {
    return *ppReport;
}

} // namespace ctb
