// Documents built from registered CFDi: the document row (tip, paid status, discount share,
// reuse by UUID, module, counterpart), the CFDi data row with its original strings, the lines
// with their products, expense types and numbering, the payment of an expense list, the payroll
// details and the register link, all in one transaction.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "RegisterFixture.h"
#include "model/clsDocument.h"
#include "model/clsDocumentItem.h"
#include "model/clsDocumentItems.h"
#include "model/clsPayrollItemHorasExtras.h"
#include "model/clsPayrollItemIncapacidades.h"
#include "platform/report/AppFolders.h"
#include "platform/ui/MessageService.h"
#include "registration/GenerateXMLDocSAT.h"
#include "registration/WriteDocumentCFD.h"
#include "support/ServiceStandIns.h"

namespace {

// The party that record() puts on documents. The tests refer to the company itself as entity 1.
constexpr std::int32_t kSupplier = 50;

// Fixture for building documents: record() and line() make the input, generate() runs it, and
// doc(), cfdColumn() and lines() read back what was stored. All calls of a test share one
// GenerateRun, so choices remembered in it carry over from document to document.
class GenerateDoc : public RegisterDb {
protected:
    void SetUp() override {
        RegisterDb::SetUp();
        exec("INSERT INTO orgBusinessEntity (BusinessEntityID, OfficialName) VALUES (?, 'Proveedor Uno')",
             {rt::Variant(kSupplier)});
        // Stands in for the user's choice of module. It notes each question as "type/recipient",
        // for example "5/2", and reads chooserAnswer at the time of the call, so a test can change
        // the answer between documents.
        run.chooseModule = [this](std::int16_t type, std::int16_t recipient) {
            chooserAsked.push_back(std::to_string(type) + "/" + std::to_string(recipient));
            return chooserAnswer;
        };
    }

    // A received 3.3 supplier invoice of `total` with one exempt line.
    std::shared_ptr<model::clsDocument> record(double total = 100, const std::string& uuid = "UUID-0001") {
        // Type 5 with recipient 2 is the supplier invoice that most tests start from. Pass a new
        // UUID for each document that should be separate, because a live document with the same
        // UUID is reused.
        auto d = std::make_shared<model::clsDocument>();
        d->Version = "3.3";
        d->UUID = uuid;
        // Read from its stamped XML: the file and the SAT's seal come with the folio fiscal.
        d->XMLFileName = "/recibidos/" + uuid + ".xml";
        d->selloSAT = "sello-sat-" + uuid;
        d->DocumentTypeID = 5;
        d->DocRecipientID = 2;
        d->BusinessEntityID = kSupplier;
        d->CurrencyID = 1;
        d->Rate = 1;
        d->SubTotal = total;
        d->Total = total;
        d->DateDocument = rt::Variant("2021-03-04 10:11:12");
        line(*d, "Tornillo", total);
        return d;
    }
    // Adds a line with quantity 1, so unit price and total are the same number. The returned
    // reference points into the document's own collection: use it to set more fields, but not
    // after that collection has been cleared.
    static model::clsDocumentItem& line(model::clsDocument& d, const std::string& description, double price) {
        std::string key = "IDNew";
        auto l = d.DocumentItems()->Add(key);
        l->Description = description;
        l->Quantity = 1;
        l->UnitPrice = price;
        l->Total = price;
        l->TaxTypeID = 3;  // exempt: the stored taxes leave the totals as they are
        return *l;
    }
    // By default nothing is paid, product keys are used and the creation of products is not
    // requested.
    std::int32_t generate(model::clsDocument& d, double paid = 0, bool useKey = true, bool create = false) {
        return registration::GenerateXMLDocSAT(d, paid, useKey, create, run);
    }
    // The column name is pasted into the SQL, so it can also be an expression; just the id is
    // bound as a parameter.
    std::string doc(std::int32_t id, const std::string& column) {
        return engine::textOf(scalar("SELECT " + column + " FROM docDocument WHERE DocumentID=?", {rt::Variant(id)}));
    }
    std::string cfdColumn(std::int32_t id, const std::string& column) {
        return engine::textOf(
            scalar("SELECT " + column + " FROM docDocumentCFD WHERE DocumentID=?", {rt::Variant(id)}));
    }
    std::int32_t count(const std::string& sql, const engine::Params& p = {}) { return rt::CLng(scalar(sql, p)); }
    // "LineNumber:Description:ProductID" of every line of the document.
    std::string lines(std::int32_t id) {
        // Each entry has a fourth field, the ExpenseTypeID, and ends with a semicolon, as in
        // "1:Tornillo:0:7;". A line stored without an expense type leaves that field empty, which
        // differs from a stored 0.
        std::string out;
        auto rs = db->GetRecordset(
            "SELECT LineNumber, Description, ProductID, ExpenseTypeID FROM docDocumentItem WHERE DocumentID=? "
            "ORDER BY LineNumber",
            {rt::Variant(id)});
        for (; !rs->eof(); rs->MoveNext())
            out += engine::textOf(rs->value(0)) + ":" + engine::textOf(rs->value(1)) + ":" +
                   engine::textOf(rs->value(2)) + ":" + engine::textOf(rs->value(3)) + ";";
        db->Dispose(rs);
        return out;
    }

