// Account statement rows: signs and labels, the period, amounts and rates, the order of the rows,
// documents with a balance only, the older loader's company, and bad arguments from a caller.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "StatementFixture.h"
#include "model/AccountStatementLoader.h"
#include "runtime/Convert.h"
#include "runtime/DateTime.h"
#include "runtime/Error.h"
#include "runtime/Object.h"

namespace {

using Loader = std::function<bool(model::clsDocuments&, const std::string& kind, const std::string& parties,
                                  const std::string& from, const std::string& to, bool onlyWithBalance)>;

// Loads statement rows from a small database and checks their kind, amounts and order. kByDate and
// kByDocument give the two loaders one signature, so tests on shared rules run over kLoaders,
// while tests on the order of rows call one loader directly. The database tests seed their tables,
// load into a list and find rows by key: ID and the document number, FinancialOperationID and the
// operation, or BusinessEntityID and the party for an opening balance. Stored dates are written
// 2024-03-01, but period bounds are passed as 20240301.
const Loader kByDate = [](model::clsDocuments& d, const std::string& k, const std::string& p, const std::string& f,
                          const std::string& t, bool b) { return d.LoadEstadoDeCuentaPorFecha(k, p, f, t, b); };
const Loader kByDocument = [](model::clsDocuments& d, const std::string& k, const std::string& p, const std::string& f,
                              const std::string& t, bool b) { return d.LoadEstadoDeCuentaPorDocumento(k, p, f, t, b); };

struct NamedLoader {
    const char* name;
    Loader load;
};
const NamedLoader kLoaders[] = {{"by date", kByDate}, {"by document", kByDocument}};

std::string dateOf(const rt::Variant& v) { return rt::isoDate(rt::CDate(v)); }

}  // namespace

TEST(StatementFilter, PeriodClassificationOnDateText) {
    // Dates are compared as text, which works because yyyymmdd sorts by day. Both bounds belong to
    // the period and an empty one sets no limit. The end wins over the start: 20240315 is before
    // the start 20240401 and after the end 20240301, and the answer is FIN. In 2024'-- the
    // apostrophe sorts below the digit 0, so 20240301 comes after it: as a start it lets the date
    // in, as an end it shuts it out.
    const struct {
        const char* date;
        const char* from;
        const char* to;
        const char* kind;
    } cases[] = {
        {"20240301", "20240301", "20240331", "DETALLE"}, {"20240331", "20240301", "20240331", "DETALLE"},
        {"20240229", "20240301", "20240331", "INIT"},    {"20240401", "20240301", "20240331", "FIN"},
        {"20240315", "20240401", "20240301", "FIN"},     {"19990101", "", "", "DETALLE"},
        {"20240301", "2024'--", "", "DETALLE"},          {"20240301", "", "2024'--", "FIN"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.date) + " " + c.from + ".." + c.to);
        EXPECT_EQ(model::classifyStatementRecord(c.date, "DETALLE", c.from, c.to), c.kind);
    }
}

TEST(StatementFilter, PartyListsBecomeIntegersOrFailNamingTheEntry) {
    EXPECT_TRUE(model::parseStatementParties("*").all);
    EXPECT_EQ(model::parseStatementParties(" 3 , 4,").ids, (std::vector<std::int32_t>{3, 4}));
    EXPECT_TRUE(model::parseStatementParties("").ids.empty());
    for (const char* bad : {"3,x", "3) OR (1=1", "3,99999999999"}) {
        SCOPED_TRACE(bad);
        try {
            model::parseStatementParties(bad);
            ADD_FAILURE() << "accepted";
        } catch (const rt::Error& e) {
            EXPECT_EQ(e.number(), rt::err::InvalidProcedureCall);
            // substr(2) drops the 3 and the sign after it, so for 3,x the message has to contain
            // x.
            EXPECT_NE(e.description().find(std::string(bad).substr(2)), std::string::npos) << e.description();
        }
    }
}

class AccountStatement : public StatementDb {};

