// Exported values as typed workbook cells: numbers and dates as numbers in the format the grid
// shows them with, words and text that reads as no number as text.
#include <gtest/gtest.h>

#include <optional>

#include "platform/office/TypedCell.h"
#include "runtime/DateTime.h"

namespace {

using office::ColumnKind;

// One row of the table: a value with its grid format and column kind, and the number and Excel
// format expected for it. When number is nullopt the loop never reads excel, so those rows leave
// it empty.
struct Case {
    const char* name;
    rt::Variant value;
    const char* format;
    ColumnKind kind;
    std::optional<double> number;  // none: the value goes as text
    const char* excel;
};

TEST(TypedCell, NumbersAndDatesGoTypedInTheGridsFormat) {
    // parseDate fills these through its second argument; the ASSERTs end the test before a failed
    // parse could put 0 into the table as the expected serial.
    double jan31 = 0, jan31Noon = 0;
    ASSERT_TRUE(rt::parseDate("2026-01-31", jan31));
    ASSERT_TRUE(rt::parseDate("2026-01-31 12:30:00", jan31Noon));
    // The column kind decides for text: "1,234.5" in a Number column goes as 1234.5, while "00123"
    // in a Text column stays text and keeps its zeros. Minutes change letter on the way, hh:nn to
    // hh:mm.
    const Case cases[] = {
        {"standard", rt::Variant(185.0), "Standard", ColumnKind::Text, 185.0, "#,##0.00"},
        {"percent", rt::Variant(0.0), "Percent", ColumnKind::Text, 0.0, "0.00%"},
        {"four-place percent", rt::Variant(0.08), "0.0000%", ColumnKind::Number, 0.08, "0.0000%"},
        {"general", rt::Variant(std::int32_t{3}), "", ColumnKind::Text, 3.0, ""},
        {"currency", rt::Variant::currency(12.5), "Currency", ColumnKind::Number, 12.5, "$#,##0.00"},
        {"text of a number column", rt::Variant("1,234.5"), "Standard", ColumnKind::Number, 1234.5, "#,##0.00"},
        {"stored date text", rt::Variant("2026-01-31 00:00:00"), "Medium Date", ColumnKind::Date, jan31, "dd-mmm-yy"},
        {"date with time", rt::Variant::date(jan31Noon), "", ColumnKind::Text, jan31Noon, "dd/mm/yyyy hh:mm:ss"},
        {"date pattern", rt::Variant::date(jan31), "YYYY-MM-DD hh:nn", ColumnKind::Date, jan31, "YYYY-MM-DD hh:mm"},
        {"product key", rt::Variant("00123"), "", ColumnKind::Text, std::nullopt, ""},
        {"no number", rt::Variant("n/d"), "Standard", ColumnKind::Number, std::nullopt, ""},
        {"boolean", rt::Variant(true), "", ColumnKind::Text, std::nullopt, ""},
        {"yes/no", rt::Variant(std::int32_t{-1}), "Yes/No", ColumnKind::Number, std::nullopt, ""},
        {"null", rt::Variant::null(), "Standard", ColumnKind::Number, std::nullopt, ""},
        {"before 1900", rt::Variant::date(-5), "Short Date", ColumnKind::Date, std::nullopt, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto typed = office::typedCell(c.value, c.format, c.kind);
        // Must stay an ASSERT: once both sides agree, a typed value guarantees that c.number holds
        // one, which the dereference below relies on.
        ASSERT_EQ(typed.has_value(), c.number.has_value());
        if (!typed) continue;
        EXPECT_DOUBLE_EQ(typed->number, *c.number);
        EXPECT_EQ(typed->format, c.excel);
    }
}

}  // namespace
