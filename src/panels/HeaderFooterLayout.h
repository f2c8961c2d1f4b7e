// The header and footer panel's layout in twips: below the template list the panel's height
// (less 1000) is shared in two halves, the header box in the first, the footer label and box in
// the second, both boxes as wide as the panel less 250. Half a twip rounds to the even number.
#pragma once

namespace panels {

struct HeaderFooterLayout {
    int boxWidth = 0;
    int boxHeight = 0;
    int footerLabelTop = 0;
    int footerTop = 0;
};

HeaderFooterLayout headerFooterLayout(int panelWidth, int panelHeight);

}  // namespace panels
