/*
 * Runs a statement without a window. runStatementCommand checks the arguments against the common
 * options and the command's own table, then starts an offscreen QApplication. runStatement opens
 * the database, logs on, chooses the company, writes the session rows and hands the report form to
 * runBatch. The form is created from its class name in the table and must be a BatchStatement.
 * Usage errors return 2, a missing database or an exception 1, otherwise runBatch's status.
 */
#include "statementcommand.h"

#include "base/errors.h"
#include "demodata.h"
#include "host/attachedmodule.h"
#include "host/reportforms.h"
#include "hostsession.h"
#include "statements/common/statementbatch.h"

#include <QApplication>
#include <QFileInfo>
#include <QWidget>

#include <cstdio>
#include <memory>

namespace ctbhost {

namespace {

// One accepted option. A switch stores an empty value, so only its presence counts.
struct StatementOption {
    const char* name; // without the dashes
    bool takesValue;  // false: a switch
    bool required;
};

struct StatementCommand {
    const char* word;      // the sub-command
    const char* formClass; // the report form the run creates
    const char* synopsis;  // its own options, for the usage text
    std::vector<StatementOption> options;
};

// Every statement that runs without a window.
const std::vector<StatementCommand>& statementCommands() {
    // Built once on first use; the order here is the order of the usage lines.
    static const std::vector<StatementCommand> commands = {
        {"income",
         "TF_RDemonstrativoResultadoExercicio",
         "--from DD/MM/YYYY --to DD/MM/YYYY [--breakdown]",
         {{"from", true, true}, {"to", true, true}, {"breakdown", false, false}}},
        {"balance", "TF_RBalancoPatrimonialFinanceiro", "--date DD/MM/YYYY", {{"date", true, true}}},
    };
    return commands;
}

// Options every statement takes; the output files are checked apart (at least one is needed).
const StatementOption kCommonOptions[] = {
    {"db", true, true},    {"company", true, true}, {"pdf", true, false},
    {"json", true, false}, {"xlsx", true, false},   {"user", true, false},
};

// Returns null for any word that is not a statement, which is how main tells these commands from
// its own.
const StatementCommand* findCommand(const QString& word) {
    for (const StatementCommand& command : statementCommands())
        if (word == QLatin1String(command.word))
            return &command;
    return nullptr;
}

// Usage problems exit with status 2, after printing the message and every statement's usage lines.
int badOptions(const QString& message) {
    std::fprintf(stderr, "ctbhost: %s\n%s", message.toLocal8Bit().constData(), qPrintable(statementUsage()));
    return 2;
}

int runStatement(const StatementCommand& command, const QMap<QString, QString>& given) {
    const QString path = given.value(QStringLiteral("db"));
    // Unlike the window mode, no demo database is written here; the file must already exist.
    if (!QFileInfo(path).isFile()) {
        std::fprintf(stderr, "ctbhost: the database %s does not exist (write one with: ctbhost demo-db %s)\n",
                     qPrintable(path), qPrintable(path));
        return 1;
    }
    ctb::statements::BatchOptions options;
    bool companyOk = false;
    options.company = given.value(QStringLiteral("company")).toInt(&companyOk);
    // A zero, negative or non-numeric code is rejected before any connection is opened.
    if (!companyOk || options.company <= 0)
        return badOptions(QStringLiteral("--company takes a company code (1, 2, ...)"));
    options.pdfFile = given.value(QStringLiteral("pdf"));
    options.jsonFile = given.value(QStringLiteral("json"));
    options.xlsxFile = given.value(QStringLiteral("xlsx"));
    // Only the command's own options go into values; the common ones travel in the dedicated
    // fields.
    for (const StatementOption& option : command.options)
        if (given.contains(QLatin1String(option.name)))
            options.values.insert(QLatin1String(option.name), given.value(QLatin1String(option.name)));

    const QString connectionName = QStringLiteral("ctbhost-statement");
    int status = 1;
    {
        QSqlDatabase db = openDatabase(path, connectionName);
        SessionOptions session;
        session.databasePath = QFileInfo(path).absoluteFilePath();
        session.user = given.value(QStringLiteral("user"));
        if (session.user.isEmpty())
            session.user = QString::fromStdString(ctb::demo::demoUserFromSettings());
        session.password = qEnvironmentVariable("CTB_PASSWORD");
        if (session.password.isEmpty())
            session.password = QString::fromStdString(ctb::demo::demoPasswordFromSettings());
        session.company = options.company;
        logon(db, session.user, session.password);
        session.password.clear();
        setCurrentCompany(db, session.company);
        writeSessionRows(db, connectionParameters(session));
        {
            // The module is attached in its own block, so it is destroyed before db is closed.
            ctb::host::AttachedModule module(db);
            std::unique_ptr<QWidget> form(ctb::host::createReportForm(QLatin1String(command.formClass)));
            // A form class that is not a BatchStatement has no windowless run and throws.
            auto* statement = dynamic_cast<ctb::statements::BatchStatement*>(form.get());
            if (!statement)
                throw ctb::Error(QStringLiteral("%1 does not run without a window").arg(command.formClass));
            status = ctb::statements::runBatch(*statement, options, QStringLiteral("ctbhost"));
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
    return status;
}

} // namespace

bool isStatementCommand(const QString& word) {
    return findCommand(word) != nullptr;
}

QString statementUsage() {
    QString usage;
    for (const StatementCommand& command : statementCommands())
        usage += QStringLiteral(
                     "       ctbhost %1 --db FILE --company N %2 (--pdf FILE | --json FILE | --xlsx FILE)\n")
                     .arg(QLatin1String(command.word), QLatin1String(command.synopsis));
    return usage;
}

int runStatementCommand(const QStringList& args) {
    // Example: "ctbhost balance --db d.sqlite --company 2 --date V --pdf out.pdf" puts db,
    // company, date and pdf in given, passes the required checks and names an output. A repeated
    // option keeps its last value, since insert replaces.
    const StatementCommand* command = args.size() > 1 ? findCommand(args[1]) : nullptr;
    if (!command)
        return badOptions(QStringLiteral("unknown statement"));
    std::vector<StatementOption> known(std::begin(kCommonOptions), std::end(kCommonOptions));
    known.insert(known.end(), command->options.begin(), command->options.end());
    QMap<QString, QString> given;
    for (int i = 2; i < args.size(); ++i) {
        const QString& arg = args[i];
        const StatementOption* option = nullptr;
        for (const StatementOption& candidate : known)
            if (arg == QStringLiteral("--") + QLatin1String(candidate.name))
                option = &candidate;
        if (!option)
            return badOptions(QStringLiteral("unknown option %1").arg(arg));
        QString value;
        if (option->takesValue) {
            // A value option at the end of the line has nothing to take.
            if (++i >= args.size())
                return badOptions(QStringLiteral("%1 needs a value").arg(arg));
            value = args[i];
        }
        given.insert(QLatin1String(option->name), value);
    }
    for (const StatementOption& option : known)
        if (option.required && !given.contains(QLatin1String(option.name)))
            return badOptions(QStringLiteral("--%1 is missing").arg(QLatin1String(option.name)));
    // At least one output is needed, though several may be given together.
    if (!given.contains(QStringLiteral("pdf")) && !given.contains(QStringLiteral("json")) &&
        !given.contains(QStringLiteral("xlsx")))
        return badOptions(QStringLiteral("name the output: --pdf FILE, --json FILE or --xlsx FILE"));

    // No window is shown: without a display setting of its own the run uses the offscreen platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // QApplication keeps argc by reference and uses argv, so both live in this frame for the
    // application's whole life. program holds the name's bytes.
    int argc = 1;
    QByteArray program = args.isEmpty() ? QByteArray("ctbhost") : args[0].toLocal8Bit();
    char* argv[] = {program.data(), nullptr};
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ctbhost"));
    try {
        return runStatement(*command, given);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ctbhost: %s\n", ctb::messageOf(e).toLocal8Bit().constData());
        return 1;
    }
}

} // namespace ctbhost
