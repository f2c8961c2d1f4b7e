// The public product-lot list as another component uses it: created by ProgID, called by name.
#include <string>

#include <gtest/gtest.h>

#include "runtime/Convert.h"
#include "runtime/Object.h"
#include "runtime/Registry.h"
#include "support/ErrorNumber.h"

namespace {

// Drives the lot list purely through runtime calls by name, so the ProgID and the member names are
// part of what callers depend on, and checks how keys and 1-based positions behave as lots are
// added, looked up and removed.
TEST(ProductLots, CreatedThroughTheRegistryAndUsedLateBound) {
    const rt::Variant list(rt::CreateObject("Document.clsProductLots"));
    const rt::Variant first = rt::callMethod(list, "Add", {rt::Variant("L-1")});
    rt::letProperty(first, "ProductID", rt::Variant(10));
    rt::letProperty(first, "QtySource", rt::Variant(2.5));
    rt::letProperty(first, "QtyDestination", rt::Variant(1.5));
    rt::letProperty(first, "Lot", rt::Variant("L-1"));
    // A key already in the list raises error 457 and adds nothing, so the count below is still 1.
    EXPECT_EQ(errorOf([&] { rt::callMethod(list, "Add", {rt::Variant("L-1")}); }), 457);
    const rt::Variant found = rt::callMethod(list, "Item", {rt::Variant("L-1")});
    EXPECT_EQ(found.obj(), first.obj());
    EXPECT_EQ(rt::CLng(rt::getProperty(found, "ProductID")), 10);
    EXPECT_EQ(rt::CDbl(rt::getProperty(found, "QtySource")), 2.5);
    EXPECT_EQ(rt::CStr(rt::getProperty(found, "Key")), "L-1");
    EXPECT_EQ(rt::CLng(rt::getProperty(list, "Count")), 1);

    // Keys are taken as given: "IDNew" generates nothing here.
    const rt::Variant literal = rt::callMethod(list, "Add", {rt::Variant("IDNew")});
    EXPECT_EQ(rt::CStr(rt::getProperty(literal, "Key")), "IDNew");
    // With two lots held, position 3 gives Nothing instead of an error.
    EXPECT_TRUE(rt::callMethod(list, "Item", {rt::Variant(3)}).isNothing());
    rt::callMethod(list, "Remove", {rt::Variant(1)});
    // Removing the first lot moves the later ones down, so the lot from position 2 now answers at
    // 1.
    EXPECT_EQ(rt::CStr(rt::getProperty(rt::callMethod(list, "Item", {rt::Variant(1)}), "Key")), "IDNew");
    rt::callMethod(list, "Clear");
    EXPECT_EQ(rt::CLng(rt::getProperty(list, "Count")), 0);
}

}  // namespace
