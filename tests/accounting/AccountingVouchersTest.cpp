// The voucher commands over a small database: which vouchers the accounting library is asked to
// create, which the voucher library opens and in what order, the question above five vouchers,
// the refusals before anything is created, and the voucher-status table rebuilt from its view.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "accounting/AccountingVouchers.h"
#include "host/ModuleState.h"
#include "host/ToolRegistry.h"
#include "model/ModelFixture.h"
#include "platform/engine/Recordset.h"
#include "platform/modules/AccountingLibrary.h"
#include "platform/modules/VoucherLibrary.h"
#include "runtime/Convert.h"
#include "support/InstalledAreas.h"
#include "support/ScopedEnv.h"

#include <unistd.h>

namespace {

const auto* const vouchersInstalled =
    testsupport::installAreasBeforeTests([] { accounting::installAccountingVouchers(); });

// Joins recorded calls with "; " so that one comparison checks both content and order. Calls that
// start with the engine's prefix are left out unless skipEngine is false; rfind with position 0
// looks at the start of the text alone.
std::string joinCalls(const std::vector<std::string>& calls, bool skipEngine = true) {
    std::string out;
    for (const std::string& c : calls) {
        if (skipEngine && c.rfind("BaltrumLib", 0) == 0) continue;
        out += (out.empty() ? "" : "; ") + c;
    }
    return out;
}

// A model database plus a folder of its own, a redirected data path and emptied call records.
// Tests add rows with document() and voucher(), run a command, and compare what opened(),
// created() and status() return as plain text.
class VoucherDb : public ModelDb {
protected:
    void SetUp() override {
        ModelDb::SetUp();
        folder_ = std::filesystem::temp_directory_path() / ("vouchers-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
        std::ofstream(folder_ / "Poliza.htm") << "<html></html>";
        env_ = std::make_unique<testsupport::ScopedEnv>("DOCUMENTS_APP_DATA", folder_.string());
        // The call records and the module state live outside the fixture, so what an earlier test
        // left is cleared here. MustRefreshList starts at 0 so that the -1 expected later must
        // come from the command.
        accounting::clearRecordedCalls();
        trevask::clearRecordedCalls();
        trevask::setShowPrintouts(false);
        document::moduleState().MustRefreshList = 0;
    }
    void TearDown() override {
        env_.reset();
        std::filesystem::remove_all(folder_);
        ModelDb::TearDown();
    }

    void document(std::int32_t id, std::int32_t type) {
        exec("INSERT INTO docDocument (DocumentID, DocumentTypeID, OwnedBusinessEntityID) VALUES (?, ?, 1)",
             {L(id), L(type)});
    }
    // A live voucher whose one line refers to the document (or to the operation); its PolizaID.
    std::int32_t voucher(std::int32_t documentID, std::int32_t tipo = 3, std::int32_t operation = 0) {
        // ++num_ gives each voucher of a test its own number; operation 0 is stored as Null.
        exec("INSERT INTO accPoliza (Tipo, Ejercicio, Periodo, Num, FinancialOperationID) VALUES (?, 2026, 3, ?, ?)",
             {L(tipo), L(++num_), operation ? L(operation) : rt::Variant::null()});
        // Read at once, because the inserts below move lastInsertId to their own rows.
        const auto poliza = static_cast<std::int32_t>(db->lastInsertId());
        exec("INSERT INTO accPolizaTransaccion (PolizaID, Cuenta) VALUES (?, '101')", {L(poliza)});
        exec("INSERT INTO accPolizaTransaccionComprobante (PolizaTransaccionID, DocumentID) VALUES (?, ?)",
             {L(static_cast<std::int32_t>(db->lastInsertId())), L(documentID)});
        return poliza;
    }
    std::string opened() {
        std::string out;
        // "OpenForm(" has 9 characters, so the id runs from position 9 to the first comma:
        // "OpenForm(12, , False)" gives "12".
        for (const std::string& c : trevask::recordedCalls())
            if (c.rfind("OpenForm", 0) == 0) out += (out.empty() ? "" : " ") + c.substr(9, c.find(',') - 9);
        return out;
    }
    std::string created() {
        std::string out;
        for (const std::string& c : accounting::recordedCalls())
            if (c.rfind("Crear", 0) == 0) out += (out.empty() ? "" : "; ") + c;
        return out;
    }
    std::string status() {
        std::string out;
        // One row becomes one line: "12 1 1 0 0 1 0" reads document 12, one to generate, one
        // Diario, no Ingreso or Egreso, one in total, none missing. ORDER BY keeps the text
        // comparable.
        auto rs = db->GetRecordset(
            "SELECT DocumentID, PolizasPorGenerar, Diario, Ingreso, Egreso, Total, PolizasFaltante FROM "
            "accPolizasPorDocumentID ORDER BY DocumentID");
        for (; !rs->eof(); rs->MoveNext()) {
            for (int i = 0; i < rs->fieldCount(); ++i) out += (i ? " " : "") + rt::CStr(rs->value(i));
            out += "\n";
        }
        db->Dispose(rs);
        return out;
    }

    std::filesystem::path folder_;
    std::unique_ptr<testsupport::ScopedEnv> env_;
    std::int32_t num_ = 0;
};

TEST_F(VoucherDb, DocumentsInSelectionOrderSettlementShowsItsSourcesVouchers) {
    document(12, 5);
    document(15, 65);
    document(20, 5);
    // Makes document 20 the source of 15, so 15 brings up 20's voucher instead of its own, and 20
    // brings it up again as a selected document.
    exec("INSERT INTO docDocumentItem (DocumentID, SourceDocumentID) VALUES (15, 20)");
    const std::int32_t p12 = voucher(12), p20 = voucher(20);
    voucher(15);  // the settlement's own voucher is not shown

    accounting::MostrarPoliza("12,15,20", "DocumentID");

    EXPECT_EQ(created(),
              "CrearPolizasDocumento(12, False); CrearPolizasDocumento(15); CrearPolizasDocumento(20, False)");
    // The voucher of document 20 is collected twice and opened twice.
    EXPECT_EQ(opened(), std::to_string(p12) + " " + std::to_string(p20) + " " + std::to_string(p20));
    EXPECT_EQ(joinCalls(trevask::recordedCalls()).find("OpenForm(" + std::to_string(p12) + ", , False)"), 0u);
    EXPECT_EQ(messages.count(), 0u);
    EXPECT_EQ(document::moduleState().MustRefreshList, -1);
    // Each id's status row was written on the way.
    EXPECT_EQ(status(), "12 1 1 0 0 1 0\n15 1 1 0 0 1 0\n20 1 1 0 0 1 0\n");
}

// The limit is tested from both sides: five vouchers open with no question; six ask once, then all
// open on Yes and none on No.
TEST_F(VoucherDb, MoreThanFiveVouchersAsk) {
    struct Case {
        int vouchers;
        ui::MsgResult answer;
        int asked;
        int openedCount;
    };
    const Case cases[] = {{5, ui::MsgResult::Yes, 0, 5}, {6, ui::MsgResult::Yes, 1, 6}, {6, ui::MsgResult::No, 1, 0}};
    std::int32_t id = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.vouchers) + " vouchers");
        // A new document per case, as the vouchers of earlier cases stay in the database and would
        // be counted again.
        ++id;
        document(id, 5);
        for (int i = 0; i < c.vouchers; ++i) voucher(id);
        messages.clear();
        trevask::clearRecordedCalls();
        // Queued before the command runs, since the question is put during it.
        if (c.asked) messages.queueAnswer(c.answer);
        accounting::MostrarPoliza(std::to_string(id), "DocumentID");
        ASSERT_EQ(static_cast<int>(messages.count()), c.asked);
        if (c.asked) {
            EXPECT_EQ(messages.last().text,
                      "Hay " + std::to_string(c.vouchers) + " pólizas por visualizar.\r\n¿Desea vizualizarlas todas?");
            EXPECT_EQ(messages.last().title, "Visualizar pólizas");
        }
        const std::string calls = opened();
        EXPECT_EQ(calls.empty() ? 0 : static_cast<int>(std::count(calls.begin(), calls.end(), ' ')) + 1, c.openedCount);
        // On No the voucher library is not even created.
        if (c.openedCount == 0) {
            EXPECT_TRUE(trevask::recordedCalls().empty());
        }
    }
}

