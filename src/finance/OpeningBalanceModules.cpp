/*
 * Resolves and checks the four modules of the opening-balance import. openingBalanceModules gives
 * openingModule one rule per module; each call reads the setting, falls back to the rule's
 * default, loads the module's type and recipient and compares them with the rule. The first
 * mismatch raises, so the later rules are not examined and the caller never gets a partly checked
 * set.
 */
#include "finance/OpeningBalanceModules.h"

#include <string>

#include "platform/engine/CatalogueIds.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Settings.h"
#include "platform/engine/Values.h"
#include "runtime/Error.h"

namespace finance {

namespace {

// What one module must satisfy, with the Spanish fragments that complete its error message.
struct OpeningModuleRule {
    const char* setting;
    std::int32_t defaultModule;
    const char* purpose;          // "los saldos iniciales de clientes"...
    std::int16_t documentTypeID;  // 0: any type
    std::int16_t docRecipientID;
    const char* kindText;  // what the module must be, for the message
};

OpeningBalanceModules::Module openingModule(engine::DataLayer& db, const OpeningModuleRule& rule) {
    double value = 0;
    const std::string text = engine::GetDefaultValue(db, rule.setting);
    std::int32_t moduleID = rule.defaultModule;
    // Only a number from 1 to the largest 32-bit integer replaces the default, which also keeps
    // the cast in range: "0", "abc" and "3000000000" leave it, and "35.7" gives 35.
    if (engine::readNumber(std::string_view(text), value) && value >= 1 && value <= 2147483647.0)
        moduleID = static_cast<std::int32_t>(value);

    // Built from the id in effect, so a failing default is reported under its setting too. Both
    // errors below finish this sentence.
    const std::string named = "El módulo " + std::to_string(moduleID) + " que el parámetro \"" + rule.setting +
                              "\" señala para " + rule.purpose;
    engine::RecordsetRef rs = db.GetRecordset(
        "SELECT p.DocumentTypeID, p.DocRecipient FROM engModule AS m INNER JOIN vwQTVDocumentMainParameters AS p "
        "ON p.ModuleID = m.ModuleID WHERE m.ModuleID = ? AND m.DeletedOn Is Null",
        {rt::Variant(moduleID)});
    engine::requireOpen(db, rs);
    // No row means the module is absent, marked deleted or without a row in the parameters view;
    // all three are reported as not existing. The recordset is released before raising.
    if (rs->eof()) {
        db.Dispose(rs);
        rt::raise(rt::err::InvalidProcedureCall, named + " no existe.");
    }
    OpeningBalanceModules::Module module;
    module.ModuleID = moduleID;
    module.DocumentTypeID = static_cast<std::int16_t>(engine::toId(rs->value(0)));
    module.DocRecipientID = static_cast<std::int16_t>(engine::toId(rs->value(1)));
    db.Dispose(rs);
    // Type 0 in a rule skips only the type test; the recipient must match in every case. The
    // collections rule (0, 1) takes a module of type 31 with recipient 1 but refuses the same type
    // with recipient 2.
    if ((rule.documentTypeID != engine::documentType::kNone && module.DocumentTypeID != rule.documentTypeID) ||
        module.DocRecipientID != rule.docRecipientID)
        rt::raise(rt::err::InvalidProcedureCall, named + " no es " + rule.kindText + ".");
    return module;
}

}  // namespace

OpeningBalanceModules openingBalanceModules(engine::DataLayer& db) {
    OpeningBalanceModules m;
    // The rule's fields go by position: setting, default module, purpose, document type,
    // recipient, kind text. The last one spells out the type and recipient for the user, so it has
    // to change along with those numbers.
    m.customerDocuments = openingModule(db, {kOpeningCustomerModuleSetting, 21, "los saldos iniciales de clientes", 5,
                                             1, "de facturas de clientes (tipo de documento 5, destinatario 1)"});
    m.supplierDocuments = openingModule(db, {kOpeningSupplierModuleSetting, 32, "los saldos iniciales de proveedores",
                                             5, 2, "de facturas de proveedores (tipo de documento 5, destinatario 2)"});
    m.collections = openingModule(db, {kOpeningCollectionModuleSetting, 248, "los cobros de saldos iniciales", 0, 1,
                                       "de cobros a clientes (destinatario 1)"});
    m.payments = openingModule(db, {kOpeningPaymentModuleSetting, 247, "los pagos de saldos iniciales", 0, 2,
                                    "de pagos a proveedores (destinatario 2)"});
    return m;
}

}  // namespace finance
