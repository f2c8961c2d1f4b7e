// What the generation area plugs in when the library loads: the list tools that invoice the
// selected sales and the automatic counterpart document the editor's save and conversion ask for.
#pragma once

namespace generation {

struct GenerateCFDServices;

// Registers "CopySalesToInvoices", "CopySalesToInvoicesBasedOnAgenda", "GenerateCFD", the
// globalizations and the production commands, and installs the CounterpartService.
void installGeneration();

// The services the list tools run with in the library: the editor's copier (DocumentCopierService),
// the folio service, the document window through "Document.clsMain" and the stamping service.
GenerateCFDServices libraryInvoicingServices();

}  // namespace generation
