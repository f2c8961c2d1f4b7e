/*
 * Captures the serial numbers of one document line, typed singly, given as a numeric range or read
 * from a text file, and lets them be edited or removed. For typed serials the sign of
 * StockAffectation picks the check: a negative one requires the serial in the available list, a
 * positive one refuses serials already captured or in stock, and zero checks neither. Records are
 * changed in the SerialNumbers collection and marked Dirty, while the database is only read here.
 * A range first loads temporary indexes, which spare it a scan or a query for each serial.
 */
#include "logistics/SerialCapture.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "model/EngineAccess.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Settings.h"
#include "platform/engine/Values.h"
#include "platform/ui/MessageService.h"
#include "runtime/Convert.h"
#include "runtime/DateTime.h"
#include "runtime/Error.h"
#include "runtime/Format.h"
#include "runtime/Text.h"
#include "runtime/UserFile.h"

namespace logistics {

namespace {

constexpr const char* kSerialTitle = "Documento";
constexpr const char* kImportTitle = "Importar archivo";
// The module whose documents importFile treats as orders when it looks for serials already used.
constexpr std::int32_t kOrderModule = 158;

bool serialLive(const clsSerialNumber& r) {
    // The order matters: CStr is reached only when there is a value to convert.
    return r.DeletedOn.isEmpty() || r.DeletedOn.isNull() || rt::CStr(r.DeletedOn).empty();
}

// A whole number that fits 32 bits, written with an optional sign and digits only.
bool wholeNumber(const std::string& text, std::int32_t& out) {
    std::size_t i = text.size() && (text[0] == '-' || text[0] == '+') ? 1 : 0;
    // Refuses an empty text and a lone sign. With at most ten digits the 64-bit sum cannot
    // overflow, so a value such as 3000000000 gets through to the range test below and is refused
    // there. Leading zeros count among the ten.
    if (i == text.size() || text.size() - i > 10) return false;
    std::int64_t v = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        v = v * 10 + (text[i] - '0');
    }
    if (text[0] == '-') v = -v;
    if (v < INT32_MIN || v > INT32_MAX) return false;
    out = static_cast<std::int32_t>(v);
    return true;
}

// True when the bytes hold a multi-byte UTF-8 sequence and no byte that UTF-8 refuses: such a
// file was not written in Windows-1252, and reading it so would garble its letters.
bool looksUtf8(const std::string& bytes) {
    bool multi = false;
    for (std::size_t i = 0; i < bytes.size();) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        // The lead byte gives the length of the sequence, and 0 marks a byte that cannot start
        // one. The Windows-1252 byte F1, an ñ, looks like the start of four bytes, but a plain
        // letter after it is no continuation byte, so the text is not taken for UTF-8.
        const std::size_t n = (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
        // C0 and C1 never occur in valid UTF-8, and a sequence cut off by the end of the bytes is
        // refused before it is read.
        if (n == 0 || c == 0xC0 || c == 0xC1 || i + n > bytes.size()) return false;
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80) return false;
        multi = true;
        i += n;
    }
    // Plain ASCII gives false: it reads the same in both encodings, so there is nothing to refuse.
    return multi;
}

// Tells whether a serial may be compared in memory through foldCase. Other serials go to the
// database, whose collation decides which accented letters are equal.
bool asciiOnly(const std::string& s) {
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

// A byte that no text file holds (NUL and the control codes but tab, CR and LF).
bool binaryByte(unsigned char c) { return c < 0x20 && c != '\t' && c != '\r' && c != '\n'; }

std::string fromWindows1252(const std::string& bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x80)
            out += ch;
        else
            out += rt::Chr(c);
    }
    return out;
}

}  // namespace

// Peels the digits off from the right and pads with zeros to the width. Prefix "AB", number 7 and
// width 3 give "AB007"; 1000 gives "AB1000", as a longer number is never cut. The loop runs at
// least once so that 0 still yields a digit.
std::string SerialCapture::rangeSerial(const std::string& prefix, RangeNumber n, std::size_t width) {
    std::string digits;
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(n % 10)));
        n /= 10;
    } while (n > 0);
    if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
    return prefix + digits;
}

