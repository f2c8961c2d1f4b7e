#include "model/TaxLineRebuild.h"

#include <cstdint>
#include <deque>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "model/EngineAccess.h"
#include "model/RecordStore.h"
#include "model/clsDocumentItems.h"
#include "model/clsDocumentTaxDetails.h"
#include "model/clsTaxes.h"
#include "platform/engine/Values.h"
#include "platform/ui/MessageService.h"
#include "runtime/Convert.h"
#include "runtime/Error.h"
#include "runtime/Format.h"
#include "runtime/SameAmount.h"
#include "runtime/Text.h"

namespace model {

namespace {

constexpr std::string_view kIVA16 = "IVA 16%";
// The IVA rate charged on a line's own IEPS.
constexpr double kIVAOnOwnIEPS = 0.16;
// Tax item of the IEPS a document line carries itself.
constexpr std::int32_t kOwnIEPSItem = 999;
// Decimals of the IVA amount recomputed after an IEPS raised its base.
constexpr int kIVAOverIEPSDecimals = 6;

struct CatalogueTax;

// A tax line of the rebuild as the catalogue's taxes reach it: found under its key once (the list
// only grows during a rebuild, so the line found under a key stays the one under it), its catalogue
// texts written again only when another catalogue tax than the last writes them, and an IVA amount
// worked out from its base and rate when it is next read or the rebuild ends, with the decimals of
// the last line that moved it: the figures each line's own working out would have left.
struct TaxSlot {
    std::shared_ptr<clsDocumentTaxDetail> line;
    int texts = -1;            // the catalogue texts the line holds (CatalogueTax::texts), -1 when others
    int pendingDecimals = -1;  // the amount waits to be worked out to these decimals

