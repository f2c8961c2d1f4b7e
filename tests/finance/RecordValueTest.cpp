// Value of the cheque, transfer, operation and payment records: ordinals, names, the rule of each
// kind of column, and what an index outside the table gives.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "FinanceFixture.h"
#include "finance/clsBankTransfer.h"
#include "finance/clsCheck.h"
#include "finance/clsDocumentPayment.h"
#include "finance/clsFinancialOperation.h"

namespace {

using finance::clsBankTransfer;
using finance::clsCheck;
using finance::clsDocumentPayment;
using finance::clsFinancialOperation;

// Reads and writes the columns of four record types through Value and setValue, by ordinal or by
// name, and compares the results as text. The records are handled through their common base, so
// one test body serves the four kinds. A record starts with a few fields set and the rest at their
// defaults, which lets the cases cover both stored and empty columns; a kind other than the three
// named gives a payment. The parameterised cases cover reading and writing Null, and the plain
// tests cover long text and indexes outside the table.
std::shared_ptr<model::Record> filled(const std::string& kind) {
    if (kind == "check") {
        auto r = std::make_shared<clsCheck>();
        r->CheckRecipient = "Ferretería Díaz";
        r->PrintedOn = rt::Variant("2024-03-05 10:20:00");
        // The value equals the column's ordinal, so reading ordinal 19 must give "19".
        r->UserID = 19;
        return r;
    }
    if (kind == "transfer") {
        auto r = std::make_shared<clsBankTransfer>();
        r->TrackingNumber = "RAST-77";
        r->AuthorizationNumber = "AUT-1";
        // Set without a time; reading it back adds midnight, "2024-03-05 00:00:00".
        r->CreatedOn = rt::Variant("2024-03-05");
        r->FinancialEntityID = 15;
        return r;
    }
    if (kind == "operation") {
        auto r = std::make_shared<clsFinancialOperation>();
        // Longer than the 254 characters a read returns, so the case at ordinal 12 sees the cut.
        r->Description = std::string(300, 'x');
        r->TipoCadenaPago = "SPEI";
        r->XMLCEPSello = "sello";
        r->XMLCEPNoCertificado = "0001";
        r->XMLCEPCadenaCDA = "cadena";
        r->XMLCEPCadenaCDA = "cadena";
        r->Validated = true;
        return r;
    }
    auto r = std::make_shared<clsDocumentPayment>();
    // Day first, unlike the engine's stored form, so a conversion on reading would show.
    r->DateOperation = rt::Variant("05/03/2024");
    r->DeletedReason = "motivo";
    // A field of the record but not a column of its table: asking for it by name reads Empty
    // although it holds 2.
    r->PaymentMethodID = 2;
    return r;
}

// The index holds either an ordinal, counted from 1, or a column name. The expected text spells
// the states without a value as "Empty" and "Null", which are different results.
struct ReadCase {
    const char* kind;
    rt::Variant index;
    std::string expected;
};

class RecordValue : public FinanceDb, public ::testing::WithParamInterface<ReadCase> {};

// A new record is built for each case, so the order of the cases does not matter.
TEST_P(RecordValue, ReadsTheColumnTheIndexNames) {
    const ReadCase& c = GetParam();
    EXPECT_EQ(text(filled(c.kind)->Value(c.index)), c.expected);
}

// The tables have 19, 15, 41 and 15 columns for check, transfer, operation and payment, so 0 and
// 20, 16, 42 and 16 are the nearest ordinals outside them. Test names join the kind and the case's
// position, as in "check_0", because they must be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    FourRecords, RecordValue,
    ::testing::Values(
        // Outside the table: empty, and "###" for the operation.
        ReadCase{"check", rt::Variant(0), "Empty"}, ReadCase{"check", rt::Variant(20), "Empty"},
        ReadCase{"check", rt::Variant("Importe"), "Empty"}, ReadCase{"transfer", rt::Variant(0), "Empty"},
        ReadCase{"transfer", rt::Variant(16), "Empty"}, ReadCase{"transfer", rt::Variant("RFCBankOrigin"), "Empty"},
        ReadCase{"operation", rt::Variant(0), "###"}, ReadCase{"operation", rt::Variant(42), "###"},
        ReadCase{"operation", rt::Variant("TotalLetter"), "###"}, ReadCase{"operation", rt::Variant("Check"), "###"},
        ReadCase{"payment", rt::Variant(0), "Empty"}, ReadCase{"payment", rt::Variant(16), "Empty"},
        ReadCase{"payment", rt::Variant("PaymentMethodID"), "Empty"},
        // The last ordinal of each table.
        ReadCase{"check", rt::Variant(19), "19"}, ReadCase{"transfer", rt::Variant(15), "15"},
        ReadCase{"operation", rt::Variant(41), "cadena"}, ReadCase{"payment", rt::Variant(15), "motivo"},
        // The transfer's ordinals follow the table, not its fields.
        ReadCase{"transfer", rt::Variant(13), "RAST-77"}, ReadCase{"transfer", rt::Variant(14), "AUT-1"},
        ReadCase{"transfer", rt::Variant(9), "2024-03-05 00:00:00"},
        // Text read back Null when empty; numbers 0; engine dates in the stored form.
        ReadCase{"check", rt::Variant("CheckNumber"), "Null"}, ReadCase{"check", rt::Variant("BankCode"), "0"},
        ReadCase{"check", rt::Variant(5), "Ferretería Díaz"}, ReadCase{"check", rt::Variant(14), "2024-03-05 10:20:00"},
        ReadCase{"check", rt::Variant(12), "Empty"},
        // The payment's dates come back exactly as set.
        ReadCase{"payment", rt::Variant("DateOperation"), "05/03/2024"}, ReadCase{"operation", rt::Variant(38), "SPEI"},
        ReadCase{"operation", rt::Variant(39), "sello"}, ReadCase{"operation", rt::Variant(40), "0001"},
        ReadCase{"operation", rt::Variant("Validated"), "True"},
        ReadCase{"operation", rt::Variant(12), std::string(254, 'x')}),
    [](const auto& info) { return std::string(info.param.kind) + "_" + std::to_string(info.index); });

