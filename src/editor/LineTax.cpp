/*
 * Settles a line's tax and writes it into the row's TaxTypeID and TaxPerc cells. ApplyDefaultTax
 * picks a type by a chain of look-ups, loads that type's catalogue items and has GetTaxPerc fold
 * them into one rate. The catalogue holds percentages and the row a fraction, so the change of
 * scale belongs to GetTaxPerc alone. ApplyDepotTaxFree works the other way and clears both cells,
 * so it has to run after ApplyDefaultTax if its result is to stand.
 */
#include "editor/LineTax.h"

#include "editor/ProductLineRow.h"
#include "model/DocumentKinds.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"

namespace editor {

namespace {

std::int32_t lineTaxId(const rt::Variant& v) { return engine::toId(engine::getValue(v)); }

// Any nonzero number counts as set, so a flag stored as -1 reads the same as one stored as 1.
bool lineTaxFlag(const rt::Variant& v) { return engine::toNumber(engine::getValue(v)) != 0; }

}  // namespace

std::vector<TaxCatalogueItem> loadTaxCatalogue(engine::DataLayer& db, std::optional<std::int32_t> taxTypeID) {
    std::vector<TaxCatalogueItem> items;
    engine::RecordsetRef rs =
        taxTypeID ? db.GetRecordset(
                        "SELECT TaxTypeID, TaxPerc, Retention, IVASobreIEPS, TypeTax FROM vwQTVTaxTypeDetail "
                        "WHERE TaxTypeID = ? ORDER BY TaxItemID",
                        {rt::Variant(*taxTypeID)})
                  : db.GetRecordset(
                        "SELECT TaxTypeID, TaxPerc, Retention, IVASobreIEPS, TypeTax FROM vwQTVTaxTypeDetail "
                        "ORDER BY TaxTypeID, TaxItemID");
    // The recordset is given back on both paths: a failing read disposes it and rethrows, so the
    // caller still gets the original error.
    try {
        engine::requireOpen(db, rs);
        const int type = rs->fieldIndex("TaxTypeID"), perc = rs->fieldIndex("TaxPerc"),
                  retention = rs->fieldIndex("Retention"), over = rs->fieldIndex("IVASobreIEPS"),
                  kind = rs->fieldIndex("TypeTax");
        for (; !rs->eof(); rs->MoveNext()) {
            TaxCatalogueItem item;
            item.TaxTypeID = lineTaxId(rs->value(type));
            item.TaxPerc = engine::toNumber(engine::getValue(rs->value(perc)));
            item.Retention = lineTaxFlag(rs->value(retention));
            item.IVASobreIEPS = lineTaxFlag(rs->value(over));
            item.TypeTax = engine::textOf(rs->value(kind));
            items.push_back(std::move(item));
        }
    } catch (...) {
        db.Dispose(rs);
        throw;
    }
    db.Dispose(rs);
    return items;
}

double GetTaxPerc(const std::vector<TaxCatalogueItem>& catalogue, std::int32_t taxTypeID) {
    double sum = 0;
    for (const TaxCatalogueItem& item : catalogue) {
        if (item.TaxTypeID != taxTypeID || item.Retention) continue;
        // An IVA item charged over IEPS is raised by the IEPS rate. With IVA 16 and IEPS 8 it adds
        // 0.16 + 16 x 8 / 10000 = 0.1728; the IEPS item adds its own 0.08 on its turn in the outer
        // loop, which makes 0.2528.
        if (item.TypeTax != "IVA" || !item.IVASobreIEPS) {
            sum += item.TaxPerc / 100;
            continue;
        }
        bool anyIeps = false;
        for (const TaxCatalogueItem& ieps : catalogue) {
            if (ieps.TaxTypeID != taxTypeID || ieps.TypeTax != "IEPS") continue;
            anyIeps = true;
            sum += item.TaxPerc / 100 + item.TaxPerc * ieps.TaxPerc / 10000;
        }
        // Without an IEPS item the inner loop added nothing, so the plain rate is added here;
        // otherwise the IVA would be lost.
        if (!anyIeps) sum += item.TaxPerc / 100;
    }
    return sum;
}

double GetTaxPerc(engine::DataLayer& db, std::int32_t taxTypeID) {
    return GetTaxPerc(loadTaxCatalogue(db, taxTypeID), taxTypeID);
}

void ApplyDefaultTax(engine::Engine& eng, ProductLineRow& row, const DefaultTaxParty& party) {
    std::int32_t tax = 0;
    const bool exempt = eng.NF();
    if (exempt) {
        tax =
            lineTaxId(eng.Dlookupvalue("TaxTypeID", "engTaxType", "TaxTypeName='IVA N/A' or TaxTypeName='IVA Exento'"));
    } else {
        const engine::Params product{rt::Variant(lineTaxId(row.cell("ProductID")))};
        tax = lineTaxId(eng.DLookup("TaxTypeID", "orgProduct", "ProductID=?", product));
        // Each look-up runs only while the type is still 0, so the first source that has one wins.
        // A product without a type sold to a customer with type 5 takes 5, and the default row is
        // not read.
        auto partyThenDefault = [&](const char* table, const char* key, std::int32_t id) {
            if (tax == 0) tax = lineTaxId(eng.DLookup("TaxTypeID", table, std::string(key) + "=?", {rt::Variant(id)}));
            if (tax == 0) tax = lineTaxId(eng.DLookup("TaxTypeID", "engTaxType", "DefaultTax=-1"));
        };
        if (party.DocRecipient == model::Recipient::Customer)
            partyThenDefault("orgCustomer", "CustomerID", party.CustomerID);
        if (party.DocRecipient == model::Recipient::Supplier)
            partyThenDefault("orgSupplier", "SupplierID", party.SupplierID);
        if (tax != 0) row.setCell("TaxTypeID", rt::Variant(tax));
    }
    if (tax != 0) row.setCell("TaxPerc", rt::Variant(GetTaxPerc(eng.db(), tax)));
}

void ApplyDepotTaxFree(engine::Engine& eng, ProductLineRow& row, std::int32_t depotID, int rowNumber, int lineCount) {
    if (depotID == 0) return;
    const rt::Variant taxFree = eng.DLookup("TaxFree", "orgDepot", "DepotID=?", {rt::Variant(depotID)});
    if (taxFree.isNull() || taxFree.isEmpty() || !lineTaxFlag(taxFree)) return;
    // With three lines, row 3 is emptied and row 4, which holds no line, is left alone.
    if (rowNumber > lineCount) return;
    row.setCell("TaxTypeID", rt::Variant::null());
    row.setCell("TaxPerc", rt::Variant::null());
}

}  // namespace editor
