/*
 * Creates a delivery or reception document from an order's pending quantities. GenerateDelivery
 * settles the target module, checks rights, credit and pending items, and for outgoing goods
 * builds a stock list that the depot must cover or a dialog must settle. One transaction then
 * copies the order's header and runs writeHeader, writeLines, storeTotals and AffectStock in that
 * order, since the lines read the stored header and the totals come from the lines. NewDelivery
 * carries the ids between the steps, and Stage records the current step for the error message.
 */
#include "logistics/GenerateDelivery.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <vector>

#include "host/ModuleState.h"
#include "logistics/RefreshDeliveryItems.h"
#include "logistics/clsDeliverItems.h"
#include "model/DocumentVersionHold.h"
#include "model/EngineAccess.h"
#include "model/RecordStore.h"
#include "model/Services.h"
#include "model/TotalsCalculator.h"
#include "model/clsDocument.h"
#include "model/clsDocumentItems.h"
#include "model/clsProducts.h"
#include "model/services/DeliveryServices.h"
#include "platform/engine/CatalogueIds.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "platform/folio/FolioService.h"
#include "platform/ui/MessageService.h"
#include "runtime/Convert.h"
#include "runtime/DateTime.h"
#include "runtime/Error.h"
#include "runtime/Format.h"
#include "runtime/Object.h"
#include "runtime/Registry.h"
#include "runtime/Text.h"

