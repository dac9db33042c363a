/*
 * Carries a statement form through a windowless run and turns its open queries into JSON. runBatch
 * installs a dialog service that writes to stderr for the length of the run. It then has the form
 * set its parameters and run, and writes the PDF through the form's report, the workbook from the
 * main query and the JSON text built beforehand. queriesJson reads every row by number and formats
 * each cell by its field type through jsonValue, jsonText and jsonNumber. Failures arrive as
 * exceptions and end as status 1, with a database error translated by serverErrorMessage.
 */
#include "statements/common/statementbatch.h"

#include "base/dialogservice.h"
#include "base/errors.h"
#include "db/query.h"
#include "forms/workbook.h"
#include "report/report.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QSaveFile>

#include <charconv>
#include <cmath>
#include <cstdio>

namespace ctb::statements {

BatchStatement::~BatchStatement() = default;

namespace {

// The dialog service of a batch run: what a window would show goes to stderr, and nothing waits for
// an answer (a message takes its default button, file and print dialogs are cancelled).
class StderrDialogs : public DialogService {
public:
    explicit StderrDialogs(QString program) : m_program(std::move(program)) {}
    // Echoes the text prefixed with the program name, then answers in the user's place: the
    // request's default button when it has one, otherwise Ok if it is offered and Cancel if not.
    QMessageBox::StandardButton message(const MessageRequest& request) override {
        std::fprintf(stderr, "%s: %s\n", qPrintable(m_program), request.text.toLocal8Bit().constData());
        if (request.defaultButton != QMessageBox::NoButton)
            return request.defaultButton;
        return request.buttons.testFlag(QMessageBox::Ok) ? QMessageBox::Ok : QMessageBox::Cancel;
    }
    // An empty file name and a false print answer act as cancelled dialogs, and the beep does
    // nothing.
    QString fileName(const FileRequest&) override { return {}; }
    bool print(const PrintRequest&) override { return false; }
    void beep() override {}

private:
    QString m_program;
};

// Installs a dialog service for a scope and puts the one in force before back afterwards.
class DialogScope {
public:
    // Keeps the service in force before installing the new one, so the destructor restores it even
    // when the scope is left by an exception.
    explicit DialogScope(DialogService& service) : m_previous(&dialogs()) { setDialogService(&service); }
    ~DialogScope() { setDialogService(m_previous); }
    DialogScope(const DialogScope&) = delete;
    DialogScope& operator=(const DialogScope&) = delete;

private:
    DialogService* m_previous;
};

QByteArray jsonText(const QString& text) {
    // QJsonValue's own writer quotes and escapes the text.
    QByteArray quoted = QJsonDocument(QJsonArray{QJsonValue(text)}).toJson(QJsonDocument::Compact);
    // Strips the array's brackets but keeps the quotes: a"b becomes ["a\"b"], and then "a\"b".
    return quoted.mid(1, quoted.size() - 2);
}

QByteArray jsonValue(TFieldType type, const QVariant& value) {
    // A null or invalid value is null whatever the type. A date-time at exactly midnight is
    // written as a date alone.
    if (value.isNull() || !value.isValid())
        return QByteArrayLiteral("null");
    switch (type) {
    case TFieldType::Integer:
        return QByteArray::number(value.toLongLong());
    case TFieldType::Float:
        return jsonNumber(value.toDouble());
    case TFieldType::DateTime: {
        const QDateTime when = value.toDateTime();
        if (!when.isValid())
            return QByteArrayLiteral("null");
        const QString iso = when.time() == QTime(0, 0)
                                ? when.date().toString(Qt::ISODate)
                                : when.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss"));
        return jsonText(iso);
    }
    case TFieldType::Blob:
        return jsonText(QString::fromLatin1(value.toByteArray().toBase64()));
    case TFieldType::String:
    case TFieldType::Unknown:
        break;
    }
    // For string and unknown columns, a value that converts to a number is written as a number
    // unless it is held as text, so a string column holding 42 stays "42".
    bool isNumber = false;
    const double number = value.toDouble(&isNumber);
    if (isNumber && value.typeId() != QMetaType::QString)
        return jsonNumber(number);
    return jsonText(value.toString());
}

} // namespace

QByteArray jsonNumber(double value) {
    if (!std::isfinite(value))
        return QByteArrayLiteral("null");
    // The value's 15-significant-digit decimal, then the shortest text that reads back as exactly that.
    char buffer[64];
    auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    double decimal = 0;
    // For example, 0.1 + 0.2 (0.30000000000000004) becomes 0.3 at 15 digits and is written as 0.3.
    std::from_chars(buffer, written.ptr, decimal);
    if (decimal == 0)
        decimal = 0; // no negative zero
    written = std::to_chars(buffer, buffer + sizeof buffer, decimal);
    return QByteArray(buffer, int(written.ptr - buffer));
}

QByteArray queriesJson(const QList<TQuery*>& queries) {
    // Each query becomes a key named by its objectName. An inactive or empty query still gets its
    // key, with [] as its value.
    QByteArray out = "{";
    for (qsizetype q = 0; q < queries.size(); ++q) {
        TQuery& query = *queries[q];
        out += q == 0 ? "\n  " : ",\n  ";
        out += jsonText(query.objectName());
        out += ": [";
        if (query.isActive()) {
            // Rows are read by number: the query's cursor (which a report may be walking) stays.
            QList<QByteArray> keys;
            for (int c = 0; c < query.fieldCount(); ++c)
                keys << jsonText(query.field(c).fieldName());
            for (int row = 0; row < query.recordCount(); ++row) {
                out += row == 0 ? "\n    {" : ",\n    {";
                for (int c = 0; c < query.fieldCount(); ++c) {
                    if (c > 0)
                        out += ", ";
                    out += keys[c];
                    out += ": ";
                    out += jsonValue(query.field(c).dataType(), query.cell(row, c));
                }
                out += "}";
            }
            // Only a non-empty array gets a line break before its closing bracket, so an empty one
            // stays [].
            if (query.recordCount() > 0)
                out += "\n  ";
        }
        out += "]";
    }
    out += "\n}\n";
    return out;
}

void writeQueriesJson(const QString& fileName, const QList<TQuery*>& queries) {
    const QByteArray json = queriesJson(queries);
    // QSaveFile writes to a temporary file that only commit renames over the target. A short write
    // or a failed commit throws with the file's error text.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(json) != json.size() || !file.commit())
        throw Error(
            QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(fileName, file.errorString()));
}

QString serverErrorMessage(const QString& rawError) {
    try {
        // Any failure while asking the server, a database error included, falls back to the raw
        // text, as does an empty answer.
        TQuery query;
        query.setSql({QStringLiteral("select vorta.pkg_erro.mensagem_erro(:texto) mensagem from dual")});
        query.paramByName(QStringLiteral("texto")).setAsString(rawError);
        query.open();
        const QString message = query.isEmpty() ? QString() : query.field(0).asString();
        return message.isEmpty() ? rawError : message;
    } catch (...) {
        return rawError;
    }
}

TQuery* BatchStatement::batchMainQuery() const {
    // value(0) yields nullptr when the form lists no query, and runBatch turns that into an error
    // when a workbook is asked for.
    return batchQueries().value(0);
}

int runBatch(BatchStatement& form, const BatchOptions& options, const QString& program) {
    // Declared before the scope, so the scope is destroyed first and puts the previous service
    // back before this one goes away.
    StderrDialogs stderrDialogs(program);
    DialogScope scope(stderrDialogs);
    const auto fail = [&](const QString& message) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(program), message.toLocal8Bit().constData());
        return 1;
    };
    try {
        // Checked before anything runs: without an output file the form does not even receive its
        // parameters.
        if (options.pdfFile.isEmpty() && options.jsonFile.isEmpty() && options.xlsxFile.isEmpty())
            return fail(QStringLiteral("informe o arquivo de saída (--pdf, --json ou --xlsx)"));
        form.batchSetParameters(options);
        // batchRun's own message has already reached stderr through the dialog service, so only
        // the status is returned.
        if (!form.batchRun())
            return 1;
        // The JSON text is taken before the report walks the statements, and written last, so that
        // a failing PDF leaves no JSON file behind either.
        const QByteArray json = options.jsonFile.isEmpty() ? QByteArray() : queriesJson(form.batchQueries());
        if (!options.pdfFile.isEmpty()) {
            TppReport& report = form.batchReport();
            // The report prints straight to the PDF file without asking for a printer.
            report.DeviceType = TppReport::dtPDFFile;
            report.TextFileName = options.pdfFile;
            report.ShowPrintDialog = false;
            report.Print();
        }
        if (!options.xlsxFile.isEmpty()) {
            TQuery* main = form.batchMainQuery();
            if (!main)
                throw Error(QStringLiteral("O relatório não tem consulta para a planilha."));
            xlsx::writeQueryWorkbook(*main, options.xlsxFile);
        }
        if (!options.jsonFile.isEmpty()) {
            QSaveFile file(options.jsonFile);
            if (!file.open(QIODevice::WriteOnly) || file.write(json) != json.size() || !file.commit())
                throw Error(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2")
                                .arg(options.jsonFile, file.errorString()));
        }
        return 0;
    } catch (const SilentAbort&) {
        return 1;
    } catch (const Error& e) {
        return fail(serverErrorMessage(e.message()));
    } catch (const std::exception& e) {
        return fail(messageOf(e));
    }
}

} // namespace ctb::statements
