/*
 * Rebuilds a document's amounts in memory from its stored rows: currency, lines, taxes and totals.
 * loadDocumentBasicInfo gathers the tax catalogue and the settings, then walks the lines, working
 * out each one's discount, amount and IVA base before addWithheld and addTransferred fill the
 * line's tax nodes and add to the document's. The totals come last because they sum what the lines
 * left behind. Once the document's row is read, the database reads and calculations run in steps
 * that swallow their failures, so a result can be partial without the caller being told.
 */
#include "model/DocumentBasicInfo.h"

#include <cstdint>
#include <memory>

#include "model/DocumentTaxLines.h"
#include "model/EngineAccess.h"
#include "model/RecordStore.h"
#include "model/TaxLineRebuild.h"
#include "model/clsDocument.h"
#include "model/clsDocumentItems.h"
#include "model/clsDocumentTaxDetails.h"
#include "platform/engine/Engine.h"
#include "platform/engine/LineTaxCatalogue.h"
#include "platform/engine/Values.h"
#include "runtime/Convert.h"
#include "runtime/Text.h"

namespace model {

namespace {

// The national currency, taken when a document names none.
constexpr std::int32_t kNationalCurrency = 3;
// Decimals a stored quantity is read with.
constexpr int kQuantityDecimals = 6;

double amountOf(const rt::Variant& v) { return rt::CDbl(engine::getValue(v)); }

// Runs one step; a failure skips it and the summary goes on with the next one.
template <class F>
void step(F&& f) {
    // Nothing is undone when a step fails: whatever it assigned or added before the exception
    // stays and counts in later steps.
    try {
        f();
    } catch (const std::exception&) {
    }
}

// These values stand when the step that reads a setting fails. The first three are numbers of
// decimals; discountGlobal is a fraction, 0.1 for ten percent.
struct Settings {
    int moneda = 2;
    int pUnitario = 6;
    int conceptos = 6;
    bool desglosarIEPS = false;
    double discountGlobal = 0;
};

// The withheld node of one tax of a line, and its share in the document's node.
void addWithheld(clsDocumentItem& line, clsDocumentTaxDetails& document, const clsDocumentTaxDetail& tax,
                 const std::string& key, const std::string& code, const Settings& s) {
    const double base = line.ImporteConDescuento;
    // The rate is rounded before it is multiplied, so the amount agrees with the rate written in
    // the node. A TaxPerc of 16 gives 0.16, and a base of 1000 then gives 160.
    const double rate = engine::roundValue(tax.TaxPerc / 100, s.conceptos);
    const double amount = engine::roundValue(base * rate, s.conceptos);
    auto d = document.node(key);
    d->Impuesto = code;
    // The document's node accumulates over the lines, while the line's node below is simply
    // assigned.
    d->Importe += amount;
    auto l = line.ImpuestosRetenidos()->node(key);
    l->Base = base;
    l->Impuesto = code;
    l->TipoFactor = engine::namesExemption(tax.TaxName) ? "Exento" : "Tasa";
    l->TasaOCuota = rate;
    l->Importe = amount;
}

// The transferred node of one tax of a line (none when its amount is 0), and its share in the
// document's node.
void addTransferred(clsDocumentItem& line, clsDocumentTaxDetails& document, const clsDocumentTaxDetail& tax,
                    const std::string& key, const std::string& code, const Settings& s) {
    auto d = document.node(key);
    d->Impuesto = code;
    double base = tax.TaxName == "IVA" ? line.ImporteBaseIVA : line.ImporteConDescuento;
    std::string factor;
    double rate = 0;
    double amount = 0;
    // A tax with no percentage but a fixed amount is a quota. At 0.5 per unit, a quantity of 10
    // and a coefficient of 12 give a base of 120 units and an amount of 60.
    if (tax.TaxPerc == 0 && tax.TaxAmount != 0) {
        factor = "Cuota";
        rate = tax.TaxAmount;
        // A quota is levied per unit: its base is the number of units, so that
        // Importe = Base x TasaOCuota holds as the SAT checks it.
        base = line.Quantity * line.CoefUnit;
        amount = engine::roundValue(tax.TaxAmount * line.Quantity * line.CoefUnit, s.conceptos);
    } else {
        factor = engine::namesExemption(tax.TaxTypeName) ? "Exento" : "Tasa";
        rate = engine::roundValue(tax.TaxPerc / 100, s.conceptos);
        amount = engine::roundValue(base * rate, s.conceptos);
    }
    d->TipoFactor = factor;
    d->TasaOCuota = rate;
    d->Importe += amount;
    // The document's node was filled above, so a tax at 0 percent still shows there although the
    // line gets no node for it.
    if (amount == 0) return;
    auto l = line.ImpuestosTrasladados()->node(key);
    l->Impuesto = code;
    l->Base = base;
    l->TasaOCuota = rate;
    l->TipoFactor = factor;
    l->Importe = amount;
}

}  // namespace

std::string claveImpuestoCFDi33(const std::string& taxName) { return engine::satTaxCode(taxName); }

// Lines, SubTotal and the tax nodes are added to what doc already holds, so it should arrive
// without earlier amounts: loading the same object twice would count them twice.
void loadDocumentBasicInfo(clsDocument& doc) {
    if (doc.DocumentID < 1) return;
    engine::Engine& eng = currentEngine();
    engine::DataLayer& db = eng.db();
    const rt::Variant id(doc.DocumentID);

    clsDocumentTaxDetails catalogue;
    // This runs outside a step, as does the query of the document's row, so a failure in either
    // reaches the caller.
    appendSystemTaxesReported(catalogue);

    RecordsetGuard row = openQuery("SELECT * FROM [docDocument] WHERE [DocumentID] = ?", {id});
    if (row->eof()) return;

    // Lists the caller has already set are kept and filled; new ones are made just where there is
    // none.
    if (!doc.ImpuestosTrasladados) doc.ImpuestosTrasladados = std::make_shared<clsDocumentTaxDetails>();
    if (!doc.ImpuestosRetenidos) doc.ImpuestosRetenidos = std::make_shared<clsDocumentTaxDetails>();
    clsDocumentTaxDetails& trasladados = *doc.ImpuestosTrasladados;
    clsDocumentTaxDetails& retenidos = *doc.ImpuestosRetenidos;

    Settings s;
    step([&] {
        doc.CurrencyID = rt::CLng(engine::getValue(row->value("CurrencyID")));
        // The replacement comes before the symbol lookup below, which searches by this id.
        if (doc.CurrencyID == 0) doc.CurrencyID = kNationalCurrency;
    });
    step([&] {
        const rt::Variant symbol =
            db.DLookup("IntlSymbol", "engRefCurrency", "CurrencyID=?", {rt::Variant(doc.CurrencyID)});
        doc.Moneda = symbol.isNull() ? std::string() : rt::CStr(symbol);
    });
    step([&] { s.moneda = eng.NumDecimalesMoneda(); });
    step([&] { s.pUnitario = eng.NumDecimalesPUnitario(); });
    step([&] { s.conceptos = eng.NumDecimalesConceptos(); });
    step([&] {
        s.desglosarIEPS =
            rt::CBool(eng.Dlookupvalue("DesglosarIEPS", "orgCustomer", "BusinessEntityID=? AND OwnedBusinessEntityID=?",
                                       {rt::Variant(rt::CLng(engine::getValue(row->value("BusinessEntityID")))),
                                        rt::Variant(eng.OwnedBusinessEntityID())}));
    });
    step([&] { s.discountGlobal = amountOf(row->value("DiscountGlobalPerc")); });

    double discountTotal = 0;
    step([&] {
        RecordsetGuard lines = openQuery(
            "SELECT * FROM docDocumentItem  WHERE docDocumentItem.DeletedOn Is Null AND docDocumentItem.ProductID <> 0 "
            "AND (docDocumentItem.Quantity <> 0 And docDocumentItem.Quantity Is Not Null) "
            "AND docDocumentItem.DocumentID=? ORDER BY docDocumentItem.LineNumber",
            {id});
        const auto items = doc.DocumentItems();
        for (; !lines->eof(); lines->MoveNext()) {
            std::shared_ptr<clsDocumentItem> line;
            // Adding the line is a step of its own: if it fails, line stays null and the loop
            // moves on to the next row.
            step([&] {
                std::string key = idKey(rt::CLng(lines->value("DocumentItemID")));
                line = items->Add(key, 0);
                line->DocumentItemID = rt::CLng(lines->value("DocumentItemID"));
            });
            if (!line) continue;
            step([&] {
                clsDocumentItem& L = *line;
                L.Quantity = engine::roundValue(amountOf(lines->value("Quantity")), kQuantityDecimals);
                // The query leaves out zero quantities, so a 0 here comes from rounding, as with
                // 0.0000004, and is counted as 1.
                if (L.Quantity == 0) L.Quantity = 1;
                // The stored unit coefficient; a line that has none counts units one to one.
                L.CoefUnit = amountOf(lines->value("CoefUnit"));
                if (L.CoefUnit == 0) L.CoefUnit = 1;
                const double price = amountOf(lines->value("UnitPrice"));
                const double d = amountOf(lines->value("DiscountPerc"));
                // The global discount counts only on lines marked for it. The two discounts are
                // chained, not added: 0.1 and 0.05 give (1 - 0.9 x 0.95) x 100 = 14.5 percent.
                const double g = amountOf(lines->value("ApplyGlobalDiscount")) == 0 ? 0.0 : s.discountGlobal;
                L.DescuentoTasa = (1 - (1 - g) * (1 - d)) * 100;
                const double unitDiscount = price * L.DescuentoTasa / 100;
                L.DesuentoBase = price * L.Quantity;
                L.DescuentoMonto = engine::roundValue(L.DesuentoBase * L.DescuentoTasa / 100, s.conceptos);
                const auto taxType = rt::CLng(engine::getValue(lines->value("TaxTypeID")));

                double iepsCuota = 0;
                double iepsTasa = 0;
                // When the customer does not get IEPS broken out, its quota and rate parts are
                // added to the unit value; otherwise both stay 0. The rate part is worked out on
                // the price after discount.
                if (!s.desglosarIEPS) {
                    iepsCuota = iepsCuotaNoDesglosado(catalogue, taxType, L.CoefUnit);
                    iepsTasa = iepsTasaNoDesglosado(catalogue, taxType, price - unitDiscount);
                    L.ImpuestosTrasladados()->ConceptoImporteIEPS = iepsCuota + iepsTasa;
                }
                // With a price of 100, a quantity of 2, a 10 percent discount and 7.2 of folded
                // IEPS, the unit value is 107.2 and Importe 214.4. The discount is taken on the
                // bare price, 20, which leaves 194.4.
                const double unitValue = engine::roundValue(price + iepsCuota + iepsTasa, s.pUnitario);
                L.Importe = engine::roundValue(unitValue * L.Quantity, s.conceptos);
                L.ImporteConDescuento = L.Importe - L.DescuentoMonto;
                // IEPS folded into the unit value is inside the amount already; IVA is not
                // charged on it a second time.
                L.ImporteBaseIVA =
                    montoBaseIVA(catalogue, taxType, L.ImporteConDescuento, L.CoefUnit, L.Quantity, !s.desglosarIEPS);
                // Each line is rounded to the currency's decimals before it is summed, so the
                // totals match the rounded lines: two amounts of 0.333 give 0.66 with two
                // decimals, not 0.67.
                discountTotal += engine::roundValue(L.DescuentoMonto, s.moneda);
                doc.SubTotal += engine::roundValue(L.Importe, s.moneda);

                const auto bases = impuestosBasesPartida(catalogue, taxType, s.desglosarIEPS);
                for (const auto& tax : *bases) {
                    // A step per tax lets one tax fail without losing the line's others.
                    step([&] {
                        const std::string key = taxDetailKey(*tax);
                        const std::string code = claveImpuestoCFDi33(tax->TaxName);
                        if (tax->Retention)
                            addWithheld(L, retenidos, *tax, key, code, s);
                        else
                            addTransferred(L, trasladados, *tax, key, code, s);
                    });
                }
            });
        }
    });

    // Sums of rounded doubles can carry a binary residue, which this second rounding removes.
    doc.SubTotal = engine::roundValue(doc.SubTotal, s.moneda);
    const double discount = engine::roundValue(discountTotal, s.moneda);
    double localWithheld = 0;
    double localTransferred = 0;
    // Local taxes, those with a RegionalTaxID, are taken from the stored tax rows instead of being
    // recalculated. Each sum has its own step and stays 0 if its query fails.
    step([&] {
        localWithheld = engine::roundValue(
            amountOf(
                db.ExecuteScalar("SELECT Sum(Amount) AS RetencionesLocal From docDocumentTaxDetail WHERE Retention<>0 "
                                 "AND RegionalTaxID>=1 AND DocumentID=?",
                                 {id})),
            s.moneda);
    });
    step([&] {
        localTransferred =
            engine::roundValue(amountOf(db.ExecuteScalar(
                                   "SELECT Sum(Amount) AS TrasladosLocal From docDocumentTaxDetail WHERE Retention=0 "
                                   "AND RegionalTaxID>=1 AND DocumentID=?",
                                   {id})),
                               s.moneda);
    });
    step([&] {
        // The nodes' amounts are summed with the currency's decimals, whatever decimals the
        // caller's lists were given.
        doc.Total = engine::roundValue(
            doc.SubTotal - discount + importeTotal(trasladados, s.moneda) - importeTotal(retenidos, s.moneda),
            s.moneda);
        // The local sums are outside the nodes, so they are applied separately. A subtotal of
        // 1000, a discount of 100, 144 transferred and 90 withheld give 954; 9 local transferred
        // and 18 local withheld bring it to 945.
        doc.Total = doc.Total + localTransferred - localWithheld;
    });
}

}  // namespace model
