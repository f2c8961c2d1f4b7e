// The item grid's extra line columns over a small database: each definition row becomes a
// column (names cleaned of "*", check boxes edited as check boxes, value lists from their
// statements), the six hidden addenda placeholders follow, failures are told as they should be,
// columns beyond a line's storage are read-only and named once; each module keeps its own
// definitions; the auto-size and the unit price decimals.
#include <gtest/gtest.h>

#include "ModelFixture.h"
#include "editor/ItemExtraColumns.h"
#include "model/clsDocumentItems.h"
#include "model/clsExtraFields.h"

using editor::ItemGridColumn;
using editor::ItemGridColumns;
using rt::Variant;

namespace {

// One row of engDocumentExtraField as a case spells it. Caption and types are Variants so that a
// case can store NULL in them, while the value list is plain text, where blanks stand for no list.
struct Definition {
    const char* name;
    Variant caption;
    Variant type, editType;
    const char* valueList;
};

// Each test defines rows first and loads afterwards, because load reads whatever
// engDocumentExtraField holds for the module at that moment.
class ItemExtraColumns : public ModelDb {
protected:
    // Width 1300 and format "#,##0.00" are fixed here, and position is 5 unless given, so the
    // column checks compare against these same values. Everything goes in as bound parameters,
    // which lets a value list with its own quotes be stored as it is.
    void define(std::int32_t moduleID, const Definition& d, int position = 5) {
        exec(
            "INSERT INTO engDocumentExtraField (ModuleID, FieldName, FieldCaption, ColType, ColEditType, ColPosition, "
            "ColWidth, ColFormat, SQLValueList) VALUES (?, ?, ?, ?, ?, ?, 1300, '#,##0.00', ?)",
            {Variant(moduleID), Variant(d.name), d.caption, d.type, d.editType, Variant(position),
             Variant(d.valueList)});
    }
    // Starts from a fresh set of built-in columns on each call, as a newly opened window would.
    // Messages are added to told and never cleared here, so a test that loads twice has to clear
    // it in between.
    ItemGridColumns load(std::int32_t moduleID) {
        ItemGridColumns columns = editor::itemGridColumns();
        editor::LoadItemExtraFields(columns, *db, moduleID, [this](const std::string& text, const std::string& title) {
            told.push_back({title, text});
        });
        return columns;
    }
    // Counts by Tag and not by key, so a defined column is not taken for a placeholder. The
    // comparison adds 1 or 0 for each column.
    static int placeholders(const ItemGridColumns& columns) {
        int n = 0;
        for (const ItemGridColumn& c : columns.all()) n += c.Tag == "Addenda";
        return n;
    }
    std::vector<std::pair<std::string, std::string>> told;  // (title, text)
};

TEST_F(ItemExtraColumns, AModuleWithoutDefinitionsGetsTheSixHiddenPlaceholders) {
    const ItemGridColumns columns = load(21);
    // The 74 built-in columns come from itemGridColumns, so adding or removing one there changes
    // this number and the one in the storage test.
    ASSERT_EQ(columns.size(), 74u + 6u);
    for (int n = 1; n <= 6; ++n) {
        const ItemGridColumn& c = columns.at("Addenda" + std::to_string(n));
        EXPECT_EQ(c.Caption, "Addenda" + std::to_string(n));
        EXPECT_EQ(c.DataField, c.Key);
        // The placeholders take positions 101 to 106, well after the 5 that defined columns get
        // here.
        EXPECT_EQ(c.Position, 100 + n);
        EXPECT_EQ(c.Width, 1500);
        EXPECT_EQ(c.Tag, "Addenda");
        EXPECT_FALSE(c.Visible);
        EXPECT_EQ(c.ColType, 0);
        EXPECT_EQ(c.ColEditType, 1);
    }
    EXPECT_TRUE(told.empty());
}

TEST_F(ItemExtraColumns, EachDefinitionRowBecomesAColumn) {
    // Mediana is inserted before Chica but has the higher cboOrder, so the expected list "Chica",
    // "Mediana" proves that the statement's own ORDER BY decides the order.
    exec(
        "INSERT INTO engRefCombo (CboGroupName, ItemData, ItemValue, cboOrder) VALUES ('Talla', 2, 'Mediana', 2), "
        "('Talla', 1, 'Chica', 1)");
    // The left part is what gets stored, the rest what the loaded column and its definition must
    // show.
    struct Case {
        Definition row;
        const char* key;
        bool factor;
        int editType;
        bool valueList;
        std::vector<std::string> items;
    };
    // A "*" anywhere in the name marks the field as a factor and is dropped from the key:
    // "Lar*go*" gives "Largo" with factor true. Column type 3 turns edit type 5 into 2. NULL types
    // read as 0, and a value list of three spaces counts as none.
    const std::vector<Case> cases = {
        {{"Peso*", "Peso", Variant(1), Variant(1), ""}, "Peso", true, 1, false, {}},
        {{"Lar*go*", "Largo", Variant(1), Variant(1), ""}, "Largo", true, 1, false, {}},
        {{"Revisado", "Revisado", Variant(3), Variant(5), ""}, "Revisado", false, 2, false, {}},
        {{"Nota", Variant::null(), Variant::null(), Variant::null(), "   "}, "Nota", false, 0, false, {}},
        {{"Talla", "Talla", Variant(0), Variant(3),
          "SELECT ItemData, ItemValue FROM engRefCombo WHERE CboGroupName='Talla' ORDER BY cboOrder"},
         "Talla",
         false,
         3,
         true,
         {"Chica", "Mediana"}},
    };
    for (const Case& c : cases) define(21, c.row);
    const ItemGridColumns columns = load(21);
    EXPECT_TRUE(told.empty());
    // Loading the columns also fills the module's shared definitions, one per row. The factor flag
    // is read from there because the column itself is not asked for it.
    auto defs = model::DocumentItemExtraFields::forModule(21);
    ASSERT_EQ(defs->Count(), static_cast<std::int32_t>(cases.size()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row.name);
        const ItemGridColumn& col = columns.at(c.key);
        EXPECT_EQ(col.Key, c.key);
        EXPECT_EQ(col.DataField, c.key);
        // A NULL caption must arrive as an empty string; the field name is not put in its place.
        EXPECT_EQ(col.Caption, c.row.caption.isNull() ? std::string() : c.row.caption.toString());
        EXPECT_EQ(col.ColEditType, c.editType);
        EXPECT_EQ(col.Position, 5);
        EXPECT_EQ(col.Width, 1300);
        EXPECT_EQ(col.Format, "#,##0.00");
        EXPECT_TRUE(col.Visible);
        EXPECT_FALSE(col.ReadOnly);
        EXPECT_EQ(col.HasValueList, c.valueList);
        std::vector<std::string> texts;
        for (const auto& item : col.ValueList) texts.push_back(item.second);
        EXPECT_EQ(texts, c.items);
        EXPECT_EQ(defs->Item(Variant(c.key))->MutiplyCoef, c.factor);
    }
    // Each value list entry is a pair of stored value and shown text. Chica has ItemData 1, so 1
    // comes first although that row was inserted second.
    EXPECT_EQ(columns.at("Talla").ValueList.front().first.toString(), "1");
    EXPECT_EQ(placeholders(columns), 6);
}

TEST_F(ItemExtraColumns, AFailingValueListIsToldAndTheNextRowsStillLoad) {
    // The table does not exist, so the statement fails when the list is read. Color follows it to
    // show that one bad list does not stop the loop.
    define(21, {"Marca", "Marca", Variant(0), Variant(3), "SELECT Nombre FROM tablaQueNoExiste"});
    define(21, {"Color", "Color", Variant(0), Variant(1), ""});
    const ItemGridColumns columns = load(21);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].first, "Error");
    EXPECT_EQ(told[0].second,
              "Error en la sentencia SQL para el campo extra 'Marca' en las partidas del documento. Tiene que corregir "
              "o adaptar la consulta definida.");
    // The column stays and is still flagged as having a value list, only with nothing in it.
    EXPECT_TRUE(columns.at("Marca").HasValueList);
    EXPECT_TRUE(columns.at("Marca").ValueList.empty());
    EXPECT_NE(columns.find("Color"), nullptr);
    EXPECT_EQ(placeholders(columns), 6);
}

