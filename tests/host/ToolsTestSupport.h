// The engine as the selection tools and window services see it: the real engine over the test
// database, with the members whose work lies elsewhere (stock, saving a window, the mail)
// recorded instead of run.
#pragma once

#include <string>
#include <vector>

#include "HostTestSupport.h"
#include "runtime/DateTime.h"

namespace toolstest {

class ToolsEngine : public rt::Object {
public:
    explicit ToolsEngine(std::shared_ptr<engine::Engine> inner) : inner_(std::move(inner)) {}
    std::vector<std::string> calls;
    std::int32_t failAffectStockOn = 0;  // AffectStock of this id raises

    std::string className() const override { return "BaltrumLib"; }
    rt::Variant invoke(std::string_view name, rt::CallKind kind, rt::Args& args) override {
        if (rt::iequals(name, "AffectStock")) {
            calls.push_back("AffectStock(" + rt::CStr(args.at(0)) + ")");
            if (rt::CLng(args.at(0)) == failAffectStockOn) rt::raise(rt::err::ApplicationDefined, "Fallo del kardex");
            return {};
        }
        if (rt::iequals(name, "Save")) {
            calls.push_back("Save");
            return {};
        }
        if (rt::iequals(name, "SendModuleMessage")) {
            std::string call = "SendModuleMessage(";
            for (std::size_t i = 0; i < args.size(); ++i) {
                call += i ? " | " : "";
                if (!args[i].isArray()) {
                    call += rt::CStr(args[i]);
                    continue;
                }
                call += "[";  // a list: each entry whole, between brackets
                for (std::size_t k = 0; k < args[i].array().size(); ++k)
                    call += (k ? "][" : "") + rt::CStr(args[i].array()[k]);
                call += "]";
            }
            calls.push_back(call + ")");
            return {};
        }
        return inner_->invoke(name, kind, args);
    }

private:
    std::shared_ptr<engine::Engine> inner_;
};

// A database with the schema, the engine handed to the library as above, a user with a name
// and a fixed clock.
class ToolsDatabase : public hosttest::HostDatabase {
protected:
    void SetUp() override {
        HostDatabase::SetUp();
        setUserName("Ana O'Neil");
        tools = std::make_shared<ToolsEngine>(eng);
        document::moduleState().EngineObject = rt::Variant(rt::ObjectRef(tools));
        double now = 0;
        rt::parseDate(kNow, now);
        rt::setClock([now] { return now; });
    }
    void TearDown() override {
        rt::setClock({});
        HostDatabase::TearDown();
    }

    static constexpr const char* kNow = "2026-12-14 10:30:00";
    std::shared_ptr<ToolsEngine> tools;
};

}  // namespace toolstest
