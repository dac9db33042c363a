#pragma once
// Short-lived query objects on a database alias, in the manner of the ERP's forms: SQL text as lines,
// parameters by name, rows fetched on open and read through typed fields.

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <memory>
#include <vector>

namespace ctb {

class TDatabase;
class TQuery;

// Types a field or parameter can have.
enum class TFieldType { Unknown, Integer, Float, DateTime, String, Blob };

// Conversions between date-times and the engine's day numbers (Julian day numbers on SQLite:
// midnight has the fraction .5). Local wall-clock time is stored as is, without a time zone.
double dateTimeToJulian(const QDateTime& value);
QDateTime julianToDateTime(double julian);

// One bind parameter of a query, found by name in the SQL text.
class TParam {
public:
    explicit TParam(QString name) : m_name(std::move(name)) {}
    const QString& name() const { return m_name; }
    TFieldType dataType() const { return m_type; }
    bool isNull() const { return m_value.isNull(); }
    // The value as bound: double, qint32, QString, QDateTime, QByteArray, or a null QVariant.
    const QVariant& value() const { return m_value; }

    void setAsFloat(double value);
    void setAsInteger(qint32 value);
    void setAsString(const QString& value);
    void setAsDate(const QDate& value); // midnight of that day
    void setAsDateTime(const QDateTime& value);
    void setAsBlob(const QByteArray& value);
    void clear(); // binds null
    // Takes type and value of another parameter (the name stays).
    void assign(const TParam& other);

private:
    QString m_name;
    TFieldType m_type = TFieldType::Unknown;
    QVariant m_value;
};

// One column of an open query, reading the query's current row.
class TField {
public:
    TField(const TQuery* query, int index, QString name, TFieldType type)
        : m_query(query), m_index(index), m_name(std::move(name)), m_type(type) {}
    const QString& fieldName() const { return m_name; }
    int index() const { return m_index; }
    TFieldType dataType() const { return m_type; }

    bool isNull() const;
    // The current row's value in the field's type (double, qint32, QDateTime, QString, QByteArray),
    // null QVariant for a null.
    QVariant value() const;
    // Null reads as "", 0, an invalid date-time and empty bytes. Reading text as a number or date that
    // does not convert throws ctb::Error.
    QString asString() const;
    double asFloat() const;
    qint32 asInteger() const;
    QDateTime asDateTime() const;
    QByteArray asBytes() const;

private:
    const QVariant* current() const; // the current row's stored value, nullptr for null
    const TQuery* m_query;
    int m_index;
    QString m_name;
    TFieldType m_type;
};

class TQuery : public QObject {
    Q_OBJECT
public:
    explicit TQuery(QObject* owner = nullptr);
    ~TQuery() override; // closes

    // Alias of the session object, matched without regard to case. Default "Data_Base".
    QString databaseName() const { return m_databaseName; }
    void setDatabaseName(const QString& alias);

    // SQL text as lines. Changing it closes the query and rebuilds the parameter list from the bind
    // variables of the text (values of names that stay are kept).
    const QStringList& sql() const { return m_sql; }
    void setSql(const QStringList& lines);
    void setSqlText(const QString& text) { setSql(text.split(QLatin1Char('\n'))); }
    void clearSql() { setSql({}); }
    void addSql(const QString& line);

    // Parameters in order of first appearance. paramByName matches without regard to case and throws
    // ctb::Error for an unknown name. Every occurrence of a name in the statement takes its value.
    int paramCount() const { return static_cast<int>(m_params.size()); }
    TParam& param(int index) { return *m_params.at(static_cast<size_t>(index)); }
    TParam& paramByName(const QString& name);
    TParam* findParam(const QString& name);

    // Declares the type of a column before opening (like a persistent field); overrides what the
    // engine reports. Kept across close/open and SQL changes.
    void defineField(const QString& name, TFieldType type);

    // Runs the statement and fetches all its rows; the cursor is on the first row. Throws ctb::Error
    // with the engine's error text on failure (the query stays closed).
    void open();
    void close();
    // Runs a statement that returns no rows (or a block of statements, run in order).
    void execSQL();
    bool isActive() const { return m_active; }
    // Rows changed by the last execSQL.
    int rowsAffected() const { return m_rowsAffected; }

    // Navigation over the fetched rows.
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    void first();
    void next();
    void prior();
    void last();
    int recordCount() const { return m_active ? static_cast<int>(m_rows.size()) : 0; }
    // 1-based number of the current row; 0 when there are no rows.
    int recNo() const { return m_rows.empty() ? 0 : m_row + 1; }
    // Moves to the 1-based row number (clamped to the rows there are).
    void setRecNo(int recNo);
    bool isEmpty() const { return m_rows.empty(); }

    // Fields of the open query. fieldByName matches without regard to case and throws ctb::Error
    // when the query is closed or has no such field.
    int fieldCount() const { return static_cast<int>(m_fields.size()); }
    TField& field(int index) { return m_fields.at(static_cast<size_t>(index)); }
    const TField& field(int index) const { return m_fields.at(static_cast<size_t>(index)); }
    TField& fieldByName(const QString& name);
    TField* findField(const QString& name);

    // Raw stored value of a cell (already converted to the field's type); for models and devices.
    QVariant cell(int row, int column) const;

signals:
    // Emitted after open(), after close() of an open query, and when the cursor moves.
    void opened();
    void closed();
    void cursorMoved(int recNo);

private:
    friend class TField;
    TDatabase& database() const;
    void rebuildParams();
    void moveTo(int row);

    QString m_databaseName = QStringLiteral("Data_Base");
    QStringList m_sql;
    std::vector<std::unique_ptr<TParam>> m_params;
    QVector<QPair<QString, TFieldType>> m_defined;
    std::vector<TField> m_fields;
    std::vector<QVector<QVariant>> m_rows;
    TDatabase* m_openOn = nullptr;
    int m_row = 0;
    bool m_active = false;
    bool m_eof = true;
    bool m_bof = true;
    int m_rowsAffected = 0;
};

} // namespace ctb
