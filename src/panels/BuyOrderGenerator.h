// Purchase documents for the components a document still has to buy (the buy order panel's
// button): one document of the purchases module per supplier, in the order the rows first name
// it, with one line per row whose Balance is above 0 (the quantity to order, at the supplier's
// cost for the product, 0 when it has none), one delivery-agenda row per line and the stock
// effect of each document.
//
// The documents take their type and recipient from the purchases module (document type 2 to a
// supplier) and the supplier's currency (the national one at rate 1 when it has none); without a
// purchases module nothing is written and the run says so. The whole run is one transaction: a
// failure leaves no document, line, folio, agenda row or stock movement behind and raises.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/clsDocuments.h"
#include "panels/clsBuyOrderProducts.h"

namespace panels {

class BuyOrderGenerator {
public:
    // SourceDocumentID: the document the rows belong to, which the purchases name as their source.
    explicit BuyOrderGenerator(std::int32_t SourceDocumentID);

    struct Result {
        std::int32_t documents = 0;  // purchase documents written
        std::string message;         // what to tell the user ("" when nothing was generated)
    };
    Result GenerateBuyOrders(const clsBuyOrderProducts& rows);

    // The key of the run's document for the supplier, created and saved (without lines) when the
    // run has none yet.
    std::string GetSupplierOrderKey(std::int32_t BusinessEntityID);

    // The documents of the last run, in the order they were created (empty after a failed run).
    std::shared_ptr<model::clsDocuments> GeneratedOrders = std::make_shared<model::clsDocuments>();

    // "Se generó una orden de compra" or "Se generaron n ordenes de compra".
    static std::string message(std::int32_t documents);

    // The live suppliers of the company (id and official name), by name: the panel's list.
    static std::vector<std::pair<std::int32_t, std::string>> LoadSupplierList();

private:
    struct PurchasesModule {
        std::int32_t ModuleID = 0;
        std::int32_t DocumentTypeID = 0;
        std::int32_t DocRecipient = 0;
    };
    std::int32_t source_;
    PurchasesModule module_;
    std::string now_;
};

inline constexpr const char* kBuyOrderNoPurchasesModule =
    "No hay un módulo de compras a proveedores: no se generó ninguna orden de compra.";

}  // namespace panels