    // Lives as long as the test, and gtest makes a new fixture object for each test, so no
    // remembered module reaches another test.
    registration::GenerateRun run;
    std::vector<std::string> chooserAsked;
    // 0 means that no module was chosen, and then generation stops. Tests whose type and recipient
    // may lead to the question set another value first.
    std::int32_t chooserAnswer = 0;
    // Must stay above the scoped service, which keeps a reference to it and has to be destroyed
    // first.
    ui::MessageRecorder messages;
    ui::ScopedMessageService scoped{messages};
};

// The expected outcome for one paid amount on an invoice of 100. The status is 3 with nothing
// paid, 2 when partly paid and 1 when paid.
struct PaidCase {
    double paid;
    double total, totalPaid, balance;
    int status;
    bool tipLine;
};

TEST_F(GenerateDoc, PaidAmountSetsTipPaidStatusAndTheTipLine) {
    // A cent missing still counts as paid: 99.99 gives status 1 with a balance of 0.01. Paying
    // more raises Total and SubTotal to the paid amount; an excess of 0.05 does so without a line,
    // while an excess of 10 also adds the line Propina.
    const PaidCase cases[] = {
        {0, 100, 0, 100, 3, false},          {50, 100, 50, 50, 2, false},
        {99.99, 100, 99.99, 0.01, 1, false}, {100.05, 100.05, 100.05, 0, 1, false},
        {110, 110, 110, 0, 1, true},
    };
    int n = 0;
    for (const PaidCase& c : cases) {
        SCOPED_TRACE(c.paid);
        auto d = record(100, "UUID-P" + std::to_string(++n));
        const std::int32_t id = generate(*d, c.paid);
        ASSERT_GT(id, 0) << messages.count();
        EXPECT_DOUBLE_EQ(rt::CDbl(scalar("SELECT Total FROM docDocument WHERE DocumentID=?", {rt::Variant(id)})),
                         c.total);
        EXPECT_DOUBLE_EQ(rt::CDbl(scalar("SELECT SubTotal FROM docDocument WHERE DocumentID=?", {rt::Variant(id)})),
                         c.total);
        EXPECT_DOUBLE_EQ(rt::CDbl(scalar("SELECT TotalPaid FROM docDocument WHERE DocumentID=?", {rt::Variant(id)})),
                         c.totalPaid);
        // 100 - 99.99 isn't exactly 0.01 in binary floating point, so the balance is compared with
        // a tolerance.
        EXPECT_NEAR(rt::CDbl(scalar("SELECT Balance FROM docDocument WHERE DocumentID=?", {rt::Variant(id)})),
                    c.balance, 1e-9);
        EXPECT_EQ(doc(id, "StatusPaidID"), std::to_string(c.status));
        EXPECT_EQ(count("SELECT COUNT(*) FROM docDocumentItem WHERE DocumentID=? AND Description='Propina'",
                        {rt::Variant(id)}),
                  c.tipLine ? 1 : 0);
    }
}

TEST_F(GenerateDoc, DiscountShareByVersion) {
    struct Case {
        const char* version;
        double subTotal, discount;
        const char* stored;
    } const cases[] = {{"3.3", 200, 10, "0"}, {"3.2", 200, 10, "0.05"}, {"3.2", 0, 10, "0"}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.version) + " " + std::to_string(c.subTotal));
        auto d = record(100, "UUID-D" + std::to_string(++n));
        d->Version = c.version;
        // Set after record() so that the divisor is this value and not the total of 100 that the
        // line adds up to.
        d->SubTotal = c.subTotal;
        d->TotalDiscount = c.discount;
        const std::int32_t id = generate(*d);
        ASSERT_GT(id, 0) << (messages.count() ? messages.entries().back().text : "");
        EXPECT_EQ(doc(id, "DiscountGlobalPerc"), c.stored);
    }
}

TEST_F(GenerateDoc, ALiveDocumentWithTheUUIDIsReusedADeletedOneIsNot) {
    // The register row exists before the document and isn't linked, so the test can follow its
    // DocumentID from 0 to the first document and later to the rebuilt one.
    exec("INSERT INTO docDocumentCFDiSAT (UUID, DocumentID) VALUES ('UUID-R', 0)");
    auto first = record(100, "UUID-R");
    const std::int32_t id = generate(*first);
    ASSERT_GT(id, 0);
    auto again = record(100, "UUID-R");
    EXPECT_EQ(generate(*again), id);
    EXPECT_EQ(count("SELECT COUNT(*) FROM docDocument"), 1);
    EXPECT_EQ(count("SELECT DocumentID FROM docDocumentCFDiSAT WHERE UUID='UUID-R'"), id);

    // Deletion here is a date in DeletedOn while the row stays. The next record with this UUID
    // must therefore skip a row that still exists, build a document with a higher id and move the
    // register link to it.
    exec("UPDATE docDocument SET DeletedOn='2021-05-05 00:00:00' WHERE DocumentID=?", {rt::Variant(id)});
    auto third = record(100, "UUID-R");
    const std::int32_t rebuilt = generate(*third);
    EXPECT_GT(rebuilt, id);
    EXPECT_EQ(count("SELECT DocumentID FROM docDocumentCFDiSAT WHERE UUID='UUID-R'"), rebuilt);
}

