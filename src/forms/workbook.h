#pragma once
// Office Open XML workbooks of a query's rows, as the print form's spreadsheet exports and the batch
// runs write them. A workbook is built in a temporary file and copied into place only when complete,
// through a file written beside the target and renamed over it: a failure never leaves a half-written
// file and never destroys the one that was there.

#include <QDateTime>
#include <QString>

#include <memory>

namespace ctb {

class TQuery;

namespace xlsx {

// Column width of a fresh worksheet, in characters (the spreadsheet's default).
inline constexpr double kDefaultColumnWidth = 8.43;

// An amount as the spreadsheet stores it: the double nearest to the value's first 15 significant
// digits, so binary noise (466547.82000000007) never reaches a cell.
double exactAmount(double value);

// The spreadsheet's serial day number of a date-time (days since 30/12/1899, the time of day as the
// fraction; the first two months of 1900 follow the spreadsheet's own count). An invalid date-time is
// the zero date-time, 0.
double serialOf(const QDateTime& value);

// One workbook being written. Cells are addressed by 0-based sheet, row and column. Every call throws
// ctb::Error when the writer refuses (a text longer than a cell holds, a bad sheet name, no memory).
class WorkbookWriter {
public:
    // Nothing is written at `target` until commit().
    explicit WorkbookWriter(QString target);
    ~WorkbookWriter();
    WorkbookWriter(const WorkbookWriter&) = delete;
    WorkbookWriter& operator=(const WorkbookWriter&) = delete;

    // Appends a worksheet; an empty name gives the default one ("Sheet2" for the second). Returns its
    // index.
    int addSheet(const QString& name = {});
    void writeText(int sheet, int row, int column, const QString& text);
    void writeNumber(int sheet, int row, int column, double value);
    // A date-time cell: the serial number with the date format (and the time when it has one).
    void writeDateTime(int sheet, int row, int column, const QDateTime& value);
    // A date-time cell of the zero date-time (a null date).
    void writeZeroDateTime(int sheet, int row, int column);
    void setColumnWidth(int sheet, int column, double width);

    // Writes the workbook and puts it in place of the target. Throws ctb::Error, leaving the target as
    // it was, when anything fails.
    void commit();

private:
    struct State;
    std::unique_ptr<State> d;
};

// The layout of exportar_excel2: worksheet "Relatório" with the field names in row 1 and one row per
// record, each cell typed by its field's type (float, integer, date-time; anything else as its text;
// a null number reads as 0, a null date as the zero date-time), followed by `emptySheets` empty
// worksheets under default names. Reads the query from its first row and leaves it after the last.
void writeQueryWorkbook(TQuery& query, const QString& path, int emptySheets = 1);

// The layout of exportar_excel: the first `columns` fields (all when 0) on one worksheet, each cell
// typed by what its text looks like under the current locale (a number, else a date, else text), the
// column widths grown to fit headers (length + 3) and values (length + 10). No header when the query
// has no rows.
void writeTextTypedWorkbook(TQuery& query, const QString& path, int columns);

} // namespace xlsx
} // namespace ctb