TEST_F(AccountStatement, SignsAndLabelsOfCustomersAndSuppliersInBothLoaders) {
    // A cargo goes with affectation 1 and an abono with -1. The same direction means opposite
    // things for the two kinds: 1 is a collection, an abono, for a customer and a refund, a cargo,
    // for a supplier.
    const struct {
        const char* what;
        const char* kind;
        int module;     // a document of this module, or 0 for an operation
        int direction;  // the operation's DebitCreditCoef
        double cargo, abono;
        int affectation;
        const char* label;  // ModuleName
    } cases[] = {
        {"customer invoice", "Cliente", kStmtInvoice, 0, 100, 0, 1, "Factura"},
        {"customer credit note", "Cliente", kStmtCreditNote, 0, 0, 100, -1, "Nota de crédito"},
        {"supplier invoice", "Proveedor", kStmtSupplierInvoice, 0, 0, 100, -1, "Factura de proveedor"},
        {"supplier credit note", "Proveedor", kStmtSupplierCredit, 0, 100, 0, 1, "Nota de proveedor"},
        {"customer collection", "Cliente", 0, 1, 0, 100, -1, "Cobro"},
        {"customer refund", "Cliente", 0, -1, 100, 0, 1, "Devolución"},
        {"supplier payment", "Proveedor", 0, -1, 0, 100, -1, "Pago"},
        {"supplier refund", "Proveedor", 0, 1, 100, 0, 1, "Devolución"},
    };
    for (const auto& loader : kLoaders) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(loader.name) + ": " + c.what);
            // Both loaders see the same tables and * takes in each party, so what the last case
            // left would break the count of one.
            exec("DELETE FROM docDocument");
            exec("DELETE FROM docFinancialOperation");
            const bool customer = std::string(c.kind) == "Cliente";
            if (c.module)
                document(10, c.module, customer ? 3 : 5, "2024-03-10", 100);
            else
                operation(20, customer ? 3 : 5, "2024-03-10", 100, c.direction, 1, customer ? 1 : 2);
            model::clsDocuments rows;
            ASSERT_TRUE(loader.load(rows, c.kind, "*", "", "", false));
            ASSERT_EQ(rows.Count(), 1);
            const auto row = rows.Item(rt::Variant(1));
            EXPECT_EQ(row->TransactionType, c.module ? "DETALLE" : "PAGO");
            EXPECT_DOUBLE_EQ(row->Cargo, c.cargo);
            EXPECT_DOUBLE_EQ(row->Abono, c.abono);
            EXPECT_EQ(row->FinancialAffectation, c.affectation);
            EXPECT_EQ(row->ModuleName, c.label);
            EXPECT_EQ(row->OfficialName, customer ? "Cliente Tres" : "Proveedor Cinco");
        }
    }
}

TEST_F(AccountStatement, ThePeriodDecidesEachDocumentsRow) {
    // A document after the end gives no row, and one before the start gives no row of its own but
    // an opening balance. A start after the end leaves nothing, since the date is then past the
    // end.
    const struct {
        const char* what;
        const char* date;
        const char* from;
        const char* to;
        const char* kind;  // "" for no row
    } cases[] = {
        {"first day", "2024-03-01", "20240301", "20240331", "DETALLE"},
        {"last day", "2024-03-31", "20240301", "20240331", "DETALLE"},
        {"day before the start", "2024-02-29", "20240301", "20240331", "INIT"},
        {"day after the end", "2024-04-01", "20240301", "20240331", ""},
        {"start after the end", "2024-03-15", "20240401", "20240301", ""},
        {"no bounds", "2010-01-01", "", "", "DETALLE"},
        {"end bound that is no date", "2024-03-15", "", "2024'--", ""},
    };
    for (const auto& loader : kLoaders) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(loader.name) + ": " + c.what);
            exec("DELETE FROM docDocument");
            document(10, kStmtInvoice, 3, c.date, 100);
            model::clsDocuments rows;
            ASSERT_TRUE(loader.load(rows, "Cliente", "3", c.from, c.to, false));
            if (!*c.kind) {
                EXPECT_EQ(rows.Count(), 0);
                continue;
            }
            ASSERT_EQ(rows.Count(), 1);
            const auto row = rows.Item(rt::Variant(1));
            EXPECT_EQ(row->TransactionType, c.kind);
            if (std::string(c.kind) == "INIT") {
                EXPECT_EQ(row->Key, "BusinessEntityID3");
                EXPECT_EQ(row->Title, "Saldo Inicial");
                // The opening row is dated the day before the start bound; for 1 March 2024, a
                // leap year, that is the 29th of February.
                EXPECT_EQ(dateOf(row->DateDocument), "2024-02-29");
            } else {
                EXPECT_EQ(row->Key, "ID10");
            }
        }
    }

    // Without bounds an operation is a payment row too.
    operation(20, 3, "2001-01-01", 50, 1);
    model::clsDocuments rows;
    ASSERT_TRUE(rows.LoadEstadoDeCuentaPorFecha("Cliente", "*", "", "", false));
    // Dated before every row of its party, it goes after all parties.
    EXPECT_EQ(keysOf(rows), (std::vector<std::string>{"ID10", "FinancialOperationID20"}));
    EXPECT_EQ(rows.item("FinancialOperationID20")->TransactionType, "PAGO");
}

