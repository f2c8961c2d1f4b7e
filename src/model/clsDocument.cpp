/*
 * Keeps one docDocument row together with its lines, tax details, commission partners and
 * payments. columns() ties the row's columns to fields, and Save and Load go through it. Save
 * writes the row and its lists as one unit, rereads the lines, has RecalculateTotals put the
 * totals on the row, and only then copies the results into the fields. UpdateTotals works in
 * memory alone, while SavePayment touches just the payment columns of an existing row. The child
 * lists are created on first access, and memberTable() opens fields, lists and methods to callers
 * that go by name.
 */
#include "model/clsDocument.h"

#include <cmath>
#include <optional>
#include <unordered_map>
#include <vector>

#include "model/DocumentBasicInfo.h"
#include "model/DocumentKinds.h"
#include "model/DocumentTaxLines.h"
#include "model/DocumentVersionHold.h"
#include "model/EngineAccess.h"
#include "model/RecordMembers.h"
#include "model/RecordStore.h"
#include "model/Services.h"
#include "model/TotalsCalculator.h"
#include "model/XMLFileReaderService.h"
#include "model/clsDocumentCommissionPartners.h"
#include "model/clsDocumentItems.h"
#include "model/clsDocumentTaxDetails.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/DocumentServices.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "platform/ui/MessageService.h"
#include "runtime/Convert.h"
#include "runtime/Error.h"
#include "runtime/MemberHelpers.h"
#include "runtime/Registry.h"

