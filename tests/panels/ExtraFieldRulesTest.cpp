// The extra-fields panel's rules without its controls: value lists written in a definition,
// text box heights, the display rules at build time and on a change, validation, the values an
// input stores, the list queries with their placeholder bound, the layout arithmetic and the
// change pass over plain inputs.
#include <gtest/gtest.h>

#include <map>

#include "panels/ExtraFieldChangePass.h"
#include "panels/ExtraFieldInputs.h"
#include "panels/ExtraFieldRules.h"
#include "panels/ExtraFieldsLayout.h"
#include "platform/engine/clsModuleExtraField.h"
#include "platform/engine/clsModuleExtraFields.h"
#include "runtime/Convert.h"
#include "runtime/DateTime.h"

namespace {

using panels::ExtraControl;
using panels::ExtraFieldReading;

// Runs the extra-field rules on plain data, without a window or a database. A small builder per
// kind of input makes an ExtraFieldReading, and tables of cases pass it to the rules for display,
// validation and storing. The change pass comes last, over inputs held in memory that log what
// they are told to do. It reads the definitions and those inputs, hides, empties or refills the
// dependents of the changed field, and goes on from the combos it emptied.
rt::Variant extraTestDate(const char* text) { return rt::CVDate(rt::Variant(std::string(text))); }

ExtraFieldReading textReading(const char* text) {
    ExtraFieldReading r;
    r.kind = ExtraControl::Text;
    r.text = text;
    return r;
}
// Text, selection and key are set apart because the rules tell them apart: typed text has no
// selection, and an entry of a plain list has no key. The rows with typed text use style 0 instead
// of the default 2.
ExtraFieldReading comboReading(const char* text, bool selected, std::optional<std::int32_t> key, int style = 2) {
    ExtraFieldReading r;
    r.kind = ExtraControl::Combo;
    r.text = text;
    r.selected = selected;
    r.itemKey = key;
    r.comboStyle = style;
    return r;
}
// State 0 is unticked, 1 ticked and 2 grey; the display rules do not agree on whether grey
// satisfies a *.
ExtraFieldReading checkReading(int state) {
    ExtraFieldReading r;
    r.kind = ExtraControl::Check;
    r.check = state;
    return r;
}
ExtraFieldReading dateReading(const char* text) {
    ExtraFieldReading r;
    r.kind = ExtraControl::Date;
    r.date = text ? extraTestDate(text) : rt::Variant::null();
    return r;
}

TEST(ExtraFieldSimpleList, ReadsKeyedAndPlainEntries) {
    struct Row {
        const char* list;
        std::vector<std::string> texts;
        std::vector<std::optional<std::int32_t>> keys;
        int style;
        int problems;
    };
    // Entries are split at semicolons: a trailing one adds nothing, while an inner empty one stays
    // as an empty text. The style follows the last entry, 2 if it is keyed and 0 if plain, so
    // 'Uno;2=Dos' gives 2 and ' 1 = Uno ;Dos' gives 0; an empty list gives -1. A key that is not a
    // whole number, such as x or 1.5, counts as a problem, but its text is kept without a key.
    const Row rows[] = {
        {"1=Sí;2=No", {"Sí", "No"}, {1, 2}, 2, 0},
        {"A;B;", {"A", "B"}, {std::nullopt, std::nullopt}, 0, 0},
        {"A;;B", {"A", "", "B"}, {std::nullopt, std::nullopt, std::nullopt}, 0, 0},
        {" 1 = Uno ;Dos", {" Uno", "Dos"}, {1, std::nullopt}, 0, 0},
        {"Uno;2=Dos", {"Uno", "Dos"}, {std::nullopt, 2}, 2, 0},
        {"x=Equis;3=Tres", {"Equis", "Tres"}, {std::nullopt, 3}, 2, 1},
        {"1.5=Medio", {"Medio"}, {std::nullopt}, 2, 1},
        {"", {}, {}, -1, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.list);
        const panels::SimpleListItems got = panels::parseSimpleList(r.list);
        ASSERT_EQ(got.entries.size(), r.texts.size());
        int problems = 0;
        for (std::size_t i = 0; i < got.entries.size(); ++i) {
            EXPECT_EQ(got.entries[i].text, r.texts[i]);
            EXPECT_EQ(got.entries[i].key, r.keys[i]);
            if (!got.entries[i].problem.empty()) ++problems;
        }
        EXPECT_EQ(got.style, r.style);
        EXPECT_EQ(problems, r.problems);
    }
}

TEST(ExtraFieldTextShape, SizesTextByItsLength) {
    struct Row {
        std::int32_t dataType;
        double size;
        int height;
        bool singleLine;
    };
    // Heights are multiples of 285: one line up to size 100, two (570) from 101 to 200, three
    // (855) at 300 and for a text of size 0. Data type 2 gets a single line even with size 0.
    const Row rows[] = {{1, 0, 855, false},   {1, 40, 285, true},   {1, 100, 285, true},  {1, 101, 570, false},
                        {1, 150, 570, false}, {1, 200, 570, false}, {1, 300, 855, false}, {2, 0, 285, true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.size);
        const panels::ExtraTextShape s = panels::extraTextShape(r.dataType, r.size);
        EXPECT_EQ(s.height, r.height);
        EXPECT_EQ(s.singleLine, r.singleLine);
    }
}

TEST(ExtraFieldDisplay, BuildTimeRuleByControllerKind) {
    struct Row {
        const char* what;
        ExtraFieldReading controller;
        const char* condition;
        bool shown;
    };
    // A * asks for some value: an unticked check has none, a grey one does. An empty condition
    // shows the field while a text, combo or date is empty, yet not for an unticked check. A keyed
    // combo is compared by its key, so 1 matches and Sí does not. A date is compared as yyyymmdd
    // without its hour, so 17:30 on 2024-03-05 gives 20240305.
    const Row rows[] = {
        {"text, any value", textReading("abc"), "*", true},
        {"text empty, any value", textReading(""), "*", false},
        {"text equal", textReading("W"), "W", true},
        {"text other case", textReading("w"), "W", false},
        {"text empty, empty condition", textReading(""), "", true},
        {"text filled, empty condition", textReading("x"), "", false},
        {"combo keyed", comboReading("Sí", true, 1), "1", true},
        {"combo keyed, text not key", comboReading("Sí", true, 1), "Sí", false},
        {"combo plain", comboReading("Rojo", true, std::nullopt), "Rojo", true},
        {"combo none, any", comboReading("", false, std::nullopt), "*", false},
        {"combo none, empty condition", comboReading("", false, std::nullopt), "", true},
        {"check ticked, any", checkReading(1), "*", true},
        {"check unticked, any", checkReading(0), "*", false},
        {"check grey, any", checkReading(2), "*", true},
        {"check ticked, 1", checkReading(1), "1", true},
        {"check unticked, 0", checkReading(0), "0", true},
        {"check unticked, empty condition", checkReading(0), "", false},
        {"date, yyyymmdd", dateReading("2024-03-05 17:30:00"), "20240305", true},
        {"date, other form", dateReading("2024-03-05 17:30:00"), "2024-03-05", false},
        {"date, any", dateReading("2024-03-05"), "*", true},
        {"date empty, any", dateReading(nullptr), "*", false},
        {"date empty, empty condition", dateReading(nullptr), "", true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(panels::shownAtBuild(r.condition, panels::buildControllingValue(r.controller, r.condition)), r.shown);
    }
}

TEST(ExtraFieldDisplay, ChangeRuleByChangedKind) {
    struct Row {
        const char* what;
        ExtraFieldReading changed;
        const char* condition;
        bool shown;
    };
    // These differ from the rules at build time: an empty condition does not show the field for an
    // empty text or combo, a grey check does not satisfy *, and a date is compared as a day, so
    // 18:45 on 2024-03-05 matches 2024-03-05. A combo key of 0 counts as no key, and the text Cero
    // is compared instead.
    const Row rows[] = {
        {"text equal", textReading("W"), "W", true},
        {"text other case", textReading("w"), "W", false},
        {"text trailing blank", textReading("W "), "W", false},
        {"text any", textReading("x"), "*", true},
        {"text empty condition", textReading(""), "", false},
        {"check any", checkReading(1), "*", true},
        {"check grey any", checkReading(2), "*", false},
        {"check 0", checkReading(0), "0", true},
        {"date same day other hour", dateReading("2024-03-05 18:45:00"), "2024-03-05", true},
        {"date other day", dateReading("2024-03-06"), "2024-03-05", false},
        {"date cleared", dateReading(nullptr), "2024-03-05", false},
        {"date any", dateReading("2024-03-05"), "*", true},
        {"combo key equal", comboReading("No", true, 2), "2", true},
        {"combo key other", comboReading("No", true, 2), "No", false},
        {"combo key 0 by text", comboReading("Cero", true, 0), "Cero", true},
        {"combo plain by text", comboReading("Rojo", true, std::nullopt), "Rojo", true},
        {"combo typed", comboReading("Azul", false, std::nullopt, 0), "Azul", true},
        {"combo none any", comboReading("", false, std::nullopt), "*", false},
        {"combo empty condition", comboReading("", false, std::nullopt), "", false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(panels::shownOnChange(r.changed, r.condition), r.shown);
    }
}

// Field name and label are both Campo, so the expected messages hold for either. A size of 0 means
// no maximum and a minLength of 0 no minimum.
engine::clsModuleExtraField extraTestField(std::int32_t control, std::int32_t dataType, int dataSize, bool mandatory,
                                           int minLength) {
    engine::clsModuleExtraField f;
    f.FieldName = "Campo";
    f.Label = "Campo";
    f.ControlTypeID = control;
    f.DataTypeID = dataType;
    f.DataSize = rt::Variant(static_cast<std::int32_t>(dataSize));
    f.FieldMandatory = mandatory;
    f.minLength = rt::Variant(static_cast<std::int32_t>(minLength));
    return f;
}

TEST(ExtraFieldValidation, FirstFailingCheckOfAVisibleField) {
    struct Row {
        const char* what;
        engine::clsModuleExtraField field;
        ExtraFieldReading input;
        const char* message;  // "" passes
    };
    const std::string tenThousand(10000, 'a');
    // In these rows the maximum and the numeric check apply to mandatory fields, the minimum to an
    // optional one too. A minimum above 0 takes the place of the numeric check: with 3, abcd
    // passes in a number field. Length is counted in characters, so the forty accented letters, 80
    // bytes in UTF-8, still fit in 40. A check box counts as filled even when unticked.
    const Row rows[] = {
        {"mandatory text empty", extraTestField(1, 1, 40, true, 0), textReading(""),
         "El campo 'Campo' es obligatorio."},
        {"mandatory combo empty", extraTestField(2, 1, 0, true, 0), comboReading("", false, std::nullopt),
         "El campo 'Campo' es obligatorio."},
        {"mandatory date empty", extraTestField(3, 1, 0, true, 0), dateReading(nullptr),
         "El campo 'Campo' es obligatorio."},
        {"mandatory check never fails", extraTestField(4, 1, 0, true, 0), checkReading(0), ""},
        {"too long", extraTestField(1, 1, 40, true, 0), textReading(tenThousand.c_str()),
         "El campo 'Campo' no puede tener más de 40 caracteres."},
        {"forty accented letters fit", extraTestField(1, 1, 40, true, 0),
         textReading("áéíóúáéíóúáéíóúáéíóúáéíóúáéíóúáéíóúáéíóú"), ""},
        {"too short", extraTestField(1, 1, 40, false, 5), textReading("abc"),
         "El campo 'Campo' no puede tener menos de 5 caracteres."},
        {"mandatory number not numeric", extraTestField(1, 2, 0, true, 0), textReading("12abc"),
         "El campo 'Campo' tiene que ser numérico."},
        {"mandatory number", extraTestField(1, 2, 0, true, 0), textReading("12.5"), ""},
        {"number with a minimum length is not checked as a number", extraTestField(1, 2, 0, true, 3),
         textReading("abcd"), ""},
        {"optional number never checked", extraTestField(1, 2, 0, false, 0), textReading("abc"), ""},
        {"optional too long text not checked", extraTestField(1, 1, 5, false, 0), textReading("abcdefgh"), ""},
        {"size 0 has no maximum", extraTestField(1, 1, 0, true, 0), textReading(tenThousand.c_str()), ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const std::optional<std::string> got = panels::extraFieldProblem(r.field, r.input);
        EXPECT_EQ(got.value_or(""), r.message);
    }
}

TEST(ExtraFieldValues, StoredAndLoadedForms) {
    // Named strings, because the rows keep pointers to them; a null pointer means a field without
    // a written list.
    const std::string keyed = "1=Sí;2=No", plain = "A;B";
    struct Row {
        const char* what;
        ExtraFieldReading input;
        const std::string* list;
        const char* stored;  // "Null" for Null
        const char* cadena;
    };
    // A keyed combo stores its key 2 but its cadena is the text No; a plain list stores the text
    // itself, typed or picked. A ticked or grey check is -1 in both forms. Emptied inputs are
    // stored as Null, with an empty cadena.
    const Row rows[] = {
        {"text", textReading("abc"), nullptr, "abc", "abc"},
        {"emptied text", textReading(""), nullptr, "Null", ""},
        {"check ticked", checkReading(1), nullptr, "-1", "-1"},
        {"check grey", checkReading(2), nullptr, "-1", "-1"},
        {"check unticked", checkReading(0), nullptr, "0", "0"},
        {"date at midnight", dateReading("2024-03-05"), nullptr, "2024-03-05 00:00:00", "2024-03-05 00:00:00"},
        {"no date", dateReading(nullptr), nullptr, "Null", ""},
        {"keyed combo without selection", comboReading("", false, std::nullopt), &keyed, "Null", ""},
        {"keyed combo", comboReading("No", true, 2), &keyed, "2", "No"},
        {"plain list", comboReading("B", true, std::nullopt, 0), &plain, "B", "B"},
        {"plain list typed", comboReading("Z", false, std::nullopt, 0), &plain, "Z", "Z"},
        {"plain list empty", comboReading("", false, std::nullopt, 0), &plain, "Null", ""},
        {"query combo", comboReading("Almacén", true, 7), nullptr, "7", "Almacén"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const rt::Variant v = panels::extraFieldStoredValue(r.input, r.list);
        EXPECT_EQ(v.isNull() ? std::string("Null") : rt::CStr(v), r.stored);
        EXPECT_EQ(panels::extraFieldCadena(r.input, r.list), r.cadena);
    }
    // With true the value is read for a check box: 0 stays 0, while 1 and Null both become -1.
    // With false, Null becomes empty text and 12.5 passes unchanged.
    EXPECT_EQ(rt::CStr(panels::extraFieldLoadedValue(rt::Variant(0), true)), "0");
    EXPECT_EQ(rt::CStr(panels::extraFieldLoadedValue(rt::Variant(1), true)), "-1");
    EXPECT_EQ(rt::CStr(panels::extraFieldLoadedValue(rt::Variant::null(), true)), "-1");
    EXPECT_EQ(rt::CStr(panels::extraFieldLoadedValue(rt::Variant::null(), false)), "");
    EXPECT_EQ(rt::CStr(panels::extraFieldLoadedValue(rt::Variant(12.5), false)), "12.5");
}

TEST(ExtraFieldQuery, PlaceholdersAreBoundNeverPasted) {
    // Only Cliente has a value, and it carries quotes that would change the statement if pasted
    // in; other names give an Empty variant.
    auto stored = [](std::string_view name) -> rt::Variant {
        if (name == "Cliente") return rt::Variant("x' OR '1'='1");
        return rt::Variant();
    };
    struct Row {
        const char* sql;
        bool run;
        const char* text;
        std::vector<std::string> params;
    };
    // Each occurrence of a name takes its own ? and parameter, so Cliente used twice is bound
    // twice. DocumentID is found whatever its letter case and gives 42. A sole placeholder without
    // a value, or reversed brackets, keeps the query from running. In the last row [Otro] stays in
    // the text as written.
    const Row rows[] = {
        {"SELECT A, B FROM t", true, "SELECT A, B FROM t", {}},
        {"SELECT A FROM t WHERE c=[Cliente] OR d=[Cliente]",
         true,
         "SELECT A FROM t WHERE c=? OR d=?",
         {"x' OR '1'='1", "x' OR '1'='1"}},
        {"SELECT A FROM t WHERE k=[documentid]", true, "SELECT A FROM t WHERE k=?", {"42"}},
        {"SELECT A FROM t WHERE k=[Vacio]", false, "", {}},
        {"SELECT A FROM t WHERE ]x[", false, "", {}},
        {"SELECT A FROM t WHERE c=[Cliente] AND e=[Otro]",
         true,
         "SELECT A FROM t WHERE c=? AND e=[Otro]",
         {"x' OR '1'='1"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.sql);
        const panels::ExtraListQuery q = panels::resolveComboQuery(r.sql, stored, "DocumentID", 42);
        EXPECT_EQ(q.run, r.run);
        if (!r.run) continue;
        EXPECT_EQ(q.sql, r.text);
        ASSERT_EQ(q.params.size(), r.params.size());
        for (std::size_t i = 0; i < r.params.size(); ++i) EXPECT_EQ(rt::CStr(q.params[i]), r.params[i]);
    }
}

TEST(ExtraFieldLayout, PlacesVisibleFieldsUnderTheirHeaders) {
    using panels::ExtraLayoutField;
    {
        SCOPED_TRACE("two text fields without sections");
        // The first caption is at 120 and its input 45 higher; the next caption comes the field's
        // height plus 45 lower: 120 + 285 + 45 = 450. The content ends where a third caption would
        // go, at 450 + 330 = 780.
        const auto l = panels::arrangeExtraFields({{true, "", 285}, {true, "", 285}});
        EXPECT_EQ(*l.captionTop[0], 120);
        EXPECT_EQ(*l.captionTop[1], 450);
        EXPECT_EQ(*l.inputTop[0], 75);
        EXPECT_EQ(*l.inputTop[1], 405);
        EXPECT_EQ(l.contentHeight, 780);
        EXPECT_TRUE(l.headers.empty());
    }
    {
        SCOPED_TRACE("a section with one combo, then another section");
        // A header puts its first caption 405 below its own top. The combo of 315 ends at 405 +
        // 315 + 45 = 765, and the next header sits 30 lower, at 795.
        const auto l = panels::arrangeExtraFields({{true, "A", 315}, {true, "B", 225}});
        ASSERT_EQ(l.headers.size(), 2U);
        EXPECT_EQ(*l.headers[0].top, 0);
        EXPECT_EQ(*l.captionTop[0], 405);
        EXPECT_EQ(*l.inputTop[0], 360);
        EXPECT_EQ(*l.headers[1].top, 795);
        EXPECT_EQ(*l.captionTop[1], 795 + 405);
        EXPECT_EQ(l.contentHeight, 795 + 405 + 270);
    }
    {
        SCOPED_TRACE("a section whose first field is hidden");
        // The header goes with the section's first field and is hidden with it. The hidden field
        // takes no room, so the third one lands at 450, as the second field did without sections.
        const auto l = panels::arrangeExtraFields({{true, "", 285}, {false, "B", 285}, {true, "B", 285}});
        ASSERT_EQ(l.headers.size(), 1U);
        EXPECT_FALSE(l.headers[0].visible);
        EXPECT_FALSE(l.captionTop[1]);
        EXPECT_EQ(*l.captionTop[2], 450);
        EXPECT_EQ(l.contentHeight, 780);
    }
    {
        SCOPED_TRACE("all hidden");
        const auto l = panels::arrangeExtraFields({{false, "", 285}, {false, "", 855}});
        EXPECT_EQ(l.contentHeight, 0);
    }
    int headers = 0;
    // A field that opens a section gets the next header number, one that continues it gets 0. The
    // comparison is with the field just before, so the second B opens a section again, and an
    // empty name after B counts as a change too. The total comes back in headers.
    const std::vector<int> starts = panels::extraSectionStarts({"A", "A", "B", "", "B"}, headers);
    EXPECT_EQ(headers, 4);
    EXPECT_EQ(starts, (std::vector<int>{1, 0, 2, 3, 4}));
    EXPECT_EQ(panels::extraResizedInputWidth(9000, 2900), 5530);
    EXPECT_EQ(panels::extraSectionWidth(9000), 10000);
}

// ---- The change pass over plain inputs ----------------------------------------------------------

struct PassField {
    // A field's place in the list is its number, from 1. showField names the field this one waits
    // for, condition the value it needs there, and sql may name another field in brackets.
    std::string name;
    std::int32_t control;
    std::string showField, condition, sql;
};

// Holds the inputs as readings by field number and logs emptying, refilling and arranging in
// order. Showing and hiding is not logged; it is seen in visible.
class FakeExtraInputs : public panels::ExtraFieldInputs {
public:
    // A number missing here has no input, and reading or emptying it would throw, so hasInput has
    // to be asked first.
    std::map<int, ExtraFieldReading> held;
    std::map<int, bool> visible;
    std::vector<std::string> log;
    std::vector<panels::ExtraListQuery> refills;
    bool hasInput(int n) const override { return held.count(n) > 0; }
    ExtraFieldReading reading(int n) const override { return held.at(n); }
    bool inputVisible(int n) const override { return visible.at(n); }
    void setFieldVisible(int n, bool v) override { visible[n] = v; }
    // Clears what the different kinds of input hold without asking which kind this is. Later rules
    // then find no text, selection, key or date, which is what makes the dependents of an emptied
    // combo hide in turn.
    void emptyInput(int n) override {
        ExtraFieldReading& r = held.at(n);
        r.text.clear();
        r.selected = false;
        r.itemKey.reset();
        r.date = rt::Variant::null();
        r.check = 0;
        log.push_back("empty " + std::to_string(n));
    }
    void refillCombo(int n, const panels::ExtraListQuery& q) override {
        refills.push_back(q);
        log.push_back("refill " + std::to_string(n));
    }
    void arrange() override { log.push_back("arrange"); }
};

std::shared_ptr<engine::clsModuleExtraFields> passDefinitions(const std::vector<PassField>& fields) {
    auto defs = std::make_shared<engine::clsModuleExtraFields>();
    for (const PassField& p : fields) {
        auto f = std::make_shared<engine::clsModuleExtraField>();
        f->FieldName = p.name;
        f->ControlTypeID = p.control;
        f->ShowFieldCondition = p.showField;
        f->ValueFieldCondition = p.condition;
        f->SQL = p.sql;
        defs->add(f);
    }
    return defs;
}

TEST(ExtraFieldChangePass, ShowsHidesEmptiesAndCascades) {
    struct Row {
        const char* what;
        std::vector<PassField> fields;
        std::map<int, ExtraFieldReading> held;
        int changed;
        std::map<int, bool> visibleAfter;
        std::vector<std::string> log;
    };
    // An emptied combo is visited in turn: A holds key 2, not 1, so B is emptied, then C, which
    // waits for B, and both visits end in an arrange. Refilling a query combo ends the visit's
    // search: D stays shown, though its empty condition would hide it as it hid B. In the cycles a
    // field already visited is not visited again, so the two-combo row empties 2, then 1, and
    // stops.
    const Row rows[] = {
        {"text equal to W shows",
         {{"A", 1, "", "", ""}, {"B", 1, "A", "W", ""}},
         {{1, textReading("W")}, {2, textReading("")}},
         1,
         {{2, true}},
         {"arrange"}},
        {"other letter case hides and empties",
         {{"A", 1, "", "", ""}, {"B", 1, "A", "W", ""}},
         {{1, textReading("w")}, {2, textReading("b")}},
         1,
         {{2, false}},
         {"empty 2", "arrange"}},
        {"a text nobody waits for lays nothing out",
         {{"A", 1, "", "", ""}, {"B", 1, "", "", ""}},
         {{1, textReading("w")}, {2, textReading("b")}},
         1,
         {{2, true}},
         {}},
        {"a date always lays out", {{"A", 3, "", "", ""}}, {{1, dateReading("2024-03-05")}}, 1, {}, {"arrange"}},
        {"a check with *",
         {{"A", 4, "", "", ""}, {"B", 1, "A", "*", ""}},
         {{1, checkReading(1)}, {2, textReading("")}},
         1,
         {{2, true}},
         {"arrange"}},
        {"a date of the same day at another hour",
         {{"A", 3, "", "", ""}, {"B", 1, "A", "2024-03-05", ""}},
         {{1, dateReading("2024-03-05 23:10:00")}, {2, textReading("")}},
         1,
         {{2, true}},
         {"arrange"}},
        {"clearing a date hides and empties",
         {{"A", 3, "", "", ""}, {"B", 4, "A", "2024-03-05", ""}},
         {{1, dateReading(nullptr)}, {2, checkReading(1)}},
         1,
         {{2, false}},
         {"empty 2", "arrange"}},
        {"a hidden combo cascades to its own dependents",
         {{"A", 2, "", "", ""}, {"B", 2, "A", "1", ""}, {"C", 1, "B", "*", ""}},
         {{1, comboReading("Dos", true, 2)}, {2, comboReading("x", true, 5)}, {3, textReading("c")}},
         1,
         {{2, false}, {3, false}},
         {"empty 2", "empty 3", "arrange", "arrange"}},
        {"a query combo naming the changed combo is refilled and ends the visit",
         {{"A", 2, "", "", ""},
          {"B", 1, "A", "", ""},
          {"C", 2, "", "", "SELECT x FROM t WHERE y=[A]"},
          {"D", 1, "A", "", ""}},
         {{1, comboReading("x' OR '1'='1", false, std::nullopt, 0)},
          {2, textReading("b")},
          {3, comboReading("", false, {})},
          {4, textReading("d")}},
         1,
         {{2, false}, {4, true}},
         {"empty 2", "refill 3", "arrange"}},
        {"a self-condition ends",
         {{"A", 2, "A", "9", ""}},
         {{1, comboReading("x", true, 1)}},
         1,
         {{1, false}},
         {"empty 1", "arrange"}},
        {"a two-combo cycle ends",
         {{"A", 2, "B", "9", ""}, {"B", 2, "A", "9", ""}},
         {{1, comboReading("a", true, 1)}, {2, comboReading("b", true, 2)}},
         1,
         {{1, false}, {2, false}},
         {"empty 2", "empty 1", "arrange", "arrange"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const auto defs = passDefinitions(r.fields);
        FakeExtraInputs inputs;
        inputs.held = r.held;
        // Each held input starts visible, so one that is hidden at the end was hidden by the pass.
        for (const auto& [n, value] : r.held) inputs.visible[n] = true;
        panels::ExtraFieldChangePass(*defs, inputs).run(r.changed);
        for (const auto& [n, shown] : r.visibleAfter) EXPECT_EQ(inputs.visible.at(n), shown) << "field " << n;
        EXPECT_EQ(inputs.log, r.log);
        // Of the rows, one refills a combo, and the text typed in A holds quotes: it must arrive
        // as the parameter, with ? in the statement.
        for (const panels::ExtraListQuery& q : inputs.refills) {
            EXPECT_EQ(q.sql, "SELECT x FROM t WHERE y=?");
            ASSERT_EQ(q.params.size(), 1U);
            EXPECT_EQ(rt::CStr(q.params[0]), "x' OR '1'='1");
        }
    }
}

}  // namespace
