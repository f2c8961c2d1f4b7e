/*
 * Records which import declarations cover the lines of a customer document, and the text each line
 * shows for them. One engine setting chooses between two ways: giving uncovered invoice lines the
 * oldest declarations still available, or replacing the document's records with what the
 * justification views return. Both write the same two tables, docProductImportDocumentDetail for
 * the quantities and docProductImportInvoiceItem for the texts. The entry function runs the chosen
 * way inside one transaction, so the two tables change together. Documents of other kinds are left
 * as they are.
 */
#include "editor/JustificarPedimentos.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "model/DocumentKinds.h"
#include "model/EngineAccess.h"
#include "model/RecordStore.h"
#include "platform/engine/CatalogueIds.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "runtime/Error.h"

namespace editor {

namespace {

using model::RecordsetGuard;

// Quantities are doubles, so sums and differences can miss by a tiny amount. Without this margin a
// remainder such as 0.0000001 would claim a declaration of its own.
constexpr double kQuantityTolerance = 1e-6;

void appendListed(std::string& list, const std::string& item) {
    if (!list.empty()) list += ", ";
    list += item;
}

// A line without text is stored as Null, not as "".
rt::Variant textOrNull(const std::string& text) { return text.empty() ? rt::Variant::null() : rt::Variant(text); }

struct DocumentKind {
    std::int32_t DocumentTypeID = 0;
    std::int32_t DocRecipientID = 0;
};

// Gives 0 for both ids when the document does not exist; the callers compare them with the kinds
// they handle.
DocumentKind kindOf(engine::DataLayer& db, std::int32_t documentID) {
    RecordsetGuard row{db, db.GetRecordset("SELECT DocumentTypeID, DocRecipientID FROM docDocument WHERE DocumentID=?",
                                           {rt::Variant(documentID)})};
    if (row->eof()) return {};
    return {engine::toId(row->value(0)), engine::toId(row->value(1))};
}

// A line still to be covered, copied out of the recordset so that the reading is finished before
// the assignment starts writing.
struct OpenLine {
    std::int32_t DocumentItemID = 0;
    std::int32_t ProductID = 0;
    double Quantity = 0;
};

// First in, first out: every live line without assignment rows takes the declarations still
// available for its product, oldest first, until its quantity is covered.
void assignOldestFirst(engine::DataLayer& db, std::int32_t documentID) {
    const DocumentKind kind = kindOf(db, documentID);
    // This way serves customer invoices only, a narrower choice than the range rebuildFromViews()
    // accepts.
    if (kind.DocumentTypeID != model::DocKind::Invoice || kind.DocRecipientID != model::Recipient::Customer) return;

    std::vector<OpenLine> lines;
    {
        // The left join with ID Is Null keeps just the lines that have no assignment row. Running
        // the function again therefore leaves covered lines alone, including those covered only in
        // part.
        RecordsetGuard rs{
            db,
            db.GetRecordset("SELECT docDocumentItem.DocumentItemID, docDocumentItem.ProductID, "
                            "docDocumentItem.Quantity FROM docDocumentItem LEFT JOIN docProductImportDocumentDetail "
                            "ON docDocumentItem.DocumentItemID = docProductImportDocumentDetail.DocumentItemID "
                            "WHERE docDocumentItem.DocumentID=? AND docDocumentItem.DeletedOn Is Null AND "
                            "docProductImportDocumentDetail.ID Is Null ORDER BY docDocumentItem.ProductID",
                            {rt::Variant(documentID)})};
        for (; !rs->eof(); rs->MoveNext())
            lines.push_back({engine::toId(rs->value(0)), engine::toId(rs->value(1)), engine::toNumber(rs->value(2))});
    }
    if (lines.empty()) return;
    db.ExecuteNonQuery("UPDATE docProductImportInvoiceItem SET Pedimentos=Null WHERE DocumentID=? AND DocumentItemID=?",
                       {rt::Variant(documentID), rt::Variant(lines.front().DocumentItemID)});

    std::vector<std::pair<std::int32_t, double>> available;
    for (const OpenLine& line : lines) {
        double remaining = line.Quantity;
        // A line of nothing (or less) takes nothing: a row of 0 or a negative one would claim a
        // declaration for no goods.
        if (remaining <= kQuantityTolerance) continue;
        // The availability is read again for each line, after the rows of the lines before it have
        // been inserted, instead of being kept from one line to the next.
        available.clear();
        {
            RecordsetGuard rs{db,
                              db.GetRecordset("SELECT ProductImportID, QtyAvailable FROM vwQTVPedimentoQtyAvailable "
                                              "WHERE QtyAvailable>0 AND ProductID=? ORDER BY DateDocument",
                                              {rt::Variant(line.ProductID)})};
            for (; !rs->eof(); rs->MoveNext())
                available.emplace_back(engine::toId(rs->value(0)), engine::toNumber(rs->value(1)));
        }
        // With nothing available the line gets neither an assignment row nor a text, so a later
        // run picks it up again.
        if (available.empty()) continue;

        std::string numbers;
        // Takes from each declaration what the line still needs. For a line of 12 with
        // declarations of 5 and 10, the first gives 5 and leaves 7; the second covers those 7,
        // `remaining` becomes 0 and the loop ends with rows of 5 and 7. If the declarations run
        // out first, only the part they cover is recorded.
        for (const auto& [importID, quantity] : available) {
            double assigned = quantity;
            if (remaining <= quantity + kQuantityTolerance) {
                assigned = remaining;
                // Set to exactly 0, so the test that ends the loop can compare without a margin.
                // The other branch always leaves more than the tolerance.
                remaining = 0;
            } else {
                remaining -= quantity;
            }
            db.ExecuteNonQuery(
                "INSERT INTO docProductImportDocumentDetail (DocumentID, DocumentItemID, ProductImportID, "
                "Quantity) VALUES (?, ?, ?, ?)",
                {rt::Variant(documentID), rt::Variant(line.DocumentItemID), rt::Variant(importID),
                 rt::Variant(assigned)});
            appendListed(numbers, engine::textOf(db.DLookup("ProductImportNumber", "docProductImport",
                                                            "ProductImportID=?", {rt::Variant(importID)})));
            if (remaining == 0) break;
        }
        // The line's text goes on from what it holds.
        const rt::Variant key[] = {rt::Variant(documentID), rt::Variant(line.DocumentItemID)};
        RecordsetGuard text{db, db.GetRecordset("SELECT Pedimentos FROM docProductImportInvoiceItem WHERE DocumentID=? "
                                                "AND DocumentItemID=?",
                                                {key[0], key[1]})};
        // There may be no text record for the line yet, so one is inserted; otherwise the new
        // numbers are added after the existing ones, as in "A" and "B, C" giving "A, B, C".
        if (text->eof()) {
            db.ExecuteNonQuery(
                "INSERT INTO docProductImportInvoiceItem (DocumentID, DocumentItemID, Pedimentos) VALUES "
                "(?, ?, ?)",
                {key[0], key[1], textOrNull(numbers)});
        } else {
            std::string current = engine::textOf(text->value(0));
            appendListed(current, numbers);
            db.ExecuteNonQuery(
                "UPDATE docProductImportInvoiceItem SET Pedimentos=? WHERE DocumentID=? AND "
                "DocumentItemID=?",
                {textOrNull(current), key[0], key[1]});
        }
    }
}

// One declaration of one line as the views return it; a line covered by several declarations has
// several of these in a row.
struct JustifiedRow {
    std::int32_t DocumentItemID = 0;
    std::int32_t ProductImportID = 0;
    std::string ProductImportNumber;
    std::string ClavePedimento;
    double QuantityImport = 0;
};

// The document's assignment and per-line texts replaced by what the justification views derive.
void rebuildFromViews(engine::DataLayer& db, std::int32_t documentID) {
    // Accepts the document kinds from Invoice to LeaseReceipt by their numeric order, for
    // customers only. A kind whose number lies between the two is included without being named
    // here.
    const DocumentKind kind = kindOf(db, documentID);
    if (kind.DocumentTypeID < model::DocKind::Invoice || kind.DocumentTypeID > model::DocKind::LeaseReceipt ||
        kind.DocRecipientID != model::Recipient::Customer)
        return;
    const rt::Variant id(documentID);
    // A stamped document keeps the assignment it was stamped with.
    if (engine::toNumber(db.DLookup("CFDStatusID", "docDocumentCFD", "DocumentID=?", {id})) ==
        engine::cfdStatus::kStamped)
        return;

    // The StockAffectation parameter of the document's module chooses the view: 0 reads the first
    // one, any other value the second. Both must supply the same columns, since one loop reads
    // them.
    const double stockAffectation = engine::toNumber(db.ExecuteScalar(
        "SELECT engModuleParameter.Value FROM docDocument INNER JOIN engModuleParameter ON docDocument.ModuleID = "
        "engModuleParameter.ModuleID WHERE engModuleParameter.ParameterKey='StockAffectation' AND "
        "docDocument.DocumentID=?",
        {id}));
    // All rows are read before the first DELETE, so emptying the tables cannot change a result
    // still being read.
    std::vector<JustifiedRow> rows;
    {
        RecordsetGuard rs{
            db, db.GetRecordset(stockAffectation == 0 ? "SELECT * FROM vwQTVProductImportInvoiceJustification WHERE "
                                                        "DocumentID=? ORDER BY DocumentItemID"
                                                      : "SELECT * FROM vwQTVProductImportInvoiceJustification2 WHERE "
                                                        "DocumentID=? ORDER BY DocumentItemID",
                                {id})};
        for (; !rs->eof(); rs->MoveNext())
            rows.push_back({engine::toId(rs->value("DocumentItemID")), engine::toId(rs->value("ProductImportID")),
                            engine::textOf(rs->value("ProductImportNumber")),
                            engine::textOf(rs->value("ClavePedimento")),
                            engine::toNumber(rs->value("QuantityImport"))});
    }

    // Old texts go even when the views return no rows; the document then ends with no texts and,
    // after the second DELETE, no assignments.
    db.ExecuteNonQuery("DELETE FROM docProductImportInvoiceItem WHERE DocumentID=?", {id});
    // Groups consecutive rows of one line into a single text record. This relies on the ORDER BY
    // DocumentItemID of the query: unsorted rows would give the same line several records. The
    // inner loop moves `i` on, so the outer one has no step of its own.
    for (std::size_t i = 0; i < rows.size();) {
        const std::int32_t item = rows[i].DocumentItemID;
        std::string numbers;
        std::string patents;
        for (; i < rows.size() && rows[i].DocumentItemID == item; ++i) {
            appendListed(numbers, rows[i].ProductImportNumber);
            // The customs agent's patent: characters 9 to 12 of the full declaration key.
            const std::string& key = rows[i].ClavePedimento;
            // Shorter keys add no patent, so the two lists can differ in length and their
            // positions need not match. A key "ABCDEFGHIJKLM" of 13 characters gives "IJKL".
            if (key.size() >= 13) appendListed(patents, key.substr(8, 4));
        }
        db.ExecuteNonQuery(
            "INSERT INTO docProductImportInvoiceItem (DocumentID, DocumentItemID, Pedimentos, Patentes) "
            "VALUES (?, ?, ?, ?)",
            {id, rt::Variant(item), textOrNull(numbers), textOrNull(patents)});
    }
    db.ExecuteNonQuery("DELETE FROM docProductImportDocumentDetail WHERE DocumentID=?", {id});
    // Here each declaration keeps a row of its own, unlike the joined texts above. The quantity is
    // stored without its sign, so -4 from the view becomes 4.
    for (const JustifiedRow& r : rows)
        db.ExecuteNonQuery(
            "INSERT INTO docProductImportDocumentDetail (DocumentID, DocumentItemID, ProductImportID, "
            "Quantity) VALUES (?, ?, ?, ?)",
            {id, rt::Variant(r.DocumentItemID), rt::Variant(r.ProductImportID),
             rt::Variant(std::fabs(r.QuantityImport))});
}

}  // namespace

// Does nothing when import declarations are not in use. Otherwise it must be given a saved
// document, because both ways read the document and its lines from the database and not from the
// editor.
void JustificarPedimentos(std::int32_t DocumentID, bool UseProductImport) {
    if (!UseProductImport) return;
    try {
        engine::DataLayer& db = model::dataLayer();
        engine::Transaction unit(db);
        // "2" selects the oldest-first assignment; any other value, an empty one included, selects
        // the rebuild from the views.
        if (model::engineDefaultValue("PedimentoProcess") == "2")
            assignOldestFirst(db, DocumentID);
        else
            rebuildFromViews(db, DocumentID);
        // Reached only when the chosen way has returned, so an exception halfway skips the commit
        // and goes on to the handler. A document that was passed over commits without changes.
        unit.commit();
    } catch (const std::exception& e) {
        rt::raiseAs(e, "JustificarPedimentos");
    }
}

}  // namespace editor
