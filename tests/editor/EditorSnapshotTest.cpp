// The editor's change snapshot of its lines: every value of a line counts, the module's extra
// line columns included; numbers are written with "." whatever the locale; a value moving from
// one field to the next is a change.
#include <gtest/gtest.h>

#include <clocale>

#include "ModelFixture.h"
#include "editor/EditorSnapshot.h"
#include "model/clsDocumentItem.h"
#include "model/clsDocumentItems.h"
#include "model/clsExtraFields.h"

using rt::Variant;

namespace {

class Snapshot : public ModelDb {
protected:
    // The extra column is registered for module 21 before the lines take that module and before
    // the line is added, so "Color" is a known column when its value is set.
    void SetUp() override {
        ModelDb::SetUp();
        std::string color = "Color";
        model::DocumentItemExtraFields::forModule(21)->Add(color);
        lines.setModuleID(21);
        std::string key = "ID4";
        line = lines.Add(key);
        line->DocumentItemID = 4;
        line->Quantity = 2.5;
        line->Description = "Cable";
        line->setValue(Variant("Color"), Variant("rojo"));
    }
    // Each call builds a new snapshot, so two texts differ only if the line's data differs.
    std::string text() {
        editor::EditorSnapshot s;
        s.addLines(lines);
        return s.take();
    }
    model::clsDocumentItems lines;
    std::shared_ptr<model::clsDocumentItem> line;
};

TEST_F(Snapshot, EveryValueOfALineCountsExtraColumnsIncluded) {
    const std::string before = text();
    EXPECT_EQ(text(), before);  // unchanged data, same text
    struct Change {
        const char* what;
        std::function<void(model::clsDocumentItem&)> apply;
    };
    const std::vector<Change> changes = {
        {"an extra column", [](model::clsDocumentItem& l) { l.setValue(Variant("Color"), Variant("azul")); }},
        {"a late standard column", [](model::clsDocumentItem& l) { l.AmountWithTax = 9; }},
        {"the quantity", [](model::clsDocumentItem& l) { l.Quantity = 2.5000001; }},
    };
    // The changes add up on the same line, so the text is taken again before each one. The
    // quantity goes from 2.5 to 2.5000001, which a number format with six significant digits would
    // miss.
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        const std::string saved = text();
        c.apply(*line);
        EXPECT_NE(text(), saved);
    }
}

TEST_F(Snapshot, NumbersAreWrittenWithAPointInAnyLocale) {
    const std::string before = text();
    EXPECT_NE(before.find("2.5"), std::string::npos);
    // setlocale returns null for a locale that is not installed; if neither is available, the
    // comparison is skipped.
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") || std::setlocale(LC_ALL, "es_ES.UTF-8")) {
        EXPECT_EQ(text(), before);
    }
    // The locale belongs to the whole process and would otherwise carry over into later tests.
    std::setlocale(LC_ALL, "C");
}

TEST_F(Snapshot, AValueMovingToTheNextFieldIsAChange) {
    editor::EditorSnapshot a, b;
    a.add(std::string("12"));
    a.add(std::string("3"));
    b.add(std::string("1"));
    b.add(std::string("23"));
    // Joined without separators, both would read "123".
    EXPECT_NE(a.text(), b.text());
    editor::EditorSnapshot n;
    n.add(Variant::null());
    n.add(Variant());
    n.add(Variant(true));
    // Each value ends with \x1f. Null and empty both write nothing before it, and true is written
    // as -1.
    EXPECT_EQ(n.text(), std::string("\x1f\x1f-1\x1f"));
}

}  // namespace
