// The lines of a document that the program's generators wrote without a product: a note of a
// globalized invoice and an instalment of a sale. They go into the CFDi as the SAT's guide writes a
// global invoice's notes (01010101, ACT). Known from stored data a clerk's typing never makes: the
// line's SourceDocumentID names a live sale of the same customer that is globalized into this very
// document, or whose live payment agenda row is paid with this very document.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace engine {
class DataLayer;
}

namespace fiscora {

// The SAT's keys of a concept whose goods or service have no key of their own.
inline constexpr const char* kSummaryProdServ = "01010101";
inline constexpr const char* kSummaryUnit = "ACT";

// Each live line of `documentID` without a product that a generator wrote, with the folio of the
// note it stands for ("" for an instalment, which stands for no note).
std::map<std::int32_t, std::string> generatedLines(engine::DataLayer& db, std::int32_t documentID);

// A line with nothing to charge: no product, no quantity and no price (a text line). It is not a
// concept of the CFDi.
bool isTextLine(std::int32_t productID, double quantity, double unitPrice);

}  // namespace fiscora
