// The name of a new document of every module of a new database agrees with the gender of its
// noun: "Nueva factura", "Nuevo pedido".
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <string>
#include <vector>

#include "SchemaTestSupport.h"
#include "platform/db/Migrations.h"

using schematest::Db;

namespace {

// Each module's document name and whether the noun is feminine, as Spanish has it.
const std::map<std::string, bool> kFeminine = {
    {"Cotización", true},
    {"Factura", true},
    {"Remisión", true},
    {"Nota de crédito", true},
    {"Factura correctiva", true},
    {"Compra", true},
    {"Recepción", true},
    {"Factura de proveedor", true},
    {"Nota de crédito de proveedor", true},
    {"Traspaso", false},
    {"Salida de almacén", true},
    {"Inventario físico", false},
    {"Entrada de producto terminado", true},
    {"Pago de comisiones", false},
    {"Dispersión de nómina", true},
    {"Cobro masivo", false},
    {"Pago masivo", false},
    {"Pago a empleado", false},
    {"Movimiento de acreedor", false},
    {"Movimiento de deudor", false},
    {"Pedido", false},
    {"Orden de compra", true},
    {"Traspaso a cuarentena", false},
    {"Pago", false},
    {"Cobro", false},
    {"Orden de producción", true},
    {"Salida de insumos", true},
    {"Oportunidad", true},
    {"Contrato de suministro", false},
    {"Receta", true},
    {"Venta por contrato", true},
    {"Venta por contrato a público en general", true},
    {"Susceptible", false},
    {"Solicitud de producto", true},
    {"Gasto por comprobar", false},
    {"Comprobación de gastos", true},
    {"Reintegro", false},
    {"Recibo de nómina", false},
};

}  // namespace

// Every noun is looked up in the table above and the expected text built from it, so a new module
// of a kind fails here until its noun and gender are added.
TEST(NewDocumentName, EveryModuleNamesItsNewDocumentByTheGenderOfItsNoun) {
    Db db;
    platform::db::applyMigrations(db.get());
    // Every module of a kind (the SAT register's list, module 60, has none).
    const std::vector<std::string> rows = db.rows(
        "SELECT n.ModuleID, n.Value, w.Value FROM engModuleParameter n JOIN engModuleParameter w ON w.ModuleID = "
        "n.ModuleID AND w.ParameterKey = 'DocumentNameNew' WHERE n.ParameterKey = 'DocumentName' AND n.ModuleID IN "
        "(SELECT ModuleID FROM engModuleParameter WHERE ParameterKey = 'DocumentTypeID') ORDER BY n.ModuleID");
    // Without this floor a query that returned no rows would pass, the loop having nothing to
    // check. More rows than nouns are fine: several modules may share one name.
    ASSERT_GE(rows.size(), kFeminine.size());
    for (const std::string& row : rows) {
        SCOPED_TRACE(row);
        // Columns arrive joined by '|'. In "5|Factura|Nueva factura" first is 1 and second is 9,
        // so the name is the 7 bytes from 2 on and the rest is the shown text. With no separator
        // at all first + 1 wraps to 0, the second search fails too and the assertion stops the
        // test.
        const std::size_t first = row.find('|'), second = row.find('|', first + 1);
        ASSERT_NE(second, std::string::npos);
        const std::string name = row.substr(first + 1, second - first - 1);
        const std::string shown = row.substr(second + 1);
        const auto gender = kFeminine.find(name);
        ASSERT_NE(gender, kFeminine.end()) << "a module whose noun this table does not know: " << name;
        std::string noun = name;
        // Only the first byte is lowered, enough for nouns that start with a plain ASCII letter;
        // accented letters further on are multibyte and stay as they are.
        noun[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(noun[0])));
        // "Pago a empleado" is masculine in the table, so "Nuevo pago a empleado" is expected.
        EXPECT_EQ(shown, std::string(gender->second ? "Nueva " : "Nuevo ") + noun);
    }
}

// Migrates in two stages with an edit between them, so the later migrations meet one name changed
// by hand and others still as they were installed.
TEST(NewDocumentName, ANameAnAdministratorChangedIsLeftAlone) {
    Db db;
    // A database of before the names were mended, where the administrator renamed the recipe's.
    std::vector<platform::db::Migration> before;
    // Keeps versions up to 86, which leaves 87 and later pending for the second call.
    for (const platform::db::Migration& m : platform::db::builtinMigrations())
        if (m.version < 87) before.push_back(m);
    platform::db::applyMigrations(db.get(), before);
    db.exec(
        "UPDATE engModuleParameter SET Value = 'Receta médica nueva' WHERE ModuleID = 1084 AND "
        "ParameterKey = 'DocumentNameNew'");
    platform::db::applyMigrations(db.get());
    EXPECT_EQ(db.value("SELECT Value FROM engModuleParameter WHERE ModuleID = 1084 AND ParameterKey = "
                       "'DocumentNameNew'"),
              "Receta médica nueva");
    // The counterpart: a name nobody touched does get mended, which proves the second stage ran
    // and did not just skip every row.
    EXPECT_EQ(db.value("SELECT Value FROM engModuleParameter WHERE ModuleID = 1087 AND ParameterKey = "
                       "'DocumentNameNew'"),
              "Nueva venta por contrato");
}
