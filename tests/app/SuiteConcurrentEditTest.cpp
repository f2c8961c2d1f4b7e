// Two scripted users editing one document at once: one changes the title, the other a line's
// quantity, each then saves. Either both edits stay, or the later save is refused in Spanish with
// exit 1 and writes nothing; the stored totals always match the live lines.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <memory>

#include "SuiteProcess.h"

using namespace suitetest;

namespace {

constexpr const char* kChangedText = "El documento fue modificado por otro usuario o proceso desde que se abrió";

struct Stored {
    std::string title;
    double quantity = 0;
    double subTotal = 0;
    double linesTotal = 0;
};

Stored storedInvoice(const fs::path& db, const fs::path& outputs) {
    const std::string row = sqlValue(
        db,
        "SELECT d.Title, i.Quantity, d.SubTotal, (SELECT Sum(Total) FROM docDocumentItem WHERE DocumentID = 6 AND "
        "DeletedOn Is Null) FROM docDocument AS d, docDocumentItem AS i WHERE d.DocumentID = 6 AND i.DocumentItemID = "
        "19",
        outputs);
    std::vector<std::string> cells;
    std::size_t start = 0;
    for (std::size_t tab = row.find('\t');; tab = row.find('\t', start)) {
        cells.push_back(row.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) break;
        start = tab + 1;
    }
    Stored s;
    if (cells.size() != 4) {
        ADD_FAILURE() << "unexpected row: " << row;
        return s;
    }
    s.title = cells[0];
    s.quantity = std::stod(cells[1]);
    s.subTotal = std::stod(cells[2]);
    s.linesTotal = std::stod(cells[3]);
    return s;
}

std::vector<std::string> titleEdit(const fs::path& db, const std::string& title) {
    return {"--database", db.string(), "exec", "--module", "21", "--open", "6", "--set", "ucGeneral.txtTitle=" + title,
            "Save"};
}

std::vector<std::string> quantityEdit(const fs::path& db, int quantity) {
    return {"--database", db.string(), "exec",
            "--module",   "21",        "--open",
            "6",          "--set",     "ucGeneral.jgdItems[1].Quantity=" + std::to_string(quantity),
            "Save"};
}

// What a finished save tells: kept, or refused with the message and exit 1.
bool refused(const Finished& f) { return f.out.find(kChangedText) != std::string::npos; }

void expectKeptOrRefused(const Finished& f, const std::string& who) {
    if (refused(f)) {
        EXPECT_EQ(f.exitCode, 1) << who << ": " << f.out << f.err;
    } else {
        EXPECT_EQ(f.exitCode, 0) << who << ": " << f.out << f.err;
    }
}

}  // namespace

// Held before its save (a FIFO the product waits on under DOCUMENTS_TEST_HOLD_SAVE), the title
// edit opened the invoice before the quantity edit saved: its save is refused and the quantity
// stays; the totals follow the lines.
TEST(SuiteConcurrentEdit, SaveOfADocumentChangedSinceItOpenedIsRefused) {
    ScratchFolder work("concurrent-held");
    const fs::path db = work.path / "demo.db";
    fs::copy_file(demoDatabase(), db);
    const fs::path fifo = work.path / "hold";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

    SuiteProcess held(titleEdit(db, "Obra retenida"), work.path / "held",
                      {"QT_QPA_PLATFORM=offscreen", "DOCUMENTS_TEST_HOLD_SAVE=" + fifo.string()});
    // Opening the FIFO waits until the held process has reached its save.
    const int gate = ::open(fifo.c_str(), O_WRONLY);
    ASSERT_GE(gate, 0);
    const Finished other = runSuite(quantityEdit(db, 555), work.path / "other", {"QT_QPA_PLATFORM=offscreen"});
    EXPECT_EQ(other.exitCode, 0) << other.out << other.err;
    ::close(gate);
    const Finished late = held.wait();

    EXPECT_EQ(late.exitCode, 1) << late.out << late.err;
    EXPECT_NE(late.out.find(std::string("Guardar: ") + kChangedText), std::string::npos) << late.out;
    const Stored s = storedInvoice(db, work.path / "sql");
    EXPECT_EQ(s.title, "Material para obra Cumbres");
    EXPECT_DOUBLE_EQ(s.quantity, 555);
    EXPECT_NEAR(s.subTotal, s.linesTotal, 0.005);

    // Reopened, the same edit saves.
    const Finished again = runSuite(titleEdit(db, "Obra retenida"), work.path / "again", {"QT_QPA_PLATFORM=offscreen"});
    EXPECT_EQ(again.exitCode, 0) << again.out << again.err;
    EXPECT_EQ(storedInvoice(db, work.path / "sql").title, "Obra retenida");
}

// Twenty rounds of the two edits started together: no round loses an edit silently. What a round
// leaves stored is what the next one starts from.
TEST(SuiteConcurrentEdit, TwoProcessesNeverLoseAnEditSilently) {
    ScratchFolder work("concurrent-rounds");
    const fs::path db = work.path / "demo.db";
    fs::copy_file(demoDatabase(), db);
    const std::vector<std::string> env{"QT_QPA_PLATFORM=offscreen"};
    Stored before = storedInvoice(db, work.path / "sql");
    for (int round = 1; round <= 20; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const std::string title = "Obra ronda " + std::to_string(round);
        const int quantity = 100 + round;
        SuiteProcess a(titleEdit(db, title), work.path / "a", env);
        SuiteProcess b(quantityEdit(db, quantity), work.path / "b", env);
        const Finished fa = a.wait();
        const Finished fb = b.wait();
        expectKeptOrRefused(fa, "title");
        expectKeptOrRefused(fb, "quantity");
        EXPECT_FALSE(refused(fa) && refused(fb)) << fa.out << fb.out;

        const Stored after = storedInvoice(db, work.path / "sql");
        EXPECT_EQ(after.title, refused(fa) ? before.title : title) << fa.out << fa.err << "\n--\n" << fb.out << fb.err;
        EXPECT_DOUBLE_EQ(after.quantity, refused(fb) ? before.quantity : quantity) << fa.out << fa.err << "\n--\n"
                                                                                   << fb.out << fb.err;
        EXPECT_NEAR(after.subTotal, after.linesTotal, 0.005);
        before = after;
    }
}
