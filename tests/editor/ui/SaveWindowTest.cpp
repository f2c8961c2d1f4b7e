// The editor's save through the window's Save on the demo invoice module: a new document's rows,
// a second save of the same rows, the folio format and series, the CFDi row, the side effects,
// and a failure anywhere in the save rolling all of it back.
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <QLineEdit>
#include <optional>

#include "EditorWindowTest.h"
#include "generation/InstallGeneration.h"
#include "host/ExecuteFunction.h"
#include "model/clsAddendaValor.h"
#include "model/clsAddendaValores.h"
#include "model/clsDocumentItem.h"
#include "model/clsDocumentItems.h"
#include "model/services/CounterpartService.h"
#include "platform/stamping/VoucherFromDocument.h"
#include "platform/stamping/VoucherXml.h"
#include "platform/ui/ItemDataCombo.h"
#include "platform/ui/PanelBase.h"
#include "platform/ui/Ribbon.h"
#include "platform/ui/ScriptControls.h"
#include "platform/ui/UnboundGrid.h"
#include "runtime/Error.h"
#include "support/LineUpdates.h"
#include "support/ScopedTools.h"

namespace {

using windowtest::kInvoices;

// A side panel whose save fails.
class FailingPanel : public ui::PanelBase {
public:
    // The name passed here is the one the tests register the panel's factory under and look it up
    // by with panel("ucPayment").
    explicit FailingPanel(QWidget* parent) : PanelBase(QStringLiteral("ucPayment"), QStringLiteral("2"), parent) {}
    // The third argument comes back as the failure's source(), so "SavePayment" lets a test tell
    // this panel's error from one raised by the editor's own save, whose source is "SaveData".
    void SaveData() override { rt::raise(rt::err::ApplicationDefined, "el pago no se guardó", "SavePayment"); }
};

// Fixture for saves made through the window. newInvoice builds an unsaved invoice in the open
// editor, a test alters it, and saveWindow returns an empty result when the save goes through or
// the error when it does not; hence ASSERT_FALSE(saveWindow()) means the save succeeded. Results
// are then read back from the database with SQL, not from the editor alone.
class SaveWindow : public editortest::EditorWindow {
protected:
    // A new invoice for the demo's default party, with one line of `quantity` of product 2.
    editor::ucGeneral& newInvoice(double quantity = 2) {
        moduleParameter("DefaultBusinessEntityID", "3");  // the demo's customer
        editor::ucGeneral& p = open(0);
        hideCfdiReceiverFields(p);
        // Add takes the key from a named string, and each added line starts from a fresh "IDNew".
        // Until it is saved the line carries a negative DocumentItemID: the second line added to a
        // new invoice has -2.
        std::string key = "IDNew";
        auto line = p.items().DocumentItems().Add(key, 0);
        line->ProductID = 2;
        line->Description = "Martillo";
        line->Quantity = quantity;
        line->UnitPrice = 65;
        // The tax type is read from the product, as the line is filled in by hand here; IFNULL
        // turns a product without one into 0.
        line->TaxTypeID =
            rt::CLng(db->ExecuteScalar("SELECT IFNULL(TaxTypeID, 0) FROM orgProduct WHERE ProductID = 2"));
        // The line went straight into the model, behind the grid's back, so the grid has to be
        // told the new row count. Tests that add more lines repeat this call after their last Add.
        p.grid().setItemCount(p.items().count());
        return p;
    }
    // Tries the control as a combo first and otherwise takes it for a line edit, so `name` must be
    // a control of one of those two kinds. The text is set as a whole, without key strokes.
    static void setText(editor::ucGeneral& p, const char* name, const QString& text) {
        if (auto* c = qobject_cast<ui::ItemDataCombo*>(p.control(name)))
            c->setText(text);
        else
            qobject_cast<QLineEdit*>(p.control(name))->setText(text);
    }
    // The highest id stands for the newest document. On an empty table it gives "0" and not a
    // null, so the result can always be turned into a number.
    std::string lastDocument() { return value("SELECT IFNULL(MAX(DocumentID), 0) FROM docDocument"); }
};

// The second save must find the rows of the first one: same document id, still one line and one
// extra row, with only the quantity changed.
TEST_F(SaveWindow, ANewDocumentGetsItsRowsAndASecondSaveUpdatesThem) {
    const std::string before = lastDocument();
    editor::ucGeneral& p = newInvoice();
    // The apostrophes in the title and the prefix would end a quoted SQL literal early; both must
    // come back from the table exactly as typed.
    setText(p, "txtTitle", QStringLiteral("Obra 'Norte'"));
    setText(p, "cboFolioPrefix", QStringLiteral("F'A"));
    ASSERT_FALSE(saveWindow()) << (messages.count() ? messages.last().text : std::string());
    const std::int32_t id = current()->ID;
    // A higher id than any before proves that a row was inserted, not that an existing document
    // was overwritten.
    ASSERT_GT(id, std::stoi(before));
    // The -1 in the expected text is the true of (CreatedOn IS NOT NULL) as this database layer
    // gives it; SQLite by itself would give 1. The 21 and the 5 are the module and the document
    // type a new invoice gets here.
    EXPECT_EQ(
        value(
            "SELECT CreatedBy || ':' || (CreatedOn IS NOT NULL) || ':' || ModuleID || ':' || DocumentTypeID || ':' || "
            "Title || ':' || FolioPrefix FROM docDocument WHERE DocumentID = ?",
            {rt::Variant(id)}),
        "1:-1:21:5:Obra 'Norte':F'A");
    EXPECT_EQ(value("SELECT COUNT(*) FROM docDocumentExtra WHERE DocumentID = ?", {rt::Variant(id)}), "1");
    // Line count and summed quantity in one text, "1:2" for one line of 2. Without the cast the
    // sum would read 2.0.
    EXPECT_EQ(
        value("SELECT COUNT(*) || ':' || CAST(SUM(Quantity) AS INTEGER) FROM docDocumentItem WHERE DocumentID = ?",
              {rt::Variant(id)}),
        "1:2");
    // Guards the comparisons below: stored and live amounts that were both zero would agree
    // without proving anything.
    EXPECT_GT(p.state().Total, 0);
    EXPECT_GT(p.state().TotalTax, 0);
    EXPECT_DOUBLE_EQ(
        rt::CDbl(db->ExecuteScalar("SELECT SubTotal FROM docDocument WHERE DocumentID = ?", {rt::Variant(id)})),
        p.state().SubTotal);
    EXPECT_DOUBLE_EQ(
        rt::CDbl(db->ExecuteScalar("SELECT Total FROM docDocument WHERE DocumentID = ?", {rt::Variant(id)})),
        p.state().Total);
    // The stored tax lines are the live totals'.
    EXPECT_NEAR(rt::CDbl(db->ExecuteScalar(
                    "SELECT IFNULL(SUM(Amount), 0) FROM docDocumentTaxDetail WHERE DocumentID = ? AND Retention = 0",
                    {rt::Variant(id)})),
                p.state().TotalTax, 0.005);
    // After a good save the editor counts as unchanged; the failure tests below expect the
    // opposite.
    EXPECT_FALSE(p.DataHasChanged());

    // Changes the line held in the model, which by now carries its stored id. Were that id not
    // taken over from the first save, the second one would insert another line and the count below
    // would be 2.
    p.items().DocumentItems().Item(rt::Variant(1))->Quantity = 3;
    ASSERT_FALSE(saveWindow());
    EXPECT_EQ(current()->ID, id);
    EXPECT_EQ(lastDocument(), std::to_string(id));
    EXPECT_EQ(
        value("SELECT COUNT(*) || ':' || CAST(SUM(Quantity) AS INTEGER) FROM docDocumentItem WHERE DocumentID = ?",
              {rt::Variant(id)}),
        "1:3");
    EXPECT_EQ(value("SELECT COUNT(*) FROM docDocumentExtra WHERE DocumentID = ?", {rt::Variant(id)}), "1");
}

// Three lines of 10.03 under IVA 16 %: the amounts 30.09, the tax lines' 16 % of 30.09 (4.8144)
// to cents 4.81, the total 34.90; stored as those decimals, not as a sum's binary tail
// (10.03 + 10.03 + 10.03 is 30.089999999999996 in doubles).
TEST_F(SaveWindow, ANewDocumentStoresItsAmountsAsTheirDecimals) {
    editor::ucGeneral& p = newInvoice(1);
    auto& lines = p.items().DocumentItems();
    // The helper's line is turned into the first of the three: its price of 65 and the product's
    // own tax type are replaced, so that all three lines are alike.
    lines.Item(rt::Variant(1))->UnitPrice = 10.03;
    lines.Item(rt::Variant(1))->TaxTypeID = 16;
    for (int i = 0; i < 2; ++i) {
        std::string key = "IDNew";
        auto line = lines.Add(key, 0);
        line->ProductID = 2;
        line->Description = "Martillo";
        line->Quantity = 1;
        line->UnitPrice = 10.03;
        line->TaxTypeID = 16;
    }
    p.grid().setItemCount(p.items().count());
    ASSERT_FALSE(saveWindow()) << (messages.count() ? messages.last().text : std::string());
    const rt::Variant id(current()->ID);
    auto stored = [&](const char* column) {
        return rt::CDbl(
            db->ExecuteScalar(std::string("SELECT ") + column + " FROM docDocument WHERE DocumentID = ?", {id}));
    };
    // Compared with EXPECT_EQ on purpose. EXPECT_DOUBLE_EQ accepts a difference of up to four
    // units in the last place, and 30.089999999999996 is within that of 30.09, so it would let the
    // binary tail through.
    EXPECT_EQ(stored("SubTotal"), 30.09);
    EXPECT_EQ(stored("TotalTax"), 4.81);
    EXPECT_EQ(stored("Total"), 34.9);
    // Nothing has been paid on this invoice, so its balance is the whole total.
    EXPECT_EQ(stored("Balance"), 34.9);
}

TEST_F(SaveWindow, OneCellTypedIntoAStoredDocumentRewritesThatLineOnly) {
    // Demo invoice 7: 2 x 185, 3 x 65 and 1 x 230.
    editor::ucGeneral& p = open(7);
    hideCfdiReceiverFields(p);
    // One text for all live lines, each as id:line:quantity:total, taken before the edit. The
    // sorting sits in a subquery so that the lines are joined in line order, before and after
    // alike.
    const std::string before = value(
        "SELECT group_concat(DocumentItemID || ':' || LineNumber || ':' || Quantity || ':' || Total, ' ') FROM "
        "(SELECT * FROM docDocumentItem WHERE DocumentID = 7 AND DeletedOn IS NULL ORDER BY LineNumber)");
    // Noting starts after the document is open and before the cell is typed, so temp.written holds
    // what this save writes. It needs the window's own connection, since a temp table is visible
    // only to the connection that made it.
    ASSERT_TRUE(testsupport::noteLineUpdates(db->nativeHandle()));
    ui::enterScriptValue(current()->widget(), *ui::parseControlName("ucGeneral.jgdItems[2].Quantity"), "4");
    ASSERT_FALSE(saveWindow()) << (messages.count() ? messages.last().text : std::string());

    const std::string second = value(
        "SELECT DocumentItemID FROM docDocumentItem WHERE DocumentID = 7 AND DeletedOn IS NULL AND LineNumber = 2");
    // DISTINCT allows the one line to be written more than once in a save; an id of any other line
    // would lengthen the list and fail.
    EXPECT_EQ(value("SELECT group_concat(DISTINCT id) FROM temp.written"), second);
    std::string expected = before;
    const std::string was = second + ":2:3.0:195.0";
    ASSERT_NE(expected.find(was), std::string::npos) << before;
    expected.replace(expected.find(was), was.size(), second + ":2:4.0:260.0");
    EXPECT_EQ(
        value("SELECT group_concat(DocumentItemID || ':' || LineNumber || ':' || Quantity || ':' || Total, ' ') "
              "FROM (SELECT * FROM docDocumentItem WHERE DocumentID = 7 AND DeletedOn IS NULL ORDER BY LineNumber)"),
        expected);
}

TEST_F(SaveWindow, FolioFormatSeriesAndSource) {
    // Five zeros pad the stored folio to five digits: 12 is stored as 00012.
    moduleParameter("FolioFormat", "00000");
    {
        editor::ucGeneral& p = newInvoice();
        setText(p, "txtFolio", QStringLiteral("12"));
        // An emptied prefix must be stored as a null, which the query below shows as 'Null', and
        // not as an empty text.
        setText(p, "cboFolioPrefix", QString());
        // The id this document was copied from ends up in the SourceDocumentID column.
        current()->CopyOfID = 25;
        ASSERT_FALSE(saveWindow());
        EXPECT_EQ(
            value("SELECT Folio || ':' || IFNULL(FolioPrefix, 'Null') || ':' || SourceDocumentID FROM docDocument "
                  "WHERE DocumentID = ?",
                  {rt::Variant(current()->ID)}),
            "00012:Null:25");
        closeWindow(*current());
    }
    {
        // Autogenerated: the folio service's number, formatted as well.
        moduleParameter("FolioMandatory", "1");
        // With the folio mandatory and the box left empty, this setting is what lets the save go
        // through: the number is supplied during the save.
        moduleParameter("AutogenerateNextFolio", "1");
        editor::ucGeneral& p = newInvoice();
        setText(p, "txtFolio", QString());
        ASSERT_FALSE(saveWindow());
        const std::string folio =
            value("SELECT Folio FROM docDocument WHERE DocumentID = ?", {rt::Variant(current()->ID)});
        // The number itself is not fixed, so its form is checked: five characters, the first two
        // of them zeros, which holds for a folio below 1000.
        EXPECT_EQ(folio.size(), 5u) << folio;
        EXPECT_EQ(folio.substr(0, 2), "00") << folio;
        // The table holds the padded form while the box shows the plain number; std::stoi drops
        // the zeros, so 00123 in the table would be 123 in the box.
        EXPECT_EQ(std::to_string(std::stoi(folio)), text(p, "txtFolio"));
    }
}

// Validation cannot settle a folio two windows hold at once, so the save itself must refuse the
// second one.
TEST_F(SaveWindow, TwoWindowsSavingOneMandatoryFolio) {
    moduleParameter("FolioMandatory", "1");
    editor::ucGeneral& first = newInvoice();
    setText(first, "cboFolioPrefix", QStringLiteral("Z"));
    setText(first, "txtFolio", QStringLiteral("900"));
    ASSERT_FALSE(saveWindow());
    // Counted after the first save, so the refused one must leave this number as it is.
    const std::string documents = value("SELECT COUNT(*) FROM docDocument");
    // The second window took the same folio before the first saved: its save is refused.
    editor::ucGeneral& second = newInvoice();
    setText(second, "cboFolioPrefix", QStringLiteral("Z"));
    setText(second, "txtFolio", QStringLiteral("900"));
    // Past the validation, as a second window that validated before the first saved.
    std::optional<rt::Error> failure;
    try {
        // Calls the engine's Save directly instead of going through saveWindow, which would stop
        // at the validation. current() is the second invoice here, because newInvoice opened it
        // last. The refusal arrives as an exception; if none is thrown, `failure` stays empty and
        // the ASSERT below fails.
        rt::callMethod(document::engineObject(), "Save", {rt::Variant(rt::ObjectRef(current()))});
    } catch (const rt::Error& e) {
        failure = e;
    }
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->source(), "SaveData");
    EXPECT_NE(failure->description().find("Este número de folio ya ha sido asignado."), std::string::npos);
    EXPECT_EQ(value("SELECT COUNT(*) FROM docDocument"), documents);
    EXPECT_EQ(current()->ID, 0);
}

