// The document record's Value by position and name, and its late-bound surface.
#include <gtest/gtest.h>

#include "DocumentFixture.h"
#include "runtime/Error.h"
#include "runtime/Registry.h"

using model::clsDocument;

// Exercises a document record through its indexed Value property and through the late-bound
// runtime calls. The first two tests write by position or name and then read both the C++ member
// and Value, since the two can differ, as they do for Null. The last test creates the record by
// its ProgID, reaches its members and child collections by name alone, and saves it to the
// fixture's database.
TEST_F(ModelDb, DocumentValueGapsAndUnknownNamesSetNothingAndReadEmpty) {
    clsDocument doc;
    // The list mixes unused positions, position 0, a name that differs from DocumentID only in
    // case, and a text that merely looks like a position. None may throw, and none may reach a
    // member.
    for (rt::Variant index : {rt::Variant(73), rt::Variant(86), rt::Variant(103), rt::Variant(109), rt::Variant(135),
                              rt::Variant(0), rt::Variant("documentid"), rt::Variant("#73")}) {
        doc.setValue(index, rt::Variant(5));
        EXPECT_TRUE(doc.Value(index).isEmpty()) << rt::CStr(index);
    }
    // Shows that "documentid" did not fall through to the real member: the 5 written above would
    // be here.
    EXPECT_EQ(doc.DocumentID, 0);
    // Positions after a gap address the next named column.
    doc.setValue(rt::Variant(74), rt::Variant(3));
    // Position 73 is a gap, yet 74 still lands on its own column: gaps keep their numbers and
    // later positions do not shift.
    EXPECT_EQ(doc.Evaluation1, 3);
    doc.setValue(rt::Variant(134), rt::Variant("04"));
    EXPECT_EQ(doc.CfdiRelacionadosTipoRelacion, "04");
    doc.setValue(rt::Variant(110), rt::Variant("plan"));
    EXPECT_EQ(doc.PaymentCalendarDetail, "plan");
}

TEST_F(ModelDb, DocumentValueConversionsByType) {
    clsDocument doc;
    // A text member cannot hold Null, so it becomes "", while Value still reports Null. The record
    // thus keeps the difference between an empty text and no value.
    doc.setValue(rt::Variant("Title"), rt::Variant::null());
    EXPECT_EQ(doc.Title, "");
    EXPECT_TRUE(doc.Value(rt::Variant("Title")).isNull());
    doc.setValue(rt::Variant(11), rt::Variant(12.5));
    EXPECT_EQ(doc.Title, "12.5");

    // Null into a numeric id becomes 0, but text that cannot be converted raises an error instead
    // of being taken as 0.
    doc.setValue(rt::Variant("CurrencyID"), rt::Variant::null());
    EXPECT_EQ(doc.CurrencyID, 0);
    try {
        doc.setValue(rt::Variant("CurrencyID"), rt::Variant("abc"));
        FAIL() << "text that is not a number was accepted";
    } catch (const rt::Error& e) {
        EXPECT_EQ(e.number(), rt::err::TypeMismatch);
    }
    // Flags are stricter than ids: the Null that CurrencyID takes as 0 is refused here with an
    // error.
    try {
        doc.setValue(rt::Variant("Authorized"), rt::Variant::null());
        FAIL() << "Null was accepted into a flag";
    } catch (const rt::Error& e) {
        EXPECT_EQ(e.number(), rt::err::InvalidUseOfNull);
    }
    doc.setValue(rt::Variant("DiscountGlobalPerc"), rt::Variant("0.05"));
    EXPECT_DOUBLE_EQ(doc.DiscountGlobalPerc, 0.05);

    // Dates are kept as given; twelve of them read back in the engine's date form.
    doc.setValue(rt::Variant("DateDocument"), rt::Variant::null());
    EXPECT_TRUE(doc.DateDocument.isNull());
    EXPECT_TRUE(doc.Value(rt::Variant("DateDocument")).isNull());
    // The whole part of the number counts days and the fraction is the time, so .5 is noon. It is
    // written by name and read back by position 9, which address the same column.
    doc.setValue(rt::Variant("DateDocument"), rt::Variant::date(45292.5));  // 2024-01-01 12:00
    EXPECT_EQ(doc.Value(rt::Variant(9)).toString(), "2024-01-01 12:00:00");
    // The same date in a column outside that group comes back still typed as a date.
    doc.setValue(rt::Variant("CFDSentOn"), rt::Variant::date(45292.5));
    EXPECT_EQ(doc.Value(rt::Variant("CFDSentOn")).type(), rt::VarType::Date);
}

TEST_F(ModelDb, DocumentIsCreatableByProgIdWithLateBoundMembers) {
    rt::Variant doc(rt::CreateObject("Document.clsDocument"));
    rt::letProperty(doc, "Title", rt::Variant("Por nombre"));
    rt::letProperty(doc, "Value", {rt::Variant("Folio")}, rt::Variant("A-1"));
    rt::letProperty(doc, "UUID", rt::Variant("abc"));
    EXPECT_EQ(rt::getProperty(doc, "Value", {rt::Variant(11)}).toString(), "Por nombre");
    EXPECT_EQ(rt::getProperty(doc, "Folio").toString(), "A-1");
    EXPECT_EQ(rt::getProperty(doc, "UUID").toString(), "abc");

    // Child collections are created on first use; assigning Nothing makes a fresh one.
    rt::Variant items = rt::getProperty(doc, "DocumentItems");
    ASSERT_TRUE(items.isObject());
    EXPECT_EQ(rt::getProperty(items, "Count").toLong(), 0);
    // Add receives its argument by reference and replaces "IDNew" with the key it assigned, so the
    // caller finds "ID-1" in args[0].
    rt::Variant key("IDNew");
    rt::Args args{key};
    rt::callMethod(items, "Add", args);
    EXPECT_EQ(args[0].toString(), "ID-1");
    // The collection is fetched from the document again, which proves that the line went into the
    // document's own list and not into a copy.
    EXPECT_EQ(rt::getProperty(rt::getProperty(doc, "DocumentItems"), "Count").toLong(), 1);
    rt::setProperty(doc, "DocumentItems", rt::Variant::nothing());
    EXPECT_EQ(rt::getProperty(rt::getProperty(doc, "DocumentItems"), "Count").toLong(), 0);

    EXPECT_TRUE(rt::getProperty(doc, "CommisionPartners").isObject());
    EXPECT_TRUE(rt::getProperty(doc, "DocumentTaxDetails").isObject());
    // Unlike the child collections above, this member stays Nothing until something is assigned to
    // it.
    EXPECT_TRUE(rt::getProperty(doc, "ImpuestosTrasladados").isNothing());

    rt::callMethod(doc, "Save");
    EXPECT_GT(rt::getProperty(doc, "DocumentID").toLong(), 0);
    EXPECT_EQ(scalar("SELECT Title FROM docDocument").toString(), "Por nombre");

    for (const char* progId : {"Document.clsDocumentTaxDetail", "Document.clsDocumentTaxDetails",
                               "Document.clsDocumentCommissionPartner", "Document.clsDocumentCommissionPartners"})
        EXPECT_TRUE(rt::CreateObject(progId) != nullptr) << progId;
}
