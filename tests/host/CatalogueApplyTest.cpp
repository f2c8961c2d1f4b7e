// The module's setup catalogue applied to a database with the suite's schema, as the host does
// when it sets a module up.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "host/SetupCatalogue.h"
#include "platform/db/CatalogueApplier.h"
#include "platform/db/Migrations.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Recordset.h"
#include "support/CatalogueDump.h"
#include "support/SchemaCopy.h"

namespace {

// Every test starts from an empty in-memory database on which the fixture creates the tables,
// applies the catalogue through apply, and reads the outcome back with SQL through scalar or dump.
// The schema has to exist before apply runs, which SetUp ensures. The tests follow the result from
// row counts, through the links between rows, to what a repeated application leaves alone.
// Expected numbers are exact, so a catalogue entry added or removed changes several of them
// together.
constexpr std::int32_t kProduct = 1;
constexpr std::int32_t kModule = 1001;  // a module the schema does not seed

class SetupCatalogueApplyTest : public ::testing::Test {
protected:
    void SetUp() override {
        db = engine::DataLayer::open(":memory:");
        testsupport::applySchema(*db);
    }

    // The applier is handed the function document::AffectDB itself and draws the entries from it,
    // so the tests run on the library's own catalogue and hold no copy of it.
    platform::db::CatalogueApplyResult apply(std::int32_t module) {
        return platform::db::ApplyCatalogue(*db, document::AffectDB, kProduct, module);
    }

    // Binds a single value, so the SQL passed in needs exactly one placeholder, and that must be
    // the module. Results come back as text, which is why the expected counts are strings.
    std::string scalar(const std::string& sql, std::int32_t module = kModule) {
        return db->ExecuteScalar(sql, {rt::Variant(module)}).toString();
    }

    std::string dump() { return testsupport::dumpCatalogueTables(*db); }

    std::shared_ptr<engine::DataLayer> db;
};

// The module's groups and menu rows, reached from its tab.
#define GROUPS_OF_MODULE                                                                                        \
    "SELECT RibbonGroupID FROM engRibbonGroup WHERE RibbonTabID = (SELECT RibbonTabID FROM engRibbonTab WHERE " \
    "ModuleID = ?)"
// Adjacent literals join at compile time, so the group query is nested inside this one. The result
// still has one placeholder and fits scalar.
#define MENUS_OF_MODULE "SELECT RibbonMenuID FROM engRibbonMenu WHERE RibbonGroupID IN (" GROUPS_OF_MODULE ")"

}  // namespace

TEST_F(SetupCatalogueApplyTest, NewModuleGetsItsRibbonAndParameters) {
    const auto result = apply(kModule);
    // The total is the sum of the six counts below: 68 controls, 1 tab, 4 groups, 48 menus, 11
    // menu items and 156 parameters make 288.
    EXPECT_EQ(result.inserted, 288);
    EXPECT_EQ(scalar("SELECT Count(*) FROM engRibbonControl WHERE ProductID = 1 AND ModuleID = ?"), "68");
    EXPECT_EQ(scalar("SELECT Count(*) FROM engRibbonTab WHERE ProductID = 1 AND ModuleID = ?"), "1");
    EXPECT_EQ(scalar("SELECT Count(*) FROM (" GROUPS_OF_MODULE ")"), "4");
    EXPECT_EQ(scalar("SELECT Count(*) FROM (" MENUS_OF_MODULE ")"), "48");
    EXPECT_EQ(scalar("SELECT Count(*) FROM engRibbonMenuItem WHERE RibbonMenuID IN (" MENUS_OF_MODULE ")"), "11");
    EXPECT_EQ(scalar("SELECT Count(*) FROM engModuleParameter WHERE ModuleID = ?"), "156");
}

