// The recipe records and their lists on the in-memory database: Value by position and by exact
// name, what Save stores and Load reads back, the own row only for Delete, and each list's Load
// reading its parent's rows only.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CopierFixture.h"
#include "generation/pxqReceta.h"
#include "generation/pxqRecetaProducto.h"
#include "generation/pxqRecetaProductoInsumo.h"
#include "generation/pxqRecetaProductoReceta.h"
#include "generation/pxqRecetas.h"

namespace {

using generation::pxqReceta;
using generation::pxqRecetaProducto;
using generation::pxqRecetaProductoInsumo;
using generation::pxqRecetaProductoReceta;
using rt::Variant;

// Adds nothing to CopierDb; it gives these tests their own suite name. The counts below run over
// whole tables, so they hold only while each test starts with no recipe rows.
class RecipeRecords : public CopierDb {};

// How a value reads back, for the tables below.
std::string recipeShownAs(const Variant& v) {
    // Empty and Null get words of their own before CStr turns the rest into text. An expected ""
    // in the table below therefore means a real empty text, never a missing value.
    if (v.isEmpty()) return "Empty";
    if (v.isNull()) return "Null";
    return rt::CStr(v);
}

// Writes and reads go through the Variant interface. An unknown name or position must read as
// Empty and not throw, and a name in another case counts as unknown.
TEST_F(RecipeRecords, ValueAddressesOneFieldByPositionOrExactName) {
    pxqRecetaProducto product;
    product.setValue(Variant("FormatoEtiqueta"), Variant("3"));
    pxqReceta recipe;
    recipe.Paciente = "Ana Ruiz";
    pxqReceta blank;
    pxqRecetaProductoReceta billed;
    struct Case {
        const char* name;
        // A reference, so one table can mix record types through their base class. The records are
        // declared before the table and must outlive it.
        const model::Record& record;
        Variant index;
        std::string expected;
    };
    // Position 8 and "FormatoEtiqueta" reach the same field, and the text "3" written there reads
    // back as "3". Empty text differs by field: Paciente and Unidad read as Null, but Description
    // reads as "".
    const std::vector<Case> cases = {
        {"product by position 8", product, Variant(8), "3"},
        {"product by name", product, Variant("FormatoEtiqueta"), "3"},
        {"product by name in another case", product, Variant("formatoetiqueta"), "Empty"},
        {"recipe by position 4", recipe, Variant(4), "Ana Ruiz"},
        {"recipe by name", recipe, Variant("Paciente"), "Ana Ruiz"},
        {"recipe by name in another case", recipe, Variant("paciente"), "Empty"},
        {"recipe with an empty patient", blank, Variant(4), "Null"},
        {"recipe document 0", blank, Variant("RecetaDocumentID"), "0"},
        {"recipe position 8", recipe, Variant(8), "Empty"},
        {"recipe sale column", recipe, Variant("VentaDocumentID"), "Empty"},
        {"billed unit empty", billed, Variant("Unidad"), "Null"},
        {"billed description empty", billed, Variant("Description"), ""},
        {"billed position 7", billed, Variant(7), "Empty"},
        {"billed key", billed, Variant("Key"), "Empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(recipeShownAs(c.record.Value(c.index)), c.expected);
    }
}

// What a Null becomes depends on the field: 0 in a number, "" in a text, and Null itself in the
// Variant Caducidad.
TEST_F(RecipeRecords, ValueWritesConvertNullAndIgnoreUnknownColumns) {
    pxqRecetaProductoInsumo ingredient;
    // The three fields first get real values; on a blank record the checks for 0 and "" would pass
    // even if the Null writes did nothing.
    ingredient.Cantidad = 4;
    ingredient.Lote = "L-1";
    ingredient.Caducidad = Variant("2027-01-31");
    ingredient.setValue(Variant("Cantidad"), Variant::null());
    ingredient.setValue(Variant("Lote"), Variant::null());
    ingredient.setValue(Variant("Caducidad"), Variant::null());
    EXPECT_EQ(ingredient.Cantidad, 0);
    EXPECT_EQ(ingredient.Lote, "");
    EXPECT_TRUE(ingredient.Caducidad.isNull());

    pxqReceta recipe;
    recipe.RecetaID = 5;
    recipe.Medico = "Dr. Gil";
    recipe.setValue(Variant("RecetaID"), Variant::null());
    // Position 5 is Medico, so a Null written by position converts just as one written by name.
    recipe.setValue(Variant(5), Variant::null());
    // This record has no position 8 and no VentaDocumentID. Both writes must vanish without an
    // error, and the checks on the two document fields show that the 99 did not land in one of
    // them.
    recipe.setValue(Variant(8), Variant(99));
    recipe.setValue(Variant("VentaDocumentID"), Variant(99));
    EXPECT_EQ(recipe.RecetaID, 0);
    EXPECT_EQ(recipe.Medico, "");
    EXPECT_EQ(recipe.RecetaDocumentID, 0);
    EXPECT_EQ(recipe.InsumosDocumentID, 0);
}

TEST_F(RecipeRecords, ProductSaveStoresEmptyTextAsNullUpdatesOnASecondSaveAndLoadsBack) {
    pxqRecetaProducto product;
    product.RecetaID = 3;
    product.Envase = "Frasco";
    product.FormatoEtiqueta = 2;
    // The key is still 0, so this Save inserts and puts the new key into RecetaProductoID, which
    // the queries and the second Save below depend on.
    product.Save();
    ASSERT_GT(product.RecetaProductoID, 0);
    // rows joins the columns with colons and shows NULL as "null". IndicacionesEspeciales was
    // never set, so its empty text must arrive as NULL.
    EXPECT_EQ(rows("SELECT IndicacionesEspeciales, Envase, FormatoEtiqueta FROM pxqRecetaProducto WHERE "
                   "RecetaProductoID = ?",
                   product.RecetaProductoID),
              "null:Frasco:2");

    product.Envase = "Tarro";
    // With the key now set, the same call updates the row: the count stays 1 and the later Load
    // finds "Tarro".
    product.Save();
    EXPECT_EQ(count("SELECT COUNT(*) FROM pxqRecetaProducto"), 1);

    pxqRecetaProducto loaded;
    loaded.RecetaProductoID = product.RecetaProductoID;
    // Filled beforehand so that Load has something to overwrite: the stored NULL must replace it
    // with "", not leave the old text standing.
    loaded.IndicacionesEspeciales = "sin leer";
    loaded.Load();
    EXPECT_EQ(loaded.IndicacionesEspeciales, "");
    EXPECT_EQ(loaded.Envase, "Tarro");
    EXPECT_EQ(loaded.RecetaID, 3);

    // A key without a row leaves every field as it was.
    pxqRecetaProducto missing;
    missing.RecetaProductoID = 999;
    missing.Envase = "Bolsa";
    missing.Load();
    EXPECT_EQ(missing.Envase, "Bolsa");
}

// Caducidad is a Variant, so a blank text could reach the column as ''. Save must turn it into
// NULL, while the fractional quantity 2.5 keeps its decimals.
TEST_F(RecipeRecords, IngredientSaveStoresABlankExpiryAsNull) {
    pxqRecetaProductoInsumo ingredient;
    ingredient.RecetaProductoID = 4;
    ingredient.Cantidad = 2.5;
    ingredient.Lote = "L-7";
    ingredient.Caducidad = Variant("");
    ingredient.Save();
    EXPECT_EQ(rows("SELECT Cantidad, Lote, Caducidad FROM pxqRecetaProductoInsumo WHERE RecetaProductoInsumoID = ?",
                   ingredient.RecetaProductoInsumoID),
              "2.5:L-7:null");
}

// Nothing cascades. The ingredient and the billed line still point to the product after its row is
// gone, so code that wants the whole tree removed has to delete the children itself.
TEST_F(RecipeRecords, DeleteRemovesTheOwnRowOnly) {
    pxqRecetaProducto product;
    product.RecetaID = 1;
    product.Save();
    pxqRecetaProductoInsumo ingredient;
    ingredient.RecetaProductoID = product.RecetaProductoID;
    ingredient.Save();
    pxqRecetaProductoReceta billed;
    billed.RecetaProductoID = product.RecetaProductoID;
    billed.Save();
    product.Delete();
    EXPECT_EQ(count("SELECT COUNT(*) FROM pxqRecetaProducto"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM pxqRecetaProductoInsumo"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM pxqRecetaProductoReceta"), 1);

    exec("INSERT INTO pxqReceta (RecetaNo, RecetaDocumentID) VALUES ('R-1', 5)");
    pxqReceta recipe;
    // Read straight after the insert, because another insert on the connection would change the
    // last id.
    recipe.RecetaID = static_cast<std::int32_t>(db->lastInsertId());
    recipe.Load();
    EXPECT_EQ(recipe.RecetaNo, "R-1");
    EXPECT_EQ(recipe.RecetaDocumentID, 5);
    recipe.Delete();
    EXPECT_EQ(count("SELECT COUNT(*) FROM pxqReceta"), 0);
    // The ingredient left from the first half is still there, so deleting a recipe does not clear
    // the product tables either.
    EXPECT_EQ(count("SELECT COUNT(*) FROM pxqRecetaProductoInsumo"), 1);
}

TEST_F(RecipeRecords, EachListLoadsItsParentsRowsOnly) {
    exec("INSERT INTO pxqReceta (RecetaID, RecetaNo) VALUES (1, 'A'), (2, 'B')");
    // Recipe 1 owns products 10 and 12, recipe 2 owns 11. Product 13 has RecetaID 0, so a Load
    // that simply queried for 0 would find it and fail the last case.
    exec(
        "INSERT INTO pxqRecetaProducto (RecetaProductoID, RecetaID, Envase) VALUES (10, 1, 'x'), (11, 2, 'y'), "
        "(12, 1, 'z'), (13, 0, 'sin receta')");
    exec(
        "INSERT INTO pxqRecetaProductoInsumo (RecetaProductoInsumoID, RecetaProductoID, Lote) VALUES (20, 10, 'a'), "
        "(21, 11, 'b'), (22, 10, 'c')");
    exec(
        "INSERT INTO pxqRecetaProductoReceta (RecetaProductoRecetaID, RecetaProductoID, Description) VALUES (30, 11, "
        "'d'), (31, 10, 'e')");
    struct Case {
        const char* name;
        std::function<std::string(std::int32_t)> load;  // the keys loaded, joined
        std::int32_t parent;
        std::string expected;
    };
    // Generic because the four list types differ. The keys are joined in list order, so the
    // expected texts also fix the order of loading.
    auto keys = [](const auto& list) {
        std::string out;
        for (const auto& r : list) out += (out.empty() ? "" : " ") + r->Key;
        return out;
    };
    // The recipe list takes a recipe's own key, so 2 gives "ID2" alone. The other three take the
    // parent's key, and a parent of 0 must give an empty list.
    const std::vector<Case> cases = {
        {"recipes",
         [&](std::int32_t id) {
             generation::pxqRecetas l;
             l.Load(id);
             return keys(l);
         },
         2, "ID2"},
        {"products of a recipe",
         [&](std::int32_t id) {
             generation::pxqRecetaProductos l;
             l.Load(id);
             return keys(l);
         },
         1, "ID10 ID12"},
        {"ingredients of a product",
         [&](std::int32_t id) {
             generation::pxqRecetaProductoInsumos l;
             l.Load(id);
             return keys(l);
         },
         10, "ID20 ID22"},
        {"billed products of a product",
         [&](std::int32_t id) {
             generation::pxqRecetaProductoRecetas l;
             l.Load(id);
             return keys(l);
         },
         11, "ID30"},
        {"products of recipe 0: nothing read",
         [&](std::int32_t id) {
             generation::pxqRecetaProductos l;
             l.Load(id);
             return keys(l);
         },
         0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.load(c.parent), c.expected);
    }

    // The loaded records carry their row's values; new records take ID-1, ID-2 beside them.
    generation::pxqRecetaProductoInsumos ingredients;
    ingredients.Load(10);
    // Item accepts the key text "ID22" here; elsewhere in these tests it gets a position counted
    // from 1.
    EXPECT_EQ(ingredients.Item(Variant("ID22"))->Lote, "c");
    // Add takes the key by reference and overwrites "IDNew" with the key it assigned, so it needs
    // a named string and not a literal.
    std::string key = "IDNew";
    ingredients.Add(key);
    EXPECT_EQ(key, "ID-1");
}

// The list passes Save on to the records it holds: new ones are inserted, and those with a row are
// updated.
TEST_F(RecipeRecords, ListSaveWritesEveryRecordAndRemoveDeletedKeepsThemHeld) {
    generation::pxqRecetaProductoRecetas billed;
    for (const char* d : {"uno", "dos"}) {
        // Set afresh in each round, since Add has replaced the text with the previous record's
        // key.
        std::string key = "IDNew";
        billed.Add(key)->Description = d;
    }
    billed.Save();
    EXPECT_EQ(count("SELECT COUNT(*) FROM pxqRecetaProductoReceta"), 2);
    // Position 1 is the first record added, "uno". After the second Save one row has the new text
    // and the count is still 2, so nothing was inserted twice.
    billed.Item(Variant(1))->Description = "uno bis";
    billed.Save();
    EXPECT_EQ(count("SELECT COUNT(*) FROM pxqRecetaProductoReceta WHERE Description = 'uno bis'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM pxqRecetaProductoReceta"), 2);
    // No record was marked as deleted, yet both rows go: the call deletes the rows of the records
    // held and leaves the list itself at 2 records.
    billed.RemoveDeleted();
    EXPECT_EQ(count("SELECT COUNT(*) FROM pxqRecetaProductoReceta"), 0);
    EXPECT_EQ(billed.Count(), 2);
}

}  // namespace
