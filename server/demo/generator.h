// The rows of the demo database; README.md in this folder describes what they hold.
#pragma once

#include "demodata.h"
#include "sqlwriter.h"

#include <string>

namespace ctb::demo {

struct Credentials {
    std::string user;
    std::string password;
    std::string rolePassword;
};

// Writes every demo row through `out`, inside the caller's transaction, on a connection where the
// server objects are installed (the users' and the role's salted hashes are made by them).
void generateDemoRows(SqlWriter& out, const DemoOptions& options, const Credentials& credentials);

} // namespace ctb::demo
