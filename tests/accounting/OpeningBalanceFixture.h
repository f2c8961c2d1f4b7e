// A company (business entity 1, tax id "FLD010101AB1") with register rows for the opening
// balances taken from XML: helpers add rows of one kind, counterpart, day and amount.
#pragma once

#include <cstdint>
#include <string>

#include "model/ModelFixture.h"
#include "support/OwnCompany.h"

// The defaults describe a valid received invoice in pesos that has no document yet, so a test sets
// only the fields it is about. DocumentID 0 means that no document has been made from the row.
struct RegisterRow {
    std::int16_t tipoEmision = 0;  // 0 received, 1 issued
    std::string kind = "I - Ingreso";
    std::string rfc = "ACE010101AAA";  // the counterpart's RFC
    rt::Variant name = rt::Variant("ACEROS Y TORNILLOS DE MEXICO");
    std::string fecha = "2024-03-05 10:00:00";
    double total = 1000;
    double tipoCambio = 1;
    std::string moneda = "MXN";
    rt::Variant serie = rt::Variant::null();
    rt::Variant folio = rt::Variant("1");
    std::int32_t documentID = 0;
    bool deleted = false;
    std::int32_t company = 1;
    std::string status = "Vigente";
    std::string xmlFile;
};

// Makes business entity 1 the working company and gives it the tax id that add() writes on one
// side of each row.
class OpeningBalanceDb : public ModelDb {
protected:
    static constexpr const char* kCompanyRFC = "FLD010101AB1";

    void SetUp() override {
        ModelDb::SetUp();
        workForCompany(*eng);
        exec("UPDATE orgBusinessEntityMainInfo SET OfficialNumber=? WHERE BusinessEntityID=1",
             {rt::Variant(kCompanyRFC)});
    }

    std::int32_t add(const RegisterRow& r) {
        // The company's RFC goes to the issuer of an issued row and to the receiver of a received
        // one, with r.rfc on the other side. For example, tipoEmision 1 with rfc X gives RFCEmisor
        // FLD010101AB1 and RFCReceptor X. RazonSocial holds the counterpart's name both ways.
        const bool issued = r.tipoEmision == 1;
        exec(
            "INSERT INTO docDocumentCFDiSAT (OwnedBusinessEntityID, TipoEmisionID, TipoComprobante, UUID, RazonSocial, "
            "RFCEmisor, RFCReceptor, FechaEmision, Total, SubTotal, TipoCambio, Moneda, Serie, Folio, DocumentID, "
            "DeletedOn, Status, XMLFileName) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {rt::Variant(r.company), rt::Variant(r.tipoEmision), rt::Variant(r.kind),
             rt::Variant("UUID-" + std::to_string(++rows_)), r.name,
             rt::Variant(issued ? std::string(kCompanyRFC) : r.rfc),
             rt::Variant(issued ? r.rfc : std::string(kCompanyRFC)), rt::Variant(r.fecha), rt::Variant(r.total),
             rt::Variant(r.total), rt::Variant(r.tipoCambio), rt::Variant(r.moneda), r.serie, r.folio,
             rt::Variant(r.documentID), r.deleted ? rt::Variant("2024-04-01 00:00:00") : rt::Variant::null(),
             rt::Variant(r.status), rt::Variant(r.xmlFile)});
        return static_cast<std::int32_t>(db->lastInsertId());
    }

    // Numbers the UUIDs, so that two rows with equal fields still differ.
    int rows_ = 0;
};
