// The logistics tabs over plain controls and an in-memory document: the date-time columns through
// their picker pairs, the option groups, the appointment defaults, the values the load remembers;
// the delivery history rows; the delivery address button and the address id the save stores.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include "editor/DeliveryAddressChoice.h"
#include "editor/DeliveryTabs.h"
#include "editor/SaveDeliveryHistory.h"
#include "model/ModelFixture.h"
#include "platform/engine/Recordset.h"
#include "runtime/Convert.h"
#include "runtime/DateTime.h"
#include "runtime/Format.h"
#include "support/ServiceStandIns.h"

namespace {

// Turns a text into a date serial, whose whole part is the day and whose fraction is the time. A
// text that can't be parsed marks the test as failed but doesn't stop it.
double serialAt(const char* text) {
    double d = 0;
    EXPECT_TRUE(rt::parseDate(text, d)) << text;
    return d;
}

// Controls kept as maps by name, so a test can set what the user would have typed and read what
// the load chose. Reading a map with [] inserts a default entry, which is why the tests use
// count() wherever "never touched" matters.
class PlainTabs : public editor::DeliveryTabsControls {
public:
    std::map<std::string, std::optional<double>> pickers;
    std::map<std::string, bool> enabled;
    std::map<std::string, int> options;
    // Indexes of the tabs on show; a test narrows the set to see what the load skips.
    std::set<int> visible{2, 3, 4};

