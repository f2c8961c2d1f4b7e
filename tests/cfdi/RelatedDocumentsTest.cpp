// The relations of a document: which relation types and document types each kind of document is
// offered, and how the related documents are read, deleted and stored with the CFDi row.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RelationsFixture.h"
#include "cfdi/RelatedDocuments.h"
#include "model/CFDUUIDRelacionados.h"

namespace {

// Two groups of tests share this code. The first checks the rules alone, without a database, from
// a table with one row for each document type. The second uses the relations database: documents
// and relations are inserted, a save, load or delete is run, and the two places that hold
// relations are read back. These are the relation rows, one for each related document, and the
// CFDi row, which carries the relation type and the joined UUIDs, so a save has to keep both in
// step.
struct RulesCase {
    int documentType;
    const char* allowed;
    const char* offered1;
    const char* offered2;
    const char* offered4;
    const char* offered7;
};

// A relation type that is not in the allowed list offers nothing, so its column is empty. Relation
// 4 depends on the document: type 6 is offered only 6, while the others that allow it are offered
// everything in the usual list but 6.
const RulesCase kRules[] = {
    {5, "4,7", "", "", "5,7,8,12,13", "5,6,7,8,12,13"},
    {6, "1,4,7", "5,7,8,12,13", "", "6", "5,6,7,8,12,13"},
    {7, "2,4,7", "", "5,6,7,8,12,13", "5,7,8,12,13", "5,6,7,8,12,13"},
    {8, "4,7", "", "", "5,7,8,12,13", "5,6,7,8,12,13"},
    {12, "4,7", "", "", "5,7,8,12,13", "5,6,7,8,12,13"},
    {13, "4,7", "", "", "5,7,8,12,13", "5,6,7,8,12,13"},
    {2, "", "", "", "", ""},  // an order takes no relation
};

TEST(RelationRules, TypesAllowedAndDocumentTypesOffered) {
    for (const RulesCase& c : kRules) {
        SCOPED_TRACE(c.documentType);
        EXPECT_EQ(cfdi::AllowedRelationTypes(c.documentType), c.allowed);
        EXPECT_EQ(cfdi::OfferedDocumentTypes(1, c.documentType), c.offered1);
        EXPECT_EQ(cfdi::OfferedDocumentTypes(2, c.documentType), c.offered2);
        EXPECT_EQ(cfdi::OfferedDocumentTypes(4, c.documentType), c.offered4);
        EXPECT_EQ(cfdi::OfferedDocumentTypes(7, c.documentType), c.offered7);
        // No row allows relation 6, so it must offer nothing for every document type.
        EXPECT_EQ(cfdi::OfferedDocumentTypes(6, c.documentType), "");
    }
}

TEST_F(RelationsDb, SavingThreeRelatedDocumentsOfWhichTwoAreStamped) {
    add({.id = 1, .type = 6});
    cfdRow(1);
    add({.id = 2, .uuid = "UUID-B"});
    // Document 3 has no stamp. It still gets its relation row, but adds nothing to the UUID list.
    add({.id = 3});
    add({.id = 4, .uuid = "UUID-D"});
    cfdi::SaveRelatedDocuments(*db, 1, 1, {2, 3, 4});
    EXPECT_EQ(related(1), "2 3 4");
    // The relation type is stored as two digits, 1 becoming 01, and the UUIDs are joined with a
    // comma and a space.
    EXPECT_EQ(cfdColumns(1), "01/UUID-B, UUID-D");
    // Saved again with one of them gone: its row goes, the others stay.
    cfdi::SaveRelatedDocuments(*db, 1, 7, {2, 4});
    EXPECT_EQ(related(1), "2 4");
    EXPECT_EQ(cfdColumns(1), "07/UUID-B, UUID-D");
    // None stamped: the UUID list is Null.
    cfdi::SaveRelatedDocuments(*db, 1, 4, {3});
    // The type is written even when there is no UUID to go with it.
    EXPECT_EQ(cfdColumns(1), "04/Null");
}

TEST_F(RelationsDb, SavingAnEmptyListLeavesBothColumnsNull) {
    add({.id = 1, .type = 6});
    cfdRow(1);
    add({.id = 2, .uuid = "UUID-B"});
    cfdi::SaveRelatedDocuments(*db, 1, 1, {2});
    // Checked first, so that the Nulls below are known to come from the second save and not from
    // columns that were never filled.
    ASSERT_EQ(cfdColumns(1), "01/UUID-B");
    cfdi::SaveRelatedDocuments(*db, 1, 0, {});
    EXPECT_EQ(related(1), "");
    // Type 0 is stored as Null, not as 00.
    EXPECT_EQ(cfdColumns(1), "Null/Null");
}

TEST_F(RelationsDb, ADocumentWithoutItsCfdiRowGetsOne) {
    add({.id = 1, .type = 6});
    add({.id = 2, .uuid = "UUID-B"});
    // cfdRow(1) is not called here, so the save itself has to insert the row before its columns
    // can hold anything.
    cfdi::SaveRelatedDocuments(*db, 1, 1, {2});
    EXPECT_EQ(related(1), "2");
    EXPECT_EQ(cfdColumns(1), "01/UUID-B");
}

TEST_F(RelationsDb, TheUuidListIsOneFunctionForEverySave) {
    add({.id = 1, .type = 6});
    add({.id = 2, .uuid = "UUID-B"});
    add({.id = 3, .uuid = "UUID-C"});
    // Document 3 is related before 2, and the expected list starts with UUID-C: it follows the
    // order in which the relations were added, not the document ids.
    relate(1, 3);
    relate(1, 2);
    EXPECT_EQ(FinanceDb::text(model::CFDUUIDRelacionados(*db, 1)), "UUID-C, UUID-B");
    // A document without relations gives Null, not an empty text.
    EXPECT_TRUE(model::CFDUUIDRelacionados(*db, 2).isNull());
}

TEST_F(RelationsDb, LoadingLeavesOutDeletedDocumentsAndDocumentsWithoutTheirParty) {
    add({.id = 1, .type = 6});
    add({.id = 2, .total = 1234.5, .uuid = "UUID-B", .cancelled = true, .prefix = "A"});
    add({.id = 3, .deleted = true});
    add({.id = 4, .party = 99});
    add({.id = 5});
    // All four relations are stored, but two must not be loaded: document 3 is marked as deleted
    // and party 99 of document 4 is not among the parties.
    for (int source : {2, 3, 4, 5}) relate(1, source);
    const std::vector<cfdi::RelatedDocumentRow> rows = cfdi::LoadRelatedDocuments(*db, 1);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].DocumentID, 2);
    EXPECT_TRUE(rows[0].Cancelled);
    // The texts of one row in display order: type, state, then from index 3 on prefix, folio,
    // total and UUID. The folio is 2 because add() uses the id when none is given.
    const std::vector<std::string> texts = rows[0].subItems();
    EXPECT_EQ(texts[0], "Factura (Cliente)");
    EXPECT_EQ(texts[1], "CANCELADO");
    EXPECT_EQ(texts[3], "A");
    EXPECT_EQ(texts[4], "2");
    EXPECT_EQ(texts[5], "1,234.50");
    EXPECT_EQ(texts[6], "UUID-B");
    EXPECT_EQ(rows[1].DocumentID, 5);
    EXPECT_EQ(rows[1].subItems()[1], "VIGENTE");
    // The next save drops the rows of the documents no longer listed.
    cfdi::SaveRelatedDocuments(*db, 1, 1, {2, 5});
    EXPECT_EQ(related(1), "2 5");
}

