// The follow-up of a deletion in the host's list, and the check made before it, on a small
// database with the whole schema.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HostTestSupport.h"
#include "platform/modules/MeridonAccounting.h"
#include "runtime/Error.h"
#include "support/StampWritten.h"

using hosttest::HostDatabase;

namespace {

// Drives the host's main object through late-bound calls and compares the database rows, the
// messages shown and the calls recorded by two doubles before and after. Tests insert documents,
// stock rows, serial numbers, register rows and vouchers with the fixture's helpers, set the
// accounting defaults where they matter, then run CascadeDelete on a comma-separated id list.
// Documents must carry their deletion mark before the cascade runs, which is why the basic helper
// marks them by default. The last two tests exercise AllowDeleteRecords instead, which reads its
// selection from the AllIDs property and answers with a Boolean.
class CascadeDelete : public HostDatabase {
protected:
    void SetUp() override {
        HostDatabase::SetUp();
        // The recorded accounting calls are reached through free functions, not through the
        // fixture, so they outlive a test and have to be emptied before each one.
        meridon::clearRecordedCalls();
    }

    // A document the list has marked deleted (the cascade's documents), or a live one.
    void document(int id, int module, int type, int source = 0, int destination = 0, bool deleted = true) {
        // Globalized is derived from the destination, so a row with a destination is always
        // flagged as globalised. The deletion date and user are set together or are both null.
        exec(
            "INSERT INTO docDocument (DocumentID, ModuleID, DocumentTypeID, SourceDocumentID, DestinationDocumentID, "
            "Globalized, DeletedOn, DeletedBy) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
            {rt::Variant(id), rt::Variant(module), rt::Variant(type), rt::Variant(source), rt::Variant(destination),
             rt::Variant(destination != 0), deleted ? rt::Variant("2026-12-17 09:00:00") : rt::Variant::null(),
             deleted ? rt::Variant(1) : rt::Variant::null()});
    }
    // Spells out the last argument of document(), so that a row meant to stay undeleted stands out
    // in the tests.
    void liveDocument(int id, int module, int type, int source = 0, int destination = 0) {
        document(id, module, type, source, destination, false);
    }
    // The voucher number is derived from the key: voucher 500 gets Num 17, which lets a test tell
    // the number from the key in the arguments of SuprimirPoliza. A voucher deleted beforehand
    // carries user 9, distinct from the user 1 that the cascade writes.
    void voucher(int polizaID, int documentID, const char* deletedOn = nullptr) {
        exec(
            "INSERT INTO accPoliza (PolizaID, DocumentID, Tipo, Ejercicio, Periodo, Num, DeletedOn, DeletedBy) "
            "VALUES (?, ?, 1, 2024, 3, ?, ?, ?)",
            {rt::Variant(polizaID), rt::Variant(documentID), rt::Variant(polizaID - 483),
             deletedOn ? rt::Variant(deletedOn) : rt::Variant::null(),
             deletedOn ? rt::Variant(9) : rt::Variant::null()});
    }
    // Saves the three defaults that together decide whether the accounting package is called. They
    // are stored as text, so a test can also pass empty strings.
    void accounting(const char* activated, const char* software, const char* type) {
        eng->SaveDefaultValue("AccountingActivated", rt::Variant(activated));
        eng->SaveDefaultValue("AccountingSynchroWithSoftwareID", rt::Variant(software));
        eng->SaveDefaultValue("AccountingSynchroTypeID", rt::Variant(type));
    }
    // Deliveries 1 (from order 120) and 2 (no source) with what hangs off them, and document 4
    // that is not deleted.
    void deliveries() {
        liveDocument(120, 158, 2);
        document(1, 22, 3, 120);
        document(2, 22, 3);
        // This row is itself live and is never in the id list; it is there to show that the
        // cascade releases documents pointing at a deleted one.
        liveDocument(3, 22, 3, 0, 1);  // globalised into delivery 1
        liveDocument(4, 22, 2);
        for (int d : {1, 2, 4})
            exec("INSERT INTO orgProductKardex (DocumentID, ProductID, Quantity) VALUES (?, 1, 1)", {rt::Variant(d)});
        exec("INSERT INTO docDocumentSerialNumber (DocumentID, SerialNumber) VALUES (1, 'S1')");
        // Already deleted by user 9 at an older date, so an update that ignored existing deletion
        // marks would show up as a changed date or user.
        exec(
            "INSERT INTO docDocumentSerialNumber (DocumentID, SerialNumber, DeletedOn, DeletedBy) "
            "VALUES (1, 'S0', '2020-01-01 00:00:00', 9)");
        exec("INSERT INTO docDocumentSerialNumber (DocumentID, SerialNumber) VALUES (4, 'S4')");
        exec("INSERT INTO docDocumentItemSerialNumber (DocumentID, SerialNumberFrom) VALUES (2, 'A')");
        exec("INSERT INTO docDocumentItemSerialNumber (DocumentID, SerialNumberFrom) VALUES (4, 'B')");
        exec("INSERT INTO docDocumentCFDiSAT (DocSATID, UUID, TipoEmisionID, DocumentID) VALUES (10, 'U1', 1, 1)");
        // Document 4 has a row in each dependent table as a control: a statement with too wide a
        // condition would touch it.
        exec("INSERT INTO docDocumentCFDiSAT (DocSATID, UUID, TipoEmisionID, DocumentID) VALUES (11, 'U4', 0, 4)");
        voucher(500, 1);
        voucher(501, 2, "2021-05-05 10:00:00");
        voucher(502, 4);
    }
    // CascadeDelete returns an empty value whether it succeeds, refuses or fails, so the callers
    // have to look at the messages and the data to learn the outcome.
    void cascade(const std::string& ids, std::int32_t module = 22) {
        const rt::Variant m = mainFor(module);
        const rt::Variant result = rt::callMethod(m, "CascadeDelete", {rt::Variant(ids)});
        EXPECT_TRUE(result.isEmpty());
    }
};

}  // namespace

