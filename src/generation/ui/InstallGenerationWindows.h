// What the generation area's dialogs plug in when the library loads: the list tools that show
// them, "GlobalizedBuysToInvoice" (its options in frmGlobalizeInvoice), "CapturaRapida" and
// "QuickOpportunity".
#pragma once

namespace generation {

void installGenerationWindows();

}  // namespace generation
