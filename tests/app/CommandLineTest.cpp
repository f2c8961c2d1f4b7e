// Mistakes on the command line: each has its exit code and a message that says what is wrong.
#include <gtest/gtest.h>

#include "SuiteProcess.h"
#include "app/CommandLineNumbers.h"

using namespace suitetest;

namespace {

// Checks how the program answers its command line, from a table of argument lists and through the
// number reader by itself. Each table row becomes one test, which fills in the row's placeholders
// with paths in a scratch folder, runs the program as a separate process and compares the exit
// code and the text it printed. Rows that expect failure also check that the run left no new
// database behind. The last test calls readWholeNumber directly, so the limits of a number can be
// tried without starting a process.
struct Mistake {
    // Also the test's name and part of its scratch folder's, so it must be unique and keep to
    // letters, digits and underscores.
    const char* name;
    std::vector<std::string> args;  // "{db}" stands for a demo database, "{dir}" for a scratch folder
    int exitCode;
    const char* said;  // in the output or the error stream
};

// Named by its case in test listings.
[[maybe_unused]] void PrintTo(const Mistake& m, std::ostream* os) { *os << m.name; }

class CommandLine : public ::testing::TestWithParam<Mistake> {};

}  // namespace

TEST_P(CommandLine, ExitCodeAndMessage) {
    const Mistake& m = GetParam();
    ScratchFolder work(std::string("cli-") + m.name);
    const fs::path db = work.path / "demo.db";
    // The program gets a copy, so a run that writes cannot change the demo database the other
    // tests start from.
    fs::copy_file(demoDatabase(), db);
    std::vector<std::string> args;
    for (std::string a : m.args) {
        if (a == "{db}") a = db.string();
        // "{dir}" is a prefix of five characters: "{dir}s.png" becomes s.png inside the scratch
        // folder. No slash may follow it, since joining an absolute path would discard the folder.
        // "{db}" must be the whole argument.
        if (a.starts_with("{dir}")) a = (work.path / a.substr(5)).string();
        args.push_back(a);
    }
    // Off screen, no display is needed; the two XDG folders keep the run out of the user's own and
    // let the check below see what was created.
    const Finished f = runSuite(args, work.path / "run",
                                {"QT_QPA_PLATFORM=offscreen", "XDG_STATE_HOME=" + (work.path / "state").string(),
                                 "XDG_DATA_HOME=" + (work.path / "home").string()});
    EXPECT_EQ(f.exitCode, m.exitCode) << f.out << f.err;
    EXPECT_NE((f.out + f.err).find(m.said), std::string::npos) << f.out << f.err;
    // A mistake never makes a database.
    if (m.exitCode != 0) {
        EXPECT_FALSE(fs::exists(work.path / "typo.db"));
        // The test never creates this folder, so finding it means the run wrote to its data home.
        EXPECT_FALSE(fs::exists(work.path / "home"));
    }
}

// Exit code 2 goes with arguments wrong in themselves, 1 with a well-formed request that the files
// or documents refuse, such as opening document 999.
INSTANTIATE_TEST_SUITE_P(
    Mistakes, CommandLine,
    ::testing::Values(
        Mistake{"help", {"--help"}, 0, "Códigos de salida"}, Mistake{"h", {"-h"}, 0, "suite --new-database ARCHIVO"},
        Mistake{"module_not_whole",
                {"--database", "{db}", "--screenshot", "{dir}s.png", "--module", "1e1"},
                2,
                "--module: \"1e1\" no es un número entero."},
        Mistake{"open_too_large",
                {"--database", "{db}", "--screenshot", "{dir}s.png", "--open", "99999999999"},
                2,
                "--open: 99999999999 es demasiado grande"},
        Mistake{
            "screenshot_empty", {"--database", "{db}", "--screenshot", ""}, 2, "--screenshot no puede quedar vacío"},
        Mistake{"open_missing_document",
                {"--database", "{db}", "--screenshot", "{dir}s.png", "--module", "21", "--open", "999"},
                1,
                "No existe el documento 999"},
        // A deleted document still opens (marked as deleted); one of another module does not.
        Mistake{"open_deleted_document",
                {"--database", "{db}", "--screenshot", "{dir}s.png", "--module", "21", "--open", "10"},
                0,
                ""},
        Mistake{"open_document_of_another_module",
                {"--database", "{db}", "--screenshot", "{dir}s.png", "--module", "21", "--open", "3"},
                1,
                "No existe el documento 3 en el módulo 21"},
        Mistake{"database_typo",
                {"--database", "{dir}typo.db", "--screenshot", "{dir}s.png"},
                1,
                "No existe la base de datos"},
        Mistake{
            "database_typo_sql", {"--database", "{dir}typo.db", "sql", "SELECT 1"}, 1, "No existe la base de datos"},
        Mistake{"database_without_value", {"--database"}, 2, "Falta el valor de --database"},
        Mistake{"unknown_word", {"--database", "{db}", "--colour"}, 2, "Argumento desconocido: --colour"},
        Mistake{"sql_without_database", {"sql", "SELECT 1"}, 2, "Falta la base de datos"},
        Mistake{"sql_two_statements",
                {"--database", "{db}", "sql", "SELECT 1", "SELECT 2"},
                2,
                "sql lleva una sola sentencia"},
        Mistake{"sql_two_statements_in_one_text",
                {"--database", "{db}", "sql", "SELECT 1; SELECT 2"},
                2,
                "Solo se puede ejecutar una sentencia a la vez; no se ejecutó ninguna."},
        Mistake{"new_database_exists", {"--new-database", "{db}"}, 1, "El archivo ya existe"}),
    [](const ::testing::TestParamInfo<Mistake>& info) { return std::string(info.param.name); });

TEST(CommandLineNumbers, WholeNumbersOnly) {
    struct Row {
        const char* word;
        suite::NumberWord result;
        std::int32_t value;
    };
    // 2147483647 is the largest 32-bit signed value, so one more is TooLarge. "1e1" and "3.0"
    // equal whole numbers but are not written as one, and a leading space is not skipped.
    const Row rows[] = {
        {"21", suite::NumberWord::Whole, 21},
        {"-3", suite::NumberWord::Whole, -3},
        {"+7", suite::NumberWord::Whole, 7},
        {"2147483647", suite::NumberWord::Whole, 2147483647},
        {"2147483648", suite::NumberWord::TooLarge, 0},
        {"99999999999", suite::NumberWord::TooLarge, 0},
        {"1e1", suite::NumberWord::NotWhole, 0},
        {"3.0", suite::NumberWord::NotWhole, 0},
        {" 7", suite::NumberWord::NotWhole, 0},
        {"", suite::NumberWord::NotWhole, 0},
        {"-", suite::NumberWord::NotWhole, 0},
        {"0x10", suite::NumberWord::NotWhole, 0},
    };
    for (const Row& r : rows) {
        // Reset for each row, so a number left by an earlier row cannot pass for this one's; after
        // a refused word it must still read 0.
        std::int32_t value = 0;
        EXPECT_EQ(suite::readWholeNumber(r.word, value), r.result) << r.word;
        EXPECT_EQ(value, r.value) << r.word;
    }
}
