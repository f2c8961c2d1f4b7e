/*
 * Answers the accounting package's members by storing the two properties on the object and writing
 * calls to a log shared by the whole process. Calls come in through the member table, whose
 * handlers check the argument count before they touch the object. SuprimirPoliza changes nothing
 * except the log. The class registers itself while static objects are initialised.
 */
#include "platform/modules/MeridonAccounting.h"

#include "platform/modules/CallLog.h"
#include "runtime/Convert.h"
#include "runtime/Error.h"
#include "runtime/Registry.h"

namespace meridon {

namespace {

modules::CallLog& callLog() {
    static modules::CallLog log;
    return log;
}
void record(std::string line) { callLog().record(std::move(line)); }

// Null and Empty become an empty string, so a blank argument leaves a gap in the log line, as in
// "SuprimirPoliza(2024, , 1, 17)".
std::string show(const rt::Variant& v) { return v.isNull() || v.isEmpty() ? std::string() : rt::CStr(v); }

void checkCount(const rt::Args& args, std::size_t n) {
    if (args.size() != n) rt::raise(rt::err::WrongArguments);
}

}  // namespace

void clsMain::SuprimirPoliza(const rt::Variant& Ejercicio, const rt::Variant& Periodo, const rt::Variant& Tipo,
                             const rt::Variant& Num) {
    record("SuprimirPoliza(" + show(Ejercicio) + ", " + show(Periodo) + ", " + show(Tipo) + ", " + show(Num) + ")");
}

const rt::MemberTable& clsMain::memberTable() const {
    // One table serves all instances, so each handler works on the object it is given and captures
    // nothing.
    static const rt::MemberTable table{
        {"BaltrumLib", rt::CallKind::Get,
         [](rt::Object& self, rt::Args& args) {
             checkCount(args, 0);
             return static_cast<clsMain&>(self).BaltrumLib;
         }},
        {"BaltrumLib", rt::CallKind::Let,
         [](rt::Object& self, rt::Args& args) {
             checkCount(args, 1);
             static_cast<clsMain&>(self).BaltrumLib = args[0];
             return rt::Variant();
         }},
        {"BaltrumLib", rt::CallKind::Set,
         [](rt::Object& self, rt::Args& args) {
             checkCount(args, 1);
             // Let and Set both store the engine, and neither writes to the log, unlike AllIDs
             // below.
             static_cast<clsMain&>(self).BaltrumLib = args[0];
             return rt::Variant();
         }},
        {"AllIDs", rt::CallKind::Get,
         [](rt::Object& self, rt::Args& args) {
             checkCount(args, 0);
             return static_cast<clsMain&>(self).AllIDs;
         }},
        {"AllIDs", rt::CallKind::Let,
         [](rt::Object& self, rt::Args& args) {
             checkCount(args, 1);
             // The value is kept as the Variant that was passed, without conversion; only the log
             // line turns it into text.
             static_cast<clsMain&>(self).AllIDs = args[0];
             record("AllIDs = " + show(args[0]));
             return rt::Variant();
         }},
        {"SuprimirPoliza", rt::CallKind::Method,
         [](rt::Object& self, rt::Args& args) {
             // Exactly four arguments are required, which makes the four index accesses below
             // valid.
             checkCount(args, 4);
             static_cast<clsMain&>(self).SuprimirPoliza(args[0], args[1], args[2], args[3]);
             return rt::Variant();
         }},
    };
    return table;
}

std::vector<std::string> recordedCalls() { return callLog().calls(); }

void clearRecordedCalls() { callLog().clear(); }

namespace {
// The initialiser runs for its side effect; the registered factory makes a new object on each
// call, so property values are not shared between objects.
const bool registeredAtLoad = [] {
    rt::registerClass("Meridon.clsMain", [] { return rt::ObjectRef(std::make_shared<clsMain>()); });
    return true;
}();
}  // namespace

void registerAccountingPackage() {
    // Registered when the library loads; calling this only makes sure the library is linked.
    (void)registeredAtLoad;
}

}  // namespace meridon
