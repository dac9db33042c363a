#pragma once
// A small ERP database for the income statement's tests: two companies, a catalogue, accounts and
// cost objects, and three sets of rows (sales/stock/purchases, expenses, gross-profit adjustments) whose
// figures are worked out by hand in incomefixture.cpp. The user TESTE is logged on and may see both
// companies; company 1 is the session's current company. Period of the rows: March 2026.

#include "dbfixture.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <memory>

namespace ctb {
class TF_RDemonstrativoResultadoExercicio;
class TQuery;
} // namespace ctb

namespace ctb::test {

class IncomeDatabase : public ErpDatabase {
public:
    IncomeDatabase();

    // Stock in warehouses 4 and 8 (and in places that must not count), purchases of company 1 and sales
    // titles of March: the rows of Qr_Relatorio.
    void insertSalesStockPurchases();
    // Bank movements, payments and advance compensations: the rows of Qr_DespesaContabil.
    void insertExpenses();
    // Returns, write-offs, rebates, receipts, payments and credits: Qr_LucroBrutoAtualizado's sources.
    void insertAdjustments();

    // Runs a SQL script of several statements; fails the test on error.
    void script(const QString& sql);
};

// A statement file run on its own, parameters bound by name (numbers as floats, dates as date-times).
std::unique_ptr<TQuery> openStatement(const QString& file, const QVariantMap& params);

// A number as the JSON file writes it (its decimal value), "null" for null: figures are compared as
// the text an accountant would check, so binary noise shows.
std::string decimal(const QVariant& value);
// The column of the current row of a query, as decimal().
std::string decimal(TQuery& query, const char* column);

} // namespace ctb::test
