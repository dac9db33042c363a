#pragma once
// What the search dialog tests share: the demo banks with a few more whose names carry the characters a
// search text must not turn into statement text, the codes a result holds, and running a dialog's
// modal Open while a test acts on the dialog.

#include "../forms/formtestutil.h"
#include "db/query.h"
#include "demodb.h"
#include "search/pesquisaglobal5report.h"

#include <QDialog>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace ctb::test {

// The demo's six banks (1, 33, 104, 237, 341, 999) and these.
inline void addFixtureBanks(DemoDatabase& demo) {
    const struct {
        int code;
        const char* name;
    } banks[] = {
        {901, "Banco d'Oeste"},   {902, "Crédito 100% Rural"},     {903, "COOP_NORTE"},
        {904, "Caixa; Poupança"}, {905, "Banco -- Teste /* x */"}, {906, "COOPXNORTE"},
    };
    for (const auto& bank : banks)
        demo.exec(QStringLiteral("insert into \"vorta_fin.banco\" (codigo_banco, nome) values (?, ?)"),
                  {bank.code, QString::fromUtf8(bank.name)});
}

inline const std::vector<int> kAllBanks{1, 33, 104, 237, 341, 901, 902, 903, 904, 905, 906, 999};

// The codes (column `name`) of an open query's rows, sorted; the cursor goes back where it was.
inline std::vector<int> codesOf(TQuery& query, const QString& name = QStringLiteral("CODIGO")) {
    std::vector<int> codes;
    if (!query.isActive())
        return codes;
    const int at = query.recNo();
    for (int row = 1; row <= query.recordCount(); ++row) {
        query.setRecNo(row);
        codes.push_back(query.fieldByName(name).asInteger());
    }
    query.setRecNo(at);
    std::sort(codes.begin(), codes.end());
    return codes;
}

// The codes of the multi-select dialog's local copy, sorted.
inline std::vector<int> codesOf(const SlotGridModel& copy, const QString& name = QStringLiteral("CODIGO")) {
    std::vector<int> codes;
    const int column = copy.fieldIndex(name);
    for (int row = 0; row < copy.recordCount(); ++row)
        codes.push_back(copy.text(row, column).toInt());
    std::sort(codes.begin(), codes.end());
    return codes;
}

// The row of a copy whose column CODIGO shows `code`, -1 when none.
inline int rowOf(const SlotGridModel& copy, int code) {
    const int column = copy.fieldIndex(QStringLiteral("CODIGO"));
    for (int row = 0; row < copy.recordCount(); ++row)
        if (copy.text(row, column).toInt() == code)
            return row;
    return -1;
}

// Calls `open` (which runs `dialog` modally) and runs `act` once the dialog is up; a dialog still
// open afterwards is cancelled with `cancel`. Fails the test when the dialog never came up.
template <class Open, class Act, class Cancel>
auto whileShown(QDialog* dialog, Open open, Act act, Cancel cancel) {
    bool shown = false;
    ModalWatcher watcher([&](QWidget* modal) {
        shown = modal == dialog;
        if (shown) {
            dialog->activateWindow();
            (void)QTest::qWaitForWindowActive(dialog);
            act();
        }
        if (dialog->isVisible())
            cancel();
    });
    auto result = open();
    EXPECT_TRUE(shown) << "the dialog was not shown";
    return result;
}

} // namespace ctb::test
