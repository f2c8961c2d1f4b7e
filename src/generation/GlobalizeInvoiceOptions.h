// The options of the globalized purchase invoices, as the dialog frmGlobalizeInvoice gives them,
// and the dialog's rules that need no screen.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/Variant.h"

namespace generation {

struct GlobalizeInvoiceOptions {
    bool Summarize = false;
    std::string Title;
    // 0 "Fecha Proceso" (the chosen date), 1 "Fecha Primera Venta" (earliest), 2 "Fecha Ultima Venta".
    std::int16_t DateType = 0;
    rt::Variant ChosenDate;
    std::string Series;
};

// "1 documento seleccionado" or "<n> documentos seleccionados" for the entries of the selection (an
// empty text counts 1; a trailing comma adds nothing).
std::string selectedDocumentsCaption(std::string_view AllIDs);

// The folio series of a module in the order the database gives them; one empty entry when none.
std::vector<std::string> invoiceSeries(std::int32_t ModuleID);

}  // namespace generation
