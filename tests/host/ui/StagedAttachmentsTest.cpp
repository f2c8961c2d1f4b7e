// Two document windows of the same user, each with attachments staged for a record it has not
// saved yet: closing one removes only the rows that window staged.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

#include "ModuleState.h"
#include "clsMain.h"
#include "frmMainWindow.h"
#include "model/EngineAccess.h"
#include "platform/db/CatalogueApplier.h"
#include "platform/db/Demo.h"
#include "platform/db/Migrations.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/ui/EngineForms.h"
#include "platform/ui/MessageService.h"
#include "runtime/Convert.h"
#include "runtime/Registry.h"

namespace {

[[maybe_unused]] const auto keepHostClass = &document::clsMain::DLLVersion;

constexpr std::int32_t kInvoices = 21;

class StagedAttachments : public ::testing::Test {
protected:
    void SetUp() override {
        document::moduleState() = document::ModuleState{};
        db = engine::DataLayer::open(":memory:");
        platform::db::applyMigrations(db->nativeHandle());
        platform::db::addDemoData(db->nativeHandle());
        engine::Session session;
        session.UserID = 1;
        session.OwnedBusinessEntityID = 1;
        session.ProductID = 1;
        eng = engine::Engine::create(db, session);
        services = ui::installFormServices(*eng);
        services->setSettingsFile(settingsDir.filePath("suite.ini").toStdString());
        const rt::Variant library(rt::CreateObject("Document.clsMain"));
        platform::db::ApplyCatalogue(
            *db,
            [&](int i) {
                return rt::CStr(rt::callMethod(library, "AffectDB", {rt::Variant(static_cast<std::int16_t>(i))}));
            },
            1, kInvoices);
        document::installQtDocumentWindow();
        scoped = std::make_unique<ui::ScopedMessageService>(messages);
        main = rt::Variant(rt::CreateObject("Document.clsMain"));
        rt::setProperty(main, "BaltrumLib", rt::Variant(rt::ObjectRef(eng)));
        rt::letProperty(main, "ModuleID", rt::Variant(kInvoices));
    }
    void TearDown() override {
        for (auto& w : document::loadedDocumentWindows())
            if (auto* widget = std::dynamic_pointer_cast<document::frmMainObject>(w)->widget()) {
                widget->setAttribute(Qt::WA_DeleteOnClose, false);
                delete widget;
            }
        main = rt::Variant();
        scoped.reset();
        document::moduleState() = document::ModuleState{};
        model::useEngine(nullptr);
        QApplication::processEvents();
    }

    std::shared_ptr<document::frmMainObject> openNew() {
        rt::callMethod(main, "OpenForm", {rt::Variant(std::int32_t{0})});
        auto host = std::dynamic_pointer_cast<document::clsMain>(main.obj());
        return std::dynamic_pointer_cast<document::frmMainObject>(host->CurrentForm());
    }
    // A file attached to a record not saved yet, as the attachments panel stores it.
    std::int32_t stage(document::frmMainObject& w, const std::string& file, std::int32_t user = 1) {
        db->ExecuteNonQuery("INSERT INTO engModuleFile (ModuleID, ID, FileName, CreatedBy) VALUES (0, 0, ?, ?)",
                            {rt::Variant(file), rt::Variant(user)});
        const auto id = static_cast<std::int32_t>(db->lastInsertId());
        w.StagedModuleFileIDs.push_back(id);
        return id;
    }
    std::string files() {
        const rt::Variant v = db->ExecuteScalar(
            "SELECT GROUP_CONCAT(FileName, ',') FROM (SELECT FileName FROM engModuleFile ORDER BY FileName)");
        return v.isNull() ? std::string() : rt::CStr(v);
    }
    void closeWindow(document::frmMainObject& w) {
        w.widget()->close();
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QTemporaryDir settingsDir;
    std::shared_ptr<engine::DataLayer> db;
    std::shared_ptr<engine::Engine> eng;
    std::shared_ptr<ui::QtFormServices> services;
    ui::MessageRecorder messages;
    std::unique_ptr<ui::ScopedMessageService> scoped;
    rt::Variant main;
};

TEST_F(StagedAttachments, ClosingAWindowRemovesOnlyWhatItStaged) {
    auto first = openNew();
    auto second = openNew();
    ASSERT_TRUE(first && second && first != second);
    db->ExecuteNonQuery("DELETE FROM engModuleFile");
    stage(*first, "a1.pdf");
    stage(*first, "a2.pdf");
    stage(*second, "b1.pdf");
    // Saved with its record before the close: no longer unbound, so it stays.
    const std::int32_t saved = stage(*first, "saved.pdf");
    db->ExecuteNonQuery("UPDATE engModuleFile SET ModuleID = 21, ID = 6 WHERE ModuleFileID = ?", {rt::Variant(saved)});

    closeWindow(*first);
    EXPECT_EQ(files(), "b1.pdf,saved.pdf");
    closeWindow(*second);
    EXPECT_EQ(files(), "saved.pdf");
    EXPECT_EQ(messages.count(), 0u) << messages.last().text;
}

}  // namespace
