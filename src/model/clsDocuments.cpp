/*
 * Places document records in a keyed list, completes missing products on supplier lines and links
 * supplier invoices to purchase orders. Add consults order_, an index kept beside items_;
 * removals, clearing and replaceRows only drop orderValid_, and the next Add rebuilds the index
 * from the list. The statement methods hand the list to AccountStatementLoader. ProductosSinID
 * updates the SAT register in the database, but gives products to the held lines in memory only,
 * and AsignarDocAOrdenDecompra likewise only sets SourceDocumentID, so a Save has to follow for
 * the documents.
 */
#include "model/clsDocuments.h"

#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "model/AccountStatementLoader.h"
#include "model/DocumentKinds.h"
#include "model/EngineAccess.h"
#include "model/OrderChooserService.h"
#include "model/RecordStore.h"
#include "model/Services.h"
#include "model/clsDocumentItems.h"
#include "platform/engine/CatalogueIds.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Values.h"
#include "runtime/Convert.h"
#include "runtime/Error.h"
#include "runtime/Format.h"
#include "runtime/MemberHelpers.h"

namespace model {

namespace {

// Null and empty values both read as empty text, so a register row without NoIdentificacion pairs
// with a held line whose ProductKey is empty.
std::string text(const rt::Variant& v) { return v.isNull() || v.isEmpty() ? std::string() : rt::CStr(v); }

std::int32_t idOf(const rt::Variant& v) { return rt::CLng(engine::getValue(v)); }

// Register lines without a product whose product key (or description) names a product that
// one of the issuer's supplier records supplies.
constexpr const char* kRegisterByKey =
    "SELECT docDocumentItemCFDiSAT.ItemID, orgProduct.ProductID AS New"
    " FROM ((orgBusinessEntityMainInfo INNER JOIN (docDocumentItemCFDiSAT INNER JOIN docDocumentCFDiSAT ON "
    "docDocumentItemCFDiSAT.DocSATID = docDocumentCFDiSAT.DocSATID) ON orgBusinessEntityMainInfo.OfficialNumber = "
    "docDocumentCFDiSAT.RFCEmisor) INNER JOIN (orgProductSupplier INNER JOIN orgSupplier ON "
    "orgProductSupplier.SupplierID = orgSupplier.SupplierID) ON orgBusinessEntityMainInfo.BusinessEntityID = "
    "orgSupplier.BusinessEntityID) INNER JOIN orgProduct ON (orgProductSupplier.ProductID = orgProduct.ProductID) "
    "AND (docDocumentItemCFDiSAT.NoIdentificacion = orgProduct.ProductKey)"
    " WHERE (((docDocumentItemCFDiSAT.ProductID)=0 Or (docDocumentItemCFDiSAT.ProductID) Is Null) AND "
    "((docDocumentItemCFDiSAT.NoIdentificacion) Is Not Null));";
// This has no Is Not Null test on the description, and needs none: an SQL equality join does not
// match Null.
constexpr const char* kRegisterByDescription =
    "SELECT docDocumentItemCFDiSAT.ItemID, orgProduct.ProductID AS New"
    " FROM ((orgBusinessEntityMainInfo INNER JOIN (docDocumentItemCFDiSAT INNER JOIN docDocumentCFDiSAT ON "
    "docDocumentItemCFDiSAT.DocSATID = docDocumentCFDiSAT.DocSATID) ON orgBusinessEntityMainInfo.OfficialNumber = "
    "docDocumentCFDiSAT.RFCEmisor) INNER JOIN (orgProductSupplier INNER JOIN orgSupplier ON "
    "orgProductSupplier.SupplierID = orgSupplier.SupplierID) ON orgBusinessEntityMainInfo.BusinessEntityID = "
    "orgSupplier.BusinessEntityID) INNER JOIN orgProduct ON (orgProductSupplier.ProductID = orgProduct.ProductID) "
    "AND (docDocumentItemCFDiSAT.Descripcion = orgProduct.ProductName)"
    " WHERE (((docDocumentItemCFDiSAT.ProductID)=0 Or (docDocumentItemCFDiSAT.ProductID) Is Null));";
// Pairs of register description and product key already given a supplier's product.
constexpr const char* kKnownPairs =
    "SELECT docDocumentItemCFDiSAT.ProductID, docDocumentItemCFDiSAT.Descripcion, "
    "docDocumentItemCFDiSAT.NoIdentificacion"
    " FROM (orgBusinessEntityMainInfo INNER JOIN (orgProductSupplier INNER JOIN orgSupplier ON "
    "orgProductSupplier.SupplierID = orgSupplier.SupplierID) ON orgBusinessEntityMainInfo.BusinessEntityID = "
    "orgSupplier.BusinessEntityID) INNER JOIN ((docDocumentItemCFDiSAT INNER JOIN docDocumentCFDiSAT ON "
    "docDocumentItemCFDiSAT.DocSATID = docDocumentCFDiSAT.DocSATID) INNER JOIN orgProduct ON "
    "docDocumentItemCFDiSAT.Descripcion = orgProduct.ProductName) ON (orgProductSupplier.ProductID = "
    "orgProduct.ProductID) AND (orgBusinessEntityMainInfo.OfficialNumber = docDocumentCFDiSAT.RFCEmisor)"
    " GROUP BY docDocumentItemCFDiSAT.ProductID, docDocumentItemCFDiSAT.Descripcion, "
    "docDocumentItemCFDiSAT.NoIdentificacion;";
// The product already given to a register line of the same issuer and product key (or
// description).
constexpr const char* kIssuerProductByKey =
    "SELECT docDocumentItemCFDiSAT.ProductID FROM docDocumentItemCFDiSAT INNER JOIN docDocumentCFDiSAT ON "
    "docDocumentItemCFDiSAT.DocSATID = docDocumentCFDiSAT.DocSATID WHERE (((docDocumentCFDiSAT.RFCEmisor)=?) AND "
    "((docDocumentItemCFDiSAT.NoIdentificacion)=?) AND ((docDocumentItemCFDiSAT.ProductID)>0))";
// The query has no ORDER BY, so when the issuer's lines carry several products for one
// description, which of them comes first is not fixed.
constexpr const char* kIssuerProductByDescription =
    "SELECT docDocumentItemCFDiSAT.ProductID FROM docDocumentItemCFDiSAT INNER JOIN docDocumentCFDiSAT ON "
    "docDocumentItemCFDiSAT.DocSATID = docDocumentCFDiSAT.DocSATID WHERE (((docDocumentCFDiSAT.RFCEmisor)=?) AND "
    "((docDocumentItemCFDiSAT.Descripcion)=?) AND ((docDocumentItemCFDiSAT.ProductID)>0))";
// Purchase orders of the company to a supplier, live, not yet the source of a live supplier
// invoice.
const std::string kOpenPurchaseOrders =
    "SELECT docDocument.DocumentID, docDocument.Title, docDocument.FolioPrefix, docDocument.Folio, "
    "docDocument.FolioPrefix & docDocument.Folio & ' ' & docDocument.Title as DocumentNumber"
    " FROM docDocument WHERE (((docDocument.DocumentTypeID)=" +
    engine::idText(DocKind::PurchaseOrder) +
    ") AND ((docDocument.DocRecipientID)=" + engine::idText(Recipient::Supplier) +
    ") AND "
    "((docDocument.DeletedOn) Is Null) AND ((docDocument.CancelledOn) Is Null) AND "
    "((docDocument.OwnedBusinessEntityID)=?) AND ((docDocument.BusinessEntityID)=?) AND "
    "((docDocument.DocumentID) Not In (SELECT docDocument.SourceDocumentID From docDocument WHERE "
    "(((docDocument.DocRecipientID)=" +
    engine::idText(Recipient::Supplier) + ") AND ((docDocument.DocumentTypeID)=" + engine::idText(DocKind::Invoice) +
    ") AND ((docDocument.DeletedOn) Is Null) "
    "AND ((docDocument.CancelledOn) Is Null) AND ((docDocument.SourceDocumentID)>0)))));";

// Gives each register line of the query's rows its product.
void completeRegister(engine::DataLayer& db, const char* sql) {
    // A register line that joins to several products comes back in several rows; each row updates
    // it again, so the product read last stays.
    RecordsetGuard q{db, db.GetRecordset(sql)};
    for (; !q->eof(); q->MoveNext())
        db.ExecuteNonQuery("UPDATE docDocumentItemCFDiSAT SET ProductID=? WHERE ItemID=?",
                           {q->value("New"), rt::Variant(idOf(q->value("ItemID")))});
}

// Two texts as one map key, told apart whatever they hold.
std::string pairKey(const std::string& first, const std::string& second) {
    // The length of the first text marks where it ends: "ab" with "c" gives "2:abc" while "a" with
    // "bc" gives "1:abc". Joined without it, both pairs would be "abc".
    std::string key = std::to_string(first.size());
    key += ':';
    key += first;
    key += second;
    return key;
}

}  // namespace

// Works on a copy of the key, then finds the anchor, inserts into items_ and only after that
// updates order_ and the caller's Key. A key that is already held therefore fails before either of
// those two has changed.
std::shared_ptr<clsDocument> clsDocuments::Add(std::string& Key, std::int32_t BusinessEntityID, std::int32_t DocumentID,
                                               const std::string& DateOperation) {
    auto doc = std::make_shared<clsDocument>();
    std::string key = Key;
    if (key == "IDNew") {
        // Removals can leave a number above Count in use. With ID1 and ID3 held, Count + 1 gives
        // 3, which is taken, so the new record gets ID4.
        std::int64_t n = static_cast<std::int64_t>(Count()) + 1;
        while (items_.contains(idKey(n))) ++n;
        key = idKey(n);
    }
    doc->Key = key;

    // Rebuilding here rather than at each removal makes a run of removals cost one rebuild. It has
    // to come before anchorFor, which would otherwise search records that are no longer held.
    // Inserting after nullptr appends, so the index takes the list's order.
    if (!orderValid_) {
        order_.clear();
        for (const auto& held : items_) order_.insertAfter(nullptr, held);
        orderValid_ = true;
    }
    // The held record right after which the new one goes (nullptr: at the end).
    const clsDocument* anchor = order_.anchorFor(BusinessEntityID, DocumentID, DateOperation);
    // An anchor that is already last needs no search, since a plain append puts the new record
    // right after it.
    if (anchor && !order_.isLast(anchor)) {
        // The anchor is found by its key when it is held under it, else by a walk of the list.
        const auto* byKey = items_.find(anchor->Key);
        // Key is a public field and may have changed since the record was added, so the key could
        // lead to another record or to none. Comparing the pointers makes sure the new row goes
        // after the anchor itself.
        if (byKey && byKey->get() == anchor) {
            items_.add(doc, key, {}, rt::Locator(anchor->Key));
        } else {
            // Positions count from 1: an anchor that is the third record held gives 3, and the new
            // one becomes the fourth.
            std::int32_t position = 1;
            for (const auto& held : items_) {
                if (held.get() == anchor) break;
                ++position;
            }
            items_.add(doc, key, {}, rt::Locator(static_cast<int>(position)));
        }
    } else {
        items_.add(doc, key);
    }
    // The index must receive the same place as the list, after the same anchor; if the two
    // differed, later dated records would be placed after the wrong rows.
    order_.insertAfter(anchor, doc);
    Key = key;
    return doc;
}

// The loader lives for this one call. Its result goes straight back to the caller, so false means
// a cancelled run that may have left rows in the list.
bool clsDocuments::LoadEstadoDeCuentaPorFecha(const std::string& TipoRecipiente,
                                              const std::string& FilterBusinessEntities,
                                              const std::string& FilterDateFrom, const std::string& FilterDateTo,
                                              bool SoloDocConSaldo) {
    return AccountStatementLoader(*this, TipoRecipiente, FilterBusinessEntities, FilterDateFrom, FilterDateTo)
        .byDate(SoloDocConSaldo);
}

bool clsDocuments::LoadEstadoDeCuentaPorDocumento(const std::string& TipoRecipiente,
                                                  const std::string& FilterBusinessEntities,
                                                  const std::string& FilterDateFrom, const std::string& FilterDateTo,
                                                  bool SoloDocConSaldo) {
    return AccountStatementLoader(*this, TipoRecipiente, FilterBusinessEntities, FilterDateFrom, FilterDateTo)
        .byDocument(SoloDocConSaldo);
}

// This form takes no balance filter and returns nothing, so it cannot report a cancelled run as
// the two above do.
void clsDocuments::LoadEstadoDeCuentaOLD(const std::string& Tipo, const std::string& FilterBusinessEntities,
                                         const std::string& FilterDateFrom, const std::string& FilterDateTo) {
    AccountStatementLoader(*this, Tipo, FilterBusinessEntities, FilterDateFrom, FilterDateTo).older();
}

void clsDocuments::replaceRows(const std::vector<std::shared_ptr<clsDocument>>& rows) {
    items_.clear();
    items_.reserve(rows.size());
    for (const auto& row : rows) items_.add(row, row->Key);
    newKeysHeld_ = 0;
    // The index still describes the former rows; dropping the flag makes the next Add rebuild it
    // from the new ones.
    orderValid_ = false;
}

void clsDocuments::Load(std::int32_t ID) {
    if (ID <= 0) return;
    loadList<clsDocument>(*this, "SELECT * FROM [docDocument] WHERE [DocumentID] = ?", {rt::Variant(ID)}, "DocumentID");
}

// No transaction spans the loop: when one record fails, those before it stay saved and those after
// it are not tried.
void clsDocuments::Save() {
    for (const auto& doc : items_) doc->Save();
}

// Only stored data is deleted. The list itself does not change, so the placement index stays
// valid.
void clsDocuments::RemoveDeleted() {
    for (const auto& doc : items_) doc->Delete();
}

// Repeated modules are not merged: records of modules 3, 3 and 7 give "3,3,7". An empty list gives
// empty text.
std::string clsDocuments::GetModuleIDs() const {
    std::string out;
    for (const auto& doc : items_) {
        if (!out.empty()) out += ",";
        out += std::to_string(doc->ModuleID);
    }
    return out;
}

// The register is completed first because the lookups for the held lines read their products from
// it. Each line then tries three sources in turn, stopping at the first that gives a product: the
// known pair, the issuer with the product key, and the issuer with the description.
bool clsDocuments::ProductosSinID() {
    engine::DataLayer& db = dataLayer();
    {
        // Both passes share one transaction. The key pass runs first and so takes precedence, as
        // the description pass selects only lines whose product is still 0 or Null.
        engine::Transaction tx(db);
        completeRegister(db, kRegisterByKey);
        completeRegister(db, kRegisterByDescription);
        tx.commit();
    }

    // The known pairs by description and key, exact text, each the first product the query gives.
    std::unordered_map<std::string, std::int32_t> known;
    {
        std::unordered_set<std::int32_t> seen;
        RecordsetGuard q{db, db.GetRecordset(kKnownPairs)};
        for (; !q->eof(); q->MoveNext()) {
            const std::int32_t id = idOf(q->value("ProductID"));
            // A product enters the map once, with the first pair read for it. If product 12 comes
            // with keys "A1" and "B2", only the "A1" pair is kept, and a line with "B2" goes on to
            // the issuer lookups.
            if (!seen.insert(id).second) continue;
            known.emplace(pairKey(text(q->value("Descripcion")), text(q->value("NoIdentificacion"))), id);
        }
    }

    // The register does not change below, so each issuer's key (or description) is looked up once
    // and its answer kept for every later line that asks with the same text.
    std::unordered_map<std::string, std::int32_t> byKey;
    // Descriptions need a map of their own: the same text may be a product key on one line and a
    // description on another, with different answers for the same issuer.
    std::unordered_map<std::string, std::int32_t> byDescription;
    auto issuerProduct = [&](std::unordered_map<std::string, std::int32_t>& answers, const char* sql,
                             const std::string& rfc, const std::string& value) {
        // try_emplace stores 0 and reports whether the entry is new, so the query runs only for
        // the first request. An answer of 0 is kept too, which spares repeating a lookup that
        // found nothing.
        auto [it, added] = answers.try_emplace(pairKey(rfc, value), 0);
        if (added) it->second = idOf(db.ExecuteScalar(sql, {rt::Variant(rfc), rt::Variant(value)}));
        return it->second;
    };

    std::int32_t without = 0;
    for (const auto& doc : items_) {
        // The supplier document type qualifies whatever its recipient; an invoice qualifies only
        // when its recipient is a supplier.
        const bool supplierDocument =
            doc->DocumentTypeID == model::DocKind::SupplierDocument ||
            (doc->DocRecipientID == model::Recipient::Supplier && doc->DocumentTypeID == model::DocKind::Invoice);
        // Documents skipped here do not count towards the result, even when they have lines
        // without a product.
        if (!supplierDocument) continue;
        for (const auto& line : *doc->DocumentItems()) {
            // A product already set on a line is never replaced.
            if (line->ProductID != 0) continue;
            // The texts must go in the order used to fill the map, description then key. The
            // issuer plays no part in this match, unlike in the two lookups below.
            if (auto it = known.find(pairKey(line->Description, line->ProductKey)); it != known.end())
                line->ProductID = it->second;
            // A line without a product key goes straight to the description, as an empty key
            // cannot tell one product from another.
            if (line->ProductID == 0 && !line->ProductKey.empty())
                line->ProductID = issuerProduct(byKey, kIssuerProductByKey, doc->RFCEmisor, line->ProductKey);
            if (line->ProductID == 0)
                line->ProductID =
                    issuerProduct(byDescription, kIssuerProductByDescription, doc->RFCEmisor, line->Description);
            if (line->ProductID == 0) ++without;
        }
    }
    return without > 0;
}

// Invoices whose supplier is not identified (BusinessEntityID 0 or less) are passed over, since
// the query finds orders by that id.
bool clsDocuments::AsignarDocAOrdenDecompra() {
    engine::DataLayer& db = dataLayer();
    const std::int32_t owned = currentEngine().OwnedBusinessEntityID();
    for (const auto& doc : items_) {
        if (doc->DocRecipientID != model::Recipient::Supplier || doc->DocumentTypeID != model::DocKind::Invoice ||
            doc->BusinessEntityID <= 0)
            continue;
        OrderChooserRequest request;
        request.rst = db.GetRecordset(kOpenPurchaseOrders, {rt::Variant(owned), rt::Variant(doc->BusinessEntityID)});
        // Without open orders there is nothing to choose: the user is not asked and the invoice
        // keeps the SourceDocumentID it has.
        if (request.rst->eof()) {
            db.Dispose(request.rst);
            continue;
        }
        // The service is requested only once there is an order to offer, so a run with no open
        // orders succeeds even where no chooser is registered.
        OrderChooserService* chooser = document::services().get<OrderChooserService>();
        if (!chooser) {
            db.Dispose(request.rst);
            rt::raise(rt::err::CannotCreateObject, "No está disponible la selección de órdenes de compra.");
        }
        request.FormCaption = "UUID " + doc->UUID;
        request.BusinessEntityID = doc->BusinessEntityID;
        request.DocRecipient = Recipient::Supplier;
        OrderChooserAnswer answer;
        // No guard owns this recordset, so each way out has to dispose of it: no rows, no service,
        // an exception from the chooser, and the normal return.
        try {
            answer = chooser->ChooseOrder(request);
        } catch (...) {
            db.Dispose(request.rst);
            throw;
        }
        db.Dispose(request.rst);
        // Links chosen for earlier invoices in this run stay set on their records.
        if (answer.Cancelled) return false;
        // The link is in memory until the invoice is saved. kOpenPurchaseOrders looks at stored
        // links, so the order stays on offer until then.
        doc->SourceDocumentID = answer.DocumentID;
    }
    return true;
}

const rt::MemberTable& clsDocuments::memberTable() const {
    using C = clsDocuments;
    // Built once, on first use, and shared by all instances. A pointer to a member function
    // carries no default arguments, so Required{1} states that only Add's key must be given.
    static const rt::MemberTable table = [] {
        rt::MemberTable t{
            rt::method("Add", &C::Add, rt::Required{1}),
            rt::method("Load", &C::Load),
            rt::method("Save", &C::Save),
            rt::method("RemoveDeleted", &C::RemoveDeleted),
            rt::method("GetModuleIDs", &C::GetModuleIDs),
            rt::method("ProductosSinID", &C::ProductosSinID),
            rt::method("AsignarDocAOrdenDecompra", &C::AsignarDocAOrdenDecompra),
            rt::method("LoadEstadoDeCuentaOLD", &C::LoadEstadoDeCuentaOLD),
            rt::method("LoadEstadoDeCuentaPorFecha", &C::LoadEstadoDeCuentaPorFecha),
            rt::method("LoadEstadoDeCuentaPorDocumento", &C::LoadEstadoDeCuentaPorDocumento),
        };
        addCollectionMembers<C>(t, false);
        return t;
    }();
    return table;
}

}  // namespace model
