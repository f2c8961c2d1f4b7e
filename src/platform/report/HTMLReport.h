// The suite's HTML report component, "BaltrumHTMLReport.clsMain": GenerateReport fills a
// template (ReportTemplate.h) from the rows of a query on the engine's database and writes the
// page; OpenReport opens a page with the desktop's program. Generation is synchronous: when
// GenerateReport returns, the page is written whole or nothing was written.
#pragma once

#include <string>

#include "runtime/Object.h"
#include "runtime/Variant.h"

namespace report {

class HTMLReport : public rt::Object {
public:
    // The engine whose database the queries read.
    rt::Variant BaltrumLib;

    // Runs sql on the engine's database (connection must be its ConnectionString) and writes the
    // filled template to output. A missing or empty template, a connection that is not the
    // engine's, a failed query or an output that cannot be written fail (53, 5, the database's
    // error, 75) before anything is written; a page is written under a temporary name and then
    // renamed, so output is never left half written.
    void GenerateReport(const std::string& connection, const std::string& sql, const std::string& templatePath,
                        const std::string& output);
    // The template text filled from the rows of sql on the engine's database (its brackets and
    // braces in inserted values written as entities, so the result may be merged again).
    std::string GetHtml3(const std::string& sql, const std::string& html);
    // Opens the page with the desktop's program; a missing file fails (53).
    void OpenReport(const std::string& output);

    std::string className() const override { return "clsMain"; }
    const rt::MemberTable& memberTable() const override;
};

// Registers "BaltrumHTMLReport.clsMain" in this process (done when the library loads; a test that
// replaced the class puts it back with this).
void registerHTMLReport();
// True once the library has registered the class; calling it keeps the library linked.
bool htmlReportRegistered() noexcept;

}  // namespace report
