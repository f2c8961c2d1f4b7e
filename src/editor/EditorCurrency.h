// The document's currency and exchange rate in the editor's header: the currency change (refused
// with payments, line prices optionally converted to the new rate), the rate button (the engine's
// rate of the document's date, offered for the catalogue), and the rate box's focus loss on
// customer documents. The panel supplies what touches its controls.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {
class Engine;
}

namespace editor {

// One row of the item grid as the conversion reads and writes it.
struct PriceLine {
    double UnitPrice = 0;
    double CostPrice = 0;
    double Quantity = 0;
    double Total = 0;
};

// The prices of the lines, expressed at priceRate, expressed at newRate (unrounded). A line
// with a unit price of 0 is left as it is; without two non-zero rates the prices stay and only
// the totals are recomputed. A line's total is the line arithmetic's amount of its quantity and
// its price at `priceDecimals` (the unit-price decimals of the document's recipient), the figure
// the live totals give it next.
void convertPrices(std::vector<PriceLine>& lines, double priceRate, double newRate, int priceDecimals = 6);

// The rate as the rate box shows it: the number's text, "1.00" for exactly 1.
std::string rateText(double rate);

// The currency's catalogue rate (0 without a row or a rate); rounded to `decimals` when >= 0.
double catalogueRate(engine::Engine& eng, std::int32_t currencyID, int decimals = -1);
// Stores the rate in the catalogue row of the currency; nothing when the row is missing.
void storeCatalogueRate(engine::Engine& eng, std::int32_t currencyID, double rate);
// The installation's currency (engParameter 'CurrencyID'), 0 when missing.
std::int32_t installationCurrency(engine::Engine& eng);

struct CurrencyEditor {
    bool IsLoading = false;
    std::int32_t selected = -1;  // the picked entry's item data, -1 with no entry selected
    std::int32_t windowCurrency = 0;
    double Paid = 0;
    double PriceRate = 0;
    int priceDecimals = 6;                    // the unit-price decimals of the document's recipient
    std::vector<PriceLine>* lines = nullptr;  // the grid's rows
    std::function<bool(const std::string& question, const std::string& title)> ask;
    std::function<void(const std::string& text, const std::string& title)> inform;
    std::function<void(std::int32_t)> selectCurrency;     // back to the window's currency
    std::function<void()> linesChanged;                   // the converted rows go to the grid
    std::function<void(const std::string&)> setRateText;  // the box's text (its change sets PriceRate)
    std::function<std::string()> rateBoxText;
    std::function<void(bool)> enableRate;  // the box and the button
    std::function<void(std::int32_t)> setWindowCurrency;
    std::function<void(double)> setPriceRate;
    std::function<void(double)> setDocumentRate;  // the rate other panels take (payments)
    std::function<void()> updateTotal;
};

// The user picked an entry of the currency combo.
void currencyChange(engine::Engine& eng, const CurrencyEditor& e);

// The rate button. documentDate and today are date serials; the question has no title of its own.
struct RateButton {
    std::int32_t selected = -1;
    double documentDate = 0;
    double today = 0;
    std::function<void(const std::string& text, const std::string& title)> inform;
    std::function<void()> focusCurrency;
    std::function<void(const std::string&)> setRateText;
    std::function<bool(const std::string& question)> ask;
};
void cmdCurrencyRate_Click(engine::Engine& eng, const RateButton& b);

// The rate box lost the focus: the new DocumentRate (customer documents), and the offer to store
// a changed rate for a currency other than the national one.
struct RateFocusLoss {
    std::int32_t DocRecipient = 0;
    std::int32_t selected = -1;
    std::string currencyName;
    std::string boxText;
    std::function<void(double)> setDocumentRate;
    std::function<bool(const std::string& question)> ask;
};
void txtCurrencyRate_LostFocus(engine::Engine& eng, const RateFocusLoss& f);

// The value of the rate box's text (0 when empty or not a number).
double rateOf(const std::string& text);

}  // namespace editor
