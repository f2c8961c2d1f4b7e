// What the module's benchmarks share: an in-memory database with the whole schema and an engine
// handed to the model's records, and a raw SELECT stepped into values as the data layer reads it.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/EngineAccess.h"
#include "platform/db/Migrations.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "runtime/Variant.h"

namespace bench {

struct ModelDatabase {
    explicit ModelDatabase(std::int32_t ownedBusinessEntityID = 1) {
        db = engine::DataLayer::open(":memory:");
        platform::db::applyMigrations(db->nativeHandle());
        engine::Session session;
        session.UserID = 1;
        session.OwnedBusinessEntityID = ownedBusinessEntityID;
        eng = engine::Engine::create(db, session);
        model::useEngine(eng);
    }
    ~ModelDatabase() { model::useEngine(nullptr); }
    ModelDatabase(const ModelDatabase&) = delete;
    ModelDatabase& operator=(const ModelDatabase&) = delete;

    std::shared_ptr<engine::DataLayer> db;
    std::shared_ptr<engine::Engine> eng;
};

// A raw writer's side of one move of a document's version per save, where the schema has it
// (docDocumentVersionHold): hold the version before the rows are written, move it once after.
// Without the table nothing is done (each row written moves the version itself).
struct RawVersionHold {
    explicit RawVersionHold(sqlite3* h) {
        sqlite3_stmt* q = nullptr;
        sqlite3_prepare_v2(h, "SELECT 1 FROM sqlite_master WHERE name = 'docDocumentVersionHold'", -1, &q, nullptr);
        on_ = sqlite3_step(q) == SQLITE_ROW;
        sqlite3_finalize(q);
        if (!on_) return;
        sqlite3_prepare_v2(h, "INSERT INTO docDocumentVersionHold (DocumentID, Written) VALUES (?, 0)", -1, &hold_,
                           nullptr);
        sqlite3_prepare_v2(h,
                           "UPDATE docDocument SET RowVersion = RowVersion + 1 WHERE DocumentID = ?1 AND DocumentID IN "
                           "(SELECT DocumentID FROM docDocumentVersionHold WHERE Written <> 0)",
                           -1, &move_, nullptr);
        sqlite3_prepare_v2(h, "DELETE FROM docDocumentVersionHold WHERE DocumentID = ?", -1, &free_, nullptr);
    }
    ~RawVersionHold() {
        sqlite3_finalize(hold_);
        sqlite3_finalize(move_);
        sqlite3_finalize(free_);
    }
    RawVersionHold(const RawVersionHold&) = delete;
    RawVersionHold& operator=(const RawVersionHold&) = delete;
    void hold(sqlite3_int64 id) { run(hold_, id); }
    void release(sqlite3_int64 id) {
        run(move_, id);
        run(free_, id);
    }

private:
    void run(sqlite3_stmt* st, sqlite3_int64 id) {
        if (!on_) return;
        sqlite3_bind_int64(st, 1, id);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    bool on_ = false;
    sqlite3_stmt* hold_ = nullptr;
    sqlite3_stmt* move_ = nullptr;
    sqlite3_stmt* free_ = nullptr;
};

// Steps a prepared SELECT and reads every column of every row into values; returns the rows.
inline std::size_t stepAll(sqlite3_stmt* st) {
    std::vector<std::vector<rt::Variant>> rows;
    while (sqlite3_step(st) == SQLITE_ROW) {
        const int n = sqlite3_column_count(st);
        std::vector<rt::Variant> row;
        row.reserve(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            switch (sqlite3_column_type(st, i)) {
                case SQLITE_INTEGER:
                    row.emplace_back(static_cast<std::int32_t>(sqlite3_column_int(st, i)));
                    break;
                case SQLITE_FLOAT:
                    row.emplace_back(sqlite3_column_double(st, i));
                    break;
                case SQLITE_TEXT:
                    row.emplace_back(std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, i))));
                    break;
                default:
                    row.emplace_back(rt::Variant::null());
                    break;
            }
        }
        rows.push_back(std::move(row));
    }
    return rows.size();
}

}  // namespace bench