TEST_F(CascadeDelete, DeletedDocumentsLeaveNothingHangingAndTheirVouchersGo) {
    deliveries();
    accounting("1", "2", "0");
    // The spaces around the ids are deliberate: the list must be read as 1 and 2 despite them.
    cascade(" 1, 2 ");
    EXPECT_EQ(messages.count(), 0u) << (messages.count() ? messages.last().text : "");
    EXPECT_EQ(value("SELECT GROUP_CONCAT(DocumentID) FROM orgProductKardex"), "4");
    // Document 3 loses both its flag and its destination, because delivery 1, into which it was
    // globalised, is gone.
    EXPECT_EQ(value("SELECT Globalized || '/' || DestinationDocumentID FROM docDocument WHERE DocumentID = 3"), "0/0");
    EXPECT_EQ(value("SELECT DeletedBy FROM docDocumentSerialNumber WHERE SerialNumber = 'S1'"), "1");
    EXPECT_NE(value("SELECT DeletedOn FROM docDocumentSerialNumber WHERE SerialNumber = 'S1'"), "NULL");
    // A serial number deleted before keeps its own deletion.
    EXPECT_EQ(value("SELECT DeletedOn || '/' || DeletedBy FROM docDocumentSerialNumber WHERE SerialNumber = 'S0'"),
              "2020-01-01 00:00:00/9");
    EXPECT_EQ(value("SELECT DeletedOn FROM docDocumentSerialNumber WHERE SerialNumber = 'S4'"), "NULL");
    EXPECT_EQ(value("SELECT GROUP_CONCAT(DocumentID) FROM docDocumentItemSerialNumber"), "4");
    // SAT register rows stay, unlinked.
    EXPECT_EQ(value("SELECT GROUP_CONCAT(DocSATID || ':' || DocumentID) FROM docDocumentCFDiSAT"), "10:0,11:4");
    // Delivery 1 comes from order 120 and delivery 2 has no source, so a single status refresh is
    // expected.
    EXPECT_EQ(recording->calls, std::vector<std::string>{"UpdateStatusDelivery(120)"});
    EXPECT_EQ(value("SELECT DeletedBy FROM accPoliza WHERE PolizaID = 500"), "1");
    // Nineteen characters is the length of a full date and time such as 2026-12-17 09:00:00, so
    // the check pins the stored format without depending on the clock.
    EXPECT_EQ(value("SELECT length(DeletedOn) FROM accPoliza WHERE PolizaID = 500"), "19");
    EXPECT_EQ(value("SELECT DeletedOn FROM accPoliza WHERE PolizaID = 501"), "2021-05-05 10:00:00");
    EXPECT_EQ(value("SELECT DeletedOn FROM accPoliza WHERE PolizaID = 502"), "NULL");
    // Voucher 501 was deleted before and 502 belongs to live document 4, so only 500 reaches the
    // package. The arguments are year 2024, period 3, type 1 and number 500 - 483 = 17.
    EXPECT_EQ(meridon::recordedCalls(), (std::vector<std::string>{"AllIDs = 500", "SuprimirPoliza(2024, 3, 1, 17)"}));
}

