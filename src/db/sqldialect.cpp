#include "db/sqldialect.h"

#include "base/errors.h"

#include <QDateTime>
#include <QMutexLocker>
#include <QSet>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QSqlResult>

#include <sqlite3.h>

#include <algorithm>

namespace ctb {

namespace {

bool isWordStart(QChar c) {
    return c.isLetter() || c == QLatin1Char('_');
}
bool isWordChar(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') || c == QLatin1Char('#');
}

const QSet<QString>& twoCharSymbols() {
    static const QSet<QString> symbols{QStringLiteral("<="), QStringLiteral(">="), QStringLiteral("<>"),
                                       QStringLiteral("!="), QStringLiteral("||"), QStringLiteral(":="),
                                       QStringLiteral("=>"), QStringLiteral("**")};
    return symbols;
}

} // namespace

QVector<SqlToken> tokenizeSql(const QString& text) {
    QVector<SqlToken> tokens;
    const qsizetype n = text.size();
    qsizetype i = 0;
    auto push = [&](SqlToken::Kind kind, qsizetype start) {
        tokens.push_back({kind, text.mid(start, i - start)});
    };
    while (i < n) {
        const qsizetype start = i;
        const QChar c = text[i];
        const QChar next = i + 1 < n ? text[i + 1] : QChar();
        if (c.isSpace()) {
            while (i < n && text[i].isSpace())
                ++i;
            push(SqlToken::Space, start);
        } else if (c == QLatin1Char('-') && next == QLatin1Char('-')) {
            while (i < n && text[i] != QLatin1Char('\n'))
                ++i;
            push(SqlToken::Comment, start);
        } else if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            const qsizetype end = text.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 2;
            push(SqlToken::Comment, start);
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // A doubled quote inside stays part of the literal.
            ++i;
            while (i < n) {
                if (text[i] == c) {
                    if (i + 1 < n && text[i + 1] == c) {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            push(c == QLatin1Char('\'') ? SqlToken::String : SqlToken::QuotedName, start);
        } else if (c == QLatin1Char(':') && (isWordChar(next))) {
            ++i;
            while (i < n && isWordChar(text[i]))
                ++i;
            push(SqlToken::Bind, start);
        } else if (c.isDigit() || (c == QLatin1Char('.') && next.isDigit())) {
            while (i < n && (text[i].isDigit() || text[i] == QLatin1Char('.')))
                ++i;
            if (i < n && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
                qsizetype j = i + 1;
                if (j < n && (text[j] == QLatin1Char('+') || text[j] == QLatin1Char('-')))
                    ++j;
                if (j < n && text[j].isDigit()) {
                    i = j;
                    while (i < n && text[i].isDigit())
                        ++i;
                }
            }
            push(SqlToken::Number, start);
        } else if (isWordStart(c)) {
            while (i < n && isWordChar(text[i]))
                ++i;
            push(SqlToken::Word, start);
        } else {
            i += (i + 1 < n && twoCharSymbols().contains(text.mid(i, 2))) ? 2 : 1;
            push(SqlToken::Symbol, start);
        }
    }
    return tokens;
}

const QStringList& erpSchemas() {
    static const QStringList schemas{QStringLiteral("vorta"),     QStringLiteral("vorta_fis"),
                                     QStringLiteral("vorta_fin"), QStringLiteral("vorta_mat"),
                                     QStringLiteral("vorta_ven"), QStringLiteral("vorta_nfe"),
                                     QStringLiteral("vorta_ger")};
    return schemas;
}

QStringList SqlDialect::paramNamesOf(const QString& text) {
    QStringList names;
    QSet<QString> seen;
    for (const SqlToken& token : tokenizeSql(text)) {
        if (token.kind != SqlToken::Bind)
            continue;
        const QString name = token.text.mid(1);
        if (!seen.contains(name.toLower())) {
            seen.insert(name.toLower());
            names.push_back(name);
        }
    }
    return names;
}

SqlTranslation SqlDialect::translate(const QString& oracleText) const {
    {
        QMutexLocker lock(&m_mutex);
        const auto it = m_cache.constFind(oracleText);
        if (it != m_cache.constEnd())
            return *it;
    }
    bool cacheable = true;
    SqlTranslation translation = doTranslate(oracleText, cacheable);
    translation.paramNames = paramNamesOf(oracleText);
    for (const SqlToken& token : tokenizeSql(oracleText))
        if (token.kind == SqlToken::QuotedName && token.text.size() >= 2 &&
            token.text.endsWith(QLatin1Char('"'))) {
            QString inner = token.text.mid(1, token.text.size() - 2);
            inner.replace(QLatin1String("\"\""), QLatin1String("\""));
            translation.quotedNames.insert(inner);
        }
    if (cacheable) {
        QMutexLocker lock(&m_mutex);
        m_cache.insert(oracleText, translation);
    }
    return translation;
}

QString SqlDialect::columnName(const QString& engineName, const SqlTranslation& translation) {
    return translation.quotedNames.contains(engineName) ? engineName : engineName.toUpper();
}

// ---------------------------------------------------------------------------------------------------
// SQLite

namespace {

// ctb_divisor(x): x itself, or Oracle's error when x is zero (a NULL divides to NULL as before).
void divisorCheck(sqlite3_context* context, int, sqlite3_value** argv) {
    sqlite3_value* value = argv[0];
    switch (sqlite3_value_numeric_type(value)) {
    case SQLITE_INTEGER:
        if (sqlite3_value_int64(value) == 0) {
            sqlite3_result_error(context, "ORA-01476: divisor is equal to zero", -1);
            return;
        }
        break;
    case SQLITE_FLOAT:
        if (sqlite3_value_double(value) == 0.0) {
            sqlite3_result_error(context, "ORA-01476: divisor is equal to zero", -1);
            return;
        }
        break;
    default:
        break;
    }
    sqlite3_result_value(context, value);
}

} // namespace

void SqliteDialect::prepareConnection(QSqlDatabase& connection) const {
    const QVariant handle = connection.driver() ? connection.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        throw Error(QStringLiteral("A conexão de banco de dados não é do SQLite."));
    sqlite3* db = *static_cast<sqlite3* const*>(handle.constData());
    if (db == nullptr)
        throw Error(QStringLiteral("A conexão de banco de dados está fechada."));
    const int rc = sqlite3_create_function_v2(db, "ctb_divisor", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                              nullptr, &divisorCheck, nullptr, nullptr, nullptr);
    // Busy: statements of the connection are running, so it was prepared before.
    if (rc != SQLITE_OK && rc != SQLITE_BUSY)
        throw Error(QString::fromUtf8(sqlite3_errmsg(db)));
}

QString SqliteDialect::setRoleFunction() {
    return QStringLiteral("vorta.set_role");
}

SqlDialect::BlockTexts SqliteDialect::blockTexts() const {
    return {QStringLiteral("SAVEPOINT ctb_block"),
            QStringLiteral("RELEASE ctb_block"),
            {QStringLiteral("ROLLBACK TO ctb_block"), QStringLiteral("RELEASE ctb_block")}};
}

QVariant SqliteDialect::toEngineValue(const QVariant& value) const {
    if (value.isNull())
        return value;
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        return dateTimeToJulian(value.toDateTime());
    case QMetaType::QDate:
        return dateTimeToJulian(value.toDate().startOfDay());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
        return value.toLongLong();
    case QMetaType::QString:
        // The statements are written for a server where an empty text is NULL.
        return value.toString().isEmpty() ? QVariant(QMetaType::fromType<QString>()) : value;
    default:
        return value;
    }
}

TFieldType SqliteDialect::typeOfDeclaration(const QString& declaredType) {
    const QString t = declaredType.toUpper();
    if (t.isEmpty())
        return TFieldType::Unknown;
    if (t.contains(QLatin1String("DATE")) || t.contains(QLatin1String("TIME")))
        return TFieldType::DateTime;
    if (t.contains(QLatin1String("INT")))
        return TFieldType::Integer;
    if (t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("CLOB")) ||
        t.contains(QLatin1String("TEXT")))
        return TFieldType::String;
    if (t.contains(QLatin1String("BLOB")) || t.contains(QLatin1String("RAW")))
        return TFieldType::Blob;
    return TFieldType::Float; // REAL, NUMBER, NUMERIC, DECIMAL, FLOAT, DOUBLE...
}

TFieldType SqliteDialect::declaredType(const QSqlQuery& query, int column) const {
    const QSqlResult* result = query.result();
    if (result == nullptr)
        return TFieldType::Unknown;
    const QVariant handle = result->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3_stmt*") != 0)
        return TFieldType::Unknown;
    sqlite3_stmt* statement = *static_cast<sqlite3_stmt* const*>(handle.constData());
    if (statement == nullptr)
        return TFieldType::Unknown;
    const char* declared = sqlite3_column_decltype(statement, column);
    return declared == nullptr ? TFieldType::Unknown : typeOfDeclaration(QString::fromUtf8(declared));
}

namespace {

using Tokens = QVector<SqlToken>;

bool significant(const SqlToken& t) {
    return t.kind != SqlToken::Space && t.kind != SqlToken::Comment;
}

bool isWord(const SqlToken& t, const char* word) {
    return t.kind == SqlToken::Word && t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}
bool isSymbol(const SqlToken& t, const char* symbol) {
    return t.kind == SqlToken::Symbol && t.text == QLatin1String(symbol);
}

// Index of the next significant token at or after `from`, or -1.
qsizetype nextSignificant(const Tokens& tokens, qsizetype from) {
    for (qsizetype i = from; i < tokens.size(); ++i)
        if (significant(tokens[i]))
            return i;
    return -1;
}

QString quoted(const QString& name) {
    QString escaped = name;
    escaped.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

// The text of a name token without its quotes.
QString nameText(const SqlToken& t) {
    if (t.kind == SqlToken::QuotedName) {
        QString inner = t.text.mid(1, t.text.size() - 2);
        inner.replace(QLatin1String("\"\""), QLatin1String("\""));
        return inner;
    }
    return t.text;
}

// Trims leading and trailing space/comment tokens off a token range.
Tokens trimmed(const Tokens& tokens) {
    qsizetype first = 0;
    qsizetype last = tokens.size();
    while (first < last && !significant(tokens[first]))
        ++first;
    while (last > first && !significant(tokens[last - 1]))
        --last;
    return tokens.mid(first, last - first);
}

// An ERP schema-qualified chain starting at `i` (schema . name [. name ...]): returns the index past
// the chain and the lower-case dotted name, or -1 when no chain starts there.
qsizetype schemaChain(const Tokens& tokens, qsizetype i, QString& dotted) {
    const SqlToken& head = tokens[i];
    if (head.kind != SqlToken::Word || !erpSchemas().contains(head.text.toLower()))
        return -1;
    if (i > 0 && isSymbol(tokens[i - 1], "."))
        return -1;
    QStringList parts{head.text.toLower()};
    qsizetype j = i + 1;
    while (j + 1 < tokens.size() && isSymbol(tokens[j], ".") &&
           (tokens[j + 1].kind == SqlToken::Word || tokens[j + 1].kind == SqlToken::QuotedName)) {
        parts.push_back(nameText(tokens[j + 1]).toLower());
        j += 2;
    }
    if (parts.size() < 2)
        return -1;
    dotted = parts.join(QLatin1Char('.'));
    return j;
}

enum class Clause { Other, From };

// ---------------------------------------------------------------------------------------------------
// Concatenation: Oracle's || takes a NULL side as empty text, SQLite's gives NULL. A chain
// a || b || c becomes concat(a, b, c) (the server's concat treats NULL as empty). SQLite binds || tighter
// than any other binary operator, so each side is one primary: a literal, a bind variable, a (dotted)
// name, a call, a parenthesised expression or a CASE ... END.

bool isKeywordBeforeParen(const SqlToken& t) {
    static const QSet<QString> keywords{
        QStringLiteral("SELECT"),   QStringLiteral("WHERE"),  QStringLiteral("AND"),
        QStringLiteral("OR"),       QStringLiteral("NOT"),    QStringLiteral("WHEN"),
        QStringLiteral("THEN"),     QStringLiteral("ELSE"),   QStringLiteral("ON"),
        QStringLiteral("IN"),       QStringLiteral("EXISTS"), QStringLiteral("BY"),
        QStringLiteral("AS"),       QStringLiteral("FROM"),   QStringLiteral("JOIN"),
        QStringLiteral("HAVING"),   QStringLiteral("SET"),    QStringLiteral("VALUES"),
        QStringLiteral("INTO"),     QStringLiteral("UNION"),  QStringLiteral("ALL"),
        QStringLiteral("DISTINCT"), QStringLiteral("CASE"),   QStringLiteral("LIKE"),
        QStringLiteral("BETWEEN"),  QStringLiteral("IS"),     QStringLiteral("RETURN"),
        QStringLiteral("USING"),    QStringLiteral("MINUS"),  QStringLiteral("EXCEPT"),
        QStringLiteral("INTERSECT")};
    return t.kind == SqlToken::Word && keywords.contains(t.text.toUpper());
}

qsizetype previousSignificant(const Tokens& tokens, qsizetype before) {
    for (qsizetype i = before - 1; i >= 0; --i)
        if (significant(tokens[i]))
            return i;
    return -1;
}

// Index of the token that balances the one at `from`, scanning in direction `step` (+1 or -1): a token
// for which `deeper` holds opens a level in that direction, one for which `shallower` holds closes it.
// -1 when the text ends first.
template <class Deeper, class Shallower>
qsizetype balancing(const Tokens& tokens, qsizetype from, int step, Deeper deeper, Shallower shallower) {
    int depth = 0;
    for (qsizetype i = from; i >= 0 && i < tokens.size(); i += step) {
        if (deeper(tokens[i]))
            ++depth;
        else if (shallower(tokens[i]) && --depth == 0)
            return i;
    }
    return -1;
}

bool isOpenParen(const SqlToken& t) {
    return isSymbol(t, "(");
}
bool isCloseParen(const SqlToken& t) {
    return isSymbol(t, ")");
}
bool isCase(const SqlToken& t) {
    return isWord(t, "case");
}
bool isEnd(const SqlToken& t) {
    return isWord(t, "end");
}

// The "(" matching the ")" at `close`, and the other way round.
qsizetype matchingOpen(const Tokens& tokens, qsizetype close) {
    return balancing(tokens, close, -1, isCloseParen, isOpenParen);
}
qsizetype matchingClose(const Tokens& tokens, qsizetype open) {
    return balancing(tokens, open, +1, isOpenParen, isCloseParen);
}

// CASE ... END pairs, scanning in either direction.
qsizetype matchingCase(const Tokens& tokens, qsizetype end) {
    return balancing(tokens, end, -1, isEnd, isCase);
}
qsizetype matchingEnd(const Tokens& tokens, qsizetype caseAt) {
    return balancing(tokens, caseAt, +1, isCase, isEnd);
}

bool isNameToken(const SqlToken& t) {
    return t.kind == SqlToken::Word || t.kind == SqlToken::QuotedName;
}

// When `last` closes the "(...)" of a window clause "name(args) over (...)": the ")" of the call
// before "over", or -1 when there is none. -2 when `last` closes no window clause.
qsizetype windowCallEnd(const Tokens& tokens, qsizetype last) {
    if (!isSymbol(tokens[last], ")"))
        return -2;
    const qsizetype open = matchingOpen(tokens, last);
    const qsizetype before = open < 0 ? -1 : previousSignificant(tokens, open);
    if (before < 0 || !isWord(tokens[before], "over"))
        return -2;
    const qsizetype callEnd = previousSignificant(tokens, before);
    return callEnd >= 0 && isSymbol(tokens[callEnd], ")") ? callEnd : -1;
}

// Extends a name at `at` back over "x." prefixes; returns the first index of the dotted name.
qsizetype dottedStart(const Tokens& tokens, qsizetype at) {
    while (at >= 2 && isSymbol(tokens[at - 1], ".") && isNameToken(tokens[at - 2]))
        at -= 2;
    return at;
}

// The first token of the primary ending at `last`, or -1 when it is not one. A loop, not a recursion,
// walks back over chained window clauses (f() over (...) over (...)), however many there are.
qsizetype primaryStart(const Tokens& tokens, qsizetype last) {
    for (;;) {
        const qsizetype callEnd = windowCallEnd(tokens, last);
        if (callEnd == -2)
            break;
        if (callEnd < 0)
            return -1;
        last = callEnd;
    }
    const SqlToken& t = tokens[last];
    if (t.kind == SqlToken::String || t.kind == SqlToken::Number || t.kind == SqlToken::Bind)
        return last;
    if (isWord(t, "end"))
        return matchingCase(tokens, last);
    if (isNameToken(t))
        return isKeywordBeforeParen(t) ? -1 : dottedStart(tokens, last);
    if (!isSymbol(t, ")"))
        return -1;
    const qsizetype open = matchingOpen(tokens, last);
    if (open < 0)
        return -1;
    const qsizetype before = previousSignificant(tokens, open);
    if (before < 0 || !isNameToken(tokens[before]) || isKeywordBeforeParen(tokens[before]))
        return open;
    return dottedStart(tokens, before);
}

// The index past the primary starting at `first`, or -1 when it is not one.
qsizetype primaryEnd(const Tokens& tokens, qsizetype first) {
    const SqlToken& t = tokens[first];
    if (t.kind == SqlToken::String || t.kind == SqlToken::Number || t.kind == SqlToken::Bind)
        return first + 1;
    if (isWord(t, "case")) {
        const qsizetype end = matchingEnd(tokens, first);
        return end < 0 ? -1 : end + 1;
    }
    if (isSymbol(t, "(")) {
        const qsizetype close = matchingClose(tokens, first);
        return close < 0 ? -1 : close + 1;
    }
    if (!isNameToken(t) || isKeywordBeforeParen(t))
        return -1;
    qsizetype i = first + 1;
    while (i + 1 < tokens.size() && isSymbol(tokens[i], ".") && isNameToken(tokens[i + 1]))
        i += 2;
    const qsizetype next = nextSignificant(tokens, i);
    if (next < 0 || !isSymbol(tokens[next], "("))
        return i;
    const qsizetype close = matchingClose(tokens, next);
    if (close < 0)
        return -1;
    i = close + 1;
    const qsizetype over = nextSignificant(tokens, i);
    if (over >= 0 && isWord(tokens[over], "over")) {
        const qsizetype open = nextSignificant(tokens, over + 1);
        if (open >= 0 && isSymbol(tokens[open], "(")) {
            const qsizetype end = matchingClose(tokens, open);
            return end < 0 ? -1 : end + 1;
        }
    }
    return i;
}

bool isSign(const SqlToken& t) {
    return isSymbol(t, "-") || isSymbol(t, "+");
}

// Whether `t` can end an operand (a value, a name, a call or a CASE ... END): a sign after it is binary.
bool endsOperand(const SqlToken& t) {
    if (t.kind == SqlToken::String || t.kind == SqlToken::Number || t.kind == SqlToken::Bind ||
        t.kind == SqlToken::QuotedName || isSymbol(t, ")"))
        return true;
    return t.kind == SqlToken::Word && !isKeywordBeforeParen(t);
}

// A unary sign binds tighter than "||" in both dialects: "- a || b" is "(-a) || b". The first token of the
// left side ending at `last`, taking in the signs before its primary; -1 when there is no primary.
qsizetype signedPrimaryStart(const Tokens& tokens, qsizetype last) {
    qsizetype first = primaryStart(tokens, last);
    for (;;) {
        const qsizetype sign = first < 0 ? -1 : previousSignificant(tokens, first);
        if (sign < 0 || !isSign(tokens[sign]))
            return first;
        const qsizetype before = previousSignificant(tokens, sign);
        if (before >= 0 && endsOperand(tokens[before]))
            return first; // a binary sign: it is not part of this side
        first = sign;
    }
}

// The index past the right side starting at `first` (signs, then a primary), or -1 when it is not one.
qsizetype signedPrimaryEnd(const Tokens& tokens, qsizetype first) {
    while (first >= 0 && isSign(tokens[first]))
        first = nextSignificant(tokens, first + 1);
    return first < 0 ? -1 : primaryEnd(tokens, first);
}

// One pass from left to right, writing to a new list, so a text with many chains costs time in
// proportion to its length. A chain starts at a "||" whose left side is a primary just written and whose
// right side is a primary of the text; the left side is taken back out of what was written, and the chain
// stays open until its last operand has been copied (chains inside an operand are rewritten on the way).
// A side that is not a shape we know leaves that "||" as written.
Tokens rewriteConcatenation(const Tokens& tokens) {
    const SqlToken separator{SqlToken::Symbol, QStringLiteral(",")};
    const SqlToken space{SqlToken::Space, QStringLiteral(" ")};
    Tokens out;
    out.reserve(tokens.size());
    std::vector<qsizetype> operandEnds; // where the open chains' current operands end, innermost last
    qsizetype i = 0;
    while (i < tokens.size()) {
        if (!operandEnds.empty() && operandEnds.back() == i) {
            const qsizetype op = nextSignificant(tokens, i);
            const qsizetype rightFirst =
                op >= 0 && isSymbol(tokens[op], "||") ? nextSignificant(tokens, op + 1) : -1;
            const qsizetype rightEnd = rightFirst < 0 ? -1 : signedPrimaryEnd(tokens, rightFirst);
            if (rightEnd >= 0) { // the chain goes on
                out.push_back(separator);
                out.push_back(space);
                operandEnds.back() = rightEnd;
                i = rightFirst;
            } else {
                out.push_back({SqlToken::Symbol, QStringLiteral(")")});
                operandEnds.pop_back();
            }
            continue;
        }
        if (isSymbol(tokens[i], "||")) {
            const qsizetype leftLast = previousSignificant(out, out.size());
            const qsizetype leftFirst = leftLast < 0 ? -1 : signedPrimaryStart(out, leftLast);
            const qsizetype rightFirst = leftFirst < 0 ? -1 : nextSignificant(tokens, i + 1);
            const qsizetype rightEnd = rightFirst < 0 ? -1 : signedPrimaryEnd(tokens, rightFirst);
            if (rightEnd >= 0) {
                const Tokens left = out.mid(leftFirst, leftLast + 1 - leftFirst);
                out.resize(leftFirst);
                out.push_back({SqlToken::Word, QStringLiteral("concat")});
                out.push_back({SqlToken::Symbol, QStringLiteral("(")});
                out += left;
                out.push_back(separator);
                out.push_back(space);
                operandEnds.push_back(rightEnd);
                i = rightFirst;
                continue;
            }
        }
        out.push_back(tokens[i]);
        ++i;
    }
    for (std::size_t k = 0; k < operandEnds.size(); ++k) // an operand that ends with the text
        out.push_back({SqlToken::Symbol, QStringLiteral(")")});
    return out;
}

// ---------------------------------------------------------------------------------------------------
// DECODE evaluates only the result it returns. The server's decode function would get every argument
// evaluated: a result that cannot be computed on the rows where it is not chosen (a division by a value
// the search value rules out) would fail the statement, and a routine in it would run for nothing. So
//   decode(x, s1, r1, ..., sn, rn [, d])
// becomes
//   CASE ctb_decode_pick(x, s1, ..., sn) WHEN 1 THEN r1 ... WHEN n THEN rn [ELSE d] END
// where the server's ctb_decode_pick compares as decode does and gives the position of the first search
// value that x matches (NULL when none does); x and each search value are evaluated once.
// One pass from left to right, writing to a new list: a call's arguments are written as they come (calls
// inside them already rewritten) and put in their new order at the call's ")". A call with fewer than
// three arguments is left to the decode function, which refuses it.

const char* const kDecodePickFunction = "ctb_decode_pick";

Tokens lazyDecode(const Tokens& tokens) {
    struct Call {
        qsizetype start;               // where "decode" was written
        qsizetype firstArgument;       // where its first argument starts
        int depth;                     // parenthesis depth inside its "("
        std::vector<qsizetype> commas; // where its own commas were written
    };
    const auto word = [](const char* text) { return SqlToken{SqlToken::Word, QLatin1String(text)}; };
    const SqlToken space{SqlToken::Space, QStringLiteral(" ")};
    Tokens out;
    out.reserve(tokens.size());
    std::vector<Call> calls;
    int depth = 0;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const SqlToken& t = tokens[i];
        if (isWord(t, "decode")) {
            const qsizetype before = previousSignificant(out, out.size());
            const qsizetype open = nextSignificant(tokens, i + 1);
            if ((before < 0 || !isSymbol(out[before], ".")) && open >= 0 && isSymbol(tokens[open], "(")) {
                calls.push_back({out.size(), 0, ++depth, {}});
                for (qsizetype k = i; k <= open; ++k)
                    out.push_back(tokens[k]);
                calls.back().firstArgument = out.size();
                i = open;
                continue;
            }
        }
        if (isSymbol(t, "(")) {
            ++depth;
        } else if (isSymbol(t, ",") && !calls.empty() && calls.back().depth == depth) {
            calls.back().commas.push_back(out.size());
        } else if (isSymbol(t, ")")) {
            if (!calls.empty() && calls.back().depth == depth) {
                const Call call = calls.back();
                calls.pop_back();
                --depth;
                if (call.commas.size() < 2) { // fewer than three arguments
                    out.push_back(t);
                    continue;
                }
                std::vector<Tokens> arguments;
                qsizetype from = call.firstArgument;
                for (const qsizetype comma : call.commas) {
                    arguments.push_back(trimmed(out.mid(from, comma - from)));
                    from = comma + 1;
                }
                arguments.push_back(trimmed(out.mid(from)));
                out.resize(call.start);
                out.push_back(word("CASE"));
                out.push_back(space);
                out.push_back(word(kDecodePickFunction));
                out.push_back({SqlToken::Symbol, QStringLiteral("(")});
                out += arguments[0];
                for (std::size_t a = 1; a + 1 < arguments.size(); a += 2) {
                    out.push_back({SqlToken::Symbol, QStringLiteral(",")});
                    out.push_back(space);
                    out += arguments[a];
                }
                out.push_back({SqlToken::Symbol, QStringLiteral(")")});
                std::size_t a = 1;
                for (int position = 1; a + 1 < arguments.size(); a += 2, ++position) {
                    out.push_back(space);
                    out.push_back(word("WHEN"));
                    out.push_back(space);
                    out.push_back({SqlToken::Number, QString::number(position)});
                    out.push_back(space);
                    out.push_back(word("THEN"));
                    out.push_back(space);
                    out += arguments[a + 1];
                }
                if (a < arguments.size()) { // the default
                    out.push_back(space);
                    out.push_back(word("ELSE"));
                    out.push_back(space);
                    out += arguments[a];
                }
                out.push_back(space);
                out.push_back(word("END"));
                continue;
            }
            --depth;
        }
        out.push_back(t);
    }
    return out;
}

// ---------------------------------------------------------------------------------------------------
// Oracle's (+) outer join has no counterpart; the statements are written with ANSI joins.

void refuseOracleOuterJoins(const Tokens& tokens) {
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        if (!isSymbol(tokens[i], "("))
            continue;
        const qsizetype plus = nextSignificant(tokens, i + 1);
        if (plus < 0 || !isSymbol(tokens[plus], "+"))
            continue;
        const qsizetype close = nextSignificant(tokens, plus + 1);
        if (close >= 0 && isSymbol(tokens[close], ")"))
            throw Error(QStringLiteral("A junção externa do Oracle \"(+)\" não é suportada: escreva a junção "
                                       "como LEFT JOIN ... ON."));
    }
}

// ---------------------------------------------------------------------------------------------------
// Division by zero: Oracle raises ORA-01476 where SQLite gives NULL. Every divisor that is not a
// non-zero number literal goes through the dialect's divisor check, which raises the server's error.

const char* const kDivisorFunction = "ctb_divisor";

bool isNonZeroNumber(const SqlToken& t) {
    if (t.kind != SqlToken::Number)
        return false;
    bool ok = false;
    const double value = t.text.toDouble(&ok);
    return ok && value != 0.0;
}

// One pass from left to right, writing to a new list: a divisor's check opens before its first token and
// closes where the divisor ends; divisions inside the divisor are checked on the way.
Tokens checkDivisors(const Tokens& tokens) {
    Tokens out;
    out.reserve(tokens.size());
    std::vector<qsizetype> divisorEnds; // where the open checks' divisors end, innermost last
    for (qsizetype i = 0; i <= tokens.size(); ++i) {
        for (; !divisorEnds.empty() && divisorEnds.back() == i; divisorEnds.pop_back())
            out.push_back({SqlToken::Symbol, QStringLiteral(")")});
        if (i == tokens.size())
            break;
        out.push_back(tokens[i]);
        if (!isSymbol(tokens[i], "/"))
            continue;
        const qsizetype first = nextSignificant(tokens, i + 1);
        if (first < 0)
            continue;
        // A signed operand: the sign stays inside the check.
        qsizetype primary = first;
        if (isSymbol(tokens[first], "-") || isSymbol(tokens[first], "+"))
            primary = nextSignificant(tokens, first + 1);
        if (primary < 0 || (primary == first && isNonZeroNumber(tokens[primary])))
            continue;
        const qsizetype end = primaryEnd(tokens, primary);
        if (end < 0)
            continue; // not a shape we know: left as written
        for (qsizetype k = i + 1; k < first; ++k)
            out.push_back(tokens[k]);
        out.push_back({SqlToken::Word, QLatin1String(kDivisorFunction)});
        out.push_back({SqlToken::Symbol, QStringLiteral("(")});
        divisorEnds.push_back(end);
        i = first - 1;
    }
    return out;
}

// ---------------------------------------------------------------------------------------------------
// Null ordering: Oracle sorts nulls last in an ascending order and first in a descending one; SQLite
// the other way round. Every ORDER BY item (of a query, a window or an aggregate) that does not say
// NULLS FIRST/LAST gets Oracle's default written out.

bool endsOrderBy(const SqlToken& t) {
    static const QSet<QString> words{
        QStringLiteral("LIMIT"),  QStringLiteral("OFFSET"),    QStringLiteral("FETCH"),
        QStringLiteral("FOR"),    QStringLiteral("UNION"),     QStringLiteral("MINUS"),
        QStringLiteral("EXCEPT"), QStringLiteral("INTERSECT"), QStringLiteral("ROWS"),
        QStringLiteral("RANGE"),  QStringLiteral("GROUPS")};
    return isSymbol(t, ")") || isSymbol(t, ";") ||
           (t.kind == SqlToken::Word && words.contains(t.text.toUpper()));
}

Tokens explicitNullOrdering(const Tokens& tokens) {
    // Index of the last token of each item, with the text to put after it.
    QVector<QPair<qsizetype, QString>> inserts;
    const auto item = [&](qsizetype last) {
        if (last < 0)
            return;
        if (isWord(tokens[last], "first") || isWord(tokens[last], "last")) {
            const qsizetype before = previousSignificant(tokens, last);
            if (before >= 0 && isWord(tokens[before], "nulls"))
                return;
        }
        inserts.push_back({last, isWord(tokens[last], "desc") ? QStringLiteral(" NULLS FIRST")
                                                              : QStringLiteral(" NULLS LAST")});
    };
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        if (!isWord(tokens[i], "order"))
            continue;
        const qsizetype prev = previousSignificant(tokens, i);
        const qsizetype by = nextSignificant(tokens, i + 1);
        if ((prev >= 0 && isSymbol(tokens[prev], ".")) || by < 0 || !isWord(tokens[by], "by"))
            continue;
        int depth = 0;
        qsizetype last = -1;
        qsizetype j = by + 1;
        for (; j < tokens.size(); ++j) {
            const SqlToken& t = tokens[j];
            if (!significant(t))
                continue;
            if (depth == 0 && isSymbol(t, ",")) {
                item(last);
                last = -1;
                continue;
            }
            if (depth == 0 && endsOrderBy(t))
                break;
            if (isSymbol(t, "("))
                ++depth;
            else if (isSymbol(t, ")"))
                --depth;
            last = j;
        }
        item(last);
    }
    if (inserts.isEmpty())
        return tokens;
    std::sort(inserts.begin(), inserts.end());
    Tokens out;
    out.reserve(tokens.size() + inserts.size());
    qsizetype next = 0;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        out.push_back(tokens[i]);
        while (next < inserts.size() && inserts[next].first == i) {
            // Kept as one word token: nothing later reads it.
            out.push_back({SqlToken::Word, inserts[next].second});
            ++next;
        }
    }
    return out;
}

