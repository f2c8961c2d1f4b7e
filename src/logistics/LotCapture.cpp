/*
 * Handles the capture of lots for one document line: it lists available and captured lots as text,
 * turns the chosen text and quantity into a lot record, and takes captured lots out again. open()
 * has to run first, because it sets sign_, which converts between the signed quantities stored in
 * Lots and the quantities shown. The texts also carry data: add() splits the form lotKeyText
 * builds, and remove() splits the form entryOf builds, so a change to either form must be made on
 * both sides. AvailableLots is adjusted in memory as exit lots are captured and as entries are
 * removed.
 */
#include "logistics/LotCapture.h"

#include "model/DocumentKinds.h"
#include "model/EngineAccess.h"
#include "platform/ui/MessageService.h"
#include "runtime/Convert.h"
#include "runtime/DateTime.h"
#include "runtime/Format.h"
#include "runtime/Text.h"

namespace logistics {

namespace {

constexpr const char* kLotTitle = "Documento";

// Empty and Null are settled before CStr is reached; a date that converts to empty text also
// counts as not deleted.
bool isLive(const clsLot& r) { return r.DeletedOn.isEmpty() || r.DeletedOn.isNull() || rt::CStr(r.DeletedOn).empty(); }

std::string plainNumber(double d) { return rt::numberToString(d); }

}  // namespace

// The format yields nine characters for a date such as 05-Mar-25, and the exit branch of add()
// cuts its text by that length.
std::string LotCapture::mediumExpiry(const rt::Variant& expiry) {
    if (expiry.isNull() || expiry.isEmpty() || rt::CStr(expiry).empty()) return {};
    return rt::Format(expiry, "dd-mmm-yy");
}

std::string LotCapture::lotKeyText(const clsLot& lot) {
    return lot.Lot + " (" + mediumExpiry(lot.ExpirationDate) + ")";
}

// Fixes the sign for the whole capture and stamps it on lots already held as well, so that old and
// new rows are read alike. For example, sign -1 stores a quantity of 3 as -3, and multiplying by
// the sign again shows 3.
void LotCapture::open() {
    if (StockAffectation == 0)
        sign_ = DocRecipient == model::Recipient::Customer ? -1 : 1;
    else if (choosesAvailableLots())
        sign_ = DocRecipient == model::Recipient::Customer && DocumentTypeID == model::DocKind::CustomsEntry ? 1 : -1;
    else
        sign_ = 1;
    if (Lots)
        for (const auto& r : *Lots) r->Coef = sign_;
}

std::vector<std::string> LotCapture::availableEntries(bool atOpening) const {
    std::vector<std::string> out;
    if (!AvailableLots) return out;
    for (const auto& r : *AvailableLots) {
        // The " # " part is for display only, as add() cuts the text at the first '#'. Lots with
        // nothing left are listed only at opening, and without a quantity.
        if (r->Quantity > 0)
            out.push_back(lotKeyText(*r) + " # " + plainNumber(r->Quantity));
        else if (atOpening)
            out.push_back(lotKeyText(*r));
    }
    return out;
}

LotCapture::Entry LotCapture::entryOf(const clsLot& lot) const {
    Entry e;
    e.text = plainNumber(sign_ * lot.Quantity) + " x " + lot.Lot + " (" + mediumExpiry(lot.ExpirationDate) + ")";
    // Keeps the number behind the two-character key prefix, so "ID42" gives 42; remove() rebuilds
    // the key from it with idKey. A key without a number gives 0.
    e.itemData = static_cast<std::int32_t>(rt::Val(lot.Key.size() > 2 ? lot.Key.substr(2) : std::string()));
    return e;
}

std::vector<LotCapture::Entry> LotCapture::lineEntries() const {
    std::vector<Entry> out;
    if (!Lots) return out;
    for (const auto& r : *Lots)
        if (r->DocumentItemID == DocumentItemID && isLive(*r)) out.push_back(entryOf(*r));
    return out;
}

// Matches on product and on the full lot and expiry text, so equal lot numbers with different
// expiries stay apart. When several lots match, last picks the final one instead of the first.
std::shared_ptr<clsLot> LotCapture::availableLot(const std::string& entry, bool last) const {
    std::shared_ptr<clsLot> found;
    if (!AvailableLots) return found;
    for (const auto& r : *AvailableLots) {
        if (r->ProductID != ProductID || lotKeyText(*r) != entry) continue;
        found = r;
        if (!last) break;
    }
    return found;
}

// Looks through the whole document, not just the current line, for a live lot of the same product.
// Lot numbers match regardless of case and expiries match by day; a lot marked deleted does not
// block capturing it again. Lots must be set.
bool LotCapture::lotAlreadyCaptured(const std::string& entry, const std::string& expiryYmd) const {
    for (const auto& r : *Lots) {
        if (!isLive(*r) || r->ProductID != ProductID) continue;
        if (rt::Format(r->ExpirationDate, "yyyymmdd") != expiryYmd || rt::UCase(r->Lot) != rt::UCase(entry)) continue;
        ui::showInfo("El número de lote '" + entry + "' ya fue capturado", kLotTitle);
        return true;
    }
    return false;
}

// A negative request passes without a lookup. Otherwise an unknown lot counts as 0 available, and
// with 8 available a request for 10 is refused with a message.
bool LotCapture::lotAvailable(const std::string& entry, double requested) const {
    if (requested < 0) return true;
    const auto lot = availableLot(entry, true);
    const double available = lot ? lot->Quantity : 0;
    if (available == 0) {
        ui::showInfo("El número de lote '" + entry + "' no está disponible en este almacén", kLotTitle);
        return false;
    }
    if (available < requested) {
        ui::showInfo(
            "Solo hay " + plainNumber(available) + " productos disponible del lote '" + entry + "' en este almacén",
            kLotTitle);
        return false;
    }
    return true;
}

void LotCapture::addLot(AddOutcome& out, double quantity, const std::string& lot, const rt::Variant& expiry) {
    std::string key = "IDNew";
    auto r = Lots->Add(key);
    r->ProductID = ProductID;
    r->Quantity = quantity * sign_;
    r->Lot = lot;
    r->DocumentItemID = DocumentItemID;
    r->ExpirationDate = expiry;
    r->Coef = sign_;
    out.added = entryOf(*r);
}

// Checks the two boxes first and leaves them as they are when one is refused. Past that point the
// outcome asks for them to be cleared, even if the lot itself is then rejected; out.added is
// filled only once a lot has been added. StockAffectation selects the branch: below 0 takes from
// available lots, above 0 brings lots in.
LotCapture::AddOutcome LotCapture::add(const std::string& lotText, const std::string& quantityText, double expiryDate) {
    AddOutcome out;
    if (rt::Trim(lotText).empty()) {
        ui::showInfo("Debe de especificar un número de lote", "");
        out.focus = Focus::LotBox;
        return out;
    }
    const std::string qtyText = rt::Trim(quantityText);
    double quantity = 0;
    if (!qtyText.empty() && !rt::parseNumber(qtyText, quantity)) {
        // A text that is not a number is refused rather than read as 0 or as its leading digits.
        ui::showInfo("La cantidad '" + quantityText + "' no es un número", "");
        out.focus = Focus::QuantityBox;
        return out;
    }
    if (quantity == 0) {
        ui::showInfo("Debe de especificar la cantidad de productos", "");
        out.focus = Focus::QuantityBox;
        return out;
    }
    std::string entry = lotText;
    if (const auto hash = entry.find('#'); hash != std::string::npos) entry = rt::Trim(entry.substr(0, hash));
    out.clearBoxes = true;
    out.focus = Focus::QuantityBox;

    if (StockAffectation < 0) {
        // An exit entry must be "lot (dd-mmm-yy)" to be split into lot and expiry.
        if (entry.size() < 12 || entry.back() != ')' || entry.compare(entry.size() - 12, 2, " (") != 0) {
            ui::showInfo("El número de lote '" + entry + "' no está disponible en este almacén", kLotTitle);
            return out;
        }
        if (!lotAvailable(entry, quantity)) return out;
        // The lot and its expiry are those of the available lot chosen: the medium-date text
        // shown in the box would not read back as a date when saved.
        const std::string lot = entry.substr(0, entry.size() - 12);
        rt::Variant expiry(entry.substr(entry.size() - 10, 9));
        if (const auto a = availableLot(entry, false)) {
            // Lowers the available quantity right away, so the next entry is checked against what
            // remains.
            a->Quantity -= quantity;
            expiry = a->ExpirationDate;
        }
        out.refillLotBox = true;
        addLot(out, quantity, lot, expiry);
    } else if (StockAffectation > 0) {
        const std::string pickedDate = rt::Format(rt::Variant::date(expiryDate), "YYYY-MM-DD");
        // These cases skip the duplicate check, so the same lot and expiry can be added more than
        // once.
        if (quantity < 0 || DocumentTypeID == model::DocKind::PhysicalInventory ||
            DocumentTypeID == model::DocKind::CustomsEntry) {
            addLot(out, quantity, entry, rt::Variant(pickedDate));
        } else if (!choosesAvailableLots()) {
            if (!lotAlreadyCaptured(entry, rt::Format(rt::Variant::date(expiryDate), "yyyymmdd")))
                addLot(out, quantity, entry, rt::Variant(pickedDate));
        } else {
            // Two-depot entries come from the available lots: the lot and its expiry are parsed
            // from "lot (expiry)" and checked as typed ones are.
            const auto open = entry.find('(');
            if (open == std::string::npos) {
                ui::showInfo("El número de lote '" + entry + "' no está disponible en este almacén", kLotTitle);
                return out;
            }
            const std::string lot = rt::Trim(entry.substr(0, open));
            std::string expiry;
            for (char c : entry.substr(open))
                if (c != '(' && c != ')') expiry += c;
            expiry = rt::Trim(expiry);
            const auto chosen = availableLot(entry, false);
            // The available lot's own date is preferred; the text between the parentheses serves
            // only when no lot matches.
            const rt::Variant date = chosen ? chosen->ExpirationDate : rt::Variant(expiry);
            if (!lotAlreadyCaptured(lot, rt::Format(date, "yyyymmdd"))) addLot(out, quantity, lot, date);
        }
    }
    return out;
}

// Works from the entry's text: "3 x L7 (05-Mar-25)" gives the quantity 3 and the lot text "L7
// (05-Mar-25)", the form availableLot compares. The quantity goes back to the matching available
// lot and is returned.
double LotCapture::remove(const std::string& entryText, std::int32_t itemData) {
    const auto x = entryText.find(" x ");
    const std::string lotText = x == std::string::npos ? std::string() : entryText.substr(x + 3);
    double removed = 0;
    rt::parseNumber(rt::Trim(entryText.substr(0, x == std::string::npos ? 0 : x)), removed);
    const std::string key = model::idKey(itemData);
    if (const auto r = Lots->item(key)) {
        // A lot never stored can simply leave the list. A stored one stays, marked with DeletedOn
        // and DeletedBy, and isLive then keeps it out of entries, duplicate checks and totals.
        if (r->DocumentLotID <= 0) {
            Lots->Remove(rt::Variant(key));
        } else {
            r->DeletedOn = rt::Variant::date(rt::Now());
            r->DeletedBy = model::engineUserID();
        }
    }
    if (const auto a = availableLot(lotText, false)) a->Quantity += removed;
    return removed;
}

double LotCapture::lineTotal() const {
    double total = 0;
    for (const auto& r : *Lots)
        if (r->DocumentItemID == DocumentItemID && isLive(*r)) total -= r->Quantity;
    // The subtraction above and the -1 here cancel out, leaving the sum times sign_: stored -3 and
    // -2 with sign -1 give 5.
    return total * sign_ * -1;
}

}  // namespace logistics
