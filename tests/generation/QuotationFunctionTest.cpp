// How a module parameter names the quotation plug-in and its function, and the label code of a
// sale's line unit.
#include <gtest/gtest.h>

#include "generation/CreateProductionFromQuotation.h"
#include "generation/RunCreateQuotationProducts.h"

namespace {

TEST(QuotationFunction, TheLibraryIsTheTextBeforeTheFirstPoint) {
    struct Case {
        const char* value;
        const char* library;  // nullptr: names nothing
        const char* function;
    };
    const Case cases[] = {
        {"Lib.Fn", "Lib", "Fn"}, {"Lib.Fn.Sub", "Lib", "Fn.Sub"}, {"Lib.", "Lib", ""},       {"", nullptr, nullptr},
        {"0", nullptr, nullptr}, {"Lib", nullptr, nullptr},       {".Fn", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const auto f = generation::quotationFunction(c.value);
        ASSERT_EQ(f.has_value(), c.library != nullptr);
        if (!f) continue;
        EXPECT_EQ(f->Library, c.library);
        EXPECT_EQ(f->Function, c.function);
    }
}

TEST(PackageProductCode, SaleProductAndUnitPaddedWithZeros) {
    EXPECT_EQ(generation::packageProductCode(42, 7, 2), "0004200007002");
    EXPECT_EQ(generation::packageProductCode(4, 6, 300), "0000400006300");
    EXPECT_EQ(generation::packageProductCode(123456, 7, 1), "12345600007001");
}

}  // namespace
