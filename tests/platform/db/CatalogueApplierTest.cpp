// The catalogue statement grammar and the applier, on a small database holding only the
// catalogue tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/db/CatalogueApplier.h"
#include "platform/engine/DataLayer.h"
#include "runtime/Error.h"

using platform::db::CatalogueStatement;
using platform::db::CatalogueValue;
using platform::db::ParseCatalogueStatement;

namespace {

// A full statement with the irregular spacing that the parser must accept: doubled blanks, and
// equals signs with and without blanks around them. Commas separate its parts. The first part
// holds the table and the condition, the second binds {Control19} to the row's key, and the rest
// are the column values to write.
const char* kPrintDocPopup =
    "Table=engRibbonControl WHERE ProductID={ProductID} AND ModuleID={ModuleID} AND ControlExecute='PrintDocPopup'  "
    "AND "
    "SystemButton<>0 AND SystemButtonParentID = {Control18}, {Control19}=ControlID, ProductID={ProductID}, "
    "ModuleID={ModuleID}, ControlCaption=Imprimir, ControlExecute=PrintDocPopup, SystemButton=-1,  "
    "SystemButtonParentID = "
    "{Control18}, QuickAccessShow=0,  SystemButtonOrder = 0, ControlDescription=Selecciona una impresora número de "
    "copias "
    "y otras opciones de impresión antes de imprimir, IconFile=PrintMenuPopUp.ico";

}  // namespace

// Checks the parts by position. The condition has five comparisons joined by AND, and the ten
// items start after the binding, which is kept apart in bindVariable and not counted among them.
// So items[0] is ProductID, items[5] is SystemButtonParentID and items[8] is the long description.
TEST(CatalogueStatementParse, SplitsConditionBindingAndItems) {
    const CatalogueStatement st = ParseCatalogueStatement(kPrintDocPopup);
    EXPECT_EQ(st.table, "engRibbonControl");
    // The size checks stop the test on a mismatch, since the lines after them index into the
    // vector.
    ASSERT_EQ(st.condition.size(), 5u);
    EXPECT_EQ(st.condition[2].column, "ControlExecute");
    EXPECT_EQ(st.condition[2].value.kind, CatalogueValue::Kind::Text);
    // The quotes around a condition text mark its kind and are not part of the value.
    EXPECT_EQ(st.condition[2].value.text, "PrintDocPopup");
    EXPECT_TRUE(st.condition[3].notEqual);
    EXPECT_EQ(st.condition[3].value.kind, CatalogueValue::Kind::Number);
    // A number keeps its written form as text beside its kind; nothing is converted at this stage.
    EXPECT_EQ(st.condition[3].value.text, "0");
    EXPECT_EQ(st.condition[4].value.kind, CatalogueValue::Kind::Variable);
    // The name is stored without its braces, the same form that bindVariable uses.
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

// An item's value is the text after its first equals sign up to the next comma, so "Value=x=y"
// gives "x=y". Quotes, semicolons and ampersands have no meaning there. Braces make a variable
// when they enclose the whole value, so "{ModuleID} y" stays plain text, and an empty value is
// kept as an empty text.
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
        // Without this flag a statement whose column was lost in parsing would pass, as the loop
        // would have nothing to compare.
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
    // Doubling applies to quoted condition texts. Item values are not quoted, so a quote there is
    // an ordinary character.
    EXPECT_EQ(q.condition[0].value.text, "O'Brien");
}

TEST(CatalogueStatementParse, RefusesWhatDoesNotFitAndNamesTheStatement) {
    // Variations on the accepted form: a table outside the catalogue, a missing WHERE, joins other
    // than AND, operators and values the grammar lacks, an unclosed quote, empty parts, and a
    // binding that is misplaced or names a column other than the table's key. "Value=1, value=2"
    // is in the list because column names that differ in case alone count as the same column.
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
            // Reached when the parser returns normally, which is the failure here. An exception of
            // another type is not caught and fails the test too.
            ADD_FAILURE() << "accepted: " << s;
        } catch (const rt::Error& e) {
            EXPECT_EQ(e.number(), platform::db::CatalogueStatementError) << s;
            // The message must quote the full statement, so that whoever maintains a long
            // catalogue can find the entry at fault.
            EXPECT_NE(e.description().find(s), std::string::npos) << e.description();
        }
    }
}

