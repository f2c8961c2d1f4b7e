// Module parameters as a document window holds them, and the shared getters over a window.
#include <gtest/gtest.h>

#include "HostTestSupport.h"
#include "host/ModuleParameterAccess.h"
#include "host/clsModuleParameters.h"
#include "runtime/Error.h"

using document::clsModuleParameter;
using document::clsModuleParameters;
using hosttest::HostDatabase;

namespace {

// A window as the getters see it: something with ModuleParameters.
class Window : public rt::Object {
public:
    // The tests fill and count this collection directly while the getters reach it by name through
    // invoke. Both hold the same object, so a record that a getter adds shows up in Count() here.
    std::shared_ptr<clsModuleParameters> ModuleParameters = std::make_shared<clsModuleParameters>();
    std::string className() const override { return "frmMain"; }
    // The getters take a Variant and know no Window type, so this late-bound answer is their way
    // to the collection. The name matches in any case and the call kind is ignored; other names go
    // to the base class.
    rt::Variant invoke(std::string_view name, rt::CallKind kind, rt::Args& args) override {
        if (rt::iequals(name, "ModuleParameters")) return rt::Variant(rt::ObjectRef(ModuleParameters));
        return rt::Object::invoke(name, kind, args);
    }
};

class ModuleParameters : public HostDatabase {
protected:
    // The base fixture goes first because mainFor works on what it prepares. Each test gets a new
    // window, so its collection starts without records from another test.
    void SetUp() override {
        HostDatabase::SetUp();
        rt::Variant m = mainFor(9300);  // hands the engine over
        window = std::make_shared<Window>();
    }
    // Wraps the same window on each call, so a record added during one getter call is still there
    // for the next.
    rt::Variant frm() const { return rt::Variant(rt::ObjectRef(window)); }
    std::shared_ptr<Window> window;
};

}  // namespace

// Reading a missing key changes the collection. Load brings one row, the first read of
// DocRecipient adds a record with "0" and makes the count 2, and the numeric read then finds that
// record, so the count stays 2.
TEST_F(ModuleParameters, MissingKeyReadsZeroAndIsAdded) {
    parameter(9300, "ShowFolio", "1");
    window->ModuleParameters->Load(9300);
    ASSERT_EQ(window->ModuleParameters->Count(), 1);
    EXPECT_EQ(document::GetModuleParameterValue("DocRecipient", frm()), "0");
    EXPECT_EQ(window->ModuleParameters->Count(), 2);
    EXPECT_EQ(document::GetNumericModuleParameter("DocRecipient", frm()), 0);
    EXPECT_EQ(window->ModuleParameters->Count(), 2);
    // Keys compare without regard to case.
    EXPECT_EQ(document::GetModuleParameterValue("showfolio", frm()), "1");
    EXPECT_EQ(document::GetNumericModuleParameter("SHOWFOLIO", frm()), 1);
    // Only a failure gives the empty text.
    EXPECT_EQ(document::GetModuleParameterValue("ShowFolio", rt::Variant::nothing()), "");
    EXPECT_EQ(document::GetNumericModuleParameter("ShowFolio", rt::Variant::nothing()), 0);
    EXPECT_EQ(document::GetModuleParameterValue("ShowFolio", rt::Variant(rt::ObjectRef(eng))), "");
}

// Halves round to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2. The range is 32
// bits, so 32768 passes unchanged, while 2147483648, one past the maximum, gives 0 instead of
// wrapping or raising. Text that is no number also gives 0.
TEST(ModuleParameter, NumericValueIsA32BitWholeNumber) {
    const struct {
        const char* text;
        std::int32_t expected;
    } cases[] = {
        {"1", 1},
        {"2.5", 2},
        {"3.5", 4},
        {"-2.5", -2},
        {"word", 0},
        {"", 0},
        {"32767", 32767},
        {"32768", 32768},
        {"70000", 70000},
        {"-40000", -40000},
        {"2147483647", 2147483647},
        {"2147483648", 0},
        {"1e3", 1000},
        {" 12 ", 12},
    };
    // One record serves all cases, so the number must follow the current text; a value kept from
    // an earlier case would fail the next one.
    clsModuleParameter p;
    for (const auto& c : cases) {
        p.ParameterValue = c.text;
        EXPECT_EQ(p.NumericParameterValue(), c.expected) << '"' << c.text << '"';
    }
}

