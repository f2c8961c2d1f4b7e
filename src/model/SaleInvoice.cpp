#include "model/SaleInvoice.h"

#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "model/RecordStore.h"
#include "platform/engine/CatalogueIds.h"
#include "platform/engine/DataLayer.h"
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

// Column 0 of every row of `sql` (one per batch, "@" standing for the batch's ids), ids above 0.
Ids idsOf(engine::DataLayer& db, const std::string& sql, const Ids& batch, const engine::Params& params = {}) {
    Ids out;
    for (const std::string& list : inLists(batch)) {
        std::string text = sql;
        for (std::size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + list.size()))
            text.replace(at, 1, list);
        RecordsetGuard rs{db, db.GetRecordset(text, params)};
        engine::requireOpen(db, rs.rs);
        for (; !rs->eof(); rs->MoveNext()) {
            const std::int32_t id = engine::toId(engine::getValue(rs->value(0)));
            if (id > 0) out.insert(id);
        }
    }
    return out;
}

// Live documents that are not periodical templates: a template is a pattern, and each document
// made from it is a sale of its own.
Ids walkable(engine::DataLayer& db, const Ids& ids) {
    if (ids.empty()) return {};
    return idsOf(db,
                 "SELECT DocumentID FROM docDocument WHERE DocumentID IN (@) AND DeletedOn Is Null AND DocumentID "
                 "NOT IN (SELECT DocumentID FROM docDocumentPeriodical WHERE DocumentID IN (@))",
                 ids);
}

// The documents the given ones were made from.
Ids parentsOf(engine::DataLayer& db, const Ids& of) {
    Ids out = idsOf(db, "SELECT SourceDocumentID FROM docDocument WHERE DocumentID IN (@)", of);
    out.merge(idsOf(db, "SELECT DocumentID FROM docDocument WHERE DestinationDocumentID IN (@)", of));
    out.merge(
        idsOf(db, "SELECT SourceDocumentID FROM docDocumentItem WHERE DocumentID IN (@) AND DeletedOn Is Null", of));
    out.merge(idsOf(db, "SELECT DocumentID FROM docDocumentPaymentAgenda WHERE PaidWithDocumentID IN (@)", of));
    return walkable(db, out);
}

// The documents made from the given ones.
Ids childrenOf(engine::DataLayer& db, const Ids& of) {
    Ids out = idsOf(db, "SELECT DocumentID FROM docDocument WHERE SourceDocumentID IN (@)", of);
    out.merge(idsOf(db, "SELECT DestinationDocumentID FROM docDocument WHERE DocumentID IN (@)", of));
    out.merge(
        idsOf(db, "SELECT DocumentID FROM docDocumentItem WHERE SourceDocumentID IN (@) AND DeletedOn Is Null", of));
    out.merge(idsOf(db, "SELECT PaidWithDocumentID FROM docDocumentPaymentAgenda WHERE DocumentID IN (@)", of));
    return walkable(db, out);
}

// Every document reached from `start` one way, each once; `start` itself left out.
Ids walk(engine::DataLayer& db, std::int32_t start, bool up) {
    Ids seen{start};
    Ids frontier{start};
    while (!frontier.empty() && seen.size() < kMostDocuments) {
        Ids next;
        for (const std::int32_t id : up ? parentsOf(db, frontier) : childrenOf(db, frontier))
            if (seen.insert(id).second) next.insert(id);
        frontier = std::move(next);
    }
    seen.erase(start);
    return seen;
}

// The live invoices of `recipient` among `ids`, named.
std::map<std::int32_t, SaleInvoice> liveInvoices(engine::DataLayer& db, const Ids& ids, std::int32_t recipient,
                                                 InvoiceReach reach) {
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
            if (invoice.DocumentTypeName.empty()) invoice.DocumentTypeName = "Factura";
            invoice.Folio = rt::Trim(engine::textOf(rs->value(2)) + engine::textOf(rs->value(3)));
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

std::optional<SaleInvoice> liveInvoiceOfSale(engine::DataLayer& db, std::int32_t documentID, std::int32_t recipient,
                                             InvoicedPart part) {
    if (documentID <= 0) return std::nullopt;
    if (auto self = liveInvoices(db, {documentID}, recipient, InvoiceReach::Itself); !self.empty())
        return self.begin()->second;

    const Ids below = walk(db, documentID, false);
    auto made = liveInvoices(db, below, recipient, InvoiceReach::MadeFrom);
    if (part.AgendaID > 0) {
        // The document's other instalments stay open; the same instalment does not.
        for (const auto& [invoice, agendaRow] : instalmentInvoices(db, documentID)) {
            const auto found = made.find(invoice);
            if (found == made.end()) continue;
            if (agendaRow == part.AgendaID)
                found->second.reach = InvoiceReach::Instalment;
            else
                made.erase(found);
        }
        for (const auto& [id, invoice] : made)
            if (invoice.reach == InvoiceReach::Instalment) return invoice;
    }
    if (!made.empty()) return made.begin()->second;

    const Ids above = walk(db, documentID, true);
    Ids branches;
    for (const std::int32_t id : childrenOf(db, above))
        if (id != documentID && !below.count(id) && !above.count(id)) branches.insert(id);
    if (auto source = liveInvoices(db, branches, recipient, InvoiceReach::Source); !source.empty())
        return source.begin()->second;
    if (auto origin = liveInvoices(db, above, recipient, InvoiceReach::Origin); !origin.empty())
        return origin.begin()->second;
    return std::nullopt;
}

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
        folio = rt::Trim(engine::textOf(rs->value(1)) + engine::textOf(rs->value(2)));
    }
    return type + " " + (folio.empty() ? "ID " + std::to_string(documentID) : folio);
}

}  // namespace model
