// The rules of the payment dialog of received CFDi waiting for verification ("Gasto de tercero -
// Pago"), without Qt: what it shows for the selected register rows, what OK refuses, and the
// pending entries OK stores, one per register row for the current user, all in one transaction.
//
//   GastoPorComprobarPagoForm form(AllIDs);          // raises 13 naming an entry that is no id
//   PaymentSelection shown = form.load();
//   ... the user answers ...
//   if (form.refusal(answer, field).empty()) form.write(answer);
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/Variant.h"

namespace accounting {

// What the dialog shows at load.
struct PaymentSelection {
    int count = 0;
    double sum = 0;  // the totals of every row, whatever their currencies
    std::string description;
    bool amountEnabled = false;  // a single document: its amount may be changed
    std::string amountText;
    bool rateShown = false;  // a row in a foreign currency
    std::string rateText;
};

// What the user answered.
struct PaymentAnswer {
    rt::Variant datePayment;  // a Date, or Null for none (the moment of confirmation)
    bool amountEnabled = false;
    std::string amountText;
    bool rateShown = false;
    std::string rateText;
    std::int32_t method = 1;
    std::optional<std::int32_t> card;  // the chosen card
    bool cardShown = false;
    std::string referencia;
};

class GastoPorComprobarPagoForm {
public:
    enum class Field { None, Amount, Card };

    explicit GastoPorComprobarPagoForm(std::string_view AllIDs);

    const std::vector<std::int32_t>& ids() const noexcept { return ids_; }
    // Reads the selected register rows and keeps the sum of their totals.
    PaymentSelection load();
    double sum() const noexcept { return sum_; }

    // OK's checks, in order; the message (title "Validación") and the field it concerns, "" when
    // OK may go on. An amount that is no number, or more than a cent below the total of a single
    // document, is refused and the amount text is given the total again; a rate that reads 0
    // becomes "1".
    std::string refusal(PaymentAnswer& answer, Field& field) const;
    // Stores one pending entry per selected register row for the current user, in one
    // transaction; the first failure stores none and raises.
    void write(const PaymentAnswer& answer) const;

    // The amount box's text while it has the focus (its plain value) and once it loses it
    // ("Standard"); a text that is no number stays as typed.
    static std::string amountWhileFocused(const std::string& text);
    static std::string amountLeft(const std::string& text);

private:
    std::vector<std::int32_t> ids_;
    double sum_ = 0;
};

}  // namespace accounting
