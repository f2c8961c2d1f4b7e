// The SAT status check of the register without its window: which rows are asked and how, what a
// finding writes, and how the check ends, against the stamping library and a loopback provider.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "../platform/stamping/LoopbackStampingService.h"
#include "CfdiFixture.h"
#include "cfdi/SATXMLStatusCheck.h"
#include "platform/engine/UserFolders.h"
#include "platform/engine/WebContent.h"
#include "platform/stamping/StampingLibrary.h"
#include "runtime/Registry.h"

namespace {

using Check = cfdi::SATXMLStatusCheck;
using Reply = LoopbackStampingService::Reply;

// Writes down what the check shows, in order; a stop can be requested before a given row.
class RecordingWindow : public Check::Window {
public:
    // One entry for each call that shows something, led by a short word for the method, so a whole
    // run compares as one list and a missing, extra or misplaced call fails the test. The two
    // stop-request methods write nothing here.
    std::vector<std::string> log;
    bool cancel = false;
    int cancelBeforeRow = 0;  // 1-based; 0: never

    void setMaximum(int rows) override { log.push_back("max " + std::to_string(rows)); }
    void showRow(const std::string& status, const std::string& records) override {
        log.push_back("row " + status + " | " + records);
        // The count goes up before the comparison, so the first row is 1 and the default 0 never
        // matches. The flag rises while the row is being shown: the row before it is finished and
        // this one is not yet queried.
        if (++shown_ == cancelBeforeRow) cancel = true;
    }
    bool cancelRequested() const override { return cancel; }
    // Lets a check that was told to go on ask only once. With the flag left up, the same question
    // would return at the next row.
    void clearCancel() override { cancel = false; }
    void setProcessed(int processed) override { log.push_back("done " + std::to_string(processed)); }
    void addResult(const std::string& line) override { log.push_back("line " + line); }
    void finish(const std::string& records, bool exportable) override {
        // The suffix makes the export flag visible in the log: "finish 4/4 export" with findings,
        // "finish 0/0" when there was no row.
        log.push_back("finish " + records + (exportable ? " export" : ""));
    }

private:
    // Counts over the life of the window, not over one run, so a second run with a stop at a given
    // row needs a new window.
    int shown_ = 0;
};

class SATStatusCheck : public CfdiDb {
protected:
    void SetUp() override {
        // The base comes first because the lines below already write settings through eng.
        CfdiDb::SetUp();
        fiscora::registerStampingLibrary();
        eng->SaveDefaultValue("CFDI_PAC_TIMEOUT", rt::Variant("2"));
    }
    void TearDown() override {
        // Some tests put their own factory under "Fiscora.clsMain". Registering again restores the
        // real library, so the replacement, whose captured counter is gone by then, is not left
        // for a later test.
        fiscora::registerStampingLibrary();
        CfdiDb::TearDown();
    }
    // The defaults describe a row the check does ask about: status Vigente, kind 0, not deleted. A
    // test changes one of them to take the row out of the selection. RFCs and total are the same
    // for all rows, so only the UUID tells the requests apart.
    void row(int id, const char* date, const char* name, const char* uuid, const std::string& status = "Vigente",
             int kind = 0, const char* deletedOn = nullptr) {
        exec(
            "INSERT INTO docDocumentCFDiSAT (DocSATID, FechaEmision, RazonSocial, UUID, RFCEmisor, RFCReceptor, Total, "
            "Status, TipoEmisionID, DeletedOn) VALUES (?, ?, ?, ?, 'EKU9003173C9', 'XAXX010101000', 100, ?, ?, ?)",
            {rt::Variant(id), rt::Variant(date), rt::Variant(name), rt::Variant(uuid), rt::Variant(status),
             rt::Variant(kind), deletedOn ? rt::Variant(deletedOn) : rt::Variant::null()});
    }
    // Reads the stored status back from the table, so a test sees what was really written and not
    // what the window was told.
    std::string status(int id) {
        return engine::textOf(scalar("SELECT Status FROM docDocumentCFDiSAT WHERE DocSATID=" + std::to_string(id)));
    }
    // Has to run before the check starts, and the service has to live until the check returns,
    // since the requests go to its address.
    void provider(const LoopbackStampingService& service) {
        eng->SaveDefaultValue("CFDI_PAC_URL", rt::Variant(service.address()));
    }
    // The UUIDs asked, in order (the expression's last value).
    static std::vector<std::string> asked(const LoopbackStampingService& service) {
        std::vector<std::string> ids;
        for (const std::string& body : service.requests()) {
            const auto at = body.rfind("id%3D");
            // The body is URL-encoded, so "id=" arrives as "id%3D", five characters to skip: a
            // body ending in "id%3DUUID-B" gives "UUID-B". A body without it is returned whole, so
            // the failed comparison shows what was sent.
            ids.push_back(at == std::string::npos ? body : body.substr(at + 5));
        }
        return ids;
    }

