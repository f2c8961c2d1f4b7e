// The in-grid search's matcher: words, upper case, accents, characters rather than bytes, lots by
// their number, SQL wildcards as plain characters, and the product filter of the product lists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/GridSearch.h"

namespace {

using editor::GridSearch;
using editor::SearchEntry;

// Texts of the entries found, in the order the search returns them.
std::vector<std::string> shown(const GridSearch& search, const std::string& typed) {
    std::vector<std::string> out;
    for (const SearchEntry* e : search.find(typed)) out.push_back(e->text);
    return out;
}

// Uses each text both as what is shown and as what is searched; the lot test gives the two
// different values.
GridSearch listOf(const std::vector<std::string>& texts) {
    std::vector<SearchEntry> entries;
    for (const std::string& t : texts) entries.push_back({t, t, std::nullopt});
    GridSearch search;
    search.setEntries(std::move(entries));
    return search;
}

TEST(GridSearchMatch, TypedTextsAgainstASmallList) {
    // A text is found when it contains the typed words in whatever order, so \"rojo tornillo\"
    // finds TORNILLO ROJO and \"rojo azul\" finds nothing. Case is ignored, for É and Ñ too, but
    // accents count: \"cafe\" does not find CAFÉ. Empty typed text lists the entries except the
    // one whose text is empty.
    const GridSearch search =
        listOf({"TORNILLO ROJO", "", "CAFÉ MOLIDO", "Ñandú", "Cable 50% [rojo]", "tapa_2", "O'Brien", "Rojo"});
    struct Case {
        const char* typed;
        std::vector<std::string> expected;
    } cases[] = {
        {"", {"TORNILLO ROJO", "CAFÉ MOLIDO", "Ñandú", "Cable 50% [rojo]", "tapa_2", "O'Brien", "Rojo"}},
        {"rojo tornillo", {"TORNILLO ROJO"}},
        {"rojo  tornillo", {"TORNILLO ROJO"}},
        {" rojo", {"TORNILLO ROJO", "Cable 50% [rojo]", "Rojo"}},
        {"rojo ", {"TORNILLO ROJO", "Cable 50% [rojo]", "Rojo"}},
        {"nill", {"TORNILLO ROJO"}},
        {"cafe", {}},
        {"café", {"CAFÉ MOLIDO"}},
        {"ñ", {"Ñandú"}},
        {"%", {"Cable 50% [rojo]"}},
        {"_", {"tapa_2"}},
        {"'", {"O'Brien"}},
        {"[", {"Cable 50% [rojo]"}},
        {"rojo azul", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(shown(search, c.typed), c.expected);
    }
    // A typed text longer than the entries must simply find nothing.
    EXPECT_TRUE(shown(search, std::string(1000, 'x')).empty());
}

// Doubled and leading blanks give empty words, which do not narrow the search, while a trailing
// blank adds none. Words keep their case here, so the folding of case is not done by the split.
TEST(GridSearchMatch, TheWordsOfATypedText) {
    struct Case {
        const char* typed;
        std::vector<std::string> words;
    } cases[] = {
        {"", {""}},        {"a b", {"a", "b"}}, {"a  b", {"a", "", "b"}},
        {" a", {"", "a"}}, {"a ", {"a"}},       {"Tornillo", {"Tornillo"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(GridSearch::splitWords(c.typed), c.words);
    }
}

TEST(GridSearchMatch, ALotIsFoundByItsNumberNotByItsDate) {
    GridSearch search;
    // The first value is shown and the second is searched, so 2026 and the bracket, present just
    // in the shown text, find nothing.
    search.setEntries({{"L-0042 (31/12/2026)", "L-0042", std::nullopt}, {"B7 (01/02/2027)", "B7", std::nullopt}});
    EXPECT_EQ(shown(search, "0042"), std::vector<std::string>{"L-0042 (31/12/2026)"});
    EXPECT_TRUE(shown(search, "2026").empty());
    EXPECT_TRUE(shown(search, "(").empty());
}

TEST(GridSearchMatch, TheSearchableColumnsAndTheProductFilter) {
    EXPECT_EQ(GridSearch::columnRow("ProductKey"), 1);
    EXPECT_EQ(GridSearch::columnRow("Description"), 4);
    EXPECT_EQ(GridSearch::columnRow("AlumnoContactName"), 10);
    // Column names are case-sensitive, and 0 means that the column cannot be searched.
    EXPECT_EQ(GridSearch::columnRow("description"), 0);
    EXPECT_EQ(GridSearch::columnRow("Quantity"), 0);
    // Recipient 1 gets the condition on AvailableForSale added, joined with AND when a filter
    // exists; with an empty filter the leading blank stays. Recipients 2 and 3 keep the filter as
    // given.
    struct Case {
        const char* filter;
        std::int32_t recipient;
        const char* expected;
    } cases[] = {
        {"", 1, " AvailableForSale<>0"},
        {"Category1='A'", 1, "Category1='A' AND AvailableForSale<>0"},
        {"Category1='A'", 2, "Category1='A'"},
        {"", 3, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(GridSearch::productFilter(c.filter, c.recipient), c.expected);
}

// The own key comes first, then the catalogue's, then the code chosen. An own entry with an empty
// key is passed over just like a missing one.
TEST(GridSearchMatch, AChosenProductKeyIsTheProductsOwn) {
    struct Case {
        const char* what;
        std::optional<std::string> own;
        std::string catalogue;
        const char* expected;
    } cases[] = {
        {"the own entry", std::string("CEM-50"), "OTHER", "CEM-50"},
        {"no own entry: the catalogue's key", std::nullopt, "ARE-1", "ARE-1"},
        {"an own entry without key: the catalogue's", std::string(), "ARE-1", "ARE-1"},
        {"no key anywhere: the code chosen", std::nullopt, "", "C-ARENA"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The catalogue's key is passed as a function, so the lookup can be left until the own key
        // turns out to be missing.
        EXPECT_EQ(GridSearch::chosenProductKey(
                      c.own, [&] { return c.catalogue; }, "C-ARENA"),
                  c.expected);
    }
}

}  // namespace
