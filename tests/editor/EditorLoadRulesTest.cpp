// The load's decisions and the new-document defaults that need no window: the CFDi version, the
// lock reasons in their order, the creator rule, the XML total tolerance, the legend, the depot
// chain (ids above 32767 included), the default tax type, the source-document label, the
// party's role ids and the document row read that tells a missing row from a failed query.
#include <gtest/gtest.h>

#include "ModelFixture.h"
#include "editor/EditorLoad.h"
#include "editor/NewDocumentDefaults.h"
#include "platform/engine/Recordset.h"
#include "runtime/Convert.h"
#include "runtime/Error.h"

using rt::Variant;

namespace {

using LoadRules = ModelDb;

// A document that is not stored takes the installed version even when a stored one is passed:
// installed "" with stored "3.2" gives "". A stored document keeps its own version only with
// status 3, where an empty stored version falls back to "3.2". With status 0 or 1 the installed
// version applies, so "3.3" wins over a stored "3.2".
TEST_F(LoadRules, CfdiVersionOfNewStampedAndUnstampedDocuments) {
    struct Case {
        bool stored;
        const char* installed;
        std::int32_t status;
        const char* storedVersion;
        const char* version;
    };
    const Case cases[] = {
        {false, "3.3", 0, "", "3.3"},   {false, "", 0, "3.2", ""},   {true, "3.3", 1, "3.2", "3.3"},
        {true, "3.3", 3, "3.2", "3.2"}, {true, "3.3", 3, "", "3.2"}, {true, "", 3, "3.3", "3.3"},
        {true, "3.2", 0, "", "3.2"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(editor::cfdiVersion(c.stored, c.installed, c.status, c.storedVersion), c.version)
            << c.stored << " " << c.installed << " " << c.status << " " << c.storedVersion;
}

TEST_F(LoadRules, TheFirstLockReasonThatAppliesNamesTheLock) {
    struct Case {
        editor::LockFacts facts;
        const char* caption;
    };
    // Each row removes the reason that won in the row before it, so the next one down shows: the
    // first flag turns true, the text between bars is emptied, the second flag turns false, and
    // the 9 becomes 0. Reordering the checks in lockCaption would change the caption of a row
    // where several reasons hold together.
    const Case cases[] = {
        {{false, true, "||1.1|", 9}, "General - ¡No tiene permiso para editar!"},
        {{true, true, "||1.1|", 9}, "General - ¡Documento Timbrado!"},
        {{true, true, "", 9}, "General - ¡Timbre pendiente!"},
        {{true, false, "", 9}, "General - ¡Documento bloqueado (Contabilidad cerrada para este periodo)!"},
        {{true, false, "", 0}, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(editor::lockCaption(c.facts), c.caption);
}

// The last two arguments are compared with each other: 2 and 1 refuse, 1 and 1 allow. Either
// middle flag lifts that comparison, while a false first argument refuses even when the two ids
// are equal.
TEST_F(LoadRules, OnlyTheCreatorEditsWhenTheWindowNarrowsEditing) {
    EXPECT_FALSE(editor::creatorAllowsEdit(true, false, false, 2, 1));
    EXPECT_TRUE(editor::creatorAllowsEdit(true, false, false, 1, 1));
    EXPECT_TRUE(editor::creatorAllowsEdit(true, true, false, 2, 1));  // any user may edit
    EXPECT_TRUE(editor::creatorAllowsEdit(true, false, true, 2, 1));  // CFDi data lock decides
    EXPECT_FALSE(editor::creatorAllowsEdit(false, false, false, 1, 1));
}

TEST_F(LoadRules, XmlTotalWarnsBeyondOneCentAndNeverForZero) {
    struct Case {
        double xml, total;
        bool warns;
    };
    // In binary floating point 100.01 - 100.00 comes out slightly above 0.01, so a bare "greater
    // than 0.01" test would warn on the first row. The tolerance works in both directions, as
    // 99.98 shows, and an XML total of 0 gives no warning however large the other total is.
    const Case cases[] = {{100.00, 100.01, false},
                          {100.00, 100.02, true},
                          {100.00, 99.98, true},
                          {100.00, 100.00, false},
                          {0, 55.5, false}};
    for (const Case& c : cases) EXPECT_EQ(editor::xmlTotalDiffers(c.xml, c.total), c.warns) << c.xml << " " << c.total;
}

// All three arguments have to match. Each of the last three calls changes just one of them, so a
// condition that was dropped would show up in its own line.
TEST_F(LoadRules, LegendOnlyForACustomerInvoiceIn412) {
    EXPECT_EQ(editor::newDocumentLegend(1, 5, 412), "PAGO EN UNA SOLA EXHIBICION");
    EXPECT_EQ(editor::newDocumentLegend(1, 5, 484), "");  // invoice elsewhere
    EXPECT_EQ(editor::newDocumentLegend(1, 2, 412), "");  // a sale in 412
    EXPECT_EQ(editor::newDocumentLegend(2, 5, 412), "");  // a supplier's invoice
}

// 32767 is the largest signed 16-bit value; 40000 narrowed to that width would become -25536. Text
// that is empty, not a number or beyond the 32-bit range gives 0, so 99999999999 neither wraps nor
// stops at the maximum.
TEST_F(LoadRules, ParameterIdsAboveThe16BitRangeKeepTheirValue) {
    EXPECT_EQ(editor::parameterID("40000"), 40000);
    EXPECT_EQ(editor::parameterID("32767"), 32767);
    EXPECT_EQ(editor::parameterID(""), 0);
    EXPECT_EQ(editor::parameterID("abc"), 0);
    EXPECT_EQ(editor::parameterID("99999999999"), 0);
}

TEST_F(LoadRules, DepotChainOfANewDocument) {
    // Depot 40000 carries no default flag, so it can be reached only by configuration or through
    // the employee. Depot 3 is an outgoing default but belongs to company 2 and is not shared, so
    // company 1 must not get it.
    exec(
        "INSERT INTO orgDepot (DepotID, DepotName, BusinessEntityID, DepotShared, DefaultDepotOut, DefaultDepotIn) "
        "VALUES "
        "(40000, 'Norte', 1, 0, 0, 0), (3, 'Otra empresa', 2, 0, -1, 0)");
    // Both users point to contact 70, which has the employee row with depot 40000. The differing
    // results for users 2 and 1 therefore come from the user id and not from missing employee
    // data.
    exec("INSERT OR REPLACE INTO engUser (UserID, UserName, ContactID) VALUES (2, 'ana', 70), (1, 'admin', 70)");
    exec("INSERT INTO orgEmployee (BusinessEntityID, ContactID, DepotID) VALUES (1, 70, 40000)");
    struct Case {
        const char* what;
        std::int32_t configured, user;
        std::int32_t depot, contact;
    };
    std::vector<Case> cases = {
        {"configured above 32767", 40000, 2, 40000, 0},
        {"employee depot for user 2", 0, 2, 40000, 70},
        {"no employee depot for user 1", 0, 1, 0, 0},
    };
    // The contact is an output that changes only when the depot comes from the employee: 70 for
    // user 2, still 0 when the depot was configured or none was found. It is declared inside the
    // loop so that one case's value cannot pass for the next one's.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::int32_t contact = 0;
        EXPECT_EQ(editor::newDocumentDepot(*db, c.configured, 1, c.user, contact), c.depot);
        EXPECT_EQ(contact, c.contact);
    }
    // Depot 8 belongs to entity 5 but is shared, which lets company 1 use it. The same call for
    // user 2 gave the employee's depot 40000 before this row existed, so the result 8 proves the
    // precedence.
    exec(
        "INSERT INTO orgDepot (DepotID, DepotName, BusinessEntityID, DepotShared, DefaultDepotOut) VALUES (8, "
        "'Compartido', 5, -1, -1)");
    std::int32_t contact = 0;
    EXPECT_EQ(editor::newDocumentDepot(*db, 0, 1, 2, contact), 8);  // the shared outgoing depot first
    EXPECT_EQ(contact, 0);
    // Clearing: a supplier document takes the company's incoming depot, other kinds choose none.
    exec("UPDATE orgDepot SET DefaultDepotIn = -1 WHERE DepotID = 40000");
    EXPECT_EQ(editor::clearedDocumentDepot(*db, 2, 1, 2, contact), 40000);
    // A cleared document without a depot gets -1, unlike a new document, which gets 0 when the
    // chain finds nothing.
    EXPECT_EQ(editor::clearedDocumentDepot(*db, 3, 1, 2, contact), -1);
}

TEST_F(LoadRules, DefaultTaxTypeAndItsRate) {
    EXPECT_EQ(editor::defaultTaxTypeID(*db), 16);
    EXPECT_DOUBLE_EQ(editor::taxTypeRate(*db, 16), 0.16);
    EXPECT_DOUBLE_EQ(editor::taxTypeRate(*db, 6), 0.16);  // the retention of "Flete" is left out
    // With the flag cleared on every row there is no default left. The id becomes 0, and asking
    // for the rate of type 0 gives 0 instead of failing.
    exec("UPDATE engTaxType SET DefaultTax = 0");
    EXPECT_EQ(editor::defaultTaxTypeID(*db), 0);
    EXPECT_DOUBLE_EQ(editor::taxTypeRate(*db, 0), 0);
}

TEST_F(LoadRules, UnitPriceLockByParameterEditabilityGroupAndFunctionality) {
    struct Case {
        std::int32_t block;
        bool userEditable;
        std::int32_t group;
        bool functionality;
        bool locked;
    };
    // Only a block value of 1 locks here; 2 and 0 leave the price open even when the user may not
    // edit it. With 1, a user without edit rights is locked in either group. A user with them is
    // locked only in group 5 with the functionality on: group 1 with it, or group 5 without it,
    // stays open.
    const Case cases[] = {
        {1, false, 1, false, true}, {1, false, 5, false, true}, {1, true, 1, true, false},   {1, true, 5, true, true},
        {1, true, 5, false, false}, {2, false, 5, true, false}, {0, false, 1, false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(editor::unitPriceLocked(c.block, c.userEditable, c.group, c.functionality), c.locked)
            << c.block << c.userEditable << c.group << c.functionality;
}

TEST_F(LoadRules, TheDocumentRowTellsAMissingRowFromAFailedRead) {
    exec("INSERT INTO docDocument (DocumentID, ModuleID, Folio) VALUES (12, 21, '77')");
    EXPECT_EQ(editor::readDocumentRow(*db, 12).status, editor::DocumentRow::Status::Found);
    EXPECT_EQ(editor::readDocumentRow(*db, 13).status, editor::DocumentRow::Status::Missing);
    EXPECT_EQ(editor::readDocumentRow(*db, 0).status, editor::DocumentRow::Status::Missing);
    // Renaming a table that the read depends on makes the query fail while document 12 is still
    // stored. Failed must then be reported with a message, because Missing would tell the caller
    // that the document does not exist.
    exec("ALTER TABLE docDocumentExtra RENAME TO docDocumentExtraOld");
    const editor::DocumentRow failed = editor::readDocumentRow(*db, 12);
    EXPECT_EQ(failed.status, editor::DocumentRow::Status::Failed);
    EXPECT_FALSE(failed.failure.empty());
}

// The row handed to a reader: the stored row, none for a new document; a read that did not run
// raises before the reader runs, and a reader's failure passes through.
TEST_F(LoadRules, TheDocumentRowReaderSeesTheRowOrNoneAndFailuresPassThrough) {
    exec("INSERT INTO docDocument (DocumentID, ModuleID, Folio) VALUES (12, 21, '77')");
    // The starting text differs from the stored folio, so reading "77" shows that the reader
    // really ran.
    std::string folio = "unread";
    editor::withDocumentRow(*db, 12, [&](engine::Recordset& row) { folio = rt::CStr(row.value("Folio")); });
    EXPECT_EQ(folio, "77");
    bool empty = false;
    // For id 0 the reader is still called, with a recordset already at its end, so a reader has to
    // check eof before it takes values.
    editor::withDocumentRow(*db, 0, [&](engine::Recordset& row) { empty = row.eof(); });
    EXPECT_TRUE(empty);
    EXPECT_THROW(editor::withDocumentRow(*db, 12, [](engine::Recordset&) { rt::raise(rt::err::InvalidProcedureCall); }),
                 rt::Error);
    exec("ALTER TABLE docDocumentExtra RENAME TO docDocumentExtraOld");
    // A failed read and a failing reader both raise rt::Error, so the exception alone cannot tell
    // them apart. The flag shows that the failure came before the reader was called.
    bool ran = false;
    EXPECT_THROW(editor::withDocumentRow(*db, 12, [&](engine::Recordset&) { ran = true; }), rt::Error);
    EXPECT_FALSE(ran);
}

TEST_F(LoadRules, SourceDocumentLabelAndPartyRoles) {
    // Rows already present for these two keys are removed first, so that the values inserted below
    // are the only ones the module has.
    exec("DELETE FROM engModuleParameter WHERE ModuleID = 21 AND ParameterKey IN ('DocumentTypeID', 'DocRecipient')");
    exec("INSERT OR REPLACE INTO engModule (ModuleID, ModuleName) VALUES (21, 'Facturas')");
    exec(
        "INSERT INTO engModuleParameter (ModuleID, ParameterKey, Value) VALUES (21, 'DocumentTypeID', '5'), "
        "(21, 'DocRecipient', '1')");
    // The four sources cover series with folio, folio alone, neither, and a series with a blank
    // folio. The last counts as having no folio, so document 36 is labelled by its key and its
    // series 'A' is not shown.
    exec(
        "INSERT INTO docDocument (DocumentID, ModuleID, FolioPrefix, Folio) VALUES (30, 21, 'A', '15'), "
        "(33, 21, NULL, '8'), (34, 21, NULL, NULL), (36, 21, 'A', ' ')");
    exec(
        "INSERT INTO docDocument (DocumentID, ModuleID, SourceDocumentID) VALUES (31, 21, 30), (32, 21, NULL), "
        "(35, 21, 33), (37, 21, 34), (38, 21, 36)");
    const std::string typeName =
        rt::CStr(scalar("SELECT DocumentTypeName FROM vwQTVModuleDocumentTypeName WHERE ModuleID = 21"));
    // Stopping here keeps the labels below meaningful: an empty type name would otherwise be built
    // into every expected text.
    ASSERT_FALSE(typeName.empty());
    // The source by its series and folio; its key only when it has no folio to show.
    const struct {
        std::int32_t document;
        std::string label;
    } labels[] = {
        {31, "Origen: " + typeName + " A15"},
        {35, "Origen: " + typeName + " 8"},
        {37, "Origen: " + typeName + " (ID:34)"},
        {38, "Origen: " + typeName + " (ID:36)"},
        {32, ""},
    };
    for (const auto& row : labels) {
        SCOPED_TRACE(row.document);
        EXPECT_EQ(editor::sourceDocumentLabel(*db, row.document), row.label);
    }

    // Entity 9 is customer, supplier and financial entity of company 1 at once, each under a
    // different id. The first argument alone decides which id comes back: 1 gives 70000, 2 gives
    // 40, 10 gives 41, and 6 finds no role and gives 0.
    exec("INSERT INTO orgCustomer (CustomerID, OwnedBusinessEntityID, BusinessEntityID) VALUES (70000, 1, 9)");
    exec("INSERT INTO orgSupplier (SupplierID, OwnedBusinessEntityID, BusinessEntityID) VALUES (40, 1, 9)");
    exec(
        "INSERT INTO orgFinancialEntity (FinancialEntityID, BusinessEntityID, FinancialBusinessEntityID) VALUES (41, "
        "1, 9)");
    EXPECT_EQ(editor::partyRoleID(*db, 1, 1, 9), 70000);
    EXPECT_EQ(editor::partyRoleID(*db, 2, 1, 9), 40);
    EXPECT_EQ(editor::partyRoleID(*db, 10, 1, 9), 41);
    EXPECT_EQ(editor::partyRoleID(*db, 1, 2, 9), 0);  // another company
    EXPECT_EQ(editor::partyRoleID(*db, 6, 1, 9), 0);
}

}  // namespace
