// The financial entity of a CFDi's counterpart: found among the current company's live entities by
// the counterpart's RFC or created as an account, after the counterpart company itself; and new
// entities of a given kind for the record's counterpart.
#pragma once

#include <cstdint>

namespace model {
class clsDocument;
}

namespace cfdi {

// Kinds of financial entity (orgFinancialEntity.FinancialEntityTypeID).
constexpr std::int16_t kAccountEntity = 1;
constexpr std::int16_t kCardEntity = 2;
constexpr std::int16_t kCashBoxEntity = 3;
constexpr std::int16_t kCreditorEntity = 6;
constexpr std::int16_t kDebtorEntity = 7;

// Runs the company synchronisation on the record first (a failure there has been shown: 0 is
// returned and nothing more is done), then looks the issuer's RFC up among the current company's
// live financial entities of any kind, or adds an account named after the issuer in the national
// currency linked to that company. Sets and returns the record's FinancialEntityID. Runs as one
// unit with the company step: a failure writes nothing, leaves the record's keys as they were, is
// shown under "Crear Entidad Financiera" and gives 0.
std::int32_t SynchronizeFinancialEntityInfo(model::clsDocument& doc);

// Adds, without looking first, an entity of the kind for the record's counterpart company
// (BusinessEntityID) in the record's currency, owned by the current company; sets and returns the
// record's FinancialEntityID. A failure writes nothing, leaves the record unchanged, is shown under
// "CreateFinancialEntity" and gives 0.
std::int32_t CreateFinancialEntity(model::clsDocument& doc, std::int16_t FinancialEntityTypeID);

}  // namespace cfdi
