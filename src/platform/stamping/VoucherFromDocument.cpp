#include "platform/stamping/VoucherFromDocument.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <map>
#include <tuple>

#include "platform/engine/DataLayer.h"
#include "platform/engine/LineAmounts.h"
#include "platform/engine/LineTaxCatalogue.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Settings.h"
#include "platform/engine/Values.h"
#include "platform/stamping/GeneratedLines.h"
#include "platform/stamping/VoucherCheck.h"
#include "runtime/Error.h"

namespace fiscora {

namespace {

using engine::textOf;
using engine::toNumber;

std::string trimmed(const std::string& s) {
    const auto a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return {};
    return s.substr(a, s.find_last_not_of(" \t\r\n") - a + 1);
}

// A stored date "YYYY-MM-DD HH:MM:SS" as the voucher writes it.
std::string voucherDate(const std::string& stored) {
    std::string d = stored.size() >= 19 ? stored.substr(0, 19) : stored.size() == 10 ? stored + " 00:00:00" : stored;
    if (d.size() == 19 && d[10] == ' ') d[10] = 'T';
    return d;
}

// This moment, local time, as the voucher writes it.
std::string nowText() {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &tm);
    return buf;
}

// The time of issue of a document: its date with the time it holds. A date stored without a time
// takes the time the document was created when that was the same day, or else, dated today, this
// moment (it is being issued now).
std::string issueDate(const std::string& dated, const std::string& created) {
    std::string d = voucherDate(dated);
    if (d.size() != 19 || d.compare(11, 8, "00:00:00") != 0) return d;
    const std::string c = voucherDate(created);
    if (c.size() == 19 && c.compare(0, 10, d, 0, 10) == 0) return c;
    const std::string now = nowText();
    return now.compare(0, 10, d, 0, 10) == 0 ? now : d;
}

struct Party {
    std::string rfc, name, zip;
};

Party partyOf(engine::DataLayer& db, std::int32_t id) {
    Party p;
    auto rs = db.GetRecordset(
        "SELECT m.OfficialNumber AS Rfc, m.OfficialName AS FiscalName, m.AddressFiscalZipCode AS Zip, b.OfficialName "
        "AS PartyName FROM orgBusinessEntity AS b "
        "LEFT JOIN orgBusinessEntityMainInfo AS m ON m.BusinessEntityID = b.BusinessEntityID WHERE "
        "b.BusinessEntityID=?",
        {rt::Variant(id)});
    engine::requireOpen(db, rs);
    if (!rs->eof()) {
        p.rfc = trimmed(textOf(rs->value("Rfc")));
        p.name = trimmed(textOf(rs->value("FiscalName")));
        if (p.name.empty()) p.name = trimmed(textOf(rs->value("PartyName")));
        p.zip = trimmed(textOf(rs->value("Zip")));
    }
    db.Dispose(rs);
    return p;
}

std::string currencyCode(engine::DataLayer& db, std::int32_t currencyID) {
    std::string code =
        trimmed(textOf(db.DLookup("CFDSymbol", "engRefCurrency", "CurrencyID=?", {rt::Variant(currencyID)})));
    if (code.empty())
        code = trimmed(textOf(db.DLookup("IntlSymbol", "engRefCurrency", "CurrencyID=?", {rt::Variant(currencyID)})));
    return code.empty() ? std::string("MXN") : code;
}

// Decimals of the SAT's currency catalogue for the codes in use; 2 for the rest.
int currencyDecimals(const std::string& code) {
    if (code == "XXX") return 0;
    if (code == "CLP" || code == "JPY" || code == "KRW") return 0;
    return 2;
}

// The currency's decimals by the SAT's catalogue, when it lists the currency.
int catalogueDecimals(engine::DataLayer& db, const std::string& code) {
    const rt::Variant d = db.DLookup("Decimales", "vwcboAnexo20v33_Moneda", "Clave=?", {rt::Variant(code)});
    return d.isNull() ? currencyDecimals(code) : static_cast<int>(toNumber(d));
}

void fillIssuer(engine::DataLayer& db, CfdiVoucher& v, std::int32_t owned) {
    const Party issuer = partyOf(db, owned);
    v.emisorRfc = issuer.rfc;
    v.emisorNombre = issuer.name;
    v.lugarExpedicion = issuer.zip;
    // The company's CFDi setting, or the régimen its party record keeps.
    v.regimenFiscal = trimmed(
        textOf(db.DLookup("RegimenFiscal", "orgBusinessEntityCFD", "BusinessEntityID=?", {rt::Variant(owned)})));
    if (v.regimenFiscal.empty())
        v.regimenFiscal = trimmed(
            textOf(db.DLookup("CompanyTypeName", "orgBusinessEntity", "BusinessEntityID=?", {rt::Variant(owned)})));
}

double round(double x, int decimals) { return engine::roundValue(x, decimals); }

// A concept's taxes from its line's tax type, worked out by the line arithmetic the document's
// totals use: the IEPS first (over the line's base, or per unit), then the IVA over the base plus
// the IEPS that goes into it, the withholdings over the base, and the local taxes for the
// implocal complement. Each amount is rounded to the currency.
void conceptTaxes(VoucherConcept& c, const std::vector<engine::LineTaxItem>& items, double units, int n) {
    const double base = round(c.importe - c.descuento, n);
    for (const engine::LineTaxAmount& a : engine::lineTaxes(base, units, items, n).taxes) {
        const engine::LineTaxItem& t = a.tax;
        if (t.local) {
            c.localTaxes.push_back({t.retention, t.name, t.percent, a.amount});
        } else if (t.exempt) {
            c.taxes.push_back({false, a.base, t.impuesto, "Exento", 0, 0});
        } else if (t.perUnit != 0 && t.percent == 0 && !t.retention) {
            c.taxes.push_back({false, a.base, t.impuesto, "Cuota", t.perUnit, a.amount});
        } else {
            c.taxes.push_back({t.retention, a.base, t.impuesto, "Tasa", t.percent / 100, a.amount});
        }
    }
}

// The factor of each live line of a document whose module has extra line fields that multiply
// the amount: the product of the line's values in those columns (an empty value, or a field the
// line table has no column for, counts as 0). Empty when the module has no such field.
std::map<std::int32_t, double> extraFieldFactors(engine::DataLayer& db, std::int32_t documentID, std::int32_t module) {
    std::map<std::int32_t, double> factors;
    std::vector<std::string> names;
    {
        auto rs =
            db.GetRecordset("SELECT FieldName FROM engDocumentExtraField WHERE ModuleID=?", {rt::Variant(module)});
        engine::requireOpen(db, rs);
        for (; !rs->eof(); rs->MoveNext()) {
            std::string name = textOf(rs->value("FieldName"));
            if (name.find('*') == std::string::npos) continue;
            name.erase(std::remove(name.begin(), name.end(), '*'), name.end());
            names.push_back(name);
        }
        db.Dispose(rs);
    }
    if (names.empty()) return factors;
    auto rs = db.GetRecordset("SELECT * FROM docDocumentItem WHERE DocumentID=? AND DeletedOn Is Null",
                              {rt::Variant(documentID)});
    engine::requireOpen(db, rs);
    for (; !rs->eof(); rs->MoveNext()) {
        double factor = 1;
        for (const std::string& name : names)
            factor *= rs->hasField(name) ? toNumber(engine::getValue(rs->value(name))) : 0.0;
        factors[engine::toId(rs->value("DocumentItemID"))] = factor;
    }
    db.Dispose(rs);
    return factors;
}

// One amount of the voucher that may take any value inside its limits: where it is, what it is
// exactly (before rounding) and its limits.
struct Placeable {
    double* amount;
    double exact;
    AmountLimits limits;
};

// Moves the placeable amounts one unit of the currency at a time until they add up to `target`:
// each unit goes to the amount whose exact value lies nearest to it (the first of equals first),
// never beyond its limits. False when the limits do not let the sum reach the target.
bool placeSum(std::vector<Placeable>& amounts, double target, int n) {
    const double unit = std::pow(10.0, -n);
    double sum = 0;
    for (const Placeable& a : amounts) sum += *a.amount;
    long long steps = std::llround((round(target, n) - round(sum, n)) / unit);
    for (; steps != 0; steps += steps > 0 ? -1 : 1) {
        const bool up = steps > 0;
        Placeable* best = nullptr;
        double bestLead = 0;
        for (Placeable& a : amounts) {
            const double moved = round(*a.amount + (up ? unit : -unit), n);
            if (up ? moved > a.limits.upper + 1e-9 : moved < a.limits.lower - 1e-9) continue;
            // How far the exact value lies past the amount in the direction of the move.
            const double lead = up ? a.exact - *a.amount : *a.amount - a.exact;
            if (best == nullptr || lead > bestLead + 1e-9) {
                best = &a;
                bestLead = lead;
            }
        }
        if (best == nullptr) return false;
        *best->amount = round(*best->amount + (up ? unit : -unit), n);
    }
    return true;
}

// A line as read, before its concept's discount and taxes are placed.
struct PendingLine {
    double exactDiscount = 0;
    bool storedTaxes = false;
    std::int32_t taxType = 0;
    double units = 0;
};

// The concepts' discounts, each its line's own share rounded either way (and never beyond the
// concept's Importe), placed so that they add up to the document's discount.
void placeDiscounts(CfdiVoucher& v, const std::vector<PendingLine>& lines) {
    const int n = v.decimals;
    const double unit = std::pow(10.0, -n);
    std::vector<Placeable> amounts;
    for (std::size_t i = 0; i < v.concepts.size(); ++i) {
        VoucherConcept& c = v.concepts[i];
        const double exact = lines[i].exactDiscount;
        if (exact <= 0) continue;
        AmountLimits l{std::floor(exact / unit + 1e-7) * unit, std::ceil(exact / unit - 1e-7) * unit};
        l.upper = std::min(l.upper, c.importe);
        amounts.push_back({&c.descuento, exact, l});
    }
    std::vector<double> kept;
    for (const Placeable& a : amounts) kept.push_back(*a.amount);
    if (!placeSum(amounts, v.document.discount, n))
        for (std::size_t i = 0; i < amounts.size(); ++i) *amounts[i].amount = kept[i];
}

// The concepts' tax amounts placed within the SAT's limits so that the voucher's transferred and
// withheld totals are the document's. An IEPS that goes into its concept's IVA base stays as
// worked out (moving it would move that base). When no placement reaches a total, the amounts
// stay as rounded and the check says why.
void placeTaxes(CfdiVoucher& v) {
    const int n = v.decimals;
    for (const bool retention : {false, true}) {
        std::vector<Placeable> amounts;
        double fixed = 0;
        for (VoucherConcept& c : v.concepts) {
            bool hasIva = false;
            for (const VoucherTax& t : c.taxes) hasIva = hasIva || (!t.retention && t.impuesto == "002");
            for (VoucherTax& t : c.taxes) {
                if (t.retention != retention || t.tipoFactor == "Exento") continue;
                const bool movable = t.tipoFactor == "Tasa" && !(!retention && t.impuesto == "003" && hasIva);
                if (!movable) {
                    fixed += t.importe;
                    continue;
                }
                amounts.push_back({&t.importe, t.base * t.tasaOCuota, taxAmountLimits(t.base, t.tasaOCuota, n)});
            }
            const double base = round(c.importe - c.descuento, n);
            for (VoucherLocalTax& t : c.localTaxes) {
                if (t.retention != retention) continue;
                amounts.push_back({&t.importe, base * t.rate / 100, taxAmountLimits(base, t.rate / 100, n)});
            }
        }
        std::vector<double> kept;
        for (const Placeable& a : amounts) kept.push_back(*a.amount);
        const double target = retention ? v.document.retention : v.document.tax;
        if (!placeSum(amounts, target - fixed, n))
            for (std::size_t i = 0; i < amounts.size(); ++i) *amounts[i].amount = kept[i];
    }
}

}  // namespace

