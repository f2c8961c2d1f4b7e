// What a new document proposes for its CFDi once the customer is chosen: an income voucher the
// customer's defaults, an egreso (credit note) G02 and the payment method and form of the CFDi it
// relates, together (the demo's NC 1 carries G02/PUE/01 for an invoice paid in cash). No proposal
// pairs PUE with 99, which the save warns against.
#include <gtest/gtest.h>

#include <string>

#include "editor/CfdiDefaults.h"
#include "model/ModelFixture.h"

namespace {

class CfdiDefaultsDb : public ModelDb {
protected:
    void SetUp() override {
        ModelDb::SetUp();
        exec("UPDATE engRefCombo SET Custom1='1' WHERE CboGroupName='DocumentType' AND ItemData=5");
        exec("UPDATE engRefCombo SET Custom1='2' WHERE CboGroupName='DocumentType' AND ItemData=6");
        // Customer 2 buys on credit (PPD, 99, G03); customer 3 has no defaults.
        exec(
            "INSERT INTO orgCustomer (CustomerID, BusinessEntityID, MetodoPago, FormaPago, ReceptorUsoCFDI) VALUES "
            "(2, 3, 'PPD', '99', 'G03'), (3, 4, Null, Null, Null)");
        // Invoice 7 paid in cash (01); invoice 8 without a form of payment; invoice 9 on credit (PPD, 99);
        // invoice 10 without a payment method.
        exec(
            "INSERT INTO docDocumentCFD (DocumentID, FormaPago, MetodoPago) VALUES (7, '01', 'PUE'), (8, Null, 'PPD'), "
            "(9, '99', 'PPD'), (10, '03', Null)");
    }
};

TEST_F(CfdiDefaultsDb, AnEgresoTakesG02AndTheRelatedPaymentMethodAndForm) {
    const struct {
        const char* name;
        int type, customer, related;
        const char* expected;  // "MetodoPago/FormaPago/UsoCFDI"
    } cases[] = {
        {"invoice: the customer's", 5, 2, 0, "PPD/99/G03"},
        {"invoice relating one keeps the customer's", 5, 2, 7, "PPD/99/G03"},
        {"invoice of a customer without defaults", 5, 3, 0, "/99/"},
        {"credit note relating the cash invoice", 6, 2, 7, "PUE/01/G02"},
        {"credit note relating none yet", 6, 2, 0, "PPD/99/G02"},
        {"credit note relating one without form", 6, 2, 8, "PPD/99/G02"},
        {"credit note relating one on credit", 6, 3, 9, "PPD/99/G02"},
        {"credit note relating one without method", 6, 2, 10, "PPD/99/G02"},
        {"credit note without customer", 6, 0, 7, "PUE/01/G02"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const editor::CfdiDefaults d = editor::CfdiDefaultsFor(*db, c.type, c.customer, c.related);
        EXPECT_EQ(d.MetodoPago + "/" + d.FormaPago + "/" + d.UsoCFDI, c.expected);
        EXPECT_FALSE(d.MetodoPago == "PUE" && d.FormaPago == "99");
    }
    EXPECT_TRUE(editor::IsEgreso(*db, 6));
    EXPECT_FALSE(editor::IsEgreso(*db, 5));
}

}  // namespace
