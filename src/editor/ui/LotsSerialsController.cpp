/*
 * Handles lots and serial numbers for the editor's lines: it opens a dialog for the current grid
 * row, offers to put the captured quantity on the line, and hands the document's lists to the
 * logistics functions. The window's flags, IDs and depot choices are gathered afresh into a
 * TrackedDocument when needed, while the lists themselves are shared through the panel's items. A
 * save has a fixed order: keepTrackingForRollback takes a snapshot, the save steps run, and then
 * either restoreTrackingAfterRollback puts it back or tellLotShortfall drops it and shows what
 * SaveLots reported.
 */
#include "editor/ui/LotsSerialsController.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "editor/ui/CurrentGridRow.h"
#include "editor/ui/EditorCalls.h"
#include "editor/ui/EditorPanel.h"
#include "editor/ui/EditorState.h"
#include "editor/ui/WindowMembers.h"
#include "host/ModuleParameterAccess.h"
#include "logistics/CalculateInventoryDifferences.h"
#include "logistics/LoadLots.h"
#include "logistics/OpenLot.h"
#include "logistics/SaveLots.h"
#include "logistics/SaveSerialNumbers.h"
#include "logistics/TrackedDocument.h"
#include "logistics/ValidateBalancePerProduct.h"
#include "logistics/clsLot.h"
#include "logistics/clsLots.h"
#include "logistics/clsSerialNumber.h"
#include "logistics/clsSerialNumbers.h"
#include "logistics/ui/frmLot.h"
#include "logistics/ui/frmSerialNumber.h"
#include "model/DocumentKinds.h"
#include "model/TotalsCalculator.h"
#include "model/clsDocumentItems.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Values.h"
#include "platform/ui/EngineForms.h"
#include "platform/ui/ItemDataCombo.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/NullableDateTimeEdit.h"
#include "platform/ui/UnboundGrid.h"
#include "runtime/Convert.h"
#include "runtime/Error.h"
#include "runtime/SameAmount.h"

