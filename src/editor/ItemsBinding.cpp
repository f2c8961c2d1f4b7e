/*
 * Connects the grid's rows with the document's lines, so that reading, editing, adding and
 * deleting a row act on the line at the same position. Edits and new rows both end in store(),
 * which converts percentages, checks numbers and collects a message for each refused value while
 * the other cells are still stored. Deletion first records what the save must know about a saved
 * line, then marks its serial numbers and lots, and removes the line last. The two line lists are
 * created on first use, so code that reads items_ directly must have passed the count() check.
 */
#include "editor/ItemsBinding.h"

#include <cctype>
#include <cmath>

#include "logistics/clsLots.h"
#include "logistics/clsSerialNumbers.h"
#include "model/clsDocumentItem.h"
#include "model/clsDocumentItems.h"
#include "platform/engine/Values.h"
#include "runtime/Convert.h"
#include "runtime/DateTime.h"
#include "runtime/Error.h"

namespace editor {

namespace {

// Only these columns have their "%" text converted; in other columns the text goes on to the
// number check as typed.
bool isPercentageKey(const std::string& key) {
    for (const char* k : {"RetentionPerc", "TaxPerc", "DiscountPerc", "DeductiblePerc", "IEPSPerc"})
        if (key == k) return true;
    return false;
}

// Significant digits of a number's mantissa: leading and trailing zeros left out.
std::size_t significantDigits(std::string_view text) {
    // The exponent is cut off first, so "1.50e10" gives the digits 150 and counts 2. Without an
    // exponent `e` is npos and the whole text is taken.
    const std::size_t e = text.find_first_of("eE");
    std::string digits;
    for (char c : text.substr(0, e))
        if (std::isdigit(static_cast<unsigned char>(c))) digits += c;
    const std::size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos) return 0;
    const std::size_t last = digits.find_last_not_of('0');
    return last - first + 1;
}

// A double keeps any decimal number of up to 15 significant digits; beyond that the stored value
// could differ from the typed one.
constexpr std::size_t kDigitsKept = 15;

}  // namespace

// "16%" becomes "16" and then 0.16. When the rest is not a valid number it is returned as text,
// undivided, so that store() refuses it and reports it.
rt::Variant percentageCell(const rt::Variant& value) {
    if (!value.isString()) return value;
    std::string text = rt::CStr(value);
    if (text.find('%') == std::string::npos) return value;
    text.pop_back();
    const rt::Variant rest(text);
    if (!acceptableNumberText(rest)) return rest;  // refused by the caller's check
    return rt::Variant(engine::toNumber(engine::getValue(rest)) / 100);
}

// With 3 present, moving 3 gives no warning and moving 5 names the 3 units. Amounts of exactly 0
// and 1 have wordings of their own.
std::string transferStockWarning(double present, double quantity) {
    if (quantity <= 0 || quantity <= present) return {};
    if (present == 0) return "No hay unidades presente en este almacén";
    if (present == 1) return "Solo hay 1 unidad presente en este almacén";
    return "Solo hay " + rt::numberToString(present) + " unidade(s) presente en este almacén";
}

// The limit is on significant digits, not on length: 1 followed by twenty zeros has one and
// passes, while 1234567890123456 has sixteen and is refused. A value that is already a number
// passes unless it is infinite or NaN.
bool acceptableNumberText(const rt::Variant& value) {
    if (value.isNumber()) return std::isfinite(rt::CDbl(value));
    if (!value.isString()) return true;
    const std::string text = rt::CStr(value);
    if (text.find_first_not_of(' ') == std::string::npos) return true;  // blank: the column's 0
    double number = 0;
    if (!rt::parseNumber(text, number) || !std::isfinite(number)) return false;
    return significantDigits(text) <= kDigitsKept;
}

ItemsBinding::ItemsBinding() = default;

model::clsDocumentItems& ItemsBinding::DocumentItems() {
    if (!items_) items_ = std::make_shared<model::clsDocumentItems>();
    return *items_;
}

model::clsDocumentItems& ItemsBinding::DocumentItemsDelete() {
    if (!deleted_) deleted_ = std::make_shared<model::clsDocumentItems>();
    return *deleted_;
}

int ItemsBinding::count() const { return items_ ? items_->Count() : 0; }

std::shared_ptr<model::clsDocumentItem> ItemsBinding::line(int row) const {
    // count() is 0 while there is no list, so this test also keeps a null items_ from being used
    // below.
    if (row < 1 || row > count()) return nullptr;
    return items_->Item(rt::Variant(static_cast<std::int32_t>(row)));
}

// Each call takes the current quantities as the new starting point, so calling it after edits
// loses the earlier QuantityInit values. Lines without a product keep theirs.
int ItemsBinding::bind() {
    for (const auto& l : DocumentItems())
        if (l->ProductID > 0) l->QuantityInit = l->Quantity;
    return count();
}

