// The catalogue statement grammar and the applier, on a small database holding only the
// catalogue tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CatalogueApplier.h"
#include "platform/engine/DataLayer.h"
#include "runtime/Error.h"

using platform::db::CatalogueStatement;
using platform::db::CatalogueValue;
using platform::db::ParseCatalogueStatement;

namespace {

const char* kPrintDocPopup =
    "Table=engRibbonControl WHERE ProductID={ProductID} AND ModuleID={ModuleID} AND ControlExecute='PrintDocPopup'  AND "
    "SystemButton<>0 AND SystemButtonParentID = {Control18}, {Control19}=ControlID, ProductID={ProductID}, "
    "ModuleID={ModuleID}, ControlCaption=Imprimir, ControlExecute=PrintDocPopup, SystemButton=-1,  SystemButtonParentID = "
    "{Control18}, QuickAccessShow=0,  SystemButtonOrder = 0, ControlDescription=Selecciona una impresora número de copias "
    "y otras opciones de impresión antes de imprimir, IconFile=PrintMenuPopUp.ico";

}  // namespace

TEST(CatalogueStatementParse, SplitsConditionBindingAndItems) {
    const CatalogueStatement st = ParseCatalogueStatement(kPrintDocPopup);
    EXPECT_EQ(st.table, "engRibbonControl");
    ASSERT_EQ(st.condition.size(), 5u);
    EXPECT_EQ(st.condition[2].column, "ControlExecute");
    EXPECT_EQ(st.condition[2].value.kind, CatalogueValue::Kind::Text);
    EXPECT_EQ(st.condition[2].value.text, "PrintDocPopup");
    EXPECT_TRUE(st.condition[3].notEqual);
    EXPECT_EQ(st.condition[3].value.kind, CatalogueValue::Kind::Number);
    EXPECT_EQ(st.condition[3].value.text, "0");
    EXPECT_EQ(st.condition[4].value.kind, CatalogueValue::Kind::Variable);
    EXPECT_EQ(st.condition[4].value.text, "Control18");
    EXPECT_EQ(st.bindVariable, "Control19");
    ASSERT_EQ(st.items.size(), 10u);
    EXPECT_EQ(st.items[5].column, "SystemButtonParentID");
    EXPECT_EQ(st.items[5].value.kind, CatalogueValue::Kind::Variable);
    EXPECT_EQ(st.items[5].value.text, "Control18");
    EXPECT_EQ(st.items[7].column, "SystemButtonOrder");
    EXPECT_EQ(st.items[7].value.text, "0");
    EXPECT_EQ(st.items[8].value.text,
              "Selecciona una impresora número de copias y otras opciones de impresión antes de imprimir");
}

TEST(CatalogueStatementParse, ValuesAreTakenAsWritten) {
    struct Case {
        const char* statement;
        const char* column;
        const char* value;
    };
    const Case cases[] = {
        {"Table=engRibbonControl WHERE ProductID={ProductID}, ControlCaption=&Guardar && Cerrar", "ControlCaption",
         "&Guardar && Cerrar"},
        {"Table=engRibbonControl WHERE ProductID={ProductID}, ControlCaption=Editar,  IconFile=", "IconFile", ""},
        {"Table=engModuleParameter WHERE ModuleID={ModuleID} AND ParameterKey='AlwaysDeliver', "
         "ParameterCaption=Marcar partida como 'Entregar', Value=0",
         "ParameterCaption", "Marcar partida como 'Entregar'"},
        {"Table=engModuleParameter WHERE ModuleID={ModuleID}, Value=1'); DROP TABLE engModule; --", "Value",
         "1'); DROP TABLE engModule; --"},
        {"Table=engModuleParameter WHERE ModuleID={ModuleID}, Value=x=y", "Value", "x=y"},
        {"Table=engModuleParameter WHERE ModuleID={ModuleID}, Value={ModuleID} y", "Value", "{ModuleID} y"},
    };
    for (const Case& c : cases) {
        const CatalogueStatement st = ParseCatalogueStatement(c.statement);
        bool found = false;
        for (const auto& it : st.items)
            if (it.column == c.column) {
                found = true;
                EXPECT_EQ(it.value.kind, CatalogueValue::Kind::Text) << c.statement;
                EXPECT_EQ(it.value.text, c.value) << c.statement;
            }
        EXPECT_TRUE(found) << c.statement;
    }
    // A doubled quote inside a quoted condition text is one quote.
    const CatalogueStatement q =
        ParseCatalogueStatement("Table=engModuleParameter WHERE ParameterKey='O''Brien', Value=1");
    EXPECT_EQ(q.condition[0].value.text, "O'Brien");
}

