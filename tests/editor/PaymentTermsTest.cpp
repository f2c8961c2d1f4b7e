// The payment-term rules of the editor without its window: the legend and interest line of a
// term choice, the agenda's save step checked in docDocumentPaymentAgenda, the payment-calendar
// mail with a recording compose layer, and the payment of documents paid in the act.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>

#include "editor/AffectPaymentOnSave.h"
#include "editor/EditorServices.h"
#include "editor/PaymentTermChoice.h"
#include "editor/SavePaymentAgenda.h"
#include "editor/SendDocumentPaymentCalendar.h"
#include "finance/clsDocumentPaymentAgenda.h"
#include "finance/clsDocumentPaymentAgendas.h"
#include "model/ModelFixture.h"
#include "model/clsDocumentItem.h"
#include "model/clsDocumentItems.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "runtime/Convert.h"
#include "runtime/DateTime.h"
#include "support/ErrorNumber.h"

namespace {

namespace fs = std::filesystem;

// Adds to the model database what the editor tests share: document 42, dated 2 March 2026, with a
// total of 1000 and payment term 3, plus a temporary folder for template files. Expected dates and
// amounts further down are worked out from that row, so changing it changes them too.
class PaymentTermsDb : public ModelDb {
protected:
    void SetUp() override {
        ModelDb::SetUp();
        exec(
            "INSERT INTO docDocument (DocumentID, ModuleID, BusinessEntityID, DateDocument, Total, PaymentTermID) "
            "VALUES (42, 21, 10, '2026-03-02', 1000, 3)");
        // The process id keeps test processes that run side by side out of each other's files.
        // Tests within one process get the same path, which is why TearDown has to empty it.
        folder = fs::temp_directory_path() / ("payment-terms-" + std::to_string(::getpid()));
        fs::create_directories(folder);
    }
    void TearDown() override {
        // With an error code remove_all reports a failed deletion there instead of throwing, so
        // ModelDb::TearDown still runs.
        std::error_code ec;
        fs::remove_all(folder, ec);
        ModelDb::TearDown();
    }
    // Writes the bytes as they are and returns the full path. Binary mode matters to the template
    // tests, which depend on exact line ends and embedded zero bytes. The stream is a temporary,
    // so it is flushed and closed before the path is handed out.
    std::string file(const std::string& name, const std::string& bytes) {
        const fs::path p = folder / name;
        std::ofstream(p, std::ios::binary) << bytes;
        return p.string();
    }
    // Runs SQL directly on the SQLite handle. The assertion can stand here because the helper
    // returns void; when it fails it leaves only this helper, and the calling test goes on.
    void raw(const std::string& sql) {
        ASSERT_EQ(sqlite3_exec(db->nativeHandle(), sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    }
    // Renders a result as text for comparison: fields separated by one space, each row ended by a
    // line feed. A NULL comes out as empty text, so one row with a single NULL field gives "\n",
    // while no rows at all give "".
    std::string rows(const std::string& sql) {
        engine::RecordsetRef rs = db->GetRecordset(sql);
        std::string out;
        while (!rs->eof()) {
            for (int i = 0; i < rs->fieldCount(); ++i) out += (i ? " " : "") + engine::textOf(rs->value(i));
            out += "\n";
            rs->MoveNext();
        }
        db->Dispose(rs);
        return out;
    }
    fs::path folder;
};

// ---- Term choice ---------------------------------------------------------------------------

TEST(PaymentTermChoice, TheLegendBelongsToCustomerInvoicesOfCountry412) {
    struct Case {
        std::int32_t country, recipient, type, instalments;
        const char* legend;  // nullptr: untouched
    };
    // The first four rows fix the boundary: 0 and 1 instalments are a single payment, 2 is the
    // first count paid in parts. The last three each change one input of the 412/1/5/2 row
    // (country, recipient, then type), so each condition is shown to be needed by itself.
    const Case cases[] = {
        {412, 1, 5, 0, "PAGO EN UNA SOLA EXHIBICION"},
        {412, 1, 5, 1, "PAGO EN UNA SOLA EXHIBICION"},
        {412, 1, 5, 2, "LA CONTRAPRESTACIÓN SE HACE EN PARCIALIDADES"},
        {412, 1, 5, 12, "LA CONTRAPRESTACIÓN SE HACE EN PARCIALIDADES"},
        {840, 1, 5, 2, nullptr},
        {412, 2, 5, 2, nullptr},
        {412, 1, 2, 2, nullptr},
    };
    for (const Case& c : cases) {
        const auto legend = editor::paymentTermLegend(c.country, c.recipient, c.type, c.instalments);
        SCOPED_TRACE(std::to_string(c.country) + "/" + std::to_string(c.recipient) + "/" + std::to_string(c.type));
        // An empty optional compares unequal to a string, so the first branch also fails when no
        // legend is returned.
        if (c.legend)
            EXPECT_EQ(legend, std::string(c.legend));
        else
            EXPECT_FALSE(legend.has_value());
    }
    // These texts differ from those of paymentTermLegend; the single-payment one has an accent
    // here and none there. The comparison is byte for byte, so the two sets can't be swapped.
    EXPECT_EQ(editor::partialitiesLegend(true), "PAGO EN PARCIALIDADES");
    EXPECT_EQ(editor::partialitiesLegend(false), "PAGO EN UNA SOLA EXHIBICIÓN");
}

TEST(PaymentTermChoice, TheInterestDescriptionWritesTheRateWithTheUsersSeparator) {
    EXPECT_EQ(editor::interestDescription(3, '.'), "Intereses 3% por financiamiento ");
    EXPECT_EQ(editor::interestDescription(1.5, '.'), "Intereses 1.5% por financiamiento ");
    EXPECT_EQ(editor::interestDescription(1.5, ','), "Intereses 1,5% por financiamiento ");
    // As a double, 0.1 + 0.2 is slightly more than 0.3. The expected text shows that the rate is
    // rounded before it is written, so such residue never reaches the invoice line.
    EXPECT_EQ(editor::interestDescription(0.1 + 0.2, '.'), "Intereses 0.3% por financiamiento ");
    // A large rate gets neither thousands separators nor an exponent; only the decimal separator
    // follows the user.
    EXPECT_EQ(editor::interestDescription(1234567.25, ','), "Intereses 1234567,25% por financiamiento ");
}

TEST_F(PaymentTermsDb, TheFirstInterestLineIsKeptAndANewOneIsAppendedOnlyWhenThereIsNone) {
    model::clsDocumentItems lines;
    std::string key = "IDNew";
    lines.Add(key)->ProductKey = "CEM-01";
    // The key is passed as a variable and set anew before each Add, so no line depends on what an
    // earlier call left in it.
    key = "IDNew";
    auto first = lines.Add(key);
    first->ProductKey = "interest";
    first->Description = "a mano";
    first->Quantity = 4;
    key = "IDNew";
    auto second = lines.Add(key);
    second->ProductKey = "Interest";
    second->Description = "segunda";

    // The interest line is recognised by its ProductKey in any case, here "interest". Only the
    // first match gets the new description; the second keeps its own, and no line is added.
    EXPECT_TRUE(editor::keepInterestLine(lines, 1.5, ','));
    EXPECT_EQ(lines.Count(), 3);
    EXPECT_EQ(first->Description, "Intereses 1,5% por financiamiento ");
    EXPECT_EQ(first->Quantity, 4);  // the user's quantity stays
    EXPECT_EQ(second->Description, "segunda");

    // A rate of 0 touches nothing.
    EXPECT_FALSE(editor::keepInterestLine(lines, 0, '.'));
    EXPECT_EQ(first->Description, "Intereses 1,5% por financiamiento ");

    model::clsDocumentItems none;
    key = "IDNew";
    none.Add(key)->ProductKey = "CEM-01";
    EXPECT_TRUE(editor::keepInterestLine(none, 3, '.'));
    ASSERT_EQ(none.Count(), 2);
    // The position counts from 1, so 2 is the line just appended after CEM-01.
    const auto added = none.Item(rt::Variant(2));
    EXPECT_EQ(added->ProductKey, "INTEREST");
    EXPECT_EQ(added->Quantity, 1);
    EXPECT_EQ(added->UnitPrice, 0);  // no step prices it
    EXPECT_EQ(added->Description, "Intereses 3% por financiamiento ");
}

TEST_F(PaymentTermsDb, TheConditionsLegendAndTheTermsRateComeFromTheirCatalogues) {
    // Row 3 belongs to another group and has a text of its own, so the empty result for 3 below
    // proves that the lookup filters by group and not by ItemData alone. Row 2 covers a condition
    // whose legend is NULL.
    exec(
        "INSERT INTO engRefCombo (CboGroupName, ItemData, ItemValue, Custom1) VALUES "
        "('PaymentCondition', 1, 'PUE', 'PAGO EN UNA SOLA EXHIBICION'), ('PaymentCondition', 2, 'PPD', NULL), "
        "('Otra', 3, 'X', 'no')");
    exec("UPDATE engPaymentTerm SET InterestPerc = 1.5 WHERE PaymentTermID = 5");
    // A NULL rate and an unknown term such as 99 both read as 0, the rate for which
    // keepInterestLine does nothing.
    exec("UPDATE engPaymentTerm SET InterestPerc = NULL WHERE PaymentTermID = 4");
    EXPECT_EQ(editor::paymentConditionLegend(*db, 1), "PAGO EN UNA SOLA EXHIBICION");
    EXPECT_EQ(editor::paymentConditionLegend(*db, 2), "");
    EXPECT_EQ(editor::paymentConditionLegend(*db, 3), "");
    EXPECT_EQ(editor::paymentTermInterest(*db, 5), 1.5);
    EXPECT_EQ(editor::paymentTermInterest(*db, 4), 0);
    EXPECT_EQ(editor::paymentTermInterest(*db, 99), 0);
}

TEST_F(PaymentTermsDb, TheMailIsOfferedForAStoredTermWithAnOrdinaryTemplateFile) {
    const std::string ordinary = file("contrato.htm", "<p>[Total]</p>");
    // Same content as the ordinary file, so the leading dot alone accounts for the refusal. The
    // other refusals come from a term that isn't positive, an empty path, a directory and a file
    // that doesn't exist.
    const std::string hidden = file(".contrato.htm", "<p>[Total]</p>");
    EXPECT_TRUE(editor::sendContractPaymentTerm(3, ordinary));
    EXPECT_FALSE(editor::sendContractPaymentTerm(0, ordinary));
    EXPECT_FALSE(editor::sendContractPaymentTerm(-1, ordinary));
    EXPECT_FALSE(editor::sendContractPaymentTerm(3, ""));
    EXPECT_FALSE(editor::sendContractPaymentTerm(3, hidden));
    EXPECT_FALSE(editor::sendContractPaymentTerm(3, folder.string()));
    EXPECT_FALSE(editor::sendContractPaymentTerm(3, (folder / "falta.htm").string()));
}

// ---- The agenda's save step ------------------------------------------------------------------

TEST_F(PaymentTermsDb, TheAgendaIsSavedOnlyWhenTheDocumentOrTheAgendaChanged) {
    // The stored agenda of document 42: 30 days for 1000 on 2 March.
    finance::clsDocumentPaymentAgendas stored;
    stored.CalculatePaymentAgenda(rt::Variant("2026-03-02"), 1000, 3);
    stored.Save(42);
    const std::string before =
        rows("SELECT DocumentPaymentAgendaID, DatePayment, Total, DeletedOn FROM docDocumentPaymentAgenda");

    struct Case {
        const char* name;
        double total;
        std::int32_t term;
        const char* date;
        const char* live;  // live rows after the save
    };
    // A null live means that the stored rows must stay exactly as loaded. The other dates follow
    // from the term: 2 March plus 30 days is 1 April, term 2 gives 17 March, 15 days on, and 9
    // March plus 30 days is 8 April.
    const Case cases[] = {
        {"unchanged", 1000, 3, "2026-03-02", nullptr},
        {"a line added: recalculated from the document date", 1160, 3, "2026-03-02", "2026-04-01 1160\n"},
        {"another term", 1000, 2, "2026-03-02", "2026-03-17 1000\n"},
        {"another date", 1000, 3, "2026-03-09", "2026-04-08 1000\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A real delete, which also clears the rows that the previous case only marked as deleted.
        // Without it the count of one deleted row at the end of the loop would grow from case to
        // case.
        exec("DELETE FROM docDocumentPaymentAgenda");
        // The rows were removed by SQL without the collection knowing, so it is marked as changed
        // by hand before it is saved again.
        stored.Dirty = true;
        stored.Save(42);  // the stored rows again, as loaded
        finance::clsDocumentPaymentAgendas agenda;
        // The agenda carries the date, total and term it was calculated from, and the facts carry
        // those of the document being saved. Each case after the first differs in exactly one of
        // the three, and that difference alone must bring about the recalculation.
        agenda.DateDocument = rt::Variant("2026-03-02");
        agenda.Total = 1000;
        agenda.PaymentTermID = 3;
        agenda.Load(42);
        // The ids are part of the snapshot, so deleting the rows and inserting equal ones would
        // also count as a change.
        const std::string loaded = rows("SELECT DocumentPaymentAgendaID, DeletedOn FROM docDocumentPaymentAgenda");
        editor::PaymentAgendaSaveFacts facts;
        facts.DateDocument = rt::Variant(c.date);
        facts.Total = c.total;
        facts.PaymentTermID = c.term;
        facts.DocumentID = 42;
        editor::SavePaymentAgenda(agenda, facts, {});
        if (!c.live) {
            EXPECT_EQ(rows("SELECT DocumentPaymentAgendaID, DeletedOn FROM docDocumentPaymentAgenda"), loaded);
        } else {
            EXPECT_EQ(
                rows("SELECT substr(DatePayment, 1, 10), Total FROM docDocumentPaymentAgenda WHERE DeletedOn Is Null"),
                c.live);
            // Recalculating doesn't erase the old instalment: it stays in the table with DeletedOn
            // set, beside the new live row.
            EXPECT_EQ(rt::CLng(scalar("SELECT COUNT(*) FROM docDocumentPaymentAgenda WHERE DeletedOn Is Not Null")), 1);
        }
    }
    // Makes sure that the first Save wrote rows, since the unchanged case would also pass on an
    // empty table.
    EXPECT_FALSE(before.empty());
}

TEST_F(PaymentTermsDb, AHandMadeAgendaKeepsItsRowsAfterTheTotalChangedAndWarns) {
    finance::clsDocumentPaymentAgendas agenda;
    for (const auto& [date, amount] : {std::pair{"2026-03-10", 600.0}, std::pair{"2026-05-10", 400.0}}) {
        std::string key = "IDNew";
        auto row = agenda.Add(key);
        row->DatePayment = rt::Variant(date);
        row->Amount = row->Total = amount;
        // Percent of the agenda's 1000: 600 / 10 gives 60 and 400 / 10 gives 40.
        row->TotalPerc = amount / 10;
    }
    agenda.Dirty = true;
    agenda.Total = 1000;
    agenda.PaymentTermID = 3;
    std::vector<std::string> warnings;
    editor::PaymentAgendaSaveFacts facts;
    facts.DateDocument = rt::Variant("2026-03-02");
    facts.Total = 1160;  // a line was added after the agenda was typed
    // Total and term both differ from the agenda's here, which for an ordinary term would mean a
    // recalculation. This term keeps the typed rows, and the difference in totals is only
    // reported.
    facts.PaymentTermID = editor::kHandMadePaymentTerm;
    facts.DocumentID = 42;
    editor::SavePaymentAgenda(agenda, facts, [&](const std::string& w) { warnings.push_back(w); });
    EXPECT_EQ(rows("SELECT substr(DatePayment, 1, 10), Total FROM docDocumentPaymentAgenda WHERE DeletedOn Is Null "
                   "ORDER BY DatePayment"),
              "2026-03-10 600\n2026-05-10 400\n");
    ASSERT_EQ(warnings.size(), 1u);
    // The warning has to name both sums, the agenda's 1,000.00 and the document's 1,160.00, so
    // that the user can see the gap.
    EXPECT_NE(warnings[0].find("1,000.00"), std::string::npos);
    EXPECT_NE(warnings[0].find("1,160.00"), std::string::npos);

    // Within a cent: stored without a word.
    warnings.clear();
    facts.Total = 1000.004;
    editor::SavePaymentAgenda(agenda, facts, [&](const std::string& w) { warnings.push_back(w); });
    EXPECT_TRUE(warnings.empty());
    // The same collection was saved twice, and there are still two live rows: the second save adds
    // no copies.
    EXPECT_EQ(rt::CLng(scalar("SELECT COUNT(*) FROM docDocumentPaymentAgenda WHERE DeletedOn Is Null")), 2);
}

TEST_F(PaymentTermsDb, ANewDocumentSavesOneInstalmentForTermZero) {
    exec("INSERT INTO docDocument (DocumentID, ModuleID, DateDocument, Total) VALUES (43, 21, '2026-03-05', 250)");
    finance::clsDocumentPaymentAgendas agenda;  // a new document's: never calculated
    agenda.DateDocument = rt::Variant("2026-03-05");
    editor::PaymentAgendaSaveFacts facts;
    facts.DateDocument = rt::Variant("2026-03-05");
    facts.Total = 250;
    // Term 0 yields a single instalment for the full total, due on the document date, with 100
    // percent and partiality number 1. The agenda's own Total and PaymentTermID are left at their
    // defaults, as nothing was calculated before.
    facts.PaymentTermID = 0;
    facts.DocumentID = 43;
    editor::SavePaymentAgenda(agenda, facts, {});
    EXPECT_EQ(
        rows("SELECT substr(DatePayment, 1, 10), TotalPerc, Total, PartialityNumber FROM docDocumentPaymentAgenda "
             "WHERE DocumentID = 43"),
        "2026-03-05 100 250 1\n");
}

TEST_F(PaymentTermsDb, AFailingAgendaSaveRaisesToTheSaveAndLeavesNothing) {
    // Makes every insert into the agenda table abort, so the failure comes from the database in
    // the middle of the save.
    raw("CREATE TRIGGER refuse_agenda BEFORE INSERT ON docDocumentPaymentAgenda BEGIN SELECT RAISE(ABORT, 'agenda "
        "rechazada'); END");
    finance::clsDocumentPaymentAgendas agenda;
    editor::PaymentAgendaSaveFacts facts;
    facts.DateDocument = rt::Variant("2026-03-02");
    facts.Total = 1000;
    facts.PaymentTermID = 3;
    facts.DocumentID = 42;
    {
        // Nothing commits this transaction, so leaving the block rolls it back. The title written
        // just before the agenda is the witness: it must be gone afterwards, which holds only if
        // the agenda error isn't swallowed and both writes share the transaction.
        engine::Transaction save(*db);
        exec("UPDATE docDocument SET Title = 'guardado' WHERE DocumentID = 42");
        EXPECT_THROW(editor::SavePaymentAgenda(agenda, facts, {}), std::exception);
    }
    EXPECT_EQ(rows("SELECT Title FROM docDocument WHERE DocumentID = 42"), "\n");
    EXPECT_EQ(rt::CLng(scalar("SELECT COUNT(*) FROM docDocumentPaymentAgenda")), 0);
}

// ---- The payment-calendar mail ------------------------------------------------------------------

class CalendarMailDb : public PaymentTermsDb {
protected:
    // The base SetUp must run first, because it creates the database, document 42 and the folder
    // into which file() writes the template.
    void SetUp() override {
        PaymentTermsDb::SetUp();
        // One instalment of document 42 lacks a reference and one has its own. The row of document
        // 43 lacks one as well and must stay that way, which shows that only the mailed document
        // is filled in.
        exec(
            "INSERT INTO docDocumentPaymentAgenda (DocumentID, DatePayment, Total, Reference) VALUES "
            "(42, '2026-04-01', 500, NULL), (42, '2026-05-01', 500, 'R-7'), (43, '2026-04-01', 80, NULL)");
        exec(
            "INSERT INTO docDocumentPaymentAgenda (DocumentID, DatePayment, Total, DeletedOn) VALUES "
            "(42, '2026-03-01', 1000, '2026-03-02')");
        // Of the type 1 channels the main one becomes the recipient and the other the copy; the
        // type 2 value must appear in neither.
        exec(
            "INSERT INTO orgCommunicationChannel (BusinessEntityID, ChannelTypeID, ChannelValue, IsMainChannel) VALUES "
            "(10, 1, 'pagos@cliente.mx', -1), (10, 1, 'conta@cliente.mx', 0), (10, 2, '555-1234', 0)");
        // The template marks its repeated block with detail0 and {Reference}, while merge() looks
        // for DETAIL and [Reference]. The sender has to convert them before the second merge,
        // otherwise merge() finds no block and returns the text unchanged.
        setTemplate(file("contrato.htm",
                         "<h1>Contrato [DocumentNumber]</h1>\n<!--detail0--><p>{Reference}</p><!--/detail0-->\r\n"));
        facts.DocumentID = 42;
        facts.TermSelected = true;
        facts.PaymentTermID = 3;
        facts.BusinessEntityID = 10;
        facts.Subject = "Contrato de pagos";
    }
    void setTemplate(const std::string& path) {
        exec("UPDATE engPaymentTerm SET HTMLFile = ? WHERE PaymentTermID = 3", {rt::Variant(path)});
    }
    // The report component stood in by its plain merge: the SQL recorded, the first row's
    // DocumentNumber and each row's Reference filled.
    std::string merge(const std::string& sql, const std::string& html) {
        // Recorded in call order, so a test can check that the document's view is merged before
        // its calendar.
        merged.push_back(sql);
        std::string out = html;
        // Replaces every occurrence, searching from the start each time. The value must not
        // contain the field name itself, or the loop would never end.
        auto fill = [&](const std::string& field, const std::string& value) {
            for (std::size_t p; (p = out.find(field)) != std::string::npos;) out.replace(p, field.size(), value);
        };
        if (sql.find("vwQTVDocPaymentInfo") != std::string::npos) {
            fill("[DocumentNumber]", "F-42");
        } else {
            const std::size_t open = out.find("<!--DETAIL-->"), close = out.find("<!--/DETAIL-->");
            if (open == std::string::npos || close == std::string::npos) return out;
            // 13 is the length of the opening marker and 14, used below, that of the closing one.
            // Both markers are cut out, and the block between them is repeated once for each row.
            const std::string block = out.substr(open + 13, close - open - 13);
            std::string body;
            // The view is read at the moment of the merge. References therefore have to be stored
            // before the sender asks for it, or the instalment without one would show up empty in
            // the mail.
            for (const std::string& ref :
                 rowsOf("SELECT Reference FROM vwQTVDocPaymentCalendarInfo WHERE DocumentID=42")) {
                std::string b = block;
                // 11 is the length of "[Reference]". If the block doesn't contain it, replace
                // throws and the test fails instead of sending an unfilled block.
                b.replace(b.find("[Reference]"), 11, ref);
                body += b;
            }
            out = out.substr(0, open) + body + out.substr(close + 14);
        }
        return out;
    }
    // Returns the first field of each row, and disposes of the recordset before the caller uses
    // the values.
    std::vector<std::string> rowsOf(const std::string& sql) {
        std::vector<std::string> out;
        engine::RecordsetRef rs = db->GetRecordset(sql);
        for (; !rs->eof(); rs->MoveNext()) out.push_back(engine::textOf(rs->value(0)));
        db->Dispose(rs);
        return out;
    }
    // Runs the real sender with merge() in place of the report component and a list in place of
    // the compose window. It returns true when a mail was built, and tests change facts beforehand
    // to set up their case.
    bool send() {
        return editor::SendDocumentPaymentCalendar(
            *db, facts, [this](const std::string& sql, const std::string& html) { return merge(sql, html); },
            [this](const editor::PaymentCalendarDraft& d) { drafts.push_back(d); });
    }
    // The stored flag as a number: -1 once the calendar was mailed, 0 before.
    int sent() { return rt::CLng(scalar("SELECT PaymentTermSent FROM docDocument WHERE DocumentID = 42")); }

    editor::PaymentCalendarFacts facts;
    std::vector<std::string> merged;
    std::vector<editor::PaymentCalendarDraft> drafts;
};

TEST_F(CalendarMailDb, TheMailCarriesTheMergedCalendarToTheParty) {
    EXPECT_TRUE(send());
    ASSERT_EQ(drafts.size(), 1u);
    EXPECT_EQ(drafts[0].Subject, "Contrato de pagos");
    EXPECT_EQ(drafts[0].To, "pagos@cliente.mx");
    EXPECT_EQ(drafts[0].Cc, "conta@cliente.mx");
    // Document id 42 padded to seven digits fills the missing reference, and R-7 is kept. The
    // deleted instalment doesn't appear, and the template's line breaks are gone.
    EXPECT_EQ(drafts[0].Html, "<h1>Contrato F-42</h1><p>0000042</p><p>R-7</p>");
    EXPECT_EQ(merged, (std::vector<std::string>{"SELECT * FROM vwQTVDocPaymentInfo WHERE DocumentID=42",
                                                "SELECT * FROM vwQTVDocPaymentCalendarInfo WHERE DocumentID=42"}));
    EXPECT_EQ(sent(), -1);
    // References only where a stored row of the document had none, the deleted one included.
    EXPECT_EQ(rows("SELECT DocumentID, Reference FROM docDocumentPaymentAgenda ORDER BY DocumentPaymentAgendaID"),
              "42 0000042\n42 R-7\n43 \n42 0000042\n");
}

TEST_F(CalendarMailDb, NothingHappensForAMailedDocumentATermWithoutTemplateOrNoTerm) {
    exec("UPDATE docDocument SET PaymentTermSent = -1 WHERE DocumentID = 42");
    EXPECT_FALSE(send());
    // Forcing overrides only the mark that the mail was already sent. It stays on for the rest of
    // the test, so the later refusals show that it doesn't replace a missing template or term.
    facts.ForceSendMain = true;
    EXPECT_TRUE(send());  // forced: built again
    EXPECT_EQ(drafts.size(), 1u);

    exec("UPDATE docDocument SET PaymentTermSent = 0 WHERE DocumentID = 42");
    setTemplate("");
    EXPECT_FALSE(send());
    facts.TermSelected = false;
    EXPECT_FALSE(send());
    EXPECT_EQ(drafts.size(), 1u);
    EXPECT_EQ(sent(), 0);
}

TEST_F(CalendarMailDb, APartyWithoutAddressesGetsAMailWithoutRecipients) {
    // No channels are inserted for this entity, yet the mail is still composed, with both address
    // fields empty for the user to fill in.
    facts.BusinessEntityID = 11;
    EXPECT_TRUE(send());
    ASSERT_EQ(drafts.size(), 1u);
    EXPECT_EQ(drafts[0].To, "");
    EXPECT_EQ(drafts[0].Cc, "");
}

TEST_F(CalendarMailDb, ATemplateThatIsNoTextFailsBeforeTheMailAndLeavesTheFlag) {
    std::string png = "\x89PNG\r\n\x1a\n";
    // The explicit length is needed because these bytes begin with zero; built from the bare
    // literal, the string would be empty.
    png += std::string("\0\0\0\rIHDR\0\0\0\x01", 13);
    std::string binary(10u * 1024u * 1024u, '\0');
    // 131 is odd, so the low byte runs through all 256 values before it repeats: 0, 131, 6, 137
    // and so on. Zero bytes and control characters thus occur throughout the file.
    for (std::size_t i = 0; i < binary.size(); ++i) binary[i] = static_cast<char>((i * 131) & 0xFF);
    struct Case {
        const char* name;
        std::string path;
        std::int32_t error;
    };
    // A file that can't be found raises 53; one that is found but holds no usable text raises 5.
    // White space alone counts as empty.
    const Case cases[] = {
        {"missing", (folder / "falta.htm").string(), 53},
        {"empty", file("vacio.htm", " \r\n"), 5},
        {"a PNG renamed .htm", file("imagen.htm", png), 5},
        {"10 MB of binary data", file("grande.htm", binary), 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setTemplate(c.path);
        EXPECT_EQ(errorOf([&] { send(); }), c.error);
        EXPECT_TRUE(drafts.empty());
        // The flag must stay 0 after a failure, or the next attempt would be refused as already
        // mailed.
        EXPECT_EQ(sent(), 0);
    }
}

TEST(PaymentCalendar, ReferencesArePaddedToSevenDigits) {
    EXPECT_EQ(editor::paymentReference(42), "0000042");
    EXPECT_EQ(editor::paymentReference(1234567), "1234567");
    // Eight digits don't fit the reference. The number is refused with error 5 instead of being
    // cut, since a shortened one could equal another document's reference.
    EXPECT_EQ(errorOf([] { editor::paymentReference(12345678); }), 5);
}

TEST(PaymentCalendar, GetStringTagFindsTagsInAnyCase) {
    struct Case {
        const char* html;
        const char* start;
        const char* stop;
        const char* result;
    };
    // Only the first pair of tags counts. A missing tag gives an empty result, just as an empty
    // element does, so a caller can't tell the two apart.
    const Case cases[] = {
        {"<html><TITLE>Contrato</title></html>", "<title>", "</TITLE>", "Contrato"},
        {"<b>uno</b><b>dos</b>", "<b>", "</b>", "uno"},
        {"<title>sin cierre", "<title>", "</title>", ""},
        {"sin apertura</title>", "<title>", "</title>", ""},
        {"</x><x>", "<x>", "</x>", ""},  // the stop tag comes first
        {"<x></x>", "<X>", "</X>", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(editor::GetStringTag(c.html, c.start, c.stop), c.result) << c.html;
}

TEST_F(PaymentTermsDb, TheTemplatesLinesAreJoinedAndWindows1252IsRead) {
    // The UTF-8 byte order mark is dropped, and both kinds of line end are removed without leaving
    // a space in their place.
    EXPECT_EQ(editor::readPaymentTermTemplate(file("a.htm", "\xEF\xBB\xBF<p>\r\nuno</p>\n<p>dos</p>\n")),
              "<p>uno</p><p>dos</p>");
    // The byte ED followed by a plain letter isn't valid UTF-8, so the file is read as
    // Windows-1252, where ED is í. The literal is split because the following "a" is a hex digit
    // and would otherwise be taken into the escape.
    EXPECT_EQ(editor::readPaymentTermTemplate(file("b.htm",
                                                   "<p>Bah\xED"
                                                   "a</p>")),
              "<p>Bahía</p>");
}

// ---- Payment on save -------------------------------------------------------------------------

class PaymentOnSaveDb : public PaymentTermsDb {
protected:
    // Adds a line whose total is before tax, with the rate as a fraction: 0.16 is 16 percent. The
    // fixed expense type, comment and business flag are there for the recorder to check that they
    // reach the payment.
    void line(std::int32_t id, double total, double tax) {
        std::string key = "ID" + std::to_string(id);
        auto l = lines.Add(key);
        l->DocumentItemID = id;
        l->Total = total;
        l->TaxPerc = tax;
        l->ExpenseTypeID = 9;
        l->Comments = "gasolina";
        l->DeductiblePerc = 1;
        l->IsBusinessOperation = true;
    }
    // Runs the save step with a service that writes its calls into one string, each payment as
    // document:line/part=amount x coefficient, and at the end "keep" with the payments to retain.
    // One comparison thus covers amounts, sign and order of calls.
    std::string run(const editor::PaymentOnSaveFacts& facts) {
        struct Recorder final : editor::PaymentOnSaveService {
            std::string out;
            void AffectPayment(std::int32_t doc, const editor::LinePayment& p) override {
                out += std::to_string(doc) + ":" + std::to_string(p.DocumentItemID) + "/" +
                       std::to_string(p.PartialityNumber) + "=" + rt::CStr(rt::Variant(p.Amount)) + "x" +
                       std::to_string(p.DebitCreditCoef) + " ";
                EXPECT_EQ(p.ExpenseTypeID, 9);
                EXPECT_EQ(p.Comments, "gasolina");
                EXPECT_TRUE(p.IsBusinessOperation);
            }
            void RemoveOtherPayments(std::int32_t, const std::vector<editor::PaymentKey>& keys) override {
                out += "keep";
                for (const auto& [item, part] : keys) out += " " + std::to_string(item) + "/" + std::to_string(part);
            }
        } recorder;
        editor::AffectPaymentOnSave(*db, facts, lines, &recorder);
        return recorder.out;
    }
    editor::PaymentOnSaveFacts facts(std::int32_t payment, std::int32_t affectation, std::int32_t totals,
                                     std::int32_t type) {
        editor::PaymentOnSaveFacts f;
        f.Payment = payment;
        f.FinancialAffectation = affectation;
        f.Totals = totals;
        f.DocumentTypeID = type;
        f.DocumentID = 42;
        return f;
    }
    double paid() { return rt::CDbl(scalar("SELECT TotalPaid FROM docDocument WHERE DocumentID = 42")); }
    model::clsDocumentItems lines;
};

TEST_F(PaymentOnSaveDb, OnlyModulesPaidInTheActRecordOperations) {
    struct Case {
        const char* name;
        std::int32_t payment, affectation, totals, type;
        std::vector<std::pair<double, double>> lines;  // total, tax
        const char* calls;
        double paid;
    };
    // An empty string means that the service isn't called at all. Types 35 and 29 record tax as
    // part 2, where 33.333 at 0.16 is 5.33328 and becomes 5.33; type 26 records 100 with its tax
    // as a single 116. The coefficient is the FinancialAffectation. TotalPaid becomes the
    // document's 1000, whatever the lines add up to, and even without lines the cleanup still
    // runs.
    const Case cases[] = {
        {"Payment 1", 1, -1, 1, 35, {{100, 0.16}}, "", 0},
        {"FinancialAffectation 0", 0, 0, 1, 35, {{100, 0.16}}, "", 0},
        {"Totals 2", 0, -1, 2, 35, {{100, 0.16}}, "", 0},
        {"type 35: amount and tax", 0, -1, 1, 35, {{100, 0.16}}, "42:1/1=100x-1 42:1/2=16x-1 keep 1/1 1/2", 1000},
        {"type 29 at rate 0: one", 0, 1, 1, 29, {{100, 0}}, "42:1/1=100x1 keep 1/1", 1000},
        {"type 29: the tax to the cent",
         0,
         1,
         1,
         29,
         {{33.333, 0.16}},
         "42:1/1=33.333x1 42:1/2=5.33x1 keep 1/1 1/2",
         1000},
        {"another type: with tax", 0, -1, 1, 26, {{100, 0.16}}, "42:1/1=116x-1 keep 1/1", 1000},
        {"a line of 0 skipped", 0, -1, 1, 26, {{0, 0.16}, {50, 0}}, "42:2/1=50x-1 keep 2/1", 1000},
        {"no lines", 0, -1, 1, 26, {}, "keep", 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec("UPDATE docDocument SET TotalPaid = 0 WHERE DocumentID = 42");
        // The lines belong to the fixture and would pile up across cases. Ids start at 1 again in
        // each case, so the skipped zero line is 1 and the recorded one 2.
        lines.Clear();
        std::int32_t id = 0;
        for (const auto& [total, tax] : c.lines) line(++id, total, tax);
        EXPECT_EQ(run(facts(c.payment, c.affectation, c.totals, c.type)), c.calls);
        EXPECT_EQ(paid(), c.paid);
    }
}

TEST_F(PaymentOnSaveDb, AFailingPaymentRollsTheSaveBack) {
    line(1, 100, 0.16);
    line(2, 200, 0.16);
    struct Failing final : editor::PaymentOnSaveService {
        engine::DataLayer& db;
        int calls = 0;
        explicit Failing(engine::DataLayer& data) : db(data) {}
        // Writes a real row before it fails on the second line, so that both inserts are in the
        // database when the error is raised and the rollback has something to undo.
        void AffectPayment(std::int32_t, const editor::LinePayment& p) override {
            ++calls;
            db.ExecuteNonQuery(
                "INSERT INTO docFinancialOperation (DocumentID, DocumentItemID, Amount) VALUES (42, ?, ?)",
                {rt::Variant(p.DocumentItemID), rt::Variant(p.Amount)});
            if (p.DocumentItemID == 2) throw rt::Error(5, "cuenta bancaria cerrada");
        }
        void RemoveOtherPayments(std::int32_t, const std::vector<editor::PaymentKey>&) override {}
    } payments(*db);
    int& calls = payments.calls;
    {
        // The error is caught inside the block, and leaving the block without a commit undoes both
        // operations.
        engine::Transaction save(*db);
        EXPECT_EQ(errorOf([&] { editor::AffectPaymentOnSave(*db, facts(0, -1, 1, 26), lines, &payments); }), 5);
    }
    // Type 26 makes one payment for each line, so two calls show that the failure came after the
    // first payment had been written.
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(rt::CLng(scalar("SELECT COUNT(*) FROM docFinancialOperation")), 0);
    EXPECT_EQ(paid(), 0);
    // Without the expense documents' AffectPayment nothing is marked paid either.
    EXPECT_EQ(errorOf([&] { editor::AffectPaymentOnSave(*db, facts(0, -1, 1, 26), lines, {}); }), 5);
    EXPECT_EQ(paid(), 0);
}

// Both conditions are needed: the types without the box are no refund, nor is another type, such
// as 5, with the box ticked.
TEST(PaymentOnSave, RefundIsTypes26And33WithTheBoxTicked) {
    EXPECT_TRUE(editor::Refund(26, true));
    EXPECT_TRUE(editor::Refund(33, true));
    EXPECT_FALSE(editor::Refund(26, false));
    EXPECT_FALSE(editor::Refund(33, false));
    EXPECT_FALSE(editor::Refund(5, true));
}

}  // namespace
