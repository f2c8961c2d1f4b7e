/*
 * Writes a file's concepts and their taxes into the SAT register, and holds the helpers for
 * inserting rows, storing dates and linking register rows. addConceptRows inserts each line
 * through insertSatRow and passes the new key to ConceptTaxRows, which collects the tax rows and
 * writes them after the last concept. No transaction is opened here, so a caller that needs all
 * the rows or none must hold one around the calls.
 */
#include "registration/SatRegisterRows.h"

#include <algorithm>
#include <map>

#include "cfdi/PartyRows.h"
#include "model/EngineAccess.h"
#include "model/clsDocument.h"
#include "model/clsDocumentItems.h"
#include "model/clsDocumentTaxDetails.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Values.h"
#include "runtime/Convert.h"
#include "runtime/DateTime.h"
#include "runtime/Text.h"

namespace registration {

using cfdi::party::cutOrNull;
using cfdi::party::textOrNull;

// Values are bound, but the table and column names go into the statement as they are, so they must
// be names fixed in the code and not data from a file.
std::int32_t insertSatRow(engine::DataLayer& db, std::string_view table, const SatColumns& columns) {
    // The text is written in one buffer: the register writes tens of rows per file.
    std::string sql;
    sql.reserve(32 + table.size() + columns.size() * 24);
    sql += "INSERT INTO ";
    sql += table;
    sql += " (";
    engine::Params params;
    params.reserve(columns.size());
    for (const auto& [name, value] : columns) {
        // params doubles as the first-column flag: it is still empty only before the first value
        // is pushed, so the push must stay after this test.
        if (!params.empty()) sql += ", ";
        sql += name;
        params.push_back(value);
    }
    sql += ") VALUES (";
    for (std::size_t i = 0; i < columns.size(); ++i) sql += i ? ", ?" : "?";
    sql += ')';
    db.ExecuteNonQuery(sql, params);
    // Has to be read straight after the insert, before another one on this connection replaces it.
    return static_cast<std::int32_t>(db.lastInsertId());
}

namespace {

// "key - text" of a SAT catalogue, the key alone (with " - ") when the catalogue lacks it; each
// key is looked up once per file.
class SatCatalogueText {
public:
    // Only the pointers are kept, so column and table must outlive the object; the callers pass
    // literals.
    SatCatalogueText(engine::DataLayer& db, const char* column, const char* table)
        : db_(db), column_(column), table_(table) {}
    std::string operator()(const std::string& key) {
        auto it = known_.find(key);
        // The outcome is kept even when the catalogue lacks the key, so an unknown key is not
        // queried again either.
        if (it == known_.end())
            it = known_.emplace(key, engine::textOf(db_.DLookup(column_, table_, "Clave=?", {rt::Variant(key)}))).first;
        return key + " - " + it->second;
    }

private:
    engine::DataLayer& db_;
    const char* column_;
    const char* table_;
    std::map<std::string, std::string> known_;
};

struct TaxSums {
    double ivaTransferred = 0, iepsTransferred = 0, isrWithheld = 0, ivaWithheld = 0, iepsWithheld = 0;
};

// Adds up the amounts by tax code: 001 is ISR, 002 IVA and 003 IEPS. A code without a branch here,
// such as a transferred 001, is left out of the sums but still gets its own row through
// ConceptTaxRows.
TaxSums taxSumsOf(model::clsDocumentItem& line) {
    TaxSums s;
    for (const auto& t : *line.ImpuestosTrasladados()) {
        if (t->Impuesto == "002")
            s.ivaTransferred += t->Importe;
        else if (t->Impuesto == "003")
            s.iepsTransferred += t->Importe;
    }
    for (const auto& t : *line.ImpuestosRetenidos()) {
        if (t->Impuesto == "001")
            s.isrWithheld += t->Importe;
        else if (t->Impuesto == "002")
            s.ivaWithheld += t->Importe;
        else if (t->Impuesto == "003")
            s.iepsWithheld += t->Importe;
    }
    return s;
}

// Applied to finished sums and not to single amounts: 0.004 + 0.004 is stored as 0.01, while
// rounding each part first would give 0.
rt::Variant cents(double x) { return rt::Variant(engine::roundValue(x, 2)); }

// The tax rows of a file's concepts, written together once every concept has its key: several
// rows to a statement, in the order they were added.
class ConceptTaxRows {
public:
    explicit ConceptTaxRows(engine::DataLayer& db) : db_(db) {}

