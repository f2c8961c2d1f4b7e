/*
 * Works out which lines of a voucher bear IVA at 16 %, which are exempt and what IEPS they carry.
 * RetrieveTaxes runs TaxRebuild::run, which picks one of four cases by whether IVA16 and IEPS are
 * zero; the case with IVA alone can fall through to the supplier's history and a search over
 * groups of lines. The record is the shared state: its lines, IVAExentoItems (the groups) and
 * IVACombinations (the matches) are changed in place, and taxesRetrieved keeps the outcome.
 * AsignaIVAaPartidas repeats just the search, so the groups must already be filled when it is
 * called.
 */
#include "cfdi/RetrieveTaxes.h"

#include <cmath>
#include <cstdint>
#include <optional>
#include <unordered_map>

#include "cfdi/CfdiNormalisation.h"
#include "cfdi/LoadXML.h"
#include "model/DocumentKinds.h"
#include "model/EngineAccess.h"
#include "model/clsDocument.h"
#include "model/clsDocumentItems.h"
#include "platform/engine/CatalogueIds.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Lookups.h"
#include "platform/engine/Values.h"
#include "platform/ui/MessageService.h"
#include "runtime/Convert.h"
#include "runtime/Error.h"
#include "runtime/Format.h"
#include "runtime/SameAmount.h"
#include "runtime/Text.h"

namespace cfdi {

namespace {

using Line = model::clsDocumentItem;
using LineRef = std::shared_ptr<Line>;

// A fraction, not a percentage. Line rates and rates from earlier documents are compared with it
// for exact equality, so a rate stored as 16 would not be recognised.
constexpr double kIvaRate = 0.16;
constexpr const char* kCrLf = "\r\n";
constexpr int kInformation = static_cast<int>(ui::MsgIcon::Information);
constexpr const char* kSquaringTitle = "Error de cuadratura";
constexpr const char* kCombinationError = "No se pudo determinar la combinación de IVA exento/gravado";
constexpr const char* kIepsByHand =
    "Este CFDI tiene IEPS pero los montos de impuestos no cuadran. Se tiene que cuadrar el documento manualmente.";

double cents(double x) { return engine::roundValue(x, 2); }
std::string moneyText(double x) { return rt::FormatNumber(rt::Variant(x), 2); }
std::string plainText(double x) { return rt::CStr(rt::Variant(x)); }

// What grouped lines share: the product key immediately followed by the description.
std::string groupKey(const Line& line) { return line.ProductKey + line.Description; }

// The entry numbers of a match text: each but the last written with two digits, the last plain.
bool inCombination(const std::string& text, std::int32_t entry) {
    // Takes two characters at a time, then whatever is left: "023" reads as 02 and 3, so entries 2
    // and 3 are in the match and entry 1 is not.
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t left = text.size() - at;
        const std::size_t width = left <= 2 ? left : 2;
        if (std::stoi(text.substr(at, width)) == entry) return true;
        at += width;
    }
    return false;
}

// The fixed width lets inCombination cut the text again: without the zero, entries 1, 2 and 3
// would give "123" and be read as 12 and 3.
std::string twoDigits(std::int32_t i) { return (i < 10 ? "0" : "") + std::to_string(i); }

// Floating-point division by zero would give infinity or NaN and carry it into prices and shares,
// so a zero quantity or subtotal becomes a run-time error instead.
double quotient(double a, double b) {
    if (b == 0) rt::raise(rt::err::DivisionByZero, "División por cero");
    return a / b;
}

// Every non-empty subset of the grouped entries from start + 1 on, numbers ascending, whose IVA at
// 16 % added to soFar comes within 0.1 of the voucher's IVA16, appended as its match text.
void findIVACombinations(model::clsDocument& doc, std::int32_t start, double soFar, const std::string& text) {
    // With group totals 100, 50 and 200 and an IVA16 of 40, entries 2 and 3 give 8 + 32 = 40 and
    // the text "023" is added.
    const auto groups = doc.IVAExentoItems();
    const std::int32_t n = groups->Count();
    for (std::int32_t i = start + 1; i <= n; ++i) {
        const double iva = groups->Item(rt::Variant(i))->Total * kIvaRate;
        if (std::fabs(doc.IVA16 - (soFar + iva)) <= 0.1) doc.IVACombinations.push_back(text + std::to_string(i));
        // The search goes on after a match, because callers must know whether a second one exists.
        // Each further entry doubles the work: nine entries already mean 511 subsets, which is why
        // both callers stop below ten.
        if (i < n) findIVACombinations(doc, i, soFar + iva, text + twoDigits(i));
    }
}

// One run over one record: the tax types looked up once, the failure text kept until the end.
class TaxRebuild {
public:
    TaxRebuild(model::clsDocument& doc, bool showMsg) : doc_(doc), show_(showMsg) {}