// Each case breaks the save at another point and expects the same outcome: no document, no line,
// and an editor that again holds an unsaved invoice.
TEST_F(SaveWindow, AFailureAnywhereLeavesNothingOfTheSave) {
    struct Case {
        const char* what;
        const char* setUp;  // SQL that makes the step fail
        const char* step;   // what the description ends with, or the failure's own title
    };
    // The triggers abort the insert with their own message, so the save fails at a chosen table. A
    // failing line and a failing stock posting are both reported under step 27; the dropped column
    // already stops it at step 2.
    const Case cases[] = {
        {"a line",
         "CREATE TRIGGER failLine BEFORE INSERT ON docDocumentItem BEGIN SELECT RAISE(ABORT, 'línea rechazada'); END",
         "(Step=27)"},
        {"the stock",
         "CREATE TRIGGER failStock BEFORE INSERT ON orgProductKardex BEGIN SELECT RAISE(ABORT, 'sin kardex'); END",
         "(Step=27)"},
        // Last: the column stays dropped.
        {"step 2", "ALTER TABLE docDocument DROP COLUMN LanguageID", "(Step=2)"},
    };
    // Invoices take stock out here, and every depot holds enough of the product.
    moduleParameter("StockAffectation", "-1");
    // Stock is laid in before the loop, because the failStock trigger would reject these inserts
    // too. With 1000 in each depot the 2 invoiced can be taken out, so the trigger is the only
    // reason left for the stock to fail.
    exec(
        "INSERT INTO orgProductKardex (ProductID, DepotID, Quantity, Cancelled) SELECT 2, DepotID, 1000, 0 FROM "
        "orgDepot");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string documents = value("SELECT COUNT(*) FROM docDocument");
        const std::string lines = value("SELECT COUNT(*) FROM docDocumentItem");
        editor::ucGeneral& p = newInvoice();
        // The fault is put in after the invoice is open and filled, so that it strikes the save
        // and not the opening of the window.
        exec(c.setUp);
        const auto failure = saveWindow();
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->source(), "SaveData");
        const std::string text = failure->description();
        // Compares only the end of the description, where the step is told; the text before it
        // varies with the cause.
        EXPECT_EQ(text.substr(text.size() - std::string(c.step).size()), c.step) << text;
        EXPECT_EQ(value("SELECT COUNT(*) FROM docDocument"), documents);
        EXPECT_EQ(value("SELECT COUNT(*) FROM docDocumentItem"), lines);
        EXPECT_EQ(current()->ID, 0);
        EXPECT_LT(p.items().DocumentItems().Item(rt::Variant(1))->DocumentItemID, 0);  // the line is new again
        EXPECT_TRUE(p.DataHasChanged());                                               // closing still asks to save
        // Each case makes at most one of the triggers, hence IF EXISTS. They must be gone before
        // the next case, or that one would fail for the wrong reason.
        exec("DROP TRIGGER IF EXISTS failLine");
        exec("DROP TRIGGER IF EXISTS failStock");
        closeWindow(*current());
        messages.clear();
    }
}

