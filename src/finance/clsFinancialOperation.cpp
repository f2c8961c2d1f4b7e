/*
 * Loads, saves and deletes one financial operation together with the rows that hang on it: cheque,
 * bank transfer and payment chain. PaymentMethodID decides which of the first two are handled, so
 * Load reads the operation's row first, and Save writes it first because the dependent rows need
 * its id. Check and BankTransfer create their objects on demand, and savedIds uses this to make
 * sure both exist before Save works on them directly. loadMany follows the same path for a batch,
 * grouping the objects by id and making one pass per table.
 */
#include "finance/clsFinancialOperation.h"

#include <unordered_map>
#include <unordered_set>

#include "finance/DeletePaymentSQL.h"
#include "model/EngineAccess.h"
#include "model/RecordMembers.h"
#include "model/RecordStore.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "runtime/Convert.h"
#include "runtime/MemberHelpers.h"

namespace finance {

namespace {

constexpr const char* kFinancialOperationTable = "docFinancialOperation";
constexpr const char* kFinancialOperationKey = "FinancialOperationID";

rt::Variant nullWhenEmpty(const std::string& s) { return s.empty() ? rt::Variant::null() : rt::Variant(s); }
using engine::textOf;
std::int32_t idOf(const rt::Variant& v) { return rt::CLng(engine::getValue(v)); }

}  // namespace

const model::Columns<clsFinancialOperation>& clsFinancialOperation::columns() {
    using C = clsFinancialOperation;
    using model::Rule;
    // The last four entries are columns of the record like the others, although loadPaymentChain
    // and savePaymentChain keep their values in docDocumentCFD.
    static const model::Columns<C> cols{
        {1, "FinancialOperationID", &C::FinancialOperationID},
        {2, "AltID", &C::AltID},
        {3, "CurrencyID", &C::CurrencyID},
        {4, "DateOperation", &C::DateOperation, Rule::EngineDate},
        {5, "DateAffectation", &C::DateAffectation, Rule::EngineDate},
        {6, "FinancialEntityID", &C::FinancialEntityID},
        {7, "Amount", &C::Amount},
        {8, "Rate", &C::Rate},
        {9, "AmountPaidCurrency", &C::AmountPaidCurrency},
        {10, "PaymentMethodID", &C::PaymentMethodID},
        {11, "CheckID", &C::CheckID},
        {12, "Description", &C::Description, Rule::TextFirst254},
        {13, "Comments", &C::Comments},
        {14, "DebitCreditCoef", &C::DebitCreditCoef},
        {15, "PartialityNumber", &C::PartialityNumber},
        {16, "PartialityTotal", &C::PartialityTotal},
        // A Null stored flag reads False.
        {17, "Validated", &C::Validated, Rule::FlagFromNumber},
        {18, "CancelledOn", &C::CancelledOn, Rule::EngineDate},
        {19, "CancelledBy", &C::CancelledBy},
        {20, "CreatedOn", &C::CreatedOn, Rule::EngineDate},
        {21, "CreatedBy", &C::CreatedBy},
        {22, "DeletedOn", &C::DeletedOn, Rule::EngineDate},
        {23, "DeletedBy", &C::DeletedBy},
        {24, "ValidatedOn", &C::ValidatedOn, Rule::EngineDate},
        {25, "ValidateBy", &C::ValidateBy},
        {26, "UserID", &C::UserID},
        {27, "BusinessEntityID", &C::BusinessEntityID},
        {28, "FinancialEntityAmount", &C::FinancialEntityAmount},
        {29, "Reference", &C::Reference},
        {30, "ModuleID", &C::ModuleID},
        {31, "OwnedBusinessEntityID", &C::OwnedBusinessEntityID},
        {32, "ContactID", &C::ContactID},
        {33, "AmountRate", &C::AmountRate},
        {34, "DocumentTypeID", &C::DocumentTypeID},
        {35, "DocRecipientID", &C::DocRecipientID},
        {36, "RFC", &C::RFC},
        {37, "RecipientName", &C::RecipientName},
        {38, "TipoCadenaPago", &C::TipoCadenaPago},
        {39, "XMLCEPSello", &C::XMLCEPSello},
        {40, "XMLCEPNoCertificado", &C::XMLCEPNoCertificado},
        {41, "XMLCEPCadenaCDA", &C::XMLCEPCadenaCDA},
    };
    return cols;
}

// The index is ignored: whatever name or ordinal arrives here gets the same text, and true tells
// the caller that a value was supplied.
bool clsFinancialOperation::readExtra(const model::ColumnSet::Index&, rt::Variant& out) const {
    out = rt::Variant("###");
    return true;
}

// Method 2 is accepted here and in hasCheck, so such an operation has both a cheque and a transfer
// row; 3 has a transfer alone and 1 has neither.
bool clsFinancialOperation::hasBankTransfer(std::int32_t paymentMethodID) {
    switch (paymentMethodID) {
        case 2:
        case 3:
        case 4:
        case 5:
        case 6:
        case 28:
        case 29:
            return true;
        default:
            return false;
    }
}

// Creating the object does not create a row: Save writes it only when the payment method calls for
// a cheque. Callers share the object held here, so their changes to it are what Save writes.
std::shared_ptr<clsCheck> clsFinancialOperation::Check() {
    if (!check_) check_ = std::make_shared<clsCheck>();
    return check_;
}

std::shared_ptr<clsBankTransfer> clsFinancialOperation::BankTransfer() {
    if (!transfer_) transfer_ = std::make_shared<clsBankTransfer>();
    return transfer_;
}

// Braces evaluate their items left to right, so Check() and BankTransfer() have created the
// objects by the time check_ and transfer_ are dereferenced. Reordering the members of SavedIds
// could break that. This call is also what lets Save use both pointers without a test.
clsFinancialOperation::SavedIds clsFinancialOperation::savedIds() {
    return {FinancialOperationID, Check()->CheckID, check_->FinancialOperationID, BankTransfer()->TransferID,
            transfer_->FinancialOperationID};
}

// Goes through each accessor before using the pointer, so an object missing at this point is
// created instead of being dereferenced as null.
void clsFinancialOperation::restoreIds(const SavedIds& ids) {
    FinancialOperationID = ids.operation;
    Check()->CheckID = ids.check;
    check_->FinancialOperationID = ids.checkOperation;
    BankTransfer()->TransferID = ids.transfer;
    transfer_->FinancialOperationID = ids.transferOperation;
}

void clsFinancialOperation::Save() {
    engine::Engine& eng = model::currentEngine();
    // Copied before saveRecord's result replaces the id: a new record that fails halfway goes back
    // to its old id of 0 and is inserted, not updated, on the next attempt.
    const SavedIds kept = savedIds();
    try {
        engine::Transaction tx(eng.db());
        model::SaveOptions options;
        // TotalLetter is not among the columns, so it is set on the row by hand before the write,
        // from the current Amount and CurrencyID; this keeps the words and the figure in step.
        options.beforeUpdate = [&](engine::Recordset& row) {
            row.setValue("TotalLetter", rt::Variant(eng.GetTotalLetter(Amount, CurrencyID)));
        };
        // The returned id is taken over at once, because the cheque, the transfer and the payment
        // chain below are tied to the operation through it.
        FinancialOperationID =
            model::saveRecord(*this, kFinancialOperationTable, kFinancialOperationKey, FinancialOperationID, options);
        if (hasCheck(PaymentMethodID)) {
            // Overwrites whatever operation the object named before, so a cheque handed in through
            // setCheck becomes attached to this one.
            check_->FinancialOperationID = FinancialOperationID;
            check_->Save();
        }
        if (hasBankTransfer(PaymentMethodID)) {
            transfer_->FinancialOperationID = FinancialOperationID;
            transfer_->Save();
        }
        // Runs whatever the payment method, unlike the two blocks above.
        savePaymentChain();
        tx.commit();
    } catch (...) {
        restoreIds(kept);
        throw;
    }
}

void clsFinancialOperation::savePaymentChain() {
    engine::DataLayer& db = model::dataLayer();
    // "3.3" exactly means CFDi 3.3; anything else 3.2.
    const rt::Variant version(model::engineDefaultValue("CFDIAnexo20") == "3.3" ? "3.3" : "3.2");
    // One parameter list serves both statements: the id comes sixth in the UPDATE, where it fills
    // the WHERE, and sixth in the INSERT, where it fills FinancialOperationID. A new column means
    // changing both texts and keeping the id last. Empty strings are stored as Null.
    const engine::Params chain{version,
                               nullWhenEmpty(TipoCadenaPago),
                               nullWhenEmpty(XMLCEPSello),
                               nullWhenEmpty(XMLCEPNoCertificado),
                               nullWhenEmpty(XMLCEPCadenaCDA),
                               rt::Variant(FinancialOperationID)};
    // DocumentID = 0 picks the operation's own row and leaves alone the rows that belong to a
    // document. A count of 0 is taken to mean that there is no row yet, which leads to the insert.
    const int changed = db.ExecuteNonQuery(
        "UPDATE docDocumentCFD SET Anexo20Ver = ?, TipoCadenaPago = ?, XMLCEPSello = ?, XMLCEPNoCertificado = ?, "
        "XMLCEPCadenaCDA = ? WHERE FinancialOperationID = ? AND DocumentID = 0",
        chain);
    if (changed > 0) return;
    db.ExecuteNonQuery(
        "INSERT INTO docDocumentCFD (Anexo20Ver, TipoCadenaPago, XMLCEPSello, XMLCEPNoCertificado, XMLCEPCadenaCDA, "
        "FinancialOperationID, DocumentID) VALUES (?, ?, ?, ?, ?, ?, 0)",
        chain);
}

void clsFinancialOperation::loadPaymentChain() {
    model::RecordsetGuard row = model::openQuery(
        "SELECT TipoCadenaPago, XMLCEPSello, XMLCEPNoCertificado, XMLCEPCadenaCDA FROM docDocumentCFD "
        "WHERE FinancialOperationID = ? AND DocumentID = 0",
        {rt::Variant(FinancialOperationID)});
    // Without a row the four fields keep what they held; they are not cleared.
    if (row->eof()) return;
    TipoCadenaPago = textOf(row->value(0));
    XMLCEPSello = textOf(row->value(1));
    XMLCEPNoCertificado = textOf(row->value(2));
    XMLCEPCadenaCDA = textOf(row->value(3));
}

void clsFinancialOperation::Load() {
    if (FinancialOperationID <= 0) return;
    engine::Engine& eng = model::currentEngine();
    // Comes first because PaymentMethodID, read here, selects the branches below.
    model::loadRecord(*this, kFinancialOperationTable, kFinancialOperationKey, FinancialOperationID);
    const engine::Params byOperation{rt::Variant(FinancialOperationID)};
    if (hasCheck(PaymentMethodID)) {
        // Replaces the CheckID read from the operation's row: docCheck, searched by operation, has
        // the last word.
        CheckID = idOf(eng.Dlookupvalue("CheckID", "docCheck", "FinancialOperationID=?", byOperation));
        // A cheque that is found goes into a new object, so one obtained earlier from Check() is
        // not altered. With none found, the current object stays and gets a CheckID of 0.
        if (CheckID > 0) check_ = std::make_shared<clsCheck>();
        Check()->CheckID = CheckID;
        check_->Load();
    }
    if (hasBankTransfer(PaymentMethodID)) {
        const std::int32_t transferID =
            idOf(eng.Dlookupvalue("TransferID", "docBankTransfer", "FinancialOperationID=?", byOperation));
        // Unlike the cheque, a transfer that is not found leaves the held object untouched.
        if (transferID > 0) {
            transfer_ = std::make_shared<clsBankTransfer>();
            transfer_->TransferID = transferID;
            transfer_->Load();
        }
    }
    loadPaymentChain();
}

void clsFinancialOperation::loadMany(const std::vector<std::shared_ptr<clsFinancialOperation>>& operations) {
    engine::DataLayer& db = model::dataLayer();
    // The same id may come in several objects: 7, 7 and 9 give ids {7, 9} and two pointers under
    // 7, so the row is asked for once and read into both objects. The plain pointers stay valid
    // because operations holds the objects during the call.
    std::unordered_map<std::int32_t, std::vector<clsFinancialOperation*>> byId;
    std::vector<std::int32_t> ids;
    for (const auto& op : operations) {
        if (!op || op->FinancialOperationID <= 0) continue;
        auto& held = byId[op->FinancialOperationID];
        if (held.empty()) ids.push_back(op->FinancialOperationID);
        held.push_back(op.get());
    }
    if (ids.empty()) return;
    const auto idOfRow = [](engine::Recordset& rs) { return engine::toId(rs.value("FinancialOperationID")); };

    engine::eachRowOfIds(db, "SELECT * FROM [docFinancialOperation] WHERE [FinancialOperationID] IN ", ids, "", {},
                         [&](engine::Recordset& rs) {
                             const std::int32_t id = idOfRow(rs);
                             for (clsFinancialOperation* op : byId[id]) {
                                 op->readRow(rs);
                                 op->keepStoredImage(id);
                             }
                         });

    // The cheque and the transfer: the first row of the operation, as a look-up by operation finds it.
    std::vector<std::int32_t> chequeIds;
    std::vector<std::int32_t> transferIds;
    for (const std::int32_t id : ids) {
        // The first object can speak for the others of its id, as they were filled from the same
        // row. This pass has to follow the query above, which supplies PaymentMethodID.
        const clsFinancialOperation& op = *byId[id].front();
        if (hasCheck(op.PaymentMethodID)) chequeIds.push_back(id);
        if (hasBankTransfer(op.PaymentMethodID)) transferIds.push_back(id);
    }
    std::unordered_set<std::int32_t> found;
    engine::eachRowOfIds(db, "SELECT * FROM [docCheck] WHERE [FinancialOperationID] IN ", chequeIds,
                         " ORDER BY CheckID", {}, [&](engine::Recordset& rs) {
                             const std::int32_t id = idOfRow(rs);
                             // Rows come by ascending CheckID, so with cheques 12 and 15 on one
                             // operation, 12 is taken and 15 is skipped.
                             if (!found.insert(id).second) return;
                             for (clsFinancialOperation* op : byId[id]) {
                                 // Each operation object gets its own cheque object, so that two
                                 // objects of the same id do not change each other's.
                                 op->check_ = std::make_shared<clsCheck>();
                                 op->check_->readRow(rs);
                                 op->CheckID = op->check_->CheckID;
                                 op->check_->keepStoredImage(op->CheckID);
                                 op->check_->rowLoaded();
                             }
                         });
    // Operations whose method calls for a cheque but which matched no row end with a CheckID of 0,
    // replacing the one read from the operation's row.
    for (const std::int32_t id : chequeIds) {
        if (found.contains(id)) continue;
        for (clsFinancialOperation* op : byId[id]) {
            op->CheckID = 0;
            op->Check()->CheckID = 0;
        }
    }
    // The set is reused for the transfers. Method 2 operations are in both id lists, so without
    // this their ids would already count as seen and their transfers would be skipped.
    found.clear();
    engine::eachRowOfIds(db, "SELECT * FROM [docBankTransfer] WHERE [FinancialOperationID] IN ", transferIds,
                         " ORDER BY TransferID", {}, [&](engine::Recordset& rs) {
                             const std::int32_t id = idOfRow(rs);
                             if (!found.insert(id).second) return;
                             for (clsFinancialOperation* op : byId[id]) {
                                 op->transfer_ = std::make_shared<clsBankTransfer>();
                                 op->transfer_->readRow(rs);
                                 op->transfer_->keepStoredImage(op->transfer_->TransferID);
                             }
                         });

    // Asked for every id, whatever the payment method. Position 0 is the operation id used to find
    // the objects, so the chain texts start at 1, whereas loadPaymentChain's query starts them at
    // 0.
    engine::eachRowOfIds(db,
                         "SELECT FinancialOperationID, TipoCadenaPago, XMLCEPSello, XMLCEPNoCertificado, "
                         "XMLCEPCadenaCDA FROM docDocumentCFD WHERE DocumentID = 0 AND FinancialOperationID IN ",
                         ids, "", {}, [&](engine::Recordset& rs) {
                             for (clsFinancialOperation* op : byId[idOfRow(rs)]) {
                                 op->TipoCadenaPago = textOf(rs.value(1));
                                 op->XMLCEPSello = textOf(rs.value(2));
                                 op->XMLCEPNoCertificado = textOf(rs.value(3));
                                 op->XMLCEPCadenaCDA = textOf(rs.value(4));
                             }
                         });
}

// Removes rows only; the fields and ids held by the object stay as they are.
void clsFinancialOperation::Delete() {
    engine::DataLayer& db = model::dataLayer();
    engine::Transaction tx(db);
    const engine::Params byOperation{rt::Variant(FinancialOperationID)};
    db.ExecuteNonQuery("DELETE FROM docFinancialOperation WHERE FinancialOperationID = ?", byOperation);
    db.ExecuteNonQuery("DELETE FROM docCheck WHERE CheckID = ?", {rt::Variant(CheckID)});
    // A new record (id 0 or less) has none of these; its id must not match the rows of others.
    if (FinancialOperationID > 0) {
        db.ExecuteNonQuery("DELETE FROM docBankTransfer WHERE FinancialOperationID = ?", byOperation);
        db.ExecuteNonQuery("DELETE FROM docDocumentCFD WHERE FinancialOperationID = ? AND DocumentID = 0", byOperation);
        DeletePaymentSQL("FinancialOperationID = ?", "Document.clsFinancialOperation.Delete", byOperation);
    }
    tx.commit();
}

const rt::MemberTable& clsFinancialOperation::memberTable() const {
    using C = clsFinancialOperation;
    // Built on the first call and shared by later ones. Column members come from columns(), so a
    // field added there needs no entry here; the list names the members that are not columns.
    static const rt::MemberTable table = model::recordMembers(
        columns().set(),
        {rt::field("CheckDeletedID", &C::CheckDeletedID), rt::field("BankTransferDeletedID", &C::BankTransferDeletedID),
         rt::objectProperty("Check", &C::Check, &C::setCheck),
         rt::objectProperty("BankTransfer", &C::BankTransfer, &C::setBankTransfer), rt::method("Save", &C::Save),
         rt::method("Load", &C::Load), rt::method("Delete", &C::Delete)});
    return table;
}

}  // namespace finance
