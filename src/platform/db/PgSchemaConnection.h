// The schema code's connection over a PostgreSQL server: the schema's SQLite text is read through
// PgSchemaConverter, in the connection's current schema. Its first transaction takes the schema
// lock (one upgrade of a database at a time) and makes what the converted text calls (the Jet
// dialect's collation and functions, PgSchemaFunctions); reading makes nothing.
#pragma once

#include "platform/db/SchemaConnection.h"

namespace platform::db {

class PgSchemaConnection final : public SchemaConnection {
public:
    explicit PgSchemaConnection(engine::PgConnection& db) : db_(db) {}

    void execScript(const std::string& sql, std::string_view context) override;
    void execBound(const std::string& sql, std::initializer_list<detail::Param> params) override;
    std::optional<std::string> queryText(const std::string& sql,
                                         std::initializer_list<detail::Param> params = {}) override;
    std::int64_t queryInt(const std::string& sql, std::int64_t whenNone = 0) override;
    bool tableExists(std::string_view name) override;
    void beginTransaction(const std::string& name) override;
    void commitTransaction(const std::string& name) override;
    void rollbackTransaction(const std::string& name) noexcept override;
    engine::PgConnection* server() const noexcept override { return &db_; }

    // Creates the collation and functions the converted scripts use (idempotent).
    void installFunctions();

private:
    std::optional<std::string> run(const std::string& sql, std::initializer_list<detail::Param> params,
                                   std::string_view context);
    engine::PgConnection& db_;
    bool installed_ = false;
    std::string schema_;  // the current schema, read at the first script
};

}  // namespace platform::db