    RecordingWindow window;
};

TEST_F(SATStatusCheck, TheExpressionAndTheStatusLine) {
    struct Case {
        const char* name;
        Check::Row row;
        const char* expression;
        const char* status;
    };
    // A null date pointer becomes a null value, which is how the second case gets a row without an
    // issue date.
    const auto r = [](const char* date, const char* name, const char* uuid, const char* re, const char* rr,
                      double total) {
        Check::Row row;
        row.FechaEmision = date ? rt::Variant(date) : rt::Variant::null();
        row.RazonSocial = name;
        row.UUID = uuid;
        row.RFCEmisor = re;
        row.RFCReceptor = rr;
        row.Total = total;
        return row;
    };
    // The total is padded to ten digits before the point and has six after it: 1234.5 gives
    // 0000001234.500000, and 99.1234565 rounds to 99.123457. Ten is a minimum, so the eleven
    // digits of 12345678901.25 are all kept. The parts are joined with an escaped ampersand. In
    // the status line a null date leaves empty parentheses, and the blanks around an empty name
    // and UUID stay, hence "  ()".
    const Case cases[] = {
        {"total with one decimal, no receiver",
         r("2024-01-05 10:30:00", "Aceros del Norte", "U-1", "AAA010101AAA", "", 1234.5),
         "?re=AAA010101AAA&amp;rr=&amp;tt=0000001234.500000&amp;id=U-1", "Aceros del Norte U-1 (05-ene-24)"},
        {"nothing but zeros", r(nullptr, "", "", "", "", 0), "?re=&amp;rr=&amp;tt=0000000000.000000&amp;id=", "  ()"},
        {"seven decimals rounded", r("2023-12-31", "Ñandú", "U-2", "A", "B", 99.1234565),
         "?re=A&amp;rr=B&amp;tt=0000000099.123457&amp;id=U-2", "Ñandú U-2 (31-dic-23)"},
        {"eleven digits", r("2024-07-01", "X", "U-3", "A", "B", 12345678901.25),
         "?re=A&amp;rr=B&amp;tt=12345678901.250000&amp;id=U-3", "X U-3 (01-jul-24)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Check::expression(c.row), c.expression);
        EXPECT_EQ(Check::statusText(c.row), c.status);
    }
}

// Only received rows still current and not deleted are asked, oldest first; each finding is a
// line, a cancelled one is marked at once; the counts run "/4", "1/4" ... "4/4".
TEST_F(SATStatusCheck, EveryCurrentReceivedRowIsAskedOnceOldestFirst) {
    // Ids and dates disagree on purpose: row 2 is five days older than row 1, so UUID-B must be
    // asked before UUID-A. Sorting by id would fail.
    row(1, "2024-01-10", "Papelería Ñandú", "UUID-A");
    row(2, "2024-01-05", "Aceros del Norte", "UUID-B");
    row(3, "2024-02-01", "Fletes Ruiz", "UUID-C");
    row(4, "2024-03-01", "Gas Bajío", "UUID-D");
    // Rows 5 to 7 each miss one condition: status, kind, or not being deleted. They carry the
    // oldest dates, so one let through by mistake would be asked first and shift all the answers.
    row(5, "2023-01-01", "Ya cancelado", "UUID-E", "Cancelado");
    row(6, "2023-01-01", "Emitido", "UUID-F", "Vigente", 1);
    row(7, "2023-01-01", "Borrado", "UUID-G", "Vigente", 0, "2024-01-01");
    // The answers are given in the order of the requests, not of the ids: the first one goes to
    // UUID-B, "valid" to UUID-A, the problem to UUID-C and the last to UUID-D.
    LoopbackStampingService service({{"result=cancelled\n"},
                                     {"result=valid\n"},
                                     {"result=problem\nmessage=N - 602: Comprobante no encontrado\n"},
                                     {"result=cancelled\n"}});
    provider(service);
    EXPECT_EQ(Check::run(*eng, window), Check::Outcome::Finished);
    EXPECT_EQ(asked(service), (std::vector<std::string>{"UUID-B", "UUID-A", "UUID-C", "UUID-D"}));
    // Each row is shown before its query with the number of rows already done, which is empty and
    // not 0 for the first. A finding is listed before the row counts as done, and a valid row adds
    // no line. The blank after CANCELADO stays although no message follows it.
    const std::vector<std::string> expected = {
        "max 4",
        "row Aceros del Norte UUID-B (05-ene-24) | /4",
        "line UUID-B (Aceros del Norte): CANCELADO ",
        "done 1",
        "row Papelería Ñandú UUID-A (10-ene-24) | 1/4",
        "done 2",
        "row Fletes Ruiz UUID-C (01-feb-24) | 2/4",
        "line UUID-C (Fletes Ruiz): N - 602: Comprobante no encontrado",
        "done 3",
        "row Gas Bajío UUID-D (01-mar-24) | 3/4",
        "line UUID-D (Gas Bajío): CANCELADO ",
        "done 4",
        "finish 4/4 export",
    };
    EXPECT_EQ(window.log, expected);
    // Three is the two cancelled rows plus the one with a problem; the valid one does not count.
    EXPECT_EQ(shown(), "Validación de XML con el SAT: 3 comprobantes con problema");
    EXPECT_EQ(messages.last().icon, ui::MsgIcon::Information);
    // Only a "cancelled" answer changes the status, here of rows 2 and 4. Row 3 had a problem and
    // keeps Vigente; row 5 was Cancelado from the start.
    const std::vector<std::string> statuses = {status(1), status(2), status(3), status(4),
                                               status(5), status(6), status(7)};
    EXPECT_EQ(statuses, (std::vector<std::string>{"Vigente", "Cancelado", "Vigente", "Cancelado", "Cancelado",
                                                  "Vigente", "Vigente"}));
}

TEST_F(SATStatusCheck, NoCurrentRowsCreatesNoLibraryAndSaysAllAreValid) {
    row(1, "2024-01-10", "Ya cancelado", "UUID-A", "Cancelado");
    int created = 0;
    // The replacement still returns a real library object, so a check that created one would run
    // on normally and only the counter would give it away.
    rt::registerClass("Fiscora.clsMain", [&created] {
        ++created;
        return rt::ObjectRef(std::make_shared<fiscora::clsMain>());
    });
    EXPECT_EQ(Check::run(*eng, window), Check::Outcome::Finished);
    EXPECT_EQ(created, 0);
    // With nothing to ask the maximum is not even set. The closing line comes after finish, and no
    // message box is shown.
    EXPECT_EQ(window.log, (std::vector<std::string>{"finish 0/0", "line Todos los comprobantes están validados"}));
    EXPECT_EQ(messages.count(), 0u);
}

// The stamping library is the one of the status check whatever the installation stamps with.
TEST_F(SATStatusCheck, TheLibraryIsTheFixedOneWhateverCFDI_DLLSays) {
    row(1, "2024-01-10", "Aceros del Norte", "UUID-A");
    eng->SaveDefaultValue("CFDI_DLL", rt::Variant("OtroTimbrador"));
    LoopbackStampingService service({{"result=valid\n"}});
    provider(service);
    EXPECT_EQ(Check::run(*eng, window), Check::Outcome::Finished);
    // The request reached the loopback provider although the setting names another library, so the
    // setting was not followed.
    EXPECT_EQ(asked(service), std::vector<std::string>{"UUID-A"});
    EXPECT_EQ(window.log.back(), "line Todos los comprobantes están validados");
}

// A query that cannot be made is asked about: Yes goes on and lists the row as not checked (the
// check never calls it valid), No stops before the rows after it.
TEST_F(SATStatusCheck, AFailedQueryIsAskedAboutAndNeverCountedAsValid) {
    row(1, "2024-01-01", "Aceros del Norte", "UUID-A");
    row(2, "2024-01-02", "Fletes Ruiz", "UUID-B");
    row(3, "2024-01-03", "Gas Bajío", "UUID-C");
    row(4, "2024-01-04", "Papelería Ñandú", "UUID-D");
    // Three answers for four rows: the run has to end at the third, before UUID-D is asked.
    LoopbackStampingService service({{"result=error\nmessage=El SAT no responde\n"},
                                     {"result=cancelled\n"},
                                     {"result=error\nmessage=El SAT no responde\n"}});
    provider(service);
    // Answers are taken in the order queued: Yes for the failure of UUID-A, No for that of UUID-C.
    // They must be in place before the run, which asks while it is working.
    messages.queueAnswer(ui::MsgResult::Yes);
    messages.queueAnswer(ui::MsgResult::No);
    EXPECT_EQ(Check::run(*eng, window), Check::Outcome::Stopped);
    EXPECT_EQ(asked(service), (std::vector<std::string>{"UUID-A", "UUID-B", "UUID-C"}));
    EXPECT_EQ(shown(),
              "Validación de XML con el SAT: El SAT no responde\n¿Desea continuar? | "
              "Validación de XML con el SAT: El SAT no responde\n¿Desea continuar?");
    EXPECT_EQ(messages.entries()[0].buttons, ui::MsgButtons::YesNo);
    EXPECT_EQ(messages.entries()[0].icon, ui::MsgIcon::Question);
    // After Yes the failed row is listed with its reason and counted as done. After No the log
    // breaks off at the row being shown: no line, no count and no finish.
    const std::vector<std::string> expected = {
        "max 4",
        "row Aceros del Norte UUID-A (01-ene-24) | /4",
        "line UUID-A (Aceros del Norte): No se pudo consultar. El SAT no responde",
        "done 1",
        "row Fletes Ruiz UUID-B (02-ene-24) | 1/4",
        "line UUID-B (Fletes Ruiz): CANCELADO ",
        "done 2",
        "row Gas Bajío UUID-C (03-ene-24) | 2/4",
    };
    EXPECT_EQ(window.log, expected);
    // What was marked before the stop stays marked.
    EXPECT_EQ(status(2), "Cancelado");
    EXPECT_EQ(status(4), "Vigente");
}

// Everything failing, answered Yes each time: the list says which rows were not checked.
TEST_F(SATStatusCheck, NoRowCheckedIsNotReportedAsAllValid) {
    row(1, "2024-01-01", "Aceros del Norte", "UUID-A");
    row(2, "2024-01-02", "Fletes Ruiz", "UUID-B");
    // Nothing is expected to listen on port 1 of the local machine, so each query fails at the
    // connection and no provider is needed.
    eng->SaveDefaultValue("CFDI_PAC_URL", rt::Variant("http://127.0.0.1:1/pac"));
    messages.queueAnswer(ui::MsgResult::Yes);
    messages.queueAnswer(ui::MsgResult::Yes);
    EXPECT_EQ(Check::run(*eng, window), Check::Outcome::Finished);
    // Being the last entry also shows that no line about valid rows came after it. The two
    // unchecked rows count as problems and make the list exportable.
    EXPECT_EQ(window.log.back(), "finish 2/2 export");
    EXPECT_EQ(messages.last().text, "2 comprobantes con problema");
    for (const std::string& line : window.log) EXPECT_EQ(line.find("Todos los comprobantes"), std::string::npos);
}

// A stop request is seen before the next query: No goes on with that same row, Yes stops there.
TEST_F(SATStatusCheck, AStopRequestIsConfirmedBeforeTheNextQuery) {
    row(1, "2024-01-01", "Aceros del Norte", "UUID-A");
    row(2, "2024-01-02", "Fletes Ruiz", "UUID-B");
    row(3, "2024-01-03", "Gas Bajío", "UUID-C");
    {
        // One answer serves all three requests. It is "valid", so nothing is written and the
        // second run finds the same three rows.
        LoopbackStampingService service({{"result=valid\n"}});
        provider(service);
        window.cancelBeforeRow = 2;
        // Only one answer is queued, enough because the request is cleared after No. UUID-B is
        // still asked, so going on does not skip the row at which the stop was seen.
        messages.queueAnswer(ui::MsgResult::No);
        EXPECT_EQ(Check::run(*eng, window), Check::Outcome::Finished);
        EXPECT_EQ(asked(service), (std::vector<std::string>{"UUID-A", "UUID-B", "UUID-C"}));
        EXPECT_EQ(messages.entries().at(0).title, "Cancelar validación");
        EXPECT_EQ(messages.entries().at(0).text, "Desea cancelar el proceso?");
    }
    {
        // A new window sets the row count back to zero. The old one has already shown three rows
        // and would not reach 2 again.
        window = RecordingWindow{};
        messages.clear();
        LoopbackStampingService service({{"result=cancelled\n"}});
        provider(service);
        window.cancelBeforeRow = 2;
        messages.queueAnswer(ui::MsgResult::Yes);
        EXPECT_EQ(Check::run(*eng, window), Check::Outcome::Stopped);
        EXPECT_EQ(asked(service), std::vector<std::string>{"UUID-A"});
        EXPECT_EQ(messages.count(), 1u);
        EXPECT_EQ(status(1), "Cancelado");
        EXPECT_EQ(status(2), "Vigente");
    }
}

// A write that fails stops the check with its message; the rows marked before stay marked, and
// nothing is left open.
TEST_F(SATStatusCheck, AFailureIsToldAndKeepsWhatWasMarked) {
    row(1, "2024-01-01", "Aceros del Norte", "UUID-A");
    row(2, "2024-01-02", "Fletes Ruiz", "UUID-B");
    row(3, "2024-01-03", "Gas Bajío", "UUID-C");
    // The trigger refuses the update of row 2 alone, so the write for row 1 goes through and the
    // failure falls in the middle of the run.
    exec(
        "CREATE TRIGGER refuse_b BEFORE UPDATE ON docDocumentCFDiSAT WHEN NEW.DocSATID = 2 "
        "BEGIN SELECT RAISE(ABORT, 'registro bloqueado'); END");
    LoopbackStampingService service({{"result=cancelled\n"}});
    provider(service);
    EXPECT_EQ(Check::run(*eng, window), Check::Outcome::Stopped);
    // UUID-B is in the list because the failure comes when its answer is written, after the query;
    // UUID-C is not reached.
    EXPECT_EQ(asked(service), (std::vector<std::string>{"UUID-A", "UUID-B"}));
    EXPECT_EQ(messages.last().title, "Validación de XML con el SAT");
    EXPECT_NE(messages.last().text.find("registro bloqueado"), std::string::npos) << messages.last().text;
    EXPECT_EQ(status(1), "Cancelado");
    EXPECT_EQ(status(2), "Vigente");
    // A depth of zero shows that the failed write left no transaction open on the connection.
    EXPECT_EQ(db->transactionDepth(), 0);
    // The library that cannot be created is told the same way.
    exec("DROP TRIGGER refuse_b");
    // Rows 2 and 3 are still Vigente, so the check has something to ask and must create the
    // library. The return type is spelled out because the body only raises and would otherwise
    // give a factory returning void.
    rt::registerClass("Fiscora.clsMain",
                      []() -> rt::ObjectRef { rt::raise(rt::err::CannotCreateObject, "No se puede crear el objeto"); });
    messages.clear();
    EXPECT_EQ(Check::run(*eng, window), Check::Outcome::Stopped);
    EXPECT_EQ(shown(), "Validación de XML con el SAT: No se puede crear el objeto");
}

TEST_F(SATStatusCheck, TheExportIsANewFileOfTheUsersOutputFolder) {
    namespace fs = std::filesystem;
    const std::vector<std::string> lines = {"UUID-B (Aceros del Norte): CANCELADO ", "UUID-C (Ñandú): N - 602"};
    const std::string first = Check::exportResults(lines);
    // The same lines are exported twice in a row: the second call must find another name and not
    // overwrite the first file.
    const std::string second = Check::exportResults(lines);
    const fs::path folder = engine::userOutputFolder("ValidacionSAT");
    for (const std::string& path : {first, second}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(fs::path(path).parent_path(), folder);
        EXPECT_EQ(fs::path(path).filename().string().rfind("SATValidacionXML", 0), 0u);
        EXPECT_EQ(fs::path(path).extension(), ".txt");
        // Binary mode keeps the line ends as written, so the \r\n after each line, the last one
        // included, can be compared on any platform.
        std::ifstream in(path, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}),
                  "UUID-B (Aceros del Norte): CANCELADO \r\nUUID-C (Ñandú): N - 602\r\n");
    }
    EXPECT_NE(first, second);
    // The files lie in the user's output folder and would stay there. The checks above are EXPECT
    // and not ASSERT, so a failed one still reaches the removal.
    fs::remove(first);
    fs::remove(second);
}

}  // namespace
