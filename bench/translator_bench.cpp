// Benchmark of the SQL translator on long generated texts: how the time grows with the length of the
// text. A translator that costs time in proportion to its input keeps `per_item_us` flat as the text
// doubles. Shapes: many concatenations ("(a || b), " repeated), one long concatenation chain, and window
// clauses chained after one call, many decodes with a division (each becomes a CASE), and decodes nested in
// each other's default. Prints one line per shape and size:
//   translator-bench: shape=S items=N seconds=X per_item_us=Y

#include "db/sqldialect.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <functional>

namespace {

QString manyConcatenations(int items) {
    QString text = QStringLiteral("select ");
    for (int i = 0; i < items; ++i)
        text += QStringLiteral("(a || b), ");
    return text + QStringLiteral("1 from dual");
}

QString oneLongChain(int items) {
    QString text = QStringLiteral("select a");
    for (int i = 0; i < items; ++i)
        text += QStringLiteral(" || nvl(t.c, 'x')");
    return text + QStringLiteral(" from dual");
}

QString chainedWindows(int items) {
    QString text = QStringLiteral("select f(a) ");
    for (int i = 0; i < items; ++i)
        text += QStringLiteral("over () ");
    return text + QStringLiteral("|| 'x' from dual");
}

QString manyDecodes(int items) {
    QString text = QStringLiteral("select ");
    for (int i = 0; i < items; ++i)
        text += QStringLiteral("decode(a, 1, b / c, 'x'), ");
    return text + QStringLiteral("1 from dual");
}

// Each decode is copied once more into the one around it: the time grows with length times depth.
QString nestedDecodes(int items) {
    QString text = QStringLiteral("select ");
    for (int i = 0; i < items; ++i)
        text += QStringLiteral("decode(a, 1, b, ");
    text += QStringLiteral("c");
    for (int i = 0; i < items; ++i)
        text += QLatin1Char(')');
    return text + QStringLiteral(" from dual");
}

void measure(const char* shape, const std::function<QString(int)>& make, int from, int to) {
    const ctb::SqliteDialect dialect;
    for (int items = from; items <= to; items *= 2) {
        const QString text = make(items);
        QElapsedTimer clock;
        clock.start();
        const auto translation = dialect.translate(text);
        const double seconds = clock.nsecsElapsed() / 1e9;
        std::printf("translator-bench: shape=%s items=%d seconds=%.3f per_item_us=%.2f statements=%d\n",
                    shape, items, seconds, seconds * 1e6 / items, int(translation.statements.size()));
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0); // each line as it is measured
    measure("concatenations", manyConcatenations, 5000, 80000);
    measure("long-chain", oneLongChain, 5000, 80000);
    measure("window-clauses", chainedWindows, 125000, 1000000);
    measure("decodes", manyDecodes, 5000, 80000);
    measure("nested-decodes", nestedDecodes, 500, 4000);
    return 0;
}