Tokens oracleMeaning(const Tokens& tokens) {
    refuseOracleOuterJoins(tokens);
    return explicitNullOrdering(checkDivisors(lazyDecode(rewriteConcatenation(tokens))));
}

class StatementWriter {
public:
    explicit StatementWriter(const Tokens& tokens) : m_tokens(oracleMeaning(tokens)) {}

    SqlStatement write() {
        SqlStatement out;
        const qsizetype firstSig = nextSignificant(m_tokens, 0);
        if (firstSig >= 0) {
            out.returnsRows = isWord(m_tokens[firstSig], "select") || isWord(m_tokens[firstSig], "with");
        }
        QVector<Clause> clauses{Clause::Other};
        // For each open "table(" in a FROM clause: the parenthesis depth whose closing is dropped.
        QVector<int> droppedParens;
        int depth = 0;
        const SqlToken* previous = nullptr; // previous significant token
        QString& text = out.text;
        for (qsizetype i = 0; i < m_tokens.size(); ++i) {
            const SqlToken& t = m_tokens[i];
            if (!significant(t)) {
                text += t.text;
                continue;
            }
            const qsizetype after = nextSignificant(m_tokens, i + 1);
            const SqlToken* nextTok = after >= 0 ? &m_tokens[after] : nullptr;
            const bool tableContext =
                previous != nullptr &&
                (isWord(*previous, "from") || isWord(*previous, "join") || isWord(*previous, "into") ||
                 isWord(*previous, "update") || isWord(*previous, "delete") ||
                 (isSymbol(*previous, ",") && clauses.back() == Clause::From));
            const bool afterDot = previous != nullptr && isSymbol(*previous, ".");

            switch (t.kind) {
            case SqlToken::Bind: {
                // Every occurrence of a name is one numbered parameter, so the engine sees equal
                // expressions where the text repeats a parameter.
                const QString name = t.text.mid(1);
                qsizetype number = 0;
                while (number < out.binds.size() &&
                       out.binds[number].param.compare(name, Qt::CaseInsensitive) != 0)
                    ++number;
                if (number == out.binds.size())
                    out.binds.push_back({name, {}});
                text += QStringLiteral(":p%1").arg(number + 1);
                break;
            }
            case SqlToken::Symbol:
                if (t.text == QLatin1String("(")) {
                    ++depth;
                    clauses.push_back(Clause::Other);
                    text += t.text;
                } else if (t.text == QLatin1String(")")) {
                    if (!droppedParens.isEmpty() && droppedParens.back() == depth) {
                        droppedParens.pop_back();
                    } else {
                        text += t.text;
                    }
                    --depth;
                    if (clauses.size() > 1)
                        clauses.pop_back();
                } else if (t.text == QLatin1String("/")) {
                    // Oracle divides numbers exactly; make an integer division a real one.
                    text += QLatin1String("* 1.0 /");
                } else {
                    text += t.text;
                }
                break;
            case SqlToken::Word: {
                QString dotted;
                const qsizetype chainEnd = schemaChain(m_tokens, i, dotted);
                if (chainEnd >= 0) {
                    const qsizetype afterChain = nextSignificant(m_tokens, chainEnd);
                    const bool called = afterChain >= 0 && isSymbol(m_tokens[afterChain], "(");
                    text += quoted(dotted);
                    // A package function or procedure named without arguments is still a call.
                    if (!called && !tableContext)
                        text += QLatin1String("()");
                    // Oracle lets a query name a schema table by its bare name ("empresa.codigo_empresa");
                    // a table read without an alias gets that name as its alias.
                    if (!called && tableContext && readsRows(previous, i) && !hasAlias(afterChain))
                        text += QLatin1Char(' ') + dotted.section(QLatin1Char('.'), -1);
                    i = chainEnd - 1;
                    previous = &m_tokens[chainEnd - 1];
                    continue;
                }
                const QString upper = t.text.toUpper();
                const bool nextIsParen = nextTok != nullptr && isSymbol(*nextTok, "(");
                const bool nextIsDot = nextTok != nullptr && isSymbol(*nextTok, ".");
                if (upper == QLatin1String("SYSDATE") && !afterDot && !nextIsParen && !nextIsDot) {
                    text += QLatin1String("sysdate()");
                } else if (upper == QLatin1String("USER") && !afterDot && !nextIsParen && !nextIsDot) {
                    text += QLatin1String("user()");
                } else if (upper == QLatin1String("MINUS") && !afterDot && !nextIsDot) {
                    text += QLatin1String("EXCEPT");
                } else if (upper == QLatin1String("LIKE") && !afterDot && literalLikePattern(after)) {
                    // Oracle's LIKE tells upper from lower case; SQLite's does not. A literal pattern
                    // becomes the same pattern for GLOB, which does.
                    text += QLatin1String("GLOB ") + globPattern(m_tokens[after].text);
                    i = after;
                    previous = &m_tokens[after];
                    continue;
                } else if (upper == QLatin1String("DELETE") && previous == nullptr && nextTok != nullptr &&
                           !isWord(*nextTok, "from")) {
                    text += t.text + QLatin1String(" FROM");
                } else if (upper == QLatin1String("TABLE") && tableContext && nextIsParen) {
                    // "from table(f(...))": SQLite calls a table function directly.
                    i = after;
                    ++depth;
                    clauses.push_back(Clause::Other);
                    droppedParens.push_back(depth);
                    // The inner call is in table position: keep "from" as the previous token.
                    continue;
                } else {
                    text += t.text;
                }
                if (!afterDot) {
                    static const QSet<QString> otherClauses{
                        QStringLiteral("SELECT"),    QStringLiteral("WHERE"),  QStringLiteral("GROUP"),
                        QStringLiteral("ORDER"),     QStringLiteral("HAVING"), QStringLiteral("SET"),
                        QStringLiteral("VALUES"),    QStringLiteral("UNION"),  QStringLiteral("MINUS"),
                        QStringLiteral("INTERSECT"), QStringLiteral("EXCEPT"), QStringLiteral("CONNECT"),
                        QStringLiteral("START")};
                    // ON and USING belong to the FROM clause: a comma after them starts the next table.
                    if (upper == QLatin1String("FROM"))
                        clauses.back() = Clause::From;
                    else if (otherClauses.contains(upper))
                        clauses.back() = Clause::Other;
                }
                break;
            }
            default:
                text += t.text;
                break;
            }
            previous = &t;
        }
        return out;
    }

private:
    // True when the token at `at` is a string literal not followed by an ESCAPE clause.
    bool literalLikePattern(qsizetype at) const {
        if (at < 0 || m_tokens[at].kind != SqlToken::String)
            return false;
        const qsizetype next = nextSignificant(m_tokens, at + 1);
        return next < 0 || !isWord(m_tokens[next], "escape");
    }

