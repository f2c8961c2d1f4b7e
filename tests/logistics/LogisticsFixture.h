// The logistics records' database: the model's in-memory fixture (user 7) with products and
// helpers that write lot and serial rows as a case needs them.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "finance/FinanceFixture.h"

// Fills the tables the logistics tests start from and turns lists of records into one string, so
// that a single comparison covers a whole result. lot and serial insert by plain SQL rather than
// through the record classes, which lets a load be tested without relying on a save; both return
// the new row's id. listed keeps the order of the list, while sorted hides it.
class LogisticsDb : public FinanceDb {
protected:
    void SetUp() override {
        // The base set-up comes first because the inserts below run on the database it prepares.
        FinanceDb::SetUp();
        for (int id : {10, 11})
            exec("INSERT INTO orgProduct (ProductID, ProductKey, ProductName, Unit) VALUES (?, ?, ?, 'PZA')",
                 {rt::Variant(id), rt::Variant("P" + std::to_string(id)),
                  rt::Variant("Producto " + std::to_string(id))});
        exec("INSERT INTO orgDepot (DepotID, DepotName) VALUES (7, 'Almacén 7')");
    }

    struct LotRow {
        std::int32_t document;
        std::int32_t product;
        const char* lot;
        const char* expiry;  // "" for none
        std::int32_t depot;
        double quantity;
        bool deleted = false;
        bool cancelled = false;
    };
    std::int32_t lot(const LotRow& r) {
        exec(
            "INSERT INTO docDocumentLot (DocumentID, DocumentItemID, Quantity, ProductID, Lot, ExpirationDate, "
            "DepotID, "
            "DeletedOn, CancelledOn) VALUES (?, 1, ?, ?, ?, ?, ?, ?, ?)",
            {rt::Variant(r.document), rt::Variant(r.quantity), rt::Variant(r.product), rt::Variant(r.lot),
             *r.expiry ? rt::Variant(std::string(r.expiry) + " 00:00:00") : rt::Variant::null(), rt::Variant(r.depot),
             r.deleted ? rt::Variant("2024-05-01 00:00:00") : rt::Variant::null(),
             r.cancelled ? rt::Variant("2024-05-01 00:00:00") : rt::Variant::null()});
        return static_cast<std::int32_t>(db->lastInsertId());
    }
    std::int32_t serial(std::int32_t document, std::int32_t product, const std::string& number, std::int32_t depot,
                        std::int32_t quantity, bool deleted = false) {
        exec(
            "INSERT INTO docDocumentSerialNumber (DocumentID, DocumentItemID, Quantity, ProductID, SerialNumber, "
            "DepotID, DeletedOn) VALUES (?, 1, ?, ?, ?, ?, ?)",
            {rt::Variant(document), rt::Variant(quantity), rt::Variant(product), rt::Variant(number),
             rt::Variant(depot), deleted ? rt::Variant("2024-05-01 00:00:00") : rt::Variant::null()});
        return static_cast<std::int32_t>(db->lastInsertId());
    }

    // The records of a list as "key=field1/field2..." joined with " ", in list order.
    template <class List, class Describe>
    static std::string listed(const List& list, Describe describe) {
        std::string out;
        for (const auto& r : list) out += (out.empty() ? "" : " ") + r->Key + "=" + describe(*r);
        return out;
    }
    // The same, sorted, for lists read in no particular order.
    template <class List, class Describe>
    static std::string sorted(const List& list, Describe describe) {
        std::vector<std::string> parts;
        for (const auto& r : list) parts.push_back(describe(*r));
        // The order is that of text, not of numbers: "A@7:20" comes before "A@7:6", and expected
        // strings must be written that way.
        std::sort(parts.begin(), parts.end());
        std::string out;
        for (const auto& p : parts) out += (out.empty() ? "" : " ") + p;
        return out;
    }
};

// A quantity as text ("2.5", "-4").
inline std::string number(double d) { return rt::CStr(rt::Variant(d)); }
