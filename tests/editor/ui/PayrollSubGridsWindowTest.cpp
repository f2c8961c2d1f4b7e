// A payroll receipt's overtime and disability grids in the editor (the demo invoice module set to
// payroll receipts): rows loaded, added, edited and deleted through the grids, saved with the
// receipt by the window's Save, and the kinds' value lists.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "EditorWindowTest.h"
#include "WindowTestSupport.h"
#include "editor/ui/ucGeneral.h"
#include "platform/engine/Values.h"
#include "platform/ui/UnboundGrid.h"

namespace {

class PayrollWindow : public editortest::EditorWindow {
protected:
    void SetUp() override {
        EditorWindow::SetUp();
        moduleParameter("DocumentTypeID", "63");
        exec(
            "INSERT INTO engRefCombo (CboGroupName, ItemData, ItemValue, cboOrder) VALUES "
            "('PayrollTypeExtraHours', 1, 'Dobles', 1), ('PayrollTypeExtraHours', 2, 'Triples', 2), "
            "('PayrollTypeIncapacity', 1, 'Riesgo de trabajo', 1), ('PayrollTypeIncapacity', 3, 'Maternidad', 2), "
            "('PayrollType', 901, 'P001 Sueldo', 1)");
        // Receipt 7: a live overtime row, one deleted earlier, and a disability.
        exec(
            "INSERT INTO orgPayrollItemHorasExtras (PayrollItemID, DocumentID, Dias, Horas, TipoHoras, MontoUnitario, "
            "Total, DeletedOn) VALUES (1, 7, 1, 2, 'Dobles', 100, 200, NULL), (2, 7, 1, 1, 'Dobles', 50, 50, "
            "'2026-01-01')");
        exec(
            "INSERT INTO orgPayrollItemIncapacidades (PayrollItemID, DocumentID, Dias, TipoIncapacidad, Descuento) "
            "VALUES (5, 7, 2, 3, 300)");
    }
    static ui::UnboundGrid& overtime(editor::ucGeneral& p) {
        return *static_cast<ui::UnboundGrid*>(p.control("jgdItemsHorasExtra"));
    }
    static ui::UnboundGrid& disability(editor::ucGeneral& p) {
        return *static_cast<ui::UnboundGrid*>(p.control("jgdItemsIncapacidades"));
    }
    static rt::Variant at(ui::UnboundGrid& g, int row, const char* key) {
        return g.value(row, g.columnIndex(QString::fromUtf8(key)));
    }
    static void put(ui::UnboundGrid& g, const char* key, const rt::Variant& v) {
        g.setValue(g.columnIndex(QString::fromUtf8(key)), v);
    }
    // A row typed into the grid's new-row line and handed over.
    static void addRow(ui::UnboundGrid& g, const std::vector<std::pair<const char*, rt::Variant>>& cells) {
        g.setRow(g.ItemCount() + 1);
        for (const auto& [key, v] : cells) put(g, key, v);
        g.Update();
    }
    static std::vector<std::string> shownTexts(ui::UnboundGrid& g, const char* key) {
        std::vector<std::string> out;
        const ui::GridColumn& c = g.column(g.columnIndex(QString::fromUtf8(key)));
        for (int i = 0; i < c.valueListCount(); ++i)
            out.push_back(engine::textOf(c.valueListValue(i)) + "=" + c.valueListText(i).toStdString());
        return out;
    }
};

TEST_F(PayrollWindow, ANewReceiptShowsEmptyGridsAndAStoredOneItsLiveRows) {
    editor::ucGeneral& fresh = open(0);
    EXPECT_EQ(overtime(fresh).ItemCount(), 0);
    EXPECT_EQ(disability(fresh).ItemCount(), 0);
    messages.queueAnswer(ui::MsgResult::No);
    closeWindow(*current());

    editor::ucGeneral& p = open(7);
    ASSERT_EQ(overtime(p).ItemCount(), 1);
    EXPECT_EQ(engine::textOf(at(overtime(p), 1, "TipoHoras")), "Dobles");
    EXPECT_DOUBLE_EQ(engine::toNumber(at(overtime(p), 1, "Total")), 200);
    ASSERT_EQ(disability(p).ItemCount(), 1);
    EXPECT_EQ(engine::toId(at(disability(p), 1, "TipoIncapacidad")), 3);
    // The main grid's payroll columns and the payroll types.
    EXPECT_TRUE(p.grid().columnByKey("Exento")->Visible());
    EXPECT_TRUE(p.grid().columnByKey("Gravado")->Visible());
    EXPECT_TRUE(p.grid().columnByKey("PayrollType")->Visible());
    EXPECT_FALSE(p.grid().columnByKey("PayrollTypeID")->Visible());
    ASSERT_TRUE(p.payroll().PayrollTypes);
    EXPECT_EQ(p.payroll().PayrollTypes->Item(rt::Variant("ID901"))->TypeName, "P001 Sueldo");
    // Overtime kinds store their text, disabilities their code; a second load shows each once.
    p.LoadData();
    EXPECT_EQ(shownTexts(overtime(p), "TipoHoras"), (std::vector<std::string>{"Dobles=Dobles", "Triples=Triples"}));
    EXPECT_EQ(shownTexts(disability(p), "TipoIncapacidad"),
              (std::vector<std::string>{"1=Riesgo de trabajo", "3=Maternidad"}));
    EXPECT_EQ(overtime(p).ItemCount(), 1);
    // A row beyond the list shows empty.
    EXPECT_TRUE(p.payroll().RowToShow(editor::PayrollSubGrids::Overtime, {"Total"}, 9).at(0).isEmpty());
}

TEST_F(PayrollWindow, RowsAddedEditedAndDeletedAreSavedWithTheReceipt) {
    editor::ucGeneral& p = open(7);
    hideCfdiReceiverFields(p);
    ui::UnboundGrid& ot = overtime(p);
    // A new overtime row typed into the new-row line.
    addRow(ot, {{"Dias", rt::Variant(2.0)},
                {"Horas", rt::Variant(3.0)},
                {"TipoHoras", rt::Variant("Triples")},
                {"MontoUnitario", rt::Variant(10.0)}});
    ASSERT_EQ(ot.ItemCount(), 2);
    // The stored row edited.
    ot.setRow(1);
    put(ot, "Horas", rt::Variant(4.0));
    ot.Update();
    // A row added and deleted again before the save writes nothing.
    ui::UnboundGrid& dis = disability(p);
    addRow(dis, {{"Dias", rt::Variant(1.5)}, {"TipoIncapacidad", rt::Variant(1)}});
    ASSERT_EQ(dis.ItemCount(), 2);
    dis.setRow(2);
    messages.queueAnswer(ui::MsgResult::Yes);
    dis.Delete();
    // The stored disability deleted.
    dis.setRow(1);
    messages.queueAnswer(ui::MsgResult::Yes);
    dis.Delete();
    EXPECT_EQ(dis.ItemCount(), 0);

    ASSERT_FALSE(saveWindow()) << (messages.count() ? messages.last().text : std::string());
    EXPECT_EQ(value("SELECT COUNT(*) FROM orgPayrollItemHorasExtras WHERE DocumentID = 7 AND DeletedOn Is Null"), "2");
    EXPECT_EQ(value("SELECT Horas FROM orgPayrollItemHorasExtras WHERE PayrollItemID = 1"), "4");
    EXPECT_EQ(value("SELECT Dias || ':' || TipoHoras || ':' || CreatedBy || ':' || (CreatedOn IS NOT NULL) FROM "
                    "orgPayrollItemHorasExtras WHERE DocumentID = 7 AND PayrollItemID > 2"),
              "2:Triples:1:-1");
    // The stored disability stays, stamped and taken from the receipt; the other never reached the table.
    EXPECT_EQ(value("SELECT COUNT(*) FROM orgPayrollItemIncapacidades"), "1");
    EXPECT_EQ(value("SELECT IFNULL(DocumentID, 0) || ':' || (DeletedOn IS NOT NULL) || ':' || DeletedBy FROM "
                    "orgPayrollItemIncapacidades WHERE PayrollItemID = 5"),
              "0:-1:1");
    EXPECT_TRUE(p.payroll().IncapacidadesDeleted().Count() == 0);
    // A second save writes no deletion again.
    exec("UPDATE orgPayrollItemIncapacidades SET DeletedBy = 77 WHERE PayrollItemID = 5");
    ASSERT_FALSE(saveWindow());
    EXPECT_EQ(value("SELECT DeletedBy FROM orgPayrollItemIncapacidades WHERE PayrollItemID = 5"), "77");
    EXPECT_EQ(value("SELECT COUNT(*) FROM orgPayrollItemHorasExtras"), "3");

    // Reopened: the live rows only.
    closeWindow(*current());
    editor::ucGeneral& again = open(7);
    EXPECT_EQ(overtime(again).ItemCount(), 2);
    EXPECT_EQ(disability(again).ItemCount(), 0);
}

TEST_F(PayrollWindow, AFailingPayrollSaveRollsTheWholeSaveBack) {
    editor::ucGeneral& p = open(7);
    hideCfdiReceiverFields(p);
    ui::UnboundGrid& ot = overtime(p);
    addRow(ot, {{"Dias", rt::Variant(1.0)}});
    exec("UPDATE docDocument SET Total = 1 WHERE DocumentID = 7");
    exec("DROP TABLE orgPayrollItemIncapacidades");
    EXPECT_TRUE(saveWindow());
    EXPECT_EQ(value("SELECT Total FROM docDocument WHERE DocumentID = 7"), "1");
    EXPECT_EQ(value("SELECT COUNT(*) FROM orgPayrollItemHorasExtras"), "2");
    // The row added keeps its new state: a later save inserts it.
    EXPECT_EQ(p.payroll().HorasExtras().Item(rt::Variant(2))->PayrollItemID, 0);
}

TEST_F(PayrollWindow, AnotherDocumentTypeWritesNoPayrollRow) {
    moduleParameter("DocumentTypeID", "5");
    editor::ucGeneral& p = open(7);
    hideCfdiReceiverFields(p);
    std::string key = "IDNew";
    p.payroll().HorasExtras().Add(key)->Dias = 1;
    ASSERT_FALSE(saveWindow()) << (messages.count() ? messages.last().text : std::string());
    EXPECT_EQ(value("SELECT COUNT(*) FROM orgPayrollItemHorasExtras"), "2");
}

}  // namespace
