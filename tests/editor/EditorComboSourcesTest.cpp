// The editor's list sources over a small database with live and deleted records: what each list
// offers to a new and to a saved document once its query runs, the party layout of every
// recipient kind, the module's filters (a missing one adds nothing), the custom list and the
// party a saved document looks up.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include <sqlite3.h>

#include "ModelFixture.h"
#include "editor/EditorComboSources.h"
#include "editor/EditorForm.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"

using editor::ComboSourceContext;
using editor::ComboSources;
using rt::Variant;

namespace {

// Runs editor::SetCombosSource against a small SQLite database and checks both the list sources it
// returns and the changes it makes to the editor's controls. SetUp fills the tables, context()
// wraps params and the document row in callbacks, and run() passes them on together with the
// shared controls. A returned tag is SQL text plus a suffix after the last bar, so keys() cuts the
// suffix and executes the rest to see which records a list offers. Controls and params persist
// between calls within a test, so a loop that depends on their starting state has to reset them
// first.
constexpr std::int32_t kCompany = 1;

// Id 0 stands for a new document and 7 for the saved one. Row 7 points at deleted records, so a
// list that hides deleted rows from a saved document shows up as a lost key.
class ComboSourcesDb : public ModelDb {
protected:
    void SetUp() override {
        ModelDb::SetUp();
        // With enforcement off the tables can be emptied in the order listed, and rows can name
        // entities that are not inserted, such as business entity 9.
        raw("PRAGMA foreign_keys = OFF");
        // The expected keys below are exact sets, so rows left by the base fixture would break
        // them.
        for (const char* table : {"orgCampaign", "orgProject", "orgCostCenter", "orgDepot", "engPaymentTerm",
                                  "orgContact", "orgEmployee", "orgBusinessEntity", "docDocument", "engRefCombo"})
            raw(std::string("DELETE FROM ") + table);
        raw("INSERT INTO orgCampaign (CampaignID, CampaignName, DeletedOn) VALUES (1, 'Verano', NULL), "
            "(2, 'Invierno', '2024-01-01')");
        raw("INSERT INTO orgProject (ProjectID, ProjectName, DeletedOn) VALUES (1, 'Obra', NULL), "
            "(2, 'Vieja', '2024-01-01')");
        raw("INSERT INTO orgCostCenter (CostCenterID, CostCenterName, DeletedOn) VALUES (1, 'Ventas', NULL), "
            "(2, 'Cerrado', '2024-01-01')");
        // 1 the company's, 2 deleted, 3 of another company, 4 shared of another company.
        raw("INSERT INTO orgDepot (DepotID, DepotName, BusinessEntityID, OwnedBusinessEntityID, DepotShared, "
            "DeletedOn) "
            "VALUES (1, 'General', 1, 1, 0, NULL), (2, 'Baja', 1, 1, 0, '2024-01-01'), (3, 'Ajeno', 9, 9, 0, NULL), "
            "(4, 'Compartido', 9, 9, -1, NULL)");
        // Flags are stored as -1 for true and 0 for false, which is why the term query tests
        // Sales<>0 and not Sales=1.
        raw("INSERT INTO engPaymentTerm (PaymentTermID, PaymentTermName, Sales, Buys, DeletedOn) VALUES "
            "(1, 'Contado', -1, 0, NULL), (2, 'Antiguo', -1, 0, '2024-01-01'), (3, 'Proveedor', 0, -1, NULL)");
        raw("INSERT INTO orgContact (ContactID, FirstName, DeletedOn) VALUES (1, 'Ana', NULL), "
            "(2, 'Beto', '2024-01-01'), (3, 'Carla', NULL), (4, 'Dario', NULL)");
        // Sales representatives of the company: 1 live, 2 deleted but active, 3 inactive; 4 of
        // another company.
        raw("INSERT INTO orgEmployee (EmployeeID, BusinessEntityID, ContactID, StatusID, SalesPosition, DeletedOn) "
            "VALUES (1, 1, 1, 1, -1, NULL), (2, 1, 2, 1, -1, '2024-01-01'), (3, 1, 3, 2, -1, NULL), "
            "(4, 9, 4, 1, -1, NULL)");
        // Entity 1 is the company itself and is also a live party, so it appears in the customer
        // list next to 5.
        raw("INSERT INTO orgBusinessEntity (BusinessEntityID, OfficialName, DeletedOn) VALUES (1, 'Empresa', NULL), "
            "(5, 'Cliente vivo', NULL), (6, 'Cliente borrado', '2024-01-01')");
        // Document 7 names party 6 and record 2 of the campaign, project, cost center, depot and
        // contact tables, all deleted. Its target depot 3 is live but belongs to entity 9.
        raw("INSERT INTO docDocument (DocumentID, BusinessEntityID, CampaignID, ProjectID, CostCenterID, DepotID, "
            "TransportInChargeOf, DepotIDFrom, DepotIDTo) VALUES (7, 6, 2, 2, 2, 2, 2, 2, 3)");
    }

