/*
 * Reads the items of a tax type from three joined tables and turns each row into the LineTaxItem
 * that the line arithmetic takes. Two properties come from text instead of flags: the item's name
 * tells an exemption, and the trimmed name of its tax gives the SAT code.
 */
#include "platform/engine/LineTaxCatalogue.h"

#include <cmath>
#include <string>

#include "platform/engine/DataLayer.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "runtime/Text.h"

namespace engine {

std::vector<LineTaxItem> readLineTaxItems(DataLayer& db, std::int32_t taxTypeID) {
    std::vector<LineTaxItem> out;
    if (taxTypeID <= 0) return out;
    auto rs = db.GetRecordset(
        "SELECT x.TaxPerc, i.TaxAmount, i.Retention, i.IVASobreIEPS, i.RegionalTaxID, i.TaxName, t.TaxName FROM "
        "(engTaxTypeItem AS x INNER JOIN engTaxItem AS i ON i.TaxItemID = x.TaxItemID) INNER JOIN engTax AS t ON "
        "t.TaxID = i.TaxID WHERE x.TaxTypeID=? ORDER BY x.TaxItemID",
        {rt::Variant(taxTypeID)});
    requireOpen(db, rs);
    for (; !rs->eof(); rs->MoveNext()) {
        LineTaxItem t;
        // The sign is dropped, so a rate stored as -10 gives 10; only `retention` tells a
        // withholding.
        t.percent = std::fabs(toNumber(rs->value(0)));
        t.perUnit = std::fabs(toNumber(rs->value(1)));
        t.retention = toNumber(rs->value(2)) != 0;
        t.inIvaBase = toNumber(rs->value(3)) != 0;
        t.local = toNumber(rs->value(4)) >= 1;
        t.exempt = namesExemption(textOf(rs->value(5)));
        t.name = rt::Trim(textOf(rs->value(6)));
        if (!t.local) t.impuesto = satTaxCode(t.name);
        out.push_back(t);
    }
    db.Dispose(rs);
    return out;
}

// The match is exact, case included: "iva" gives an empty code, and the line arithmetic then
// leaves that federal tax out.
std::string satTaxCode(std::string_view taxName) {
    if (taxName == "ISR") return "001";
    if (taxName == "IVA") return "002";
    if (taxName == "IEPS") return "003";
    return {};
}

bool namesExemption(std::string_view name) { return rt::LCase(std::string(name)).find("exento") != std::string::npos; }

}  // namespace engine
