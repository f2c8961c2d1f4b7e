/*
 * Finds whether a sale already has a live invoice for a recipient, and words the answer in
 * Spanish. The search starts with the document itself, goes on to what was made from it, then to
 * other documents made from its sources, and last to those sources; the first stage with a match
 * decides. ChainWalk follows the links between documents in both directions, and liveInvoices
 * filters the ids it returns. When one instalment is being invoiced, the invoices of the other
 * instalments are set aside before the second stage answers.
 */
#include "model/SaleInvoice.h"

#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "model/RecordStore.h"
#include "platform/engine/CatalogueIds.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/DocumentReference.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "runtime/Text.h"

namespace model {

namespace {

using Ids = std::set<std::int32_t>;

// Ids go into statements as numbers, in batches that keep each statement short.
constexpr std::size_t kBatch = 400;
// A chain is a handful of documents; the bound only keeps damaged links from running on.
constexpr std::size_t kMostDocuments = 20000;

// Joins ids with commas in ascending order, at most kBatch to a text: 401 ids give one list of 400
// and one of 1. An empty set gives no list, so callers that loop over the result run no query and
// never send an empty IN ().
std::vector<std::string> inLists(const Ids& ids) {
    std::vector<std::string> out;
    std::string list;
    std::size_t n = 0;
    for (const std::int32_t id : ids) {
        if (!list.empty()) list += ',';
        list += std::to_string(id);
        if (++n == kBatch) {
            out.push_back(std::move(list));
            list.clear();
            n = 0;
        }
    }
    if (!list.empty()) out.push_back(std::move(list));
    return out;
}

using Links = std::vector<std::pair<std::int32_t, std::int32_t>>;

// The (document, linked document) pairs of `sql`, "@" standing for the documents' ids.
void linksOf(engine::DataLayer& db, const std::string& sql, const Ids& of, Links& out) {
    // Each batch fills a fresh copy of sql, since the placeholder is gone once replaced. Only the
    // first "@" is replaced, and a statement without one makes replace throw. Pairs are appended,
    // so several statements can gather into the same out.
    for (const std::string& list : inLists(of)) {
        std::string text = sql;
        text.replace(text.find('@'), 1, list);
        RecordsetGuard rs{db, db.GetRecordset(text)};
        engine::requireOpen(db, rs.rs);
        for (; !rs->eof(); rs->MoveNext())
            out.emplace_back(engine::toId(engine::getValue(rs->value(0))),
                             engine::toId(engine::getValue(rs->value(1))));
    }
}

// Walks the links between documents one level at a time. One instance should serve a whole search,
// because the modules it has looked up are kept for later steps in either direction.
class ChainWalk {
public:
    explicit ChainWalk(engine::DataLayer& db) : db_(db) {}

    // The documents the given ones were made from.
    Ids parentsOf(const Ids& of) {
        // Four kinds of link lead to a source: the document's own source, a document naming it as
        // destination, the source of an undeleted item, and an agenda row paid with it. Each
        // statement must select the given document first and the linked one second, because
        // followed returns the second.
        Links links;
        linksOf(db_, "SELECT DocumentID, SourceDocumentID FROM docDocument WHERE DocumentID IN (@)", of, links);
        linksOf(db_, "SELECT DestinationDocumentID, DocumentID FROM docDocument WHERE DestinationDocumentID IN (@)", of,
                links);
        linksOf(db_,
                "SELECT DocumentID, SourceDocumentID FROM docDocumentItem WHERE DocumentID IN (@) AND DeletedOn Is "
                "Null",
                of, links);
        linksOf(db_,
                "SELECT PaidWithDocumentID, DocumentID FROM docDocumentPaymentAgenda WHERE PaidWithDocumentID IN (@)",
                of, links);
        return followed(links);
    }

