// The rules of the receipt-without-XML dialog ("Recibo sin XML"), without Qt: the suppliers it
// offers, what OK refuses, and the receipt OK stores in one transaction: the supplier when the
// user asked to create it, the register row (no UUID, no file, "Vigente", "MXN", issued by the
// generic national or foreign tax id to the company) and the current user's pending entry.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "runtime/Variant.h"

namespace accounting {

struct SupplierChoice {
    std::int32_t BusinessEntityID = 0;
    std::string BusinessEntity;
};

// What the user answered.
struct ReceiptAnswer {
    rt::Variant fecha;     // the receipt's date and time
    std::string supplier;  // as typed or chosen
    std::string amountText;
    bool foreign = false;  // "Proveedor extranjero"
    std::int32_t method = 1;
    std::optional<std::int32_t> card;
    std::string referencia;
};

class GastosPorResponsableReciboForm {
public:
    enum class Field { None, Supplier, Amount, Card };

    // The company's live suppliers by name.
    static std::vector<SupplierChoice> suppliers();

    // OK's three checks, in order: the message (title "Validación") and the field it concerns;
    // "" when they pass. An amount that is no number counts as none.
    static std::string refusal(const ReceiptAnswer& answer, Field& field);
    // Asked when the supplier is not one of the list.
    static constexpr const char* kCreateSupplierQuestion = "Este proveedor no existe en la lista. ¿Desea crearlo?";

    // The register row's issuer: the generic foreign or national tax id.
    static const char* issuerTaxId(bool foreign) { return foreign ? "XEXX010101000" : "XAXX010101000"; }

    // Stores the receipt in one transaction; the first failure stores nothing and raises. With
    // createSupplier the live party of that exact name is taken (or created) and given a supplier
    // row of the company when it has none; its id goes to businessEntityID. Returns the register
    // row's DocSATID.
    static std::int32_t save(const ReceiptAnswer& answer, bool createSupplier, std::int32_t& businessEntityID);

    // The amount as stored.
    static double amountOf(const std::string& text);
};

}  // namespace accounting
