// Query objects on an attached plain SQLite connection: parameters, typed fields, navigation, errors,
// and the grid model over a query.
#include "base/errors.h"
#include "db/database.h"
#include "db/query.h"
#include "db/querymodel.h"

#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

using namespace ctb;

namespace {

// Stored in column d as a Julian number through dateTimeToJulian. Later reads of d are compared
// against it.
const QDateTime kStamp(QDate(2024, 1, 31), QTime(10, 0, 0));

// Each test gets a fresh in-memory database whose movimento table has three rows: every column
// set; every column NULL; and i = 3, r = -1.5, s = '12'. TDatabase attaches to that connection, so
// a TQuery with no database name set runs on it.
class QueryTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_conn = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("query-test"));
        m_conn.setDatabaseName(QStringLiteral(":memory:"));
        ASSERT_TRUE(m_conn.open());
        run(QStringLiteral("CREATE TABLE dual (dummy TEXT)"));
        run(QStringLiteral("INSERT INTO dual VALUES ('X')"));
        // The table name contains a dot and is quoted. The tests write vorta_fin.movimento
        // unquoted, so the query layer has to map the schema-qualified name onto this table.
        run(QStringLiteral(
            "CREATE TABLE \"vorta_fin.movimento\" (i INTEGER, r REAL, d DATE, s TEXT, b BLOB)"));
        QSqlQuery q(m_conn);
        ASSERT_TRUE(q.prepare(QStringLiteral("INSERT INTO \"vorta_fin.movimento\" VALUES (?, ?, ?, ?, ?)")));
        q.addBindValue(1);
        q.addBindValue(2.5);
        // The date is stored as a REAL Julian number, not as text.
        q.addBindValue(dateTimeToJulian(kStamp));
        q.addBindValue(QStringLiteral("abc"));
        // The two bytes include a zero byte, so the blob read is checked not to stop at it.
        q.addBindValue(QByteArray("\x00\xff", 2));
        ASSERT_TRUE(q.exec());
        run(QStringLiteral("INSERT INTO \"vorta_fin.movimento\" VALUES (NULL, NULL, NULL, NULL, NULL)"));
        // d and b stay NULL here, and s holds digits, so text-to-number conversion can be checked.
        run(QStringLiteral("INSERT INTO \"vorta_fin.movimento\" (i, r, s) VALUES (3, -1.5, '12')"));
        m_db = std::make_unique<TDatabase>();
        m_db->attachHandle(reinterpret_cast<quintptr>(&m_conn));
    }
    void TearDown() override {
        // The TDatabase is released before the connection closes. removeDatabase comes only after
        // m_conn is reset, so no handle to the connection is still alive when it is removed.
        m_db.reset();
        m_conn.close();
        m_conn = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("query-test"));
    }
    void run(const QString& sql) {
        QSqlQuery q(m_conn);
        ASSERT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
    }

    QSqlDatabase m_conn;
    std::unique_ptr<TDatabase> m_db;
};

