// The rules every CFDi reader follows, built once:
// - nodes are looked up by a fixed list of absolute paths tried in order; a step "cfdi:X" (or
//   tfd:, implocal:, nomina:, nomina12:, pago:, pago10:) matches by the SAT namespace its prefix
//   stands for, whatever prefix or default namespace the file uses; a plain step matches an
//   element written without prefix;
// - attributes are matched by their lower-cased base name, in document order;
// - repeated records are the child elements of their container, comments and processing
//   instructions skipped;
// - numbers and dates are read in the C locale; a text that does not convert is an error;
// - a reader runs under one handler titled "LoadXML" that shows the error and stops.
#pragma once

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/xml/XmlDocument.h"
#include "runtime/Variant.h"

namespace cfdi::reading {

using Paths = std::vector<std::string>;

// The namespaces of the prefixes the readers' paths use.
const xml::XmlNamespaces& cfdiNamespaces();

// A node of the CFDi itself: "Emisor/RegimenFiscal" -> "/cfdi:Comprobante/cfdi:Emisor/
// cfdi:RegimenFiscal", then "/Comprobante/Emisor/RegimenFiscal". Empty steps: the root.
Paths voucherPaths(std::string_view steps);
// A complement with one prefix, every step prefixed: under "/cfdi:Comprobante/cfdi:Complemento",
// then under "/Comprobante/Complemento".
Paths complementPaths(std::string_view prefix, std::string_view steps);
// A complement with two prefixes: the first prefix under both roots, then the second.
Paths complementPaths(std::string_view first, std::string_view second, std::string_view steps);
// The stamp: under "/cfdi:Comprobante/cfdi:Complemento", "/cfdi:Comprobante/Complemento" and
// "/Comprobante/Complemento".
const Paths& stampPaths();

// The node of the first path that finds one.
std::optional<xml::XmlElement> findNode(const xml::XmlDocument& doc, const Paths& paths);
// The same for a node the reader needs: none fails (91) naming the node.
xml::XmlElement requireNode(const xml::XmlDocument& doc, const Paths& paths, std::string_view name);

// Calls f(lowerName, text) for each attribute in document order, with the base name lower-cased.
template <class F>
void eachAttribute(const xml::XmlElement& node, F&& f) {
    std::string lower;
    node.eachAttribute([&](std::string_view name, std::string_view text) {
        lower.assign(name);
        for (char& c : lower)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        f(static_cast<const std::string&>(lower), text);
    });
}

// Conversions of attribute texts (C locale); a text that is empty or does not convert fails (13)
// naming the attribute, a whole number out of range fails (6). Whole numbers round half to even.
double toNumber(std::string_view text, std::string_view attribute);
float toSingle(std::string_view text, std::string_view attribute);
std::int16_t toInteger(std::string_view text, std::string_view attribute);
std::int32_t toLong(std::string_view text, std::string_view attribute);
// A date, or a date and time, as the file writes it ("2017-05-04", "2017-05-04T10:11:12").
rt::Variant toDate(std::string_view text, std::string_view attribute);
// A time stamp: every "T" a blank, every "Z" removed, the first 19 characters read as a date and
// time; time zones are not applied.
std::string cleanTimestamp(std::string_view text);
rt::Variant toTimestamp(std::string_view text, std::string_view attribute);
// A voucher's Fecha as the record keeps it: the time stamp cleaned, without its fraction of a second.
std::string voucherDate(std::string_view text);

// The message of a reader that stopped: the failure's description in a box titled "LoadXML".
void reportReaderFailure(const std::exception& e);

// Runs a reader's body under its handler; false when it stopped on an error (already shown).
template <class F>
bool readGuarded(F&& body) {
    try {
        body();
        return true;
    } catch (const std::exception& e) {
        reportReaderFailure(e);
        return false;
    }
}

}  // namespace cfdi::reading
