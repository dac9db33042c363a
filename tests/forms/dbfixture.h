#pragma once
// A small ERP database for the form tests: an in-memory SQLite connection with the schema and the
// server routines installed, attached as the module's session object "Data_Base". Every statement the
// engine runs is recorded, so a test can tell which server routines were called.

#include "db/database.h"
#include "vorta_sqlite.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QUuid>
#include <gtest/gtest.h>
#include <memory>

namespace ctb::test {

class ErpDatabase {
public:
    ErpDatabase() : m_name(QStringLiteral("forms_") + QUuid::createUuid().toString(QUuid::Id128)) {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
            db.setDatabaseName(QStringLiteral(":memory:"));
            if (!db.open())
                ADD_FAILURE() << db.lastError().text().toStdString();
        }
        m_db = QSqlDatabase::database(m_name);
        sqlite3* handle = *static_cast<sqlite3**>(m_db.driver()->handle().data());
        char* err = nullptr;
        if (vorta_sqlite_apply_schema(handle, &err) != SQLITE_OK ||
            vorta_sqlite_install(handle, &err) != SQLITE_OK) {
            ADD_FAILURE() << (err ? err : "install failed");
            sqlite3_free(err);
        }
        sqlite3_trace_v2(
            handle, SQLITE_TRACE_STMT,
            [](unsigned, void* self, void*, void* sql) {
                static_cast<ErpDatabase*>(self)->statements
                    << QString::fromUtf8(static_cast<const char*>(sql));
                return 0;
            },
            this);
        session = std::make_unique<TDatabase>();
        session->attachHandle(reinterpret_cast<quintptr>(&m_db));
    }
    ~ErpDatabase() {
        session.reset();
        sqlite3* handle = *static_cast<sqlite3**>(m_db.driver()->handle().data());
        sqlite3_trace_v2(handle, 0, nullptr, nullptr);
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
    }
    ErpDatabase(const ErpDatabase&) = delete;
    ErpDatabase& operator=(const ErpDatabase&) = delete;

    // Runs a statement directly on the connection; fails the test on error.
    QSqlQuery exec(const QString& sql, const QVariantList& values = {}) {
        QSqlQuery query(m_db);
        query.prepare(sql);
        for (const QVariant& v : values)
            query.addBindValue(v);
        if (!query.exec())
            ADD_FAILURE() << sql.toStdString() << ": " << query.lastError().text().toStdString();
        return query;
    }
    int count(const QString& table) {
        QSqlQuery q = exec(QStringLiteral("select count(*) from \"%1\"").arg(table));
        return q.next() ? q.value(0).toInt() : -1;
    }
    // How many recorded statements mention `text` (case-insensitive).
    int ran(const QString& text) const {
        int n = 0;
        for (const QString& s : statements)
            n += s.contains(text, Qt::CaseInsensitive) ? 1 : 0;
        return n;
    }

    QStringList statements;
    std::unique_ptr<TDatabase> session;

private:
    QString m_name;
    QSqlDatabase m_db;
};

} // namespace ctb::test