// Field lookups ignore case: "I" and "r" both match.
TEST_F(QueryTest, DeclaredColumnsGetTheirTypesAndNullsReadAsEmpty) {
    TQuery q;
    q.setSqlText(QStringLiteral("select i, r, d, s, b from vorta_fin.movimento order by rowid"));
    q.open();
    struct Expect {
        const char* field;
        TFieldType type;
    };
    // Declared column types map as follows: INTEGER to Integer, REAL to Float, DATE to DateTime,
    // TEXT to String and BLOB to Blob.
    for (const Expect& e :
         {Expect{"I", TFieldType::Integer}, Expect{"r", TFieldType::Float}, Expect{"D", TFieldType::DateTime},
          Expect{"s", TFieldType::String}, Expect{"b", TFieldType::Blob}})
        EXPECT_EQ(q.fieldByName(QString::fromUtf8(e.field)).dataType(), e.type) << e.field;

    EXPECT_EQ(q.fieldByName(QStringLiteral("i")).asInteger(), 1);
    EXPECT_DOUBLE_EQ(q.fieldByName(QStringLiteral("r")).asFloat(), 2.5);
    EXPECT_EQ(q.fieldByName(QStringLiteral("d")).asDateTime(), kStamp);
    // A date field's text form is day/month/year followed by hours:minutes:seconds.
    EXPECT_EQ(q.fieldByName(QStringLiteral("d")).asString(), QStringLiteral("31/01/2024 10:00:00"));
    EXPECT_EQ(q.fieldByName(QStringLiteral("d")).value(), QVariant(kStamp));
    EXPECT_EQ(q.fieldByName(QStringLiteral("s")).asString(), QStringLiteral("abc"));
    EXPECT_EQ(q.fieldByName(QStringLiteral("b")).asBytes(), QByteArray("\x00\xff", 2));

    // On the all-NULL row every getter returns its empty value: empty text, 0, an invalid date, no
    // bytes. None of them throws.
    q.next();
    for (int c = 0; c < q.fieldCount(); ++c) {
        const TField& f = q.field(c);
        EXPECT_TRUE(f.isNull()) << c;
        EXPECT_FALSE(f.value().isValid()) << c;
        EXPECT_EQ(f.asString(), QString()) << c;
        EXPECT_EQ(f.asFloat(), 0.0) << c;
        EXPECT_EQ(f.asInteger(), 0) << c;
        EXPECT_FALSE(f.asDateTime().isValid()) << c;
        EXPECT_TRUE(f.asBytes().isEmpty()) << c;
    }
}

// Rows come in descending rowid order, so the first row is i = 3, r = -1.5, s = '12', with d NULL.
// The types must come from somewhere other than that row's values.
TEST_F(QueryTest, ExpressionColumnsAreTypedWhateverTheFirstRowHolds) {
    TQuery q;
    // "k" holds integers and nulls: a number column is still a float.
    q.setSqlText(QStringLiteral("select r * 2 x, i / 2 h, substr(s, 1) t, max(d) over () m, i + 0 k "
                                "from vorta_fin.movimento order by rowid desc"));
    // The window max has no declared column type, so M is declared DateTime before open to read as
    // a date.
    q.defineField(QStringLiteral("M"), TFieldType::DateTime);
    q.open();
    // r * 2 = -1.5 * 2 = -3.0.
    EXPECT_EQ(q.fieldByName(QStringLiteral("x")).dataType(), TFieldType::Float);
    EXPECT_EQ(q.fieldByName(QStringLiteral("t")).dataType(), TFieldType::String);
    EXPECT_EQ(q.fieldByName(QStringLiteral("m")).dataType(), TFieldType::DateTime);
    // Any number expression is Float, even one over integers and NULLs.
    EXPECT_EQ(q.fieldByName(QStringLiteral("k")).dataType(), TFieldType::Float);
    EXPECT_DOUBLE_EQ(q.fieldByName(QStringLiteral("x")).asFloat(), -3.0);
    // i / 2 = 3 / 2 gives 1.5, not the integer 1.
    EXPECT_DOUBLE_EQ(q.fieldByName(QStringLiteral("h")).asFloat(), 1.5); // division is exact
    EXPECT_EQ(q.fieldByName(QStringLiteral("t")).asString(), QStringLiteral("12"));
    // max over all rows is kStamp, although this row's own d is NULL.
    EXPECT_EQ(q.fieldByName(QStringLiteral("m")).asDateTime(), kStamp);
}

TEST_F(QueryTest, ConversionsBetweenFieldTypes) {
    TQuery q;
    q.setSqlText(QStringLiteral("select 2.5 a, -2.5 b, '12' c, 'abc' d, 2440587.5 e from dual"));
    q.open();
    // asInteger rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3.
    EXPECT_EQ(q.fieldByName(QStringLiteral("a")).asInteger(), 3);
    EXPECT_EQ(q.fieldByName(QStringLiteral("b")).asInteger(), -3);
    EXPECT_EQ(q.fieldByName(QStringLiteral("a")).asString(), QStringLiteral("2.5"));
    EXPECT_EQ(q.fieldByName(QStringLiteral("c")).asInteger(), 12);
    // Text that is not a number throws Error instead of reading as 0.
    EXPECT_THROW(q.fieldByName(QStringLiteral("d")).asFloat(), Error);
    EXPECT_THROW(q.fieldByName(QStringLiteral("d")).asDateTime(), Error);
    // A Julian number ending in .5 falls at midnight, so the time part is 00:00.
    EXPECT_EQ(q.fieldByName(QStringLiteral("e")).asDateTime(), QDateTime(QDate(1970, 1, 1), QTime(0, 0)));
}

