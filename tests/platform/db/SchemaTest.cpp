// The migrations build the whole schema on a fresh database, with the conventions the module
// relies on: text without regard to case, flags -1/0 that never read Null, keys as named.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <string>
#include <vector>

#include "SchemaTestSupport.h"
#include "platform/db/Migrations.h"

using schematest::Db;

namespace {

// Gives each TEST_F a fully migrated in-memory database of its own, so rows that one test inserts
// cannot reach another. The tests read the result from several sides: names in sqlite_master,
// column metadata, keys and spellings, rows written and read back, and query plans. The text
// collation has to be registered before the migrations run, and Db's constructor sees to that. The
// SchemaFresh test stays off this fixture because it has to watch the migrations run on an empty
// database.
class Schema : public ::testing::Test {
protected:
    void SetUp() override { platform::db::applyMigrations(db.get()); }
    // Constructed with the fixture, so the connection is open and its collation registered by the
    // time SetUp hands it to the migrations.
    Db db;
};

}  // namespace

// Applies the list to its own empty database, since the count returned by applyMigrations equals
// the list size only when nothing was applied before.
TEST(SchemaFresh, AppliesEveryMigrationInOrder) {
    Db db;
    const auto& list = platform::db::builtinMigrations();
    // A lower bound, so a new migration does not break it. It is an ASSERT because list.back()
    // below has no meaning on an empty list.
    ASSERT_GE(list.size(), 6u);
    // Versions must rise strictly but may leave gaps: 1, 2, 5 passes, while 1, 2, 2 fails on the
    // last pair.
    for (std::size_t i = 1; i < list.size(); ++i) EXPECT_LT(list[i - 1].version, list[i].version);
    EXPECT_EQ(platform::db::applyMigrations(db.get()), static_cast<int>(list.size()));
    // The schema version is the last migration's own number, not how many ran. With versions 1, 2,
    // 5 it would be 5, while the row count checked next would be 3.
    EXPECT_EQ(platform::db::schemaVersion(db.get()), list.back().version);
    EXPECT_EQ(db.value("SELECT COUNT(*) FROM engSchemaVersion"), std::to_string(list.size()));
    EXPECT_EQ(platform::db::pendingMigrations(db.get()), 0);
}

