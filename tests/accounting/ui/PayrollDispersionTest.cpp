// The payroll dispersion over a small database: the selection's refusals before the dialog, one
// dispersion document per intermediary and reference growing with later runs (lines numbered
// after the live ones, totals over every live line), deleted receipts and deleted dispersions,
// a cancelled dialog, a missing module and a failing line leaving nothing written, and the
// command run as the host runs it.
#include <gtest/gtest.h>

#include "accounting/ExpenseFixture.h"
#include "accounting/PayrollDispersion.h"
#include "host/DocumentWindowService.h"
#include "host/ModuleState.h"
#include "host/ToolRegistry.h"
#include "support/ServiceStandIns.h"
#include "support/VersionMoves.h"

namespace {

using accounting::DispersionChoice;
using accounting::PayrollDispersion;

// Runs the payroll dispersion command over nine stored receipts and checks the documents it writes
// as text. The command first checks the selection, then asks for the intermediary and reference
// through a callback, and then writes one line per receipt into the live dispersion with that
// pair, making it if there is none. The fixture answers the callback, counts how often it is asked
// and records the windows opened in place of real ones. Module state is shared by the whole
// program, so the tests set and reset what they use of it.
constexpr std::int32_t kUno = 500;  // intermediary "Dispersora Uno"
constexpr std::int32_t kDos = 501;  // intermediary "Dispersora Dos"
// The module stored on a written dispersion and current when its window opens.
constexpr std::int32_t kDispersionModule = 45;

class PayrollDispersionRun : public ExpenseDb {
protected:
    void SetUp() override {
        ExpenseDb::SetUp();
        document::moduleState().EngineObject = rt::Variant(rt::ObjectRef(eng));
        document::moduleState().MustRefreshList = 0;
        // Replaces the window service with a recorder. Each opening adds "module:document:tab " to
        // opened, so the test sees which module was current at that moment.
        windows_ = std::make_unique<document::ScopedService<document::DocumentWindowService>>(
            std::make_shared<testsupport::OpenFormFn>(
                [this](document::clsMain&, std::int32_t ID, const rt::Variant& tab, bool, std::int32_t) {
                    opened += std::to_string(document::moduleState().ModuleID) + ":" + std::to_string(ID) + ":" +
                              engine::textOf(tab) + " ";
                    return rt::ObjectRef{};
                }));
        exec(
            "INSERT INTO orgContact (ContactID, FirstName, LastNameFather) VALUES (30, 'Ana', 'Ruiz'), (31, 'Luis', "
            "'Mora')");
        exec("INSERT INTO orgBusinessEntity (BusinessEntityID, OfficialName) VALUES (40, 'UNO'), (41, 'DOS')");
        exec(
            "INSERT INTO orgFinancialEntity (FinancialEntityID, FinancialEntityName, FinancialEntityTypeID, "
            "BusinessEntityID, FinancialBusinessEntityID, CurrencyID) VALUES (500, 'Dispersora Uno', 6, 1, 40, 3), "
            "(501, 'Dispersora Dos', 6, 1, 41, 3)");
        // Receipts 101 to 109 of the payroll receipts' module.
        const std::int32_t module = rt::CLng(
            scalar("SELECT ModuleID FROM vwQTVDocumentMainParameters WHERE DocumentTypeID=63 ORDER BY ModuleID"));
        // Receipt 101 + i takes the total at i, so 101 is 1000 and 109 is 200. The contacts
        // alternate, Ana Ruiz on the odd ids and Luis Mora on the even ones, which lets the line
        // descriptions be checked.
        const double totals[] = {1000, 2000.5, 1500, 700, 800, 600, 400, 300, 200};
        for (int i = 0; i < 9; ++i)
            exec(
                "INSERT INTO docDocument (DocumentID, ModuleID, DocumentTypeID, OwnedBusinessEntityID, ContactID, "
                "Total) VALUES (?, ?, 63, 1, ?, ?)",
                {L(101 + i), L(module), L(i % 2 ? 31 : 30), rt::Variant(totals[i])});
    }
    void TearDown() override {
        // The replacement ends before the base fixture is torn down, because its function writes
        // into this object.
        windows_.reset();
        ExpenseDb::TearDown();
    }