TEST_F(QueryTest, JulianDayNumbersRoundTrip) {
    // One case has 250 ms, so the conversion keeps millisecond precision both ways.
    for (const QDateTime& t :
         {QDateTime(QDate(2024, 2, 29), QTime(0, 0)), QDateTime(QDate(2023, 12, 31), QTime(23, 59, 59)),
          QDateTime(QDate(1999, 1, 1), QTime(12, 0)), QDateTime(QDate(2024, 6, 1), QTime(6, 30, 15, 250))})
        EXPECT_EQ(julianToDateTime(dateTimeToJulian(t)), t) << t.toString().toStdString();
    // Julian days start at noon, so noon maps to a whole number.
    EXPECT_DOUBLE_EQ(dateTimeToJulian(QDateTime(QDate(2000, 1, 1), QTime(12, 0))), 2451545.0);
}

TEST_F(QueryTest, ParametersByNameWithoutRegardToCaseAndEveryOccurrenceBound) {
    TQuery q;
    // :V and :v are one parameter, and :D and :d another, so paramCount is 2. One assignment binds
    // every occurrence, and s = 1.25 + 1.25 = 2.5.
    q.setSqlText(QStringLiteral("select :V + :v s, :d dd from dual where :V > 0 and :D = :d"));
    ASSERT_EQ(q.paramCount(), 2);
    q.paramByName(QStringLiteral("v")).setAsFloat(1.25);
    q.paramByName(QStringLiteral("D")).setAsDate(QDate(2024, 3, 1));
    // The selected parameter has no declared column type, so dd is declared DateTime to read back
    // as the bound date.
    q.defineField(QStringLiteral("dd"), TFieldType::DateTime);
    q.open();
    ASSERT_EQ(q.recordCount(), 1);
    EXPECT_DOUBLE_EQ(q.fieldByName(QStringLiteral("s")).asFloat(), 2.5);
    EXPECT_EQ(q.fieldByName(QStringLiteral("dd")).asDateTime(), QDateTime(QDate(2024, 3, 1), QTime(0, 0)));
    // An unknown name throws rather than creating a parameter.
    EXPECT_THROW(q.paramByName(QStringLiteral("missing")), Error);
}

TEST_F(QueryTest, DateParametersCompareWithStoredDates) {
    TQuery q;
    q.setSqlText(QStringLiteral("select count(*) n from vorta_fin.movimento where d between :ini and :fim"));
    struct Case {
        QDateTime from, to;
        int rows;
    };
    // between includes both ends, so kStamp..kStamp matches. A range that spans the stamp's day
    // matches, the following day does not, and a range ending at midnight of the stamp's day
    // misses the 10:00 row.
    for (const Case& c :
         {Case{kStamp, kStamp, 1}, Case{QDate(2024, 1, 31).startOfDay(), QDate(2024, 2, 1).startOfDay(), 1},
          Case{QDate(2024, 2, 1).startOfDay(), QDate(2024, 2, 2).startOfDay(), 0},
          Case{QDate(2024, 1, 1).startOfDay(), QDate(2024, 1, 31).startOfDay(), 0}}) {
        // The same query is reopened for each case; open runs it again with the new values.
        q.paramByName(QStringLiteral("ini")).setAsDateTime(c.from);
        q.paramByName(QStringLiteral("fim")).setAsDateTime(c.to);
        q.open();
        EXPECT_EQ(q.fieldByName(QStringLiteral("n")).asInteger(), c.rows) << c.from.toString().toStdString();
    }
}

TEST_F(QueryTest, UnassignedParameterIsAnErrorAndClearBindsNull) {
    TQuery q;
    // The first test is always true, so ok is 1 only when :p is bound to NULL.
    q.setSqlText(QStringLiteral("select nullif(1, 1) is null and :p is null ok from dual"));
    // A parameter that was never assigned fails open and leaves the query inactive.
    EXPECT_THROW(q.open(), Error);
    EXPECT_FALSE(q.isActive());
    // clear() assigns NULL explicitly, so the next open succeeds.
    q.paramByName(QStringLiteral("p")).clear();
    q.open();
    EXPECT_EQ(q.fieldByName(QStringLiteral("ok")).asInteger(), 1);
}