    // Every transfer, then every retention of the concept, as the file writes it: code, factor
    // type, rate, base and amount, whatever the code or rate (the concept's columns name only some).
    void add(std::int32_t DocSATID, std::int32_t ItemID, model::clsDocumentItem& line) {
        for (const bool retention : {false, true}) {
            const auto taxes = retention ? line.ImpuestosRetenidos() : line.ImpuestosTrasladados();
            for (const auto& t : *taxes) {
                // These eight values must follow the order of the column list in write(), and
                // their number must equal kColumns, since write() cuts the flat list into rows by
                // that count.
                values_.emplace_back(DocSATID);
                values_.emplace_back(ItemID);
                values_.push_back(textOrNull(t->Impuesto));
                values_.push_back(textOrNull(t->TipoFactor));
                values_.emplace_back(t->TasaOCuota);
                values_.emplace_back(t->Base);
                values_.emplace_back(t->Importe);
                values_.push_back(storedBool(retention));
            }
        }
    }

    // Writes the rows added, up to kRowsPerStatement to a statement (so that a file of many
    // concepts stays within the databases' limits on bound values and a few statement texts serve
    // every file).
    void write() {
        const std::size_t rows = values_.size() / kColumns;
        // 150 rows make three statements, of 64, 64 and 22 rows. With no rows the loop does not
        // run and nothing is sent.
        for (std::size_t first = 0; first < rows; first += kRowsPerStatement) {
            const std::size_t count = std::min(kRowsPerStatement, rows - first);
            std::string sql = "INSERT INTO ";
            // 26 is the length of one further group, ", (?, ?, ?, ?, ?, ?, ?, ?)"; the 128 covers
            // the text before the groups.
            sql.reserve(128 + count * 26);
            sql += kSatConceptTaxTable;
            sql += " (DocSATID, ItemID, Impuesto, TipoFactor, TasaOCuota, Base, Importe, Retencion) VALUES ";
            for (std::size_t i = 0; i < count; ++i)
                sql += i ? ", (?, ?, ?, ?, ?, ?, ?, ?)" : "(?, ?, ?, ?, ?, ?, ?, ?)";
            const auto from = values_.begin() + static_cast<std::ptrdiff_t>(first * kColumns);
            db_.ExecuteNonQuery(sql, engine::Params(from, from + static_cast<std::ptrdiff_t>(count * kColumns)));
        }
        // Emptied so that a second call does not insert the same rows again.
        values_.clear();
    }

private:
    static constexpr std::size_t kColumns = 8;
    // At eight columns a full statement binds 512 values; adding a column raises that number too.
    static constexpr std::size_t kRowsPerStatement = 64;
    engine::DataLayer& db_;
    engine::Params values_;
};

}  // namespace

// When taxesKnown is false the percentage columns are stored as 0. The tax amounts of a Received33
// concept and the separate tax rows do not depend on it.
void addConceptRows(engine::DataLayer& db, std::int32_t DocSATID, model::clsDocument& doc, ConceptStyle style,
                    bool taxesKnown) {
    SatCatalogueText productText(db, "Descripcion", "engRefClaveProdServ");
    SatCatalogueText unitText(db, "Nombre", "engRefClaveUnidad");
    ConceptTaxRows taxRows(db);
    for (const auto& line : *doc.DocumentItems()) {
        rt::Variant description = cutOrNull(line->Description, kSatDescriptionWidth);
        // Only issued concepts get the substitute text; in the other styles a missing description
        // stays Null.
        if (style == ConceptStyle::Issued && description.isNull()) description = rt::Variant("(Sin Descripción)");
        SatColumns columns{
            {"DocSATID", rt::Variant(DocSATID)},
            {"Cantidad", rt::Variant(line->Quantity)},
            {"Unidad", textOrNull(line->Unit)},
            {"NoIdentificacion", textOrNull(line->ProductKey)},
            {"Descripcion", description},
            {"ValorUnitario", rt::Variant(line->UnitPrice)},
            {"Importe", rt::Variant(line->Total)},
            {"IVAPerc", rt::Variant(taxesKnown ? line->TaxPerc : 0.0)},
            {"IEPSPerc", rt::Variant(taxesKnown ? line->IEPSPerc : 0.0)},
            // Nothing assigned yet; 0 (not Null) so that the products' propagation takes them.
            {"ProductID", rt::Variant(std::int32_t{0})},
            {"ExpenseTypeID", rt::Variant(std::int32_t{0})},
        };
        if (style == ConceptStyle::Issued) {
            columns.emplace_back("IVARetenidoPerc", rt::Variant(taxesKnown ? line->IVARetenidoPerc : 0.0));
            columns.emplace_back("ISRRetenidoPerc", rt::Variant(taxesKnown ? line->ISRRetenidoPerc : 0.0));
        }
        if (style == ConceptStyle::Received33) {
            // Summed from the line's own tax entries, not worked out from its percentages.
            const TaxSums sums = taxSumsOf(*line);
            columns.emplace_back("ClaveProdServ", rt::Variant(productText(line->ClaveProdServ)));
            columns.emplace_back("ClaveUnidad", rt::Variant(unitText(line->ClaveUnidad)));
            columns.emplace_back("Descuento", rt::Variant(line->Descuento));
            columns.emplace_back("IVATrasladado", cents(sums.ivaTransferred));
            columns.emplace_back("IEPSTrasladado", cents(sums.iepsTransferred));
            columns.emplace_back("ISRRetenido", cents(sums.isrWithheld));
            columns.emplace_back("IVARetenido", cents(sums.ivaWithheld));
            columns.emplace_back("IEPSRetenido", cents(sums.iepsWithheld));
        }
        const std::int32_t ItemID = insertSatRow(db, kSatConceptTable, columns);
        // Needs the key just returned by the insert, which ties each tax row to its concept.
        taxRows.add(DocSATID, ItemID, *line);
    }
    // Runs once after the loop, so if a concept fails to insert, no tax row of the file has been
    // written.
    taxRows.write();
}

// Null, empty and blank dates all become Null. A text such as "2024-05-01T10:20:30" has its "T"
// replaced by a space before it is converted; other types go to the conversion directly.
rt::Variant satTimestamp(const rt::Variant& date) {
    if (date.isNull() || date.isEmpty()) return rt::Variant::null();
    if (date.type() == rt::VarType::String) {
        const std::string text = rt::Replace(rt::CStr(date), "T", " ");
        if (text.find_first_not_of(' ') == std::string::npos) return rt::Variant::null();
        return engine::GetFormatedDateValue(rt::Variant(text));
    }
    return engine::GetFormatedDateValue(date);
}

rt::Variant satDate(const rt::Variant& date) {
    rt::Variant stamp = satTimestamp(date);
    if (stamp.isNull()) return stamp;
    // The first ten characters of the stored form are the date: "2024-05-01 10:20:30" gives
    // "2024-05-01".
    return rt::Variant(engine::textOf(stamp).substr(0, 10));
}

// The UUID takes precedence and links each row that carries it; DocSATID is used only when the
// UUID is empty. With neither, nothing is updated. For a payment row, id is the operation's id and
// not a document's.
void linkRegisterRows(engine::DataLayer& db, const std::string& uuid, std::int32_t DocSATID, std::int32_t id) {
    if (!uuid.empty())
        db.ExecuteNonQuery("UPDATE docDocumentCFDiSAT SET DocumentID=? WHERE UUID=?",
                           {rt::Variant(id), rt::Variant(uuid)});
    else if (DocSATID > 0)
        db.ExecuteNonQuery("UPDATE docDocumentCFDiSAT SET DocumentID=? WHERE DocSATID=?",
                           {rt::Variant(id), rt::Variant(DocSATID)});
}

rt::Variant storedNow() { return model::engineFormattedDate(rt::Variant::date(rt::Now())); }

}  // namespace registration
