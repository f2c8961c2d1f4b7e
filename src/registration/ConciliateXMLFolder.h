// The SAT register's folder conciliation: every ".xml" file of the company's received (or
// issued) folder is recorded as a new register row, or checked against the live row of its UUID
// (Total, the counterpart's RFC, the issue date to the minute), the row refreshed from the file
// and marked conciliated (1) or with differences (-1), and the file moved into "Procesado".
// Products then pass between concepts of one issuer, and a summary tells what happened.
//
// The two commands ConciliateSATXML and ConciliateSATXMLEmitidos (and clsMain's
// ImportarXMLRecibidos / ImportarXMLEmitidos) run the entry points below through the module's
// procedures, which this area installs when it is loaded.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace registration {

inline constexpr const char* kReceivedKind = "RECIBIDOS";
inline constexpr const char* kIssuedKind = "EMITIDOS";

// What one scan counted; the names are those of the files that could not be read or recorded.
struct ConciliationCounts {
    std::int32_t previous = 0;    // registered rows conciliated before
    std::int32_t added = 0;       // new rows recorded
    std::int32_t matched = 0;     // rows already registered (from the SAT's listing) that now agree with their file
    std::int32_t differing = 0;   // registered rows with differences
    std::int32_t unreadable = 0;  // files that could not be read (or recorded)
    std::int32_t noUUID = 0;      // files without UUID
    std::int32_t otherRFC = 0;    // new files of another company
    std::vector<std::string> unreadableNames;
    std::vector<std::string> otherRFCNames;  // "name (RFC)": the file and the RFC it is addressed to
};

// The summary shown after a scan: "Documentos conciliados:" and one line per count above 0, or
// "Ningún archivo conciliado." when nothing was met before, added or found differing, followed
// then by the lines of the files left aside (unreadable, without UUID, of another RFC), each
// unreadable file and file of another RFC named.
std::string conciliationSummary(const ConciliationCounts& counts);

// Scans Folder (a final separator is added to the caller's variable) as Kind ("RECIBIDOS";
// anything else is issued). Tells the user everything itself; raises nothing.
ConciliationCounts ConciliateXMLFolder(std::string& Folder, const std::string& Kind);
// The received folder, created when missing (one level), scanned as received.
void ConciliateSATXML();
// The issued folder, the same way.
void ConciliateSATXMLEmitidos();

// Plugs the two entry points into the module's procedures (done when the area is loaded).
void installConciliation();

}  // namespace registration
