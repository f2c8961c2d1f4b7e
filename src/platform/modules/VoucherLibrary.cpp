/*
 * Exposes a late-bound class whose calls are written to a log and, for OpenForm, also drive a
 * printout. The runtime picks a member table entry by name and call kind; its handler checks the
 * argument count, records one line and then acts. BaltrumLib has to be stored before OpenForm
 * while printouts are on, because the voucher's header is read through it. The log and the
 * printout switch belong to the process, not to an instance, so the calls of several instances
 * share one list until it is cleared.
 */
#include "platform/modules/VoucherLibrary.h"

#include <atomic>

#include "platform/modules/CallLog.h"
#include "runtime/Convert.h"
#include "runtime/Error.h"
#include "runtime/Registry.h"

namespace trevask {

namespace {

// Built on first use, so code that runs during static initialisation already finds a constructed
// log.
modules::CallLog& voucherCallLog() {
    static modules::CallLog log;
    return log;
}
// Atomic, so one thread may switch printouts while another is inside OpenForm.
std::atomic<bool>& showPrintouts() {
    static std::atomic<bool> show{true};
    return show;
}
void recordVoucherCall(std::string line) { voucherCallLog().record(std::move(line)); }

// An argument as recorded: empty when left out, True/False for a flag, else its text.
std::string voucherArgText(const rt::Variant& v) {
    if (v.isEmpty()) return {};
    if (v.type() == rt::VarType::Boolean) return rt::CBool(v) ? "True" : "False";
    return rt::CStr(v);
}

// Serves both Let and Set, so an engine is stored the same way with either kind of assignment. The
// log gets the type name of the value, not its content.
rt::Variant storeVoucherEngine(rt::Object& self, rt::Args& args) {
    if (args.size() != 1) rt::raise(rt::err::WrongArguments);
    static_cast<clsMain&>(self).BaltrumLib = args[0];
    recordVoucherCall("BaltrumLib = " + rt::TypeName(args[0]));
    return {};
}

// Prints the voucher through the module's voucher record, its header read through the engine.
void printVoucher(const rt::Variant& engine, std::int32_t PolizaID) {
    rt::Variant list(rt::CreateObject("Document.clsPolizas"));
    const rt::Variant poliza = rt::callMethod(list, "Add", {rt::Variant("IDNew")});
    const std::string criteria = "PolizaID=" + std::to_string(PolizaID);
    // Each call is a separate query on accPoliza with the same criterion, such as "PolizaID=12".
    auto lookup = [&](const char* column) {
        return rt::callMethod(engine, "Dlookupvalue",
                              {rt::Variant(column), rt::Variant("accPoliza"), rt::Variant(criteria)});
    };
    rt::letProperty(poliza, "PolizaID", rt::Variant(PolizaID));
    rt::letProperty(poliza, "Ejercicio", rt::Variant(static_cast<std::int16_t>(rt::CLng(lookup("Ejercicio")))));
    rt::letProperty(poliza, "Periodo", rt::Variant(static_cast<std::int16_t>(rt::CLng(lookup("Periodo")))));
    rt::letProperty(poliza, "Num", rt::Variant(rt::CLng(lookup("Num"))));
    rt::callMethod(poliza, "Visualizar");
}

}  // namespace

// The table is built once and shared by all instances, which is why the handlers receive the
// object as self and cast it.
const rt::MemberTable& clsMain::memberTable() const {
    static const rt::MemberTable table{
        {"BaltrumLib", rt::CallKind::Get,
         [](rt::Object& self, rt::Args& args) {
             if (!args.empty()) rt::raise(rt::err::WrongArguments);
             return static_cast<clsMain&>(self).BaltrumLib;
         }},
        {"BaltrumLib", rt::CallKind::Let, storeVoucherEngine},
        {"BaltrumLib", rt::CallKind::Set, storeVoucherEngine},
        {"OpenForm", rt::CallKind::Method,
         [](rt::Object& self, rt::Args& args) {
             if (args.empty() || args.size() > 3) rt::raise(rt::err::WrongArguments);
             const std::int32_t id = rt::CLng(args[0]);
             std::string line = "OpenForm(" + std::to_string(id);
             for (std::size_t i = 1; i < args.size(); ++i) line += ", " + voucherArgText(args[i]);
             // Recorded before printing, so a call whose printout raises still appears in the log.
             recordVoucherCall(line + ")");
             if (showPrintouts().load()) printVoucher(static_cast<clsMain&>(self).BaltrumLib, id);
             return rt::Variant();
         }},
        {"SincronizarPolizas", rt::CallKind::Method,
         [](rt::Object&, rt::Args& args) {
             if (args.size() != 2) rt::raise(rt::err::WrongArguments);
             // Recording is the whole effect: both arguments are turned into text and no voucher
             // is touched.
             recordVoucherCall("SincronizarPolizas(" + voucherArgText(args[0]) + ", " + voucherArgText(args[1]) + ")");
             return rt::Variant();
         }},
    };
    return table;
}

std::vector<std::string> recordedCalls() { return voucherCallLog().calls(); }

void clearRecordedCalls() { voucherCallLog().clear(); }

void setShowPrintouts(bool show) { showPrintouts() = show; }

namespace {
// Registration is the side effect of initialising this constant, so it happens once per process
// however often registerVoucherLibrary is called.
const bool voucherLibraryRegistered = [] {
    rt::registerClass("Trevask.clsMain", [] { return rt::ObjectRef(std::make_shared<clsMain>()); });
    return true;
}();
}  // namespace

// Reading the constant does no work; the call gives other code a symbol to refer to, which makes a
// linker keep this object file when it sits in a static library.
void registerVoucherLibrary() { (void)voucherLibraryRegistered; }

}  // namespace trevask
