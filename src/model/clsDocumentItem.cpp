/*
 * Keeps one document line in step with its database row and breaks its taxes down into CFDi nodes.
 * The column table ties members to columns for saving and late binding, and saveRow chooses
 * between inserting a row, rewriting it and updating just the columns that differ from a stored
 * image. saveRow does not call markStored; taking the written values as stored is left to the
 * caller. The tax breakdown works from values held on the line, such as Importe, Cantidad,
 * CoefUnit and NumDecimalesConceptos, which must be filled first, and adds its amounts into the
 * document's lists.
 */
#include "model/clsDocumentItem.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <optional>
#include <string_view>

#include "model/DocumentItemExtraFields.h"
#include "model/EngineAccess.h"
#include "model/Lookups.h"
#include "model/RecordMembers.h"
#include "model/RecordStore.h"
#include "model/clsDocumentTaxDetails.h"
#include "model/clsExtraFields.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/LineTaxCatalogue.h"
#include "platform/engine/Recordset.h"
#include "platform/ui/MessageService.h"
#include "runtime/Convert.h"
#include "runtime/DateTime.h"
#include "runtime/Error.h"
#include "runtime/Format.h"
#include "runtime/MemberHelpers.h"
#include "runtime/Registry.h"
#include "runtime/Text.h"

