/*
 * Finds or adds the orgFinancialEntity row behind a CFDi's counterpart and writes its key into the
 * record. Both functions do their work in a lambda given to party::runAsUnit and differ in where
 * the counterpart company comes from: one obtains it from SynchronizeBusinessEntityInfo and looks
 * for an existing entity before adding, the other takes the record's BusinessEntityID as it stands
 * and adds at once. They share one insertion query and the same party::addRow path.
 */
#include "cfdi/SynchronizeFinancialEntityInfo.h"

#include "cfdi/CurrencyRecognition.h"
#include "cfdi/PartyRows.h"
#include "cfdi/SynchronizeBusinessEntityInfo.h"
#include "model/EngineAccess.h"
#include "model/clsDocument.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Values.h"

namespace cfdi {

namespace {

// Filters on the key being null, so it serves to give party::addRow the table's columns for a new
// row, not to read existing entities.
constexpr const char* kFinancialEntityInsertion = "SELECT * FROM orgFinancialEntity WHERE FinancialEntityID is Null";

}  // namespace

std::int32_t SynchronizeFinancialEntityInfo(model::clsDocument& doc) {
    return party::runAsUnit(doc, "Crear Entidad Financiera", [&doc] {
        // A failed company step has shown its message and written nothing.
        const std::int32_t companyID = SynchronizeBusinessEntityInfo(doc);
        // Stopping here keeps an entity from being added with company 0 as its counterpart.
        if (companyID == 0) return 0;
        engine::Engine& eng = model::currentEngine();
        const rt::Variant own(eng.OwnedBusinessEntityID());
        doc.FinancialEntityID =
            engine::toId(eng.Dlookupvalue("FinancialEntityID", "vwQTVFinancialEntityList",
                                          "RFC=? AND OwnedBusinessEntityID=?", {rt::Variant(doc.RFCEmisor), own}));
        // The lookup's result already went into the record; 0 means no match and is replaced by
        // the new row's key below.
        if (doc.FinancialEntityID != 0) return doc.FinancialEntityID;
        // Two companies are stored: BusinessEntityID is the owner, FinancialBusinessEntityID the
        // counterpart.
        doc.FinancialEntityID = party::addRow(eng.db(), kFinancialEntityInsertion, {}, "FinancialEntityID",
                                              {{"FinancialEntityName", rt::Variant(doc.RazonSocialEmisor)},
                                               {"BusinessEntityID", own},
                                               {"FinancialBusinessEntityID", rt::Variant(companyID)},
                                               {"FinancialEntityTypeID", rt::Variant(kAccountEntity)},
                                               {"CurrencyID", rt::Variant(kNationalCurrencyID)},
                                               {"CreatedOn", party::now()},
                                               {"CreatedBy", rt::Variant(eng.UserID())}});
        return doc.FinancialEntityID;
    });
}

std::int32_t CreateFinancialEntity(model::clsDocument& doc, std::int16_t FinancialEntityTypeID) {
    return party::runAsUnit(doc, "CreateFinancialEntity", [&doc, FinancialEntityTypeID] {
        engine::Engine& eng = model::currentEngine();
        // The counterpart company and the currency must already be in the record, since nothing
        // here fills them. A second call adds a second row.
        doc.FinancialEntityID = party::addRow(eng.db(), kFinancialEntityInsertion, {}, "FinancialEntityID",
                                              {{"FinancialEntityName", rt::Variant(doc.RazonSocialEmisor)},
                                               {"BusinessEntityID", rt::Variant(eng.OwnedBusinessEntityID())},
                                               {"FinancialBusinessEntityID", rt::Variant(doc.BusinessEntityID)},
                                               {"FinancialEntityTypeID", rt::Variant(FinancialEntityTypeID)},
                                               {"CurrencyID", rt::Variant(doc.CurrencyID)},
                                               {"AcreedorPeriodTypeID", rt::Variant(1)},
                                               {"CreatedOn", party::now()},
                                               {"CreatedBy", rt::Variant(eng.UserID())}});
        return doc.FinancialEntityID;
    });
}

}  // namespace cfdi