namespace logistics {

namespace {

// Quantities at or below this count as zero, so a rounding remainder neither keeps an order
// pending nor produces a line.
constexpr double kTolerance = 1e-6;
constexpr const char* kDocumentTitle = "Documento";

std::int32_t num(const rt::Variant& v) { return rt::CLng(engine::getValue(v)); }
double dbl(const rt::Variant& v) { return engine::toNumber(engine::getValue(v)); }
// Optional texts are stored as Null and not as an empty string.
rt::Variant textOrNull(const std::string& s) { return s.empty() ? rt::Variant::null() : rt::Variant(s); }

// Settings are read from the window by property name, so Frm must be set; creditAllows returns
// early when it is not.
rt::Variant windowValue(const rt::ObjectRef& Frm, const char* name) { return rt::getProperty(rt::Variant(Frm), name); }

// The run's stage, shown with a failure.
struct Stage {
    // Set just before a step starts, so a caught exception points to the step that failed. The
    // numbers are labels and do not run strictly upwards: 7 comes before 6.
    int n = 0;
    // Stays 0 until the module of the new document has been looked up.
    std::int32_t NewDocumentModuleID = 0;
    // Stage 14 with module 52 reads "GenerateDelivery (Etapa 14) NewDocumentModuleID=52".
    std::string title() const {
        return "GenerateDelivery (Etapa " + std::to_string(n) +
               ") NewDocumentModuleID=" + std::to_string(NewDocumentModuleID);
    }
};

// The order's own credit standing, under the window's credit settings. False stops.
bool creditAllows(engine::Engine& eng, const rt::ObjectRef& Frm, std::int32_t DocumentID, std::int32_t TargetModuleID,
                  std::int32_t recipient) {
    // Credit is checked for recipient 1 only, and without a window there are no settings to apply.
    if (!Frm || recipient != 1) return true;
    const rt::Variant order(DocumentID);
    const std::int32_t entity = num(eng.Dlookupvalue("BusinessEntityID", "docDocument", "DocumentID=?", {order}));
    const std::int32_t customer =
        entity > 0 ? num(eng.Dlookupvalue("CustomerID", "orgCustomer", "BusinessEntityID=?", {rt::Variant(entity)}))
                   : 0;
    // An order whose party has no customer record has no credit to check.
    if (customer <= 0) return true;
    const double total = dbl(eng.Dlookupvalue("Total", "docDocument", "DocumentID=?", {order}));
    // The limit is checked only when the window asks for it. Rule 1 warns and goes on to the
    // overdue check, rule 2 stops the run, and with another value an exceeded limit passes without
    // a message.
    if (rt::CBool(engine::getValue(windowValue(Frm, "VerifyCreditLimit"))) &&
        !eng.VerifyCreditLimit(customer, TargetModuleID, dbl(windowValue(Frm, "CreditLimitCoef")), total, DocumentID)) {
        const std::int32_t rule = num(windowValue(Frm, "CreditLimitValidationID"));
        if (rule == 1) ui::showInfo("El cliente rebasa el límite de crédito con este documento", kDocumentTitle);
        if (rule == 2) {
            ui::showInfo("No puede crear la entrega porque el cliente excedió el límite de crédito", kDocumentTitle);
            return false;
        }
    }
    // Works like the rule above: 1 warns, 2 refuses. At 0 the overdue query is not run at all.
    const std::int32_t overdue = num(windowValue(Frm, "OverdueSalesValidation"));
    if (overdue > 0 && eng.VerifyCreditLimitOverdue(customer)) {
        if (overdue == 1) ui::showInfo("El cliente tiene facturas vencidas", kDocumentTitle);
        if (overdue == 2) {
            ui::showInfo("No puede generar el documento porque el cliente tiene facturas vencidas", kDocumentTitle);
            return false;
        }
    }
    return true;
}

// The user's right to add in the target module; user 1 and a missing row allow.
bool mayAdd(engine::Engine& eng, std::int32_t TargetModuleID) {
    if (eng.UserID() == 1) return true;
    const rt::Variant allow = eng.DLookup(
        "AllowAdd", "engSecurityModule", "BusinessEntityID = ? AND [GroupID] = ? AND ModuleID= ?",
        {rt::Variant(eng.OwnedBusinessEntityID()), rt::Variant(eng.GroupID()), rt::Variant(TargetModuleID)});
    return allow.isNull() || rt::CBool(engine::getValue(allow));
}

// The module's setting for a depot on each line, where 1 means on.
std::int32_t itemDepotSwitch(engine::Engine& eng, std::int32_t ModuleID) {
    return num(eng.Dlookupvalue("Value", "engModuleParameter", "ParameterKey='ItemDepotID' AND ModuleID=?",
                                {rt::Variant(ModuleID)}));
}

// Pending quantity per stock key, summed over the items sharing it.
void buildStockList(const clsDeliverItems& items, model::clsProducts& stock) {
    for (const auto& item : items) {
        // Items without a product have no stock to check; writeLines lets them through at their
        // full pending quantity.
        if (item->pending() <= kTolerance || item->ProductID <= 0) continue;
        std::string key = stockKey(item->ProductID, item->MatrixKey1, item->MatrixKey2);
        // Two items of product 12 with the same matrix keys, pending 3 and 4, share one entry with
        // Quantity 7, so the depot is checked against the total and not item by item.
        auto entry = stock.item(key);
        if (!entry) entry = stock.Add(key);
        entry->ProductID = item->ProductID;
        entry->MatrixKey1 = item->MatrixKey1;
        entry->MatrixKey2 = item->MatrixKey2;
        entry->Quantity += item->pending();
    }
}

// True when every product has its pending quantity present in the depot (each then delivers it).
bool stockCovers(engine::Engine& eng, model::clsProducts& stock, std::int32_t DepotID) {
    // Without a depot there is nothing to check against, and false sends the caller to the dialog.
    if (DepotID == 0) return false;
    for (const auto& entry : stock) {
        std::string criteria = "ProductID=? AND DepotID=?";
        engine::Params params{rt::Variant(entry->ProductID), rt::Variant(DepotID)};
        if (!entry->MatrixKey1.empty()) {
            criteria += " AND MatrixKey1=?";
            params.push_back(rt::Variant(entry->MatrixKey1));
        }
        if (!entry->MatrixKey2.empty()) {
            criteria += " AND MatrixKey2=?";
            params.push_back(rt::Variant(entry->MatrixKey2));
        }
        const double present = dbl(eng.Dlookupvalue("QtyPresent", "vwQTVProductQuantityList", criteria, params));
        // One short product fails the whole depot. Entries before it already have QtyToDeliver set
        // by then, so these amounts count only when the function returns true.
        if (present < entry->Quantity - kTolerance) return false;
        entry->QtyToDeliver = entry->Quantity;
    }
    return true;
}

// What the steps of one run share about the new document. TargetModuleID is the module the header
// is stored under and the one checked for rights and credit; NewDocumentModuleID supplies the
// folio settings and the window opened at the end.
struct NewDelivery {
    std::int32_t DocumentID = 0;
    std::int32_t TargetModuleID = 0;
    std::int32_t NewDocumentModuleID = 0;
    // A delivery unless the order's type calls for a reception.
    std::int16_t DocumentTypeID = engine::documentType::kDelivery;
    std::int32_t recipient = 0;
    std::int32_t DepotID = 0;
    std::int32_t SalesRepContactID = 0;
};

// Fills the header that CopyDocumentHeader made for d.DocumentID. It needs d complete, and it must
// run before writeLines, which reads DocRecipientID back from this row. The fields are set on the
// open row and stored by the closing Update.
void writeHeader(engine::Engine& eng, std::int32_t order, NewDelivery& d, Stage& stage) {
    engine::DataLayer& db = eng.db();
    stage.n = 15;
    model::RecordsetGuard rs{db, db.GetRecordset("SELECT * FROM docDocument WHERE DocumentID=?",
                                                 engine::Access::Updatable, {rt::Variant(d.DocumentID)})};
    engine::requireOpen(db, rs.rs);
    if (rs->eof()) rs->AddNew();
    rs->setValue("DepotID", rt::Variant(d.DepotID));
    stage.n = 16;
    rs->setValue("ModuleID", rt::Variant(d.TargetModuleID));
    stage.n = 17;
    // A folio is drawn only for modules that demand one; otherwise the folio fields are not
    // touched here.
    if (num(rt::Variant(eng.GetModuleParameter(d.NewDocumentModuleID, "FolioMandatory"))) != 0) {
        qtv::clsMain folios;
        folios.setBaltrumLib(document::engineObject());
        stage.n = 170;
        // The prefix comes first because the next number is asked for with that prefix and depot.
        std::string prefix = folios.GetFolioPrefix(d.NewDocumentModuleID, d.DepotID);
        rs->setValue("FolioPrefix", textOrNull(prefix));
        stage.n = 171;
        rs->setValue("Folio", rt::Variant(folios.GetNextFolio(d.NewDocumentModuleID, prefix, d.DocumentID, d.DepotID)));
    }
    stage.n = 18;
    rs->setValue("DocumentTypeID", rt::Variant(d.DocumentTypeID));
    stage.n = 19;
    rs->setValue("DocRecipientID", rt::Variant(d.recipient));
    stage.n = 20;
    // One timestamp serves DateDocument and CreatedOn, so the two agree.
    const std::string now = rt::Format(rt::Variant::date(rt::Now()), "YYYY-MM-DD HH:NN:SS");
    rs->setValue("DateDocument", rt::Variant(now));
    rs->setValue("DateDocDelivery", rt::Variant::null());
    stage.n = 22;
    rs->setValue("BusinessEntityID",
                 rt::Variant(num(db.DLookup("BusinessEntityID", "docDocument", "DocumentID=?", {rt::Variant(order)}))));
    stage.n = 23;
    // The query joins prefix and number itself and finds nothing unless both are set. Prefix A
    // with folio 12 gives the title "Entrega de Pedido No. A12"; without a folio the title is
    // Null.
    const rt::Variant folio =
        db.DLookup("FolioPrefix & Folio", "docDocument",
                   "DocumentID=? AND FolioPrefix Is Not Null AND Folio Is Not Null", {rt::Variant(order)});
    const std::string folioText = folio.isNull() ? std::string() : rt::CStr(folio);
    stage.n = 24;
    rs->setValue("Title", folioText.empty() ? rt::Variant::null() : rt::Variant("Entrega de Pedido No. " + folioText));
    stage.n = 25;
    rs->setValue("SalesRepContactID", rt::Variant(d.SalesRepContactID));
    stage.n = 26;
    // The row was made from the order's header, so values that belong to the order and not to its
    // delivery are cleared from here on.
    for (const char* column : {"DiscountKey", "DiscountAcceptedBy"}) rs->setValue(column, rt::Variant::null());
    // The amounts start at 0 because the new document has no lines yet; storeTotals follows once
    // they exist.
    for (const char* column : {"SubTotal", "Total", "TotalTax", "TotalRetention", "TotalDiscount", "TotalCost"})
        rs->setValue(column, rt::Variant(0.0));
    stage.n = 28;
    for (const char* column : {"PrintedOn", "ValidatedOn", "DateLastPayment", "GuideNumber", "Legend", "Comments"})
        rs->setValue(column, rt::Variant::null());
    for (const char* column : {"PrintedBy", "ValidatedBy", "PaymentTermID", "StatusDeliveryID", "StatusExtraID"})
        rs->setValue(column, rt::Variant(std::int32_t{0}));
    rs->setValue("MustBeSynchronized", rt::Variant(std::int32_t{-1}));
    stage.n = 29;
    rs->setValue("CreatedOn", rt::Variant(now));
    stage.n = 30;
    rs->setValue("CreatedBy", rt::Variant(eng.UserID()));
    stage.n = 31;
    rs->setValue("SourceDocumentID", rt::Variant(order));
    stage.n = 32;
    rs->Update();
}

// Adds a line for each order item that still has something to deliver. A null stock means no depot
// limit, and each line then takes its full pending quantity.
void writeLines(engine::DataLayer& db, const clsDeliverItems& items, const model::clsProducts* stock,
                std::int32_t DocumentID, Stage& stage) {
    stage.n = 34;
    model::RecordsetGuard rs{db, db.GetRecordset("SELECT * FROM docDocumentItem WHERE DocumentID=?",
                                                 engine::Access::Updatable, {rt::Variant(DocumentID)})};
    engine::requireOpen(db, rs.rs);
    // Read from the stored header, because StoredLineTotal needs the recipient to work out a
    // line's total.
    const std::int32_t recipient =
        engine::toId(db.DLookup("DocRecipientID", "docDocument", "DocumentID=?", {rt::Variant(DocumentID)}));
    // Counts written lines only, so skipped items leave no gap in the numbering.
    std::int16_t lineNumber = 0;
    // What each stock entry still has to hand out to its items, in list order.
    std::vector<std::pair<std::string, double>> left;
    // A working copy: QtyToDeliver in the stock list itself stays unchanged while the lines use
    // the amounts up.
    if (stock)
        for (const auto& entry : *stock) left.emplace_back(entry->Key, entry->QtyToDeliver);
    for (const auto& item : items) {
        stage.n = 36;
        const double pending = item->pending();
        if (pending <= kTolerance) continue;
        double quantity = pending;
        // Items sharing a key draw on one remainder. If the entry lets 5 go and two items have 3
        // and 4 pending, the first takes 3 and leaves 2, the second takes 2 and leaves 0. Keys are
        // compared without regard to case, and an item whose key is not in the list keeps its full
        // pending quantity.
        if (stock && item->ProductID > 0) {
            const std::string key = stockKey(item->ProductID, item->MatrixKey1, item->MatrixKey2);
            for (auto& [k, rest] : left)
                if (rt::iequals(k, key)) {
                    quantity = std::min(pending, std::max(rest, 0.0));
                    rest -= quantity;
                }
        }
        // An item for which the stock entry has nothing left gets no line.
        if (quantity <= kTolerance) continue;
        stage.n = 37;
        rs->AddNew();
        rs->setValue("DocumentID", rt::Variant(DocumentID));
        rs->setValue("Quantity", rt::Variant(quantity));
        // An item without a product leaves the column unset, so the line does not point to a
        // product 0.
        if (item->ProductID != 0) rs->setValue("ProductID", rt::Variant(item->ProductID));
        rs->setValue("Description", rt::Variant(item->Description.empty() ? "Sin Descripción" : item->Description));
        rs->setValue("MustBeDelivered", rt::Variant(std::int32_t{0}));
        rs->setValue("Comments", rt::Variant::null());
        rs->setValue("ApplyGlobalDiscount", rt::Variant(std::int32_t{1}));
        rs->setValue("LineNumber", rt::Variant(++lineNumber));
        // Ties the line to the exact order line it delivers, as two order lines can hold the same
        // product.
        rs->setValue("DeliverDocumentItemID", rt::Variant(item->DocumentItemID));
        rs->setValue("IsConsigned", rt::Variant(item->IsConsigned));
        rs->setValue("ProductKey", textOrNull(item->ProductKey));
        rs->setValue("ProductSupplierKey", textOrNull(item->ProductSupplierKey));
        rs->setValue("UnitPrice", rt::Variant(item->UnitPrice));
        // The order line's cost goes out with the goods: the kardex books the delivery at it.
        rs->setValue("CostPrice", rt::Variant(item->CostPrice));
        // Worked out from the quantity delivered now, which can be less than what the order line
        // has pending.
        rs->setValue("Total",
                     rt::Variant(model::TotalsCalculator::StoredLineTotal(quantity, item->UnitPrice, recipient)));
        rs->setValue("MatrixKey1", textOrNull(item->MatrixKey1));
        rs->setValue("MatrixKey2", textOrNull(item->MatrixKey2));
        rs->setValue("TaxPerc", rt::Variant(item->TaxPerc));
        rs->setValue("TaxTypeID", rt::Variant(item->TaxTypeID));
        rs->setValue("Unit", textOrNull(item->Unit));
        // 0 means that the line has no depot of its own and is stored as Null.
        rs->setValue("DepotID", item->DepotID == 0 ? rt::Variant::null() : rt::Variant(item->DepotID));
        stage.n = 61;
        rs->Update();
    }
}

// The stored totals of the new document, from its lines.
void storeTotals(std::int32_t DocumentID) {
    // The document is loaded by its id after the lines are stored, so writeLines must have
    // finished before this runs.
    model::clsDocument doc;
    doc.DocumentID = DocumentID;
    doc.Load();
    std::string letter;
    // letter is handed to RecalculateTotals first, and its text is then stored by a separate
    // UPDATE.
    doc.RecalculateTotals(*doc.DocumentItems(), letter);
    model::dataLayer().ExecuteNonQuery("UPDATE docDocument SET TotalLetter=? WHERE DocumentID=?",
                                       {rt::Variant(letter), rt::Variant(DocumentID)});
}

// Shows the new document through the document module. The delivery is already committed by now, so
// a failure here is only reported and GenerateDelivery still returns true.
void openDelivery(const NewDelivery& d) {
    document::ModuleState& state = document::moduleState();
    // Kept so that the caller's module is current again afterwards, whether the opening worked or
    // failed.
    const std::int32_t callerModule = state.ModuleID;
    try {
        rt::Variant main(rt::CreateObject("Document.clsMain"));
        rt::setProperty(main, "BaltrumLib", document::engineObject());
        rt::letProperty(main, "ModuleID", rt::Variant(d.NewDocumentModuleID));
        rt::callMethod(main, "OpenForm", {rt::Variant(d.DocumentID), rt::Variant(std::int32_t{1})});
    } catch (const std::exception& e) {
        ui::showInfo(e.what(), "Abrir entrega");
    }
    state.ModuleID = callerModule;
}

}  // namespace

// Joins product and matrix keys into one list key. Product 12 alone gives "ID12-", with Red and M
// it gives "ID12-Red|M", and with only the second key "ID12-|M". The bar stays even when one key
// is empty, so a value in the first place is not mistaken for the same value in the second.
std::string stockKey(std::int32_t ProductID, std::string_view MatrixKey1, std::string_view MatrixKey2) {
    std::string key = "ID" + std::to_string(ProductID) + "-";
    if (!MatrixKey1.empty() || !MatrixKey2.empty()) {
        key += MatrixKey1;
        key += '|';
        key += MatrixKey2;
    }
    return key;
}

// Returns true only when the delivery has been committed; a refusal, a cancelled question or a
// caught exception returns false. DeliverItems is the caller's own list and is refreshed on the
// way, even if the run stops later.
bool GenerateDelivery(const rt::ObjectRef& Frm, std::int32_t ModuleID, std::int32_t DocumentID,
                      const model::clsDocumentItems& DocumentItems, clsDeliverItems& DeliverItems,
                      std::int32_t& DepotID, std::int32_t SalesRepContactID, bool ShowMessages, bool OpenNewDocument) {
    // Declared outside the try so that the handler can still read the stage.
    Stage stage;
    NewDelivery d;
    try {
        engine::Engine& eng = model::currentEngine();
        engine::DataLayer& db = eng.db();
        stage.n = 1;
        const engine::Params module{rt::Variant(ModuleID)};
        // kind comes from the module and picks the wording, the new document's module and the
        // stock check; d.recipient below comes from the order itself and steers the credit check
        // and the header.
        const std::int32_t kind = num(eng.DLookup("DocRecipient", "vwQTVDocumentMainParameters", "ModuleID=?", module));
        if (kind == 0) {
            ui::showInfo(
                "El parámetro 'DocRecipient' no ha sido especificado para este módulo. El proceso no puede "
                "continuar.",
                "Generación de entrega");
            return false;
        }
        stage.n = 2;
        const std::int32_t orderType =
            num(eng.DLookup("DocumentTypeID", "vwQTVDocumentMainParameters", "ModuleID=?", module));
        if (orderType == engine::documentType::kNone) {
            ui::showInfo(
                "El parámetro 'DocumentTypeID' no ha sido especificado para este módulo. El proceso no "
                "puede continuar.",
                "Generación de entrega");
            return false;
        }
        stage.n = 3;
        d.recipient = num(eng.Dlookupvalue("DocRecipientID", "docDocument", "DocumentID=?", {rt::Variant(DocumentID)}));
        stage.n = 4;
        auto* conversion = document::services().get<DeliveryConversionService>();
        // Raised and not shown directly, so the message goes out through the handler below with
        // its stage.
        if (!conversion) rt::raise(rt::err::CannotCreateObject, "La conversión de documentos no está disponible.");
        d.TargetModuleID = conversion->GetCopyToModuleID(ModuleID, "GenerateDeliveryModuleID",
                                                         "ID módulo (Generar entrega)", 3, d.recipient);
        // 0 stands for a cancelled choice of the target module.
        if (d.TargetModuleID == 0) {
            ui::showInfo(d.recipient == 1 ? "Se canceló la solicitud de generación de entrega. No se realizará "
                                            "ningun acción."
                                          : "Se canceló la solicitud de generación de recepción. No se realizará "
                                            "ningun acción.",
                         "Error");
            return false;
        }
        stage.n = 5;
        if (!mayAdd(eng, d.TargetModuleID)) {
            ui::showInfo("El usuario no tiene permisos para copiar a entrega", kDocumentTitle);
            return false;
        }
        // The items are those of the lines as they are now: the question below reads their depots.
        stage.n = 7;
        RefreshDeliveryItems(DocumentID, DocumentItems, DeliverItems);
        // Matters when the order's module has a depot per line and the target's does not: the new
        // lines would carry depots in a column that is switched off there.
        if (itemDepotSwitch(eng, ModuleID) == 1 && itemDepotSwitch(eng, d.TargetModuleID) == 0) {
            for (const auto& item : DeliverItems) {
                // One item with a depot is enough to ask, and the break below keeps it to a single
                // question.
                if (item->DepotID <= 0) continue;
                if (!ui::askYesNo("La columna de almacén por partida tiene que estar activada en el documento "
                                  "destino para poder generar la entrega. ¿Desea activarla?",
                                  "Validación"))
                    return false;
                const engine::Params target{rt::Variant(d.TargetModuleID)};
                // If the parameter has no row yet, the UPDATE changes nothing and the row is
                // inserted. This happens before the transaction further down is opened, so its
                // rollback does not cover the setting.
                if (db.ExecuteNonQuery("UPDATE engModuleParameter SET [Value]='1' WHERE ParameterKey='ItemDepotID' "
                                       "AND ModuleID=?",
                                       target) == 0)
                    db.ExecuteNonQuery(
                        "INSERT INTO engModuleParameter (ModuleID, ParameterKey, Value) VALUES (?, 'ItemDepotID', '1')",
                        target);
                break;
            }
        }
        stage.n = 6;
        if (!creditAllows(eng, Frm, DocumentID, d.TargetModuleID, d.recipient)) return false;
        stage.n = 8;
        bool pending = false;
        for (const auto& item : DeliverItems) pending = pending || item->pending() > kTolerance;
        if (!pending) {
            // ShowMessages silences only this notice and the confirmation below; the other
            // messages and questions appear regardless.
            if (ShowMessages)
                ui::showInfo(
                    kind == 1 ? "Todos los productos han sido entregados" : "Todos los productos han sido recibidos",
                    kDocumentTitle);
            return false;
        }
        stage.n = 11;
        if (ShowMessages && !ui::askYesNo(kind == 1 ? "¿Está seguro de querer entregar este pedido?"
                                                    : "¿Está seguro de querer recibir esta orden de compra?",
                                          "Entrega"))
            return false;
        stage.n = 13;
        // For this order type the new document is a reception, and its module is found by type and
        // recipient.
        if (orderType == engine::documentType::kOrderWithDeliveries) {
            d.NewDocumentModuleID = num(eng.DLookup(
                "ModuleID", "vwQTVDocumentMainParameters",
                "DocumentTypeID=" + engine::idText(engine::documentType::kReception) + " AND DocRecipient=?",
                {rt::Variant(kind)}));
            d.DocumentTypeID = engine::documentType::kReception;
        } else {
            // Here the configured module wins, and the search by type is the fallback when the
            // parameter gives 0.
            d.NewDocumentModuleID = num(eng.Dlookupvalue(
                "Value", "engModuleParameter", "ModuleID=? AND ParameterKey='GenerateDeliveryModuleID'", module));
            if (d.NewDocumentModuleID == 0)
                d.NewDocumentModuleID = num(eng.DLookup(
                    "ModuleID", "vwQTVDocumentMainParameters",
                    "DocumentTypeID=" + engine::idText(engine::documentType::kDelivery) + " AND DocRecipient=?",
                    {rt::Variant(kind)}));
        }
        stage.NewDocumentModuleID = d.NewDocumentModuleID;
        std::unique_ptr<model::clsProducts> stock;
        // Only kind 1 is checked against a depot; otherwise stock stays null and writeLines
        // applies no limit.
        if (kind == 1) {
            stock = std::make_unique<model::clsProducts>();
            buildStockList(DeliverItems, *stock);
            if (!stockCovers(eng, *stock, DepotID)) {
                auto* dialog = document::services().get<ProductDeliveryDialogService>();
                if (!dialog) rt::raise(rt::err::CannotCreateObject, "La validación de entrega no está disponible.");
                // The dialog gets the same stock list whose QtyToDeliver amounts writeLines later
                // hands out, so it must leave them set. False ends the run before the new document
                // is created.
                if (!dialog->ValidateDepot(*stock, DepotID)) return false;
            }
        }
        // Taken after the dialog, so if DepotID changes there, the header gets the new depot.
        d.DepotID = DepotID;
        d.SalesRepContactID = SalesRepContactID;
        {
            // The block ends the transaction before the document is opened. An exception that
            // leaves it before the commit rolls the new document back.
            engine::Transaction unit(db);
            stage.n = 14;
            d.DocumentID = conversion->CopyDocumentHeader(DocumentID);
            // The delivery's header, lines and totals move its version once.
            model::DocumentVersionHold version(db, d.DocumentID);
            writeHeader(eng, DocumentID, d, stage);
            writeLines(db, DeliverItems, stock.get(), d.DocumentID, stage);
            stage.n = 63;
            storeTotals(d.DocumentID);
            // Comes after the lines are stored, because the call is given nothing but the
            // document's id.
            eng.AffectStock(d.DocumentID);
            // Let go while the transaction is still open, so the version change belongs to the
            // same commit.
            version.release();
            unit.commit();
        }
    } catch (const std::exception& e) {
        ui::showInfo(e.what(), stage.title());
        return false;
    }
    if (OpenNewDocument) openDelivery(d);
    return true;
}

}  // namespace logistics