TEST_F(QueryTest, EmptyTextIsBoundAsNullAsOnTheServer) {
    TQuery q;
    q.setSqlText(QStringLiteral("select :p is null e, :q is null f from dual"));
    // Empty text binds as NULL (e = 1), while a single space stays text (f = 0).
    q.paramByName(QStringLiteral("p")).setAsString(QString());
    q.paramByName(QStringLiteral("q")).setAsString(QStringLiteral(" "));
    q.open();
    EXPECT_EQ(q.fieldByName(QStringLiteral("e")).asInteger(), 1);
    EXPECT_EQ(q.fieldByName(QStringLiteral("f")).asInteger(), 0);
}

TEST_F(QueryTest, ChangingTheTextClosesTheQueryAndKeepsValuesOfNamesThatStay) {
    TQuery q;
    q.setSqlText(QStringLiteral("select :a x, :b y from dual"));
    q.paramByName(QStringLiteral("a")).setAsInteger(5);
    q.paramByName(QStringLiteral("b")).setAsString(QStringLiteral("t"));
    q.open();
    // setSql joins its lines. :A matches the old a regardless of case and keeps 5, the new :c has
    // no type yet, and b is dropped.
    q.setSql({QStringLiteral("select :A x,"), QStringLiteral(" :c z from dual")});
    EXPECT_FALSE(q.isActive());
    ASSERT_EQ(q.paramCount(), 2);
    EXPECT_EQ(q.paramByName(QStringLiteral("a")).value(), QVariant(5));
    EXPECT_EQ(q.paramByName(QStringLiteral("c")).dataType(), TFieldType::Unknown);
    EXPECT_EQ(q.findParam(QStringLiteral("b")), nullptr);
}

// The rows read 1, NULL and 3. The NULL reads as 0 through asInteger.
TEST_F(QueryTest, NavigationOverFetchedRows) {
    TQuery q;
    q.setSqlText(QStringLiteral("select i from vorta_fin.movimento order by rowid"));
    q.open();
    EXPECT_EQ(q.recordCount(), 3);
    EXPECT_TRUE(q.bof());
    EXPECT_FALSE(q.eof());
    EXPECT_EQ(q.recNo(), 1);
    QList<int> seen;
    while (!q.eof()) {
        seen.push_back(q.fieldByName(QStringLiteral("i")).asInteger());
        q.next();
    }
    EXPECT_EQ(seen, (QList<int>{1, 0, 3}));
    // After the last next() the cursor stays on row 3 with eof set. prior() then moves to row 2
    // and clears eof.
    EXPECT_EQ(q.recNo(), 3);
    q.prior();
    EXPECT_EQ(q.recNo(), 2);
    EXPECT_FALSE(q.eof());
    q.first();
    // prior() on the first row stays at row 1 and sets bof.
    q.prior();
    EXPECT_TRUE(q.bof());
    EXPECT_EQ(q.recNo(), 1);
    // last() sets eof at once, yet the last row's values stay readable.
    q.last();
    EXPECT_TRUE(q.eof());
    EXPECT_EQ(q.fieldByName(QStringLiteral("i")).asInteger(), 3);
    // setRecNo is 1-based, so 2 is the all-NULL row.
    q.setRecNo(2);
    EXPECT_TRUE(q.fieldByName(QStringLiteral("i")).isNull());

    // An empty result has eof and bof both set and recNo 0. Its fields still exist and read as
    // NULL.
    q.setSqlText(QStringLiteral("select i from vorta_fin.movimento where 1 = 0"));
    q.open();
    EXPECT_TRUE(q.eof());
    EXPECT_TRUE(q.bof());
    EXPECT_EQ(q.recordCount(), 0);
    EXPECT_EQ(q.recNo(), 0);
    EXPECT_TRUE(q.fieldByName(QStringLiteral("i")).isNull());
}

