/*
 * Builds .xlsx workbooks from a query's rows through libxlsxwriter. WorkbookWriter creates an
 * empty temporary file and has the library build the workbook at that path. On commit it copies
 * the finished file over the target through a QSaveFile. The hidden State owns the library handle,
 * the sheet handles and two number formats created on first use, while the free helpers turn
 * amounts and date-times into the numbers a cell stores. writeQueryWorkbook types each cell by its
 * field's type, and writeTextTypedWorkbook types it by how the field's locale text parses.
 */
#include "forms/workbook.h"

#include "base/errors.h"
#include "db/query.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QSaveFile>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace ctb::xlsx {

namespace {

// Day 0 of the spreadsheet's serial count, which serialOf measures from.
const QDate kZeroDate(1899, 12, 30);

QString writerError(lxw_error error) {
    return QStringLiteral("Erro ao gravar a planilha: %1").arg(QString::fromUtf8(lxw_strerror(error)));
}

// Any library status other than success becomes a thrown Error carrying the library's own message.
void check(lxw_error error) {
    if (error != LXW_NO_ERROR)
        throw Error(writerError(error));
}

} // namespace

double exactAmount(double value) {
    if (value == 0.0)
        return 0.0; // also drops the sign of a negative zero
    if (!std::isfinite(value))
        return value;
    char buffer[32];
    // Printing 15 significant digits and parsing them back rounds the noise away: 0.1 + 0.2 is
    // 0.30000000000000004, printed as "0.3" and read back as the double nearest 0.3.
    std::snprintf(buffer, sizeof buffer, "%.15g", value);
    return std::strtod(buffer, nullptr);
}

double serialOf(const QDateTime& value) {
    // An invalid date-time gives serial 0, the same value writeZeroDateTime writes.
    if (!value.isValid())
        return 0.0;
    qint64 days = kZeroDate.daysTo(value.date());
    // The spreadsheet counts a 29 February 1900 that never was: before March 1900 its numbers are one
    // lower than the plain day count from 30/12/1899.
    if (value.date() < QDate(1900, 3, 1) && value.date() >= QDate(1900, 1, 1))
        --days;
    // 1 January 1900 is 2 days after the zero date, less one gives 1; 1 March 1900 counts 61 and
    // keeps it; a time of 12:00 adds 43200000 / 86400000 = 0.5.
    return double(days) + double(value.time().msecsSinceStartOfDay()) / 86400000.0;
}

// Everything the writer owns, declared in the header only by name; workbook is null once commit
// has handed it to workbook_close.
struct WorkbookWriter::State {
    QString target;
    // QTemporaryFile removes its file when destroyed, so the scratch copy goes with the writer
    // whether or not commit ran.
    QTemporaryFile scratch; // where the writer builds the workbook
    lxw_workbook* workbook = nullptr;
    // Indexed by the numbers addSheet returns.
    std::vector<lxw_worksheet*> sheets;
    lxw_format* dateFormat = nullptr;
    lxw_format* dateTimeFormat = nullptr;

    // An index that addSheet never returned throws instead of reaching the library.
    lxw_worksheet* sheet(int index) const {
        if (index < 0 || index >= int(sheets.size()))
            throw Error(QStringLiteral("Planilha inexistente: %1").arg(index));
        return sheets[size_t(index)];
    }
    // The slot decides identity: the picture is read only on the first call, after which every
    // cell using that slot shares the one format object.
    lxw_format* format(const char* picture, lxw_format*& slot) {
        if (!slot) {
            slot = workbook_add_format(workbook);
            if (!slot)
                throw Error(writerError(LXW_ERROR_MEMORY_MALLOC_FAILED));
            format_set_num_format(slot, picture);
        }
        return slot;
    }
};

