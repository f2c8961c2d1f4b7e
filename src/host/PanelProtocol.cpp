/*
 * Walks the panels of a document window by name, asks them to validate their data, and forwards
 * form work to the engine. Both walks follow the windowPanels table and find each panel through
 * the window's PanelHost; whatever else they need from a panel or window is read late-bound, so a
 * missing member shows up as a run-time error. ValidDataAllPanels turns such errors into a message
 * and False, while ValidChangedPanels passes over a panel that cannot be asked. The engine
 * wrappers copy by-reference arguments back to the caller, and SaveDataUC also marks the shared
 * module state for a list refresh.
 */
#include "host/PanelProtocol.h"

#include "host/ModuleState.h"
#include "model/DocumentKinds.h"
#include "platform/engine/Values.h"
#include "platform/ui/MessageService.h"
#include "runtime/Convert.h"
#include "runtime/Error.h"

namespace document {

namespace {

// Title of the failure messages in both walks; the notice about a missing periodical setup uses
// "Documento" instead.
constexpr const char* kValidationTitle = "Validación";

// A Variant without an object, or with an object that is no PanelHost, raises TypeMismatch. The
// returned reference does not own the window, so the Variant has to keep it alive while the
// reference is in use.
PanelHost& hostOf(const rt::Variant& window) {
    auto* host = window.isObject() ? dynamic_cast<PanelHost*>(window.obj().get()) : nullptr;
    if (!host) rt::raise(rt::err::TypeMismatch);
    return *host;
}

// Raises when the panel lacks the member, so each caller decides what a failed read means: one
// walk stops, the other goes on with the next panel.
bool boolMember(const rt::ObjectRef& panel, const char* name) {
    return rt::CBool(rt::getProperty(rt::Variant(panel), name));
}

// A number read from a late-bound lookup; Null and empty give 0.

// A check refused the save and has told the user why: the refusal counts as a failure told, so
// that whoever asked for the save (a script among them) knows it was not made.
bool refusedSave() {
    // Call this after the user has seen the reason, since it only counts the refusal and shows
    // nothing.
    ui::countRefusalTold();
    return false;
}

}  // namespace

PanelHost::~PanelHost() = default;

// Table order is validation order, so it decides which refusal the user meets first. The tags are
// also written as plain numbers in the ribbon rules, for example 17 for ucBuyOrder and 14 for
// ucModuleFiles, and have to change together with them.
const std::array<WindowPanel, 16>& windowPanels() {
    static const std::array<WindowPanel, 16> panels{{
        {"ucDocRelacionados", 20},
        {"ucExtraFields", 19},
        {"ucAdditionalInformation", 18},
        {"ucBuyOrder", 17},
        {"ucPeriodical", 16},
        {"ucModuleFiles", 14},
        {"ucEvaluation", 13},
        {"ucHeaderFooterModel", 11},
        {"ucSummary", 0},
        {"ucGeneral", 1},
        {"ucPayment", 2},
        {"ucCommission", 3},
        {"ucDeliveryAgenda", 4},
        {"ucDeliveryHistory", 5},
        {"ucDeliverySummary", 6},
        {"ucCommissionPartner", 7},
    }};
    return panels;
}

// Holds the same sixteen names as windowPanels in another order; a panel added to one table
// belongs in the other too.
const std::array<const char*, 16>& panelPlacingOrder() {
    static const std::array<const char*, 16> order{
        "ucGeneral",         "ucSummary",           "ucAdditionalInformation", "ucBuyOrder",
        "ucCommission",      "ucCommissionPartner", "ucDeliveryAgenda",        "ucDeliveryHistory",
        "ucDeliverySummary", "ucEvaluation",        "ucHeaderFooterModel",     "ucPayment",
        "ucPeriodical",      "ucModuleFiles",       "ucExtraFields",           "ucDocRelacionados",
    };
    return order;
}

// Unlisted types fall to "ucGeneral". The two walks do not use this result: they look up
// "ucGeneral" for every document type.
std::string GetGeneralPanelName(std::int32_t DocumentTypeID) {
    switch (DocumentTypeID) {
        case model::DocKind::CashMovement:
            return "ucGeneralFinancial";
        case model::DocKind::FinancialMovement:
        case model::DocKind::BankMovement:
            return "ucGeneralFinancialTransfer";
        case model::DocKind::Collection:
        case model::DocKind::Payment:
        case model::DocKind::EmployeePayment:
        case model::DocKind::Creditor:
        case model::DocKind::Debtor:
            return "ucGeneralBEPayment";
        default:
            return "ucGeneral";
    }
}

std::string GetGeneralPanelName(const rt::Variant& window) {
    return GetGeneralPanelName(rt::CLng(rt::getProperty(window, "DocumentTypeID")));
}

bool ValidDataAllPanels(const rt::Variant& window) {
    // Declared outside the try so that the handlers can name the panel being checked. It is empty
    // while the window itself is read, and the message then carries no panel name.
    std::string current;
    try {
        PanelHost& host = hostOf(window);
        const std::int32_t documentType = rt::CLng(rt::getProperty(window, "DocumentTypeID"));
        for (const WindowPanel& p : windowPanels()) {
            current.clear();
            // Skips ucSummary, whose tag is 0.
            if (p.tag <= 0) continue;
            current = p.name;
            const rt::ObjectRef panel = host.panelNamed(p.name);
            // A panel the window does not carry counts as one that was never loaded.
            const bool loaded = panel && boolMember(panel, "DataLoaded");
            // ValidData is asked only of a loaded panel, because the condition stops at a false
            // loaded.
            if (loaded && !rt::CBool(rt::callMethod(rt::Variant(panel), "ValidData"))) return refusedSave();
            // The string_view compares the text; comparing the two char pointers would not be
            // reliable.
            if (documentType == model::DocKind::PeriodicTemplate && std::string_view(p.name) == "ucPeriodical" &&
                !loaded) {
                const std::int32_t id = rt::CLng(rt::getProperty(window, "ID"));
                // The lookup goes by the window's ID: for ID 57 the criterion is "DocumentID=57".
                // A result of 0 is taken as no periodical setup.
                const rt::Variant found = engineCall(
                    "getValue",
                    {engineCall("DLookup", {rt::Variant("DocumentPeriodicalID"), rt::Variant("docDocumentPeriodical"),
                                            rt::Variant("DocumentID=" + std::to_string(id))})});
                if (engine::toNumber(found) == 0) {
                    ui::showInfo("Tiene que configurar las opciones del documento periodico", "Documento");
                    return refusedSave();
                }
            }
        }
        // Also reached when the window carries none of the panels.
        return true;
    } catch (const rt::Error& e) {
        // A failure in ucPayment, for instance, is shown as its description followed by "
        // (ucPayment)".
        ui::tellFailure(current.empty() ? e.description() : e.description() + " (" + current + ")", kValidationTitle);
    } catch (const std::exception& e) {
        ui::tellFailure(current.empty() ? std::string(e.what()) : std::string(e.what()) + " (" + current + ")",
                        kValidationTitle);
    }
    return false;
}

// Unlike ValidDataAllPanels this walk has no tag test, so ucSummary is asked as well when the
// window carries it.
bool ValidChangedPanels(const rt::Variant& window) {
    // Stands outside any try: a window that is no PanelHost raises to the caller here instead of
    // giving False.
    PanelHost& host = hostOf(window);
    for (const WindowPanel& p : windowPanels()) {
        const rt::ObjectRef panel = host.panelNamed(p.name);
        if (!panel) continue;
        bool changed = false;
        try {
            // Both are asked, so every loaded panel also tells the window of its changes.
            const bool loaded = boolMember(panel, "DataLoaded");
            changed = rt::CBool(rt::callMethod(rt::Variant(panel), "DataHasChanged"));
            if (!(loaded && changed)) continue;
            // Brings the panel to the front before ValidData runs, so a refusal refers to what the
            // user is looking at.
            engineCall("ShowPanel", {window, rt::Variant(p.name)});
        } catch (...) {
            continue;  // a panel that cannot be asked is passed over
        }
        // A separate try, because from here on an error refuses the save, whereas an error in the
        // block above only skips the panel.
        try {
            if (!rt::CBool(rt::callMethod(rt::Variant(panel), "ValidData"))) return refusedSave();
        } catch (const rt::Error& e) {
            if (e.number() == rt::err::MemberNotSupported) continue;  // a panel without ValidData
            // An error inside the check must not let the panel be saved unvalidated.
            ui::tellFailure(e.description() + " (" + p.name + ")", kValidationTitle);
            return false;
        } catch (const std::exception& e) {
            ui::tellFailure(std::string(e.what()) + " (" + p.name + ")", kValidationTitle);
            return false;
        }
    }
    return true;
}

// The engine takes the window by reference, so whatever it leaves in the argument list is copied
// back to the caller's Variant.
void ResizePanels(rt::Variant& window) {
    rt::Args args{window};
    rt::callMethod(engineObject(), "ResizePanels", args);
    window = args[0];
}

// Returns the engine's snapshot as text; the recordset comes back through args[1] and may have
// been replaced by the call.
std::string FillDataForm(const rt::Variant& controls, rt::Variant& recordset) {
    rt::Args args{controls, recordset};
    const rt::Variant snapshot = rt::callMethod(engineObject(), "FillDataForm", args);
    recordset = args[1];
    return snapshot.toString();
}

std::string GetValuesForm(const rt::Variant& controls) { return engineCall("GetValuesForm", {controls}).toString(); }

void SaveDataUC(const rt::Variant& controls, rt::Variant& recordset) {
    rt::Args args{controls, recordset};
    rt::callMethod(engineObject(), "SaveDataUC", args);
    recordset = args[1];
    // Reached only when the engine call returned, so a save that raises leaves the refresh flag as
    // it was.
    moduleState().MustRefreshList = 1;
}

void PaintLockedControls(const rt::Variant& controls) { engineCall("PaintLockedControls", {controls}); }
void LockAllFields(const rt::Variant& controls) { engineCall("LockAllFields", {controls}); }
void UnlockAllFields(const rt::Variant& controls) { engineCall("UnlockAllFields", {controls}); }

}  // namespace document
