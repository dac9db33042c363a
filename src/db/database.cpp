/*
 * Maps engines to Qt driver names and reads deployment settings from the environment and from an
 * owner-only settings file. It also implements TDatabase, which either borrows a host's open
 * QSqlDatabase or opens its own named connection. Each TDatabase adds itself to a process-wide
 * list so findDatabase can resolve an alias. connection() is the entry point. For an own
 * connection, openOwn fills the parameter list from the settings and opens the database. It then
 * runs the replaceable installer, prepares the connection through the dialect, logs on for SQLite
 * and calls the after-connect handler. Active queries register so close() can close them before
 * the connection is released.
 */
#include "db/database.h"

#include "base/errors.h"
#include "db/query.h"
#include "db/sqldialect.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#ifdef CTB_HAVE_VORTA_SERVER
#include "vorta_sqlite.h"
#endif

namespace ctb {

// ---------------------------------------------------------------------------------------------------
// Engines

QString driverNameOf(Engine engine) {
    // Any engine value without its own case falls through to the SQLite driver name.
    switch (engine) {
    case Engine::PostgreSQL:
        return QStringLiteral("QPSQL");
    case Engine::SQLite:
    default:
        return QStringLiteral("QSQLITE");
    }
}

// The match is exact and case-sensitive; "qsqlite" gives no engine.
std::optional<Engine> engineOfDriver(const QString& driverName) {
    if (driverName == QLatin1String("QSQLITE"))
        return Engine::SQLite;
    if (driverName == QLatin1String("QPSQL"))
        return Engine::PostgreSQL;
    return std::nullopt;
}

// ---------------------------------------------------------------------------------------------------
// Parameter list

namespace {

// Splits a line at its first "="; a line without one has an empty value.
std::pair<QString, QString> splitLine(const QString& line) {
    // Only the first "=" splits, so "PASSWORD=a=b" yields the name "PASSWORD" and the value "a=b";
    // neither part is trimmed.
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq < 0)
        return {line, QString()};
    return {line.left(eq), line.mid(eq + 1)};
}

} // namespace

ParamList ParamList::fromText(const QString& text) {
    QString normalized = text;
    // CR LF is replaced first so that it becomes one break; replacing lone CR first would turn
    // each CR LF into two breaks and add empty lines.
    normalized.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    normalized.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = normalized.split(QLatin1Char('\n'));
    // Only one trailing empty line is dropped: "A=1\r\nB=2\r\n" gives ["A=1", "B=2"], while blank
    // lines in the middle stay as lines.
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.pop_back();
    return ParamList(lines);
}

