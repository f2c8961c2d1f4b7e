/*
 * Stores a document's tax lines and derives its two summary rows from them. A full save deletes
 * the document's rows, inserts the list afresh and then writes the summaries, all in one
 * transaction. The order matters: the named groups are summed by SQL from the rows just inserted,
 * while the sums by kind come from the list in memory. The functions for a single line work on its
 * row by key and leave the summaries as they were.
 */
#include "model/DocumentTaxLines.h"

#include <utility>
#include <vector>

#include "model/EngineAccess.h"
#include "model/RecordStore.h"
#include "model/clsDocumentTaxDetail.h"
#include "model/clsDocumentTaxDetails.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/LineTaxCatalogue.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "runtime/Convert.h"
#include "runtime/Text.h"

namespace model {

namespace {

constexpr const char* kDocumentTaxLinesTable = "docDocumentTaxDetail";
constexpr const char* kDocumentTaxLinesKey = "DocumentTaxDetailID";

// One group of stored tax lines. Region 0 counts as federal, 1 as local and 2 as other; a
// different region keeps its named column but enters none of the three totals.
struct TaxGroup {
    rt::Variant name;
    double amount = 0;
    std::int32_t region = 0;
};

// TaxItemID is part of the grouping, so two tax items sharing a name stay two groups. Its order
// also decides which groups get the named columns. Values are read by position, so the SELECT list
// and the indexes 0 to 2 must change together.
std::vector<TaxGroup> storedGroups(std::int32_t documentID) {
    std::vector<TaxGroup> groups;
    RecordsetGuard q = openQuery(
        "SELECT TaxName, Sum(Amount) AS TaxAmount, RegionalTaxID From docDocumentTaxDetail Where DocumentID = ?"
        " GROUP BY TaxName, TaxItemID, RegionalTaxID ORDER BY TaxItemID",
        {rt::Variant(documentID)});
    while (!q->eof()) {
        groups.push_back({q->value(0), engine::toNumber(q->value(1)), rt::CLng(engine::getValue(q->value(2)))});
        q->MoveNext();
    }
    return groups;
}

// Writes one summary row of the document: updated when the table holds one, else added. The
// summary tables have no key of their own, so the row is reached by its DocumentID.
void writeSummaryRow(engine::DataLayer& db, const std::string& table, std::int32_t documentID,
                     const std::vector<std::pair<std::string, rt::Variant>>& values) {
    // Parameters are bound by position: the UPDATE takes the values first and DocumentID last, the
    // INSERT takes DocumentID first.
    engine::Params params;
    const bool exists = rt::CLng(db.ExecuteScalar("SELECT Count(*) FROM " + table + " WHERE DocumentID=?",
                                                  {rt::Variant(documentID)})) > 0;
    std::string sql;
    if (exists) {
        sql = "UPDATE " + table + " SET ";
        for (std::size_t i = 0; i < values.size(); ++i) {
            // Table and column names go into the SQL text as they are, so callers must pass fixed
            // names; only the values are bound.
            sql += (i ? ", " : "") + values[i].first + " = ?";
            params.push_back(values[i].second);
        }
        sql += " WHERE DocumentID = ?";
        params.push_back(rt::Variant(documentID));
    } else {
        std::string names = "DocumentID", marks = "?";
        params.push_back(rt::Variant(documentID));
        for (const auto& [name, value] : values) {
            names += ", " + name;
            marks += ", ?";
            params.push_back(value);
        }
        sql = "INSERT INTO " + table + " (" + names + ") VALUES (" + marks + ")";
    }
    db.ExecuteNonQuery(sql, params);
}

void writeTaxSum(engine::DataLayer& db, std::int32_t documentID, std::int16_t decimals) {
    const std::vector<TaxGroup> groups = storedGroups(documentID);
    // A document without taxes needs no summary row; one left from an earlier save is cleared,
    // so a group that went away leaves nothing behind.
    if (groups.empty() && rt::CLng(db.ExecuteScalar("SELECT Count(*) FROM docDocumentTaxSum WHERE DocumentID=?",
                                                    {rt::Variant(documentID)})) == 0)
        return;
    // Starts with every name null and every amount zero, so an update also clears columns that an
    // earlier save filled. Names take indexes 0 to 9 and amounts 10 to 19: group 3 goes to 2 and
    // 12.
    std::vector<std::pair<std::string, rt::Variant>> values;
    for (int i = 1; i <= kTaxSumGroups; ++i) values.emplace_back("TaxName" + std::to_string(i), rt::Variant::null());
    for (int i = 1; i <= kTaxSumGroups; ++i) values.emplace_back("TaxAmount" + std::to_string(i), rt::Variant(0.0));
    double federal = 0, local = 0, other = 0;
    int i = 0;
    for (const TaxGroup& g : groups) {
        ++i;
        // Rounded per group before adding, so the totals match the amounts shown: with 2 decimals,
        // two groups of 1.004 total 2.00, not 2.01.
        const double amount = engine::roundValue(g.amount, decimals);
        if (i <= kTaxSumGroups) {
            values[static_cast<std::size_t>(i - 1)].second = g.name;
            values[static_cast<std::size_t>(kTaxSumGroups + i - 1)].second = rt::Variant(amount);
        } else {
            currentEngine().WriteToLog("docDocumentTaxSum: el documento " + std::to_string(documentID) +
                                       " tiene más de " + std::to_string(kTaxSumGroups) +
                                       " impuestos; sin columna para el grupo " + std::to_string(i) + " (" +
                                       g.name.toString() + " " + rt::CStr(rt::Variant(amount)) + ")");
        }
        // Outside the column check above, so a group without a column still counts here.
        if (g.region == 0)
            federal += amount;
        else if (g.region == 1)
            local += amount;
        else if (g.region == 2)
            other += amount;
    }
    values.emplace_back("TotalFederal", rt::Variant(federal));
    values.emplace_back("TotalLocal", rt::Variant(local));
    values.emplace_back("TotalOtro", rt::Variant(other));
    writeSummaryRow(db, "docDocumentTaxSum", documentID, values);
}

// Adds the raw amounts and rounds once per column, so two IVA lines of 1.004 give 2.01 at 2
// decimals. The kind must match exactly, capitals included, or the amount goes to OTRO. An empty
// list still writes a row, of zeros.
void writeTaxByKind(engine::DataLayer& db, const clsDocumentTaxDetails& list, std::int32_t documentID,
                    std::int16_t decimals) {
    double ivaT = 0, ivaR = 0, isrR = 0, iepsT = 0, iepsR = 0, otro = 0;
    for (const auto& line : list) {
        const std::string& kind = line->TaxTypeName;
        if (kind == "IVA")
            (line->Retention ? ivaR : ivaT) += line->Amount;
        else if (kind == "ISR")
            isrR += line->Amount;
        else if (kind == "IEPS")
            (line->Retention ? iepsR : iepsT) += line->Amount;
        else
            otro += line->Amount;
    }
    writeSummaryRow(db, "docDocumentTax", documentID,
                    {{"IVA_T", rt::Variant(engine::roundValue(ivaT, decimals))},
                     {"IVA_R", rt::Variant(engine::roundValue(ivaR, decimals))},
                     {"ISR_R", rt::Variant(engine::roundValue(isrR, decimals))},
                     {"IEPS_T", rt::Variant(engine::roundValue(iepsT, decimals))},
                     {"IEPS_R", rt::Variant(engine::roundValue(iepsR, decimals))},
                     {"OTRO", rt::Variant(engine::roundValue(otro, decimals))}});
}

}  // namespace

// The rate is tested first, so a line with both a rate and a quota is keyed by its rate. The quota
// is TaxAmount, not the computed Amount.
std::string taxDetailKey(const clsDocumentTaxDetail& line) {
    if (line.TaxPerc != 0) return line.TaxName + rt::CStr(rt::Variant(line.TaxPerc));
    if (line.TaxAmount != 0) return line.TaxName + rt::CStr(rt::Variant(line.TaxAmount));
    if (engine::namesExemption(line.TaxTypeName)) return line.TaxName + "Exento";
    return line.TaxName + "0";
}

// Checks that the row still exists, because updating a vanished one would store nothing; an id of
// 0 makes saveRecord insert. The line takes the new key only after saveRecord returns, so a
// failure leaves its old id.
void saveTaxDetail(clsDocumentTaxDetail& line) {
    std::int32_t id = line.DocumentTaxDetailID;
    if (id > 0 && dataLayer()
                          .ExecuteScalar("SELECT Count(*) FROM docDocumentTaxDetail WHERE DocumentTaxDetailID = ?",
                                         {rt::Variant(id)})
                          .toLong() == 0)
        id = 0;
    line.DocumentTaxDetailID = saveRecord(line, kDocumentTaxLinesTable, kDocumentTaxLinesKey, id);
}

void loadTaxDetail(clsDocumentTaxDetail& line) {
    loadRecord(line, kDocumentTaxLinesTable, kDocumentTaxLinesKey, line.DocumentTaxDetailID);
}

void deleteTaxDetail(const clsDocumentTaxDetail& line) {
    deleteRecord(kDocumentTaxLinesTable, kDocumentTaxLinesKey, line.DocumentTaxDetailID);
}

void loadTaxDetails(clsDocumentTaxDetails& list, std::int32_t documentID) {
    if (documentID <= 0) return;
    loadList<clsDocumentTaxDetail>(list, "SELECT * FROM docDocumentTaxDetail WHERE DocumentID = ?",
                                   {rt::Variant(documentID)}, kDocumentTaxLinesKey);
}

void saveTaxDetails(clsDocumentTaxDetails& list, std::int32_t documentID, std::int16_t decimals) {
    engine::DataLayer& db = dataLayer();
    // Holds the ids in list order, outside the try so the handler can reach them. They are put
    // back by position, so the list must not be reordered or resized during the save.
    std::vector<std::pair<std::int32_t, std::int32_t>> kept;
    for (const auto& line : list) kept.emplace_back(line->DocumentTaxDetailID, line->DocumentID);
    try {
        // Declared inside the try, so it is destroyed, and rolls back, before the handler runs.
        engine::Transaction tx(db);
        db.ExecuteNonQuery("DELETE FROM docDocumentTaxDetail WHERE DocumentID = ?", {rt::Variant(documentID)});
        for (const auto& line : list) {
            line->DocumentID = documentID;
            // The document's rows are gone: every line is stored afresh.
            line->DocumentTaxDetailID = saveRecord(*line, kDocumentTaxLinesTable, kDocumentTaxLinesKey, 0);
        }
        if (currentEngine().TableExists("docDocumentTaxSum")) {
            writeTaxSum(db, documentID, decimals);
            writeTaxByKind(db, list, documentID, decimals);
        }
        tx.commit();
    } catch (...) {
        // The keys given out above belong to rows that were rolled back; without this the lines
        // would point at rows that do not exist.
        std::size_t i = 0;
        for (const auto& line : list) {
            line->DocumentTaxDetailID = kept[i].first;
            line->DocumentID = kept[i].second;
            ++i;
        }
        throw;
    }
}

// The lines keep their DocumentTaxDetailID; if one is passed to saveTaxDetail later, its row is
// found missing and a new one is inserted.
void removeDeletedTaxDetails(const clsDocumentTaxDetails& list) {
    engine::Transaction tx(dataLayer());
    for (const auto& line : list) deleteTaxDetail(*line);
    tx.commit();
}

}  // namespace model
