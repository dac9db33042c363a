#include "statements/balance/balancestatement.h"

#include "db/query.h"
#include "host/errors.h"
#include "report/datasource.h"
#include "report/report.h"

#include <QFile>

namespace ctb::balance {

namespace {

// The report's view of the query: the fetched rows walked in order without moving the query.
class QueryRows : public report::DataSource {
public:
    explicit QueryRows(TQuery* query) : m_query(query) {}
    void First() override { m_row = 0; }
    void Next() override { ++m_row; }
    bool Eof() const override { return m_row >= m_query->recordCount(); }
    QStringList columns() const override {
        QStringList names;
        for (int i = 0; i < m_query->fieldCount(); ++i)
            names << m_query->field(i).fieldName();
        return names;
    }
    int columnIndex(const QString& column) const override {
        for (int i = 0; i < m_query->fieldCount(); ++i)
            if (m_query->field(i).fieldName().compare(column, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }
    QVariant value(int index) const override {
        const int rows = m_query->recordCount();
        if (rows == 0 || index < 0 || index >= m_query->fieldCount())
            return {};
        // Past the end the pipeline stands on its last row, as a dataset does.
        return m_query->cell(m_row < rows ? m_row : rows - 1, index);
    }

private:
    TQuery* m_query;
    int m_row = 0;
};

} // namespace

QStringList statementColumns() {
    return {QStringLiteral("CODIGO_GRANDE_GRUPO"),
            QStringLiteral("DESCRICAO_GRANDE_GRUPO"),
            QStringLiteral("CODIGO_GRUPO"),
            QStringLiteral("DESCRICAO_GRUPO"),
            QStringLiteral("ORIGEM"),
            QStringLiteral("CODIGO_SUBGRUPO"),
            QStringLiteral("DESCRICAO_SUBGRUPO"),
            QStringLiteral("DETALHES_1"),
            QStringLiteral("DETALHES_2"),
            QStringLiteral("SALDO"),
            QStringLiteral("SALDO_COMPUTADO"),
            QStringLiteral("ROWCONTROL_COUNT"),
            QStringLiteral("ROWCONTROL_NUM")};
}

QStringList statementText() {
    QFile file(QString::fromLatin1(kStatementResource));
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("O texto do balanço (%1) não está disponível.").arg(file.fileName()));
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
}

void openStatement(TQuery& query, double company, const QDate& date) {
    query.close();
    if (query.sql().isEmpty())
        query.setSql(statementText());
    // Amounts stay amounts even when every value of a column happens to be whole.
    for (const char* column : {"SALDO", "SALDO_COMPUTADO"})
        query.defineField(QString::fromLatin1(column), TFieldType::Float);
    query.paramByName(QStringLiteral("CODIGO_EMPRESA")).setAsFloat(company);
    query.paramByName(QStringLiteral("DATA_BASE")).setAsDateTime(date.startOfDay());
    query.open();
}

std::shared_ptr<report::DataSource> queryRows(TQuery* query) {
    return std::make_shared<QueryRows>(query);
}

void prepareReport(TppReport& report, TQuery* query) {
    report.loadFromFile(QString::fromLatin1(kReportResource));
    report.setDataSource(QStringLiteral("Qr_Relatorio"), queryRows(query));
    report.bindEvent(QStringLiteral("DetailBeforePrint"), [&report] { DetailBeforePrint(report); });
}

void DetailBeforePrint(TppReport& report) {
    const QVariant num = report.fieldValue(QStringLiteral("Qr_Relatorio"), QStringLiteral("ROWCONTROL_NUM"));
    const QVariant count =
        report.fieldValue(QStringLiteral("Qr_Relatorio"), QStringLiteral("ROWCONTROL_COUNT"));
    const bool last = !num.isNull() && !count.isNull() && num.toLongLong() == count.toLongLong();
    report.elementNamed(QStringLiteral("DBCalc1")).visible = last;
    report.elementNamed(QStringLiteral("Line2")).visible = last;
}

} // namespace ctb::balance
