// Recording received CFDi 3.3 files in the SAT register: 1,000 stamped invoices of 20 concepts
// recorded through SaveXMLRecibidoToSAT (read, register row, 20 concept rows with their catalogue
// texts and tax sums, one transaction per file, file moved into "Procesado"), beside the same
// work done by hand: libxml2 parsing, the values taken from the tree, the same rows written with
// raw prepared SQLite statements in one transaction per file, and the same file move.
#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BenchDatabase.h"
#include "ReceivedInvoices.h"
#include "cfdi/LoadXML.h"
#include "cfdi/LoadXML33.h"
#include "model/clsDocument.h"
#include "registration/SaveXMLToSAT.h"

namespace {

namespace fs = std::filesystem;

// Recording uses up its input, since each file leaves the folder once its rows are written. Every
// pass therefore begins with the clock stopped, emptying the register tables and putting the
// invoices back, and only the loop over the files is timed. The raw side does without a model:
// small helpers read attributes from the libxml2 tree as strings, and two prepared statements kept
// for the whole benchmark write them. Each benchmark has a database of its own, but both work in
// the same folder.
constexpr int kFiles = bench::kRegisterFiles;

const fs::path& folder() {
    static const fs::path dir = bench::receivedInvoiceFolder("bench_sat_register");
    return dir;
}

std::vector<std::string> placeFiles() { return bench::placeReceivedInvoices(folder()); }

void clearRegister(engine::DataLayer& db) {
    db.ExecuteNonQuery("DELETE FROM docDocumentCFDiSAT");
    db.ExecuteNonQuery("DELETE FROM docDocumentItemCFDiSAT");
}

// The timed work of one pass (its own function, so that callgrind can count it alone:
// --toggle-collect='*recordEveryFile*').
[[gnu::noinline]] bool recordEveryFile(const std::vector<std::string>& paths) {
    bool all = true;
    for (const std::string& path : paths) {
        model::clsDocument doc;
        // The call stands to the left of &&, so it runs for every file even after one has failed;
        // the other way round, the first failure would skip the rest and shorten the measured
        // work.
        all = registration::SaveXMLRecibidoToSAT(doc, path) == registration::SatRecording::Added && all;
    }
    return all;
}

void BM_SaveXMLRecibidoToSAT(benchmark::State& state) {
    bench::ModelDatabase database;
    for (auto _ : state) {
        state.PauseTiming();
        clearRegister(*database.db);
        const auto paths = placeFiles();
        state.ResumeTiming();
        if (!recordEveryFile(paths)) state.SkipWithError("a file was not recorded");
    }
    state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(BM_SaveXMLRecibidoToSAT)->Unit(benchmark::kMillisecond);

// Returns a copy of the value, or an empty string when the attribute is absent. xmlGetProp gives
// null for a null node too, so a missing element reads as empty values.
std::string attribute(xmlNodePtr node, const char* name) {
    xmlChar* v = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
    std::string out = v ? reinterpret_cast<const char*>(v) : "";
    xmlFree(v);
    return out;
}

// Finds the first child element of that name, or null. A null node is accepted, so calls can be
// nested without checks between them. libxml2 keeps the namespace prefix apart from the name, so
// "Complemento" also finds cfdi:Complemento.
xmlNodePtr child(xmlNodePtr node, const char* name) {
    for (xmlNodePtr c = node ? node->children : nullptr; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE && xmlStrcmp(c->name, reinterpret_cast<const xmlChar*>(name)) == 0) return c;
    return nullptr;
}

// Owns one prepared statement and finalizes it when destroyed, so it must not be copied: two
// copies would finalize the same handle.
struct Statement {
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &st, nullptr); }
    ~Statement() { sqlite3_finalize(st); }
    // The argument is usually a temporary that is gone before run() executes, so SQLite has to
    // take its own copy.
    void text(int i, const std::string& s) { sqlite3_bind_text(st, i, s.c_str(), -1, SQLITE_TRANSIENT); }
    // An empty string converts to 0, so an invoice without TipoCambio stores 0 and not null.
    void number(int i, const std::string& s) { sqlite3_bind_double(st, i, std::strtod(s.c_str(), nullptr)); }
    // Resetting right after the step leaves the statement ready for new bindings. The old values
    // stay bound, so the caller has to set every parameter again for each row.
    void run() {
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_stmt* st = nullptr;
};

struct RawStatements {
    // Parameter numbers count only the question marks, not the literals between them. In the line
    // insert, parameter 8 is ClaveProdServ, the twelfth column, because four constants precede it.
    // Adding or moving a question mark shifts the numbers used in rawEveryFile.
    explicit RawStatements(sqlite3* raw)
        : header(raw,
                 "INSERT INTO docDocumentCFDiSAT (OwnedBusinessEntityID, UUID, FechaCertificacion, FechaEmision, "
                 "SubTotal, Total, RazonSocial, RFCEmisor, RFCPAC, RFCReceptor, Status, TipoEmisionID, XMLFileName, "
                 "TipoComprobante, Serie, Folio, Moneda, TipoCambio, FormaDePago, MetodoDePago, UsoCFDI, Version, "
                 "IVAReconstituida, DocumentID) VALUES (1, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'Vigente', 0, ?, ?, ?, ?, ?, "
                 "?, ?, ?, ?, ?, -1, 0)"),
          line(raw,
               "INSERT INTO docDocumentItemCFDiSAT (DocSATID, Cantidad, Unidad, NoIdentificacion, Descripcion, "
               "ValorUnitario, Importe, IVAPerc, IEPSPerc, ProductID, ExpenseTypeID, ClaveProdServ, ClaveUnidad, "
               "Descuento, IVATrasladado) VALUES (?, ?, ?, ?, ?, ?, ?, 0.16, 0, 0, 0, ?, ?, 0, ?)") {}
    Statement header;
    Statement line;
};

// The same work by hand (callgrind: --toggle-collect='*rawEveryFile*').
[[gnu::noinline]] void rawEveryFile(sqlite3* raw, RawStatements& statements, const std::vector<std::string>& paths) {
    Statement& header = statements.header;
    Statement& line = statements.line;
    for (const std::string& path : paths) {
        xmlDocPtr doc = xmlReadFile(path.c_str(), nullptr, XML_PARSE_NONET);
        xmlNodePtr root = xmlDocGetRootElement(doc);
        xmlNodePtr stamp = child(child(root, "Complemento"), "TimbreFiscalDigital");
        xmlNodePtr issuer = child(root, "Emisor");
        // The header and its concept rows share one transaction per file, with the write lock
        // taken at the start.
        sqlite3_exec(raw, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        header.text(1, attribute(stamp, "UUID"));
        header.text(2, attribute(stamp, "FechaTimbrado"));
        header.text(3, attribute(root, "Fecha"));
        header.number(4, attribute(root, "SubTotal"));
        header.number(5, attribute(root, "Total"));
        header.text(6, attribute(issuer, "Nombre"));
        header.text(7, attribute(issuer, "Rfc"));
        header.text(8, attribute(stamp, "RfcProvCertif"));
        header.text(9, attribute(child(root, "Receptor"), "Rfc"));
        header.text(10, fs::path(path).filename().string());
        header.text(11, attribute(root, "TipoDeComprobante"));
        header.text(12, attribute(root, "Serie"));
        header.text(13, attribute(root, "Folio"));
        header.text(14, attribute(root, "Moneda"));
        header.number(15, attribute(root, "TipoCambio"));
        header.text(16, attribute(root, "FormaPago"));
        header.text(17, attribute(root, "MetodoPago"));
        header.text(18, attribute(child(root, "Receptor"), "UsoCFDI"));
        header.text(19, attribute(root, "Version"));
        header.run();
        // Links the concepts to their header and must be read before the first concept insert
        // replaces it.
        const auto id = sqlite3_last_insert_rowid(raw);
        for (xmlNodePtr c = child(root, "Conceptos")->children; c; c = c->next) {
            if (c->type != XML_ELEMENT_NODE) continue;
            sqlite3_bind_int64(line.st, 1, id);
            line.number(2, attribute(c, "Cantidad"));
            line.text(3, attribute(c, "Unidad"));
            line.text(4, attribute(c, "NoIdentificacion"));
            line.text(5, attribute(c, "Descripcion"));
            line.number(6, attribute(c, "ValorUnitario"));
            line.number(7, attribute(c, "Importe"));
            line.text(8, attribute(c, "ClaveProdServ"));
            line.text(9, attribute(c, "ClaveUnidad"));
            // Takes the amount of the first Traslado in the concept. If any level of the path is
            // missing, the chain yields null, then an empty string, and 0 is stored.
            line.number(10, attribute(child(child(child(c, "Impuestos"), "Traslados"), "Traslado"), "Importe"));
            line.run();
        }
        sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
        // The tree can go now, because all values were copied out of it as strings.
        xmlFreeDoc(doc);
        const fs::path processed = folder() / "Procesado";
        fs::create_directories(processed);
        // The file is moved only after the commit, by copying and then removing it. Overwriting
        // matters from the second pass on: a copy left by an earlier pass would otherwise make
        // copy_file throw.
        fs::copy_file(path, processed / fs::path(path).filename(), fs::copy_options::overwrite_existing);
        fs::remove(path);
    }
}

void BM_RawParseAndInsert(benchmark::State& state) {
    bench::ModelDatabase database;
    sqlite3* raw = database.db->nativeHandle();
    // Declared after the database, so its statements are finalized before the connection is
    // closed.
    RawStatements statements(raw);
    for (auto _ : state) {
        state.PauseTiming();
        clearRegister(*database.db);
        const auto paths = placeFiles();
        state.ResumeTiming();
        rawEveryFile(raw, statements, paths);
    }
    state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(BM_RawParseAndInsert)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
