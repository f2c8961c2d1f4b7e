// "Productos Nuevos": one row per missing product of the served documents, an existing product
// assigned through the product module's picker, one product created after editing its key and
// name, all created at once, and the questions of Continue and Cancel.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <sstream>
#include <string>

#include "host/ModuleState.h"
#include "model/ModelFixture.h"
#include "model/clsDocument.h"
#include "model/clsDocumentItem.h"
#include "model/clsDocumentItems.h"
#include "model/clsDocuments.h"
#include "platform/engine/Values.h"
#include "platform/modules/ProductLibrary.h"
#include "platform/ui/ScriptedUser.h"
#include "registration/ui/frmProductAsignment.h"
#include "runtime/Convert.h"
#include "runtime/Object.h"
#include "runtime/Registry.h"

namespace {

using Kind = ui::ScriptedUser::DialogStep::Kind;

// Fixture with fixed documents, a stubbed product picker and a small SAT register on top of
// ModelDb's database. Tests open the dialog over `list`, click its buttons and compare text dumps
// of the lines, the products and the register. The expected texts depend on the order in which
// SetUp adds documents and lines.
class ProductDialog : public ModelDb {
protected:
    void SetUp() override {
        ModelDb::SetUp();
        document::moduleState().EngineObject = rt::Variant(rt::ObjectRef(eng));
        // The lambda reads pickerAnswer when it is called, so a test can change the answer between
        // two clicks. The picker it replaces is kept for TearDown.
        previousPicker = product::setProductPicker([this](const rt::Variant&) {
            ++pickerShown;
            return pickerAnswer;
        });
        // Two supplier invoices and a customer invoice, which the dialog ignores.
        auto first = document(5, 2, 1);
        // Two lines share description and key, and the first alone has a SAT key. They make one
        // row in the dialog, yet an assignment reaches just the first of them.
        line(*first, "Tornillo", "TOR-1", "31161500");
        line(*first, "Tornillo", "TOR-1");
        line(*first, "Tuerca", "TUE-1");
        auto second = document(5, 2, 2);
        line(*second, "Tornillo", "TOR-1");
        // With an empty product key the row reads "/Arandela", and the product created from it
        // gets a Null key.
        line(*second, "Arandela", "");
        auto customer = document(5, 1, 1);
        line(*customer, "Clavo", "CLA-1");
        exec("INSERT INTO docDocumentCFDiSAT (DocSATID, UUID) VALUES (1, 'U-1')");
        // 'OTRA' has the name but not the key of the lines, so it stays at 0 when matching by key.
        // The Null key pairs with the empty key of the Arandela line.
        exec(
            "INSERT INTO docDocumentItemCFDiSAT (DocSATID, Descripcion, NoIdentificacion, ProductID) VALUES "
            "(1, 'Tornillo', 'TOR-1', 0), (1, 'Tornillo', 'OTRA', 0), (1, 'Arandela', Null, Null)");
    }
    void TearDown() override {
        // The installed lambda holds this fixture's pointer, which would dangle in later tests if
        // it stayed.
        product::setProductPicker(previousPicker);
        document::moduleState().EngineObject = rt::Variant();
        ModelDb::TearDown();
    }
    // The dialog serves the documents with recipient 2 and ignores the one with recipient 1. The
    // currency set here becomes that of a product created from the document.
    std::shared_ptr<model::clsDocument> document(std::int16_t type, std::int16_t recipient, std::int32_t currency) {
        std::string key = "IDNew";
        auto d = list.Add(key);
        d->DocumentTypeID = type;
        d->DocRecipientID = recipient;
        d->CurrencyID = currency;
        return d;
    }
    static void line(model::clsDocument& d, const std::string& description, const std::string& key,
                     const std::string& claveProdServ = "") {
        std::string k = "IDNew";
        auto l = d.DocumentItems()->Add(k);
        l->Description = description;
        l->ProductKey = key;
        l->Unit = "Pieza";
        l->ClaveProdServ = claveProdServ;
        l->TaxTypeID = 1;
        l->TaxPerc = 0.16;
    }
    // "description:ProductID" of every line of every document, documents split by "|".
    std::string lines() const {
        // A ProductID of 0 is a line still without a product: "Tornillo:12;Tornillo:0;" means that
        // the first line got product 12 and the second none.
        std::string out;
        for (const auto& d : list) {
            if (!out.empty()) out += "|";
            for (const auto& l : *d->DocumentItems()) out += l->Description + ":" + std::to_string(l->ProductID) + ";";
        }
        return out;
    }
    // Rows are joined by ";", as key/name when the list has two columns and as the name alone when
    // it has one.
    static std::string listed(const QTreeWidget* lv) {
        std::string out;
        for (int i = 0; i < lv->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = lv->topLevelItem(i);
            out += (out.empty() ? "" : ";") + item->text(0).toStdString();
            if (lv->columnCount() > 1) out += "/" + item->text(1).toStdString();
        }
        return out;
    }
    // group_concat skips NULL, so IFNULL writes the word 'Null' and a concept without a product
    // keeps its place in the text.
    std::string registerProducts() {
        return engine::textOf(
            scalar("SELECT group_concat(IFNULL(ProductID, 'Null'), ',') FROM (SELECT ProductID FROM "
                   "docDocumentItemCFDiSAT ORDER BY ItemID)"));
    }
    // Joining a NULL with || gives NULL, and group_concat would then drop the whole product, hence
    // the IFNULL on columns that may be empty. Deleted products are listed too, so DeletedOn has
    // to be read separately.
    std::string products() {
        return engine::textOf(
            scalar("SELECT group_concat(ProductID || ':' || IFNULL(ProductKey, 'Null') || ':' || ProductName || ':' || "
                   "IFNULL(CurrencyID, '') || ':' || IFNULL(ClaveProdServ, 'Null') || ':' || IFNULL(Unit, ''), ';') "
                   "FROM (SELECT * FROM "
                   "orgProduct ORDER BY ProductID)"));
    }
    // Documents and the matching mode must be set before init(), which fills the rows from them.
    // The dialog works on the fixture's own list through the pointer, so lines() shows its
    // changes.
    void open(registration::frmProductAsignment& dialog, bool byKey) {
        dialog.Documents = &list;
        dialog.TomarEncuentaClave = byKey;
        dialog.init();
    }
    // Rows count from 0 and close up as products are assigned: row 2 is Arandela just after
    // opening.
    static void select(registration::frmProductAsignment& dialog, int row) {
        dialog.lv->setCurrentItem(dialog.lv->topLevelItem(row));
    }

