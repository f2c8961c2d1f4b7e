// What the commission documents and the delivery documents read from the party: the employees'
// commissions, those still to generate, and a party's orders with quantities left to deliver; and
// the commission document's lines rebuilt from the chosen person.
#include <gtest/gtest.h>

#include "editor/CommissionRoad.h"
#include "model/ModelFixture.h"
#include "model/clsDocumentItem.h"
#include "model/clsDocumentItems.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "runtime/Convert.h"

namespace {

class PartyViewsDb : public ModelDb {
protected:
    // Walks the recordset to its end, joining fields with "|" and closing every row with a line
    // break, so an empty result reads as "". It also disposes of the recordset, which lets the
    // tests pass a fresh query straight in.
    std::string rows(engine::RecordsetRef rs) {
        std::string out;
        for (; !rs->eof(); rs->MoveNext()) {
            for (int i = 0; i < rs->fieldCount(); ++i) out += (i ? "|" : "") + engine::textOf(rs->value(i));
            out += "\n";
        }
        db->Dispose(rs);
        return out;
    }
};

// Commission 1 is open, 2 already went to document 77, 3 is deleted, 4 belongs to a cancelled
// document and 5 has destination 0. The employee view drops only the deleted one and shows 2 as
// Paid -1. The view of commissions to generate keeps 1 and 5, so a destination of 0 counts as
// none.
TEST_F(PartyViewsDb, CommissionsToGenerateLeaveOutTakenDeletedAndCancelledOnes) {
    exec("INSERT INTO orgContact (ContactID, FirstName, LastNameFather) VALUES (8, 'Ana', 'Ruiz'), (9, 'Luis', 'Paz')");
    exec(
        "INSERT INTO docDocument (DocumentID, ModuleID, FolioPrefix, Folio, Title) VALUES "
        "(1, 21, 'F', '10', 'Obra norte'), (2, 21, 'F', '11', NULL), (3, 21, 'F', '12', 'cancelada')");
    exec("UPDATE docDocument SET CancelledOn = '2026-03-01' WHERE DocumentID = 3");
    exec(
        "INSERT INTO docDocumentCommission (DocumentCommissionID, DocumentID, ContactID, Amount, "
        "DestinationDocumentID, "
        "DeletedOn) VALUES (1, 1, 8, 150.5, NULL, NULL), (2, 2, 8, 20, 77, NULL), (3, 2, 8, 5, NULL, '2026-01-01'), "
        "(4, 3, 8, 9, NULL, NULL), (5, 2, 9, 30, 0, NULL)");
    // Document 2 has a Null title, and its description still comes out as "Comisión F11", without
    // a trailing space.
    EXPECT_EQ(rows(db->GetRecordset("SELECT DocumentCommissionID, EmployeeName, Description, Amount, Paid, DocumentID "
                                    "FROM vwQTVEmployeeCommission WHERE ContactID = 8 ORDER BY 1")),
              "1|Ana Ruiz|Comisión F10 Obra norte|150.5|0|1\n2|Ana Ruiz|Comisión F11|20|-1|2\n"
              "4|Ana Ruiz|Comisión F12 cancelada|9|0|3\n");
    EXPECT_EQ(rows(db->GetRecordset("SELECT ContactID, Description, Amount, DocumentID FROM "
                                    "vwQTVCustomerCommissionToGenerate ORDER BY ContactID, DocumentID")),
              "8|Comisión F10 Obra norte|150.5|1\n9|Comisión F11|30|2\n");
}

// Order 1 has 10 pieces and no delivery, so all 10 are left and it is the one row expected for
// party 5.
TEST_F(PartyViewsDb, APartysOrdersWithQuantitiesLeftComeFromTheParameterView) {
    exec(
        "INSERT INTO docDocument (DocumentID, ModuleID, BusinessEntityID, Folio, DocumentTypeID, DocRecipientID) "
        "VALUES "
        "(1, 20, 5, '101', 2, 1), (2, 20, 5, '102', 2, 1), (3, 20, 6, '103', 2, 1), (4, 158, 5, 'R1', 3, 1), "
        "(5, 20, 5, '104', 2, 1)");
    // This link makes document 4 the delivery of order 2: its 4 pieces of product 70 use up the 4
    // ordered, and the order leaves the view.
    exec("UPDATE docDocument SET SourceDocumentID = 2 WHERE DocumentID = 4");
    exec("UPDATE docDocument SET DeletedOn = '2026-03-01' WHERE DocumentID = 5");
    exec(
        "INSERT INTO docDocumentItem (DocumentItemID, DocumentID, ProductID, Quantity, MustBeDelivered) VALUES "
        "(1, 1, 70, 10, -1), (2, 2, 70, 4, -1), (3, 3, 70, 1, -1), (4, 4, 70, 4, -1), (5, 5, 70, 3, -1)");
    const char* sql = "SELECT * FROM [vwQTVProductsToDeliver-BusinessEntityID] [#Parameter] ORDER BY DocumentID";
    // Order 2 is delivered in full, order 5 is deleted, order 3 is another party's.
    EXPECT_EQ(rows(db->GetRecordsetWithParameter(sql, rt::Variant(std::int32_t{5}))), "1|101|2|1|10\n");
    // The text gives no rows. If its OR took effect as SQL, order 1 at least would come back.
    EXPECT_EQ(rows(db->GetRecordsetWithParameter(sql, rt::Variant("5 OR 1=1"))), "");
}

}  // namespace