TEST_F(GenerateDoc, ModuleChosenOncePerTypeAndRecipientInARunAndNoneStopsBeforeWriting) {
    // Without these parameter rows no module is configured for types 5 and 6, so the chooser has
    // to be asked.
    exec("DELETE FROM engModuleParameter WHERE ParameterKey='DocumentTypeID' AND Value IN ('5','6')");
    chooserAnswer = 0;
    auto none = record(100, "UUID-M0");
    EXPECT_EQ(generate(*none), 0);
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.entries()[0].title, "Generar Documento");
    EXPECT_EQ(count("SELECT COUNT(*) FROM docDocument"), 0);

    // The refusal above wasn't remembered: the first document here asks again and gets 21, and the
    // second reuses that answer.
    chooserAnswer = 21;
    auto a = record(100, "UUID-M1");
    auto b = record(100, "UUID-M2");
    EXPECT_GT(generate(*a), 0);
    EXPECT_GT(generate(*b), 0);
    auto credit = record(100, "UUID-M3");
    credit->DocumentTypeID = 6;
    chooserAnswer = 22;
    const std::int32_t creditID = generate(*credit);
    // Four documents lead to three questions. The first "5/2" is the refused one, the second is
    // answered with 21 for two documents, and "6/2" is asked because the remembered choice belongs
    // to the pair of type and recipient.
    EXPECT_EQ(chooserAsked, (std::vector<std::string>{"5/2", "5/2", "6/2"}));
    EXPECT_EQ(doc(creditID, "ModuleID"), "22");
    EXPECT_EQ(count("SELECT COUNT(*) FROM docDocument WHERE ModuleID=21"), 2);
}

TEST_F(GenerateDoc, LinesProductsAndNumbering) {
    // A product marked as deleted that shares its name with one of the lines below. The line must
    // get a new product instead of number 900.
    exec(
        "INSERT INTO orgProduct (ProductID, ProductKey, ProductName, DeletedOn) VALUES (900, 'OLD', 'Viejo', "
        "'2020-01-01 00:00:00')");
    auto d = record(0, "UUID-L");
    // Drops the line that record() added, so numbering starts with the three lines below.
    d->DocumentItems()->Clear();
    auto& keyed = line(*d, "Tuerca", 10);
    keyed.ProductKey = "  " + std::string(60, 'K') + "  ";
    keyed.Unit = "PZA";
    auto& deleted = line(*d, "Viejo", 10);  // only a deleted product has this name
    deleted.Unit = "PZA";
    auto& third = line(*d, "Arandela", 10);
    third.Unit = "PZA";
    // The local taxes become a line of their own behind the three concepts. The paid 50.5 exceeds
    // even 30 + 15.5 = 45.5, so a tip line follows as number 5.
    d->ImpuestosLocalesTrasladados = 15.5;
    d->Total = d->SubTotal = 30;
    const std::int32_t id = generate(*d, 50.5, /*useKey=*/false, /*create=*/true);
    ASSERT_GT(id, 0) << (messages.count() ? messages.entries().back().text : "");
    // One new product for each of the three concepts, the second replacing the deleted one. The
    // lines for local taxes and tip create none, and the unit PZA shared by three lines is stored
    // once.
    EXPECT_EQ(count("SELECT COUNT(*) FROM orgProduct WHERE DeletedOn Is Null"), 3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM engRefCombo WHERE CboGroupName='ProductUnits' AND ItemValue='PZA'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM orgProductSupplier"), 3);
    const std::string got = lines(id);
    // The product ids are assigned during the run, so the search stops at the colon before them.
    EXPECT_NE(got.find("1:Tuerca:"), std::string::npos) << got;
    EXPECT_NE(got.find("4:Impuestos Locales:"), std::string::npos) << got;
    EXPECT_NE(got.find("5:Propina:"), std::string::npos) << got;
    EXPECT_EQ(got.find(":900:"), std::string::npos) << got;
}

TEST_F(GenerateDoc, KeyTrimmedAndCutTo50WhenUsed) {
    auto d = record(10, "UUID-K");
    // The key is 2 + 60 + 2 = 64 characters long. Trimming has to come before cutting: cutting to
    // 50 first would keep the two leading spaces and leave 48 letters after the trim.
    d->DocumentItems()->Item(rt::Variant(std::int32_t{1}))->ProductKey = "  " + std::string(60, 'K') + "  ";
    const std::int32_t id = generate(*d, 0, true, true);
    ASSERT_GT(id, 0);
    EXPECT_EQ(engine::textOf(scalar("SELECT ProductKey FROM orgProduct")), std::string(50, 'K'));
    EXPECT_EQ(engine::textOf(scalar("SELECT ProductKey FROM docDocumentItem")), std::string(50, 'K'));
}

TEST_F(GenerateDoc, ProductsMatchedOrCreatedOnlyForCustomerInvoicesOrOnRequest) {
    // Customer invoices (5/1) get a product without being asked for it, supplier invoices (5/2)
    // only on request. For type 6 with recipient 2 even the request has no effect.
    struct Case {
        std::int16_t type, recipient;
        bool create;
        int products;
    } const cases[] = {{5, 1, false, 1}, {5, 2, true, 1}, {5, 2, false, 0}, {6, 2, true, 0}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n);
        // A product left by the previous case would be matched or counted again, so the table
        // starts empty each time.
        exec("DELETE FROM orgProduct");
        auto d = record(10, "UUID-C" + std::to_string(++n));
        d->DocumentTypeID = c.type;
        d->DocRecipientID = c.recipient;
        ASSERT_GT(generate(*d, 0, true, c.create), 0) << (messages.count() ? messages.entries().back().text : "");
        EXPECT_EQ(count("SELECT COUNT(*) FROM orgProduct"), c.products);
    }
}

TEST_F(GenerateDoc, FeeReceiptOfASupplierTakesTheFeeTaxType) {
    // The line asks for tax type 3, yet a document of type 8 from a supplier must be stored with
    // 5: the document type overrides what the line says.
    auto d = record(10, "UUID-H");
    d->DocumentTypeID = 8;
    chooserAnswer = 30;
    ASSERT_GT(generate(*d), 0);
    EXPECT_EQ(engine::textOf(scalar("SELECT TaxTypeID FROM docDocumentItem")), "5");
}

