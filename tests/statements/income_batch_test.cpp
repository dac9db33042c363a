// `ctbhost income` run as a script runs it, on a database file holding the fixture of
// incomefixture.cpp: the JSON file of the four statements, a run without data, a refused date.
#include "incomefixture.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace ctb::test;

namespace {

// Each test gets its own temporary directory, so a file checked for absence cannot have been
// written by an earlier test.
class IncomeBatch : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Initialized after dir, which is declared first, so filePath already refers to the created
    // directory.
    QString database = dir.filePath(QStringLiteral("erp.sqlite"));
    QString json = dir.filePath(QStringLiteral("dre.json"));
    QString pdf = dir.filePath(QStringLiteral("dre.pdf"));
    QString errors;

    // The fixture database lives only inside SetUp. vacuum into copies its content to the file at
    // database, which is the file the child process opens.
    void SetUp() override {
        IncomeDatabase db;
        db.insertSalesStockPurchases();
        db.insertExpenses();
        db.insertAdjustments();
        db.exec(QStringLiteral("vacuum into ?"), {database});
    }
    // Runs income for company 1 as user TESTE, with the password passed through the environment,
    // and asks for both the JSON and the PDF output. Returns -1 if the process does not finish
    // within two minutes, and errors is then left as it was. Otherwise it stores the process's
    // standard error for the message checks.
    int ctbhost(const QString& from, const QString& to) {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("CTB_PASSWORD"), QStringLiteral("segredo"));
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(CTBHOST_PATH),
                      {QStringLiteral("income"), QStringLiteral("--db"), database,
                       QStringLiteral("--company"), QStringLiteral("1"), QStringLiteral("--user"),
                       QStringLiteral("TESTE"), QStringLiteral("--from"), from, QStringLiteral("--to"), to,
                       QStringLiteral("--json"), json, QStringLiteral("--pdf"), pdf});
        if (!process.waitForFinished(120000))
            return -1;
        errors = QString::fromLocal8Bit(process.readAllStandardError());
        return process.exitCode();
    }
};

TEST_F(IncomeBatch, WritesEveryRowOfTheFourStatements) {
    ASSERT_EQ(ctbhost(QStringLiteral("01/03/2026"), QStringLiteral("31/03/2026")), 0) << errors.toStdString();
    EXPECT_TRUE(QFile::exists(pdf));
    QFile file(json);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    const QJsonObject root = QJsonDocument::fromJson(text).object();
    // QJsonObject keeps its keys sorted, so this checks which statements were written, not the
    // order they were written in.
    EXPECT_EQ(root.keys(), (QStringList{"Qr_DespesaContabil", "Qr_LucroBrutoAtualizado", "Qr_LucroLiquido",
                                        "Qr_Relatorio"}));
    // the figures of income_figures_test, in the statements' order
    const QJsonArray relatorio = root.value(QStringLiteral("Qr_Relatorio")).toArray();
    ASSERT_EQ(relatorio.size(), 4);
    // Matches a column name without regard to case and returns Undefined when the column is
    // absent. isNull below therefore holds only for a column written as JSON null, not for a
    // missing one.
    const auto field = [](const QJsonValue& row, const char* column) -> QJsonValue {
        const QJsonObject object = row.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            if (it.key().compare(QLatin1String(column), Qt::CaseInsensitive) == 0)
                return it.value();
        return QJsonValue(QJsonValue::Undefined);
    };
    EXPECT_EQ(field(relatorio[0], "NOME_GRUPO").toString(), QStringLiteral("ARROZ"));
    EXPECT_TRUE(field(relatorio[3], "CODIGO_FAMILIA").isNull());
    EXPECT_EQ(field(relatorio[3], "VENDA_VALOR").toDouble(), 150.0);
    EXPECT_EQ(root.value(QStringLiteral("Qr_DespesaContabil")).toArray().size(), 4);
    const QJsonValue net = root.value(QStringLiteral("Qr_LucroLiquido")).toArray().first();
    EXPECT_EQ(field(net, "LUCRO_LIQUIDO").toDouble(), -1003.0);
    // amounts written as their decimal text
    EXPECT_TRUE(text.contains(": -87.2173913043478")) << text.toStdString();
    EXPECT_TRUE(text.contains(": 14.5,")) << text.toStdString();
    // The run may write to standard error, but nothing with the ctbhost: prefix that its error
    // messages carry.
    EXPECT_TRUE(errors.isEmpty() || !errors.contains(QStringLiteral("ctbhost:"))) << errors.toStdString();
}

TEST_F(IncomeBatch, ARunWithoutDataWritesNothingAndFailsWithTheMessage) {
    EXPECT_NE(ctbhost(QStringLiteral("01/03/2025"), QStringLiteral("31/03/2025")), 0);
    EXPECT_TRUE(errors.contains(QStringLiteral(
        "ctbhost: Atenção! Não há dados para a Impressão do Relatório para os parâmetros informados!.")))
        << errors.toStdString();
    // Checked in this test's fresh directory, so neither file was created at all.
    EXPECT_FALSE(QFile::exists(json));
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST_F(IncomeBatch, AnImpossibleDateIsRefusedNamingTheField) {
    // 30 February does not exist. The message names the start date's field and quotes the text as
    // given.
    EXPECT_NE(ctbhost(QStringLiteral("30/02/2026"), QStringLiteral("31/03/2026")), 0);
    EXPECT_TRUE(errors.contains(
        QStringLiteral("ctbhost: Data inicial do período: \"30/02/2026\" não é uma data válida.")))
        << errors.toStdString();
    EXPECT_FALSE(QFile::exists(json));
}

TEST_F(IncomeBatch, HelpListsTheSubCommand) {
    QProcess process;
    process.start(QStringLiteral(CTBHOST_PATH), {QStringLiteral("--help")});
    // Needs only the usage text, so the timeout is half that of the runs. Both streams are read,
    // so the check holds wherever the usage is printed.
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0);
    const QString usage =
        QString::fromLocal8Bit(process.readAllStandardError() + process.readAllStandardOutput());
    // the output files may grow (--xlsx); the statement's own options and the first two stay as they are
    EXPECT_TRUE(usage.contains(QStringLiteral("ctbhost income --db FILE --company N --from DD/MM/YYYY --to "
                                              "DD/MM/YYYY [--breakdown] (--pdf FILE | --json FILE")))
        << usage.toStdString();
}

} // namespace
