/*
 * Gathers selected contract invoices into one new document, with a line for each invoice and tax
 * rate. The selection is first reduced to the invoices that qualify, which must all agree on
 * customer, project and whether a live document already holds them. Header, lines, marks on the
 * invoices and totals are then written in one transaction, and the window opens after the commit.
 * The mark is the invoice's DestinationDocumentID, the same field the opening check reads, so an
 * invoice taken here is refused later while the new document is live.
 */
#include "generation/NuevoSusceptible.h"

#include <exception>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "generation/GenerateCFD.h"
#include "generation/InstallGeneration.h"
#include "generation/RecipeModules.h"
#include "host/IdList.h"
#include "host/ModuleState.h"
#include "host/ToolRegistry.h"
#include "model/DocumentVersionHold.h"
#include "model/EngineAccess.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/TotalLetter.h"
#include "platform/engine/Values.h"
#include "runtime/DateTime.h"
#include "runtime/Text.h"

namespace generation {

namespace {

constexpr const char* kSusceptibleTitle = "Nuevo susceptible";
// Used for both the header's currency and the total in words, which must agree.
constexpr std::int32_t kNationalCurrency = 3;

// A selected contract invoice as the check reads it.
struct ContractInvoice {
    // Kept as read, so that a Null reaches both the comparison and the new header unchanged.
    rt::Variant BusinessEntityID;
    rt::Variant ProjectID;
    bool TieneSusceptible = false;
};

// The contract invoices among the selected documents: invoices of module 21 made from a live
// contract sale, each with its customer, project and whether a live document already holds it.
std::map<std::int32_t, ContractInvoice> contractInvoices(engine::DataLayer& db, const std::vector<std::int32_t>& ids) {
    // Keyed by DocumentID, so an invoice made from several sales, which the join returns once per
    // sale, counts once. Iteration also runs in ascending id order.
    std::map<std::int32_t, ContractInvoice> found;
    // The same table is joined three times along the destination link: docDocument_1 is the sale,
    // docDocument the invoice it became, and docDocument_2 the document that invoice went into, if
    // there is one. The left join keeps invoices that went nowhere yet.
    engine::eachRowOfIds(
        db,
        "SELECT docDocument.DocumentID, docDocument.BusinessEntityID, docDocument.ProjectID, "
        "IIf(docDocument_2.DocumentID Is Not Null AND docDocument_2.DeletedOn Is Null, -1, 0) AS TieneSusceptible "
        "FROM (docDocument AS docDocument_1 INNER JOIN docDocument ON docDocument_1.DestinationDocumentID = "
        "docDocument.DocumentID) LEFT JOIN docDocument AS docDocument_2 ON docDocument.DestinationDocumentID = "
        "docDocument_2.DocumentID WHERE docDocument.DocumentID IN ",
        ids, " AND docDocument.ModuleID=? AND docDocument_1.ModuleID=? AND docDocument_1.DeletedOn Is Null",
        {rt::Variant(kInvoiceModuleID), rt::Variant(RecipeModules::current().SaleModuleID)},
        [&](engine::Recordset& rs) {
            const auto id = static_cast<std::int32_t>(engine::toNumber(rs.value(0)));
            // Rows repeated for the same invoice carry the same three values, so overwriting the
            // entry changes nothing.
            found[id] = {rs.value(1), rs.value(2), engine::toNumber(engine::getValue(rs.value(3))) != 0};
        });
    return found;
}

// The key a customer or project compares by (Null apart from every number).
std::string groupKey(const rt::Variant& v) { return v.isNull() ? std::string("null") : engine::textOf(v); }

// One line of the new document: an invoice's live lines of one tax rate.
struct InvoiceGroup {
    std::int32_t DocumentID = 0;
    rt::Variant Folio;
    // Net amount of the group, before tax.
    double Total = 0;
    rt::Variant TaxTypeID;
    rt::Variant TaxPerc;
    // The rate is a fraction multiplied line by line: lines of 100 and 50 at 0.16 give a Total of
    // 150 and a TotalTax of 24.
    double TotalTax = 0;
};

// An invoice with two tax rates comes back as two groups, next to each other because of the
// ordering by DocumentID.
std::vector<InvoiceGroup> invoiceGroups(engine::DataLayer& db, const std::vector<std::int32_t>& invoices) {
    std::vector<InvoiceGroup> groups;
    engine::eachRowOfIds(
        db,
        "SELECT docDocument.DocumentID, docDocument.Folio, Sum(docDocumentItem.Total) AS Total, "
        "docDocumentItem.TaxTypeID, docDocumentItem.TaxPerc, Sum(docDocumentItem.TaxPerc*docDocumentItem.Total) AS "
        "TotalTax FROM docDocument INNER JOIN docDocumentItem ON docDocument.DocumentID = docDocumentItem.DocumentID "
        "WHERE docDocumentItem.DeletedOn Is Null AND docDocument.DocumentID IN ",
        invoices,
        " GROUP BY docDocument.DocumentID, docDocument.Folio, docDocument.ProjectID, docDocumentItem.TaxTypeID, "
        "docDocumentItem.TaxPerc ORDER BY docDocument.DocumentID, docDocumentItem.TaxTypeID, docDocumentItem.TaxPerc",
        {}, [&](engine::Recordset& rs) {
            groups.push_back({static_cast<std::int32_t>(engine::toNumber(rs.value(0))), rs.value(1),
                              engine::toNumber(engine::getValue(rs.value(2))), rs.value(3), rs.value(4),
                              engine::toNumber(engine::getValue(rs.value(5)))});
        });
    return groups;
}

// Must run inside the caller's transaction: the header is stored before its lines and receives its
// totals only at the end, so a stop halfway would otherwise leave an incomplete document. The
// folio service has to be set, as it is called without a test.
std::int32_t createSusceptible(engine::DataLayer& db, const std::vector<std::int32_t>& invoices,
                               const rt::Variant& BusinessEntityID, const rt::Variant& ProjectID,
                               const SusceptibleServices& services) {
    engine::Engine& eng = model::currentEngine();
    const std::string now = rt::isoDateTime(rt::Now());
    const rt::Variant depot = db.DLookup("DepotID", "orgDepot", "DeletedOn is Null AND DefaultDepotOut<>0");
    const rt::Variant salesRep =
        engine::getValue(db.DLookup("ContactID", "engUser", "UserID=?", {rt::Variant(eng.UserID())}));

    // Opened to append one row, not to read existing documents.
    auto header = db.GetUpdatableRecordset("SELECT * FROM [docDocument] WHERE [DocumentID] is Null");
    engine::requireOpen(db, header);
    header->AddNew();
    header->setValue("OwnedBusinessEntityID", rt::Variant(eng.OwnedBusinessEntityID()));
    header->setValue("BusinessEntityID", BusinessEntityID);
    header->setValue("ModuleID", rt::Variant(kSusceptibleModuleID));
    header->setValue("DepotID", depot);
    header->setValue("FolioPrefix", rt::Variant::null());
    header->setValue("Folio", rt::Variant(services.nextFolio(kSusceptibleModuleID, "", 0)));
    header->setValue("DateDocument", rt::Variant(now));
    header->setValue("Title", rt::Variant("Susceptible"));
    header->setValue("CostCenterID", rt::Variant::null());
    header->setValue("ProjectID", ProjectID);
    header->setValue("SalesRepContactID", salesRep);
    header->setValue("LanguageID", rt::Variant(std::int32_t{3}));
    header->setValue("CurrencyID", rt::Variant(kNationalCurrency));
    // A rate of 1 goes with the national currency set just above.
    header->setValue("Rate", rt::Variant(1.0));
    header->setValue("TotalRetention", rt::Variant(0.0));
    header->setValue("TotalCost", rt::Variant(0.0));
    header->setValue("MustBeSynchronized", rt::Variant(std::int32_t{-1}));
    header->setValue("CreatedOn", rt::Variant(now));
    header->setValue("CreatedBy", rt::Variant(eng.UserID()));
    header->Update();
    // The key is available only after the update, and it must be read before the recordset is
    // disposed. Lines, marks and totals all depend on it.
    const auto DocumentID = static_cast<std::int32_t>(engine::toNumber(header->value("DocumentID")));
    db.Dispose(header);

    // The document's lines and totals move its version once.
    model::DocumentVersionHold version(db, DocumentID);
    auto lines = db.GetUpdatableRecordset("SELECT * FROM docDocumentItem WHERE DocumentItemID is Null");
    engine::requireOpen(db, lines);
    double subTotal = 0;
    double totalTax = 0;
    std::int32_t lineNumber = 0;
    // Invoices already marked. One with two tax rates passes through the loop twice but needs its
    // update only once.
    std::set<std::int32_t> marked;
    for (const InvoiceGroup& g : invoiceGroups(db, invoices)) {
        lines->AddNew();
        lines->setValue("Quantity", rt::Variant(1.0));
        // The invoice by its folio; by its key only without one.
        const std::string folio = rt::Trim(engine::textOf(g.Folio));
        // Folio 120 gives "Factura No.120"; document 57 with a blank folio gives "Factura
        // No.(ID57)". Trimming makes a folio of spaces count as blank.
        lines->setValue(
            "Description",
            rt::Variant("Factura No." + (folio.empty() ? "(ID" + std::to_string(g.DocumentID) + ")" : folio)));
        lines->setValue("UnitPrice", rt::Variant(g.Total));
        lines->setValue("Total", rt::Variant(g.Total));
        lines->setValue("TaxTypeID", g.TaxTypeID);
        lines->setValue("TaxPerc", g.TaxPerc);
        lines->setValue("DocumentID", rt::Variant(DocumentID));
        lines->setValue("LineNumber", rt::Variant(++lineNumber));
        // Links the line to its invoice by key, since the description is only text.
        lines->setValue("InvoiceDocumentID", rt::Variant(g.DocumentID));
        lines->Update();
        // The header totals are summed from the same figures as the lines, so the two agree.
        subTotal += g.Total;
        totalTax += g.TotalTax;
        // The insert reports whether the id is new, which limits the update to the invoice's first
        // group.
        if (marked.insert(g.DocumentID).second)
            db.ExecuteNonQuery("UPDATE docDocument SET DestinationDocumentID=? WHERE DocumentID=?",
                               {rt::Variant(DocumentID), rt::Variant(g.DocumentID)});
    }
    db.Dispose(lines);

    // Net plus tax: 150 and 24 give 174, the figure that is also spelled out in words.
    const double total = subTotal + totalTax;
    db.ExecuteNonQuery("UPDATE docDocument SET SubTotal=?, Total=?, TotalTax=?, TotalLetter=? WHERE DocumentID=?",
                       {rt::Variant(subTotal), rt::Variant(total), rt::Variant(totalTax),
                        rt::Variant(engine::GetTotalLetter(db, total, kNationalCurrency)), rt::Variant(DocumentID)});
    // Released after the last write to the document and before the caller commits.
    version.release();
    return DocumentID;
}

}  // namespace

// Returns the new DocumentID, or 0 after a refusal or a caught failure; each of those cases shows
// the user a message. Both services must be set by the caller.
std::int32_t NuevoSusceptible(std::string_view AllIDs, const SusceptibleServices& services) {
    try {
        const std::vector<std::int32_t> ids = document::ParseIdList(AllIDs);
        if (ids.empty()) {
            model::showInformation("Globalización", "Tiene que seleccionar por lo menos 1 factura en la lista");
            return 0;
        }
        engine::DataLayer& db = model::dataLayer();
        const auto found = contractInvoices(db, ids);
        // Collapses the invoices to their distinct combinations, so a single element means that
        // all agree. Two invoices of one contract, only one of them already held, make two groups
        // and get the mixed-selection message.
        std::set<std::tuple<std::string, std::string, bool>> groups;
        for (const auto& [id, invoice] : found)
            groups.emplace(groupKey(invoice.BusinessEntityID), groupKey(invoice.ProjectID), invoice.TieneSusceptible);
        // Has to precede the use of the first entry below, which does not exist when nothing
        // qualified.
        if (groups.empty()) {
            model::showInformation(kSusceptibleTitle, "Las facturas seleccionadas no son de contratos");
            return 0;
        }
        if (groups.size() > 1) {
            model::showInformation(kSusceptibleTitle,
                                   "Problema al momento de querer generar el susceptible. Seleccione facturas de la "
                                   "misma dependencia y del mismo contrato");
            return 0;
        }
        // With a single group left, whichever invoice is taken speaks for all in customer, project
        // and flag.
        const ContractInvoice& first = found.begin()->second;
        if (first.TieneSusceptible) {
            model::showInformation(kSusceptibleTitle,
                                   "Algunas de las facturas seleccionadas ya están asociadas a un susceptible. Cambie "
                                   "la selección");
            return 0;
        }
        std::vector<std::int32_t> invoices;
        // Only invoices that qualified go on; other selected documents are dropped without a
        // message.
        for (const auto& entry : found) invoices.push_back(entry.first);

        std::int32_t DocumentID = 0;
        {
            // The inner block ends the transaction before the window is opened, so it does not
            // stay open while the user looks at the document.
            engine::Transaction unit(db);
            DocumentID = createSusceptible(db, invoices, first.BusinessEntityID, first.ProjectID, services);
            unit.commit();
        }
        // The document is committed by now, so the window can load it by its id.
        services.openDocument(kSusceptibleModuleID, DocumentID);
        document::moduleState().MustRefreshList = -1;
        return DocumentID;
    } catch (const std::exception& e) {
        model::showFailure(kSusceptibleTitle, e);
        return 0;
    }
}

void installSusceptible() {
    document::commands::registerTool("NuevoSusceptible", [](const document::commands::ToolRequest&) {
        const GenerateCFDServices library = libraryInvoicingServices();
        SusceptibleServices services;
        // The library's folio function takes a fourth argument that this command has no value for;
        // the adapter passes 0 and holds its own copy of the function.
        services.nextFolio = [next = library.nextFolio](std::int32_t moduleID, const std::string& prefix,
                                                        std::int32_t documentID) {
            return next(moduleID, prefix, documentID, 0);
        };
        services.openDocument = library.openDocument;
        NuevoSusceptible(document::moduleState().AllIDs, services);
    });
}

}  // namespace generation
