/*
 * Tests date helpers that work on day numbers held as doubles: formatting and parsing with date
 * models, truncation, month arithmetic and conversion to and from civil time. Expected day numbers
 * come from SQLite's julianday(), with each lookup in its own in-memory database. Results are
 * compared within half a second, since times are fractions of a day.
 */
#include "oradate.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace vorta::server;

namespace {

// SQLite's own julianday() is the reference for the day numbers.
double jd(const std::string& iso) {
    sqlite3* db = nullptr;
    // Each call opens and closes its own database; a text SQLite cannot read gives NULL, which
    // sqlite3_column_double returns as 0.0.
    sqlite3_open(":memory:", &db);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT julianday(?1)", -1, &st, nullptr);
    // SQLITE_TRANSIENT makes SQLite copy the string, as iso's buffer is only borrowed.
    sqlite3_bind_text(st, 1, iso.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_step(st);
    const double v = sqlite3_column_double(st, 0);
    sqlite3_finalize(st);
    sqlite3_close(db);
    return v;
}

void expectSameInstant(double a, double b, const std::string& what) {
    // 0.5 / 86400 is half a second in days, so the two values must name the same second despite
    // the rounding of fractions.
    EXPECT_LT(std::fabs(a - b), 0.5 / 86400.0) << what << ": " << a << " vs " << b;
}

// In the DY row 2026-03-05 is a Thursday, day 5 of the week counting Sunday as 1, in quarter 1,
// and day 31 + 28 + 5 = 064 of the year. FM drops the leading zero of DD and the padding of Month,
// and HH with AM turns 14:07 into 02:07 PM.
TEST(OraDateTest, FormatsDates) {
    const struct {
        const char* iso;
        const char* model;
        const char* text;
    } cases[] = {
        {"2026-03-05 14:07:09", "DD/MM/YYYY", "05/03/2026"},
        {"2026-03-05 14:07:09", "MM/YYYY", "03/2026"},
        {"2026-03-05 14:07:09", "YYYY", "2026"},
        {"2026-03-05 14:07:09", "dd/mm/yyyy hh24:mi:ss", "05/03/2026 14:07:09"},
        {"2026-03-05 14:07:09", "HH:MI AM", "02:07 PM"},
        {"2026-03-05 00:00:00", "DD-MON-RR", "05-MAR-26"},
        {"2026-03-05 00:00:00", "FMDD \"de\" Month", "5 de March"},
        {"2026-03-05 00:00:00", "DY D Q DDD", "THU 5 1 064"},
        {"1999-12-31 23:59:59", "DD/MM/YYYY HH24:MI:SS", "31/12/1999 23:59:59"},
    };
    for (const auto& c : cases) {
        const auto t = formatDate(jd(c.iso), c.model);
        ASSERT_TRUE(t.has_value()) << c.model;
        EXPECT_EQ(*t, c.text) << c.iso << " as " << c.model;
    }
    EXPECT_FALSE(formatDate(jd("2026-01-01"), "DD/XX").has_value());
}

// Parsing is lenient: single digits and missing separators are read by position. RR puts 49 in
// 2049 and 50 in 1950.
TEST(OraDateTest, ParsesDatesAndRejectsImpossibleOnes) {
    const struct {
        const char* text;
        const char* model;
        const char* iso;
    } good[] = {
        {"05/03/2026", "DD/MM/YYYY", "2026-03-05"},
        {"5/3/2026", "DD/MM/YYYY", "2026-03-05"},
        {"05032026", "DD/MM/YYYY", "2026-03-05"}, // a complement whose dots were removed
        {"2026-03-05 14:07:09", "YYYY-MM-DD HH24:MI:SS", "2026-03-05 14:07:09"},
        {"05-mar-2026", "DD-MON-YYYY", "2026-03-05"},
        {"29/02/2024", "DD/MM/YYYY", "2024-02-29"},
        {"01/01/49", "DD/MM/RR", "2049-01-01"},
        {"01/01/50", "DD/MM/RR", "1950-01-01"},
        {"05/03/26", "DD/MM/YY", "2026-03-05"}, // the current century
        {"03/2026", "MM/YYYY", "2026-03-01"},   // a day left out is the first
        {"05/03/2026 02:30 PM", "DD/MM/YYYY HH:MI AM", "2026-03-05 14:30"},
    };
    for (const auto& c : good) {
        std::string error;
        // On failure the message is written to error and shown with the assertion.
        const auto d = parseDate(c.text, c.model, &error);
        ASSERT_TRUE(d.has_value()) << c.text << ": " << error;
        expectSameInstant(*d, jd(c.iso), c.text);
    }
    const struct {
        const char* text;
        const char* model;
        const char* code;
    } bad[] = {
        {"31/02/2026", "DD/MM/YYYY", "ORA-01839"},
        {"29/02/2026", "DD/MM/YYYY", "ORA-01839"},
        {"12/13/2026", "DD/MM/YYYY", "ORA-01843"},
        {"00/01/2026", "DD/MM/YYYY", "ORA-01847"},
        {"05/03/2026x", "DD/MM/YYYY", "ORA-01830"},
        {"aa/03/2026", "DD/MM/YYYY", "ORA-01847"},
        {"05/03/2026 25:00", "DD/MM/YYYY HH24:MI", "ORA-01850"},
        {"05/03/2026 10:60", "DD/MM/YYYY HH24:MI", "ORA-01851"},
        {"05/03/2026 10:00:60", "DD/MM/YYYY HH24:MI:SS", "ORA-01852"},
        {"05/03/2026 13:00", "DD/MM/YYYY HH:MI", "ORA-01849"},
    };
    for (const auto& c : bad) {
        std::string error;
        EXPECT_FALSE(parseDate(c.text, c.model, &error).has_value()) << c.text;
        // rfind from position 0 only matches at the start, so the message must begin with the
        // expected code.
        EXPECT_EQ(error.rfind(c.code, 0), 0u) << c.text << " gave " << error;
    }
}

// Q truncates to the quarter's first day, so August 17 goes to July 1; HH24 drops minutes and
// seconds, and lower-case models are accepted.
TEST(OraDateTest, TruncatesAndMovesByMonths) {
    const struct {
        const char* from;
        const char* model;
        const char* to;
    } truncs[] = {
        {"2026-03-17 10:30:00", "DD", "2026-03-17"},
        {"2026-03-17 10:30:00", "MM", "2026-03-01"},
        {"2026-03-17 10:30:00", "YYYY", "2026-01-01"},
        {"2026-08-17 10:30:00", "Q", "2026-07-01"},
        {"2026-03-17 10:30:45", "HH24", "2026-03-17 10:00:00"},
        {"2026-03-01 00:00:00", "mm", "2026-03-01"},
    };
    for (const auto& c : truncs) {
        const auto d = truncDate(jd(c.from), c.model);
        ASSERT_TRUE(d.has_value()) << c.model;
        expectSameInstant(*d, jd(c.to), std::string(c.from) + " " + c.model);
    }
    EXPECT_FALSE(truncDate(jd("2026-03-17"), "XX").has_value());

    // A day past the target month's length, or a month's last day, lands on the target month's
    // last day: 2026-02-28 + 1 gives 03-31. The time of day is kept.
    const struct {
        const char* from;
        int months;
        const char* to;
    } moves[] = {
        {"2026-01-31", 1, "2026-02-28"},
        {"2026-02-28", 1, "2026-03-31"}, // month end stays month end
        {"2026-01-15", 1, "2026-02-15"},
        {"2026-03-31", -1, "2026-02-28"},
        {"2026-11-30 08:00:00", 3, "2027-02-28 08:00:00"},
        {"2024-02-29", 12, "2025-02-28"},
    };
    for (const auto& c : moves)
        expectSameInstant(addMonths(jd(c.from), c.months), jd(c.to),
                          std::string(c.from) + " + " + std::to_string(c.months));

    expectSameInstant(lastDay(jd("2024-02-10 09:00:00")), jd("2024-02-29 09:00:00"),
                      "last_day keeps the time");
    // Two month ends give a whole number. Otherwise the day difference counts over 31: March 15
    // against March 1 gives 14/31, and January 1 against February 16 gives -1 - 15/31.
    EXPECT_DOUBLE_EQ(monthsBetween(jd("2026-03-31"), jd("2026-02-28")), 1.0);
    EXPECT_DOUBLE_EQ(monthsBetween(jd("2026-03-15"), jd("2026-01-15")), 2.0);
    EXPECT_NEAR(monthsBetween(jd("2026-03-15"), jd("2026-03-01")), 14.0 / 31.0, 1e-12);
    EXPECT_NEAR(monthsBetween(jd("2026-01-01"), jd("2026-02-16")), -1 - 15.0 / 31.0, 1e-12);
}

TEST(OraDateTest, RoundTripsCivilTime) {
    // These cover a date before the 1900 leap-day boundary, a century leap day, the last second of
    // a year and one second past 1970.
    for (const char* iso :
         {"1900-03-01 00:00:00", "2000-02-29 12:00:00", "2026-12-31 23:59:59", "1970-01-01 00:00:01"}) {
        const CivilTime t = fromJulian(jd(iso));
        char buf[32];
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour,
                      t.minute, t.second);
        // The exact text match means fromJulian must not lose a second to the rounding of the day
        // fraction.
        EXPECT_EQ(std::string(buf), iso);
        expectSameInstant(toJulian(t), jd(iso), iso);
    }
}

} // namespace