TEST_F(AccountStatement, AmountsAreConvertedWithTheirRates) {
    document(10, kStmtInvoice, 3, "2024-03-05", 100, 17.5);
    operation(20, 3, "2024-03-06", 100, 1, 20, 1, 2);
    for (const auto& loader : kLoaders) {
        SCOPED_TRACE(loader.name);
        model::clsDocuments rows;
        ASSERT_TRUE(loader.load(rows, "Cliente", "3", "", "", false));
        const auto invoice = rows.item("ID10");
        ASSERT_TRUE(invoice);
        // 100 at 17.5 is a Cargo of 1750, while Total stays at the document's own 100. For the
        // operation Total is converted as well: 100 at 20 gives 2000 in both.
        EXPECT_DOUBLE_EQ(invoice->Cargo, 1750);
        EXPECT_DOUBLE_EQ(invoice->Total, 100);
        EXPECT_DOUBLE_EQ(invoice->Rate, 17.5);
        const auto collection = rows.item("FinancialOperationID20");
        ASSERT_TRUE(collection);
        EXPECT_DOUBLE_EQ(collection->Abono, 2000);
        EXPECT_DOUBLE_EQ(collection->Total, 2000);
        EXPECT_DOUBLE_EQ(collection->Rate, 20);
    }
}

TEST_F(AccountStatement, EverythingBeforeTheStartFoldsIntoOneOpeningRow) {
    document(10, kStmtInvoice, 3, "2024-01-10", 300);
    document(11, kStmtInvoice, 3, "2024-02-10", 200);
    operation(20, 3, "2024-02-20", 100, 1);
    document(12, kStmtInvoice, 3, "2024-03-10", 50);
    for (const auto& loader : kLoaders) {
        SCOPED_TRACE(loader.name);
        model::clsDocuments rows;
        ASSERT_TRUE(loader.load(rows, "Cliente", "*", "20240301", "20240331", false));
        EXPECT_EQ(keysOf(rows), (std::vector<std::string>{"BusinessEntityID3", "ID12"}));
        const auto opening = rows.item("BusinessEntityID3");
        EXPECT_EQ(opening->TransactionType, "INIT");
        // Invoices of 300 and 200 make a Cargo of 500, the collection an Abono of 100, and Total
        // is the difference. Document 12 lies in the period and keeps its own row.
        EXPECT_DOUBLE_EQ(opening->Total, 400);
        EXPECT_DOUBLE_EQ(opening->Cargo, 500);
        EXPECT_DOUBLE_EQ(opening->Abono, 100);
        // The date follows from the bound, not from the rows folded in: the latest of them is of
        // 20 February.
        EXPECT_EQ(dateOf(opening->DateDocument), "2024-02-29");
    }
}

TEST_F(AccountStatement, ByDateOperationsFallAmongTheirPartysDocuments) {
    document(10, kStmtInvoice, 3, "2024-03-05", 100);
    document(11, kStmtInvoice, 3, "2024-03-20", 100);
    document(12, kStmtInvoice, 4, "2024-03-10", 100);
    operation(20, 3, "2024-03-05", 40, 1);  // the same day as its party's document
    operation(21, 4, "2024-03-01", 40, 1);  // before every row of a party without opening row
    // One operation applied to two documents counts once.
    operation(22, 3, "2024-03-21", 90, 1);
    application(1, 22, 10, 60, "2024-03-21");
    application(2, 22, 11, 30, "2024-03-21");
    model::clsDocuments rows;
    ASSERT_TRUE(rows.LoadEstadoDeCuentaPorFecha("Cliente", "3,4", "20240301", "20240331", false));
    // Parties are kept together, 3 before 4. An operation follows the last row of its party that
    // is not later than it: 20 shares the 5th of March with ID10 and comes after it, 22 comes
    // after ID11. Operation 21 is older than ID12, has no row to follow and goes to the end.
    EXPECT_EQ(keysOf(rows), (std::vector<std::string>{"ID10", "FinancialOperationID20", "ID11",
                                                      "FinancialOperationID22", "ID12", "FinancialOperationID21"}));
    EXPECT_DOUBLE_EQ(rows.item("FinancialOperationID22")->Abono, 90);
}

