#include "editor/CopyToSale.h"

#include <exception>
#include <map>
#include <optional>
#include <utility>

#include "editor/ConversionSteps.h"
#include "editor/CopyDocument.h"
#include "editor/CopyHeader.h"
#include "editor/GetCopyToModuleID.h"
#include "model/DocumentKinds.h"
#include "model/EngineAccess.h"
#include "model/Lookups.h"
#include "model/RecordStore.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "platform/ui/MessageService.h"
#include "runtime/Convert.h"
#include "runtime/DateTime.h"
#include "runtime/Error.h"

namespace editor {

namespace {

using model::RecordsetGuard;

// The customer invoice module: a document made into one of its invoices is not converted again.
constexpr std::int32_t kCustomerInvoiceModule = 21;
constexpr const char* kSaleBox = "Documento";

// What tells a sale conversion from an order conversion.
struct SaleKind {
    const char* Command;
    const char* CustomerTitle;
    const char* CustomerQuestion;
    const char* SupplierTitle;
    const char* SupplierQuestion;
    const char* ParameterKey;
    const char* ParameterCaption;
    std::int16_t DocumentTypeID;
    const char* CustomerCancelled;
    const char* SupplierCancelled;
    bool Order;  // stock skips services (type 4); no depot switch; the delivery date as given
};

constexpr SaleKind kSale{"CopyToSale",
                         "Copiar a venta",
                         "¿Está seguro de querer crear una nueva venta?",
                         "Copiar a compra",
                         "¿Está seguro de querer crear una nueva orden de compra?",
                         "CopyToSaleModuleID",
                         "ID módulo (Copiar a venta)",
                         2,
                         "Se canceló la copia al documento de Venta. No se realizará ningun acción.",
                         "Se canceló la copia al documento de Compra. No se realizará ningun acción.",
                         false};
constexpr SaleKind kOrder{"CopyToOrder",
                          "Copiar a Pedido",
                          "¿Está seguro de querer crear un nuevo pedido?",
                          "Copiar a Orden de compra",
                          "¿Está seguro de querer crear una nueva orden de compra?",
                          "CopyToOrderModuleID",
                          "ID módulo (Copiar a Pedido)",
                          40,
                          "Se canceló la copia al documento de Pedido. No se realizará ningun acción.",
                          "Se canceló la copia al documento de Orden de Compra. No se realizará ningun acción.",
                          true};

// False (with the message) when a live copy in the destination forbids another.
bool noEarlierCopy(engine::DataLayer& db, const ConversionSource& s, std::int32_t destination) {
    const std::int32_t existing = engine::toId(db.DLookup(
        "DocumentID", "docDocument", "CancelledOn is null AND DeletedOn is Null AND ModuleID=? AND SourceDocumentID=?",
        {rt::Variant(destination), rt::Variant(s.DocumentID)}));
    if (existing > 0 && s.AllowCopyToMultipleDocument == 0) {
        ui::showInfo("Ya se creó un documento y la configuración no permite copiar de uno a varios", kSaleBox);
        return false;
    }
    return true;
}

// False (with the message) when a document of the customer invoice module, cancelled or not,
// was made from the document.
bool noInvoiceMade(engine::DataLayer& db, const ConversionSource& s) {
    RecordsetGuard invoice{db,
                           db.GetRecordset("SELECT docDocument.DocumentID, docDocument.FolioPrefix + docDocument.Folio "
                                           "AS DocFolio  FROM docDocument WHERE ModuleID=? AND DeletedOn is Null AND "
                                           "SourceDocumentID=?",
                                           {rt::Variant(kCustomerInvoiceModule), rt::Variant(s.DocumentID)})};
    if (!invoice->eof() && engine::toId(invoice->value(0)) > 0) {
        ui::showInfo("Ya existe una factura asociada a este documento", kSaleBox);
        return false;
    }
    return true;
}

// When the installation blocks sales of what is not in stock: false (with the message) at the
// first live line over the stock of its product in the document's depot. Each line is compared
// on its own; products that may be sold short are not compared, nor (orders) services.
bool stockAllows(engine::Engine& eng, const ConversionSource& s, bool order) {
    if (engine::toNumber(rt::Variant(eng.GetDefaultValue("BlockSaleProductNotAvailable"))) == 0) return true;
    engine::DataLayer& db = eng.db();
    RecordsetGuard lines{db, db.GetRecordset("SELECT ProductID, Unit, Quantity, Description FROM docDocumentItem Where "
                                             "DeletedOn is Null AND DocumentID=?",
                                             {rt::Variant(s.DocumentID)})};
    // What a product gives in a unit: not compared (nullopt) or its stock. Lines of one product
    // ask once; each line is still compared on its own.
    std::map<std::pair<std::int32_t, std::string>, std::optional<double>> known;
    const auto stockOf = [&](std::int32_t productID, const std::string& unit) -> std::optional<double> {
        const rt::Variant product(productID);
        if (order) {
            const rt::Variant type = db.DLookup("ProductTypeID", "orgProduct", "ProductID=?", {product});
            if (type.isNull() || engine::toNumber(type) == 4) return std::nullopt;
        }
        if (engine::toNumber(eng.Dlookupvalue("CanSaleNegative", "orgProduct", "ProductID=?", {product})) != 0)
            return std::nullopt;
        return engine::toNumber(
            model::GetProductQuantityPresent(productID, s.DepotID, unit, std::string(), std::string()));
    };
    for (; !lines->eof(); lines->MoveNext()) {
        const std::int32_t productID = engine::toId(lines->value(0));
        const std::string unit = engine::textOf(lines->value(1));
        auto found = known.find({productID, unit});
        if (found == known.end())
            found = known.emplace(std::make_pair(productID, unit), stockOf(productID, unit)).first;
        if (!found->second) continue;
        const double stock = *found->second;
        const double quantity = engine::toNumber(lines->value(2));
        if (quantity - stock > 1e-6) {
            ui::showInfo("La cantidad solicitada " + rt::CStr(rt::Variant(quantity)) +
                             " es mayor a la cantidad disponible " + rt::CStr(rt::Variant(stock)) +
                             " para el producto '" + engine::textOf(lines->value(3)) + "'",
                         kSaleBox);
            return false;
        }
    }
    return true;
}

// The copy's delivery date: the calculator's for the document date (Null when it gives none), the
// copied one while there is no calculator. A sale writes it in the stored date form.
rt::Variant deliveryDate(const SaleConversionServices& services, const std::string& dateDocument, bool asGiven) {
    const auto& calculate = services.deliveryDate;
    if (!calculate) return rt::Variant();
    double orderDate = 0;
    rt::parseDate(dateDocument, orderDate);
    const std::string text = calculate(orderDate);
    if (text.empty()) return rt::Variant::null();
    double date = 0;
    if (asGiven || !rt::parseDate(text, date)) return rt::Variant(text);
    return rt::Variant(rt::isoDateTime(date));
}

// Folio, copy, header, extra data and the lines to deliver, in the caller's transaction; 0 when no
// folio can be had.
std::int32_t writeSaleCopy(engine::Engine& eng, const SaleKind& kind, const ConversionSource& s,
                           const SaleConversionServices& services, std::int32_t destination) {
    engine::DataLayer& db = eng.db();
    std::string prefix;
    std::string folio;
    if (!drawFolio(eng, services, destination, s.DepotID, s.FolioPrefix, prefix, folio)) return 0;

    // The copy's rows written below move its version once, with the copy's own.
    std::optional<model::DocumentVersionHold> version;
    const std::int32_t newID = CopyDocumentHeld(s.DocumentID, true, false, 0, version);
    if (newID == 0) rt::raise(rt::err::InvalidProcedureCall, "No se pudo copiar el documento");

    const std::string now = rt::isoDateTime(rt::Now());
    HeaderColumns columns{
        {"ModuleID", rt::Variant(destination), {}},
        {"DocumentTypeID", rt::Variant(kind.DocumentTypeID), {}},
        {"DocRecipientID", rt::Variant(s.DocRecipient), {}},
        {"FolioPrefix", unlessEmpty(prefix), {}},
        {"Folio", unlessEmpty(folio), {}},
        {"DateDocument", rt::Variant(now), {}},
        {"DateDocDelivery", deliveryDate(services, now, kind.Order), {}},
        {"Title", unlessEmpty(s.Title), {}},
        {"DiscountGlobalPerc", rt::Variant(s.DiscountGlobalPerc), {}},
    };
    for (HeaderColumn& column : conversionStamp(eng, s.CurrencyID, s.DocumentID)) columns.push_back(std::move(column));
    rewriteCopyHeader(eng, newID, columns);

    copyExtraData(db, s.DocumentID, newID);
    db.ExecuteNonQuery("UPDATE docDocumentItem SET MustBeDelivered=-1 WHERE DocumentID=?", {rt::Variant(newID)});
    if (version) version->release();
    return newID;
}

std::int32_t convertToSale(const SaleKind& kind, const ConversionSource& s, const SaleConversionServices& services) {
    std::int32_t targetRecipient = 0;
    std::string title;
    std::string question;
    if (s.DocRecipient == model::Recipient::Company || s.DocRecipient == model::Recipient::Customer) {
        targetRecipient = model::Recipient::Customer;
        title = kind.CustomerTitle;
        question = kind.CustomerQuestion;
    } else if (s.DocRecipient == model::Recipient::Supplier) {
        targetRecipient = model::Recipient::Supplier;
        title = kind.SupplierTitle;
        question = kind.SupplierQuestion;
    }
    std::int32_t newID = 0;
    std::int32_t destination = 0;
    try {
        if (!ui::askYesNo(question, title)) return 0;
        if (services.validPanels && !services.validPanels()) return 0;
        if (services.save && !services.save()) return 0;

        engine::Engine& eng = model::currentEngine();
        engine::DataLayer& db = eng.db();
        destination = GetCopyToModuleID(s.ModuleID, kind.ParameterKey, kind.ParameterCaption, kind.DocumentTypeID,
                                        targetRecipient);
        if (destination == 0) {
            ui::showInfo(
                targetRecipient == model::Recipient::Customer ? kind.CustomerCancelled : kind.SupplierCancelled,
                "Error");
            return 0;
        }
        if (!noEarlierCopy(db, s, destination)) return 0;
        if (!creditAllows(eng, s, destination,
                          "No puede crear la venta  porque el cliente excedió el límite de crédito"))
            return 0;
        if (!noInvoiceMade(db, s)) return 0;
        if (!stockAllows(eng, s, kind.Order)) return 0;
        if (!kind.Order &&
            !depotColumnReady(eng, s, destination,
                              "La columna de almacén por partida tiene que estar activada en el documento destino para "
                              "poder generar la venta. ¿Desea activarla?"))
            return 0;

        newID = writeInOneTransaction(db, [&] { return writeSaleCopy(eng, kind, s, services, destination); });
    } catch (const std::exception& e) {
        model::showFailure(kind.Command, e);
        return 0;
    }
    if (newID != 0) openCommitted(kind.Command, services, destination, newID);
    return newID;
}

}  // namespace

std::int32_t CopyToSale(const ConversionSource& source, const SaleConversionServices& services) {
    return convertToSale(kSale, source, services);
}

std::int32_t CopyToOrder(const ConversionSource& source, const SaleConversionServices& services) {
    return convertToSale(kOrder, source, services);
}

}  // namespace editor