TEST_F(VoucherDb, PolizaKeyCreatesNothing) {
    document(30, 5);
    const std::int32_t p = voucher(30, -1);  // a negative type is named as its absolute value
    accounting::MostrarPoliza(std::to_string(p), "PolizaID");
    EXPECT_TRUE(accounting::recordedCalls().empty());
    EXPECT_EQ(opened(), std::to_string(p));
}

TEST_F(VoucherDb, OperationsAndTransfers) {
    // Operations 3 and 4 share transfer 9, and that transfer is expected to be sent once per
    // operation, without merging. Operations 5 and 6 have transfer 0; given by
    // FinancialOperationID, 5 is sent as an operation of its own.
    exec("INSERT INTO docFinancialOperation (FinancialOperationID, TransferID) VALUES (3, 9), (4, 9), (5, 0), (6, 0)");
    const std::int32_t p6 = voucher(0, 2, 6);
    struct Case {
        const char* ids;
        const char* key;
        std::string created;
    };
    const Case cases[] = {
        {"3,4", "FinancialOperationID", "CrearPolizasTraspaso(9, False); CrearPolizasTraspaso(9, False)"},
        {"5", "TransferID", "CrearPolizasTraspaso(0, False)"},
        {"5", "FinancialOperationID", "CrearPolizasFinancialOperation(5, False)"},
        {"6", "FinancialOperationID", ""},  // an operation that has vouchers is not sent again
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.ids) + " " + c.key);
        accounting::clearRecordedCalls();
        trevask::clearRecordedCalls();
        accounting::MostrarPoliza(c.ids, c.key);
        EXPECT_EQ(created(), c.created);
    }
    // The records are cleared at the start of each case, so this sees the last one: operation 6
    // had its voucher opened though nothing was created.
    EXPECT_EQ(opened(), std::to_string(p6));
    EXPECT_EQ(messages.count(), 0u);
}