// Tables and views share one list because the query does not filter on type, so a table turned
// into a view of the same name would still pass. A name that is absent counts as "0" and is
// reported without stopping the loop, so one run shows the full set of gaps.
TEST_F(Schema, HasEveryTableAndViewTheModuleReads) {
    const std::vector<std::string> names = {
        "engModule", "engModuleParameter", "engRibbonControl", "engRibbonTab", "engRibbonGroup", "engRibbonMenu",
        "engRibbonMenuItem", "engSecurityModule", "engSecurityFunctionality", "engUser", "engParameter",
        "engRefCurrency", "engRefCountry", "engRefCountryAddress", "engRefCombo", "engRefExpense",
        "engRefClaveProdServ", "engRefClaveUnidad", "engRefMultilingual", "engTaxType", "engTaxTypeItem", "engTaxItem",
        "engTax", "engPaymentTerm", "engPaymentTermDetail", "engDocumentFolio", "engDocumentExtraField", "engMatrix",
        "engMatrixItem", "engModuleFile", "engAddendaDefinicion", "engAddendaDefinicionItem", "engAddendaFieldRef",
        "engModuleExtraField", "engTableLog", "engDLLVersion", "orgBusinessEntity", "orgBusinessEntityMainInfo",
        "orgBusinessEntityCFD", "orgCustomer", "orgCustomerType", "orgSupplier", "orgEmployee", "orgContact",
        "orgContactMainInfo", "orgIdentificationKey", "orgAddress", "orgAddressDetail", "orgCommunicationChannel",
        "orgFinancialEntity", "orgBankHoliday", "orgProduct", "orgProductSupplier", "orgProductCustomerReference",
        "orgProductCustomerSalePrice", "orgProductComponent", "orgProductUnitConversion", "orgProductKardex",
        "orgDepot", "orgDepotRack", "orgProject", "orgCostCenter", "orgCampaign", "orgZone", "orgPriceList",
        "orgPartner", "orgTransportDestination", "orgAddendaValor", "orgPayrollItemHorasExtras",
        "orgPayrollItemIncapacidades", "docDocument", "docDocumentExtra", "docDocumentItem", "docDocumentCFD",
        "docDocumentCFDIRelacionados", "docDocumentCFDiSAT", "docDocumentItemCFDiSAT", "docDocumentCFDiSATPorComprobar",
        "docDocumentTaxDetail", "docDocumentTaxSum", "docDocumentTax", "docFinancialOperation", "docDocumentPayment",
        "docDocumentPaymentEspejo", "docDocumentPaymentAgenda", "docDocumentLoanPaymentAgenda", "docCheck",
        "docBankTransfer", "docDocumentCommission", "docDocumentCommissionPartner", "docDocumentLot",
        "docDocumentSerialNumber", "docDocumentItemSerialNumber", "docDocumentRack", "docPackage", "docPackageItem",
        "docDocumentDeliveryAgenda", "docDocumentDeliveryHistory", "docDocumentStatus", "docDocumentPeriodical",
        "docDocumentHeaderFooterTemplate", "docProductImport", "docProductImportDocumentDetail",
        "docProductImportInvoiceItem", "docRecalcCostPriceTMP", "docDocumentAccountReceivableTmp",
        "docDocumentAccountPayableTmp", "docCashFlowTemp", "docDocumentCFDIPrintTMP", "docDocumentCFDIPagoPrintTMP",
        "accPoliza", "accPolizaTransaccion", "accPolizaTransaccionComprobante", "accPolizasPorDocumentID", "pxqReceta",
        "pxqRecetaProducto", "pxqRecetaProductoInsumo", "pxqRecetaProductoReceta", "ImportDocumentItem",
        "ImportSaldosInicialesProveedor", "ImportSaldosInicialesCliente", "ImportSaldosInicialesBancos",
        "ImportSaldosInicialesInventario", "TempDocumentPeriodical", "BuyOrderProduct",
        // views
        "vwQTVDocumentMainParameters", "vwQTVModuleDocumentTypeName", "vwcboDocumentType", "vwcboDocRecipient",
        "vwQTVTaxTypeDetail", "vwQTVContactList", "vwQTVFinancialRefExpenseList", "vwcboPayrollType",
        "vwQTVProductKardex", "vwQTVProductQuantityList", "vwQTVProductComponentsAvailable",
        "vwQTVKardexProductImportList", "vwAccPolizaPrint", "vwcboAnexo20v33_FormaPago", "vwcboAnexo20v33_Moneda",
        "vwcboAnexo20v33_TipoCadenaPago", "vwcboCFDPaymentmethod", "vwcboBankName", "vwcboCheckStatus",
        "vwcboTipoComprobante", "vwQTVVehicleList"};
    for (const std::string& name : names) {
        // Names are looked up in other spellings too (docDOcument, vwqtvProductQuantityList).
        EXPECT_EQ(db.value("SELECT COUNT(*) FROM sqlite_master WHERE name = '" + name + "' COLLATE NOCASE"), "1")
            << name;
    }
    // Every view runs (a view over a missing column only fails when read).
    for (const std::string& view : db.rows("SELECT name FROM sqlite_master WHERE type = 'view'")) {
        // Preparing the SELECT makes SQLite resolve the columns the view uses, and Db::rows throws
        // when that fails. A view with no rows passes. The names come from sqlite_master, so views
        // that the list above leaves out are read too.
        EXPECT_NO_THROW(db.rows("SELECT * FROM \"" + view + "\" LIMIT 1")) << view;
    }
}

// Takes its tables from sqlite_master rather than from a list, so a table added by a later
// migration is held to the same rules with no edit here. The name filter leaves out SQLite's own
// tables, such as sqlite_sequence, which AUTOINCREMENT brings in.
TEST_F(Schema, ColumnsFollowTheStorageConventions) {
    // Text compares through the data layer's collation; flags are NOT NULL with default 0.
    for (const std::string& table :
         db.rows("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%'")) {
        for (const std::string& column : db.rows("SELECT name FROM pragma_table_info('" + table + "')")) {
            const char* type = nullptr;
            const char* collation = nullptr;
            int notNull = 0, primaryKey = 0, autoIncrement = 0;
            // The null database name lets SQLite search the databases on the connection. A failed
            // call leaves nothing worth checking, so the test ends there.
            ASSERT_EQ(sqlite3_table_column_metadata(db.get(), nullptr, table.c_str(), column.c_str(), &type, &collation,
                                                    &notNull, &primaryKey, &autoIncrement),
                      SQLITE_OK);
            // Copied because the pointers SQLite returns last only until its next call, and the
            // default-value query below is such a call made before the type is checked again. The
            // collation is used before that query, so it needs no copy. A column declared without
            // a type becomes "" and fails the final check.
            const std::string declared = type ? type : "";
            if (declared == "TEXT") {
                EXPECT_STRCASEEQ(collation, "JETTEXT") << table << "." << column;
            }
            // ImportDocumentItem is excused from the flag rule only; its columns still go through
            // the collation and type checks.
            if (declared == "BOOLEAN" && table != "ImportDocumentItem") {
                EXPECT_TRUE(notNull) << table << "." << column;
                // dflt_value is the default as SQL text, so a column without one reads "NULL" and
                // fails here. NOT NULL and the default go together: with NOT NULL alone, an INSERT
                // that leaves the flag out would be rejected.
                EXPECT_EQ(
                    db.value("SELECT dflt_value FROM pragma_table_info('" + table + "') WHERE name = '" + column + "'"),
                    "0")
                    << table << "." << column;
            }
            // The declared type must match a listed word exactly. VARCHAR(50) or INT would fail,
            // although SQLite accepts both.
            EXPECT_TRUE(declared == "INTEGER" || declared == "SMALLINT" || declared == "REAL" || declared == "TEXT" ||
                        declared == "DATETIME" || declared == "BOOLEAN" || declared == "BLOB")
                << table << "." << column << " " << declared;
        }
    }
}