    std::optional<double> picker(const std::string& name) override { return pickers[name]; }
    void setPicker(const std::string& name, std::optional<double> serial) override { pickers[name] = serial; }
    void setEnabled(const std::string& name, bool on) override { enabled[name] = on; }
    // count() comes first so that asking about an untouched group answers -1 without creating an
    // entry, which would read as option 0.
    int selectedOption(const std::string& group) override { return options.count(group) ? options[group] : -1; }
    void selectOption(const std::string& group, int index) override { options[group] = index; }
    bool tabVisible(int index) override { return visible.count(index) > 0; }
};

// Holds one document with its extra row, and moves it between the database and the plain controls
// through the load and save functions under test.
class DeliveryTabsDb : public ModelDb {
protected:
    void SetUp() override {
        // The base set-up goes first because the inserts need its database.
        ModelDb::SetUp();
        exec("INSERT INTO docDocument (DocumentID, StatusDeliveryID) VALUES (1, 2)");
        // The eight date columns cover the forms a stored value can take: date with time, Null,
        // empty text, the zero date and a date at midnight. AppointmentRequired isn't listed and
        // so starts as Null.
        exec(
            "INSERT INTO docDocumentExtra (DocumentID, TransportFechaHoraProgramada, TransportFechaHoraArribo, "
            "TransportFechaHoraInicio, TransportFechaHoraTermino, TransportFechaHoraSalida, TransportFechaHoraEntrega, "
            "DatePOD, TransportPedimentoDate, DeliveryLocal, DeliveryParcel) VALUES (1, '2026-03-02 08:30:00', NULL, "
            "'2026-03-02 09:15:40', '', '2026-03-03 18:00:00', '2026-03-04 11:05:00', '1899-12-30 00:00:00', "
            "'2026-02-27 00:00:00', 2, 0)");
    }
    // The query has no WHERE because the fixture stores a single document. Joining both tables
    // lets one record carry StatusDeliveryID along with the columns of the extra row.
    engine::RecordsetRef record() {
        return db->GetUpdatableRecordset(
            "SELECT docDocument.*, docDocumentExtra.* FROM docDocument INNER JOIN "
            "docDocumentExtra ON docDocument.DocumentID = docDocumentExtra.DocumentID");
    }
    // Passing false loads as for a new document, though the row is still there. Today is fixed at
    // 2026-03-10 so that the appointment default can be checked on whatever day the test runs.
    void load(bool stored = true) {
        engine::RecordsetRef r = record();
        editor::LoadTransportAndAppointmentData(
            tabs, [&](const char* column) { return r->value(column); }, stored, serialAt("2026-03-10 00:00:00"),
            loaded);
        // Disposed only after the load, since the lambda reads its columns from this record.
        db->Dispose(r);
    }
    // The step only fills fields of the record; Update() afterwards sends them to the database.
    // Transport and appointment saves share this path.
    void save(const std::function<void(editor::DeliveryTabsControls&, engine::Recordset&)>& step) {
        engine::RecordsetRef r = record();
        step(tabs, *r);
        r->Update();
        db->Dispose(r);
    }
    // Reads a column straight from the tables, so it shows what was stored and not what the
    // controls hold. Null comes back as the word "Null", which keeps it apart from an empty text.
    std::string column(const char* name) {
        const rt::Variant v =
            scalar(std::string("SELECT ") + name + " FROM docDocumentExtra JOIN docDocument USING (DocumentID)");
        return v.isNull() ? "Null" : rt::CStr(v);
    }
    PlainTabs tabs;
    // Receives what the load remembers for later comparison with the saved status and time.
    editor::DeliveryLoadedValues loaded;
};

TEST_F(DeliveryTabsDb, TheEightColumnsGoThroughTheirPickersAndBack) {
    // The arrival column is Null, so this 07:00 must survive the load; a load that reset the hour
    // would fail below.
    tabs.pickers["dtpHoraArribo"] = serialAt("1899-12-30 07:00:00");  // an hour shown before the load
    load();
    // One column feeds two pickers: the date picker gets the day without its time, the hour picker
    // the full value.
    EXPECT_EQ(tabs.pickers["dtpFechaProgramada"], serialAt("2026-03-02"));
    EXPECT_EQ(tabs.pickers["dtpHoraProgramada"], serialAt("2026-03-02 08:30:00"));
    // Null, empty text and the zero date leave the date empty and the hour as it was.
    for (const char* date : {"dtpFechaArribo", "dtpFechaTermino", "dtpFechaPOD"})
        EXPECT_FALSE(tabs.pickers[date]) << date;
    EXPECT_EQ(tabs.pickers["dtpHoraArribo"], serialAt("1899-12-30 07:00:00"));
    // An hour can be edited only while its date is filled: arrival is empty, start is not.
    EXPECT_FALSE(tabs.enabled["dtpHoraArribo"]);
    EXPECT_TRUE(tabs.enabled["dtpHoraInicio"]);
    // The load must not switch this picker at all. count() proves that, whereas [] would add a
    // false entry and hide the difference.
    EXPECT_EQ(tabs.enabled.count("dtpFechaPedimento"), 0u);

    // Saving untouched pickers must give back the same moments, down to the 40 seconds of the
    // start time.
    save(editor::SaveTransportData);
    EXPECT_EQ(column("TransportFechaHoraProgramada"), "2026-03-02 08:30:00");
    EXPECT_EQ(column("TransportFechaHoraInicio"), "2026-03-02 09:15:40");
    EXPECT_EQ(column("TransportFechaHoraArribo"), "Null");
    // The column held an empty text before; an empty date picker is saved as Null, whatever empty
    // form was stored. The zero date of DatePOD ends the same way.
    EXPECT_EQ(column("TransportFechaHoraTermino"), "Null");
    EXPECT_EQ(column("DatePOD"), "Null");
    // This date has no hour picker, so it is saved without a time.
    EXPECT_EQ(column("TransportPedimentoDate"), "2026-02-27");

    // Another date with the hour left as it was; an emptied date disables its hour and saves Null.
    tabs.pickers["dtpFechaSalida"] = serialAt("2026-03-05");
    tabs.pickers["dtpFechaInicio"] = std::nullopt;
    // Called by hand because the plain controls raise no change event when a test writes to them.
    editor::DatePickerChanged(tabs, "dtpFechaInicio");
    EXPECT_FALSE(tabs.enabled["dtpHoraInicio"]);
    save(editor::SaveTransportData);
    // The day comes from the date picker and the time from the hour picker, which still holds
    // 2026-03-03 18:00. Mixing them up would bring back the old day.
    EXPECT_EQ(column("TransportFechaHoraSalida"), "2026-03-05 18:00:00");
    // The hour picker may still hold 09:15:40, but without a date the whole value is Null.
    EXPECT_EQ(column("TransportFechaHoraInicio"), "Null");
}

// Follows option indexes to stored values and back. An index isn't always the stored value, so
// both directions are checked with literal numbers.
TEST_F(DeliveryTabsDb, TheOptionGroupsAndTheAppointmentDefaults) {
    load();
    // No appointment choice: pickers off, today from 9:00 to 18:00, no option.
    EXPECT_EQ(tabs.options["optAppointment"], -1);
    for (const char* p : {"dtpAppointmentDate", "dtpAppointmentHourFrom", "dtpAppointmentHourTo"})
        EXPECT_FALSE(tabs.enabled[p]);
    // The date comes from the day passed to the load, not from the clock.
    EXPECT_EQ(tabs.pickers["dtpAppointmentDate"], serialAt("2026-03-10"));
    // Compared as hours and minutes, so the day part inside the hour pickers doesn't matter.
    EXPECT_EQ(rt::Format(rt::Variant::date(*tabs.pickers["dtpAppointmentHourFrom"]), "hh:nn"), "09:00");
    EXPECT_EQ(rt::Format(rt::Variant::date(*tabs.pickers["dtpAppointmentHourTo"]), "hh:nn"), "18:00");
    // DeliveryLocal 2 selects neither; DeliveryParcel 0 is "No"; StatusDeliveryID 2 is "Rechazo parcial".
    EXPECT_EQ(tabs.options.count("optDeliveryLocation"), 1u);
    EXPECT_EQ(tabs.options["optDeliveryLocation"], -1);
    // "Si" is index 0 and "No" index 1, so a stored 0 selects 1.
    EXPECT_EQ(tabs.options["optDeliveryParcel"], 1);
    // Status options start at value 1, so the stored 2 is index 1.
    EXPECT_EQ(tabs.options["optStatusDelivery"], 1);
    // Saving without a choice keeps the stored values; AppointmentRequired stays Null.
    tabs.options["optStatusDelivery"] = -1;
    // The location, status and appointment groups now answer -1, and the save must leave their
    // columns alone. Writing a default would replace the stored location 2, a value no option
    // stands for.
    save(editor::SaveAppointmentData);
    EXPECT_EQ(column("DeliveryLocal"), "2");
    EXPECT_EQ(column("AppointmentRequired"), "Null");
    EXPECT_EQ(column("StatusDeliveryID"), "2");
    // Each chosen option stores its own value ("Local" 1, "Si" 1, "Rechazo total" 3, "Requerida" 1).
    tabs.options = {
        {"optDeliveryLocation", 0}, {"optDeliveryParcel", 0}, {"optStatusDelivery", 2}, {"optAppointment", 1}};
    save(editor::SaveAppointmentData);
    // Read as location 1, parcel 1, status 3 and appointment 1.
    EXPECT_EQ(
        column("DeliveryLocal") + column("DeliveryParcel") + column("StatusDeliveryID") + column("AppointmentRequired"),
        "1131");
    // The parcel and status groups are missing from the map and so answer -1. Location index 1
    // stores 0, while appointment index 0 stores 0: the two groups run in opposite directions.
    tabs.options = {{"optDeliveryLocation", 1}, {"optAppointment", 0}};
    save(editor::SaveAppointmentData);
    EXPECT_EQ(column("DeliveryLocal") + column("AppointmentRequired"), "00");
    // A stored choice selects its option and the pickers follow it.
    load();
    // The appointment column now holds 0 instead of Null, so the load selects option 0 rather than
    // none. The pickers stay off for that option.
    EXPECT_EQ(tabs.options["optAppointment"], 0);
    EXPECT_FALSE(tabs.enabled["dtpAppointmentDate"]);
    editor::SetAppointmentPickersEnabled(tabs, true);
    EXPECT_TRUE(tabs.enabled["dtpAppointmentHourTo"]);
}

// The remembered values are the basis for deciding later whether a history row is due, so they
// must be right even when no option could show them. Status 4 has no option but is still
// remembered.
TEST_F(DeliveryTabsDb, TheLoadRemembersTheTrackingStatusAndTheDeliveryTime) {
    struct Case {
        std::set<int> visible;
        const char* status;  // stored StatusDeliveryID
        std::int16_t loadedStatus;
        const char* loadedTime;  // "" for the zero date
    };
    // Tab 4 alone is enough to load both values. With only tab 2 on show, both end as zero
    // although the row has them.
    const Case cases[] = {
        {{2, 3, 4}, "2", 2, "2026-03-04 11:05:00"},
        {{2, 3, 4}, "NULL", 0, "2026-03-04 11:05:00"},
        {{4}, "4", 4, "2026-03-04 11:05:00"},
        {{2}, "2", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        exec(std::string("UPDATE docDocument SET StatusDeliveryID = ") + c.status);
        // Fresh controls for each row, or the option chosen by the row before would remain.
        tabs = PlainTabs();
        tabs.visible = c.visible;
        // Neither value occurs in the expected results, so a zero proves that the load reset it
        // and didn't just leave it.
        loaded = {9, 1.5};
        load();
        EXPECT_EQ(loaded.LoadedStatusDeliveryID, c.loadedStatus);
        EXPECT_EQ(loaded.LoadedDeliveryDateTime, *c.loadedTime ? serialAt(c.loadedTime) : 0.0);
        // Only status 2 with tab 4 on show selects an option. A group never touched and a group
        // set to -1 both count as no selection.
        EXPECT_EQ(tabs.options.count("optStatusDelivery") ? tabs.options["optStatusDelivery"] : -1,
                  std::string(c.status) == "2" && c.visible.count(4) ? 1 : -1);
    }
    // A new document shows no stored dates.
    tabs = PlainTabs();
    // The stored row still has a scheduled date, so the empty picker comes from the false flag.
    load(false);
    EXPECT_FALSE(tabs.pickers["dtpFechaProgramada"]);
}

// A row needs an appointment and either another status or a time at least two minute boundaries
// away from the loaded one.
TEST_F(DeliveryTabsDb, TheDeliveryHistoryRows) {
    // The 59 seconds are deliberate for the boundaries: 11:06:30 crosses one and writes nothing,
    // while 11:07:00 is only 61 seconds later but crosses two and writes. Going back, 11:04:00
    // crosses one and 11:03:59 two.
    const double loadedAt = serialAt("2026-03-04 11:05:59");
    struct Case {
        const char* what;
        std::int16_t status, loadedStatus;
        const char* appointment;  // "" for an empty picker
        const char* comments;
        bool written;
    };
    const Case cases[] = {
        {"the same minute", 1, 1, "2026-03-04 11:05:00", "x", false},
        {"one minute later", 1, 1, "2026-03-04 11:06:30", "x", false},
        {"one minute earlier", 1, 1, "2026-03-04 11:04:00", "x", false},
        {"two minute boundaries, 61 seconds", 1, 1, "2026-03-04 11:07:00", "entregado", true},
        {"two minutes earlier", 1, 1, "2026-03-04 11:03:59", "", true},
        {"another status, same minute", 3, 1, "2026-03-04 11:05:10", "rechazo", true},
        {"another status, no appointment", 3, 1, "", "rechazo", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Emptied for each case, since the checks below count all rows and read a single one.
        exec("DELETE FROM docDocumentDeliveryHistory");
        editor::DeliveryHistoryFacts f;
        f.DocumentID = 1;
        f.StatusDeliveryID = c.status;
        f.LoadedStatusDeliveryID = c.loadedStatus;
        f.LoadedDeliveryDateTime = loadedAt;
        // An empty picker leaves the field as it was created, which is how the facts say "no
        // appointment".
        if (*c.appointment) f.AppointmentDate = serialAt(c.appointment);
        f.Comments = c.comments;
        f.UserID = 7;
        // The moment of saving is passed in, so CreatedOn can be compared exactly.
        f.Now = serialAt("2026-03-10 16:20:05");
        EXPECT_EQ(editor::SaveDeliveryHistory(*db, f), c.written);
        if (!c.written) {
            EXPECT_EQ(rt::CLng(scalar("SELECT COUNT(*) FROM docDocumentDeliveryHistory")), 0);
            continue;
        }
        // Joining with || gives Null as soon as one part is Null, so the comments go through
        // IFNULL. An empty comment is expected to be stored as Null.
        EXPECT_EQ(rt::CStr(scalar("SELECT DocumentID || '|' || DateDelivery || '|' || StatusDeliveryID || '|' || "
                                  "IFNULL(Comments, 'Null') || '|' || CreatedOn || '|' || CreatedBy "
                                  "FROM docDocumentDeliveryHistory")),
                  std::string("1|") + c.appointment + "|" + std::to_string(c.status) + "|" +
                      (*c.comments ? c.comments : "Null") + "|2026-03-10 16:20:05|7");
    }
}

// The party's addresses as the address tools would keep them.
class PlainAddresses : public editor::DeliveryAddressList {
public:
    // Each entry has a key made of "ID" and a number, and a separate address id; the two differ
    // for an address not yet saved.
    std::vector<editor::DeliveryAddressEntry> list;
    std::int32_t loadedFor = 0;
    int saves = 0;
    void Load(std::int32_t party) override {
        loadedFor = party;
        // One stored address and one new one, whose key carries the temporary -1 and whose real id
        // is still 0.
        list = {{"ID12", 12}, {"ID-1", 0}};
    }
    // Gives the new address its id but leaves its key alone, so the temporary -1 can still be
    // looked up afterwards.
    void Save() override {
        ++saves;
        for (auto& e : list)
            if (e.AddressID == 0) e.AddressID = 40;  // the new address gets its real id
    }
    void Clear() override { list.clear(); }
    std::vector<editor::DeliveryAddressEntry> entries() const override { return list; }
};

// Answers at once with whatever the test prepared and notes what it was shown. An untouched answer
// counts as cancelled.
class PlainAddressDialog : public editor::DeliveryAddressDialog {
public:
    editor::DeliveryAddressAnswer answer;
    bool lockedSeen = false;
    std::int32_t shownWith = 0;
    editor::DeliveryAddressAnswer show(std::int32_t, editor::DeliveryAddressList& addresses, std::int32_t current,
                                       bool locked) override {
        lockedSeen = locked;
        shownWith = current;
        // Changed on every showing, also when the answer is a cancel, so the test can tell whether
        // the button takes the value over only after a choice.
        addresses.DeliveredBy = 5;
        return answer;
    }
};

// One state goes through all the outcomes in turn, so each block relies on what the block before
// left in it.
TEST(DeliveryAddressChoice, TheButtonTheDialogAndTheSavedId) {
    std::vector<std::string> told;
    const auto inform = [&](const std::string& t) { told.push_back(t); };
    auto dialog = std::make_shared<PlainAddressDialog>();
    std::shared_ptr<PlainAddresses> last;
    // Every call of the factory builds a new list, and last keeps hold of it so that the test can
    // look inside.
    testsupport::DeliveryAddressToolsFn tools{[&] { return last = std::make_shared<PlainAddresses>(); }, dialog};
    editor::DeliveryAddressState s;
    s.DeliverToAddressID = 12;
    s.KeptDeliveredBy = 2;
    // Without a party: the message and no dialog.
    EXPECT_EQ(editor::cmdAddressDelivery_Click(s, &tools, inform), editor::AddressButtonResult::NoParty);
    EXPECT_EQ(told, std::vector<std::string>{"Tiene que escoger una empresa en la lista primero"});
    // Still empty, so the party is checked before an address list is even made.
    EXPECT_FALSE(last);
    // Without the address tools: said, nothing taken.
    s.BusinessEntityID = 3;
    EXPECT_EQ(editor::cmdAddressDelivery_Click(s, nullptr, inform), editor::AddressButtonResult::Unavailable);
    EXPECT_EQ(told.back(), editor::kNoAddressTools);
    // Cancelled: the address and the kept values stay, nothing is saved.
    s.AllowEdit = false;
    // Editing is off, which the dialog must receive as locked; it still opens, with the current
    // address 12.
    EXPECT_EQ(editor::cmdAddressDelivery_Click(s, &tools, inform), editor::AddressButtonResult::Cancelled);
    EXPECT_TRUE(dialog->lockedSeen);
    EXPECT_EQ(dialog->shownWith, 12);
    EXPECT_EQ(last->loadedFor, 3);
    EXPECT_EQ(last->saves, 0);
    EXPECT_EQ(s.DeliverToAddressID, 12);
    // The dialog had set 5 on the list, so the 2 shows that a cancel drops it.
    EXPECT_EQ(s.KeptDeliveredBy, 2);
    // Chosen: a new address (temporary -1), saved at once; the save then stores its real id.
    dialog->answer = {false, -1};
    EXPECT_EQ(editor::cmdAddressDelivery_Click(s, &tools, inform), editor::AddressButtonResult::Chosen);
    // The state keeps the temporary -1 even after the list has saved; only the lookup below turns
    // it into the real id.
    EXPECT_EQ(s.DeliverToAddressID, -1);
    EXPECT_EQ(s.KeptDeliveredBy, 5);
    EXPECT_EQ(last->saves, 1);
    // The list must stay with the state, because without it -1 could no longer be resolved.
    EXPECT_EQ(s.addresses, last);
    // -1 matches the key "ID-1", whose entry received id 40 when it was saved.
    EXPECT_EQ(editor::GetDeliveryAddressID(s.DeliverToAddressID, last.get()), 40);
    EXPECT_EQ(editor::GetDeliveryAddressID(12, last.get()), 12);
    EXPECT_EQ(editor::GetDeliveryAddressID(1, last.get()), 0);  // "ID12" is not address 1
    EXPECT_EQ(editor::GetDeliveryAddressID(0, last.get()), 0);
    // Even a real id gives 0 when there is no list to find it in.
    EXPECT_EQ(editor::GetDeliveryAddressID(12, nullptr), 0);
}

}  // namespace