// A failed open throws with the engine's text, which names the bad column, and leaves the query
// inactive. Every field lookup then throws until a later open succeeds.
TEST_F(QueryTest, ErrorsCarryTheEngineTextAndLeaveTheQueryClosed) {
    TQuery q;
    q.setSqlText(QStringLiteral("select no_such_column from dual"));
    try {
        q.open();
        FAIL() << "opened";
    } catch (const Error& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("no_such_column"))) << e.message().toStdString();
    }
    EXPECT_FALSE(q.isActive());
    EXPECT_THROW(q.fieldByName(QStringLiteral("x")), Error);
    q.setSqlText(QStringLiteral("select 1 x from dual"));
    q.open();
    EXPECT_THROW(q.fieldByName(QStringLiteral("y")), Error);

    TQuery elsewhere;
    // An unknown database name fails at open.
    elsewhere.setDatabaseName(QStringLiteral("No_Such_Alias"));
    elsewhere.setSqlText(QStringLiteral("select 1 from dual"));
    EXPECT_THROW(elsewhere.open(), Error);
}

TEST_F(QueryTest, ExecSqlRunsBlocksInOrderAndCountsRows) {
    TQuery q;
    // The block runs its statements in order, including the Oracle-style delete without from.
    // rowsAffected sums them: 2 rows updated where i is set plus 1 NULL row deleted gives 3.
    q.setSqlText(QStringLiteral("BEGIN update vorta_fin.movimento set s = :s where i is not null; "
                                "delete vorta_fin.movimento where i is null; END;"));
    q.paramByName(QStringLiteral("s")).setAsString(QStringLiteral("x"));
    q.execSQL();
    EXPECT_EQ(q.rowsAffected(), 3);
    q.setSqlText(QStringLiteral(
        "select count(*) n, sum(case when s = 'x' then 1 else 0 end) x from vorta_fin.movimento"));
    q.open();
    EXPECT_EQ(q.fieldByName(QStringLiteral("n")).asInteger(), 2);
    EXPECT_EQ(q.fieldByName(QStringLiteral("x")).asInteger(), 2);
}

// The delete runs before the failing insert, yet the count stays 3. A failing block undoes its own
// earlier statements, both in autocommit and inside the caller's transaction.
TEST_F(QueryTest, AFailingBlockLeavesNothingBehindInsideOrOutsideATransaction) {
    auto count = [this] {
        QSqlQuery q(m_conn);
        EXPECT_TRUE(q.exec(QStringLiteral("SELECT count(*) FROM \"vorta_fin.movimento\"")));
        q.next();
        return q.value(0).toInt();
    };
    TQuery q;
    q.setSqlText(
        QStringLiteral("BEGIN delete vorta_fin.movimento; insert into no_such_table values (1); END;"));
    for (bool inTransaction : {false, true}) {
        if (inTransaction) {
            // Inside the caller's transaction only the block's work is undone; the transaction
            // stays open, so the rollback below succeeds.
            ASSERT_TRUE(m_conn.transaction());
        }
        EXPECT_THROW(q.execSQL(), Error) << inTransaction;
        EXPECT_EQ(count(), 3) << inTransaction;
        if (inTransaction) {
            // The caller's transaction is still open and its own.
            EXPECT_TRUE(m_conn.rollback());
        }
    }
    // A block that succeeds inside the caller's transaction commits nothing itself.
    ASSERT_TRUE(m_conn.transaction());
    q.setSqlText(QStringLiteral(
        "BEGIN delete vorta_fin.movimento where i = 1; delete vorta_fin.movimento where i = 3; END;"));
    // A succeeding block leaves 1 row, and the caller's rollback restores all 3, so the block
    // committed nothing.
    q.execSQL();
    EXPECT_EQ(count(), 1);
    ASSERT_TRUE(m_conn.rollback());
    EXPECT_EQ(count(), 3);
}

