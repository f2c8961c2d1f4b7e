// The rules of the payroll intermediary dialog ("Dispersión de nómina"), without Qt: the
// company's creditor accounts as intermediaries, an intermediary's dispersion documents as
// references, the creation of an intermediary (its party, without contact, and a creditor account
// of the company; found rows reused unchanged, an account of another kind never taken) in one
// transaction, and the reference OK hands back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "accounting/GastosPorResponsableInfoForm.h"
#include "platform/engine/CatalogueIds.h"

namespace accounting {

class DispersionNominaForm {
public:
    static constexpr std::int32_t kCreditorType = 6;
    static constexpr std::int32_t kDispersionType = engine::documentType::kPayrollDispersion;
    static constexpr const char* kIntermediaryQuestion = "Este intermediario no existe.\r\n¿Desea añadirlo?";

    // The company's live creditor accounts (key: FinancialEntityID), by name.
    static std::vector<InfoEntry> acreedores();
    // The intermediary's titled dispersion documents of the company, by title:
    // "Title (ID<DocumentID>)" keyed by DocumentID. None for a key that is not above 0.
    static std::vector<InfoEntry> referencias(std::int32_t FinancialEntityID);
    // Creates the intermediary `name` as the dialog does; returns its creditor account.
    static std::int32_t createIntermediary(const std::string& name);
    // The reference of OK: with no entry chosen, the text as typed; with one chosen, the stored
    // title of the first entry equal to the text in any letter case (its index in `matched`), else
    // the text.
    static std::string referencia(const std::vector<InfoEntry>& entries, int chosen, const std::string& text,
                                  int& matched);
};

}  // namespace accounting