// The same failure as the first case above, but started from the ribbon: here the error does not
// come back to the caller, it is shown to the clerk as a message.
TEST_F(SaveWindow, TheRibbonsSaveTellsAFailureUnderItsCaptionWithItsStep) {
    const std::string documents = value("SELECT COUNT(*) FROM docDocument");
    newInvoice();
    exec("CREATE TRIGGER failLine BEFORE INSERT ON docDocumentItem BEGIN SELECT RAISE(ABORT, 'línea rechazada'); END");
    // Drops whatever was said while the invoice was being opened, so the single message counted
    // below is the save's.
    messages.clear();
    ui::Ribbon* ribbon = current()->widget()->ribbon();
    ribbon->execute(ribbon->findByCommand("Save"));
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.last().title, "Guardar");
    const std::string text = messages.last().text;
    EXPECT_NE(text.find("línea rechazada"), std::string::npos) << text;
    // "(Step=27)" is nine characters long.
    EXPECT_EQ(text.substr(text.size() - 9), "(Step=27)") << text;
    EXPECT_EQ(value("SELECT COUNT(*) FROM docDocument"), documents);
}

// The failure comes from another panel of the same window, so this proves that editor and side
// panels are saved as one unit.
TEST_F(SaveWindow, ASidePanelsFailureUndoesTheEditorsSave) {
    // Registered before newInvoice opens the window, so that the window asked for "ucPayment"
    // below hands out the failing panel.
    document::registerWindowPanel("ucPayment", [](QWidget* parent) { return new FailingPanel(parent); });
    const std::string documents = value("SELECT COUNT(*) FROM docDocument");
    const std::string lines = value("SELECT COUNT(*) FROM docDocumentItem");
    editor::ucGeneral& p = newInvoice();
    auto* side = dynamic_cast<ui::PanelBase*>(current()->widget()->panel("ucPayment"));
    ASSERT_TRUE(side);
    // Must be set before the save: it marks the panel as loaded, as though its data had been
    // brought up in the window.
    side->DataLoaded = true;
    const auto failure = saveWindow();
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->source(), "SavePayment");  // told by the step's own title
    EXPECT_EQ(value("SELECT COUNT(*) FROM docDocument"), documents);
    EXPECT_EQ(value("SELECT COUNT(*) FROM docDocumentItem"), lines);
    EXPECT_EQ(current()->ID, 0);
    EXPECT_LT(p.items().DocumentItems().Item(rt::Variant(1))->DocumentItemID, 0);
    EXPECT_TRUE(p.DataHasChanged());
}