TEST_F(CascadeDelete, VouchersLeaveTheAccountingPackageOnlyWhenTheInstallationSaysSo) {
    // The first row is the combination that removes vouchers. The next three each change one
    // setting of it, and the last leaves all three empty.
    const struct {
        const char* activated;
        const char* software;
        const char* type;
        bool removed;
    } cases[] = {
        {"1", "2", "0", true},  {"0", "2", "0", false}, {"1", "0", "0", false},
        {"1", "2", "1", false}, {"", "", "", false},
    };
    int id = 600;
    for (const auto& c : cases) {
        // A fresh id per case, from 601 on, keeps each voucher apart from those already marked by
        // earlier cases.
        ++id;
        document(id, 22, 2);
        voucher(id, id);
        accounting(c.activated, c.software, c.type);
        meridon::clearRecordedCalls();
        cascade(std::to_string(id));
        EXPECT_NE(value("SELECT DeletedOn FROM accPoliza WHERE PolizaID = ?", {rt::Variant(id)}), "NULL") << id;
        // One removal leaves two entries, the assignment of AllIDs and the SuprimirPoliza call.
        // The mark on the voucher checked just above is expected in every case, whatever the
        // settings say.
        EXPECT_EQ(meridon::recordedCalls().size(), c.removed ? 2u : 0u) << id;
    }
}

TEST_F(CascadeDelete, IdsMissingFromDocumentsStillMarkTheirVouchers) {
    // Voucher 700 points at document 900, which has no row in docDocument. An id without a row
    // does not count as a live one, so the cascade goes on and cleans up what refers to it.
    voucher(700, 900);
    exec("INSERT INTO orgProductKardex (DocumentID, ProductID, Quantity) VALUES (900, 1, 1)");
    cascade("900,901");
    EXPECT_EQ(messages.count(), 0u);
    EXPECT_TRUE(recording->calls.empty());
    EXPECT_EQ(count("SELECT COUNT(*) FROM orgProductKardex"), 0);
    EXPECT_NE(value("SELECT DeletedOn FROM accPoliza WHERE PolizaID = 700"), "NULL");
}

TEST_F(CascadeDelete, OnlyAListThatStartsWithADeliveryRefreshesDeliveryStatus) {
    liveDocument(120, 158, 2);
    liveDocument(121, 158, 2);
    document(5, 22, 2);  // not a delivery, first in the list the database returns
    document(6, 22, 3, 120);
    document(7, 22, 3, 121);
    document(8, 22, 3, 0);  // a delivery without source
    // Deliveries 6 and 7 do have source orders, yet nothing is refreshed: document 5 has the
    // lowest id and is not a delivery, and it decides for the whole list although it is written
    // third.
    cascade("6,8,5,7");
    EXPECT_TRUE(recording->calls.empty());
    // Without document 5 the first row is delivery 6. The orders come out as 120 then 121,
    // following the document ids and not the written order 8,7,6, and delivery 8 adds nothing
    // because its source is 0.
    cascade("8,7,6");
    EXPECT_EQ(recording->calls, (std::vector<std::string>{"UpdateStatusDelivery(120)", "UpdateStatusDelivery(121)"}));
}

