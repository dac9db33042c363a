#pragma once
// The module's statements are written in the ERP server's Oracle dialect. A dialect turns such a text
// into what the engine in use runs: one or more statements with their bind variables made positional.

#include "db/query.h"

#include <QHash>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <memory>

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

// One statement to run. Bind variables are replaced by positional "?" markers; `binds` tells, for each
// marker in order, the name of the query parameter whose value it takes, or (for values the translator
// moved out of the text, such as a role password) the value itself.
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
