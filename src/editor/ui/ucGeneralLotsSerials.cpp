// Lots and serial numbers of the editor's lines, the differences of an inventory count and the
// balance of type 43: the dialogs of the current line and the question that follows them, the
// lot collection of the load, and the save steps and check over the Qt-free logistics logic.
// The save steps run inside the window's save; what they changed in the lists is put back when
// the save rolls back, and the automatic lots' shortfall is told only once the save committed.
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "CurrentGridRow.h"
#include "ModuleParameterAccess.h"
#include "WindowMembers.h"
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
#include "ucGeneral.h"

namespace editor {

namespace {

// The member is looked up by its text name at run time, so a misspelled name compiles and shows up
// only when the call runs.
std::int32_t trackingWindowLong(const rt::ObjectRef& frm, const char* name) {
    return rt::CLng(engine::getValue(windowMember(frm, name)));
}

bool trackingWindowFlag(const rt::ObjectRef& frm, const char* name) {
    return rt::CBool(engine::getValue(windowMember(frm, name)));
}

// The window's AllowEdit; a window that never set it allows editing.
bool trackingWindowAllowsEdit(const rt::ObjectRef& frm) {
    const rt::Variant v = windowMember(frm, "AllowEdit");
    return v.isEmpty() || v.isNull() || rt::CBool(v);
}

// Data rows count from 1: with 3 items, rows 1 to 3 pass, while row 0 and row 4 are refused and
// the dialogs return without a message.
bool trackingOnDataRow(ui::UnboundGrid& g) { return g.Row() >= 1 && g.Row() <= g.ItemCount(); }

// After a dialog: when what it captured differs from the line's quantity column, the user may set
// the quantity to it, the line's total to unit price times it, and the totals run again.
void offerCapturedQuantity(ucGeneral& p, const char* column, double captured, const char* question) {
    ui::UnboundGrid& g = p.grid();
    CurrentGridRow row(g);
    const double current = engine::toNumber(engine::getValue(row.cell(column)));
    // Quantities are doubles, so a gap of up to 0.000001 counts as equal: 2.9999999 against 3 asks
    // nothing, 2.5 against 3 does.
    if (std::fabs(captured - current) <= 1e-6) return;
    if (!ui::askYesNo(question, "Lotes y caducidad")) return;
    row.setCell(column, rt::Variant(captured));
    // The total uses the captured figure directly: a unit price of 12.5 and 4 captured pieces give
    // 50. Both cells are written before Update and UpdateTotal, so the totals run over the new
    // figures.
    row.setCell("Total", rt::Variant(engine::toNumber(engine::getValue(row.cell("UnitPrice"))) * captured));
    g.Update();
    p.UpdateTotal(true);
}

}  // namespace

// Builds a fresh snapshot from the window's members and controls on every call, so a depot or date
// changed in between is picked up by the next caller. Nothing is cached, and changing the returned
// copy does not touch the window.
logistics::TrackedDocument ucGeneral::trackedDocument() const {
    logistics::TrackedDocument doc;
    doc.ID = trackingWindowLong(Frm, "ID");
    doc.ModuleID = trackingWindowLong(Frm, "ModuleID");
    doc.DocRecipient = static_cast<std::int16_t>(trackingWindowLong(Frm, "DocRecipient"));
    doc.DocumentTypeID = trackingWindowLong(Frm, "DocumentTypeID");
    doc.UseLot = trackingWindowFlag(Frm, "UseLot");
    doc.UseSerialNumber = trackingWindowFlag(Frm, "UseSerialNumber");
    auto chosen = [this](const char* name) -> std::optional<std::int32_t> {
        const ui::ItemDataCombo* c = depotCombo(name);
        // A combo that is absent and one with nothing selected both give an empty optional, which
        // stays distinct from a depot whose id is 0. The test must come before ItemData, as a
        // negative index names no entry.
        if (!c || c->ListIndex() < 0) return std::nullopt;
        return c->ItemData(c->ListIndex());
    };
    doc.Depot = chosen("cboDepot");
    doc.DepotFrom = chosen("cboDepotFrom");
    doc.DepotTo = chosen("cboDepotTo");
    // The cast yields null when the control is missing or is of another class; DateDocument then
    // keeps its default.
    if (auto* date = qobject_cast<ui::NullableDateTimeEdit*>(control(QStringLiteral("dtpDateDocument"))))
        doc.DateDocument = date->Value();
    return doc;
}

// The document is described from the window as it stands, so its ID, module and tracking flags
// must be set before this runs.
void ucGeneral::LoadLots() { logistics::LoadLots(binding_.Lots, trackedDocument()); }

void ucGeneral::OpenLot() {
    ui::UnboundGrid& g = grid();
    ui::RefreshGrid(&g);
    if (!trackingOnDataRow(g)) return;
    const CurrentGridRow row(g);
    const std::int32_t productID = engine::toId(engine::getValue(row.cell("ProductID")));
    if (productID == 0) {
        ui::MsgBox("Debe de haber un producto para administrar los números de lote", 0, "Documento");
        return;
    }
    const logistics::TrackedDocument doc = trackedDocument();
    // The new list is stored in the binding, so the dialog and a later SaveLots work on the same
    // object. It stays there even when the dialog is cancelled.
    if (!binding_.Lots) binding_.Lots = std::make_shared<logistics::clsLots>();
    const double quantity = engine::toNumber(engine::getValue(row.cell("Quantity")));
    const auto stock = static_cast<std::int16_t>(document::GetNumericModuleParameter("StockAffectation", rt::Variant(Frm)));

    logistics::frmLot dialog(this);
    dialog.Lots = binding_.Lots;
    dialog.AllowEdit = logistics::trackingDialogAllowsEdit(doc, trackingWindowAllowsEdit(Frm),
                                                          trackingWindowFlag(Frm, "LockCFDData"));
    // Only -1 and -3 fill the lots on offer; with -2, 0 or 1 the dialog keeps the list it was
    // constructed with.
    if (stock == -1 || stock == -3)
        logistics::loadLotsOnOffer(*dialog.AvailableLots, binding_.Lots.get(), doc, productID, quantity);
    dialog.DocumentItemID = engine::toId(engine::getValue(row.cell("DocumentItemID")));
    dialog.ProductID = productID;
    dialog.DocRecipient = doc.DocRecipient;
    dialog.DocumentTypeID = static_cast<std::int16_t>(doc.DocumentTypeID);
    dialog.StockAffectation = stock;
    dialog.Quantity = quantity;
    dialog.DocumentID = doc.ID;
    // All fields are assigned before init, which would not see a value set after it.
    dialog.init();
    dialog.exec();
    if (dialog.Canceled) return;
    // Type 19 compares with the counted quantity instead of the line's own: with Quantity 10,
    // QuantityInventory 8 and 8 captured in lots, no question appears.
    offerCapturedQuantity(*this, doc.DocumentTypeID == 19 ? "QuantityInventory" : "Quantity", dialog.Quantity,
                          "La cantidad de productos especificada en lotes no corresponde a la cantidad especificada "
                          "en el documento. Desea ajustar la cantidad en documento?");
}

void ucGeneral::OpenSerialNumber() {
    ui::UnboundGrid& g = grid();
    if (!trackingOnDataRow(g)) return;
    const CurrentGridRow row(g);
    const std::int32_t productID = engine::toId(engine::getValue(row.cell("ProductID")));
    if (productID == 0) {
        ui::MsgBox("Debe de haber un producto registro para administrar los números de serie", 0, "Documento");
        return;
    }
    const logistics::TrackedDocument doc = trackedDocument();
    const std::shared_ptr<engine::Engine> eng = engineInUse();
    if (!eng) rt::raise(rt::err::ObjectVariableNotSet, {}, "OpenSerialNumber");
    const auto stock = static_cast<std::int16_t>(engine::toNumber(engine::getValue(
        eng->Dlookupvalue("StockAffectation", "vwQTVDocumentMainParameters", "ModuleID=?", {rt::Variant(doc.ModuleID)}))));
    // Stored serials are read only on the first opening and only for a document with an ID; a new
    // one starts empty. Later openings reuse the list, so captures not yet saved are not
    // overwritten by a reload.
    if (!binding_.SerialNumbers) {
        binding_.SerialNumbers = std::make_shared<logistics::clsSerialNumbers>();
        if (doc.ID > 0) binding_.SerialNumbers->Load(doc.ID);
    }

    logistics::frmSerialNumber dialog(this);
    dialog.SerialNumbers = binding_.SerialNumbers;
    dialog.AllowEdit = logistics::trackingDialogAllowsEdit(doc, trackingWindowAllowsEdit(Frm),
                                                          trackingWindowFlag(Frm, "LockCFDData"));
    // Any negative value offers serials, including -2, for which OpenLot offers no lots.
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
    offerCapturedQuantity(*this, "Quantity", dialog.Quantity,
                          "La cantidad de productos especificada en series no corresponde a la cantidad especificada "
                          "en el documento. Desea ajustar la cantidad en documento?");
}

void ucGeneral::CalculateInventoryDifferences() {
    logistics::CalculateInventoryDifferences(trackedDocument(), binding_.DocumentItems());
}

void ucGeneral::SaveSerialNumbers() {
    const logistics::TrackedDocument doc = trackedDocument();
    // With recipient 4 the chosen target depot is copied to DepotIDTo, or 0 when none is chosen.
    // keepTrackingForRollback must have recorded the old value before this.
    if (doc.DocRecipient == 4 && doc.UseSerialNumber && binding_.SerialNumbers) DepotIDTo = doc.DepotTo.value_or(0);
    logistics::SaveSerialNumbers(doc, binding_.SerialNumbers, binding_.DocumentItems());
}

void ucGeneral::SaveLots() {
    const logistics::TrackedDocument doc = trackedDocument();
    if (doc.DocRecipient == 4 && doc.UseLot) DepotIDTo = doc.DepotTo.value_or(0);
    // The returned text replaces any earlier one and waits in the member until tellLotShortfall;
    // empty means there is nothing to tell.
    lotShortfall_ = logistics::SaveLots(doc, binding_.Lots, binding_.DocumentItems());
}

bool ucGeneral::ValidateBalancePerProduct() { return logistics::ValidateBalancePerProduct(binding_.DocumentItems()); }

// What the save steps change in the lot and serial lists, as it was before the save.
struct ucGeneral::TrackingRestore {
    // The pointer brings back the same list object, or null if there was none.
    std::shared_ptr<logistics::clsLots> lotsList;
    // Entries are held by value, because the pointer alone would show whatever the save changed in
    // them.
    std::vector<logistics::clsLot> lots;
    std::shared_ptr<logistics::clsSerialNumbers> serialList;
    std::vector<logistics::clsSerialNumber> serials;
    std::int32_t depotIDTo = 0;
};

// Must run before the save steps, otherwise it records values they have already changed. It also
// drops shortfall text left from an earlier save.
void ucGeneral::keepTrackingForRollback() {
    auto keep = std::make_shared<TrackingRestore>();
    keep->lotsList = binding_.Lots;
    if (binding_.Lots)
        for (const auto& lot : *binding_.Lots) keep->lots.push_back(*lot);
    keep->serialList = binding_.SerialNumbers;
    if (binding_.SerialNumbers)
        for (const auto& serial : *binding_.SerialNumbers) keep->serials.push_back(*serial);
    keep->depotIDTo = DepotIDTo;
    // The member is replaced only once the copy is complete, so an exception while copying leaves
    // the previous snapshot in place.
    trackingRestore_ = std::move(keep);
    lotShortfall_.clear();
}

void ucGeneral::restoreTrackingAfterRollback() {
    lotShortfall_.clear();
    if (!trackingRestore_) return;
    // Moving the snapshot out makes it good for one restore; a second call finds none and leaves
    // the lists alone.
    const std::shared_ptr<TrackingRestore> keep = std::move(trackingRestore_);
    binding_.Lots = keep->lotsList;
    if (keep->lotsList) {
        // The same list object is emptied and refilled, so others sharing it see the restored
        // content. Its entries are new objects, however, and pointers to the old ones no longer
        // belong to the list.
        keep->lotsList->Clear();
        for (const logistics::clsLot& lot : keep->lots) {
            // Add creates the entry under the recorded key, then the assignment fills it with the
            // recorded fields. Entries are added in the order they were copied.
            std::string key = lot.Key;
            *keep->lotsList->Add(key) = lot;
        }
    }
    binding_.SerialNumbers = keep->serialList;
    if (keep->serialList) {
        keep->serialList->Clear();
        for (const logistics::clsSerialNumber& serial : keep->serials) {
            std::string key = serial.Key;
            *keep->serialList->Add(key) = serial;
        }
    }
    DepotIDTo = keep->depotIDTo;
}

void ucGeneral::tellLotShortfall() {
    // Dropped first, even when there is no shortfall, so a later rollback call cannot put back the
    // lists from before a save that succeeded.
    trackingRestore_.reset();
    if (lotShortfall_.empty()) return;
    const std::string text = std::move(lotShortfall_);
    // A moved-from string has no guaranteed content, hence the explicit clear. It is done before
    // the message box, so the text is already gone from the member while the box is open.
    lotShortfall_.clear();
    ui::MsgBox(text, static_cast<int>(ui::MsgIcon::Information), "Asignación de lote en automático");
}

}  // namespace editor