// The question is asked when the register knows exactly one expense type for the party. The four
// inserts provide it: document 500 of the supplier, its register row 1 and an item there with
// expense 7.
TEST_F(GenerateDoc, ExpenseQuestionAskedOncePerDocument) {
    exec("INSERT INTO engRefExpense (ExpenseID, ItemName) VALUES (7, 'Papelería')");
    exec("INSERT INTO docDocument (DocumentID, BusinessEntityID) VALUES (500, ?)", {rt::Variant(kSupplier)});
    exec("INSERT INTO docDocumentCFDiSAT (DocSATID, UUID, DocumentID) VALUES (1, 'OLD', 500)");
    exec("INSERT INTO docDocumentItemCFDiSAT (DocSATID, ExpenseTypeID) VALUES (1, 7)");
    // Yes gives both lines expense 7. No leaves the first line's field empty and the second's at
    // 0. Lines that bring their own expense type 3 keep it, and then nothing is asked.
    struct Case {
        ui::MsgResult answer;
        bool ownExpense;
        const char* stored;  // ExpenseTypeID of lines 1 and 2
    } const cases[] = {{ui::MsgResult::Yes, false, "1:Tornillo:0:7;2:Clavo:0:7;"},
                       {ui::MsgResult::No, false, "1:Tornillo:0:;2:Clavo:0:0;"},
                       {ui::MsgResult::Yes, true, "1:Tornillo:0:3;2:Clavo:0:3;"}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n);
        auto d = record(10, "UUID-E" + std::to_string(++n));
        line(*d, "Clavo", 1);
        if (c.ownExpense)
            for (const auto& l : *d->DocumentItems()) l->ExpenseTypeID = 3;
        const std::size_t before = messages.count();
        // An answer is queued even for the case that asks nothing. That case is the last one, so
        // the unused answer reaches no other document.
        messages.queueAnswer(c.answer);
        const std::int32_t id = generate(*d, 0, true, false);
        ASSERT_GT(id, 0);
        // Two lines without an expense type still lead to a single message, since the answer holds
        // for the whole document.
        EXPECT_EQ(messages.count() - before, c.ownExpense ? 0u : 1u);
        EXPECT_EQ(lines(id), c.stored);
    }
}

// The register's expense types of a party, as later documents of the same run see them: the
// register rows that the run's own documents link count from the next document on, and rows
// moved to another party's document by a reused document count no longer.
TEST_F(GenerateDoc, ExpenseQuestionFollowsTheLinksOfTheRun) {
    constexpr std::int32_t kOtherParty = 60;
    exec("INSERT INTO orgBusinessEntity (BusinessEntityID, OfficialName) VALUES (?, 'Proveedor Dos')",
         {rt::Variant(kOtherParty)});
    exec("INSERT INTO engRefExpense (ExpenseID, ItemName) VALUES (7, 'Papelería'), (8, 'Limpieza')");
    // The run's own register rows: R1 names expense 7, R2 expense 8, R3 none.
    exec(
        "INSERT INTO docDocumentCFDiSAT (DocSATID, UUID, DocumentID) VALUES (11, 'UUID-R1', 0), (12, 'UUID-R2', 0), "
        "(13, 'UUID-R3', 0)");
    exec("INSERT INTO docDocumentItemCFDiSAT (DocSATID, ExpenseTypeID) VALUES (11, 7), (12, 8), (12, 8)");
    // An earlier document of the other party, linked to a register row of expense 7 ...
    exec("INSERT INTO docDocument (DocumentID, BusinessEntityID) VALUES (500, ?)", {rt::Variant(kOtherParty)});
    exec("INSERT INTO docDocumentCFDiSAT (DocSATID, UUID, DocumentID) VALUES (1, 'MOVED', 500)");
    exec("INSERT INTO docDocumentItemCFDiSAT (DocSATID, ExpenseTypeID) VALUES (1, 7)");
    // ... whose UUID a live document of the supplier carries: a record of it reuses that one.
    exec("INSERT INTO docDocument (DocumentID, BusinessEntityID) VALUES (600, ?)", {rt::Variant(kSupplier)});
    // Register row 1 and this row disagree at first: the register links MOVED to document 500,
    // while the folio belongs to 600. Generating MOVED finds 600 by its folio and rewrites the
    // register link, which takes expense 7 away from the other party.
    exec("INSERT INTO docDocumentCFD (DocumentID, CFDIFolioFiscal) VALUES (600, 'MOVED')");

    // The steps build on each other and share one run, so their order matters. With no known type
    // there is nothing to offer, and with two there is no single one to propose; the question
    // appears just in between. A lookup remembered from an earlier step and not updated would give
    // a wrong answer at UUID-R3, UUID-X1 or UUID-X3.
    struct Step {
        const char* uuid;
        std::int32_t party;
        bool asked;  // exactly one expense type known for the party
    } const steps[] = {
        {"UUID-R1", kSupplier, false},    // nothing known; links expense 7 to the supplier
        {"UUID-R3", kSupplier, true},     // 7 alone
        {"UUID-R2", kSupplier, true},     // 7 alone; links expense 8
        {"UUID-X1", kSupplier, false},    // 7 and 8
        {"UUID-X2", kOtherParty, true},   // 7 alone, from document 500
        {"MOVED", kSupplier, false},      // reuses document 600: the row of 500 moves to the supplier
        {"UUID-X3", kOtherParty, false},  // nothing left
        {"UUID-X4", kSupplier, false},    // 7 and 8
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.uuid);
        auto d = record(10, step.uuid);
        d->BusinessEntityID = step.party;
        const std::size_t before = messages.count();
        // Answering No keeps the proposed type off the new lines. What later steps know about a
        // party has to come from the register rows alone.
        if (step.asked) messages.queueAnswer(ui::MsgResult::No);
        EXPECT_GT(generate(*d), 0);
        EXPECT_EQ(messages.count() - before, step.asked ? 1u : 0u);
    }
    // The register row that started at document 500 must now point to the reused document.
    EXPECT_EQ(count("SELECT DocumentID FROM docDocumentCFDiSAT WHERE DocSATID=1"), 600);
}