    model::clsDocuments list;
    std::string pickerAnswer;
    int pickerShown = 0;

private:
    product::ProductPicker previousPicker;
};

TEST_F(ProductDialog, OneRowPerMissingProductOfTheServedDocuments) {
    struct Case {
        bool byKey;
        int columns;
        const char* rows;
    };
    // Five served lines give three rows in both modes: Tornillo occurs three times but is listed
    // once, and Clavo belongs to the customer invoice.
    for (const Case& c :
         {Case{true, 2, "TOR-1/Tornillo;TUE-1/Tuerca;/Arandela"}, Case{false, 1, "Tornillo;Tuerca;Arandela"}}) {
        registration::frmProductAsignment dialog;
        open(dialog, c.byKey);
        // Cancelled starts as true, so a dialog left without confirming counts as cancelled.
        EXPECT_TRUE(dialog.Cancelled);
        EXPECT_EQ(dialog.lv->columnCount(), c.columns);
        EXPECT_EQ(listed(dialog.lv), c.rows);
        // By key the first column shows TOR-1, but its tooltip is still the description.
        EXPECT_EQ(dialog.lv->topLevelItem(0)->toolTip(0).toStdString(), "Tornillo");
    }
}

// The picker's product goes to the first matching line of every served document and to the
// register's matching concepts; the product takes the line's SAT key. Nothing chosen: the row stays.
TEST_F(ProductDialog, AnExistingProductIsAssignedThroughThePicker) {
    exec("INSERT INTO orgProduct (ProductID, ProductName) VALUES (12, 'Tornillo de catálogo')");
    registration::frmProductAsignment dialog;
    open(dialog, true);
    select(dialog, 0);
    // An empty answer is a picker closed without a choice: it is shown once and the three rows
    // stay.
    pickerAnswer = "";
    dialog.cmdExistingProduct->click();
    EXPECT_EQ(pickerShown, 1);
    EXPECT_EQ(listed(dialog.lv), "TOR-1/Tornillo;TUE-1/Tuerca;/Arandela");

    pickerAnswer = "12";
    dialog.cmdExistingProduct->click();
    EXPECT_EQ(listed(dialog.lv), "TUE-1/Tuerca;/Arandela");
    // The second Tornillo of the first document stays at 0 although its row has left the list.
    EXPECT_EQ(lines(), "Tornillo:12;Tornillo:0;Tuerca:0;|Tornillo:12;Arandela:0;|Clavo:0;");
    EXPECT_EQ(registerProducts(), "12,0,Null");
    EXPECT_EQ(engine::textOf(scalar("SELECT ClaveProdServ FROM orgProduct WHERE ProductID=12")), "31161500");
    EXPECT_TRUE(dialog.Cancelled);
}

// The product module's FindProduct: the first id the picker answers, 0 when it chose none.
TEST_F(ProductDialog, FindProductAnswersOneProductOrNone) {
    struct Case {
        const char* answer;
        std::int32_t id;
    };
    // A negative id and a text that is no number count as no choice, like the empty answer.
    for (const Case& c : {Case{"", 0}, Case{"-1", 0}, Case{"x", 0}, Case{"12,15", 12}, Case{"7", 7}}) {
        pickerAnswer = c.answer;
        // Cleared for each case, so that back() below cannot return a call of the case before.
        product::clearRecordedCalls();
        rt::Variant library(rt::CreateObject("Product.clsMain"));
        EXPECT_EQ(rt::CLng(rt::callMethod(library, "FindProduct", {})), c.id) << c.answer;
        EXPECT_EQ(product::recordedCalls().back(), "FindProduct() = " + std::to_string(c.id));
    }
}

// "Nuevo producto": the row's line takes the key and name typed; the product is created and
// given to the lines and concepts with that name; an empty name keeps the detail open.
TEST_F(ProductDialog, OneProductIsCreatedAfterEditingItsKeyAndName) {
    registration::frmProductAsignment dialog;
    open(dialog, true);
    // Row 2 is Arandela of the second document, so the new product takes currency 2 and, as the
    // line has no SAT key, a Null one.
    select(dialog, 2);
    std::ostringstream out;
    ui::ScriptedUser user(out);
    const auto step = [&](Kind kind, const std::string& control, const std::string& value = {}) {
        user.addDialogStep({kind, *ui::parseControlName("frmProductAsignmentDetail." + control), value});
    };
    // The first OK confirms a blank name and must bring the validation text. The later steps work
    // because the detail is still open.
    step(Kind::Set, "txtProductName", "");
    step(Kind::Press, "cmdOK");
    step(Kind::Set, "txtProductKey", "ARA-9");
    step(Kind::Set, "txtProductName", "Arandela plana");
    step(Kind::Press, "cmdOK");
    {
        // The detail is opened and answered within click(), so the scripted user has to be in
        // place around that call.
        ui::ScopedScriptedUser scoped(user);
        dialog.cmdNewProduct->click();
    }
    EXPECT_NE(out.str().find("Validación: Debe de asignar por lo menos un nombre al producto"), std::string::npos)
        << out.str();
    EXPECT_EQ(listed(dialog.lv), "TOR-1/Tornillo;TUE-1/Tuerca");
    EXPECT_EQ(lines(), "Tornillo:0;Tornillo:0;Tuerca:0;|Tornillo:0;Arandela plana:1;|Clavo:0;");
    EXPECT_EQ(products(), "1:ARA-9:Arandela plana:2:Null:Pieza");
    EXPECT_EQ(registerProducts(), "0,0,Null");  // the register keeps the old name
    EXPECT_TRUE(dialog.Cancelled);
}

// "Crear todos": a soft-deleted product with the same key and name is restored and given to the
// row's line only; the others are created; the count covers every row and the dialog continues.
TEST_F(ProductDialog, AllProductsAreCreatedOrRestored) {
    exec(
        "INSERT INTO orgProduct (ProductID, ProductKey, ProductName, DeletedOn, DeletedBy) "
        "VALUES (40, 'TUE-1', 'Tuerca', '2020-01-01', 3)");
    registration::frmProductAsignment dialog;
    open(dialog, true);
    dialog.cmdCreateAllProducts->click();
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.last().text, "3 productos creados con éxito");
    EXPECT_EQ(messages.last().title, "Nuevos productos");
    EXPECT_FALSE(dialog.Cancelled);
    EXPECT_EQ(dialog.lv->topLevelItemCount(), 0);
    // TOR-1 gets the new 41 in both served documents, TUE-1 takes back 40 and Arandela gets 42.
    EXPECT_EQ(lines(), "Tornillo:41;Tornillo:0;Tuerca:40;|Tornillo:41;Arandela:42;|Clavo:0;");
    // Product 40 keeps its blank currency and unit, since restoring copies nothing from the line,
    // while 41 and 42 take theirs from the document and line.
    EXPECT_EQ(products(), "40:TUE-1:Tuerca::Null:;41:TOR-1:Tornillo:1:31161500:Pieza;42:Null:Arandela:2:Null:Pieza");
    EXPECT_EQ(engine::textOf(scalar("SELECT IFNULL(DeletedOn, 'vivo') FROM orgProduct WHERE ProductID=40")), "vivo");
    EXPECT_EQ(registerProducts(), "41,0,42");
}