namespace editor {

namespace {

// The window's AllowEdit; a window that never set it allows editing.
bool trackingWindowAllowsEdit(const rt::ObjectRef& frm) {
    const rt::Variant v = windowMember(frm, "AllowEdit");
    return v.isEmpty() || v.isNull() || rt::CBool(v);
}

// Data rows count from 1: with three items, rows 1 to 3 pass, while 0 and 4 do not.
bool trackingOnDataRow(ui::UnboundGrid& g) { return g.Row() >= 1 && g.Row() <= g.ItemCount(); }

// After a dialog: when what it captured differs from the line's quantity column, the user may set
// the quantity to it, the line's total to unit price times it, and the totals run again.
void offerCapturedQuantity(EditorPanel& p, EditorCalls& calls, const char* column, double captured,
                           const char* question) {
    ui::UnboundGrid& g = p.grid();
    CurrentGridRow row(g);
    const double current = engine::toNumber(engine::getValue(row.cell(column)));
    if (rt::sameQuantity(captured, current)) return;
    if (!ui::askYesNo(question, "Lotes y caducidad")) return;
    // With 12 captured against 10 on the line and a unit price of 5, a yes sets the column to 12
    // and the total to 60. The price decimals used depend on the window's DocRecipient.
    row.setCell(column, rt::Variant(captured));
    row.setCell("Total", rt::Variant(model::TotalsCalculator::LineTotal(
                             captured, engine::toNumber(engine::getValue(row.cell("UnitPrice"))),
                             model::TotalsCalculator::UnitPriceDecimalsFor(
                                 static_cast<std::int16_t>(windowId(p.form(), "DocRecipient"))))));
    // The row is updated before the totals run, so that they work from the changed line.
    g.Update();
    calls.UpdateTotal(true);
}

}  // namespace

LotsSerialsController::LotsSerialsController(EditorPanel& panel, EditorState& state, EditorCalls& calls)
    : p_(panel), s_(state), c_(calls) {}

LotsSerialsController::~LotsSerialsController() = default;

logistics::TrackedDocument LotsSerialsController::trackedDocument() const {
    logistics::TrackedDocument doc;
    doc.ID = windowId(p_.form(), "ID");
    doc.ModuleID = windowId(p_.form(), "ModuleID");
    doc.DocRecipient = static_cast<std::int16_t>(windowId(p_.form(), "DocRecipient"));
    doc.DocumentTypeID = windowId(p_.form(), "DocumentTypeID");
    doc.UseLot = windowFlag(p_.form(), "UseLot");
    doc.UseSerialNumber = windowFlag(p_.form(), "UseSerialNumber");
    // Gives the ID stored with the selected entry, not its position. Nothing selected gives
    // nullopt, which keeps "no depot" apart from an ID of 0 until a save step turns it into 0.
    auto chosen = [this](const char* name) -> std::optional<std::int32_t> {
        const ui::ItemDataCombo* c = p_.depotCombo(name);
        if (c->ListIndex() < 0) return std::nullopt;
        return c->ItemData(c->ListIndex());
    };
    doc.Depot = chosen("cboDepot");
    doc.DepotFrom = chosen("cboDepotFrom");
    doc.DepotTo = chosen("cboDepotTo");
    auto& date = p_.ctl<ui::NullableDateTimeEdit>(QStringLiteral("dtpDateDocument"));
    doc.DateDocument = date.Value();
    return doc;
}

void LotsSerialsController::LoadLots() { logistics::LoadLots(p_.items().Lots, trackedDocument()); }

void LotsSerialsController::OpenLot() {
    ui::UnboundGrid& g = p_.grid();
    // Done before the row is tested and read, so the cells below come from the refreshed grid.
    ui::RefreshGrid(&g);
    if (!trackingOnDataRow(g)) return;
    const CurrentGridRow row(g);
    const std::int32_t productID = engine::toId(engine::getValue(row.cell("ProductID")));
    if (productID == 0) {
        ui::MsgBox("Debe de haber un producto para administrar los números de lote", 0, "Documento");
        return;
    }
    const logistics::TrackedDocument doc = trackedDocument();
    // The list is created on first use because the dialog and the loading of available lots both
    // work with it. It stays in the items even if the dialog is canceled.
    if (!p_.items().Lots) p_.items().Lots = std::make_shared<logistics::clsLots>();
    const double quantity = engine::toNumber(engine::getValue(row.cell("Quantity")));
    const auto stock =
        static_cast<std::int16_t>(document::GetNumericModuleParameter("StockAffectation", rt::Variant(p_.form())));

    logistics::frmLot dialog(&p_.panel());
    // The dialog gets the editor's own list, not a copy, so whatever it changes there is changed
    // for the later save too.
    dialog.Lots = p_.items().Lots;
    dialog.AllowEdit = logistics::trackingDialogAllowsEdit(doc, trackingWindowAllowsEdit(p_.form()),
                                                           windowFlag(p_.form(), "LockCFDData"));
    // Only -1 and -3 fill the available lots; another negative value such as -2 does not.
    // OpenSerialNumber differs here, as it loads its offer for every negative value.
    if (stock == -1 || stock == -3)
        logistics::loadLotsOnOffer(*dialog.AvailableLots, p_.items().Lots.get(), doc, productID, quantity);
    dialog.DocumentItemID = engine::toId(engine::getValue(row.cell("DocumentItemID")));
    dialog.ProductID = productID;
    dialog.DocRecipient = doc.DocRecipient;
    dialog.DocumentTypeID = static_cast<std::int16_t>(doc.DocumentTypeID);
    dialog.StockAffectation = stock;
    // This field works both ways: it carries the line's quantity in, and after exec it is read
    // back as the captured quantity.
    dialog.Quantity = quantity;
    dialog.DocumentID = doc.ID;
    // The fields above are set first so that init finds the line and document it is to show.
    dialog.init();
    dialog.exec();
    // A canceled dialog ends here, so the line's quantity and total stay as they were.
    if (dialog.Canceled) return;
    // A physical inventory compares and writes QuantityInventory, so its Quantity cell keeps its
    // value; other document types use Quantity.
    offerCapturedQuantity(p_, c_,
                          doc.DocumentTypeID == model::DocKind::PhysicalInventory ? "QuantityInventory" : "Quantity",
                          dialog.Quantity,
                          "La cantidad de productos especificada en lotes no corresponde a la cantidad especificada "
                          "en el documento. Desea ajustar la cantidad en documento?");
}

void LotsSerialsController::OpenSerialNumber() {
    ui::UnboundGrid& g = p_.grid();
    if (!trackingOnDataRow(g)) return;
    const CurrentGridRow row(g);
    const std::int32_t productID = engine::toId(engine::getValue(row.cell("ProductID")));
    if (productID == 0) {
        ui::MsgBox("Debe de haber un producto registro para administrar los números de serie", 0, "Documento");
        return;
    }
    const logistics::TrackedDocument doc = trackedDocument();
    const std::shared_ptr<engine::Engine> eng = p_.engineInUse();
    // The lookup below needs the engine, so its absence is raised as an error and not passed over
    // quietly.
    if (!eng) rt::raise(rt::err::ObjectVariableNotSet, {}, "OpenSerialNumber");
    // Looked up by module ID in the database view, whereas OpenLot takes the value from the module
    // parameters.
    const auto stock = static_cast<std::int16_t>(engine::toNumber(engine::getValue(eng->Dlookupvalue(
        "StockAffectation", "vwQTVDocumentMainParameters", "ModuleID=?", {rt::Variant(doc.ModuleID)}))));
    // Stored serials are loaded only while there is no list. Loading on every opening would
    // replace what the user has entered but not yet saved. A new document, with ID 0, starts from
    // an empty list.
    if (!p_.items().SerialNumbers) {
        p_.items().SerialNumbers = std::make_shared<logistics::clsSerialNumbers>();
        if (doc.ID > 0) p_.items().SerialNumbers->Load(doc.ID);
    }

    logistics::frmSerialNumber dialog(&p_.panel());
    dialog.SerialNumbers = p_.items().SerialNumbers;
    dialog.AllowEdit = logistics::trackingDialogAllowsEdit(doc, trackingWindowAllowsEdit(p_.form()),
                                                           windowFlag(p_.form(), "LockCFDData"));
    if (stock < 0) logistics::loadSerialsOnOffer(*dialog.AvailableSerialNumbers, doc, productID);
    dialog.DocumentItemID = engine::toId(engine::getValue(row.cell("DocumentItemID")));
    dialog.ProductID = productID;
    dialog.DocRecipient = doc.DocRecipient;
    dialog.DocumentTypeID = static_cast<std::int16_t>(doc.DocumentTypeID);
    dialog.DocumentID = doc.ID;
    dialog.StockAffectation = stock;
    dialog.init();
    dialog.exec();
    if (dialog.Canceled) return;
    offerCapturedQuantity(p_, c_, "Quantity", dialog.Quantity,
                          "La cantidad de productos especificada en series no corresponde a la cantidad especificada "
                          "en el documento. Desea ajustar la cantidad en documento?");
}

void LotsSerialsController::CalculateInventoryDifferences() {
    logistics::CalculateInventoryDifferences(trackedDocument(), p_.items().DocumentItems());
}

void LotsSerialsController::SaveSerialNumbers() {
    const logistics::TrackedDocument doc = trackedDocument();
    // The destination depot is recorded only for a transfer between two depots that has a serial
    // list; with no depot chosen it becomes 0. restoreTrackingAfterRollback puts the earlier value
    // back.
    if (doc.DocRecipient == model::Recipient::TwoDepots && doc.UseSerialNumber && p_.items().SerialNumbers)
        s_.DepotIDTo = doc.DepotTo.value_or(0);
    logistics::SaveSerialNumbers(doc, p_.items().SerialNumbers, p_.items().DocumentItems());
}

void LotsSerialsController::SaveLots() {
    const logistics::TrackedDocument doc = trackedDocument();
    // Unlike SaveSerialNumbers, this asks only for the UseLot flag and not for an existing list.
    if (doc.DocRecipient == model::Recipient::TwoDepots && doc.UseLot) s_.DepotIDTo = doc.DepotTo.value_or(0);
    // The text is kept in the member instead of being shown, because the save around this step can
    // still roll back. Empty text means there is nothing to tell.
    shortfall_ = logistics::SaveLots(doc, p_.items().Lots, p_.items().DocumentItems());
}

bool LotsSerialsController::ValidateBalancePerProduct() {
    return logistics::ValidateBalancePerProduct(p_.items().DocumentItems());
}

// What the save steps change in the lot and serial lists, as it was before the save.
struct LotsSerialsController::TrackingRestore {
    // Both the pointer and copies of the entries are kept. The pointer covers a list that was
    // absent or gets replaced, the copies cover entries changed in place.
    std::shared_ptr<logistics::clsLots> lotsList;
    std::vector<logistics::clsLot> lots;
    std::shared_ptr<logistics::clsSerialNumbers> serialList;
    std::vector<logistics::clsSerialNumber> serials;
    std::int32_t depotIDTo = 0;
};

void LotsSerialsController::keepTrackingForRollback() {
    auto keep = std::make_shared<TrackingRestore>();
    keep->lotsList = p_.items().Lots;
    // Each lot is copied by value; keeping the pointers alone would let the save's changes show
    // through in the snapshot.
    if (p_.items().Lots)
        for (const auto& lot : *p_.items().Lots) keep->lots.push_back(*lot);
    keep->serialList = p_.items().SerialNumbers;
    if (p_.items().SerialNumbers)
        for (const auto& serial : *p_.items().SerialNumbers) keep->serials.push_back(*serial);
    keep->depotIDTo = s_.DepotIDTo;
    // Assigned only once the snapshot is complete, replacing any older one.
    restore_ = std::move(keep);
    // Clears text left by an earlier save, so it cannot be shown for this one.
    shortfall_.clear();
}

void LotsSerialsController::restoreTrackingAfterRollback() {
    // Lots assigned by a save that rolled back no longer stand, so their shortfall is dropped
    // untold.
    shortfall_.clear();
    if (!restore_) return;
    // Moving empties restore_, so a second call returns at the test above and cannot overwrite
    // later edits with an old snapshot.
    const std::shared_ptr<TrackingRestore> keep = std::move(restore_);
    p_.items().Lots = keep->lotsList;
    if (keep->lotsList) {
        // The same list object is emptied and refilled, so others holding it see the restored
        // lots. If three lots were kept and the save added two, clearing first leaves three, not
        // five.
        keep->lotsList->Clear();
        for (const logistics::clsLot& lot : keep->lots) {
            // Add supplies the entry for this key, and the assignment then copies all the kept
            // values over it.
            std::string key = lot.Key;
            *keep->lotsList->Add(key) = lot;
        }
    }
    // A null pointer is put back as well, so a list first created during the save goes away again.
    p_.items().SerialNumbers = keep->serialList;
    if (keep->serialList) {
        keep->serialList->Clear();
        for (const logistics::clsSerialNumber& serial : keep->serials) {
            std::string key = serial.Key;
            *keep->serialList->Add(key) = serial;
        }
    }
    s_.DepotIDTo = keep->depotIDTo;
}

void LotsSerialsController::tellLotShortfall() {
    // The save has committed, so the snapshot must go; a later restore would otherwise bring back
    // outdated lists.
    restore_.reset();
    if (shortfall_.empty()) return;
    const std::string text = std::move(shortfall_);
    // A moved-from string has no guaranteed content, so it is cleared explicitly. This happens
    // before the modal message box, whose event loop could otherwise lead back here with the text
    // still set.
    shortfall_.clear();
    ui::MsgBox(text, static_cast<int>(ui::MsgIcon::Information), "Asignación de lote en automático");
}

}  // namespace editor
