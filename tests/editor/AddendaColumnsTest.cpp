// The editor following a customer's addenda definition, over a small database: header fields,
// line fields in the columns they name (any case), the switch to a customer without definition,
// inline value lists (emptied for each party), value lists of a combo group (Custom1 first, a
// group name with an apostrophe), inactive and deleted definitions, supplier documents and the
// preview flag by document type.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ModelFixture.h"
#include "editor/AddendaColumns.h"
#include "editor/ItemExtraColumns.h"
#include "platform/engine/Values.h"

using rt::Variant;

namespace {

using ValueList = std::vector<std::pair<std::string, std::string>>;

// Within one test, columns keeps its state from one apply to the next, so what a call shows, hides
// or leaves alone depends on the calls before it. SetUp builds the column set and the customers
// anew for each test, which keeps the tests independent of one another.
class AddendaColumns : public ModelDb {
protected:
    void SetUp() override {
        ModelDb::SetUp();
        columns = editor::itemGridColumns();
        editor::LoadItemExtraFields(columns, *db, 21, [](const std::string&, const std::string&) {});
        // 10: header fields only; 11: line fields only; 12: another list; 14: a combo group;
        // 15: an inactive definition; 16: a deleted one; 13 has none.
        definition(1, 10, -1, Variant(), {{2, "Folio", "Pedido", 1, "", ""}});
        // The field kinds run from 1 to 4 and then 9, which has no editor of its own. The second
        // field is stored as addenda2 in lower case although the grid's key is Addenda2, and its
        // list has one entry with "=" and one without.
        definition(2, 11, -1, Variant(),
                   {{4, "Addenda1", "Orden de compra", 1, "", ""},
                    {4, "addenda2", "Andén", 2, "A=Alfa;B", ""},
                    {4, "Addenda4", "Entrega", 3, "", ""},
                    {4, "Addenda5", "Urgente", 4, "", ""},
                    {4, "Addenda6", "Otro", 9, "", ""}});
        definition(3, 12, -1, Variant(), {{4, "Addenda2", "Muelle", 2, "C=Ce", ""}});
        // Activado is 1 here and -1 in the definitions for parties 10, 11 and 12. Both values have
        // to count as active, since party 14 is expected to show its column.
        definition(4, 14, 1, Variant(), {{4, "Addenda3", "Muelle", 2, "", "Muelle d'Ana"}});
        // The inactive and the deleted definition each have a header field and a line field, so
        // applying either by mistake would show up in the header flag and in the columns.
        definition(5, 15, 0, Variant(), {{2, "Folio", "Pedido", 1, "", ""}, {4, "Addenda1", "OC", 1, "", ""}});
        definition(6, 16, -1, Variant("2024-01-01 00:00:00"),
                   {{2, "Folio", "Pedido", 1, "", ""}, {4, "Addenda1", "OC", 1, "", ""}});
        exec("INSERT INTO orgCustomer (OwnedBusinessEntityID, BusinessEntityID) VALUES (1, 13)");
        // cboOrder runs against ItemData in the first group, so a list read in id order would come
        // out reversed. The row of the group 'Otro' must not turn up in the other group's list.
        exec(
            "INSERT INTO engRefCombo (CboGroupName, ItemData, ItemValue, Custom1, cboOrder) VALUES "
            "('Muelle d''Ana', 1, 'Uno', 'U1', 2), ('Muelle d''Ana', 2, 'Dos', NULL, 1), ('Otro', 3, 'Tres', NULL, 1)");
    }
    // One row of engAddendaDefinicionItem. In these definitions moduleType 2 marks a header field
    // and 4 a line field. An empty lista or clave means the field has no such list.
    struct Field {
        int moduleType;
        const char* campo;
        const char* nombre;
        int kind;
        const char* lista;
        const char* clave;
    };
    // Writes the definition, its items and then a customer row that links party to it, so a party
    // passed here needs no insert of its own. Party 13, which has no definition, gets its row
    // separately in SetUp.
    void definition(int id, int party, int active, const Variant& deleted, const std::vector<Field>& fields) {
        exec(
            "INSERT INTO engAddendaDefinicion (AddendaDefinicionID, Activado, TipoModeloID, DeletedOn) VALUES (?, ?, "
            "1, ?)",
            {Variant(id), Variant(active), deleted});
        // NULLIF stores an empty text as NULL, so a field without a list looks the same in the
        // table as one whose column was never filled.
        for (const Field& f : fields)
            exec(
                "INSERT INTO engAddendaDefinicionItem (AddendaDefinicionID, ModuleTypeID, CampoExistente, NombreCampo, "
                "TipoControlID, ListaSencilla, ClaveLista) VALUES (?, ?, ?, ?, ?, NULLIF(?, ''), NULLIF(?, ''))",
                {Variant(id), Variant(f.moduleType), Variant(f.campo), Variant(f.nombre), Variant(f.kind),
                 Variant(f.lista), Variant(f.clave)});
        exec("INSERT INTO orgCustomer (OwnedBusinessEntityID, BusinessEntityID, AddendaDefinicionID) VALUES (1, ?, ?)",
             {Variant(party), Variant(id)});
    }
    // The defaults, type 5 and recipient 1, make a customer invoice. The context borrows the
    // fixture's database pointer, so it must not outlive the test.
    editor::AddendaContext context(int party, int type = 5, int recipient = 1) {
        editor::AddendaContext ctx;
        ctx.db = db.get();
        ctx.OwnedBusinessEntityID = 1;
        ctx.BusinessEntityID = party;
        ctx.DocumentTypeID = type;
        ctx.DocRecipient = recipient;
        ctx.GridWidth = 13440;
        return ctx;
    }
    // What a party's application leaves: the header flag, the window's ShowAddenda, the shown
    // addenda columns with their captions.
    struct Applied {
        bool header = false;
        bool showAddenda = false;
        std::vector<std::string> shown;
    };
    // Runs the three steps over one context. The header flag from the first is the input of
    // SetShowAddenda, and it stays false when the first returns nothing. The columns are not reset
    // beforehand, so shown can include columns left by an earlier party.
    Applied apply(int party, int type = 5, int recipient = 1) {
        Applied a;
        const editor::AddendaContext ctx = context(party, type, recipient);
        if (const auto byType = editor::SetShowAddendaByModuleType(columns, ctx))
            a.header = byType->CustomerHasHeaderAddenda;
        a.showAddenda = editor::SetShowAddenda(ctx, a.header);
        editor::SetAddendaItemColumns(columns, ctx);
        // Takes the columns tagged Addenda and the one whose key is Addenda, so other visible grid
        // columns stay out of the result. The order is that of the grid, not of the definition.
        for (const editor::ItemGridColumn& c : columns.all())
            if ((c.Tag == "Addenda" || c.Key == "Addenda") && c.Visible) a.shown.push_back(c.Key + ":" + c.Caption);
        return a;
    }
    // Values are turned into text so that numeric and text entries compare alike: an ItemData of 2
    // reads as "2" beside a Custom1 of "U1".
    ValueList list(const char* key) const {
        ValueList out;
        for (const auto& [value, text] : columns.at(key).ValueList) out.emplace_back(engine::textOf(value), text);
        return out;
    }
    editor::ItemGridColumns columns;
};

TEST_F(AddendaColumns, TheCustomersDefinitionDecidesTheFlagsAndTheColumns) {
    struct Case {
        const char* what;
        int party;
        int type, recipient;
        bool header, showAddenda;
        std::vector<std::string> shown;
    };
    // The order of the cases matters, because they share one column set. Party 13 comes right
    // after party 11 to prove that the six shown columns are hidden again. The supplier case names
    // party 11 but expects the columns of party 14, the last one applied before it.
    const std::vector<Case> cases = {
        {"header fields only", 10, 5, 1, true, true, {}},
        {"line fields only",
         11,
         5,
         1,
         false,
         false,
         {"Addenda:Addenda", "Addenda1:Orden de compra", "Addenda2:Andén", "Addenda4:Entrega", "Addenda5:Urgente",
          "Addenda6:Otro"}},
        {"then a customer without definition", 13, 5, 1, false, false, {}},
        {"an inactive definition", 15, 5, 1, false, false, {}},
        {"a deleted definition", 16, 5, 1, false, false, {}},
        {"a group list", 14, 5, 1, false, false, {"Addenda:Addenda", "Addenda3:Muelle"}},
        // A supplier document leaves the columns of the last customer invoice as they were.
        {"a supplier document", 11, 5, 2, false, false, {"Addenda:Addenda", "Addenda3:Muelle"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Applied a = apply(c.party, c.type, c.recipient);
        EXPECT_EQ(a.header, c.header);
        EXPECT_EQ(a.showAddenda, c.showAddenda);
        EXPECT_EQ(a.shown, c.shown);
    }
}

TEST_F(AddendaColumns, EditorKindsAndValueLists) {
    apply(11);
    apply(11);  // the same party again adds nothing twice
    // "A=Alfa;B" splits at the semicolon. The part without "=" serves as both value and text,
    // which gives the pair B and B.
    EXPECT_EQ(list("Addenda2"), (ValueList{{"A", "Alfa"}, {"B", "B"}}));
    // Packs the column's type, editor and list flag into one vector, so that a single comparison
    // covers all three. It looks the column up at each call and therefore sees the state after the
    // latest apply.
    const auto codes = [&](const char* key) {
        const editor::ItemGridColumn& c = columns.at(key);
        return std::vector<int>{c.ColType, c.ColEditType, c.HasValueList};
    };
    EXPECT_EQ(codes("Addenda1"), (std::vector<int>{0, 1, 0}));
    EXPECT_EQ(codes("Addenda2"), (std::vector<int>{0, 3, 1}));
    EXPECT_EQ(codes("Addenda4"), (std::vector<int>{2, 5, 0}));
    EXPECT_EQ(codes("Addenda5"), (std::vector<int>{3, 2, 0}));
    EXPECT_EQ(codes("Addenda6"), (std::vector<int>{0, 1, 0}));  // kind 9: the placeholder's editor
    // Another customer's list replaces the first's entries.
    apply(12);
    EXPECT_EQ(list("Addenda2"), (ValueList{{"C", "Ce"}}));
    // A combo group: Custom1 when it has one, else ItemData; in the group's order; the group's
    // name with an apostrophe is a value, not SQL.
    apply(14);
    EXPECT_EQ(list("Addenda3"), (ValueList{{"2", "Dos"}, {"U1", "Uno"}}));
    // With the row gone, applying the same party again must read the group afresh. A list kept
    // from the first call would still offer "2".
    exec("DELETE FROM engRefCombo WHERE CboGroupName = 'Muelle d''Ana' AND ItemData = 2");
    apply(14);
    EXPECT_EQ(list("Addenda3"), (ValueList{{"U1", "Uno"}}));
}

TEST_F(AddendaColumns, ModelThreeHeaderFieldsOfferTheEntryToEveryDocument) {
    // The fixture's definitions all have TipoModeloID 1, so nothing offers the entry yet.
    // Definition 9 below is linked to no customer, and yet it changes the answer for party 13 and
    // even for party 0.
    EXPECT_FALSE(editor::SetShowAddenda(context(13, 6, 2), false));
    exec("INSERT INTO engAddendaDefinicion (AddendaDefinicionID, Activado, TipoModeloID) VALUES (9, -1, 3)");
    exec("INSERT INTO engAddendaDefinicionItem (AddendaDefinicionID, ModuleTypeID, CampoExistente) VALUES (9, 2, 'X')");
    EXPECT_TRUE(editor::SetShowAddenda(context(13, 6, 2), false));
    EXPECT_TRUE(editor::SetShowAddenda(context(0), false));
}

TEST_F(AddendaColumns, ThePreviewFollowsCustomerDocumentsOfTypes5_12And13) {
    struct Case {
        int party, type, recipient;
        // Three answers are possible. No value means the question does not apply, as for type 6 or
        // recipient 2; false means that it applies but the party has no definition in force.
        std::optional<bool> preview;
    };
    const std::vector<Case> cases = {
        {11, 5, 1, true},   {11, 12, 1, true},        {11, 13, 1, true},        {13, 5, 1, false}, {15, 12, 1, false},
        {16, 13, 1, false}, {11, 6, 1, std::nullopt}, {11, 5, 2, std::nullopt}, {0, 5, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.party) + " type " + std::to_string(c.type) + " recipient " +
                     std::to_string(c.recipient));
        EXPECT_EQ(editor::SetShowAddendaPreview(context(c.party, c.type, c.recipient)), c.preview);
    }
}

TEST_F(AddendaColumns, NoPartyOrNoDefinitionsTableChangesNothing) {
    // Party 11 makes the columns visible first. Without that, the checks below could not tell
    // columns left alone from columns that were hidden.
    apply(11);
    EXPECT_FALSE(editor::SetShowAddendaByModuleType(columns, context(0)));
    EXPECT_FALSE(editor::SetAddendaItemColumns(columns, context(0)));
    EXPECT_TRUE(columns.visible("Addenda"));
    // With the table in place, applying party 13 ends with no addenda column shown, as the first
    // test expects. Here the column must stay visible.
    exec("DROP TABLE engAddendaDefinicion");
    EXPECT_FALSE(editor::SetShowAddendaByModuleType(columns, context(13)));
    EXPECT_TRUE(columns.visible("Addenda"));
}

}  // namespace