TEST_F(SaveWindow, AFailedCounterpartUndoesTheWholeSave) {
    // The library's counterpart document, asked for by the installation; its stock posting fails.
    testsupport::ScopedTools tools;
    document::ScopedService<generation::CounterpartService> counterpart(nullptr);
    generation::installGeneration();
    eng->SaveDefaultValue("AutoGenerateSale", rt::Variant("1"));
    // This sets the stock parameter of the module found for the counterpart, not the invoice's
    // own, so that the counterpart posts stock and meets the failing trigger.
    exec("UPDATE engModuleParameter SET Value = '-1' WHERE ParameterKey = 'StockAffectation' AND ModuleID = ?",
         {rt::Variant(eng->GetModuleIDDocumentType(2, 1))});
    exec("CREATE TRIGGER failStock BEFORE INSERT ON orgProductKardex BEGIN SELECT RAISE(ABORT, 'sin kardex'); END");
    const std::string documents = value("SELECT COUNT(*) FROM docDocument");
    const std::string lines = value("SELECT COUNT(*) FROM docDocumentItem");
    const std::string extra = value("SELECT COUNT(*) FROM docDocumentExtra");
    newInvoice();
    const auto failure = saveWindow();
    ASSERT_TRUE(failure);
    // The source names the automatic generation and not "SaveData", which shows that the
    // counterpart failed and not the invoice's own rows.
    EXPECT_EQ(failure->source(), "Generación de documento automático");
    EXPECT_NE(failure->description().find("sin kardex"), std::string::npos) << failure->description();
    EXPECT_EQ(value("SELECT COUNT(*) FROM docDocument"), documents);
    EXPECT_EQ(value("SELECT COUNT(*) FROM docDocumentItem"), lines);
    EXPECT_EQ(value("SELECT COUNT(*) FROM docDocumentExtra"), extra);
    EXPECT_EQ(current()->ID, 0);

    // Without the failure the same save makes the invoice and its counterpart, linked.
    exec("DROP TRIGGER failStock");
    // Saves the very invoice that has just failed, still open in the window. It works only if the
    // failed attempt left nothing in memory that passes for saved, neither a document id nor line
    // ids.
    ASSERT_FALSE(saveWindow());
    const std::string invoice = std::to_string(current()->ID);
    // The invoice, type 5, names the counterpart as its source. The counterpart has the highest id
    // because it is made after the invoice has its own.
    EXPECT_EQ(value("SELECT DocumentTypeID || ':' || SourceDocumentID FROM docDocument WHERE DocumentID = " + invoice),
              "5:" + value("SELECT MAX(DocumentID) FROM docDocument"));
}