TEST_F(QueryTest, GridModelShowsTheOpenQuery) {
    TQuery q;
    q.setSqlText(QStringLiteral("select i, r, d, s from vorta_fin.movimento order by rowid"));
    // The model is built before open and shows 0 rows. It follows the query's open and close.
    TQueryModel model(&q);
    EXPECT_EQ(model.rowCount(), 0);
    q.open();
    ASSERT_EQ(model.rowCount(), 3);
    ASSERT_EQ(model.columnCount(), 4);
    EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("D")); // the server's name
    // The display role formats like asString, while the edit role gives the QDateTime.
    EXPECT_EQ(model.data(model.index(0, 2)).toString(), QStringLiteral("31/01/2024 10:00:00"));
    EXPECT_EQ(model.data(model.index(0, 2), Qt::EditRole), QVariant(kStamp));
    EXPECT_EQ(model.data(model.index(2, 1)).toString(), QStringLiteral("-1.5"));
    // A NULL cell shows as empty text.
    EXPECT_EQ(model.data(model.index(1, 3)).toString(), QString());
    // Number columns align right.
    EXPECT_TRUE(model.data(model.index(0, 1), Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight);
    // The grid reads cells without moving the query's cursor.
    EXPECT_EQ(q.recNo(), 1);
    q.close();
    EXPECT_EQ(model.rowCount(), 0);
}

// Oracle's meaning on the engine: null ordering, division by zero, column names, exact amounts.

TEST_F(QueryTest, NullsSortLastAscendingAndFirstDescendingAsOnTheServer) {
    // Rows: i = 1, NULL, 3.
    const struct {
        const char* sql;
        QStringList expected; // i of each row, in order ("" for NULL)
    } cases[] = {
        {"select i from vorta_fin.movimento order by i", {"1", "3", ""}},
        {"select i from vorta_fin.movimento order by i asc", {"1", "3", ""}},
        {"select i from vorta_fin.movimento order by i desc", {"", "3", "1"}},
        {"select i from vorta_fin.movimento order by i nulls first", {"", "1", "3"}},
        {"select i from vorta_fin.movimento order by i desc nulls last", {"3", "1", ""}},
        // row_number() numbers the NULL last too
        {"select row_number() over (order by i) n from vorta_fin.movimento order by i desc", {"3", "2", "1"}},
        {"select i from vorta_fin.movimento union all select 2 from dual order by 1", {"1", "2", "3", ""}},
    };
    // NULL sorts as the largest value: last ascending and first descending. An explicit NULLS
    // FIRST or NULLS LAST overrides this. In the union the 2 lands between 1 and 3, with NULL
    // still last.
    for (const auto& c : cases) {
        TQuery q;
        q.setSqlText(QString::fromUtf8(c.sql));
        q.open();
        QStringList got;
        // A NULL reads as empty text, which is how it appears in the expected list.
        for (q.first(); !q.eof(); q.next())
            got << q.field(0).asString();
        EXPECT_EQ(got, c.expected) << c.sql;
    }
}

TEST_F(QueryTest, DivisionByZeroIsTheServerError) {
    const struct {
        const char* sql;
        // An invalid QVariant means :d is not bound at all.
        QVariant divisor;   // bound to :d when valid
        const char* result; // nullptr: the server's error
    } cases[] = {
        {"select 1 / 0 x from dual", {}, nullptr},
        {"select 10 / :d x from dual", 0.0, nullptr},
        {"select 10 / :d x from dual", 4.0, "2.5"},
        {"select 10 / :d x from dual", QString(), ""}, // an empty text is NULL: NULL, as on the server
        {"select max(r) / (count(*) - 3) x from vorta_fin.movimento", {}, nullptr},
        {"select max(r) / (count(*) - 2) x from vorta_fin.movimento", {}, "2.5"},
        {"select 7 / 2 x from dual", {}, "3.5"},
    };
    // With three rows count(*) - 3 is 0 and fails, while count(*) - 2 is 1 and gives max(r) = 2.5.
    // A NULL divisor yields NULL instead of the error, and 7 / 2 gives 3.5, not an integer.
    for (const auto& c : cases) {
        TQuery q;
        q.setSqlText(QString::fromUtf8(c.sql));
        if (c.divisor.isValid()) {
            // A text divisor goes through setAsString, so the empty-text-as-NULL rule applies to
            // it.
            if (c.divisor.typeId() == QMetaType::QString)
                q.paramByName(QStringLiteral("d")).setAsString(c.divisor.toString());
            else
                q.paramByName(QStringLiteral("d")).setAsFloat(c.divisor.toDouble());
        }
        if (c.result == nullptr) {
            try {
                q.open();
                ADD_FAILURE() << "no error: " << c.sql;
            } catch (const Error& e) {
                EXPECT_EQ(e.message(), QStringLiteral("ORA-01476: divisor is equal to zero")) << c.sql;
            }
            // A failed open leaves the query closed in every error case.
            EXPECT_FALSE(q.isActive()) << c.sql;
            continue;
        }
        q.open();
        EXPECT_EQ(q.fieldByName(QStringLiteral("X")).asString(), QString::fromUtf8(c.result)) << c.sql;
    }
}

