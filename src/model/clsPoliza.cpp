/*
 * Prints an accounting voucher as an HTML page and opens it. Visualizar works out the output path,
 * the template and the query, has the shared report object write the page, checks that the file
 * exists and only then opens it. The report object is called by method name, so the order of the
 * arguments must match what GenerateReport takes.
 */
#include "model/clsPoliza.h"

#include <cstdio>
#include <filesystem>

#include "model/EngineAccess.h"
#include "model/HTMLReportSource.h"
#include "platform/engine/DataLayer.h"
#include "platform/report/AppFolders.h"
#include "runtime/Error.h"
#include "runtime/MemberHelpers.h"

namespace model {

std::string clsPoliza::ReportFileName() const {
    // Sixteen characters hold the longest 16-bit value, "-32768", with its terminator.
    char period[16];
    std::snprintf(period, sizeof period, "%02d", static_cast<int>(Periodo));
    std::string type = TipoPoliza;
    // A type "A/B" becomes "A_B"; a zero character would end the path early wherever it is read as
    // a C string.
    for (char& c : type)
        if (c == '/' || c == '\\' || c == '\0') c = '_';
    return "Poliza " + type + " " + std::to_string(Ejercicio) + "-" + period + " No" + std::to_string(Num) + ".htm";
}

void clsPoliza::Visualizar() {
    const rt::Variant report(sharedHTMLReport());
    const std::string output = (std::filesystem::path(report::userOutputFolder("Polizas")) / ReportFileName()).string();
    const std::string templ = report::applicationDataFile("Poliza.htm");
    // The id is written into the text because GenerateReport is given the query as one string,
    // without separate parameters.
    const std::string sql =
        "SELECT * FROM vwAccPolizaPrint WHERE PolizaID=" + std::to_string(PolizaID) + " ORDER BY LineNumber";
    rt::callMethod(
        report, "GenerateReport",
        {rt::Variant(dataLayer().ConnectionString()), rt::Variant(sql), rt::Variant(templ), rt::Variant(output)});
    // With an error code the check does not throw, so a path that cannot be examined ends in the
    // same error as a missing page.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(output, ec))
        rt::raise(rt::err::PathFileAccess, "No se generó la póliza: " + output);
    rt::callMethod(report, "OpenReport", {rt::Variant(output)});
}

const rt::MemberTable& clsPoliza::memberTable() const {
    using C = clsPoliza;
    static const rt::MemberTable table{
        rt::field("Key", &C::Key),
        rt::field("PolizaID", &C::PolizaID),
        rt::field("TipoPolizaID", &C::TipoPolizaID),
        rt::field("TipoPoliza", &C::TipoPoliza),
        rt::field("Ejercicio", &C::Ejercicio),
        rt::field("Periodo", &C::Periodo),
        rt::field("Num", &C::Num),
        rt::field("StatusUpdate", &C::StatusUpdate),
        rt::method("Visualizar", &C::Visualizar),
    };
    return table;
}

}  // namespace model
