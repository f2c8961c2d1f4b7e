// What the generation area's dialogs plug in when the library loads: the list tools that show
// them, "GlobalizedBuysToInvoice" (its options in frmGlobalizeInvoice), "CapturaRapida" and
// "QuickOpportunity", and the depot choice (frmGetDepot) the production commands ask through.
#pragma once

namespace generation {

void installGenerationWindows();

}  // namespace generation
