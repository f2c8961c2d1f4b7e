/*
 * Fills product lists from several queries and searches them in memory. Load chooses one of four
 * queries by mode, while the other loaders use the same entries for colour mixes, stock quantities
 * and customs entries, so what a field means depends on the loader that ran. The loaders add to
 * the list without emptying it. Load hands its failures to showFailure; LoadQtyPresent and
 * LoadPedimentos let theirs reach the caller. The searches walk the list in order and give the
 * first match.
 */
#include "model/clsProducts.h"

#include <algorithm>

#include "model/EngineAccess.h"
#include "model/RecordStore.h"
#include "platform/engine/Recordset.h"
#include "runtime/Convert.h"
#include "runtime/DateTime.h"
#include "runtime/Error.h"
#include "runtime/MemberHelpers.h"
#include "runtime/Text.h"

namespace model {

namespace {

// A query, the values for its question marks, and the ending put after each key: product 12 is
// "ID12" in modes 0 to 2 and "ID12-Customer" in mode 3.
struct ModeQuery {
    std::string sql;
    engine::Params params;
    std::string suffix;
};

// The query of a list mode. Deleted products are left out in every mode.
ModeQuery modeQuery(std::int16_t mode, std::int32_t supplierID, const std::string& sqlWhere, const std::string& orderBy,
                    std::int32_t customerID) {
    // The condition is joined as given, so it comes without a leading AND and without question
    // marks, for which no values are passed. One with OR needs its own parentheses: AND binds
    // tighter, so "a OR b" would also let in deleted products that meet b.
    const std::string filter = sqlWhere.empty() ? std::string() : " AND " + sqlWhere;
    switch (mode) {
        // Modes 0 to 2 write ORDER BY in any case, so orderBy must not be empty there.
        case 0:
            return {
                "SELECT ProductID, ProductKey, ProductName FROM orgProduct WHERE ProductName is Not Null AND "
                "DeletedOn is Null " +
                    filter + " ORDER BY " + orderBy,
                {},
                ""};
        case 1:
            return {
                "SELECT ProductID, ProductKey, ProductName  FROM orgProduct  WHERE ProductName is Not Null AND "
                "DeletedOn is Null AND ProductKey is Not Null " +
                    filter + " ORDER BY " + orderBy,
                {},
                ""};
        // RefSupplier is read under the name ProductKey so that it lands in that field. The table
        // name is put before the first sort column only: "ProductName, ProductID" becomes
        // "orgProduct.ProductName, ProductID", and ProductID, which both tables have, would need
        // its own prefix.
        case 2:
            return {
                "SELECT orgProduct.ProductID, orgProduct.ProductName, orgProductSupplier.RefSupplier AS ProductKey "
                "FROM orgProduct INNER JOIN orgProductSupplier ON orgProduct.ProductID = "
                "orgProductSupplier.ProductID Where not orgProduct.ProductName is Null AND orgProduct.DeletedOn is "
                "Null AND orgProductSupplier.RefSupplier Is Not Null AND orgProductSupplier.SupplierID=?" +
                    filter + " ORDER BY orgProduct." + orderBy,
                {rt::Variant(supplierID)},
                ""};
        // This mode takes no notice of orderBy; it sorts by the customer's own reference.
        case 3:
            return {
                "SELECT orgProduct.ProductID, orgProductCustomerReference.ProductKey, orgProduct.ProductName FROM "
                "orgProductCustomerReference INNER JOIN orgProduct on "
                "orgProductCustomerReference.ProductID=orgProduct.ProductID WHERE "
                "orgProductCustomerReference.CustomerID=? AND not ProductName is Null AND orgProduct.DeletedOn is "
                "Null AND orgProductCustomerReference.DeletedOn is Null AND orgProductCustomerReference.ProductKey "
                "is Not Null " +
                    filter + " ORDER BY orgProductCustomerReference.ProductKey",
                {rt::Variant(customerID)},
                "-Customer"};
        default:
            // Load calls this inside its try block, so an unknown mode ends in showFailure like a
            // failed query.
            rt::raise(rt::err::InvalidProcedureCall, "Modo de lista de productos no válido: " + std::to_string(mode));
    }
}

}  // namespace

void clsProducts::Load(std::int16_t FilterKeys, std::int32_t SupplierID, const std::string& SQLWhere,
                       const std::string& OrderBy, std::int32_t CustomerID) {
    try {
        const ModeQuery q = modeQuery(FilterKeys, SupplierID, SQLWhere, OrderBy, CustomerID);
        RecordsetGuard rs = openQuery(q.sql, q.params);
        if (rs->eof()) return;
        // Counts the entries held plus the rows found; skipped duplicates make this an upper
        // limit.
        items_.reserve(static_cast<std::size_t>(items_.count()) + static_cast<std::size_t>(rs->RecordCount()));
        // The binding and the field position are worked out once, since they are the same for
        // every row of the recordset.
        const auto binding = clsProduct().sharedBinding(*rs);
        const int idField = rs->fieldIndex("ProductID");
        for (; !rs->eof(); rs->MoveNext()) {
            std::string key = idKey(rt::CLng(rs->value(idField))) + q.suffix;
            // The first row of a product wins. If a customer has references "A1" and "B2" for
            // product 12, the sort puts "A1" first and "B2" is skipped. Entries left by an earlier
            // Load are not refreshed either.
            if (items_.contains(key)) continue;
            Add(key)->readRow(*rs, *binding);
        }
    } catch (const std::exception& e) {
        // Entries added before the failure stay in the list.
        showFailure("Products,Load", e);
    }
}

// Compares the exact text, case included, so it can find nothing for a name that ProductExist
// accepts.
std::shared_ptr<clsProduct> clsProducts::GetProductName(const std::string& sProductName) const {
    auto it = std::find_if(begin(), end(), [&](const auto& p) { return p->ProductName == sProductName; });
    return it == end() ? nullptr : *it;
}

// Serves both key searches, because Load puts the product's, supplier's or customer's reference
// into ProductKey. Which one is searched depends on the mode loaded, not on the method called.
std::shared_ptr<clsProduct> clsProducts::firstWithKey(const std::string& key) const {
    auto it = std::find_if(begin(), end(), [&](const auto& p) { return p->ProductKey == key; });
    return it == end() ? nullptr : *it;
}

std::shared_ptr<clsProduct> clsProducts::GetProductKey(const std::string& sKey) const { return firstWithKey(sKey); }

std::shared_ptr<clsProduct> clsProducts::GetProductSupplierKey(const std::string& sKey) const {
    return firstWithKey(sKey);
}

std::shared_ptr<clsProduct> clsProducts::firstNamedNoCase(const std::string& name) const {
    // The name is lowered once, outside the loop; only the entries' names are lowered at each
    // step.
    const std::string lowered = rt::LCase(name);
    auto it = std::find_if(begin(), end(), [&](const auto& p) { return rt::LCase(p->ProductName) == lowered; });
    return it == end() ? nullptr : *it;
}

bool clsProducts::ProductExist(const std::string& ProductName) const {
    return firstNamedNoCase(ProductName) != nullptr;
}

// Gives the entry's key in the list, not its ProductKey; an empty text means that no entry has the
// name.
std::string clsProducts::GetKeyOfProduct(const std::string& ProductName) const {
    auto p = firstNamedNoCase(ProductName);
    return p ? p->Key : std::string();
}

void clsProducts::LoadProductColorMix() {
    // Reads whole rows, so categories and price are there too, which the queries of Load do not
    // return.
    loadList<clsProduct>(*this, "SELECT * FROM orgProduct WHERE Category1 like 'coloraciones'", {}, "ProductID");
}

rt::Variant clsProducts::LoadQtyPresent(std::int32_t DepotID, const rt::Variant& DateOperation,
                                        std::int32_t DocumentID) {
    // The day as the eight digits yyyymmdd, compared as a number with the formatted movement date.
    std::string day = rt::isoDate(rt::CDate(DateOperation));
    // With the dashes left in, 2017-03-09 would be computed as a subtraction giving 2005; without
    // them it is 20170309, and such numbers sort as their dates do.
    day.erase(std::remove(day.begin(), day.end(), '-'), day.end());
    // The given document's own movements are left out of the sums. GROUP BY gives each product one
    // row, so no check for a key met twice is made below.
    RecordsetGuard rs = openQuery(
        "SELECT ProductID, sum(Quantity) as QtyPresent FROM vwQTVProductKardex WHERE DepotID=?"
        "  And Format([DateTransaction], 'yyyymmdd') <= " +
            day + " AND DocumentID<>? GROUP BY ProductID",
        {rt::Variant(DepotID), rt::Variant(DocumentID)});
    for (; !rs->eof(); rs->MoveNext()) {
        const std::int32_t productID = rt::CLng(rs->value(0));
        std::string key = idKey(productID);
        auto p = Add(key);
        p->ProductID = productID;
        // The sum goes into Quantity, although the query names it QtyPresent; the field QtyPresent
        // is not set here.
        p->Quantity = rt::CDbl(rs->value(1));
    }
    // The result is the filled list; the returned value is empty.
    return {};
}

void clsProducts::LoadPedimentos(std::int32_t BusinessEntityID) {
    // Grouping turns the many outgoing movements of a customs entry into one row for each id and
    // number.
    RecordsetGuard rs = openQuery(
        "SELECT vwQTVKardexProductImportList.ProductImportID, vwQTVKardexProductImportList.ProductImportNumber AS "
        "Pedimento FROM vwQTVKardexProductImportList INNER JOIN docDocument ON vwQTVKardexProductImportList.DocumentID "
        "= docDocument.DocumentID WHERE vwQTVKardexProductImportList.QuantityImport < 0 And "
        "docDocument.BusinessEntityID = ? GROUP BY vwQTVKardexProductImportList.ProductImportID, "
        "vwQTVKardexProductImportList.ProductImportNumber;",
        {rt::Variant(BusinessEntityID)});
    for (; !rs->eof(); rs->MoveNext()) {
        const std::int32_t importID = rt::CLng(rs->value(0));
        // Customs entry 12 and product 12 would both be keyed "ID12", so the two kinds do not
        // belong in one list.
        std::string key = idKey(importID);
        auto p = Add(key);
        p->ProductID = importID;
        // With the number in ProductKey, GetProductKey can find a customs entry by it.
        p->ProductKey = rt::CStr(rs->value(1));
    }
}

const rt::MemberTable& clsProducts::memberTable() const {
    using C = clsProducts;
    static const rt::MemberTable table = [] {
        rt::MemberTable t;
        addCollectionMembers<C>(t);
        // Elements of an initializer list are const, so the loop takes a copy of each member and
        // moves that copy into the table.
        for (rt::Member m :
             {rt::method("Load", &C::Load), rt::method("GetProductName", &C::GetProductName),
              rt::method("GetProductKey", &C::GetProductKey),
              rt::method("GetProductSupplierKey", &C::GetProductSupplierKey),
              rt::method("LoadProductColorMix", &C::LoadProductColorMix), rt::method("ProductExist", &C::ProductExist),
              rt::method("GetKeyOfProduct", &C::GetKeyOfProduct), rt::method("LoadQtyPresent", &C::LoadQtyPresent),
              rt::method("LoadPedimentos", &C::LoadPedimentos)})
            t.add(std::move(m));
        return t;
    }();
    return table;
}

}  // namespace model
