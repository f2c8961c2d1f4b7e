/*
 * Forwards the statement calls to the detail helpers and keeps the open transaction scopes as a
 * stack. Begin pushes a scope; commit and rollback act on the innermost one and ignore the name,
 * so callers must close scopes in the reverse order of opening.
 */
#include "platform/db/SqliteSchemaConnection.h"

namespace platform::db {

void SqliteSchemaConnection::execScript(const std::string& sql, std::string_view context) {
    detail::execScript(db_, sql, context);
}

void SqliteSchemaConnection::execBound(const std::string& sql, std::initializer_list<detail::Param> params) {
    detail::execBound(db_, sql, params);
}

std::optional<std::string> SqliteSchemaConnection::queryText(const std::string& sql,
                                                             std::initializer_list<detail::Param> params) {
    return detail::queryText(db_, sql, params);
}

std::int64_t SqliteSchemaConnection::queryInt(const std::string& sql, std::int64_t whenNone) {
    return detail::queryInt(db_, sql, whenNone);
}

bool SqliteSchemaConnection::tableExists(std::string_view name) { return detail::tableExists(db_, name); }

void SqliteSchemaConnection::beginTransaction(const std::string& name) {
    open_.push_back(std::make_unique<detail::Transaction>(db_, name));
}

void SqliteSchemaConnection::commitTransaction(const std::string&) {
    if (open_.empty()) return;
    // If this throws, the scope stays on the stack, and the rollback that follows still finds it.
    open_.back()->commit();
    open_.pop_back();
}

void SqliteSchemaConnection::rollbackTransaction(const std::string&) noexcept {
    if (!open_.empty()) open_.pop_back();  // the scope rolls back when it goes
}

}  // namespace platform::db
