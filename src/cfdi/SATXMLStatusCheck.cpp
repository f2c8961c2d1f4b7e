/*
 * Asks the SAT, through a validation library created at run time, whether each received CFDi
 * registered as "Vigente" still is, and marks the cancelled ones in the register.
 * SATXMLStatusCheck::run loads the rows first, then handles them one by one, sending progress and
 * findings to the window and letting the user stop between rows. Its outcome tells a completed run
 * from one stopped by the user or by an error. exportResults separately writes a list of result
 * lines to a new text file.
 */
#include "cfdi/SATXMLStatusCheck.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <exception>
#include <filesystem>
#include <fstream>
#include <optional>

#include "platform/engine/CatalogueIds.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/UserFolders.h"
#include "platform/engine/Values.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/MessageService.h"
#include "runtime/Error.h"
#include "runtime/Format.h"
#include "runtime/Object.h"
#include "runtime/Registry.h"

namespace cfdi {

namespace {

namespace fs = std::filesystem;

// A row the SAT holds as cancelled: marked and committed at once, and only from "Vigente".
void markRegisterRowCancelled(engine::DataLayer& db, std::int32_t DocSATID) {
    // One transaction per row, so the marks already made survive when the user stops the run or a
    // later row fails.
    engine::Transaction transaction(db);
    db.ExecuteNonQuery("UPDATE docDocumentCFDiSAT SET Status='Cancelado' WHERE DocSATID=? AND Status='Vigente'",
                       {rt::Variant(DocSATID)});
    transaction.commit();
}

// "processed/rows"; the processed count is blank until the first row is done.
std::string recordsText(int processed, int rows) {
    // With 12 rows this gives "/12" at first, then "1/12".
    return (processed > 0 ? std::to_string(processed) : std::string()) + "/" + std::to_string(rows);
}

std::string statusSubject(const SATXMLStatusCheck::Row& row) { return row.UUID + " (" + row.RazonSocial + "): "; }

}  // namespace

// All rows are copied and the recordset disposed of before checking begins, so the updates during
// the run do not touch a table still being read, and the row count is known for the progress
// display.
std::vector<SATXMLStatusCheck::Row> SATXMLStatusCheck::currentRows(engine::DataLayer& db) {
    auto rs = db.GetRecordset(
        "SELECT DocSATID, FechaEmision, RazonSocial, UUID, RFCEmisor, RFCReceptor, Total FROM docDocumentCFDiSAT "
        "WHERE Status='Vigente' AND TipoEmisionID=" +
        engine::idText(engine::cfdiEmission::kReceived) + " AND DeletedOn Is Null ORDER BY FechaEmision, DocSATID");
    engine::requireOpen(db, rs);
    std::vector<Row> rows;
    for (; !rs->eof(); rs->MoveNext()) {
        Row row;
        row.DocSATID = static_cast<std::int32_t>(engine::toNumber(rs->value("DocSATID")));
        row.FechaEmision = rs->value("FechaEmision");
        row.RazonSocial = engine::textOf(rs->value("RazonSocial"));
        row.UUID = engine::textOf(rs->value("UUID"));
        row.RFCEmisor = engine::textOf(rs->value("RFCEmisor"));
        row.RFCReceptor = engine::textOf(rs->value("RFCReceptor"));
        row.Total = engine::toNumber(engine::getValue(rs->value("Total")));
        rows.push_back(std::move(row));
    }
    db.Dispose(rs);
    return rows;
}

std::string SATXMLStatusCheck::expression(const Row& row) {
    // The ampersands are written in XML-escaped form. The total is padded to ten integer digits
    // and six decimals: 1234.5 becomes 0000001234.500000.
    return "?re=" + row.RFCEmisor + "&amp;rr=" + row.RFCReceptor +
           "&amp;tt=" + rt::Format(rt::Variant(row.Total), "0000000000.000000") + "&amp;id=" + row.UUID;
}

std::string SATXMLStatusCheck::statusText(const Row& row) {
    return row.RazonSocial + " " + row.UUID + " (" + rt::Format(row.FechaEmision, "Medium Date") + ")";
}

SATXMLStatusCheck::Outcome SATXMLStatusCheck::run(engine::Engine& eng, Window& window) {
    // Optional so that the busy cursor can be ended early, before the closing message or the error
    // is shown.
    std::optional<ui::BusyCursor> busy(std::in_place);
    int findings = 0;
    // Counts each line as a finding. The closing "all validated" line goes straight to the window
    // so that it is not counted.
    const auto addLine = [&](const std::string& line) {
        window.addResult(line);
        ++findings;
    };
    int rows = 0;
    int processed = 0;
    try {
        // Drops a cancel request left from before this run, which would otherwise raise the
        // question at the first row.
        window.clearCancel();
        const std::vector<Row> current = currentRows(eng.db());
        rows = static_cast<int>(current.size());
        if (rows > 0) {
            // Released on every way out of this block.
            const rt::Variant library(rt::CreateObject("Fiscora.clsMain"));
            // The library gets the engine before its first call. shared_from_this requires that
            // the engine is already owned by a shared pointer.
            rt::setProperty(library, "BaltrumLib", rt::Variant(rt::ObjectRef(eng.shared_from_this())));
            window.setMaximum(rows);
            for (const Row& row : current) {
                window.showRow(statusText(row), recordsText(processed, rows));
                // Checked before the row is sent, so stopping leaves no row half handled. If the
                // user decides to go on, the request is cleared, or the question would return at
                // every row.
                if (window.cancelRequested()) {
                    if (ui::askYesNo("Desea cancelar el proceso?", "Cancelar validación")) return Outcome::Stopped;
                    window.clearCancel();
                }
                // The second and third arguments are read back after the call: the status mode and
                // the message text.
                rt::Args args{rt::Variant(expression(row)), rt::Variant(std::int16_t{0}), rt::Variant(std::string())};
                const rt::Variant made = rt::callMethod(library, "SATValidateXML", args);
                const std::string message = engine::textOf(args[2]);
                // A null result counts as a failed query, the same as false.
                if (!made.isNull() && rt::CBool(made)) {
                    switch (static_cast<int>(engine::toNumber(args[1]))) {
                        case 2:
                            addLine(statusSubject(row) + "CANCELADO ");
                            markRegisterRowCancelled(eng.db(), row.DocSATID);
                            break;
                        case -1:
                            addLine(statusSubject(row) + message);
                            break;
                        default:  // 1: current; other modes say nothing
                            break;
                    }
                } else {
                    // Declining ends the run without a line for this row; agreeing lists it as a
                    // finding and goes on.
                    if (!ui::askYesNo(message + "\n¿Desea continuar?", kSATXMLStatusTitle)) return Outcome::Stopped;
                    // Not asked: not reported as checked.
                    addLine(statusSubject(row) + "No se pudo consultar. " + message);
                }
                window.setProcessed(++processed);
            }
        }
    } catch (const std::exception& e) {
        busy.reset();
        ui::tellFailure(rt::describe(e), kSATXMLStatusTitle);
        return Outcome::Stopped;
    }
    // Reached only when the loop ran to its end. An empty register shows "0/0" and also ends with
    // the "all validated" line.
    window.finish(rows > 0 ? recordsText(processed, rows) : "0/0", findings > 0);
    busy.reset();
    if (findings == 0)
        window.addResult("Todos los comprobantes están validados");
    else
        ui::showInfo(std::to_string(findings) + " comprobantes con problema", kSATXMLStatusTitle);
    return Outcome::Finished;
}

std::string SATXMLStatusCheck::exportResults(const std::vector<std::string>& lines) {
    const fs::path folder = engine::userOutputFolder("ValidacionSAT");
    fs::path path;
    // Tries SATValidacionXML.txt, then "SATValidacionXML (1).txt" and so on up to 9999, then gives
    // up with an error.
    for (int n = 0;; ++n) {
        if (n == 10000) rt::raise(rt::err::PathFileAccess, "No se pudo crear un archivo nuevo en " + folder.string());
        path = folder /
               (n == 0 ? std::string("SATValidacionXML.txt") : "SATValidacionXML (" + std::to_string(n) + ").txt");
        // O_EXCL makes the test for an existing file and the creation one step, so an earlier
        // export is never overwritten. The file is readable and writable by its owner only.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            break;
        }
        // Only a name already taken leads to the next number; any other failure would repeat for
        // each name.
        if (errno != EEXIST) rt::raise(rt::err::PathFileAccess, "No se pudo crear el archivo " + path.string());
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (const std::string& line : lines) out << line << "\r\n";
    // Closed before the test, because buffered data may fail to be written only at this point.
    out.close();
    if (!out) {
        // Removes the incomplete file. The error code overload keeps a failed removal from
        // throwing in place of the write error.
        std::error_code ec;
        fs::remove(path, ec);
        rt::raise(rt::err::PathFileAccess, "No se pudo escribir el archivo " + path.string());
    }
    return path.string();
}

}  // namespace cfdi
