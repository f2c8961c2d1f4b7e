// The original string of a CFDi's stamp (TimbreFiscalDigital): the stamp element alone, with its
// namespace declarations, run through the SAT's stamp stylesheet.
#pragma once

#include <string>
#include <string_view>

namespace xml {

class XmlDocument;

// The stylesheet's text output for the first TimbreFiscalDigital element (by namespace) of the
// document, trimmed; "" when the document has no stamp. A missing or unreadable stylesheet raises.
std::string stampOriginalString(const XmlDocument& doc, const std::string& xsltPath);
// The same on the document's text, parsed safely first; text that is not well-formed raises.
std::string stampOriginalString(std::string_view xmlText, const std::string& xsltPath);

}  // namespace xml
