// The modules the opening-balance import writes into, kept as installation settings: the
// customers' and the suppliers' opening documents (invoices, type 5, by default modules 21 and
// 32) and the "Saldos iniciales" collections and payments (by default 248 and 247). Each is
// checked before the import writes anything: a module that does not exist, or that is not of the
// kind the import writes there, stops it with a message naming the module and its setting. The
// kinds written (document type and recipient) are the module's own parameters.
#pragma once

#include <cstdint>

namespace engine {
class DataLayer;
}

namespace finance {

struct OpeningBalanceModules {
    struct Module {
        std::int32_t ModuleID = 0;
        std::int16_t DocumentTypeID = 0;
        std::int16_t DocRecipientID = 0;
    };
    Module customerDocuments;
    Module supplierDocuments;
    Module collections;  // from customers
    Module payments;     // to suppliers

    // The module of opening documents for kind 1 (customers) or any other kind (suppliers).
    const Module& documentsOf(int kind) const { return kind == 1 ? customerDocuments : supplierDocuments; }
    // The module of "Saldos iniciales" operations for kind 1 (customers) or 2 (suppliers).
    const Module& operationsOf(int kind) const { return kind == 1 ? collections : payments; }
};

inline constexpr const char* kOpeningCustomerModuleSetting = "SaldosInicialesModuloClientes";
inline constexpr const char* kOpeningSupplierModuleSetting = "SaldosInicialesModuloProveedores";
inline constexpr const char* kOpeningCollectionModuleSetting = "SaldosInicialesModuloCobros";
inline constexpr const char* kOpeningPaymentModuleSetting = "SaldosInicialesModuloPagos";

// Reads and checks the four settings (a missing or non-numeric one takes its default). Raises 5
// with the message for the user when one names a module that cannot take what the import writes.
OpeningBalanceModules openingBalanceModules(engine::DataLayer& db);

}  // namespace finance
