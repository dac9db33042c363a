// The clause-marker rewrite of a consultation query and the quoting of field names.
#include "forms/formutil.h"

#include <gtest/gtest.h>

using namespace ctb;

namespace {
// One row of the table: the query lines before the rewrite, the field whose title was clicked, and
// the exact lines reorderQueryText must return. The name is streamed on failure so the failing row
// can be told apart.
struct ReorderCase {
    const char* name;
    QStringList text;
    QString field;
    QStringList expected;
};

// These are the marker lines exactly as the expected results carry them. A marker found inside a
// longer line comes back as a bare marker line, as the fourth case shows.
const QString kWhere = QStringLiteral("/* Clausula WHERE */");
const QString kOrder = QStringLiteral("/* Clausula ORDER BY */");
} // namespace

// The rows cover text with no markers, where the WHERE marker, the ORDER BY marker and one ORDER
// BY line are appended. They cover text with markers, where everything after the last ORDER BY
// marker is replaced. They also cover quoting, where case is kept and inner double quotes are
// doubled.
TEST(ReorderQueryText, RewritesTheOrderingTail) {
    const QString select = QStringLiteral("select codigo, nome from vorta.cliente");
    const ReorderCase cases[] = {
        {"no markers: three lines appended",
         {select},
         QStringLiteral("NOME"),
         {select, kWhere, kOrder, QStringLiteral("ORDER BY \"NOME\"")}},
        {"markers present: the tail from the ORDER BY marker is replaced",
         {select, kWhere, QStringLiteral("and codigo > 10"), kOrder, QStringLiteral("ORDER BY \"CODIGO\""),
          QStringLiteral("  , \"NOME\"")},
         QStringLiteral("NOME"),
         {select, kWhere, QStringLiteral("and codigo > 10"), kOrder, QStringLiteral("ORDER BY \"NOME\"")}},
        {"the last of several ORDER BY markers counts",
         {select, kOrder, QStringLiteral("x"), kOrder, QStringLiteral("ORDER BY 1")},
         QStringLiteral("A"),
         {select, kOrder, QStringLiteral("x"), kOrder, QStringLiteral("ORDER BY \"A\"")}},
        {"a marker inside a longer line still counts",
         {select, QStringLiteral("   ") + kOrder + QStringLiteral(" -- fim"), QStringLiteral("ORDER BY 2")},
         QStringLiteral("B"),
         {select, kOrder, QStringLiteral("ORDER BY \"B\"")}},
        {"lower-case field names keep their case",
         {select},
         QStringLiteral("nome_fantasia"),
         {select, kWhere, kOrder, QStringLiteral("ORDER BY \"nome_fantasia\"")}},
        {"inner double quotes are doubled",
         {select},
         QStringLiteral("A\"B"),
         {select, kWhere, kOrder, QStringLiteral("ORDER BY \"A\"\"B\"")}},
    };
    // EXPECT rather than ASSERT, so every row is checked even after one fails.
    for (const auto& c : cases)
        EXPECT_EQ(reorderQueryText(c.text, c.field), c.expected) << c.name;
}

// Rewriting text that is already marked must not add a second WHERE marker. Rewriting again with
// the same field must return the same lines unchanged.
TEST(ReorderQueryText, SecondClickOnAnotherTitleKeepsOneWhereMarker) {
    const QStringList original{QStringLiteral("select * from t")};
    const QStringList once = reorderQueryText(original, QStringLiteral("A"));
    const QStringList twice = reorderQueryText(once, QStringLiteral("B"));
    // The braced list sits in extra parentheses because its commas would otherwise split the
    // macro's arguments.
    EXPECT_EQ(twice, (QStringList{original.first(), kWhere, kOrder, QStringLiteral("ORDER BY \"B\"")}));
    EXPECT_EQ(reorderQueryText(twice, QStringLiteral("B")), twice);
}
