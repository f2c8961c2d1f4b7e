// The CFDi 3.3 tax summary through the record's own member: what is read, what is left out,
// and the lists the caller did not hand over.
#include <gtest/gtest.h>

#include "TaxFixture.h"
#include "model/clsDocument.h"
#include "model/clsDocumentItems.h"
#include "model/clsDocumentTaxDetails.h"
#include "runtime/Object.h"

TEST_F(TaxDb, BasicInfoReadsOnlyLiveLinesWithProductAndQuantity) {
    storeDocument(77, 51, 0, rt::Variant::null());
    StoredLine live;
    live.quantity = 0.0000001;  // rounds to 0 at six decimals: counts as 1
    live.unitPrice = 10;
    storeLine(77, 1, 1, live);
    StoredLine noProduct = live;
    noProduct.productID = 0;
    storeLine(77, 2, 2, noProduct);
    StoredLine noQuantity = live;
    noQuantity.quantity = 0;
    storeLine(77, 3, 3, noQuantity);
    storeLine(77, 4, 4, live, true);

    auto doc = std::make_shared<model::clsDocument>();
    doc->DocumentID = 77;
    doc->SubTotal = 5;  // the summary adds to what the record holds
    rt::Args none;
    doc->invoke("LoadBasicInfo", rt::CallKind::Method, none);

    EXPECT_EQ(doc->CurrencyID, 3);
    EXPECT_EQ(doc->Moneda, "MXN");
    ASSERT_EQ(doc->DocumentItems()->Count(), 1);
    auto line = doc->DocumentItems()->Item(rt::Variant("ID1"));
    ASSERT_TRUE(line);
    EXPECT_DOUBLE_EQ(line->Quantity, 1);
    EXPECT_DOUBLE_EQ(line->CoefUnit, 1);
    EXPECT_DOUBLE_EQ(line->Importe, 10);
    EXPECT_DOUBLE_EQ(doc->SubTotal, 15);
    // Lists the caller did not assign are created, so the nodes and the total are still made.
    ASSERT_TRUE(doc->ImpuestosTrasladados);
    ASSERT_TRUE(doc->ImpuestosRetenidos);
    EXPECT_NEAR(doc->ImpuestosTrasladados->item("IVA16")->Importe, 1.6, 1e-9);
    EXPECT_NEAR(doc->Total, 16.6, 1e-9);
    EXPECT_EQ(messages.count(), 0u);
}

TEST_F(TaxDb, BasicInfoLeavesRecordsWithoutAStoredDocumentAlone) {
    for (std::int32_t id : {0, -4, 12345}) {
        model::clsDocument doc;
        doc.DocumentID = id;
        doc.LoadBasicInfo();
        EXPECT_EQ(doc.CurrencyID, 0) << id;
        EXPECT_EQ(doc.DocumentItems()->Count(), 0) << id;
        EXPECT_FALSE(doc.ImpuestosTrasladados) << id;
    }
}

TEST_F(TaxDb, TaxListMembersReachedLateBound) {
    auto list = std::make_shared<model::clsDocumentTaxDetails>();
    rt::Args none;
    list->invoke("LoadAllSystemTaxes", rt::CallKind::Method, none);
    EXPECT_GT(list->Count(), 0);
    rt::Args args{rt::Variant(7), rt::Variant(true)};
    const rt::Variant bases = list->invoke("GetImpuestosBasesPartida", rt::CallKind::Method, args);
    auto partida = std::dynamic_pointer_cast<model::clsDocumentTaxDetails>(bases.obj());
    ASSERT_TRUE(partida);
    EXPECT_EQ(partida->Count(), 2);

    // Refresh without lines: the failure is shown, titled with the member's name.
    rt::Args refresh{rt::Variant(0.0), rt::Variant(false)};
    list->invoke("Refresh", rt::CallKind::Method, refresh);
    EXPECT_EQ(list->Count(), 0);
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.last().title, "DocumentTaxDetails.Refresh");
}