TEST_F(SetupCatalogueApplyTest, RowsPointAtTheRowsTheyName) {
    apply(kModule);
    // The split buttons and the pop-up, by the command of the control they place.
    EXPECT_EQ(scalar("SELECT Group_Concat(c.ControlExecute, ',') FROM (SELECT c.ControlExecute FROM engRibbonMenu m "
                     "INNER JOIN engRibbonControl c ON c.ControlID = m.ControlID WHERE c.ModuleID = ? "
                     "AND m.ControlType = 4 ORDER BY m.ControlOrder) AS c"),
              "OpenPayments,ShowHeaderFooterTemplate,OpenModuleFiles");
    // Here p is the control that owns the menu and c the control of the entry. The inner query
    // sorts by ControlOrder before the texts are joined, so a swapped order fails as well as a
    // wrong link.
    EXPECT_EQ(
        scalar("SELECT Group_Concat(x.ControlExecute, ',') FROM (SELECT c.ControlExecute FROM engRibbonMenuItem i "
               "INNER JOIN engRibbonMenu m ON m.RibbonMenuID = i.RibbonMenuID "
               "INNER JOIN engRibbonControl p ON p.ControlID = m.ControlID "
               "INNER JOIN engRibbonControl c ON c.ControlID = i.ControlID "
               "WHERE p.ModuleID = ? AND p.ControlExecute = 'ImportExportExcelFile' ORDER BY i.ControlOrder) AS x"),
        "ExportExcelFile,ImportExcelFile");
    // The print entries stand under the "Imprimir" entry of the system menu.
    EXPECT_EQ(scalar("SELECT Count(*) FROM engRibbonControl c INNER JOIN engRibbonControl p "
                     "ON p.ControlID = c.SystemButtonParentID WHERE c.ModuleID = ? AND p.IconFile = 'PrintMenu.ico'"),
              "3");
    // The doubled ampersand has to reach the table as two characters; in a Windows caption a
    // single one would mark an access key.
    EXPECT_EQ(
        scalar("SELECT ControlCaption FROM engRibbonControl WHERE ModuleID = ? AND ControlExecute = 'SaveAndClose'"),
        "&Guardar && Cerrar");
    EXPECT_EQ(scalar("SELECT Count(*) FROM engRibbonControl WHERE ModuleID = ? AND IconFile Is Null"), "3");
    // Parameters: defaults, the hidden flag, no value where there is no default, texts as written.
    EXPECT_EQ(scalar("SELECT Value FROM engModuleParameter WHERE ModuleID = ? AND ParameterKey = 'TableName'"),
              "docDocument");
    EXPECT_EQ(scalar("SELECT Count(*) FROM engModuleParameter WHERE ModuleID = ? AND Hide = -1"), "8");
    EXPECT_EQ(scalar("SELECT Count(*) FROM engModuleParameter WHERE ModuleID = ? AND Value Is Null"), "24");
    // The quotes inside the caption must arrive single, neither doubled nor cut off at the first
    // one.
    EXPECT_EQ(
        scalar("SELECT ParameterCaption FROM engModuleParameter WHERE ModuleID = ? AND ParameterKey = 'AlwaysDeliver'"),
        "Marcar partida como 'Entregar'");
    EXPECT_EQ(scalar("SELECT Section FROM engModuleParameter WHERE ModuleID = ? AND ParameterKey = 'DefaultDepotID'"),
              "Parámetro");
}

TEST_F(SetupCatalogueApplyTest, SecondApplicationChangesNothing) {
    apply(kModule);
    // Taken after the first application, so the comparison at the end covers the second one alone.
    const std::string before = dump();
    const auto again = apply(kModule);
    EXPECT_EQ(again.inserted, 0);
    EXPECT_EQ(again.updated, 0);
    EXPECT_EQ(again.unchanged, 288);
    // The counters are the applier's own account; comparing the table contents also catches a row
    // that changed while being counted as unchanged.
    EXPECT_EQ(dump(), before);
}

TEST_F(SetupCatalogueApplyTest, EditedParameterValuesAreKept) {
    apply(kModule);
    db->ExecuteNonQuery(
        "UPDATE engModuleParameter SET Value = '1' WHERE ModuleID = ? AND ParameterKey = 'FolioMandatory'",
        {rt::Variant(kModule)});
    apply(kModule);
    EXPECT_EQ(scalar("SELECT Value FROM engModuleParameter WHERE ModuleID = ? AND ParameterKey = 'FolioMandatory'"),
              "1");
    // A seeded financial module keeps its own table.
    const std::string table = "SELECT Value FROM engModuleParameter WHERE ModuleID = ? AND ParameterKey = 'TableName'";
    // Read before the catalogue is applied. The ASSERT that follows stops the test if the seed is
    // not the value that differs from the catalogue's docDocument.
    const std::string seeded = scalar(table, 248);
    ASSERT_EQ(seeded, "docFinancialOperation");
    apply(248);
    EXPECT_EQ(scalar(table, 248), seeded);
    // The total equals that of a new module, so the parameters seeded beforehand were not added a
    // second time.
    EXPECT_EQ(scalar("SELECT Count(*) FROM engModuleParameter WHERE ModuleID = ?", 248), "156");
}