// Expects digits only, as the characters are not checked. The limit of 28 digits is beyond 64
// bits, so RangeNumber has to be a wider type.
std::optional<RangeNumber> SerialCapture::rangeNumber(const std::string& digits) {
    if (digits.empty() || digits.size() > 28) return std::nullopt;
    RangeNumber n = 0;
    for (char c : digits) n = n * 10 + static_cast<unsigned>(c - '0');
    return n;
}

void SerialCapture::setAvailable(const clsSerialNumbers& available) {
    // The list is replaced and not added to, and entries without a positive quantity are left out.
    fromList.clear();
    for (const auto& r : available)
        if (r->Quantity > 0) fromList.push_back(r->SerialNumber);
}

std::string SerialCapture::statusName(std::int16_t id) const {
    for (const auto& [status, name] : statuses)
        if (status == id) return name;
    return {};
}

SerialCapture::Row SerialCapture::rowOf(const clsSerialNumber& r) const {
    // The cells go by position: serial, status, pallet, lot, rack, comments. A row is a copy, so
    // later changes to the record do not reach a row already returned.
    return Row{
        r.Key,
        {r.SerialNumber, statusName(r.StatusID), std::to_string(r.PaletID), r.LotNumber, r.RackPosition, r.Comments}};
}

// A StockAffectation of -1 or -3 shows the line's negative entries, 1 or 3 the positive ones and 0
// both. With any other value, such as 2, nothing is shown.
bool SerialCapture::shownAtOpening(const clsSerialNumber& r) const {
    if (r.DocumentItemID != DocumentItemID || !serialLive(r)) return false;
    if (StockAffectation == -1 || StockAffectation == -3) return r.Quantity < 0;
    if (StockAffectation == 1 || StockAffectation == 3) return r.Quantity > 0;
    return StockAffectation == 0;
}

std::vector<SerialCapture::Row> SerialCapture::openingRows() const {
    std::vector<Row> out;
    for (const auto& r : *SerialNumbers)
        if (shownAtOpening(*r)) out.push_back(rowOf(*r));
    return out;
}

std::vector<SerialCapture::Row> SerialCapture::filteredRows(const std::string& filter) const {
    std::vector<Row> out;
    // Both sides are put in upper case and compared as a substring, so "ab" finds "XAB01". Unlike
    // the opening rows, the sign of the quantity plays no part here.
    const std::string wanted = rt::UCase(filter);
    for (const auto& r : *SerialNumbers)
        if (r->DocumentItemID == DocumentItemID && serialLive(*r) &&
            (wanted.empty() || rt::UCase(r->SerialNumber).find(wanted) != std::string::npos))
            out.push_back(rowOf(*r));
    return out;
}

std::int32_t SerialCapture::liveCount() const {
    std::int32_t n = 0;
    for (const auto& r : *SerialNumbers)
        if (r->DocumentItemID == DocumentItemID && serialLive(*r)) ++n;
    return n;
}

// A filled live_ is the sign for the checks to use the sets. It holds the exact serials of the
// whole document, whatever their line or product, while the two sets read from the database hold
// case-folded ones.
void SerialCapture::indexLive() {
    live_.emplace();
    live_->reserve(static_cast<std::size_t>(SerialNumbers->Count()) * 2);
    for (const auto& r : *SerialNumbers)
        if (serialLive(*r)) live_->insert(r->SerialNumber);
    // Only serialAlreadyCaptured uses the stored sets, and add calls it for a positive
    // StockAffectation alone, so the queries are spared otherwise.
    if (StockAffectation <= 0) return;
    engine::DataLayer& db = model::dataLayer();
    auto read = [&db](std::unordered_set<std::string>& into, const char* sql, const engine::Params& params) {
        into.clear();
        auto rs = db.GetRecordset(sql, params);
        for (; !rs->eof(); rs->MoveNext()) into.insert(rt::foldCase(rt::CStr(rs->value(0))));
        db.Dispose(rs);
    };
    read(lineStored_,
         "SELECT SerialNumber FROM docDocumentSerialNumber WHERE CancelledOn is Null AND DeletedOn is Null AND "
         "ProductID=? "
         "AND DocumentItemID=?",
         {rt::Variant(ProductID), rt::Variant(DocumentItemID)});
    read(inStock_, "SELECT SerialNumber FROM vwQTVProductSerialNumberAvailable WHERE ProductID=? AND Quantity>0",
         {rt::Variant(ProductID)});
}

