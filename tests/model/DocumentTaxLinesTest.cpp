// A document's stored tax lines and their per-document summaries.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "DocumentFixture.h"
#include "model/DocumentTaxLines.h"
#include "runtime/Error.h"
#include "runtime/Registry.h"

using model::clsDocumentTaxDetail;
using model::clsDocumentTaxDetails;

namespace {

// Joins the contents of every entry directly in dir into one string. directory_iterator gives no
// fixed order and doesn't go into subdirectories, so the result suits a substring search, not a
// check of which entry came first. A missing directory throws.
std::string readLogs(const std::filesystem::path& dir) {
    std::string all;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        std::ifstream in(entry.path());
        std::stringstream s;
        // Inserting an empty file's buffer sets the failbit on s. As s is new for each entry, that
        // can't stop the next file from being read.
        s << in.rdbuf();
        all += s.str();
    }
    return all;
}

}  // namespace

// Six lines fall into five groups, so the detail rows and the grouped summaries are checked
// against different counts. Amounts are chosen to show whether rounding comes before or after the
// sum.
TEST_F(ModelDb, TaxLinesSummariesGroupRoundAndSortByKind) {
    clsDocumentTaxDetails list;
    addTaxLine(list, "IVA 16%", 1, 10.004, "IVA");
    addTaxLine(list, "IVA 16%", 1, 10.004, "IVA");
    addTaxLine(list, "ISH 3%", 9, 3.333, "ISH", false, 1);
    addTaxLine(list, "ISR Retenido 10%", 6, 5, "ISR", false);  // an ISR line counts as withheld
    addTaxLine(list, "IVA Retenido 4%", 4, 2.5, "IVA", true);
    addTaxLine(list, "iva", 2, 1.25, "iva");  // names compare exactly: this one is another tax
    model::saveTaxDetails(list, 31, 2);

    EXPECT_EQ(scalar("SELECT Count(*) FROM docDocumentTaxDetail WHERE DocumentID=31").toLong(), 6);
    // The save writes the document's id and each new row's id back into the caller's line objects.
    for (const auto& line : list) {
        EXPECT_EQ(line->DocumentID, 31);
        EXPECT_GT(line->DocumentTaxDetailID, 0);
    }
    // Groups by tax item: 1 IVA 16 %, 2 iva, 4 IVA withheld, 6 ISR, 9 ISH.
    EXPECT_EQ(scalar("SELECT TaxName1 FROM docDocumentTaxSum WHERE DocumentID=31").toString(), "IVA 16%");
    // The group is summed first and rounded after: 10.004 + 10.004 = 20.008, stored as 20.01.
    // Rounding each line first would give 20.00.
    EXPECT_DOUBLE_EQ(scalar("SELECT TaxAmount1 FROM docDocumentTaxSum WHERE DocumentID=31").toDouble(), 20.01);
    // ISH was added third but has the highest tax item, 9, so it takes the fifth and last used
    // column.
    EXPECT_EQ(scalar("SELECT TaxName5 FROM docDocumentTaxSum WHERE DocumentID=31").toString(), "ISH 3%");
    EXPECT_TRUE(scalar("SELECT TaxName6 FROM docDocumentTaxSum WHERE DocumentID=31").isNull());
    EXPECT_DOUBLE_EQ(scalar("SELECT TotalLocal FROM docDocumentTaxSum WHERE DocumentID=31").toDouble(), 3.33);
    // Withheld amounts are added here, not subtracted: 20.01 + 1.25 + 2.5 + 5 = 28.76. Only the
    // local ISH stays out.
    EXPECT_DOUBLE_EQ(scalar("SELECT TotalFederal FROM docDocumentTaxSum WHERE DocumentID=31").toDouble(),
                     20.01 + 1.25 + 2.5 + 5);

    auto tax = [&](const char* column) {
        return scalar(std::string("SELECT ") + column + " FROM docDocumentTax WHERE DocumentID=31").toDouble();
    };
    EXPECT_DOUBLE_EQ(tax("IVA_T"), 20.01);
    EXPECT_DOUBLE_EQ(tax("IVA_R"), 2.5);
    EXPECT_DOUBLE_EQ(tax("ISR_R"), 5);
    EXPECT_DOUBLE_EQ(tax("IEPS_T"), 0);
    // What fits no named kind is gathered here: the local ISH, 3.33, and the lower-case "iva",
    // 1.25, make 4.58.
    EXPECT_DOUBLE_EQ(tax("OTRO"), 3.33 + 1.25);
}