    bool run();
    // A later call replaces the earlier text. The flag is kept apart from the text so that the
    // caller's ErrorMsg is overwritten only when a failure was recorded.
    void fail(std::string text) {
        errorSet_ = true;
        error_ = std::move(text);
    }
    bool errorSet() const noexcept { return errorSet_; }
    const std::string& error() const noexcept { return error_; }

private:
    bool caseA();
    bool fuelIeps();
    bool exemptAndTaxed();
    bool caseB();
    bool caseC();
    bool caseD();
    void completeParty();
    bool historyMatches();
    bool iepsTaxpayer();
    // Call it once Total has its final value: 950 over a Quantity of 40 gives 23.75. A zero
    // Quantity raises an error, with Total already changed.
    void rebuildUnitPrice(Line& line) { line.UnitPrice = engine::roundValue(quotient(line.Total, line.Quantity), 6); }

    void setSixteen(Line& line) {
        if (!sixteenType_) sixteenType_ = taxTypeNamed("IVA 16%");
        line.TaxTypeID = *sixteenType_;
        line.TaxPerc = kIvaRate;
    }
    void setZero(Line& line) {
        if (!zeroType_) zeroType_ = zeroRateTaxType();
        line.TaxTypeID = *zeroType_;
        line.TaxPerc = 0;
    }
    // The part of the subtotal that the IVA leaves out: the IEPS share of every line.
    double iepsShare() const { return quotient(doc_.SubTotal - doc_.IVA16 / kIvaRate, doc_.SubTotal); }
    // Every line gets the same share, as a fraction with four decimals, and IVA at 16 % on top.
    void spreadIeps(double share) {
        for (const LineRef& line : *doc_.DocumentItems()) {
            line->IEPSPerc = engine::roundValue(share, 4);
            setSixteen(*line);
        }
    }
    void setAllSixteen() {
        for (const LineRef& line : *doc_.DocumentItems()) setSixteen(*line);
    }
    // Messages only inform: a silent run takes the same path and changes the same lines.
    void say(const std::string& text, int style = 0, const std::string& title = {}) {
        if (show_) ui::MsgBox(text, style, title);
    }
    // Positions in the collection count from 1. Both callers have checked that there is exactly
    // one line.
    LineRef firstLine() { return doc_.DocumentItems()->Item(rt::Variant(std::int32_t{1})); }

