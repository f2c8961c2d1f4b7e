/*
 * Writes a document as one INSERT for the header and one for each line. The caller fills the
 * public fields, calls insertHeader, then insertLine for each line; the id and line counter that
 * insertHeader sets tie the lines to their header. The header is written first and its totals are
 * not summed here, so the caller must have them ready, for instance by adding up lineTotal.
 */
#include "generation/ReplenishmentDocument.h"

#include "model/EngineAccess.h"
#include "model/RecordColumns.h"
#include "model/TotalsCalculator.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "runtime/DateTime.h"

namespace generation {

using rt::Variant;

// The data layer is held by reference and must outlive this object.
ReplenishmentDocument::ReplenishmentDocument(engine::DataLayer& db, std::int32_t ModuleID,
                                             ReplenishmentModules::Kind kind)
    : db_(db), moduleID_(ModuleID), kind_(kind) {}

std::int32_t ReplenishmentDocument::insertHeader() {
    engine::Engine& eng = model::currentEngine();
    const Variant now(rt::isoDateTime(rt::Now()));
    // Columns, marks and parameters must stay in the same order. Fixed values stand directly in
    // the marks and take no parameter: the fifth column, FolioPrefix, is Null, so the fifth
    // parameter, Folio, belongs to the sixth column.
    std::string columns =
        "OwnedBusinessEntityID, ModuleID, DocumentTypeID, DocRecipientID, FolioPrefix, Folio, DateDocument, Title, "
        "CostCenterID, ProjectID, SalesRepContactID, LanguageID, CurrencyID, Rate, TotalRetention, TotalCost, "
        "SubTotal, Total, TotalTax, TotalLetter, MustBeSynchronized, CreatedOn, CreatedBy";
    std::string marks = "?, ?, ?, ?, Null, ?, ?, Null, Null, Null, Null, 3, 3, 1, ?, 0, ?, ?, ?, Null, 0, ?, ?";
    engine::Params params{Variant(eng.OwnedBusinessEntityID()),
                          Variant(moduleID_),
                          Variant(std::int32_t{kind_.DocumentTypeID}),
                          Variant(std::int32_t{kind_.DocRecipientID}),
                          Variant(Folio),
                          now,
                          Variant(model::storedAmount(TotalRetention)),
                          Variant(model::storedAmount(SubTotal)),
                          Variant(model::storedAmount(Total)),
                          Variant(model::storedAmount(TotalTax)),
                          now,
                          Variant(eng.UserID())};
    // An Empty value leaves the column out of the statement, so the table's own default applies.
    // Column, mark and parameter are appended together to keep the three lists aligned.
    if (!BusinessEntityID.isEmpty()) {
        columns += ", BusinessEntityID";
        marks += ", ?";
        params.push_back(BusinessEntityID);
    }
    if (!DepotID.isEmpty()) {
        columns += ", DepotID";
        marks += ", ?";
        params.push_back(DepotID);
    }
    db_.ExecuteNonQuery("INSERT INTO docDocument (" + columns + ") VALUES (" + marks + ")", params);
    // Read right after the insert, before another insert on the same connection can change it. The
    // counter goes back to 0, so the object can write a further document with lines from 1 again.
    documentID_ = static_cast<std::int32_t>(db_.lastInsertId());
    lineNumber_ = 0;
    return documentID_;
}

double ReplenishmentDocument::lineTotal(const Line& line) const {
    return model::TotalsCalculator::StoredLineTotal(line.Quantity, line.UnitPrice, kind_.DocRecipientID);
}

double ReplenishmentDocument::insertLine(const Line& line) {
    const double total = lineTotal(line);
    // Raised before the insert, so the first line gets 1; a line whose insert fails still uses up
    // its number.
    ++lineNumber_;
    std::string columns =
        "Quantity, ProductID, ProductKey, Description, Unit, UnitPrice, Total, TaxTypeID, TaxPerc, DocumentID, "
        "LineNumber";
    std::string marks = "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?";
    engine::Params params{Variant(line.Quantity),   Variant(line.ProductID),
                          Variant(line.ProductKey), Variant(line.Description),
                          Variant(line.Unit),       Variant(line.UnitPrice),
                          Variant(total),           Variant(std::int32_t{line.TaxTypeID}),
                          Variant(line.TaxPerc),    Variant(documentID_),
                          Variant(lineNumber_)};
    if (!line.MustBeDelivered.isEmpty()) {
        columns += ", MustBeDelivered";
        marks += ", ?";
        params.push_back(line.MustBeDelivered);
    }
    db_.ExecuteNonQuery("INSERT INTO docDocumentItem (" + columns + ") VALUES (" + marks + ")", params);
    return total;
}

}  // namespace generation
