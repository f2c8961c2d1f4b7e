/*
 * Opens document windows for the host and counts the open ones. An installed factory makes the
 * windows, and a service passes calls from the rest of the library on to the functions here.
 * OpenForm first lets the engine do its preparation, then sends new recipes to their own window,
 * brings back a window already open, or builds one, fills it from the host and shows it. Most of
 * its steps run guarded, so one failure is shown and the rest goes on; OpenNewFormBasedOn runs
 * unguarded and fails back to its caller.
 */
#include "host/OpenForms.h"

#include "host/DocumentWindowService.h"
#include "host/ExecuteFunction.h"
#include "host/HostHooks.h"
#include "host/ModuleState.h"
#include "host/PanelProtocol.h"
#include "host/clsMain.h"
#include "host/frmMain.h"
#include "model/Services.h"
#include "model/services/RecipeWindowService.h"
#include "platform/engine/DataLayer.h"
#include "platform/ui/MessageService.h"
#include "runtime/Convert.h"
#include "runtime/Error.h"

namespace document {

namespace {

DocumentWindowFactory& factory() {
    // Empty until installDocumentWindows fills it; until then newWindow raises.
    static DocumentWindowFactory f;
    return f;
}

std::shared_ptr<frmMain> newWindow() {
    if (!factory().create) rt::raise(kWindowNotAvailable, kWindowNotAvailableText);
    auto w = factory().create();
    if (!w) rt::raise(kWindowNotAvailable, kWindowNotAvailableText);
    return w;
}

// Runs one step; a failure is shown and the caller goes on.
template <class F>
bool step(F&& f) {
    // True only when the step ran to its end. What it did before a failure stays done, and an
    // exception of a type not caught here passes on to the caller.
    try {
        f();
        return true;
    } catch (const rt::Error& e) {
        ui::tellFailure(e.description(), "Documento");
    } catch (const std::exception& e) {
        ui::tellFailure(e.what(), "Documento");
    }
    return false;
}

class DocumentWindows final : public DocumentWindowService {
public:
    rt::ObjectRef OpenForm(clsMain& host, std::int32_t ID, const rt::Variant& DefaultTab, bool Modal,
                           std::int32_t frmhWnd) override {
        // The namespace must be named: a plain OpenForm would find this member and call itself
        // without end.
        return document::OpenForm(host, ID, DefaultTab, Modal, frmhWnd);
    }
    rt::ObjectRef OpenNewFormBasedOn(clsMain& host, std::int32_t ID) override {
        return document::OpenNewFormBasedOn(host, ID);
    }
    std::int16_t NbrFormsOpened() override { return document::NbrFormsOpened(); }
};

}  // namespace

void installDocumentWindows(DocumentWindowFactory f) {
    // The factory is in place before the service is published, so a call through the service finds
    // it.
    factory() = std::move(f);
    services().set<DocumentWindowService>(std::make_shared<DocumentWindows>());
}

std::int16_t NbrFormsOpened() {
    const auto documents = static_cast<std::int16_t>(loadedDocumentWindows().size());
    // Dialogs count as well, but a factory without a dialog counter adds 0.
    return static_cast<std::int16_t>(documents + (factory().dialogsOpen ? factory().dialogsOpen() : 0));
}

void ResetMustRefreshList() { moduleState().MustRefreshList = 0; }

rt::ObjectRef OpenForm(clsMain& host, std::int32_t ID, const rt::Variant& DefaultTab, bool Modal,
                       std::int32_t frmhWnd) {
    ModuleState& state = moduleState();
    // These two fail back to the host.
    engineCall("ArrangeDBNewDLLVersion", {rt::getProperty(engineObject(), "ProductID"), rt::Variant("Document"),
                                          rt::Variant(host.DLLVersion()), rt::Variant(state.ModuleID)});
    // The user's marks are cleared only while nothing is open, since an open window's record may
    // carry one.
    if (NbrFormsOpened() == 0 && !state.TableName.empty()) {
        const std::int32_t user = rt::CLng(rt::getProperty(engineObject(), "UserID"));
        // The table is the module's own (docDocument or docFinancialOperation), never outside text.
        const std::string table =
            state.TableName == "docFinancialOperation" ? "docFinancialOperation" : std::string("docDocument");
        engineDataLayer().ExecuteNonQuery("UPDATE " + table + " SET UserID=Null WHERE UserID=?", {rt::Variant(user)});
    }

    // New records of a recipe module belong to the recipe window.
    bool recipes = false;
    step([&] {
        // ID is tested first, so opening an existing record never asks the engine. If the question
        // fails, the failure is shown, recipes stays false and the normal window opens.
        recipes = ID == 0 && rt::CStr(engineCall("GetModuleParameter", {rt::Variant(state.ModuleID),
                                                                        rt::Variant("DocumentTypeID")})) == "102";
    });
    if (recipes) {
        // The recipe window is not a frmMain, so this branch makes no document window and returns
        // the host's current form as it was.
        auto* window = services().get<generation::RecipeWindowService>();
        if (!window) {
            ui::showInfo(kRecipesNotAvailableText, "Documento");
            return host.CurrentForm();
        }
        // Stays 0 when the capture fails, and then no list is refreshed.
        std::int32_t savedModule = 0;
        step([&] { savedModule = window->CaptureRecipe(); });
        // A scripted run hands over no host form: its list is not refreshed.
        if (savedModule != 0 && host.frmCorvane)
            step([&] {
                rt::callMethod(rt::Variant(host.frmCorvane), "RefreshGrid",
                               {rt::Variant(savedModule), rt::Variant(std::string())});
            });
        return host.CurrentForm();
    }

    // An open window of the same handle, or of the same module and record, comes back.
    for (const std::shared_ptr<frmMain>& w : loadedDocumentWindows()) {
        // A handle of 0 means none was given. Records match only with an ID above 0, so new
        // records never match each other: with one new window open, a second request with ID 0
        // opens another.
        const bool sameHandle = frmhWnd != 0 && w->view() && w->view()->hWnd() == frmhWnd;
        const bool sameRecord = w->ModuleID() == state.ModuleID && ID > 0 && w->ID == ID;
        if (!sameHandle && !sameRecord) continue;
        // The window is returned even if raising it fails, so the same record does not get a
        // second window.
        step([&] {
            w->view()->setVisible(true);
            w->ResizeForm();
            if (w->view()->windowState() == 1)
                w->view()->setWindowState(0);
            else
                w->view()->bringToFront();
        });
        return w;
    }

    std::shared_ptr<frmMain> w = newWindow();
    // Set before the window is filled, so host code that runs during the loading already finds it
    // as the current form.
    host.setCurrentForm(w);
    state.MustRefreshList = 0;
    // One single step: a failure skips the assignments after it, yet the window is still shown.
    // The module comes first because the queries are read from the parameters that Load brings in.
    step([&] {
        w->frmCorvane = host.frmCorvane;
        w->OpenFromExternalModule = host.OpenFromExternalModule;
        w->setModuleID(state.ModuleID);
        w->ModuleParameters()->Load(state.ModuleID);
        ResetMustRefreshList();
        w->QuerySummary = w->ModuleParameters()->Item(rt::Variant("QuerySummary"))->ParameterValue;
        w->QueryPrint = w->ModuleParameters()->Item(rt::Variant("QueryPrint"))->ParameterValue;
        w->DocRecipient = host.DocRecipient();
        w->ID = ID;
        w->Bookmark = host.Bookmark;
        w->BusinessEntityID = host.BusinessEntityID;
        w->AddFromExternalModule = host.AddFromExternalModule;
        w->ProjectID = host.ProjectID;
        w->CampaignID = host.CampaignID;
        w->TenderID = host.TenderID;
        w->ProductImportID = host.ProductImportID;
        w->ProspectCampaignID = host.ProspectCampaignID;
        w->RouteAssignID = host.RouteAssignID;
        w->RouteID = host.RouteID;
    });
    step([&] {
        // A missing or empty value is ruled out before it is converted. "3" selects tab 3; 0, -1
        // or "abc" leave the window's own default.
        if (!DefaultTab.isMissing() && !DefaultTab.isEmpty() && rt::IsNumeric(DefaultTab) && rt::CDbl(DefaultTab) > 0)
            w->DefaultTab = rt::CInt(DefaultTab);
    });
    step([&] { engineCall("SetSkinFramework", {w->self()}); });
    bool shown = false;
    if (Modal) {
        // A failed modal show is tried again as modeless, and neither failure is shown to the
        // user.
        try {
            w->Show(true);
            shown = true;
        } catch (...) {
        }
        if (!shown) {
            try {
                w->Show(false);
            } catch (...) {
            }
        }
        // Both attempts swallow their exceptions, so whether the window is loaded decides.
        shown = w->isLoaded();
    } else {
        shown = step([&] { w->Show(false); });
    }
    // A window that failed to load, or was closed while shown modally, is returned without the
    // steps below, which need its view and panels.
    if (!shown || !w->isLoaded()) return w;
    step([&] { engineCall("HideRibbonGroups", {w->view()->CommandBars()}); });
    if (rt::ObjectRef editor = w->panelNamed("ucGeneral")) {
        // Asked first, so that an editor without the member is passed over instead of failing.
        if (offersMember(editor, "UserControl_Resize"))
            step([&] { rt::callMethod(rt::Variant(editor), "UserControl_Resize"); });
        // The captcha comes with a later editor: an editor without it shows none.
        if (offersMember(editor, "ShowCaptcha")) step([&] { rt::callMethod(rt::Variant(editor), "ShowCaptcha"); });
    }
    return w;
}

rt::ObjectRef OpenNewFormBasedOn(clsMain& host, std::int32_t ID) {
    ModuleState& state = moduleState();
    std::shared_ptr<frmMain> w = newWindow();
    host.setCurrentForm(w);
    // The source's ID is held twice: CopyOfID keeps it, while ID carries it only during the setup
    // below. With 42, the window is set up with ID 42 and shown with ID 0 and CopyOfID 42.
    w->CopyOfID = ID;
    w->ID = ID;
    w->frmCorvane = host.frmCorvane;
    w->OpenFromExternalModule = host.OpenFromExternalModule;
    w->setModuleID(state.ModuleID);
    w->ModuleParameters()->Load(state.ModuleID);
    w->Bookmark = host.Bookmark;
    w->QuerySummary = host.QuerySummary();
    w->QueryPrint = host.QueryPrint();
    w->DocRecipient = host.DocRecipient();
    // Must come before Show, so that the window opens as a new record and not as the source
    // itself.
    w->ID = 0;
    w->Show(false);
    w->SetCaption();
    // Comes after Show, and a failure here reaches the caller with the window already open and
    // current.
    engineCall("ShowPanel", {w->self(), rt::Variant(GetGeneralPanelName(w->self()))});
    return w;
}

}  // namespace document