TEST_F(ModelDb, TaxLinesSaveReplacesTheDocumentsRowsAndClearsAStaleSummary) {
    clsDocumentTaxDetails first;
    addTaxLine(first, "IVA 16%", 1, 16, "IVA");
    addTaxLine(first, "IEPS 8%", 7, 8, "IEPS");
    model::saveTaxDetails(first, 5, 2);
    model::saveTaxDetails(first, 5, 2);  // the lines carry the ids of rows the save removes
    // Two rows and not four: the second save replaced the first one's rows instead of adding to
    // them.
    EXPECT_EQ(scalar("SELECT Count(*) FROM docDocumentTaxDetail WHERE DocumentID=5").toLong(), 2);
    EXPECT_DOUBLE_EQ(scalar("SELECT IEPS_T FROM docDocumentTax WHERE DocumentID=5").toDouble(), 8);

    // An empty list is still a real save: it removes the stored lines and clears the figures that
    // the earlier lines left in both summaries.
    clsDocumentTaxDetails none;
    model::saveTaxDetails(none, 5, 2);
    EXPECT_EQ(scalar("SELECT Count(*) FROM docDocumentTaxDetail WHERE DocumentID=5").toLong(), 0);
    EXPECT_TRUE(scalar("SELECT TaxName1 FROM docDocumentTaxSum WHERE DocumentID=5").isNull());
    EXPECT_DOUBLE_EQ(scalar("SELECT TotalFederal FROM docDocumentTaxSum WHERE DocumentID=5").toDouble(), 0);
    EXPECT_DOUBLE_EQ(scalar("SELECT IVA_T + IEPS_T FROM docDocumentTax WHERE DocumentID=5").toDouble(), 0);

    // Without the summary tables only the lines are written.
    exec("DROP TABLE docDocumentTaxSum");
    // These lines still carry ids from document 5, yet are stored as rows of document 6.
    // docDocumentTax still exists at this point but gets no row, so losing docDocumentTaxSum alone
    // turns off both summaries.
    model::saveTaxDetails(first, 6, 2);
    EXPECT_EQ(scalar("SELECT Count(*) FROM docDocumentTaxDetail WHERE DocumentID=6").toLong(), 2);
    EXPECT_EQ(scalar("SELECT Count(*) FROM docDocumentTax WHERE DocumentID=6").toLong(), 0);
}

