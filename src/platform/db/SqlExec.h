// Small helpers over a raw sqlite3 connection for the schema code: run script text, read one
// value, and a transaction scope that becomes a savepoint when a transaction is already open.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "platform/engine/DataLayer.h"

struct sqlite3;

namespace platform::db::detail {

// Database failures of the schema code raise the data layer's error number.
constexpr std::int32_t kDatabaseError = engine::DatabaseError;

// Runs every statement of `sql`; throws rt::Error("<context>: <SQLite message>") on failure.
void execScript(sqlite3* db, const std::string& sql, std::string_view context);

// A value bound to a "?" of a statement.
using Param = std::variant<std::int64_t, std::string_view>;

// Runs one statement with `params` bound to its "?" in order.
void execBound(sqlite3* db, const std::string& sql, std::initializer_list<Param> params);

// First column of the first row of `sql` with `params` bound to its "?" in order; nullopt when
// there is no row or the value is Null.
std::optional<std::string> queryText(sqlite3* db, const std::string& sql, std::initializer_list<Param> params = {});
std::int64_t queryInt(sqlite3* db, const std::string& sql, std::int64_t whenNone = 0);

bool tableExists(sqlite3* db, std::string_view name);

// BEGIN IMMEDIATE on a connection in autocommit mode, otherwise a named savepoint. Rolls back
// on destruction unless commit() was called.
class Transaction {
public:
    Transaction(sqlite3* db, std::string name);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    void rollback() noexcept;
    sqlite3* db_;
    std::string name_;
    bool savepoint_ = false;
    bool open_ = false;
};

}  // namespace platform::db::detail
