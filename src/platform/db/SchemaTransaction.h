// A transaction scope over a SchemaConnection: rolls back on destruction unless committed.
#pragma once

#include <string>

#include "platform/db/SchemaConnection.h"

namespace platform::db {

// Begins on construction and rolls back on destruction unless commit() succeeded. The flag is set
// only after the begin and cleared only after the commit, so a commit that throws still ends in a
// rollback; the connection must outlive the scope.
class SchemaTransaction {
public:
    SchemaTransaction(SchemaConnection& db, std::string name) : db_(db), name_(std::move(name)) {
        db_.beginTransaction(name_);
        open_ = true;
    }
    ~SchemaTransaction() {
        if (open_) db_.rollbackTransaction(name_);
    }
    SchemaTransaction(const SchemaTransaction&) = delete;
    SchemaTransaction& operator=(const SchemaTransaction&) = delete;
    void commit() {
        db_.commitTransaction(name_);
        open_ = false;
    }

private:
    SchemaConnection& db_;
    std::string name_;
    bool open_ = false;
};

}  // namespace platform::db