// The cascade is the second step of the list's deletion, reachable alone (exec --host): rows the
// list has not marked deleted are refused, and nothing of any listed row changes.
TEST_F(CascadeDelete, LiveRowsAreRefusedAndNothingChanges) {
    deliveries();
    accounting("1", "2", "0");
    parameter(26, "DocumentTypeID", "31");  // collections: the list's rows are financial operations
    exec("INSERT INTO docFinancialOperation (FinancialOperationID) VALUES (30)");
    // Gives operation 30 a paid document, so a cascade that wrongly went ahead would leave a
    // paid-info call in the recording.
    exec("INSERT INTO docDocumentPayment (DocumentID, FinancialOperationID, Amount) VALUES (4, 30, 10)");
    const struct {
        const char* ids;
        std::int32_t module;
        const char* said;
    } cases[] = {
        {"4", 22, "No se completó la supresión: el registro 4 no está suprimido. "},
        {"1,4,3", 22, "No se completó la supresión: los registros 3,4 no están suprimidos. "},
        {"30", 26, "No se completó la supresión: el registro 30 no está suprimido. "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ids);
        messages.clear();
        recording->calls.clear();
        cascade(c.ids, c.module);
        ASSERT_EQ(messages.count(), 1u);
        EXPECT_EQ(messages.last().title, "CascadeDelete");
        // Only the start of the text is compared, since the message goes on after the sentence
        // that names the rows.
        EXPECT_TRUE(messages.last().text.starts_with(c.said)) << messages.last().text;
        EXPECT_EQ(value("SELECT GROUP_CONCAT(DocumentID) FROM orgProductKardex"), "1,2,4");
        EXPECT_EQ(value("SELECT GROUP_CONCAT(DocSATID || ':' || DocumentID) FROM docDocumentCFDiSAT"), "10:1,11:4");
        EXPECT_EQ(value("SELECT DestinationDocumentID FROM docDocument WHERE DocumentID = 3"), "1");
        // The two undeleted vouchers are 500 and 502. Voucher 500 hangs off document 1, which is
        // marked deleted, so its survival in the second case shows that one live row stops the
        // whole list.
        EXPECT_EQ(count("SELECT COUNT(*) FROM accPoliza WHERE DeletedOn Is Null"), 2);
        EXPECT_TRUE(recording->calls.empty());
        EXPECT_TRUE(meridon::recordedCalls().empty());
    }
}

TEST_F(CascadeDelete, EmptyZeroOrUnreadableIdsRunNothing) {
    deliveries();
    // The first three lists hold no usable id and end silently. The last has a valid 1 before the
    // unreadable part, and even that id must not be processed.
    for (const char* ids : {"", "0", " , ", "1, x"}) {
        messages.clear();
        cascade(ids);
        EXPECT_EQ(count("SELECT COUNT(*) FROM orgProductKardex"), 3) << ids;
        EXPECT_EQ(value("SELECT DocumentID FROM docDocumentCFDiSAT WHERE DocSATID = 10"), "1") << ids;
        if (std::string(ids) == "1, x") {
            ASSERT_EQ(messages.count(), 1u);
            EXPECT_EQ(messages.last().title, "CascadeDelete");
            EXPECT_NE(messages.last().text.find("\"x\""), std::string::npos) << messages.last().text;
        } else {
            EXPECT_EQ(messages.count(), 0u) << ids;
        }
    }
    EXPECT_TRUE(recording->calls.empty());
}