// Each catalogue table has one key column, the one a binding may name. A table outside the
// catalogue gives an empty string and no error, so callers have to check for it.
TEST(CatalogueKeyColumn, KnowsTheCatalogueTables) {
    EXPECT_EQ(platform::db::CatalogueKeyColumn("engRibbonControl"), "ControlID");
    EXPECT_EQ(platform::db::CatalogueKeyColumn("engRibbonMenuItem"), "RibbonMenuItemID");
    EXPECT_EQ(platform::db::CatalogueKeyColumn("engModuleParameter"), "ModuleParameterID");
    EXPECT_EQ(platform::db::CatalogueKeyColumn("engModule"), "");
}

// ---- Applying statements to a database with the suite's schema ------------------------------

#include "platform/db/Migrations.h"
#include "platform/engine/Recordset.h"
#include "support/CatalogueDump.h"

namespace {

using platform::db::ApplyCatalogue;

// A tab, a group, a control placed in it and a parameter: the shapes of the module's catalogue.
const std::vector<std::string> kSmallCatalogue = {
    "Table=engRibbonControl WHERE ProductID={ProductID} AND ModuleID={ModuleID} AND ControlExecute='OpenSummary', "
    "{Control4}=ControlID, ProductID={ProductID}, ModuleID={ModuleID}, ControlCaption=Resumen, "
    "ControlExecute=OpenSummary, IconFile=Summary.ico",
    "Table=engRibbonTab WHERE ProductID={ProductID} AND ModuleID={ModuleID}, {Tab1}=RibbonTabID, "
    "ProductID={ProductID}, "
    "ModuleID={ModuleID}, TabCaption=General, TabOrder=0",
    "Table=engRibbonGroup WHERE RibbonTabID={Tab1} AND GroupOrder=1, {Group2}=RibbonGroupID, RibbonTabID={Tab1}, "
    "GroupCaption=Mostrar, GroupOrder=1, ShowOptionButton=0",
    "Table=engRibbonMenu WHERE RibbonGroupID={Group2} AND ControlOrder=0, {Menu6}=RibbonMenuID, "
    "RibbonGroupID={Group2}, "
    "ControlID={Control4}, ControlOrder=0, ControlType=1",
    "Table=engModuleParameter WHERE ModuleID={ModuleID} AND ParameterKey='FolioMandatory', ModuleID={ModuleID}, "
    "Section=Folio, ParameterKey=FolioMandatory, Hide=-1, ParameterCaption=Folio Obligatorio, Value=0",
};

// Gives each test its own database with the schema applied and a text dump of the catalogue tables
// taken before anything is added. Comparing a later dump with that baseline shows whether a
// refused or rolled back application left anything behind.
class CatalogueApplyTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A SQLite database in memory belongs to its connection and disappears with it, so tests
        // cannot see each other's rows.
        db = engine::DataLayer::open(":memory:");
        platform::db::applyMigrations(db->nativeHandle());
        // Taken after the migrations, so that rows the schema itself may add are part of the
        // baseline and not mistaken for a test's.
        baseline = dump();
    }

    // Every row of the catalogue tables, as text.
    std::string dump() { return testsupport::dumpCatalogueTables(*db); }

    // Results come back as text, which is why counts are compared with "1" and not 1.
    std::string scalar(const std::string& sql, const engine::Params& params = {}) {
        return db->ExecuteScalar(sql, params).toString();
    }

    std::shared_ptr<engine::DataLayer> db;
    std::string baseline;  // the catalogue tables as the schema leaves them
};

}  // namespace

// The statements depend on their order. The first binds {Control4}, the second {Tab1} and the
// third {Group2}, and the fourth uses the control and the group to place one in the other. The
// test follows the same chain through the stored rows, from tab to group to menu entry.
TEST_F(CatalogueApplyTest, CreatesRowsAndBindsTheirKeys) {
    // 7 and 1001 become {ProductID} and {ModuleID}, the two variables that no statement binds.
    const auto result = ApplyCatalogue(*db, kSmallCatalogue, 7, 1001);
    EXPECT_EQ(result.inserted, 5);
    const std::string control =
        scalar("SELECT ControlID FROM engRibbonControl WHERE ModuleID = 1001 AND ProductID = 7");
    const std::string tab = scalar("SELECT RibbonTabID FROM engRibbonTab WHERE ModuleID = 1001");
    const std::string group =
        scalar("SELECT RibbonGroupID FROM engRibbonGroup WHERE RibbonTabID = ?", {rt::Variant(tab)});
    // Without a group the next lookup would return nothing, and could then match a control that
    // was missing as well.
    EXPECT_FALSE(group.empty());
    EXPECT_EQ(scalar("SELECT ControlID FROM engRibbonMenu WHERE RibbonGroupID = ?", {rt::Variant(group)}), control);
    EXPECT_EQ(scalar("SELECT Value FROM engModuleParameter WHERE ModuleID = 1001 AND ParameterKey = 'FolioMandatory'"),
              "0");
    EXPECT_EQ(scalar("SELECT Count(*) FROM engModuleParameter WHERE ModuleID = 1001 AND Hide = -1"), "1");
    EXPECT_EQ(scalar("SELECT TabCaption FROM engRibbonTab WHERE ModuleID = 1001"), "General");
}

