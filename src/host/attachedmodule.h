#pragma once
// The module run inside a program that links it (the batch runs of ctbhost, the benchmarks): loaded and
// attached to the program's connection for the life of the object, and finished again whatever happens.

#include <QSqlDatabase>

namespace ctb::host {

class AttachedModule {
public:
    // Throws ctb::Error with the module's message when it cannot attach to the connection.
    explicit AttachedModule(QSqlDatabase& db);
    ~AttachedModule();
    AttachedModule(const AttachedModule&) = delete;
    AttachedModule& operator=(const AttachedModule&) = delete;
};

} // namespace ctb::host