bool ParamList::contains(const QString& name) const {
    // Names are not trimmed, so a line "SERVER NAME =x" has the name "SERVER NAME " and does not
    // match "SERVER NAME".
    for (const QString& line : m_lines)
        if (splitLine(line).first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString ParamList::value(const QString& name) const {
    // The first matching line wins and its value is returned untrimmed; a later line with the same
    // name is never seen.
    for (const QString& line : m_lines) {
        const auto [lineName, value] = splitLine(line);
        if (lineName.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

double ParamList::floatValue(const QString& name, double fallback) const {
    const QString text = value(name).trimmed();
    if (text.isEmpty())
        return fallback;
    // The module's format settings: its locale's decimal separator, or the C one.
    bool ok = false;
    // The default locale is tried first, and text it rejects gets a second try with the C locale.
    // If both fail, the fallback is returned, as it is for a missing or blank value.
    double number = QLocale().toDouble(text, &ok);
    if (!ok)
        number = QLocale::c().toDouble(text, &ok);
    return ok ? number : fallback;
}

int ParamList::intValue(const QString& name, int fallback) const {
    bool ok = false;
    // Parsing is base 10 on the trimmed value, so "12.0", an empty text or a value out of int
    // range all give the fallback.
    const int number = value(name).trimmed().toInt(&ok);
    return ok ? number : fallback;
}

// ---------------------------------------------------------------------------------------------------
// Deployment settings

namespace {

QString settingsFilePath() {
    // A path named in the environment wins. An empty result means there is no configuration
    // location, and load() then uses the environment alone.
    const QString named = qEnvironmentVariable("CTB_DB_SETTINGS");
    if (!named.isEmpty())
        return named;
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (base.isEmpty())
        return {};
    return QDir(base).filePath(QStringLiteral("ctbreports/database.conf"));
}

} // namespace

DeploymentSettings DeploymentSettings::load() {
    DeploymentSettings settings;
    // Environment values are read first; the file below only fills fields that are still empty.
    settings.server = qEnvironmentVariable("CTB_DB_SERVER");
    settings.user = qEnvironmentVariable("CTB_DB_USER");
    settings.password = qEnvironmentVariable("CTB_DB_PASSWORD");
    settings.rolePassword = qEnvironmentVariable("CTB_DB_ROLE_PASSWORD");

    const QString path = settingsFilePath();
    if (path.isEmpty())
        return settings;
    struct stat info {};
    const QByteArray native = QFile::encodeName(path);
    // A path that cannot be stat'ed is treated as having no file, so the environment values are
    // returned unchanged.
    if (::stat(native.constData(), &info) != 0)
        return settings; // no settings file: the environment alone
    if (!S_ISREG(info.st_mode))
        throw Error(QStringLiteral("O arquivo de configuração do banco de dados %1 não é um arquivo comum.")
                        .arg(path));
    // The owner must be the current uid and no group or other permission bit may be set. Mode 0600
    // or 0400 passes, while 0640 or 0604 is refused.
    if (info.st_uid != ::getuid() || (info.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        throw Error(QStringLiteral("O arquivo de configuração do banco de dados %1 precisa pertencer ao "
                                   "usuário atual e ser legível só por ele (modo 600); ele foi recusado.")
                        .arg(path));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw Error(
            QStringLiteral("Não foi possível ler o arquivo de configuração do banco de dados %1.").arg(path));
    const ParamList lines = ParamList::fromText(QString::fromUtf8(file.readAll()));
    QStringList entries;
    // Lines whose trimmed text starts with '#' are skipped, and the others are kept trimmed. Names
    // are still compared untrimmed, so "USER = x" does not match "USER", while "USER= x" does and
    // gives "x" after fill trims it.
    for (const QString& line : lines.lines())
        if (!line.trimmed().startsWith(QLatin1Char('#')))
            entries.push_back(line.trimmed());
    const ParamList values(entries);
    // A field already set from the environment is left alone, so the environment always overrides
    // the file for that name.
    auto fill = [&values](QString& target, const char* name) {
        if (target.isEmpty())
            target = values.value(QLatin1String(name)).trimmed();
    };
    fill(settings.server, "SERVER");
    fill(settings.user, "USER");
    fill(settings.password, "PASSWORD");
    fill(settings.rolePassword, "ROLE_PASSWORD");
    return settings;
}

// ---------------------------------------------------------------------------------------------------
// TDatabase

namespace {

// Constructors append to this list and destructors remove from it; it holds plain pointers and
// owns nothing.
QList<TDatabase*>& registry() {
    static QList<TDatabase*> databases;
    return databases;
}

void defaultInstall(QSqlDatabase& connection) {
    // Only QSQLITE connections get objects installed, and other drivers return without doing
    // anything. Under SQLite, a build without the server library always throws here.
    if (connection.driverName() != QLatin1String("QSQLITE"))
        return; // other engines carry their server objects themselves
#ifdef CTB_HAVE_VORTA_SERVER
    const QVariant handle = connection.driver()->handle();
    // The driver's handle must be a variant holding a sqlite3 pointer; anything else is refused
    // before the pointer is read out.
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        throw Error(QStringLiteral("A conexão SQLite não expõe seu identificador nativo."));
    sqlite3* native = *static_cast<sqlite3* const*>(handle.constData());
    char* message = nullptr;
    if (native == nullptr || vorta_sqlite_install(native, &message) != SQLITE_OK) {
        const QString text = message != nullptr ? QString::fromUtf8(message) : QString();
        // The message from the installer is freed with sqlite3_free before throwing, and its text
        // goes into the error.
        sqlite3_free(message);
        throw Error(QStringLiteral("Não foi possível instalar os objetos do servidor: %1").arg(text));
    }
#else
    throw Error(QStringLiteral("Os objetos do servidor não estão disponíveis nesta compilação."));
#endif
}

TDatabase::Installer& installer() {
    // This starts as defaultInstall; setInstaller and resetInstaller replace it for every
    // TDatabase at once, including ones already constructed.
    static TDatabase::Installer current = defaultInstall;
    return current;
}

int nextConnectionNumber() {
    // Each call gives the next number, so own connection names never repeat within the process:
    // ctb_db_own_1, ctb_db_own_2 and so on.
    static int number = 0;
    return ++number;
}

} // namespace

void TDatabase::setInstaller(Installer value) {
    // An empty function restores the default instead of storing a callable that cannot be called.
    installer() = value ? std::move(value) : defaultInstall;
}
void TDatabase::resetInstaller() {
    installer() = defaultInstall;
}

TDatabase::TDatabase(QObject* owner) : QObject(owner) {
    // Starting from empty settings leaves SERVER NAME, USER NAME and PASSWORD blank.
    // m_paramsInitial stays true, so openOwn refills them from the loaded settings.
    m_params = ParamList(initialParams({}));
    registry().push_back(this);
}

TDatabase::~TDatabase() {
    // The object closes first and only then leaves the registry, so it can still be found by its
    // alias while its queries close.
    close();
    registry().removeAll(this);
}

void TDatabase::setDatabaseName(const QString& alias) {
    m_databaseName = alias;
}

TDatabase* TDatabase::findDatabase(const QString& alias) {
    // The first registered object whose alias matches wins; with duplicates, the earliest
    // constructed one still alive is returned.
    for (TDatabase* db : registry())
        if (db->m_databaseName.compare(alias, Qt::CaseInsensitive) == 0)
            return db;
    return nullptr;
}

void TDatabase::setEngine(Engine engine) {
    // Setting the current engine is always allowed; a different engine is refused while any
    // connection object, own or borrowed, is held.
    if (engine == m_engine)
        return;
    if (m_db.isValid())
        throw Error(QStringLiteral("O driver do banco de dados só pode mudar sem conexão."));
    m_engine = engine;
}

const SqlDialect& TDatabase::dialect() const {
    static const SqliteDialect sqlite;
    // Only SQLite has a dialect here, so with PostgreSQL every call throws, including the calls
    // from attachHandle and openOwn.
    switch (m_engine) {
    case Engine::SQLite:
        return sqlite;
    default:
        throw Error(QStringLiteral("O dialeto SQL do driver %1 ainda não existe.").arg(driverName()));
    }
}

QStringList TDatabase::initialParams(const DeploymentSettings& settings) {
    // The order matters because value() returns the first match. The server, user and password
    // lines take the given settings; the other lines are fixed.
    return {QStringLiteral("SERVER NAME=") + settings.server,
            QStringLiteral("NET PROTOCOL=TNS"),
            QStringLiteral("OPEN MODE=READ/WRITE"),
            QStringLiteral("SCHEMA CACHE SIZE=8"),
            QStringLiteral("LANGDRIVER=BLLT1PT0"),
            QStringLiteral("SQLQRYMODE=SERVER"),
            QStringLiteral("SQLPASSTHRU MODE=SHARED AUTOCOMMIT"),
            QStringLiteral("SCHEMA CACHE TIME=-1"),
            QStringLiteral("MAX ROWS=-1"),
            QStringLiteral("BATCH COUNT=200"),
            QStringLiteral("ENABLE SCHEMA CACHE=FALSE"),
            QStringLiteral("SCHEMA CACHE DIR="),
            QStringLiteral("ENABLE BCD=FALSE"),
            QStringLiteral("ENABLE INTEGERS=FALSE"),
            QStringLiteral("LIST SYNONYMS=NONE"),
            QStringLiteral("ROWSET SIZE=20"),
            QStringLiteral("BLOBS TO CACHE=6144"),
            QStringLiteral("BLOB SIZE=8192"),
            QStringLiteral("USER NAME=") + settings.user,
            QStringLiteral("PASSWORD=") + settings.password,
            QStringLiteral("DEFAULT COMPANY=1")};
}

void TDatabase::setParams(const QStringList& lines) {
    // The check uses isValid, not isOpen, so an attached connection also blocks the change.
    if (m_db.isValid())
        throw Error(QStringLiteral("A lista de parâmetros da conexão só pode ser trocada sem conexão."));
    m_params = ParamList(lines);
    // The list now counts as supplied by the host, so openOwn uses it as it is and does not
    // overwrite it with deployment settings.
    m_paramsInitial = false;
}

void TDatabase::setParamsText(const QString& text) {
    setParams(ParamList::fromText(text).lines());
}

void TDatabase::setDeploymentSettings(const DeploymentSettings& settings) {
    m_settings = settings;
}

const DeploymentSettings& TDatabase::settings() {
    // Settings load once and are cached even when every field is empty. If load throws, nothing is
    // cached and the next call tries again.
    if (!m_settings)
        m_settings = DeploymentSettings::load();
    return *m_settings;
}

QString TDatabase::rolePassword() {
    return settings().rolePassword;
}

void TDatabase::attachHandle(quintptr handle) {
    // The checks run in this order: null, invalid, other engine and closed. Only after all pass is
    // any own connection dropped, so a refused handle leaves the current state untouched.
    if (handle == 0)
        throw Error(QStringLiteral("Nenhuma conexão de banco de dados foi informada."));
    // The host hands the address of its own QSqlDatabase.
    const QSqlDatabase& host = *reinterpret_cast<const QSqlDatabase*>(handle);
    if (!host.isValid())
        throw Error(QStringLiteral("A conexão de banco de dados informada não é válida."));
    const std::optional<Engine> engine = engineOfDriver(host.driverName());
    if (!engine || *engine != m_engine)
        throw Error(QStringLiteral("A conexão informada usa o driver %1, mas o módulo trabalha com %2.")
                        .arg(host.driverName(), driverName()));
    if (!host.isOpen())
        throw Error(QStringLiteral("A conexão de banco de dados informada está fechada."));
    close();
    // A QSqlDatabase copy refers to the same named connection, so queries run on the host's
    // session itself.
    QSqlDatabase connection = host;
    dialect().prepareConnection(connection);
    m_db = connection;
    m_attached = true;
    m_handle = handle;
}

void TDatabase::closeDatasets() {
    // The loop runs over a copy, so it is unaffected if a query's close changes m_datasets while
    // the loop runs.
    const QList<TQuery*> open = m_datasets;
    for (TQuery* query : open)
        query->close();
    m_datasets.clear();
}

void TDatabase::close() {
    closeDatasets();
    dropConnection();
}

void TDatabase::dropConnection() {
    // For a borrowed connection, only this object's reference is cleared; the host's connection is
    // neither closed nor removed.
    if (m_attached) {
        // A borrowed connection is only let go: the host's stays open.
        m_db = QSqlDatabase();
        m_attached = false;
        m_handle = 0;
        return;
    }
    if (m_db.isValid()) {
        m_db.close();
        // The held reference is cleared before removeDatabase, since Qt warns when a connection is
        // removed while QSqlDatabase objects still refer to it.
        m_db = QSqlDatabase();
    }
    if (!m_ownConnectionName.isEmpty()) {
        QSqlDatabase::removeDatabase(m_ownConnectionName);
        m_ownConnectionName.clear();
    }
}

QSqlDatabase TDatabase::connection() {
    // A borrowed connection the host has closed is reported and never reopened by this object.
    if (m_attached) {
        if (!m_db.isOpen())
            throw Error(QStringLiteral("A conexão de banco de dados do aplicativo foi fechada."));
        return m_db;
    }
    // An own connection that is missing or closed is opened again from scratch.
    if (!m_db.isValid() || !m_db.isOpen())
        openOwn();
    return m_db;
}

void TDatabase::openOwn() {
    // Any stale own connection and its registered name are released before a new one is made.
    dropConnection();
    // The deployment settings fill the initial list; a list the host handed over stands alone.
    if (m_paramsInitial)
        m_params = ParamList(initialParams(settings()));
    // Server and user are trimmed, but the password is taken exactly as written.
    const QString server = m_params.value(QStringLiteral("SERVER NAME")).trimmed();
    const QString user = m_params.value(QStringLiteral("USER NAME")).trimmed();
    const QString password = m_params.value(QStringLiteral("PASSWORD"));
    if (server.isEmpty())
        throw Error(QStringLiteral("O servidor do banco de dados não está configurado (CTB_DB_SERVER)."));
    if (user.isEmpty())
        throw Error(QStringLiteral("O usuário do banco de dados não está configurado (CTB_DB_USER)."));
    // For SQLite the server name is the database file path, and it must already exist, so a
    // missing file is reported rather than opened as a new database.
    if (m_engine == Engine::SQLite && !QFileInfo(server).isFile())
        throw Error(QStringLiteral("O arquivo do banco de dados %1 não existe.").arg(server));

    const QString name = QStringLiteral("ctb_db_own_%1").arg(nextConnectionNumber());
    {
        // The local object lives in this block so it can be reset before removeDatabase when
        // opening fails.
        QSqlDatabase db = QSqlDatabase::addDatabase(driverName(), name);
        db.setDatabaseName(server);
        if (!db.open()) {
            const QString text = db.lastError().text();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(name);
            throw Error(QStringLiteral("Não foi possível abrir o banco de dados %1: %2").arg(server, text));
        }
        m_db = db;
        m_ownConnectionName = name;
    }
    try {
        // From here on, any exception closes the registered queries, drops the connection, removes
        // its name and is rethrown unchanged.
        installer()(m_db);
        dialect().prepareConnection(m_db);
        if (m_engine == Engine::SQLite) {
            // SQLite has no logins: the server objects keep the session user, checked against its hash.
            QSqlQuery logon(m_db);
            // The user and password are bound as parameters, not spliced into the SQL text.
            if (!logon.prepare(QStringLiteral("SELECT \"vorta.logon\"(?, ?)")))
                throw Error(logon.lastError().databaseText());
            logon.addBindValue(user);
            logon.addBindValue(password);
            if (!logon.exec())
                throw Error(logon.lastError().databaseText());
            // Every row the logon returns is stepped through, and none is used.
            while (logon.next()) {
            }
        }
        // m_db is already held and open, so a connection() call inside the handler returns it
        // instead of opening another.
        if (m_afterConnect)
            m_afterConnect(*this);
    } catch (...) {
        closeDatasets();
        dropConnection();
        throw;
    }
}

void TDatabase::registerDataset(TQuery* query) {
    // A query that registers twice is kept once.
    if (!m_datasets.contains(query))
        m_datasets.push_back(query);
}

void TDatabase::unregisterDataset(TQuery* query) {
    m_datasets.removeAll(query);
}

} // namespace ctb
