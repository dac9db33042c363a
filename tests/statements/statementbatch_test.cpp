// Batch runs of statement forms: the JSON text of the statements' rows (numbers on their decimal value,
// nulls, dates, texts), files written whole or not at all, and the run's status and messages.
#include "base/dialogservice.h"
#include "base/errors.h"
#include "db/query.h"
#include "db/sqlresource.h"
#include "dbfixture.h"
#include "report/querydatasource.h"
#include "report/report.h"
#include "statements/common/statementbatch.h"
#include "workbookreader.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

using namespace ctb;
using namespace ctb::statements;

namespace {

// The cases expect jsonNumber to write at most 15 significant digits and drop trailing zeros. A
// noisy sum therefore reads as its decimal value, while a value that needs all 15 digits keeps
// them. The case text is streamed on failure so the broken case is named.
TEST(JsonNumber, WritesTheDecimalValueWithoutBinaryNoise) {
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        {0.1 + 0.2, "0.3"},                         // 0.30000000000000004 in binary
        {466547.82000000007, "466547.82"},          // a sum of cents read back with noise
        {217379.96944999998, "217379.96945"},       // rounded at the 15th significant digit
        {-721913.99064787803, "-721913.990647878"}, // 15 significant digits kept
        {100.0, "100"},
        {-3.0, "-3"},
        {0.0, "0"},
        {-0.0, "0"}, // no negative zero
        {1e21, "1e+21"},
        {0.000125, "0.000125"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(jsonNumber(c.value).toStdString(), c.text) << c.text;
    // NaN and infinity have no JSON number form, so both are expected as the literal null.
    EXPECT_EQ(jsonNumber(std::numeric_limits<double>::quiet_NaN()), "null");
    EXPECT_EQ(jsonNumber(std::numeric_limits<double>::infinity()), "null");
}

// Shared by the JSON tests and, through BatchRun, by the run tests. Each test gets a fresh
// ErpDatabase with a small table and two queries opened on it in SetUp.
class BatchJson : public ::testing::Test {
protected:
    test::ErpDatabase db;
    // Two statements as a form holds them, open: a table of mixed values and an empty result.
    TQuery rows;
    TQuery none;
    void SetUp() override {
        // The column dia is declared date but holds a real Julian day number, which the tests
        // expect to read back as a date or a date-time.
        db.exec(QStringLiteral("create table amostra (id integer, nome text, valor real, dia date)"));
        db.exec(QStringLiteral("insert into amostra values (1, 'Pão \"doce\"', 0.1, 2461071.5)"));
        // In row 2, nome and valor are null, so valor + 0.2 is null too; that covers null output
        // for both a text and a number. Its fractional day makes DIA a date-time rather than a
        // plain date.
        db.exec(QStringLiteral("insert into amostra values (2, null, null, 2461071.75)"));
        rows.setObjectName(QStringLiteral("Qr_Linhas"));
        // valor + 0.2 shows the binary noise of a sum: 0.1 + 0.2 = 0.30000000000000004
        rows.setSql({QStringLiteral("select id, nome, valor + 0.2 soma, dia from amostra order by id")});
        // Both queries are opened before any test reads them, and the object names set here become
        // the keys of the JSON root.
        rows.open();
        none.setObjectName(QStringLiteral("Qr_Vazia"));
        // id < 0 matches no row, so Qr_Vazia checks that an empty statement is written as an empty
        // array rather than left out.
        none.setSql({QStringLiteral("select id from amostra where id < 0")});
        none.open();
    }
};

TEST_F(BatchJson, HoldsEveryRowOfEachStatementInOrderWithTheServersColumnNames) {
    const QByteArray json = queriesJson({&rows, &none});
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    // The raw text is printed on a parse failure so the malformed output shows.
    ASSERT_EQ(error.error, QJsonParseError::NoError) << json.toStdString();
    const QJsonObject root = doc.object();
    // QJsonObject::keys returns its keys sorted, so this checks the set of statement names, not
    // the order they were passed in.
    EXPECT_EQ(root.keys(), (QStringList{"Qr_Linhas", "Qr_Vazia"}));
    const QJsonArray linhas = root.value(QStringLiteral("Qr_Linhas")).toArray();
    ASSERT_EQ(linhas.size(), 2);
    const QJsonObject first = linhas[0].toObject();
    // The column id is read back as ID, so the test expects the keys as the server reports the
    // names, uppercased.
    EXPECT_EQ(first.value(QStringLiteral("ID")).toInt(), 1);
    EXPECT_EQ(first.value(QStringLiteral("NOME")).toString(), QStringLiteral("Pão \"doce\""));
    // 2461071.5 is midnight of 2026-01-31 (Julian day numbers: 2461041.5 is 2026-01-01); .75 is 06:00
    EXPECT_EQ(first.value(QStringLiteral("DIA")).toString(), QStringLiteral("2026-01-31"));
    const QJsonObject second = linhas[1].toObject();
    EXPECT_TRUE(second.value(QStringLiteral("NOME")).isNull());
    EXPECT_TRUE(second.value(QStringLiteral("SOMA")).isNull());
    EXPECT_EQ(second.value(QStringLiteral("DIA")).toString(), QStringLiteral("2026-01-31T06:00:00"));
    EXPECT_TRUE(root.value(QStringLiteral("Qr_Vazia")).toArray().isEmpty());
    // the number is written as the decimal the server means, not the binary sum
    EXPECT_TRUE(json.contains("\"SOMA\": 0.3,")) << json.toStdString();
    // the keys of a row keep the statement's column order
    EXPECT_LT(json.indexOf("\"ID\""), json.indexOf("\"NOME\""));
    EXPECT_LT(json.indexOf("\"NOME\""), json.indexOf("\"SOMA\""));
    EXPECT_LT(json.indexOf("\"SOMA\""), json.indexOf("\"DIA\""));
}

// Record 2 is the second row. queriesJson walks every row, and the test expects the cursor to be
// back on that record afterwards.
TEST_F(BatchJson, ReadingTheRowsLeavesTheQueryCursorWhereItWas) {
    rows.setRecNo(2);
    queriesJson({&rows});
    EXPECT_EQ(rows.recNo(), 2);
}

// The missing/folder path is never created inside the temporary directory, so writing fails. The
// test expects an Error thrown and no partial file at the target.
TEST_F(BatchJson, AFileThatCannotBeWrittenIsAnErrorAndLeavesNothing) {
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("missing/folder/out.json"));
    EXPECT_THROW(writeQueriesJson(target, {&rows}), Error);
    EXPECT_FALSE(QFile::exists(target));
}

// A statement form stand-in: its run answers as scripted and its one statement is a fixed query.
class ScriptedStatement : public BatchStatement {
public:
    // The report gets a one-band definition over Qr_Linhas, and that name is bound to a data
    // source over the same query. Printing therefore reads the query that batchQueries returns.
    // The query is held by reference and must outlive the statement.
    explicit ScriptedStatement(TQuery& query) : m_query(query) {
        m_report.setDefinition(report::ReportDefinition::fromJson(R"({"name": "r", "dataSource": "Qr_Linhas",
            "detail": {"height": 5, "elements": [{"type": "dbtext", "column": "id", "left": 0, "width": 20}]}})"));
        m_report.setDataSource(QStringLiteral("Qr_Linhas"),
                               std::make_shared<report::QueryDataSource>(&query));
    }
    // run and setParameters are public hooks that each test replaces to script a success, a false
    // return or a throw; the defaults succeed and do nothing.
    std::function<bool()> run = [] { return true; };
    std::function<void()> setParameters = [] {};
    // Records the options runBatch handed to the form, so a test can check that the company was
    // forwarded.
    BatchOptions seen;

