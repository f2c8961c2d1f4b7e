// A document the replenishment commands write straight into docDocument and docDocumentItem:
// a product request, a purchase order or a production order. The header carries the module's
// kind of document, the national currency at rate 1, Spanish, no series and the totals given
// (no withholding unless one is given); each line is numbered from 1 within its document. The
// caller holds the transaction.
#pragma once

#include <cstdint>
#include <string>

#include "generation/ReplenishmentModules.h"
#include "runtime/Variant.h"

namespace engine {
class DataLayer;
}

namespace generation {

class ReplenishmentDocument {
public:
    struct Line {
        double Quantity = 0;
        std::int32_t ProductID = 0;
        std::string ProductKey;
        std::string Description;
        std::string Unit;
        double UnitPrice = 0;
        std::int16_t TaxTypeID = 0;
        double TaxPerc = 0;
        rt::Variant MustBeDelivered;  // Empty: not written
    };

    // A new header of the module and kind; BusinessEntityID and DepotID are written only when not
    // Empty. The company, the user and the dates come from the engine.
    ReplenishmentDocument(engine::DataLayer& db, std::int32_t ModuleID, ReplenishmentModules::Kind kind);

    rt::Variant BusinessEntityID;
    rt::Variant DepotID;
    std::string Folio;
    double SubTotal = 0, TotalTax = 0, TotalRetention = 0, Total = 0;

    // Writes the header (its totals at the stored precision of an amount); its DocumentID.
    std::int32_t insertHeader();
    // The amount of a line of the document: the line arithmetic's quantity times unit price at
    // the unit-price decimals of the document's recipient, at the stored precision.
    double lineTotal(const Line& line) const;
    // Writes the next line of the document (its Total the one lineTotal gives); the line's total.
    double insertLine(const Line& line);

    std::int32_t DocumentID() const noexcept { return documentID_; }

private:
    engine::DataLayer& db_;
    std::int32_t moduleID_;
    ReplenishmentModules::Kind kind_;
    std::int32_t documentID_ = 0;
    std::int32_t lineNumber_ = 0;
};

}  // namespace generation
