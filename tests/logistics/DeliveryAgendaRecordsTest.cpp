// Delivery agenda rows of an order: the load (live rows of stored lines, in line order, described
// by the product or the line), new-record keys, Value by position and name, and what Save and
// SaveDelete write (only known columns, QtyDelivered never, a vanished row nothing at all).
#include <string>

#include "LogisticsFixture.h"
#include "logistics/clsDocumentDeliveryAgendas.h"
#include "support/ErrorNumber.h"

namespace {

using logistics::clsDocumentDeliveryAgenda;
using logistics::clsDocumentDeliveryAgendas;

// Exercises the delivery agenda's load, keys, field access, saving and deletion against real
// tables. line() and agendaRow() store rows directly and return their ids, bypassing the classes
// under test, and stored() reads a row back as one slash-separated string. The tests depend on a
// record's id: Save fills it in on the first write and uses it to find the row afterwards, and
// SaveDelete marks rows by it.
class AgendaDb : public LogisticsDb {
protected:
    // An empty description is stored as NULL, which lets the load test cover a line that has no
    // text to show.
    std::int32_t line(std::int32_t document, std::int32_t lineNumber, const char* description, bool deleted = false) {
        exec("INSERT INTO docDocumentItem (DocumentID, LineNumber, Description, DeletedOn) VALUES (?, ?, ?, ?)",
             {rt::Variant(document), rt::Variant(lineNumber),
              *description ? rt::Variant(description) : rt::Variant::null(),
              deleted ? rt::Variant("2024-05-01 00:00:00") : rt::Variant::null()});
        return static_cast<std::int32_t>(db->lastInsertId());
    }
    // The fixed values ('guardada', 1.5, 9, creator 3) act as markers: a test can tell whether a
    // load took them from the row or a write replaced them.
    std::int32_t agendaRow(std::int32_t document, std::int32_t item, std::int32_t product, double quantity,
                           bool deleted = false) {
        exec(
            "INSERT INTO docDocumentDeliveryAgenda (DocumentID, DocumentItemID, ProductID, Quantity, Description, "
            "DeletedBy, DeletedOn, CreatedBy, QtyDelivered, UnitPrice) VALUES (?, ?, ?, ?, 'guardada', ?, ?, 3, 1.5, "
            "9)",
            {rt::Variant(document), rt::Variant(item), rt::Variant(product), rt::Variant(quantity),
             rt::Variant(deleted ? 3 : 0), deleted ? rt::Variant("2024-05-01 00:00:00") : rt::Variant::null()});
        return static_cast<std::int32_t>(db->lastInsertId());
    }
    // The seventh value answers DeletedOn IS NULL: -1 for a live row, 0 for a deleted one.
    std::string stored(std::int32_t id) {
        return rows(
            "SELECT DocumentID, DocumentItemID, ProductID, Quantity, Description, DeletedBy, DeletedOn IS NULL, "
            "QtyDelivered, UnitPrice FROM docDocumentDeliveryAgenda WHERE DocumentDeliveryAgendaID = ?",
            {rt::Variant(id)});
    }
};

TEST_F(AgendaDb, LoadOfNoOrderSendsNoQuery) {
    // With the table gone a query would fail and leave a message, so a count of zero shows that
    // none was sent.
    exec("DROP TABLE docDocumentDeliveryAgenda");
    clsDocumentDeliveryAgendas agenda;
    agenda.Load(0);
    agenda.Load(-4);
    EXPECT_EQ(messages.count(), 0U);
    EXPECT_EQ(agenda.Count(), 0);
    // Any other id queries the missing table, and says so under the load's title.
    agenda.Load(5);
    ASSERT_EQ(messages.count(), 1U);
    EXPECT_EQ(messages.last().title, "DocumentDeliveryAgenda.Load");
}

TEST_F(AgendaDb, LoadsLiveRowsOfStoredLinesInLineOrder) {
    const std::int32_t order = document();
    // Lines are stored in the order 3, 1, 2, so sorting by id instead of line number would give a
    // different list.
    const std::int32_t third = line(order, 3, "Línea tres");
    const std::int32_t first = line(order, 1, "Línea uno");
    const std::int32_t second = line(order, 2, "");
    const std::int32_t gone = line(order, 4, "Línea borrada", true);
    const std::int32_t a = agendaRow(order, third, 0, 1);
    const std::int32_t b = agendaRow(order, first, 10, 2);
    const std::int32_t c = agendaRow(order, second, 0, 3);
    agendaRow(order, first, 10, 4, true);                  // marked deleted
    agendaRow(order, -2, 0, 5);                            // a line never stored
    // The product has no name to offer, so the line's own text is used. The line is marked
    // deleted, yet its agenda row still loads: only the row's own deletion mark leaves it out.
    const std::int32_t d = agendaRow(order, gone, 99, 6);  // a product missing from orgProduct
    agendaRow(document(), first, 10, 7);                   // another order
    clsDocumentDeliveryAgendas agenda;
    std::int32_t id = order;
    agenda.Load(id);
    EXPECT_EQ(listed(agenda,
                     [](const clsDocumentDeliveryAgenda& r) {
                         return number(r.Quantity) + ":" + r.Description + ":" + std::to_string(r.CreatedBy);
                     }),
              "ID" + std::to_string(b) + "=2:Producto 10:3 ID" + std::to_string(c) + "=3::3 ID" + std::to_string(a) +
                  "=1:Línea tres:3 ID" + std::to_string(d) + "=6:Línea borrada:3");
    EXPECT_EQ(messages.count(), 0U);
}

TEST_F(AgendaDb, NewKeysFillTheFirstGapAndKeysStayUnique) {
    clsDocumentDeliveryAgendas agenda;
    std::string one = "ID-1", three = "ID-3";
    agenda.Add(one);
    agenda.Add(three);
    // With 1 and 3 taken the first free number is 2, and the caller's string is rewritten to the
    // key given.
    std::string key = "IDNew";
    EXPECT_EQ(agenda.Add(key)->Key, "ID-2");
    EXPECT_EQ(key, "ID-2");
    std::string again = "id-3";
    // Keys ignore case, so "id-3" collides with "ID-3" and raises 457, the error for a key already
    // in use.
    EXPECT_EQ(errorOf([&] { agenda.Add(again); }), 457);
    // Removing an unknown key or a position past the end is silently ignored, so the count stays
    // at 3.
    agenda.Remove(rt::Variant("ID-9"));
    agenda.Remove(rt::Variant(7));
    EXPECT_EQ(agenda.Count(), 3);
    agenda.Remove(rt::Variant("id-1"));
    EXPECT_EQ(agenda.Count(), 2);
    EXPECT_EQ(agenda.Item(rt::Variant(5)), nullptr);
}

TEST_F(AgendaDb, ValueByPositionAndName) {
    clsDocumentDeliveryAgenda r;
    // Position 5 is Quantity, and text is converted: "4.5" is read back as the number 4.5. A null
    // put into ProductID becomes 0.
    r.setValue(rt::Variant(5), rt::Variant("4.5"));
    r.setValue(rt::Variant("Description"), rt::Variant("Tornillo"));
    r.setValue(rt::Variant("ProductID"), rt::Variant::null());
    // Position 14 and LineNumber are not fields of the record: writing them does nothing and
    // reading them gives Empty. An unset DateDelivery gives Null instead, so the two can be told
    // apart.
    r.setValue(rt::Variant(14), rt::Variant("x"));
    r.setValue(rt::Variant("LineNumber"), rt::Variant(3));
    EXPECT_EQ(r.Quantity, 4.5);
    EXPECT_EQ(r.ProductID, 0);
    EXPECT_EQ(text(r.Value(rt::Variant(7))), "Tornillo");
    EXPECT_EQ(text(r.Value(rt::Variant(14))), "Empty");
    EXPECT_EQ(text(r.Value(rt::Variant("LineNumber"))), "Empty");
    EXPECT_EQ(text(r.Value(rt::Variant("DateDelivery"))), "Null");
}

TEST_F(AgendaDb, SavingTwiceUpdatesOneRowAndKeepsWhatTheRecordDoesNotWrite) {
    // A column the record knows nothing about; a save that replaced the whole row would lose its
    // content.
    exec("ALTER TABLE docDocumentDeliveryAgenda ADD COLUMN Notes TEXT");
    const std::int32_t order = document();
    clsDocumentDeliveryAgenda r;
    r.DocumentID = order;
    r.DocumentItemID = 4;
    r.ProductID = 10;
    r.Quantity = 6;
    r.DateDelivery = rt::Variant("2024-06-01");
    r.Description = "Producto 10";
    r.QtyDelivered = 99;  // never written: the column's default
    r.Save();
    // The first Save puts the new id into the record, which is what makes the second one an update
    // and not another insert.
    const std::int32_t id = r.DocumentDeliveryAgendaID;
    ASSERT_GT(id, 0);
    EXPECT_EQ(stored(id), std::to_string(order) + "/4/10/6/Producto 10/0/-1/0/0");
    // Changes the row behind the record's back. The next Save must leave both values alone,
    // although the record still holds 99 for QtyDelivered.
    exec("UPDATE docDocumentDeliveryAgenda SET Notes = 'nota', QtyDelivered = 2 WHERE DocumentDeliveryAgendaID = ?",
         {rt::Variant(id)});
    r.Quantity = 4;
    r.Save();
    EXPECT_EQ(r.DocumentDeliveryAgendaID, id);
    EXPECT_EQ(count("SELECT COUNT(*) FROM docDocumentDeliveryAgenda"), 1);
    EXPECT_EQ(stored(id), std::to_string(order) + "/4/10/4/Producto 10/0/-1/2/0");
    EXPECT_EQ(value("SELECT Notes FROM docDocumentDeliveryAgenda"), "nota");
    // Only the date part is compared, so a time stored along with it does not matter.
    EXPECT_EQ(value("SELECT substr(DateDelivery, 1, 10) FROM docDocumentDeliveryAgenda"), "2024-06-01");
}

TEST_F(AgendaDb, AVanishedRowIsReportedAndNothingIsWritten) {
    clsDocumentDeliveryAgenda r;
    // An id with no row behind it stands for a record deleted by someone else since it was loaded.
    r.DocumentDeliveryAgendaID = 57;
    r.Quantity = 3;
    try {
        r.Save();
        FAIL() << "the save went through";
    } catch (const rt::Error& e) {
        EXPECT_EQ(e.description(), "Registro ID57 no encontrado en docDocumentDeliveryAgenda");
    }
    // The failed save must not fall back to inserting, and the record keeps its id.
    EXPECT_EQ(count("SELECT COUNT(*) FROM docDocumentDeliveryAgenda"), 0);
    EXPECT_EQ(r.DocumentDeliveryAgendaID, 57);
}

TEST_F(AgendaDb, SaveDeleteWritesOnlyTheDeletionColumns) {
    const std::int32_t order = document();
    const std::int32_t item = line(order, 1, "Línea");
    const std::int32_t a = agendaRow(order, item, 10, 5);
    const std::int32_t b = agendaRow(order, item, 0, 2);
    clsDocumentDeliveryAgendas removed;
    for (const std::int32_t id : {a, b}) {
        std::string key = "ID" + std::to_string(id);
        auto r = removed.Add(key);
        r->DocumentDeliveryAgendaID = id;  // nothing else known: the rest must stay as stored
    }
    std::string fresh = "IDNew";
    removed.Add(fresh);  // never stored: nothing to mark
    removed.SaveDelete();
    // Compared with agendaRow's values only DeletedBy, now 7, and the deletion date differ. Had
    // the nearly empty record been written in full, product, quantity and text would be blank.
    EXPECT_EQ(stored(a), std::to_string(order) + "/" + std::to_string(item) + "/10/5/guardada/7/0/1.5/9");
    EXPECT_EQ(stored(b), std::to_string(order) + "/" + std::to_string(item) + "/0/2/guardada/7/0/1.5/9");
    // Still 2: rows are marked and not removed, and the record that was never stored adds none.
    EXPECT_EQ(count("SELECT COUNT(*) FROM docDocumentDeliveryAgenda"), 2);
    // A fresh load confirms that marked rows no longer count as live.
    clsDocumentDeliveryAgendas live;
    live.Load(order);
    EXPECT_EQ(live.Count(), 0);
}

}  // namespace
