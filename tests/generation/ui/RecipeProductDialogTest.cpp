// The recipe product dialog with a recording ingredient dialog and contract-line chooser: rows by
// product and lot, the earliest expiry, the billed contract products (contract lines, billable
// components, the cycle guard, a missing conversion), removal, the seven checks and what OK fills.
#include <gtest/gtest.h>

#include <QDate>
#include <QDateEdit>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidgetItem>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ModelFixture.h"
#include "generation/pxqRecetaProductoInsumo.h"
#include "generation/pxqRecetaProductoReceta.h"
#include "generation/ui/frmRecetaProductos.h"
#include "platform/office/LabelPrinter.h"
#include "platform/ui/ItemDataCombo.h"
#include "platform/ui/ReportListView.h"
#include "runtime/Convert.h"
#include "runtime/DateTime.h"
#include "runtime/Format.h"

namespace {

using generation::RecipeIngredientChoice;

// Ingredients and contract line choices are queued here and handed to the dialog through its two
// hooks. Most tests add ingredients with the helper below, then compare the ingredient list and
// the billed list as text.
class RecipeProductDialog : public ModelDb {
protected:
    void SetUp() override {
        ModelDb::SetUp();
        // Today is fixed at noon on 1 March 2025, because the expiry check and the warning compare
        // with the current date. The half day makes sure that a time of day in the clock does not
        // disturb that comparison.
        rt::setClock([] { return rt::DateSerial(2025, 3, 1) + 0.5; });
        // The entries are chained by their custom columns. The form Solución has the key SOL,
        // which picks the containers with SOL in Custom1. The container's Custom2 of 1 names label
        // 1, whose Custom1 is the template file. Tarro belongs to CRE and must not appear for
        // Solución.
        exec(
            "INSERT INTO engRefCombo (ComboID, CboGroupName, ItemData, ItemValue, cboOrder, Custom1, Custom2) VALUES "
            "(9001, 'PXQRecetaViaAdministracion', 1, 'Oral', 1, NULL, NULL), "
            "(9002, 'PXQRecetaFormaFarmaceutica', 1, 'Solución', 1, 'SOL', NULL), "
            "(9003, 'PXQRecetaEnvase', 1, 'Frasco 120 ml', 1, 'SOL', '1'), "
            "(9004, 'PXQRecetaEtiqueta', 1, 'Etiqueta de receta', 1, 'EtiquetaReceta.prn', NULL), "
            "(9005, 'PXQRecetaEnvase', 2, 'Tarro', 2, 'CRE', '1')");
        exec("INSERT INTO orgContact (ContactID, FirstName) VALUES (40, 'Ana')");
        // The name shown for who prepared the product comes from the contact behind the employee,
        // here Ana.
        exec("INSERT INTO orgEmployee (EmployeeID, ContactID) VALUES (1, 40)");
        exec(
            "INSERT INTO orgProduct (ProductID, ProductName, Unit) VALUES (12, 'Glicerina', 'ml'), "
            "(13, 'Base', 'g'), (14, 'Jarabe', 'ml'), (20, 'Mezcla', 'g'), (21, 'Otra mezcla', 'g'), "
            "(30, 'Talco', 'g')");
        exec(
            "INSERT INTO orgProductUnitConversion (ProductID, Unit1, UnitQty1, Unit2, UnitQty2) VALUES "
            "(12, 'l', 1, 'ml', 1000)");
        // The contract of project 'C-1' (module 1083): Glicerina once, Jarabe on two lines; a sale
        // of the same project (module 1087) names Base at another price and is no contract.
        exec("INSERT INTO orgProject (ProjectID, ProjectName) VALUES (5, 'C-1')");
        exec("INSERT INTO docDocument (DocumentID, ModuleID, ProjectID) VALUES (100, 1083, 5), (101, 1087, 5)");
        // A billed row shows the line's alias if there is one and otherwise its description: GLI
        // for Glicerina, Jarabe simple or Jarabe natural for product 14. Two lines for one product
        // are what makes the dialog ask.
        exec(
            "INSERT INTO docDocumentItem (DocumentItemID, DocumentID, LineNumber, ProductID, Unit, Description, "
            "Alias, UnitPrice) VALUES (1, 100, 1, 12, 'ml', 'Glicerina USP', 'GLI', 2), "
            "(2, 100, 2, 14, 'ml', 'Jarabe simple', NULL, 3), (3, 100, 3, 14, 'ml', 'Jarabe natural', NULL, 4), "
            "(4, 101, 1, 13, 'g', 'Base vendida', NULL, 9)");
        // Mezcla bills its Base (not on the contract: nothing) and Glicerina; Otra mezcla is its own
        // component through Mezcla.
        exec(
            "INSERT INTO orgProductComponent (ProductID, ComponentProductID, Quantity, Facturar) VALUES "
            "(20, 12, 2, -1), (20, 13, 1, -1), (20, 30, 5, 0), (21, 22, 1, -1), (22, 21, 1, -1)");
        exec("INSERT INTO orgProduct (ProductID, ProductName, Unit) VALUES (22, 'Intermedio', 'g')");
    }
    void TearDown() override {
        // The fixed clock is set through a global function and not in the fixture, so it is taken
        // back here before other tests run.
        rt::setClock({});
        ModelDb::TearDown();
    }
    std::unique_ptr<generation::frmRecetaProductos> open() {
        auto dlg = std::make_unique<generation::frmRecetaProductos>();
        dlg->ContractNumber = "C-1";
        // The record to be filled is supplied by the caller, and it and both hooks are set before
        // init. The hooks answer nullopt when their queue is empty, which the dialog takes as
        // cancelled.
        dlg->pxqRecetaProducto = std::make_shared<generation::pxqRecetaProducto>();
        dlg->askIngredient = [this]() -> std::optional<RecipeIngredientChoice> {
            if (ingredients.empty()) return std::nullopt;
            RecipeIngredientChoice c = ingredients.front();
            ingredients.pop_front();
            return c;
        };
        dlg->chooseLine = [this](const engine::RecordsetRef& lines) -> std::optional<std::string> {
            std::string offered;
            // Reads the offered lines to the end, so the recording shows which lines were offered
            // and in what order.
            for (; !lines->eof(); lines->MoveNext()) offered += rt::CStr(lines->value("Description")) + ";";
            offeredLines.push_back(offered);
            if (lineAnswers.empty()) return std::nullopt;
            const std::string answer = lineAnswers.front();
            lineAnswers.pop_front();
            return answer;
        };
        dlg->init();
        return dlg;
    }
    void add(generation::frmRecetaProductos& dlg, std::int32_t product, double qty, const std::string& unit,
             const std::string& lot, double expiry, const std::string& name = "Insumo") {
        // One ingredient is queued for the one click that follows, so the queue is empty again
        // afterwards. An expiry of 0 means the lot has no date.
        ingredients.push_back({product, name, qty, unit, lot, expiry});
        dlg.cmdAdd->click();
    }
    // Writes each row as key:first column|second column and so on. The keys are part of the
    // comparison because they decide which additions fall into the same row: product and lot on
    // the ingredient list, product and line text on the billed list.
    static std::string rows(const ui::ReportListView* list) {
        std::string out;
        for (int i = 1; i <= list->count(); ++i) {
            const QTreeWidgetItem* row = list->item(i);
            out += list->key(row).toStdString() + ":" + row->text(0).toStdString();
            for (int s = 1; s < row->columnCount(); ++s) out += "|" + row->text(s).toStdString();
            out += "\n";
        }
        return out;
    }
    static void fillHeader(generation::frmRecetaProductos& dlg) {
        dlg.cboElaboradoPor->setListIndex(0);
        // The form has to be set before the container, because choosing it is what fills the
        // container list. The date is written last and overrides whatever adding ingredients put
        // into the picker.
        dlg.cboFormaFarmaceutica->setListIndex(0);
        dlg.cboEnvase->setListIndex(0);
        dlg.cboViaAdministracion->setListIndex(0);
        dlg.dtpFechaCaducidad->setDate(QDate(2025, 9, 1));
    }
    std::string lastMessage() const { return messages.count() ? messages.last().text : std::string(); }

