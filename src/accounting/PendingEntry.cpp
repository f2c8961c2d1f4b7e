/*
 * Builds the insert for one pending entry at run time, naming only the optional columns that have
 * a value, and leaves the transaction to the caller.
 */
#include "accounting/PendingEntry.h"

#include <vector>

#include "platform/engine/DataLayer.h"

namespace accounting {

void PendingEntry::insert(engine::DataLayer& db) const {
    std::string names = "DocSATID, UserID, FechaPago, MetodoDePagoID";
    engine::Params values = {rt::Variant(DocSATID), rt::Variant(UserID), rt::Variant(FechaPago),
                             rt::Variant(MetodoDePagoID)};
    // Appends a name and its value together, which keeps the nth column matched with the nth
    // parameter.
    const auto add = [&](const char* name, rt::Variant value) {
        names += std::string(", ") + name;
        values.push_back(std::move(value));
    };
    if (MontoPagado) add("MontoPagado", rt::Variant(*MontoPagado));
    if (FinancialEntityID) add("FinancialEntityID", rt::Variant(*FinancialEntityID));
    if (TipoDeCambio) add("TipoDeCambio", rt::Variant(*TipoDeCambio));
    if (!Referencia.empty()) add("Referencia", rt::Variant(Referencia));
    // One mark per value: the four fixed values plus MontoPagado and TipoDeCambio give six.
    std::string marks = "?";
    for (std::size_t i = 1; i < values.size(); ++i) marks += ", ?";
    db.ExecuteNonQuery("INSERT INTO docDocumentCFDiSATPorComprobar (" + names + ") VALUES (" + marks + ")", values);
}

}  // namespace accounting