TEST_F(CascadeDelete, AFailureUndoesTheWholeFollowUp) {
    deliveries();
    accounting("1", "2", "0");
    // Delivery 1 has a source order, so the cascade does reach the status refresh, and this switch
    // makes that call fail.
    recording->failStatusDelivery = true;
    cascade("1,2");
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.last().title, "CascadeDelete");
    EXPECT_EQ(messages.last().text, "Fallo del estado de entrega");
    EXPECT_EQ(messages.last().icon, ui::MsgIcon::Information);
    EXPECT_EQ(count("SELECT COUNT(*) FROM orgProductKardex"), 3);
    EXPECT_EQ(value("SELECT DestinationDocumentID FROM docDocument WHERE DocumentID = 3"), "1");
    EXPECT_EQ(value("SELECT DocumentID FROM docDocumentCFDiSAT WHERE DocSATID = 10"), "1");
    EXPECT_EQ(count("SELECT COUNT(*) FROM docDocumentItemSerialNumber"), 2);
    EXPECT_EQ(value("SELECT DeletedOn FROM accPoliza WHERE PolizaID = 500"), "NULL");
    // The package's calls are not database rows and no rollback could take them back, so the list
    // being empty shows that the package was not reached before the failure.
    EXPECT_TRUE(meridon::recordedCalls().empty());
}