TEST_F(RelationsDb, StoredTypeNameAndLockByStatus) {
    add({.id = 1, .type = 6});
    cfdRow(1);
    exec("UPDATE docDocumentCFD SET CFDTipoRelacion='04' WHERE DocumentID=1");
    EXPECT_EQ(cfdi::StoredRelationType(*db, 1), 4);
    // A document without a CFDi row gives 0, the same value that is named "Por definir" below.
    EXPECT_EQ(cfdi::StoredRelationType(*db, 99), 0);
    EXPECT_EQ(cfdi::RelationTypeName(*db, 0), "Por definir");
    EXPECT_EQ(cfdi::RelationTypeName(*db, 4), "04 - Sustitución de los CFDI previos");
    // Statuses 0 and -2 leave the relations open to change; 2 and 3 lock them.
    for (const auto& [status, locked] :
         std::vector<std::pair<int, bool>>{{0, false}, {-2, false}, {2, true}, {3, true}}) {
        // Each status as the program reaches it: sent with its voucher, stamped with its stamp.
        exec(
            "UPDATE docDocumentCFD SET CFDStatusID=?, CFDSentXML='<cfdi:Comprobante/>', CFDIFolioFiscal='UUID-1', "
            "CFDFileXML='/cfdi/1.xml', CFDISelloDigitalSAT='sello-sat' WHERE DocumentID=1",
            {rt::Variant(status)});
        EXPECT_EQ(cfdi::RelationsLocked(*db, 1), locked) << status;
    }
    // Id 0 has no row at all, and relations without a stored document are not locked.
    EXPECT_FALSE(cfdi::RelationsLocked(*db, 0));
}

TEST_F(RelationsDb, DeletingARelationRemovesItsRowAtOnce) {
    relate(1, 2);
    relate(1, 3);
    // Document 5 shares source 2 with document 1, so the delete has to match both ids; matching
    // the source alone would remove this row too.
    relate(5, 2);
    cfdi::DeleteRelation(*db, 1, 2);
    EXPECT_EQ(related(1), "3");
    EXPECT_EQ(related(5), "2");
}

}  // namespace