std::string voucherLetter(std::int32_t cfdiKind) {
    switch (cfdiKind) {
        case 1:
            return "I";
        case 2:
            return "E";
        case 3:
            return "T";
        case 5:
            return "P";
        default:
            return {};
    }
}

void computeVoucherTotals(CfdiVoucher& v) {
    const int n = v.decimals;
    using Key = std::tuple<std::string, std::string, long long>;
    std::map<Key, VoucherTax> transfers;
    std::map<std::string, VoucherTax> retentions;
    std::vector<Key> transferOrder;
    std::vector<std::string> retentionOrder;
    double subTotal = 0, discount = 0;
    v.hasTaxes = false;
    for (VoucherConcept& c : v.concepts) {
        c.importe = round(c.importe, n);
        c.descuento = round(c.descuento, n);
        subTotal += c.importe;
        discount += c.descuento;
        for (VoucherTax& t : c.taxes) {
            t.base = round(t.base, n);
            t.importe = t.tipoFactor == "Exento" ? 0 : round(t.importe, n);
            v.hasTaxes = true;
            if (t.retention) {
                auto [it, added] = retentions.try_emplace(t.impuesto, VoucherTax{true, 0, t.impuesto, "", 0, 0});
                if (added) retentionOrder.push_back(t.impuesto);
                it->second.importe += t.importe;
            } else if (t.tipoFactor != "Exento") {
                const Key key{t.impuesto, t.tipoFactor, std::llround(t.tasaOCuota * 1e6)};
                auto [it, added] =
                    transfers.try_emplace(key, VoucherTax{false, 0, t.impuesto, t.tipoFactor, t.tasaOCuota, 0});
                if (added) transferOrder.push_back(key);
                it->second.importe += t.importe;
            }
        }
    }
    v.transfers.clear();
    v.retentions.clear();
    v.totalTransferred = 0;
    v.totalRetained = 0;
    for (const Key& k : transferOrder) {
        VoucherTax t = transfers[k];
        t.importe = round(t.importe, n);
        v.totalTransferred += t.importe;
        v.transfers.push_back(t);
    }
    for (const std::string& k : retentionOrder) {
        VoucherTax t = retentions[k];
        t.importe = round(t.importe, n);
        v.totalRetained += t.importe;
        v.retentions.push_back(t);
    }
    v.totalTransferred = round(v.totalTransferred, n);
    v.totalRetained = round(v.totalRetained, n);
    // Local taxes by name and rate, each concept's amount rounded before it is added.
    v.localTransfers.clear();
    v.localRetentions.clear();
    v.totalLocalTransferred = 0;
    v.totalLocalRetained = 0;
    for (VoucherConcept& c : v.concepts)
        for (VoucherLocalTax& t : c.localTaxes) {
            t.importe = round(t.importe, n);
            auto& into = t.retention ? v.localRetentions : v.localTransfers;
            auto same = std::find_if(into.begin(), into.end(), [&](const VoucherLocalTax& o) {
                return o.name == t.name && std::fabs(o.rate - t.rate) < 1e-9;
            });
            if (same == into.end()) same = into.insert(into.end(), VoucherLocalTax{t.retention, t.name, t.rate, 0});
            same->importe = round(same->importe + t.importe, n);
            (t.retention ? v.totalLocalRetained : v.totalLocalTransferred) += t.importe;
        }
    v.totalLocalTransferred = round(v.totalLocalTransferred, n);
    v.totalLocalRetained = round(v.totalLocalRetained, n);
    v.subTotal = round(subTotal, n);
    v.descuento = round(discount, n);
    v.total = round(v.subTotal - v.descuento + v.totalTransferred - v.totalRetained + v.totalLocalTransferred -
                        v.totalLocalRetained,
                    n);
}