    model::clsDocument& doc_;
    bool show_;
    bool errorSet_ = false;
    std::string error_;
    // Empty until a line first needs that rate, so a voucher with a single rate asks for a single
    // tax type.
    std::optional<std::int16_t> sixteenType_;
    std::optional<std::int16_t> zeroType_;
};

bool TaxRebuild::run() {
    model::clsDocument& d = doc_;
    // This check and the subtotal check after it only warn. A difference above 0.1 does not end
    // the run; the cases below apply their own tests.
    const double detail = d.IVA16 + d.IVA0 + d.IEPS;
    if (std::fabs(d.TotalTax - detail) > 0.1)
        say(std::string("Hay un problema en los impuestos trasladados: ") + kCrLf +
                "El total de impuestos trasladados es $" + moneyText(d.TotalTax) + kCrLf +
                "El Total del detalle de impuestos trasladados es de $" + moneyText(detail),
            kInformation, kSquaringTitle);
    double linesSubTotal = 0;
    for (const LineRef& line : *d.DocumentItems()) linesSubTotal += line->Total;
    if (std::fabs(d.SubTotal - linesSubTotal) > 0.1)
        say(std::string("Hay un problema en el cálculo del SubTotal: ") + kCrLf + "Subtotal del documento $" +
                moneyText(d.SubTotal) + kCrLf + "Subtotal de los conceptos $" + moneyText(linesSubTotal),
            kInformation, kSquaringTitle);

    // These values fit none of the four cases, so the run ends before any line is touched.
    if (d.IVA0 != 0 || d.IVA16 < 0 || d.IEPS < 0) return false;
    if (d.IVA16 > 0) return d.IEPS == 0 ? caseA() : caseB();
    return d.IEPS == 0 ? caseC() : caseD();
}

// IVA at 16 % only: the cheapest explanation of the voucher's IVA wins.
bool TaxRebuild::caseA() {
    model::clsDocument& d = doc_;
    // When the rates already on the lines explain the IVA16 to the cent, the record is left as it
    // is.
    bool anyTaxed = false;
    double taxedIva = 0;
    for (const LineRef& line : *d.DocumentItems()) {
        if (line->TaxPerc != kIvaRate) continue;
        anyTaxed = true;
        taxedIva += line->Total * kIvaRate;
    }
    if (anyTaxed && rt::sameCents(d.IVA16, taxedIva)) return true;

    // The whole voucher at 16 %: without a discount, a SubTotal of 1000 needs an IVA16 of 160 and
    // a Total of 1160, within 0.1.
    if (std::fabs(d.IVA16 - (d.SubTotal - d.TotalDiscount) * kIvaRate) <= 0.1 &&
        std::fabs(d.Total - d.SubTotal - d.IVA16) < 0.1) {
        double sum = 0;
        for (const LineRef& line : *d.DocumentItems()) {
            setSixteen(*line);
            sum += line->Total;
        }
        // The totals agree with each other, but the lines must also add up to the SubTotal. On a
        // mismatch the run ends false with the lines already set to 16 %.
        if (std::fabs(d.SubTotal - sum) > 0.01) {
            say("El Subtotal no cuadra");
            fail("El Subtotal no cuadra");
            return false;
        }
        say("Caso 16% IVA Sencillo");
        return true;
    }

    // Has to come before the tests below, which depend on the recipient kind and the company id.
    completeParty();
    const bool financial = d.DocRecipientID == model::Recipient::Account;
    bool usesIeps = false;
    if (!financial) {
        // One fuel word anywhere in one description, in upper or lower case, sends the whole
        // voucher to fuelIeps. Account vouchers are not tested.
        for (const LineRef& line : *d.DocumentItems()) {
            const std::string text = rt::LCase(line->Description);
            for (const char* word : {"magna", "premium", "diesel", "gasolina"})
                if (text.find(word) != std::string::npos) usesIeps = true;
            if (usesIeps) break;
        }
    }
    // Rates that historyMatches has set before failing do not disturb exemptAndTaxed: it works
    // from the line totals and, when it succeeds, gives every line a rate.
    if (d.BusinessEntityID > 0 && !financial && !usesIeps && historyMatches()) return true;
    return usesIeps ? fuelIeps() : exemptAndTaxed();
}

// The issuer's financial entity and company, found by its RFC, and the kind of recipient.
void TaxRebuild::completeParty() {
    model::clsDocument& d = doc_;
    engine::DataLayer& db = model::dataLayer();
    // Only ids that are still zero are looked up, and what is found stays on the record after the
    // run.
    if (d.FinancialEntityID == 0)
        d.FinancialEntityID = engine::toId(engine::getValue(db.ExecuteScalar(
            "SELECT orgFinancialEntity.FinancialEntityID"
            " FROM orgFinancialEntity INNER JOIN orgBusinessEntityMainInfo ON "
            "orgFinancialEntity.FinancialBusinessEntityID"
            " = orgBusinessEntityMainInfo.BusinessEntityID"
            " WHERE (((orgBusinessEntityMainInfo.OfficialNumber)=?) AND ((orgFinancialEntity.DeletedOn) Is Null))",
            {rt::Variant(d.RFCEmisor)})));
    if (d.BusinessEntityID == 0)
        d.BusinessEntityID =
            engine::toId(engine::Dlookupvalue(db, "BusinessEntityID", "vwQTVBusinessEntityList",
                                              "Deleted=0 AND OfficialNumber=?", {rt::Variant(d.RFCEmisor)}));
    // A recipient already chosen is kept. When both a financial entity and a company are known,
    // the financial entity wins, which then rules out the history test in caseA.
    if (d.DocRecipientID == engine::docRecipient::kNotChosen) {
        if (d.FinancialEntityID > 0)
            d.DocRecipientID = engine::docRecipient::kAccount;
        else if (d.BusinessEntityID > 0)
            d.DocRecipientID = engine::docRecipient::kSupplier;
    }
}

// The rate each line had in the supplier's earlier documents: 0 and 16 % are taken, the IVA of
// the lines at 16 % then has to explain the voucher's transferred tax.
bool TaxRebuild::historyMatches() {
    model::clsDocument& d = doc_;
    engine::DataLayer& db = model::dataLayer();
    double historyIva = 0;
    for (const LineRef& line : *d.DocumentItems()) {
        // Only the first row counts, so only the first row is asked for; a missing row and a
        // row without a rate both leave the line as it is.
        const rt::Variant rate = db.ExecuteScalar(
            "SELECT TOP 1 docDocumentItem.TaxPerc"
            " FROM docDocument INNER JOIN docDocumentItem ON docDocument.DocumentID = docDocumentItem.DocumentID"
            " WHERE docDocument.BusinessEntityID=? AND docDocumentItem.DeletedOn Is Null"
            " AND docDocumentItem.Description=? AND docDocument.DeletedOn Is Null",
            {rt::Variant(d.BusinessEntityID), rt::Variant(line->Description)});
        if (rate.isNull()) continue;
        const double perc = engine::toNumber(rate);
        // Any other rate, such as 0.08, leaves the line alone and adds nothing to the sum, so the
        // final test passes only if the remaining lines explain the whole tax.
        if (perc == 0) {
            setZero(*line);
        } else if (perc == kIvaRate) {
            setSixteen(*line);
            historyIva += line->Total * kIvaRate;
        }
    }
    return std::fabs(d.TotalTax - historyIva) < 0.1;
}

bool TaxRebuild::iepsTaxpayer() {
    // The flag is read for the engine's own company, not for the voucher's issuer. It decides
    // whether IEPS is held apart from a line's Total or included in it.
    const rt::Variant flag =
        engine::Dlookupvalue(model::dataLayer(), "ContribuyenteIEPS", "orgBusinessEntity", "BusinessEntityID=?",
                             {rt::Variant(model::currentEngine().OwnedBusinessEntityID())});
    return engine::toNumber(flag) != 0;
}

// Fuel: one line takes the voucher's IEPS; several lines share one IEPS percentage.
bool TaxRebuild::fuelIeps() {
    model::clsDocument& d = doc_;
    if (d.DocumentItems()->Count() == 1) {
        const bool taxpayer = iepsTaxpayer();
        Line& line = *firstLine();
        // With SubTotal 900, IVA16 128 and Total 1078, the IVA base is 800 and the IEPS is 50. An
        // IEPS taxpayer gets a line Total of 900 and an IEPSAmount of 50; anyone else gets 950 and
        // 0.
        line.IVABase = d.IVA16 / kIvaRate;
        d.IEPS = cents(std::fabs(d.Total - d.SubTotal - d.IVA16));
        // Up to 0.1 counts as rounding, and Total and UnitPrice stay as they were read.
        if (d.IEPS > 0.1) {
            line.Total = taxpayer ? d.SubTotal : cents(d.SubTotal + d.IEPS);
            line.IEPSAmount = taxpayer ? d.IEPS : 0;
            rebuildUnitPrice(line);
        }
        setSixteen(line);
        return true;
    }
    const double share = iepsShare();
    if (std::fabs((d.SubTotal - share * d.SubTotal) * kIvaRate - d.IVA16) <= 0.05) {
        spreadIeps(share);
        return true;
    }
    fail("Parece usar IEPS pero no cuadra");
    return false;
}

// Which groups of lines bear IVA at 16 % so that their IVA is the voucher's.
bool TaxRebuild::exemptAndTaxed() {
    model::clsDocument& d = doc_;
    const auto groups = d.IVAExentoItems();
    std::unordered_map<std::string, LineRef> byKey;
    for (const LineRef& line : *d.DocumentItems()) {
        // A zero entry would fit every match both with and without itself, making a unique match
        // look ambiguous, so such lines stay out of the groups.
        if (line->Total == 0) {
            setSixteen(*line);
            continue;
        }
        const std::string key = groupKey(*line);
        // A reference into the map, so the entry added below is found again by the next line with
        // the same key.
        LineRef& entry = byKey[key];
        if (!entry) {
            std::string entryKey = line->Key;
            entry = groups->Add(entryKey, 0);
        }
        entry->Total += line->Total;
        entry->ProductKey = line->ProductKey;
        entry->Description = line->Description;
    }
    const std::int32_t n = groups->Count();
    if (n >= 100) {
        fail("Más de 100 artículos");
        return false;
    }
    // From 10 to 99 groups no search is made. The match list, cleared by RetrieveTaxes, stays
    // empty and the next test reports that no combination was found.
    if (n < 10) findIVACombinations(d, 0, 0, "");
    if (d.IVACombinations.empty()) {
        say("No se encontro una combinación");
        fail(kCombinationError);
        return false;
    }
    // Two groups of 100 each with an IVA16 of 16 match as "1" and as "2". Nothing tells them
    // apart, so neither is applied.
    if (d.IVACombinations.size() > 1) {
        say("Varias opciones posible. No se puede saber exactamente cual aplica IVA y cual No.");
        fail(std::string(kCombinationError) + " (existe varias opciones)");
        return false;
    }
    const std::string& match = d.IVACombinations.front();
    std::string exempt;
    for (std::int32_t i = 1; i <= n; ++i) {
        const std::string key = groupKey(*groups->Item(rt::Variant(i)));
        const bool taxed = inCombination(match, i);
        // Goes over all lines again, so a zero line that shares a group's key takes that group's
        // rate in place of the 16 % set above.
        for (const LineRef& line : *d.DocumentItems()) {
            if (groupKey(*line) != key) continue;
            if (taxed) {
                setSixteen(*line);
            } else {
                setZero(*line);
                exempt += line->Description + kCrLf;
            }
        }
    }
    say(std::string("IVA Exento reconstituido") + kCrLf + exempt);
    return true;
}

// IVA at 16 % and IEPS.
bool TaxRebuild::caseB() {
    model::clsDocument& d = doc_;
    if (d.DocumentItems()->Count() == 1) {
        const bool taxpayer = iepsTaxpayer();
        Line& line = *firstLine();
        line.IVABase = d.IVA16 / kIvaRate;
        if (taxpayer) {
            // The line's Total is brought to the amount before IEPS. If line and SubTotal are both
            // 1080 with an IEPS of 80, it becomes 1000; if they differ, Total 1252.80 less IVA16
            // 172.80 less 80 gives the same 1000.
            line.Total =
                rt::sameCents(line.Total, d.SubTotal) ? cents(line.Total - d.IEPS) : cents(d.Total - d.IVA16 - d.IEPS);
            rebuildUnitPrice(line);
            line.IEPSAmount = d.IEPS;
        } else if (!rt::sameCents(line.Total, d.SubTotal)) {
            // Without the taxpayer flag the IEPS belongs in the line's Total: 1252.80 less 172.80
            // gives 1080. A line that already equals the SubTotal is left alone.
            line.Total = cents(d.Total - d.IVA16);
            rebuildUnitPrice(line);
            line.IEPSAmount = 0;
        }
        setSixteen(line);
        return true;
    }
    const double share = iepsShare();
    // The share derived from the IVA has to reproduce the stated IEPS: SubTotal 1000 and IVA16
    // 148.80 leave a base of 930 and a share of 0.07, so the IEPS must lie within 0.05 of 70.
    if (std::fabs(d.IEPS - share * d.SubTotal) <= 0.05) {
        spreadIeps(share);
        return true;
    }
    // A small share still puts the lines at 16 %, yet the result is false so that the IEPS gets
    // attention. From 0.1 upwards the lines are not touched.
    if (engine::roundValue(share, 2) < 0.1) {
        setAllSixteen();
        fail("El XML tiene IEPS pero no se puede reconstituir");
        return false;
    }
    say(kIepsByHand, kInformation, kSquaringTitle);
    fail(kIepsByHand);
    return false;
}

// No transferred tax: every line exempt, and the total has to be the subtotal.
bool TaxRebuild::caseC() {
    model::clsDocument& d = doc_;
    for (const LineRef& line : *d.DocumentItems()) setZero(*line);
    // IVA16 is zero in this case. Only a Total above the SubTotal fails: 1000.01 against 1000
    // does, while 950 against 1000 passes. The lines are at zero rate either way.
    if (cents(d.Total - d.SubTotal - d.IVA16) > 0) {
        const std::string formula = "No cuadra la formula: Total = SubTotal + IVA";
        say(formula + kCrLf + "Total = $" + plainText(d.Total) + kCrLf + "SubTotal = $" + plainText(d.SubTotal) +
                kCrLf + "IVA = $" + plainText(d.IVA16),
            kInformation);
        fail(formula);
        return false;
    }
    say("Caso IVA Exento");
    return true;
}

// IEPS without IVA: left to a person.
bool TaxRebuild::caseD() {
    say("Revisar este caso (ejemplo: " + doc_.UUID + ")");
    fail("Error al cuadrar el IEPS. Favor de corregir manualmente el documento.");
    return false;
}

}  // namespace

