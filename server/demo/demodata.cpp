#include "demodata.h"

#include "generator.h"
#include "vorta_sqlite.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <exception>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace ctb::demo {

namespace {

constexpr int kMaxScale = 1000;

std::string settingOr(const char* name, const char* fallback) {
    const char* v = std::getenv(name);
    return (v && *v) ? std::string(v) : std::string(fallback);
}

std::string folderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

std::string baseOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string systemError(const std::string& what, int err) {
    return what + ": " + std::strerror(err);
}

// Removes the temporary files ".<base>.XXXXXX" beside `path` that a killed writer left: those nobody
// holds the lock of.
void removeStaleTemporaries(const std::string& path) {
    std::string prefix(1, '.'); // built by appending: "." + std::string trips GCC 12's -Wrestrict at -O3
    prefix += baseOf(path);
    prefix += '.';
    DIR* dir = ::opendir(folderOf(path).c_str());
    if (!dir)
        return;
    std::vector<std::string> stale;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0)
            continue;
        const std::string candidate = folderOf(path) + "/" + name;
        const int fd = ::open(candidate.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0)
            continue;
        struct stat st {};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            stale.push_back(candidate);
        ::close(fd);
    }
    ::closedir(dir);
    for (const std::string& file : stale)
        ::unlink(file.c_str());
}

bool fail(std::string* error, const std::string& text) {
    if (error)
        *error = text;
    return false;
}

// Flushes a file (or folder) to disk; returns errno or 0.
int syncPath(const std::string& path, bool folder) {
    const int fd = ::open(path.c_str(), (folder ? O_RDONLY | O_DIRECTORY : O_RDWR) | O_CLOEXEC);
    if (fd < 0)
        return errno;
    const int rc = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return rc;
}

// The database under construction: closed and its temporary file removed unless released. While it
// exists its writer holds an exclusive flock() on it, which the system drops when the writer dies, so a
// later writer can tell a dead one's leftover from a file still being written.
struct TempDatabase {
    std::string path;
    sqlite3* db = nullptr;
    int lockFd = -1;
    bool keep = false;

    ~TempDatabase() {
        if (db)
            sqlite3_close_v2(db); // rolls back an unfinished transaction
        if (!keep && !path.empty())
            ::unlink(path.c_str());
        if (lockFd >= 0)
            ::close(lockFd);
    }

    void close() {
        if (db && sqlite3_close(db) != SQLITE_OK)
            throw SqlError(std::string("cannot close the new database: ") + sqlite3_errmsg(db));
        db = nullptr;
    }
};

void checked(int rc, char* msg, const char* what) {
    if (rc == SQLITE_OK)
        return;
    std::string text = std::string(what) + ": " + (msg ? msg : sqlite3_errstr(rc));
    sqlite3_free(msg);
    throw SqlError(text);
}

// Rows of every table of the new database (also those that triggers and server routines wrote).
std::map<std::string, std::int64_t> countRows(sqlite3* db) {
    std::map<std::string, std::int64_t> rows;
    sqlite3_stmt* list = nullptr;
    if (sqlite3_prepare_v2(db,
                           "SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite%'",
                           -1, &list, nullptr) != SQLITE_OK)
        throw SqlError(std::string("cannot list the tables: ") + sqlite3_errmsg(db));
    std::vector<std::string> tables;
    while (sqlite3_step(list) == SQLITE_ROW)
        tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(list, 0)));
    sqlite3_finalize(list);
    for (const std::string& table : tables) {
        std::string quoted;
        for (char c : table)
            quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
        sqlite3_stmt* count = nullptr;
        if (sqlite3_prepare_v2(db, ("SELECT count(*) FROM \"" + quoted + "\"").c_str(), -1, &count,
                               nullptr) != SQLITE_OK)
            throw SqlError(std::string("cannot count the rows of ") + table + ": " + sqlite3_errmsg(db));
        if (sqlite3_step(count) == SQLITE_ROW)
            rows[table] = sqlite3_column_int64(count, 0);
        sqlite3_finalize(count);
    }
    return rows;
}

} // namespace

std::string demoUserFromSettings() {
    return settingOr("CTB_DB_USER", "DEMO");
}
std::string demoPasswordFromSettings() {
    return settingOr("CTB_DB_PASSWORD", "demo");
}
std::string demoRolePasswordFromSettings() {
    return settingOr("CTB_DB_ROLE_PASSWORD", "VORTADEMO20260000000000000000");
}

