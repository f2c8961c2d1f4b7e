// Expense documents without the window: the expense put into a grid row, the movement, payment
// and mirror rows of a line paid on save (and their retiring), and the expense types a saved
// expense document teaches the party's other lines and its registered CFDi items.
#include <gtest/gtest.h>

#include <string>

#include "PlainLineRow.h"
#include "editor/AffectPayment.h"
#include "editor/ExpenseTypePropagation.h"
#include "editor/FillItemFromExpense.h"
#include "model/ModelFixture.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "runtime/Convert.h"
#include "support/ErrorNumber.h"

namespace {

using rt::Variant;

class ExpenseDocumentsDb : public ModelDb {
protected:
    // Every row of a query, columns joined by "|" ("~" for Null), rows by "\n".
    std::string rows(const std::string& sql, const engine::Params& params = {}) {
        // Returns the whole result as one string, so a test compares all rows, their order and
        // their number at once. No rows give an empty string.
        engine::RecordsetRef rs = db->GetRecordset(sql, params);
        std::string out;
        for (; !rs->eof(); rs->MoveNext()) {
            for (int i = 0; i < rs->fieldCount(); ++i) {
                const Variant v = rs->value(i);
                // "~" keeps Null apart from an empty text, which prints as nothing. A comparison
                // in the query that holds prints as -1 and one that does not as 0.
                out += (i ? "|" : "") + (v.isNull() ? std::string("~") : engine::textOf(v));
            }
            out += "\n";
        }
        db->Dispose(rs);
        return out;
    }
};

// ---- Putting an expense into a line ----------------------------------------------------------

class ExpenseLine : public ExpenseDocumentsDb {
protected:
    void SetUp() override {
        ExpenseDocumentsDb::SetUp();
        // The catalogue keeps the deductible part in percent and the line takes it as a fraction,
        // 50 becoming 0.5. Expense 502 has no tax type and nothing deductible, so that Null and 0
        // are covered too.
        exec(
            "INSERT INTO engRefExpense (ExpenseID, ItemName, TaxTypeID, DeductiblePerc) VALUES (501, 'Gasolina', 16, "
            "50), "
            "(502, 'Propinas', Null, 0)");
    }
    // A grid row of just these eight cells, which the tests fill and read directly.
    linetest::PlainRow row{{"ExpenseTypeID", "ApplyGlobalDiscount", "DeductiblePerc", "TaxTypeID", "TaxPerc",
                            "Quantity", "UnitPrice", "Total"}};
};

TEST_F(ExpenseLine, TheCatalogueRowFillsTheLineAndTheFactorAppliesOnlyToAFoundExpense) {
    struct Case {
        const char* name;
        std::int32_t expense;
        // Variants, so that a case can give an empty text or an empty value as a grid cell may
        // hold them. Either one counts as 0 and makes the total 0.
        Variant quantity, price;
        double factor;
        const char* expected;  // ExpenseTypeID|ApplyGlobalDiscount|DeductiblePerc|TaxTypeID|TaxPerc|Total
    };
    // The total is quantity x price x factor: 3 x 100 x 2 = 600 for expense 501. Id 999 is not in
    // the catalogue, so the same factor is left out and the total is 300.
    const Case cases[] = {
        {"deductible 50 with IVA 16", 501, Variant(3), Variant(100), 1, "501|-1|0.5|16|0.16|300"},
        {"no tax type", 502, Variant(3), Variant(100), 1, "502|-1|0|0|0|300"},
        {"a factor of 2", 501, Variant(3), Variant(100), 2, "501|-1|0.5|16|0.16|600"},
        {"unknown id: only the amount, no factor", 999, Variant(3), Variant(100), 2, "~|0|~|~|~|300"},
        {"empty quantity", 501, Variant(""), Variant(100), 1, "501|-1|0.5|16|0.16|0"},
        {"empty price", 501, Variant(2), Variant(), 1, "501|-1|0.5|16|0.16|0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The row is shared by all the cases. Without clearing it, a value from the case before
        // could pass for one written by this call.
        row.cells.clear();
        // Starting from False makes the call visible: a found expense turns it to -1, and the
        // unknown id leaves it at 0.
        row.cells["ApplyGlobalDiscount"] = Variant(false);  // cleared by the user
        row.cells["Quantity"] = c.quantity;
        row.cells["UnitPrice"] = c.price;
        const double factor = c.factor;
        editor::FillItemFromExpense(*db, row, c.expense, [factor] { return factor; });
        std::string got;
        for (const char* key :
             {"ExpenseTypeID", "ApplyGlobalDiscount", "DeductiblePerc", "TaxTypeID", "TaxPerc", "Total"}) {
            const Variant v = row.cell(key);
            // Null and an empty cell both show as "~", so this check does not tell them apart. A
            // Boolean goes through CLng first, so that True reads -1 as in the expected strings.
            got += (got.empty() ? "" : "|") +
                   (v.isNull() || v.isEmpty() ? std::string("~")
                                              : rt::CStr(v.type() == rt::VarType::Boolean ? Variant(rt::CLng(v)) : v));
        }
        EXPECT_EQ(got, c.expected);
    }
}

TEST_F(ExpenseLine, AFailedReadReachesTheCaller) {
    exec("DROP TABLE engRefExpense");
    row.cells["Quantity"] = Variant(1);
    EXPECT_NE(errorOf([&] { editor::FillItemFromExpense(*db, row, 501); }), 0);
    // The amount needs nothing from the catalogue, but the read comes first and its error leaves
    // before the total is written.
    EXPECT_TRUE(row.cell("Total").isEmpty());
}

// ---- Paying a line on save -------------------------------------------------------------------

class LinePaymentDb : public ExpenseDocumentsDb {
protected:
    void SetUp() override {
        ExpenseDocumentsDb::SetUp();
        exec(
            "INSERT INTO engRefExpense (ExpenseID, ItemName, TaxTypeID, DeductiblePerc) VALUES (501, 'Gasolina', 16, "
            "100), "
            "(502, '', 16, 100)");
        // Account 1 has currency 2 and account 2 has none, so that both the account's currency and
        // the fallback to the base currency can be tested.
        exec(
            "INSERT INTO orgFinancialEntity (FinancialEntityID, FinancialEntityName, CurrencyID) VALUES (1, 'Caja', "
            "2), "
            "(2, 'Sin moneda', 0)");
        exec("INSERT INTO docDocument (DocumentID, ModuleID, Total) VALUES (42, 32, 100)");
        // No account is set here; a test that needs one fills FinancialEntityID before it pays.
        doc.DocumentID = 42;
        doc.ModuleID = 32;
        doc.DocumentTypeID = 5;
        doc.DocRecipientID = 2;
        doc.DateDocument = Variant::date(46083);  // 2026-03-02
    }
    // One line can have two movements: partiality 1 for the expense and 2 for its tax. The
    // coefficient gives the sign of the amount on the account, with -1 as money going out: 16 is
    // stored there as -16.
    editor::LinePayment payment(std::int32_t line, std::int16_t partiality, double amount, std::int32_t coef = -1) {
        editor::LinePayment p;
        p.DocumentItemID = line;
        p.PartialityNumber = partiality;
        p.Amount = amount;
        p.DebitCreditCoef = coef;
        p.ExpenseTypeID = 501;
        // The apostrophe checks that the comment reaches both payment tables as written.
        p.Comments = "vale de O'Brien";
        return p;
    }
    std::string operations() {
        return rows(
            "SELECT FinancialOperationID, DocumentItemID, PartialityNumber, Amount, AmountRate, FinancialEntityAmount, "
            "CurrencyID, Rate, FinancialEntityID, Description, DateOperation, ModuleID, DocumentTypeID, "
            "DocRecipientID, "
            "DateAffectation, PaymentMethodID, DeletedOn FROM docFinancialOperation ORDER BY FinancialOperationID");
    }
    std::string payments() {
        // The left join keeps a payment whose mirror row is missing and shows "~" in its last
        // columns. The comparison of the two ids gives -1 when the mirror carries the id of its
        // payment.
        return rows(
            "SELECT p.FinancialOperationID, p.DocumentID, p.DateOperation, p.Amount, p.Rate, p.AmountPaidCurrency, "
            "p.Comments, p.DeletedAmount, (p.DeletedOn IS NOT NULL), m.DocumentPaymentID = p.DocumentPaymentID, "
            "m.Amount, "
            "m.Comments FROM docDocumentPayment AS p LEFT JOIN docDocumentPaymentEspejo AS m ON m.FinancialOperationID "
            "= "
            "p.FinancialOperationID ORDER BY p.DocumentPaymentID");
    }
    std::string audit() {
        // Only the log rows of this procedure are read, so entries logged by others do not disturb
        // the comparison.
        return rows(
            "SELECT [Action], WhereText, LibraryName, ObjectName, ProcedureName FROM engTableLog WHERE ProcedureName = "
            "'AffectPayment' ORDER BY 1");
    }
    editor::PaymentDocument doc;
};

TEST_F(LinePaymentDb, TheFirstWriteAddsTheThreeRowsAndTheNextUpdatesThemInPlace) {
    // The amount is rounded to cents with the half going up, so 116.005 is stored as 116.01.
    // Without an account the currency returned is the base one.
    editor::PaymentAccount account = editor::AffectPayment(*eng, doc, payment(7, 1, 116.005));
    EXPECT_EQ(account.FinancialEntityID, 0);
    EXPECT_EQ(account.CurrencyID, eng->CurrencyID());
    // The same line with another partiality is a movement of its own, not an update of the first.
    editor::AffectPayment(*eng, doc, payment(7, 2, 16));
    // The base currency is asked of the engine, so the expected text does not depend on its id.
    const std::string base = std::to_string(eng->CurrencyID());
    EXPECT_EQ(operations(), "1|7|1|116.01|116.01|-116.01|" + base +
                                "|1|0|Gasolina|2026-03-02|32|5|2|~|~|~\n"
                                "2|7|2|16|16|-16|" +
                                base + "|1|0|Impuestos|2026-03-02|32|5|2|~|~|~\n");
    EXPECT_EQ(payments(),
              "1|42|2026-03-02|116.01|1|116.01|vale de O'Brien|0|0|-1|116.01|vale de O'Brien\n"
              "2|42|2026-03-02|16|1|16|vale de O'Brien|0|0|-1|16|vale de O'Brien\n");
    EXPECT_EQ(rows("SELECT CreatedBy, CreatedOn IS NOT NULL, TotalLetter <> '' FROM docFinancialOperation"),
              "7|-1|-1\n7|-1|-1\n");
    EXPECT_EQ(audit(),
              "New|docDocumentPayment.DocumentPaymentID=1|Document|ucGeneral|AffectPayment\n"
              "New|docDocumentPayment.DocumentPaymentID=2|Document|ucGeneral|AffectPayment\n");

    // Another tool filled the columns the payment always clears; the stamps are an earlier day's.
    exec(
        "UPDATE docFinancialOperation SET DateAffectation = '2026-01-01', PaymentMethodID = 3, CreatedOn = '2026-01-01 "
        "08:00:00'");
    doc.FinancialEntityID = 1;
    account = editor::AffectPayment(*eng, doc, payment(7, 1, 200, 1));
    EXPECT_EQ(account.FinancialEntityID, 1);
    EXPECT_EQ(account.CurrencyID, 2);
    // The three counts stay at 2, so no table received a second row for the same line and
    // partiality.
    EXPECT_EQ(rows("SELECT COUNT(*) FROM docFinancialOperation"), "2\n");
    EXPECT_EQ(rows("SELECT COUNT(*) FROM docDocumentPayment"), "2\n");
    EXPECT_EQ(rows("SELECT COUNT(*) FROM docDocumentPaymentEspejo"), "2\n");
    // The two columns filled from outside are Null again, while CreatedOn keeps its earlier day:
    // an update does not stamp the creation anew.
    EXPECT_EQ(
        rows("SELECT Amount, FinancialEntityAmount, CurrencyID, FinancialEntityID, DateAffectation, PaymentMethodID, "
             "CreatedOn, CreatedBy FROM docFinancialOperation WHERE FinancialOperationID = 1"),
        "200|200|2|1|~|~|2026-01-01 08:00:00|7\n");
    EXPECT_EQ(rows("SELECT p.Amount, m.Amount FROM docDocumentPayment AS p, docDocumentPaymentEspejo AS m WHERE "
                   "p.FinancialOperationID = 1 AND m.FinancialOperationID = 1"),
              "200|200\n");
    // The newest log row is the one with the highest rowid; the change of an existing payment is
    // logged as "Edit", not "New".
    EXPECT_EQ(
        rows("SELECT [Action] FROM engTableLog WHERE ProcedureName = 'AffectPayment' ORDER BY rowid DESC LIMIT 1"),
        "Edit\n");
}

TEST_F(LinePaymentDb, AccountCurrencyDescriptionAndComment) {
    struct Case {
        const char* name;
        std::int32_t account, expense;
        std::int16_t partiality;
        const char* comment;
        const char* expected;  // CurrencyID|FinancialEntityID|Description|Comments
    };
    const std::string base = std::to_string(eng->CurrencyID());
    // An unknown account keeps its id 77 in the movement and only the currency falls back. An
    // empty expense name or comment is stored as Null. With partiality 2 the description is that
    // of the tax, even for an unknown expense.
    const Case cases[] = {
        {"an account in currency 2", 1, 501, 1, "x", "2|1|Gasolina|x"},
        {"an account without a currency", 2, 501, 1, "x", "B|2|Gasolina|x"},
        {"an unknown account", 77, 501, 1, "x", "B|77|Gasolina|x"},
        {"an expense without a name", 0, 502, 1, "", "B|0|~|~"},
        {"an unknown expense", 0, 999, 1, "", "B|0|~|~"},
        {"the tax whatever the expense", 0, 999, 2, "", "B|0|Impuestos|~"},
    };
    std::int32_t line = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc.FinancialEntityID = c.account;
        // A new line number for each case makes every payment a first write; with the same number
        // the later cases would update the first one's rows.
        editor::LinePayment p = payment(++line, c.partiality, 10);
        p.ExpenseTypeID = c.expense;
        p.Comments = c.comment;
        editor::AffectPayment(*eng, doc, p);
        std::string expected = c.expected;
        // A leading B stands for the base currency, whose id is known only at run time. The other
        // expected texts begin with a digit.
        if (expected[0] == 'B') expected.replace(0, 1, base);
        EXPECT_EQ(
            rows("SELECT o.CurrencyID, o.FinancialEntityID, o.Description, p.Comments FROM docFinancialOperation AS o "
                 "INNER JOIN docDocumentPayment AS p ON p.FinancialOperationID = o.FinancialOperationID WHERE "
                 "o.DocumentItemID = ?",
                 {Variant(line)}),
            expected + "\n");
    }
}

TEST_F(LinePaymentDb, MovementsThisSaveNoLongerProducedAreRetired) {
    for (std::int32_t line : {7, 8, 9}) editor::AffectPayment(*eng, doc, payment(line, 1, 50));
    editor::AffectPayment(*eng, doc, payment(7, 2, 8));
    // A payment of the document made elsewhere (no line) is no paid-on-save movement.
    exec("INSERT INTO docFinancialOperation (DocumentID, Amount) VALUES (42, 300)");
    exec("INSERT INTO docDocumentPayment (DocumentID, FinancialOperationID, Amount) VALUES (42, 5, 300)");

    editor::RemoveOtherPayments(*eng, 42, {{7, 1}, {9, 1}});
    // Retired rows stay in the table with a mark and the user who retired them. The last row has
    // no line, so joining its parts gives Null, shown as "~"; it is not touched.
    EXPECT_EQ(rows("SELECT DocumentItemID || '/' || PartialityNumber, DeletedOn IS NOT NULL, DeletedBy FROM "
                   "docFinancialOperation "
                   "ORDER BY FinancialOperationID"),
              "7/1|0|~\n8/1|-1|7\n9/1|0|~\n7/2|-1|7\n~|0|~\n");
    EXPECT_EQ(rows("SELECT FinancialOperationID, Amount, DeletedAmount, DeletedOn IS NOT NULL, DeletedReason FROM "
                   "docDocumentPayment ORDER BY DocumentPaymentID"),
              "1|50|0|0|~\n2|0|50|-1|Document.ucGeneral.AffectPaymentOnSave\n3|50|0|0|~\n"
              "4|0|8|-1|Document.ucGeneral.AffectPaymentOnSave\n5|300|0|0|~\n");

    // A retired line paid again gets a movement of its own; the retired one stays as it was.
    editor::AffectPayment(*eng, doc, payment(8, 1, 60));
    EXPECT_EQ(rows("SELECT FinancialOperationID, Amount, DeletedOn IS NOT NULL FROM docFinancialOperation WHERE "
                   "DocumentItemID = 8 "
                   "ORDER BY 1"),
              "2|50|-1\n6|60|0\n");
    // Retiring again touches nothing already retired.
    editor::RemoveOtherPayments(*eng, 42, {{7, 1}, {9, 1}, {8, 1}});
    EXPECT_EQ(rows("SELECT COUNT(*) FROM docFinancialOperation WHERE DeletedOn IS NOT NULL"), "2\n");
}

TEST_F(LinePaymentDb, AFailureRaisesAndLeavesTheLaterRowsUnwritten) {
    // The trigger refuses the mirror row, the last of the three, so the payment fails after its
    // other inserts have been tried.
    exec(
        "CREATE TRIGGER refuse BEFORE INSERT ON docDocumentPaymentEspejo BEGIN SELECT RAISE(ABORT, 'espejo cerrado'); "
        "END");
    EXPECT_NE(errorOf([&] { editor::AffectPayment(*eng, doc, payment(7, 1, 50)); }), 0);
    // No log entry is left for a payment whose mirror row could not be written.
    EXPECT_EQ(audit(), "");
}

// ---- Expense-type propagation ----------------------------------------------------------------

class Propagation : public ExpenseDocumentsDb {
protected:
    void SetUp() override {
        ExpenseDocumentsDb::SetUp();
        // The party is known by its id in the documents and by its official number in the
        // register, so this table is what joins the two.
        exec(
            "INSERT INTO orgBusinessEntityMainInfo (BusinessEntityID, OfficialNumber) VALUES "
            "(10, 'GVA010101AAA'), (11, 'OGA010101BBB')");
        // The saved expense document (100), another of the party (101) and one of another party (102).
        exec(
            "INSERT INTO docDocument (DocumentID, DocumentTypeID, BusinessEntityID) VALUES (100, 9, 10), (101, 5, 10), "
            "(102, 9, 11)");
        // Lines teach through equal descriptions. In document 100 Gasolina and Aceite have type 5,
        // while Casetas, Papel and Diesel have Null or 0 and so have nothing to teach.
        exec(
            "INSERT INTO docDocumentItem (DocumentItemID, DocumentID, Description, ExpenseTypeID) VALUES "
            "(1, 100, 'Gasolina', 5), (2, 100, 'Casetas', Null), (3, 100, 'Papel', 0), (4, 100, 'Diesel', Null), "
            "(5, 100, 'Aceite', 5), "
            "(11, 101, 'Gasolina', Null), (12, 101, 'Aceite', 7), (13, 101, 'Gasolina', 0), (14, 101, 'Casetas', "
            "Null), "
            "(15, 101, 'Diesel', 6), "
            "(21, 102, 'Gasolina', Null)");
        // The register: a CFDi of the party linked to document 101, one never linked, one of another supplier.
        exec(
            "INSERT INTO docDocumentCFDiSAT (DocSATID, RFCEmisor, DocumentID) VALUES (1, 'GVA010101AAA', 101), "
            "(2, 'GVA010101AAA', 0), (3, 'OGA010101BBB', 102)");
        // Gasolina appears with 0, with Null and already classified as 3, and once more under
        // another supplier, so that each rule for filling an item has a row to show it.
        exec(
            "INSERT INTO docDocumentItemCFDiSAT (ItemID, DocSATID, Descripcion, ExpenseTypeID) VALUES "
            "(1, 1, 'Gasolina', 0), (2, 1, 'Gasolina', Null), (3, 1, 'Gasolina', 3), (4, 2, 'Gasolina', Null), "
            "(5, 3, 'Gasolina', 0), (6, 1, 'Casetas', 0), (7, 2, 'Diesel', 0)");
    }
    std::string lineTypes() { return rows("SELECT DocumentItemID, ExpenseTypeID FROM docDocumentItem ORDER BY 1"); }
    std::string itemTypes() { return rows("SELECT ItemID, ExpenseTypeID FROM docDocumentItemCFDiSAT ORDER BY 1"); }
};

TEST_F(Propagation, TheDocumentsTypesTeachThePartysRegisterItemsAndOtherLines) {
    const std::string lines = lineTypes(), items = itemTypes();
    // With these document types the call must change nothing, although the document and the party
    // are the same as in the call that does propagate.
    for (std::int32_t type : {40, 5, 0}) {
        SCOPED_TRACE(type);
        editor::PropagateExpenseTypes(*db, type, 100, 10);
        EXPECT_EQ(lineTypes(), lines);
        EXPECT_EQ(itemTypes(), items);
    }
    editor::PropagateExpenseTypes(*db, 9, 100, 10);
    // Lines: the party's other line without a type takes it; one classified (7) or set to 0 keeps
    // its value; the saved document's own lines and another party's lines do not change. Every
    // document of the party teaches: 101's Diesel (6) reaches the never-linked CFDi's item.
    EXPECT_EQ(lineTypes(),
              "1|5\n2|~\n3|0\n4|~\n5|5\n"
              "11|5\n12|7\n13|0\n14|~\n15|6\n"
              "21|~\n");
    // Register items of the party's RFC with 0 or Null are filled (also of a CFDi never linked to
    // a document); a classified one, another supplier's and one whose line taught nothing are kept.
    EXPECT_EQ(itemTypes(), "1|5\n2|5\n3|3\n4|5\n5|0\n6|0\n7|6\n");

    // By now the items that can be filled are filled. This call must leave them so: item 3 keeps
    // its own 3, and item 6 stays at 0 because no Casetas line of the party has a type.
    editor::PropagateExpenseTypes(*db, 39, 100, 10);
    EXPECT_EQ(itemTypes(), "1|5\n2|5\n3|3\n4|5\n5|0\n6|0\n7|6\n");
}

TEST_F(Propagation, AFailingStatementRaises) {
    // Refuses every update of the register items, so the error comes from inside the propagation
    // and not from its arguments.
    exec(
        "CREATE TRIGGER refuse BEFORE UPDATE ON docDocumentItemCFDiSAT BEGIN SELECT RAISE(ABORT, 'registro cerrado'); "
        "END");
    EXPECT_NE(errorOf([&] { editor::PropagateExpenseTypes(*db, 9, 100, 10); }), 0);
    EXPECT_EQ(rows("SELECT ExpenseTypeID FROM docDocumentItem WHERE DocumentItemID = 11"), "~\n");
}

}  // namespace
