// The document window under Qt's offscreen platform, opened the way the suite opens it: the demo
// database with the invoice module's catalogue applied by the library, the engine's form services
// with a settings file of their own, the Qt window installed, and "Document.clsMain" given the
// engine and the module. Each test program adds its own panels and hooks.
#pragma once

#include <QApplication>
#include <QTemporaryDir>
#include <memory>
#include <string>
#include <type_traits>

#include "host/ExecuteFunction.h"
#include "host/HostHooks.h"
#include "host/HostTestSupport.h"
#include "host/InstallHost.h"
#include "host/PanelProtocol.h"
#include "host/clsMain.h"
#include "host/ui/PanelMembers.h"
#include "host/ui/frmMainWindow.h"
#include "model/Services.h"
#include "platform/db/CatalogueApplier.h"
#include "platform/db/Demo.h"
#include "platform/ui/EngineForms.h"
#include "support/ScopedTools.h"

namespace windowtest {

// Keeps clsMain's object file (and its registration as "Document.clsMain") in the program.
[[maybe_unused]] inline const auto keepHostClass = &document::clsMain::DLLVersion;

inline constexpr std::int32_t kInvoices = 21;

// The database of the running test, for the stand-in panels that load and save through it.
inline std::shared_ptr<engine::DataLayer>& testDb() {
    static std::shared_ptr<engine::DataLayer> db;
    return db;
}

// Services: the engine's form services the window works with (a recording kind may stand in).
template <class Services = ui::QtFormServices>
class WindowTest : public hosttest::HostDatabase {
protected:
    void SetUp() override {
        HostDatabase::SetUp();
        setUpModule();
    }

    // Fills the database and opens the invoice module; the window opens with OpenForm.
    void setUpModule() {
        testDb() = db;
        platform::db::addDemoData(db->nativeHandle());
        if constexpr (std::is_same_v<Services, ui::QtFormServices>) {
            services = ui::installFormServices(*eng);
        } else {
            ui::installFormServices(*eng);
            services = std::make_shared<Services>(*eng);
            eng->setFormServices(services);
        }
        services->setSettingsFile(settingsDir.filePath("suite.ini").toStdString());
        const rt::Variant library(newMain());
        platform::db::ApplyCatalogue(
            *db,
            [&](int i) {
                return rt::CStr(rt::callMethod(library, "AffectDB", {rt::Variant(static_cast<std::int16_t>(i))}));
            },
            1, kInvoices);
        // The host's dispatcher and report, as the suite installs them at start: without them the
        // first test of a run would click ribbon commands that reach nothing.
        document::installHost();
        document::installQtDocumentWindow();
        document::installPanelMemberProbe();
        main = mainFor(kInvoices, eng);
    }

    // Deletes the windows still loaded and puts back the panels, procedures and dispatcher the
    // test replaced.
    void TearDown() override {
        for (auto& w : document::loadedDocumentWindows())
            if (auto* widget = std::dynamic_pointer_cast<document::frmMainObject>(w)->widget()) {
                widget->setAttribute(Qt::WA_DeleteOnClose, false);
                delete widget;
            }
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (const document::WindowPanel& p : document::windowPanels()) document::registerWindowPanel(p.name, {});
        document::services().clear();
        testsupport::clearAllTools();
        document::installHost();
        main = rt::Variant();
        HostDatabase::TearDown();
        QApplication::processEvents();
        testDb().reset();
    }

    void openForm(std::int32_t id) { rt::callMethod(main, "OpenForm", {rt::Variant(id)}); }
    std::shared_ptr<document::frmMainObject> current() {
        auto host = std::dynamic_pointer_cast<document::clsMain>(main.obj());
        return std::dynamic_pointer_cast<document::frmMainObject>(host->CurrentForm());
    }
    // Closes the window as its close box does and lets the deferred deletions run.
    void closeWindow(document::frmMainObject& w) {
        w.widget()->close();
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QTemporaryDir settingsDir;
    std::shared_ptr<Services> services;
    rt::Variant main;
};

}  // namespace windowtest