CfdiVoucher voucherFromDocument(engine::DataLayer& db, std::int32_t DocumentID, const std::string& letter) {
    CfdiVoucher v;
    v.tipoDeComprobante = letter;
    const rt::Variant key(DocumentID);
    std::int32_t owned = 0, customer = 0, currency = 0, depot = 0, module = 0;
    {
        auto rs = db.GetRecordset(
            "SELECT d.FolioPrefix, d.Folio, d.DateDocument, d.CurrencyID, d.Rate, d.OwnedBusinessEntityID, "
            "d.BusinessEntityID, d.ReceptorUsoCFDI AS DocumentUsoCFDI, c.ReceptorUsoCFDI AS CfdUsoCFDI, c.MetodoPago, "
            "c.FormaPago, c.CFDTipoRelacion, c.CFDUUIDRelacionados, d.DepotID, t.PaymentTermName, d.CreatedOn, "
            "d.SubTotal, d.TotalDiscount, d.TotalTax, d.TotalRetention, d.Total, d.ModuleID FROM (docDocument AS d "
            "LEFT JOIN docDocumentCFD AS c ON c.DocumentID = d.DocumentID) LEFT JOIN engPaymentTerm AS t ON "
            "t.PaymentTermID = d.PaymentTermID WHERE d.DocumentID=?",
            {key});
        engine::requireOpen(db, rs);
        if (rs->eof()) {
            db.Dispose(rs);
            rt::raise(rt::err::InvalidProcedureCall, "El documento " + std::to_string(DocumentID) + " no existe.");
        }
        const auto text = [&](const char* column) { return trimmed(textOf(rs->value(column))); };
        const auto number = [&](const char* column) { return toNumber(rs->value(column)); };
        v.serie = text("FolioPrefix");
        v.folio = text("Folio");
        v.fecha = issueDate(textOf(rs->value("DateDocument")), textOf(rs->value("CreatedOn")));
        currency = engine::toId(rs->value("CurrencyID"));
        v.tipoCambio = number("Rate");
        owned = engine::toId(rs->value("OwnedBusinessEntityID"));
        customer = engine::toId(rs->value("BusinessEntityID"));
        v.usoCFDI = text("CfdUsoCFDI");
        if (v.usoCFDI.empty()) v.usoCFDI = text("DocumentUsoCFDI");
        v.metodoPago = text("MetodoPago");
        v.formaPago = text("FormaPago");
        v.tipoRelacion = text("CFDTipoRelacion");
        const std::string related = textOf(rs->value("CFDUUIDRelacionados"));
        depot = engine::toId(rs->value("DepotID"));
        v.condicionesDePago = text("PaymentTermName");
        v.document.known = true;
        v.document.subTotal = number("SubTotal");
        v.document.discount = number("TotalDiscount");
        v.document.tax = number("TotalTax");
        v.document.retention = number("TotalRetention");
        v.document.total = number("Total");
        module = engine::toId(rs->value("ModuleID"));
        std::string uuid;
        for (char ch : related + ",") {
            if (ch == ',' || ch == ';' || ch == '|' || ch == ' ') {
                if (!uuid.empty()) v.relatedUuids.push_back(uuid);
                uuid.clear();
            } else {
                uuid += ch;
            }
        }
        db.Dispose(rs);
    }
    v.moneda = currencyCode(db, currency);
    v.decimals = catalogueDecimals(db, v.moneda);
    // Pesos go at 1; another currency keeps the rate stored with the document, and one without a
    // rate is refused before sending (VoucherCheck), never sent at 1.
    if (v.moneda == "MXN") v.tipoCambio = 1;
    fillIssuer(db, v, owned);
    // Issued from a depot with its own address: the depot's postal code is the place of issue.
    const std::int32_t depotParty =
        depot > 0 ? engine::toId(db.DLookup("BusinessEntityID", "orgDepot", "DepotID=?", {rt::Variant(depot)})) : 0;
    if (depotParty > 0 && depotParty != owned) {
        const std::string zip = partyOf(db, depotParty).zip;
        if (!zip.empty()) v.lugarExpedicion = zip;
    }
    const Party receiver = partyOf(db, customer);
    v.receptorRfc = receiver.rfc;
    v.receptorNombre = receiver.name;
    if (v.tipoRelacion.empty()) v.relatedUuids.clear();

    // Stored tax details of the lines, when the document has them.
    std::map<std::int32_t, std::vector<VoucherTax>> details;
    {
        auto rs = db.GetRecordset(
            "SELECT DocumentItemID, Retention, Base, TaxBase, Impuesto, TipoFactor, TasaOCuota, TaxPerc, Importe, "
            "Amount "
            "FROM docDocumentTaxDetail WHERE DocumentID=? AND DocumentItemID>0 ORDER BY DocumentTaxDetailID",
            {key});
        engine::requireOpen(db, rs);
        for (; !rs->eof(); rs->MoveNext()) {
            const auto number = [&](const char* column) { return toNumber(rs->value(column)); };
            std::string code = trimmed(textOf(rs->value("Impuesto")));
            if (code.empty()) continue;
            if (code.size() < 3) code = std::string(3 - code.size(), '0') + code;
            VoucherTax t;
            t.retention = number("Retention") != 0;
            t.base = number("Base") != 0 ? number("Base") : number("TaxBase");
            t.impuesto = code;
            t.tipoFactor = trimmed(textOf(rs->value("TipoFactor")));
            if (t.tipoFactor.empty()) t.tipoFactor = "Tasa";
            t.tasaOCuota = std::fabs(number("TasaOCuota") != 0 ? number("TasaOCuota") : number("TaxPerc"));
            t.importe = std::fabs(number("Importe") != 0 ? number("Importe") : number("Amount"));
            details[engine::toId(rs->value("DocumentItemID"))].push_back(t);
        }
        db.Dispose(rs);
    }

    // Unit prices of a sales document have the installation's decimals; a concept's Importe is
    // the quantity times that price, as the document computed the line.
    const std::string priceSetting = trimmed(engine::GetDefaultValue(db, "DocSalesUnitPriceDecimals"));
    int priceDecimals = priceSetting.empty() ? 6 : static_cast<int>(toNumber(rt::Variant(priceSetting)));
    if (priceDecimals < 0) priceDecimals = 6;
    if (priceDecimals > 6) priceDecimals = 6;

    const std::map<std::int32_t, double> factors = extraFieldFactors(db, DocumentID, module);
    const std::map<std::int32_t, std::string> generated = generatedLines(db, DocumentID);
    std::map<std::int32_t, std::vector<engine::LineTaxItem>> taxTypes;
    auto rs = db.GetRecordset(
        "SELECT i.DocumentItemID, i.ProductID, i.LineNumber, i.Quantity, i.UnitPrice, i.Description, i.ProductKey AS "
        "LineKey, "
        "i.Unit, i.DiscountAmount, i.DiscountPerc, i.TaxTypeID, i.CoefUnit, p.ClaveProdServ, p.ClaveUnidad, "
        "p.ProductKey AS ProductKey FROM docDocumentItem AS i LEFT JOIN orgProduct AS p ON p.ProductID = i.ProductID "
        "WHERE i.DocumentID=? AND i.DeletedOn Is Null ORDER BY i.LineNumber, i.DocumentItemID",
        {key});
    engine::requireOpen(db, rs);
    std::vector<PendingLine> lines;
    std::int32_t position = 0;
    for (; !rs->eof(); rs->MoveNext()) {
        const auto text = [&](const char* column) { return trimmed(textOf(rs->value(column))); };
        const auto number = [&](const char* column) { return toNumber(rs->value(column)); };
        const std::int32_t itemID = engine::toId(rs->value("DocumentItemID"));
        const std::int32_t productID = engine::toId(engine::getValue(rs->value("ProductID")));
        // A text line charges nothing: it is no concept, and the totals are the same without it.
        // It keeps its place, so that the concepts after it are named as the clerk sees them.
        ++position;
        if (isTextLine(productID, number("Quantity"), number("UnitPrice"))) continue;
        VoucherConcept c;
        PendingLine line;
        c.line = position;
        c.documentItemID = itemID;
        c.cantidad = round(number("Quantity"), 6);
        // The unit value carries the line's extra-field factor, as the line's amount does.
        const auto factor = factors.find(itemID);
        c.valorUnitario = round(number("UnitPrice") * (factor == factors.end() ? 1.0 : factor->second), priceDecimals);
        c.descripcion = text("Description");
        c.noIdentificacion = text("LineKey");
        if (c.noIdentificacion.empty()) c.noIdentificacion = text("ProductKey");
        c.unidad = text("Unit");
        c.claveProdServ = text("ClaveProdServ");
        c.claveUnidad = text("ClaveUnidad");
        c.importe = round(engine::lineAmount(c.cantidad, c.valorUnitario, priceDecimals), v.decimals);
        // A note or an instalment a generator wrote without a product: one activity at the line's
        // amount before taxes, as the SAT's guide writes a global invoice's notes.
        if (const auto summary = productID <= 0 ? generated.find(itemID) : generated.end();
            summary != generated.end()) {
            c.claveProdServ = kSummaryProdServ;
            c.claveUnidad = kSummaryUnit;
            c.noIdentificacion = summary->second;
            c.cantidad = 1;
            c.valorUnitario = c.importe;
        }
        // The line's discount (its own and its share of the global one), as the document stored it.
        line.exactDiscount = number("DiscountAmount");
        if (line.exactDiscount == 0 && number("DiscountPerc") != 0)
            line.exactDiscount = c.importe * number("DiscountPerc");
        c.descuento = round(line.exactDiscount, v.decimals);
        const auto found = details.find(itemID);
        if (found != details.end()) {
            c.taxes = found->second;
            line.storedTaxes = true;
        } else {
            line.taxType = engine::toId(rs->value("TaxTypeID"));
            line.units = c.cantidad * (number("CoefUnit") != 0 ? number("CoefUnit") : 1.0);
        }
        v.concepts.push_back(std::move(c));
        lines.push_back(line);
    }
    db.Dispose(rs);
    // The discounts first, as they make the bases the taxes are worked out over.
    placeDiscounts(v, lines);
    for (std::size_t i = 0; i < v.concepts.size(); ++i) {
        if (lines[i].storedTaxes) continue;
        auto type = taxTypes.find(lines[i].taxType);
        if (type == taxTypes.end())
            type = taxTypes.emplace(lines[i].taxType, engine::readLineTaxItems(db, lines[i].taxType)).first;
        conceptTaxes(v.concepts[i], type->second, lines[i].units, v.decimals);
    }
    computeVoucherTotals(v);
    placeTaxes(v);
    computeVoucherTotals(v);
    return v;
}

