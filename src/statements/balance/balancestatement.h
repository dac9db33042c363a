#pragma once
// The balance statement Qr_Relatorio and the report it feeds: its SQL text, how it is opened on a
// company and a reference date, and the report wired to its rows with the detail rule that shows a
// group's total only on the group's last line. The parameter form and the batch run both use it.

#include <QDate>
#include <QStringList>

namespace ctb {
class TQuery;
class TppReport;
} // namespace ctb

namespace ctb::balance {

// Resource paths of the statement's SQL text and of its report definition.
inline constexpr const char* kStatementResource = ":/statements/balance/Qr_Relatorio.sql";
inline constexpr const char* kReportResource = ":/statements/balance/ppReport.json";

// The columns of Qr_Relatorio, in order.
QStringList statementColumns();

// Gives the query the statement's text and its amount columns' type.
void prepareStatement(TQuery& query);

// Closes the query, gives it the statement's text when it has none, binds CODIGO_EMPRESA (as a
// floating-point number) and DATA_BASE (midnight of the date) and opens it. Errors throw ctb::Error.
void openStatement(TQuery& query, double company, const QDate& date);

// Loads the layout into the report, makes the query its data source "Qr_Relatorio" and binds the
// detail band's event DetailBeforePrint. The report's own before-print event is left to the caller.
void prepareReport(TppReport& report, TQuery* query);

// The detail rule: DBCalc1 (the group's running total) and its rule Line2 are visible exactly when
// the line about to print is the last of its group (ROWCONTROL_NUM = ROWCONTROL_COUNT).
void DetailBeforePrint(TppReport& report);

} // namespace ctb::balance