TEST_F(FinanceDb, ADescriptionOf300CharactersStaysWholeButReadsAsItsFirst254) {
    clsFinancialOperation op;
    // Writing keeps the 300 characters whole; the cut belongs to reading, so the field and the
    // column differ in length.
    op.setValue("Description", rt::Variant(std::string(300, 'd')));
    EXPECT_EQ(op.Description.size(), 300u);
    EXPECT_EQ(rt::CStr(op.Value("Description")).size(), 254u);
    // Characters, not bytes.
    op.Description = std::string(300 / 2, 'a') + std::string("ñ") + std::string(200, 'b');
    // 150 + 1 + 103 = 254 characters. The "ñ" takes two bytes in UTF-8, so a cut by bytes would
    // leave just 102 of the "b".
    EXPECT_EQ(rt::CStr(op.Value(12)), std::string(150, 'a') + "ñ" + std::string(103, 'b'));
}

struct NullCase {
    const char* kind;
    const char* column;
    std::string expected;
};

class NullIntoColumn : public FinanceDb, public ::testing::WithParamInterface<NullCase> {};

TEST_P(NullIntoColumn, StoresTheColumnsEmptyForm) {
    const NullCase& c = GetParam();
    auto r = filled(c.kind);
    // A value goes in first so that the result comes from writing the Null. If the Null were
    // ignored, BankCode would read 5, whereas an untouched record would read 0 and hide it.
    r->setValue(c.column, rt::Variant(std::int32_t{5}));
    r->setValue(c.column, rt::Variant::null());
    EXPECT_EQ(text(r->Value(c.column)), c.expected);
}

// Text and dates fall back to Null, numbers to 0 and the flag to False. The test name is kind plus
// column, so a pair may be listed only once.
INSTANTIATE_TEST_SUITE_P(
    EachKindOfColumn, NullIntoColumn,
    ::testing::Values(NullCase{"check", "CheckRecipient", "Null"}, NullCase{"check", "StatusID", "0"},
                      NullCase{"check", "BankCode", "0"}, NullCase{"check", "DateAutorizedTransaction", "Null"},
                      NullCase{"check", "PrintedOn", "Null"}, NullCase{"transfer", "BankNameOrigin", "Null"},
                      NullCase{"transfer", "BankCodeOrigin", "0"}, NullCase{"transfer", "DeletedOn", "Null"},
                      NullCase{"operation", "Amount", "0"}, NullCase{"operation", "DebitCreditCoef", "0"},
                      NullCase{"operation", "Description", "Null"}, NullCase{"operation", "DateOperation", "Null"},
                      // A Null flag reads False, as a stored Null does on Load.
                      NullCase{"operation", "Validated", "False"}, NullCase{"payment", "Amount", "0"},
                      NullCase{"payment", "Comments", "Null"}, NullCase{"payment", "DeletedOn", "Null"}),
    [](const auto& info) { return std::string(info.param.kind) + "_" + info.param.column; });

TEST_F(FinanceDb, WritingThroughAnIndexOutsideTheTableChangesNothing) {
    for (const char* kind : {"check", "transfer", "operation", "payment"}) {
        auto r = filled(kind);
        std::vector<std::string> before;
        // Ordinals start at 1 and the vector at 0, so column i is kept in slot i - 1.
        for (int i = 1; i <= r->columnSet().size(); ++i) before.push_back(text(r->Value(rt::Variant(i))));
        // One index below the table, one just past its end and one unknown name. They are written
        // in turn without reading between them, so a change by one of them shows in the comparison
        // below.
        for (const rt::Variant& index : {rt::Variant(0), rt::Variant(r->columnSet().size() + 1), rt::Variant("Nada")})
            r->setValue(index, rt::Variant(std::int32_t{9}));
        for (int i = 1; i <= r->columnSet().size(); ++i)
            EXPECT_EQ(text(r->Value(rt::Variant(i))), before[static_cast<std::size_t>(i - 1)]) << kind << " " << i;
    }
}

}  // namespace