CfdiVoucher voucherFromPayment(engine::DataLayer& db, std::int32_t FinancialOperationID) {
    CfdiVoucher v;
    v.tipoDeComprobante = "P";
    v.isPayment = true;
    v.moneda = "XXX";
    v.decimals = 0;
    v.usoCFDI = "P01";
    const rt::Variant key(FinancialOperationID);
    std::int32_t owned = 0, customer = 0, currency = 0;
    {
        auto rs = db.GetRecordset(
            "SELECT o.DateOperation, o.CurrencyID, o.Rate, o.Amount, o.OwnedBusinessEntityID, o.BusinessEntityID, "
            "o.Folio, c.FormaPago, o.PaymentMethodID FROM docFinancialOperation AS o LEFT JOIN docDocumentCFD AS c "
            "ON c.FinancialOperationID = o.FinancialOperationID WHERE o.FinancialOperationID=?",
            {key});
        engine::requireOpen(db, rs);
        if (rs->eof()) {
            db.Dispose(rs);
            rt::raise(rt::err::InvalidProcedureCall,
                      "El cobro " + std::to_string(FinancialOperationID) + " no existe.");
        }
        v.payment.fechaPago = voucherDate(textOf(rs->value("DateOperation")));
        currency = engine::toId(rs->value("CurrencyID"));
        v.payment.tipoCambioP = toNumber(rs->value("Rate"));
        v.payment.monto = toNumber(rs->value("Amount"));
        owned = engine::toId(rs->value("OwnedBusinessEntityID"));
        customer = engine::toId(rs->value("BusinessEntityID"));
        v.folio = trimmed(textOf(rs->value("Folio")));
        v.payment.formaDePagoP = trimmed(textOf(rs->value("FormaPago")));
        if (v.payment.formaDePagoP.empty()) {
            const int method = engine::toId(rs->value("PaymentMethodID"));
            if (method > 0 && method < 100) v.payment.formaDePagoP = (method < 10 ? "0" : "") + std::to_string(method);
        }
        db.Dispose(rs);
    }
    if (v.folio.empty()) v.folio = std::to_string(FinancialOperationID);
    // The receipt is issued now; the day the money came is FechaPago.
    v.fecha = nowText();
    v.payment.monedaP = currencyCode(db, currency);
    if (v.payment.monedaP == "MXN") v.payment.tipoCambioP = 1;
    const int n = currencyDecimals(v.payment.monedaP);
    v.payment.monto = round(v.payment.monto, n);
    fillIssuer(db, v, owned);
    const Party receiver = partyOf(db, customer);
    v.receptorRfc = receiver.rfc;
    v.receptorNombre = receiver.name;

    VoucherConcept c;
    c.line = 1;
    c.claveProdServ = "84111506";
    c.cantidad = 1;
    c.claveUnidad = "ACT";
    c.descripcion = "Pago";
    v.concepts.push_back(c);

    // Each live payment row of the operation, with what was paid on that invoice before it.
    auto rs = db.GetRecordset(
        "SELECT p.DocumentID, p.Amount, p.PartialityNumber, p.DocumentPaymentID, d.FolioPrefix, d.Folio, d.Total, "
        "d.CurrencyID, c.CFDIFolioFiscal, c.MetodoPago FROM (docDocumentPayment AS p INNER JOIN docDocument AS d "
        "ON d.DocumentID = p.DocumentID) LEFT JOIN docDocumentCFD AS c ON c.DocumentID = p.DocumentID "
        "WHERE p.FinancialOperationID=? AND p.DeletedOn Is Null ORDER BY p.DocumentPaymentID",
        {key});
    engine::requireOpen(db, rs);
    for (; !rs->eof(); rs->MoveNext()) {
        VoucherRelatedPayment r;
        const rt::Variant doc = rs->value("DocumentID");
        const rt::Variant paymentRow = rs->value("DocumentPaymentID");
        r.serie = trimmed(textOf(rs->value("FolioPrefix")));
        r.folio = trimmed(textOf(rs->value("Folio")));
        r.idDocumento = trimmed(textOf(rs->value("CFDIFolioFiscal")));
        r.monedaDR = currencyCode(db, engine::toId(rs->value("CurrencyID")));
        r.metodoDePagoDR = trimmed(textOf(rs->value("MetodoPago")));
        if (r.metodoDePagoDR.empty()) r.metodoDePagoDR = "PPD";
        const int dn = currencyDecimals(r.monedaDR);
        const double total = toNumber(rs->value("Total"));
        // What earlier live payments left of the invoice.
        const double before =
            toNumber(db.ExecuteScalar("SELECT Sum(Amount) FROM docDocumentPayment WHERE DocumentID=? AND DeletedOn Is "
                                      "Null AND DocumentPaymentID<?",
                                      {doc, paymentRow}));
        const double earlier = toNumber(db.ExecuteScalar(
            "SELECT Count(*) FROM docDocumentPayment WHERE DocumentID=? AND DeletedOn Is Null AND DocumentPaymentID<?",
            {doc, paymentRow}));
        r.numParcialidad = engine::toId(rs->value("PartialityNumber"));
        if (r.numParcialidad <= 0) r.numParcialidad = static_cast<std::int32_t>(earlier) + 1;
        r.impSaldoAnt = round(total - before, dn);
        r.impPagado = round(toNumber(rs->value("Amount")), dn);
        r.impSaldoInsoluto = round(r.impSaldoAnt - r.impPagado, dn);
        v.payment.related.push_back(r);
    }
    db.Dispose(rs);
    return v;
}

}  // namespace fiscora