    // Fixture rows in SQLite's own dialect (several rows a statement).
    void raw(const std::string& sql) {
        // sqlite3_exec allocates the message, so it is copied into a string before sqlite3_free
        // and the exception carries the copy. Throwing makes a broken fixture row fail the test at
        // once, with the statement in the message.
        char* error = nullptr;
        if (sqlite3_exec(db->nativeHandle(), sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
            const std::string text = error ? error : "?";
            sqlite3_free(error);
            throw std::runtime_error(text + ": " + sql);
        }
    }

    // The callbacks capture the fixture, so the context must not outlive the test. They look
    // params up when called, so a later change to params is seen by a context that already exists.
    ComboSourceContext context(std::int32_t id, std::int32_t recipient, std::int32_t type = 5) {
        ComboSourceContext ctx;
        ctx.ID = id;
        ctx.DocRecipient = recipient;
        ctx.DocumentTypeID = type;
        ctx.OwnedBusinessEntityID = kCompany;
        // An absent key reads as the text "0", the same as a filter stored as "0". The code under
        // test therefore has to treat both as no filter.
        ctx.text = [this](const std::string& key) {
            const auto it = params.find(key);
            return it == params.end() ? std::string("0") : it->second;
        };
        // Numeric reading of the same map: an absent key gives 0, and so does text that does not
        // start with a number, because atoi returns 0 for it.
        ctx.number = [this](const std::string& key) {
            const auto it = params.find(key);
            return it == params.end() ? 0 : std::atoi(it->second.c_str());
        };
        // Reads one column of the document's own row, which is how a saved document's present
        // value can be kept in a list. The id is bound as a parameter; the column name goes in as
        // given.
        ctx.current = [this, id](const std::string& column) {
            return engine::toNumber(
                engine::getValue(db->DLookup(column, "docDocument", "DocumentID=?", {Variant(id)})));
        };
        // Party stored with the document, used when the window has none: 6 for document 7.
        ctx.storedParty = [this, id] {
            return static_cast<std::int32_t>(engine::toNumber(
                engine::getValue(db->DLookup("BusinessEntityID", "docDocument", "DocumentID=?", {Variant(id)}))));
        };
        return ctx;
    }
    // Besides the returned sources, the call changes captions, visibility and widths in the
    // fixture's controls, and some tests check just those.
    ComboSources run(const ComboSourceContext& ctx) { return editor::SetCombosSource(controls, ctx); }

    // The keys the list's query gives, in order.
    std::vector<std::int32_t> keys(const std::string& tag) {
        // Cuts at the last bar: "SELECT ... ORDER BY CostCenterName|2CostCenterID" becomes the
        // bare SELECT. Without a bar rfind gives npos and the whole text is kept.
        const std::string query = tag.substr(0, tag.rfind('|'));
        std::vector<std::int32_t> out;
        engine::RecordsetRef rs = db->GetRecordset(query);
        // The key is taken from the first column, so each source must select its key before the
        // display name.
        for (; !rs->eof(); rs->MoveNext()) out.push_back(static_cast<std::int32_t>(engine::toNumber(rs->value(0))));
        db->Dispose(rs);
        return out;
    }
    // For checks of which records are offered, where the order by name does not matter. Use keys()
    // when the ORDER BY itself is under test.
    std::vector<std::int32_t> sortedKeys(const std::string& tag) {
        std::vector<std::int32_t> k = keys(tag);
        std::sort(k.begin(), k.end());
        return k;
    }

    // Switches the three optional lists on. No filter is set, so all of them read as "0" until a
    // test adds one.
    std::map<std::string, std::string> params{
        {"SalesRep", "1"}, {"ShowTransportInChargeOf", "1"}, {"ShowPaymentTerms", "1"}};
    editor::EditorControls controls = editor::editorControls();
};

// Per list: a new document offers the live records only; a saved one keeps its own, deleted ones
// included (the sales representative only while active and in sales).
TEST_F(ComboSourcesDb, ANewDocumentOffersLiveRecordsAndASavedOneKeepsItsOwn) {
    // Depot 3 is in neither column because entity 9 owns it without sharing it, while 4 is offered
    // through its shared flag. Employee 3 has StatusID 2 and employee 4 belongs to entity 9, so
    // the representative list leaves both out even for the saved document. Term 3 is a purchase
    // term and stays out because recipient 1 takes sales terms.
    struct Case {
        const char* list;
        std::vector<std::int32_t> whenNew, whenSaved;
    } const cases[] = {
        {"cboCampaign", {1}, {1, 2}},     {"cboProject", {1}, {1, 2}},  {"cboCostCenter", {1}, {1, 2}},
        {"cboDepot", {1, 4}, {1, 2, 4}},  {"cboSalesRep", {1}, {1, 2}}, {"cboTransportedBy", {1, 3, 4}, {1, 2, 3, 4}},
        {"cboPaymentTerms", {1}, {1, 2}},
    };
    const ComboSources fresh = run(context(0, 1));
    const ComboSources saved = run(context(7, 1));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        // tag() returns an optional, so both are checked before the dereferences below.
        ASSERT_TRUE(fresh.tag(c.list) && saved.tag(c.list));
        EXPECT_EQ(sortedKeys(*fresh.tag(c.list)), c.whenNew);
        EXPECT_EQ(sortedKeys(*saved.tag(c.list)), c.whenSaved);
    }
}

TEST_F(ComboSourcesDb, ANewCustomerInvoiceGetsThePartyListOfLiveEntitiesAndTheSalesTerms) {
    const ComboSources s = run(context(0, 1));
    // The text is compared in full, including the two spaces before ORDER BY and the suffix after
    // the bar, so a harmless reformatting of the query also fails here.
    EXPECT_EQ(*s.tag("cboBusinessEntity"),
              "SELECT BusinessEntityID, OfficialName FROM orgBusinessEntity WHERE DeletedOn is null AND OfficialName "
              "is not null  ORDER BY OfficialName|2BusinessEntityID@");
    // Unsorted on purpose of the check: 'Cliente vivo' (5) comes before 'Empresa' (1) by name, and
    // deleted entity 6 is absent.
    EXPECT_EQ(keys(*s.tag("cboBusinessEntity")), (std::vector<std::int32_t>{5, 1}));
    EXPECT_EQ(controls.at("lblBusinessEntityType").Caption, "Cliente");
    EXPECT_EQ(*s.tag("cboPaymentTerms"),
              "SELECT PaymentTermID, PaymentTermName FROM engPaymentTerm WHERE (Sales<>0) AND DeletedOn is Null ORDER "
              "BY PaymentTermName|2PaymentTermID@");
    // This suffix has no closing @, unlike those of the party and term lists above.
    EXPECT_EQ(*s.tag("cboCostCenter"),
              "SELECT CostCenterID, CostCenterName FROM orgCostCenter WHERE DeletedOn is Null ORDER BY "
              "CostCenterName|2CostCenterID");
    EXPECT_TRUE(s.customPaymentTerm);
    EXPECT_FALSE(s.BusinessEntityID);
}

TEST_F(ComboSourcesDb, ASavedDocumentWithoutPartyTakesItFromTheDocumentIntoTheWindow) {
    const ComboSources s = run(context(7, 1));
    // The window has no party, so storedParty supplies 6. It comes back twice: as the party in use
    // and as the value the window has to take over.
    EXPECT_EQ(s.BusinessEntityID, 6);
    EXPECT_EQ(s.WindowBusinessEntityID, 6);
    // Only that party, deleted as it is.
    EXPECT_EQ(keys(*s.tag("cboBusinessEntity")), (std::vector<std::int32_t>{6}));

    // With party 5 already in the window, the stored 6 is ignored and WindowBusinessEntityID stays
    // empty, since there is nothing to hand back to the window.
    ComboSourceContext withParty = context(7, 1);
    withParty.WindowBusinessEntityID = 5;
    const ComboSources w = run(withParty);
    EXPECT_EQ(w.BusinessEntityID, 5);
    EXPECT_FALSE(w.WindowBusinessEntityID);
}

// Recipients 0 to 11: the caption, the controls shown and the terms offered to a new document
// (1 sales, 3 purchases).
TEST_F(ComboSourcesDb, EachRecipientLaysOutItsPartyControls) {
    struct Case {
        std::int32_t recipient;
        const char* caption;
        std::vector<const char*> shown, hidden;
        std::vector<std::int32_t> terms;
        const char* partyList;  // the list that gets a party source, "" for none
    } const cases[] = {
        {0, "Empresa", {"cmdFindBusinessEntity", "cboBusinessEntity"}, {"cboDepotFrom"}, {1, 3}, "cboBusinessEntity"},
        {1, "Cliente", {"cboBusinessEntity"}, {"cboFinancialEntity"}, {1}, "cboBusinessEntity"},
        {2, "Proveedor", {"cboBusinessEntity"}, {"cboDepotTo"}, {3}, "cboBusinessEntity"},
        {3, "Almacén", {"cboDepotFrom"}, {"cboDepotTo", "lblDepotTo"}, {1, 3}, "cboDepotFrom"},
        {4, "De Almacén", {"cboDepotFrom", "cboDepotTo", "lblDepotTo"}, {}, {1, 3}, "cboDepotTo"},
        {5, "Cuenta", {"cboFinancialEntity"}, {}, {1, 3}, "cboFinancialEntity"},
        {6, "Contacto", {"cboBusinessEntity"}, {}, {1, 3}, "cboBusinessEntity"},
        {7, "Empleado", {"cboBusinessEntity"}, {}, {1, 3}, "cboBusinessEntity"},
        {8, "Vehículo", {}, {"cmdFindBusinessEntity", "cboBusinessEntity"}, {3}, ""},
        {9,
         "Acreedor",
         {"cboFinancialEntity"},
         {"cmdFindBusinessEntity", "cboBusinessEntity"},
         {3},
         "cboFinancialEntity"},
        {10, "Deudor", {"cboFinancialEntity"}, {"cboBusinessEntity"}, {3}, "cboFinancialEntity"},
        // Outside the table: nothing laid out, no party source, every live term.
        {11, "", {"cboBusinessEntity"}, {"cboFinancialEntity"}, {1, 3}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.recipient);
        // Layout changes stay in the controls, so each recipient starts from the defaults. The
        // caption is blanked as well, so that recipient 11, which sets none, can be told apart
        // from one that does.
        controls = editor::editorControls();
        controls.at("lblBusinessEntityType").Caption = "";
        const ComboSources s = run(context(0, c.recipient));
        EXPECT_EQ(controls.at("lblBusinessEntityType").Caption, c.caption);
        for (const char* name : c.shown) EXPECT_TRUE(controls.visible(name)) << name;
        for (const char* name : c.hidden) EXPECT_FALSE(controls.visible(name)) << name;
        EXPECT_EQ(sortedKeys(*s.tag("cboPaymentTerms")), c.terms);
        // A list without a party source must have no tag at all. Recipient 4 is the exception to
        // one list per kind: it moves goods between depots and fills both depot lists.
        for (const char* party : {"cboBusinessEntity", "cboDepotFrom", "cboDepotTo", "cboFinancialEntity"})
            EXPECT_EQ(s.tag(party).has_value(),
                      std::string(c.partyList) == party || (c.recipient == 4 && std::string(party) == "cboDepotFrom"))
                << party;
    }
    // The single depot list takes the title's width.
    controls = editor::editorControls();
    // The result is dropped because the check is on the control's width, which run() changes in
    // place.
    run(context(0, 3));
    EXPECT_EQ(controls.at("cboDepotFrom").Width, controls.at("txtTitle").Width);
    // A saved document of an unknown kind still gets a valid term list.
    EXPECT_EQ(sortedKeys(*run(context(7, 11)).tag("cboPaymentTerms")), (std::vector<std::int32_t>{1, 2, 3}));
}

// The recipient filter stands for the company in account, contact and employee lists, and goes
// as stored into the business-entity lists; a missing filter (read "0") adds nothing.
TEST_F(ComboSourcesDb, FiltersGoInWhereTheyBelongAndAMissingOneAddsNothing) {
    // X is not a column, so these queries are searched as text and not executed. For company 1 the
    // placeholder turns into X=1 in the first five cases and stays as written in the last three.
    params["RecipientFilter"] = "X=[OwnedBusinessEntityID]";
    struct Case {
        std::int32_t recipient;
        const char* list;
        const char* expected;
    } const cases[] = {
        {5, "cboFinancialEntity", "X=1"},
        {9, "cboFinancialEntity", "X=1"},
        {10, "cboFinancialEntity", "X=1"},
        {6, "cboBusinessEntity", "X=1"},
        {7, "cboBusinessEntity", "X=1"},
        {0, "cboBusinessEntity", "X=[OwnedBusinessEntityID]"},
        {1, "cboBusinessEntity", "X=[OwnedBusinessEntityID]"},
        {2, "cboBusinessEntity", "X=[OwnedBusinessEntityID]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.recipient);
        const std::string tag = *run(context(0, c.recipient)).tag(c.list);
        EXPECT_NE(tag.find(std::string(" AND ") + c.expected), std::string::npos) << tag;
    }

    // Missing filters and filters of "0" add no condition; every list still runs.
    for (const char* missing : {"", "0"}) {
        // The X filter from above must go before any query is executed. The first round then
        // leaves the filter keys absent, the second stores "0" in all four, and both must give the
        // same kind of query.
        params.erase("RecipientFilter");
        if (*missing)
            for (const char* key : {"DepotFilter", "SalesRepFilter", "RecipientFilter", "TransportedByFilter"})
                params[key] = missing;
        for (std::int32_t recipient : {1, 3, 4, 5, 6, 7}) {
            SCOPED_TRACE(recipient);
            for (std::int32_t id : {0, 7}) {
                const ComboSources s = run(context(id, recipient));
                for (const auto& [list, tag] : s.tags) {
                    // Switched-off lists have an empty tag, which is no query to run; the tender
                    // list is left out by name.
                    if (tag.empty() || list == "cboTender") continue;
                    // A "0" pasted in as a condition would read AND 0, which is valid SQL but
                    // matches no row, so running the query alone would not reveal it.
                    EXPECT_EQ(tag.find("AND 0"), std::string::npos) << tag;
                    EXPECT_NO_THROW(keys(tag)) << tag;
                }
            }
        }
    }
    EXPECT_EQ(sortedKeys(*run(context(0, 1)).tag("cboDepot")), (std::vector<std::int32_t>{1, 4}));
    // Of the live depots 1 and 4 that the company may use, the filter removes the shared one,
    // which shows that a real condition does reach the query.
    params["DepotFilter"] = "DepotID<>4";
    EXPECT_EQ(sortedKeys(*run(context(0, 1)).tag("cboDepot")), (std::vector<std::int32_t>{1}));
}

TEST_F(ComboSourcesDb, TheCustomListComesFromItsQueryOrItsGroup) {
    // The doubled quotes are SQL escaping: the group is stored as Ruta d'Or. A query built from
    // that name has to double the quote again or it would not parse.
    raw("INSERT INTO engRefCombo (CboGroupName, ItemData, ItemValue, cboOrder) VALUES "
        "('Ruta d''Or', 4, 'Norte', 1), ('Ruta d''Or', 5, 'Sur', 2), ('Otra', 6, 'No', 1)");
    // An absent or empty name gives no list. With a name, an empty SQL text falls back to the
    // group's rows, but "SELE" gives nothing and does not fall back. The group 'Rutas' has no
    // rows, so the row with key 6 can come only from the query.
    struct Case {
        const char* custom;  // nullptr: the module lacks it
        const char* sql;
        bool filled;
        std::vector<std::pair<std::string, std::int32_t>> rows;
    } const cases[] = {
        {nullptr, nullptr, false, {}},
        {"", nullptr, false, {}},
        {"Ruta d'Or", nullptr, true, {{"Norte", 4}, {"Sur", 5}}},
        {"Ruta d'Or", "", true, {{"Norte", 4}, {"Sur", 5}}},
        {"Ruta d'Or", "SELE", false, {}},
        {"Rutas", "SELECT ItemData, ItemValue FROM engRefCombo WHERE ItemData = 6", true, {{"No", 6}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.custom ? c.custom : "missing");
        // Both keys are removed first, so a null in the table really means an absent key and not
        // the value of the previous case.
        params.erase("CustomCbo");
        params.erase("SQLCustomCbo");
        if (c.custom) params["CustomCbo"] = c.custom;
        if (c.sql) params["SQLCustomCbo"] = c.sql;
        controls = editor::editorControls();
        const ComboSources s = run(context(0, 1));
        EXPECT_EQ(s.tag("cboCustom").has_value(), c.filled);
        // An unfilled list keeps the default caption "CustomCbo"; a filled one is labelled with
        // the configured name.
        EXPECT_EQ(controls.at("lblCustomCbo").Caption, c.filled ? c.custom : "CustomCbo");
        // Rows come back as text and key, the reverse of the column order in the query. A case
        // without a list must yield no rows.
        EXPECT_EQ(editor::customListRows(*db, s.customQuery), c.rows);
    }
    // The extra status group enters quoted.
    params["StatusExtraComboGroup"] = "Ruta d'Or";
    EXPECT_EQ(keys(*run(context(0, 1)).tag("cboStatusExtra")), (std::vector<std::int32_t>{4, 5}));
}

TEST_F(ComboSourcesDb, SwitchedOffListsGetNoSource) {
    // Replaces the whole map, so no other setting is left over.
    params = {{"SalesRep", "0"}, {"ShowTransportInChargeOf", "0"}, {"ShowPaymentTerms", "0"}};
    const ComboSources s = run(context(0, 1));
    // A switched-off list has a tag that is present but empty, which differs from a list that got
    // no tag. The tender list is off here because the context does not set UseTender.
    for (const char* list : {"cboSalesRep", "cboTransportedBy", "cboPaymentTerms", "cboTender"})
        EXPECT_EQ(s.tag(list), "") << list;
    EXPECT_FALSE(s.customPaymentTerm);
    ComboSourceContext tender = context(0, 1);
    tender.UseTender = true;
    EXPECT_EQ(run(tender).tag("cboTender"),
              "SELECT TenderID, TenderName FROM vwQTVTenderList ORDER BY TenderName|2TenderID@");
}

// A step that fails is skipped and the others go on: a saved row without its columns.
TEST_F(ComboSourcesDb, AFailingStepLeavesTheOthers) {
    ComboSourceContext ctx = context(7, 1);
    // Stands in for an unreadable document row. Campaign and depot need a current value and end
    // without a tag, while the lists checked further down are still filled.
    ctx.current = [](const std::string& column) -> double { throw std::runtime_error(column); };
    const ComboSources s = run(ctx);
    EXPECT_FALSE(s.tag("cboCampaign"));
    EXPECT_FALSE(s.tag("cboDepot"));
    EXPECT_TRUE(s.tag("cboSalesRep"));
    EXPECT_TRUE(s.tag("cboBusinessEntity"));
    EXPECT_TRUE(s.tag("cboPaymentTerms"));
}

TEST_F(ComboSourcesDb, SavedContactAndEmployeeDocumentsListTheirContact) {
    for (std::int32_t recipient : {6, 7}) {
        ComboSourceContext ctx = context(7, recipient);
        // The contact held by the window narrows the list to that single entry, for contact and
        // employee documents alike.
        ctx.WindowContactID = 3;
        const ComboSources s = run(ctx);
        EXPECT_EQ(s.ContactID, 3);
        EXPECT_EQ(keys(*s.tag("cboBusinessEntity")), (std::vector<std::int32_t>{3}));
    }
    // A new employee document lists the company's live employees.
    EXPECT_EQ(sortedKeys(*run(context(0, 7)).tag("cboBusinessEntity")), (std::vector<std::int32_t>{1, 3}));
}

}  // namespace