TEST_F(ProductDialog, ContinueAndCancelAskWhileRowsAreLeft) {
    registration::frmProductAsignment dialog;
    open(dialog, false);
    // The answer is queued before the click because the question is asked within it. A No must
    // leave Cancelled as it was.
    messages.queueAnswer(ui::MsgResult::No);
    dialog.cmdContinue->click();
    EXPECT_TRUE(dialog.Cancelled);
    EXPECT_EQ(messages.last().text,
              "Todavia existen 3 productos sin asignación.\r\n¿Está seguro de querer salir del módulo de asignación "
              "de producto y continuar con el proceso de generación de documento?");
    messages.queueAnswer(ui::MsgResult::No);
    dialog.cmdCancel->click();
    EXPECT_EQ(messages.last().text, "¿Está seguro de querer cancelar el proceso?");
    EXPECT_EQ(messages.last().title, "Asignación de productos");
    messages.queueAnswer(ui::MsgResult::Yes);
    // Yes accepts the three open rows and turns Cancelled false with nothing assigned. The
    // confirmed Cancel below turns it back.
    dialog.cmdContinue->click();
    EXPECT_FALSE(dialog.Cancelled);
    messages.queueAnswer(ui::MsgResult::Yes);
    dialog.cmdCancel->click();
    EXPECT_TRUE(dialog.Cancelled);
    EXPECT_EQ(lines(), "Tornillo:0;Tornillo:0;Tuerca:0;|Tornillo:0;Arandela:0;|Clavo:0;");
    // Zero left over means that the four clicks used up the four queued answers.
    EXPECT_EQ(messages.unanswered(), 0u);
}

// A failing data layer is shown under the dialog's title and the row stays.
TEST_F(ProductDialog, DataLayerFailuresAreShownAndTheRowStays) {
    registration::frmProductAsignment dialog;
    open(dialog, true);
    // Dropped after init(), so the rows are listed normally and the failure arises while creating
    // the products.
    exec("DROP TABLE orgProduct");
    dialog.cmdCreateAllProducts->click();
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.last().title, "Asignación de productos");
    EXPECT_TRUE(dialog.Cancelled);
    EXPECT_EQ(dialog.lv->topLevelItemCount(), 3);
}

}  // namespace