// A second document for the same counterpart must get the account that the first one created. The
// id is assigned during the run, so the test compares the two documents with each other instead of
// with a fixed number.
TEST_F(GenerateDoc, CounterpartByRecipient) {
    exec(
        "INSERT INTO orgSupplier (SupplierID, OwnedBusinessEntityID, BusinessEntityID, CurrencyID) VALUES (9, 1, ?, 1)",
        {rt::Variant(kSupplier)});
    // Recipient 9: the company's creditor account of the counterpart, made once.
    auto creditor = record(10, "UUID-9");
    creditor->DocRecipientID = 9;
    // Should a module be asked for with recipient 9, the default answer 0 would stop the
    // generation.
    chooserAnswer = 40;
    const std::int32_t a = generate(*creditor);
    ASSERT_GT(a, 0) << (messages.count() ? messages.entries().back().text : "");
    const std::string account = doc(a, "FinancialEntityID");
    EXPECT_NE(account, "0");
    auto again = record(10, "UUID-9b");
    again->DocRecipientID = 9;
    EXPECT_EQ(doc(generate(*again), "FinancialEntityID"), account);
}

TEST_F(GenerateDoc, CounterpartColumnsByRecipient) {
    exec("INSERT INTO orgBusinessEntityMainInfo (BusinessEntityID, OfficialNumber) VALUES (?, 'PRO010101AAA')",
         {rt::Variant(kSupplier)});
    exec("INSERT INTO orgSupplier (OwnedBusinessEntityID, BusinessEntityID, CurrencyID) VALUES (1, ?, 1)",
         {rt::Variant(kSupplier)});
    // Recipient 7 is the one that fills the contact instead of the business entity. Recipients 9
    // and 10 add an account of entity type 6 and 7, and recipient 0 gets an account whose type
    // isn't checked here.
    struct Case {
        std::int16_t recipient;
        bool business, contact, ownEntity;  // columns written; a financial entity of the company's
        int entityType;                     // 0: no creditor/debtor entity looked for
    } const cases[] = {{1, true, false, false, 0}, {2, true, false, false, 0}, {7, false, true, false, 0},
                       {9, true, false, true, 6},  {10, true, false, true, 7}, {0, true, false, true, 0}};
    chooserAnswer = 21;
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.recipient);
        auto d = record(10, "UUID-CP" + std::to_string(++n));
        d->DocumentTypeID = c.recipient == 0 ? 30 : 5;  // a type the import table gives no recipient
        d->DocRecipientID = c.recipient;
        // Recipients 2, 9 and 10 are given the party's id. The others start with 0, so the party
        // must be worked out from the RFC and name of the CFDi before a column can be filled.
        d->BusinessEntityID = c.recipient == 2 || c.recipient == 9 || c.recipient == 10 ? kSupplier : 0;
        d->RFCEmisor = "PRO010101AAA";
        d->RazonSocialEmisor = "Proveedor Uno";
        d->RFCReceptor = "CLI030303CCC";
        d->RazonSocialReceptor = "Cliente Tres";
        // Differs from currency 1 of the supplier row above, so that a refresh of that row can be
        // seen at the end.
        d->CurrencyID = 2;
        // The document is left without lines, since only its header columns matter here, and it
        // must still be generated.
        d->DocumentItems()->Clear();
        const std::int32_t id = generate(*d);
        ASSERT_GT(id, 0) << (messages.count() ? messages.entries().back().text : "");
        // IFNULL makes NULL and 0 count alike as not written, so the test doesn't depend on which
        // of the two is stored.
        EXPECT_EQ(rt::CLng(scalar("SELECT IFNULL(BusinessEntityID, 0) FROM docDocument WHERE DocumentID=?",
                                  {rt::Variant(id)})) > 0,
                  c.business);
        EXPECT_EQ(
            rt::CLng(scalar("SELECT IFNULL(ContactID, 0) FROM docDocument WHERE DocumentID=?", {rt::Variant(id)})) > 0,
            c.contact);
        EXPECT_EQ(rt::CLng(scalar("SELECT IFNULL(FinancialEntityID, 0) FROM docDocument WHERE DocumentID=?",
                                  {rt::Variant(id)})) > 0,
                  c.ownEntity)
            << (messages.count() ? messages.entries().back().text : "");
        if (c.entityType != 0) {
            // The join also proves that the stored account exists: an id without a row in
            // orgFinancialEntity wouldn't give the expected type.
            EXPECT_EQ(rt::CLng(scalar("SELECT f.FinancialEntityTypeID FROM docDocument d JOIN orgFinancialEntity f ON "
                                      "f.FinancialEntityID=d.FinancialEntityID WHERE d.DocumentID=?",
                                      {rt::Variant(id)})),
                      c.entityType);
        }
    }
    // Only the last case (recipient 0) refreshes the supplier record: it takes the CFDi's currency.
    EXPECT_EQ(count("SELECT CurrencyID FROM orgSupplier WHERE BusinessEntityID=? AND DeletedOn Is Null",
                    {rt::Variant(kSupplier)}),
              2);  // the CFDi's currency
}

