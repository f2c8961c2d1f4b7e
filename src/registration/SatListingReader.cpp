/*
 * Turns the converted XML of a portal listing into SatListingEntry records. loadListingXml parses
 * the text, then readSatListing walks the children of each page and hands their text, one at a
 * time, to a ListingReader. The reader recognises a label, strips it and stores the rest in the
 * entry opened last, so the result depends on the order of the lines. Dates and totals that do not
 * convert are raised again with the UUID they belong to.
 */
#include "registration/SatListingReader.h"

#include <array>
#include <unordered_set>

#include "platform/engine/CatalogueIds.h"
#include "platform/engine/Values.h"
#include "platform/xml/XmlDocument.h"
#include "registration/SatRegisterRows.h"
#include "runtime/Convert.h"
#include "runtime/Error.h"

namespace registration {

namespace {

// The labels in the order they are tested.
enum Field {
    FolioFiscal,
    RFCEmisor,
    Nombre,
    RFCReceptor,
    FechaEmision,
    FechaCertificacion,
    Total,
    PAC,
    Estado,
    Efecto
};
// Indexed by Field, so both lists must keep the same order and length: Total has the value 6 and
// kLabels[6] is "Total:".
constexpr std::array<std::string_view, 10> kLabels = {
    "Folio Fiscal:",
    "RFC Emisor:",
    "Nombre o Razón Social:",
    "RFC Receptor:",
    "Fecha Emisión:",
    "Fecha Certificación:",
    "Total:",
    "PAC que Certificó:",
    "Estado del Comprobante:",
    "Efecto del Comprobante:",
};

// The document type line pdftohtml writes: its DTD is named by a bare file name and never read.
constexpr std::string_view kConverterDoctype = "<!DOCTYPE pdf2xml SYSTEM \"pdf2xml.dtd\">";

// Reads s[at] unchecked, so callers test for an empty text first.
bool blank(std::string_view s, std::size_t at) {
    const unsigned char c = static_cast<unsigned char>(s[at]);
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Blanks at both ends, the no-break space (U+00A0) among them.
std::string_view trimmed(std::string_view s) {
    while (true) {
        if (!s.empty() && blank(s, 0))
            s.remove_prefix(1);
        else if (s.size() >= 2 && s[0] == '\xC2' && s[1] == '\xA0')
            s.remove_prefix(2);
        else
            break;
    }
    // The two bytes of the no-break space are tested together, because A0 alone can end another
    // character: "à" is C3 A0 in UTF-8 and must not be cut in half.
    while (true) {
        if (!s.empty() && blank(s, s.size() - 1))
            s.remove_suffix(1);
        else if (s.size() >= 2 && s[s.size() - 2] == '\xC2' && s[s.size() - 1] == '\xA0')
            s.remove_suffix(2);
        else
            break;
    }
    return s;
}

// A blank value gives Null through satTimestamp and raises nothing.
rt::Variant listingDate(const std::string& value, std::string_view label, const std::string& uuid) {
    try {
        return satTimestamp(rt::Variant(value));
    } catch (const rt::Error&) {
        rt::raise(rt::err::TypeMismatch, "La fecha '" + value + "' de «" + std::string(label) + "» del folio fiscal " +
                                             uuid + " no es una fecha válida.");
    }
}

// Only the "$" is taken out here: "$1,234.50" goes to the conversion as "1,234.50".
double listingTotal(const std::string& value, const std::string& uuid) {
    std::string digits;
    digits.reserve(value.size());
    for (const char c : value)
        if (c != '$') digits.push_back(c);
    try {
        return rt::CDbl(engine::getValue(rt::Variant(digits)));
    } catch (const rt::Error&) {
        rt::raise(rt::err::TypeMismatch, "El total '" + value + "' del folio fiscal " + uuid + " no es un número.");
    }
}

class ListingReader {
public:
    explicit ListingReader(bool issued) : issued_(issued) {}

    void line(const std::string& text) {
        std::size_t field = 0;
        while (field < kLabels.size() && text.find(kLabels[field]) == std::string::npos) ++field;
        // A line without a known label is skipped, such as a heading or a page number.
        if (field == kLabels.size()) return;
        const std::string_view label = kLabels[field];
        std::string value = labelValue(text, label);
        if (field == FolioFiscal) {
            // The set takes a copy and the entry the original, so the value may only be moved
            // after this test. UUIDs are compared as written, letter case included.
            if (!uuids_.insert(value).second)
                rt::raise(rt::err::DuplicateKey, "El folio fiscal " + value + " aparece dos veces en el listado.");
            entries_.emplace_back();
            entries_.back().UUID = std::move(value);
            return;
        }
        if (field == Nombre) {
            // One counter over the whole listing, not reset by a new entry.
            ++nameLines_;
            // With the name lines A, B, C, D an issued listing stores B and D, as the counter
            // returns to 0 after each second one. A received listing fills only an empty name, so
            // a later name line of the same entry does not replace the first.
            if (issued_) {
                if (nameLines_ != 2) return;
                nameLines_ = 0;
                current(label).RazonSocialEmisor = std::move(value);
            } else if (SatListingEntry& e = current(label); e.RazonSocialEmisor.empty()) {
                e.RazonSocialEmisor = std::move(value);
            }
            return;
        }
        // The reference holds through the switch because no entry is added there; growing entries_
        // could move the entries.
        SatListingEntry& e = current(label);
        switch (field) {
            case RFCEmisor:
                e.RFCEmisor = std::move(value);
                break;
            case RFCReceptor:
                e.RFCReceptor = std::move(value);
                break;
            case FechaEmision:
                e.FechaEmision = listingDate(value, label, e.UUID);
                break;
            case FechaCertificacion:
                e.FechaTimbrado = listingDate(value, label, e.UUID);
                break;
            case Total:
                e.Total = listingTotal(value, e.UUID);
                break;
            case PAC:
                e.RFCPAC = std::move(value);
                break;
            case Estado:
                e.StatusSAT = std::move(value);
                break;
            // Only Efecto gets here: FolioFiscal and Nombre have returned above and the other
            // fields have their own case.
            default:
                e.TipoComprobante = std::move(value);
                break;
        }
    }

    // Moves the entries out, so it is meant as the last call on a reader.
    std::vector<SatListingEntry> take() { return std::move(entries_); }

private:
    SatListingEntry& current(std::string_view label) {
        if (entries_.empty())
            rt::raise(rt::err::InvalidProcedureCall,
                      "El listado trae «" + std::string(label) + "» antes del primer «Folio Fiscal:».");
        return entries_.back();
    }

    bool issued_;
    int nameLines_ = 0;
    std::vector<SatListingEntry> entries_;
    std::unordered_set<std::string> uuids_;
};

}  // namespace

// Text before the label is kept as well: "Total: $10.00" gives "$10.00", and "x Total: 5" gives "x
// 5". The label must not be empty, or the search would never advance.
std::string labelValue(std::string_view line, std::string_view label) {
    std::string rest;
    rest.reserve(line.size());
    std::size_t from = 0;
    for (std::size_t at = line.find(label); at != std::string_view::npos; at = line.find(label, from)) {
        rest.append(line.substr(from, at - from));
        from = at + label.size();
    }
    rest.append(line.substr(from));
    return std::string(trimmed(rest));
}

bool loadListingXml(xml::XmlDocument& doc, std::string_view text, std::string& error) {
    // Declared outside the branch because text may point into it until loadText has finished.
    std::string kept;
    const std::size_t at = text.find(kConverterDoctype);
    if (at != std::string_view::npos) {
        kept.reserve(text.size());
        kept.append(text.substr(0, at));
        kept.append(text.substr(at + kConverterDoctype.size()));
        text = kept;
    }
    // Has to be set before loadText. Only the first exact occurrence of the converter's line was
    // cut out, so a second declaration is still refused.
    doc.refuseDocumentType(true);
    if (doc.loadText(text)) return true;
    error = doc.error();
    return false;
}

std::vector<SatListingEntry> readSatListing(const xml::XmlDocument& doc, std::int16_t TipoEmisionID) {
    const auto root = doc.selectSingleNode("/pdf2xml");
    if (!root)
        rt::raise(rt::err::ObjectVariableNotSet, "El resultado de la conversión no es un listado (falta «pdf2xml»).");
    ListingReader reader(TipoEmisionID == engine::cfdiEmission::kIssued);
    std::string text;
    for (const xml::XmlElement& page : root->children()) {
        for (const xml::XmlElement& line : page.children()) {
            // appendText adds to the buffer, so without the clear each line would still carry the
            // labels of the lines before it.
            text.clear();
            line.appendText(text);
            reader.line(text);
        }
    }
    return reader.take();
}

}  // namespace registration
