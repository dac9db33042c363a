#pragma once
// The module's statements are written in the ERP server's Oracle dialect. A dialect turns such a text
// into what the engine in use runs: one or more statements with their bind variables made positional.

#include "db/query.h"

#include <QHash>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <memory>

class QSqlDatabase;
class QSqlQuery;

namespace ctb {

// One lexical token of a statement text.
struct SqlToken {
    enum Kind {
        Space,      // white space
        Comment,    // -- to end of line, or /* ... */
        String,     // '...' with '' inside
        QuotedName, // "..."
        Bind,       // :name (a bind variable)
        Number,
        Word,  // identifier or keyword
        Symbol // operators and punctuation, one or two characters
    };
    Kind kind;
    QString text;
};

// Splits a statement text into tokens; concatenating the tokens gives the text back unchanged.
// An unterminated string, quoted name or comment runs to the end of the text.
QVector<SqlToken> tokenizeSql(const QString& text);

// One statement to run. Bind variables become numbered parameters: every occurrence of a name is the
// same parameter `:pN`, so the engine sees equal expressions where the text repeats a name; `binds[N-1]`
// names the query parameter whose value `:pN` takes. Values the translator moved out of the text (such
// as a role password) are positional "?" markers instead, with the value itself in `binds`.
struct SqlStatement {
    struct Bind {
        QString param;  // query parameter name as written (empty when `value` is used)
        QVariant value; // fixed value when `param` is empty
    };
    QString text;
    QVector<Bind> binds;
    // True when the text is a query expected to return rows.
    bool returnsRows = false;
};

// The statements an input text becomes, run in order. A PL/SQL block becomes several.
struct SqlTranslation {
    QVector<SqlStatement> statements;
    // Names of the bind variables in order of first appearance (as first written).
    QStringList paramNames;
    // Names the text writes in double quotes: a result column so named keeps its case, any other
    // comes back in upper case, as the ERP server returns unquoted names.
    QSet<QString> quotedNames;
};

class SqlDialect {
public:
    virtual ~SqlDialect() = default;
    virtual QString name() const = 0;
    // Translates an Oracle statement text (cached by text). Throws ctb::Error for a text it cannot
    // translate.
    SqlTranslation translate(const QString& oracleText) const;
    // The bind variable names of a text in order of first appearance (no translation needed).
    static QStringList paramNamesOf(const QString& text);

    // Statements that make a block of several statements all or nothing: run `begin` first, then
    // `commit` after the last statement, or every text of `rollback` after a failure. Inside a
    // transaction of the caller they neither commit nor end it.
    struct BlockTexts {
        QString begin;
        QString commit;
        QStringList rollback;
    };
    virtual BlockTexts blockTexts() const = 0;

    // Installs on a connection what translated texts rely on besides the server objects (the divisor
    // check that raises Oracle's division-by-zero error). Throws ctb::Error when the engine refuses.
    virtual void prepareConnection(QSqlDatabase& connection) const = 0;
    // The name a result column comes back with: upper case unless the text quotes it.
    static QString columnName(const QString& engineName, const SqlTranslation& translation);

    // A parameter value as the engine takes it (dates become the engine's date representation; on
    // SQLite an empty text is bound as NULL, as the ERP server takes it).
    virtual QVariant toEngineValue(const QVariant& value) const = 0;
    // The declared type of a result column of an executed query, or Unknown when the engine tells
    // none (expression columns).
    virtual TFieldType declaredType(const QSqlQuery& query, int column) const = 0;

protected:
    // The translation itself. `cacheable` is set to false for texts that carry secrets.
    virtual SqlTranslation doTranslate(const QString& oracleText, bool& cacheable) const = 0;

private:
    mutable QMutex m_mutex;
    mutable QHash<QString, SqlTranslation> m_cache;
};

// SQLite with the ERP's server objects installed (dotted lower-case names, Oracle built-ins).
class SqliteDialect final : public SqlDialect {
public:
    QString name() const override { return QStringLiteral("SQLite"); }

    // Name of the server function that enables a role with its password: (role, password).
    static QString setRoleFunction();

    BlockTexts blockTexts() const override;
    void prepareConnection(QSqlDatabase& connection) const override;
    QVariant toEngineValue(const QVariant& value) const override;
    TFieldType declaredType(const QSqlQuery& query, int column) const override;
    // The field type a declared column type stands for (DATE -> DateTime, INTEGER -> Integer...).
    static TFieldType typeOfDeclaration(const QString& declaredType);

protected:
    SqlTranslation doTranslate(const QString& oracleText, bool& cacheable) const override;
};

// The ERP's own schemas, lower-case.
const QStringList& erpSchemas();

} // namespace ctb
