// The balance sheet's parameter form: its window, what it shows on opening (the workstation's date,
// the current company chosen), the parameter checks that stop a run with a message naming the field,
// and a run that opens the statement for the chosen company and date.

#include "balancefixture.h"
#include "formtestutil.h"
#include "report/report.h"
#include "scripteddialogs.h"
#include "statements/balance/rbalancopatrimonialfinanceiro.h"

#include "forms/paramcontrols.h"

#include <QFile>
#include <QLabel>
#include <QPrinter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace ctb::test {
namespace {

class BalanceForm : public ::testing::Test {
protected:
    BalanceForm() {
        // A user who may see both companies, logged on, with company 2 as the session's company.
        data.run(QStringLiteral(R"SQL(
select "vorta.define_senha"('TESTE', 'segredo-de-teste');
insert into "vorta.usuario_empresa" (usuario, codigo_empresa) values ('TESTE', 1);
insert into "vorta.usuario_empresa" (usuario, codigo_empresa) values ('TESTE', 2);
select "vorta.logon"('TESTE', 'segredo-de-teste');
select "vorta.pkg_vorta.set_empresa"(2)
)SQL"));
        form.reset(CreateForm<TF_RBalancoPatrimonialFinanceiro>());
    }

    BalanceDatabase data;
    ScriptedDialogs dialogs;
    ScriptedDialogs::Scope scope{dialogs};
    std::unique_ptr<TF_RBalancoPatrimonialFinanceiro> form;
};

TEST_F(BalanceForm, WindowAndControls) {
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Balanço Patrimonial (Financeiro)"));
    EXPECT_EQ(form->size(), QSize(542, 189));
    const struct {
        QWidget* widget;
        QRect placeAndWidth; // height not checked
    } controls[] = {
        {form->Label1, QRect(72, 79, 41, 0)},
        {form->Label7, QRect(63, 105, 50, 0)},
        {form->cbxEmpresa, QRect(118, 75, 356, 0)},
        {form->Edt_DataBase, QRect(118, 102, 122, 0)},
    };
    for (const auto& c : controls) {
        SCOPED_TRACE(c.widget->objectName().toStdString());
        EXPECT_EQ(c.widget->y(), c.placeAndWidth.y());
        // Right-aligned labels keep their right edge and may grow to the left to show the caption.
        EXPECT_EQ(c.widget->x() + c.widget->width(), c.placeAndWidth.x() + c.placeAndWidth.width());
        EXPECT_GE(c.widget->width(), c.placeAndWidth.width());
        if (!qobject_cast<QLabel*>(c.widget)) {
            EXPECT_EQ(c.widget->x(), c.placeAndWidth.x());
        }
    }
    EXPECT_EQ(form->Label1->text(), QStringLiteral("Empresa"));
    EXPECT_EQ(form->Label7->text(), QStringLiteral("Data Base"));
    EXPECT_TRUE(form->Label1->alignment() & Qt::AlignRight);
    // Tab order: company, date, toolbar.
    EXPECT_EQ(form->cbxEmpresa->nextInFocusChain(), form->Edt_DataBase);
}

TEST_F(BalanceForm, ShowFillsTodayAndTheCurrentCompany) {
    ASSERT_TRUE(showActive(form.get()));
    EXPECT_EQ(form->Edt_DataBase->text(), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    ASSERT_EQ(form->cbxEmpresa->count(), 2);
    EXPECT_EQ(form->cbxEmpresa->itemText(0), QStringLiteral("(01) Matriz Ltda"));
    EXPECT_EQ(form->cbxEmpresa->keyValue().toDouble(), 2.0);
    EXPECT_EQ(form->cbxEmpresa->currentText(), QStringLiteral("(02) Filial Recife"));
}

// Each missing or impossible parameter stops the run with a message naming the field; the statement
// is not opened.
TEST_F(BalanceForm, MissingParametersStopTheRunWithAMessage) {
    ASSERT_TRUE(showActive(form.get()));
    const struct {
        bool company;
        QString date;
        QString message;
    } cases[] = {
        {false, QStringLiteral("31/12/2026"), QStringLiteral("Informe a empresa.")},
        {true, QString(), QStringLiteral("Informe a data base.")},
        {true, QStringLiteral("31/02/2026"),
         QStringLiteral("Data base: \"31/02/2026\" não é uma data válida.")},
        {true, QStringLiteral("12/13/2026"),
         QStringLiteral("Data base: \"12/13/2026\" não é uma data válida.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        // The focus rests on the company, so the date field's own check on leaving does not run.
        form->Edt_DataBase->setText(QStringLiteral("01/01/2026"));
        form->cbxEmpresa->setFocus();
        form->Qr_Relatorio->close();
        form->cbxEmpresa->setKeyValue(c.company ? QVariant(1) : QVariant());
        form->Edt_DataBase->setText(c.date);
        dialogs.messages.clear();
        form->B_Visualiza->click();
        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_EQ(dialogs.messages[0].text, c.message);
        EXPECT_EQ(dialogs.messages[0].icon, MsgIcon::Warning);
        EXPECT_FALSE(form->Qr_Relatorio->isActive());
    }
}

// Imprime opens the statement on the chosen company and date and goes to the printer (the print
// dialog, cancelled here, prints nothing).
TEST_F(BalanceForm, ImprimeRunsTheStatementForTheChosenParameters) {
    ASSERT_TRUE(showActive(form.get()));
    form->cbxEmpresa->setKeyValue(1);
    form->Edt_DataBase->setText(QStringLiteral("31/12/2026"));
    // The print dialog is answered (it comes before the report is generated) and the pages go to a file.
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("balanco.pdf"));
    form->ppReport->printer().setOutputFormat(QPrinter::PdfFormat);
    form->ppReport->printer().setOutputFileName(pdf);
    dialogs.printAnswers.enqueue(true);
    form->B_Imprime->click();
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messageTexts().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(QFile::exists(pdf));
    ASSERT_TRUE(form->Qr_Relatorio->isActive());
    EXPECT_EQ(form->ppReport->DeviceType, TppReport::dtPrinter);
    // Company 1's bank account (1,000.00) is the first line.
    form->Qr_Relatorio->first();
    EXPECT_EQ(form->Qr_Relatorio->fieldByName(QStringLiteral("CODIGO_GRUPO")).asInteger(), 101);
    EXPECT_DOUBLE_EQ(form->Qr_Relatorio->fieldByName(QStringLiteral("SALDO")).asFloat(), 1000.0);
    // The header shows the chosen company and the date as typed.
    EXPECT_EQ(form->ppReport->elementNamed(QStringLiteral("ppEmpresa")).text,
              QStringLiteral("(01) Matriz Ltda"));
    EXPECT_EQ(form->ppReport->elementNamed(QStringLiteral("ppDataBase")).text, QStringLiteral("31/12/2026"));
    EXPECT_EQ(form->ppReport->elementNamed(QStringLiteral("ppNomeUsuario")).text, QStringLiteral("TESTE"));
}

} // namespace
} // namespace ctb::test