    // The documents made from the given ones.
    Ids childrenOf(const Ids& of) {
        // These are the four links of parentsOf read the other way, with the columns swapped. A
        // kind of link added to one method needs its mirror in the other, or the upward and
        // downward walks disagree.
        Links links;
        linksOf(db_, "SELECT SourceDocumentID, DocumentID FROM docDocument WHERE SourceDocumentID IN (@)", of, links);
        linksOf(db_, "SELECT DocumentID, DestinationDocumentID FROM docDocument WHERE DocumentID IN (@)", of, links);
        linksOf(db_,
                "SELECT SourceDocumentID, DocumentID FROM docDocumentItem WHERE SourceDocumentID IN (@) AND DeletedOn "
                "Is Null",
                of, links);
        linksOf(db_, "SELECT DocumentID, PaidWithDocumentID FROM docDocumentPaymentAgenda WHERE DocumentID IN (@)", of,
                links);
        return followed(links);
    }

    // Every document reached from `start` one way, each once; `start` itself left out.
    Ids walk(std::int32_t start, bool up) {
        // Putting start in seen from the beginning stops a circular link from queuing it again.
        // With 10 linked to 11 and 11 to 12, the frontier goes {10}, {11}, {12}, empty, and the
        // result is {11, 12}.
        Ids seen{start};
        Ids frontier{start};
        // The bound is tested between levels, so the last level read may take the result past it.
        while (!frontier.empty() && seen.size() < kMostDocuments) {
            Ids next;
            for (const std::int32_t id : up ? parentsOf(frontier) : childrenOf(frontier))
                if (seen.insert(id).second) next.insert(id);
            frontier = std::move(next);
        }
        seen.erase(start);
        return seen;
    }

private:
    // The linked documents a sale goes on to: live ones, not periodical templates (a template is a
    // pattern, and each document made from it is a sale of its own), and not in the module of the
    // document they are linked to (a document copied as a new one of its module is a new sale).
    Ids followed(const Links& links) {
        Ids unknown;
        // Both ends are looked up, since the rule below compares their modules. Ids already in
        // module_ are not queried again, whether they were found or marked -1.
        for (const auto& [from, to] : links)
            for (const std::int32_t id : {from, to})
                if (id > 0 && !module_.count(id)) unknown.insert(id);
        for (const std::string& list : inLists(unknown)) {
            RecordsetGuard rs{
                db_, db_.GetRecordset("SELECT DocumentID, ModuleID FROM docDocument WHERE DocumentID IN (" + list +
                                      ") AND DeletedOn Is Null AND DocumentID NOT IN (SELECT DocumentID FROM "
                                      "docDocumentPeriodical WHERE DocumentID IN (" +
                                      list + "))")};
            engine::requireOpen(db_, rs.rs);
            for (; !rs->eof(); rs->MoveNext())
                module_[engine::toId(rs->value(0))] = engine::toId(engine::getValue(rs->value(1)));
        }
        // emplace leaves the ids the query found as they are and marks the rest. Without the mark,
        // module_[id] below would create an entry of 0, which passes the test for a live document.
        for (const std::int32_t id : unknown) module_.emplace(id, -1);  // not followed
        Ids out;
        for (const auto& [from, to] : links) {
            if (from <= 0 || to <= 0 || from == to) continue;
            const std::int32_t a = module_[from], b = module_[to];
            // A link from module 3 to module 5 is followed; one from 3 to 3 is not, nor is one
            // where either end is -1. A deleted or template document therefore ends the chain on
            // both sides.
            if (a >= 0 && b >= 0 && a != b) out.insert(to);
        }
        return out;
    }

