// What the generation area's windows plug in when the library loads: the list tool
// "GlobalizedBuysToInvoice", which asks its options in frmGlobalizeInvoice.
#pragma once

namespace generation {

void installGenerationWindows();

}  // namespace generation
