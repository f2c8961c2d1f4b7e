// The document checks before a save, one small case per row: the party by recipient kind, a new
// project, dates, credit and overdue invoices, zone charges, the combo pass, the party's role
// row, transfers, the fiscal data; the first refusal wins; errors refuse with their description;
// the rows the run decides to write are written at its exit, in one transaction, and never while
// a question is open.
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <functional>

#include "ValidationFixture.h"
#include "model/DocumentKinds.h"
#include "platform/engine/DataLayer.h"
#include "runtime/DateTime.h"

namespace {

using ui::MsgResult;
using validationtest::FakeView;

// A message recorder that also notes, for each message, whether a transaction was open.
class TransactionWatch : public ui::MessageRecorder {
public:
    // Keeps only a reference, so the database must outlive the recorder.
    explicit TransactionWatch(engine::DataLayer& db) : db_(db) {}
    ui::MsgResult show(const ui::MessageRequest& request) override {
        // Looked at before the base class records and answers, thus at the moment the user would
        // be reading the message.
        if (db_.inTransaction()) ++insideTransaction;
        return MessageRecorder::show(request);
    }
    int insideTransaction = 0;

private:
    engine::DataLayer& db_;
};

// Adds a text reader and relative dates to the shared fixture, which supplies the view, the
// messages and the valid() call.
class DocumentValidation : public validationtest::ValidationDb {
protected:
    // Null becomes the word "NULL", so a missing value can't pass for an empty text.
    std::string text(const std::string& sql, const engine::Params& params = {}) {
        const rt::Variant v = scalar(sql, params);
        return v.isNull() ? std::string("NULL") : rt::CStr(v);
    }
    // Counted from today, because some checks compare with the current day and fixed dates would
    // stop working as time passes.
    static rt::Variant day(int offset) { return rt::Variant::date(rt::Today() + offset); }
};

TEST_F(DocumentValidation, AnEditorNotLoadedIsValidWithoutAMessage) {
    view().st.DataLoaded = false;
    // Without a party the check would normally refuse, so passing shows that the unloaded state is
    // tested first.
    view().select("cboBusinessEntity", -1);
    EXPECT_TRUE(valid());
    EXPECT_EQ(messages.count(), 0u);
}

// Each row leaves one combo empty and expects the message, the focus and nothing else. For
// recipient 4 both depots are tried, since either one missing must refuse.
TEST_F(DocumentValidation, ThePartyOfEachRecipientKindMustBeChosen) {
    struct Case {
        std::int32_t recipient;
        const char* empty;  // the combo left without a selection
        const char* message;
    };
    const Case cases[] = {
        {1, "cboBusinessEntity", "Validación: Tiene que escoger un cliente en la lista"},
        {2, "cboBusinessEntity", "Validación: Tiene que escoger un proveedor en la lista"},
        {0, "cboBusinessEntity", "Validación: Tiene que escoger una empresa en la lista"},
        {3, "cboDepotFrom", "Validación: Tiene que escoger un almacén o una sucursal en la lista"},
        {4, "cboDepotFrom", "Validación: Tiene que escoger un almacén o una sucursal en la lista"},
        {4, "cboDepotTo", "Validación: Tiene que escoger un almacén o una sucursal en la lista"},
        {5, "cboFinancialEntity", "Validación: Tiene que escoger una entidad financiera en la lista"},
        {9, "cboFinancialEntity", "Validación: Tiene que seleccionar un acreedor en la lista"},
        {10, "cboFinancialEntity", "Validación: Tiene que seleccionar un deudor en la lista"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.recipient) + " " + c.empty);
        FakeView& v = fresh();
        v.win.DocRecipient = c.recipient;
        // Both depots are chosen first, so that only the combo emptied further down can cause the
        // refusal.
        v.select("cboDepotFrom", 0);
        v.select("cboDepotTo", 0);
        // The list of financial entities is on show only for the kinds from 5 up.
        v.controls["cboFinancialEntity"].visible = c.recipient >= 5;
        v.list("cboFinancialEntity", {{"Banco", 3}}, 0);
        v.select(c.empty, -1);
        // A second failing check (mandatory comments) never speaks: the first refusal wins.
        v.parameters["MandatoryComments"] = "1";
        EXPECT_FALSE(valid());
        EXPECT_EQ(told(), c.message);
        EXPECT_EQ(v.focused, c.empty);
        // One message proves that the run stopped, as the missing comments would have added a
        // second.
        EXPECT_EQ(messages.count(), 1u);
    }
}