bool writeDemoDatabase(const std::string& path, int scale, std::string* error) {
    DemoOptions options;
    options.scale = scale;
    return writeDemoDatabase(path, options, error);
}

bool writeDemoDatabase(const std::string& path, const DemoOptions& options, std::string* error,
                       DemoSummary* summary) {
    if (path.empty())
        return fail(error, "no path given for the demo database");
    if (options.scale < 1 || options.scale > kMaxScale)
        return fail(error, "scale must be between 1 and " + std::to_string(kMaxScale));
    Credentials credentials;
    credentials.user = options.user.empty() ? demoUserFromSettings() : options.user;
    credentials.password = options.password.empty() ? demoPasswordFromSettings() : options.password;
    credentials.rolePassword =
        options.rolePassword.empty() ? demoRolePasswordFromSettings() : options.rolePassword;

    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode))
            return fail(error, "'" + path + "' exists and is not a regular file");
        if (st.st_size > 0 && !options.overwrite)
            return fail(error, "'" + path + "' already exists and is not empty; not overwritten");
    }

    removeStaleTemporaries(path);
    TempDatabase temp;
    std::string pattern = folderOf(path) + "/." + baseOf(path) + ".XXXXXX";
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0)
        return fail(error, systemError("cannot create a file in '" + folderOf(path) + "'", errno));
    temp.path = pattern;
    temp.lockFd = fd;
    // Another writer's clean-up may have taken the file between its creation and the lock: then the
    // path no longer names this file and the attempt fails rather than write into nowhere.
    struct stat mine {
    }, named{};
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::fstat(fd, &mine) != 0 ||
        ::stat(pattern.c_str(), &named) != 0 || mine.st_ino != named.st_ino || mine.st_dev != named.st_dev) {
        temp.path.clear();
        return fail(error, "cannot reserve a temporary file in '" + folderOf(path) + "'");
    }

    try {
        int rc = sqlite3_open_v2(temp.path.c_str(), &temp.db, SQLITE_OPEN_READWRITE, nullptr);
        if (rc != SQLITE_OK)
            throw SqlError(std::string("cannot open the new database: ") +
                           (temp.db ? sqlite3_errmsg(temp.db) : sqlite3_errstr(rc)));
        SqlWriter out(temp.db);
        // Nothing here needs crash safety: an unfinished file is removed and never renamed into place.
        out.exec("PRAGMA journal_mode=MEMORY; PRAGMA synchronous=OFF; PRAGMA foreign_keys=ON;");
        // The message is read only after the call that fills it.
        char* msg = nullptr;
        rc = vorta_sqlite_apply_schema(temp.db, &msg);
        checked(rc, msg, "cannot create the schema");
        msg = nullptr;
        rc = vorta_sqlite_install(temp.db, &msg);
        checked(rc, msg, "cannot install the server objects");

        out.exec("BEGIN");
        generateDemoRows(out, options, credentials);
        out.exec("COMMIT");
        if (summary)
            summary->rowsPerTable = countRows(temp.db);
    } catch (const std::exception& e) {
        return fail(error, std::string("demo database not written: ") + e.what());
    }

    try {
        temp.close();
    } catch (const std::exception& e) {
        return fail(error, e.what());
    }
    if (const int err = syncPath(temp.path, false))
        return fail(error, systemError("cannot flush the new database", err));

    if (options.overwrite) {
        if (::rename(temp.path.c_str(), path.c_str()) != 0)
            return fail(error, systemError("cannot move the new database to '" + path + "'", errno));
    } else {
        // link() never replaces a file that appeared meanwhile; an empty file found before is replaced.
        if (::link(temp.path.c_str(), path.c_str()) == 0) {
            ::unlink(temp.path.c_str());
        } else if (errno == EEXIST) {
            struct stat now {};
            if (::stat(path.c_str(), &now) != 0 || now.st_size > 0 || !S_ISREG(now.st_mode))
                return fail(error, "'" + path + "' already exists and is not empty; not overwritten");
            if (::rename(temp.path.c_str(), path.c_str()) != 0)
                return fail(error, systemError("cannot move the new database to '" + path + "'", errno));
        } else if (::rename(temp.path.c_str(), path.c_str()) != 0) {
            return fail(error, systemError("cannot move the new database to '" + path + "'", errno));
        }
    }
    temp.keep = true;
    syncPath(folderOf(path), true);
    return true;
}

} // namespace ctb::demo