    // Runs the command; the dialog, when shown, answers `choice`.
    void run(const std::string& ids, const DispersionChoice& choice) {
        PayrollDispersion::DispersarNomina(ids, [&] {
            // Counts the times the dialog would have been shown. It stays at 0 when the selection
            // is refused first.
            ++asked;
            return choice;
        });
    }
    // Each live dispersion: "Title@intermediary Total/Balance/status: line=receipt/total ...".
    std::string dispersions() {
        std::string out;
        // Ordered by document and then by line number, so the text can be compared whole. Deleted
        // documents and lines are left out.
        auto docs = db->GetRecordset(
            "SELECT DocumentID, Title, FinancialEntityID, Total, Balance, StatusPaidID FROM docDocument WHERE "
            "DocumentTypeID=66 AND DeletedOn Is Null ORDER BY DocumentID");
        for (; !docs->eof(); docs->MoveNext()) {
            out += engine::textOf(docs->value(1)) + "@" + engine::textOf(docs->value(2)) + " " +
                   engine::textOf(docs->value(3)) + "/" + engine::textOf(docs->value(4)) + "/" +
                   engine::textOf(docs->value(5)) + ":";
            auto lines = db->GetRecordset(
                "SELECT LineNumber, SourceDocumentID, Total FROM docDocumentItem WHERE DocumentID=? AND DeletedOn Is "
                "Null ORDER BY LineNumber",
                {docs->value(0)});
            for (; !lines->eof(); lines->MoveNext())
                out += " " + engine::textOf(lines->value(0)) + "=" + engine::textOf(lines->value(1)) + "/" +
                       engine::textOf(lines->value(2));
            // Both recordsets are handed back by hand: the lines' once per document, the
            // documents' at the end.
            db->Dispose(lines);
            out += "\n";
        }
        db->Dispose(docs);
        return out;
    }