TEST_F(GenerateDoc, CFDRowAndItsOriginalStringsByVersion) {
    // The original string the voucher must yield: its values in fixed order between bars, with no
    // element or attribute names. The variant with other namespace prefixes is compared with the
    // same text, so the result may not depend on prefixes.
    const std::string v32 =
        "||3.2|2017-05-04T10:11:12|ingreso|PAGO EN UNA SOLA EXHIBICION|1000.00|0|1|MXN|1110.00|03|Monterrey"
        "|AAA010101AAA|Emisora de Prueba|Uno|1|Centro|Monterrey|NL|México|64000|General de Ley"
        "|BBB020202BBB|Receptora|Dos|México|01000"
        "|2|PZA|TOR-1|Tornillo|250|500|1|SERV|Instalación|500|500|0|IVA|16.00|160.00|160.00|1.0|50.00|0.00||";
    const std::string v33 =
        "||3.3|A|17|2018-01-10T09:08:07|03|00001000000400000001|Contado|1000.00|0|MXN|1|1160.00|I|PUE|64000"
        "|AAA010101AAA|Emisora de Prueba|601|BBB020202BBB|Receptora|G03"
        "|31161500|TOR-1|2|H87|Pieza|Tornillo|500|1000|1000|002|Tasa|0.160000|160|002|Tasa|0.160000|160.00|160.00"
        "|1.0|5.50|0||";
    // An empty voucher text means that the string isn't compared in that case. The expected
    // payment form is empty for version 3.2, the XML's own 03 for 3.3, and 99 when a 3.3 voucher
    // doesn't state one.
    struct Case {
        std::string name, xml, voucher, stamp, certificate, formaPago;
    } const cases[] = {
        {"3.2", cfdi_fixture::invoice(), v32,
         "||1.0|11111111-2222-3333-4444-555555555555|2017-05-04T10:15:00|SCFD|0002||", "0002", ""},
        {"3.2 ns", cfdi_fixture::withPrefixes(cfdi_fixture::invoice(), "ns2", "ns"), v32,
         "||1.0|11111111-2222-3333-4444-555555555555|2017-05-04T10:15:00|SCFD|0002||", "0002", ""},
        {"3.3", cfdi33::invoice33(), v33, cfdi33::kStampOriginal, "00001000000403258748", "03"},
        {"3.3 ns", cfdi33::withOtherPrefixes(cfdi33::invoice33(), "ns2"), v33, cfdi33::kStampOriginal,
         "00001000000403258748", "03"},
        {"3.3 no payment form", cfdi_fixture::replaced(cfdi33::invoice33(), R"( FormaPago="03")", ""), "",
         cfdi33::kStampOriginal, "00001000000403258748", "99"},
    };
    // Replaces the QR generator with a fixed text, so the stored image can be compared exactly.
    // The replacement lasts as long as this variable, so it has to stay a named local that covers
    // the loop.
    const auto qr = testsupport::scoped<registration::QRCodeService, testsupport::QRCodeFn>(
        [](model::clsDocument&) { return std::string("QRPNG"); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The prefix variants carry the same UUID as their plain versions. Without this clean-up
        // the second of each pair would reuse the first one's document instead of proving its own
        // result.
        exec("DELETE FROM docDocumentCFD");
        exec("DELETE FROM docDocument");
        // The XML is needed twice: as a file that XMLFileName points to, and as text that read()
        // turns into the document's fields.
        const std::string path = put(received, "a.xml", c.xml);
        model::clsDocument d;
        ASSERT_TRUE(read(d, c.xml));
        d.XMLFileName = path;
        d.DocRecipientID = 2;
        d.DocumentTypeID = 5;
        const std::int32_t id = generate(d);
        ASSERT_GT(id, 0) << (messages.count() ? messages.entries().back().text : "");
        // Skips the case without a payment form, whose voucher string would differ from v33.
        if (!c.voucher.empty()) {
            EXPECT_EQ(cfdColumn(id, "CFDCadenaOriginal"), c.voucher);
        }
        EXPECT_EQ(cfdColumn(id, "CFDICadenaOriginalCFDI"), c.stamp);
        EXPECT_EQ(cfdColumn(id, "CFDINumSerieCertificadoSAT"), c.certificate);
        EXPECT_EQ(cfdColumn(id, "FormaPago"), c.formaPago);
        EXPECT_EQ(cfdColumn(id, "CFDITimbreImage"), "data:image/png;base64,QRPNG");
        // A supplier invoice stores the RFC of the issuer. The payroll test further down expects
        // the receiver's.
        EXPECT_EQ(cfdColumn(id, "RFC"), "AAA010101AAA");
    }
}

TEST_F(GenerateDoc, WithoutVersionOrStylesheetTheStringsStayNull) {
    const std::string path = put(received, "a.xml", cfdi33::invoice33());
    // The file is complete and readable; the empty Version alone has to keep both strings and the
    // image NULL while the CFDi row is still written.
    auto noVersion = record(10, "UUID-V0");
    noVersion->XMLFileName = path;
    noVersion->Version.clear();
    const std::int32_t a = generate(*noVersion);
    ASSERT_GT(a, 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM docDocumentCFD WHERE DocumentID=? AND CFDCadenaOriginal Is Null AND "
                    "CFDICadenaOriginalCFDI Is Null AND CFDITimbreImage Is Null AND TipoComprobanteID=1",
                    {rt::Variant(a)}),
              1);

    // An empty folder serves as application data, so no stylesheet can be found there. Both
    // original strings then stay NULL, but the document is built and the image is still made, as
    // it doesn't depend on the stylesheets.
    const std::string empty = (dir / "sin_hojas").string();
    std::filesystem::create_directories(empty);
    ::setenv("DOCUMENTS_APP_DATA", empty.c_str(), 1);
    auto noSheet = record(10, "UUID-V1");
    noSheet->XMLFileName = path;
    const std::int32_t b = generate(*noSheet);
    ::unsetenv("DOCUMENTS_APP_DATA");
    // The environment variable is removed before this check, because a failed ASSERT leaves the
    // test at once and the setting would stay for the tests that run after it in the same process.
    ASSERT_GT(b, 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM docDocumentCFD WHERE DocumentID=? AND CFDCadenaOriginal Is Null AND "
                    "CFDICadenaOriginalCFDI Is Null AND CFDITimbreImage Like 'data:image/png;base64,iVBOR%'",
                    {rt::Variant(b)}),
              1);
}

