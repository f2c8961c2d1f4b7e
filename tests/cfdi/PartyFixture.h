// The CFDi database with a session working in company 1 as user 7, records filled with a
// counterpart as the readers fill them, and the stored rows read back as text.
#pragma once

#include <string>
#include <vector>

#include "CfdiFixture.h"
#include "platform/engine/Recordset.h"

class PartyDb : public CfdiDb {
protected:
    void SetUp() override {
        CfdiDb::SetUp();
        engine::Session session = eng->session();
        session.OwnedBusinessEntityID = 1;
        session.UserID = 7;
        eng->setSession(session);
        before = tableCounts();
    }

    // The rows of a statement: columns joined by "|" (Null as "~"), rows by ";".
    std::string rows(const std::string& sql, const engine::Params& params = {}) {
        auto rs = db->GetRecordset(sql, params);
        engine::requireOpen(*db, rs);
        std::string out;
        for (; !rs->eof(); rs->MoveNext()) {
            if (!out.empty()) out += ";";
            for (int i = 0; i < rs->fieldCount(); ++i) {
                const rt::Variant v = rs->value(i);
                out += (i ? "|" : "") + (v.isNull() ? std::string("~") : engine::textOf(v));
            }
        }
        db->Dispose(rs);
        return out;
    }
    // How many rows each party table gained since the fixture was set up (the installation's own
    // company 1, its public-in-general customer 2 and the administrator's contact 1 are there
    // before), in this order: orgBusinessEntity, orgContact, orgCustomer, orgSupplier,
    // orgFinancialEntity, orgIdentificationKey, orgBusinessEntityMainInfo, orgAddress,
    // orgAddressDetail, orgContactMainInfo, orgEmployee.
    std::string counts() {
        const std::vector<long> now = tableCounts();
        std::string out;
        for (std::size_t i = 0; i < now.size(); ++i) out += (i ? " " : "") + std::to_string(now[i] - before[i]);
        return out;
    }

private:
    std::vector<long> tableCounts() {
        std::vector<long> out;
        for (const char* t : {"orgBusinessEntity", "orgContact", "orgCustomer", "orgSupplier", "orgFinancialEntity",
                              "orgIdentificationKey", "orgBusinessEntityMainInfo", "orgAddress", "orgAddressDetail",
                              "orgContactMainInfo", "orgEmployee"})
            out.push_back(engine::toId(scalar(std::string("SELECT COUNT(*) FROM ") + t)));
        return out;
    }
    std::vector<long> before;
};

namespace party_fixture {

// The issuer with its fiscal address, as the 3.2 reader fills it.
inline void issuer(model::clsDocument& d, const std::string& rfc, const std::string& name) {
    d.RFCEmisor = rfc;
    d.RazonSocialEmisor = name;
    d.RegimenFiscal = "General de Ley";
    d.DireccionPais = "México";
    d.DireccionEstado = "Nuevo León";
    d.DireccionColonia = "Centro";
    d.DireccionCodigoPostal = "64000";
    d.DireccionMunicipio = "Monterrey";
    d.DireccionCalle = "Morelos";
    d.DireccionNoExterior = "10";
    d.DireccionNoInterior = "B";
}

// The receiver with its address.
inline void receiver(model::clsDocument& d, const std::string& rfc, const std::string& name) {
    d.RFCReceptor = rfc;
    d.RazonSocialReceptor = name;
    d.ReceptorPais = "México";
    d.ReceptorEstado = "Jalisco";
    d.ReceptorColonia = "Americana";
    d.ReceptorCodigoPostal = "44160";
    d.ReceptorMunicipio = "Guadalajara";
    d.ReceptorCalle = "Libertad";
    d.ReceptorNoExterior = "5";
    d.ReceptorNoInterior = "";
}

}  // namespace party_fixture
