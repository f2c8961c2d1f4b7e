// The register's "OpenXML" list command: each selected row's file opened from the folder of its
// own kind (else its "Procesado" subfolder), missing files told while the others open. The
// scripted user writes down what the desktop would open.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "CompanyFoldersFixture.h"
#include "cfdi/OpenXML.h"
#include "host/ModuleState.h"
#include "host/ToolRegistry.h"
#include "platform/ui/ScriptedUser.h"

namespace {

class OpenRegisterFiles : public CompanyFoldersDb {
protected:
    void SetUp() override {
        CompanyFoldersDb::SetUp();
        cfdi::installOpenXML();
    }
    // A register row; `where` is "" (the folder of its kind), "Procesado/" or "none" (no file). A
    // row without a name is stored as the listing's import stores it: Null.
    void row(int id, const std::string& name, int kind, const std::string& where = "") {
        exec("INSERT INTO docDocumentCFDiSAT (DocSATID, XMLFileName, TipoEmisionID) VALUES (?, ?, ?)",
             {rt::Variant(id), name.empty() ? rt::Variant::null() : rt::Variant(name), rt::Variant(kind)});
        if (where != "none" && !name.empty()) std::ofstream((kind ? issued : received) + where + name) << "<x/>";
    }
    std::string run(const std::string& allIds) {
        document::moduleState().AllIDs = allIds;
        out.str({});
        document::commands::runTool("OpenXML");
        return out.str();
    }
};

TEST_F(OpenRegisterFiles, EachRowOpensFromTheFolderOfItsKindAndAMissingFileDoesNotStopTheRest) {
    row(1, "issued1.xml", 1);
    row(2, "received2.xml", 0, "Procesado/");
    row(3, "lost3.xml", 0, "none");
    row(4, "", 0);  // added from a listing: no file
    row(5, "received5.xml", 0);
    exec("INSERT INTO docDocumentCFDiSAT (DocSATID, XMLFileName, TipoEmisionID) VALUES (6, '', 0)");
    EXPECT_EQ(run("1, 2,3,4,5,6"), "[open] " + issued + "issued1.xml\n" + "[open] " + received +
                                       "Procesado/received2.xml\n" + "Abrir XML: Archivo '" + received +
                                       "Procesado/lost3.xml' no encontrado.\n" + "[open] " + received +
                                       "received5.xml\n");
}

// The demo's register: its supplier invoice and payment complement have their files in
// "Procesado"; a row the SAT's listing added beside them has none and is passed over in silence.
TEST_F(OpenRegisterFiles, DemoRowsOpenAndAListingRowWithoutFileIsPassedOver) {
    row(1, "ATM-F-2050.xml", 0, "Procesado/");
    row(2, "ATM-P-2050.xml", 0, "Procesado/");
    exec(
        "INSERT INTO docDocumentCFDiSAT (DocSATID, TipoEmisionID, RFCEmisor, Total) VALUES (3, 0, 'ATM950301PQ5', "
        "4408)");
    EXPECT_EQ(run("2,1,3"),
              "[open] " + received + "Procesado/ATM-P-2050.xml\n[open] " + received + "Procesado/ATM-F-2050.xml\n");
}

TEST_F(OpenRegisterFiles, NothingSelectedOpensNothingAndABadSelectionIsTold) {
    row(1, "received1.xml", 0);
    EXPECT_EQ(run(" "), "");
    const std::string bad = run("1,x");
    EXPECT_EQ(bad.find("[open]"), std::string::npos) << bad;
    EXPECT_EQ(bad.rfind("Abrir XML: ", 0), 0u) << bad;
    EXPECT_NE(bad.find("x"), std::string::npos) << bad;
}

}  // namespace
