/*
 * Works out a line's amount, cost, net and taxes, rounding the factors of a product before
 * multiplying them. One template walks the tax items in four passes and hands each result to a
 * callback: lineTaxes keeps them all and rounds its sums, lineTaxSums only adds, so both work from
 * the same tax amounts. The IEPS pass must come before the IVA pass, because it may raise the base
 * of the IVA.
 */
#include "platform/engine/LineAmounts.h"

#include "platform/engine/Values.h"

namespace engine {

double lineAmount(double quantity, double unitPrice, int priceDecimals, double factor) {
    // The product stays unrounded: 2.5 units at 10.126 with 2 decimals give 2.5 * 10.13 = 25.325.
    return roundValue(quantity, 6) * roundValue(unitPrice * factor, priceDecimals);
}

double lineCost(double quantity, double costPrice, int costDecimals) {
    return roundValue(quantity, 6) * roundValue(costPrice, costDecimals);
}

double lineNet(double amount, double discountPerc, double discountGlobalPerc, bool takesGlobalDiscount) {
    // The global discount applies to what the line's own discount left: 100 with 0.10 and 0.05
    // gives 90, then 85.5, not 85.
    const double d = amount - amount * discountPerc;
    return roundValue(d - (takesGlobalDiscount ? discountGlobalPerc * d : 0.0), 4);
}

namespace {

// Each tax of the line in the order a CFDi concept lists them, handed to `add` with its base and
// its amount.
template <class Add>
void eachLineTax(double base, double units, const std::vector<LineTaxItem>& items, int decimals, Add&& add) {
    double ivaBase = base;
    for (const LineTaxItem& t : items) {
        if (t.local || t.retention || t.impuesto != "003") continue;
        if (t.exempt) {
            add(t, base, 0.0);
            continue;
        }
        // An item with both a percentage and an amount per unit is taxed by the percentage.
        const bool perUnit = t.perUnit != 0 && t.percent == 0;
        const double amount = roundValue(perUnit ? units * t.perUnit : base * t.percent / 100, decimals);
        add(t, perUnit ? roundValue(units, 6) : base, amount);
        // With a base of 100, an 8 % IEPS marked inIvaBase makes this 108, and a 16 % IVA then
        // comes to 17.28.
        if (t.inIvaBase) ivaBase = roundValue(ivaBase + amount, decimals);
    }
    for (const LineTaxItem& t : items) {
        if (t.local || t.retention || t.impuesto != "002") continue;
        if (t.exempt)
            add(t, base, 0.0);
        else
            add(t, ivaBase, roundValue(ivaBase * t.percent / 100, decimals));
    }
    // Withholdings use the plain base, those of IVA too, not the one raised by the IEPS.
    for (const LineTaxItem& t : items) {
        if (t.local || !t.retention || t.impuesto.empty()) continue;
        add(t, base, roundValue(base * t.percent / 100, decimals));
    }
    for (const LineTaxItem& t : items) {
        if (!t.local) continue;
        add(t, base, roundValue(base * t.percent / 100, decimals));
    }
}

}  // namespace

LineTaxes lineTaxes(double base, double units, const std::vector<LineTaxItem>& items, int decimals) {
    LineTaxes out;
    eachLineTax(base, units, items, decimals, [&out](const LineTaxItem& t, double on, double amount) {
        out.taxes.push_back({t, on, amount});
        (t.retention ? out.withheld : out.transferred) += amount;
    });
    out.transferred = roundValue(out.transferred, decimals);
    out.withheld = roundValue(out.withheld, decimals);
    return out;
}

LineTaxSums lineTaxSums(double base, double units, const std::vector<LineTaxItem>& items, int decimals) {
    LineTaxSums out;
    eachLineTax(base, units, items, decimals, [&out](const LineTaxItem& t, double, double amount) {
        (t.retention ? out.withheld : out.transferred) += amount;
    });
    return out;
}

}  // namespace engine
