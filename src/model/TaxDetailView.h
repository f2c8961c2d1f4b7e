// What the tax detail window shows, worked out apart from the window: the caption, the rows
// (transferred taxes, or withheld ones) and the total at the bottom.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace model {

class clsDocumentTaxDetails;

// One tax of the live totals: its key, display name, whether it is withheld, and its amount.
struct TaxDetailLine {
    std::string Key;
    std::string Name;
    bool Retention = false;
    double Amount = 0;
};

// The tax details handed to the window: the lines and the collection's own total.
struct TaxDetailLines {
    std::vector<TaxDetailLine> Lines;
    double Total = 0;
};

struct TaxDetailRow {
    std::string Key;  // "ID" followed by the line's key
    std::string Name;
    std::string Amount;  // formatted in the installation's currency
};

struct TaxDetailView {
    std::string Caption;
    std::vector<TaxDetailRow> Rows;
    // The total text; nothing when the collection has no line (the label keeps its design text).
    std::optional<std::string> TotalText;
};

// "Detalle de impuestos" for TaxType 1, "Detalle de retenciones" for any other value.
std::string taxDetailCaption(std::int16_t taxType);

// TaxType 1 lists the transferred taxes, any other value the withheld ones; only lines with an
// amount above 0 are listed. `format` gives an amount's text in the installation's currency.
TaxDetailView buildTaxDetailView(const TaxDetailLines& details, std::int16_t taxType,
                                 const std::function<std::string(double)>& format);

// The tax details of a list of tax lines for one view: every line, and as total the sum of the
// lines of the kind the view lists (transferred for TaxType 1, else withheld).
TaxDetailLines taxDetailLinesOf(const clsDocumentTaxDetails& list, std::int16_t taxType);

// The amount's text in the installation's default currency (GetDefaultValue "CurrencyID"),
// through the engine handed to the records.
std::string formatInDefaultCurrency(double amount);

}  // namespace model