    // A LIKE pattern literal as a GLOB pattern literal: % and _ become * and ?, and GLOB's own
    // special characters match themselves.
    static QString globPattern(const QString& literal) {
        const QString inner = literal.mid(1, literal.size() - 2);
        QString glob;
        for (const QChar c : inner) {
            if (c == QLatin1Char('%'))
                glob += QLatin1Char('*');
            else if (c == QLatin1Char('_'))
                glob += QLatin1Char('?');
            else if (c == QLatin1Char('*') || c == QLatin1Char('?') || c == QLatin1Char('['))
                glob += QLatin1Char('[') + QString(c) + QLatin1Char(']');
            else
                glob += c;
        }
        return QLatin1Char('\'') + glob + QLatin1Char('\'');
    }

    // True when a table named after `previous` is read by a query (FROM, JOIN or a FROM list), not the
    // target of DELETE, INSERT or UPDATE.
    bool readsRows(const SqlToken* previous, qsizetype at) const {
        if (isWord(*previous, "join") || isSymbol(*previous, ","))
            return true;
        if (!isWord(*previous, "from"))
            return false;
        const qsizetype fromAt = previousSignificant(m_tokens, at);
        const qsizetype beforeFrom = fromAt < 0 ? -1 : previousSignificant(m_tokens, fromAt);
        return beforeFrom < 0 || !isWord(m_tokens[beforeFrom], "delete");
    }

