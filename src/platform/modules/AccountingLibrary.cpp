/*
 * Logs method calls and engine assignments as lines of text and answers them with results
 * configured through the free functions near the end. The builders for financial operations and
 * journals return a clsPolizaSet holding a kind and an ID, whose Save logs both and then raises or
 * returns the configured text. The log, the result number and the Save behaviour are shared by all
 * instances, so what one caller sets stays in force for the next until it is set again.
 */
#include "platform/modules/AccountingLibrary.h"

#include <atomic>
#include <mutex>

#include "platform/modules/CallLog.h"
#include "runtime/Convert.h"
#include "runtime/Error.h"
#include "runtime/Registry.h"

namespace accounting {

namespace {

// A function-local static is built on first use, so the log is ready even when a static
// initialiser elsewhere gets here first.
modules::CallLog& callLog() {
    static modules::CallLog log;
    return log;
}
std::atomic<std::int32_t>& voucherResult() {
    // Atomic, so one thread can set the result while another reads it without a lock.
    static std::atomic<std::int32_t> r{1};
    return r;
}
void record(std::string line) { callLog().record(std::move(line)); }
struct SaveBehaviour {
    // Guards text and fails, which Save reads and the two setters write.
    std::mutex mutex;
    std::string text;
    bool fails = false;
};
SaveBehaviour& saveBehaviour() {
    static SaveBehaviour b;
    return b;
}

void checkCount(const rt::Args& args, std::size_t n) {
    if (args.size() != n) rt::raise(rt::err::WrongArguments);
}
void checkCountBetween(const rt::Args& args, std::size_t least, std::size_t most) {
    if (args.size() < least || args.size() > most) rt::raise(rt::err::WrongArguments);
}
// ", False" or ", True" for a second argument passed, "" when it was left out.
std::string secondArgument(const rt::Args& args) {
    if (args.size() < 2) return {};
    // CBool reduces the flag to two forms: 0 is logged as ", False" and any other number as ",
    // True", so the log does not show the number passed.
    return rt::CBool(args[1]) ? ", True" : ", False";
}

// Serves both the Let and the Set entry, so the log line does not tell them apart. It holds the
// type name of the engine, not its value.
rt::Variant storeEngine(rt::Object& self, rt::Args& args) {
    checkCount(args, 1);
    static_cast<clsMain&>(self).BaltrumLib = args[0];
    record("BaltrumLib = " + rt::TypeName(args[0]));
    return {};
}

}  // namespace

std::int32_t clsMain::CrearPolizasDocumento(std::int32_t DocumentID, const std::string& rest) {
    // The text in rest brings its own comma, so it is appended directly behind the ID.
    record("CrearPolizasDocumento(" + std::to_string(DocumentID) + rest + ")");
    return voucherResult().load();
}

rt::ObjectRef clsMain::CrearPolizasFinancialOperation(std::int32_t FinancialOperationID, const std::string& rest) {
    record("CrearPolizasFinancialOperation(" + std::to_string(FinancialOperationID) + rest + ")");
    // The number from setVoucherResult plays no part here: a set is returned for whatever ID comes
    // in.
    return std::make_shared<clsPolizaSet>("FinancialOperation", FinancialOperationID);
}

std::int32_t clsMain::CrearPolizasTraspaso(std::int32_t TransferID, const std::string& rest) {
    record("CrearPolizasTraspaso(" + std::to_string(TransferID) + rest + ")");
    return voucherResult().load();
}

rt::ObjectRef clsMain::CrearPolizasDiario(std::int32_t DocumentID) {
    record("CrearPolizasDiario(" + std::to_string(DocumentID) + ")");
    return std::make_shared<clsPolizaSet>("Diario", DocumentID);
}

void clsMain::ShowMsgResult(const std::string& text) { record("ShowMsgResult(" + text + ")"); }

std::string clsPolizaSet::Save() {
    // Recorded before the failure test, so a Save that raises still shows in the log.
    record("Save(" + kind_ + " " + std::to_string(id_) + ")");
    SaveBehaviour& b = saveBehaviour();
    std::lock_guard<std::mutex> lock(b.mutex);
    if (b.fails) rt::raise(5, "No se pudieron guardar las pólizas.");
    // The text is copied into the result before the lock is released, so a setSaveText on another
    // thread cannot change it halfway.
    return b.text;
}

const rt::MemberTable& clsPolizaSet::memberTable() const {
    static const rt::MemberTable table{
        {"Save", rt::CallKind::Method,
         [](rt::Object& self, rt::Args& args) {
             checkCount(args, 0);
             return rt::Variant(static_cast<clsPolizaSet&>(self).Save());
         }},
    };
    return table;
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
             checkCountBetween(args, 1, 2);
             return rt::Variant(
                 static_cast<clsMain&>(self).CrearPolizasDocumento(rt::CLng(args[0]), secondArgument(args)));
         }},
        {"CrearPolizasFinancialOperation", rt::CallKind::Method,
         [](rt::Object& self, rt::Args& args) {
             checkCountBetween(args, 1, 2);
             return rt::Variant(
                 static_cast<clsMain&>(self).CrearPolizasFinancialOperation(rt::CLng(args[0]), secondArgument(args)));
         }},
        {"CrearPolizasTraspaso", rt::CallKind::Method,
         [](rt::Object& self, rt::Args& args) {
             checkCountBetween(args, 1, 2);
             return rt::Variant(
                 static_cast<clsMain&>(self).CrearPolizasTraspaso(rt::CLng(args[0]), secondArgument(args)));
         }},
        {"CrearPolizasDiario", rt::CallKind::Method,
         [](rt::Object& self, rt::Args& args) {
             checkCount(args, 1);
             return rt::Variant(static_cast<clsMain&>(self).CrearPolizasDiario(rt::CLng(args[0])));
         }},
        {"ShowMsgResult", rt::CallKind::Method,
         [](rt::Object& self, rt::Args& args) {
             checkCount(args, 1);
             static_cast<clsMain&>(self).ShowMsgResult(rt::CStr(args[0]));
             return rt::Variant();
         }},
    };
    return table;
}

std::vector<std::string> recordedCalls() { return callLog().calls(); }

// Empties the log only; the voucher result and the Save behaviour keep their values and have to be
// reset separately.
void clearRecordedCalls() { callLog().clear(); }

// Applies to CrearPolizasTraspaso as well, which reads the same number.
void setVoucherResult(std::int32_t result) { voucherResult() = result; }

void setSaveText(std::string text) {
    std::lock_guard<std::mutex> lock(saveBehaviour().mutex);
    saveBehaviour().text = std::move(text);
}

void setSaveFails(bool fails) {
    std::lock_guard<std::mutex> lock(saveBehaviour().mutex);
    saveBehaviour().fails = fails;
}

namespace {
// Runs during static initialisation, so the class is registered without an explicit call once this
// object file is part of the program.
const bool registeredAtLoad = [] {
    rt::registerClass("Accounting.clsMain", [] { return rt::ObjectRef(std::make_shared<clsMain>()); });
    return true;
}();
}  // namespace

// The work was done when registeredAtLoad was initialised, so repeated calls change nothing. A
// call from another source file still matters with a static library, because the reference makes
// the linker bring this object file in.
void registerAccountingLibrary() { (void)registeredAtLoad; }

}  // namespace accounting