TEST_F(ItemExtraColumns, AnyOtherFailureEndsTheStepWithoutPlaceholders) {
    define(21, {"Color", "Color", Variant(0), Variant(1), ""});
    // Without its "*" this name is "color", which differs from the first row's key only in case.
    // The load fails at this row, so Marca after it is never reached and the placeholder step does
    // not run.
    define(21, {"color*", "Color 2", Variant(0), Variant(1), ""});
    define(21, {"Marca", "Marca", Variant(0), Variant(1), ""});
    const ItemGridColumns columns = load(21);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].first, "Campos Extra");
    EXPECT_NE(columns.find("Color"), nullptr) << "what came before stays";
    EXPECT_EQ(columns.find("Marca"), nullptr);
    EXPECT_EQ(placeholders(columns), 0);
}

TEST_F(ItemExtraColumns, ColumnsBeyondTheLinesStorageAreReadOnlyAndNamedOncePerModule) {
    // One definition more than the 20 a line can store. All share position 5, so the test relies
    // on them loading in the order they were inserted, which leaves Extra21 as the one without
    // storage.
    for (int i = 1; i <= 21; ++i) {
        const std::string name = "Extra" + std::to_string(i);
        define(77, {name.c_str(), Variant("Campo " + std::to_string(i)), Variant(0), Variant(1), ""});
    }
    ItemGridColumns columns = load(77);
    ASSERT_EQ(columns.size(), 74u + 21u + 6u);
    for (int i = 1; i <= 20; ++i) EXPECT_FALSE(columns.at("Extra" + std::to_string(i)).ReadOnly) << i;
    EXPECT_TRUE(columns.at("Extra21").ReadOnly);
    EXPECT_TRUE(columns.at("Extra21").Visible);
    // One message covers the load and names the column by its caption. The quotes are part of the
    // search, so only a whole caption matches.
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].first, "Campos Extra");
    EXPECT_NE(told[0].second.find("'Campo 21'"), std::string::npos) << told[0].second;
    EXPECT_EQ(told[0].second.find("'Campo 20'"), std::string::npos);
    // Cleared so that the second load is judged alone. The column is read-only again but nothing
    // is told, so the record of having told it lives outside the column set.
    told.clear();
    columns = load(77);  // another window of the same module
    EXPECT_TRUE(columns.at("Extra21").ReadOnly);
    EXPECT_TRUE(told.empty());
}