    engine::DataLayer& db_;
    std::map<std::int32_t, std::int32_t> module_;  // -1: deleted, a template or missing
};

// The live invoices of `recipient` among `ids`, named.
std::map<std::int32_t, SaleInvoice> liveInvoices(engine::DataLayer& db, const Ids& ids, std::int32_t recipient,
                                                 InvoiceReach reach) {
    // Ordered by document id, so a caller taking begin() gets the invoice with the lowest id.
    std::map<std::int32_t, SaleInvoice> out;
    for (const std::string& list : inLists(ids)) {
        RecordsetGuard rs{
            db, db.GetRecordset(
                    "SELECT docDocument.DocumentID, vwQTVModuleDocumentTypeName.DocumentTypeName, "
                    "docDocument.FolioPrefix, docDocument.Folio FROM docDocument LEFT JOIN vwQTVModuleDocumentTypeName "
                    "ON docDocument.ModuleID = vwQTVModuleDocumentTypeName.ModuleID WHERE docDocument.DocumentID IN (" +
                        list + ") AND docDocument.DeletedOn Is Null AND docDocument.CancelledOn Is Null AND " +
                        "docDocument.DocumentTypeID=" + engine::idText(engine::documentType::kInvoice) +
                        " AND docDocument.DocRecipientID=?",
                    {rt::Variant(recipient)})};
        engine::requireOpen(db, rs.rs);
        for (; !rs->eof(); rs->MoveNext()) {
            SaleInvoice invoice;
            invoice.DocumentID = engine::toId(rs->value(0));
            invoice.DocumentTypeName = engine::textOf(rs->value(1));
            // The LEFT JOIN keeps an invoice whose module has no type name, so the name needs a
            // fallback here, as the folio does below.
            if (invoice.DocumentTypeName.empty()) invoice.DocumentTypeName = "Factura";
            invoice.Folio = engine::folioText(rs->value(2), rs->value(3));
            if (invoice.Folio.empty()) invoice.Folio = "ID " + std::to_string(invoice.DocumentID);
            invoice.reach = reach;
            out.emplace(invoice.DocumentID, invoice);
        }
    }
    return out;
}

// The instalment invoices of the document: invoice id -> the agenda row it was made for. Made by
// the agenda's invoicing (its source is the document and it names a row of the document's agenda)
// or by the payment calendar (a row of the document's agenda names it).
std::map<std::int32_t, std::int32_t> instalmentInvoices(engine::DataLayer& db, std::int32_t documentID) {
    // The inner block hands the first recordset back before the second query opens. Where both
    // queries name the same invoice, the row from the second replaces the first, because it is
    // assigned later.
    std::map<std::int32_t, std::int32_t> out;
    const rt::Variant id(documentID);
    {
        RecordsetGuard rs{db, db.GetRecordset("SELECT PaidWithDocumentID, DocumentPaymentAgendaID FROM "
                                              "docDocumentPaymentAgenda WHERE DocumentID=? AND PaidWithDocumentID > 0",
                                              {id})};
        engine::requireOpen(db, rs.rs);
        for (; !rs->eof(); rs->MoveNext()) out[engine::toId(rs->value(0))] = engine::toId(rs->value(1));
    }
    RecordsetGuard rs{db, db.GetRecordset("SELECT DocumentID, DocumentPaymentAgendaID FROM docDocument WHERE "
                                          "SourceDocumentID=? AND DocumentPaymentAgendaID IN (SELECT "
                                          "DocumentPaymentAgendaID FROM docDocumentPaymentAgenda WHERE DocumentID=?)",
                                          {id, id})};
    engine::requireOpen(db, rs.rs);
    for (; !rs->eof(); rs->MoveNext()) out[engine::toId(rs->value(0))] = engine::toId(rs->value(1));
    return out;
}

}  // namespace

// Gives a clause without capital or full stop, to be set into a longer message. MadeFrom leaves
// the switch for the general wording at the end.
std::string SaleInvoice::reason() const {
    switch (reach) {
        case InvoiceReach::Itself:
            return "el documento ya es la " + name();
        case InvoiceReach::Instalment:
            return "la parcialidad ya se copió a " + name() + " anteriormente";
        case InvoiceReach::Source:
            return "el documento de origen ya se copió a " + name() + " anteriormente";
        case InvoiceReach::Origin:
            return "el documento se hizo a partir de la " + name();
        case InvoiceReach::MadeFrom:
            break;
    }
    return "ya se copió a " + name() + " anteriormente";
}

// Returns the invoice that stands in the way, with reach telling how it was found, or nothing when
// no stage finds one. Cancelled or deleted invoices and those of another recipient do not count at
// any stage.
std::optional<SaleInvoice> liveInvoiceOfSale(engine::DataLayer& db, std::int32_t documentID, std::int32_t recipient,
                                             InvoicedPart part) {
    if (documentID <= 0) return std::nullopt;
    if (auto self = liveInvoices(db, {documentID}, recipient, InvoiceReach::Itself); !self.empty())
        return self.begin()->second;

    ChainWalk chain(db);
    const Ids below = chain.walk(documentID, false);
    // Starts with every live invoice further down the chain, at any depth; the instalment rules
    // below only take entries out or change their reach.
    auto made = liveInvoices(db, below, recipient, InvoiceReach::MadeFrom);
    if (part.AgendaID > 0) {
        // The document's other instalments stay open; the same instalment does not.
        const auto instalments = instalmentInvoices(db, documentID);
        // True only for an invoice tied to the very agenda row asked for; an invoice with no
        // agenda row is not in the map and gives false.
        const auto sameInstalment = [&](std::int32_t invoice) {
            const auto row = instalments.find(invoice);
            return row != instalments.end() && row->second == part.AgendaID;
        };
        // With the document's own invoices already accounted for by the caller, those made
        // directly from it no longer count, except one for this same instalment. Invoices reached
        // through other documents stay.
        if (part.OwnInvoicesAccounted) {
            RecordsetGuard own{db, db.GetRecordset("SELECT DocumentID FROM docDocument WHERE SourceDocumentID=?",
                                                   {rt::Variant(documentID)})};
            engine::requireOpen(db, own.rs);
            for (; !own->eof(); own->MoveNext())
                if (!sameInstalment(engine::toId(own->value(0)))) made.erase(engine::toId(own->value(0)));
        }
        // For agenda row 7 and instalments 21 for row 6 and 25 for row 7, invoice 21 is dropped
        // and 25 is marked Instalment. Invoices absent from made, such as cancelled ones, are
        // skipped.
        for (const auto& [invoice, agendaRow] : instalments) {
            const auto found = made.find(invoice);
            if (found == made.end()) continue;
            if (agendaRow == part.AgendaID)
                found->second.reach = InvoiceReach::Instalment;
            else
                made.erase(found);
        }
        // The instalment's own invoice is preferred even when another remaining invoice has a
        // lower id, so that the reason names the instalment.
        for (const auto& [id, invoice] : made)
            if (invoice.reach == InvoiceReach::Instalment) return invoice;
    }
    if (!made.empty()) return made.begin()->second;

    const Ids above = chain.walk(documentID, true);
    Ids branches;
    // Goes one step down from all the sources. Leaving out below keeps instalment invoices set
    // aside earlier from returning as branches, and leaving out above keeps the sources for the
    // Origin stage.
    for (const std::int32_t id : chain.childrenOf(above))
        if (id != documentID && !below.count(id) && !above.count(id)) branches.insert(id);
    if (auto source = liveInvoices(db, branches, recipient, InvoiceReach::Source); !source.empty())
        return source.begin()->second;
    if (auto origin = liveInvoices(db, above, recipient, InvoiceReach::Origin); !origin.empty())
        return origin.begin()->second;
    return std::nullopt;
}

// Names the document even when it is deleted or cancelled, as the query does not filter on either.
// With no row for id 12 the result is "Documento ID 12"; an empty type name or folio falls back
// separately.
std::string documentName(engine::DataLayer& db, std::int32_t documentID) {
    RecordsetGuard rs{db,
                      db.GetRecordset("SELECT vwQTVModuleDocumentTypeName.DocumentTypeName, docDocument.FolioPrefix, "
                                      "docDocument.Folio FROM docDocument LEFT JOIN vwQTVModuleDocumentTypeName ON "
                                      "docDocument.ModuleID = vwQTVModuleDocumentTypeName.ModuleID WHERE "
                                      "docDocument.DocumentID=?",
                                      {rt::Variant(documentID)})};
    engine::requireOpen(db, rs.rs);
    std::string type = "Documento", folio;
    if (!rs->eof()) {
        if (const std::string t = engine::textOf(rs->value(0)); !t.empty()) type = t;
        folio = engine::folioText(rs->value(1), rs->value(2));
    }
    return type + " " + (folio.empty() ? "ID " + std::to_string(documentID) : folio);
}

}  // namespace model
