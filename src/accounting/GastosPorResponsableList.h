// The expense verification list of the current user ("Comprobación de gastos"): each pending
// entry with its register row, the amounts in national currency, their total, and the removal of
// the user's own entries. Removing an entry leaves the register row and its PorComprobar flag.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/Variant.h"

namespace accounting {

// One row of the list: key "ID" + DocSATID and the texts of the seven columns "Fecha",
// "Proveedor", "Total", "Divisa", "Pagado con", "T.C." and "Monto M.N.".
struct PendingListRow {
    std::int32_t DocSATID = 0;
    std::vector<std::string> texts;
    double rate = 1;      // to national currency
    double amountMN = 0;  // rate x Total

    std::string key() const { return "ID" + std::to_string(DocSATID); }
};

class GastosPorResponsableList {
public:
    // The pending entries of the user with their register rows, in the order the database
    // returns them.
    static std::vector<PendingListRow> load(std::int32_t userID);
    // 1 for "MXN"; otherwise TipoDeCambio, with Null and 0 as 1.
    static double rateOf(const rt::Variant& moneda, const rt::Variant& tipoDeCambio);
    // The row of a receipt without XML just stored: always "MXN" at "1.00".
    static PendingListRow receiptRow(std::int32_t docSATID, const rt::Variant& fecha, const std::string& supplier,
                                     double amount, std::int32_t method);
    // The sum of rate x Total over the rows, and as the total label shows it ("Currency").
    static double total(const std::vector<PendingListRow>& rows);
    static std::string totalText(double total);
    // The register row of a list key ("ID12" gives 12); 0 when the key holds no id.
    static std::int32_t idOfKey(const std::string& key);

    // Takes the register row off the user's list; other users' entries of it stay.
    static void remove(std::int32_t docSATID, std::int32_t userID);
    // Takes every entry off the user's list.
    static void removeAll(std::int32_t userID);
};

}  // namespace accounting
