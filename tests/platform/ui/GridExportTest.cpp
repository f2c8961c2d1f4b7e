// New workbook names for the grid's export: named after the title, never a taken name, never a
// path outside the folder.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "platform/ui/GridExport.h"

namespace {

namespace fs = std::filesystem;

// Asks ui::uniqueWorkbookPath for names in a scratch folder. Nothing here creates the workbooks,
// so the call itself must leave a file behind, and asking twice for one title gives two different
// files.
TEST(GridExportNames, EachExportGetsANewFileNamedAfterTheTitle) {
    const fs::path dir = fs::temp_directory_path() / ("grid-export-names-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string first = ui::uniqueWorkbookPath(dir.string(), "Factura No.2 (Serie F)");
    const std::string second = ui::uniqueWorkbookPath(dir.string(), "Factura No.2 (Serie F)");
    EXPECT_EQ(fs::path(first).filename(), "Factura No.2 (Serie F).xlsx");
    EXPECT_EQ(fs::path(second).filename(), "Factura No.2 (Serie F) (1).xlsx");
    EXPECT_TRUE(fs::exists(first) && fs::exists(second));
    // Row order matters: the blank title takes Exportacion.xlsx, so the empty one gets (1). In the
    // first row each slash becomes an underscore and the leading dots go, which leaves _.._etc_x.
    struct Case {
        const char* title;
        const char* name;
    } cases[] = {{"../../etc/x", "_.._etc_x.xlsx"},
                 {"a/b:c*d", "a_b_c_d.xlsx"},
                 {"  ", "Exportacion.xlsx"},
                 {"", "Exportacion (1).xlsx"}};
    for (const Case& c : cases) {
        const fs::path path = ui::uniqueWorkbookPath(dir.string(), c.title);
        EXPECT_EQ(path.filename(), c.name) << c.title;
        EXPECT_EQ(path.parent_path(), dir) << c.title;
    }
    fs::remove_all(dir);
}

}  // namespace
