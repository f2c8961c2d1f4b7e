/*
 * Turns unlinked rows of the SAT register into clsXML items for an opening balance. Load narrows
 * by company, counterpart and name in SQL, then tests day and kind on each returned row. The small
 * text helpers map null and empty database values to blank text, so incomplete rows do not stop
 * the loop. The rows keep the order of the query.
 */
#include "accounting/clsXMLs.h"

#include "model/EngineAccess.h"
#include "model/RecordStore.h"
#include "platform/engine/CatalogueIds.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Recordset.h"
#include "registration/SatRegisterLink.h"
#include "runtime/Convert.h"
#include "runtime/Format.h"
#include "runtime/MemberHelpers.h"
#include "runtime/Registry.h"
#include "runtime/Text.h"

namespace accounting {

RT_REGISTER_CLASS("Document.clsXMLs", clsXMLs);

namespace {

constexpr const char* kXMLsGenericRFC = "XAXX010101000";

std::string xmlsText(const rt::Variant& v) { return v.isNull() || v.isEmpty() ? std::string() : rt::CStr(v); }

double xmlsNumber(const rt::Variant& v) { return rt::CDbl(model::engineGetValue(v)); }

// "YYYYMMDD" of a date value; "" when it holds no date.
std::string xmlsDay(const rt::Variant& v) {
    if (v.isNull() || v.isEmpty()) return {};
    double serial = 0;
    // A value that cannot be converted counts as no date, so one bad row is skipped by Load
    // instead of ending it.
    try {
        serial = rt::CDate(v);
    } catch (...) {
        return {};
    }
    return rt::Format(rt::Variant::date(serial), "yyyymmdd");
}

}  // namespace

void clsXMLs::Load(std::int16_t TipoEmisionID, const std::string& TipoComprobante, const std::string& RFC,
                   const rt::Variant& FechaSaldoInicial, const std::string& RazonSocial) {
    const bool issued = TipoEmisionID == engine::cfdiEmission::kIssued;
    std::string sql =
        "SELECT DocSATID, FechaEmision, [Serie], [Folio], UUID, Total, Moneda, TipoCambio, TipoComprobante"
        " From docDocumentCFDiSAT WHERE DocumentID=0 AND OwnedBusinessEntityID=?";
    // Parameters are bound by position: company first, RFC second and, where the clause is added,
    // the name third. A new placeholder needs its value pushed at the same place.
    engine::Params params{rt::Variant(model::currentEngine().OwnedBusinessEntityID())};
    sql += issued ? " AND RFCReceptor=? AND TipoEmisionID=" + engine::idText(engine::cfdiEmission::kIssued)
                  : " AND RFCEmisor=? AND TipoEmisionID=" + engine::idText(engine::cfdiEmission::kReceived);
    sql += " AND DeletedOn Is Null";
    params.emplace_back(RFC);
    if (RazonSocial.empty()) {
        sql += " AND RazonSocial is Null";
    } else if (RazonSocial.rfind("RFC: ", 0) != 0 && rt::UCase(RFC) == kXMLsGenericRFC) {
        // The generic RFC is shared by many customers, so only the name tells them apart. With an
        // ordinary RFC the name is ignored.
        sql += " AND RazonSocial=?";
        params.emplace_back(RazonSocial);
    }
    sql += " ORDER BY FechaEmision DESC";

    // Days are compared as year-first text, which sorts like the dates and drops the time: a row
    // issued on 20240131 at 18:30 passes a cut-off of 20240131. A cut-off without a date gives an
    // empty text, and then no row passes.
    const std::string cutOff = xmlsDay(FechaSaldoInicial);
    model::RecordsetGuard rs = model::openQuery(sql, params);
    while (!rs->eof()) {
        const std::string day = xmlsDay(rs->value("FechaEmision"));
        if (!day.empty() && day <= cutOff &&
            registration::isRegisterKind(xmlsText(rs->value("TipoComprobante")), TipoComprobante)) {
            const std::int32_t id = rt::CLng(rs->value("DocSATID"));
            std::string key = model::idKey(id);
            const std::shared_ptr<clsXML> row = Add(key);
            // Holds the kind that was asked for, not the text stored in the row.
            row->TipoComprobante = TipoComprobante;
            row->DocSATID = id;
            row->Fecha = rt::CVDate(rs->value("FechaEmision"));
            row->UUID = xmlsText(rs->value("UUID"));
            row->Folio = xmlsText(rs->value("Serie")) + xmlsText(rs->value("Folio"));
            row->Monto = xmlsNumber(rs->value("Total"));
            row->TC = xmlsNumber(rs->value("TipoCambio"));
            row->Divisa = xmlsText(rs->value("Moneda"));
            // For example, 100 at a rate of 17.5 gives 1750, all of it in Pagado and 0 in Saldo.
            row->MontoMN = row->TC * row->Monto;
            row->Pagado = row->MontoMN;
            row->Saldo = 0;
        }
        rs->MoveNext();
    }
}

const rt::MemberTable& clsXMLs::memberTable() const {
    using C = clsXMLs;
    static const rt::MemberTable table = [] {
        rt::MemberTable t;
        addCollectionMembers<C>(t);
        t.add(rt::method("Load", &C::Load));
        return t;
    }();
    return table;
}

}  // namespace accounting