    std::deque<RecipeIngredientChoice> ingredients;
    std::deque<std::string> lineAnswers;
    std::vector<std::string> offeredLines;
};

TEST_F(RecipeProductDialog, SameProductAndLotTwiceSumsIntoOneRowWithTheSecondTexts) {
    auto dlg = open();
    // The picker starts at this fixed date, long before the test's today, so an untouched dialog
    // fails the expiry check.
    EXPECT_EQ(dlg->dtpFechaCaducidad->date(), QDate(2014, 6, 27));
    add(*dlg, 12, 10, "ml", "L-7", rt::DateSerial(2025, 6, 1), "Glicerina");
    add(*dlg, 12, 0.5, "l", "L-7", rt::DateSerial(2025, 6, 1), "Glicerina bidestilada");
    EXPECT_EQ(rows(dlg->lvInsumos), "ID12-L-7:10.5|l|Glicerina bidestilada|L-7|01-jun-25\n");
    // Billed addition by addition in each addition's unit: 10 ml + 500 ml.
    EXPECT_EQ(rows(dlg->lvReceta), "ID12-GLI:510|ml|GLI\n");
}

TEST_F(RecipeProductDialog, EarliestExpiryIntoThePickerAndExpiredWarning) {
    auto dlg = open();
    EXPECT_TRUE(dlg->lblWarningCaducado->isHidden() == false);  // the design date is past
    add(*dlg, 12, 1, "ml", "L-9", rt::DateSerial(2026, 1, 10));
    // The first dated ingredient replaces the starting date although it is later. From then on
    // only an earlier date moves the picker: 1 June 2025 does, a lot without a date and one from
    // 2027 do not.
    EXPECT_EQ(dlg->dtpFechaCaducidad->date(), QDate(2026, 1, 10));
    EXPECT_TRUE(dlg->lblWarningCaducado->isHidden());
    add(*dlg, 12, 1, "ml", "L-8", rt::DateSerial(2025, 6, 1));
    add(*dlg, 12, 1, "ml", "L-X", 0);
    add(*dlg, 12, 1, "ml", "L-10", rt::DateSerial(2027, 1, 1));
    EXPECT_EQ(dlg->dtpFechaCaducidad->date(), QDate(2025, 6, 1));
    EXPECT_DOUBLE_EQ(dlg->Caducidad, rt::DateSerial(2025, 6, 1));
    add(*dlg, 12, 1, "ml", "L-1", rt::DateSerial(2025, 3, 1));  // today
    // A date equal to today already counts as expired, both for the warning and, below, for the
    // check of OK.
    EXPECT_FALSE(dlg->lblWarningCaducado->isHidden());
    fillHeader(*dlg);
    dlg->dtpFechaCaducidad->setDate(QDate(2025, 3, 1));
    EXPECT_FALSE(dlg->ValidData());
    EXPECT_EQ(lastMessage(), "Fecha de caducidad incorrecta");
}

TEST_F(RecipeProductDialog, SeveralContractLinesAskCancelledFallsBackToComponents) {
    auto dlg = open();
    // One answer is queued, so the first addition is billed to that line and the second finds the
    // queue empty, which counts as cancelling the choice.
    lineAnswers = {"Jarabe natural"};
    add(*dlg, 14, 2, "ml", "J-1", 0);
    ASSERT_EQ(offeredLines.size(), 1u);
    EXPECT_EQ(offeredLines[0], "Jarabe simple;Jarabe natural;");
    EXPECT_EQ(rows(dlg->lvReceta), "ID14-Jarabe natural:2|ml|Jarabe natural\n");
    // Cancelled: Jarabe is replaced by its billable components, of which it has none.
    add(*dlg, 14, 1, "ml", "J-2", 0);
    EXPECT_EQ(rows(dlg->lvReceta), "ID14-Jarabe natural:2|ml|Jarabe natural\n");
}

TEST_F(RecipeProductDialog, ComponentsBilledWhenNotOnTheContractAndTheSaleIsNoContract) {
    auto dlg = open();
    // Mezcla is not on the contract, so its billable components are taken instead: 3 units with 2
    // ml of Glicerina each give 6 ml.
    add(*dlg, 20, 3, "g", "M-1", 0);
    // Glicerina 2 per unit; Base is only on the 1087 sale: nothing; Talco is not billable.
    EXPECT_EQ(rows(dlg->lvReceta), "ID12-GLI:6|ml|GLI\n");
    add(*dlg, 13, 1, "g", "B-1", 0);
    EXPECT_EQ(rows(dlg->lvReceta), "ID12-GLI:6|ml|GLI\n");
}

TEST_F(RecipeProductDialog, ComponentCycleStopsNamingTheProductWithNothingChanged) {
    auto dlg = open();
    // Product 21 contains 22 and 22 contains 21, so following the components would never end. The
    // guard stops with a message naming the product, and the ingredient is not entered either.
    add(*dlg, 21, 1, "g", "O-1", 0);
    EXPECT_NE(lastMessage().find("'Otra mezcla'"), std::string::npos);
    EXPECT_EQ(dlg->lvInsumos->count(), 0);
    EXPECT_EQ(dlg->lvReceta->count(), 0);
}

TEST_F(RecipeProductDialog, MissingConversionIsToldAndTheEntryIsStillMade) {
    auto dlg = open();
    // No conversion leads from cucharada to the contract's ml. The message names unit and product,
    // the ingredient row keeps its 2 cucharada, and the billed row is made with quantity 0.
    add(*dlg, 12, 2, "cucharada", "L-7", 0);
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_NE(lastMessage().find("'cucharada'"), std::string::npos);
    EXPECT_NE(lastMessage().find("'Glicerina'"), std::string::npos);
    EXPECT_EQ(rows(dlg->lvInsumos), "ID12-L-7:2|cucharada|Insumo|L-7|\n");
    EXPECT_EQ(rows(dlg->lvReceta), "ID12-GLI:0|ml|GLI\n");
}

TEST_F(RecipeProductDialog, RemovalRecomputesBothListsAndTheExpiry) {
    auto dlg = open();
    add(*dlg, 12, 10, "ml", "L-7", rt::DateSerial(2025, 6, 1));
    add(*dlg, 12, 1, "l", "L-8", rt::DateSerial(2025, 8, 1));
    add(*dlg, 20, 1, "g", "M-1", rt::DateSerial(2025, 5, 1));
    // 10 ml, 1 l as 1000 ml and 2 ml from the Glicerina in one unit of Mezcla give 1012. Removing
    // Mezcla must take off just its 2 ml.
    EXPECT_EQ(rows(dlg->lvReceta), "ID12-GLI:1012|ml|GLI\n");
    // Removal acts on the current row and asks first. Answering No leaves the three rows as they
    // are.
    dlg->lvInsumos->setCurrentItem(dlg->lvInsumos->item(QStringLiteral("ID20-M-1")));
    messages.queueAnswer(ui::MsgResult::No);
    dlg->cmdRemove->click();
    EXPECT_EQ(dlg->lvInsumos->count(), 3);
    messages.queueAnswer(ui::MsgResult::Yes);
    dlg->cmdRemove->click();
    EXPECT_EQ(messages.last().title, "Quitar producto");
    EXPECT_EQ(rows(dlg->lvInsumos), "ID12-L-7:10|ml|Insumo|L-7|01-jun-25\nID12-L-8:1|l|Insumo|L-8|01-ago-25\n");
    EXPECT_EQ(rows(dlg->lvReceta), "ID12-GLI:1010|ml|GLI\n");
    EXPECT_DOUBLE_EQ(dlg->Caducidad, rt::DateSerial(2025, 6, 1));
    // The picker holds 1 May from before: a removal sets the earliest remaining date.
    EXPECT_EQ(dlg->dtpFechaCaducidad->date(), QDate(2025, 6, 1));
    dlg->lvInsumos->setCurrentItem(dlg->lvInsumos->item(1));
    messages.queueAnswer(ui::MsgResult::Yes);
    // This takes out L-7 and leaves L-8, so the picker moves on to 1 August. With the last row
    // gone there is no date to take: the calculated expiry becomes 0 while the picker keeps 1
    // August, as checked at the end.
    dlg->cmdRemove->click();
    dlg->lvInsumos->setCurrentItem(dlg->lvInsumos->item(1));
    messages.queueAnswer(ui::MsgResult::Yes);
    dlg->cmdRemove->click();
    EXPECT_EQ(dlg->lvInsumos->count(), 0);
    EXPECT_EQ(dlg->lvReceta->count(), 0);
    EXPECT_DOUBLE_EQ(dlg->Caducidad, 0);
    EXPECT_EQ(dlg->dtpFechaCaducidad->date(), QDate(2025, 8, 1));
}

TEST_F(RecipeProductDialog, TheSevenChecksInOrder) {
    auto dlg = open();
    struct Step {
        std::function<void()> mend;  // makes the previous check pass
        const char* message;
    };
    // Each step mends the check that failed before and so uncovers the next one. The order of
    // mending matters as well, since the container list is empty until a form is chosen. Talco is
    // not on contract C-1 and has no components, so adding it satisfies the ingredient check but
    // bills nothing.
    const std::vector<Step> steps = {
        {[] {}, "Fecha de caducidad incorrecta"},
        {[&] { dlg->dtpFechaCaducidad->setDate(QDate(2025, 3, 2)); }, "Tiene que especificar quien elaboró la receta"},
        {[&] { dlg->cboElaboradoPor->setListIndex(0); }, "Tiene que seleccionar la forma farmacéutica en la lista"},
        {[&] { dlg->cboFormaFarmaceutica->setListIndex(0); }, "Tiene que seleccionar el envase"},
        {[&] { dlg->cboEnvase->setListIndex(0); }, "Tiene que seleccionar la vía de administración en la lista"},
        {[&] { dlg->cboViaAdministracion->setListIndex(0); }, "Tiene que añadir insumos"},
        {[&] { add(*dlg, 30, 1, "g", "T-1", 0); }, "No hay productos en la receta"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.message);
        s.mend();
        dlg->cmdOk->click();
        EXPECT_TRUE(dlg->Cancelled);
        EXPECT_EQ(lastMessage(), s.message);
        EXPECT_EQ(messages.last().title, "Validación");
    }
    // The refused attempts have not written ingredients into the caller's record, although one is
    // on the list by now.
    EXPECT_EQ(dlg->pxqRecetaProducto->pxqRecetaProductoInsumos()->Count(), 0);
}

TEST_F(RecipeProductDialog, FormChoosesContainersAndContainerTheLabel) {
    auto dlg = open();
    // Empty until a form is chosen. Solución then brings in its own container and leaves out
    // Tarro.
    EXPECT_EQ(dlg->cboEnvase->ListCount(), 0);
    dlg->cboFormaFarmaceutica->setListIndex(0);
    ASSERT_EQ(dlg->cboEnvase->ListCount(), 1);
    EXPECT_EQ(dlg->cboEnvase->List(0).toStdString(), "Frasco 120 ml");
    dlg->cboEnvase->setListIndex(0);
    // The label follows from the container through its Custom2, so the user does not choose it.
    EXPECT_EQ(dlg->EtiquetaID(), 1);
    EXPECT_EQ(dlg->lblEtiqueta->text().toStdString(), "Etiqueta de receta");
}

TEST_F(RecipeProductDialog, OkFillsTheRecordWithItsIngredientsAndBilledProducts) {
    auto dlg = open();
    lineAnswers = {"Jarabe simple"};
    add(*dlg, 12, 10, "ml", "L-7", rt::DateSerial(2025, 6, 1), "Glicerina");
    add(*dlg, 14, 4, "ml", "J-1", 0, "Jarabe");
    // Called after the additions, because the first one moved the picker to 1 June. The record
    // must hold the date set by hand, 1 September, while the ingredient keeps its own lot date.
    fillHeader(*dlg);
    dlg->txtIndicaciones->setPlainText("Agitar");
    dlg->cmdOk->click();
    ASSERT_FALSE(dlg->Cancelled) << lastMessage();
    auto& p = *dlg->pxqRecetaProducto;
    EXPECT_EQ(p.ElaboradoPor, "Ana");
    EXPECT_EQ(p.FormaFarmaceutica, "Solución");
    EXPECT_EQ(p.Envase, "Frasco 120 ml");
    EXPECT_EQ(p.ViaAdministracion, "Oral");
    EXPECT_EQ(p.IndicacionesEspeciales, "Agitar");
    EXPECT_EQ(p.FormatoEtiqueta, 1);
    EXPECT_DOUBLE_EQ(rt::CDate(p.Caducidad), rt::DateSerial(2025, 9, 1));
    std::string insumos;
    // A missing expiry is printed as a dash. J-1 was added with 0 and has to arrive in the record
    // as an empty value, not as the date that 0 would stand for.
    for (const auto& i : *p.pxqRecetaProductoInsumos())
        insumos += std::to_string(i->ProductID) + ":" + rt::CStr(rt::Variant(i->Cantidad)) + ":" + i->Unidad + ":" +
                   i->Lote + ":" + (rt::CStr(i->Caducidad).empty() ? "-" : rt::Format(i->Caducidad, "yyyymmdd")) + ";";
    EXPECT_EQ(insumos, "12:10:ml:L-7:20250601;14:4:ml:J-1:-;");
    std::string recetas;
    for (const auto& r : *p.pxqRecetaProductoRecetas())
        recetas += std::to_string(r->ProductID) + ":" + rt::CStr(rt::Variant(r->Cantidad)) + ":" + r->Unidad + ":" +
                   r->Description + ";";
    EXPECT_EQ(recetas, "12:10:ml:GLI;14:4:ml:Jarabe simple;");
}

TEST_F(RecipeProductDialog, LabelButtonPrintsTheShippedTemplateAfterTheChecks) {
    // The variable is cleared so that the template that ships with the program is used, whatever
    // the environment of the test run sets.
    unsetenv("DOCUMENTS_APP_DATA");
    const std::filesystem::path job = std::filesystem::temp_directory_path() / "recipe-product-label.prn";
    // A job left by an earlier run would spoil the check that the refused print wrote no file.
    std::filesystem::remove(job);
    office::setLabelJobFile(job.string());
    exec("INSERT INTO orgDepot (DepotID, DepotName, DefaultDepotOut) VALUES (3, 'Salida', -1)");
    auto dlg = open();
    dlg->FechaElaboracion = rt::DateSerial(2025, 3, 5);
    dlg->RecetaNo = "R-2041";
    dlg->Medico = "Dra. Ruiz";
    // Printing runs the same checks as OK. Nothing is filled in yet, so it stops at the expiry
    // date and no job file may appear.
    dlg->cmdPrintLabel->click();
    EXPECT_EQ(lastMessage(), "Fecha de caducidad incorrecta");
    EXPECT_FALSE(std::filesystem::exists(job));
    add(*dlg, 12, 10, "ml", "L-7", rt::DateSerial(2025, 6, 1), "Glicerina");
    fillHeader(*dlg);
    const std::size_t before = messages.count();
    dlg->cmdPrintLabel->click();
    // Set back before the first assertion that could fail, so later tests do not print into this
    // file.
    office::setLabelJobFile("");
    EXPECT_EQ(messages.count(), before) << lastMessage();
    std::ifstream in(job, std::ios::binary);
    const std::string printed{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // The lot is put together from values set above: 03 matches depot 3, 250305 is the preparation
    // date 5 March 2025, and 041 are the last three digits of recipe R-2041.
    EXPECT_NE(printed.find("Lote: 03.250305.041"), std::string::npos) << printed;
    EXPECT_NE(printed.find("Medico: Dra. Ruiz"), std::string::npos);
    EXPECT_NE(printed.find("10 ml GLI"), std::string::npos);
    // The printed file holds ó as the single byte F3 and not as the two bytes of UTF-8, so the
    // expected text is written with that byte and the file is read in binary.
    EXPECT_NE(printed.find("Soluci\xF3n - Oral"), std::string::npos);
    // Printing a label does not accept the dialog.
    EXPECT_TRUE(dlg->Cancelled);
    std::filesystem::remove(job);
}

TEST_F(RecipeProductDialog, QuotesInTheContractNameAndContainerKeyAreData) {
    exec("INSERT INTO orgProject (ProjectID, ProjectName) VALUES (6, 'Contrato O''Hara')");
    exec("INSERT INTO docDocument (DocumentID, ModuleID, ProjectID) VALUES (102, 1083, 6)");
    exec(
        "INSERT INTO docDocumentItem (DocumentItemID, DocumentID, LineNumber, ProductID, Unit, Description) VALUES "
        "(9, 102, 1, 30, 'g', 'Talco fino')");
    // The key CR'E contains an apostrophe and is distinct from the CRE of the seeded Tarro, so
    // just the container added here may be offered for Crema.
    exec(
        "INSERT INTO engRefCombo (ComboID, CboGroupName, ItemData, ItemValue, cboOrder, Custom1, Custom2) VALUES "
        "(9006, 'PXQRecetaFormaFarmaceutica', 2, 'Crema', 2, 'CR''E', NULL), "
        "(9007, 'PXQRecetaEnvase', 3, 'Tarro 50 g', 1, 'CR''E', '1')");
    // Built by hand because the shared helper sets contract C-1. OK is not clicked here, so the
    // dialog is given no record to fill.
    auto dlg = std::make_unique<generation::frmRecetaProductos>();
    dlg->ContractNumber = "Contrato O'Hara";
    ingredients.push_back({30, "Talco", 2, "g", "T-1", 0});
    dlg->askIngredient = [this]() -> std::optional<RecipeIngredientChoice> {
        // Takes from the queue without checking that it is empty, which holds for the single click
        // made here.
        RecipeIngredientChoice c = ingredients.front();
        ingredients.pop_front();
        return c;
    };
    dlg->init();
    dlg->cmdAdd->click();
    EXPECT_EQ(rows(dlg->lvReceta), "ID30-Talco fino:2|g|Talco fino\n");
    dlg->cboFormaFarmaceutica->setListIndex(dlg->cboFormaFarmaceutica->findText(QStringLiteral("Crema")));
    ASSERT_EQ(dlg->cboEnvase->ListCount(), 1);
    EXPECT_EQ(dlg->cboEnvase->List(0).toStdString(), "Tarro 50 g");
    // A name or key that broke the query would show up as an error message or as an empty list, so
    // the silence here belongs to the proof.
    EXPECT_EQ(messages.count(), 0u);
}

}  // namespace
