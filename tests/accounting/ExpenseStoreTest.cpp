// What the expense verification stores and reads without its windows: the company's supplier
// list, and the one transaction of each OK (a failure on a later row leaves none of the earlier).
#include <gtest/gtest.h>

#include <string>

#include "accounting/ExpenseFixture.h"
#include "accounting/GastoPorComprobarPagoForm.h"
#include "accounting/GastosPorResponsableReciboForm.h"
#include "runtime/Error.h"

namespace {

using accounting::GastoPorComprobarPagoForm;
using accounting::GastosPorResponsableReciboForm;

// Builds parties and supplier links directly in the tables and can make one insert fail on
// purpose, so that the tests see what a broken save leaves behind.
class ExpenseStore : public ExpenseDb {
protected:
    std::int32_t party(const std::string& name, bool deleted = false) {
        exec("INSERT INTO orgBusinessEntity (OfficialName, DeletedOn) VALUES (?, ?)",
             {rt::Variant(name), deleted ? rt::Variant("2025-01-01 00:00:00") : rt::Variant::null()});
        return static_cast<std::int32_t>(db->lastInsertId());
    }
    // The link has its own DeletedOn, apart from the party's, so either can be deleted while the
    // other stays live.
    void supplier(std::int32_t company, std::int32_t party, bool deleted = false) {
        exec(
            "INSERT INTO orgSupplier (OwnedBusinessEntityID, BusinessEntityID, CurrencyID, DeletedOn) VALUES (?, ?, 1, "
            "?)",
            {rt::Variant(company), rt::Variant(party),
             deleted ? rt::Variant("2025-01-01 00:00:00") : rt::Variant::null()});
    }
    // Every later insert of a pending entry for the register row fails.
    void failPendingOf(std::int32_t docSAT) {
        // RAISE(ABORT) undoes only the failing statement, so rows written before it disappear only
        // if the form rolls back its own transaction. The id is joined into the text because a
        // trigger body cannot hold bound parameters.
        exec("CREATE TRIGGER failPending BEFORE INSERT ON docDocumentCFDiSATPorComprobar WHEN NEW.DocSATID=" +
             std::to_string(docSAT) + " BEGIN SELECT RAISE(ABORT, 'sin espacio'); END");
    }
};

// Three of the five are left out, each for one reason: a deleted link, a deleted party, another
// company. ZETA is created before ALFA, so a list in id order would not match the expected one.
TEST_F(ExpenseStore, TheSupplierListHoldsTheCompanysLiveSuppliersByName) {
    const auto zeta = party("ZETA MATERIALES");
    const auto alfa = party("ALFA HERRAJES");
    const auto gone = party("BAJA SUPPLIER");
    const auto deletedParty = party("PARTE BORRADA", true);
    const auto other = party("OTRA EMPRESA PROVEEDOR");
    supplier(kOwnCompany, zeta);
    supplier(kOwnCompany, alfa);
    supplier(kOwnCompany, gone, true);
    supplier(kOwnCompany, deletedParty);
    supplier(2, other);
    std::string listed;
    for (const accounting::SupplierChoice& s : GastosPorResponsableReciboForm::suppliers())
        listed += std::to_string(s.BusinessEntityID) + "=" + s.BusinessEntity + ";";
    EXPECT_EQ(listed, std::to_string(alfa) + "=ALFA HERRAJES;" + std::to_string(zeta) + "=ZETA MATERIALES;");
    // Company 2's supplier can be read through the view, so its absence from the list above is due
    // to the company and not to a missing row.
    EXPECT_EQ(engine::textOf(scalar("SELECT BusinessEntity FROM vwQTVSupplierList WHERE OwnedBusinessEntityID=2")),
              "OTRA EMPRESA PROVEEDOR");
}

// The trigger spares the first row, so its insert can succeed before the second one fails; an
// empty entries() then proves the rollback.
TEST_F(ExpenseStore, APaymentThatFailsOnALaterRowStoresNoEntryAtAll) {
    const auto first = registerRow("MXN", 100);
    const auto second = registerRow("MXN", 200);
    failPendingOf(second);
    GastoPorComprobarPagoForm form(std::to_string(first) + "," + std::to_string(second));
    form.load();
    accounting::PaymentAnswer answer;
    // With a Null date both entries take the fixture's clock, 2026-03-10 09:15:00.
    answer.datePayment = rt::Variant::null();
    EXPECT_THROW(form.write(answer), std::exception);
    EXPECT_EQ(entries(), "");
    exec("DROP TRIGGER failPending");
    // The same form and answer are used again, so a failed write must leave the form able to
    // repeat it.
    form.write(answer);
    EXPECT_EQ(entries(), std::to_string(first) + " 7 2026-03-10 09:15:00 100 1 - 0 -\n" + std::to_string(second) +
                             " 7 2026-03-10 09:15:00 200 1 - 0 -\n");
}

// The pending entry is refused for any row, so the receipt's register row, the new party and its
// supplier link must all be undone together.
TEST_F(ExpenseStore, AReceiptWhosePendingEntryFailsLeavesNoRegisterRowAndNoSupplier) {
    exec(
        "CREATE TRIGGER failPending BEFORE INSERT ON docDocumentCFDiSATPorComprobar BEGIN SELECT RAISE(ABORT, 'sin "
        "espacio'); END");
    accounting::ReceiptAnswer answer;
    answer.fecha = rt::Variant::date(rt::Now());
    answer.supplier = "TLAPALERIA NUEVA";
    answer.amountText = "250";
    std::int32_t party = -1;
    EXPECT_THROW(GastosPorResponsableReciboForm::save(answer, true, party), std::exception);
    EXPECT_EQ(count("docDocumentCFDiSAT"), 0);
    EXPECT_EQ(count("orgBusinessEntity", "OfficialName='TLAPALERIA NUEVA'"), 0);
    EXPECT_EQ(count("orgSupplier"), 0);
}

// A selection is parsed before anything is read: an entry that is no id is named.
TEST_F(ExpenseStore, ASelectionWithAnEntryThatIsNoIdIsRefusedNamingIt) {
    const auto row = registerRow("MXN", 100);
    try {
        GastoPorComprobarPagoForm form(std::to_string(row) + ",x");
        // FAIL returns from the test at once. It is reached only if the constructor accepts the
        // list, as load() is never called here.
        FAIL() << "the selection was taken";
    } catch (const std::exception& e) {
        EXPECT_EQ(rt::describe(e), "El identificador \"x\" de la lista no es un número.");
    }
    EXPECT_EQ(entries(), "");
}

}  // namespace
