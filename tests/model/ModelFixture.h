// A small in-memory database with the suite's schema, an engine over it handed to the records,
// and a message recorder in place of the message boxes.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "model/DocumentItemExtraFields.h"
#include "model/EngineAccess.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/ui/MessageService.h"
#include "runtime/Variant.h"
#include "support/SchemaCopy.h"

// A Long (32-bit) value, as the records' id columns take it.
inline rt::Variant L(std::int32_t v) { return rt::Variant(v); }

class ModelDb : public ::testing::Test {
protected:
    void SetUp() override {
        db = engine::DataLayer::open(":memory:");
        testsupport::applySchema(*db);
        engine::Session session;
        session.UserID = 7;
        eng = engine::Engine::create(db, session);
        model::useEngine(eng);
        model::DocumentItemExtraFields::reset();
    }
    void TearDown() override {
        model::useEngine(nullptr);
        model::DocumentItemExtraFields::reset();
    }

    rt::Variant scalar(const std::string& sql, const engine::Params& params = {}) {
        return db->ExecuteScalar(sql, params);
    }
    void exec(const std::string& sql, const engine::Params& params = {}) { db->ExecuteNonQuery(sql, params); }

    std::shared_ptr<engine::DataLayer> db;
    std::shared_ptr<engine::Engine> eng;
    ui::MessageRecorder messages;
    ui::ScopedMessageService scoped{messages};
};
