#include "panels/ui/InstallPanelWindows.h"

#include "panels/ui/ucAdditionalInformation.h"
#include "panels/ui/ucBuyOrder.h"
#include "panels/ui/ucComments.h"
#include "panels/ui/ucEvaluation.h"
#include "panels/ui/ucPeriodical.h"
#include "panels/ui/ucSummary.h"

namespace panels {

void installPanelWindows() {
    registerSummaryPanel();
    registerEvaluationPanel();
    registerAdditionalInformationPanel();
    registerCommentsPanel();
    registerPeriodicalPanel();
    registerBuyOrderPanel();
}

}  // namespace panels