TEST(CatalogueStatementParse, RefusesWhatDoesNotFitAndNamesTheStatement) {
    const char* refused[] = {
        "Table=engModule WHERE ModuleID=1, ModuleName=x",
        "Table=engModuleParameter ModuleID={ModuleID}, Value=1",
        "Tabla=engModuleParameter WHERE ModuleID={ModuleID}, Value=1",
        "Table=engModuleParameter WHERE ModuleID={ModuleID} OR 1=1, Value=1",
        "Table=engModuleParameter WHERE ModuleID={ModuleID}; DROP TABLE engModule, Value=1",
        "Table=engModuleParameter WHERE ModuleID=(SELECT 1), Value=1",
        "Table=engModuleParameter WHERE ModuleID=abc, Value=1",
        "Table=engModuleParameter WHERE ModuleID={ModuleID} AND, Value=1",
        "Table=engModuleParameter WHERE ModuleID={ModuleID} AND ParameterKey LIKE 'a', Value=1",
        "Table=engModuleParameter WHERE ParameterKey='abc, Value=1",
        "Table=engModuleParameter WHERE {ModuleID}=ModuleID, Value=1",
        "Table=engModuleParameter WHERE ModuleID={ModuleID}",
        "Table=engModuleParameter WHERE ModuleID={ModuleID}, Value",
        "Table=engModuleParameter WHERE ModuleID={ModuleID}, , Value=1",
        "Table=engModuleParameter WHERE ModuleID={ModuleID}, Value=1,",
        "Table=engModuleParameter WHERE ModuleID={ModuleID}, [Value]=1",
        "Table=engModuleParameter WHERE ModuleID={ModuleID}, Value=1, value=2",
        "Table=engModuleParameter WHERE ModuleID={ModuleID}, Value=1, {X}=ModuleParameterID",
        "Table=engRibbonTab WHERE ModuleID={ModuleID}, {Tab1}=ControlID, TabOrder=0",
        "Table=engRibbonTab WHERE ModuleID={ModuleID}, {ModuleID}=RibbonTabID, TabOrder=0",
        "Table=engRibbonTab WHERE ModuleID={ModuleID}, {Tab1}=RibbonTabID",
        "Table=engRibbonTab WHERE ModuleID={ModuleID}, Tab Order=0",
    };
    for (const char* s : refused) {
        try {
            ParseCatalogueStatement(s);
            ADD_FAILURE() << "accepted: " << s;
        } catch (const rt::Error& e) {
            EXPECT_EQ(e.number(), platform::db::CatalogueStatementError) << s;
            EXPECT_NE(e.description().find(s), std::string::npos) << e.description();
        }
    }
}

TEST(CatalogueKeyColumn, KnowsTheCatalogueTables) {
    EXPECT_EQ(platform::db::CatalogueKeyColumn("engRibbonControl"), "ControlID");
    EXPECT_EQ(platform::db::CatalogueKeyColumn("engRibbonMenuItem"), "RibbonMenuItemID");
    EXPECT_EQ(platform::db::CatalogueKeyColumn("engModuleParameter"), "ModuleParameterID");
    EXPECT_EQ(platform::db::CatalogueKeyColumn("engModule"), "");
}
