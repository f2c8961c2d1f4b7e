/*
 * Halves the height once and derives both parts from it: 5001 gives 2000.5, rounded to 2000, so
 * boxHeight is 1460.
 */
#include "panels/HeaderFooterLayout.h"

#include <cmath>

namespace panels {

HeaderFooterLayout headerFooterLayout(int panelWidth, int panelHeight) {
    const int half = static_cast<int>(std::nearbyint((panelHeight - 1000) / 2.0));
    HeaderFooterLayout l;
    l.boxWidth = panelWidth - 250;
    l.boxHeight = half - 540;
    l.footerLabelTop = half + 1000;
    l.footerTop = l.footerLabelTop + 240;
    return l;
}

}  // namespace panels