WorkbookWriter::WorkbookWriter(QString target) : d(std::make_unique<State>()) {
    d->target = std::move(target);
    d->scratch.setFileTemplate(QDir::tempPath() + QStringLiteral("/ctbreports-XXXXXX.xlsx"));
    // Opening creates the uniquely named file and closing it at once leaves the path for
    // workbook_new, which writes there only at workbook_close.
    if (!d->scratch.open())
        throw Error(QStringLiteral("Não foi possível criar o arquivo temporário da planilha: %1")
                        .arg(d->scratch.errorString()));
    d->scratch.close();
    const QByteArray scratchName = QFile::encodeName(d->scratch.fileName());
    d->workbook = workbook_new(scratchName.constData());
    if (!d->workbook)
        throw Error(writerError(LXW_ERROR_MEMORY_MALLOC_FAILED));
}

WorkbookWriter::~WorkbookWriter() {
    if (d->workbook)
        lxw_workbook_free(d->workbook); // nothing was written: the workbook only lived in memory
}

int WorkbookWriter::addSheet(const QString& name) {
    const QByteArray utf8 = name.toUtf8();
    // An empty name skips validation and passes null, so the library picks its default sheet name.
    if (!name.isEmpty())
        check(workbook_validate_sheet_name(d->workbook, utf8.constData()));
    lxw_worksheet* sheet = workbook_add_worksheet(d->workbook, name.isEmpty() ? nullptr : utf8.constData());
    if (!sheet)
        throw Error(
            QStringLiteral("Erro ao gravar a planilha: não foi possível criar a folha \"%1\".").arg(name));
    d->sheets.push_back(sheet);
    // The first addSheet returns 0, the next 1, in call order.
    return int(d->sheets.size()) - 1;
}

void WorkbookWriter::writeText(int sheet, int row, int column, const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    check(worksheet_write_string(d->sheet(sheet), lxw_row_t(row), lxw_col_t(column), utf8.constData(),
                                 nullptr));
}

void WorkbookWriter::writeNumber(int sheet, int row, int column, double value) {
    if (!std::isfinite(value)) {
        // Not a number a cell can hold: its text instead of a damaged workbook.
        writeText(sheet, row, column, QString::number(value));
        return;
    }
    // exactAmount runs here, so every numeric cell, integers converted to double included, is
    // stored through the 15-digit rounding.
    check(worksheet_write_number(d->sheet(sheet), lxw_row_t(row), lxw_col_t(column), exactAmount(value),
                                 nullptr));
}

void WorkbookWriter::writeDateTime(int sheet, int row, int column, const QDateTime& value) {
    if (!value.isValid()) {
        writeZeroDateTime(sheet, row, column);
        return;
    }
    // Only an exact midnight counts as date-only: 12/05/2020 00:00:00 gets dd/mm/yyyy, while any
    // later time of day gets the date-and-time format.
    const bool withTime = value.time().msecsSinceStartOfDay() != 0;
    lxw_format* format = withTime ? d->format("dd/mm/yyyy hh:mm:ss", d->dateTimeFormat)
                                  : d->format("dd/mm/yyyy", d->dateFormat);
    check(
        worksheet_write_number(d->sheet(sheet), lxw_row_t(row), lxw_col_t(column), serialOf(value), format));
}

void WorkbookWriter::writeZeroDateTime(int sheet, int row, int column) {
    // Serial 0 under the same date-only format slot that writeDateTime uses.
    check(worksheet_write_number(d->sheet(sheet), lxw_row_t(row), lxw_col_t(column), 0.0,
                                 d->format("dd/mm/yyyy", d->dateFormat)));
}

void WorkbookWriter::setColumnWidth(int sheet, int column, double width) {
    // The range runs from column to column, so only that one column changes width.
    check(worksheet_set_column(d->sheet(sheet), lxw_col_t(column), lxw_col_t(column), width, nullptr));
}

