// A window with the members the record bookkeeping of the form services reads (`ID`, `TableName`,
// `PrimaryKey`, `AllowEdit`), on a document of docDocument by default, and such a window opened.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/FormServices.h"
#include "runtime/MemberHelpers.h"
#include "runtime/Object.h"
#include "runtime/Variant.h"

namespace testsupport {

class RecordWindow : public rt::Object {
public:
    std::int32_t ID = 0;
    std::string TableName = "docDocument";
    std::string PrimaryKey = "DocumentID";
    bool AllowEdit = true;

    std::string className() const override { return "frmMain"; }
    const rt::MemberTable& memberTable() const override {
        static const rt::MemberTable table{
            rt::field("ID", &RecordWindow::ID),
            rt::field("TableName", &RecordWindow::TableName),
            rt::field("PrimaryKey", &RecordWindow::PrimaryKey),
            rt::field("AllowEdit", &RecordWindow::AllowEdit),
        };
        return table;
    }
};

// A RecordWindow on the record `id` of `db`, the form of the form services of an engine for the
// user `userID`, with its record marked in use by that user, as a window that has just loaded it.
struct OpenRecordWindow {
    OpenRecordWindow(std::shared_ptr<engine::DataLayer> db, std::int32_t userID, std::int32_t id) {
        engine::Session session;
        session.UserID = userID;
        engine = engine::Engine::create(std::move(db), session);
        auto form = std::make_shared<RecordWindow>();
        form->ID = id;
        window = rt::Variant{rt::ObjectRef(form)};
        services().setFrm(window);
        services().VerifyRecordUsage();
    }
    engine::FormServices& services() const { return engine->formServices(); }

    std::shared_ptr<engine::Engine> engine;
    rt::Variant window;
};

}  // namespace testsupport
