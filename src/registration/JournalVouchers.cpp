/*
 * Checks two engine defaults and, when both are on, drives the accounting library through
 * late-bound calls to build and save a document's vouchers.
 */
#include "registration/JournalVouchers.h"

#include "model/EngineAccess.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Values.h"
#include "runtime/Object.h"
#include "runtime/Registry.h"

namespace registration {

namespace {

bool defaultOn(const char* key) {
    // The default's value passes through the engine's own evaluation before it is read as a
    // number; anything but zero counts as on.
    return engine::toNumber(model::engineGetValue(rt::Variant(model::engineDefaultValue(key)))) != 0;
}

}  // namespace

bool manualAccountingOn() { return defaultOn("AccountingActivated") && defaultOn("AccountingManual"); }

void createJournalVouchers(std::int32_t DocumentID) {
    if (!manualAccountingOn()) return;
    engine::Engine& eng = model::currentEngine();
    rt::Variant accounting(rt::CreateObject("Accounting.clsMain"));
    // The library is given the running engine before it is asked for vouchers.
    rt::setProperty(accounting, "BaltrumLib", rt::Variant(rt::ObjectRef(eng.shared_from_this())));
    const rt::Variant vouchers = rt::callMethod(accounting, "CrearPolizasDiario", {rt::Variant(DocumentID)});
    rt::callMethod(vouchers, "Save");
}

}  // namespace registration
