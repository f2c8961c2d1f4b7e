// What the serial-number dialog does with the caller's list, without its window: the rows a
// line shows, the stock tests of the module's direction, single serials and ranges (every serial
// of a range tested before any is added), restoring a removed serial, edits, removal, the filter,
// the count at "Aceptar" and the import of a serial-number file. Nothing reaches the database:
// the caller saves its list.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "logistics/clsSerialNumbers.h"

namespace logistics {

// The whole numbers of serial ranges: exact up to 28 decimal digits.
__extension__ typedef unsigned __int128 RangeNumber;

class SerialCapture {
public:
    clsSerialNumbers* SerialNumbers = nullptr;
    std::int32_t DocumentID = 0;
    std::int32_t DocumentItemID = 0;
    std::int32_t ProductID = 0;
    std::int16_t StockAffectation = 0;
    // The status list: (StatusID, name) in the list's order.
    std::vector<std::pair<std::int16_t, std::string>> statuses;
    // Above this many serials a range is expanded only after the user agrees.
    std::int64_t rangeLimit = 10000;
    // The progress of a long range (serials done, total); returning false cancels it. Without
    // one a range runs to its end.
    std::function<bool(std::int64_t, std::int64_t)> progress;

    // A list row: the record's key and its six columns (serial, status, pallet, lot, position,
    // comments).
    struct Row {
        std::string key;
        std::string cells[6];
    };
    // The fields typed with a serial.
    struct Fields {
        std::string lot;
        std::string pallet;
        std::string rack;
        std::string comments;
        std::optional<std::int16_t> status;  // the selected status entry, if any
    };

    // The entries of the from-serial list (stock leaving): what is in stock, a serial taken alone
    // leaving it, one removed coming back at its end.
    std::vector<std::string> fromList;

    // Fills fromList from the serials in stock (quantity above 0), in list order.
    void setAvailable(const clsSerialNumbers& available);
    // The rows shown at opening: the line's live records of the direction's sign.
    std::vector<Row> openingRows() const;
    // The rows of the filter: the line's live records whose serial contains the text (any case).
    std::vector<Row> filteredRows(const std::string& filter) const;
    // The row of a record.
    Row rowOf(const clsSerialNumber& r) const;
    std::string statusName(std::int16_t id) const;
    // The line's live records, whatever their sign.
    std::int32_t liveCount() const;

    // "Añadir" with the two serial texts. Returns the rows to append and whether the serial
    // fields are emptied (false for a refused range).
    struct AddOutcome {
        std::vector<Row> rows;
        bool clearSerials = true;
        std::optional<std::size_t> takenFromList;  // the from-list entry that left, for a single stock-out serial
    };
    AddOutcome add(const std::string& from, const std::string& to, const Fields& fields, int selectedFrom = -1);

    // Applies an edit to the record under the key. `serial` is given when the from-field is
    // enabled. False (with a message) when the pallet is not a whole number.
    bool applyEdit(const std::string& key, const std::optional<std::string>& serial, const Fields& fields);
    // Removes the record under the key: a new one leaves the list, a stored one is stamped.
    void remove(const std::string& key);

    // The import of a serial-number file: rows added, in file order. `listedKeys` holds the
    // keys of the rows the list shows; the import adds its own.
    std::vector<Row> importFile(const std::string& path, std::unordered_set<std::string>& listedKeys);

    // Stock tests; each shows its own message.
    bool serialAvailable(const std::string& serial);
    bool serialAlreadyCaptured(const std::string& serial);

    // "A" + 98 at width 3 -> "A098"; a longer number is written in full.
    static std::string rangeSerial(const std::string& prefix, RangeNumber n, std::size_t width);
    // The whole number of up to 28 digits; nothing when longer or empty.
    static std::optional<RangeNumber> rangeNumber(const std::string& digits);

private:
    bool shownAtOpening(const clsSerialNumber& r) const;
    std::shared_ptr<clsSerialNumber> addSerial(const std::string& serial, const Fields& fields, std::int32_t pallet);
    std::shared_ptr<clsSerialNumber> deletedOfLine(const std::string& serial) const;
    bool palletOf(const std::string& text, std::int32_t& pallet) const;
    void indexLive();
    void dropIndex();

    // While a range is tested: the live serials of the list, so that no serial scans it.
    std::optional<std::unordered_multiset<std::string>> live_;
    // While a range is tested: the line's stored serials and the product's serials in stock,
    // case-folded, read once; serials outside ASCII are looked up one by one.
    std::unordered_set<std::string> lineStored_;
    std::unordered_set<std::string> inStock_;
};

}  // namespace logistics
