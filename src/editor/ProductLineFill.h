// Putting a product into a line: FillItemFromProduct's steps on one grid row. It reads the
// product once and writes the row's description, key, unit and coefficient, pallets and pieces,
// the first lot by expiry, the discounts, the price for the kind of party, the cost in the line's
// unit and the document's currency, the line total and the product's stock. Stock shortfalls are
// information messages ("Disponibilidad"); they never refuse the line. A product that does not
// exist (0 included) takes the not-found path without a message.
//
// It computes neither the line's taxes nor the document totals: every caller runs UpdateTotal
// afterwards. It installs no error handler: an error ends it at the failing step, leaves the
// cells written so far and reaches the caller.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "runtime/Variant.h"

namespace engine {
class Engine;
}

namespace editor {

class ProductLineRow;

// What the operation reads of the window, the editor's party and the header.
struct ProductLineDocument {
    std::int32_t ID = 0;  // 0: never saved
    bool AllowEdit = false;
    bool LockCFDData = false;
    std::int16_t DocRecipient = 0;  // 0 any party, 1 customer, 2 supplier, 3 one depot, 4 two depots ...
    std::int16_t DocumentTypeID = 0;
    bool ShowProductStock = false;
    std::int32_t StockAffectation = 0;  // module parameter: below 0 takes stock out
    std::int32_t CustomerID = 0;
    std::int32_t SupplierID = 0;
    std::int32_t BusinessEntityID = 0;
    std::int32_t CurrencyID = 0;   // the document's
    double CurrencyRate = 0;       // the rate box: national units per unit of the document's currency
    std::int32_t DepotID = 0;      // cboDepot's chosen depot, 0 none
    std::int32_t DepotIDFrom = 0;  // cboDepotFrom's chosen depot, 0 none
};

// Window and editor state the operation reads and writes: the price list remembered for the
// window's lines and the editor's ProductIsMatrix (only ever set here).
struct ProductLineState {
    std::int32_t PriceListID = 0;
    bool ProductIsMatrix = false;
};

// The answer of the price list dialog.
struct PriceListChoice {
    bool Cancelled = true;
    std::int32_t PriceListID = 0;
};

// The line handed to the matrix capture dialog as the template of the lines it adds.
struct MatrixLineTemplate {
    std::int32_t ProductID = 0;
    std::string Description;
    double UnitPrice = 0;
    std::int32_t TaxTypeID = 0;
    double TaxPerc = 0;
    double CostPrice = 0;
    double DiscountPerc = 0;
    bool IsBusinessOperation = false;
    bool IsConsigned = false;
    bool MustBeDelivered = false;
    std::string ProductKey;
    double Total = 0;
    double TotalCost = 0;
    double TotalWithDiscount = 0;
    std::string Unit;
};

// The editor's members and dialogs the steps call. Any left empty does its neutral thing: no
// tax change, a coefficient of 1, a cancelled price list, no matrix dialog.
struct ProductLineServices {
    std::function<PriceListChoice()> ChoosePriceList;
    std::function<void()> ApplyDefaultTax;
    std::function<double()> GetExtraFieldsCoefficient;
    // Shows the matrix dialog; true when it was confirmed (its lines are then in the editor's
    // lines).
    std::function<bool(const MatrixLineTemplate&)> CaptureMatrix;
    // Refreshes the grid; after a confirmed matrix dialog, the grid takes the lines' count first.
    std::function<void()> RefreshGrid;
    std::function<void()> TakeLinesCount;
};

class ProductLineFill {
public:
    ProductLineFill(engine::Engine& eng, ProductLineRow& row, const ProductLineDocument& doc, ProductLineState& state,
                    ProductLineServices services = {});

    void FillItemFromProduct(std::int32_t productID);

private:
    // The product row's values the steps use, read once.
    struct Product {
        std::int32_t ID = 0;
        rt::Variant ProductName, ProductKey, Cuota, CuotaIVAsIEPS, ApplyGlobalDiscount, ApplyCustomerDiscount;
        rt::Variant DiscountPerLineNotAllowed, Unit, UnitSale, UnitBuy, UnitFiscal, SalePriceTypeID, CurrencyID,
            CostPrice;
        rt::Variant CanSaleNegative, ProductTypeID, BoxesPerPallet, QtyPerBox;
        std::int32_t MatrixID1 = 0;
        std::int32_t MatrixID2 = 0;
    };
    bool readProduct(std::int32_t productID, Product& p);
    void notFound();
    // Units, pallets, stock warnings, lot, stock column (ProductLineUnits.cpp).
    void unitStep(const Product& p);
    void palletAndPieces(const Product& p);
    void stockWarnings(const Product& p);
    void lotStep(const Product& p);
    void stockColumn(std::int32_t productID, const std::string& unit);
    std::int32_t lineDepot() const;
    // Discounts, price and cost (ProductLinePrice.cpp).
    void customerDiscount(const Product& p);
    void priceStep(const Product& p);
    void costStep(const Product& p);
    void matrixCapture(const Product& p);

    double number(std::string_view key) const;
    std::string text(std::string_view key) const;

    engine::Engine& eng_;
    ProductLineRow& row_;
    ProductLineDocument doc_;
    ProductLineState& state_;
    ProductLineServices services_;
    double k_ = 1;  // the price factor of the unit step
};

// The text of a "Disponibilidad" shortfall: the stock with thousands separators and two decimals.
std::string stockShortfallMessage(double stock, const std::string& unit);

}  // namespace editor