TEST_F(ItemExtraColumns, TwoWindowsOfTwoModulesSaveIntoTheirOwnColumns) {
    define(30, {"Alias", "Alias", Variant(0), Variant(1), ""});
    define(31, {"RecetaNo", "Receta", Variant(0), Variant(1), ""});
    define(31, {"Alias", "Alias", Variant(0), Variant(1), ""});
    // Both modules load before either saves. If they shared one set of definitions, module 31
    // would replace those of module 30 and the first save would write to the wrong column.
    load(30);  // the editor of a window of module 30 loads first
    load(31);  // then a window of module 31

    model::clsDocumentItems first;
    first.setModuleID(30);
    model::clsDocumentItems second;
    second.setModuleID(31);
    std::string k1 = "IDNew", k2 = "IDNew";
    // Column 93 is the first extra field of a line. The same number means Alias in module 30 and
    // RecetaNo in module 31, where Alias comes second.
    first.Add(k1)->setValue(Variant(std::int32_t{93}), Variant("uno"));
    second.Add(k2)->setValue(Variant(std::int32_t{93}), Variant("R-7"));
    first.Save(1);
    second.Save(2);
    // IFNULL keeps a NULL column from turning the whole text into NULL, so "uno/" reads as Alias
    // filled and RecetaNo empty.
    EXPECT_EQ(scalar("SELECT IFNULL(Alias, '') || '/' || IFNULL(RecetaNo, '') FROM docDocumentItem WHERE DocumentID=1")
                  .toString(),
              "uno/");
    EXPECT_EQ(scalar("SELECT IFNULL(Alias, '') || '/' || IFNULL(RecetaNo, '') FROM docDocumentItem WHERE DocumentID=2")
                  .toString(),
              "/R-7");
}

ItemGridColumn column(const char* key, std::int32_t width, bool visible) {
    ItemGridColumn c;
    c.Key = key;
    c.Width = width;
    c.Visible = visible;
    return c;
}

// The resized column gets the available width less the other visible columns and a fixed 600, and
// never less than 1800. Its own old width of 100 is not subtracted, nor is the hidden column's
// 5000.
TEST(ItemGridAutoSize, TheColumnTakesWhatTheOthersLeaveAtLeast1800) {
    struct Case {
        std::int32_t remainder, width;
    };
    for (const Case& c : {Case{3400, 3400}, Case{1700, 1800}, Case{1800, 1800}, Case{-500, 1800}}) {
        ItemGridColumns columns;
        columns.add(column("Description", 100, true));
        columns.add(column("Quantity", 900, true));
        columns.add(column("Hidden", 5000, false));
        // With remainder 3400 the width passed is 4900, and 4900 - 900 - 600 leaves 3400. With
        // -500 it is 1000, the rest would be negative, and the minimum of 1800 applies.
        editor::AutoSizeGridColumn(columns, "Description", 900 + 600 + c.remainder);
        EXPECT_EQ(columns.at("Description").Width, c.width) << c.remainder;
    }
}

// Zero, two, negative or blank decimals give "Standard"; the other counts tried give that many
// zeros after the point, so "3" ends in ".000".
TEST(ItemGridUnitPrice, TheDecimalsDefaultSetsTheFormat) {
    struct Case {
        const char* decimals;
        const char* format;
    };
    for (const Case& c :
         {Case{"", "Standard"}, Case{"0", "Standard"}, Case{"2", "Standard"}, Case{"3", "#,###,###.000"},
          Case{"4", "#,###,###.0000"}, Case{"1", "#,###,###.0"}, Case{"-1", "Standard"}}) {
        ItemGridColumns columns = editor::itemGridColumns();
        editor::SetUnitPriceFormat(columns, c.decimals);
        EXPECT_EQ(columns.at("UnitPrice").Format, c.format) << c.decimals;
    }
}

}  // namespace
