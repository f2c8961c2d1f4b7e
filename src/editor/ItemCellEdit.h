// The items grid's cell-edit rules: after the user changed a cell, the rule of its column runs
// on the row that holds it (the line total, price by quantity, supplier cost and price
// associations on Yes, discount rules, IEPS rate, lot split, unit conversion, expense name, cost,
// payroll and extra columns), then the totals and the delivery status. The product columns
// (description, key, supplier key) put a product into the row (ItemProductEntry.cpp).
//
// Typed texts reach SQL only as bound values. Errors end the run and reach the caller.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {
class Engine;
}
namespace model {
class clsProducts;
}

namespace editor {

class ProductLineRow;

// What the rules read of the window, the header and the module.
struct ItemCellDocument {
    std::int16_t DocRecipient = 0;  // 1 customer, 2 supplier
    std::int16_t DocumentTypeID = 0;
    std::int32_t WindowCurrencyID = 0;  // the window's CurrencyID
    std::int32_t BusinessEntityID = 0;  // the window's
    std::int32_t CurrencyID = 0;        // the header's currency
    double CurrencyRate = 0;            // getValue of the rate box
    std::int32_t DepotID = 0;           // the header's depot
    std::int32_t CustomerID = 0;
    std::int32_t StockAffectation = 0;
    std::string BlockAmountDiscount;
    std::string DescriptionFilter;  // "0" and "" are no filter
    std::int32_t ItemDescription = 0;
    std::int32_t ItemProductKey = 0;
    std::string LimitProductsToCatalog;
    std::int32_t CreateNewProduct = 0;
    double QuantityDefault = 1;  // the value new rows start with in Quantity
    std::string LineUnit;        // the Unit of the row's line before the edit ("" without a line)
    // The module's extra line fields whose value multiplies the amount.
    std::vector<std::string> MultiplyingFields;
};

// Editor state the rules read and write: the supplier of the party (set by the relation rule
// when 0), the interest flag and the product lists built on first use.
struct ItemCellState {
    std::int32_t SupplierID = 0;
    bool UseInterest = false;
    std::shared_ptr<model::clsProducts> DescriptionProducts;
    // DescriptionProducts by name: the first entry of each name (kept with the list).
    std::unordered_map<std::string, std::int32_t> DescriptionIndex;
    std::shared_ptr<model::clsProducts> CustomerKeyProducts;
    std::shared_ptr<model::clsProducts> SupplierProducts;
};

// The editor's members the rules call; an empty one does nothing (the coefficient reads 1).
struct ItemCellServices {
    std::function<void(std::int32_t productID)> FillItemFromProduct;
    std::function<void()> UpdateTotal;
    std::function<void()> UpdateTotalPayroll;
    std::function<void()> SetStatusDelivered;
    std::function<void()> ApplyDepotTaxFree;
    std::function<double()> GetExtraFieldsCoefficient;
    std::function<void(bool)> SetRedraw;
    // Transfers and depot exits: the warning of a row that asks more than the depot holds.
    std::function<void(std::int32_t productID, std::int32_t depotID)> CheckQuantityPresent;
};

class ItemCellEdit {
public:
    ItemCellEdit(engine::Engine& eng, ProductLineRow& row, const ItemCellDocument& doc, ItemCellState& state,
                 ItemCellServices services = {});

    // The rule of the edited column, then the end steps.
    void ColumnUpdated(std::string_view key);

private:
    bool quantity();
    bool unitPrice();
    bool lineRate();
    bool discount();
    bool iepsRate();
    void lot();
    bool unit();
    void expenseName();
    bool otherColumn(std::string_view key);
    // Total from quantity and unit price times the extra fields' coefficient.
    void lineTotal();
    // TotalCost from quantity and cost price.
    void lineCost();
    void priceByQuantity(std::int32_t productID);
    void storeSupplierCost(std::int32_t productID, double price, std::int32_t currencyID, bool withReference);
    // Product columns (ItemProductEntry.cpp).
    void description();
    void productKey();
    void supplierKey();
    std::int32_t findByDescription(const std::string& text);
    void loadDescriptionProducts();
    std::int32_t addProduct(const std::string& text);
    void relateToSupplier(std::int32_t productID);
    // The relation row of the product to the editor's supplier (the row's price and reference).
    void addSupplierRelation(std::int32_t productID);
    bool canAddProducts();
    std::string productFilter() const;

    double number(std::string_view key) const;
    std::string text(std::string_view key) const;
    std::int32_t rowProduct() const;

    engine::Engine& eng_;
    ProductLineRow& row_;
    ItemCellDocument doc_;
    ItemCellState& state_;
    ItemCellServices services_;
    void checkQuantityPresent(std::int32_t productID);
};

}  // namespace editor