// The index is valid only while a range is being added: addSerial keeps live_ current, but edits
// and removals do not touch it. Left in place, it would answer later checks with old data.
void SerialCapture::dropIndex() {
    live_.reset();
    lineStored_.clear();
    inStock_.clear();
}

bool SerialCapture::serialAvailable(const std::string& serial) {
    bool listed = false;
    for (const auto& e : fromList)
        if (e == serial) {
            listed = true;
            break;
        }
    if (!listed) {
        ui::showInfo("El número de serie '" + serial + "' no está disponible en este almacén", kSerialTitle);
        return false;
    }
    // A miss in the index settles the matter. A hit does not, since live_ ignores the product, so
    // the scan below decides whether the serial belongs to this one.
    if (live_ && !live_->contains(serial)) return true;
    bool ok = true;
    for (const auto& r : *SerialNumbers)
        if (serialLive(*r) && r->SerialNumber == serial && r->ProductID == ProductID) {
            ui::showInfo("El número de serie '" + serial + "' ya se capturo en este documento", kSerialTitle);
            ok = false;
        }
    return ok;
}

// Returns true when the serial must be refused, the opposite sense of serialAvailable. It looks in
// memory, then in the line's stored rows, then in the stock, and stops at the first hit with its
// message.
bool SerialCapture::serialAlreadyCaptured(const std::string& serial) {
    bool captured = false;
    if (live_) {
        captured = live_->contains(serial);
    } else {
        for (const auto& r : *SerialNumbers)
            if (serialLive(*r) && r->SerialNumber == serial) {
                captured = true;
                break;
            }
    }
    // The sets stand in for the queries only when the index is loaded and the serial is ASCII. The
    // serial is folded just as the stored ones were, otherwise a difference in case would hide a
    // match.
    const bool known = live_ && asciiOnly(serial);
    const std::string folded = known ? rt::foldCase(serial) : std::string();
    engine::Engine& eng = model::currentEngine();
    if (!captured && known)
        captured = lineStored_.contains(folded);
    else if (!captured)
        captured =
            rt::CDbl(model::engineGetValue(eng.DLookup(
                "DocumentSerialNumberID", "docDocumentSerialNumber",
                "CancelledOn is Null AND DeletedOn is Null AND ProductID=? AND SerialNumber=? AND DocumentItemID=?",
                {rt::Variant(ProductID), rt::Variant(serial), rt::Variant(DocumentItemID)}))) > 0;
    if (captured) {
        ui::showInfo("El número de serie '" + serial + "' ya fue capturado", kSerialTitle);
        return true;
    }
    if (known ? inStock_.contains(folded)
              : rt::CDbl(eng.Dlookupvalue("Quantity", "vwQTVProductSerialNumberAvailable",
                                          "SerialNumber=? AND ProductID=?",
                                          {rt::Variant(serial), rt::Variant(ProductID)})) > 0) {
        ui::showInfo("La serie '" + serial + "' ya existe en el almacén", "Validación");
        return true;
    }
    return false;
}

bool SerialCapture::palletOf(const std::string& text, std::int32_t& pallet) const {
    // Starting from 0 lets a blank text mean no pallet, which is accepted without a message.
    pallet = 0;
    if (rt::Trim(text).empty()) return true;
    if (wholeNumber(rt::Trim(text), pallet)) return true;
    ui::showInfo("El número de palet '" + text + "' no es un número entero", kSerialTitle);
    return false;
}