    void batchSetParameters(const BatchOptions& options) override {
        seen = options;
        setParameters();
    }
    bool batchRun() override { return run(); }
    QList<TQuery*> batchQueries() const override { return {&m_query}; }
    TppReport& batchReport() override { return m_report; }

private:
    TQuery& m_query;
    TppReport m_report;
};

// Captures what the run writes to stderr.
class StderrCapture {
public:
    // Flushing first keeps earlier buffered output out of the capture. A duplicate of the real
    // stderr descriptor is then saved, and the descriptor is pointed at the temporary file.
    StderrCapture() : m_file(std::tmpfile()) {
        std::fflush(stderr);
        m_saved = dup(fileno(stderr));
        dup2(fileno(m_file), fileno(stderr));
    }
    // Each call rewinds and rereads the whole file, so it returns everything captured so far and
    // can be called more than once.
    QString text() {
        std::fflush(stderr);
        std::rewind(m_file);
        QByteArray bytes;
        char buffer[512];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, m_file)) > 0)
            bytes.append(buffer, qsizetype(n));
        return QString::fromLocal8Bit(bytes);
    }
    // The flush pushes pending output into the capture before the real descriptor is restored. The
    // temporary file is closed only after the restore, so stderr never points at a closed file.
    ~StderrCapture() {
        std::fflush(stderr);
        dup2(m_saved, fileno(stderr));
        close(m_saved);
        std::fclose(m_file);
    }

