#pragma once
// Running a statement form without a window, for scripts and for checking figures. The form fills its
// parameter controls from the run's options and runs its statements and layout rules exactly as its
// Visualiza does; the run then writes the report as PDF and/or every row of the statements as JSON.
// Messages the form would show go to stderr instead; any failure ends with a non-zero status and leaves
// no file half-written.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

#include <functional>

namespace ctb {
class TQuery;
class TppReport;
} // namespace ctb

namespace ctb::statements {

struct BatchOptions {
    int company = 0;
    // The statement's own options by name without the dashes ("from", "to", "breakdown"); a switch
    // without a value is present with an empty text.
    QMap<QString, QString> values;
    QString pdfFile;
    QString jsonFile;
    QString xlsxFile; // the main query's rows as the spreadsheet export writes them
};

// What a statement form offers a batch run.
class BatchStatement {
public:
    virtual ~BatchStatement();
    // Opens what the form opens when it is shown (the company list) and sets the parameter controls
    // from the options. An option that cannot be used throws ctb::Error naming it.
    virtual void batchSetParameters(const BatchOptions& options) = 0;
    // Runs the statements and applies the layout switches, as Visualiza does before the preview. False
    // when the run ended with its own message (no data for the parameters, a parameter missing); the
    // message has already gone to the dialog service.
    virtual bool batchRun() = 0;
    // The statements whose rows the JSON file holds, in the file's order; each is named by its
    // objectName.
    virtual QList<TQuery*> batchQueries() const = 0;
    // The report the form prints.
    virtual TppReport& batchReport() = 0;
    // The statement whose rows the workbook holds: the first of batchQueries unless the form says
    // otherwise.
    virtual TQuery* batchMainQuery() const;
};

// Runs the form: parameters, statements, then the PDF file, the workbook (the main query's rows, as the
// print form's spreadsheet export writes them, without asking anything) and the JSON file (each
// written beside its target and renamed into place only once complete). Every message goes to stderr,
// prefixed with `program`; a database error is shown as the server's message for it. Returns the process
// status: 0 on success, 1 when the run ended with a message or an error (nothing is written then).
int runBatch(BatchStatement& form, const BatchOptions& options, const QString& program);

// The open queries' rows as one JSON object: {"Name": [{"COLUMN": value, ...}, ...], ...}. Keys are the
// column names as the server returns them, in column order; numbers are JSON numbers on their decimal
// value (15 significant digits, so no binary noise), nulls null, dates ISO text ("2026-01-31", with
// "T12:30:00" when there is a time of day), texts strings, large objects base64 text.
QByteArray queriesJson(const QList<TQuery*>& queries);
// Writes queriesJson to a file, beside the target first and renamed into place when complete. Throws
// ctb::Error.
void writeQueriesJson(const QString& fileName, const QList<TQuery*>& queries);

// A number as JSON writes it: the shortest text that reads back as the value's 15-significant-digit
// decimal ("0.1", "466547.82", "-3", "1e+21"); non-finite values are written null.
QByteArray jsonNumber(double value);

// The server's message for a raw database error (vorta.pkg_erro.mensagem_erro), or the raw text
// itself when the server cannot be asked.
QString serverErrorMessage(const QString& rawError);

} // namespace ctb::statements
