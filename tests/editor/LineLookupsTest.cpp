// The product picker's answer read as ids, the cached product questions of the ribbon, and the
// coefficient of a line's numeric extra fields.
#include <gtest/gtest.h>

#include "PlainLineRow.h"
#include "editor/ExtraFieldsCoefficient.h"
#include "editor/ProductFlagCache.h"
#include "editor/ProductIdList.h"
#include "model/clsExtraField.h"
#include "model/clsExtraFields.h"

namespace {

TEST(ProductIdList, ThePickersAnswerAsIds) {
    // Blank pieces are skipped, and -1 gives no ids without being refused. One refused piece
    // empties the whole list, even after a good 12. The last answer has only digits but does not
    // fit 32 bits.
    struct Case {
        const char* answer;
        std::vector<std::int32_t> ids;
        const char* refused;
    } cases[] = {
        {"12,15", {12, 15}, ""}, {" 12 , ,15,", {12, 15}, ""},
        {"7", {7}, ""},          {"", {}, ""},
        {"-1", {}, ""},          {"12,x", {}, "x"},
        {"12,1.5", {}, "1.5"},   {"99999999999", {}, "99999999999"},
    };
    for (const Case& c : cases) {
        const editor::ProductIdList list = editor::parseProductIds(c.answer);
        EXPECT_EQ(list.ids, c.ids) << c.answer;
        EXPECT_EQ(list.refused, c.refused) << c.answer;
    }
}

TEST(ProductFlagCache, AsksOncePerProductUnlessRefreshed) {
    editor::ProductFlagCache cache;
    int asked = 0;
    bool stored = true;
    auto ask = [&](std::int32_t) {
        ++asked;
        return stored;
    };
    EXPECT_TRUE(cache.answer(12, false, ask));
    // The stored answer is changed behind the cache, so the next call shows whether it was kept or
    // asked again.
    stored = false;
    EXPECT_TRUE(cache.answer(12, false, ask));  // the same product: the kept answer
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(cache.answer(12, true, ask));  // a refresh asks again
    EXPECT_EQ(asked, 2);
    stored = true;
    EXPECT_TRUE(cache.answer(15, false, ask));  // another product asks again
    EXPECT_EQ(asked, 3);
    // Ids of zero or less never reach the question, so the count stays at 3.
    EXPECT_FALSE(cache.answer(-4, false, ask));  // no product: false without asking
    EXPECT_FALSE(cache.answer(0, false, ask));
    EXPECT_EQ(asked, 3);
}

TEST(ExtraFieldsCoefficient, TheProductOfTheFlaggedFields) {
    model::clsExtraFields defs;
    for (const char* name : {"Largo", "Ancho", "Color"}) {
        std::string key = name;
        // Color is left unflagged, so its 9 must not enter the product: 2 * 1.5 = 3.
        defs.Add(key)->MutiplyCoef = std::string(name) != "Color";
    }
    linetest::PlainRow row({"Largo", "Ancho", "Color"});
    row.cells = {{"Largo", rt::Variant(2.0)}, {"Ancho", rt::Variant(1.5)}, {"Color", rt::Variant(9.0)}};
    EXPECT_DOUBLE_EQ(editor::GetExtraFieldsCoefficient(defs, row), 3);
    // An empty cell counts as 0, not as 1, and so brings the whole coefficient to 0.
    row.cells["Ancho"] = rt::Variant();
    EXPECT_DOUBLE_EQ(editor::GetExtraFieldsCoefficient(defs, row), 0);
    // Without definitions the coefficient is 1, which leaves a quantity multiplied by it
    // unchanged.
    model::clsExtraFields none;
    EXPECT_DOUBLE_EQ(editor::GetExtraFieldsCoefficient(none, row), 1);
}

}  // namespace
