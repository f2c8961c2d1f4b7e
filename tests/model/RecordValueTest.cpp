// Value by ordinal and by name on the line record: which column an index addresses, how a
// written value is converted, and what a read gives back.
#include <gtest/gtest.h>

#include "model/ModelFixture.h"
#include "model/clsDocumentItem.h"
#include "model/clsDocumentTaxDetail.h"
#include "runtime/DateTime.h"
#include "runtime/Error.h"

using model::clsDocumentItem;
using rt::Variant;

namespace {

// These tests write a value to a line record through one index, read it back through the same or
// another, and compare the result with the expected Variant. The table covers writes that succeed
// and also those that address no column. A separate test covers conversions that raise, and
// another sets typed members directly and checks the Variant type that Value returns. The tax
// detail record gets a shorter run of the same checks on its own ordinals and names.
Variant I(std::int16_t v) { return Variant(v); }
Variant D(double v) { return Variant(v); }
Variant S(const char* v) { return Variant(v); }
// Null and Empty are distinct outcomes here: an unset date column reads as Null, while an index
// that addresses no column reads as Empty.
const Variant Null = Variant::null();
const Variant Empty;

// Writing and reading have separate indexes so that one row can prove that a name and an ordinal
// reach the same column, as with "TotalCost" and 87.
struct ValueCase {
    const char* what;
    Variant index;  // written through this index
    Variant value;
    Variant readIndex;  // read back through this one
    Variant expected;
};

class LineValue : public ::testing::TestWithParam<ValueCase> {};

// A new record is used for each row, so where a write should miss, as with "quantity" or 5.5, the
// expected 0 in Quantity is simply its untouched starting value.
TEST_P(LineValue, WritesAndReadsBack) {
    const ValueCase& c = GetParam();
    clsDocumentItem line;
    // A raised error would fail the row at this point, so the table holds only writes that return
    // normally, including those that address nothing.
    line.setValue(c.index, c.value);
    Variant got = line.Value(c.readIndex);
    EXPECT_TRUE(got.same(c.expected)) << c.what << ": got " << rt::typeName(got.type()) << " " << got.toString()
                                      << ", expected " << rt::typeName(c.expected.type()) << " "
                                      << c.expected.toString();
}

// Ordinals 1 to 92 are the standard columns, so 0 and 93 store nothing and read Empty. A double of
// 12.5 becomes 12 in ProductID because halves go to the even neighbour. Null into a text normally
// reads back as Null, but Pedimento and PayrollType read as text even when unset. The lambda names
// the rows by position, since GoogleTest accepts only letters, digits and underscores in a name
// and the descriptions contain spaces.
INSTANTIATE_TEST_SUITE_P(
    Table, LineValue,
    ::testing::Values(
        ValueCase{"ordinal 5 is Quantity", L(5), D(2.5), S("Quantity"), D(2.5)},
        ValueCase{"numeric text addresses the ordinal", S("5"), D(4), L(5), D(4)},
        ValueCase{"name and ordinal of TotalCost", S("TotalCost"), D(10), L(87), D(10)},
        ValueCase{"ordinal 87 read by name", L(87), D(3.25), S("TotalCost"), D(3.25)},
        ValueCase{"names are case-sensitive on write", S("quantity"), D(9), S("Quantity"), D(0)},
        ValueCase{"names are case-sensitive on read", S("Quantity"), D(9), S("quantity"), Empty},
        ValueCase{"Null into a number stores 0", S("Quantity"), Null, S("Quantity"), D(0)},
        ValueCase{"empty into a number stores 0", S("UnitPrice"), Empty, S("UnitPrice"), D(0)},
        ValueCase{"text into a 16-bit column", S("TaxTypeID"), S("3"), L(10), I(3)},
        ValueCase{"double into a 32-bit column rounds to even", S("ProductID"), D(12.5), S("ProductID"), L(12)},
        ValueCase{"Null into a text stores empty, read as Null", S("Description"), Null, S("Description"), Null},
        ValueCase{"text reads as the text", L(8), S("Tornillo"), S("Description"), S("Tornillo")},
        ValueCase{"empty Pedimento reads as empty text", S("Pedimento"), Null, S("Pedimento"), S("")},
        ValueCase{"empty PayrollType reads as empty text", L(71), Empty, L(71), S("")},
        ValueCase{"flag from a number", S("MustBeDelivered"), L(-1), L(15), Variant(true)},
        ValueCase{"Null quota flag gives false", S("CuotaIVAsIEPS"), Null, L(83), Variant(false)},
        ValueCase{"date item read formatted", S("DateItem"),
                  Variant::date(rt::DateSerial(2024, 1, 31) + rt::TimeSerial(14, 5, 9)), L(4),
                  S("2024-01-31 14:05:09")},
        ValueCase{"date item from text", L(4), S("2024-01-31 14:05:09"), L(4), S("2024-01-31 14:05:09")},
        ValueCase{"empty date item reads Null", L(4), Empty, L(4), Null},
        ValueCase{"empty expiration date reads Null", S("ExpirationDate"), Empty, L(20), Null},
        ValueCase{"expiration date as stored", L(20), S("2025-06-30"), L(20), S("2025-06-30")},
        ValueCase{"begin date as stored", S("BeginDate"), S("2024-03-01"), L(36), S("2024-03-01")},
        ValueCase{"deleted on in the stored date form", S("DeletedOn"), S("2024-02-01"), L(25),
                  S("2024-02-01 00:00:00")},
        ValueCase{"ordinal 0 addresses nothing", L(0), D(1), L(0), Empty},
        ValueCase{"ordinal 93 without extra columns", L(93), D(1), L(93), Empty},
        ValueCase{"fractional ordinal addresses nothing", D(5.5), D(1), S("Quantity"), D(0)},
        ValueCase{"unknown name addresses nothing", S("NoSuchColumn"), D(1), S("NoSuchColumn"), Empty},
        ValueCase{"last standard column", L(92), D(116), S("AmountWithTax"), D(116)}),
    [](const ::testing::TestParamInfo<ValueCase>& info) { return "case" + std::to_string(info.index); });

// Null raises for these two flags, although the table above shows CuotaIVAsIEPS turning it into
// false, so the rule belongs to the column and not to its type. The 40000 overflows because a
// 16-bit column ends at 32767.
TEST(LineValueFailures, ConversionsThatFailReachTheWriter) {
    struct Bad {
        const char* column;
        Variant value;
        std::int32_t error;
    };
    for (const Bad& b :
         {Bad{"MustBeDelivered", Null, rt::err::InvalidUseOfNull},
          Bad{"ApplyGlobalDiscount", Null, rt::err::InvalidUseOfNull}, Bad{"Quantity", S("abc"), rt::err::TypeMismatch},
          Bad{"TaxTypeID", D(40000), rt::err::Overflow}}) {
        clsDocumentItem line;
        try {
            line.setValue(S(b.column), b.value);
            // Reached only when setValue returns normally. It records a failure without leaving
            // the loop, so the remaining columns are still tried.
            ADD_FAILURE() << b.column << " accepted the value";
        } catch (const rt::Error& e) {
            EXPECT_EQ(e.number(), b.error) << b.column;
        }
    }
}

// The members are assigned directly, without setValue, so this checks the read side alone.
// TaxTypeID holds 2 and must come back as Integer, not Long, because callers can see the type of
// the Variant.
TEST(LineValueTypes, ReadsComeBackAsTheFieldType) {
    clsDocumentItem line;
    line.DocumentItemID = 4;
    line.TaxTypeID = 2;
    line.Quantity = 1.5;
    line.IsConsigned = true;
    EXPECT_EQ(line.Value(L(1)).type(), rt::VarType::Long);
    EXPECT_EQ(line.Value(L(10)).type(), rt::VarType::Integer);
    EXPECT_EQ(line.Value(L(5)).type(), rt::VarType::Double);
    EXPECT_EQ(line.Value(S("IsConsigned")).type(), rt::VarType::Boolean);
}

TEST(TaxDetailValue, TwentyColumnsWithTheirRules) {
    model::clsDocumentTaxDetail t;
    // Written by ordinal and read by name, which also ties 15 to Impuesto.
    t.setValue(L(15), Empty);
    EXPECT_TRUE(t.Value(S("Impuesto")).same(S("0"))) << "an empty tax code is written as the text of 0";
    t.setValue(S("TaxName"), S("IVA 16%"));
    EXPECT_TRUE(t.Value(L(5)).same(S("IVA 16%")));
    t.setValue(S("TipoFactor"), Null);
    EXPECT_TRUE(t.Value(L(16)).isNull());
    // The text "1" is converted on the way in, so the read gives a 16-bit 1 and not the text.
    t.setValue(L(20), S("1"));
    EXPECT_TRUE(t.Value(S("ShowTaxID")).same(I(1)));
    // Ordinal 20 is the last column of this record, so 21 reads Empty just as 93 does on the line
    // record.
    EXPECT_TRUE(t.Value(L(21)).isEmpty());
    EXPECT_TRUE(t.Value(S("Tasa")).isEmpty()) << "Tasa is not reachable through Value";
}

}  // namespace
