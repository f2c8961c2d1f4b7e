// Locked documents in the invoices' window (offscreen, demo invoice 6: 20 x 235 and 100 x 14.5
// with IVA 16 %, total 7,134; the cancelled counter sale 9): a stamped invoice, one in a closed
// accounting period and a cancelled one. Their grids take no edit and add no line, their line
// buttons are disabled, and a save keeps their lines and totals whatever reaches it.
#include <gtest/gtest.h>

#include <QTest>
#include <vector>

#include "EditorWindowTest.h"
#include "host/ExecuteFunction.h"
#include "model/clsDocumentItem.h"
#include "model/clsDocumentItems.h"
#include "platform/ui/ScriptControls.h"
#include "platform/ui/UnboundGrid.h"

namespace {

using windowtest::kInvoices;

class LockedDocumentWindow : public editortest::EditorWindow {
protected:
    void SetUp() override {
        EditorWindow::SetUp();
        // The company issues CFDi: its stamped documents lock.
        exec("UPDATE orgBusinessEntityCFD SET CFDIBusinessEntityID = 1 WHERE BusinessEntityID = 1");
    }
    // Types into a grid cell as a person does ("[1].Quantity", "[new].ProductKey"); the
    // script's refusal, empty when the grid took the value.
    std::string type(const std::string& cell, const std::string& text) {
        try {
            ui::enterScriptValue(current()->widget(), *ui::parseControlName("ucGeneral.jgdItems" + cell), text);
        } catch (const ui::ScriptError& e) {
            return e.what();
        }
        return {};
    }
    // Total, live lines and their quantities as stored.
    std::string stored(std::int32_t id) {
        return value(
            "SELECT Total || ':' || (SELECT COUNT(*) FROM docDocumentItem i WHERE i.DocumentID = d.DocumentID AND "
            "i.DeletedOn Is Null) || ':' || (SELECT SUM(Quantity) FROM docDocumentItem i WHERE i.DocumentID = "
            "d.DocumentID AND i.DeletedOn Is Null) FROM docDocument d WHERE DocumentID = ?",
            {rt::Variant(id)});
    }
    // What reaches the save without the grid: the first line changed and a line added in memory.
    static void changeLinesInMemory(editor::ucGeneral& p) {
        auto& lines = p.items().DocumentItems();
        const auto first = *lines.begin();
        first->Quantity = 30;
        first->Total = 30 * first->UnitPrice;
        std::string key = "IDNew";
        auto added = lines.Add(key, 0);
        added->ProductID = 6;
        added->Description = "Cemento gris 50 kg";
        added->Quantity = 1;
        added->UnitPrice = 235;
        added->Total = 235;
        p.grid().setItemCount(p.items().count());
    }
    static bool gridLocked(editor::ucGeneral& p) {
        const ui::UnboundGrid& g = p.grid();
        return !g.AllowEdit() && !g.AllowAddNew() && !g.AllowDelete();
    }
};

TEST_F(LockedDocumentWindow, LockedGridsRefuseTypingAndTheSaveKeepsLinesAndTotals) {
    struct Case {
        const char* what;
        std::int32_t id;
        std::vector<const char*> setup;
        const char* caption;
    };
    const Case cases[] = {
        {"stamped",
         6,
         {"UPDATE docDocumentCFD SET CFDStatusID = 3, CFDCadenaOriginal = '||1.1|', CFDIFolioFiscal = 'UUID-6', "
          "CFDFileXML='/cfdi/prueba.xml', CFDISelloDigitalSAT='sello-sat' WHERE DocumentID = 6"},
         "General - ¡Documento Timbrado!"},
        {"stamp pending",
         6,
         {"UPDATE docDocumentCFD SET CFDStatusID = 2, CFDSentXML = '<cfdi:Comprobante/>' WHERE DocumentID = 6"},
         "General - ¡Timbre pendiente!"},
        {"closed accounting period",
         6,
         {"INSERT INTO accPoliza (DocumentID, Ejercicio, Periodo) VALUES (6, 2024, 3)",
          "INSERT INTO accPeriodoCerrado (Ejercicio, Periodo) VALUES (2024, 3)"},
         "General - ¡Documento bloqueado (Contabilidad cerrada para este periodo)!"},
        {"cancelled", 9, {}, "General - ¡No tiene permiso para editar!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        for (const char* sql : c.setup) exec(sql);
        const std::string before = stored(c.id);
        editor::ucGeneral& p = open(c.id);
        hideCfdiReceiverFields(p);
        EXPECT_EQ(text(p, "lblTitleGeneral"), c.caption);
        EXPECT_TRUE(gridLocked(p));
        EXPECT_EQ(type("[1].Quantity", "30"), "Control de solo lectura: ucGeneral.jgdItems[1].Quantity");
        EXPECT_EQ(type("[new].ProductKey", "CEM-50"), "Control de solo lectura: ucGeneral.jgdItems[new].ProductKey");
        EXPECT_EQ(p.items().count(), c.id == 6 ? 2 : 1);
        changeLinesInMemory(p);
        messages.clear();
        ASSERT_FALSE(saveWindow());
        EXPECT_EQ(stored(c.id), before);
    }
}

TEST_F(LockedDocumentWindow, AStampedInvoiceStillSavesItsEditableHeader) {
    exec(
        "UPDATE docDocumentCFD SET CFDStatusID = 3, CFDResponseValue = 'ok', CFDIFolioFiscal = 'UUID-6', "
        "CFDFileXML='/cfdi/prueba.xml', CFDISelloDigitalSAT='sello-sat' WHERE DocumentID = 6");
    const std::string before = stored(6);
    editor::ucGeneral& p = open(6);
    hideCfdiReceiverFields(p);
    qobject_cast<QLineEdit*>(p.control("txtTitle"))->setText(QStringLiteral("Obra Cumbres II"));
    changeLinesInMemory(p);
    ASSERT_FALSE(saveWindow());
    EXPECT_EQ(value("SELECT Title FROM docDocument WHERE DocumentID = 6"), "Obra Cumbres II");
    EXPECT_EQ(stored(6), before);
    // The stamp stays: a changed header does not reset it.
    EXPECT_EQ(value("SELECT CFDStatusID || ':' || CFDResponseValue FROM docDocumentCFD WHERE DocumentID = 6"), "3:ok");
}

TEST_F(LockedDocumentWindow, StampedAfterTheWindowOpenedTheSaveStillKeepsTheLines) {
    const std::string before = stored(6);
    editor::ucGeneral& p = open(6);
    hideCfdiReceiverFields(p);
    EXPECT_FALSE(gridLocked(p));
    exec(
        "UPDATE docDocumentCFD SET CFDStatusID = 3, CFDIFolioFiscal = 'UUID-6', CFDFileXML='/cfdi/prueba.xml', "
        "CFDISelloDigitalSAT='sello-sat' WHERE DocumentID = 6");  // another user stamped it
    changeLinesInMemory(p);
    ASSERT_FALSE(saveWindow());
    EXPECT_EQ(stored(6), before);
}

TEST_F(LockedDocumentWindow, ACopyOfAStampedInvoiceSavesItsLines) {
    exec(
        "UPDATE docDocumentCFD SET CFDStatusID = 3, CFDIFolioFiscal = 'UUID-6', CFDFileXML='/cfdi/prueba.xml', "
        "CFDISelloDigitalSAT='sello-sat' WHERE DocumentID = 6");
    editor::ucGeneral& p = open(6);
    hideCfdiReceiverFields(p);
    std::int32_t module = kInvoices;
    document::ExecuteFunction(current(), "CopyToNewItem", module);
    ASSERT_EQ(current()->ID, 0);
    EXPECT_FALSE(gridLocked(p));
    ASSERT_FALSE(saveWindow());
    const std::int32_t copy = current()->ID;
    ASSERT_GT(copy, 11);
    changeLinesInMemory(p);
    ASSERT_FALSE(saveWindow());
    EXPECT_EQ(
        value("SELECT COUNT(*) || ':' || SUM(Quantity) FROM docDocumentItem WHERE DeletedOn Is Null AND DocumentID = ?",
              {rt::Variant(copy)}),
        "3:131.0");
}

TEST_F(LockedDocumentWindow, TheLineButtonsOfALockedGridDoNothing) {
    exec(
        "UPDATE docDocumentCFD SET CFDStatusID = 3, CFDIFolioFiscal = 'UUID-6', CFDFileXML='/cfdi/prueba.xml', "
        "CFDISelloDigitalSAT='sello-sat' WHERE DocumentID = 6");
    editor::ucGeneral& p = open(6);
    ui::UnboundGrid& g = p.grid();
    const int column = g.columnIndex(QStringLiteral("Addenda"));
    g.columnByKey(QStringLiteral("Addenda"))->setVisible(true);
    int clicks = 0;
    QObject::disconnect(&g, &ui::UnboundGrid::ButtonClick, nullptr, nullptr);  // no addenda dialog here
    QObject::connect(&g, &ui::UnboundGrid::ButtonClick, [&clicks](int) { ++clicks; });
    const QRect cell = g.visualRect(g.model()->index(0, column - 1));
    QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(clicks, 0);
    // Unlocked for a copy, the grid takes edits and the button answers again.
    p.UnlockFields();
    EXPECT_TRUE(g.AllowEdit() && g.AllowAddNew() && g.AllowDelete());
    QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(clicks, 1);
}

TEST_F(LockedDocumentWindow, TheSaveOfACancelledDocumentTellsTheUser) {
    editor::ucGeneral& p = open(9);
    hideCfdiReceiverFields(p);
    messages.clear();
    ASSERT_FALSE(saveWindow());
    ASSERT_GT(messages.count(), 0u);
    EXPECT_EQ(messages.last().text, "El documento está cancelado: no se guardó ningún cambio.");
    EXPECT_EQ(messages.last().title, "Guardar");
}

// Ctrl+Enter saves and closes as the ribbon's "Guardar y cerrar" does: on a cancelled document it
// is refused the same way, and the window stays open.
TEST_F(LockedDocumentWindow, CtrlEnterOnACancelledDocumentIsRefusedAndTheWindowStays) {
    open(9);
    const std::string before = stored(9);
    messages.clear();
    QTest::keyClick(current()->widget(), Qt::Key_Return, Qt::ControlModifier);
    QApplication::processEvents();
    ASSERT_GT(messages.count(), 0u);
    EXPECT_EQ(messages.last().text, "El documento está cancelado: no se guardó ningún cambio.");
    EXPECT_TRUE(current()->widget()->isVisible());
    EXPECT_EQ(stored(9), before);
}

}  // namespace
