// What the stamping library issues is recorded in the SAT register by the register's own writer:
// the row with its concepts, linked to the document, the file left where the library wrote it.
#include <gtest/gtest.h>

#include "model/EngineAccess.h"
#include "platform/stamping/IssuedCfdiStore.h"
#include "platform/stamping/StampableCompany.h"
#include "registration/SaveXMLToSAT.h"

namespace {

class StampedRegister : public stampingtest::StampableCompany {
protected:
    void SetUp() override {
        StampableCompany::SetUp();
        model::useEngine(eng);
        registration::installStampedXMLRecording();
    }
    void TearDown() override {
        fiscora::setIssuedRegisterWriter(nullptr);
        model::useEngine(nullptr);
    }
    std::string scalarText(const std::string& sql) { return engine::textOf(db->ExecuteScalar(sql)); }
};

TEST_F(StampedRegister, AStampedInvoiceIsRecordedAsIssuedWithItsConcepts) {
    ASSERT_TRUE(timbrar("7")) << cfdText("CFDStatusError", 7);
    const std::string uuid = cfdText("CFDIFolioFiscal", 7);
    EXPECT_EQ(scalarText("SELECT UUID & '|' & TipoEmisionID & '|' & DocumentID & '|' & XMLFileName & '|' & RFCReceptor "
                         "& '|' & Total & '|' & Version FROM docDocumentCFDiSAT"),
              uuid + "|1|7|" + uuid + ".xml|" + stampingtest::kCustomerRfc + "|656.56|3.3");
    EXPECT_EQ(scalarText("SELECT Count(*) FROM docDocumentItemCFDiSAT"), "2");
    EXPECT_TRUE(stampingtest::fs::exists(issued + uuid + ".xml"));
    EXPECT_FALSE(stampingtest::fs::exists(issued + "Procesado/" + uuid + ".xml"));
}

TEST_F(StampedRegister, AFileTheRegisterCannotReadLeavesNothingStamped) {
    // The register reads what was written; a writer that finds no stamp refuses the whole unit.
    fiscora::setIssuedRegisterWriter([](const std::string& path) {
        std::ofstream(path, std::ios::trunc)
            << "<cfdi:Comprobante xmlns:cfdi=\"http://www.sat.gob.mx/cfd/3\" Version=\"3.3\"/>";
        registration::SaveStampedXMLToSAT(path);
    });
    EXPECT_FALSE(timbrar("7"));
    // Not stored, though stamped: the voucher stays kept for the next attempt to ask for its stamp.
    EXPECT_EQ(cfdText("CFDStatusID", 7), "2");
    EXPECT_EQ(cfdText("CFDIFolioFiscal", 7), "");
    EXPECT_NE(cfdText("CFDStatusError", 7).find("no se pudo guardar"), std::string::npos)
        << cfdText("CFDStatusError", 7);
    EXPECT_EQ(registerRows(), 0);
    EXPECT_EQ(issuedFiles(), 0);
}

}  // namespace
