/*
 * Runs the registration function of nine side panels, one after the other, so that a single call
 * at load covers them all. A further panel needs its header included here and its call added to
 * the list.
 */
#include "panels/ui/InstallPanelWindows.h"

#include "panels/ui/ucAdditionalInformation.h"
#include "panels/ui/ucBuyOrder.h"
#include "panels/ui/ucComments.h"
#include "panels/ui/ucEvaluation.h"
#include "panels/ui/ucExtraFields.h"
#include "panels/ui/ucHeaderFooterModel.h"
#include "panels/ui/ucModuleFiles.h"
#include "panels/ui/ucPeriodical.h"
#include "panels/ui/ucSummary.h"

namespace panels {

void installPanelWindows() {
    registerSummaryPanel();
    registerEvaluationPanel();
    registerAdditionalInformationPanel();
    registerCommentsPanel();
    registerExtraFieldsPanel();
    registerHeaderFooterPanel();
    registerModuleFilesPanel();
    registerPeriodicalPanel();
    registerBuyOrderPanel();
}

}  // namespace panels