void WorkbookWriter::commit() {
    lxw_workbook* workbook = d->workbook;
    d->workbook = nullptr; // closing frees it, whatever the outcome
    // Only here does the library write the whole file to the scratch path; a failure throws before
    // the target is touched.
    check(workbook_close(workbook));

    QFile built(d->scratch.fileName());
    if (!built.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Erro ao gravar a planilha: %1").arg(built.errorString()));
    // QSaveFile writes beside the target and replaces it only at commit(); if an Error is thrown
    // first, its destructor discards the partial file and the old target stays.
    QSaveFile out(d->target);
    if (!out.open(QIODevice::WriteOnly))
        throw Error(
            QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(d->target, out.errorString()));
    char buffer[64 * 1024];
    for (;;) {
        const qint64 n = built.read(buffer, sizeof buffer);
        if (n < 0)
            throw Error(QStringLiteral("Erro ao gravar a planilha: %1").arg(built.errorString()));
        if (n == 0)
            break;
        if (out.write(buffer, n) != n)
            break; // the error is reported by commit below
    }
    // A failed write leaves an error on out, checked first so a short copy is never committed.
    if (out.error() != QFileDevice::NoError || !out.commit())
        throw Error(
            QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(d->target, out.errorString()));
}

// --- the two layouts --------------------------------------------------------------------------------

namespace {

// How exportar_excel2 writes a field, by the field's data type.
enum class CellKind { Float, Integer, DateTime, Text };

struct CellRule {
    TFieldType type;
    CellKind kind;
};

// Types not listed (strings, large objects, unknown) are written as their text.
constexpr CellRule kCellRules[] = {
    {TFieldType::Float, CellKind::Float},
    {TFieldType::Integer, CellKind::Integer},
    {TFieldType::DateTime, CellKind::DateTime},
};

// A linear search of kCellRules; any type missing from the table falls to Text.
CellKind cellKindOf(TFieldType type) {
    for (const CellRule& rule : kCellRules)
        if (rule.type == type)
            return rule.kind;
    return CellKind::Text;
}

// An invalid date-time value becomes the zero date inside writeDateTime.
void writeTypedCell(WorkbookWriter& out, int sheet, int row, int column, const TField& field) {
    switch (cellKindOf(field.dataType())) {
    case CellKind::Float:
        out.writeNumber(sheet, row, column, field.asFloat());
        break;
    case CellKind::Integer:
        out.writeNumber(sheet, row, column, double(field.asInteger()));
        break;
    case CellKind::DateTime:
        out.writeDateTime(sheet, row, column, field.asDateTime());
        break;
    case CellKind::Text:
        out.writeText(sheet, row, column, field.asString());
        break;
    }
}

} // namespace

void writeQueryWorkbook(TQuery& query, const QString& path, int emptySheets) {
    // The check comes before the writer exists, so a closed query leaves path untouched.
    if (!query.isActive())
        throw Error(QStringLiteral("A consulta a exportar não está aberta."));
    WorkbookWriter out(path);
    // "Relatório" is index 0; the empty sheets follow under the library's default names.
    const int sheet = out.addSheet(QStringLiteral("Relatório"));
    for (int i = 0; i < emptySheets; ++i)
        out.addSheet();
    const int fields = query.fieldCount();
    // Rewinds first, and the header comes from field names, so it is written even when there are
    // no rows.
    query.first();
    for (int c = 0; c < fields; ++c)
        out.writeText(sheet, 0, c, query.field(c).fieldName());
    // Row 0 holds the names, so record k lands in row k.
    int row = 0;
    while (!query.eof()) {
        ++row;
        for (int c = 0; c < fields; ++c)
            writeTypedCell(out, sheet, row, c, query.field(c));
        query.next();
    }
    // If any write throws, commit is never reached and the writer's destructor frees the workbook
    // without touching path.
    out.commit();
}

namespace {

// The field's value as text, the way the locale writes it (decimal comma, day/month/year).
QString localeText(const TField& field, const QLocale& locale) {
    if (field.isNull())
        return {};
    switch (field.dataType()) {
    case TFieldType::Float:
        // Rounded first so the text shows 466547,82 under a comma locale instead of binary noise,
        // and without a group separator.
        return locale.toString(exactAmount(field.asFloat()), 'g', 15);
    case TFieldType::Integer:
        return QString::number(field.asInteger());
    case TFieldType::DateTime: {
        const QDateTime value = field.asDateTime();
        return value.time().msecsSinceStartOfDay() == 0
                   ? value.toString(QStringLiteral("dd/MM/yyyy"))
                   : value.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    }
    default:
        return field.asString();
    }
}

// A text read as a date (with or without a time of day) in the module's day/month/year order.
QDateTime dateFromText(const QString& text) {
    static const QString formats[] = {
        QStringLiteral("d/M/yyyy"),
        QStringLiteral("d/M/yyyy H:mm:ss"),
        QStringLiteral("d/M/yyyy H:mm"),
        QStringLiteral("d/M/yy"),
    };
    const QString trimmed = text.trimmed();
    // The formats are tried in order and the first that parses wins: "5/3/2021 14:30" fails the
    // first two and is read by "d/M/yyyy H:mm".
    for (const QString& format : formats) {
        QDateTime value = QDateTime::fromString(trimmed, format);
        if (value.isValid()) {
            // A two-digit year the parse places before 1950 moves a century on: "1/2/49" becomes
            // 2049, while "1/2/50" stays 1950.
            if (format == QStringLiteral("d/M/yy") && value.date().year() < 1950)
                value = value.addYears(100);
            return value;
        }
    }
    return {};
}

} // namespace

void writeTextTypedWorkbook(TQuery& query, const QString& path, int columns) {
    if (!query.isActive())
        throw Error(QStringLiteral("A consulta a exportar não está aberta."));
    QLocale locale;
    // With group separators rejected, "1.234" under a locale that groups with dots is not taken as
    // a number and stays text.
    locale.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    // Zero or a negative count means every field, and a larger count is capped at the query's
    // field count.
    const int n = columns <= 0 ? query.fieldCount() : std::min(columns, query.fieldCount());
    WorkbookWriter out(path);
    const int sheet = out.addSheet();
    std::vector<double> widths(size_t(n), kDefaultColumnWidth);
    // A column widens only when the text is longer than its width, to length plus extra: from
    // 8.43, a 9-character value gives 19, and a 20-character header gives 23, which a later
    // 12-character value leaves alone.
    const auto grow = [&](int column, qsizetype length, int extra) {
        double& width = widths[size_t(column)];
        if (width < double(length)) {
            width = double(length + extra);
            out.setColumnWidth(sheet, column, width);
        }
    };
    query.first();
    int record = 0;
    while (!query.eof()) {
        ++record;
        for (int i = 0; i < n; ++i) {
            const TField& field = query.field(i);
            // Headers are written with the first record, so a query without rows gives an empty
            // sheet.
            if (record == 1) {
                const QString header = field.fieldName();
                grow(i, header.size(), 3);
                out.writeText(sheet, 0, i, header);
            }
            const QString text = localeText(field, locale);
            // Null fields have empty text and never widen their column.
            if (!field.isNull())
                grow(i, text.size(), 10);
            bool isNumber = false;
            // Empty text is not parsed and counts as not a number; integer and float texts parse
            // back, as does any text field that reads as a number.
            const double number = text.isEmpty() ? 0.0 : locale.toDouble(text.trimmed(), &isNumber);
            if (isNumber) {
                // A float field writes its own value rather than the parsed text, so the rounding
                // applies to the full value.
                out.writeNumber(sheet, record, i,
                                field.dataType() == TFieldType::Float ? field.asFloat() : number);
                continue;
            }
            const QDateTime date = text.isEmpty() ? QDateTime() : dateFromText(text);
            if (date.isValid()) {
                out.writeDateTime(sheet, record, i,
                                  field.dataType() == TFieldType::DateTime ? field.asDateTime() : date);
                continue;
            }
            // Anything that parsed as neither, the empty text of a null included, is written as
            // text.
            out.writeText(sheet, record, i, text);
        }
        query.next();
    }
    out.commit();
}

} // namespace ctb::xlsx