// Of five rows one record remains. 'Title' and 'TITLE' are the same key and the later row wins
// with its value, its Hide flag and its spelling; the NULL and empty keys are skipped, and the row
// of 9301 belongs to another module.
TEST_F(ModuleParameters, LoadKeepsOneRecordPerKeyAndSkipsRowsWithoutKey) {
    // The suite's schema keeps keys unique per module; older databases did not.
    exec("DROP INDEX engModuleParameter_ModuleKey");
    exec("INSERT INTO engModuleParameter (ModuleID, ParameterKey, Value, Hide) VALUES (9300, 'Title', 'a', 0)");
    exec("INSERT INTO engModuleParameter (ModuleID, ParameterKey, Value, Hide) VALUES (9300, 'TITLE', 'b', -1)");
    exec("INSERT INTO engModuleParameter (ModuleID, ParameterKey, Value) VALUES (9300, NULL, 'c')");
    exec("INSERT INTO engModuleParameter (ModuleID, ParameterKey, Value) VALUES (9300, '', 'd')");
    exec("INSERT INTO engModuleParameter (ModuleID, ParameterKey, Value) VALUES (9301, 'Title', 'other module')");
    clsModuleParameters& params = *window->ModuleParameters;
    params.Load(9300);
    ASSERT_EQ(params.Count(), 1);
    auto title = params.Item(rt::Variant("title"));
    EXPECT_EQ(title->ParameterValue, "b");
    EXPECT_TRUE(title->Hide);
    EXPECT_EQ(title->ParameterKey, "TITLE");

    params.Load(0);  // leaves the collection as it is
    EXPECT_EQ(params.Count(), 1);
    params.Load(9999);  // a module without rows empties it
    EXPECT_EQ(params.Count(), 0);
}

// With one record present, 5 is no valid position, so it becomes the key "5" with the value "0".
// Asking for the text "5" then returns that same object, not a second one.
TEST_F(ModuleParameters, ItemBeyondTheCountAddsTheIndexAsAKey) {
    clsModuleParameters& params = *window->ModuleParameters;
    params.Add("A");
    auto added = params.Item(rt::Variant(5));
    EXPECT_EQ(added->Key, "5");
    EXPECT_EQ(added->ParameterValue, "0");
    EXPECT_EQ(params.Count(), 2);
    EXPECT_EQ(params.Item(rt::Variant("5")), added);
    try {
        // Add raises on a repeated key, where Load lets the later row replace the earlier one.
        params.Add("a");
        FAIL() << "a key present in other case is the same key";
    } catch (const rt::Error& e) {
        EXPECT_EQ(e.number(), rt::err::DuplicateKey);
    }
}

// Column names must match exactly, unlike parameter keys. Position 1 is ModuleParameterID, where
// Null is stored as 0, and position 8 is the same column as "Value".
TEST(ModuleParameter, ValueByPositionOrExactColumnName) {
    clsModuleParameter p;
    p.setValue(rt::Variant(1), rt::Variant::null());
    EXPECT_EQ(p.ModuleParameterID, 0);
    p.setValue(rt::Variant("ModuleID"), rt::Variant("21"));
    EXPECT_EQ(p.ModuleID, 21);
    p.setValue(rt::Variant("UserEditable"), rt::Variant::null());
    EXPECT_FALSE(p.UserEditable);
    EXPECT_TRUE(p.Value(rt::Variant("Value")).isNull());
    EXPECT_TRUE(p.Value(rt::Variant(8)).isNull());
    p.setValue(rt::Variant(8), rt::Variant("x"));
    EXPECT_EQ(rt::CStr(p.Value(rt::Variant("Value"))), "x");
    // Other case, or a name the record does not have: read Empty, ignored when set.
    EXPECT_TRUE(p.Value(rt::Variant("value")).isEmpty());
    p.setValue(rt::Variant("value"), rt::Variant("y"));
    p.setValue(rt::Variant(10), rt::Variant("y"));
    EXPECT_EQ(p.ParameterValue, "x");
    // The two plain flags take no Null.
    for (const char* flag : {"Hide", "Custom"}) {
        try {
            p.setValue(rt::Variant(flag), rt::Variant::null());
            FAIL() << flag;
        } catch (const rt::Error& e) {
            EXPECT_EQ(e.number(), rt::err::InvalidUseOfNull) << flag;
        }
    }
}

// The first Save inserts and puts the new id in the record; the second finds that id and updates,
// so the count stays 1. An empty ParameterValue is stored as NULL.
TEST_F(ModuleParameters, RecordSaveInsertsThenUpdatesAndDeleteRemovesTheRow) {
    auto p = window->ModuleParameters->Add("Zone");
    p->ModuleID = 9300;
    p->ParameterKey = "Zone";
    p->Section = "Componentes";
    p->ParameterValue = "1";
    p->Save();
    ASSERT_GT(p->ModuleParameterID, 0);
    const engine::Params id{rt::Variant(p->ModuleParameterID)};
    EXPECT_EQ(value("SELECT Value FROM engModuleParameter WHERE ModuleParameterID = ?", id), "1");
    p->ParameterValue = "";
    p->Save();
    EXPECT_EQ(count("SELECT COUNT(*) FROM engModuleParameter WHERE ModuleID = 9300"), 1);
    EXPECT_EQ(value("SELECT Value FROM engModuleParameter WHERE ModuleParameterID = ?", id), "NULL");

    clsModuleParameter again;
    again.ModuleParameterID = p->ModuleParameterID;
    again.Load();
    EXPECT_EQ(again.Section, "Componentes");
    // Nothing in this test marks the record beforehand; this call alone leaves the module without
    // rows.
    window->ModuleParameters->RemoveDeleted();
    EXPECT_EQ(count("SELECT COUNT(*) FROM engModuleParameter WHERE ModuleID = 9300"), 0);
}