TEST_F(VoucherDb, RefusedBeforeAnythingIsCreated) {
    document(12, 5);
    voucher(12);
    struct Case {
        const char* ids;
        bool templateThere;
        std::string text;
        std::string title;
    };
    // The case without the template comes last because the file is deleted and not put back. An
    // empty text skips the first comparison below.
    const Case cases[] = {
        {"12,x", true, "", "Mostrar Póliza"},
        {"", true, "Tiene que seleccionar por lo menos un documento.", "Póliza"},
        {"12", false, "", "Póliza"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ids);
        if (!c.templateThere) std::filesystem::remove(folder_ / "Poliza.htm");
        messages.clear();
        accounting::MostrarPoliza(c.ids, "DocumentID");
        ASSERT_EQ(messages.count(), 1u);
        if (!c.text.empty()) {
            EXPECT_EQ(messages.last().text, c.text);
        }
        if (!c.templateThere) {
            EXPECT_EQ(messages.last().text, "Archivo '" + (folder_ / "Poliza.htm").string() + "' no encontrado.");
        }
        EXPECT_EQ(messages.last().title, c.title);
        EXPECT_TRUE(accounting::recordedCalls().empty());
        EXPECT_TRUE(trevask::recordedCalls().empty());
        EXPECT_EQ(status(), "");
    }
}

// The accounting call is recorded but no voucher row appears, so the document stays at one to
// generate and one missing. The list refresh is asked for all the same.
TEST_F(VoucherDb, ADocumentWithoutVouchersAsksForThemAndOpensNone) {
    document(40, 5);
    accounting::MostrarPoliza("40", "DocumentID");
    EXPECT_EQ(created(), "CrearPolizasDocumento(40, False)");
    EXPECT_EQ(opened(), "");
    EXPECT_EQ(messages.count(), 0u);
    EXPECT_EQ(document::moduleState().MustRefreshList, -1);
    EXPECT_EQ(status(), "40 1 0 0 0 0 1\n");
}

// Blanks around the ids are dropped before the list is handed on: " 3, 4" arrives as "3,4".
TEST_F(VoucherDb, SincronizarHandsTheSelection) {
    accounting::SincronizarPoliza(" 3, 4");
    EXPECT_EQ(joinCalls(trevask::recordedCalls()), "SincronizarPolizas(3,4, True)");
    EXPECT_EQ(document::moduleState().MustRefreshList, -1);
}

TEST_F(VoucherDb, RebuildEqualsTheViewAndAFailedInsertKeepsTheOldRows) {
    document(1, 5);
    document(2, 5);
    document(3, 5);
    voucher(1);
    voucher(2, 1);
    // A payment raises the number to generate from 1 to 2: document 2 has one voucher and lacks
    // one, document 3 has none and lacks two.
    exec("INSERT INTO docDocumentPayment (DocumentID, FinancialOperationID) VALUES (2, 8), (3, 9)");
    // A leftover row for a document this test never adds; the rebuild must remove it.
    exec("INSERT INTO accPolizasPorDocumentID (DocumentID, Total) VALUES (99, 4)");
    accounting::RefreshAllPolizasPorDocumentID();
    EXPECT_EQ(messages.count(), 0u);
    EXPECT_EQ(status(), "1 1 1 0 0 1 0\n2 2 0 1 0 1 1\n3 2 0 0 0 0 2\n");
    EXPECT_EQ(rt::CLng(scalar("SELECT COUNT(*) FROM accPolizasPorDocumentID")),
              rt::CLng(scalar("SELECT COUNT(*) FROM vwAccPolizasDocumentID_Source")));

    // The trigger makes the rebuild fail at document 3. RAISE(ABORT) undoes the failing statement
    // alone, so rows removed by an earlier statement come back only if the rebuild rolls that back
    // too.
    exec(
        "CREATE TRIGGER refuseStatus BEFORE INSERT ON accPolizasPorDocumentID WHEN NEW.DocumentID = 3 "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    // Makes the view differ from the stored rows: document 3 now has one to generate instead of
    // two. Without this, a table rewritten with equal rows would pass for one left alone.
    exec("DELETE FROM docDocumentPayment WHERE DocumentID = 3");
    const std::string before = status();
    accounting::RefreshAllPolizasPorDocumentID();
    EXPECT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.last().title, "RefreshPolizasPorDocumentID");
    EXPECT_EQ(status(), before);
}

// The commands must be found by name, and one of them must also run that way without showing a
// message.
TEST_F(VoucherDb, CommandsAreAvailable) {
    for (const char* name : {"MostrarPoliza", "SincronizarPoliza", "RefreshAllPolizasPorDocumentID"}) {
        SCOPED_TRACE(name);
        EXPECT_NE(document::commands::findTool(name), nullptr);
    }
    messages.clear();
    EXPECT_TRUE(document::commands::runTool("RefreshAllPolizasPorDocumentID"));
    EXPECT_EQ(messages.count(), 0u);
}

}  // namespace
