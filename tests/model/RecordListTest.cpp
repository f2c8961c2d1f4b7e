// Keyed lists: provisional keys, Item that never fails, positions, Clear, Remove; and the line
// list's insertion position.
#include <gtest/gtest.h>

#include "model/clsDocumentItems.h"
#include "model/clsDocumentTaxDetails.h"
#include "model/clsExtraFields.h"
#include "runtime/Error.h"

using rt::Variant;

namespace {

// Add takes the key by reference and writes back the one it stored under. This helper works on its
// own copy and returns it, so a test can pass a literal and see the result: "IDNew" on an empty
// list comes back as "ID-1".
std::string add(model::clsDocumentTaxDetails& list, std::string key) {
    list.Add(key);
    return key;
}

TEST(NewRecordKeys, FirstFreeNegativeNumber) {
    model::clsDocumentTaxDetails list;
    EXPECT_EQ(add(list, "IDNew"), "ID-1");
    EXPECT_EQ(add(list, "IDNew"), "ID-2");
    EXPECT_EQ(add(list, "IDNew"), "ID-3");
    // With ID-1 gone the list holds ID-2 and ID-3, so the next new key must be the lowest free
    // number, not ID-4.
    list.Remove(Variant("ID-1"));
    EXPECT_EQ(add(list, "IDNew"), "ID-1") << "a freed key is taken again";
    EXPECT_EQ(add(list, "idnew"), "idnew") << "only IDNew, with its case, asks for a new key";
    EXPECT_EQ(list.Item(Variant("ID-2"))->Key, "ID-2");
}

TEST(NewRecordKeys, KeysIgnoreCaseAndRefuseDuplicates) {
    model::clsDocumentTaxDetails list;
    add(list, "IDNew");
    ASSERT_NE(list.Item(Variant("id-1")), nullptr);
    std::string dup = "id-1";
    try {
        list.Add(dup);
        FAIL() << "a key held under another case was accepted";
    } catch (const rt::Error& e) {
        EXPECT_EQ(e.number(), rt::err::DuplicateKey);
    }
    // The refused Add must leave the list as it was, holding ID-1 alone.
    EXPECT_EQ(list.Count(), 1);
}

TEST(ItemNeverFails, BadIndexesGiveNothing) {
    model::clsDocumentTaxDetails list;
    add(list, "A");
    add(list, "B");
    // Positions count from 1, so with two entries 0, 3 and -1 all miss. The others are an absent
    // key, a Null, an Empty and an object; each must give a null pointer instead of raising an
    // error.
    for (const Variant& bad :
         {Variant(std::int32_t{0}), Variant(std::int32_t{3}), Variant(std::int32_t{-1}), Variant("C"), Variant::null(),
          Variant(), Variant(rt::ObjectRef(std::make_shared<model::clsDocumentTaxDetails>()))})
        EXPECT_EQ(list.Item(bad), nullptr) << rt::typeName(bad.type());
    EXPECT_EQ(list.Item(Variant(std::int32_t{2}))->Key, "B");
    EXPECT_EQ(list.Item(Variant("b"))->Key, "B");
}

TEST(RemoveAndClear, RemoveFailsForAbsentClearEmpties) {
    model::clsDocumentTaxDetails list;
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    add(list, "A");
    add(list, "B");
    EXPECT_THROW(list.Remove(Variant("Z")), rt::Error);
    EXPECT_THROW(list.Remove(Variant(std::int32_t{3})), rt::Error);
    // Removing by position closes the gap, so B moves from position 2 to 1.
    list.Remove(Variant(std::int32_t{1}));
    EXPECT_EQ(list.Item(Variant(std::int32_t{1}))->Key, "B");
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
}

TEST(LineListAdd, InsertsAtAPositionWithANewRecordKey) {
    model::clsDocumentItems lines;
    for (const char* k : {"ID10", "ID11", "ID12"}) {
        std::string key = k;
        lines.Add(key);
    }
    std::string key = "IDNew";
    // The new line goes in before the one now at position 1, which pushes ID10 to position 2.
    auto first = lines.Add(key, 1);
    EXPECT_EQ(key, "ID-1");
    EXPECT_EQ(lines.Item(Variant(std::int32_t{1})), first);
    // The record id repeats the number in the provisional key: "ID-1" gives -1.
    EXPECT_EQ(first->DocumentItemID, -1);
    EXPECT_TRUE(first->isDirty);
    EXPECT_EQ(lines.Item(Variant(std::int32_t{2}))->Key, "ID10");
    EXPECT_EQ(lines.Item(Variant("ID10"))->DocumentItemID, 0) << "a loaded key leaves the id to the caller";

    std::string beyond = "X";
    EXPECT_THROW(lines.Add(beyond, 9), rt::Error) << "an insertion position beyond Count fails";
    EXPECT_EQ(lines.Count(), 4);
    std::string failed = "IDNew";
    EXPECT_THROW(lines.Add(failed, 9), rt::Error);
    std::string next = "IDNew";
    lines.Add(next);
    EXPECT_EQ(next, "ID-2") << "a new-record key whose line was not stored is not skipped";
    // ID-2 is still held here, so the lowest free number is -1 again.
    lines.Remove(Variant("ID-1"));
    std::string again = "IDNew";
    lines.Add(again);
    EXPECT_EQ(again, "ID-1") << "a key freed by Remove is taken again";
}

TEST(ExtraFieldList, ColumnIndexesFollowTheOrderOfAdding) {
    model::clsExtraFields defs;
    std::string a = "Color", b = "Talla";
    defs.Add(a);
    auto second = defs.Add(b);
    // Column indexes count from 1, so Color has 1 and Talla 2.
    EXPECT_EQ(second->ColIndex, 2);
    EXPECT_TRUE(second->FieldName.same(Variant("Talla")));
    // The lookup ignores case and returns the very object that Add handed back, not a copy.
    EXPECT_EQ(defs.Item(Variant("TALLA")), second);
    EXPECT_EQ(defs.Item(Variant(std::int32_t{3})), nullptr);
}

}  // namespace
