// What the two forms of the sales globalization share: the selection and the modules, the sales in
// runs of one project and customer, the invoice header with its CFDi row, its totals from its
// lines, and the stamping offer and the windows once every invoice is committed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "generation/GlobalizationServices.h"

namespace engine {
class DataLayer;
class Engine;
}  // namespace engine

namespace generation {

inline constexpr const char* kGlobalizedSalesTitle = "GlobalizedSalesToInvoice";

// One selected sale, as the globalizations read it.
struct GlobalizedSale {
    std::int32_t DocumentID = 0;
    std::int32_t ProjectID = 0;  // Null reads 0
    std::int32_t BusinessEntityID = 0;
    std::int32_t DepotID = 0;
    rt::Variant PaymentRefCustomer;
    bool Globalized = false;
    double Rate = 1;  // to national currency; a rate of 0 or less reads 1
    double DiscountGlobalPerc = 0;
};

// The sales module and invoice module of a selection.
struct GlobalizationModules {
    std::vector<std::int32_t> ids;
    std::int32_t salesModule = 0;
    std::int32_t invoiceModule = 0;
};

// Parses the selection and finds the modules; nothing (the user told) when the selection is
// empty or refused, or no invoice module is found.
std::optional<GlobalizationModules> globalizationModules(std::string_view AllIDs, const std::string& caption,
                                                         const GlobalizationServices& services);

// The sales of `sql` (a docDocument.* selection) in runs of equal project and customer, each run
// in DocumentID order, runs by project and customer.
std::vector<std::vector<GlobalizedSale>> salesInRuns(const std::string& sql);

// Writes the invoice header for the run opened by `first` and its CFDi row; the new DocumentID.
std::int32_t openGlobalInvoice(engine::Engine& eng, const GlobalizationModules& m, const GlobalizedSale& first,
                               const GlobalizationServices& services);

// The invoice's SubTotal, TotalTax, Total and the rest from its stored lines, and its amount in words.
void totalGlobalInvoice(engine::Engine& eng, std::int32_t invoiceID);

// True when the sale's chain has a live invoice now (made since the pre-check, or the invoice of
// this run that took a sale of its chain): its line "<name>: <invoice>" is added to `leftOut`.
bool leftOutInvoiced(engine::DataLayer& db, const GlobalizedSale& sale, std::string& leftOut);

// Tells the user which sales were left out that way, when any.
void tellLeftOut(const std::string& leftOut);

// Marks the sale globalized into the invoice.
void markGlobalized(engine::Engine& eng, std::int32_t saleID, std::int32_t invoiceID);

// After the last commit: the stamping offer when the company issues CFDi, every invoice opened,
// and the host's list asked to refresh.
void finishGlobalization(const std::vector<std::int32_t>& invoices, std::int32_t invoiceModule,
                         const GlobalizationServices& services);

}  // namespace generation