namespace model {

clsDocumentItem::clsDocumentItem() = default;

RT_REGISTER_CLASS("Document.clsDocumentItem", clsDocumentItem);

const Columns<clsDocumentItem>& clsDocumentItem::columns() {
    using C = clsDocumentItem;
    // The ordinals run from 1 to 92, and extraSlotFor subtracts kStandardColumns to reach the
    // extra columns behind them. A column added here needs that constant raised with it, and one
    // put in the middle shifts the ordinals by which later columns are addressed.
    static const Columns<C> cols{
        {1, "DocumentItemID", &C::DocumentItemID},
        {2, "AltID", &C::AltID},
        {3, "DocumentID", &C::DocumentID},
        {4, "DateItem", &C::DateItem, Rule::DateTime},
        {5, "Quantity", &C::Quantity, Rule::Amount},
        {6, "QuantityInventory", &C::QuantityInventory, Rule::Amount},
        {7, "ProductID", &C::ProductID},
        {8, "Description", &C::Description},
        {9, "DiscountPerc", &C::DiscountPerc},
        {10, "TaxTypeID", &C::TaxTypeID},
        {11, "TaxPerc", &C::TaxPerc},
        {12, "RetentionPerc", &C::RetentionPerc},
        {13, "UnitPrice", &C::UnitPrice, Rule::Amount},
        {14, "Total", &C::Total, Rule::Amount},
        {15, "MustBeDelivered", &C::MustBeDelivered},
        {16, "CostPrice", &C::CostPrice, Rule::Amount},
        {17, "Comments", &C::Comments},
        {18, "SerialNumber", &C::SerialNumber},
        {19, "Lot", &C::Lot},
        {20, "ExpirationDate", &C::ExpirationDate, Rule::NullWhenBlank},
        {21, "Rack", &C::Rack},
        {22, "Position", &C::Position},
        {23, "Level", &C::Level},
        {24, "LineNumber", &C::LineNumber},
        {25, "DeletedOn", &C::DeletedOn, Rule::EngineDate},
        {26, "DeletedBy", &C::DeletedBy},
        {27, "DeliverDocumentItemID", &C::DeliverDocumentItemID},
        {28, "ApplyGlobalDiscount", &C::ApplyGlobalDiscount},
        {29, "DescriptionJustifyOrigin", &C::DescriptionJustifyOrigin},
        {30, "ProductKey", &C::ProductKey},
        {31, "ProductSupplierKey", &C::ProductSupplierKey},
        {32, "CostCenterID", &C::CostCenterID},
        {33, "SupplierBusinessEntityID", &C::SupplierBusinessEntityID},
        {34, "ExpenseTypeID", &C::ExpenseTypeID},
        {35, "RetentionTypeID", &C::RetentionTypeID},
        {36, "BeginDate", &C::BeginDate},
        {37, "EndDate", &C::EndDate},
        {38, "RealBeginDate", &C::RealBeginDate},
        {39, "RealEndDate", &C::RealEndDate},
        {40, "StatusID", &C::StatusID},
        {41, "ContactEmployeeID", &C::ContactEmployeeID},
        {42, "AssistantEmployeeID", &C::AssistantEmployeeID},
        {43, "WorkAreaID", &C::WorkAreaID},
        {44, "ColorMixDocumentID", &C::ColorMixDocumentID},
        {45, "IsConsigned", &C::IsConsigned},
        {46, "RecoveringDate", &C::RecoveringDate},
        {47, "DeductiblePerc", &C::DeductiblePerc},
        {48, "IsBusinessOperation", &C::IsBusinessOperation},
        {49, "Refund", &C::Refund},
        {50, "CurrencyID", &C::CurrencyID},
        {51, "DepotID", &C::DepotID},
        {52, "EmployeeContactID", &C::EmployeeContactID},
        {53, "QuotationData", &C::QuotationData},
        {54, "SynchronizedOn", &C::SynchronizedOn},
        {55, "EAN13Code", &C::EAN13Code},
        {56, "DiscountAmount", &C::DiscountAmount, Rule::Amount},
        {57, "TotalWithDiscount", &C::TotalWithDiscount, Rule::Amount},
        {58, "DiscountSalePrice", &C::DiscountSalePrice},
        {59, "ProductStock", &C::ProductStock},
        {60, "Damaged", &C::Damaged},
        {61, "Exento", &C::Exento},
        {62, "Gravado", &C::Gravado},
        {63, "PayrollTypeID", &C::PayrollTypeID},
        {64, "Unit", &C::Unit},
        {65, "IEPSPerc", &C::IEPSPerc},
        {66, "ExpenseName", &C::ExpenseName},
        {67, "SupplierName", &C::SupplierName},
        {68, "FinancialEntityID", &C::FinancialEntityID},
        {69, "ProductImportID", &C::ProductImportID},
        {70, "Pedimento", &C::Pedimento, Rule::TextKeepEmpty},
        {71, "PayrollType", &C::PayrollType, Rule::TextKeepEmpty},
        {72, "SourceDocumentID", &C::SourceDocumentID},
        {73, "MatrixKey1", &C::MatrixKey1},
        {74, "MatrixKey2", &C::MatrixKey2},
        {75, "Addenda1", &C::Addenda1},
        {76, "Addenda2", &C::Addenda2},
        {77, "Addenda3", &C::Addenda3},
        {78, "Addenda4", &C::Addenda4},
        {79, "Addenda5", &C::Addenda5},
        {80, "Addenda6", &C::Addenda6},
        {81, "CuentaPredial", &C::CuentaPredial},
        {82, "Cuota", &C::Cuota},
        {83, "CuotaIVAsIEPS", &C::CuotaIVAsIEPS, Rule::FlagFromNumber},
        {84, "AlumnoContactID", &C::AlumnoContactID},
        {85, "AlumnoContactName", &C::AlumnoContactName},
        {86, "RFCPago", &C::RFCPago},
        {87, "TotalCost", &C::TotalCost, Rule::Amount},
        {88, "IEPSAmount", &C::IEPSAmount, Rule::Amount},
        {89, "IVABase", &C::IVABase, Rule::Amount},
        {90, "IEPSNoDesglosado", &C::IEPSNoDesglosado},
        {91, "CoefUnit", &C::CoefUnit},
        {92, "AmountWithTax", &C::AmountWithTax, Rule::Amount},
    };
    return cols;
}

namespace {

bool defaultIsOne(std::string_view key) {
    // A setting counts as on when its value equals the number 1; any other value reads as off.
    return rt::equals(engineGetValue(rt::Variant(engineDefaultValue(key))), rt::Variant(std::int32_t{1}));
}

}  // namespace

// ---- Tax nodes ------------------------------------------------------------------------------------

std::shared_ptr<clsDocumentTaxDetails> clsDocumentItem::ImpuestosTrasladados() {
    // breakDownTaxes dereferences the result without a check and relies on the list being created
    // here.
    if (!trasladados_) trasladados_ = std::make_shared<clsDocumentTaxDetails>();
    return trasladados_;
}

std::shared_ptr<clsDocumentTaxDetails> clsDocumentItem::ImpuestosRetenidos() {
    if (!retenidos_) retenidos_ = std::make_shared<clsDocumentTaxDetails>();
    return retenidos_;
}

void clsDocumentItem::setImpuestosTrasladados(std::shared_ptr<clsDocumentTaxDetails> list) {
    // The line shares the list with the caller. Passing null drops it, and the next read starts an
    // empty one.
    trasladados_ = std::move(list);
}

void clsDocumentItem::setImpuestosRetenidos(std::shared_ptr<clsDocumentTaxDetails> list) {
    retenidos_ = std::move(list);
}

// ---- Extra line columns -----------------------------------------------------------------------------

void clsDocumentItem::setModuleID(std::int32_t moduleID) {
    moduleID_ = moduleID;
    // Module 0 drops the definitions, after which no index resolves to an extra column. Values
    // already held in extra_ are not cleared, and extraSlot still returns them.
    extraFields_ = moduleID != 0 ? DocumentItemExtraFields::forModule(moduleID) : nullptr;
}

const rt::Variant& clsDocumentItem::extraSlot(int slot) const {
    // A static empty value backs the returned reference for slots out of range, so the reference
    // stays valid after the call. Slots index the array directly, which is why it has one entry
    // more than kExtraSlots.
    static const rt::Variant none;
    if (slot < 1 || slot > kExtraSlots) return none;
    return extra_[static_cast<std::size_t>(slot)];
}

int clsDocumentItem::extraSlotFor(const ColumnSet::Index& index) const {
    // An ordinal finds a definition by its position in the module's list, but the value's place
    // comes from that definition's ColIndex, and the two may differ. Ordinal 95 means the third
    // definition (95 - 92); if its ColIndex is 7, the value is in extra_[7]. Slot 0 is the answer
    // for "not an extra column".
    if (!extraFields_ || !index.valid) return 0;
    std::shared_ptr<clsExtraField> def;
    if (index.isOrdinal) {
        double n = index.ordinal - kStandardColumns;
        // The ordinal is a double, so fractions and positions past the list's end are turned away
        // before the conversion to an integer.
        if (n < 1 || n != std::floor(n) || n > extraFields_->Count()) return 0;
        def = extraFields_->Item(rt::Variant(static_cast<std::int32_t>(n)));
    } else {
        def = extraFields_->item(index.name);
    }
    // A definition beyond the 20 slots of a line has no slot: its values are left out.
    if (!def || def->ColIndex < 1 || def->ColIndex > kExtraSlots) return 0;
    return def->ColIndex;
}

bool clsDocumentItem::readExtra(const ColumnSet::Index& index, rt::Variant& out) const {
    int slot = extraSlotFor(index);
    // False means the index addresses no extra column, and `out` is then left as it was.
    if (slot == 0) return false;
    out = extra_[static_cast<std::size_t>(slot)];
    return true;
}

bool clsDocumentItem::writeExtra(const ColumnSet::Index& index, const rt::Variant& value) {
    int slot = extraSlotFor(index);
    if (slot == 0) return false;
    rt::Variant& held = extra_[static_cast<std::size_t>(slot)];
    // Writing back the value already held does not set the change mark, so it gives the list's
    // save no reason to write the line.
    if (!held.same(value)) {
        held = value;
        markChanged();
    }
    return true;
}

// ---- Database -------------------------------------------------------------------------------------

clsDocumentItem::SaveSettings clsDocumentItem::readSaveSettings() {
    // saveRow takes these settings as a parameter, so one reading can serve several lines.
    SaveSettings s;
    s.useSerialNumbers = defaultIsOne("UseProductSerialNumber");
    s.useLots = defaultIsOne("UseLot");
    return s;
}

void clsDocumentItem::Save() {
    try {
        // saveRow has already put the ids back when an exception arrives here, so what remains is
        // to tell the user.
        saveRow(readSaveSettings());
    } catch (const std::exception& e) {
        ui::tellFailure(rt::describe(e), "DocumentItem.Save");
    }
}

void clsDocumentItem::saveRow(const SaveSettings& settings, engine::Recordset* insertCursor,
                              NewRowColumns* cursorColumns) {
    // Works in two modes. Without a cursor it opens its own transaction and a recordset for this
    // one line; with a cursor it runs inside the caller's transaction and uses the caller's
    // recordset for both new and stored lines, so committing is then the caller's task.
    engine::DataLayer& db = dataLayer();
    // Both ids can change before the save is complete. If ProductID kept the key of a product
    // whose insertion was rolled back, a second attempt would not create it again, because
    // creation requires ProductID to be 0.
    const std::int32_t keptID = DocumentItemID;
    const std::int32_t keptProduct = ProductID;
    try {
        // Declared ahead of the recordset guards, so on an exception the guards are destroyed
        // first and the transaction after them, all before the catch block runs.
        std::optional<engine::Transaction> tx;
        if (!insertCursor) tx.emplace(db);
        const bool existing = DocumentItemID > 0;
        // mustBeWritten tests the same conditions. Change both together, or a line waiting for its
        // product could be passed over by a save.
        const bool createsProduct = CreateNewProduct && !Description.empty() && ProductID == 0;
        // A stored line saved through the list's cursor writes only the columns whose values no
        // longer match its stored image (every column when it is marked isDirty); nothing when
        // none differs.
        std::vector<char> written;
        if (insertCursor && existing && !isDirty && !createsProduct && knowsStoredRow(DocumentItemID)) {
            written = changedColumns();
            if (std::find(written.begin(), written.end(), char{1}) == written.end()) return;
        }
        // `written` has one flag per entry of the stored image: the standard columns first, then
        // one for the extra columns at `own`, NumSeries at own + 1 and NumLotes at own + 2. With
        // 92 columns these are entries 92, 93 and 94. imageExtras must push its hashes in that
        // order. An empty `written` means that everything is written.
        const std::size_t own = static_cast<std::size_t>(columnSet().size());
        auto writes = [&](std::size_t entry) { return written.empty() || (entry < written.size() && written[entry]); };
        // With the list's cursor a stored line is changed by its key, without reading it first.
        RecordsetGuard line{db, insertCursor ? engine::RecordsetRef{}
                                : existing
                                    ? db.GetRecordset("SELECT * FROM [docDocumentItem] WHERE [DocumentItemID] = ?",
                                                      engine::Access::Updatable, {rt::Variant(DocumentItemID)})
                                    : db.GetRecordset("SELECT * FROM [docDocumentItem] WHERE "
                                                      "[DocumentItemID] is Null",
                                                      engine::Access::Updatable)};
        // Without a cursor the guard holds this line's own recordset; otherwise it is empty and
        // the caller's cursor is used, which the guard does not own.
        engine::Recordset& rs = line.rs ? *line.rs : *insertCursor;
        if (!existing)
            rs.AddNew();
        else if (insertCursor)
            rs.EditByKey(rt::Variant(DocumentItemID));

        if (createsProduct) {
            // The product is inserted before the line's columns are written, so that the line's
            // row carries the new ProductID, read back after the product's Update. The product
            // takes its name, list price, currency and tax type from the line.
            RecordsetGuard product{
                db, db.GetRecordset("SELECT * FROM orgProduct WHERE ProductID IS Null", engine::Access::Updatable)};
            engine::Recordset& p = *product.rs;
            p.AddNew();
            p.setValue("ProductTypeID", rt::Variant(std::int32_t{2}));
            p.setValue("ProductName", rt::Variant(Description));
            p.setValue("PriceList", rt::Variant(UnitPrice));
            p.setValue("CurrencyID", rt::Variant(CurrencyID));
            p.setValue("TaxTypeID", rt::Variant(static_cast<std::int32_t>(TaxTypeID)));
            p.setValue("CountryID", engineGetValue(rt::Variant(engineDefaultValue("CountryID"))));
            p.setValue("CreatedOn", rt::Variant(rt::isoDateTime(rt::Now())));
            p.setValue("CreatedBy", rt::Variant(std::int32_t{-1}));
            p.Update();
            ProductID = rt::CLng(p.value("ProductID"));
        }

        // A new line going through the cursor may leave columns at their defaults, with the
        // bookkeeping for that kept in cursorColumns. Other live lines go through writeRow,
        // limited to the flagged columns when `written` is not empty. A line whose DeletedBy is 1
        // or more gets just its two deletion columns from this step, so edits to its other
        // standard columns do not reach the row.
        if (DeletedBy < 1 && !existing && insertCursor && cursorColumns) {
            writeNewRow(rs, sharedBinding(rs), "DocumentItemID", *cursorColumns);
        } else if (DeletedBy < 1) {
            writeRow(rs, *sharedBinding(rs), "DocumentItemID", true, written);
        } else {
            rs.setValue("DeletedOn", Value(rt::Variant("DeletedOn")));
            rs.setValue("DeletedBy", Value(rt::Variant("DeletedBy")));
        }
        // The serial numbers need three things to be written: the setting is on, their entry is
        // flagged, and the recordset has the column. Blank text is stored as null. The lots below
        // follow the same pattern.
        if (settings.useSerialNumbers && writes(own + 1) && engineFieldExists("NumSeries", rs))
            rs.setValue("NumSeries", NumSeries.empty() ? rt::Variant::null() : rt::Variant(NumSeries));
        if (settings.useLots && writes(own + 2) && engineFieldExists("NumLotes", rs))
            rs.setValue("NumLotes", NumLotes.empty() ? rt::Variant::null() : rt::Variant(NumLotes));

        rs.Update();
        // Through the list's cursor, its key column is found once for all its rows.
        if (cursorColumns && cursorColumns->keyField == -2) cursorColumns->keyField = rs.fieldIndex("DocumentItemID");
        // The key is read after Update so that a new line learns the id of its row. Without
        // cursorColumns, or when the column lookup gave a negative index, it is read by name.
        DocumentItemID = cursorColumns && cursorColumns->keyField >= 0 ? rt::CLng(rs.valueRef(cursorColumns->keyField))
                                                                       : rt::CLng(rs.value("DocumentItemID"));
        // Committing comes after the key has been read back, so a failure in that read still
        // undoes the row.
        if (tx) tx->commit();
    } catch (...) {
        // Catches exceptions of any type, restores the ids and passes the same exception on, so
        // callers never see the ids of an abandoned save.
        DocumentItemID = keptID;
        ProductID = keptProduct;
        throw;
    }
}

void clsDocumentItem::Load() { loadRecord(*this, "docDocumentItem", "DocumentItemID", DocumentItemID); }

// ---- Change mark ------------------------------------------------------------------------------------

void clsDocumentItem::imageExtras(std::vector<std::uint64_t>& out) const {
    // Every slot empty (a line without extra fields): the same hash for every such line.
    static const std::uint64_t kNoExtras = [] {
        // Folds as many empty values as extra_ has entries, slot 0 included, with the same
        // multiply and XOR step as the loop below, so the shortcut gives the hash that folding the
        // empty slots one by one would give.
        std::uint64_t h = 0;
        for (int i = 0; i <= kExtraSlots; ++i) h = h * 0x100000001B3ULL ^ hashFree(rt::Variant());
        return h;
    }();
    // The slots share one hash, so a change in any of them flags the extra columns as a whole and
    // the image cannot tell which slot it was.
    std::uint64_t extras = 0;
    if (std::all_of(extra_.begin(), extra_.end(), [](const rt::Variant& v) { return v.isEmpty(); }))
        extras = kNoExtras;
    else
        for (const rt::Variant& v : extra_) extras = extras * 0x100000001B3ULL ^ hashFree(v);
    // saveRow finds these three entries by position right after the standard columns, so their
    // order is fixed.
    out.push_back(extras);
    out.push_back(hashText(NumSeries));
    out.push_back(hashText(NumLotes));
}

bool clsDocumentItem::mustBeWritten() const {
    if (DocumentItemID <= 0 || !knowsStoredRow(DocumentItemID) || isDirty || changed()) return true;
    // The product is created inside saveRow, so a line whose own values are all unchanged must
    // still be saved when a product is waiting.
    return CreateNewProduct && !Description.empty() && ProductID == 0;
}

void clsDocumentItem::markStored() {
    // The image is kept under the current DocumentItemID, so for a new line this must run after
    // saveRow has read its id back.
    keepStoredImage(DocumentItemID);
    clearChanged();
    isDirty = false;
}

void clsDocumentItem::setStoredMark(const StoredMark& mark) {
    // Puts back the image and both marks after a rollback, so that the next save again sees the
    // line as it was before the attempt. Setting isDirty from off to on also notifies the list
    // that watches the line, which lets that list find it again.
    setStoredImage(mark.image);
    if (mark.changed)
        markChanged();
    else
        clearChanged();
    isDirty = mark.dirty;
}

void clsDocumentItem::Delete() {
    // The database supplies the time. This changes the stored row alone: the members DeletedOn and
    // DeletedBy keep their values.
    dataLayer().ExecuteNonQuery("UPDATE docDocumentItem SET DeletedOn = Now, DeletedBy=?  WHERE DocumentItemID = ?",
                                {rt::Variant(engineUserID()), rt::Variant(DocumentItemID)});
}

double clsDocumentItem::GetCoefUnit() {
    CoefUnit = 1;
    std::string fiscal =
        dataLayer().DLookup("UnitFiscal", "orgProduct", "ProductID=?", {rt::Variant(ProductID)}).toString();
    double c = GetUnitConversionCoef(ProductID, fiscal, Unit);
    // A coefficient of 0 is taken as no known conversion. Returning 1 instead keeps a quantity
    // multiplied by the factor from becoming 0.
    return c == 0 ? 1 : c;
}

std::string clsDocumentItem::GetClaveImpuesto(const std::string& taxName) {
    // The result is never blank, so a caller can convert it to a number without testing it first.
    std::string code = engine::satTaxCode(taxName);
    return code.empty() ? "0" : code;
}

// ---- Line tax breakdown ---------------------------------------------------------------------------

namespace {

// "Exento" when the name speaks of an exemption, otherwise "Tasa".
std::string factorOf(const std::string& name) { return engine::namesExemption(name) ? "Exento" : "Tasa"; }

// Key of a transferred node: by rate, else by fixed amount, else "0", followed by the name.
std::string transferKey(const clsDocumentTaxDetail& b) {
    // Nodes with the same key are merged, so the rate is part of it: IVA at 16 gives "16IVA" and
    // IVA at 8 gives "8IVA", two separate nodes, while lines at the same rate add up in one. An
    // IVA without rate or amount gives "0IVA".
    if (b.TaxPerc != 0) return rt::numberToString(b.TaxPerc) + b.TaxName;
    if (b.TaxAmount != 0) return rt::numberToString(b.TaxAmount) + b.TaxName;
    return "0" + b.TaxName;
}

// Name of a federal transferred node: "IVA 16%", "IVA 10.50%", "IEPS Cuota 0.2988".
std::string federalTransferName(const clsDocumentTaxDetail& b) {
    std::string name;
    // A fixed amount shows at least two and at most six decimals, so 0.5 becomes "0.50". A
    // percentage always starts with two, and the replacement at the end removes them when they are
    // zeros.
    if (b.TaxPerc == 0 && b.TaxAmount != 0)
        name = b.TaxName + " Cuota " + rt::Format(rt::Variant(b.TaxAmount), "#,###,##0.00####");
    else
        name = b.TaxName + " " + rt::Format(rt::Variant(b.TaxPerc), "0.00") + "%";
    return rt::Replace(name, ".00%", "%");
}

}  // namespace

void clsDocumentItem::LoadImpuestos(const std::shared_ptr<clsDocumentTaxDetails>& ImpuestosBases,
                                    const std::shared_ptr<clsDocumentTaxDetails>& DocumentImpuestosRetenidos,
                                    const std::shared_ptr<clsDocumentTaxDetails>& DocumentImpuestosTrasladados,
                                    bool DesglosarIEPSCliente) {
    try {
        // A missing list is raised as an error so that it reaches the message below like other
        // failures, instead of being dereferenced in the call.
        if (!ImpuestosBases || !DocumentImpuestosRetenidos || !DocumentImpuestosTrasladados)
            rt::raise(rt::err::ObjectVariableNotSet);
        breakDownTaxes(*ImpuestosBases, *DocumentImpuestosRetenidos, *DocumentImpuestosTrasladados,
                       DesglosarIEPSCliente);
    } catch (const std::exception& e) {
        // Nodes filled before the failure are not undone, so the document's lists may already hold
        // part of this line's taxes.
        ui::tellFailure(rt::describe(e), "LoadImpuestos");
    }
}

void clsDocumentItem::breakDownTaxes(clsDocumentTaxDetails& bases, clsDocumentTaxDetails& docRetenidos,
                                     clsDocumentTaxDetails& docTrasladados, bool desglosarIEPSCliente) {
    // Each base of the line's tax type takes one of four paths: local retained, local transferred,
    // federal retained or federal transferred. On each path the document's node accumulates while
    // the line's node is assigned. Running this twice for a line would therefore count its taxes
    // twice in the document, so the document's lists must start fresh for each pass over the
    // lines.
    clsDocumentTaxDetails& lineTrasladados = *ImpuestosTrasladados();
    clsDocumentTaxDetails& lineRetenidos = *ImpuestosRetenidos();
    // Federal rates pass through this rounding as well as amounts, so the number of decimals must
    // leave room for them. At the member's initial value of 0, a 16% rate (0.16) would round to 0.
    const int decimals = NumDecimalesConceptos;
    auto R = [decimals](double x) { return engineRound(rt::Variant(x), decimals); };

    for (const auto& basePtr : bases) {
        const clsDocumentTaxDetail& b = *basePtr;
        if (b.TaxTypeID != TaxTypeID) continue;
        // The code text becomes a number: "002" for IVA is held as 2, and a name without a code
        // gives 0.
        const double code = rt::Val(GetClaveImpuesto(b.TaxName));

        // The regional test comes before the federal paths, so a local retention never reaches the
        // federal one. With Importe 1000, DescuentoMonto 100 and a TaxPerc of 5, the base is 900
        // and the amount 45. The line's node holds the rate as a fraction, 0.05.
        if (b.RegionalTaxID != 0 && b.Retention) {
            // Local retained tax.
            const double base = Importe - DescuentoMonto;
            const double amount = R(b.TaxPerc * base / 100);
            auto d = docRetenidos.node(b.TaxName);
            d->Importe = d->Importe + amount;
            d->Tasa = code;
            d->RegionalTaxID = b.RegionalTaxID;
            d->TaxName = b.TaxName;
            d->Retention = true;
            auto l = lineRetenidos.node(b.TaxName);
            l->Base = base;
            l->TipoFactor = factorOf(b.TaxName);
            l->TasaOCuota = b.TaxPerc / 100;
            l->Importe = amount;
            l->TaxName = b.TaxName;
            l->RegionalTaxID = b.RegionalTaxID;
            l->Tasa = code;
            l->Retention = true;
            continue;
        }

        if (b.RegionalTaxID != 0) {
            // Local transferred tax.
            const double base = Importe - DescuentoMonto;
            // A percentage applies to the discounted amount; a fixed amount applies per unit,
            // after Cantidad is converted by CoefUnit. Ten items with a factor of 2 and 0.5 per
            // unit give 10.
            double amount = 0;
            if (b.TaxPerc != 0)
                amount = R(b.TaxPerc * base / 100);
            else if (b.TaxAmount != 0)
                amount = R(b.TaxAmount * Cantidad * CoefUnit);
            // The nodes of local transferred taxes show the same TaxName, so it is the key, built
            // from the real name, that keeps different local taxes apart.
            const std::string key = transferKey(b);
            auto d = docTrasladados.node(key);
            d->Tasa = code;
            d->Importe = d->Importe + amount;
            d->RegionalTaxID = b.RegionalTaxID;
            d->TaxName = "Trasladado Local";
            // The document's node exists even for a zero amount, but the line gets a node only
            // when there is something to charge.
            if (amount != 0) {
                auto l = lineTrasladados.node(key);
                if (b.TaxAmount != 0) {
                    l->Base = Cantidad * CoefUnit;
                    l->TasaOCuota = b.TaxAmount;
                    l->TipoFactor = "Cuota";
                } else {
                    l->Base = base;
                    l->TasaOCuota = b.TaxPerc / 100;
                    l->TipoFactor = factorOf(b.TaxTypeName);
                }
                l->Importe = amount;
                l->TaxName = "Trasladado Local";
                l->RegionalTaxID = b.RegionalTaxID;
                l->Tasa = code;
            }
            continue;
        }

        // Federal taxes: IEPS only when shown apart and the customer wants it broken down.
        if (b.TaxName == "IEPS" && !(b.ShowTaxID != 0 && desglosarIEPSCliente)) continue;

        if (b.Retention) {
            const double base = Importe - DescuentoMonto;
            // The rate is rounded before it is multiplied, which can change the amount. At four
            // decimals 10.6667% becomes 0.1067, so a base of 1000 gives 106.7, where the unrounded
            // rate would give 106.667.
            const double rate = R(b.TaxPerc / 100);
            const double amount = R(base * rate);
            // Retained nodes are keyed by name alone, so lines that withhold the same tax at
            // different rates add up in one document node.
            auto d = docRetenidos.node(b.TaxName);
            d->Tasa = code;
            d->Importe = R(d->Importe + amount);
            d->TaxName = b.TaxName + " Retenido";
            d->Retention = true;
            auto l = lineRetenidos.node(b.TaxName);
            l->Base = base;
            l->TipoFactor = factorOf(b.TaxName);
            l->TasaOCuota = rate;
            l->Importe = amount;
            l->TaxName = b.TaxName + " Retenido";
            l->RegionalTaxID = b.RegionalTaxID;
            l->Tasa = code;
            l->Retention = true;
            continue;
        }

        // Federal transferred tax.
        const std::string key = transferKey(b);
        const std::string name = federalTransferName(b);
        auto d = docTrasladados.node(key);
        d->TaxName = name;
        d->Tasa = code;
        // `n` is the share left after the discount: a DescuentoTasa of 10 gives 0.9.
        const double n = (100 - DescuentoTasa) / 100;
        // The IEPS figures on the line's list are read here but not set, so they must be in place
        // before the call. `ci` is an amount per item to be taken out of the base: with Importe
        // 1000, DescuentoMonto 100, `ci` 2, Cantidad 10 and `n` 0.9, the base is 1000 - 100 - 18 =
        // 882.
        const double ci = lineTrasladados.ConceptoImporteIEPS;
        double base = Importe - DescuentoMonto - ci * Cantidad * n;
        if (b.TaxName == "IVA") {
            // IVA is also charged on the IEPS bases flagged for it. This reads the bases again,
            // not the nodes, so an IEPS that was skipped above because it is not broken down still
            // counts. Continuing the example, an IEPS of 8% adds (900 - 18) * 0.08 = 70.56, for a
            // base of 952.56.
            for (const auto& xPtr : bases) {
                const clsDocumentTaxDetail& x = *xPtr;
                if (!x.IVASobreIEPS || x.TaxName != "IEPS" || x.TaxTypeID != b.TaxTypeID) continue;
                if (x.TaxPerc != 0)
                    base += (n * Importe - n * ci * Cantidad) * x.TaxPerc / 100;
                else if (x.TaxAmount != 0)
                    base += x.TaxAmount * Cantidad * CoefUnit * n;
            }
            // The second figure acts as a switch: half-even rounding takes 0.5 to 0, so it must be
            // larger than 0.5 in size to count.
            if (lineTrasladados.ConceptoCuotaIEPS > 0 &&
                rt::roundHalfEven(lineTrasladados.ConceptoCuotaIVASobreIEPS) != 0)
                base += Cuota * Cantidad * CoefUnit * n;
            // A stored IVABase replaces the whole computed base and takes over just its sign: a
            // computed -952.56 with an IVABase of 900 gives -900.
            if (IVABase != 0) base = base < 0 ? -IVABase : IVABase;
        }
        // Rounded first, so that the amount is worked out from the same base that the line's node
        // shows.
        base = R(base);
        double amount = 0;
        if (b.TaxPerc != 0)
            amount = R(base * R(b.TaxPerc / 100));
        else if (b.TaxAmount != 0)
            amount = R(b.TaxAmount * Cantidad * CoefUnit * n);
        if (b.TaxAmount != 0) {
            d->TasaOCuota = b.TaxAmount;
            d->TipoFactor = "Cuota";
        } else {
            d->TasaOCuota = R(b.TaxPerc / 100);
            d->TipoFactor = factorOf(b.TaxTypeName);
        }
        d->Importe = d->Importe + amount;
        d->RegionalTaxID = b.RegionalTaxID;
        // As with local taxes, a zero result, such as an exempt IVA, leaves the document's node in
        // place but gives the line none.
        if (amount != 0) {
            auto l = lineTrasladados.node(key);
            if (b.TaxAmount != 0) {
                l->Base = Cantidad * CoefUnit;
                l->TasaOCuota = b.TaxAmount;
                l->TipoFactor = "Cuota";
            } else {
                l->Base = base;
                l->TasaOCuota = R(b.TaxPerc / 100);
                l->TipoFactor = factorOf(b.TaxTypeName);
            }
            l->Importe = amount;
            l->TaxName = name;
            l->RegionalTaxID = b.RegionalTaxID;
            l->Tasa = code;
        }
    }

    // The line's extra IEPS: a rate on the net amount decides the amount when there is one;
    // the document node receives that one amount, as the line node shows it.
    const bool extraIEPS = IEPSAmount != 0 || IEPSPerc != 0;
    // Unlike TaxPerc, this rate is a fraction: 0.08 on a net 900 gives 72. The result replaces the
    // line's IEPSAmount. extraIEPS was decided beforehand, so a rate on a net amount of 0 still
    // produces nodes.
    if (IEPSPerc != 0) IEPSAmount = R((Importe - DescuentoMonto) * IEPSPerc);
    if (extraIEPS) {
        // The amount per unit below divides by Cantidad. The check comes before the extra IEPS is
        // added to the document, so this amount is not counted there when the line fails.
        if (Cantidad == 0) rt::raise(rt::err::DivisionByZero);
        // The fixed key gathers the extra IEPS of the document's lines in one node, apart from the
        // nodes named by transferKey.
        auto d = docTrasladados.node("IEPSExtra");
        d->Importe = d->Importe + IEPSAmount;
        d->RegionalTaxID = 0;
        d->TaxName = "IEPS";
        d->Tasa = 3;
        auto l = lineTrasladados.node("IEPSExtra");
        l->Base = Cantidad;
        // Expressed as a fixed amount per item: 72 over 10 items is 7.2.
        l->TasaOCuota = IEPSAmount / Cantidad;
        l->TipoFactor = "Cuota";
        l->Importe = IEPSAmount;
        l->TaxName = "IEPS";
        l->RegionalTaxID = 0;
        l->Tasa = 3;
    }
}

// ---- Late binding -----------------------------------------------------------------------------------

const rt::MemberTable& clsDocumentItem::memberTable() const {
    using C = clsDocumentItem;
    // Built once and shared by the lines. Late-bound callers find members by these texts, so
    // renaming one breaks them. Save and LoadImpuestos are the guarded forms, which show failures;
    // saveRow and breakDownTaxes are not offered here. ModuleID is a property because setting it
    // must also fetch the module's column definitions.
    static const rt::MemberTable table = recordMembers(
        columns().set(),
        {
            rt::property("isDirty", &C::dirtyMark, &C::setDirtyMark),
            rt::field("ProductKeyXML", &C::ProductKeyXML),
            rt::field("ISRRetenidoPerc", &C::ISRRetenidoPerc),
            rt::field("IVARetenidoPerc", &C::IVARetenidoPerc),
            rt::field("NumSeries", &C::NumSeries),
            rt::field("NumLotes", &C::NumLotes),
            rt::field("CreateNewProduct", &C::CreateNewProduct),
            rt::field("ProductTypeID", &C::ProductTypeID),
            rt::field("QuantityInit", &C::QuantityInit),
            rt::field("ClaveProdServ", &C::ClaveProdServ),
            rt::field("ClaveUnidad", &C::ClaveUnidad),
            rt::field("Descuento", &C::Descuento),
            rt::objectProperty("ImpuestosTrasladados", &C::ImpuestosTrasladados, &C::setImpuestosTrasladados),
            rt::objectProperty("ImpuestosRetenidos", &C::ImpuestosRetenidos, &C::setImpuestosRetenidos),
            rt::field("NumDecimalesConceptos", &C::NumDecimalesConceptos),
            rt::field("NumDecimalesMoneda", &C::NumDecimalesMoneda),
            rt::field("Importe", &C::Importe),
            rt::field("DescuentoMonto", &C::DescuentoMonto),
            rt::field("Cantidad", &C::Cantidad),
            rt::field("DescuentoTasa", &C::DescuentoTasa),
            rt::field("DesuentoBase", &C::DesuentoBase),
            rt::field("ImporteConDescuento", &C::ImporteConDescuento),
            rt::field("ImporteBaseIVA", &C::ImporteBaseIVA),
            rt::property("ModuleID", &C::ModuleID, &C::setModuleID),
            rt::method("Save", &C::Save),
            rt::method("Load", &C::Load),
            rt::method("Delete", &C::Delete),
            rt::method("GetCoefUnit", &C::GetCoefUnit),
            rt::method("LoadImpuestos", &C::LoadImpuestos),
        });
    return table;
}

}  // namespace model