TEST_F(SaveWindow, ADeliveryUpdatesTheStatusOfItsSource) {
    // The source document is written straight into the tables under a fixed id, with one line of
    // 50 units marked for delivery.
    exec(
        "INSERT INTO docDocument (DocumentID, ModuleID, DocumentTypeID, DocRecipientID, BusinessEntityID) VALUES (40, "
        "158, 2, 1, 3)");
    exec(
        "INSERT INTO docDocumentItem (DocumentID, ProductID, Quantity, MustBeDelivered, Description) VALUES (40, 2, "
        "50, -1, 'M')");
    editor::ucGeneral& p = open(7);
    hideCfdiReceiverFields(p);
    // Turns the open invoice into a delivery of document 40, in memory only; both values have to
    // be set before the save, which acts on them.
    current()->DocumentTypeID = 3;
    current()->SourceDocumentID = 40;
    ASSERT_FALSE(saveWindow());
    // Read after the save, so the view already takes the delivery into account. The two checks
    // that follow make sure it gives a real status; otherwise comparing it with the stored column
    // would prove little.
    const std::string expected =
        value("SELECT StatusDeliveredID FROM vwQTVDocumentStatusDelivered WHERE DocumentID = 40");
    EXPECT_NE(expected, "NULL");
    EXPECT_NE(expected, "0");
    EXPECT_EQ(value("SELECT StatusDeliveryID FROM docDocument WHERE DocumentID = 40"), expected);
}

TEST_F(SaveWindow, AStoredDocumentTheUserMayNotEditIsNotWritten) {
    // Clears the document's stock rows first, so that any row counted after the save would have to
    // come from it.
    exec("DELETE FROM orgProductKardex WHERE DocumentID = 7");
    editor::ucGeneral& p = open(7);
    hideCfdiReceiverFields(p);
    const std::string row =
        value("SELECT Title || ':' || Total || ':' || IFNULL(Folio, '') FROM docDocument WHERE DocumentID = 7");
    setText(p, "txtTitle", QStringLiteral("Cambiado"));
    // Without the right to edit, the save reports no failure and yet writes nothing: the title in
    // the box differs from the stored one, and the row must stay as it was.
    current()->AllowEdit = false;
    ASSERT_FALSE(saveWindow());
    EXPECT_EQ(value("SELECT Title || ':' || Total || ':' || IFNULL(Folio, '') FROM docDocument WHERE DocumentID = 7"),
              row);
    EXPECT_EQ(value("SELECT COUNT(*) FROM orgProductKardex WHERE DocumentID = 7"), "0");  // no stock effect
    // The typed title is still in the box, so with the right given back the same save stores it.
    // This shows that the flag held it back and nothing else.
    current()->AllowEdit = true;
    ASSERT_FALSE(saveWindow());
    EXPECT_EQ(value("SELECT Title FROM docDocument WHERE DocumentID = 7"), "Cambiado");
}

TEST_F(SaveWindow, TheUseOfCfdiIsStoredAsItsKeyNotAsTheListsText) {
    editor::ucGeneral& p = newInvoice();
    auto* uso = qobject_cast<ui::ItemDataCombo*>(p.control("cboUsoCFDIReceptor"));
    // Stays -1 if no entry of the list begins with the key, and the ASSERT stops the test before
    // that index is used.
    int g03 = -1;
    for (int i = 0; i < uso->ListCount(); ++i)
        if (uso->List(i).startsWith(QStringLiteral("G03 - "))) g03 = i;
    ASSERT_GE(g03, 0);
    uso->setListIndex(g03);
    ASSERT_FALSE(saveWindow());
    const std::string id = lastDocument();
    // Both the document and its CFDi row are read, joined by a colon. The list's text "G03 - ..."
    // in either of them would break the match.
    EXPECT_EQ(
        value("SELECT d.ReceptorUsoCFDI || ':' || c.ReceptorUsoCFDI FROM docDocument d INNER JOIN docDocumentCFD c ON "
              "c.DocumentID = d.DocumentID WHERE d.DocumentID = " +
              id),
        "G03:G03");
}