    // True when the token at `at` is a table alias (a name that is not a clause keyword).
    bool hasAlias(qsizetype at) const {
        if (at < 0)
            return false;
        const SqlToken& t = m_tokens[at];
        if (t.kind == SqlToken::QuotedName)
            return true;
        if (t.kind != SqlToken::Word)
            return false;
        static const QSet<QString> stops{
            QStringLiteral("WHERE"),     QStringLiteral("JOIN"),    QStringLiteral("INNER"),
            QStringLiteral("LEFT"),      QStringLiteral("RIGHT"),   QStringLiteral("FULL"),
            QStringLiteral("CROSS"),     QStringLiteral("NATURAL"), QStringLiteral("ON"),
            QStringLiteral("ORDER"),     QStringLiteral("GROUP"),   QStringLiteral("HAVING"),
            QStringLiteral("UNION"),     QStringLiteral("MINUS"),   QStringLiteral("EXCEPT"),
            QStringLiteral("INTERSECT"), QStringLiteral("CONNECT"), QStringLiteral("START"),
            QStringLiteral("WINDOW"),    QStringLiteral("LIMIT"),   QStringLiteral("USING"),
            QStringLiteral("OUTER"),     QStringLiteral("FOR"),     QStringLiteral("SET"),
            QStringLiteral("VALUES")};
        return !stops.contains(t.text.toUpper());
    }

