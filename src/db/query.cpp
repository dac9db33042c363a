/*
 * Runs the SQL of a TQuery on the connection of its alias and keeps every fetched row in memory,
 * so fields and navigation read only that stored copy. Both open and execSQL close first,
 * translate the text through the database's dialect and bind markers from the TParam list that
 * setSql rebuilds. open then types each column: a defined type first, else the engine's declared
 * type, else the kind of the values. It registers the query with its database until close. TField
 * reads the query's current row through friend access and converts the stored value with the
 * helpers below, which throw ctb::Error on text that does not convert.
 */
#include "db/query.h"

#include "base/errors.h"
#include "db/database.h"
#include "db/sqldialect.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <charconv>
#include <cmath>
#include <limits>

namespace ctb {

namespace {

// Milliseconds in one day, the unit of the fraction of an engine day number.
constexpr double kMsecsPerDay = 86400000.0;

// Prefers the engine's text, falls back to the driver's, and uses a fixed message when both are
// empty.
QString engineErrorText(const QSqlError& error) {
    QString text = error.databaseText().trimmed();
    const QString driver = error.driverText().trimmed();
    // A refusal of the driver itself (several statements in one text, say) leaves the engine's own
    // text at "not an error": the driver's text is the message then.
    if (text.isEmpty() || text.compare(QLatin1String("not an error"), Qt::CaseInsensitive) == 0)
        text = driver;
    return text.isEmpty() ? QStringLiteral("Erro desconhecido do banco de dados.") : text;
}

// Only built-in integer and floating types count; a number held as text is not a number here and
// goes through parseNumber instead.
bool isNumberType(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

// The type of an expression column from the values it holds: numbers are floats (the server's
// numbers are decimal), text is text, bytes are a large object.
TFieldType typeFromValues(const std::vector<QVector<QVariant>>& rows, int column) {
    // Stays Unknown until the first non-null value sets it; a later value of another kind turns
    // the column into String at once, e.g. 1.5 followed by "abc" gives String.
    TFieldType type = TFieldType::Unknown;
    for (const auto& row : rows) {
        const QVariant& v = row.at(column);
        if (v.isNull())
            continue;
        TFieldType here = TFieldType::String;
        // Any kind not tested below, a bool say, counts as String.
        if (isNumberType(v))
            here = TFieldType::Float;
        else if (v.typeId() == QMetaType::QByteArray)
            here = TFieldType::Blob;
        else if (v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate)
            here = TFieldType::DateTime;
        if (type == TFieldType::Unknown)
            type = here;
        else if (type != here)
            return TFieldType::String;
    }
    // A column with no rows, or with only nulls, becomes String.
    return type == TFieldType::Unknown ? TFieldType::String : type;
}

double parseNumber(const QString& text, const QString& field) {
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok)
        throw Error(QStringLiteral("'%1' não é um valor numérico válido (campo %2).").arg(text, field));
    return value;
}

QDateTime parseDateTime(const QString& text, const QString& field) {
    const QString trimmed = text.trimmed();
    // Formats are tried in order and the first valid parse wins; a day-first text such as
    // dd/MM/yyyy only matches the last two.
    for (const char* format : {"yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss",
                               "yyyy-MM-dd HH:mm", "yyyy-MM-dd", "dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy"}) {
        const QDateTime value = QDateTime::fromString(trimmed, QLatin1String(format));
        if (value.isValid())
            return value;
    }
    throw Error(QStringLiteral("'%1' não é uma data válida (campo %2).").arg(text, field));
}

// Midnight prints as the date alone and any other time with seconds; an invalid value gives an
// empty text.
QString dateTimeText(const QDateTime& value) {
    if (!value.isValid())
        return {};
    if (value.time() == QTime(0, 0))
        return value.toString(QStringLiteral("dd/MM/yyyy"));
    return value.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

// Fifteen significant digits, so a double cleaned by decimalValue prints as its decimal, e.g.
// 466547.82.
QString floatText(double value) {
    return QString::number(value, 'g', 15);
}

// The engine computes a + b and a - b of amounts in binary floating point (466547.82000000007); the
// ERP server's numbers are decimal. A float read from the engine is taken as the double nearest to its
// value at 15 significant digits, the precision a double holds for any decimal. Magnitudes of 10^15 and
// more have no fraction digits left to clean and stay as they are.
double decimalValue(double value) {
    // NaN, infinities and zero pass through unchanged.
    if (!std::isfinite(value) || value == 0.0 || std::fabs(value) >= 1e15)
        return value;
    // Most amounts read are already the double of a decimal with at most two fraction digits (and so
    // of at most 15 digits below 10^13): cheap to recognise, nothing to clean.
    if (std::fabs(value) < 1e13) {
        // Example: 12.5 gives 1250 cents and 1250 / 100 == 12.5, so it is returned untouched.
        // 466547.82000000007 gives 46654782, whose quotient differs from the input, so it goes on
        // to the 15-digit path.
        const double cents = std::nearbyint(value * 100.0);
        if (cents / 100.0 == value)
            return value;
    }
    // Printing 466547.82000000007 with 15 significant digits gives 466547.820000000, which reads
    // back as the double of 466547.82. If from_chars fails, exact keeps the input value.
    char buffer[32];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    double exact = value;
    std::from_chars(buffer, written.ptr, exact);
    return exact;
}

} // namespace

// Julian days begin at noon, so midnight of day N is N - 0.5 and noon is N. The time of day adds
// its share of 86400000 ms. An invalid input gives NaN.
double dateTimeToJulian(const QDateTime& value) {
    if (!value.isValid())
        return std::numeric_limits<double>::quiet_NaN();
    return static_cast<double>(value.date().toJulianDay()) - 0.5 +
           static_cast<double>(value.time().msecsSinceStartOfDay()) / kMsecsPerDay;
}

// Inverse of dateTimeToJulian: adding 0.5 moves the day boundary to midnight, the integer part is
// the day and the fraction becomes milliseconds. NaN or infinity gives an invalid QDateTime.
QDateTime julianToDateTime(double julian) {
    if (!std::isfinite(julian))
        return {};
    const double shifted = julian + 0.5;
    auto day = static_cast<qint64>(std::floor(shifted));
    auto msecs = static_cast<qint64>(std::llround((shifted - static_cast<double>(day)) * kMsecsPerDay));
    // Rounding can yield a whole day, e.g. a fraction of 0.9999999999 rounds to 86400000 ms. That
    // becomes midnight of the next day, since QTime cannot hold 24:00.
    if (msecs >= static_cast<qint64>(kMsecsPerDay)) {
        ++day;
        msecs = 0;
    }
    return QDateTime(QDate::fromJulianDay(day), QTime::fromMSecsSinceStartOfDay(static_cast<int>(msecs)));
}

// ---------------------------------------------------------------------------------------------------
// TParam

void TParam::setAsFloat(double value) {
    // Each setter fixes the type along with the value; runStatement rejects only a parameter whose
    // type is still Unknown.
    m_type = TFieldType::Float;
    m_value = value;
}
void TParam::setAsInteger(qint32 value) {
    m_type = TFieldType::Integer;
    m_value = value;
}
void TParam::setAsString(const QString& value) {
    m_type = TFieldType::String;
    // A null QString becomes an empty one, so setAsString binds an empty text rather than null.
    m_value = value.isNull() ? QString(QLatin1String("")) : value;
}
void TParam::setAsDate(const QDate& value) {
    setAsDateTime(value.startOfDay());
}
void TParam::setAsDateTime(const QDateTime& value) {
    m_type = TFieldType::DateTime;
    // An invalid date-time binds null but still marks the parameter as given, with type DateTime.
    m_value = value.isValid() ? QVariant(value) : QVariant();
}
void TParam::setAsBlob(const QByteArray& value) {
    m_type = TFieldType::Blob;
    // Null bytes become empty bytes, as with setAsString.
    m_value = value.isNull() ? QByteArray("") : value;
}
void TParam::assign(const TParam& other) {
    m_type = other.m_type;
    m_value = other.m_value;
}

void TParam::clear() {
    // A parameter that was never set gets type String, so runStatement accepts it and binds null
    // instead of reporting a missing value.
    if (m_type == TFieldType::Unknown)
        m_type = TFieldType::String;
    m_value = QVariant();
}

// ---------------------------------------------------------------------------------------------------
// Field values: conversions of a stored value (never null here) for a field of a given type.

namespace {

// A date-time reads as its engine day number, so asFloat on a date at midnight gives N - 0.5. Any
// other value goes through text.
double floatOf(const QVariant& raw, const QString& name) {
    if (isNumberType(raw))
        return raw.toDouble();
    if (raw.typeId() == QMetaType::QDateTime)
        return dateTimeToJulian(raw.toDateTime());
    return parseNumber(raw.toString(), name);
}

qint32 integerOf(const QVariant& raw, const QString& name) {
    double value = 0;
    // Integer variants convert exactly. Anything else is rounded half away from zero, e.g. 2.5
    // gives 3 and -2.5 gives -3; text such as "7" goes through parseNumber.
    if (raw.typeId() == QMetaType::LongLong || raw.typeId() == QMetaType::Int)
        value = static_cast<double>(raw.toLongLong());
    else
        value = std::round(floatOf(raw, name));
    // Checked in double before the cast, which would be undefined out of range; 3e9 throws.
    if (value > std::numeric_limits<qint32>::max() || value < std::numeric_limits<qint32>::min())
        throw Error(QStringLiteral("Valor fora da faixa de inteiros (campo %1).").arg(name));
    return static_cast<qint32>(value);
}

// A bare date becomes its midnight, a number is taken as an engine day number, and text is parsed
// with parseDateTime's formats.
QDateTime dateTimeOf(const QVariant& raw, const QString& name) {
    if (raw.typeId() == QMetaType::QDateTime)
        return raw.toDateTime();
    if (raw.typeId() == QMetaType::QDate)
        return raw.toDate().startOfDay();
    if (isNumberType(raw))
        return julianToDateTime(raw.toDouble());
    return parseDateTime(raw.toString(), name);
}

QString stringOf(const QVariant& raw, TFieldType type, const QString& name) {
    switch (type) {
    case TFieldType::DateTime:
        return dateTimeText(dateTimeOf(raw, name));
    case TFieldType::Integer:
        // An Integer field prints through integerOf, so 2.6 stored in it shows as 3; text stored
        // in it is shown as it is.
        return isNumberType(raw) ? QString::number(integerOf(raw, name)) : raw.toString();
    case TFieldType::Blob:
        return QString::fromUtf8(raw.toByteArray());
    default:
        // Doubles in any other field print with 15 significant digits.
        if (raw.typeId() == QMetaType::Double || raw.typeId() == QMetaType::Float)
            return floatText(raw.toDouble());
        return raw.toString();
    }
}

// Stored bytes stay as they are; any other value is its field text in UTF-8.
QByteArray bytesOf(const QVariant& raw, TFieldType type, const QString& name) {
    if (raw.typeId() == QMetaType::QByteArray)
        return raw.toByteArray();
    return stringOf(raw, type, name).toUtf8();
}

// A failing conversion throws through TField::value, while cell catches it.
QVariant typedOf(const QVariant& raw, TFieldType type, const QString& name) {
    switch (type) {
    case TFieldType::Integer:
        return integerOf(raw, name);
    case TFieldType::Float:
        return floatOf(raw, name);
    case TFieldType::DateTime:
        return dateTimeOf(raw, name);
    case TFieldType::Blob:
        return bytesOf(raw, type, name);
    default:
        return stringOf(raw, type, name);
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// TField

const QVariant* TField::current() const {
    // A closed or empty query has no current value, so every reader returns its null form.
    // Navigation keeps m_row within the rows while there are any.
    if (!m_query->m_active || m_query->m_rows.empty())
        return nullptr;
    const QVariant& raw = m_query->m_rows.at(static_cast<size_t>(m_query->m_row)).at(m_index);
    return raw.isNull() ? nullptr : &raw;
}

bool TField::isNull() const {
    return current() == nullptr;
}

QVariant TField::value() const {
    const QVariant* raw = current();
    return raw == nullptr ? QVariant() : typedOf(*raw, m_type, m_name);
}

QString TField::asString() const {
    const QVariant* raw = current();
    return raw == nullptr ? QString() : stringOf(*raw, m_type, m_name);
}

double TField::asFloat() const {
    const QVariant* raw = current();
    return raw == nullptr ? 0.0 : floatOf(*raw, m_name);
}

qint32 TField::asInteger() const {
    const QVariant* raw = current();
    return raw == nullptr ? 0 : integerOf(*raw, m_name);
}

QDateTime TField::asDateTime() const {
    const QVariant* raw = current();
    return raw == nullptr ? QDateTime() : dateTimeOf(*raw, m_name);
}

QByteArray TField::asBytes() const {
    const QVariant* raw = current();
    return raw == nullptr ? QByteArray() : bytesOf(*raw, m_type, m_name);
}

// ---------------------------------------------------------------------------------------------------
// TQuery

TQuery::TQuery(QObject* owner) : QObject(owner) {}

TQuery::~TQuery() {
    // Drops the registration made by open, so the database is not left holding this query after it
    // is destroyed.
    if (m_openOn != nullptr)
        m_openOn->unregisterDataset(this);
    m_openOn = nullptr;
}

void TQuery::setDatabaseName(const QString& alias) {
    // Closing first means a later open registers with the database of the new alias.
    close();
    m_databaseName = alias;
}

void TQuery::setSql(const QStringList& lines) {
    close();
    m_sql = lines;
    rebuildParams();
}

void TQuery::addSql(const QString& line) {
    // Works on a copy so that setSql still closes the query and rebuilds the parameters.
    QStringList lines = m_sql;
    lines.push_back(line);
    setSql(lines);
}

void TQuery::rebuildParams() {
    std::vector<std::unique_ptr<TParam>> params;
    for (const QString& name : SqlDialect::paramNamesOf(m_sql.join(QLatin1Char('\n')))) {
        auto param = std::make_unique<TParam>(name);
        // A parameter that stays keeps its value.
        if (const TParam* old = findParam(name))
            param->assign(*old);
        params.push_back(std::move(param));
    }
    m_params = std::move(params);
}

TParam* TQuery::findParam(const QString& name) {
    for (auto& param : m_params)
        if (param->name().compare(name, Qt::CaseInsensitive) == 0)
            return param.get();
    return nullptr;
}

TParam& TQuery::paramByName(const QString& name) {
    if (TParam* param = findParam(name))
        return *param;
    throw Error(QStringLiteral("Parâmetro '%1' não encontrado.").arg(name));
}

void TQuery::defineField(const QString& name, TFieldType type) {
    // A repeated name, in any case, replaces the type instead of adding an entry, so open finds at
    // most one match.
    for (auto& defined : m_defined)
        if (defined.first.compare(name, Qt::CaseInsensitive) == 0) {
            defined.second = type;
            return;
        }
    m_defined.push_back({name, type});
}

TDatabase& TQuery::database() const {
    // Looked up on every open and execSQL, so a new alias takes effect at the next run.
    TDatabase* db = TDatabase::findDatabase(m_databaseName);
    if (db == nullptr)
        throw Error(QStringLiteral("Banco de dados '%1' desconhecido.").arg(m_databaseName));
    return *db;
}

namespace {

// Runs one translated statement on the connection, binding its markers from the query's parameters.
void runStatement(QSqlQuery& q, const SqlStatement& statement, const SqlDialect& dialect, TQuery& owner) {
    // Forward-only, because each row is copied once into the query and never revisited through the
    // engine's cursor.
    q.setForwardOnly(true);
    if (!q.prepare(statement.text))
        throw Error(engineErrorText(q.lastError()));
    for (qsizetype k = 0; k < statement.binds.size(); ++k) {
        const SqlStatement::Bind& bind = statement.binds[k];
        // A bind with no parameter name carries its own value and is bound by position.
        if (bind.param.isEmpty()) {
            q.addBindValue(dialect.toEngineValue(bind.value));
            continue;
        }
        TParam& param = owner.paramByName(bind.param);
        // A parameter that was never set stops the run; one emptied with clear binds null.
        if (param.dataType() == TFieldType::Unknown)
            throw Error(QStringLiteral("Nenhum valor para o parâmetro '%1'.").arg(param.name()));
        // Bound by name: the driver then gives the value to every occurrence of the marker.
        q.bindValue(QStringLiteral(":p%1").arg(k + 1), dialect.toEngineValue(param.value()));
    }
    if (!q.exec())
        throw Error(engineErrorText(q.lastError()));
}

// The query's text in the engine's dialect; a text with no statement at all is an error.
SqlTranslation translateForEngine(TDatabase& db, const QStringList& sql) {
    // The lines are joined with '\n' before translation, so a statement may span several lines.
    SqlTranslation translation = db.dialect().translate(sql.join(QLatin1Char('\n')));
    if (translation.statements.isEmpty())
        throw Error(QStringLiteral("Nenhum comando SQL para executar."));
    return translation;
}

} // namespace

void TQuery::open() {
    // Closing first drops a previous run. If anything below throws, the query stays closed,
    // because the members are filled only at the end.
    close();
    TDatabase& db = database();
    QSqlDatabase connection = db.connection();
    const SqlTranslation translation = translateForEngine(db, m_sql);

    std::vector<QVector<QVariant>> rows;
    std::vector<TField> fields;
    {
        QSqlQuery q(connection);
        // Statements before the last run for their effects; the last one gives the rows.
        for (qsizetype s = 0; s < translation.statements.size(); ++s) {
            runStatement(q, translation.statements[s], db.dialect(), *this);
            // finish releases a statement's results before the same QSqlQuery runs the next one;
            // the last statement keeps its results for reading.
            if (s + 1 < translation.statements.size())
                q.finish();
        }
        const QSqlRecord record = q.record();
        const int columns = record.count();
        QVector<TFieldType> declared(columns, TFieldType::Unknown);
        for (int c = 0; c < columns; ++c)
            declared[c] = db.dialect().declaredType(q, c);
        while (q.next()) {
            QVector<QVariant> row(columns);
            for (int c = 0; c < columns; ++c)
                row[c] = q.value(c);
            rows.push_back(std::move(row));
        }
        // A failure while fetching ends next() early; without this check a partial result would
        // pass as complete.
        if (q.lastError().isValid())
            throw Error(engineErrorText(q.lastError()));
        for (int c = 0; c < columns; ++c) {
            const QString name = SqlDialect::columnName(record.fieldName(c), translation);
            // Precedence: a defineField declaration, then the engine's declared type, then the
            // kind of the fetched values.
            TFieldType type = declared[c];
            for (const auto& defined : m_defined)
                if (defined.first.compare(name, Qt::CaseInsensitive) == 0)
                    type = defined.second;
            if (type == TFieldType::Unknown)
                type = typeFromValues(rows, c);
            // Only Double values of a Float column are cleaned; integers and text in it stay as
            // fetched and are converted when read.
            if (type == TFieldType::Float)
                for (auto& row : rows)
                    if (row[c].typeId() == QMetaType::Double)
                        row[c] = decimalValue(row[c].toDouble());
            // Each field holds a pointer to this query and reads the current row through it, so
            // fields own no data.
            fields.emplace_back(this, c, name, type);
        }
    }
    m_rows = std::move(rows);
    m_fields = std::move(fields);
    m_active = true;
    m_openOn = &db;
    db.registerDataset(this);
    m_row = 0;
    m_bof = true;
    // The cursor starts on row 0 with bof set, and eof is set at once when there are no rows, so a
    // loop while !eof() does not run.
    m_eof = m_rows.empty();
    emit opened();
}

void TQuery::close() {
    // Returns at once on a closed query, so closed is emitted only when a query was open.
    if (!m_active)
        return;
    if (m_openOn != nullptr)
        m_openOn->unregisterDataset(this);
    m_openOn = nullptr;
    m_active = false;
    m_rows.clear();
    m_fields.clear();
    m_row = 0;
    m_bof = true;
    m_eof = true;
    emit closed();
}

void TQuery::execSQL() {
    close();
    TDatabase& db = database();
    QSqlDatabase connection = db.connection();
    const SqlTranslation translation = translateForEngine(db, m_sql);
    int affected = 0;
    QSqlQuery q(connection);
    // A block is all or nothing, as on the ERP server: its statements run under one savepoint.
    const bool block = translation.statements.size() > 1;
    const SqlDialect::BlockTexts savepoint = db.dialect().blockTexts();
    // Runs a fixed text, the savepoint begin or commit, and throws with the engine's text on
    // failure.
    auto plain = [&q](const QString& sql) {
        if (!q.exec(sql))
            throw Error(engineErrorText(q.lastError()));
        q.finish();
    };
    if (block)
        plain(savepoint.begin);
    try {
        for (const SqlStatement& statement : translation.statements) {
            runStatement(q, statement, db.dialect(), *this);
            // Step through any rows so a call made by SELECT runs to its end.
            while (q.isSelect() && q.next()) {
            }
            if (q.lastError().isValid())
                throw Error(engineErrorText(q.lastError()));
            if (!q.isSelect())
                affected += std::max(0, q.numRowsAffected());
            q.finish();
        }
    } catch (...) {
        // The undo texts run without checking their results, so the original error is the one
        // rethrown. A single statement has no savepoint and nothing to undo.
        if (block) {
            q.finish();
            for (const QString& undo : savepoint.rollback)
                q.exec(undo);
        }
        throw;
    }
    if (block)
        plain(savepoint.commit);
    // Set only on success; a failed run keeps the previous count.
    m_rowsAffected = affected;
}

void TQuery::moveTo(int row) {
    // Callers set bof and eof before moving; the signal carries the new 1-based number.
    m_row = row;
    emit cursorMoved(recNo());
}

void TQuery::first() {
    m_bof = true;
    m_eof = m_rows.empty();
    moveTo(0);
}

void TQuery::next() {
    // On the last row eof is set and the cursor stays put, so a read-then-next loop ends after
    // reading the last row once.
    if (m_rows.empty() || m_row + 1 >= static_cast<int>(m_rows.size())) {
        m_eof = true;
        return;
    }
    m_bof = false;
    moveTo(m_row + 1);
}

void TQuery::prior() {
    // On the first row bof is set and the cursor stays put, mirroring next.
    if (m_row <= 0) {
        m_bof = true;
        return;
    }
    m_eof = false;
    moveTo(m_row - 1);
}

void TQuery::last() {
    m_eof = true;
    // On an empty result both flags end up set and the cursor stays at 0.
    m_bof = m_rows.empty();
    moveTo(m_rows.empty() ? 0 : static_cast<int>(m_rows.size()) - 1);
}

void TQuery::setRecNo(int recNo) {
    if (m_rows.empty())
        return;
    // Example with 3 rows: 0 or less goes to the first row, and 99 goes to the third (index 2).
    // Unlike next and prior, this clears both bof and eof.
    const int row = std::clamp(recNo, 1, static_cast<int>(m_rows.size())) - 1;
    m_bof = false;
    m_eof = false;
    moveTo(row);
}

TField* TQuery::findField(const QString& name) {
    for (TField& field : m_fields)
        if (field.fieldName().compare(name, Qt::CaseInsensitive) == 0)
            return &field;
    return nullptr;
}

TField& TQuery::fieldByName(const QString& name) {
    // The closed check comes first, so the message tells a closed query apart from a missing
    // field.
    if (!m_active)
        throw Error(QStringLiteral("Operação não permitida com a consulta fechada (campo %1).").arg(name));
    if (TField* field = findField(name))
        return *field;
    throw Error(QStringLiteral("Campo '%1' não encontrado.").arg(name));
}

QVariant TQuery::cell(int row, int column) const {
    // Out-of-range cells, like nulls, give an empty QVariant.
    if (!m_active || row < 0 || row >= static_cast<int>(m_rows.size()) || column < 0 ||
        column >= static_cast<int>(m_fields.size()))
        return {};
    const QVariant& raw = m_rows.at(static_cast<size_t>(row)).at(column);
    if (raw.isNull())
        return {};
    const TField& field = m_fields.at(static_cast<size_t>(column));
    // Converted on each call from the stored value, using the field's type.
    try {
        return typedOf(raw, field.dataType(), field.fieldName());
    } catch (const Error&) {
        return raw; // a value that does not convert is shown as stored
    }
}

} // namespace ctb