// What a clerk types into a CFDi field is stored as the entry it names, by its code or by its whole
// text (the catalogue's own), in the document and in its CFDi row alike; a text that names no entry
// refuses the save, naming the field, and nothing is written.
TEST_F(SaveWindow, ACfdiFieldStoresTheEntryItsTextNames) {
    // Fetches the whole text of a code from the catalogue view, so the cases do not repeat the
    // catalogue's wording.
    const auto entry = [&](const char* view, const char* code) {
        return value(std::string("SELECT Value FROM ") + view + " WHERE Clave = '" + code + "'");
    };
    // Exactly one of `stored` and `refused` is set in each case, and the loop branches on
    // `refused`. `typed` is a std::string because entry() returns a temporary, which a bare
    // pointer would outlive.
    struct Case {
        const char* field;
        std::string typed;
        const char* stored;   // "docDocument:docDocumentCFD" for the use, the CFDi row's code otherwise
        const char* refused;  // the field the refusal names
    };
    const Case cases[] = {
        {"cboUsoCFDIReceptor", "G03", "G03:G03", nullptr},
        {"cboUsoCFDIReceptor", entry("vwcboAnexo20v33_UsoCFDI", "G03"), "G03:G03", nullptr},
        {"cboUsoCFDIReceptor", "G03 ", "G03:G03", nullptr},  // a blank typed after the code
        {"cboPaymentCondition", "PPD", "PPD", nullptr},
        {"cboPaymentCondition", entry("vwcboAnexo20v33_MetodoDePago", "PPD"), "PPD", nullptr},
        {"cboFormaDePago", "03", "03", nullptr},
        {"cboFormaDePago", entry("vwcboAnexo20v33_FormaPago", "03"), "03", nullptr},
        {"cboUsoCFDIReceptor", "ZZZ", nullptr, "Uso CFDi Receptor"},
        {"cboPaymentCondition", "ZZZ", nullptr, "Método Pago"},
        {"cboFormaDePago", "ZZZ", nullptr, "Forma de pago"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " = " + c.typed);
        const std::string documents = value("SELECT COUNT(*) FROM docDocument");
        const std::string rows = value("SELECT COUNT(*) FROM docDocumentCFD");
        editor::ucGeneral& p = newInvoice();
        setText(p, c.field, QString::fromStdString(c.typed));
        const auto failure = saveWindow();
        if (c.refused) {
            ASSERT_TRUE(failure);
            const std::string said = failure->description();
            // rfind with position 0 can match only at the very start, so the refusal has to begin
            // with the field's name and the typed text, as in "Forma de pago: 'ZZZ'".
            EXPECT_EQ(said.rfind(std::string(c.refused) + ": 'ZZZ'", 0), 0u) << said;
            EXPECT_EQ(failure->source(), "CFDI 3.3");
            EXPECT_EQ(value("SELECT COUNT(*) FROM docDocument"), documents);
            EXPECT_EQ(value("SELECT COUNT(*) FROM docDocumentCFD"), rows);
            EXPECT_EQ(text(p, c.field), "ZZZ");  // left as typed, for the clerk to mend
        } else {
            ASSERT_FALSE(failure) << failure->description();
            const std::string id = lastDocument();
            // Picks the column that belongs to the field. Only the use of CFDi is stored in both
            // tables, so only its result has two parts.
            const char* column = std::string(c.field) == "cboUsoCFDIReceptor"
                                     ? "d.ReceptorUsoCFDI || ':' || c.ReceptorUsoCFDI"
                                 : std::string(c.field) == "cboPaymentCondition" ? "c.MetodoPago"
                                                                                 : "c.FormaPago";
            EXPECT_EQ(value(std::string("SELECT ") + column +
                            " FROM docDocument d INNER JOIN docDocumentCFD c ON c.DocumentID = d.DocumentID "
                            "WHERE d.DocumentID = " +
                            id),
                      c.stored);
        }
        closeWindow(*current());
        messages.clear();
    }
}