TEST_F(AccountStatement, ByDocumentWhatWasAppliedFollowsItsDocument) {
    document(10, kStmtInvoice, 3, "2024-03-01", 1000);
    document(11, kStmtCreditNote, 3, "2024-03-02", 250);
    document(12, kStmtInvoice, 3, "2024-03-05", 500);
    operation(30, 3, "2024-03-10", 100, 1);
    application(1, 30, 10, 100, "2024-03-10");
    operation(31, 3, "2024-03-20", 200, 1);
    application(2, 31, 10, 200, "2024-03-20");
    operation(32, 3, "2024-03-15", 70, 1);  // applied to two documents
    application(3, 32, 10, 30, "2024-03-15");
    application(4, 32, 12, 40, "2024-03-15");
    operation(33, 4, "2024-03-12", 10, 1);         // applied to nothing
    operation(34, 3, "2024-03-25", 20, 1);         // applied to nothing
    // No operation is behind this application: the 0 stands in its place and the last argument
    // names the credit note, document 11.
    application(5, 0, 12, 250, "2024-03-06", 11);  // the credit note applied to the second invoice
    application(6, 0, 10, 99, "2024-03-07", 11);   // an application taken back
    exec("UPDATE docDocumentPayment SET DeletedOn='2024-03-08 00:00:00' WHERE DocumentPaymentID=6");

    model::clsDocuments rows;
    ASSERT_TRUE(rows.LoadEstadoDeCuentaPorDocumento("Cliente", "3,4", "20240301", "20240331", false));
    // Below each document come its applications by date, not by number: 30 on the 10th, 32 on the
    // 15th, 31 on the 20th. Operations applied to nothing go after the documents here, and 34 of
    // party 3 precedes 33 of party 4 although it is later.
    EXPECT_EQ(keysOf(rows),
              (std::vector<std::string>{
                  "ID10", "FinancialOperationID30-DocumentPaymentID1", "FinancialOperationID32-DocumentPaymentID3",
                  "FinancialOperationID31-DocumentPaymentID2", "ID11", "ID12", "DocumentPaymentID5",
                  "FinancialOperationID32-DocumentPaymentID4", "FinancialOperationID34", "FinancialOperationID33"}));
    // Operation 32 has 70, split over two documents: each row shows its own part, with the
    // application's number in the key to keep the two apart.
    EXPECT_DOUBLE_EQ(rows.item("FinancialOperationID32-DocumentPaymentID3")->Abono, 30);
    EXPECT_DOUBLE_EQ(rows.item("FinancialOperationID32-DocumentPaymentID4")->Abono, 40);
    EXPECT_EQ(rows.item("FinancialOperationID32-DocumentPaymentID4")->AltID, 12);
    EXPECT_EQ(rows.item("FinancialOperationID33")->AltID, 0);
    // With no operation behind it the row is keyed by the application alone. Folio is that of the
    // credit note, 11, and AltID is the invoice it was applied to, 12.
    const auto credit = rows.item("DocumentPaymentID5");
    EXPECT_EQ(credit->ModuleName, "Aplicación a Nota de crédito");
    EXPECT_DOUBLE_EQ(credit->Abono, 250);
    EXPECT_DOUBLE_EQ(credit->Cargo, 0);
    EXPECT_EQ(credit->FinancialAffectation, -1);
    EXPECT_EQ(credit->Folio, "11");
    EXPECT_EQ(credit->AltID, 12);
}