namespace {

// Runs commissionRoad as a form would: lines, applied and employees outlast each pick, so one pick
// starts from what the previous one left.
class CommissionRoadDb : public PartyViewsDb {
protected:
    void SetUp() override {
        PartyViewsDb::SetUp();
        exec(
            "INSERT INTO docDocument (DocumentID, ModuleID, FolioPrefix, Folio) VALUES (1, 21, 'F', '10'), (2, 21, "
            "'F', '11')");
        exec(
            "INSERT INTO docDocumentCommission (DocumentID, ContactID, Amount, DestinationDocumentID) VALUES "
            "(1, 8, 150.5, NULL), (2, 8, 20, 77), (2, 9, 30, NULL)");
    }
    // Makes one choice in the combo. With selected false the text names no entry; yes is the
    // answer given if the change is asked about, and questions counts how often that happens.
    editor::CommissionRoadResult pick(std::int32_t person, bool selected = true, bool yes = true) {
        editor::CommissionRoadServices s;
        s.askChange = [&, yes] {
            ++questions;
            return yes;
        };
        s.restoreCombo = [&](std::int32_t p) { restored = p; };
        return editor::commissionRoad(*db, lines, applied, {"", selected, person}, employees, s);
    }
    // One row per line as description, quantity, unit price, total and source document, so a
    // rebuilt line can be checked against the commission it came from.
    std::string lineText() {
        std::string out;
        for (const auto& l : lines)
            out += l->Description + "|" + rt::CStr(rt::Variant(l->Quantity)) + "|" +
                   rt::CStr(rt::Variant(l->UnitPrice)) + "|" + rt::CStr(rt::Variant(l->Total)) + "|" +
                   std::to_string(l->SourceDocumentID) + "\n";
        return out;
    }
    model::clsDocumentItems lines;
    // The person whose commissions the lines now hold, 0 for nobody. commissionRoad updates it on
    // a rebuild and leaves it alone when the change is declined.
    std::int32_t applied = 0;
    // True reads the employees' commissions, false those still to generate.
    bool employees = true;
    int questions = 0;
    // Stays -1 until the combo is put back, so a restored person can be told from no restore at
    // all.
    std::int32_t restored = -1;
};

// Person 8 has 150.5 pending and 20 already taken by document 77, so a single line results:
// quantity 1 at 150.5, with document 1 as its source.
TEST_F(CommissionRoadDb, TheFirstPersonsPendingCommissionsBecomeTheLines) {
    using R = editor::CommissionRoadResult;
    EXPECT_EQ(pick(8), R::LinesRebuilt);
    EXPECT_EQ(applied, 8);
    EXPECT_EQ(questions, 0);
    EXPECT_EQ(lineText(), "Comisión F10|1|150.5|150.5|1\n");  // the paid one left out
    // Another view when the version is not 1: the commissions still to generate.
    employees = false;
    // Back to nobody, so the next pick counts as a first choice and not as a change from person 8.
    applied = 0;
    EXPECT_EQ(pick(9), R::LinesRebuilt);
    EXPECT_EQ(lineText(), "Comisión F11|1|30|30|2\n");
    // A person without pending commissions leaves no lines.
    applied = 0;
    EXPECT_EQ(pick(10), R::LinesRebuilt);
    EXPECT_EQ(lines.Count(), 0);
}

TEST_F(CommissionRoadDb, AnotherPersonAsksFirstAndNoKeepsPersonAndLines) {
    using R = editor::CommissionRoadResult;
    pick(8);
    // A hand edit marks the lines: it must survive the declined change and disappear once the
    // change is accepted.
    lines.Item(rt::Variant(1))->Description = "editada";
    EXPECT_EQ(pick(9, true, false), R::Declined);
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(applied, 8);
    EXPECT_EQ(restored, 8);  // the combo back on the lines' person
    EXPECT_EQ(lines.Item(rt::Variant(1))->Description, "editada");
    EXPECT_EQ(pick(9, true, true), R::LinesRebuilt);
    EXPECT_EQ(applied, 9);
    EXPECT_EQ(lineText(), "Comisión F11|1|30|30|2\n");
    // Without lines, no question; typed text that names no entry keeps the lines.
    lines.Clear();
    // Person 9 is still applied and 8 differs, yet the count stays at 2: with no lines there is
    // nothing to lose, so nothing is asked.
    EXPECT_EQ(pick(8), R::LinesRebuilt);
    EXPECT_EQ(questions, 2);
    EXPECT_EQ(pick(0, false), R::LinesKept);
    EXPECT_EQ(lines.Count(), 1);
}

}  // namespace