// With the currency shown and the rate box hidden (the invoices' ShowRate as shipped), the currency
// picked stores its catalogue rate, the rate the payments take follows it, and the document's CFDi
// carries that rate.
TEST_F(SaveWindow, ACurrencyPickedWithItsRateHiddenStoresItsRate) {
    moduleParameter("MultipleCurrency", "1");
    editor::ucGeneral& p = newInvoice();
    // These two checks hold the test to its case: with the rate box visible, the rate could come
    // from there and not from the catalogue.
    ASSERT_TRUE(shown(p, "cboCurrency"));
    ASSERT_FALSE(shown(p, "txtCurrencyRate"));
    const std::int32_t usd = std::stoi(value("SELECT CurrencyID FROM engRefCurrency WHERE IntlSymbol = 'USD'"));
    const double catalogue = std::stod(value("SELECT Rate FROM engRefCurrency WHERE IntlSymbol = 'USD'"));
    ASSERT_EQ(catalogue, 17);  // the demo's dollar
    auto* currency = qobject_cast<ui::ItemDataCombo*>(p.control("cboCurrency"));
    // The answer has to be queued before the currency changes, because the question comes up while
    // setListIndex runs.
    messages.queueAnswer(ui::MsgResult::No);  // the line's price stays as typed
    currency->setListIndex(currency->findItemData(usd));
    // The rate must follow the pick at once, before anything is saved.
    EXPECT_EQ(p.state().DocumentRate, catalogue);
    ASSERT_FALSE(saveWindow());
    const std::string id = lastDocument();
    EXPECT_EQ(value("SELECT CurrencyID FROM docDocument WHERE DocumentID = " + id), std::to_string(usd));
    EXPECT_EQ(std::stod(value("SELECT Rate FROM docDocument WHERE DocumentID = " + id)), catalogue);

    // The voucher is built from the stored document, not from the editor, so it proves that the
    // saved rate is the one that reaches the XML, written as 17 without decimals.
    const std::string xml = fiscora::voucherXml(fiscora::voucherFromDocument(*db, std::stoi(id), "I"));
    EXPECT_NE(xml.find(" Moneda=\"USD\" TipoCambio=\"17\" "), std::string::npos) << xml;
}

TEST_F(SaveWindow, TheCfdiRowOfA33Document) {
    // A company that does not stamp: the forms of payment of a stamping company write their own row.
    exec("UPDATE orgBusinessEntityCFD SET CFDIBusinessEntityID = 0");
    // With the old row gone, the count of 1 below means that the save wrote a new one.
    exec("DELETE FROM docDocumentCFD WHERE DocumentID = 7");
    editor::ucGeneral& p = open(7);
    hideCfdiReceiverFields(p);
    ASSERT_FALSE(saveWindow());
    EXPECT_EQ(
        value(
            "SELECT COUNT(*) || ':' || FinancialOperationID || ':' || Anexo20ver || ':' || IFNULL(CFDUUIDRelacionados, "
            "'Null') FROM docDocumentCFD WHERE DocumentID = 7"),
        "1:0:3.3:Null");
    // A stored response (the stamping waits for a confirmation key) stays over an unchanged save and
    // goes with a changed one.
    exec(
        "UPDATE docDocumentCFD SET CFDResponseValue = 'ok', CFDStatusID = -2, CFDClaveConfirmacion = 'k' WHERE "
        "DocumentID = 7");
    // Nothing was typed since the last save, so the status and the response put in by hand must
    // survive it.
    ASSERT_FALSE(saveWindow());
    EXPECT_EQ(value("SELECT CFDStatusID || ':' || CFDResponseValue FROM docDocumentCFD WHERE DocumentID = 7"), "-2:ok");
    setText(p, "txtTitle", QStringLiteral("Otro título"));
    // Related documents: one with a UUID, one without.
    exec("INSERT INTO docDocumentCFDIRelacionados (DocumentID, SourceDocumentID) VALUES (7, 6), (7, 5)");
    exec("UPDATE docDocumentCFD SET CFDIFolioFiscal = 'AAAA-1' WHERE DocumentID = 6");
    exec("UPDATE docDocumentCFD SET CFDIFolioFiscal = NULL WHERE DocumentID = 5");
    ASSERT_FALSE(saveWindow());
    // The changed title clears the response and the confirmation key and sets the status back to
    // -1. Of the two related documents only number 6 adds its UUID; number 5 leaves no gap or
    // separator behind.
    EXPECT_EQ(
        value("SELECT CFDStatusID || ':' || IFNULL(CFDResponseValue, 'Null') || ':' || IFNULL(CFDClaveConfirmacion, "
              "'Null') || ':' || CFDUUIDRelacionados FROM docDocumentCFD WHERE DocumentID = 7"),
        "-1:Null:Null:AAAA-1");
    // A 3.2 document writes nothing there.
    exec("DELETE FROM docDocumentCFD WHERE DocumentID = 7");
    // Set after the row was deleted, so a count of 0 shows that the save did not create it again.
    current()->CFDIAnexo20 = "3.2";
    ASSERT_FALSE(saveWindow());
    EXPECT_EQ(value("SELECT COUNT(*) FROM docDocumentCFD WHERE DocumentID = 7"), "0");
}

// The addenda value points at its line by the temporary negative id; once the line gets a real
// one, the stored value has to carry that. The second line is used, so a save that simply took the
// first line's id would be caught.
TEST_F(SaveWindow, LineAddendaValuesOfNewLinesTakeTheSavedIds) {
    editor::ucGeneral& p = newInvoice();
    std::string key = "IDNew";
    auto second = p.items().DocumentItems().Add(key, 0);  // "ID-2"
    second->ProductID = 2;
    second->Quantity = 1;
    second->Description = "Otro";
    p.grid().setItemCount(p.items().count());
    ASSERT_EQ(second->DocumentItemID, -2);
    p.state().AddendaValores = std::make_shared<model::clsAddendaValores>();
    p.state().AddendaValores->Baltrum = document::engineObject();
    std::string valueKey = "V1";
    auto v = p.state().AddendaValores->Add(valueKey);
    v->ModuleTypeID = 4;
    // The temporary id of the second line, asserted above; it is the only link between the value
    // and that line.
    v->ID = -2;
    v->AddendaDefinicionItemID = 1;
    v->Valor = "PO-77";
    const auto failure = saveWindow();
    ASSERT_FALSE(failure) << failure->description();
    // `second` still refers to the model's line, whose id the save has replaced by the stored,
    // positive one.
    ASSERT_GT(second->DocumentItemID, 0);
    EXPECT_EQ(value("SELECT ID FROM orgAddendaValor WHERE Valor = 'PO-77'"), std::to_string(second->DocumentItemID));
}