private:
    std::FILE* m_file;
    int m_saved = -1;
};

// Reuses BatchJson's database and queries. Each test gets its own temporary directory, output
// paths inside it and company 1.
class BatchRun : public BatchJson {
protected:
    QTemporaryDir dir;
    BatchOptions options;
    void SetUp() override {
        BatchJson::SetUp();
        rows.setObjectName(QStringLiteral("Qr_Linhas"));
        options.company = 1;
        options.pdfFile = dir.filePath(QStringLiteral("out.pdf"));
        options.jsonFile = dir.filePath(QStringLiteral("out.json"));
    }
};

// Success means exit code 0, a PDF, a JSON file byte-identical to queriesJson of the same query,
// the company seen by the form, and nothing on stderr.
TEST_F(BatchRun, ASuccessfulRunWritesBothFilesAndSucceeds) {
    ScriptedStatement statement(rows);
    StderrCapture err;
    EXPECT_EQ(runBatch(statement, options, QStringLiteral("prog")), 0);
    EXPECT_TRUE(QFile::exists(options.pdfFile));
    QFile json(options.jsonFile);
    ASSERT_TRUE(json.open(QIODevice::ReadOnly));
    EXPECT_EQ(json.readAll(), queriesJson({&rows}));
    EXPECT_EQ(statement.seen.company, 1);
    EXPECT_TRUE(err.text().isEmpty()) << err.text().toStdString();
}

// A run that shows its own message and returns false counts as a failure: code 1, neither file
// written, and the message on stderr prefixed by the program name given to runBatch.
TEST_F(BatchRun, ARunThatEndsWithItsOwnMessageWritesNothingAndFailsWithTheMessageOnStderr) {
    ScriptedStatement statement(rows);
    statement.run = [] {
        showMessage(MsgIcon::Information, QStringLiteral("Não há dados."));
        return false;
    };
    StderrCapture err;
    EXPECT_EQ(runBatch(statement, options, QStringLiteral("prog")), 1);
    EXPECT_FALSE(QFile::exists(options.pdfFile));
    EXPECT_FALSE(QFile::exists(options.jsonFile));
    EXPECT_EQ(err.text(), QStringLiteral("prog: Não há dados.\n"));
}

// The error-message table is seeded with a pattern matching the thrown text's code, so runBatch is
// expected to print the mapped message instead of the raw server text.
TEST_F(BatchRun, AnErrorIsShownAsTheServersMessageForItAndNothingIsWritten) {
    db.exec(QStringLiteral("insert into \"vorta.mensagem_erro\" (padrao, mensagem) values ('ORA-01476', "
                           "'Divisão por zero.')"));
    ScriptedStatement statement(rows);
    statement.run = []() -> bool { throw Error(QStringLiteral("ORA-01476: divisor is equal to zero")); };
    StderrCapture err;
    EXPECT_EQ(runBatch(statement, options, QStringLiteral("prog")), 1);
    EXPECT_FALSE(QFile::exists(options.pdfFile));
    EXPECT_FALSE(QFile::exists(options.jsonFile));
    EXPECT_EQ(err.text(), QStringLiteral("prog: Divisão por zero.\n"));
}

// ran stays false only if batchRun was never called, proving that a throw while setting parameters
// stops the run before any statement.
TEST_F(BatchRun, AParameterTheFormRefusesEndsTheRunBeforeAnyStatement) {
    ScriptedStatement statement(rows);
    bool ran = false;
    statement.setParameters = [] { throw Error(QStringLiteral("A empresa 9 não está entre as empresas.")); };
    statement.run = [&] { return ran = true; };
    StderrCapture err;
    EXPECT_EQ(runBatch(statement, options, QStringLiteral("prog")), 1);
    EXPECT_FALSE(ran);
    EXPECT_EQ(err.text(), QStringLiteral("prog: A empresa 9 não está entre as empresas.\n"));
}

