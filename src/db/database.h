#pragma once
// The session object behind the alias "Data_Base": one Qt SQL connection, either borrowed from the
// host (attached by its handle) or opened by the object itself from its connection parameter list.

#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace ctb {

class SqlDialect;
class TQuery;

// Database engines the session layer speaks to. The engine is chosen by the driver setting.
enum class Engine { SQLite, PostgreSQL };

// The Qt driver name of an engine ("QSQLITE", "QPSQL"), and the engine of a driver name (none when
// the driver is not one the module supports).
QString driverNameOf(Engine engine);
std::optional<Engine> engineOfDriver(const QString& driverName);

// Ordered "name=value" lines: the name is matched without regard to case, the first matching line
// wins and the value is everything after the first "=" of that line.
class ParamList {
public:
    ParamList() = default;
    explicit ParamList(QStringList lines) : m_lines(std::move(lines)) {}
    // Splits a text at CR LF, LF or CR; a trailing line break adds no empty line.
    static ParamList fromText(const QString& text);

    const QStringList& lines() const { return m_lines; }
    bool contains(const QString& name) const;
    // The value of the first line whose name matches; an empty text when no line matches.
    QString value(const QString& name) const;
    // The value as a number with the module's format settings, or `fallback` when missing or not a number.
    double floatValue(const QString& name, double fallback) const;
    int intValue(const QString& name, int fallback) const;

private:
    QStringList m_lines;
};

// Deployment settings of an own connection. Read from the environment (CTB_DB_SERVER, CTB_DB_USER,
// CTB_DB_PASSWORD, CTB_DB_ROLE_PASSWORD) and, for what the environment leaves unset, from the settings
// file named by CTB_DB_SETTINGS (default: $XDG_CONFIG_HOME/ctbreports/database.conf, lines name=value
// with the names SERVER, USER, PASSWORD, ROLE_PASSWORD). The file must belong to the current user and
// be readable by its owner only; otherwise it is refused with an error. Secrets are never logged and
// never put into an error text.
struct DeploymentSettings {
    QString server;
    QString user;
    QString password;
    QString rolePassword;

    // Throws ctb::Error when the settings file exists but is unsafe or unreadable.
    static DeploymentSettings load();
};

class TDatabase : public QObject {
    Q_OBJECT
public:
    explicit TDatabase(QObject* owner = nullptr);
    ~TDatabase() override; // closes an own connection, lets go of a borrowed one

    // The alias queries name (matched without regard to case). Default "Data_Base".
    QString databaseName() const { return m_databaseName; }
    void setDatabaseName(const QString& alias);
    // The session object registered under an alias (case-insensitive), or nullptr.
    static TDatabase* findDatabase(const QString& alias);

    // Engine (driver setting). SQLite by default. Changing it requires the object to be unconnected.
    Engine engine() const { return m_engine; }
    void setEngine(Engine engine);
    QString driverName() const { return driverNameOf(m_engine); }
    const SqlDialect& dialect() const;

    // Fixed settings of the session object.
    bool loginPrompt() const { return false; }
    QString sessionName() const { return QStringLiteral("Default"); }
    bool keepConnection() const { return true; }

    // Connection parameter list. It can only be replaced while the object holds no connection
    // (throws ctb::Error otherwise). The initial list is the module's default list with the
    // deployment settings filled in when an own connection is first needed.
    const ParamList& params() const { return m_params; }
    void setParams(const QStringList& lines);
    void setParamsText(const QString& text);
    QString paramValue(const QString& name) const { return m_params.value(name); }
    // The module's initial list: the engine driver's names plus DEFAULT COMPANY=1; the server alias,
    // user name and password lines carry the given deployment settings.
    static QStringList initialParams(const DeploymentSettings& settings);
    // Deployment settings used for an own connection; loaded on first need when never set.
    void setDeploymentSettings(const DeploymentSettings& settings);

    // True while a connection is held, own or borrowed.
    bool connected() const { return m_db.isValid() && m_db.isOpen(); }
    // True while the held connection is the host's.
    bool isAttached() const { return m_attached; }

    // Attaches the host's open connection: `handle` is the address of the host's QSqlDatabase.
    // Every query then runs on that very connection; nothing new is opened and the set-up handler does
    // not run. A null handle, a closed connection or one of another engine is refused with ctb::Error.
    // An own connection still held is closed first.
    void attachHandle(quintptr handle);
    // The address of the attached QSqlDatabase, or 0.
    quintptr handle() const { return m_handle; }

    // Closes every open query on this object, then closes an own connection or lets go of a borrowed
    // one (which stays open for the host).
    void close();
    // Closes every open query on this object; the connection stays.
    void closeDatasets();

    // The connection queries run on. When none is held, opens an own connection from the parameter
    // list (the server alias is the database file for SQLite), installs the server objects, logs on
    // with the user name and password, and runs the after-connect handler; any failure closes the
    // connection again and throws ctb::Error.
    QSqlDatabase connection();
    void open() { (void)connection(); }

    // The after-connect handler, run after an own connection opened (never on attach).
    using AfterConnect = std::function<void(TDatabase& sender)>;
    void setAfterConnect(AfterConnect handler) { m_afterConnect = std::move(handler); }

    // The role password of the deployment settings (loaded on first need); for the set-up handler only.
    QString rolePassword();

    // Installs the server objects on a freshly opened own connection (default: the reference server's
    // routines for SQLite). Throws ctb::Error on failure. Tests may replace it.
    using Installer = std::function<void(QSqlDatabase& connection)>;
    static void setInstaller(Installer installer);
    static void resetInstaller();

    // Queries register while active so closeDatasets() can close them.
    void registerDataset(TQuery* query);
    void unregisterDataset(TQuery* query);

private:
    void openOwn();
    void dropConnection();
    const DeploymentSettings& settings();

    QString m_databaseName = QStringLiteral("Data_Base");
    Engine m_engine = Engine::SQLite;
    ParamList m_params;
    bool m_paramsInitial = true;
    std::optional<DeploymentSettings> m_settings;
    QSqlDatabase m_db;
    QString m_ownConnectionName;
    bool m_attached = false;
    quintptr m_handle = 0;
    AfterConnect m_afterConnect;
    QList<TQuery*> m_datasets;
};

} // namespace ctb