TEST_F(GenerateDoc, PayrollReceiptStoresTheReceiverRFC) {
    // Both RFCs are filled in and differ, so the stored value shows which side was taken. For type
    // 63 it must be the receiver's, even though the recipient is 2 as on a supplier invoice.
    auto d = record(10, "UUID-N");
    d->DocumentTypeID = 63;
    d->DocRecipientID = 2;
    d->RFCEmisor = "AAA010101AAA";
    d->RFCReceptor = "EMPL800101ABC";
    chooserAnswer = 63;
    const std::int32_t id = generate(*d);
    ASSERT_GT(id, 0);
    EXPECT_EQ(cfdColumn(id, "RFC"), "EMPL800101ABC");
}

TEST_F(GenerateDoc, AFailureInTheLinesLeavesNoDocumentAndASecondRunBuildsItWhole) {
    exec("INSERT INTO docDocumentCFDiSAT (UUID, DocumentID) VALUES ('UUID-F', 0)");
    // Only the line Clavo is rejected, and it is the second one. The document, its CFDi row and
    // the line Tornillo may already be written when the error comes, so the zero counts show that
    // the rollback reaches back to the start.
    exec(
        "CREATE TRIGGER failLine BEFORE INSERT ON docDocumentItem WHEN NEW.Description='Clavo' "
        "BEGIN SELECT RAISE(ABORT, 'línea rechazada'); END");
    auto d = record(10, "UUID-F");
    line(*d, "Clavo", 1);
    EXPECT_EQ(generate(*d), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM docDocument"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM docDocumentCFD"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM docDocumentItem"), 0);
    EXPECT_EQ(count("SELECT DocumentID FROM docDocumentCFDiSAT WHERE UUID='UUID-F'"), 0);

    exec("DROP TRIGGER failLine");
    // Same UUID, but a newly built record, so the second run starts from clean input. Exactly two
    // lines afterwards mean that nothing of the failed run was left over or counted twice.
    auto again = record(10, "UUID-F");
    line(*again, "Clavo", 1);
    const std::int32_t id = generate(*again);
    ASSERT_GT(id, 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM docDocumentItem WHERE DocumentID=?", {rt::Variant(id)}), 2);
    EXPECT_EQ(count("SELECT DocumentID FROM docDocumentCFDiSAT WHERE UUID='UUID-F'"), id);
}

// A concept's discount read from the CFDi is kept as its share of the concept's amount; a share
// outside 0 to 100 % is refused naming the concept, and nothing of the document is kept.
TEST_F(GenerateDoc, AConceptsDiscountOutsideZeroToAHundredIsRefusedNamingIt) {
    // The line Clavo costs 100, so the discount amount equals its percentage: 10 is stored as 10 /
    // 100 = 0.1, and 150 is reported as 150 %. Both ends of the range, as far as tested, are
    // inclusive: 100 is accepted and stored as 1.
    struct Case {
        double discount;
        const char* said;  // "" when the document is generated
        double stored;
    };
    const Case cases[] = {
        {10, "", 0.1},
        {100, "", 1},
        {150, "La línea 2 (Clavo) del CFDi tiene un descuento de 150 %: el descuento de una línea va de 0 a 100 %.", 0},
        {-20, "La línea 2 (Clavo) del CFDi tiene un descuento de -20 %: el descuento de una línea va de 0 a 100 %.", 0},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.discount);
        // Emptied for each case so that last() can't return a message of an earlier one.
        messages.clear();
        auto d = record(200, "UUID-DL" + std::to_string(++n));
        line(*d, "Clavo", 100).Descuento = c.discount;
        const std::int32_t id = generate(*d);
        // Looks at the first character of the text: an empty string starts with its terminator,
        // which counts as false, so the case is one that must succeed.
        if (*c.said) {
            EXPECT_EQ(id, 0);
            ASSERT_GT(messages.count(), 0u);
            EXPECT_NE(messages.last().text.find(c.said), std::string::npos) << messages.last().text;
            // This number relies on the table's order, with the two accepted cases before the
            // refused ones. Adding an accepted case changes it, as well as the two totals after
            // the loop.
            EXPECT_EQ(count("SELECT COUNT(*) FROM docDocument"), 2);  // the two before
            continue;
        }
        ASSERT_GT(id, 0);
        EXPECT_EQ(rt::CDbl(scalar("SELECT DiscountPerc FROM docDocumentItem WHERE DocumentID=? AND Description='Clavo'",
                                  {rt::Variant(id)})),
                  c.stored);
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM docDocument"), 2);
    // Two accepted documents with two lines each; the refused ones must not leave even their valid
    // first line.
    EXPECT_EQ(count("SELECT COUNT(*) FROM docDocumentItem"), 4);
}

TEST_F(GenerateDoc, PaymentFromTheVerificationRow) {
    // Method 1 takes the account from the document's AcreedorFinancialEntityID (77), method 4 the
    // one in the verification row (88). A NULL rate counts as 1. With rate 19.5 a payment of 100
    // is booked as 100 * 19.5 = 1950, while AmountRate keeps the 100.
    struct Case {
        int method;
        double paid;
        rt::Variant rate;
        double amount, storedRate;
        int account;
    } const cases[] = {{1, 1160, rt::Variant::null(), 1160, 1, 77}, {4, 100, rt::Variant(19.5), 1950, 19.5, 88}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        exec("DELETE FROM docDocumentCFDiSATPorComprobar");
        // The document finds its verification row through this number: it is the row's DocSATID
        // and the document's AltID.
        const std::int32_t sat = ++n;
        exec(
            "INSERT INTO docDocumentCFDiSATPorComprobar (DocSATID, MontoPagado, MetodoDePagoID, FinancialEntityID, "
            "TipoDeCambio) VALUES (?, ?, ?, 88, ?)",
            {rt::Variant(sat), rt::Variant(c.paid), rt::Variant(c.method), c.rate});
        // The total equals the paid amount, so the invoice is settled exactly and no tip changes
        // the figures.
        auto d = record(c.paid, "UUID-PAY" + std::to_string(n));
        d->AltID = sat;
        d->AcreedorFinancialEntityID = 77;
        const std::int32_t id = generate(*d, c.paid);
        ASSERT_GT(id, 0);
        // Operations of earlier cases stay in the table, so the newest is read first. Its date is
        // that of the document.
        auto op = db->GetRecordset(
            "SELECT Rate, Amount, FinancialEntityAmount, AmountRate, FinancialEntityID, "
            "DateOperation, Description FROM docFinancialOperation ORDER BY FinancialOperationID DESC");
        EXPECT_DOUBLE_EQ(rt::CDbl(op->value(0)), c.storedRate);
        EXPECT_DOUBLE_EQ(rt::CDbl(op->value(1)), c.amount);
        // Money going out is negative on the account's side, while Amount above stays positive.
        EXPECT_DOUBLE_EQ(rt::CDbl(op->value(2)), -c.amount);
        EXPECT_DOUBLE_EQ(rt::CDbl(op->value(3)), c.paid);
        EXPECT_EQ(rt::CLng(op->value(4)), c.account);
        EXPECT_EQ(engine::textOf(op->value(5)), "2021-03-04 10:11:12");
        EXPECT_EQ(engine::textOf(op->value(6)), "Pago a Proveedor Uno");
        db->Dispose(op);
        // The payment and its mirror must carry the same Amount, and AmountPaidCurrency holds the
        // sum before conversion, 100 rather than 1950 in the second case.
        EXPECT_EQ(count("SELECT COUNT(*) FROM docDocumentPayment p INNER JOIN docDocumentPaymentEspejo m ON "
                        "m.DocumentPaymentID=p.DocumentPaymentID WHERE p.DocumentID=? AND p.Amount=m.Amount AND "
                        "p.AmountPaidCurrency=?",
                        {rt::Variant(id), rt::Variant(c.paid)}),
                  1);
    }
}

TEST_F(GenerateDoc, PayrollDetailsNumberedPerTableAndTheLinkByAltID) {
    // Neither the register row nor the document has a UUID, so DocSATID 12, repeated in AltID, is
    // the one thing that can link them.
    exec("INSERT INTO docDocumentCFDiSAT (DocSATID, UUID, DocumentID) VALUES (12, NULL, 0)");
    auto d = record(10, "");
    d->AltID = 12;
    d->Nomina = true;
    d->Version.clear();
    auto dis = std::make_shared<model::clsPayrollItemIncapacidades>();
    auto extra = std::make_shared<model::clsPayrollItemHorasExtras>();
    // The two lists have different lengths, one entry against three, to tell apart numbering per
    // table from a counter that runs on: a shared counter would number the overtime rows 2,3,4.
    for (int i = 0; i < 1; ++i) {
        std::string key = "IDNew";
        dis->Add(key)->Dias = 2;
    }
    for (int i = 0; i < 3; ++i) {
        std::string key = "IDNew";
        extra->Add(key)->Horas = 1.5;
    }
    d->PayrollItemIncapacidades = dis;
    d->PayrollItemHorasExtras = extra;
    const std::int32_t id = generate(*d);
    ASSERT_GT(id, 0);
    EXPECT_EQ(engine::textOf(scalar("SELECT group_concat(LineNumber) FROM orgPayrollItemIncapacidades")), "1");
    EXPECT_EQ(engine::textOf(scalar("SELECT group_concat(LineNumber) FROM orgPayrollItemHorasExtras")), "1,2,3");
    // The link must be written although there is no UUID to search by.
    EXPECT_EQ(count("SELECT DocumentID FROM docDocumentCFDiSAT WHERE DocSATID=12"), id);
}

}  // namespace
