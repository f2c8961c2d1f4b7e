// The expense verification's test database: the company (business entity 1, tax id
// "FLD010101AB1") as the engine's own, user 7 at the keyboard, and helpers that add register rows,
// cards and pending entries and read the entries back as text.
#pragma once

#include <cstdint>
#include <string>

#include "model/ModelFixture.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "runtime/Convert.h"
#include "runtime/DateTime.h"
#include "support/OwnCompany.h"

class ExpenseDb : public ModelDb {
protected:
    static constexpr std::int32_t kUser = 7;  // the fixture's current user
    static constexpr const char* kNow = "2026-03-10 09:15:00";

    void SetUp() override {
        ModelDb::SetUp();
        workForCompany(*eng);
        exec("UPDATE orgBusinessEntityMainInfo SET OfficialNumber='FLD010101AB1' WHERE BusinessEntityID=1");
        double now = 0;
        rt::parseDate(kNow, now);
        rt::setClock([now] { return now; });
    }
    void TearDown() override {
        rt::setClock({});
        ModelDb::TearDown();
    }

    // A received CFDi of the register; an empty currency is stored as Null.
    std::int32_t registerRow(const std::string& moneda, double total, double tipoCambio = 0,
                             const std::string& issuer = "ACEROS DEL BAJIO") {
        exec(
            "INSERT INTO docDocumentCFDiSAT (OwnedBusinessEntityID, TipoEmisionID, UUID, RazonSocial, RFCEmisor, "
            "FechaEmision, Total, SubTotal, TipoCambio, Moneda, Status) VALUES (1, 0, ?, ?, 'ABA0101013T5', "
            "'2024-03-05 10:00:00', ?, ?, ?, ?, 'Vigente')",
            {rt::Variant("U-" + std::to_string(++rows_)), rt::Variant(issuer), rt::Variant(total), rt::Variant(total),
             rt::Variant(tipoCambio), moneda.empty() ? rt::Variant::null() : rt::Variant(moneda)});
        return static_cast<std::int32_t>(db->lastInsertId());
    }
    // A company card (financial entity of type 2).
    std::int32_t card(const std::string& name) {
        exec(
            "INSERT INTO orgFinancialEntity (FinancialEntityName, FinancialEntityTypeID, BusinessEntityID, CurrencyID) "
            "VALUES (?, 2, 1, 3)",
            {rt::Variant(name)});
        return static_cast<std::int32_t>(db->lastInsertId());
    }
    void pending(std::int32_t docSAT, std::int32_t user, std::int32_t method, const rt::Variant& tipoDeCambio = {}) {
        exec(
            "INSERT INTO docDocumentCFDiSATPorComprobar (DocSATID, UserID, MontoPagado, MetodoDePagoID, TipoDeCambio) "
            "SELECT DocSATID, ?, Total, ?, ? FROM docDocumentCFDiSAT WHERE DocSATID=?",
            {rt::Variant(user), rt::Variant(method), tipoDeCambio.isEmpty() ? rt::Variant::null() : tipoDeCambio,
             rt::Variant(docSAT)});
    }
    // The pending entries, one line each by register row and user:
    // "DocSATID user FechaPago MontoPagado method card rate reference" with "-" for Null.
    std::string entries() {
        std::string out;
        auto rs = db->GetRecordset(
            "SELECT DocSATID, UserID, FechaPago, MontoPagado, MetodoDePagoID, FinancialEntityID, TipoDeCambio, "
            "Referencia FROM docDocumentCFDiSATPorComprobar ORDER BY DocSATID, UserID");
        for (; !rs->eof(); rs->MoveNext()) {
            for (int i = 0; i < rs->fieldCount(); ++i) {
                const rt::Variant v = rs->value(i);
                out += (i ? " " : "") + (v.isNull() ? std::string("-") : engine::textOf(v));
            }
            out += "\n";
        }
        db->Dispose(rs);
        return out;
    }
    std::int32_t count(const std::string& table, const std::string& where = "1=1") {
        return rt::CLng(scalar("SELECT COUNT(*) FROM " + table + " WHERE " + where));
    }

private:
    int rows_ = 0;
};