std::shared_ptr<clsSerialNumber> SerialCapture::addSerial(const std::string& serial, const Fields& fields,
                                                          std::int32_t pallet) {
    std::string key = "IDNew";
    auto r = SerialNumbers->Add(key);
    r->ProductID = ProductID;
    r->Quantity = StockAffectation > 0 ? 1 : -1;
    r->SerialNumber = serial;
    r->DocumentItemID = DocumentItemID;
    r->LotNumber = fields.lot;
    r->PaletID = pallet;
    r->RackPosition = fields.rack;
    r->StatusID = fields.status.value_or(0);
    r->Comments = fields.comments;
    r->Dirty = true;
    // During a range the index has to follow each addition, or it would no longer agree with the
    // collection.
    if (live_) live_->insert(serial);
    return r;
}

// Finds a record that was removed but is still held, for the same line and product; the serial
// must match exactly, case included.
std::shared_ptr<clsSerialNumber> SerialCapture::deletedOfLine(const std::string& serial) const {
    for (const auto& r : *SerialNumbers)
        if (!serialLive(*r) && r->SerialNumber == serial && r->DocumentItemID == DocumentItemID &&
            r->ProductID == ProductID)
            return r;
    return {};
}

// With an empty "to" a single serial is added, otherwise a range. clearSerials goes to false where
// the typed serials should stay: after a bad pallet and after a range that was refused. A blank
// "from" does nothing.
SerialCapture::AddOutcome SerialCapture::add(const std::string& from, const std::string& to, const Fields& fields,
                                             int selectedFrom) {
    AddOutcome out;
    if (rt::Trim(from).empty()) return out;
    std::int32_t pallet = 0;
    if (!palletOf(fields.pallet, pallet)) {
        out.clearSerials = false;
        return out;
    }
    if (!to.empty()) {
        out.clearSerials = false;
        // The two ends must share their prefix and differ only in the number. Prefix "AB" with
        // digits 008 and 011 gives first 8, last 11 and width 3, hence the four serials AB008 to
        // AB011.
        const std::string prefix = engine::GetSerialNumberPrefix(from);
        if (prefix != engine::GetSerialNumberPrefix(to)) {
            ui::showInfo("El prefijo del rango de números de serie tiene que ser igual", kSerialTitle);
            return out;
        }
        const std::string firstDigits = engine::GetSerialNumberNumValue(from);
        const auto first = rangeNumber(firstDigits);
        const auto last = rangeNumber(engine::GetSerialNumberNumValue(to));
        if (!first || !last) {
            ui::showInfo("Los números de serie del rango deben terminar en un número de hasta 28 dígitos",
                         kSerialTitle);
            return out;
        }
        if (*first > *last) {
            ui::showInfo("Rango de números de serie incorrecto", kSerialTitle);
            return out;
        }
        // The size is worked out in the wide type and capped before the cast, since a range of
        // 28-digit numbers can exceed what 64 bits hold.
        const RangeNumber span = *last - *first + 1;
        const auto count = span > static_cast<RangeNumber>(INT64_MAX) ? INT64_MAX : static_cast<std::int64_t>(span);
        if (count > rangeLimit &&
            !ui::askYesNo("El rango tiene " + rt::Format(rt::Variant(static_cast<double>(count)), "#,###,##0") +
                              " números de serie. ¿Desea capturarlos todos?",
                          kSerialTitle))
            return out;
        // Both passes run under the progress, which counts each serial twice.
        auto carryOn = [&](std::int64_t done) { return !progress || progress(done, count * 2); };
        indexLive();
        // The first pass only checks. Nothing is added until every serial has passed, so a refusal
        // or a stop here leaves the document as it was.
        for (std::int64_t i = 0; i < count; ++i) {
            const std::string serial = rangeSerial(prefix, *first + static_cast<RangeNumber>(i), firstDigits.size());
            const bool ok = StockAffectation < 0   ? serialAvailable(serial)
                            : StockAffectation > 0 ? !serialAlreadyCaptured(serial)
                                                   : true;
            // Progress is reported at 0, 256, 512 and so on, and an answer of false ends the pass.
            if (!ok || ((i & 255) == 0 && !carryOn(i))) {
                dropIndex();
                return out;
            }
        }
        for (std::int64_t i = 0; i < count; ++i) {
            // The second pass goes on from the count: for 1000 serials it starts at 1000 of 2000.
            // Stopping here keeps the serials already added, and their rows are returned.
            if ((i & 255) == 0 && !carryOn(count + i)) break;
            out.rows.push_back(rowOf(*addSerial(
                rangeSerial(prefix, *first + static_cast<RangeNumber>(i), firstDigits.size()), fields, pallet)));
        }
        dropIndex();
        // Reached also when the second pass was stopped, because by then part of the range may
        // have been captured.
        out.clearSerials = true;
        return out;
    }

    if (StockAffectation < 0) {
        if (!serialAvailable(from)) return out;
    } else if (StockAffectation > 0) {
        // A serial removed from this line and typed again comes back as the same record.
        if (const auto gone = deletedOfLine(from)) {
            // Clearing the mark on the same record, instead of adding another, keeps its stored
            // id. Neither the captured check nor the stock check is made for it.
            gone->DeletedOn = rt::Variant::null();
            gone->DeletedBy = 0;
            gone->Dirty = true;
            out.rows.push_back(rowOf(*gone));
            return out;
        }
        if (serialAlreadyCaptured(from)) return out;
    }
    out.rows.push_back(rowOf(*addSerial(from, fields, pallet)));
    if (StockAffectation < 0) {
        std::optional<std::size_t> taken;
        // A valid position is used as given, without comparing its serial with the typed one, so
        // the caller must pass the position of that very serial. With -1 the first equal entry is
        // looked up.
        if (selectedFrom >= 0 && static_cast<std::size_t>(selectedFrom) < fromList.size())
            taken = static_cast<std::size_t>(selectedFrom);
        else
            for (std::size_t i = 0; i < fromList.size(); ++i)
                if (fromList[i] == from) {
                    taken = i;
                    break;
                }
        if (taken) {
            fromList.erase(fromList.begin() + static_cast<std::ptrdiff_t>(*taken));
            // Hands the erased position back so that the caller can keep its own copy of the list
            // in step.
            out.takenFromList = taken;
        }
    }
    return out;
}

