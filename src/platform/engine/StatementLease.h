// A prepared statement of the file's backend, leased from its cache for one use.
#pragma once

#include <memory>

#include <sqlite3.h>

#include "platform/engine/DataLayerImpl.h"

namespace engine {

// A prepared statement taken from the cache; reset (and finalized when it was not cached)
// when the lease ends.
class StatementLease {
public:
    // A cached statement: `columns` stays owned by the cache for the lease's life.
    StatementLease(sqlite3_stmt* stmt, const std::shared_ptr<const ColumnSet>& columns) noexcept
        : stmt_(stmt), columns_(&columns), owned_(false) {}
    // A statement of its own, finalized at the end.
    struct Owned {};
    StatementLease(Owned, sqlite3_stmt* stmt, std::shared_ptr<const ColumnSet> columns) noexcept
        : stmt_(stmt), own_(std::move(columns)), columns_(&own_), owned_(true) {}
    StatementLease(StatementLease&& o) noexcept
        : stmt_(o.stmt_), own_(std::move(o.own_)), columns_(o.owned_ ? &own_ : o.columns_), owned_(o.owned_) {
        o.stmt_ = nullptr;
    }
    StatementLease(const StatementLease&) = delete;
    StatementLease& operator=(const StatementLease&) = delete;
    StatementLease& operator=(StatementLease&&) = delete;
    ~StatementLease() {
        if (stmt_) release();
    }
    sqlite3_stmt* get() const noexcept { return stmt_; }
    const std::shared_ptr<const ColumnSet>& columns() const noexcept { return *columns_; }

private:
    void release() noexcept;
    sqlite3_stmt* stmt_;
    std::shared_ptr<const ColumnSet> own_;
    const std::shared_ptr<const ColumnSet>* columns_;
    bool owned_;
};

// Columns of a prepared statement, with origins.
std::shared_ptr<const ColumnSet> describeColumns(sqlite3_stmt* stmt);

}  // namespace engine
