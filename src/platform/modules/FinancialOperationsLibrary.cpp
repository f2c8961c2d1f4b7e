/*
 * Implements the operations object as a table of members whose handlers check the argument count,
 * convert and store the value, and write a line to the log. Property values belong to each object,
 * while the log and the installed opener are shared by the whole process. OpenForm copies the
 * object's current property values into one request for the opener, so a caller sets them before
 * it calls OpenForm. The class registers itself while static objects are initialised.
 */
#include "platform/modules/FinancialOperationsLibrary.h"

#include <type_traits>

#include "platform/modules/CallLog.h"
#include "runtime/Convert.h"
#include "runtime/Error.h"
#include "runtime/Registry.h"

namespace quelmar {

namespace {

modules::CallLog& operationCalls() {
    static modules::CallLog log;
    return log;
}

OperationOpener& installedOpener() {
    static OperationOpener opener;
    return opener;
}

// Null, Empty and a missing argument all read as an empty string and never reach CStr.
std::string shown(const rt::Variant& v) {
    return v.isNull() || v.isEmpty() || v.isMissing() ? std::string() : rt::CStr(v);
}

void requireCount(const rt::Args& args, std::size_t low, std::size_t high) {
    if (args.size() < low || args.size() > high) rt::raise(rt::err::WrongArguments);
}

// The cast is unchecked: the handlers rely on being called with a clsMain object.
clsMain& self(rt::Object& o) { return static_cast<clsMain&>(o); }

// A property kept as given and recorded as "Name = value".
template <typename Field>
void addOperationProperty(rt::MemberTable& table, const char* name, Field clsMain::*field) {
    table.add({name, rt::CallKind::Get, [field](rt::Object& o, rt::Args& a) {
                   requireCount(a, 0, 0);
                   return rt::Variant(self(o).*field);
               }});
    // The handler keeps the name pointer and not a copy of the text, so the name must outlive the
    // table; memberTable passes string literals.
    table.add({name, rt::CallKind::Let, [name, field](rt::Object& o, rt::Args& a) {
                   requireCount(a, 1, 1);
                   // The type of the field picks the conversion at compile time. A conversion that
                   // raises leaves both the field and the log as they were.
                   if constexpr (std::is_same_v<Field, std::string>)
                       self(o).*field = shown(a[0]);
                   else if constexpr (std::is_same_v<Field, double>)
                       self(o).*field = rt::CDbl(a[0]);
                   else if constexpr (std::is_same_v<Field, std::int16_t>)
                       self(o).*field = rt::CInt(a[0]);
                   else
                       self(o).*field = rt::CLng(a[0]);
                   // The line is built from the field after conversion, so the log shows what was
                   // kept and not what was passed.
                   operationCalls().record(std::string(name) + " = " + shown(rt::Variant(self(o).*field)));
                   return rt::Variant();
               }});
}

}  // namespace

// DefaultTab and Modal reach only the log line, not the request. A blank tab and a False Modal are
// left out of it, so ID 17 with an Empty tab and Modal True is logged as "OpenForm(17, True)".
void clsMain::OpenForm(std::int32_t& ID, const rt::Variant& DefaultTab, bool Modal) {
    std::string line = "OpenForm(" + std::to_string(ID);
    if (!shown(DefaultTab).empty()) line += ", " + shown(DefaultTab);
    if (Modal) line += ", True";
    // Recorded before the opener runs, so calls made while the window is open come later in the
    // log.
    operationCalls().record(line + ")");
    if (installedOpener())
        installedOpener()(
            {ModuleID, ID, DebitCreditCoef, Amount, DocRecipient, BusinessEntityID, ContactID, AllDocumentIDs});
}

const rt::MemberTable& clsMain::memberTable() const {
    // Built once, on the first call, and shared by all instances; the handlers therefore take the
    // object as an argument and hold no state of one.
    static const rt::MemberTable table = [] {
        rt::MemberTable t{
            {"BaltrumLib", rt::CallKind::Get,
             [](rt::Object& o, rt::Args& a) {
                 requireCount(a, 0, 0);
                 return self(o).BaltrumLib;
             }},
            {"BaltrumLib", rt::CallKind::Set,
             [](rt::Object& o, rt::Args& a) {
                 requireCount(a, 1, 1);
                 self(o).BaltrumLib = a[0];
                 operationCalls().record("BaltrumLib");
                 return rt::Variant();
             }},
            {"OpenForm", rt::CallKind::Method,
             [](rt::Object& o, rt::Args& a) {
                 requireCount(a, 1, 3);
                 // OpenForm takes the ID by reference, so it needs a variable of its own here,
                 // which is written back to the argument afterwards.
                 std::int32_t id = rt::CLng(a[0]);
                 const bool modal = a.size() > 2 && !a[2].isMissing() && rt::CBool(a[2]);
                 self(o).OpenForm(id, a.size() > 1 ? a[1] : rt::missingArgument(), modal);
                 a[0] = rt::Variant(id);
                 return rt::Variant();
             }},
        };
        addOperationProperty(t, "ModuleID", &clsMain::ModuleID);
        addOperationProperty(t, "DebitCreditCoef", &clsMain::DebitCreditCoef);
        addOperationProperty(t, "Amount", &clsMain::Amount);
        addOperationProperty(t, "DocRecipient", &clsMain::DocRecipient);
        addOperationProperty(t, "BusinessEntityID", &clsMain::BusinessEntityID);
        addOperationProperty(t, "ContactID", &clsMain::ContactID);
        addOperationProperty(t, "AllDocumentIDs", &clsMain::AllDocumentIDs);
        return t;
    }();
    return table;
}

OperationOpener setOperationOpener(OperationOpener opener) {
    // A moved-from std::function has an unspecified content, so the slot must be assigned again,
    // as the next line does.
    OperationOpener previous = std::move(installedOpener());
    installedOpener() = std::move(opener);
    return previous;
}

std::vector<std::string> recordedCalls() { return operationCalls().calls(); }

void clearRecordedCalls() { operationCalls().clear(); }

namespace {
const bool financialOperationsRegisteredAtLoad = [] {
    rt::registerClass("Quelmar.clsMain", [] { return rt::ObjectRef(std::make_shared<clsMain>()); });
    return true;
}();
}  // namespace

// The reference to the constant is what counts: a call from elsewhere makes the linker keep this
// object file, and with it the registration.
void registerFinancialOperationsLibrary() { (void)financialOperationsRegisteredAtLoad; }

}  // namespace quelmar
