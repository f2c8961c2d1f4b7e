/*
 * Checks the numbered statement catalogue that AffectDB serves, where positions 1 to 288 hold text
 * and the positions tried outside that range give an empty string. Sample statements are compared
 * word for word, the whole set is measured in code points, and a walk in position order shows that
 * placeholders are bound before they are used. The tail of the catalogue is tied to
 * ModuleParameterCatalogue: its 156 entries, passed through BuildModuleParameterStatement, must
 * equal positions 133 to 288 in the same order. Adding, moving or rewording an entry therefore
 * breaks several of these tests together.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "host/ModuleParameterCatalogue.h"
#include "host/SetupCatalogue.h"

using document::AffectDB;
using document::BuildModuleParameterStatement;

namespace {

// Number of characters (code points) of a UTF-8 text.
std::size_t charCount(const std::string& s) {
    std::size_t n = 0;
    // UTF-8 continuation bytes have the bit form 10xxxxxx, so the mask leaves 0x80 for them and
    // they are skipped. "número" takes 7 bytes but counts as 6.
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

}  // namespace

TEST(AffectDB, ServesPositionsOneTo288AndNothingElse) {
    for (int i = 1; i <= 288; ++i) EXPECT_FALSE(AffectDB(i).empty()) << i;
    // 0 and 289 touch the two ends of the range, and 32767 and -32768 are the limits of a signed
    // 16-bit number.
    for (int i : {0, 289, 300, 301, -1, 32767, -32768}) EXPECT_EQ(AffectDB(i), "") << i;
}

TEST(AffectDB, StatementsReadAsWritten) {
    struct Case {
        int pos;
        const char* text;
    };
    // The comparison is exact, so irregular spacing counts too: position 14 keeps its double
    // blanks and the blanks around some equals signs. Positions 132 and 133 lie on either side of
    // the point where the module parameters begin.
    const Case cases[] = {
        {1,
         "Table=engRibbonControl WHERE ProductID={ProductID} AND ModuleID={ModuleID} AND ControlExecute='Save', "
         "{Control0}=ControlID, ProductID={ProductID}, ModuleID={ModuleID}, ControlCaption=&Guardar, "
         "ControlExecute=Save, IconFile=Save.ico, QuickAccessShow=-1, SystemButton=-1, SystemButtonOrder=0, "
         "QuickAccessOrder=0"},
        {5,
         "Table=engRibbonControl WHERE ProductID={ProductID} AND ModuleID={ModuleID} AND ControlExecute='OpenSummary', "
         "{Control4}=ControlID, ProductID={ProductID}, ModuleID={ModuleID}, ControlCaption=Resumen, "
         "ControlExecute=OpenSummary, IconFile=Summary.ico"},
        {14,
         "Table=engRibbonControl WHERE ProductID={ProductID} AND ModuleID={ModuleID} AND "
         "ControlExecute='PrintDocPopup'  AND SystemButton<>0 AND SystemButtonParentID = {Control18}, "
         "{Control19}=ControlID, ProductID={ProductID}, ModuleID={ModuleID}, ControlCaption=Imprimir, "
         "ControlExecute=PrintDocPopup, SystemButton=-1,  SystemButtonParentID = {Control18}, QuickAccessShow=0,  "
         "SystemButtonOrder = 0, ControlDescription=Selecciona una impresora número de copias y otras opciones de "
         "impresión antes de imprimir, IconFile=PrintMenuPopUp.ico"},
        {69,
         "Table=engRibbonTab WHERE ProductID={ProductID} AND ModuleID={ModuleID}, {Tab1}=RibbonTabID, "
         "ProductID={ProductID}, ModuleID={ModuleID}, TabCaption=General, TabOrder=0"},
        {70,
         "Table=engRibbonGroup WHERE RibbonTabID={Tab1} AND GroupOrder=0, {Group1}=RibbonGroupID, RibbonTabID={Tab1}, "
         "GroupCaption=Archivos, GroupOrder=0, ShowOptionButton=-1"},
        {127,
         "Table=engRibbonMenuItem WHERE RibbonMenuID={Menu28} AND ControlID={Control32}, RibbonMenuID={Menu28}, "
         "ControlID={Control32}, ControlOrder=2, ControlType=1"},
        {132,
         "Table=engRibbonMenu WHERE RibbonGroupID={Group4} AND ControlOrder=0, {Menu40}=RibbonMenuID, "
         "RibbonGroupID={Group4}, ControlID={Control58}, ControlOrder=0, ControlType=1"},
        {133,
         "Table=engModuleParameter WHERE ModuleID={ModuleID} AND ParameterKey='ShowFolio', ModuleID={ModuleID}, "
         "Section=Folio, ParameterKey=ShowFolio, Hide=-1, ParameterCaption=Mostrar Folio, Value=1"},
        {288,
         "Table=engModuleParameter WHERE ModuleID={ModuleID} AND ParameterKey='TableExtraFields', ModuleID={ModuleID}, "
         "Section=Otro, ParameterKey=TableExtraFields, Hide=0, ParameterCaption=Tabla Campos Extras, "
         "Value=docDocumentExt"},
    };
    for (const Case& c : cases) EXPECT_EQ(AffectDB(c.pos), c.text) << "position " << c.pos;
}

TEST(AffectDB, WholeCatalogueHasItsLengthAndLongestStatement) {
    std::size_t total = 0, longest = 0;
    int longestAt = 0;
    for (int i = 1; i <= 288; ++i) {
        const std::size_t n = charCount(AffectDB(i));
        total += n;
        // The strict comparison keeps the earliest position when two statements have the same
        // length.
        if (n > longest) longest = n, longestAt = i;
    }
    EXPECT_EQ(total, 62886u);
    EXPECT_EQ(longestAt, 14);
    EXPECT_EQ(longest, 527u);
}

TEST(AffectDB, EveryVariableIsBoundBeforeUse) {
    // "{Var}=KeyColumn" as the first item binds; any other "{Var}" must already be bound.
    std::set<std::string> bound{"ProductID", "ModuleID"};
    // The order of the walk matters, because the set of bound names grows as it goes and a
    // statement may lean only on those before it.
    for (int i = 1; i <= 288; ++i) {
        const std::string s = AffectDB(i);
        // Searching backwards from index 0 can match only at the very start, so this is a prefix
        // test.
        ASSERT_EQ(s.rfind("Table=", 0), 0u) << i;
        const std::size_t head = s.find(',');
        ASSERT_NE(head, std::string::npos) << i;
        std::string bindsHere;
        // The first comma ends the table and its WHERE condition, and the item after it is the one
        // that may bind. At position 69 that item is "{Tab1}=RibbonTabID", which binds Tab1; at
        // position 127 it is "RibbonMenuID={Menu28}", which has no leading brace and binds
        // nothing.
        const std::size_t first = s.find_first_not_of(' ', head + 1);
        if (s[first] == '{') {
            const std::size_t close = s.find('}', first);
            if (s.compare(close + 1, 1, "=") == 0) bindsHere = s.substr(first + 1, close - first - 1);
        }
        // The scan starts at the beginning of the statement, so placeholders inside the WHERE
        // condition are checked as well.
        for (std::size_t p = s.find('{'); p != std::string::npos; p = s.find('{', p + 1)) {
            const std::string name = s.substr(p + 1, s.find('}', p) - p - 1);
            // Only the binding occurrence itself is exempt. At position 14 {Control19} passes
            // here, while {Control18} must come from an earlier statement.
            if (name == bindsHere && p == first) continue;
            EXPECT_TRUE(bound.count(name)) << "position " << i << " uses {" << name << "} before it is bound";
        }
        // The name is added after the scan, so a statement cannot satisfy its own other uses of
        // the variable it binds.
        if (!bindsHere.empty()) bound.insert(bindsHere);
    }
}

TEST(ModuleParameterCatalogue, HoldsTheParameterList) {
    const auto& params = document::ModuleParameterCatalogue();
    std::set<std::string> keys;
    int withDefault = 0, hidden = 0;
    for (const auto& p : params) {
        EXPECT_TRUE(keys.insert(p.key).second) << "duplicate key " << p.key;
        // A default is missing when its text is empty, so "0" counts as a default. With 132 of 156
        // filled, 24 entries have none.
        if (*p.value) ++withDefault;
        if (std::string(p.hide) == "-1") ++hidden;
    }
    // A wrong size ends the test here, before front, back and the index loop read from the list.
    ASSERT_EQ(params.size(), 156u);
    EXPECT_EQ(withDefault, 132);
    EXPECT_EQ(hidden, 8);
    EXPECT_STREQ(params.front().key, "ShowFolio");
    EXPECT_STREQ(params.back().key, "TableExtraFields");
    // Together with the count of 8 above, this shows that the hidden parameters are exactly the
    // first eight.
    for (int i = 0; i < 8; ++i) EXPECT_STREQ(params[static_cast<std::size_t>(i)].hide, "-1");
}

TEST(BuildModuleParameterStatement, JoinsTheTextsAsTheyAre) {
    struct Case {
        const char *section, *key, *caption, *value, *hide, *expected;
    };
    const Case cases[] = {
        // No default: ends with the caption.
        {"Folio", "FolioFormat", "Formato de Folio", "", "-1",
         "Table=engModuleParameter WHERE ModuleID={ModuleID} AND ParameterKey='FolioFormat', ModuleID={ModuleID}, "
         "Section=Folio, ParameterKey=FolioFormat, Hide=-1, ParameterCaption=Formato de Folio"},
        // A default of "0" is written.
        {"Folio", "ShowSerie", "Mostrar Serie", "0", "-1",
         "Table=engModuleParameter WHERE ModuleID={ModuleID} AND ParameterKey='ShowSerie', ModuleID={ModuleID}, "
         "Section=Folio, ParameterKey=ShowSerie, Hide=-1, ParameterCaption=Mostrar Serie, Value=0"},
        // Quotes in a caption are not escaped.
        {"Funcionalidad", "AlwaysDeliver", "Marcar partida como 'Entregar'", "0", "0",
         "Table=engModuleParameter WHERE ModuleID={ModuleID} AND ParameterKey='AlwaysDeliver', ModuleID={ModuleID}, "
         "Section=Funcionalidad, ParameterKey=AlwaysDeliver, Hide=0, ParameterCaption=Marcar partida como 'Entregar', "
         "Value=0"},
        // A trailing blank stays before the comma; a default with a blank is written whole.
        {"Componentes", "ShowProductImport", "Pedimento ", "Nuevo Documento", "0",
         "Table=engModuleParameter WHERE ModuleID={ModuleID} AND ParameterKey='ShowProductImport', "
         "ModuleID={ModuleID}, Section=Componentes, ParameterKey=ShowProductImport, Hide=0, ParameterCaption=Pedimento "
         ", Value=Nuevo Documento"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BuildModuleParameterStatement(c.section, c.key, c.caption, c.value, c.hide), c.expected) << c.key;
}

TEST(BuildModuleParameterStatement, CatalogueEntriesAreServedInOrder) {
    const auto& params = document::ModuleParameterCatalogue();
    for (std::size_t k = 0; k < params.size(); ++k) {
        const auto& p = params[k];
        // Entry 0 is position 133 and entry 155 is position 288, so inserting a parameter shifts
        // the positions of those after it.
        EXPECT_EQ(AffectDB(133 + static_cast<int>(k)),
                  BuildModuleParameterStatement(p.section, p.key, p.caption, p.value, p.hide));
    }
    // Position 253 is entry 120. Its caption has an accent and single quotes, which must come
    // through unescaped.
    EXPECT_NE(AffectDB(253).find("ParameterCaption=Título email param. 'Condiciones comercial'"), std::string::npos);
}