TEST_F(SaveWindow, AModuleWithoutPaymentsInTheEditorKeepsWhatWasPaid) {
    moduleParameter("Payment", "0");
    moduleParameter("FinancialAffectation", "0");  // not paid on the spot either
    // The payment is written before the document is opened, as something paid elsewhere that this
    // editor does not handle.
    exec("UPDATE docDocument SET TotalPaid = 50, StatusPaidID = 2 WHERE DocumentID = 7");
    editor::ucGeneral& p = open(7);
    hideCfdiReceiverFields(p);
    ASSERT_FALSE(saveWindow());
    // Paid amount and status must be unchanged, and the balance must be the new total less the 50
    // paid, to within half a cent. The final -1 is that comparison's true.
    EXPECT_EQ(
        value(
            "SELECT CAST(TotalPaid AS INTEGER) || ':' || StatusPaidID || ':' || (ABS(Balance - (Total - 50)) < 0.005) "
            "FROM docDocument WHERE DocumentID = 7"),
        "50:2:-1");
}

TEST_F(SaveWindow, TheLotDepotFixUpTouchesTheSavedDocumentOnly) {
    exec("UPDATE docDocument SET DepotID = 1 WHERE DocumentID IN (6, 7)");
    // Both lots start in depot 9 while their documents are in depot 1. Saving document 7 moves its
    // own lot to depot 1; an update not limited to the document would move L-6 as well.
    exec(
        "INSERT INTO docDocumentLot (DocumentID, ProductID, Lot, DepotID, Quantity) VALUES "
        "(7, 2, 'L-7', 9, 1), (6, 2, 'L-6', 9, 1)");
    editor::ucGeneral& p = open(7);
    hideCfdiReceiverFields(p);
    ASSERT_FALSE(saveWindow());
    EXPECT_EQ(value("SELECT DepotID FROM docDocumentLot WHERE Lot = 'L-7'"), "1");
    EXPECT_EQ(value("SELECT DepotID FROM docDocumentLot WHERE Lot = 'L-6'"), "9");  // another document's
}

// A finished-goods entrance (a module that affects cost) recomputes the cost of its products in
// the save: product 5, 10 in stock at 980, takes 10 more at 500 and costs the average, 740. A
// save that fails later on writes no cost either.
TEST_F(SaveWindow, AnEntranceRecomputesTheProductCostInsideTheSave) {
    constexpr std::int32_t kFinishedGoods = 43;
    ASSERT_EQ(value("SELECT CostPrice FROM orgProduct WHERE ProductID = 5"), "980");
    ASSERT_EQ(value("SELECT CAST(Sum(Quantity) AS INTEGER) || ':' || CAST(Min(UnitCost) AS INTEGER) || ':' || "
                    "CAST(Max(UnitCost) AS INTEGER) FROM orgProductKardex WHERE ProductID = 5 AND Quantity > 0"),
              "10:980:980");
    // The fixture's main object is replaced by one for the finished-goods module; this has to
    // happen before the lambda opens a document.
    main = mainFor(kFinishedGoods, eng);
    auto entrance = [&](bool failLater) {
        editor::ucGeneral& p = open(0);
        hideCfdiReceiverFields(p);
        for (const char* depot : {"cboDepot", "cboDepotFrom", "cboDepotTo"}) {  // the general store
            auto* c = static_cast<ui::ItemDataCombo*>(p.control(depot));
            c->setListIndex(c->findItemData(1));
            // setListIndex picks the entry from code; the signal is sent as well so that whatever
            // answers a clerk's own pick runs too.
            emit c->UserPicked(c->ListIndex());
        }
        std::string key = "IDNew";
        auto line = p.items().DocumentItems().Add(key, 0);
        line->ProductID = 5;
        line->Description = "Pintura";
        line->Quantity = 10;
        line->UnitPrice = 500;
        p.grid().setItemCount(p.items().count());
        if (failLater) {
            auto* side = dynamic_cast<ui::PanelBase*>(current()->widget()->panel("ucPayment"));
            // Throws because gtest's ASSERT macros return without a value, which a lambda that
            // returns the save's result cannot do.
            if (!side) throw std::logic_error("the window carries no payment panel");
            side->DataLoaded = true;
        }
        return saveWindow(kFinishedGoods);
    };

    document::registerWindowPanel("ucPayment", [](QWidget* parent) { return new FailingPanel(parent); });
    // The failing entrance goes first, while the cost is still 980, so a cost written by it would
    // show at once in the next check.
    ASSERT_TRUE(entrance(true)) << (messages.count() ? messages.last().text : std::string()) << " id " << current()->ID;
    EXPECT_EQ(value("SELECT CostPrice FROM orgProduct WHERE ProductID = 5"), "980");
    closeWindow(*current());
    // An empty factory takes the failing panel's place, so the window of the second entrance is
    // saved without it.
    document::registerWindowPanel("ucPayment", {});

    const auto failure = entrance(false);
    ASSERT_FALSE(failure) << failure->description();
    // (10 x 980 + 10 x 500) / 20 = 740. Had the failed entrance left its 10 units in stock, the
    // average would be 19,800 / 30 = 660, so this checks its rollback too.
    EXPECT_NEAR(rt::CDbl(db->ExecuteScalar("SELECT CostPrice FROM orgProduct WHERE ProductID = 5")), 740, 0.005);
}

}  // namespace
