// The SAT register's test database: the CFDi readers' fixture with the company (business entity
// 1) as the engine's own, its received and issued folders in the test's folder, and helpers that
// put CFDi files into them and read back the register's rows.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "cfdi/Cfdi33Fixture.h"
#include "cfdi/CfdiFixture.h"
#include "platform/engine/Recordset.h"
#include "registration/SatRegisterRows.h"
#include "runtime/Convert.h"
#include "support/OwnCompany.h"

class RegisterDb : public CfdiDb {
protected:
    void SetUp() override {
        CfdiDb::SetUp();
        workForCompany(*eng);
        received = (dir / "recibidos").string() + "/";
        issued = (dir / "emitidos").string() + "/";
        std::filesystem::create_directories(received);
        std::filesystem::create_directories(issued);
        exec("UPDATE orgBusinessEntityCFD SET RutaXMLRecibidos=?, RutaXMLEmitidos=? WHERE BusinessEntityID=1",
             {rt::Variant(received), rt::Variant(issued)});
        companyRFC("BBB020202BBB");  // the receiver of the fixtures' vouchers
    }

    void companyRFC(const std::string& rfc) {
        exec("UPDATE orgBusinessEntityMainInfo SET OfficialNumber=? WHERE BusinessEntityID=1", {rt::Variant(rfc)});
    }
    // Writes the file into the folder and gives its path.
    static std::string put(const std::string& folder, const std::string& name, const std::string& bytes) {
        std::ofstream(folder + name, std::ios::binary) << bytes;
        return folder + name;
    }
    static bool exists(const std::string& path) { return std::filesystem::exists(path); }

    std::int32_t rows() { return rt::CLng(scalar("SELECT COUNT(*) FROM docDocumentCFDiSAT")); }
    std::int32_t concepts() { return rt::CLng(scalar("SELECT COUNT(*) FROM docDocumentItemCFDiSAT")); }
    // One column of the register row of the UUID, as text ("" for Null).
    std::string column(const std::string& uuid, const std::string& name) {
        return engine::textOf(scalar("SELECT " + name + " FROM docDocumentCFDiSAT WHERE UUID=?", {rt::Variant(uuid)}));
    }
    // Every column of every row, concept and concept tax but the keys, as one text.
    std::string registerText() {
        std::string out;
        for (const char* sql : {"SELECT * FROM docDocumentCFDiSAT ORDER BY DocSATID",
                                "SELECT * FROM docDocumentItemCFDiSAT ORDER BY ItemID",
                                "SELECT * FROM docDocumentItemTaxCFDiSAT ORDER BY ItemTaxID"}) {
            auto rs = db->GetRecordset(sql);
            for (; !rs->eof(); rs->MoveNext()) {
                for (int i = 1; i < rs->fieldCount(); ++i)
                    if (rs->fieldName(i) != "DocSATID" && rs->fieldName(i) != "ItemID")
                        out += rs->fieldName(i) + "=" + engine::textOf(rs->value(i)) + ";";
                out += "\n";
            }
            db->Dispose(rs);
        }
        return out;
    }

    std::string received;
    std::string issued;
};