TEST_F(Schema, KeysAndSpellingsAreTheOnesTheRecordsUse) {
    struct Key {
        const char* table;
        const char* column;
        // Means declared AUTOINCREMENT. A plain INTEGER PRIMARY KEY counts as false, even though
        // SQLite can pick a value for it.
        bool generated;
    };
    // Several key names do not follow from the table name, such as DocumentCommissionID in
    // docDocumentCommissionPartner. DocumentID is generated in docDocument but not in
    // docDocumentExtra, where the writer supplies it.
    const Key keys[] = {
        {"docDocument", "DocumentID", true},
        {"docDocumentItem", "DocumentItemID", true},
        {"docFinancialOperation", "FinancialOperationID", true},
        {"docDocumentPayment", "DocumentPaymentID", true},
        {"docDocumentCommissionPartner", "DocumentCommissionID", true},
        {"orgBusinessEntity", "BusinessEntityID", true},
        {"orgProduct", "ProductID", true},
        {"engModuleParameter", "ModuleParameterID", true},
        {"engRefCurrency", "CurrencyID", true},
        {"docDocumentCFDiSAT", "DocSATID", true},
        {"docDocumentItemCFDiSAT", "ItemID", true},
        {"ImportDocumentItem", "ID", true},
        {"engModule", "ModuleID", false},
        {"engTaxType", "TaxTypeID", false},
        {"docDocumentExtra", "DocumentID", false},
        {"orgBusinessEntityMainInfo", "BusinessEntityID", false},
        {"engParameter", "Key", false},
    };
    for (const Key& k : keys) {
        const char* type = nullptr;
        const char* collation = nullptr;
        int notNull = 0, primaryKey = 0, autoIncrement = 0;
        // SQLite matches table and column names here without regard to case, so this loop proves
        // that the key exists but not how it is spelled. The spelling check below covers that for
        // its own list.
        ASSERT_EQ(sqlite3_table_column_metadata(db.get(), nullptr, k.table, k.column, &type, &collation, &notNull,
                                                &primaryKey, &autoIncrement),
                  SQLITE_OK)
            << k.table;
        // This also holds for a column that is just one part of a composite key.
        EXPECT_TRUE(primaryKey) << k.table;
        EXPECT_EQ(autoIncrement != 0, k.generated) << k.table;
    }
    // SELECT * hands out the declared spelling, and records match it case-sensitively.
    const std::pair<const char*, const char*> spellings[] = {{"docDocumentItem", "IEPSPerc"},
                                                             {"docDocument", "DepotIDFrom"},
                                                             {"docDocument", "DepotIDTo"},
                                                             {"docDocumentCFD", "Anexo20Ver"},
                                                             {"docDocumentLoanPaymentAgenda", "Amountinterest"},
                                                             {"docDocument", "TotalPaid"},
                                                             {"docDocumentItemCFDiSAT", "IEPSPerc"}};
    for (const auto& [table, column] : spellings) {
        // The binary comparison is what makes the check strict: a column declared AmountInterest
        // would not match Amountinterest, value() would return "", and the test would fail.
        EXPECT_EQ(db.value(std::string("SELECT name FROM pragma_table_info('") + table + "') WHERE name = '" + column +
                           "' COLLATE BINARY"),
                  column);
    }
    // The editor joins docDocument.* with docDocumentExtra.*: only DocumentID may appear in both.
    EXPECT_EQ(db.rows("SELECT a.name FROM pragma_table_info('docDocument') AS a "
                      "JOIN pragma_table_info('docDocumentExtra') AS b ON a.name = b.name COLLATE NOCASE"),
              std::vector<std::string>{"DocumentID"});
}

