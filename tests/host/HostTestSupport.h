// A database with the whole schema in memory, an engine over it, a message recorder, and the
// host's way of reaching the library: "Document.clsMain" created through the class registry and
// called late-bound.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/ModuleState.h"
#include "model/EngineAccess.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/ui/MessageService.h"
#include "runtime/Convert.h"
#include "runtime/Error.h"
#include "runtime/Object.h"
#include "runtime/Registry.h"
#include "runtime/Text.h"
#include "support/SchemaCopy.h"

namespace hosttest {

// An engine as the host hands it over, recording the engine calls whose work lies outside this
// library (delivery status, paid information) and passing every other call to the real engine.
class RecordingEngine : public rt::Object {
public:
    explicit RecordingEngine(std::shared_ptr<engine::Engine> inner) : inner_(std::move(inner)) {}
    std::vector<std::string> calls;
    bool failStatusDelivery = false;

    std::string className() const override { return "BaltrumLib"; }
    rt::Variant invoke(std::string_view name, rt::CallKind kind, rt::Args& args) override {
        if (rt::iequals(name, "UpdateStatusDelivery") || rt::iequals(name, "UpdateDocumentPaidInfo")) {
            calls.push_back(std::string(name) + "(" + rt::CStr(args.at(0)) + ")");
            if (failStatusDelivery && rt::iequals(name, "UpdateStatusDelivery"))
                rt::raise(rt::err::ApplicationDefined, "Fallo del estado de entrega");
            return {};
        }
        return inner_->invoke(name, kind, args);
    }

private:
    std::shared_ptr<engine::Engine> inner_;
};

class HostDatabase : public ::testing::Test {
protected:
    void SetUp() override {
        document::moduleState() = document::ModuleState{};
        db = engine::DataLayer::open(":memory:");
        testsupport::applySchema(*db);
        engine::Session session;
        session.UserID = 1;
        session.OwnedBusinessEntityID = 1;
        session.ProductID = 1;
        eng = engine::Engine::create(db, session);
        recording = std::make_shared<RecordingEngine>(eng);
        scoped = std::make_unique<ui::ScopedMessageService>(messages);
    }
    void TearDown() override {
        scoped.reset();
        document::moduleState() = document::ModuleState{};
        model::useEngine(nullptr);
    }

    // A new "Document.clsMain", as the host creates it.
    static rt::Variant newMain() { return rt::Variant(rt::CreateObject("Document.clsMain")); }
    // A clsMain given the engine, then the module.
    rt::Variant mainFor(std::int32_t moduleID) { return mainFor(moduleID, recording); }
    static rt::Variant mainFor(std::int32_t moduleID, const rt::ObjectRef& library) {
        rt::Variant m = newMain();
        rt::setProperty(m, "BaltrumLib", rt::Variant(library));
        rt::letProperty(m, "ModuleID", rt::Variant(moduleID));
        return m;
    }
    void setUserName(const std::string& name) {
        engine::Session s = eng->session();
        s.UserName = name;
        eng->setSession(s);
    }

    void exec(const std::string& sql, const engine::Params& params = {}) { db->ExecuteNonQuery(sql, params); }
    std::string value(const std::string& sql, const engine::Params& params = {}) {
        const rt::Variant v = db->ExecuteScalar(sql, params);
        return v.isNull() ? std::string("NULL") : rt::CStr(v);
    }
    int count(const std::string& sql) { return rt::CLng(db->ExecuteScalar(sql)); }

    void parameter(std::int32_t moduleID, const std::string& key, const std::string& val) {
        exec("INSERT INTO engModuleParameter (ModuleID, ParameterKey, Value) VALUES (?, ?, ?)",
             {rt::Variant(moduleID), rt::Variant(key), rt::Variant(val)});
    }

    std::shared_ptr<engine::DataLayer> db;
    std::shared_ptr<engine::Engine> eng;
    std::shared_ptr<RecordingEngine> recording;
    ui::MessageRecorder messages;
    std::unique_ptr<ui::ScopedMessageService> scoped;
};

}  // namespace hosttest