TEST_F(CascadeDelete, DeletedFinancialOperationsRefreshWhatTheyPaidOnce) {
    document(7, 21, 5);
    document(8, 21, 5);
    // Here 30 is the key of a financial operation, not of a document. The stock row with the same
    // number must therefore survive, which the count of 1 verifies below.
    exec("INSERT INTO orgProductKardex (DocumentID, ProductID, Quantity) VALUES (30, 1, 1)");
    // Operations 30 and 31 both paid document 7, which must still be refreshed once. Operation 32
    // is not in the list, and document 8 is refreshed because of operation 30.
    for (auto [op, doc] : {std::pair{30, 7}, std::pair{30, 8}, std::pair{31, 7}, std::pair{32, 8}})
        exec("INSERT INTO docDocumentPayment (FinancialOperationID, DocumentID, Amount) VALUES (?, ?, 10)",
             {rt::Variant(op), rt::Variant(doc)});
    cascade("30, 31", 248);  // receipts are financial operations
    EXPECT_EQ(recording->calls, (std::vector<std::string>{"UpdateDocumentPaidInfo(7)", "UpdateDocumentPaidInfo(8)"}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM orgProductKardex"), 1);
    EXPECT_EQ(messages.count(), 0u);
}

// Sent to be stamped or stamped, a customer invoice is never deleted, its issued CFDi in the register or not.
TEST_F(CascadeDelete, AStampedCustomerInvoiceCannotBeDeleted) {
    // Refusal needs CFDi enabled, a customer module and a status of 2 or 3; the register row makes
    // no difference. The three allowed rows each break one condition: status 1, module 32, or CFDi
    // disabled.
    const struct {
        bool cfdiEnabled;
        int module;  // 21 customer invoices, 23 customer credit notes, 32 supplier invoices
        int status;
        int satKind;  // -1 no register row, 0 received, 1 issued
        bool allowed;
    } cases[] = {
        {true, 21, 2, -1, false}, {true, 21, 3, 0, false}, {true, 23, 3, -1, false}, {true, 21, 2, 1, false},
        {true, 21, 3, 1, false},  {true, 21, 1, -1, true}, {true, 32, 3, -1, true},  {false, 21, 3, -1, true},
    };
    int id = 40;
    for (const auto& c : cases) {
        ++id;
        exec("UPDATE orgBusinessEntityCFD SET CFDIBusinessEntityID = ? WHERE BusinessEntityID = 1",
             {rt::Variant(c.cfdiEnabled ? 5 : 0)});
        const int type = c.module == 23 ? 6 : 5;
        document(id, c.module, type);
        // Named by the folio where there is one (even ids), by the key without one.
        if (id % 2 == 0)
            exec("UPDATE docDocument SET FolioPrefix = 'F', Folio = ? WHERE DocumentID = ?",
                 {rt::Variant(std::to_string(id)), rt::Variant(id)});
        // The extra columns and values are spliced straight into the statement, so both pieces
        // must match in number and bring their own leading comma when not empty.
        const testsupport::StampWritten stamp = testsupport::stampWritten(c.status, id);
        exec("INSERT INTO docDocumentCFD (DocumentID, CFDStatusID" + stamp.columns + ") VALUES (?, ?" + stamp.values +
                 ")",
             {rt::Variant(id), rt::Variant(c.status)});
        if (c.satKind >= 0)
            exec("INSERT INTO docDocumentCFDiSAT (UUID, TipoEmisionID, DocumentID) VALUES (?, ?, ?)",
                 {rt::Variant("U" + std::to_string(id)), rt::Variant(c.satKind), rt::Variant(id)});
        messages.clear();
        const rt::Variant m = mainFor(c.module);
        rt::letProperty(m, "AllIDs", rt::Variant(std::to_string(id)));
        EXPECT_EQ(rt::CBool(rt::callMethod(m, "AllowDeleteRecords")), c.allowed) << id;
        // The module state has to follow the company row updated at the top of the loop: 5 enables
        // CFDi and 0 disables it.
        EXPECT_EQ(document::moduleState().CFDIEnabled, c.cfdiEnabled) << id;
        if (c.allowed) {
            EXPECT_EQ(messages.count(), 0u) << id;
        } else {
            ASSERT_EQ(messages.count(), 1u) << id;
            EXPECT_EQ(messages.last().title, "CFD");
            // Id 42 is named F42, prefix plus folio, while id 41 has no folio and is named ID: 41.
            EXPECT_EQ(messages.last().text, std::string("El documento ") + (id % 2 == 0 ? "F" : "ID: ") +
                                                std::to_string(id) +
                                                " no se puede eliminar porque ya fue enviado para generar el CFD");
            EXPECT_EQ(messages.last().icon, ui::MsgIcon::Information);
        }
    }
}

TEST_F(CascadeDelete, TheFirstRefusalDecidesTheSelectionAndUnreadableIdsFailBack) {
    exec("UPDATE orgBusinessEntityCFD SET CFDIBusinessEntityID = 5 WHERE BusinessEntityID = 1");
    for (int id : {50, 51, 52}) {
        document(id, 21, 5);
        const testsupport::StampWritten stamp = testsupport::stampWritten(3, id);
        exec("INSERT INTO docDocumentCFD (DocumentID, CFDStatusID" + stamp.columns + ") VALUES (?, 3" + stamp.values +
                 ")",
             {rt::Variant(id)});
    }
    const rt::Variant m = mainFor(21);
    // Id 4 has no document and passes. Both 51 and 52 would be refused, but the check stops at 51,
    // so one message appears; 50 is equally stamped but not selected.
    rt::letProperty(m, "AllIDs", rt::Variant("4, 51,52"));
    EXPECT_FALSE(rt::CBool(rt::callMethod(m, "AllowDeleteRecords")));
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_NE(messages.last().text.find("ID: 51 "), std::string::npos);

    rt::letProperty(m, "AllIDs", rt::Variant("4,abc"));
    rt::Args none;
    // Unlike CascadeDelete, which turns an unreadable id into a message, this method hands the
    // error back to its caller. tryInvoke returns it as a result whose number can be compared.
    const rt::CallResult r = rt::tryInvoke(m, "AllowDeleteRecords", rt::CallKind::Method, none);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.errorNumber, rt::err::TypeMismatch);
    // An empty selection has nothing to refuse.
    rt::letProperty(m, "AllIDs", rt::Variant(""));
    EXPECT_TRUE(rt::CBool(rt::callMethod(m, "AllowDeleteRecords")));
}