    const Tokens m_tokens;
};

// Splits tokens at ";" outside parentheses.
QVector<Tokens> splitStatements(const Tokens& tokens) {
    QVector<Tokens> parts;
    Tokens current;
    int depth = 0;
    for (const SqlToken& t : tokens) {
        if (isSymbol(t, "("))
            ++depth;
        else if (isSymbol(t, ")"))
            --depth;
        if (depth == 0 && isSymbol(t, ";")) {
            parts.push_back(current);
            current.clear();
            continue;
        }
        current.push_back(t);
    }
    parts.push_back(current);
    return parts;
}

// A statement inside a PL/SQL block: DML and queries are translated as they are; anything else is a
// procedure call, run as a SELECT of the server function of that name.
SqlStatement blockStatement(const Tokens& tokens) {
    const SqlToken& head = tokens.front();
    static const QSet<QString> dml{QStringLiteral("DELETE"), QStringLiteral("INSERT"),
                                   QStringLiteral("UPDATE"), QStringLiteral("SELECT"),
                                   QStringLiteral("MERGE"),  QStringLiteral("WITH")};
    if (head.kind == SqlToken::Word && dml.contains(head.text.toUpper()))
        return StatementWriter(tokens).write();
    QString dotted;
    if (schemaChain(tokens, 0, dotted) < 0 && head.kind != SqlToken::Word)
        throw Error(QStringLiteral("Comando não suportado num bloco PL/SQL: %1").arg(head.text));
    Tokens call;
    call.push_back({SqlToken::Word, QStringLiteral("SELECT")});
    call.push_back({SqlToken::Space, QStringLiteral(" ")});
    call += tokens;
    SqlStatement statement = StatementWriter(call).write();
    statement.returnsRows = false;
    if (schemaChain(tokens, 0, dotted) < 0) {
        // A call of a routine outside the ERP schemas: still a call, with "()" when written without.
        const qsizetype after = nextSignificant(tokens, 1);
        if (after < 0)
            statement.text += QLatin1String("()");
    }
    return statement;
}

} // namespace

