// A CFDi database whose company 1 has its received and issued XML folders (each with its
// "Procesado" subfolder) in the test's own folder, the module state pointing at the engine, and a
// scripted user writing down what the desktop would show or open.
#pragma once

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "CfdiFixture.h"
#include "host/ModuleState.h"
#include "platform/ui/ScriptedUser.h"

class CompanyFoldersDb : public CfdiDb {
protected:
    void SetUp() override {
        CfdiDb::SetUp();
        engine::Session s = eng->session();
        s.OwnedBusinessEntityID = 1;
        eng->setSession(s);
        document::moduleState() = document::ModuleState{};
        document::moduleState().EngineObject = rt::Variant(rt::ObjectRef(eng));
        received = (dir / "recibidos").string() + "/";
        issued = (dir / "emitidos").string() + "/";
        std::filesystem::create_directories(received + "Procesado");
        std::filesystem::create_directories(issued + "Procesado");
        exec("DELETE FROM orgBusinessEntityCFD WHERE BusinessEntityID = 1");
        exec("INSERT INTO orgBusinessEntityCFD (BusinessEntityID, RutaXMLRecibidos, RutaXMLEmitidos) VALUES (1, ?, ?)",
             {rt::Variant(received), rt::Variant(issued)});
        user = std::make_unique<ui::ScriptedUser>(out);
        scopedUser = std::make_unique<ui::ScopedScriptedUser>(*user);
    }
    void TearDown() override {
        scopedUser.reset();
        user.reset();
        document::moduleState() = document::ModuleState{};
        CfdiDb::TearDown();
    }

    std::string received, issued;
    std::ostringstream out;
    std::unique_ptr<ui::ScriptedUser> user;
    std::unique_ptr<ui::ScopedScriptedUser> scopedUser;
};
