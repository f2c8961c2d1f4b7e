// Invoices from the payment calendar of selected sales: one customer invoice per instalment ready
// to invoice (vwQTVDocPaymentReadyToInvoice), with the instalment net of the tax of the sale's
// first line and, when it carries interest, an untaxed interest line; the instalment is marked as
// paid with that invoice.
//
// Each invoice and its instalment mark are one transaction. The first failure rolls that invoice
// back and raises; invoices made before it stay.
#pragma once

#include <cstdint>
#include <string_view>

#include "generation/FolioServices.h"

namespace generation {

inline constexpr const char* kPaymentCalendarTitle = "Agenda de pagos";

// AllIDs: the selected sales. Nothing selected does nothing; without a customer-invoice module the
// user is told and nothing is written. Otherwise the count is reported ("Una factura generada",
// "N facturas generadas") and returned.
std::int32_t InvoicePaymentCalendar(std::string_view AllIDs, const FolioServices& folios);

}  // namespace generation