TEST_F(AccountStatement, OnlyDocumentsWithABalance) {
    // The last argument is the balance; 0 makes the invoice paid, so it does not even start an
    // opening row.
    document(10, kStmtInvoice, 3, "2024-02-10", 300, 1, 0);  // paid, before the start
    document(11, kStmtInvoice, 3, "2024-03-10", 200, 1, 0);  // paid, in the period
    document(12, kStmtInvoice, 3, "2024-03-12", 100);
    operation(20, 3, "2024-03-11", 200, 1);
    application(1, 20, 11, 200, "2024-03-11");  // settles a paid document
    operation(21, 3, "2024-03-13", 50, 1);
    application(2, 21, 12, 50, "2024-03-13");
    for (const auto& loader : kLoaders) {
        SCOPED_TRACE(loader.name);
        model::clsDocuments rows;
        ASSERT_TRUE(loader.load(rows, "Cliente", "3", "20240301", "20240331", true));
        ASSERT_EQ(rows.Count(), 2);
        EXPECT_EQ(rows.Item(rt::Variant(1))->Key, "ID12");
        EXPECT_FALSE(rows.item("BusinessEntityID3"));
        EXPECT_FALSE(rows.item("ID11"));
        // Compared by number, since the two loaders give this row different keys: the one by
        // document adds the application's.
        EXPECT_EQ(rows.Item(rt::Variant(2))->DocumentID, 21);
    }
}

TEST_F(AccountStatement, EveryLoadRepairsTheRatesOfCurrencyThree) {
    operation(20, 3, "2024-03-11", 200, 1, 5, 1, 3);
    model::clsDocuments rows;
    // Party 6 has no rows, yet the load still corrects the operation of party 3: the repair does
    // not depend on the parties asked for.
    ASSERT_TRUE(rows.LoadEstadoDeCuentaPorDocumento("Cliente", "6", "", "", false));
    EXPECT_EQ(rows.Count(), 0);
    EXPECT_DOUBLE_EQ(rt::CDbl(scalar("SELECT Rate FROM docFinancialOperation WHERE FinancialOperationID=20")), 1);
    EXPECT_DOUBLE_EQ(rt::CDbl(scalar("SELECT AmountRate FROM docFinancialOperation WHERE FinancialOperationID=20")),
                     200);
}

TEST_F(AccountStatement, BadArgumentsFromACaller) {
    document(10, kStmtInvoice, 3, "2024-03-10", 100);
    document(11, kStmtInvoice, 4, "2024-03-10", 100);
    document(12, kStmtInvoice, 6, "2024-03-10", 100);
    // Serves as a sign of whether a load reached the database: its rate of 5 turns to 1 as soon as
    // one does.
    operation(20, 3, "2024-03-11", 200, 1, 5, 1, 3);
    const auto rateFixed = [&] {
        return rt::CDbl(scalar("SELECT Rate FROM docFinancialOperation WHERE FinancialOperationID=20")) == 1;
    };
    for (const auto& loader : kLoaders) {
        SCOPED_TRACE(loader.name);
        // The good loads at the end of each pass set the rate to 1, so it is put back for the next
        // loader.
        exec("UPDATE docFinancialOperation SET Rate=5");
        for (const char* bad : {"3,x", "3) OR (1=1"}) {
            SCOPED_TRACE(bad);
            model::clsDocuments rows;
            try {
                loader.load(rows, "Cliente", bad, "", "", false);
                ADD_FAILURE() << "accepted";
            } catch (const rt::Error& e) {
                EXPECT_EQ(e.number(), rt::err::InvalidProcedureCall);
                EXPECT_NE(e.description().find(std::string(bad).substr(2)), std::string::npos);
            }
            // The party list is refused before anything is changed: no row is added and the rate
            // is still 5.
            EXPECT_EQ(rows.Count(), 0);
            EXPECT_FALSE(rateFixed());
        }
        model::clsDocuments none;
        // An empty list is a valid request for no party, not for all of them.
        EXPECT_TRUE(loader.load(none, "Cliente", "", "", "", false));
        EXPECT_EQ(none.Count(), 0);

        model::clsDocuments two;
        EXPECT_TRUE(loader.load(two, "Cliente", " 3 , 4,", "", "", false));
        EXPECT_TRUE(two.item("ID10") && two.item("ID11"));
        EXPECT_FALSE(two.item("ID12"));

        model::clsDocuments quoted;
        // A quote in the bound is compared as plain text, not run as SQL: the load succeeds, and
        // the dates sort after 2024'-- and drop out.
        EXPECT_TRUE(loader.load(quoted, "Cliente", "*", "20240301", "2024'--", false));
        EXPECT_EQ(quoted.Count(), 0);
    }
}