bool RetrieveTaxes(model::clsDocument& doc, bool ShowMsg, std::string& ErrorMsg) {
    // The outcome lives on the record, so a repeated call returns here without showing messages,
    // whatever its ShowMsg says.
    model::clsDocument::TaxesRetrieved& first = doc.taxesRetrieved;
    if (first.done) {
        if (first.errorSet) ErrorMsg = first.errorMsg;
        return first.result;
    }
    // Each run starts from empty lists, so grouped totals and matches never pile up.
    doc.IVAExentoItems()->Clear();
    doc.IVACombinations.clear();
    TaxRebuild rebuild(doc, ShowMsg);
    bool result = false;
    // Lines changed before an error keep their changes; nothing is rolled back.
    try {
        result = rebuild.run();
    } catch (const std::exception& e) {
        result = false;
        if (ShowMsg)
            ui::tellFailure(rt::describe(e), "RetrieveTaxes");
        else
            rebuild.fail(rt::describe(e));
    }
    // Stored after a run-time error too, so a failed run is not tried again on the same record.
    first = {true, result, rebuild.errorSet(), rebuild.error()};
    if (rebuild.errorSet()) ErrorMsg = rebuild.error();
    return result;
}

bool AsignaIVAaPartidas(model::clsDocument& doc) {
    // Matches left by an earlier search would be counted as further options.
    doc.IVACombinations.clear();
    const auto groups = doc.IVAExentoItems();
    const std::int32_t n = groups->Count();
    if (n >= 10) return false;
    findIVACombinations(doc, 0, 0, "");
    if (doc.IVACombinations.size() != 1) return false;
    const std::string& match = doc.IVACombinations.front();
    for (std::int32_t i = 1; i <= n; ++i) {
        const std::string key = groupKey(*groups->Item(rt::Variant(i)));
        // Only the percentage is written; TaxTypeID keeps its value, unlike in exemptAndTaxed.
        const double rate = inCombination(match, i) ? kIvaRate : 0;
        for (const LineRef& line : *doc.DocumentItems())
            if (groupKey(*line) == key) line->TaxPerc = rate;
    }
    return true;
}

}  // namespace cfdi