// Returns false only for a bad pallet; a key that is no longer held counts as done. Empty fields
// leave the record's values alone, so an edit can replace a lot, rack or comment but not blank it.
bool SerialCapture::applyEdit(const std::string& key, const std::optional<std::string>& serial, const Fields& fields) {
    std::int32_t pallet = 0;
    if (!palletOf(fields.pallet, pallet)) return false;
    const auto r = SerialNumbers->item(key);
    if (!r) return true;
    r->ProductID = ProductID;
    r->Quantity = StockAffectation < 0 ? -1 : 1;
    if (serial) r->SerialNumber = *serial;
    r->DocumentItemID = DocumentItemID;
    if (!fields.lot.empty()) r->LotNumber = fields.lot;
    // The raw text is tested, so an empty field keeps the pallet while one holding only spaces
    // sets it to 0.
    if (!fields.pallet.empty()) r->PaletID = pallet;
    if (!fields.rack.empty()) r->RackPosition = fields.rack;
    if (!fields.comments.empty()) r->Comments = fields.comments;
    if (fields.status) r->StatusID = *fields.status;
    r->Dirty = true;
    return true;
}

void SerialCapture::remove(const std::string& key) {
    const auto r = SerialNumbers->item(key);
    if (!r) return;
    // A record that was never stored can simply go. A stored one has to stay, marked and Dirty,
    // for the next save to write its deletion.
    if (r->DocumentSerialNumberID <= 0) {
        SerialNumbers->Remove(rt::Variant(key));
    } else {
        r->DeletedOn = rt::Variant::date(rt::Now());
        r->DeletedBy = model::engineUserID();
        r->Dirty = true;
    }
    // The serial becomes available again for capture. The shared pointer keeps the record readable
    // even after it has left the collection.
    if (StockAffectation < 0) fromList.push_back(r->SerialNumber);
}

