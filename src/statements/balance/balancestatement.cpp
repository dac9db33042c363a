/*
 * Holds the helpers for the balance statement: its column list, loading its SQL text and column
 * types, opening it on a company and a date, and wiring a report to it. openStatement loads the
 * text itself when the query has none, and prepareReport binds the detail rule DetailBeforePrint
 * to the report.
 */
#include "statements/balance/balancestatement.h"

#include "base/errors.h"
#include "db/query.h"
#include "db/sqlresource.h"
#include "report/querydatasource.h"
#include "report/report.h"

namespace ctb::balance {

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

void prepareStatement(TQuery& query) {
    // The field types are defined after the text is loaded.
    loadSqlResource(query, QString::fromLatin1(kStatementResource));
    // Amounts stay amounts even when every value of a column happens to be whole.
    for (const char* column : {"SALDO", "SALDO_COMPUTADO"})
        query.defineField(QString::fromLatin1(column), TFieldType::Float);
}

void openStatement(TQuery& query, double company, const QDate& date) {
    // Closed first so the parameters can be bound again; the text is loaded only when the query is
    // still empty.
    query.close();
    if (query.sql().isEmpty())
        prepareStatement(query);
    query.paramByName(QStringLiteral("CODIGO_EMPRESA")).setAsFloat(company);
    query.paramByName(QStringLiteral("DATA_BASE")).setAsDateTime(date.startOfDay());
    query.open();
}

void prepareReport(TppReport& report, TQuery* query) {
    report.loadFromFile(QString::fromLatin1(kReportResource));
    report.setDataSource(QStringLiteral("Qr_Relatorio"), std::make_shared<report::QueryDataSource>(query));
    report.bindEvent(QStringLiteral("DetailBeforePrint"), [&report] { DetailBeforePrint(report); });
}

void DetailBeforePrint(TppReport& report) {
    const QVariant num = report.fieldValue(QStringLiteral("Qr_Relatorio"), QStringLiteral("ROWCONTROL_NUM"));
    const QVariant count =
        report.fieldValue(QStringLiteral("Qr_Relatorio"), QStringLiteral("ROWCONTROL_COUNT"));
    // Example: ROWCONTROL_NUM 3 with ROWCONTROL_COUNT 3 shows the total; 2 of 3, or a null in
    // either field, hides it.
    const bool last = !num.isNull() && !count.isNull() && num.toLongLong() == count.toLongLong();
    report.elementNamed(QStringLiteral("DBCalc1")).visible = last;
    report.elementNamed(QStringLiteral("Line2")).visible = last;
}

} // namespace ctb::balance
