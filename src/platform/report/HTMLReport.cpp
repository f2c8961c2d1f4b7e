/*
 * Runs a query through the engine's open data layer, fills an HTML template with the rows and
 * either writes the page to a file or returns it as a string. The template is read and checked
 * before the database is touched, and the page is complete before the output file is. Failures are
 * raised as runtime errors. The class registers itself by name when the program loads, so that
 * callers can create it and reach its members by name.
 */
#include "platform/report/HTMLReport.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>

#include "platform/engine/DataLayer.h"
#include "platform/engine/Recordset.h"
#include "platform/report/ReportTemplate.h"
#include "platform/ui/FileDialogs.h"
#include "runtime/Error.h"
#include "runtime/MemberHelpers.h"
#include "runtime/Registry.h"

namespace report {

namespace fs = std::filesystem;

namespace {

constexpr std::int32_t kFileNotFound = 53;

// Returns the template byte for byte, or raises an error: for an empty path or one that is no
// regular file, for a file that cannot be opened, and for one holding only white space.
std::string readTemplate(const std::string& path) {
    std::error_code ec;
    if (path.empty() || !fs::is_regular_file(path, ec))
        rt::raise(kFileNotFound, "No se encontró la plantilla del reporte: " + path);
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A failed open sets the fail state without end of file, which is what this tells apart.
    if (!in.good() && !in.eof())
        rt::raise(rt::err::PathFileAccess, "No se pudo leer la plantilla del reporte: " + path);
    if (text.find_first_not_of(" \t\r\n") == std::string::npos)
        rt::raise(rt::err::InvalidProcedureCall, "La plantilla del reporte está vacía: " + path);
    return text;
}

ReportRows readRows(engine::DataLayer& db, const std::string& sql) {
    engine::RecordsetRef rs = db.GetRecordset(sql);
    // Gives the recordset back however the function ends, also when reading a value raises. It is
    // declared after `rs` so that it runs while `rs` still exists.
    struct Disposer {
        engine::DataLayer& db;
        engine::RecordsetRef& rs;
        ~Disposer() { db.Dispose(rs); }
    } disposer{db, rs};
    ReportRows data;
    const int n = rs->fieldCount();
    for (int i = 0; i < n; ++i) {
        std::string name = rs->fieldName(i);
        // Column names lose their spaces: "Order Date" is passed on as "OrderDate".
        std::erase(name, ' ');
        data.columns.push_back(std::move(name));
    }
    while (!rs->eof()) {
        std::vector<std::string> row;
        row.reserve(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) row.push_back(rs->value(i).toString());
        data.rows.push_back(std::move(row));
        rs->MoveNext();
    }
    return data;
}

// Writes the page beside its target and then renames it, so the target holds either its old
// content or the whole new page. The temporary file shares the target's folder because a rename
// works only within one file system.
void writeWhole(const std::string& output, const std::string& page) {
    const fs::path target(output);
    // With an error code the filesystem calls report instead of throwing, so failures leave as
    // runtime errors.
    std::error_code ec;
    if (target.filename().empty() || !fs::is_directory(target.parent_path().empty() ? "." : target.parent_path(), ec))
        rt::raise(rt::err::PathFileAccess, "No existe la carpeta del reporte: " + output);
    // The process id keeps two processes writing the same report apart: "ventas.html" goes through
    // "ventas.html.tmp-4711" in process 4711.
    const fs::path temporary = target.string() + ".tmp-" + std::to_string(::getpid());
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << page;
        // Closed before the test, because buffered data may fail to reach the disk only at this
        // point.
        out.close();
        if (!out) {
            fs::remove(temporary, ec);
            rt::raise(rt::err::PathFileAccess, "No se pudo escribir el reporte: " + output);
        }
    }
    fs::rename(temporary, target, ec);
    if (ec) {
        fs::remove(temporary, ec);
        rt::raise(rt::err::PathFileAccess, "No se pudo escribir el reporte: " + output);
    }
}

}  // namespace

// The engine's data layer, reached by name as any holder of the engine reaches it.
static std::shared_ptr<engine::DataLayer> engineLayer(const rt::Variant& engine) {
    auto layer = std::dynamic_pointer_cast<engine::DataLayer>(rt::getProperty(engine, "DataLayer").obj());
    // The cast gives null when the property holds an object of another type.
    if (!layer) rt::raise(rt::err::ObjectVariableNotSet);
    return layer;
}

void HTMLReport::GenerateReport(const std::string& connection, const std::string& sql, const std::string& templatePath,
                                const std::string& output) {
    const std::string templ = readTemplate(templatePath);
    const std::shared_ptr<engine::DataLayer> layer = engineLayer(BaltrumLib);
    engine::DataLayer& db = *layer;
    // The rows come from the layer already open, not from a new connection, so a different
    // connection string is refused before the query runs.
    if (connection != db.ConnectionString())
        rt::raise(rt::err::InvalidProcedureCall, "La conexión del reporte no es la de la base de datos abierta");
    writeWhole(output, fillTemplate(templ, readRows(db, sql)));
}

// Takes the template's text, not its path, and writes no file.
std::string HTMLReport::GetHtml3(const std::string& sql, const std::string& html) {
    const std::shared_ptr<engine::DataLayer> layer = engineLayer(BaltrumLib);
    return fillTemplate(html, readRows(*layer, sql), true);
}

void HTMLReport::OpenReport(const std::string& output) { ui::RunShellExecute("open", output); }

const rt::MemberTable& HTMLReport::memberTable() const {
    using C = HTMLReport;
    // Built once, at the first call, and shared by all instances. The strings are the names
    // callers use at run time, so changing one breaks them.
    static const rt::MemberTable table{rt::field("BaltrumLib", &C::BaltrumLib),
                                       rt::method("GenerateReport", &C::GenerateReport),
                                       rt::method("OpenReport", &C::OpenReport), rt::method("GetHtml3", &C::GetHtml3)};
    return table;
}

void registerHTMLReport() {
    rt::registerClass("BaltrumHTMLReport.clsMain", [] { return rt::ObjectRef(std::make_shared<HTMLReport>()); });
}

namespace {
// The comma expression runs the registration during static initialisation and leaves true as the
// value.
const bool registeredAtLoad = (registerHTMLReport(), true);
}  // namespace

// Gives false if asked during static initialisation before this file's turn has come.
bool htmlReportRegistered() noexcept { return registeredAtLoad; }

}  // namespace report