    std::unique_ptr<document::ScopedService<document::DocumentWindowService>> windows_;
    // The windows opened so far, as written by the recorder in SetUp. It grows until a test clears
    // it.
    std::string opened;
    int asked = 0;
};

TEST_F(PayrollDispersionRun, RunsGatherReceiptsByIntermediaryAndReference) {
    // The total is 1000 + 2000.5 + 1500 = 4500.5, all of it still in the balance. The lines follow
    // the receipt ids although the selection is typed as "103, 101,102".
    const std::string first = "Nómina 1@500 4500.5/4500.5/3: 1=101/1000 2=102/2000.5 3=103/1500\n";
    // The same document after 700 and 800 more: 4500.5 + 1500 = 6000.5, with the new lines
    // numbered 4 and 5.
    const std::string grown = "Nómina 1@500 6000.5/6000.5/3: 1=101/1000 2=102/2000.5 3=103/1500 4=104/700 5=105/800\n";
    struct Case {
        const char* name;
        const char* ids;
        DispersionChoice choice;
        // SQL run before the command, or an empty text for none.
        const char* setup;
        int asked;
        std::string message;  // "title|text", or "" for none
        // All live dispersions after the case, not just the one it touched, so an unwanted change
        // elsewhere shows too.
        std::string dispersions;
    };
    // The cases run in order on one database, and each expects what the earlier ones left. The
    // refused "104,102" must not take 104, which the next case still adds. Receipt 106 can be
    // gathered a second time at the end because the dispersion that held it has been deleted.
    const Case cases[] = {
        {"an empty selection",
         " , ",
         {false, kUno, "Nómina 1"},
         "",
         0,
         "Dispersar Nómina|Tiene que seleccionar por lo menos un recibo de nómina",
         ""},
        {"three receipts", "103, 101,102", {false, kUno, "Nómina 1"}, "", 1, "", first},
        {"a receipt already related",
         "104,102",
         {false, kUno, "Nómina 1"},
         "",
         0,
         "Validación|El comprobante con ID102 ya está relacionado con algún documento.",
         first},
        {"the same intermediary and reference again", "105,104", {false, kUno, "Nómina 1"}, "", 1, "", grown},
        {"another intermediary",
         "106",
         {false, kDos, "Nómina 1"},
         "",
         1,
         "",
         grown + "Nómina 1@501 600/600/3: 1=106/600\n"},
        {"every receipt deleted",
         "107",
         {false, kDos, "Nómina 1"},
         "UPDATE docDocument SET DeletedOn='2026-03-01 00:00:00' WHERE DocumentID=107",
         1,
         "",
         grown + "Nómina 1@501 600/600/3: 1=106/600\n"},
        {"a reference with an apostrophe",
         "108",
         {false, kUno, "Nómina d'Arce"},
         "",
         1,
         "",
         grown + "Nómina 1@501 600/600/3: 1=106/600\nNómina d'Arce@500 300/300/3: 1=108/300\n"},
        {"the dialog cancelled",
         "109",
         {true, kUno, "Otra"},
         "",
         1,
         "",
         grown + "Nómina 1@501 600/600/3: 1=106/600\nNómina d'Arce@500 300/300/3: 1=108/300\n"},
        {"a receipt whose dispersion was deleted",
         "106",
         {false, kUno, "Nómina 3"},
         "UPDATE docDocument SET DeletedOn='2026-03-01 00:00:00' WHERE DocumentTypeID=66 AND FinancialEntityID=501",
         1,
         "",
         grown + "Nómina d'Arce@500 300/300/3: 1=108/300\nNómina 3@500 600/600/3: 1=106/600\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Tests the first character, so cases with an empty setup run no statement.
        if (*c.setup) exec(c.setup);
        messages.clear();
        asked = 0;
        opened.clear();
        // Back to 0 so that the -1 expected below comes from this run and not from the case
        // before.
        document::moduleState().MustRefreshList = 0;
        run(c.ids, c.choice);
        EXPECT_EQ(asked, c.asked);
        if (c.message.empty()) {
            EXPECT_EQ(messages.count(), 0u) << messages.last().text;
        } else {
            ASSERT_EQ(messages.count(), 1u);
            EXPECT_EQ(messages.last().title + "|" + messages.last().text, c.message);
        }
        // Checked after refused and cancelled runs as well, where the text must be the same as in
        // the previous case.
        EXPECT_EQ(dispersions(), c.dispersions);
        // The host refreshes its list once the dialog was reached, cancelled or not.
        EXPECT_EQ(document::moduleState().MustRefreshList, c.asked ? -1 : 0);
        // A written dispersion opens in a window of its module.
        const bool written = c.asked && !c.choice.Cancelled;
        // Looks the document up by the same pair the command groups by. The values are bound, so
        // the apostrophe in "Nómina d'Arce" needs no escaping here.
        const std::string document = engine::textOf(scalar(
            "SELECT MAX(DocumentID) FROM docDocument WHERE DocumentTypeID=66 AND Title=? AND FinancialEntityID=?",
            {rt::Variant(c.choice.Referencia), L(c.choice.AcreedorFinancialEntityID)}));
        EXPECT_EQ(opened, written ? std::to_string(kDispersionModule) + ":" + document + ":1 " : "");
    }
    // The document's own columns, and each line named after the receipt's contact.
    EXPECT_EQ(
        engine::textOf(scalar("SELECT ModuleID || '|' || DocRecipientID || '|' || BusinessEntityID || '|' || "
                              "OwnedBusinessEntityID || '|' || CurrencyID || '|' || CAST(Rate AS INTEGER) || '|' || "
                              "CAST(TotalPaid AS INTEGER) "
                              "FROM docDocument WHERE DocumentTypeID=66 AND Title='Nómina 1' AND "
                              "FinancialEntityID=500")),
        "45|7|1|1|3|1|0");
    // Untaxed lines: the subtotal is the total, 1000 + 2000.50 + 1500 + 700 + 800.
    EXPECT_EQ(engine::textOf(scalar("SELECT SubTotal FROM docDocument WHERE DocumentTypeID=66 AND Title='Nómina 1' "
                                    "AND FinancialEntityID=500")),
              "6000.5");
    // The inner query sorts by line number before the names are joined. Receipts 101 to 105
    // alternate between the two contacts, hence three times Ana and twice Luis.
    EXPECT_EQ(engine::textOf(scalar("SELECT GROUP_CONCAT(Description, ',') FROM (SELECT i.Description FROM "
                                    "docDocumentItem i INNER JOIN docDocument d ON d.DocumentID=i.DocumentID WHERE "
                                    "d.Title='Nómina 1' AND d.FinancialEntityID=500 ORDER BY i.LineNumber)")),
              "Ana Ruiz,Luis Mora,Ana Ruiz,Luis Mora,Ana Ruiz");
}

// The failing case refuses receipt 103, the third line, when the document and the lines of 101 and
// 102 would already have been inserted. Finding no document and no line afterwards shows that the
// run is undone as a whole.
TEST_F(PayrollDispersionRun, NothingIsWrittenWithoutAModuleOrWhenALineFails) {
    struct Case {
        const char* name;
        const char* setup;
        std::string message;  // what the text holds
    };
    const Case cases[] = {
        {"no dispersion module",
         "UPDATE engModuleParameter SET Value='0' WHERE ParameterKey='DocumentTypeID' AND Value='66'",
         "No hay un módulo para la dispersión de nómina: no se generó el documento."},
        {"a line that fails",
         "CREATE TRIGGER refuseDispersionLine BEFORE INSERT ON docDocumentItem WHEN NEW.SourceDocumentID = 103 BEGIN "
         "SELECT RAISE(ABORT, 'línea rechazada'); END",
         "línea rechazada"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each setup breaks the database for its own case and is reversed at the end of the loop,
        // otherwise the next case would fail for the wrong reason.
        exec(c.setup);
        messages.clear();
        run("101,102,103", {false, kUno, "Nómina 1"});
        ASSERT_EQ(messages.count(), 1u);
        // Failures while writing carry the title of the generating step, unlike the refusals of a
        // selection.
        EXPECT_EQ(messages.last().title, "GenerarDispersionNomina");
        EXPECT_NE(messages.last().text.find(c.message), std::string::npos) << messages.last().text;
        EXPECT_EQ(dispersions(), "");
        EXPECT_EQ(count("docDocumentItem"), 0);
        // No window may open for a document that was not kept.
        EXPECT_EQ(opened, "");
        // IF EXISTS because this runs after both cases, and the first one never makes the trigger.
        exec("DROP TRIGGER IF EXISTS refuseDispersionLine");
        // Gives module 45 its document type back; without it the second case would stop at the
        // missing module and never reach the trigger.
        exec("UPDATE engModuleParameter SET Value='66' WHERE ParameterKey='DocumentTypeID' AND ModuleID=45");
    }
}

// A run writes its lines and totals under one move of the dispersion's version, whether it makes
// the dispersion or adds to it.
TEST_F(PayrollDispersionRun, EachRunMovesTheDispersionVersionOnce) {
    if (db->server()) GTEST_SKIP() << "counted by SQLite's temporary triggers";
    // The second case needs the first: its three receipts join the four already there, which makes
    // seven lines.
    const struct {
        const char* name;
        const char* ids;
        int lines;  // the dispersion's live lines after the run
    } cases[] = {{"four receipts, a new dispersion", "101,102,103,104", 4},
                 {"three more onto the same", "105,106,107", 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case and before the run, so the count covers that run alone.
        testsupport::VersionMoves moves(*db);
        run(c.ids, {false, kUno, "Nómina 1"});
        // Both cases use the same intermediary and reference, so there is a single dispersion and
        // the query needs no further condition.
        const std::int32_t id = rt::CLng(scalar("SELECT DocumentID FROM docDocument WHERE DocumentTypeID=66"));
        EXPECT_EQ(count("docDocumentItem", "DeletedOn Is Null AND DocumentID=" + std::to_string(id)), c.lines);
        // One move however many lines were written: four in the first run, three in the second.
        EXPECT_EQ(moves.of(id), 1);
        EXPECT_EQ(moves.holdsLeft(), 0);
    }
}

// Goes through the tool registry and the selection in module state, as the host does, and not
// through run(). No callback is given here, so the selection has to be refused before anything is
// asked.
TEST_F(PayrollDispersionRun, TheCommandRefusesASelectionThatIsNoListOfIdsBeforeTheDialog) {
    ASSERT_NE(document::commands::findTool("DispersarNomina"), nullptr);
    document::moduleState().AllIDs = "101,x";
    // The tool counts as run even though it refuses the selection; the refusal is told by the
    // message.
    EXPECT_TRUE(document::commands::runTool("DispersarNomina"));
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.last().title, "Dispersar Nómina");
    // The message quotes the piece that is no id, "x", and not the whole selection.
    EXPECT_NE(messages.last().text.find("\"x\""), std::string::npos) << messages.last().text;
    EXPECT_EQ(messages.unanswered(), 0u);
    EXPECT_EQ(count("docDocument", "DocumentTypeID=66"), 0);
    // The selection outlives the test, so it is cleared for the ones that follow.
    document::moduleState().AllIDs.clear();
}

}  // namespace
