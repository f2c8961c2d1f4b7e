#include "AccountingLibrary.h"

#include <atomic>

#include "CallLog.h"
#include "runtime/Convert.h"
#include "runtime/Error.h"
#include "runtime/Registry.h"

namespace accounting {

namespace {

modules::CallLog& callLog() {
    static modules::CallLog log;
    return log;
}
std::atomic<std::int32_t>& voucherResult() {
    static std::atomic<std::int32_t> r{1};
    return r;
}
void record(std::string line) { callLog().record(std::move(line)); }

void checkCount(const rt::Args& args, std::size_t n) {
    if (args.size() != n) rt::raise(rt::err::WrongArguments);
}

rt::Variant storeEngine(rt::Object& self, rt::Args& args) {
    checkCount(args, 1);
    static_cast<clsMain&>(self).BaltrumLib = args[0];
    record("BaltrumLib = " + rt::TypeName(args[0]));
    return {};
}

}  // namespace

std::int32_t clsMain::CrearPolizasDocumento(std::int32_t DocumentID) {
    record("CrearPolizasDocumento(" + std::to_string(DocumentID) + ")");
    return voucherResult().load();
}

const rt::MemberTable& clsMain::memberTable() const {
    static const rt::MemberTable table{
        {"BaltrumLib", rt::CallKind::Get,
         [](rt::Object& self, rt::Args& args) {
             checkCount(args, 0);
             return static_cast<clsMain&>(self).BaltrumLib;
         }},
        {"BaltrumLib", rt::CallKind::Let, storeEngine},
        {"BaltrumLib", rt::CallKind::Set, storeEngine},
        {"CrearPolizasDocumento", rt::CallKind::Method,
         [](rt::Object& self, rt::Args& args) {
             checkCount(args, 1);
             return rt::Variant(static_cast<clsMain&>(self).CrearPolizasDocumento(rt::CLng(args[0])));
         }},
    };
    return table;
}

std::vector<std::string> recordedCalls() { return callLog().calls(); }

void clearRecordedCalls() { callLog().clear(); }

void setVoucherResult(std::int32_t result) { voucherResult() = result; }

namespace {
const bool registeredAtLoad = [] {
    rt::registerClass("Accounting.clsMain", [] { return rt::ObjectRef(std::make_shared<clsMain>()); });
    return true;
}();
}  // namespace

void registerAccountingLibrary() { (void)registeredAtLoad; }

}  // namespace accounting