// On a second run every condition finds the row made by the first, so the five statements count as
// unchanged. The dumps are compared too, because the counters are the applier's own report and the
// rows are the proof.
TEST_F(CatalogueApplyTest, SecondApplicationChangesNothing) {
    ApplyCatalogue(*db, kSmallCatalogue, 7, 1001);
    const std::string before = dump();
    const auto again = ApplyCatalogue(*db, kSmallCatalogue, 7, 1001);
    EXPECT_EQ(again.inserted, 0);
    EXPECT_EQ(again.updated, 0);
    EXPECT_EQ(again.unchanged, 5);
    EXPECT_EQ(dump(), before);
    // Another module gets rows of its own.
    EXPECT_EQ(ApplyCatalogue(*db, kSmallCatalogue, 7, 1002).inserted, 5);
    EXPECT_EQ(scalar("SELECT Count(*) FROM engRibbonTab WHERE ModuleID IN (1001, 1002)"), "2");
}

TEST_F(CatalogueApplyTest, ExistingParameterValueIsKeptAndCaptionsRefreshed) {
    // This row has the module and key that the fifth statement looks for, but differs from it in
    // the other columns, so it shows which of them an update touches.
    db->ExecuteNonQuery(
        "INSERT INTO engModuleParameter (ModuleID, Section, ParameterKey, Hide, ParameterCaption, Value) "
        "VALUES (1001, 'Vieja', 'FolioMandatory', 0, 'Texto viejo', '1')");
    ApplyCatalogue(*db, kSmallCatalogue, 7, 1001);
    EXPECT_EQ(scalar("SELECT Count(*) FROM engModuleParameter WHERE ModuleID = 1001"), "1");
    // The catalogue says 0, but the value already stored wins; overwriting it would undo a setting
    // on every upgrade.
    EXPECT_EQ(scalar("SELECT Value FROM engModuleParameter WHERE ModuleID = 1001"), "1");
    // Flags are the administrator's.
    EXPECT_EQ(scalar("SELECT Count(*) FROM engModuleParameter WHERE ModuleID = 1001 AND Hide = 0"), "1");
    // Caption and section are descriptive text, so they follow the catalogue.
    EXPECT_EQ(scalar("SELECT ParameterCaption FROM engModuleParameter WHERE ModuleID = 1001"), "Folio Obligatorio");
    EXPECT_EQ(scalar("SELECT Section FROM engModuleParameter WHERE ModuleID = 1001"), "Folio");
}

