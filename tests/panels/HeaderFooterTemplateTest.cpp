// The header and footer templates as records over a small database: the "(Ninguno)" entry, the
// live rows a load lists, what a save sends for each kind of id, Value by position and exact name,
// empty texts stored Null, new keys, and the soft delete's moment and user.
#include <gtest/gtest.h>

#include "PanelWindowFixture.h"
#include "panels/clsHeaderFooters.h"
#include "runtime/DateTime.h"

namespace {

using panelstest::PanelWindowFixture;

// Works on the list and its records directly, without a panel, and reads the table back with its
// own SQL so that a load cannot hide what a save wrote.
class HeaderFooterTemplate : public PanelWindowFixture {
protected:
    // Without deletedOn the column is bound as Null and the row is live; with a date the row
    // counts as removed. DeletedBy is 0 either way.
    std::int32_t addTemplate(const char* name, const char* header, const char* footer,
                             const char* deletedOn = nullptr) {
        db->ExecuteNonQuery(
            "INSERT INTO docDocumentHeaderFooterTemplate (TemplateName, Header, Footer, CreatedOn, CreatedBy, "
            "DeletedOn, "
            "DeletedBy) VALUES (?, ?, ?, '2024-01-02 08:00:00', 1, ?, 0)",
            {rt::Variant(name), rt::Variant(header), rt::Variant(footer),
             deletedOn ? rt::Variant(deletedOn) : rt::Variant::null()});
        return static_cast<std::int32_t>(db->lastInsertId());
    }
    // Six columns joined by bars, each with its own IFNULL because one Null would turn the whole
    // line into Null. A live row reads like "Contado|h|f|1|Null|0".
    std::string row(std::int32_t id) {
        return value(
            "SELECT IFNULL(TemplateName, 'Null') || '|' || IFNULL(Header, 'Null') || '|' || IFNULL(Footer, 'Null') || "
            "'|' || IFNULL(CreatedBy, 'Null') || '|' || IFNULL(DeletedOn, 'Null') || '|' || IFNULL(DeletedBy, 'Null') "
            "FROM docDocumentHeaderFooterTemplate WHERE DocumentHeaderFooterTemplateID = ?",
            {rt::Variant(id)});
    }
    // Counts removed rows as well, since nothing is filtered.
    int rows() { return count("SELECT COUNT(*) FROM docDocumentHeaderFooterTemplate"); }
};

TEST_F(HeaderFooterTemplate, LoadsNoneFirstThenOnlyTheLiveTemplates) {
    panels::clsHeaderFooters empty;
    empty.Load();
    // The table is empty here, so the one entry is the "(Ninguno)" that Load adds itself.
    // Positions start at 1.
    ASSERT_EQ(empty.Count(), 1);
    const auto none = empty.Item(rt::Variant(1));
    EXPECT_EQ(none->Key, "ID-1");
    EXPECT_EQ(none->TemplateName, "(Ninguno)");
    EXPECT_EQ(none->DocumentHeaderFooterTemplateID, -1);
    EXPECT_EQ(none->Header + none->Footer, "");

    const std::int32_t live = addTemplate("Contado", "Pago de contado", "Gracias");
    addTemplate("Viejo", "x", "y", "2024-02-01 00:00:00");
    panels::clsHeaderFooters list;
    list.Load();
    // "(Ninguno)" and the live row; "Viejo" has a DeletedOn and is left out although its row is in
    // the table.
    ASSERT_EQ(list.Count(), 2);
    const auto loaded = list.Item(rt::Variant(2));
    // The key is "ID" followed by the record's number, which is also how -1 becomes "ID-1".
    EXPECT_EQ(loaded->Key, "ID" + std::to_string(live));
    EXPECT_EQ(loaded->TemplateName, "Contado");
    EXPECT_EQ(loaded->Header, "Pago de contado");
}

TEST_F(HeaderFooterTemplate, SaveSendsNothingForNoneAddsANewOneAndRewritesAStoredOne) {
    // The row starts with every column filled and already removed, so each column that the save
    // overwrites will show.
    db->ExecuteNonQuery(
        "INSERT INTO docDocumentHeaderFooterTemplate (DocumentHeaderFooterTemplateID, TemplateName, Header, Footer, "
        "CreatedBy, DeletedOn, DeletedBy) VALUES (7, 'Siete', 'h7', 'f7', 5, '2024-01-01 00:00:00', 4)");
    panels::clsHeaderFooters list;
    std::string key = "IDNew";
    auto none = list.Add(key);
    none->DocumentHeaderFooterTemplateID = -1;
    none->TemplateName = "(Ninguno)";
    // Add writes the key it chose back into the variable, so "IDNew" has to be set again before
    // each new entry.
    key = "IDNew";
    auto fresh = list.Add(key);
    fresh->TemplateName = "Nuevo";
    fresh->Header = "Encabezado";
    key = "ID7";
    auto seven = list.Add(key);
    seven->DocumentHeaderFooterTemplateID = 7;
    seven->TemplateName = "Siete bis";
    seven->Footer = "pie";
    seven->CreatedBy = 2;
    // The id decides what is sent: -1 sends nothing, the fresh entry without a stored key is
    // inserted, and 7 updates its row.
    list.Save();
    EXPECT_EQ(rows(), 2);  // "(Ninguno)" never reaches the table
    ASSERT_GT(fresh->DocumentHeaderFooterTemplateID, 7);
    EXPECT_EQ(row(fresh->DocumentHeaderFooterTemplateID), "Nuevo|Encabezado|Null|0|Null|0");
    // Header was not set on this record, so "h7" becomes Null; the removal of 2024 is cleared in
    // the same way and the user goes from 5 to 2. A record has to be loaded or filled completely
    // before Save, or the stored columns are lost.
    EXPECT_EQ(row(7), "Siete bis|Null|pie|2|Null|0");  // in full, from the record
    // Works as an update because the first save put the new row's key into the record.
    fresh->Footer = "segundo";
    list.Save();  // the second save updates the row the first one added
    EXPECT_EQ(rows(), 2);
    EXPECT_EQ(row(fresh->DocumentHeaderFooterTemplateID), "Nuevo|Encabezado|segundo|0|Null|0");
}

TEST_F(HeaderFooterTemplate, ValueTakesPositionsOneToEightAndExactNamesOnly) {
    panels::clsHeaderFooter t;
    // Position 2 is TemplateName. The later writes to "templatename" and to position 9 match no
    // field and are dropped without an error, so "Contado" stays.
    t.setValue(rt::Variant(2), rt::Variant("Contado"));
    t.setValue(rt::Variant("Header"), rt::Variant("arriba"));
    t.setValue(rt::Variant("templatename"), rt::Variant("otro"));
    t.setValue(rt::Variant(9), rt::Variant("nueve"));
    // A Null written to a number is kept as 0.
    t.setValue(rt::Variant("CreatedBy"), rt::Variant::null());
    EXPECT_EQ(t.TemplateName, "Contado");
    EXPECT_EQ(t.Header, "arriba");
    EXPECT_EQ(t.CreatedBy, 0);
    // Two different answers: Empty for a field that does not exist, Null for a known text field
    // that has nothing in it.
    EXPECT_TRUE(t.Value(rt::Variant("templatename")).isEmpty());
    EXPECT_TRUE(t.Value(rt::Variant(9)).isEmpty());
    EXPECT_TRUE(t.Value(rt::Variant("Footer")).isNull());  // an empty text reads Null
    EXPECT_EQ(rt::CStr(t.Value(rt::Variant(2))), "Contado");
}

TEST_F(HeaderFooterTemplate, AnEmptyHeaderIsStoredNullAndLoadsBackEmpty) {
    panels::clsHeaderFooter t;
    t.TemplateName = "Solo pie";
    t.Footer = "pie";
    // A record saved on its own is inserted and receives its key, which the second record then
    // uses to load the same row.
    t.Save();
    EXPECT_EQ(row(t.DocumentHeaderFooterTemplateID), "Solo pie|Null|pie|0|Null|0");
    panels::clsHeaderFooter back;
    back.DocumentHeaderFooterTemplateID = t.DocumentHeaderFooterTemplateID;
    back.Load();
    // The stored Null comes back as an empty text, so "no header" has one form in memory.
    EXPECT_EQ(back.Header, "");
    EXPECT_EQ(back.Footer, "pie");
}

TEST_F(HeaderFooterTemplate, ANewKeyTakesTheFirstFreeNegativeNumber) {
    panels::clsHeaderFooters list;
    // Explicit keys are taken as given and occupy -1 and -2, which leaves -3 as the first free
    // number. The key needs a variable of its own because Add can change it.
    for (const char* held : {"ID-1", "ID-2"}) {
        std::string key = held;
        list.Add(key);
    }
    std::string key = "IDNew";
    list.Add(key);
    EXPECT_EQ(key, "ID-3");
}

TEST_F(HeaderFooterTemplate, SoftDeleteWritesTheMomentAndTheUserAndFailsWithoutARow) {
    engine::Session s = eng->session();
    // The session is read, changed and set back as a whole; user 3 differs from the row's creator
    // 1, so the two cannot be confused in the check.
    s.UserID = 3;
    eng->setSession(s);
    // A fixed clock makes the stored moment exact. The single digits of 7 minutes and 9 seconds
    // show that the text is padded, as in "14:07:09".
    rt::setClock([] { return rt::DateSerial(2024, 3, 5) + rt::TimeSerial(14, 7, 9); });
    const std::int32_t id = addTemplate("Contado", "h", "f");
    panels::clsHeaderFooter t;
    t.DocumentHeaderFooterTemplateID = id;
    t.SaveDelete();
    EXPECT_EQ(row(id), "Contado|h|f|1|2024-03-05 14:07:09|3");
    EXPECT_TRUE(t.DeletedOn.isEmpty());  // the record itself stays as it was
    // The table holds a single template, so id + 50 matches no row, and the delete has to report
    // that by throwing.
    t.DocumentHeaderFooterTemplateID = id + 50;
    EXPECT_THROW(t.SaveDelete(), std::exception);
    // The clock is set for the whole program, so it is given back before other tests run.
    rt::setClock({});
}

}  // namespace