TEST_F(QueryTest, UnquotedColumnNamesComeBackInUpperCaseQuotedOnesAsWritten) {
    TQuery q;
    q.setSqlText(QStringLiteral(
        "select i, r receitas_vendas, s \"Texto\", b \"b\", count(*) over () from vorta_fin.movimento"));
    q.open();
    QStringList names;
    for (int c = 0; c < q.fieldCount(); ++c)
        names << q.field(c).fieldName();
    // Unquoted names come back upper-cased and quoted ones as written. An unnamed expression gets
    // its own text, upper-cased.
    EXPECT_EQ(names, (QStringList{"I", "RECEITAS_VENDAS", "Texto", "b", "COUNT(*) OVER ()"}));
    // Lookups still ignore case.
    EXPECT_EQ(q.fieldByName(QStringLiteral("texto")).index(), 2);
}

TEST_F(QueryTest, SumsAndDifferencesOfAmountsReadAsTheirDecimalValue) {
    const struct {
        double a, b;
        double exact; // a + b worked out in decimal
        const char* text;
    } cases[] = {
        {466547.72, 0.1, 466547.82, "466547.82"},                // binary: 466547.81999999995
        {300000.12, -82620.15055, 217379.96945, "217379.96945"}, // binary: 217379.96944999998
        {382123.53, -146958.58, 235164.95, "235164.95"},         // binary: 235164.95000000004
        {418046.79, -40339.76, 377707.03, "377707.03"},          // binary: 377707.02999999997
        {47835.93, -282991.51, -235155.58, "-235155.58"},        // binary: -235155.58000000002
        {0.1, 0.2, 0.3, "0.3"},                                  // binary: 0.30000000000000004
    };
    TQuery sum;
    // diferenca computes a - (0 - b), which equals a + b by another route, so both fields must
    // give the same exact value.
    sum.setSqlText(QStringLiteral("select :a + :b soma, :a - (0 - :b) diferenca from dual"));
    for (const auto& c : cases) {
        // Each case must be one where the plain double sum differs from the decimal result. 0.1 +
        // 0.2 is 0.30000000000000004 in binary but must read as 0.3.
        ASSERT_NE(c.a + c.b, c.exact) << "not a noisy case: " << c.text;
        sum.paramByName(QStringLiteral("a")).setAsFloat(c.a);
        sum.paramByName(QStringLiteral("b")).setAsFloat(c.b);
        sum.open();
        for (const char* field : {"SOMA", "DIFERENCA"}) {
            const TField& f = sum.fieldByName(QString::fromLatin1(field));
            // The value, the text and the grid cell must all agree on the decimal result, not only
            // asFloat.
            EXPECT_EQ(f.asFloat(), c.exact) << c.text << " " << field;
            EXPECT_EQ(f.value(), QVariant(c.exact)) << c.text << " " << field;
            EXPECT_EQ(f.asString(), QString::fromLatin1(c.text)) << c.text << " " << field;
            // cell(row, column) returns the same decimal value as the field.
            EXPECT_EQ(sum.cell(0, f.index()), QVariant(c.exact)) << c.text << " " << field;
        }
    }
    // Fifteen significant digits are kept as they are; a date column is no amount.
    sum.paramByName(QStringLiteral("a")).setAsFloat(0.123456789012345);
    sum.paramByName(QStringLiteral("b")).setAsFloat(0.0);
    sum.open();
    // Fifteen significant digits come back unchanged, so reading amounts as decimals does not cut
    // them to fewer digits.
    EXPECT_EQ(sum.fieldByName(QStringLiteral("SOMA")).asFloat(), 0.123456789012345);
}

} // namespace
