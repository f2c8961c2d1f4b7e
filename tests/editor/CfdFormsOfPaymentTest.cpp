// The forms of payment and bank accounts of an older CFDi document: the stored text read and
// written back, and the save of the choice into docDocumentCFD, over a small catalogue.
#include <gtest/gtest.h>

#include <stdexcept>

#include "editor/CfdFormsOfPayment.h"
#include "editor/CfdReceiverFields.h"
#include "model/ModelFixture.h"
#include "runtime/Convert.h"

namespace {

// Loads the three-entry catalogue into forms before each test. The helpers below read back what
// the tests compare: the ticks, the account slots and the stored row of document 40.
class CfdForms : public ModelDb {
protected:
    void SetUp() override {
        ModelDb::SetUp();
        // A catalogue of three forms of payment, ids equal to their codes.
        exec("DELETE FROM engRefCombo WHERE CboGroupName = 'CFDPaymentmethod'");
        exec(
            "INSERT INTO engRefCombo (CboGroupName, ItemData, ItemValue, cboOrder, Custom1) VALUES "
            "('CFDPaymentmethod', 1, 'Efectivo', 1, '01'), ('CFDPaymentmethod', 2, 'Cheque', 2, '02'), "
            "('CFDPaymentmethod', 3, 'Transferencia', 3, '03')");
        // Comes after the inserts so that the list is loaded from these three entries, not from
        // the rows deleted above.
        forms.SetDataCFDI(*db, 0);
    }
    // The keys come in the order of the list, not in that of the stored text: "3,1" would give 1
    // and 3.
    std::vector<std::int32_t> ticked() const {
        std::vector<std::int32_t> keys;
        for (const editor::CheckEntry& e : forms.FormsOfPayment)
            if (e.Ticked) keys.push_back(e.Key);
        return keys;
    }
    // A missing slot and an empty one both give "", so a test that has to tell them apart must
    // look at the map itself.
    std::string slot(std::int32_t code) const {
        const auto found = forms.BankAccountByFormOfPayment.find(code);
        return found == forms.BankAccountByFormOfPayment.end() ? "" : found->second;
    }
    // A column name cannot be bound as a parameter, so it is joined into the statement; callers
    // pass literals. A null column comes back as the word NULL, which keeps it distinct from an
    // empty text.
    std::string row(const char* column) {
        const rt::Variant v = scalar(std::string("SELECT ") + column + " FROM docDocumentCFD WHERE DocumentID = 40");
        return v.isNull() ? "NULL" : rt::CStr(v);
    }
    editor::CfdFormsOfPayment forms;
};

TEST_F(CfdForms, TheStoredTextIsReadWithoutHarmAndWrittenBack) {
    struct Case {
        const char* text;
        std::vector<std::int32_t> ticked;
        const char* slot1;
        const char* slot3;
        const char* built;
    } const cases[] = {
        {"2,3/1:&2:&3:15,16&", {2, 3}, "", "15,16", "2,3/1:&2:&3:15,16&"},
        {"/1:5&", {}, "9", "", "1/1:9&2:&3:&"},  // nothing changes
        {"3/1:&3:7,8&", {3}, "", "7,8", "3/1:&2:&3:7,8&"},
        {"02,03/1:&2:&3:&", {2, 3}, "", "", "02,03/1:&2:&3:&"},
        {"3/1:5", {3}, "9", "", "3/1:9&2:&3:&"},  // an unclosed segment is left out
        {"3/x&", {3}, "9", "", "3/1:9&2:&3:&"},
        {"3/150:9&", {3}, "9", "", "3/1:9&2:&3:&"},
        {"3/-1:2&", {3}, "9", "", "3/1:9&2:&3:&"},
        {"3", {1}, "9", "", "1/1:9&2:&3:&"},  // no "/": the codes and slots stay
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Loading again clears the ticks left by the previous case. The lines after it plant code
        // 1 and account "9", so a value that survives the call can be told from one that was read.
        forms.SetDataCFDI(*db, 0);
        forms.FormOfPaymentCodes = "1";
        forms.BankAccountByFormOfPayment = {{1, "9"}};
        // Entry 1 is ticked beforehand just for the text without a slash, where the call must
        // leave the ticks as they are.
        forms.FormsOfPayment[0].Ticked = c.ticked == std::vector<std::int32_t>{1};
        forms.ApplyCFDFormOfPaymentIDs(*db, c.text);
        EXPECT_EQ(ticked(), c.ticked);
        EXPECT_EQ(slot(1), c.slot1);
        EXPECT_EQ(slot(3), c.slot3);
        // The codes are written from FormOfPaymentCodes, not from the ticks: "/1:5&" has no tick
        // and still gives "1/". That is also why "02,03" comes back with its zeros. A segment is
        // written for each catalogue entry, even if it is empty.
        EXPECT_EQ(forms.BuildCFDFormOfPaymentIDs(*db), c.built);
    }
}

TEST_F(CfdForms, TheTextsNameEachFormOfPaymentOncePerAccount) {
    exec(
        "INSERT INTO orgFinancialEntity (FinancialEntityID, BusinessEntityID, FinancialEntityName, "
        "FinancialEntityNumber) "
        "VALUES (7, 10, 'Banco A', '0012345678'), (8, 10, 'Banco B', '123')");
    // Form 3 has two accounts and is therefore named twice, ahead of form 1, because the order is
    // that of the codes in the text. Account 7 shows its last four digits, 5678. Account 8 has
    // just three digits and form 1 has no account, so both read "No Identificado".
    forms.ApplyCFDFormOfPaymentIDs(*db, "3,1/1:&2:&3:7,8&");
    EXPECT_EQ(forms.FormOfPaymentText, "Transferencia, Transferencia, Efectivo");
    EXPECT_EQ(forms.BankAccountsText, "5678, No Identificado, No Identificado");
    // The reset empties the codes, ticks and slots, but the text falls back to "No Identificado"
    // instead of becoming empty.
    forms.ResetMetodoDePago();
    EXPECT_EQ(forms.FormOfPaymentCodes, "");
    EXPECT_TRUE(ticked().empty());
    EXPECT_TRUE(forms.BankAccountByFormOfPayment.empty());
    EXPECT_EQ(forms.FormOfPaymentText, "No Identificado");
}

TEST_F(CfdForms, CharactersAreCountedNotBytes) {
    // The accented letter takes two bytes in UTF-8, so the text has 26 bytes but 25 characters.
    EXPECT_EQ(editor::characterCount("Transferencia electrónica"), 25u);
    EXPECT_EQ(editor::characterCount(""), 0u);
}

TEST_F(CfdForms, TheSaveStoresTheChoiceOrThePaymentsOfAPaidDocument) {
    exec(
        "INSERT INTO orgFinancialEntity (FinancialEntityID, BusinessEntityID, FinancialEntityName, "
        "FinancialEntityNumber) "
        "VALUES (7, 10, 'Banco A', '0012345678')");
    struct Payment {
        double amount;
        std::int32_t method;
        std::int32_t account;  // a transfer's account, 0 for none
    };
    struct Case {
        const char* name;
        double total, paid;
        std::vector<Payment> payments;
        const char* metodo;
        const char* formsText;
        const char* accounts;
    } const cases[] = {
        {"not paid", 116, 0, {}, "02,03", "Cheque, Transferencia", "No Identificado, No Identificado"},
        {"paid by transfer and cheque",
         1000,
         1000,
         {{300, 3, 7}, {700, 2, 0}},
         "02,03",
         "Cheque, Transferencia",
         "No Identificado, 0012345678"},
        {"total and paid 0", 0, 0, {}, "No Identificado", "No Identificado", "No Identificado"},
        {"paid to the cent", 116, 116.0000001, {}, "No Identificado", "No Identificado", "No Identificado"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases save document 40, so payments left by one would be counted as those of the
        // next.
        exec("DELETE FROM docDocumentCFD");
        exec("DELETE FROM docDocumentPayment");
        exec("DELETE FROM docFinancialOperation");
        exec("DELETE FROM docBankTransfer");
        for (const Payment& p : c.payments) {
            exec("INSERT INTO docFinancialOperation (Amount, PaymentMethodID) VALUES (?, ?)",
                 {rt::Variant(p.amount), rt::Variant(p.method)});
            // The highest id belongs to the operation just inserted. The payment and the transfer
            // must both refer to it.
            const rt::Variant op = scalar("SELECT MAX(FinancialOperationID) FROM docFinancialOperation");
            exec("INSERT INTO docDocumentPayment (DocumentID, FinancialOperationID, Amount) VALUES (40, ?, ?)",
                 {op, rt::Variant(p.amount)});
            if (p.account)
                exec("INSERT INTO docBankTransfer (FinancialOperationID, FinancialEntityID) VALUES (?, ?)",
                     {op, rt::Variant(p.account)});
        }
        forms.SetDataCFDI(*db, 0);
        // The same choice is set in each case. For a paid document it is still stored in
        // CFDFormOfPaymentIDs, while the other three texts follow the payments.
        forms.ApplyCFDFormOfPaymentIDs(*db, "2,3/1:&2:&3:&");
        int paymentsSaved = 0;
        // The members are filled by position. As the cases of the next test show, the first tells
        // whether the company uses CFDi, the second is 2 for a supplier, the third is the document
        // type and the fourth tells whether that type is a CFDi one. Then come the document id,
        // total, paid amount and payments callback.
        editor::CfdSaveContext ctx{true, 1, 5, true, 40, c.total, c.paid, [&] { ++paymentsSaved; }};
        EXPECT_TRUE(forms.SaveCFDData(*db, ctx));
        EXPECT_EQ(row("CFDFormOfPaymentIDs"), "2,3/1:&2:&3:&");
        EXPECT_EQ(row("CFDMetodoDePago"), c.metodo);
        EXPECT_EQ(row("CFDFormOfPayment"), c.formsText);
        EXPECT_EQ(row("CFDBankAccounts"), c.accounts);
        EXPECT_EQ(row("FinancialOperationID"), "0");
        // The callback runs once for a document that counts as paid, which includes total and paid
        // both 0. It does not run for the unpaid one.
        EXPECT_EQ(paymentsSaved, c.paid == 0 && c.total != 0 ? 0 : 1);
    }
}

TEST_F(CfdForms, NothingIsWrittenForStampedSupplierQuoteAndCompaniesWithoutCfdi) {
    forms.ApplyCFDFormOfPaymentIDs(*db, "2/1:&2:&3:&");
    // A sale and an order (types 2 and 40) are written although they are no CFDi type.
    EXPECT_TRUE(forms.SaveCFDData(*db, {true, 1, 40, false, 40, 100, 0, {}}));
    EXPECT_EQ(row("CFDMetodoDePago"), "02");
    // The stamped one last: a stamped row is not deleted.
    struct Case {
        const char* name;
        // The callback is left empty, as 100 is owed and nothing is paid.
        editor::CfdSaveContext ctx;
        bool stamped;
    } const cases[] = {
        {"supplier", {true, 2, 5, true, 40, 100, 0, {}}, false},
        {"quote", {true, 1, 1, false, 40, 100, 0, {}}, false},
        {"no CFDi", {false, 1, 5, true, 40, 100, 0, {}}, false},
        {"stamped", {true, 1, 5, true, 40, 100, 0, {}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The successful save above has left a row for document 40, which would spoil the counts
        // below.
        exec("DELETE FROM docDocumentCFD");
        if (c.stamped)
            exec(
                "INSERT INTO docDocumentCFD (DocumentID, CFDStatusID, CFDMetodoDePago, CFDIFolioFiscal, CFDFileXML, "
                "CFDISelloDigitalSAT) VALUES (40, 3, 'antes', '5F2A1C3E-0000-4000-8000-000000000040', '/cfdi/40.xml', "
                "'sello-sat')");
        EXPECT_FALSE(forms.SaveCFDData(*db, c.ctx));
        // Returning false is not enough: an unstamped case must leave no row at all, and the
        // stamped row must survive with its old content.
        EXPECT_EQ(rt::CLng(scalar("SELECT COUNT(*) FROM docDocumentCFD")), c.stamped ? 1 : 0);
        if (c.stamped) {
            EXPECT_EQ(row("CFDMetodoDePago"), "antes");
        }
    }
}

TEST_F(CfdForms, AFailingPaymentsSaveEndsTheSaveStepWithoutWriting) {
    forms.ApplyCFDFormOfPaymentIDs(*db, "2/1:&2:&3:&");
    // Total and paid are equal, so the save reaches the payments callback. The exception must come
    // through to the caller, and the count of 0 proves that no row stays behind when the callback
    // fails.
    editor::CfdSaveContext ctx{true, 1, 5, true, 40, 100, 100, [] { throw std::runtime_error("pagos"); }};
    EXPECT_THROW(forms.SaveCFDData(*db, ctx), std::runtime_error);
    EXPECT_EQ(rt::CLng(scalar("SELECT COUNT(*) FROM docDocumentCFD")), 0);
}

TEST(CfdReceiverRules, ThePaymentComplementStatus) {
    struct Case {
        bool saved, cfdi33;
        const char* code;
        double stamped;
        const char* caption;
        int red, green, blue;
        // The expected read flag is true just where the document is saved, cfdi33 holds and the
        // code is 99. Elsewhere the status is settled without the stamped amount, so the 500 in
        // the first case has no effect. Against the total of 116, an amount of 116.004 counts as
        // complete, while 50 and 120 both give the partial caption.
        bool read;
    } const cases[] = {
        {false, true, "99", 500, "Pendiente generar complemento de recepción de pago", 255, 0, 0, false},
        {false, true, "03", 0, "Complemento de recepción de pago opcional", 133, 166, 68, false},
        {true, false, "99", 0, "Complemento de recepción de pago opcional", 0, 0, 0, false},
        {true, true, "03", 0, "Complemento de recepción de pago opcional", 0, 0, 0, false},
        {true, true, "99", 0, "Pendiente generar complemento de recepción de pago", 255, 0, 0, true},
        {true, true, "99", 116.004, "Complemento de recepción de pago timbrado", 133, 166, 68, true},
        {true, true, "99", 50, "Complemento de recepción de pago Parcial", 255, 192, 0, true},
        {true, true, "99", 120, "Complemento de recepción de pago Parcial", 255, 192, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.caption) + " " + std::to_string(c.stamped));
        bool read = false;
        // The stamped amount is passed as a function, so it can be looked up on demand; the lambda
        // records whether that happened.
        const editor::PaymentComplementStatus s = editor::paymentComplementStatus(c.saved, c.cfdi33, c.code, 116, [&] {
            read = true;
            return c.stamped;
        });
        EXPECT_EQ(s.Caption, c.caption);
        EXPECT_EQ(std::vector<int>({s.Red, s.Green, s.Blue}), std::vector<int>({c.red, c.green, c.blue}));
        EXPECT_EQ(read, c.read);
    }
}

// A typed text names an entry by its whole text or by its code; a text that names none is never
// given another entry (the catalogues' own entries).
TEST(CfdReceiverRules, ATypedTextNamesItsEntryOrNone) {
    const std::vector<std::string> methods{"PUE - Pago en una sola exhibición",
                                           "PPD - Pago en parcialidades o diferido"};
    const std::vector<std::string> uses{"G01 - Adquisición de mercancias",
                                        "G02 - Devoluciones, descuentos o bonificaciones", "G03 - Gastos en general",
                                        "P01 - Por definir"};
    const std::vector<std::string> forms{"01 - Efectivo", "03 - Transferencia electrónica de fondos",
                                         "99 - Por definir"};
    // The text is trimmed and then has to equal a whole entry or its code exactly, including case.
    // "G0" and "3" are mere parts of a code, and a description alone names nothing. A blank text
    // is a different answer from an unknown one: it leaves the field as it is.
    const struct {
        const std::vector<std::string>* entries;
        const char* text;
        int entry;
    } cases[] = {
        {&uses, "G03", 2},
        {&uses, "G03 - Gastos en general", 2},
        {&uses, " G03 ", 2},
        {&uses, "P01", 3},
        {&uses, "ZZZ", editor::kNoEntry},
        {&uses, "g03", editor::kNoEntry},
        {&uses, "G0", editor::kNoEntry},
        {&uses, "Gastos en general", editor::kNoEntry},
        {&methods, "PPD", 1},
        {&methods, "PPD - Pago en parcialidades o diferido", 1},
        {&methods, "ppd - pago en parcialidades o diferido", editor::kNoEntry},
        {&methods, "PUE", 0},
        {&forms, "03", 1},
        {&forms, "03 - Transferencia electrónica de fondos", 1},
        {&forms, "3", editor::kNoEntry},
        {&forms, "x1", editor::kNoEntry},
        {&uses, "", editor::kLeaveAsItIs},
        {&uses, "  ", editor::kLeaveAsItIs},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(editor::entryForText(*c.entries, c.text), c.entry);
    }
    // With no entries to compare against, even a proper code cannot be called unknown, so the
    // answer is the same as for a blank text.
    EXPECT_EQ(editor::entryForText({}, "G03"), editor::kLeaveAsItIs);  // a field without its list
}

// Kind 1 alone selects the M rows; 0 and 2 both select the F rows. Rows marked FM are in either
// result.
TEST(CfdReceiverRules, UsesByKindOfParty) {
    EXPECT_EQ(editor::usoCFDICriteria(1), "FisicaMoral in('FM', 'M')");
    EXPECT_EQ(editor::usoCFDICriteria(0), "FisicaMoral in('FM', 'F')");
    EXPECT_EQ(editor::usoCFDICriteria(2), "FisicaMoral in('FM', 'F')");
}

}  // namespace