// Stores cell by cell and goes on after a refusal, so one bad value does not hold back the rest.
// Columns without a key are passed over, and the shorter of the two lists sets the end.
std::vector<std::string> ItemsBinding::store(model::clsDocumentItem& l, const Columns& columns,
                                             const std::vector<rt::Variant>& values, bool skipID) {
    std::vector<std::string> refused;
    const std::size_t n = std::min(columns.keys.size(), values.size());
    for (std::size_t i = 0; i < n; ++i) {
        const std::string& key = columns.keys[i];
        if (key.empty() || (skipID && key == "DocumentItemID")) continue;
        const rt::Variant value = isPercentageKey(key) ? percentageCell(values[i]) : values[i];
        // The type the line holds now decides whether the text must be a number. Booleans are left
        // out of that check and go straight to setValue, whose exceptions become refusals too.
        const rt::Variant held = l.Value(rt::Variant(key));
        const bool numeric = held.isNumber() && held.type() != rt::VarType::Boolean;
        const std::string name = columns.caption ? columns.caption(key) : key;
        if (numeric && !acceptableNumberText(value)) {
            refused.push_back("El valor \"" + rt::CStr(values[i]) + "\" de la columna " + name +
                              " no es un número válido; la partida conserva su valor.");
            continue;
        }
        try {
            l.setValue(rt::Variant(key), value);
        } catch (const std::exception& e) {
            refused.push_back("El valor \"" + rt::CStr(values[i]) + "\" no cabe en la columna " + name + ": " +
                              rt::describe(e));
        }
    }
    return refused;
}

std::vector<std::string> ItemsBinding::writeRow(int row, const Columns& columns,
                                                const std::vector<rt::Variant>& values) {
    const auto l = line(row);
    if (!l) return {};
    // Set before storing, so the line counts as changed even when every value is refused.
    l->isDirty = true;
    return store(*l, columns, values, true);
}

rt::Variant ItemsBinding::cellValue(int row, int, const std::string& key) const {
    if (key.empty() || row < 1 || row > count()) return {};
    return items_->Item(rt::Variant(static_cast<std::int32_t>(row)))->Value(rt::Variant(key));
}

// A refusal returns false and goes to Refused when that is set. A column without a key, or a row
// without a line, stores nothing and still returns true.
bool ItemsBinding::setCellValue(int row, int, const std::string& key, const rt::Variant& value) {
    if (key.empty()) return true;
    const std::vector<std::string> refused = writeRow(row, Columns{{key}, Caption}, {value});
    if (refused.empty()) return true;
    if (Refused) Refused(refused);
    return false;
}

std::vector<std::string> ItemsBinding::addRow(const Columns& columns, std::vector<rt::Variant>& values) {
    std::string key = "IDNew";
    const auto l = DocumentItems().Add(key);
    l->isDirty = true;
    // The new id goes back to the caller through `values`; store() skips that column, so the
    // line's own id is not written again.
    for (std::size_t i = 0; i < columns.keys.size() && i < values.size(); ++i)
        if (columns.keys[i] == "DocumentItemID") values[i] = rt::Variant(l->DocumentItemID);
    return store(*l, columns, values, true);
}

// The stub is made before anything is marked or removed, so a failure there leaves the line, its
// serial numbers and its lots as they were.
bool ItemsBinding::deleteRow(int row, std::int32_t userID, bool useSerials, bool useLots, std::string& failure) {
    std::shared_ptr<model::clsDocumentItem> l;
    std::int32_t id = 0;
    try {
        l = line(row);
        if (!l) rt::raise(rt::err::SubscriptOutOfRange, "La cuadrícula no tiene la fila " + std::to_string(row) + ".");
        id = l->DocumentItemID;
        // A line with an id of 0 or below was never saved, so there is nothing for the save to
        // delete and no stub is made.
        if (id > 0) {
            std::string key = l->Key;
            const auto stub = DocumentItemsDelete().Add(key);
            stub->DocumentItemID = id;
            stub->DeletedOn = rt::Variant::date(rt::Now());
            stub->DeletedBy = userID;
        }
    } catch (const std::exception& e) {
        failure = rt::describe(e);
        return false;
    }
    const rt::Variant now = rt::Variant::date(rt::Now());
    if (useSerials && SerialNumbers)
        for (const auto& s : *SerialNumbers)
            if (s->DocumentItemID == id) {
                s->DeletedOn = now;
                s->DeletedBy = userID;
            }
    if (useLots && Lots)
        for (const auto& lot : *Lots)
            if (lot->DocumentItemID == id) {
                lot->DeletedOn = now;
                lot->DeletedBy = userID;
            }
    // Rows after this one move up by one, since rows are positions. A caller deleting several
    // should go from the last to the first: after removing row 2, the old row 3 is row 2.
    items_->Remove(rt::Variant(static_cast<std::int32_t>(row)));
    return true;
}

void ItemsBinding::loadAvailableLots(std::int32_t productID) {
    if (!AvailableLots) AvailableLots = std::make_shared<logistics::clsLots>();
    AvailableLots->Clear();
    AvailableLots->LoadLotsAvailable(productID);
}

// Serial numbers and lot lists are not touched here.
void ItemsBinding::clear() {
    DocumentItems().Clear();
    DocumentItemsDelete().Clear();
}

}  // namespace editor
