#include "platform/engine/LineAmounts.h"

#include "platform/engine/Values.h"

namespace engine {

double lineAmount(double quantity, double unitPrice, int priceDecimals, double factor) {
    return roundValue(quantity, 6) * roundValue(unitPrice * factor, priceDecimals);
}

double lineCost(double quantity, double costPrice, int costDecimals) {
    return roundValue(quantity, 6) * roundValue(costPrice, costDecimals);
}

double lineNet(double amount, double discountPerc, double discountGlobalPerc, bool takesGlobalDiscount) {
    const double d = amount - amount * discountPerc;
    return roundValue(d - (takesGlobalDiscount ? discountGlobalPerc * d : 0.0), 4);
}

LineTaxes lineTaxes(double base, double units, const std::vector<LineTaxItem>& items, int decimals) {
    LineTaxes out;
    auto add = [&out](const LineTaxItem& t, double on, double amount) {
        out.taxes.push_back({t, on, amount});
        (t.retention ? out.withheld : out.transferred) += amount;
    };
    double ivaBase = base;
    for (const LineTaxItem& t : items) {
        if (t.local || t.retention || t.impuesto != "003") continue;
        if (t.exempt) {
            add(t, base, 0);
        } else if (t.perUnit != 0 && t.percent == 0) {
            const double amount = roundValue(units * t.perUnit, decimals);
            add(t, roundValue(units, 6), amount);
            if (t.inIvaBase) ivaBase = roundValue(ivaBase + amount, decimals);
        } else {
            const double amount = roundValue(base * t.percent / 100, decimals);
            add(t, base, amount);
            if (t.inIvaBase) ivaBase = roundValue(ivaBase + amount, decimals);
        }
    }
    for (const LineTaxItem& t : items) {
        if (t.local || t.retention || t.impuesto != "002") continue;
        if (t.exempt)
            add(t, base, 0);
        else
            add(t, ivaBase, roundValue(ivaBase * t.percent / 100, decimals));
    }
    for (const LineTaxItem& t : items) {
        if (t.local || !t.retention || t.impuesto.empty()) continue;
        add(t, base, roundValue(base * t.percent / 100, decimals));
    }
    for (const LineTaxItem& t : items) {
        if (!t.local) continue;
        add(t, base, roundValue(base * t.percent / 100, decimals));
    }
    out.transferred = roundValue(out.transferred, decimals);
    out.withheld = roundValue(out.withheld, decimals);
    return out;
}

}  // namespace engine
