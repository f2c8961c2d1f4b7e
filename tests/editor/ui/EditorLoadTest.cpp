// The editor's load through the document window of the demo invoice module: a stored document
// fills the header and the grid (row i = line i), value lists are filled once per editor, the
// lock reasons and their captions, a missing document becomes a new one, a failing read closes
// the window without saving, the new-document defaults, the unit-price lock, the change
// snapshot and the clearing, and a row edited in the grid.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>

#include "EditorWindowTest.h"
#include "WindowTestSupport.h"
#include "editor/ui/ItemsGridController.h"
#include "editor/ui/PaymentTermsController.h"
#include "editor/ui/StatusController.h"
#include "editor/ui/ucGeneral.h"
#include "finance/clsDocumentPaymentAgendas.h"
#include "model/clsAddendaValores.h"
#include "model/clsDocumentItem.h"
#include "model/clsDocumentItems.h"
#include "platform/engine/Values.h"
#include "platform/ui/ItemDataCombo.h"
#include "platform/ui/UnboundGrid.h"

namespace {

using windowtest::kInvoices;

// Fixture for the load tests, nearly all of them on document 6, the demo invoice F 1. A test first
// changes rows with exec or parameter, then calls open, and compares what the panel shows with
// values read back by SQL, so few expectations depend on the demo data's exact contents.
class EditorLoad : public editortest::EditorWindow {
protected:
    // Puts the module's row of a parameter (UserEditable Null when not given).
    void parameter(const char* key, const char* value, rt::Variant userEditable = rt::Variant::null()) {
        // Deleting first leaves one row per key, whatever the demo data held. The insert names no
        // ModuleParameterID, so code that needs it has to look it up after this call, as the
        // unit-price test does.
        exec("DELETE FROM engModuleParameter WHERE ModuleID = ? AND ParameterKey = ?",
             {rt::Variant(kInvoices), rt::Variant(key)});
        exec("INSERT INTO engModuleParameter (ModuleID, ParameterKey, Value, UserEditable) VALUES (?, ?, ?, ?)",
             {rt::Variant(kInvoices), rt::Variant(key), rt::Variant(value), userEditable});
    }
    // The key must name an existing column, because the pointer from columnByKey is dereferenced
    // directly.
    static ui::GridColumn& column(editor::ucGeneral& p, const char* key) { return *p.grid().columnByKey(key); }
    // Matches title and text exactly, at any position among the messages collected since the last
    // clear. A test that knows only part of a text has to search the entries itself.
    bool told(const std::string& title, const std::string& text) const {
        for (const auto& e : messages.entries())
            if (e.title == title && e.text == text) return true;
        return false;
    }
    // Returns the scalar as text, so counts are compared through std::to_string and amounts
    // through std::stod.
    std::string value(const std::string& sql) { return rt::CStr(db->ExecuteScalar(sql)); }
};

TEST_F(EditorLoad, AStoredDocumentFillsTheHeaderAndTheGridRowByLine) {
    parameter("ItemTaxTypeID", "1");
    editor::ucGeneral& panel = open(6);
    ui::UnboundGrid& grid = panel.grid();
    // Lines with DeletedOn set stay in the table but must not appear in the grid, hence the same
    // condition in each query on the lines here.
    const int lines =
        std::stoi(value("SELECT COUNT(*) FROM docDocumentItem WHERE DocumentID = 6 AND DeletedOn IS NULL"));
    // With a single line, a mix-up of the row order could not show.
    ASSERT_GT(lines, 1);
    ASSERT_EQ(grid.ItemCount(), lines);
    const int description = grid.columnIndex("Description");
    // Grid rows and lines count from 1 but OFFSET counts from 0: row 2 is compared with OFFSET 1,
    // the second live line by LineNumber.
    for (int r = 1; r <= lines; ++r) {
        EXPECT_EQ(rt::CStr(grid.value(r, description)), panel.items().line(r)->Description);
        EXPECT_EQ(panel.items().line(r)->Description,
                  value("SELECT Description FROM docDocumentItem WHERE DocumentID = 6 AND DeletedOn IS NULL "
                        "ORDER BY LineNumber LIMIT 1 OFFSET " +
                        std::to_string(r - 1)));
    }
    EXPECT_EQ(text(panel, "txtTitle"), value("SELECT Title FROM docDocument WHERE DocumentID = 6"));
    EXPECT_EQ(text(panel, "cboBusinessEntity"),
              value("SELECT b.OfficialName FROM docDocument AS d INNER JOIN orgBusinessEntity AS b ON "
                    "b.BusinessEntityID = d.BusinessEntityID WHERE d.DocumentID = 6"));
    // Filling the controls during the load must not itself count as a change.
    EXPECT_FALSE(panel.DataHasChanged());
    EXPECT_FALSE(panel.state().DocumentLocked);
    for (int status = 1; status <= 4; ++status) EXPECT_FALSE(panel.status().statusIcon(status).isNull()) << status;
    EXPECT_DOUBLE_EQ(panel.state().Total, std::stod(value("SELECT Total FROM docDocument WHERE DocumentID = 6")));

    // Value lists are filled once per editor, also when ClearData loads it again.
    const int taxTypes = column(panel, "TaxTypeID").valueListCount();
    EXPECT_GT(taxTypes, 0);
    // Called by name on the window object, not on the panel, so the whole path from the window's
    // command to the editor is run.
    rt::callMethod(rt::Variant(rt::ObjectRef(current())), "ClearData");
    EXPECT_EQ(column(panel, "TaxTypeID").valueListCount(), taxTypes);
    // The run counter also catches a refill that ends with the same number of entries, which the
    // comparison of list counts would miss.
    EXPECT_EQ(panel.itemsGrid().subGridRuns(), 1);
    EXPECT_EQ(current()->ID, 0);
    EXPECT_EQ(panel.grid().ItemCount(), 0);
}

// The caption names a stored document by its folio; its key shows only when there is no folio.
TEST_F(EditorLoad, TheCaptionNamesTheFolioAndTheKeyOnlyWithoutOne) {
    const struct {
        const char* folio;  // stored Folio of the demo invoice F 1 (DocumentID 6)
        const char* caption;
    } cases[] = {
        {"1", "Factura No.1 (Serie F)"},
        {"", "Factura No. (Serie F) - ID6"},
        {nullptr, "Factura No. (Serie F) - ID6"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        // A null pointer is written as SQL NULL, so the last two cases keep an empty folio and an
        // absent one apart; both must give the caption with the key.
        exec("UPDATE docDocument SET Folio = ? WHERE DocumentID = 6",
             {c.folio ? rt::Variant(c.folio) : rt::Variant::null()});
        open(6);
        EXPECT_EQ(current()->widget()->windowTitle().toStdString(), c.caption);
        closeWindow(*current());
    }
}

// Addenda values are tied to lines by ModuleTypeID 4 and ID = DocumentItemID. The extra row under
// ID 99999 must be left out, since the expected count is that of the document's live lines.
TEST_F(EditorLoad, LineAddendaValuesOfAStoredDocumentOnly) {
    exec(
        "INSERT INTO orgAddendaValor (ModuleTypeID, ID, AddendaDefinicionItemID, Valor) "
        "SELECT 4, DocumentItemID, 1, 'PO-' || DocumentItemID FROM docDocumentItem WHERE DocumentID = 6");
    exec("INSERT INTO orgAddendaValor (ModuleTypeID, ID, AddendaDefinicionItemID, Valor) VALUES (4, 99999, 1, 'otro')");
    editor::ucGeneral& panel = open(6);
    // The collection is dereferenced next, so a null one has to stop the test here.
    ASSERT_TRUE(panel.state().AddendaValores);
    EXPECT_EQ(std::to_string(panel.state().AddendaValores->Count()),
              value("SELECT COUNT(*) FROM docDocumentItem WHERE DocumentID = 6 AND DeletedOn IS NULL"));
    closeWindow(*current());
    // ID 0 opens a new document. Its collection must exist and be empty, not be null.
    editor::ucGeneral& fresh = open(0);
    ASSERT_TRUE(fresh.state().AddendaValores);
    EXPECT_EQ(fresh.state().AddendaValores->Count(), 0);
}

// The agenda row of document 7 checks that the load filters by document: two agendas are expected
// for document 6, not three.
TEST_F(EditorLoad, TheAgendaOfAStoredDocumentAndOfANewOne) {
    exec(
        "INSERT INTO docDocumentPaymentAgenda (DocumentID, DatePayment, TotalPerc, Amount, Total, PartialityNumber) "
        "VALUES "
        "(6, '2026-12-01', 0.5, 50, 50, 1), (6, '2027-01-01', 0.5, 50, 50, 2), (7, '2027-01-01', 1, 9, 9, 1)");
    editor::ucGeneral& panel = open(6);
    EXPECT_EQ(panel.paymentTerms().PaymentAgendas().Count(), 2);
    // The expected total is the one stored with the document, not the 50 + 50 = 100 that the two
    // agenda rows add up to.
    EXPECT_DOUBLE_EQ(panel.paymentTerms().PaymentAgendas().Total,
                     std::stod(value("SELECT Total FROM docDocument WHERE DocumentID = 6")));
    // IFNULL turns a document without a payment term into 0, the value PaymentTermID is then
    // expected to hold.
    EXPECT_EQ(std::to_string(panel.paymentTerms().PaymentAgendas().PaymentTermID),
              value("SELECT IFNULL(PaymentTermID, 0) FROM docDocument WHERE DocumentID = 6"));
    rt::callMethod(rt::Variant(rt::ObjectRef(current())), "ClearData");
    EXPECT_EQ(panel.paymentTerms().PaymentAgendas().Count(), 0);
    EXPECT_DOUBLE_EQ(panel.paymentTerms().PaymentAgendas().Total, 0);
}

// The closed period applies in all four cases, so the first three show that each of their reasons
// takes precedence over it. The last case has no other reason left and gets the accounting
// caption.
TEST_F(EditorLoad, LockReasonsInTheirOrder) {
    exec("INSERT OR REPLACE INTO engUser (UserID, UserName) VALUES (2, 'maria')");
    // The period lock needs both rows: the voucher ties document 6 to period 11 of 2026, and
    // accPeriodoCerrado closes that period. Removing the second row alone lifts the lock at the
    // end of the test.
    exec("INSERT INTO accPoliza (PolizaID, DocumentID, Ejercicio, Periodo) VALUES (1, 6, 2026, 11)");
    exec("INSERT INTO accPeriodoCerrado (Ejercicio, Periodo) VALUES (2026, 11)");
    struct Case {
        const char* what;
        std::int32_t createdBy;
        bool lockCFDData;
        const char* cadena;  // CFDCadenaOriginal
        const char* caption;
    };
    // Stamped and stamp pending both have lockCFDData set; they differ only in the cadena, which
    // is filled for a stamped document and empty for a pending one.
    const Case cases[] = {
        {"another user's document", 2, false, "", "General - ¡No tiene permiso para editar!"},
        {"stamped", 1, true, "||1.1|abc|", "General - ¡Documento Timbrado!"},
        {"stamp pending", 1, true, "", "General - ¡Timbre pendiente!"},
        {"closed period only", 1, false, "",
         "General - ¡Documento bloqueado (Contabilidad cerrada para este periodo)!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        exec("UPDATE docDocument SET CreatedBy = ? WHERE DocumentID = 6", {rt::Variant(c.createdBy)});
        exec("UPDATE docDocumentCFD SET CFDCadenaOriginal = ? WHERE DocumentID = 6", {rt::Variant(c.cadena)});
        editor::ucGeneral& panel = open(6);
        // The window's editing rules as a user who may not edit others' documents sees them.
        current()->AllowAnyUserEdit = false;
        // This flag and the one before it belong to the open window, so they can only be set after
        // open. The lock is then worked out again by the second LoadData.
        current()->LockCFDData = c.lockCFDData;
        // Drops what the first load reported, so that told() below sees only the messages of the
        // load under the changed flags.
        messages.clear();
        panel.LoadData();
        EXPECT_TRUE(panel.state().DocumentLocked);
        EXPECT_EQ(panel.state().LockReason, c.caption);
        EXPECT_EQ(text(panel, "lblTitleGeneral"), c.caption);
        // Checked in both directions: the message with the creator's name must appear for
        // CreatedBy 2 and stay away in the other cases. The name comes from the engUser row
        // written above.
        EXPECT_EQ(told("Documento", "Este documento solo lo puede modificar el usuario: maria"), c.createdBy == 2);
        closeWindow(*current());
    }
    // Without the closed voucher nothing locks.
    exec("DELETE FROM accPeriodoCerrado");
    // The document is still as the last case left it, with CreatedBy 1 and an empty cadena, so the
    // closed period was its only reason for a lock.
    editor::ucGeneral& panel = open(6);
    EXPECT_FALSE(panel.state().DocumentLocked);
    EXPECT_EQ(text(panel, "lblTitleGeneral"), "General");
}

// After the message the window goes on as if opened with ID 0: empty grid, default legend, and a
// state that counts as unchanged although defaults were filled in.
TEST_F(EditorLoad, AMissingDocumentBecomesANewOne) {
    editor::ucGeneral& panel = open(999);
    EXPECT_TRUE(told("Documento", "Este documento ya no existe"));
    EXPECT_EQ(current()->ID, 0);
    EXPECT_EQ(panel.grid().ItemCount(), 0);
    EXPECT_EQ(text(panel, "txtLegend"), "PAGO EN UNA SOLA EXHIBICION");
    EXPECT_FALSE(panel.DataHasChanged());
}

// A read that fails must be told apart from a document that is gone. Falling back to a new
// document here would drop ID 6 while the stored document still exists.
TEST_F(EditorLoad, AFailingReadClosesTheWindowWithoutSaving) {
    const std::string documents = value("SELECT COUNT(*) FROM docDocument");
    // Renaming the table makes the query on it fail while the document's own row stays readable.
    exec("ALTER TABLE docDocumentExtra RENAME TO docDocumentExtraGone");
    editor::ucGeneral& panel = open(6);
    EXPECT_FALSE(told("Documento", "Este documento ya no existe"));
    bool failureShown = false;
    // Only the table name is looked for, because the rest of the text comes with the database
    // error.
    for (const auto& e : messages.entries())
        failureShown |= e.title == "Documento" && e.text.find("docDocumentExtra") != std::string::npos;
    EXPECT_TRUE(failureShown);
    EXPECT_EQ(current()->ID, 6);  // never taken for a new document
    // The half-loaded panel must neither report changes nor pass validation; the row count at the
    // end confirms that no document was added.
    EXPECT_FALSE(panel.DataHasChanged());
    EXPECT_FALSE(panel.ValidData());
    // processEvents alone does not deliver deferred deletes in a test without a running event
    // loop, so these are sent explicitly. Without that, the closed window could still be listed as
    // loaded.
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(document::loadedDocumentWindows().empty());
    EXPECT_EQ(value("SELECT COUNT(*) FROM docDocument"), documents);
}

TEST_F(EditorLoad, NewDocumentDefaults) {
    exec(
        "INSERT INTO orgBusinessEntity (BusinessEntityID, OfficialName, CountryID) VALUES (70000, 'Constructora del "
        "Norte', 412)");
    parameter("DefaultBusinessEntityID", "70000");
    // Takes the default mark from all tax types, so the new-row defaults for type and rate must
    // both come out as 0.
    exec("UPDATE engTaxType SET DefaultTax = 0");
    editor::ucGeneral& panel = open(0);
    EXPECT_EQ(text(panel, "txtLegend"), "PAGO EN UNA SOLA EXHIBICION");
    // No tax type marked as default: new rows start without one.
    EXPECT_EQ(rt::CLng(column(panel, "TaxTypeID").DefaultValue), 0);
    EXPECT_DOUBLE_EQ(rt::CDbl(column(panel, "TaxPerc").DefaultValue), 0);
    EXPECT_EQ(rt::CLng(column(panel, "Quantity").DefaultValue), 1);
    EXPECT_TRUE(rt::CBool(column(panel, "IsBusinessOperation").DefaultValue));
    EXPECT_EQ(rt::CLng(column(panel, "DeductiblePerc").DefaultValue), 1);
    // The default party (an id above 32767) is the combo's only entry, applied before the snapshot.
    auto* party = qobject_cast<ui::ItemDataCombo*>(panel.control("cboBusinessEntity"));
    // One entry is required before ListIndex is used to read its item data.
    ASSERT_EQ(party->ListCount(), 1);
    EXPECT_EQ(party->ItemData(party->ListIndex()), 70000);
    EXPECT_EQ(party->Text(), "Constructora del Norte");
    EXPECT_EQ(current()->BusinessEntityID, 70000);
    // The test inserts only the orgBusinessEntity row, so the customer row has to come from
    // applying the default party.
    EXPECT_EQ(value("SELECT COUNT(*) FROM orgCustomer WHERE BusinessEntityID = 70000"), "1");  // its role row
    EXPECT_FALSE(panel.DataHasChanged());

    // An inventory count: the quantity cannot be selected and new rows start without one.
    current()->DocumentTypeID = 19;
    // The type is changed on the open window, so the defaults have to be built again. This also
    // shows that the Quantity default of 1 from the first load is taken back.
    panel.ClearData();
    EXPECT_FALSE(column(panel, "Quantity").Selectable);
    EXPECT_EQ(rt::CStr(column(panel, "Quantity").DefaultValue), "");
}

// The cases give this rule: the price is locked when the value is 1 and either UserEditable is not
// True or the group's row has Permission True. For example, 1 with editable True and group 5 is
// locked with Permission True and open with False. The value 2 does not lock, whatever the other
// two say.
TEST_F(EditorLoad, UnitPriceLockByParameterRowGroupAndFunctionality) {
    struct Case {
        const char* block;
        rt::Variant userEditable;
        std::int32_t group;
        rt::Variant permission;  // the group's functionality row; Null: none written
        bool locked;
    };
    const rt::Variant yes(true), no(false), none = rt::Variant::null();
    const std::vector<Case> cases = {
        {"1", none, 1, none, true}, {"1", no, 1, none, true}, {"1", yes, 1, none, false}, {"1", yes, 5, yes, true},
        {"1", yes, 5, no, false},   {"1", no, 5, no, true},   {"1", none, 5, no, true},   {"2", none, 1, none, false},
        {"2", yes, 5, yes, false},  {"2", no, 5, yes, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("BlockUnitPrice ") + c.block + " editable " + engine::textOf(c.userEditable) +
                     " group " + std::to_string(c.group) + " permission " + engine::textOf(c.permission));
        parameter("BlockUnitPrice", c.block, c.userEditable);
        // Clears the previous case's permission row, so that a case with Null really runs without
        // one.
        exec("DELETE FROM engSecurityFunctionality");
        // The functionality is identified by the ModuleParameterID of the parameter row. It is
        // looked up here, after parameter() has replaced that row, so that it refers to the
        // current one.
        if (!c.permission.isNull())
            exec(
                "INSERT INTO engSecurityFunctionality (BusinessEntityID, FunctionalityID, GroupID, Permission) "
                "SELECT 1, ModuleParameterID, ?, ? FROM engModuleParameter WHERE ModuleID = ? AND ParameterKey = "
                "'BlockUnitPrice'",
                {rt::Variant(c.group), c.permission, rt::Variant(kInvoices)});
        // The group has to be in place before open, because the lock is checked right after the
        // load.
        setGroup(c.group);
        editor::ucGeneral& panel = open(6);
        const ui::GridColumn& price = column(panel, "UnitPrice");
        // A locked column shows in two ways, no editor and the ColumnCells style. Both are
        // compared with the expected flag, so an open column must have neither.
        EXPECT_EQ(price.EditType() == ui::GridEditType::None, c.locked);
        EXPECT_EQ(price.CellStyle == "ColumnCells", c.locked);
        closeWindow(*current());
    }
}

TEST_F(EditorLoad, SearchListsFollowTheModulesItemParameters) {
    parameter("ItemSupplierBusinessEntityID", "1");
    parameter("ItemExpenseTypeID", "2");  // any value above 0
    parameter("ItemRack", "1");
    parameter("ItemDepotID", "2");  // only 1 fills the depot list
    parameter("ItemProductSupplierKey", "0");
    editor::ucGeneral& panel = open(6);
    // The test writes no parameter for contacts and sets the supplier key one to 0; both lists are
    // expected to stay unfilled.
    const auto& lists = panel.searchLists();
    EXPECT_TRUE(lists.Suppliers);
    EXPECT_TRUE(lists.Expenses);
    EXPECT_TRUE(lists.DepotRacks);
    EXPECT_FALSE(lists.SupplierKeyProducts);
    EXPECT_FALSE(lists.Contacts);
    EXPECT_EQ(column(panel, "DepotID").valueListCount(), 0);

    // Entering the Unit cell lists the row's product's units.
    ui::UnboundGrid& grid = panel.grid();
    grid.setRow(2);
    // setCol takes the column's position in the grid, not its index, hence the conversion through
    // columnPosition.
    grid.setCol(grid.columnPosition(grid.columnIndex("Unit")));
    // The handler is called directly, after row and column are set, because it works from the
    // current cell.
    panel.itemsGrid().jgdItems_CurrentCellChanged();
    const ui::GridColumn& unit = column(panel, "Unit");
    ASSERT_GT(unit.valueListCount(), 0);
    EXPECT_EQ(unit.valueListText(0).toStdString(), value("SELECT Unit FROM orgProduct WHERE ProductID = " +
                                                         std::to_string(panel.items().line(2)->ProductID)));
}

// Two flags are followed here. The panel compares its present state with the snapshot, so undoing
// a change makes it unchanged again, while the window keeps its own flag once set.
TEST_F(EditorLoad, SnapshotAndClearing) {
    exec("UPDATE engPaymentTerm SET Sales = -1");  // the sale terms the list offers
    editor::ucGeneral& panel = open(6);
    auto& window = *current();
    EXPECT_FALSE(panel.DataHasChanged());
    EXPECT_FALSE(window.DataHasChanged);

    struct Change {
        const char* what;
        std::function<void()> apply, undo;
    };
    auto* title = qobject_cast<QLineEdit*>(panel.control("txtTitle"));
    auto* folio = qobject_cast<QLineEdit*>(panel.control("txtFolio"));
    const QString oldTitle = title->text(), oldFolio = folio->text();
    // The quantity and Alias changes go straight to this line object and bypass the grid, so the
    // snapshot has to cover the lines themselves and not just what the controls show.
    auto line = panel.items().line(1);
    const double quantity = line->Quantity;
    const rt::Variant alias = line->Value(rt::Variant("Alias"));
    const std::vector<Change> changes = {
        {"a header field", [&] { title->setText("Otra obra"); }, [&] { title->setText(oldTitle); }},
        {"a quantity", [&] { line->Quantity = quantity + 1; }, [&] { line->Quantity = quantity; }},
        {"an extra line field", [&] { line->setValue(rt::Variant("Alias"), rt::Variant("cable rojo")); },
         [&] { line->setValue(rt::Variant("Alias"), alias); }},
        {"the folio", [&] { folio->setText("F-999"); }, [&] { folio->setText(oldFolio); }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        c.apply();
        EXPECT_TRUE(panel.DataHasChanged());
        c.undo();
        EXPECT_FALSE(panel.DataHasChanged());
        EXPECT_TRUE(window.DataHasChanged);  // the window's flag only goes from False to True
    }

    // Clearing: the window's clear command sets ID 0 and reaches the editor.
    auto* currency = qobject_cast<ui::ItemDataCombo*>(panel.control("cboCurrency"));
    auto* terms = qobject_cast<ui::ItemDataCombo*>(panel.control("cboPaymentTerms"));
    // Currency 1 and term 3 are chosen because they differ from the defaults 3 and 1 expected
    // below; otherwise a clear that left the combos alone would go unnoticed. Term 3 can be found
    // in the list because of the Sales update at the start.
    currency->setListIndex(currency->findItemData(1));
    terms->setListIndex(terms->findItemData(3));
    rt::callMethod(rt::Variant(rt::ObjectRef(current())), "ClearData");
    EXPECT_EQ(currency->ItemData(currency->ListIndex()), 3);
    EXPECT_EQ(terms->ItemData(terms->ListIndex()), 1);
    // The default rate is shown with two decimals, unlike a stored rate of 0, which the test of
    // the XML total sees as plain 1.
    EXPECT_EQ(text(panel, "txtCurrencyRate"), "1.00");
    EXPECT_EQ(panel.grid().ItemCount(), 0);
    EXPECT_EQ(panel.items().count(), 0);
    // The snapshot must follow the clear: the state has changed a great deal since the load, yet
    // the emptied editor counts as unchanged.
    EXPECT_FALSE(panel.DataHasChanged());
}

// Typed text is converted on its way to the line: "16%" becomes the fraction 0.16 and marks the
// line dirty. Text that is no number leaves the line's quantity as it was and brings a message
// naming the column by its caption.
TEST_F(EditorLoad, ARowEditedInTheGridReachesItsLine) {
    editor::ucGeneral& panel = open(6);
    ui::UnboundGrid& grid = panel.grid();
    auto line = panel.items().line(2);
    const double quantity = line->Quantity;
    grid.setRow(2);
    grid.setValue(grid.columnIndex("DiscountPerc"), rt::Variant("16%"));
    grid.Update();
    EXPECT_DOUBLE_EQ(line->DiscountPerc, 0.16);
    EXPECT_TRUE(line->isDirty);

    messages.clear();
    grid.setRow(2);
    grid.setValue(grid.columnIndex("Quantity"), rt::Variant("abc"));
    // The line and the messages are checked after Update, which ends the edit of the row.
    grid.Update();
    EXPECT_DOUBLE_EQ(line->Quantity, quantity);
    ASSERT_FALSE(messages.entries().empty());
    EXPECT_NE(messages.last().text.find("Cantidad"), std::string::npos) << messages.last().text;
}

TEST_F(EditorLoad, DeletingRowsAsksFirstAndLeavesStubsOfSavedLines) {
    editor::ucGeneral& panel = open(6);
    ui::UnboundGrid& grid = panel.grid();
    const int lines = grid.ItemCount();
    // Description and ID are taken before the deletion, because line(1) refers to a different line
    // afterwards.
    const std::string second = panel.items().line(2)->Description;
    const std::int32_t firstID = panel.items().line(1)->DocumentItemID;
    grid.setRow(1);
    // The answer has to be queued before Delete, which asks its question during the call. After
    // No, the line count must be unchanged.
    messages.queueAnswer(ui::MsgResult::No);
    grid.Delete();
    EXPECT_EQ(panel.items().count(), lines);
    EXPECT_EQ(messages.last().title, "Suprimir línea");

    messages.queueAnswer(ui::MsgResult::Yes);
    grid.Delete();
    ASSERT_EQ(panel.items().count(), lines - 1);
    EXPECT_EQ(grid.ItemCount(), lines - 1);
    EXPECT_EQ(panel.items().line(1)->Description, second);  // row 1 is now what was line 2
    EXPECT_EQ(rt::CStr(grid.value(1, grid.columnIndex("Description"))), second);
    // The removed line was already stored, so it is kept in a separate collection with its
    // DocumentItemID, which still identifies the stored row.
    ASSERT_EQ(panel.items().DocumentItemsDelete().Count(), 1);
    EXPECT_EQ(panel.items().DocumentItemsDelete().Item(rt::Variant(1))->DocumentItemID, firstID);
    // Painting must be on again once the rows have been removed, or the grid would stay frozen.
    EXPECT_TRUE(grid.Redraw());
    EXPECT_TRUE(panel.DataHasChanged());
}

// The warning allows a difference of one cent. With a document total of 100.00, a stamped total of
// 99.98 shows the icon and 99.99 does not.
TEST_F(EditorLoad, XmlTotalWarningAndAZeroRate) {
    // The warning compares the stamped total with the total the lines give.
    const double total = open(6).state().Total;
    closeWindow(*current());
    exec("UPDATE docDocument SET Rate = 0 WHERE DocumentID = 6");
    exec("INSERT INTO docDocumentCFDiSAT (DocumentID, Total) VALUES (6, ?)", {rt::Variant(total - 0.02)});
    editor::ucGeneral& panel = open(6);
    EXPECT_TRUE(shown(panel, "picWarningTotalXML"));
    EXPECT_EQ(text(panel, "txtCurrencyRate"), "1");  // a rate of 0 reads 1
    // The replacement value must reach the state as well as the text box, although the stored rate
    // is still 0.
    EXPECT_DOUBLE_EQ(panel.state().DocumentRate, 1);
    closeWindow(*current());
    exec("UPDATE docDocumentCFDiSAT SET Total = ? WHERE DocumentID = 6", {rt::Variant(total - 0.01)});
    EXPECT_FALSE(shown(open(6), "picWarningTotalXML"));
}

// Choosing from a cell's list fills related cells of the same row at once, and the line behind it
// is checked only after Update at the end.
TEST_F(EditorLoad, ValuesChosenFromACellsList) {
    editor::ucGeneral& panel = open(6);
    ui::UnboundGrid& grid = panel.grid();
    grid.setRow(1);
    // A tax type writes the type and its rate into the row.
    panel.itemsGrid().jgdItems_ListValueChosen(grid.columnIndex("TaxTypeID"), rt::Variant(std::int32_t{9}));
    EXPECT_EQ(rt::CLng(grid.Value(grid.columnIndex("TaxTypeID"))), 9);
    EXPECT_DOUBLE_EQ(rt::CDbl(grid.Value(grid.columnIndex("TaxPerc"))), 0.19);  // IVA 16% + ISH 3%
    // A depot with the stock column shown asks the depot's stock of the row's product.
    current()->ShowProductStock = true;
    const std::int32_t product = panel.items().line(1)->ProductID;
    // A movement of 7.5 of this product in depot 2, the depot chosen next, gives the stock
    // expected in the row.
    exec("INSERT INTO orgProductKardex (DocumentID, ProductID, DepotID, Quantity) VALUES (900, ?, 2, 7.5)",
         {rt::Variant(product)});
    panel.itemsGrid().jgdItems_ListValueChosen(grid.columnIndex("DepotID"), rt::Variant(std::int32_t{2}));
    EXPECT_DOUBLE_EQ(rt::CDbl(grid.Value(grid.columnIndex("ProductStock"))), 7.5);
    // The stock is information for the user, so its cell must not be selectable.
    EXPECT_FALSE(column(panel, "ProductStock").Selectable);
    grid.Update();
    EXPECT_EQ(panel.items().line(1)->TaxTypeID, 9);
}

TEST_F(EditorLoad, CaptionsInTheUsersLanguage) {
    exec(
        "INSERT INTO engRefMultilingual (ControlRef, Section, Language1, Language2) VALUES "
        "('lblProject', 'ucGeneral', 'Proyecto', 'Project')");
    // The session is changed as a local copy and handed back with setSession; changing the copy
    // alone would have no effect on the engine. Language 2 must pick the Language2 text, Project,
    // and not Proyecto. This is done before open so that the load finds the new language.
    engine::Session s = eng->session();
    s.UserLanguageID = 2;
    eng->setSession(s);
    EXPECT_EQ(text(open(6), "lblProject"), "Project");
}

}  // namespace
