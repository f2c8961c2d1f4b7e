// The related documents of a payment complement as the CFDi readers fill them, by ProgID.
#include <gtest/gtest.h>

#include "model/clsDoctoRelacionados.h"
#include "runtime/Error.h"
#include "runtime/Object.h"
#include "runtime/Registry.h"
#include "support/ErrorNumber.h"

using rt::Variant;

namespace {

// A list of related documents is created by ProgID and driven only through late-bound calls, as a
// reader would do it. Add returns the new entry, whose properties are then filled in by name, and
// Item and enumeration give the entries back in the order they were added. Item takes a position
// counted from 1 or the text key given as Add's second argument, and a miss raises an error.
TEST(RelatedDocuments, EntriesComeBackInOrderAndMissesFail) {
    // (A direct instance links the class into this test program, as the library links it whole.)
    EXPECT_EQ(rt::CreateObject("Document.clsDoctoRelacionados")->className(),
              model::clsDoctoRelacionados().className());
    Variant list(rt::CreateObject("Document.clsDoctoRelacionados"));
    for (const char* uuid : {"A-1", "B-2", "C-3"}) {
        Variant e = rt::callMethod(list, "Add", {Variant("IDNew"), Variant("")});
        // The entry is filled after it has joined the list. The later reads through Item see these
        // values, so what Add returns is the list's own entry and not a detached copy.
        rt::letProperty(e, "IdDocumento", Variant(uuid));
        rt::letProperty(e, "ImpPagado", Variant(10.5));
    }
    EXPECT_EQ(rt::getProperty(list, "Count").toLong(), 3);
    EXPECT_EQ(rt::getProperty(rt::callMethod(list, "Item", {Variant(1)}), "IdDocumento").toString(), "A-1");
    std::string order;
    for (const Variant& e : rt::enumerate(list)) order += rt::getProperty(e, "IdDocumento").toString() + " ";
    EXPECT_EQ(order, "A-1 B-2 C-3 ");
    // Add's first argument ends up in the entry's Key property, and several entries may share it.
    EXPECT_EQ(rt::getProperty(rt::callMethod(list, "Item", {Variant(3)}), "Key").toString(), "IDNew");

    // Looking up "IDNew" fails although entries have that Key, because text is matched against the
    // second argument of Add.
    EXPECT_EQ(errorOf([&] { rt::callMethod(list, "Item", {Variant("IDNew")}); }), rt::err::InvalidProcedureCall);
    // With three entries the valid positions are 1 to 3, so both neighbours, 0 and 4, must fail.
    EXPECT_EQ(errorOf([&] { rt::callMethod(list, "Item", {Variant(0)}); }), rt::err::InvalidProcedureCall);
    EXPECT_EQ(errorOf([&] { rt::callMethod(list, "Item", {Variant(4)}); }), rt::err::InvalidProcedureCall);

    rt::callMethod(list, "Add", {Variant("IDNew"), Variant("uuid-9")});
    // The two keys differ only in case and still collide, so keys are compared without regard to
    // case.
    EXPECT_EQ(errorOf([&] {
                  rt::callMethod(list, "Add", {Variant("IDNew"), Variant("UUID-9")});
              }),
              rt::err::DuplicateKey);
    // Three entries plus "uuid-9" make 4, so the refused Add left nothing behind.
    EXPECT_EQ(rt::getProperty(list, "Count").toLong(), 4);
    EXPECT_EQ(rt::getProperty(rt::callMethod(list, "Item", {Variant("uuid-9")}), "Key").toString(), "IDNew");
}

}  // namespace