TEST_F(DocumentValidation, ANewProjectIsWrittenAtTheExitEvenWhenALaterCheckRefuses) {
    // Stands in for the usual recorder in this test, because it has to know whether a transaction
    // was open at each message.
    TransactionWatch watch(*db);
    ui::ScopedMessageService scope(watch);
    FakeView& v = fresh();
    // The quotes would break an SQL text put together by hand, and the length would reveal a name
    // cut short on its way to the table.
    const std::string name = "Obra 'Norte' " + std::string(300, 'x');
    v.controls["cboProject"].text = name;
    v.parameters["MandatoryComments"] = "1";
    // Queued before the run, since the question is answered while valid() is still working.
    watch.queueAnswer(MsgResult::Yes);
    EXPECT_FALSE(valid());
    // ASSERT, because the next lines index both entries and would read past the end if one were
    // missing.
    ASSERT_EQ(watch.count(), 2u);
    EXPECT_EQ(watch.entries()[0].text, "El proyecto '" + name + "' es nuevo.\r\n¿Desea añadirlo?");
    EXPECT_EQ(watch.entries()[1].text, "Los comentarios son obligatorios");
    // Neither message may appear with a transaction open, or the database would stay locked while
    // the user thinks.
    EXPECT_EQ(watch.insideTransaction, 0);
    // The document was refused for its comments, yet the project the user agreed to is stored,
    // with its full name.
    EXPECT_EQ(text("SELECT ProjectName FROM orgProject"), name);
    // The new entry is selected and carries the new row's key.
    ASSERT_TRUE(v.hasSelection("cboProject"));
    // The entry must carry the key given by the insert; otherwise the document would point to
    // another project or to none.
    EXPECT_EQ(std::to_string(v.selectedID("cboProject")), text("SELECT ProjectID FROM orgProject"));
}

TEST_F(DocumentValidation, ANewProjectDeclinedEmptiesTheTextAndWritesNothing) {
    FakeView& v = fresh();
    v.controls["cboProject"].text = "Obra sur";
    messages.queueAnswer(MsgResult::No);
    // Saying no isn't a refusal: the document goes on without a project.
    EXPECT_TRUE(valid());
    EXPECT_EQ(v.text("cboProject"), "");
    EXPECT_EQ(count("SELECT COUNT(*) FROM orgProject"), 0);
}