namespace model {

// Binds the class to this name in the registry, the same way by which DocumentPayments creates its
// list from a name. Code that creates documents by name depends on this exact string.
RT_REGISTER_CLASS("Document.clsDocument", clsDocument);

namespace {

// The table and key for saveRecord and loadRecord. RecalculateTotals, SavePayment and Delete spell
// the same names out in their own SQL, so a rename has to reach those too.
constexpr const char* kDocumentTable = "docDocument";
constexpr const char* kDocumentKey = "DocumentID";

// The decimals of a currency as the SAT's currency list gives them (0 when it has none).
std::int16_t currencyDecimals(std::int32_t currencyID) {
    // Two lookups in turn: CurrencyID gives the IntlSymbol, and that symbol is the Clave under
    // which the view holds Decimales. The symbol is the only link between the two, so it has to
    // match the view's Clave.
    rt::Variant code = dataLayer().DLookup("IntlSymbol", "engRefCurrency", "CurrencyID=?", {rt::Variant(currencyID)});
    // A null symbol becomes a text, so the second lookup gets a string parameter whatever the
    // first one returned.
    if (code.isNull()) code = rt::Variant("");
    return rt::CInt(
        engine::toNumber(currentEngine().Dlookupvalue("Decimales", "vwcboAnexo20v33_Moneda", "Clave=?", {code})));
}

// The paid status of a document with this total and this amount paid: 1 paid, 2 partly paid,
// 3 unpaid, 4 overpaid, by the engine's rule.
std::int16_t statusPaidID(double total, double paid) { return currentEngine().GetStatusPaidID(total, paid); }

}  // namespace

const Columns<clsDocument>& clsDocument::columns() {
    using C = clsDocument;
    // Built once and shared by all documents, since it holds member pointers and no values.
    // Position 38 links the column StatusDeliveryID to the field StatusDeliveredID; apart from the
    // placeholders it is the one pair whose names differ. Positions 73, 86, 103 and 109 have no
    // field of their own: all four point to unassigned_ and carry a name such as #73.
    static const Columns<C> cols{
        {1, "DocumentID", &C::DocumentID},
        {2, "AltID", &C::AltID},
        {3, "OwnedBusinessEntityID", &C::OwnedBusinessEntityID},
        {4, "BusinessEntityID", &C::BusinessEntityID},
        {5, "ModuleID", &C::ModuleID},
        {6, "DepotID", &C::DepotID},
        {7, "FolioPrefix", &C::FolioPrefix},
        {8, "Folio", &C::Folio},
        {9, "DateDocument", &C::DateDocument, Rule::EngineDate},
        {10, "DateDocDelivery", &C::DateDocDelivery, Rule::EngineDate},
        {11, "Title", &C::Title},
        {12, "CostCenterID", &C::CostCenterID},
        {13, "SalesRepContactID", &C::SalesRepContactID},
        {14, "DiscountGlobalPerc", &C::DiscountGlobalPerc},
        {15, "DiscountKey", &C::DiscountKey},
        {16, "DiscountAcceptedBy", &C::DiscountAcceptedBy},
        {17, "LanguageID", &C::LanguageID},
        {18, "CurrencyID", &C::CurrencyID},
        {19, "Rate", &C::Rate},
        {20, "SubTotal", &C::SubTotal},
        {21, "Total", &C::Total},
        {22, "TotalTax", &C::TotalTax},
        {23, "TotalRetention", &C::TotalRetention},
        {24, "TotalDiscount", &C::TotalDiscount},
        {25, "TotalCost", &C::TotalCost},
        {26, "Paid", &C::Paid},
        {27, "Balance", &C::Balance},
        {28, "TotalLetter", &C::TotalLetter},
        {29, "PrintedOn", &C::PrintedOn, Rule::EngineDate},
        {30, "PrintedBy", &C::PrintedBy},
        {31, "ValidatedOn", &C::ValidatedOn, Rule::EngineDate},
        {32, "ValidatedBy", &C::ValidatedBy},
        {33, "PaymentTermID", &C::PaymentTermID},
        {34, "DateLastPayment", &C::DateLastPayment},
        {35, "GuideNumber", &C::GuideNumber},
        {36, "Legend", &C::Legend},
        {37, "Comments", &C::Comments},
        {38, "StatusDeliveryID", &C::StatusDeliveredID},
        {39, "StatusPaidID", &C::StatusPaidID},
        {40, "StatusExtraID", &C::StatusExtraID},
        {41, "CancelledOn", &C::CancelledOn, Rule::EngineDate},
        {42, "CancelledBy", &C::CancelledBy},
        {43, "CancellationReasonID", &C::CancellationReasonID},
        {44, "MustBeSynchronized", &C::MustBeSynchronized},
        {45, "SynchroMasterDocumentID", &C::SynchroMasterDocumentID},
        {46, "SynchroBranchID", &C::SynchroBranchID},
        {47, "SynchroVersionSyncID", &C::SynchroVersionSyncID},
        {48, "CFDStatus", &C::CFDStatus},
        {49, "CFDApprovalNumber", &C::CFDApprovalNumber},
        {50, "CFDApprovalDate", &C::CFDApprovalDate, Rule::EngineDate},
        {51, "CreatedOn", &C::CreatedOn, Rule::EngineDate},
        {52, "CreatedBy", &C::CreatedBy},
        {53, "DeletedOn", &C::DeletedOn, Rule::EngineDate},
        {54, "DeletedBy", &C::DeletedBy},
        {55, "SourceDocumentID", &C::SourceDocumentID},
        {56, "DestinationDocumentID", &C::DestinationDocumentID},
        {57, "UserID", &C::UserID},
        {58, "CommissionBusinessEntityID", &C::CommissionBusinessEntityID},
        {59, "DeliverToAddressID", &C::DeliverToAddressID},
        {60, "PrinterName", &C::PrinterName},
        {61, "PrinterSerial", &C::PrinterSerial},
        {62, "Globalized", &C::Globalized},
        {63, "DescriptionJustifyOrigin", &C::DescriptionJustifyOrigin},
        {64, "DepotIDFrom", &C::DepotIDFrom},
        {65, "DepotIDTo", &C::DepotIDTo},
        {66, "PersonEntityID", &C::PersonEntityID},
        {67, "FinancialCoef", &C::FinancialCoef},
        {68, "FinancialInterestPerc", &C::FinancialInterestPerc},
        {69, "FinancialInterestPeriod", &C::FinancialInterestPeriod},
        {70, "FinancialEntityID", &C::FinancialEntityID},
        {71, "Header", &C::Header},
        {72, "Footer", &C::Footer},
        {73, "#73", &C::unassigned_},
        {74, "Evaluation1", &C::Evaluation1},
        {75, "Evaluation2", &C::Evaluation2},
        {76, "Evaluation3", &C::Evaluation3},
        {77, "Evaluation4", &C::Evaluation4},
        {78, "Evaluation5", &C::Evaluation5},
        {79, "EvaluationTotal", &C::EvaluationTotal},
        {80, "ContactID", &C::ContactID},
        {81, "CampaignID", &C::CampaignID},
        {82, "ProjectID", &C::ProjectID},
        {83, "TransportInChargeOf", &C::TransportInChargeOf},
        {84, "DateDelivery", &C::DateDelivery, Rule::EngineDate},
        {85, "ProductImportID", &C::ProductImportID},
        {86, "#86", &C::unassigned_},
        {87, "TenderID", &C::TenderID},
        {88, "SupplierInvoiceNumber", &C::SupplierInvoiceNumber},
        {89, "SupplierInvoiceDate", &C::SupplierInvoiceDate},
        {90, "LoanReference", &C::LoanReference},
        {91, "InvoiceRequestedOn", &C::InvoiceRequestedOn, Rule::EngineDate},
        {92, "PaymentConditionID", &C::PaymentConditionID},
        {93, "Authorized", &C::Authorized},
        {94, "Authorized2", &C::Authorized2},
        {95, "ActivityID", &C::ActivityID},
        {96, "DeliveredBy", &C::DeliveredBy},
        {97, "DeliveredFrom", &C::DeliveredFrom},
        {98, "DeliveredTo", &C::DeliveredTo},
        {99, "RouteID", &C::RouteID},
        {100, "RouteAssignID", &C::RouteAssignID},
        {101, "RouteInvoiceID", &C::RouteInvoiceID},
        {102, "VehicleID", &C::VehicleID},
        {103, "#103", &C::unassigned_},
        {104, "CFDStatusID", &C::CFDStatusID},
        {105, "CFDSentOn", &C::CFDSentOn},
        {106, "CFDDocumentID", &C::CFDDocumentID},
        {107, "CFDTransactionID", &C::CFDTransactionID},
        {108, "PaymentTermSent", &C::PaymentTermSent},
        {109, "#109", &C::unassigned_},
        {110, "PaymentCalendarDetail", &C::PaymentCalendarDetail},
        {111, "Custom1", &C::Custom1},
        {112, "BusinessEntityDepotID", &C::BusinessEntityDepotID},
        {113, "ConcatTaxBase", &C::ConcatTaxBase},
        {114, "ConcatTaxName", &C::ConcatTaxName},
        {115, "ConcatTaxAmount", &C::ConcatTaxAmount},
        {116, "ConcatTaxAmountSurcharge", &C::ConcatTaxAmountSurcharge},
        {117, "DeliveryExpress", &C::DeliveryExpress},
        {118, "ExpenseID", &C::ExpenseID},
        {119, "InvoiceRequestedForPublicCustomer", &C::InvoiceRequestedForPublicCustomer},
        {120, "ZoneID", &C::ZoneID},
        {121, "AuthorizedOn", &C::AuthorizedOn, Rule::EngineDate},
        {122, "AuthorizedBy", &C::AuthorizedBy},
        {123, "Authorized2On", &C::Authorized2On, Rule::EngineDate},
        {124, "Authorized2By", &C::Authorized2By},
        {125, "Custom2", &C::Custom2},
        {126, "Custom3", &C::Custom3},
        {127, "Custom4", &C::Custom4},
        {128, "DocumentTypeID", &C::DocumentTypeID},
        {129, "DocRecipientID", &C::DocRecipientID},
        {130, "Confirmacion", &C::Confirmacion},
        {131, "ReceptorResidenciaFiscal", &C::ReceptorResidenciaFiscal},
        {132, "ReceptorNumRegIdTrib", &C::ReceptorNumRegIdTrib},
        {133, "ReceptorUsoCFDI", &C::ReceptorUsoCFDI},
        {134, "CfdiRelacionadosTipoRelacion", &C::CfdiRelacionadosTipoRelacion},
    };
    return cols;
}

// Four positions share the field unassigned_, so it is emptied each time its address is handed
// out. Without that, a value written through position 73 would show up when position 86 is read.
void* clsDocument::fieldAddress(int i) {
    void* p = RecordOf<clsDocument>::fieldAddress(i);
    // Comparing addresses instead of positions covers all placeholders with one test, so another
    // one added to columns() needs no change here.
    if (p == &unassigned_) unassigned_ = rt::Variant();
    return p;
}

// ---- Child collections ---------------------------------------------------------------------------

std::shared_ptr<clsDocumentItems> clsDocument::DocumentItems() {
    // Created on first access, so Save can use the result without a null check. The same list
    // comes back until setDocumentItems or a successful Save replaces it; a pointer taken before
    // such a Save then refers to the old list.
    if (!items_) items_ = std::make_shared<clsDocumentItems>();
    return items_;
}
std::shared_ptr<clsDocumentItems> clsDocument::DocumentItemsDeleted() {
    // Lines whose rows are to go at the next Save, which calls RemoveDelete on this list and
    // empties it after success.
    if (!itemsDeleted_) itemsDeleted_ = std::make_shared<clsDocumentItems>();
    return itemsDeleted_;
}
std::shared_ptr<clsDocumentItems> clsDocument::IVAExentoItems() {
    // Save, Load and Delete leave this list alone.
    if (!ivaExento_) ivaExento_ = std::make_shared<clsDocumentItems>();
    return ivaExento_;
}
std::shared_ptr<clsDocumentTaxDetails> clsDocument::DocumentTaxDetails() {
    // Save passes this list to saveTaxDetails, but the totals on the row come from the tax types
    // of the lines. Load does not fill it.
    if (!taxDetails_) taxDetails_ = std::make_shared<clsDocumentTaxDetails>();
    return taxDetails_;
}
std::shared_ptr<clsDocumentCommissionPartners> clsDocument::CommisionPartners() {
    // Load fills this list and Save writes it, keeping the partners' ids so that a rollback can
    // put them back.
    if (!partners_) partners_ = std::make_shared<clsDocumentCommissionPartners>();
    return partners_;
}
// The list class belongs to the financial area, reached through the class registry.
rt::ObjectRef clsDocument::DocumentPayments() {
    // Runs only at the first access, so a document whose payments nobody asks for does not need
    // that class to be registered.
    if (!payments_) payments_ = rt::CreateObject("Document.clsDocumentPayments");
    return payments_;
}
// Each of these setters swaps the whole list and shares it with the caller. Passing null drops the
// list, and the next call of the getter starts a new one.
void clsDocument::setDocumentItems(std::shared_ptr<clsDocumentItems> list) { items_ = std::move(list); }
void clsDocument::setDocumentItemsDeleted(std::shared_ptr<clsDocumentItems> list) { itemsDeleted_ = std::move(list); }
void clsDocument::setIVAExentoItems(std::shared_ptr<clsDocumentItems> list) { ivaExento_ = std::move(list); }
void clsDocument::setDocumentTaxDetails(std::shared_ptr<clsDocumentTaxDetails> list) { taxDetails_ = std::move(list); }
void clsDocument::setCommisionPartners(std::shared_ptr<clsDocumentCommissionPartners> list) {
    partners_ = std::move(list);
}
void clsDocument::setDocumentPayments(rt::ObjectRef list) { payments_ = std::move(list); }

// ---- Save, Load, Delete ------------------------------------------------------------------------

void clsDocument::Save() {
    engine::DataLayer& db = dataLayer();
    // The four lists are fetched once, so the unit, the restore step and the code after them work
    // on the same objects, even though items_ is replaced at the end.
    const auto lines = DocumentItems();
    const auto deleted = DocumentItemsDeleted();
    const auto partners = CommisionPartners();
    const auto taxes = DocumentTaxDetails();

    // Taken before anything is written, because a new document gets its DocumentID inside the
    // unit.
    const std::int32_t keptID = DocumentID;
    // The balance the row takes is at cents.
    Balance = engine::roundValue(Balance, 2) + 0.0;
    // What Save changes on the lines, partners and tax lines, to put back when it is rolled back.
    const clsDocumentItems::LinesState keptLines = lines->saveState();
    // Pairs of an entry's own id and its DocumentID, kept by position in the list. The way back
    // therefore relies on the order of the entries not changing during the unit.
    std::vector<std::pair<std::int32_t, std::int32_t>> keptPartners;
    for (const auto& p : *partners) keptPartners.emplace_back(p->DocumentCommissionID, p->DocumentID);
    std::vector<std::pair<std::int32_t, std::int32_t>> keptTaxes;
    for (const auto& t : *taxes) keptTaxes.emplace_back(t->DocumentTaxDetailID, t->DocumentID);

    // Put back what a rolled-back unit changed, before it runs again or the failure is raised.
    auto restore = [&] {
        // A document that came in with 0 goes back to 0, so a second run inserts it again. With
        // the rolled-back key it would be taken for an update of a row that is not there.
        DocumentID = keptID;
        lines->restoreState(keptLines);
        std::size_t i = 0;
        for (const auto& p : *partners) {
            // Stops at the number of ids kept, so the index cannot run past the vector if the list
            // has grown meanwhile.
            if (i >= keptPartners.size()) break;
            p->DocumentCommissionID = keptPartners[i].first;
            p->DocumentID = keptPartners[i++].second;
        }
        // Both loops use the same index, so it starts over for the tax lines.
        i = 0;
        for (const auto& t : *taxes) {
            if (i >= keptTaxes.size()) break;
            t->DocumentTaxDetailID = keptTaxes[i].first;
            t->DocumentID = keptTaxes[i++].second;
        }
    };
    // Declared outside the unit so that the results outlive it. A repeated run sets them anew, and
    // the record's fields take them only after userAction has returned.
    std::shared_ptr<clsDocumentItems> stored;
    DocumentTotals totals;
    std::string letter;
    try {
        // userAction gets the work and the step that undoes its effects in memory. As the work can
        // run more than once, anything added to it that changes the record or its lists must also
        // be put back by restore.
        db.userAction(
            [&] {
                // Everything the save writes moves the document's version once.
                std::optional<DocumentVersionHold> version;
                // An existing document's version is held before its row is written. A new one has
                // no id until saveRecord returns it, so its hold follows the insert. The optional
                // is local to the unit: a repeated run starts with a fresh hold, and a failure
                // destroys the old one without release having been called.
                if (DocumentID > 0) version.emplace(db, DocumentID);
                // The row: only the columns the record knows are written, so TotalPaid and the
                // other stored columns keep their values. An id that names no row fails here.
                DocumentID = saveRecord(*this, kDocumentTable, kDocumentKey, DocumentID);
                if (!version) version.emplace(db, DocumentID);
                // Needed only by saveTaxDetails below.
                const std::int16_t decimals = currencyDecimals(CurrencyID);

                // The module's parameter decides, so a value set on the list beforehand is
                // overwritten. This has to come before lines->Save, and the reread list takes the
                // same value over.
                lines->AssignLotToEachItem =
                    rt::CInt(engine::toNumber(currentEngine().GetModuleParameter(ModuleID, "AssignLotToEachItem")));
                // Lines, partners and tax lines are saved under the DocumentID, which is why the
                // row comes first: a new document has no key before that.
                lines->Save(DocumentID);
                // Part of the same unit, so the new lines and the removal of the deleted ones
                // succeed or fail together.
                deleted->RemoveDelete();
                // The lines are read back into a new list, so the totals rest on what is stored
                // and not on what the caller set. The new list lacks the module and the lot
                // setting of the old one, so both are carried over; after a successful save it
                // takes the old one's place.
                stored = std::make_shared<clsDocumentItems>();
                stored->setModuleID(lines->ModuleID());
                stored->AssignLotToEachItem = lines->AssignLotToEachItem;
                stored->Load(DocumentID);

                partners->Save(DocumentID);
                saveTaxDetails(*taxes, DocumentID, decimals);

                // An earlier run may have left a text here, and RecalculateTotals sets the letter
                // only when it finds the row.
                letter.clear();
                // Has to follow the reread, as it works on stored. Its update of the row belongs
                // to the same unit, so lines and totals are committed or rolled back together.
                totals = RecalculateTotals(*stored, letter);

                // An invoice gets its docDocumentCFD row at the first save. The count keeps a
                // later save from adding a second one: it finds 1 and skips the insert. Other
                // document types get no row here.
                if (DocumentTypeID == model::DocKind::Invoice &&
                    rt::CLng(db.ExecuteScalar("SELECT Count(*) FROM docDocumentCFD WHERE DocumentID=?",
                                              {rt::Variant(DocumentID)})) == 0)
                    db.ExecuteNonQuery("INSERT INTO docDocumentCFD (DocumentID) VALUES (?)", {rt::Variant(DocumentID)});
                // The last step of the unit, after every write that the hold has to cover.
                version->release();
            },
            restore);
    } catch (const std::exception& e) {
        // The failure goes on under the name clsDocument.Save. The lines below count on this call
        // not returning: stored may still be null at this point, or hold lines of a unit that was
        // rolled back.
        rt::raiseAs(e, "clsDocument.Save");
    }

    // The record now holds what is stored.
    items_ = stored;
    // Emptied only after the unit has succeeded, so after a failed Save the list still names the
    // lines to remove at the next try.
    deleted->Clear();
    // RecalculateTotals has already put these values on the row. Copying them here, outside the
    // unit, means that a failed save leaves the total fields as they were.
    SubTotal = totals.SubTotal;
    TotalTax = totals.TotalTax;
    TotalRetention = totals.TotalRetention;
    TotalDiscount = totals.TotalDiscount;
    Total = totals.Total;
    TotalCost = totals.TotalCost;
    TotalLetter = letter;
    // Takes the new Total, so the balance follows a change in the lines. SavePayment uses the same
    // function, but with the Total of the row.
    Balance = engine::storedBalance(Total, Paid);
}

// Computes the totals from the given lines and writes them to the document's row, leaving the
// record's own total fields to the caller. It opens no transaction itself; within Save it runs
// inside the unit and after saveRecord, so the row exists by then.
DocumentTotals clsDocument::RecalculateTotals(const clsDocumentItems& lines, std::string& totalLetter) {
    // Each line's taxes by the line arithmetic the tax lines and the CFDi concept use.
    std::unordered_map<std::int32_t, std::vector<engine::LineTaxItem>> taxes;
    std::vector<TotalsLine> input;
    input.reserve(static_cast<std::size_t>(lines.Count()));
    for (const auto& l : lines) {
        // Each tax type is read once and then reused: ten lines, seven of tax type 1 and three of
        // tax type 2, lead to two calls of taxTypeItems.
        auto it = taxes.find(l->TaxTypeID);
        if (it == taxes.end()) it = taxes.emplace(l->TaxTypeID, taxTypeItems(l->TaxTypeID)).first;
        // The last value is the quantity times CoefUnit, where a CoefUnit of 0 counts as 1. A
        // quantity of 3 gives 36 with a CoefUnit of 12, and stays 3 with a CoefUnit of 0 instead
        // of dropping to 0.
        input.push_back({l->Total, l->Quantity, l->DiscountPerc, l->ApplyGlobalDiscount, l->CostPrice, it->second,
                         l->Quantity * (l->CoefUnit != 0 ? l->CoefUnit : 1.0)});
    }
    // The global discount comes from the record and not from the row; within Save both agree,
    // because saveRecord has just written it.
    const DocumentTotals totals =
        computeDocumentTotals(input, DiscountGlobalPerc, TotalsCalculator::CostDecimalsSetting());

    engine::DataLayer& db = dataLayer();
    RecordsetGuard row{db, db.GetRecordset("SELECT * FROM [docDocument] WHERE [DocumentID] = ?",
                                           engine::Access::Updatable, {rt::Variant(DocumentID)})};
    // Without a row nothing is written and totalLetter stays as the caller passed it, but the
    // totals are still returned.
    if (!row->eof()) {
        // The letter is made for the currency stored on the row, not for the field CurrencyID, so
        // it fits the row it is written to.
        totalLetter =
            currentEngine().GetTotalLetter(totals.Total, rt::CLng(engine::getValue(row->value("CurrencyID"))));
        row->setValue("SubTotal", rt::Variant(totals.SubTotal));
        row->setValue("TotalTax", rt::Variant(totals.TotalTax));
        row->setValue("TotalRetention", rt::Variant(totals.TotalRetention));
        row->setValue("TotalDiscount", rt::Variant(totals.TotalDiscount));
        row->setValue("Total", rt::Variant(totals.Total));
        row->setValue("TotalLetter", rt::Variant(totalLetter));
        row->setValue("TotalCost", rt::Variant(totals.TotalCost));
        // One Update carries all seven values, so the row does not pass through a state with only
        // some of them.
        row->Update();
    }
    return totals;
}

// A quick sum for the lines in memory, from each line's Total and TaxPerc alone. It reads and
// writes no table and leaves TotalRetention, TotalDiscount, TotalCost, TotalLetter and Balance as
// they are. Save does not build on it and replaces its three results with the full calculation.
void clsDocument::UpdateTotals() {
    std::vector<SimpleTotalsLine> input;
    for (const auto& l : *DocumentItems()) input.push_back({l->Total, l->TaxPerc});
    const SimpleTotals t = computeSimpleTotals(input);
    SubTotal = t.SubTotal;
    TotalTax = t.TotalTax;
    Total = t.Total;
}

void clsDocument::LoadBasicInfo() { loadDocumentBasicInfo(*this); }

bool clsDocument::LoadXMLFile(const std::string& XMLFile) {
    // The reader is looked up at each call, so the document keeps no tie to it. Without one the
    // call raises before the document is touched; otherwise the reader fills this object and its
    // result is passed on unchanged.
    XMLFileReaderService* reader = document::services().get<XMLFileReaderService>();
    if (!reader) rt::raise(rt::err::CannotCreateObject, "No hay lector de CFDi");
    return reader->LoadXMLFile(*this, XMLFile);
}

void clsDocument::Load() {
    // An id of 0 or less belongs to a document without a row, so the fields and lists stay as they
    // are.
    if (DocumentID <= 0) return;
    loadRecord(*this, kDocumentTable, kDocumentKey, DocumentID);
    // Only the lines and the commission partners are read along with the row. Tax details,
    // payments and deleted lines keep what they held before.
    DocumentItems()->Load(DocumentID);
    CommisionPartners()->Load(DocumentID);
}

void clsDocument::Delete() {
    // Nothing is stored under an id of 0 or less, so no transaction is opened for it.
    if (DocumentID <= 0) return;
    engine::DataLayer& db = dataLayer();
    engine::Transaction tx(db);
    // The document's own row goes last, after the rows that carry its DocumentID. A table added
    // for documents needs an entry before docDocument, or its rows stay behind. The names are
    // constants of this list, while the id goes in as a parameter.
    for (const char* table : {"docDocumentItem", "docDocumentTaxDetail", "docDocumentTaxSum", "docDocumentTax",
                              "docDocumentCommissionPartner", "docDocumentCFD", "docDocument"})
        db.ExecuteNonQuery(std::string("DELETE FROM [") + table + "] WHERE [DocumentID] = ?",
                           {rt::Variant(DocumentID)});
    // Reached only when all seven deletes went through. The object itself is not changed: it keeps
    // its DocumentID, so a later Save would look for a row that is gone and fail.
    tx.commit();
}

// Writes the payment side of the row without saving the rest of the record, so other unsaved
// changes stay out of the table. The fields Balance and StatusPaidID of the object are not brought
// in line with the row.
void clsDocument::SavePayment() {
    try {
        engine::DataLayer& db = dataLayer();
        engine::Transaction tx(db);
        RecordsetGuard row{db, db.GetRecordset("SELECT * FROM [docDocument] WHERE [DocumentID] = ?",
                                               engine::Access::Updatable, {rt::Variant(DocumentID)})};
        // When no row has this DocumentID, nothing is written and no message appears.
        if (!row->eof()) {
            // The Total comes from the row, not from the field, which may hold an unsaved change.
            // Balance and status thus fit the Total that is stored beside them.
            const double storedTotal = engine::toNumber(row->value("Total"));
            // This is the column TotalPaid, which Save leaves alone; the column Paid, mapped in
            // columns(), is not written here. With a stored Total of 1000 and Paid at 400, the
            // status below becomes 2, partly paid.
            row->setValue("TotalPaid", rt::Variant(engine::storedPaid(Paid)));
            row->setValue("Balance", rt::Variant(engine::storedBalance(storedTotal, Paid)));
            row->setValue("StatusPaidID", rt::Variant(statusPaidID(storedTotal, Paid)));
            row->Update();
        }
        tx.commit();
    } catch (const std::exception& e) {
        // The user is told and the exception ends here, so the caller carries on as after a
        // success and cannot tell the two apart.
        ui::tellFailure(rt::describe(e), "SavePayment");
    }
}

// ---- Late binding ------------------------------------------------------------------------------

const rt::MemberTable& clsDocument::memberTable() const {
    using C = clsDocument;
    // Built on the first call and shared by all documents. The members for the columns come from
    // columns(), so only fields that are not columns are named here; a new one needs its own entry
    // to be reachable by name. The lists go in as properties with getter and setter, so access by
    // name also creates a list that is not there yet.
    static const rt::MemberTable table = recordMembers(
        columns().set(),
        {
            rt::field("PayRate", &C::PayRate),
            rt::field("DeudorFinancialEntityID", &C::DeudorFinancialEntityID),
            rt::field("AcreedorFinancialEntityID", &C::AcreedorFinancialEntityID),
            rt::field("Nomina", &C::Nomina),
            rt::field("DateFrom", &C::DateFrom),
            rt::field("DateTo", &C::DateTo),
            rt::field("NumEmpleado", &C::NumEmpleado),
            rt::field("CURP", &C::CURP),
            rt::field("NumSeguridadSocial", &C::NumSeguridadSocial),
            rt::field("CLABE", &C::CLABE),
            rt::field("Banco", &C::Banco),
            rt::field("RiesgoPuesto", &C::RiesgoPuesto),
            rt::field("TipoRegimen", &C::TipoRegimen),
            rt::field("TipoJornada", &C::TipoJornada),
            rt::field("TipoContrato", &C::TipoContrato),
            rt::field("PeriodicidadPago", &C::PeriodicidadPago),
            rt::field("SalarioBaseCotApor", &C::SalarioBaseCotApor),
            rt::field("SalarioDiarioIntegrado", &C::SalarioDiarioIntegrado),
            rt::field("FechaInicioRelLaboral", &C::FechaInicioRelLaboral),
            rt::field("PayrollItemIncapacidades", &C::PayrollItemIncapacidades),
            rt::field("PayrollItemHorasExtras", &C::PayrollItemHorasExtras),
            rt::field("CfdiRelacionados", &C::CfdiRelacionados),
            rt::field("DoctoRelacionados", &C::DoctoRelacionados),
            rt::field("ImpuestosRetenidos", &C::ImpuestosRetenidos),
            rt::field("ImpuestosTrasladados", &C::ImpuestosTrasladados),
            rt::field("CargaEstatusID", &C::CargaEstatusID),
            rt::field("CargaMensaje", &C::CargaMensaje),
            rt::field("Version", &C::Version),
            rt::field("UUID", &C::UUID),
            rt::field("selloCFD", &C::selloCFD),
            rt::field("selloSAT", &C::selloSAT),
            rt::field("noCertificadoSAT", &C::noCertificadoSAT),
            rt::field("RFCEmisor", &C::RFCEmisor),
            rt::field("RFCReceptor", &C::RFCReceptor),
            rt::field("RFCPAC", &C::RFCPAC),
            rt::field("RazonSocialEmisor", &C::RazonSocialEmisor),
            rt::field("RazonSocialReceptor", &C::RazonSocialReceptor),
            rt::field("FechaEmision", &C::FechaEmision),
            rt::field("FechaTimbrado", &C::FechaTimbrado),
            rt::field("StatusSAT", &C::StatusSAT),
            rt::field("TipoComprobante", &C::TipoComprobante),
            rt::field("DireccionPais", &C::DireccionPais),
            rt::field("DireccionCalle", &C::DireccionCalle),
            rt::field("DireccionEstado", &C::DireccionEstado),
            rt::field("DireccionColonia", &C::DireccionColonia),
            rt::field("DireccionMunicipio", &C::DireccionMunicipio),
            rt::field("DireccionNoExterior", &C::DireccionNoExterior),
            rt::field("DireccionNoInterior", &C::DireccionNoInterior),
            rt::field("DireccionCodigoPostal", &C::DireccionCodigoPostal),
            rt::field("XMLFileName", &C::XMLFileName),
            rt::field("Moneda", &C::Moneda),
            rt::field("FormaDePago", &C::FormaDePago),
            rt::field("CondicionesDePago", &C::CondicionesDePago),
            rt::field("RegimenFiscal", &C::RegimenFiscal),
            rt::field("LugarExpedicion", &C::LugarExpedicion),
            rt::field("MetodoDePago", &C::MetodoDePago),
            rt::field("SelloDigitalEmisor", &C::SelloDigitalEmisor),
            rt::field("NoCertificadoEmisor", &C::NoCertificadoEmisor),
            rt::field("CertificadoEmisor", &C::CertificadoEmisor),
            rt::field("SelloDigitalSAT", &C::SelloDigitalSAT),
            rt::field("CadenaOriginal", &C::CadenaOriginal),
            rt::field("ReceptorPais", &C::ReceptorPais),
            rt::field("ReceptorCalle", &C::ReceptorCalle),
            rt::field("ReceptorEstado", &C::ReceptorEstado),
            rt::field("ReceptorColonia", &C::ReceptorColonia),
            rt::field("ReceptorMunicipio", &C::ReceptorMunicipio),
            rt::field("ReceptorNoExterior", &C::ReceptorNoExterior),
            rt::field("ReceptorNoInterior", &C::ReceptorNoInterior),
            rt::field("ReceptorCodigoPostal", &C::ReceptorCodigoPostal),
            rt::field("IVA0", &C::IVA0),
            rt::field("IVA16", &C::IVA16),
            rt::field("IEPS", &C::IEPS),
            rt::field("IVARetenido", &C::IVARetenido),
            rt::field("ISRRetenido", &C::ISRRetenido),
            rt::field("ImpuestosLocalesRetenidos", &C::ImpuestosLocalesRetenidos),
            rt::field("ImpuestosLocalesTrasladados", &C::ImpuestosLocalesTrasladados),
            rt::field("EntregasAsociadas", &C::EntregasAsociadas),
            rt::field("FinancialAffectation", &C::FinancialAffectation),
            rt::field("IntlSymbol", &C::IntlSymbol),
            rt::field("ModuleName", &C::ModuleName),
            rt::field("OfficialName", &C::OfficialName),
            rt::field("TransactionType", &C::TransactionType),
            rt::field("Cargo", &C::Cargo),
            rt::field("Abono", &C::Abono),
            rt::field("FechaPago", &C::FechaPago),
            rt::field("FormaDePagoP", &C::FormaDePagoP),
            rt::field("MonedaP", &C::MonedaP),
            rt::field("TipoCambioP", &C::TipoCambioP),
            rt::field("Monto", &C::Monto),
            rt::field("RfcEmisorCtaOrd", &C::RfcEmisorCtaOrd),
            rt::field("RfcEmisorCtaBen", &C::RfcEmisorCtaBen),
            rt::field("NomBancoOrdExt", &C::NomBancoOrdExt),
            rt::field("CtaOrdenante", &C::CtaOrdenante),
            rt::field("CtaBeneficiario", &C::CtaBeneficiario),
            rt::field("NumOperacion", &C::NumOperacion),
            rt::field("TipoCadPago", &C::TipoCadPago),
            rt::field("CertPago", &C::CertPago),
            rt::field("CadPago", &C::CadPago),
            rt::field("SelloPago", &C::SelloPago),
            rt::objectProperty("DocumentItems", &C::DocumentItems, &C::setDocumentItems),
            rt::objectProperty("IVAExentoItems", &C::IVAExentoItems, &C::setIVAExentoItems),
            rt::objectProperty("DocumentItemsDeleted", &C::DocumentItemsDeleted, &C::setDocumentItemsDeleted),
            rt::objectProperty("DocumentTaxDetails", &C::DocumentTaxDetails, &C::setDocumentTaxDetails),
            rt::objectProperty("CommisionPartners", &C::CommisionPartners, &C::setCommisionPartners),
            rt::objectProperty("DocumentPayments", &C::DocumentPayments, &C::setDocumentPayments),
            rt::method("Save", &C::Save),
            rt::method("Load", &C::Load),
            rt::method("Delete", &C::Delete),
            rt::method("UpdateTotals", &C::UpdateTotals),
            rt::method("SavePayment", &C::SavePayment),
            rt::method("LoadBasicInfo", &C::LoadBasicInfo),
            rt::method("LoadXMLFile", &C::LoadXMLFile),
            rt::method("GetQRCode", &C::GetQRCode),
            rt::method("GetWSDomain", &C::GetWSDomain),
        });
    return table;
}

}  // namespace model
