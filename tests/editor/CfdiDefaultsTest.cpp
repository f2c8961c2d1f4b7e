// What a new document proposes for its CFDi once the customer is chosen: an income voucher the
// customer's defaults, an egreso (credit note) PUE, G02 and the form of payment of the CFDi it
// relates (the demo's NC 1 carries G02/PUE/01 for an invoice paid in cash).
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
        // Invoice 7 paid in cash (01); invoice 8 without a form of payment.
        exec(
            "INSERT INTO docDocumentCFD (DocumentID, FormaPago, MetodoPago) VALUES (7, '01', 'PUE'), (8, Null, 'PPD')");
    }
};

TEST_F(CfdiDefaultsDb, AnEgresoTakesPUEG02AndTheRelatedFormOfPayment) {
    const struct {
        const char* name;
        int type, customer, related;
        const char* expected;  // "MetodoPago/FormaPago/UsoCFDI"
    } cases[] = {
        {"invoice: the customer's", 5, 2, 0, "PPD/99/G03"},
        {"invoice relating one keeps the customer's", 5, 2, 7, "PPD/99/G03"},
        {"invoice of a customer without defaults", 5, 3, 0, "/99/"},
        {"credit note relating the cash invoice", 6, 2, 7, "PUE/01/G02"},
        {"credit note relating none yet", 6, 2, 0, "PUE/99/G02"},
        {"credit note relating one without form", 6, 2, 8, "PUE/99/G02"},
        {"credit note without customer", 6, 0, 7, "PUE/01/G02"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const editor::CfdiDefaults d = editor::CfdiDefaultsFor(*db, c.type, c.customer, c.related);
        EXPECT_EQ(d.MetodoPago + "/" + d.FormaPago + "/" + d.UsoCFDI, c.expected);
    }
    EXPECT_TRUE(editor::IsEgreso(*db, 6));
    EXPECT_FALSE(editor::IsEgreso(*db, 5));
}

}  // namespace