TEST_F(ModelDb, ElevenTaxGroupsWriteTheFirstTenTheKindsAndLogTheRest) {
    const std::filesystem::path logs =
        std::filesystem::temp_directory_path() /
        ("doc-taxlog-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    // The seed in the name can repeat between runs, and text left by an earlier run would upset
    // the searches of the log below.
    std::filesystem::remove_all(logs);
    std::filesystem::create_directories(logs);
    eng->setLogDirectory(logs.string());

    auto doc = newDocument();
    // Line i has tax item i and amount i, so each makes its own group. Odd numbers are IVA and
    // even ones IEPS, which splits the total of 66 into 36 and 30.
    for (int i = 1; i <= 11; ++i)
        addTaxLine(*doc->DocumentTaxDetails(), "Impuesto " + std::to_string(i), i, i, i % 2 ? "IVA" : "IEPS");
    doc->Save();
    const rt::Variant id(doc->DocumentID);
    for (int i = 1; i <= 10; ++i) {
        EXPECT_EQ(scalar("SELECT TaxName" + std::to_string(i) + " FROM docDocumentTaxSum WHERE DocumentID=?", {id})
                      .toString(),
                  "Impuesto " + std::to_string(i));
        EXPECT_DOUBLE_EQ(
            scalar("SELECT TaxAmount" + std::to_string(i) + " FROM docDocumentTaxSum WHERE DocumentID=?", {id})
                .toDouble(),
            i);
    }
    // The eleventh group has no column of its own but still counts in the totals: 1 + 2 + ... + 11
    // = 66, where the ten written groups alone give 55.
    EXPECT_DOUBLE_EQ(scalar("SELECT TotalFederal FROM docDocumentTaxSum WHERE DocumentID=?", {id}).toDouble(), 66);
    EXPECT_DOUBLE_EQ(scalar("SELECT IVA_T FROM docDocumentTax WHERE DocumentID=?", {id}).toDouble(),
                     1 + 3 + 5 + 7 + 9 + 11);
    EXPECT_DOUBLE_EQ(scalar("SELECT IEPS_T FROM docDocumentTax WHERE DocumentID=?", {id}).toDouble(),
                     2 + 4 + 6 + 8 + 10);
    EXPECT_EQ(scalar("SELECT Count(*) FROM docDocumentTaxDetail WHERE DocumentID=?", {id}).toLong(), 11);
    const std::string log = readLogs(logs);
    EXPECT_NE(log.find("Impuesto 11"), std::string::npos) << log;
    // Group 10 is the last one with a column, so it must not be logged. "Impuesto 1" would be no
    // use for this check, because it is also found inside "Impuesto 11".
    EXPECT_EQ(log.find("Impuesto 10"), std::string::npos) << log;
    std::filesystem::remove_all(logs);
}

TEST_F(ModelDb, TaxLineRecordSaveLoadDeleteAndKey) {
    clsDocumentTaxDetail line;
    line.DocumentID = 3;
    line.TaxName = "IVA 16%";
    line.Amount = 16;
    line.TaxPerc = 16;
    model::saveTaxDetail(line);
    const std::int32_t id = line.DocumentTaxDetailID;
    ASSERT_GT(id, 0);
    line.Amount = 17;
    model::saveTaxDetail(line);  // the second save updates the same row
    EXPECT_EQ(line.DocumentTaxDetailID, id);
    EXPECT_EQ(scalar("SELECT Count(*) FROM docDocumentTaxDetail").toLong(), 1);

    // The id alone is enough to load a record; the other fields come from the row.
    clsDocumentTaxDetail again;
    again.DocumentTaxDetailID = id;
    model::loadTaxDetail(again);
    EXPECT_EQ(again.TaxName, "IVA 16%");
    EXPECT_DOUBLE_EQ(again.Amount, 17);
    EXPECT_EQ(again.Impuesto, "0");  // an empty code column reads as the text of 0

    clsDocumentTaxDetails list;
    model::loadTaxDetails(list, 3);
    ASSERT_EQ(list.Count(), 1);
    // A numeric Variant picks a line by its position, counted from 1, while the line's own key is
    // "ID" followed by its row id.
    EXPECT_EQ(list.Item(rt::Variant(1))->Key, "ID" + std::to_string(id));
    model::removeDeletedTaxDetails(list);
    EXPECT_EQ(scalar("SELECT Count(*) FROM docDocumentTaxDetail").toLong(), 0);

    // The key is the tax name plus one suffix: a nonzero percentage comes first, then a nonzero
    // quota, so 8 with 0.59 gives IEPS8. With both at zero the kind decides: "IVA Exento" gives
    // IVAExento and plain "IVA" gives IVA0.
    struct KeyCase {
        const char* name;
        double perc, quota;
        const char* kind;
        const char* key;
    };
    for (const KeyCase& k : {KeyCase{"IVA", 16, 0, "IVA", "IVA16"}, KeyCase{"IEPS", 0, 0.59, "IEPS", "IEPS0.59"},
                             KeyCase{"IEPS", 8, 0.59, "IEPS", "IEPS8"}, KeyCase{"IVA", 0, 0, "IVA Exento", "IVAExento"},
                             KeyCase{"IVA", 0, 0, "IVA", "IVA0"}, KeyCase{"IEPS", 26.5, 0, "IEPS", "IEPS26.5"}}) {
        clsDocumentTaxDetail t;
        t.TaxName = k.name;
        t.TaxPerc = k.perc;
        t.TaxAmount = k.quota;
        t.TaxTypeName = k.kind;
        EXPECT_EQ(model::taxDetailKey(t), k.key);
    }
}

TEST_F(ModelDb, TaxLinesSaveFailureRollsBackAndKeepsTheLinesIds) {
    clsDocumentTaxDetails stored;
    addTaxLine(stored, "IVA 16%", 1, 16, "IVA");
    model::saveTaxDetails(stored, 8, 2);
    // docDocumentTaxSum stays in place, so the save doesn't skip the summaries as it does when
    // that table is gone. It fails on the dropped table instead.
    exec("DROP TABLE docDocumentTax");
    clsDocumentTaxDetails list;
    addTaxLine(list, "IVA 16%", 1, 99, "IVA");
    EXPECT_THROW(model::saveTaxDetails(list, 8, 2), rt::Error);
    // Ids are still 0 after the failure, so the list doesn't point at rows that were rolled back.
    EXPECT_EQ(list.Item(rt::Variant(1))->DocumentTaxDetailID, 0);
    EXPECT_EQ(list.Item(rt::Variant(1))->DocumentID, 0);
    // The earlier lines of the document are still there.
    EXPECT_DOUBLE_EQ(scalar("SELECT Amount FROM docDocumentTaxDetail WHERE DocumentID=8").toDouble(), 16);
}

TEST_F(ModelDb, TaxLineRecordIsLateBound) {
    rt::Variant line(rt::CreateObject("Document.clsDocumentTaxDetail"));
    // Value is a property with an argument: the column name goes in the argument list and the new
    // value comes last.
    rt::letProperty(line, "Value", {rt::Variant("TaxName")}, rt::Variant("IVA"));
    rt::letProperty(line, "TaxPerc", rt::Variant(16.0));
    rt::letProperty(line, "DocumentID", rt::Variant(12));
    rt::letProperty(line, "Tasa", rt::Variant(0.16));  // a field of its own, not a column
    // The suffix comes from TaxPerc, 16, and not from Tasa, 0.16; no kind has been set, and a
    // nonzero percentage doesn't need one.
    EXPECT_EQ(rt::callMethod(line, "GetKey").toString(), "IVA16");
    rt::callMethod(line, "Save");
    EXPECT_GT(rt::getProperty(line, "DocumentTaxDetailID").toLong(), 0);
    EXPECT_EQ(scalar("SELECT TaxName FROM docDocumentTaxDetail WHERE DocumentID=12").toString(), "IVA");
    rt::callMethod(line, "Delete");
    EXPECT_EQ(scalar("SELECT Count(*) FROM docDocumentTaxDetail").toLong(), 0);
    // Tasa was set by its own name above, yet asking Value for it gives Empty and raises no error.
    EXPECT_TRUE(rt::getProperty(line, "Value", {rt::Variant("Tasa")}).isEmpty());
}

TEST_F(ModelDb, TaxLineListSaveLoadAndRemoveLateBound) {
    rt::Variant list(rt::CreateObject("Document.clsDocumentTaxDetails"));
    // Add changes its key argument, turning "IDNew" into the temporary key "ID-1". The arguments
    // are kept in a variable so that the new key can be read after the call.
    rt::Args add{rt::Variant("IDNew")};
    rt::Variant line = rt::callMethod(list, "Add", add);
    EXPECT_EQ(add[0].toString(), "ID-1");
    rt::letProperty(line, "TaxName", rt::Variant("IVA 16%"));
    rt::letProperty(line, "TaxTypeName", rt::Variant("IVA"));
    rt::letProperty(line, "Amount", rt::Variant(16.004));
    rt::callMethod(list, "Save", {rt::Variant(21), rt::Variant(std::int16_t{2})});
    // The kind's total is rounded to cents: 16.004 is stored as 16.
    EXPECT_DOUBLE_EQ(scalar("SELECT IVA_T FROM docDocumentTax WHERE DocumentID=21").toDouble(), 16);

    rt::Variant loaded(rt::CreateObject("Document.clsDocumentTaxDetails"));
    rt::callMethod(loaded, "Load", {rt::Variant(21)});
    EXPECT_EQ(rt::getProperty(loaded, "Count").toLong(), 1);
    rt::callMethod(loaded, "RemoveDeleted");
    EXPECT_EQ(scalar("SELECT Count(*) FROM docDocumentTaxDetail").toLong(), 0);
}
