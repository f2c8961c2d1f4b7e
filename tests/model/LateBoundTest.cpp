// The public creatable classes as a late-bound caller reaches them.
#include <gtest/gtest.h>

#include "ModelFixture.h"
#include "runtime/Object.h"
#include "runtime/Registry.h"

using rt::Variant;

namespace {

// Drives the line list, a single line and the extra fields purely through rt calls by name, from
// creation by ProgID to saving and reading back. It guards the names, index arguments and
// by-reference results that such callers depend on.
class LateBound : public ModelDb {};

TEST_F(LateBound, LinesCreatedByProgIDAreSavedAndReadByName) {
    Variant lines(rt::CreateObject("Document.clsDocumentItems"));
    // Kept in a variable because Add writes the generated key back into it.
    rt::Args add{Variant("IDNew")};
    Variant line = rt::callMethod(lines, "Add", add);
    EXPECT_EQ(add[0].toString(), "ID-1") << "the key comes back by reference";
    rt::letProperty(line, "Value", {Variant("Quantity")}, Variant(3.0));
    rt::letProperty(line, "Description", Variant("Pieza"));
    // Index 5 and the name "Quantity" address the same value. The id stays -1 until the save gives
    // the line its stored one.
    EXPECT_TRUE(rt::getProperty(line, "Value", {Variant(std::int32_t{5})}).same(Variant(3.0)));
    EXPECT_TRUE(rt::getProperty(line, "DocumentItemID").same(Variant(std::int32_t{-1})));
    rt::callMethod(lines, "Save", {Variant(std::int32_t{15})});
    EXPECT_GT(rt::getProperty(line, "DocumentItemID").toLong(), 0);
    EXPECT_EQ(rt::getProperty(lines, "Count").toLong(), 1);
    EXPECT_TRUE(rt::getProperty(lines, "Item", {Variant(std::int32_t{7})}).isNothing());
    EXPECT_EQ(rt::enumerate(lines).size(), 1u);

    // A line created on its own loads by the id set on it beforehand.
    Variant single(rt::CreateObject("Document.clsDocumentItem"));
    rt::letProperty(single, "DocumentItemID", rt::getProperty(line, "DocumentItemID"));
    rt::callMethod(single, "Load");
    EXPECT_EQ(rt::getProperty(single, "Description").toString(), "Pieza");
    EXPECT_TRUE(rt::getProperty(single, "ImpuestosTrasladados").isObject());

    Variant defs(rt::CreateObject("Document.clsExtraFields"));
    rt::Args key{Variant("Color")};
    Variant def = rt::callMethod(defs, "Add", key);
    EXPECT_EQ(rt::getProperty(def, "ColIndex").toLong(), 1);
}

}  // namespace