// The missing folder makes the PDF fail, and the JSON must then be absent too. Only the
// program-name prefix is checked, since the rest of the message comes from the failed write.
TEST_F(BatchRun, AFailingPdfLeavesNoJsonBehind) {
    ScriptedStatement statement(rows);
    options.pdfFile = dir.filePath(QStringLiteral("missing/out.pdf"));
    StderrCapture err;
    EXPECT_EQ(runBatch(statement, options, QStringLiteral("prog")), 1);
    EXPECT_FALSE(QFile::exists(options.jsonFile));
    EXPECT_TRUE(err.text().startsWith(QStringLiteral("prog: "))) << err.text().toStdString();
}

// With only a workbook path set, the test expects a sheet named Relatório and a second sheet.
// Headers are in row 1, compared case-insensitively, and data starts in row 2.
TEST_F(BatchRun, AWorkbookHoldsTheMainStatementsRowsTypedByField) {
    ScriptedStatement statement(rows);
    options.pdfFile.clear();
    options.jsonFile.clear();
    options.xlsxFile = dir.filePath(QStringLiteral("out.xlsx"));
    StderrCapture err;
    ASSERT_EQ(runBatch(statement, options, QStringLiteral("prog")), 0) << err.text().toStdString();
    const test::Workbook book = test::readWorkbook(options.xlsxFile);
    ASSERT_EQ(book.names(), (QStringList{QStringLiteral("Relatório"), QStringLiteral("Sheet2")}));
    const test::WorkbookSheet& s = book.sheets[0];
    QStringList headers;
    for (const char* ref : {"A1", "B1", "C1", "D1"})
        headers << s.value(QString::fromLatin1(ref)).toString();
    EXPECT_EQ(headers.join(u',').toLower(), QStringLiteral("id,nome,soma,dia"));
    // row 1: 1, 'Pão "doce"', 0.1 + 0.2 (stored as 0.3), 2026-01-31; row 2: 2, null, null, 06:00 that day
    EXPECT_EQ(s.value(QStringLiteral("A2")).toInt(), 1);
    EXPECT_EQ(s.value(QStringLiteral("B2")).toString(), QStringLiteral("Pão \"doce\""));
    // numberText reads the cell's stored text, so this checks that the workbook holds 0.3 rather
    // than the noisy double.
    EXPECT_EQ(s.numberText(QStringLiteral("C2")), QStringLiteral("0.3"));
    // Unlike the JSON, which writes a bare date, the midnight value is stored as a full date-time.
    EXPECT_EQ(s.value(QStringLiteral("D2")).toString(), QStringLiteral("2026-01-31T00:00:00"));
    EXPECT_EQ(s.value(QStringLiteral("A3")).toInt(), 2);
    // A null text leaves no B3 cell at all; the null number in C3 only needs to read as zero.
    EXPECT_FALSE(s.has(QStringLiteral("B3")));
    EXPECT_EQ(s.value(QStringLiteral("C3")).toDouble(), 0.0);
    EXPECT_EQ(s.value(QStringLiteral("D3")).toString(), QStringLiteral("2026-01-31T06:00:00"));
    // No A4 cell: only the query's two rows are written.
    EXPECT_FALSE(s.has(QStringLiteral("A4")));
    EXPECT_TRUE(err.text().isEmpty()) << err.text().toStdString();

    // a failing PDF leaves no workbook behind either
    QFile::remove(options.xlsxFile);
    options.pdfFile = dir.filePath(QStringLiteral("missing/out.pdf"));
    // A fresh capture keeps the expected failure message out of the test output; its text is not
    // checked.
    StderrCapture err2;
    EXPECT_EQ(runBatch(statement, options, QStringLiteral("prog")), 1);
    EXPECT_FALSE(QFile::exists(options.xlsxFile));
}

// During batchRun a different dialog service is expected to be in force, and once runBatch returns
// the original one must be back.
TEST_F(BatchRun, TheDialogServiceInForceBeforeTheRunIsBackAfterIt) {
    DialogService* before = &dialogs();
    ScriptedStatement statement(rows);
    statement.run = [&] {
        EXPECT_NE(&dialogs(), before);
        return true;
    };
    runBatch(statement, options, QStringLiteral("prog"));
    EXPECT_EQ(&dialogs(), before);
}

} // namespace
