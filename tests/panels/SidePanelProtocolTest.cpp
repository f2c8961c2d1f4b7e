// The side panel protocol as the document window drives it, on the additional information
// panel over a small database: loading, locking, change detection, the window's save (one unit
// with the editor's), clearing and the copy to a new record; and the typed values of its
// columns.
#include <QLineEdit>
#include <functional>

#include "PanelWindowFixture.h"
#include "panels/ui/ucAdditionalInformation.h"
#include "platform/ui/NullableDateTimeEdit.h"
#include "platform/ui/TagBinding.h"

namespace {

using panelstest::PanelWindowFixture;

// Fixture for the tests below: one stored record, "fuente", and one additional information panel
// that has been placed but not yet shown. A test sets the window's ID and AllowEdit first and
// calls show() afterwards, because the load takes its record and its lock from the window. The
// outcome is then read from three sides: the panel's fields, the window's flag and the row in the
// database.
class SidePanelProtocol : public PanelWindowFixture {
public:
    panels::ucAdditionalInformation* panel = nullptr;
    std::int32_t source = 0;

    void SetUp() override {
        // The base SetUp runs first, since addDocument, db and place come from it.
        PanelWindowFixture::SetUp();
        source = addDocument("fuente");
        db->ExecuteNonQuery("UPDATE docDocument SET OrdenCompra = 'OC-1', CantidadBultos = 3 WHERE DocumentID = ?",
                            {rt::Variant(source)});
        panel = place(new panels::ucAdditionalInformation);
    }
    // Both columns go through IFNULL because joining a NULL with || gives NULL for the whole text.
    // The record made in SetUp reads "OC-1/3.0", and a row with an order but no package count
    // reads "OC-NEW/Null".
    std::string stored(std::int32_t id) {
        return value(
            "SELECT IFNULL(OrdenCompra, 'Null') || '/' || IFNULL(CantidadBultos, 'Null') FROM docDocument "
            "WHERE DocumentID = ?",
            {rt::Variant(id)});
    }
    int documents() { return count("SELECT COUNT(*) FROM docDocument"); }
    // changed / flag / locked, as the window would read them.
    std::string state() {
        // The panel is asked in a statement of its own, before the flag is read. Inside one
        // expression the order of the two reads would be open, and an effect of the check on the
        // flag could be missed.
        const bool changed = panel->DataHasChanged();
        return std::string(changed ? "changed" : "unchanged") + (window->DataHasChanged ? " flag" : "") +
               (ui::isLocked(panel->txtOrdenCompra) ? " locked" : "");
    }
};

// One scenario. act returns what it saw as a single string, so one comparison covers the values,
// the flags and the failure text together, and name identifies the scenario when it fails.
struct ProtocolCase {
    const char* name;
    std::function<std::string(SidePanelProtocol&)> act;
    const char* expected;
};

TEST_F(SidePanelProtocol, FollowsTheWindowThroughLoadEditSaveClearAndCopy) {
    const ProtocolCase cases[] = {
        {"a panel never shown is passed by: unchanged, the window's flag left alone, nothing saved",
         [](SidePanelProtocol& t) {
             // There is no show() in this case, so the typed OC-9 sits in a panel that has loaded
             // nothing. The flag is tried both up and down to prove that state() finds it as it
             // was left.
             t.window->ID = t.source;
             t.panel->txtOrdenCompra->setText("OC-9");
             t.window->DataHasChanged = true;
             const std::string first = t.state();
             t.window->DataHasChanged = false;
             const std::string second = t.state();
             const std::string failure = t.save();
             return first + ", " + second + ", " + failure + t.stored(t.source);
         },
         "unchanged flag, unchanged, OC-1/3.0"},
        {"a new record reads nothing, is never locked, and a changed save adds its row",
         [](SidePanelProtocol& t) {
             // AllowEdit is off on purpose: the expected text has no "locked", so a read-only
             // window does not lock a record that is still new.
             t.window->AllowEdit = false;
             t.show("ucAdditionalInformation");
             const std::string loaded = "[" + t.panel->txtOrdenCompra->text().toStdString() + "] " + t.state();
             t.panel->txtOrdenCompra->setText("OC-NEW");
             const int before = t.documents();
             const std::string failure = t.save();
             // After the save, window->ID is the key of the added row, which is why stored() can
             // find it. The difference of 1 shows that editor and panel share one row.
             return loaded + ", " + failure + std::to_string(t.documents() - before) + " " + t.stored(t.window->ID) +
                    ", " + t.state();
         },
         "[] unchanged, 1 OC-NEW/Null, unchanged"},
        {"an existing record in a read-only window loads locked and unchanged",
         [](SidePanelProtocol& t) {
             t.window->ID = t.source;
             t.window->AllowEdit = false;
             t.show("ucAdditionalInformation");
             return t.panel->txtOrdenCompra->text().toStdString() + " " + t.state();
         },
         "OC-1 unchanged locked"},
        {"an unchanged save writes nothing, even when the editor changed the record",
         [](SidePanelProtocol& t) {
             t.window->ID = t.source;
             t.show("ucAdditionalInformation");
             // The row is changed behind the panel's back after loading. If the unchanged panel
             // wrote its fields anyway, OC-1 would replace OTRO.
             t.db->ExecuteNonQuery("UPDATE docDocument SET OrdenCompra = 'OTRO' WHERE DocumentID = ?",
                                   {rt::Variant(t.source)});
             t.general->title = "cambiado";
             const std::string failure = t.save();
             return failure + t.stored(t.source);
         },
         "OTRO/3.0"},
        {"an edit undone reads unchanged while the window's flag stays up",
         [](SidePanelProtocol& t) {
             t.window->ID = t.source;
             t.show("ucAdditionalInformation");
             t.panel->txtCita->setText("lunes");
             const std::string edited = t.state();
             // The empty text is what was loaded for this field, so the comparison finds no
             // difference. The flag has no such way back and stays up from the earlier check.
             t.panel->txtCita->setText("");
             return edited + ", " + t.state();
         },
         "changed flag, unchanged flag"},
        {"the date alone counts as a change and is saved",
         [](SidePanelProtocol& t) {
             t.window->ID = t.source;
             t.show("ucAdditionalInformation");
             // No text field is touched here, so a check that compared text boxes alone would miss
             // this edit.
             t.panel->dtpFechaRemision->setValue(QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
             const std::string edited = t.state();
             const std::string failure = t.save();
             return edited + ", " + failure +
                    t.value("SELECT FechaRemision FROM docDocument WHERE DocumentID = ?", {rt::Variant(t.source)});
         },
         "changed flag, 2024-03-05"},
        {"clearing empties the fields and reads unchanged",
         [](SidePanelProtocol& t) {
             t.window->ID = t.source;
             t.show("ucAdditionalInformation");
             t.panel->txtCita->setText("lunes");
             // OrdenCompra was loaded as OC-1 and is now blank, yet the panel must read unchanged;
             // otherwise a later save would have blanks to write over the record.
             t.panel->ClearData();
             return "[" + t.panel->txtOrdenCompra->text().toStdString() + t.panel->txtCita->text().toStdString() +
                    "] " + t.state();
         },
         "[] unchanged"},
        {"a copy saves into the copy's own row, the source's untouched, no extra row",
         [](SidePanelProtocol& t) {
             t.window->ID = t.source;
             t.window->AllowEdit = false;
             t.show("ucAdditionalInformation");
             // "CopyToNewItem": the record becomes a new one, the panels are unlocked and keep their values.
             t.window->CopyOfID = t.source;
             // With ID at 0 the next save inserts, while the panel still holds the source's
             // values. That is how the copy gets 3.0 packages although the case types nothing but
             // the order.
             t.window->ID = 0;
             t.window->AllowEdit = true;
             t.panel->UnlockFields();
             const std::string unlocked = t.state();
             t.panel->txtOrdenCompra->setText("OC-COPIA");
             const int before = t.documents();
             const std::string failure = t.save();
             return unlocked + ", " + failure + std::to_string(t.documents() - before) + " " + t.stored(t.window->ID) +
                    " " + t.stored(t.source);
         },
         "unchanged, 1 OC-COPIA/3.0 OC-1/3.0"},
        {"a failing write rolls the window's save back and leaves the panel changed",
         [](SidePanelProtocol& t) {
             t.window->ID = t.source;
             t.show("ucAdditionalInformation");
             // The editor has a valid change of its own, so there is something to roll back: the
             // title must read "fuente" again afterwards.
             t.general->title = "no se guarda";
             t.panel->txtOrdenCompra->setText("OC-2");
             t.panel->txtCantidadBultos->setText("muchos");
             const std::string failure = t.save();
             // The message has to name the column, and its other wording is left open. When the
             // name is absent, the whole message goes into the result and shows up in the failed
             // comparison.
             const bool named = failure.find("CantidadBultos") != std::string::npos;
             return std::string(named ? "named" : failure) + ", " + t.stored(t.source) + " " +
                    t.value("SELECT Title FROM docDocument WHERE DocumentID = ?", {rt::Variant(t.source)}) + ", " +
                    t.state();
         },
         "named, OC-1/3.0 fuente, changed flag"},
    };
    for (const ProtocolCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Cases change the window, the panel and the rows, so each starts from a reset. The
        // lambdas take the fixture as an argument and read panel and source from it when they run,
        // after the reset.
        reset();
        EXPECT_EQ(c.act(*this), c.expected);
    }
}

TEST_F(SidePanelProtocol, ALongTextWithQuotesComesBackAsTyped) {
    window->ID = source;
    show("ucAdditionalInformation");
    std::string typed;
    while (typed.size() < 10000) typed += "O'Brien \"Orden\" [1]; ";
    // The piece is 21 characters long, so the loop stops at 477 pieces, or 10017 characters, and
    // the cut leaves 10000, ending in "O'Br". The text is plain ASCII, so the cut cannot split a
    // character.
    typed.resize(10000);
    panel->txtOrdenCompra->setText(QString::fromStdString(typed));
    ASSERT_EQ(save(), "");
    EXPECT_EQ(value("SELECT OrdenCompra FROM docDocument WHERE DocumentID = ?", {rt::Variant(source)}), typed);
    // A second panel does the reading, so the text must come from the database and not from the
    // field it was typed into. It needs Frm before LoadData, which is called directly here in
    // place of show().
    auto reloaded = place(new panels::ucAdditionalInformation);
    reloaded->setObjectName("ucAdditionalInformation2");
    reloaded->Frm = win().obj();
    reloaded->LoadData();
    EXPECT_EQ(reloaded->txtOrdenCompra->text().toStdString(), typed);
}

}  // namespace
