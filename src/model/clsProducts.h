// A keyed list of product entries. Loaded from the database, it is what the editor's line grid
// offers: named products, products with a key, a supplier's or a customer's references (only
// live products in every mode), the stock present per product up to a date, and the customs
// entries a party took goods from. Filled by callers, it is a bag of products with quantities.
// Keys compare without regard to case; products are never written through the list.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "model/RecordList.h"
#include "model/clsProduct.h"

namespace model {

class clsProducts : public RecordList<clsProduct> {
public:
    // Appends the products of a mode, keyed "ID" followed by the ProductID (and "-Customer" in
    // mode 3); a row whose key the list already holds is skipped, so the first row of a product
    // wins and loading twice adds nothing. FilterKeys: 0 named products, 1 named products with a
    // key, 2 the references of SupplierID, 3 the references of CustomerID (ordered by the
    // reference; OrderBy is not used). SQLWhere is administrators' SQL added with AND, as stored.
    // Any failure is shown in a box titled "Products,Load"; entries added before it stay.
    void Load(std::int16_t FilterKeys, std::int32_t SupplierID, const std::string& SQLWhere, const std::string& OrderBy,
              std::int32_t CustomerID);

    // The first entry whose ProductName (or ProductKey) equals the text exactly, case counting.
    std::shared_ptr<clsProduct> GetProductName(const std::string& sProductName) const;
    std::shared_ptr<clsProduct> GetProductKey(const std::string& sKey) const;
    std::shared_ptr<clsProduct> GetProductSupplierKey(const std::string& sKey) const;
    // Whether some entry's name equals the text without regard to case; the Key of the first such
    // entry ("" when none).
    bool ProductExist(const std::string& ProductName) const;
    std::string GetKeyOfProduct(const std::string& ProductName) const;

    // The products of category 1 "coloraciones". Adds without looking first: a product already
    // held fails (457).
    void LoadProductColorMix();
    // Stock present per product (in Quantity) in one depot, counting movements dated up to and
    // on DateOperation and leaving out the movements of DocumentID. Adds without looking first.
    rt::Variant LoadQtyPresent(std::int32_t DepotID, const rt::Variant& DateOperation, std::int32_t DocumentID);
    // The customs entries from which the party's documents took goods: ProductID holds the
    // entry's id and ProductKey its number. Adds without looking first.
    void LoadPedimentos(std::int32_t BusinessEntityID);

    std::string className() const override { return "clsProducts"; }
    const rt::MemberTable& memberTable() const override;

private:
    std::shared_ptr<clsProduct> firstWithKey(const std::string& key) const;
    std::shared_ptr<clsProduct> firstNamedNoCase(const std::string& name) const;
};

}  // namespace model
