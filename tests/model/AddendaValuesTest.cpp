// Addenda values: the list and its records as the addenda window and the editor use them, each
// carrying its own engine. One table of the cases that tell the rules apart.
#include <gtest/gtest.h>

#include <functional>

#include "ModelFixture.h"
#include "model/clsAddendaValores.h"
#include "platform/engine/Recordset.h"
#include "runtime/Error.h"

using model::clsAddendaValor;
using model::clsAddendaValores;
using rt::Variant;

namespace {

// Drives the list and its records against a seeded table and compares two texts: what an action
// shows and what the table then holds. The helpers hand out a list with its engine set and turn
// the list and the table into text. EdgeCases puts the seeded rows back before each case, so cases
// don't depend on their order; the second test calls a record by member name, first without an
// engine and then with one.
class AddendaValues : public ModelDb {
protected:
    void SetUp() override {
        ModelDb::SetUp();
        // Document 10 fills fields 1 and 2; its lines 100 and 101 both fill field 5.
        exec(
            "INSERT INTO orgAddendaValor (AddendaValorID, ModuleTypeID, ID, AddendaDefinicionItemID, Valor) VALUES "
            "(1, 2, 10, 1, 'PO-77'), (2, 2, 10, 2, NULL), (3, 4, 100, 5, 'L1'), (4, 4, 101, 5, 'L2')");
    }
    std::shared_ptr<clsAddendaValores> list() {
        auto l = std::make_shared<clsAddendaValores>();
        l->Baltrum = Variant(rt::ObjectRef(eng));
        return l;
    }
    // The rows of the table as "id:type:owner:field:value" in id order.
    std::string rows() {
        std::string out;
        auto rs = db->GetRecordset("SELECT * FROM orgAddendaValor ORDER BY AddendaValorID");
        while (!rs->eof()) {
            // A Null is written out as a word so it can't be mistaken for empty text: row 2 gives
            // 2:2:10:2:Null, where an empty string would leave nothing after the last colon.
            out += (out.empty() ? "" : " ") + rs->value("AddendaValorID").toString() + ":" +
                   rs->value("ModuleTypeID").toString() + ":" + rs->value("ID").toString() + ":" +
                   rs->value("AddendaDefinicionItemID").toString() + ":" +
                   (rs->value("Valor").isNull() ? "Null" : rs->value("Valor").toString());
            rs->MoveNext();
        }
        db->Dispose(rs);
        return out;
    }
    std::string keys(const clsAddendaValores& l) {
        std::string out;
        for (const auto& v : l) out += (out.empty() ? "" : " ") + v->Key + "=" + std::to_string(v->AddendaValorID);
        return out;
    }
};

// What rows() gives for the seeded rows. The INSERT in SetUp and the restoring statements in
// EdgeCases must stay in step with it.
constexpr const char* kAddendaStart = "1:2:10:1:PO-77 2:2:10:2:Null 3:4:100:5:L1 4:4:101:5:L2";

struct AddendaCase {
    const char* name;
    // Acts on a list (with the engine) and gives what it shows; the rows are compared after.
    std::function<std::string(clsAddendaValores&)> act;
    const char* shown;
    const char* rows;
};

TEST_F(AddendaValues, EdgeCases) {
    const AddendaCase cases[] = {
        {"LoadWithoutOwnerOrTypeRunsNoQuery",
         [](clsAddendaValores& l) {
             l.Baltrum = Variant::nothing();  // any query would fail (91)
             // The last two pairs differ from the seeded type 2 and owner 10 by sign alone, so
             // negative numbers are refused as well as zeros, before the engine is used.
             for (auto [type, id] : {std::pair<int, int>{2, 0}, {0, 5}, {-2, 10}, {2, -10}})
                 l.Load(static_cast<std::int16_t>(type), id);
             return std::to_string(l.Count());
         },
         "0", kAddendaStart},
        {"LinesFillingOneFieldGiveTwoKeysAndLoadAppends",
         [this](clsAddendaValores& l) {
             l.Load(4, 100);
             l.Load(4, 101);
             l.Load(2, 10);
             return keys(l);
         },
         "ID5-100=3 ID5-101=4 ID1=1 ID2=2", kAddendaStart},
        {"ANewValueOntoAnExistingRowTakesTheRowsId",
         [](clsAddendaValores& l) {
             std::string key = "IDNew";
             auto v = l.Add(key);
             v->ModuleTypeID = 2;
             v->ID = 10;
             v->AddendaDefinicionItemID = 1;
             v->Valor = "PO-78";
             // The record's own id is still unset here. Type 2, owner 10 and field 1 match row 1,
             // so the save overwrites PO-77 there and the record takes id 1 instead of adding a
             // row.
             v->Save();
             return key + "=" + std::to_string(v->AddendaValorID);
         },
         "ID-1=1", "1:2:10:1:PO-78 2:2:10:2:Null 3:4:100:5:L1 4:4:101:5:L2"},
        {"AnEmptyValueIsStoredAndReadAsNull",
         [](clsAddendaValores& l) {
             l.Load(2, 10);
             auto v = l.Item(Variant("ID1"));
             v->setValue(Variant("Valor"), Variant(""));
             v->Save();
             clsAddendaValor again;
             again.Baltrum = v->Baltrum;
             again.AddendaValorID = 1;
             again.Load();
             return std::string(again.Value(Variant(5)).isNull() ? "Null" : "text") + "/" +
                    (l.Item(Variant("ID2"))->Value(Variant("Valor")).isNull() ? "Null" : "text");
         },
         "Null/Null", "1:2:10:1:Null 2:2:10:2:Null 3:4:100:5:L1 4:4:101:5:L2"},
        {"SaveOfAnEmptyListDoesNothing",
         [](clsAddendaValores& l) {
             l.Baltrum = Variant::nothing();
             l.Save(10);
             return std::to_string(l.Count());
         },
         "0", kAddendaStart},
        {"SaveMovesEveryValueAndLeavesTheFirstDocument",
         [this](clsAddendaValores& l) {
             l.Load(2, 10);
             // Nothing is stored for owner 11, so both values are inserted as rows 5 and 6 and the
             // records take those ids. Their keys stay ID1 and ID2, as they come from the field
             // and not from the row.
             l.Save(11);
             return keys(l) + " " + std::to_string(l.Item(Variant("ID2"))->ID);
         },
         "ID1=5 ID2=6 11", "1:2:10:1:PO-77 2:2:10:2:Null 3:4:100:5:L1 4:4:101:5:L2 5:2:11:1:PO-77 6:2:11:2:Null"},
        {"DeleteOfAnUnsavedValueRemovesNoRow",
         [](clsAddendaValores& l) {
             std::string key = "IDNew";
             l.Add(key)->Delete();
             return key;
         },
         "ID-1", kAddendaStart},
        {"RemoveDeletedRemovesTheListsRows",
         [](clsAddendaValores& l) {
             l.Load(4, 101);
             // Row 4 leaves the table, but its record stays in the list, hence a count of 1.
             l.RemoveDeleted();
             return std::to_string(l.Count());
         },
         "1", "1:2:10:1:PO-77 2:2:10:2:Null 3:4:100:5:L1"},
    };
    for (const AddendaCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Rows 1 and 2 survive this delete, and the update below restores only the value of row 1.
        // A new case that changes row 2 or another column of row 1 needs its own restoring step.
        exec("DELETE FROM orgAddendaValor WHERE AddendaValorID > 2");
        exec("UPDATE orgAddendaValor SET Valor = 'PO-77' WHERE AddendaValorID = 1");
        exec(
            "INSERT INTO orgAddendaValor (AddendaValorID, ModuleTypeID, ID, AddendaDefinicionItemID, Valor) VALUES "
            "(3, 4, 100, 5, 'L1'), (4, 4, 101, 5, 'L2')");
        auto l = list();
        EXPECT_EQ(c.act(*l), c.shown);
        EXPECT_EQ(rows(), c.rows);
    }
}

TEST_F(AddendaValues, ARecordWithoutEngineFailsBackAsACallError) {
    // The list's engine is taken by each value at Add: a value added before it was set has none.
    clsAddendaValores l;
    std::string key = "ID1";
    auto v = l.Add(key);
    l.Baltrum = Variant(rt::ObjectRef(eng));
    const Variant value(rt::ObjectRef{v});
    for (const char* member : {"Save", "Load", "Delete"}) {
        // With an id each call has a row to go for. Setting it inside the loop keeps a call from
        // depending on what the one before left.
        v->AddendaValorID = 1;
        try {
            rt::callMethod(value, member);
            ADD_FAILURE() << member << " must fail without an engine";
        } catch (const rt::Error& e) {
            EXPECT_EQ(e.number(), rt::err::ObjectVariableNotSet) << member;
        }
    }
    try {
        rt::letProperty(value, "Value", {Variant("ID")}, Variant(std::int32_t{4}));
        ADD_FAILURE() << "a number through Value needs the engine";
    } catch (const rt::Error& e) {
        EXPECT_EQ(e.number(), rt::err::ObjectVariableNotSet);
    }
    // Text needs no engine; once it has one, numbers go in too.
    rt::letProperty(value, "Value", {Variant("Valor")}, Variant("x"));
    rt::setProperty(value, "Baltrum", Variant(rt::ObjectRef(eng)));
    rt::letProperty(value, "Value", {Variant(3)}, Variant("12"));
    EXPECT_EQ(v->ID, 12);
    // The failed Save and Delete left row 1 alone, and the later assignments stay in memory, as no
    // save follows them.
    EXPECT_EQ(rows(), kAddendaStart);
}

}  // namespace