// Each row changes a fresh view in one respect and names the message and focus it expects; an
// empty message means the document passes.
TEST_F(DocumentValidation, DatesOfANewDocumentAndMandatoryFields) {
    struct Case {
        const char* what;
        // Changes the view just before the run, so the rows don't affect one another.
        std::function<void(FakeView&)> arrange;
        const char* message;  // "" passes
        const char* focus;
    };
    const Case cases[] = {
        {"express delivery before today", [](FakeView& v) { v.controls["dtpDateDelivery"].date = day(-1); },
         "Validación: La fecha de entrega no puede ser inferior al día de hoy", ""},
        {"express delivery today", [](FakeView& v) { v.controls["dtpDateDelivery"].date = day(0); }, "", ""},
        {"express delivery of a saved document",
         [](FakeView& v) {
             // Yesterday would be refused for a new document, but this one is already saved. The
             // document date goes back to three days ago so that the delivery doesn't fall before
             // it.
             v.controls["dtpDateDelivery"].date = day(-1);
             v.controls["dtpDateDocument"].date = day(-3);
             v.win.ID = 9;
         },
         "", ""},
        {"delivery before the document date",
         [](FakeView& v) {
             // With the express box hidden the delivery is compared with the document date: in two
             // days against in three, so it is refused although it lies in the future.
             v.controls["chkExpressDelivery"].visible = false;
             v.controls["dtpDateDelivery"].date = day(2);
             v.controls["dtpDateDocument"].date = day(3);
         },
         "Documento: La fecha de entrega de documento no puede ser inferior a la fecha del documento",
         "dtpDateDelivery"},
        {"mandatory delivery date of a saved document",
         [](FakeView& v) {
             // The obligation holds for saved documents too, unlike the check against today.
             v.win.ID = 9;
             v.parameters["MandatoryDateDelivery"] = "1";
         },
         "Documento: La fecha de entrega es obligatoria", "dtpDateDelivery"},
        {"mandatory delivery date filled",
         [](FakeView& v) {
             v.parameters["MandatoryDateDelivery"] = "1";
             v.controls["dtpDateDelivery"].date = day(1);
         },
         "", ""},
        {"mandatory comments of blanks",
         [](FakeView& v) {
             // Spaces and line breaks alone count as no comment.
             v.parameters["MandatoryComments"] = "1";
             v.controls["txtComments"].text = "  \r\n ";
         },
         "Documento: Los comentarios son obligatorios", "txtComments"},
        {"mandatory sales rep", [](FakeView& v) { v.parameters["MandatorySalesRep"] = "1"; },
         "Documento: Tiene que asignar un vendedor", "cboSalesRep"},
        {"the last day of the date control",
         [](FakeView& v) { v.controls["dtpDateDocument"].date = rt::Variant::date(rt::DateSerial(9999, 12, 31)); },
         "Documento: La fecha del documento no puede ser posterior al 31/12/2099", "dtpDateDocument"},
        {"the first day of the next century",
         [](FakeView& v) { v.controls["dtpDateDocument"].date = rt::Variant::date(rt::DateSerial(2100, 1, 1)); },
         "Documento: La fecha del documento no puede ser posterior al 31/12/2099", "dtpDateDocument"},
        {"the last day of the century",
         [](FakeView& v) { v.controls["dtpDateDocument"].date = rt::Variant::date(rt::DateSerial(2099, 12, 31)); }, "",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeView& v = fresh();
        c.arrange(v);
        // The expected result follows from the message, so a row can't ask for a refusal without
        // saying why.
        EXPECT_EQ(valid(), std::string(c.message).empty());
        EXPECT_EQ(told(), c.message);
        EXPECT_EQ(v.focused, c.focus);
    }
}

// For both checks 0 is off, 1 warns and lets the save go on, and 2 refuses. Only new documents are
// checked.
TEST_F(DocumentValidation, CreditLimitAndOverdueInvoicesOfANewDocument) {
    // Marks module 21 as one whose documents belong to customers and affect their finances, so
    // that the invoice inserted below counts. OR REPLACE covers parameters that are already there.
    exec(
        "INSERT OR REPLACE INTO engModuleParameter (ModuleID, ParameterKey, Value) VALUES (21, 'DocRecipient', '1'), "
        "(21, 'FinancialAffectation', '1')");
    // The new document's total of 500 is above this limit by itself, whatever the customer already
    // owes.
    exec("UPDATE orgCustomer SET CreditLimit = 100 WHERE CustomerID = 100");
    // 50 unpaid with a last payment day in 2020, so this invoice is overdue on any day the test
    // runs.
    exec(
        "INSERT INTO docDocument (ModuleID, BusinessEntityID, Total, TotalPaid, Rate, DateLastPayment) "
        "VALUES (21, 10, 50, 0, 1, '2020-01-01')");
    struct Case {
        const char* what;
        std::int32_t creditValidation;
        std::int32_t overdueValidation;
        std::int32_t id;
        bool valid;
        std::vector<std::string> said;
    };
    const std::string over = "Documento: El cliente rebasa el límite de crédito con este documento";
    const std::string overdue = "Documento: El cliente tiene facturas vencidas";
    const Case cases[] = {
        {"credit warns", 1, 0, 0, true, {over}},
        {"credit refuses",
         2,
         0,
         0,
         false,
         {"Documento: No puede guardar el documento porque el cliente excedió el límite de crédito"}},
        {"credit off", 0, 0, 0, true, {}},
        {"overdue warns", 0, 1, 0, true, {overdue}},
        {"overdue refuses",
         0,
         2,
         0,
         false,
         {"Documento: No puede guardar el documento porque el cliente tiene facturas vencidas"}},
        {"both warn", 1, 1, 0, true, {over, overdue}},
        {"a saved document is not checked", 2, 2, 9, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeView& v = fresh();
        // Set in every row, so the rows with validation 0 show that the number alone can switch
        // the check off.
        v.win.VerifyCreditLimit = true;
        v.win.CreditLimitCoef = 1;
        v.win.CreditLimitValidationID = c.creditValidation;
        v.win.OverdueSalesValidation = c.overdueValidation;
        // With id 9 even two validations of 2 say nothing.
        v.win.ID = c.id;
        v.st.Total = 500;
        EXPECT_EQ(valid(), c.valid);
        std::vector<std::string> said;
        for (const auto& e : messages.entries()) said.push_back(e.title + ": " + e.text);
        // The whole list is compared, so order counts: when both warn, credit speaks before the
        // overdue invoices.
        EXPECT_EQ(said, c.said);
    }
}

// The customer's zone decides which charge products the document needs; the run asks once for all
// of them and adds the ones not yet on it.
TEST_F(DocumentValidation, ZoneChargesAskOnceAndAddTheMissingLines) {
    eng->SaveDefaultValue("Application", rt::Variant("TALQ"));
    // Zone 3 has products 520 and 521. Product 522 belongs to zone 4 and must stay out, which the
    // counts of two below would reveal.
    exec("UPDATE orgCustomer SET ZoneID = 3 WHERE CustomerID = 100");
    exec(
        "INSERT INTO orgProduct (ProductID, ProductKey, ProductName, ProductTypeID, ZoneID, TaxTypeID, PriceList) "
        "VALUES "
        "(520, 'ZON1', 'Cargo zona', 2, 3, 16, 40.005), (521, 'ZON2', 'Maniobra', 2, 3, 16, 15), (522, 'ZON3', "
        "'Otra', 2, 4, 0, 9)");
    // Customer prices to 2 decimals: the charge's line amount is the live totals' 40.01.
    eng->SaveDefaultValue("DocSalesUnitPriceDecimals", rt::Variant("2"));
    {
        FakeView& v = fresh();
        messages.queueAnswer(MsgResult::Yes);
        EXPECT_TRUE(valid());
        EXPECT_EQ(messages.count(), 1u);
        EXPECT_EQ(told(), "Documento: Se aplicarán cargos por zona. ¿Desea continuar?");
        // ASSERT, since the lines that follow read the first item.
        ASSERT_EQ(v.items.Count(), 2);
        const auto first = v.items.Item(rt::Variant(1));
        EXPECT_EQ(first->ProductID, 520);
        EXPECT_EQ(first->Quantity, 1);
        EXPECT_EQ(first->Description, "Cargo zona");
        EXPECT_EQ(first->ProductKey, "ZON1");
        EXPECT_EQ(first->TaxTypeID, 16);
        // The unit price is the customer's own sale price, as the engine works it out.
        EXPECT_DOUBLE_EQ(first->UnitPrice, eng->GetSalePrice(100, 520));
        // 40.005 to two decimals gives 40.01; an amount left unrounded or rounded down would fail.
        EXPECT_EQ(first->Total, 40.01);
    }
    {
        FakeView& v = fresh();
        messages.queueAnswer(MsgResult::No);
        // Declining the charges refuses the whole save, unlike declining a new project.
        EXPECT_FALSE(valid());
        EXPECT_EQ(messages.count(), 1u);  // no message after the No
        EXPECT_EQ(v.items.Count(), 0);
    }
    {
        // A line already holding one charge: only the other is added, still after one question.
        FakeView& v = fresh();
        // Product 520 is already on the document, so only 521 is missing: one line plus one makes
        // two.
        v.line(520, 1, "Cargo zona");
        messages.queueAnswer(MsgResult::Yes);
        EXPECT_TRUE(valid());
        EXPECT_EQ(v.items.Count(), 2);
        EXPECT_EQ(messages.count(), 1u);
    }
}

// A combo with typed text but no selection is settled during the check: a text equal to an entry
// selects it, and any other text refuses.
TEST_F(DocumentValidation, TheComboPassSelectsTypedTextOrRefuses) {
    FakeView& v = fresh();
    v.list("cboSalesRep", {{"Ana", 4}, {"Luis", 5}}, -1);
    // Typed in lower case on purpose: the match ignores case and selects "Luis", key 5.
    v.controls["cboSalesRep"].text = "luis";
    v.controls["cboFolioPrefix"].list = true;  // the series combo is exempt even as a list
    v.controls["cboFolioPrefix"].text = "ZZ";
    EXPECT_TRUE(valid());
    EXPECT_EQ(v.selectedID("cboSalesRep"), 5);

    // A new view, so the selection made above can't help the second half.
    FakeView& w = fresh();
    w.list("cboSalesRep", {{"Ana", 4}}, -1);
    w.controls["cboSalesRep"].text = "Pedro";
    EXPECT_FALSE(valid());
    EXPECT_EQ(told(), "Documento: Tiene que escoger un elemento en la lista");
    // The focus goes to the combo whose text was not found.
    EXPECT_EQ(w.focused, "cboSalesRep");
}

// Every block starts from a fresh view but shares the database, so rows written by one block are
// still there for the next.
TEST_F(DocumentValidation, RoleRowsOfTheParty) {
    // Has neither a customer nor a supplier row, which is what forces the insert.
    exec("INSERT INTO orgBusinessEntity (BusinessEntityID, OfficialName) VALUES (30, 'NUEVO CLIENTE')");
    {
        // A party without a customer row gets one, written at the exit.
        FakeView& v = fresh();
        // The list and the window must name the same party, 30, for this case.
        v.list("cboBusinessEntity", {{"NUEVO CLIENTE", 30}}, 0);
        v.win.BusinessEntityID = 30;
        EXPECT_TRUE(valid());
        // One row with owner, type, user and time of creation all filled; a row lacking any of
        // these would not be counted.
        EXPECT_EQ(count("SELECT COUNT(*) FROM orgCustomer WHERE BusinessEntityID = 30 AND OwnedBusinessEntityID = 1 "
                        "AND CustomerTypeID = 1 AND CreatedBy = 7 AND CreatedOn IS NOT NULL"),
                  1);
    }
    {
        // The list hidden: no customer is found by the list, the stored row is updated, not doubled.
        FakeView& v = fresh();
        // Set to 0 so that the update is visible: the check must put it back to 1 without adding a
        // second row for party 10.
        exec("UPDATE orgCustomer SET CustomerTypeID = 0 WHERE CustomerID = 100");
        v.controls["cboBusinessEntity"].visible = false;
        EXPECT_TRUE(valid());
        EXPECT_EQ(count("SELECT COUNT(*) FROM orgCustomer WHERE BusinessEntityID = 10"), 1);
        EXPECT_EQ(count("SELECT CustomerTypeID FROM orgCustomer WHERE CustomerID = 100"), 1);
    }
    {
        // A supplier without its row gets one and the editor its key.
        FakeView& v = fresh();
        v.win.DocRecipient = 2;
        v.win.BusinessEntityID = 20;
        // The supplier is the second entry of the list, and the window and the state both name the
        // same party, 20.
        v.select("cboBusinessEntity", 1);
        v.st.BusinessEntityID = 20;
        // The new supplier row takes its currency from the document, which the count below
        // includes in its condition.
        v.st.CurrencyID = 2;
        EXPECT_TRUE(valid());
        EXPECT_EQ(count("SELECT COUNT(*) FROM orgSupplier WHERE BusinessEntityID = 20 AND CurrencyID = 2"), 1);
        // The editor needs the key of the row just written, so it is compared with the table and
        // not with a fixed number.
        EXPECT_EQ(std::to_string(v.st.SupplierID),
                  text("SELECT SupplierID FROM orgSupplier WHERE BusinessEntityID = 20"));
    }
    {
        FakeView& v = fresh();
        v.controls["cboBusinessEntity"].visible = false;
        // With the list hidden the party can only come from the window, and 0 means there is none,
        // so the check refuses.
        v.win.BusinessEntityID = 0;
        EXPECT_FALSE(valid());
        EXPECT_EQ(told(), "Documento: Tiene que seleccionar un cliente en la lista.");
        EXPECT_EQ(v.focused, "cboBusinessEntity");
    }
}

// Quantities below zero and missing depots are refused, but a quantity of exactly 0 passes.
TEST_F(DocumentValidation, TransfersDepotsAndNegativeQuantities) {
    struct Case {
        double quantity;
        std::int32_t from, to;
        const char* message;
        const char* focus;
    };
    const Case cases[] = {
        {-1, 1, 2, "Documento: No puede haber cantidades negativas", ""},
        {0, 1, 2, "", ""},
        {3, 0, 2, "Documento: Tiene que seleccionar un almacén en la lista.", "cboDepotFrom"},
        {3, 1, 0, "Documento: Tiene que seleccionar un almacén en la lista.", "cboDepotTo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quantity);
        FakeView& v = fresh();
        v.win.DocRecipient = 4;
        v.win.DocumentTypeID = 18;
        // Both combos have a selection, so the earlier party check passes. The depots under test
        // are the ones in the state below, which is why these rows get another message than an
        // empty combo does.
        v.select("cboDepotFrom", 0);
        v.select("cboDepotTo", 1);
        v.st.DepotIDFrom = c.from;
        v.st.DepotIDTo = c.to;
        // A line without a product is enough here, because the check looks at its quantity.
        v.line(0, c.quantity, "Caja");
        EXPECT_EQ(valid(), std::string(c.message).empty());
        EXPECT_EQ(told(), c.message);
        EXPECT_EQ(v.focused, c.focus);
    }
}

// Each party lacks one thing: 41 its name, 40 its tax number, 42 its address, and 99 doesn't exist
// at all. Party 10 is complete and passes.
TEST_F(DocumentValidation, FiscalDataOfAnInvoiceRequested) {
    exec(
        "INSERT INTO orgBusinessEntity (BusinessEntityID, OfficialName) VALUES (40, 'SIN RFC'), (41, ''), (42, "
        "'GUIONES')");
    // The street of party 42 is a dash between blanks and its city only blanks, so a check for
    // empty text alone would take them for an address.
    exec(
        "INSERT INTO orgBusinessEntityMainInfo (BusinessEntityID, OfficialNumber, OfficialName, AddressFiscalStreet, "
        "AddressFiscalCity) VALUES (10, 'CUN010101AAA', 'CLIENTE UNO', 'Hidalgo 5', 'Monterrey'), (40, NULL, 'SIN "
        "RFC', 'x', 'y'), "
        "(41, 'XAXX010101000', '', 'x', 'y'), (42, 'GUI010101AAA', 'GUIONES', ' - ', '  ')");
    struct Case {
        std::int32_t party;
        bool publicCustomer;
        const char* message;
    };
    // The last row repeats party 42 with the public customer box checked, which lets the same
    // incomplete data pass.
    const Case cases[] = {
        {10, false, ""},
        {99, false, "Validación de datos fiscales: Esta empresa no se encuentra en la lista de empresas"},
        {41, false,
         "Validación de datos fiscales: Esta empresa no tiene nombre. Sin esta información este documento no se podrá "
         "facturar."},
        {40, false,
         "Validación de datos fiscales: Esta empresa no tiene R.F.C. Sin esta información este documento no se podrá "
         "facturar."},
        {42, false,
         "Validación de datos fiscales: Esta empresa no tiene una dirección completa. Sin esta información este "
         "documento no se podrá facturar."},
        {42, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.party);
        FakeView& v = fresh();
        v.win.BusinessEntityID = c.party;
        // With an employee set, the run doesn't create a customer row for these parties, so only
        // the fiscal data is put to the test.
        v.st.EmployeeID = 1;  // no role row for these parties
        v.controls["chkInvoiceRequested"].checked = true;
        v.controls["chkInvoiceRequestedForPublicCustomer"].checked = c.publicCustomer;
        EXPECT_EQ(valid(), std::string(c.message).empty());
        EXPECT_EQ(told(), c.message);
    }
}

// A line's own discount goes from 0 to 100 % in every kind of document: an everyday document of
// three lines (the first already at 10 %, a removed line before the one typed, which keeps its
// place among the live lines) is refused with the line named, or saved as it is.
TEST_F(DocumentValidation, ALineDiscountOutsideZeroToAHundredIsRefusedInEveryKind) {
    // The number of the document type, with the flag that tells whether that kind is stamped; the
    // rule must not depend on either.
    struct Kind {
        const char* name;
        std::int32_t type;
        bool stamps;
    };
    const Kind kinds[] = {
        {"cotización", model::DocKind::Quote, false},          {"pedido", model::DocKind::Order, false},
        {"remisión", model::DocKind::Delivery, false},         {"factura", model::DocKind::Invoice, true},
        {"nota de crédito", model::DocKind::CreditNote, true}, {"compra", model::DocKind::SupplierDocument, false}};
    struct Discount {
        double fraction;
        const char* message;
    };
    // A fraction of 1 is 100 %. Both ends are allowed, and 1.0001 is refused as 100.01 %, so the
    // message must not round it to a puzzling 100 %.
    const Discount discounts[] = {
        {1.5,
         "Validación: La línea 2 (Arandela) tiene un descuento de 150 %: el descuento de una línea va de 0 a 100 %."},
        {-0.2,
         "Validación: La línea 2 (Arandela) tiene un descuento de -20 %: el descuento de una línea va de 0 a 100 %."},
        {1.0001,
         "Validación: La línea 2 (Arandela) tiene un descuento de 100.01 %: el descuento de una línea va de 0 a 100 "
         "%."},
        {0, ""},
        {1, ""},
        {0.075, ""},
    };
    // Every kind meets every discount: six by six, each with its own fresh view.
    for (const Kind& k : kinds)
        for (const Discount& d : discounts) {
            SCOPED_TRACE(std::string(k.name) + " " + std::to_string(d.fraction));
            FakeView& v = fresh();
            v.win.DocumentTypeID = k.type;
            v.win.StampsCFDi = k.stamps;
            // A supplier document needs a supplier as its party; otherwise the party check would
            // refuse it first and the discount would never be reached.
            if (k.type == model::DocKind::SupplierDocument) {
                v.win.DocRecipient = model::Recipient::Supplier;
                v.select("cboBusinessEntity", 1);
                v.win.BusinessEntityID = 20;
            }
            auto first = v.line(500, 4, "Tornillo");
            first->UnitPrice = 25;
            first->Total = 100;
            // A discount in range, so the refusal must name the second line and not simply the
            // first one that has a discount.
            first->DiscountPerc = 0.1;
            auto removed = v.line(500, 1, "Quitada");
            // Were removed lines checked, this 300 % would refuse even the rows that must pass.
            removed->DiscountPerc = 3;  // out of range, but no longer on the document
            removed->DeletedOn = rt::Variant("2026-01-01 00:00:00");
            // The third line added but the second still on the document, hence "línea 2" in the
            // messages.
            auto typed = v.line(500, 2, "Arandela");
            typed->UnitPrice = 185;
            typed->Total = 370;
            typed->DiscountPerc = d.fraction;
            // A line after the faulty one, without a discount of its own, so the one at fault is
            // not simply the last.
            auto last = v.line(500, 1, "Tuerca");
            last->UnitPrice = 12.5;
            last->Total = 12.5;
            EXPECT_EQ(valid(), std::string(d.message).empty());
            EXPECT_EQ(told(), d.message);
        }
}

// A failing query must not let the document through or escape from the check; it becomes a refusal
// that tells what went wrong.
TEST_F(DocumentValidation, AnErrorInACheckRefusesWithItsDescription) {
    FakeView& v = fresh();
    // This box brings in the fiscal check, which reads the view dropped below.
    v.controls["chkInvoiceRequested"].checked = true;
    // Dropped through SQLite directly, so the failure is a real one from the database.
    ASSERT_EQ(sqlite3_exec(db->nativeHandle(), "DROP VIEW vwQTVBusinessEntityMainInfoList", nullptr, nullptr, nullptr),
              SQLITE_OK);
    EXPECT_FALSE(valid());
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.last().title, "Validación");
    // The text must name the missing view, so the cause reaches the user instead of a general
    // message.
    EXPECT_NE(messages.last().text.find("vwQTVBusinessEntityMainInfoList"), std::string::npos) << messages.last().text;
}

// Two writes are pending at the exit, and the second one fails; the first must be undone with it.
TEST_F(DocumentValidation, AnErrorInTheExitsWritesLeavesNoneOfThem) {
    exec("INSERT INTO orgBusinessEntity (BusinessEntityID, OfficialName) VALUES (30, 'NUEVO CLIENTE')");
    FakeView& v = fresh();
    v.list("cboBusinessEntity", {{"NUEVO CLIENTE", 30}}, 0);
    v.win.BusinessEntityID = 30;
    v.controls["cboProject"].text = "Obra";
    // Agrees to the new project, which makes its insert the first write of the exit.
    messages.queueAnswer(MsgResult::Yes);
    // The customer row's insert fails after the project's.
    exec("CREATE TRIGGER refuseCustomer BEFORE INSERT ON orgCustomer BEGIN SELECT RAISE(ABORT, 'sin clientes'); END");
    EXPECT_FALSE(valid());
    EXPECT_EQ(messages.last().title, "Validación");
    EXPECT_NE(messages.last().text.find("sin clientes"), std::string::npos);
    // The project had already been inserted when the trigger fired, so 0 proves the rollback.
    EXPECT_EQ(count("SELECT COUNT(*) FROM orgProject"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM orgCustomer WHERE BusinessEntityID = 30"), 0);
    // A transaction left open would swallow the next writes of the editor, so the failed exit has
    // to close it.
    EXPECT_FALSE(db->inTransaction());
}

}  // namespace