TEST_F(CatalogueApplyTest, RefusedStatementWritesNothing) {
    struct Case {
        std::string statement;
        const char* reason;
    };
    // The first statement fails in the grammar. The others parse and fail later: on a column the
    // table lacks, on a variable that nothing has bound, and on a text given for a numeric column.
    const Case cases[] = {
        {"Table=engModuleParameter WHERE ModuleID={ModuleID} OR 1=1, Value=1", "AND"},
        {"Table=engModuleParameter WHERE ModuleID={ModuleID} AND ParameterKey='X', NoSuchColumn=1", "NoSuchColumn"},
        {"Table=engModuleParameter WHERE ModuleID={ModuleID} AND ParameterKey='X', ModuleID={Menu99}", "{Menu99}"},
        {"Table=engRibbonMenu WHERE RibbonGroupID={Group2} AND ControlOrder=9, ControlOrder=nueve", "nueve"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> statements = kSmallCatalogue;
        // The bad statement goes last, after five good ones, so there are rows to take back and
        // the position in the message is 6, counted from 1.
        statements.push_back(c.statement);
        try {
            ApplyCatalogue(*db, statements, 7, 1001);
            ADD_FAILURE() << "applied: " << c.statement;
        } catch (const rt::Error& e) {
            EXPECT_EQ(e.number(), platform::db::CatalogueStatementError);
            EXPECT_NE(e.description().find("(posición 6)"), std::string::npos) << e.description();
            EXPECT_NE(e.description().find(c.reason), std::string::npos) << e.description();
        }
        // Because the tables return to the baseline, the next case can start on the same database
        // without a reset.
        EXPECT_EQ(dump(), baseline) << c.statement;
    }
}

TEST_F(CatalogueApplyTest, BadTextInAValueStaysData) {
    // Texts with quotes, wildcards, brackets, braces and an equals sign. None has a comma, since a
    // comma would end the item.
    const std::vector<std::string> texts = {"x'); DROP TABLE engModule; --", "50% _a_ [b] \"c\"", "O'Brien;DELETE",
                                            "{ModuleID} y", "a = b"};
    std::vector<std::string> statements;
    // Builds one parameter per text, with keys K0 to K4, and puts the text in both the caption and
    // the value.
    for (std::size_t i = 0; i < texts.size(); ++i)
        statements.push_back("Table=engModuleParameter WHERE ModuleID={ModuleID} AND ParameterKey='K" +
                             std::to_string(i) + "', ModuleID={ModuleID}, ParameterKey=K" + std::to_string(i) +
                             ", ParameterCaption=" + texts[i] + ", Value=" + texts[i]);
    ApplyCatalogue(*db, statements, 7, 1001);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const engine::Params key{rt::Variant("K" + std::to_string(i))};
        EXPECT_EQ(scalar("SELECT Value FROM engModuleParameter WHERE ParameterKey = ?", key), texts[i]);
        EXPECT_EQ(scalar("SELECT ParameterCaption FROM engModuleParameter WHERE ParameterKey = ?", key), texts[i]);
    }
    // The first text spells out a DROP of this table, so its presence shows the text was stored
    // and not run.
    EXPECT_EQ(scalar("SELECT Count(*) FROM sqlite_master WHERE name = 'engModule'"), "1");
    // A condition text with a quote is bound too: it finds its own row the second time.
    const std::vector<std::string> quoted = {
        "Table=engModuleParameter WHERE ModuleID={ModuleID} AND ParameterKey='O''Brien', ModuleID={ModuleID}, "
        "ParameterKey=O'Brien, Value=1"};
    // The condition says O''Brien and the item O'Brien. The second call inserts nothing only if
    // both come to the same stored key.
    EXPECT_EQ(ApplyCatalogue(*db, quoted, 7, 1001).inserted, 1);
    EXPECT_EQ(ApplyCatalogue(*db, quoted, 7, 1001).inserted, 0);
}

TEST_F(CatalogueApplyTest, RunsInsideTheCallersTransaction) {
    {
        // The applier has to work within a transaction that is already open and leave its outcome
        // to the owner.
        engine::Transaction outer(*db);
        ApplyCatalogue(*db, kSmallCatalogue, 7, 1001);
        // The row is visible before the rollback, so the comparison with the baseline afterwards
        // is about undone work and not about work that was never done.
        EXPECT_EQ(scalar("SELECT Count(*) FROM engRibbonTab"), "1");
        outer.rollback();
    }
    EXPECT_EQ(dump(), baseline);

    // The database upgrade applies it inside its own transaction on the same connection.
    platform::db::UpgradeSteps steps;
    // The handle argument can be ignored because it is db's own connection, the one passed to the
    // upgrade below. A separate connection would fall outside the upgrade's transaction.
    steps.applySetup = [&](sqlite3*, std::int32_t moduleId) { ApplyCatalogue(*db, kSmallCatalogue, 7, moduleId); };
    EXPECT_TRUE(platform::db::ArrangeDBNewDLLVersion(db->nativeHandle(), 7, "Document", "2.1.3", 1001, steps));
    EXPECT_EQ(scalar("SELECT Count(*) FROM engModuleParameter WHERE ModuleID = 1001"), "1");

    // A refused catalogue fails the upgrade and leaves the version as it was.
    steps.applySetup = [&](sqlite3*, std::int32_t moduleId) {
        // engModule is not a catalogue table, so this one statement is enough to make the applier
        // throw from inside the upgrade.
        ApplyCatalogue(*db, std::vector<std::string>{"Table=engModule WHERE ModuleID=1, DLL=x"}, 7, moduleId);
    };
    EXPECT_THROW(platform::db::ArrangeDBNewDLLVersion(db->nativeHandle(), 7, "Document", "2.1.4", 1001, steps),
                 rt::Error);
    // False means there was nothing to upgrade: 2.1.3 was recorded by the first call and the
    // failed one did not disturb it. The empty steps are enough, as no setup has to run.
    EXPECT_FALSE(platform::db::ArrangeDBNewDLLVersion(db->nativeHandle(), 7, "Document", "2.1.3", 1001, {}));
}
