// Reading the converter's XML form of a SAT portal listing into entries. Only the text of each
// line counts (every text line of every page, in order); a line carries at most one field, named
// by the first of ten labels that occurs in it ("Folio Fiscal:" starts a new entry).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "registration/SatListingEntry.h"

namespace xml {
class XmlDocument;
}

namespace registration {

// Loads the converter's output into `doc`: the converter's own document type line (which names
// its DTD by a file name, never read) is dropped, any other document type declaration refuses the
// output. False with `error` (Spanish) when the output is refused or is not well-formed XML.
bool loadListingXml(xml::XmlDocument& doc, std::string_view text, std::string& error);

// The entries of the listing in document order. TipoEmisionID 1 reads an issued listing (the
// second, fourth... name line of the whole listing names the entry current at that line), any
// other value a received one (the first name line after each "Folio Fiscal:"). Raises rt::Error
// with a Spanish description when the document has no "pdf2xml" root, a labelled line comes
// before the first "Folio Fiscal:", a UUID occurs twice, a date or a total does not convert.
std::vector<SatListingEntry> readSatListing(const xml::XmlDocument& doc, std::int16_t TipoEmisionID);

// One line's value: the line with every occurrence of the label removed, blanks trimmed.
std::string labelValue(std::string_view line, std::string_view label);

}  // namespace registration