TEST_F(Schema, StoredValuesBehaveAsTheModuleCompares) {
    // Null reaches the flags in two ways, by INSERT (Authorized2 of 60) and by UPDATE
    // (MustBeSynchronized of 61), while other flags are simply left out. Db::exec throws on an
    // error, so a NOT NULL column that rejected these writes would fail the test at this point.
    db.exec(
        "INSERT INTO orgBusinessEntity (BusinessEntityID, OfficialName) VALUES (50, 'Acme SA');"
        "INSERT INTO docDocument (DocumentID, Authorized, Authorized2) VALUES (60, -1, NULL);"
        "INSERT INTO docDocument (DocumentID) VALUES (61);"
        "UPDATE docDocument SET MustBeSynchronized = NULL WHERE DocumentID = 61;"
        "INSERT INTO engModuleParameter (ModuleID, ParameterKey, Value) VALUES (900, 'StockAffectation', '-1');");
    // Text compares without regard to case, in = and in LIKE.
    EXPECT_EQ(db.value("SELECT BusinessEntityID FROM orgBusinessEntity WHERE OfficialName = 'ACME SA'"), "50");
    // SQLite's built-in LIKE ignores ASCII case whatever the column's collation, whereas the =
    // above depends on the collation.
    EXPECT_EQ(db.value("SELECT BusinessEntityID FROM orgBusinessEntity WHERE OfficialName LIKE 'acme%'"), "50");
    EXPECT_EQ(
        db.value("SELECT Value FROM engModuleParameter WHERE ModuleID = 900 AND ParameterKey = 'Stockaffectation'"),
        "-1");
    // A flag written as Null, or never written, reads 0; true is stored and found as -1.
    EXPECT_EQ(db.rows("SELECT Authorized, Authorized2, MustBeSynchronized FROM docDocument WHERE DocumentID IN (60, "
                      "61) ORDER BY DocumentID"),
              (std::vector<std::string>{"-1|0|0", "0|0|0"}));
    // Finds 60 through Authorized alone, as its Authorized2 was turned from Null into 0. A true
    // stored as 1 would not match -1.
    EXPECT_EQ(db.value("SELECT DocumentID FROM docDocument WHERE Authorized = -1 OR Authorized2 = -1"), "60");
    // New rows read 0 in amounts and statuses, Null in dates and ids.
    EXPECT_EQ(db.rows("SELECT Total, StatusExtraID, TotalPaid, DeletedOn, SourceDocumentID FROM docDocument WHERE "
                      "DocumentID = 61"),
              std::vector<std::string>{"0.0|0|0.0|NULL|NULL"});
    // Main parameters read as numbers through the view, case-insensitively.
    EXPECT_EQ(db.value("SELECT StockAffectation FROM vwQTVDocumentMainParameters WHERE ModuleID = 900"), "-1");
}

// Each module's catalogue finds the rows it keeps by their parent and their place in it, one look-up
// a row: without an index each look-up reads the whole table, and a new database makes thousands.
TEST_F(Schema, TheCataloguesLookUpsOfRibbonRowsUseAnIndex) {
    const char* lookUps[] = {
        "SELECT \"RibbonGroupID\" FROM \"engRibbonGroup\" WHERE \"RibbonTabID\" = ? AND \"GroupOrder\" = ? "
        "ORDER BY \"RibbonGroupID\" LIMIT 1",
        "SELECT \"RibbonMenuID\" FROM \"engRibbonMenu\" WHERE \"RibbonGroupID\" = ? AND \"ControlOrder\" = ? "
        "ORDER BY \"RibbonMenuID\" LIMIT 1",
        "SELECT \"RibbonMenuItemID\" FROM \"engRibbonMenuItem\" WHERE \"RibbonMenuID\" = ? AND \"ControlID\" = ? "
        "ORDER BY \"RibbonMenuItemID\" LIMIT 1",
        "SELECT \"ControlID\" FROM \"engRibbonControl\" WHERE \"ProductID\" = ? AND \"ModuleID\" = ? AND "
        "\"ControlExecute\" = ? ORDER BY \"ControlID\" LIMIT 1",
        "SELECT \"ModuleParameterID\" FROM \"engModuleParameter\" WHERE \"ModuleID\" = ? AND \"ParameterKey\" = ? "
        "ORDER BY \"ModuleParameterID\" LIMIT 1",
    };
    // EXPLAIN QUERY PLAN describes the statement without running it, so the ? parameters can stay
    // unbound and the tables may be empty.
    for (const char* sql : lookUps) {
        std::string plan;
        // Each plan row arrives as its columns joined by "|", with the description last, as in
        // "3|0|0|SEARCH engRibbonGroup USING INDEX ...". Joining the rows lets one find cover the
        // whole plan.
        for (const std::string& row : db.rows(std::string("EXPLAIN QUERY PLAN ") + sql)) plan += row + "\n";
        EXPECT_NE(plan.find("INDEX"), std::string::npos) << sql << "\n" << plan;
        // Needed besides the INDEX check, because a walk through a whole index reads "SCAN ...
        // USING INDEX ..." and would satisfy that one.
        EXPECT_EQ(plan.find("SCAN"), std::string::npos) << sql << "\n" << plan;
    }
}
