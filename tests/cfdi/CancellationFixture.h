// A small database for cancellations: documents with their CFDi row, payments, stock and serial
// rows, SAT register rows and defaults; a scripted reason dialog and a recorder of the stamping
// calls in place of the stamping library.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cfdi/CancelMultipleDocument.h"
#include "finance/FinanceFixture.h"
#include "host/HostHooks.h"
#include "host/ModuleState.h"
#include "platform/modules/AccountingLibrary.h"
#include "runtime/DateTime.h"
#include "support/ServiceStandIns.h"

class CancellationDb : public FinanceDb {
protected:
    void SetUp() override {
        FinanceDb::SetUp();
        accounting::registerAccountingLibrary();
        accounting::clearRecordedCalls();
        accounting::setSaveText("");
        accounting::setSaveFails(false);
        document::moduleState().MustRefreshList = 0;
        // The moment the cancellations are recorded: two days after the day the reason dialog gives.
        rt::setClock([] { return kClockNow; });
        previousDialog = document::services().set<cfdi::CancellationReasonDialogService>(
            std::make_shared<testsupport::CancellationReasonDialogFn>([this](std::optional<std::int32_t>) {
                ++dialogShown;
                return reason;
            }));
        previousStamp = document::services().set<cfdi::StampingService>(
            std::make_shared<testsupport::StampingFn>([this](std::int16_t type, const std::string& ids, bool force) {
                stamped.push_back(std::to_string(type) + ":" + ids + (force ? ":force" : ""));
                // The SAT cancels what is stamped: a voucher whose outcome is not known is not.
                if (satAccepts)
                    exec("UPDATE docDocumentCFD SET CFDCancelledStatusID=3 WHERE CFDStatusID=3 AND DocumentID IN (" +
                         ids + ")");
                return true;
            }));
    }
    void TearDown() override {
        document::services().set<cfdi::CancellationReasonDialogService>(std::move(previousDialog));
        document::services().set<cfdi::StampingService>(std::move(previousStamp));
        accounting::setSaveFails(false);
        rt::setClock({});
        FinanceDb::TearDown();
    }

public:
    using FinanceDb::exec;

    static inline const double kClockNow = rt::DateSerial(2024, 3, 7) + rt::TimeSerial(16, 45, 12);

    // A document with its kind and folio; `source` is the document it was made from.
    void doc(int id, int type, int recipient, const std::string& prefix = "F", int module = 21, int source = 0) {
        exec(
            "INSERT INTO docDocument (DocumentID, DocumentTypeID, DocRecipientID, ModuleID, FolioPrefix, Folio, "
            "SourceDocumentID, Legend, DateDocument, OwnedBusinessEntityID) VALUES (?, ?, ?, ?, ?, ?, ?, 'Nota', "
            "'2024-01-10 00:00:00', 1)",
            {rt::Variant(id), rt::Variant(type), rt::Variant(recipient), rt::Variant(module), rt::Variant(prefix),
             rt::Variant(std::to_string(id)), rt::Variant(source)});
    }
    // The folio fiscal of document `id`'s stamp.
    virtual std::string folioOf(int id) { return "UUID-" + std::to_string(id); }
    void cfd(int id, int status, int cancelledStatus = 0) {
        // A stamped row carries its stamp, as the stamping writes it.
        exec(
            "INSERT INTO docDocumentCFD (DocumentID, CFDStatusID, CFDCancelledStatusID, CFDIFolioFiscal, CFDFileXML, "
            "CFDISelloDigitalSAT) VALUES (?, ?, ?, ?, ?, ?)",
            {rt::Variant(id), rt::Variant(status), rt::Variant(cancelledStatus),
             status == 3 ? rt::Variant(folioOf(id)) : rt::Variant::null(),
             status == 3 ? rt::Variant("/cfdi/" + std::to_string(id) + ".xml") : rt::Variant::null(),
             status == 3 ? rt::Variant("sello-sat") : rt::Variant::null()});
    }
    // A live payment of `id`; `with` is the document it was paid with, `operation` its operation.
    void payment(int id, double amount, int with = 0, int operation = 0) {
        exec(
            "INSERT INTO docDocumentPayment (DocumentID, Amount, AmountPaidCurrency, PaymentWithDocumentID, "
            "FinancialOperationID, DateOperation) VALUES (?, ?, ?, ?, ?, '2024-01-11 00:00:00')",
            {rt::Variant(id), rt::Variant(amount), rt::Variant(amount), rt::Variant(with), rt::Variant(operation)});
        exec(
            "UPDATE docDocument SET TotalPaid = (SELECT Sum(Amount) FROM docDocumentPayment WHERE DocumentID=? AND "
            "DeletedOn Is Null) WHERE DocumentID=?",
            {rt::Variant(id), rt::Variant(id)});
    }
    void satRow(int id, const std::string& uuid, const std::string& status) {
        exec("INSERT INTO docDocumentCFDiSAT (DocumentID, UUID, Status) VALUES (?, ?, ?)",
             {rt::Variant(id), rt::Variant(uuid), rt::Variant(status)});
    }
    void issuesCFDi() { exec("UPDATE orgBusinessEntityCFD SET CFDIBusinessEntityID = 9 WHERE BusinessEntityID = 1"); }
    void setDefault(const std::string& key, const std::string& value) {
        eng->SaveDefaultValue(key, rt::Variant(value));
    }

    // The documents not cancelled, as "id id ...".
    std::string liveDocuments() {
        return rows("SELECT DocumentID FROM docDocument WHERE CancelledOn Is Null ORDER BY 1");
    }

    std::optional<cfdi::CancellationReasonChoice> reason =
        cfdi::CancellationReasonChoice{2, "Operación no realizada", rt::DateSerial(2024, 3, 5), ""};
    int dialogShown = 0;
    std::vector<std::string> stamped;  // "type:ids:force"
    bool satAccepts = true;

private:
    std::shared_ptr<cfdi::CancellationReasonDialogService> previousDialog;
    std::shared_ptr<cfdi::StampingService> previousStamp;
};
