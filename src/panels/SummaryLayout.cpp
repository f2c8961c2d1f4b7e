/*
 * Picks the summary layout from the general panel's name, ignoring case; a name outside the three
 * tested gets layout 1.
 */
#include "panels/SummaryLayout.h"

#include "runtime/Text.h"

namespace panels {

int summaryLayout(std::string_view generalPanelName) {
    if (rt::iequals(generalPanelName, "ucGeneralFinancial")) return 2;
    if (rt::iequals(generalPanelName, "ucGeneralFinancialTransfer")) return 3;
    if (rt::iequals(generalPanelName, "ucGeneralBEPayment")) return 4;
    return 1;
}

}  // namespace panels