TEST_F(AccountStatement, OlderLoaderListsTheCompanysDocumentsWithTheirPayments) {
    document(10, kStmtInvoice, 3, "2024-03-10", 100);
    document(11, kStmtInvoice, 3, "2024-03-11", 700, 1, -1, 2);  // another company's
    operation(20, 3, "2024-03-12", 100, 1);
    // Written out in SQL to give the payment a rate of its own: 100 at 20 is the 2000 expected
    // below, although the operation was given no such rate.
    exec(
        "INSERT INTO docDocumentPayment (DocumentPaymentID, FinancialOperationID, DocumentID, DateOperation, "
        "Amount, Rate) VALUES (1, 20, 10, '2024-03-12 00:00:00', 100, 20)");
    model::clsDocuments rows;
    rows.LoadEstadoDeCuentaOLD("Cliente", "*", "", "");
    EXPECT_EQ(keysOf(rows), (std::vector<std::string>{"ID10", "FinancialOperationID20"}));
    const auto payment = rows.item("FinancialOperationID20");
    EXPECT_DOUBLE_EQ(payment->Abono, 2000);
    EXPECT_EQ(payment->ModuleName, "Cobro");
    // Unlike the newer loaders, this one gives a collection the affectation 1 and leaves Total at
    // 0.
    EXPECT_EQ(payment->FinancialAffectation, 1);
    EXPECT_DOUBLE_EQ(payment->Total, 0);
}

TEST_F(AccountStatement, RowsAlreadyHeldStayAndTheListKeepsPlacingAfterARemoval) {
    document(10, kStmtInvoice, 3, "2024-03-10", 100);
    model::clsDocuments rows;
    std::string first = "Mine";
    // A row the caller put in before the load keeps its place in front; loading adds and does not
    // clear.
    rows.Add(first);
    ASSERT_TRUE(rows.LoadEstadoDeCuentaPorFecha("Cliente", "3", "", "", false));
    EXPECT_EQ(keysOf(rows), (std::vector<std::string>{"Mine", "ID10"}));
    rows.Remove(rt::Variant("Mine"));
    // Add() is told party and date because the new row's own fields are still empty when it is
    // placed; they are filled right after.
    const auto dated = [&](const char* key, const char* date, const char* stored) {
        std::string k = key;
        auto row = rows.Add(k, 3, 0, date);
        row->BusinessEntityID = 3;
        row->DateDocument = rt::Variant(stored);
    };
    dated("Later", "20240311", "2024-03-11 00:00:00");
    dated("Between", "20240310", "2024-03-10 00:00:00");
    // Between was added last but is dated like ID10, so it goes right after that row and before
    // Later.
    EXPECT_EQ(keysOf(rows), (std::vector<std::string>{"ID10", "Between", "Later"}));
    // A row removed is no longer one to follow.
    rows.Remove(rt::Variant("Between"));
    dated("Again", "20240310", "2024-03-10 00:00:00");
    EXPECT_EQ(keysOf(rows), (std::vector<std::string>{"ID10", "Again", "Later"}));
}

TEST_F(AccountStatement, TheLoadersAnswerALateBoundCaller) {
    document(10, kStmtInvoice, 3, "2024-03-10", 100);
    auto rows = std::make_shared<model::clsDocuments>();
    const rt::Variant list{rt::ObjectRef(rows)};
    EXPECT_TRUE(rt::CBool(rt::callMethod(list, "LoadEstadoDeCuentaPorFecha",
                                         {rt::Variant("Cliente"), rt::Variant("3"), rt::Variant("20240301"),
                                          rt::Variant("20240331"), rt::Variant(false)})));
    EXPECT_TRUE(rt::CBool(rt::callMethod(
        list, "LoadEstadoDeCuentaPorDocumento",
        {rt::Variant("Proveedor"), rt::Variant("*"), rt::Variant(""), rt::Variant(""), rt::Variant(true)})));
    rt::callMethod(list, "LoadEstadoDeCuentaOLD",
                   {rt::Variant("Cliente"), rt::Variant("6"), rt::Variant(""), rt::Variant("")});
    // No supplier document exists and party 6 has none, so the second and third calls add nothing
    // and the row of the first is the only one.
    EXPECT_EQ(keysOf(*rows), (std::vector<std::string>{"ID10"}));
}
