// Extra line columns: definitions kept per module, resolution by ordinal and name, the factor
// mark, slots beyond 20, and two modules' lines saved and loaded at once.
#include <gtest/gtest.h>

#include "ModelFixture.h"
#include "model/clsDocumentItem.h"
#include "model/clsDocumentItems.h"
#include "model/clsExtraFields.h"
#include "runtime/Error.h"

using model::clsDocumentItem;
using model::clsDocumentItems;
using model::DocumentItemExtraFields;
using rt::Variant;

namespace {

// Definitions are rows of engDocumentExtraField, which DocumentItemExtraFields::load turns into
// one shared set per module. A line holds just its slot values and a module id, and looks up the
// module's current set when it is read or written through Value. Index 93 is the first extra
// column, so slot n is reached as 92 + n, up to 112 for slot 20. The usual order is therefore to
// define, load, call setModuleID and then use the line.
class ExtraColumns : public ModelDb {
protected:
    // Stores the rows without loading them; the order of the names becomes the order of the slots.
    void define(std::int32_t moduleID, std::initializer_list<const char*> names) {
        for (const char* n : names)
            exec("INSERT INTO engDocumentExtraField (ModuleID, FieldName) VALUES (?, ?)",
                 {Variant(moduleID), Variant(n)});
    }
};

// An index that no definition covers is ignored on writing and reads back empty, without an error.
// That holds both for a line with no module and for one whose module was not loaded.
TEST_F(ExtraColumns, WithoutDefinitionsExtraIndexesAddressNothing) {
    clsDocumentItem line;
    line.setValue(Variant(std::int32_t{93}), Variant("x"));
    line.setValue(Variant("Color"), Variant("x"));
    EXPECT_TRUE(line.Value(Variant(std::int32_t{93})).isEmpty());
    EXPECT_TRUE(line.Value(Variant("Color")).isEmpty());
    line.setModuleID(10);  // a module whose definitions were never loaded
    line.setValue(Variant(std::int32_t{93}), Variant("x"));
    EXPECT_TRUE(line.Value(Variant(std::int32_t{93})).isEmpty());
}

TEST_F(ExtraColumns, OrdinalNameAndCapitalsReachTheSameSlot) {
    // The trailing * marks the column as a factor and is cut from the name, so lookups use plain
    // "Talla".
    define(10, {"Color", "Talla*"});
    auto defs = DocumentItemExtraFields::load(10);
    ASSERT_EQ(defs->Count(), 2);
    auto talla = defs->Item(Variant("Talla"));
    ASSERT_NE(talla, nullptr) << "the name is held without its *";
    EXPECT_TRUE(talla->MutiplyCoef);
    EXPECT_EQ(talla->ColIndex, 2);
    EXPECT_FALSE(defs->Item(Variant("Color"))->MutiplyCoef);

    clsDocumentItem line;
    line.setModuleID(10);
    // 94 is 92 + 2, the second definition. A number, its text and the name in either case must all
    // lead there, both through Value and in the slot itself.
    for (const Variant& ix : {Variant(std::int32_t{94}), Variant("94"), Variant("Talla"), Variant("TALLA")}) {
        line.setValue(ix, Variant(ix.toString()));
        EXPECT_TRUE(line.extraSlot(2).same(Variant(ix.toString()))) << ix.toString();
        EXPECT_TRUE(line.Value(Variant(std::int32_t{94})).same(Variant(ix.toString())));
    }
    EXPECT_TRUE(line.extraSlot(1).isEmpty());
    EXPECT_TRUE(line.Value(Variant(std::int32_t{95})).isEmpty()) << "no third definition";
}

// A name is looked up among the standard columns first, so "Quantity" sets the line's own
// quantity. The extra column of that name can still be reached by its index, 93.
TEST_F(ExtraColumns, StandardNamesWinOverExtraDefinitions) {
    define(10, {"Quantity"});
    DocumentItemExtraFields::load(10);
    clsDocumentItem line;
    line.setModuleID(10);
    line.setValue(Variant("Quantity"), Variant(4.0));
    EXPECT_EQ(line.Quantity, 4);
    EXPECT_TRUE(line.extraSlot(1).isEmpty());
    line.setValue(Variant(std::int32_t{93}), Variant("extra"));
    EXPECT_TRUE(line.extraSlot(1).same(Variant("extra")));
}

TEST_F(ExtraColumns, TwoModulesAtOnceKeepTheirOwnColumns) {
    exec("ALTER TABLE docDocumentItem ADD COLUMN Color TEXT");
    exec("ALTER TABLE docDocumentItem ADD COLUMN Talla TEXT");
    // The two modules hold the same names in opposite order, so index 93 means Color in one and
    // Talla in the other. If the second load replaced the first module's set, the sales values
    // would end up in the wrong columns.
    define(10, {"Color", "Talla"});
    define(20, {"Talla", "Color"});
    DocumentItemExtraFields::load(10);  // the editor of a window of module 10
    DocumentItemExtraFields::load(20);  // then a window of module 20

    clsDocumentItems sales;
    sales.setModuleID(10);
    clsDocumentItems purchases;
    purchases.setModuleID(20);
    std::string k1 = "IDNew", k2 = "IDNew";
    auto s = sales.Add(k1);
    s->setValue(Variant(std::int32_t{93}), Variant("Rojo"));
    s->setValue(Variant(std::int32_t{94}), Variant("M"));
    auto p = purchases.Add(k2);
    p->setValue(Variant(std::int32_t{93}), Variant("XL"));
    p->setValue(Variant(std::int32_t{94}), Variant("Azul"));
    sales.Save(1);
    purchases.Save(2);

    EXPECT_EQ(scalar("SELECT Color || '/' || Talla FROM docDocumentItem WHERE DocumentID=1").toString(), "Rojo/M");
    EXPECT_EQ(scalar("SELECT Color || '/' || Talla FROM docDocumentItem WHERE DocumentID=2").toString(), "Azul/XL");

    // New lists are given their module before Load, since the module decides which slot each
    // stored column goes to.
    clsDocumentItems salesBack;
    salesBack.setModuleID(10);
    salesBack.Load(1);
    clsDocumentItems purchasesBack;
    purchasesBack.setModuleID(20);
    purchasesBack.Load(2);
    auto sb = salesBack.Item(Variant(std::int32_t{1}));
    auto pb = purchasesBack.Item(Variant(std::int32_t{1}));
    EXPECT_TRUE(sb->Value(Variant(std::int32_t{93})).same(Variant("Rojo")));
    EXPECT_TRUE(sb->Value(Variant("talla")).same(Variant("M")));
    EXPECT_TRUE(pb->Value(Variant(std::int32_t{93})).same(Variant("XL")));
    EXPECT_TRUE(pb->Value(Variant("Color")).same(Variant("Azul")));
}

// The slot belongs to the line and the name to the module's set. After Color is replaced by Marca,
// slot 1 still holds "Rojo", now found as Marca and no longer as Color. A reload while lines are
// open therefore renames their values.
TEST_F(ExtraColumns, ReloadingAModuleKeepsSlotValuesButChangesWhatTheyMean) {
    define(10, {"Color"});
    DocumentItemExtraFields::load(10);
    clsDocumentItem line;
    line.setModuleID(10);
    line.setValue(Variant("Color"), Variant("Rojo"));
    exec("DELETE FROM engDocumentExtraField");
    define(10, {"Marca"});
    DocumentItemExtraFields::load(10);
    EXPECT_TRUE(line.extraSlot(1).same(Variant("Rojo")));
    EXPECT_TRUE(line.Value(Variant("Marca")).same(Variant("Rojo")));
    EXPECT_TRUE(line.Value(Variant("Color")).isEmpty());
}

TEST_F(ExtraColumns, DefinitionsBeyondTwentySlotsAreLeftOutOnLoad) {
    exec("ALTER TABLE docDocumentItem ADD COLUMN Extra21 TEXT");
    std::vector<std::string> names;
    // The set keeps all 21 definitions, but a line has slots for 20. Extra21 gets column index 21,
    // which is 92 + 21 = 113 as a Value index and has no slot behind it.
    for (int i = 1; i <= 21; ++i) {
        names.push_back("Extra" + std::to_string(i));
        exec("INSERT INTO engDocumentExtraField (ModuleID, FieldName) VALUES (30, ?)", {Variant(names.back())});
    }
    auto defs = DocumentItemExtraFields::load(30);
    ASSERT_EQ(defs->Count(), 21);
    EXPECT_EQ(defs->Item(Variant("Extra21"))->ColIndex, 21);

    exec("INSERT INTO docDocumentItem (DocumentItemID, DocumentID, LineNumber, Extra21) VALUES (70, 5, 1, 'x')");
    // A second row shows that the column without a slot does not end the load after the first
    // line.
    exec("INSERT INTO docDocumentItem (DocumentItemID, DocumentID, LineNumber, Extra21) VALUES (71, 5, 2, 'y')");
    clsDocumentItems lines;
    lines.setModuleID(30);
    ASSERT_NO_THROW(lines.Load(5));
    ASSERT_EQ(lines.Count(), 2) << "the load goes on past the column without a slot";
    auto line = lines.Item(Variant(std::int32_t{1}));
    EXPECT_TRUE(line->Value(Variant("Extra21")).isEmpty());
    EXPECT_TRUE(line->Value(Variant(std::int32_t{113})).isEmpty());
    line->setValue(Variant(std::int32_t{113}), Variant("z"));  // ignored, not a failure
    line->setValue(Variant(std::int32_t{112}), Variant("twenty"));
    EXPECT_TRUE(line->extraSlot(20).same(Variant("twenty")));
    lines.Save(5);
    EXPECT_EQ(scalar("SELECT Extra21 FROM docDocumentItem WHERE DocumentItemID=70").toString(), "x")
        << "a column without a slot is left as stored";
}

TEST_F(ExtraColumns, ANameGivenTwiceStopsTheLoadKeepingWhatCameBefore) {
    // Without its star and regardless of case, "color*" repeats "Color". The load throws at that
    // third name, Color and Talla stay in the module's set, and Marca is not reached.
    define(40, {"Color", "Talla", "color*", "Marca"});
    EXPECT_THROW(DocumentItemExtraFields::load(40), rt::Error);
    EXPECT_EQ(DocumentItemExtraFields::forModule(40)->Count(), 2);
}

}  // namespace