namespace {
// True for a string, quoted name or block comment that the text ends inside of.
bool unterminated(const SqlToken& t) {
    if (t.kind == SqlToken::Comment)
        return t.text.startsWith(QLatin1String("/*")) &&
               (t.text.size() < 4 || !t.text.endsWith(QLatin1String("*/")));
    if (t.kind != SqlToken::String && t.kind != SqlToken::QuotedName)
        return false;
    const QChar quote = t.text.front();
    for (qsizetype i = 1; i < t.text.size(); ++i) {
        if (t.text[i] != quote)
            continue;
        if (i + 1 < t.text.size() && t.text[i + 1] == quote)
            ++i; // a doubled quote inside
        else
            return false;
    }
    return true;
}
} // namespace

SqlTranslation SqliteDialect::doTranslate(const QString& oracleText, bool& cacheable) const {
    SqlTranslation result;
    const Tokens all = tokenizeSql(oracleText);
    const Tokens tokens = trimmed(all);
    qsizetype leading = 0; // space and comments trimmed off the front
    while (leading < all.size() && !significant(all[leading]))
        ++leading;
    const qsizetype first = nextSignificant(tokens, 0);
    if (first < 0)
        return result;

    // SET ROLE role IDENTIFIED BY password: the password leaves the text and travels as a bound value.
    if (isWord(tokens[first], "set")) {
        const qsizetype second = nextSignificant(tokens, first + 1);
        if (second >= 0 && isWord(tokens[second], "role")) {
            cacheable = false;
            const qsizetype roleAt = nextSignificant(tokens, second + 1);
            const qsizetype identified = roleAt >= 0 ? nextSignificant(tokens, roleAt + 1) : -1;
            const qsizetype by = identified >= 0 ? nextSignificant(tokens, identified + 1) : -1;
            const qsizetype passwordAt = by >= 0 ? nextSignificant(tokens, by + 1) : -1;
            if (roleAt < 0 || identified < 0 || !isWord(tokens[identified], "identified") || by < 0 ||
                !isWord(tokens[by], "by") || passwordAt < 0)
                throw Error(QStringLiteral("Comando SET ROLE incompleto: é preciso o papel e a senha."));
            // The password is the rest of the text as written (a quoted one without its quotes).
            qsizetype offset = 0;
            for (qsizetype i = 0; i < leading + passwordAt; ++i)
                offset += all[i].text.size();
            QString password = oracleText.mid(offset).trimmed();
            if (password.endsWith(QLatin1Char(';')))
                password.chop(1);
            password = password.trimmed();
            if (password.size() >= 2 && password.startsWith(QLatin1Char('"')) &&
                password.endsWith(QLatin1Char('"')))
                password = nameText(SqlToken{SqlToken::QuotedName, password});
            SqlStatement statement;
            statement.text = QStringLiteral("SELECT %1(?, ?)").arg(quoted(SqliteDialect::setRoleFunction()));
            statement.binds.push_back({{}, nameText(tokens[roleAt]).toUpper()});
            statement.binds.push_back({{}, password});
            result.statements.push_back(statement);
            return result;
        }
    }

    // A literal, quoted name or comment left open would swallow the rest of the text and run as another
    // statement than the one written: refused. (Only the last token can be open.)
    if (unterminated(all.back()))
        throw Error(QStringLiteral("Texto SQL com literal, nome entre aspas ou comentário sem o fim: %1")
                        .arg(all.back().kind == SqlToken::Comment
                                 ? QStringLiteral("/* ...")
                                 : all.back().text.left(1) + QStringLiteral("...")));

    // PL/SQL anonymous block: BEGIN stmt; stmt; ... END;
    if (isWord(tokens[first], "begin")) {
        Tokens body = tokens.mid(first + 1);
        // Drop the closing "END [;] [/]".
        qsizetype end = body.size();
        while (end > 0 &&
               (!significant(body[end - 1]) || isSymbol(body[end - 1], ";") || isSymbol(body[end - 1], "/")))
            --end;
        if (end == 0 || !isWord(body[end - 1], "end"))
            throw Error(QStringLiteral("Bloco PL/SQL sem END."));
        body = body.mid(0, end - 1);
        for (const Tokens& part : splitStatements(body)) {
            const Tokens statement = trimmed(part);
            if (statement.isEmpty() || (statement.size() == 1 && isWord(statement.front(), "null")))
                continue;
            result.statements.push_back(blockStatement(statement));
        }
        return result;
    }

    // One statement; a trailing ";" is dropped.
    Tokens statement = tokens;
    while (!statement.isEmpty() && (isSymbol(statement.back(), ";") || !significant(statement.back())))
        statement.pop_back();
    result.statements.push_back(StatementWriter(statement).write());
    return result;
}

} // namespace ctb
