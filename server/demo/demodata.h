// Demo database generator: a SQLite file with the ERP's schema, the server objects and one fiscal year
// (2026) of a Brazilian food distributor, written from a fixed seed so the same options give the same data.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace ctb::demo {

struct DemoOptions {
    // Multiplies the volume of movements (notes, titles, bank and stock movements); 1 is the default demo.
    int scale = 1;
    // Seed of the generator; the same seed and scale give the same rows.
    std::uint64_t seed = 0x5EED2026ULL;
    // Replace an existing non-empty file at the target path (otherwise that is refused).
    bool overwrite = false;
    // Demo user's logon name and password, and the password of the role VORTA_USER. Empty: taken from
    // the deployment settings in the environment (CTB_DB_USER, CTB_DB_PASSWORD, CTB_DB_ROLE_PASSWORD),
    // else the documented demo defaults (README.md in this folder). Only salted hashes are stored.
    std::string user;
    std::string password;
    std::string rolePassword;
    // Called as each part of the data is about to be written ("reference data", "month 3", ...), e.g. to
    // show progress. An exception thrown from it abandons the database like any other failure.
    std::function<void(const std::string& stage)> onProgress;
};

struct DemoSummary {
    std::map<std::string, std::int64_t> rowsPerTable;
};

// The demo user's name and passwords from the settings, or the demo defaults.
std::string demoUserFromSettings();
std::string demoPasswordFromSettings();
std::string demoRolePasswordFromSettings();

// Writes a new demo database at `path`. The file is built under a temporary name in the same folder and
// renamed into place only when complete, so a failure never leaves a half-written file at `path`.
// An existing non-empty file is refused unless options.overwrite is set. On failure returns false and
// sets *error (when given) to a readable reason.
bool writeDemoDatabase(const std::string& path, const DemoOptions& options, std::string* error,
                       DemoSummary* summary = nullptr);

// Convenience form: default options with the given scale, never overwriting.
bool writeDemoDatabase(const std::string& path, int scale, std::string* error);

} // namespace ctb::demo