// Bytes that are not Windows-1252 text refuse the whole file before any line is read. After that a
// line is either skipped or ends the import, and in both cases the rows accepted earlier stay.
// listedKeys comes in with the serials already listed and grows with each one accepted, so
// duplicates are caught across calls too.
std::vector<SerialCapture::Row> SerialCapture::importFile(const std::string& path,
                                                          std::unordered_set<std::string>& listedKeys) {
    std::vector<Row> rows;
    std::string bytes;
    try {
        // Checked before a byte is read: a FIFO, a folder or a file over the cap is refused at once.
        bytes = rt::readUserFile(path, engine::sizeCapSetting(model::dataLayer(), engine::kTextImportCapSetting, 50),
                                 "de números de serie");
    } catch (const rt::Error& e) {
        ui::showInfo(e.number() == rt::kUserFileNotFound ? std::string("Archivo no encontrado") : e.description(),
                     kImportTitle);
        return rows;
    }
    for (char c : bytes)
        if (binaryByte(static_cast<unsigned char>(c))) {
            ui::showInfo("El archivo no es un archivo de texto de números de serie", kImportTitle);
            return rows;
        }
    if (looksUtf8(bytes)) {
        ui::showInfo("El archivo está escrito en UTF-8; guárdelo como texto Windows-1252 (ANSI) e impórtelo de nuevo",
                     kImportTitle);
        return rows;
    }
    const std::string text = fromWindows1252(bytes);
    // Serves the serials outside ASCII, one query each. A saved document leaves itself out of the
    // search, as its own serials would otherwise count as used.
    const std::string orderSql =
        "SELECT docDocument.DocumentID, docDocument.Folio, docDocumentSerialNumber.SerialNumber"
        " FROM docDocument INNER JOIN docDocumentSerialNumber ON docDocument.DocumentID = "
        "docDocumentSerialNumber.DocumentID"
        " WHERE docDocumentSerialNumber.SerialNumber=? AND docDocument.ModuleID = ? AND "
        "docDocumentSerialNumber.DeletedOn Is "
        "Null AND docDocument.DeletedOn Is Null" +
        std::string(DocumentID > 0 ? " AND docDocument.DocumentID <> ?" : "");
    engine::DataLayer& db = model::dataLayer();
    // The orders' serials are read once: a lookup per line would scan the serial rows each time.
    // Serials outside ASCII are still looked up one by one, through the database's collation.
    const std::string ordersSql =
        "SELECT docDocumentSerialNumber.SerialNumber, docDocument.Folio"
        " FROM docDocument INNER JOIN docDocumentSerialNumber ON docDocument.DocumentID = "
        "docDocumentSerialNumber.DocumentID"
        " WHERE docDocument.ModuleID = ? AND docDocumentSerialNumber.DeletedOn Is Null AND docDocument.DeletedOn Is "
        "Null" +
        std::string(DocumentID > 0 ? " AND docDocument.DocumentID <> ?" : "");
    std::unordered_map<std::string, std::string> orderFolios;
    {
        engine::Params params{rt::Variant(kOrderModule)};
        // The extra parameter is added under the same condition as the extra clause in the SQL;
        // the two must stay in step.
        if (DocumentID > 0) params.push_back(rt::Variant(DocumentID));
        auto rs = db.GetRecordset(ordersSql, params);
        // try_emplace keeps the first folio met when several orders hold the same serial.
        for (; !rs->eof(); rs->MoveNext())
            orderFolios.try_emplace(rt::foldCase(rt::CStr(rs->value(0))), rt::CStr(rs->value(1)));
        db.Dispose(rs);
    }
    std::size_t lineNo = 0;
    for (std::size_t at = 0; at < text.size();) {
        // A line ends at CR (a LF after it belongs to it) or at a lone LF.
        std::size_t end = text.find_first_of("\r\n", at);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(at, end - at);
        at = end;
        if (at < text.size() && text[at] == '\r') ++at;
        if (at < text.size() && text[at] == '\n') ++at;
        // Empty lines are counted as well, so the number in a message matches the one a text
        // editor shows.
        ++lineNo;
        if (line.empty()) continue;
        std::vector<std::string> f;
        std::size_t from = 0;
        // Splits into at most six fields: serial, status, pallet, lot, rack and comments.
        // "A1,2,15,L7" gives four, and the missing ones are stored empty. The sixth field ends at
        // the next comma, and what follows it is dropped.
        while (f.size() < 6) {
            const std::size_t comma = line.find(',', from);
            if (comma == std::string::npos || f.size() == 5) {
                f.push_back(line.substr(from, f.size() == 5 ? comma - from : std::string::npos));
                break;
            }
            f.push_back(line.substr(from, comma - from));
            from = comma + 1;
        }
        const std::string& serial = f[0];
        if (serial.empty()) continue;
        try {
            // Every field is read before the record is touched, so a line that fails leaves none.
            const std::int16_t status = f.size() > 1 ? rt::CInt(model::engineGetValue(rt::Variant(f[1]))) : 0;
            std::int32_t pallet = 0;
            // A third field must hold a whole number and even an empty one is refused, so a line
            // that goes on to a lot writes 0 for no pallet. The throw is caught below and ends the
            // import.
            if (f.size() > 2 && !wholeNumber(f[2], pallet))
                throw std::runtime_error("El palet '" + f[2] + "' de la línea " + std::to_string(lineNo) +
                                         " no es un número entero");
            if (StockAffectation < 0 && !serialAvailable(serial)) continue;
            if (listedKeys.contains(serial)) {
                ui::showInfo("El número de serie '" + serial + "' está duplicado y no se importara.", "Validación");
                continue;
            }
            bool inOrder = false;
            std::string folio;
            // Decides between the folios read beforehand and a query. The map's keys were folded,
            // so the serial is folded too.
            if (asciiOnly(serial)) {
                if (const auto hit = orderFolios.find(rt::foldCase(serial)); hit != orderFolios.end()) {
                    inOrder = true;
                    folio = hit->second;
                }
            } else {
                engine::Params params{rt::Variant(serial), rt::Variant(kOrderModule)};
                if (DocumentID > 0) params.push_back(rt::Variant(DocumentID));
                auto rs = db.GetRecordset(orderSql, params);
                inOrder = !rs->eof();
                if (inOrder) folio = rt::CStr(rs->value(1));
                db.Dispose(rs);
            }
            if (inOrder) {
                ui::showInfo("El número de serie '" + serial + "' ya se capturo en el pedido No." + folio,
                             "Validación");
                // A serial found in another order ends the import, whereas a duplicate or an
                // unavailable one only skips its line.
                break;
            }
            // Imported records are held under the serial itself and not under "IDNew", so
            // importing the same serial again finds its record and updates it instead of adding a
            // second.
            auto r = SerialNumbers->item(serial);
            if (r && r->DocumentItemID != DocumentItemID) {
                // Held by another line of the document: it stays there.
                ui::showInfo("El número de serie '" + serial + "' ya fue capturado", kSerialTitle);
                continue;
            }
            if (!r) {
                std::string key = serial;
                r = SerialNumbers->Add(key);
            }
            // All fields are overwritten, and those the line does not give become empty, unlike in
            // applyEdit. The status is stored only when a list of statuses is known.
            r->ProductID = ProductID;
            r->Quantity = StockAffectation < 0 ? -1 : 1;
            r->SerialNumber = serial;
            r->DocumentItemID = DocumentItemID;
            r->LotNumber = f.size() > 3 ? f[3] : std::string();
            r->PaletID = pallet;
            r->RackPosition = f.size() > 4 ? f[4] : std::string();
            if (!statuses.empty()) r->StatusID = status;
            r->Comments = f.size() > 5 ? f[5] : std::string();
            r->Dirty = true;
            // Brings back a serial that had been removed from this line and is now imported again.
            r->DeletedOn = rt::Variant::null();
            listedKeys.insert(serial);
            rows.push_back(rowOf(*r));
        } catch (const std::exception& e) {
            // The failing line is reported and the reading stops there; since its fields are read
            // before the record is touched, a conversion error leaves no half-filled record.
            ui::tellFailure(rt::describe(e), kImportTitle);
            break;
        }
    }
    return rows;
}

}  // namespace logistics