    void settle() {
        if (pendingDecimals < 0) return;
        line->Amount = engine::roundValue(line->TaxBase / 100 * line->TaxPerc, pendingDecimals);
        pendingDecimals = -1;
    }
};

// A catalogue tax with its rebuilt name and key, worked out once per rebuild.
struct CatalogueTax {
    const clsTax* tax;
    std::string name;
    std::string key;
    bool isIVA;
    TaxSlot* slot = nullptr;  // once a line of the rebuild reached it
    int texts = 0;            // the same number for the same name and tax type text
};

// The key of the tax line that holds a document line's own IEPS: "ID57--1" for stored line 57;
// a line not stored yet (id 0 or a new-record id) is told apart by its key in the line list
// ("ID-3--1"), so that two new lines never share one tax line.
template <class Line>
std::string ownIEPSKey(const Line& line, std::int32_t position, bool grouped, int suffix) {
    const std::string ending = "-" + std::to_string(suffix);
    if (grouped) return idKey(suffix);
    if (line.DocumentItemID > 0) return idKey(line.DocumentItemID) + ending;
    if (!line.Key.empty()) return line.Key + ending;
    return "#" + std::to_string(position) + ending;
}

std::shared_ptr<clsDocumentTaxDetail> lineUnder(clsDocumentTaxDetails& list, const std::string& key) {
    if (auto found = list.item(key)) return found;
    std::string k = key;
    return list.Add(k);
}

// The tax slots of one rebuild, one per tax line the catalogue's taxes reach.
class TaxSlots {
public:
    TaxSlot& of(clsDocumentTaxDetails& list, CatalogueTax& c) {
        if (!c.slot) {
            std::shared_ptr<clsDocumentTaxDetail> line = lineUnder(list, c.key);
            TaxSlot*& slot = byLine_[line.get()];
            if (!slot) slot = &slots_.emplace_back(TaxSlot{std::move(line)});
            c.slot = slot;
        }
        return *c.slot;
    }
    // Before a tax line is written other than by its catalogue taxes.
    void release(const clsDocumentTaxDetail* line) {
        const auto found = byLine_.find(line);
        if (found == byLine_.end()) return;
        found->second->settle();
        found->second->texts = -1;
    }
    void settleAll() {
        for (TaxSlot& s : slots_) s.settle();
    }

private:
    std::deque<TaxSlot> slots_;
    std::unordered_map<const clsDocumentTaxDetail*, TaxSlot*> byLine_;
};

template <class Line>
clsDocumentTaxDetail& setFromCatalogue(TaxSlot& slot, const Line& line, const CatalogueTax& c) {
    clsDocumentTaxDetail& x = *slot.line;
    x.TaxTypeID = line.TaxTypeID;
    x.Retention = c.tax->Retention;
    x.IVASobreIEPS = c.tax->IVASobreIEPS;
    x.DocumentItemID = line.DocumentItemID;
    x.TaxItemID = c.tax->TaxItemID;
    x.TaxPerc = c.tax->TaxPerc;
    x.RegionalTaxID = c.tax->RegionalTaxID;
    if (slot.texts != c.texts) {
        x.TaxName = c.name;
        x.TaxTypeName = c.tax->TypeTax;
        slot.texts = c.texts;
    }
    return x;
}

template <class Line>
void setOwnIEPS(clsDocumentTaxDetail& x, const Line& line, bool ivaSobreIEPS) {
    x.TaxTypeID = 0;
    x.Retention = false;
    x.IVASobreIEPS = ivaSobreIEPS;
    x.TaxName = "IEPS";
    x.DocumentItemID = line.DocumentItemID;
    x.TaxItemID = kOwnIEPSItem;
    x.TaxTypeName = "IEPS";
    x.TaxPerc = line.IEPSPerc;
    x.RegionalTaxID = 0;
}

bool isFederalOfType(const clsDocumentTaxDetail& t, std::int32_t taxTypeID) {
    return t.RegionalTaxID == 0 && t.TaxTypeID == taxTypeID;
}

}  // namespace

std::string rebuiltTaxName(const clsTax& tax) {
    if (tax.TaxPerc != 0)
        return rt::Replace(tax.TypeTax + " " + rt::Format(rt::Variant(tax.TaxPerc), "0.00") + "%", ".00%", "%");
    if (tax.TaxAmount != 0) return tax.TypeTax + " Cuota " + rt::Format(rt::Variant(tax.TaxAmount), "#,###,##0.00####");
    return tax.TypeTax + " Exento";
}

namespace {

const clsDocumentItem& lineOf(const std::shared_ptr<clsDocumentItem>& line) { return *line; }
const TaxLineInput& lineOf(const TaxLineInput& line) { return line; }

// A line's net amount: its total less its discount and, when it takes it (or has no product), the
// global discount, to D decimals.
template <class Line>
double computedNet(const Line& L, double discountGlobal, int D) {
    const double g = (L.ApplyGlobalDiscount || L.ProductID == 0) ? 1.0 : 0.0;
    return engine::roundValue((1 - L.DiscountPerc) * L.Total * (1 - g * discountGlobal), D);
}
double netOf(const clsDocumentItem& L, double discountGlobal, int D) { return computedNet(L, discountGlobal, D); }
// An input keeps the figure for the next rebuild with the same decimals and global discount.
double netOf(const TaxLineInput& L, double discountGlobal, int D) {
    if (L.NetDecimals != D || !rt::sameBits(L.NetDiscount, discountGlobal)) {
        L.Net = computedNet(L, discountGlobal, D);
        L.NetDecimals = D;
        L.NetDiscount = discountGlobal;
    }
    return L.Net;
}

template <class Lines>
void rebuildFrom(clsDocumentTaxDetails& list, const Lines& lines, double discountGlobal, bool groupByTaxItem,
                 bool ivaSobreIEPS) {
    clsTaxes catalogue;
    catalogue.LoadAll();
    const int D = static_cast<int>(rt::Val(engineDefaultValue("DecimalsOtherAmount")));

    // The catalogue by tax type, in catalogue order, IVA first then the others.
    std::unordered_map<std::int32_t, std::vector<CatalogueTax>> byType;
    std::unordered_map<std::string, int> textsNumbers;
    for (const auto& t : catalogue) {
        CatalogueTax c{t.get(), rebuiltTaxName(*t), {}, t->TypeTax == "IVA"};
        c.key = c.name + (t->Retention ? "R" : "");
        std::string texts = c.name;
        texts += '\n';
        texts += t->TypeTax;
        c.texts = textsNumbers.emplace(std::move(texts), static_cast<int>(textsNumbers.size())).first->second;
        byType[t->TaxTypeID].push_back(std::move(c));
    }
    std::vector<CatalogueTax> none;

    TaxSlots slots;
    // A failure leaves the lines built so far with the figures their last line gave them.
    struct SettleAtEnd {
        TaxSlots& slots;
        ~SettleAtEnd() { slots.settleAll(); }
    } settleAtEnd{slots};
    std::int32_t position = 0;
    for (const auto& entry : lines) {
        const auto& L = lineOf(entry);
        ++position;
        const auto found = byType.find(L.TaxTypeID);
        std::vector<CatalogueTax>& taxes = found == byType.end() ? none : found->second;

        const double N = netOf(L, discountGlobal, D);
        const double B = L.IVABase != 0 ? L.IVABase : N;

        // The IVA line of this document line only: an IEPS of a line without IVA raises nothing.
        TaxSlot* R = nullptr;
        for (CatalogueTax& c : taxes) {
            if (!c.isIVA) continue;
            TaxSlot& slot = slots.of(list, c);
            clsDocumentTaxDetail& X = setFromCatalogue(slot, L, c);
            X.TaxBase += B;
            slot.pendingDecimals = D;  // Amount: TaxBase / 100 x TaxPerc
            R = &slot;
        }
        for (CatalogueTax& c : taxes) {
            if (c.isIVA) continue;
            TaxSlot& slot = slots.of(list, c);
            slot.settle();
            clsDocumentTaxDetail& X = setFromCatalogue(slot, L, c);
            const double A = engine::roundValue(
                c.tax->TaxPerc != 0 ? c.tax->TaxPerc / 100 * B : L.Quantity * L.CoefUnit * c.tax->TaxAmount, D);
            X.TaxBase += A;
            X.Amount += A;
            if (R) {
                if (c.tax->IVASobreIEPS) R->line->TaxBase += A;
                R->pendingDecimals = kIVAOverIEPSDecimals;
            }
        }

        if (L.IEPSPerc != 0) {
            auto X = lineUnder(list, ownIEPSKey(L, position, groupByTaxItem, -1));
            slots.release(X.get());
            setOwnIEPS(*X, L, ivaSobreIEPS);
            // Grouped or not, the line's figures add to what the tax line holds.
            const double amount = engine::roundValue(B * L.IEPSPerc, D);
            X->TaxBase += B;
            X->Amount += amount;
            list.IEPSExtra = amount;
            if (ivaSobreIEPS) {
                slots.settleAll();
                for (const auto& Y : list) {
                    if (Y->TaxName != kIVA16) continue;
                    Y->TaxBase = engine::roundValue(Y->TaxBase + list.IEPSExtra, D);
                    Y->Amount = engine::roundValue(Y->Amount + list.IEPSExtra * kIVAOnOwnIEPS, D);
                }
            }
        }
        if (L.IEPSAmount != 0) {
            auto X = lineUnder(list, ownIEPSKey(L, position, groupByTaxItem, -2));
            slots.release(X.get());
            setOwnIEPS(*X, L, ivaSobreIEPS);
            X->TaxBase += L.IEPSAmount;
            X->Amount += L.IEPSAmount;
            if (B > 0)
                for (const auto& Y : list)
                    if (Y->TaxName == kIVA16) Y->Base += B;
        }
    }

    slots.settleAll();
    double transferred = 0;
    double withheld = 0;
    for (const auto& t : list)
        (t->Retention ? withheld : transferred) += engine::roundValue(t->Amount, list.NumDecimalesMoneda);
    list.TaxAmountTotal = transferred;
    list.RetentionAmountTotal = withheld;
}

}  // namespace

void rebuildTaxLines(clsDocumentTaxDetails& list, double discountGlobal, bool groupByTaxItem, bool ivaSobreIEPS) {
    list.Clear();
    if (!list.DocumentItems) rt::raise(rt::err::ObjectVariableNotSet);
    rebuildFrom(list, *list.DocumentItems, discountGlobal, groupByTaxItem, ivaSobreIEPS);
}

void rebuildTaxLines(clsDocumentTaxDetails& list, const std::vector<TaxLineInput>& lines, double discountGlobal,
                     bool groupByTaxItem, bool ivaSobreIEPS) {
    list.Clear();
    rebuildFrom(list, lines, discountGlobal, groupByTaxItem, ivaSobreIEPS);
}

void appendSystemTaxes(clsDocumentTaxDetails& list) {
    RecordsetGuard q = openQuery(
        "SELECT engTaxType.TaxTypeID, engTaxType.TaxTypeName, engTax.TaxName, engTaxItem.TaxPerc, "
        "engTaxItem.TaxAmount, engTaxItem.Retention, engTaxItem.IVASobreIEPS, engTaxItem.RegionalTaxID, "
        "engTaxItem.ShowTaxID"
        " FROM ((engTaxType INNER JOIN engTaxTypeItem ON engTaxType.TaxTypeID = engTaxTypeItem.TaxTypeID) "
        "INNER JOIN engTaxItem ON engTaxTypeItem.TaxItemID = engTaxItem.TaxItemID) "
        "INNER JOIN engTax ON engTaxItem.TaxID = engTax.TaxID"
        " ORDER BY engTaxType.TaxTypeID, engTaxItem.TaxItemID");
    const auto text = [](const rt::Variant& v) { return v.isNull() ? std::string() : rt::CStr(v); };
    while (!q->eof()) {
        std::string key = "IDNew";
        auto t = list.Add(key);
        t->TaxTypeID = rt::CLng(q->value(0));
        t->TaxTypeName = text(q->value(1));
        t->TaxName = text(q->value(2));
        t->TaxPerc = rt::CDbl(engineGetValue(q->value(3)));
        t->TaxAmount = rt::CDbl(engineGetValue(q->value(4)));
        t->Retention = rt::CBool(q->value(5));
        t->IVASobreIEPS = rt::CBool(q->value(6));
        t->RegionalTaxID = rt::CInt(engineGetValue(q->value(7)));
        t->ShowTaxID = rt::CInt(engineGetValue(q->value(8)));
        q->MoveNext();
    }
}

void refreshTaxLinesReported(clsDocumentTaxDetails& list, double discountGlobal, bool groupByTaxItem,
                             bool ivaSobreIEPS) {
    try {
        rebuildTaxLines(list, discountGlobal, groupByTaxItem, ivaSobreIEPS);
    } catch (const std::exception& e) {
        ui::tellFailure(rt::describe(e), "DocumentTaxDetails.Refresh");
    }
}

void appendSystemTaxesReported(clsDocumentTaxDetails& list) {
    try {
        appendSystemTaxes(list);
    } catch (const std::exception& e) {
        ui::tellFailure(rt::describe(e), "LoadAllSystemTaxes");
    }
}

double iepsCuotaNoDesglosado(const clsDocumentTaxDetails& list, std::int32_t taxTypeID, double coefUnit) {
    double sum = 0;
    for (const auto& t : list)
        if (isFederalOfType(*t, taxTypeID) && t->TaxName == "IEPS" && t->ShowTaxID != 0 && t->TaxAmount != 0)
            sum += t->TaxAmount * coefUnit;
    return sum;
}

double iepsTasaNoDesglosado(const clsDocumentTaxDetails& list, std::int32_t taxTypeID, double precioUnitarioBruto) {
    double sum = 0;
    for (const auto& t : list)
        if (isFederalOfType(*t, taxTypeID) && t->TaxName == "IEPS" && t->ShowTaxID != 0 && t->TaxPerc != 0)
            sum += t->TaxPerc * precioUnitarioBruto / 100;
    return sum;
}

double montoBaseIVA(const clsDocumentTaxDetails& list, std::int32_t taxTypeID, double importeConDescuento,
                    double coefUnit, double quantity, bool skipShownIEPS) {
    double base = importeConDescuento;
    for (const auto& t : list) {
        if (!isFederalOfType(*t, taxTypeID) || t->TaxName != "IEPS" || !t->IVASobreIEPS) continue;
        if (skipShownIEPS && t->ShowTaxID != 0) continue;
        if (t->TaxPerc != 0)
            base += t->TaxPerc * importeConDescuento / 100;
        else if (t->TaxAmount != 0)
            base += t->TaxAmount * coefUnit * quantity;
    }
    return base;
}

std::shared_ptr<clsDocumentTaxDetails> impuestosBasesPartida(const clsDocumentTaxDetails& list, std::int32_t taxTypeID,
                                                             bool desglosarIEPSCliente) {
    auto out = std::make_shared<clsDocumentTaxDetails>();
    for (const auto& t : list) {
        if (!isFederalOfType(*t, taxTypeID)) continue;
        if (t->TaxName == "IEPS" && !(t->ShowTaxID != 0 && desglosarIEPSCliente)) continue;
        std::string key = t->Key;
        auto c = out->Add(key);
        c->TaxName = t->TaxName;
        c->TaxTypeName = t->TaxTypeName;
        c->TaxPerc = t->TaxPerc;
        c->TaxAmount = t->TaxAmount;
        c->Retention = t->Retention;
        c->ShowTaxID = t->ShowTaxID;
        c->RegionalTaxID = t->RegionalTaxID;
        c->TaxTypeID = t->TaxTypeID;
    }
    return out;
}

double importeLocal(const clsDocumentTaxDetails& list) {
    double sum = 0;
    for (const auto& t : list)
        if (t->RegionalTaxID >= 1) sum += engine::roundValue(t->Importe, list.NumDecimalesMoneda);
    return sum;
}

double importeFederal(const clsDocumentTaxDetails& list) {
    double sum = 0;
    for (const auto& t : list)
        if (t->RegionalTaxID == 0) sum += engine::roundValue(t->Importe, list.NumDecimalesMoneda);
    return sum;
}

double importeTotal(const clsDocumentTaxDetails& list) { return importeTotal(list, list.NumDecimalesMoneda); }

double importeTotal(const clsDocumentTaxDetails& list, int decimals) {
    double sum = 0;
    for (const auto& t : list) sum += engine::roundValue(t->Importe, decimals);
    return sum;
}

}  // namespace model
