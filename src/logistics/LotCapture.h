// What the lot dialog does with the caller's lists, without its window: the sign factor of the
// module's direction, the entry texts of the lot box and of the line's list, adding a lot (with
// the duplicate check when stock enters and the availability check when it leaves), removing
// one (a new record leaves the list, a stored one is stamped deleted) and the line's total.
// Nothing reaches the database: the caller saves its lists.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "logistics/clsLots.h"
#include "model/DocumentKinds.h"

namespace logistics {

class LotCapture {
public:
    std::int16_t StockAffectation = 0;
    clsLots* Lots = nullptr;           // the document's lots, edited in place
    clsLots* AvailableLots = nullptr;  // the lots that can be chosen when stock leaves
    std::int32_t DocumentItemID = 0;
    std::int32_t ProductID = 0;
    std::int16_t DocRecipient = 0;
    std::int16_t DocumentTypeID = 0;

    // An entry of the line's list: its text and item data (the record's key without "ID").
    struct Entry {
        std::string text;
        std::int32_t itemData = 0;
    };
    // Where the window puts the focus after a step.
    enum class Focus : std::uint8_t { None, LotBox, QuantityBox };
    struct AddOutcome {
        Focus focus = Focus::None;
        bool clearBoxes = false;     // both boxes are emptied
        bool refillLotBox = false;   // the lot box is refilled with availableEntries(false)
        std::optional<Entry> added;  // the entry to append to the list
    };

    // Fixes the sign factor and writes it into the Coef of every record of Lots.
    void open();
    std::int16_t sign() const noexcept { return sign_; }
    // True when the lot box lists the available lots and the expiry picker is hidden.
    bool choosesAvailableLots() const noexcept {
        return StockAffectation < 0 || DocRecipient == model::Recipient::TwoDepots;
    }

    // The lot box's entries: at opening every available lot (those not above 0 without their
    // quantity), afterwards only the lots with a quantity above 0.
    std::vector<std::string> availableEntries(bool atOpening) const;
    // The line's live lots, in list order.
    std::vector<Entry> lineEntries() const;

    // "Añadir": the lot box's text, the quantity box's text and the picker's date (a date serial).
    AddOutcome add(const std::string& lotText, const std::string& quantityText, double expiryDate);
    // "Quitar" of the list entry with this text and item data; returns the quantity removed as
    // the user sees it.
    double remove(const std::string& entryText, std::int32_t itemData);
    // "Aceptar": the line's total as the user sees it (every live record of the line).
    double lineTotal() const;

    // "lot (dd-mmm-yy)", the text by which an available lot is chosen.
    static std::string lotKeyText(const clsLot& lot);
    // The medium-date form of an expiry ("05-mar-26"); "" for none.
    static std::string mediumExpiry(const rt::Variant& expiry);

private:
    Entry entryOf(const clsLot& lot) const;
    std::shared_ptr<clsLot> availableLot(const std::string& entry, bool last) const;
    bool lotAlreadyCaptured(const std::string& entry, const std::string& expiryYmd) const;
    bool lotAvailable(const std::string& entry, double requested) const;
    void addLot(AddOutcome& out, double quantity, const std::string& lot, const rt::Variant& expiry);

    std::int16_t sign_ = 1;
};

}  // namespace logistics
