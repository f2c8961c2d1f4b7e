/*
 * Runs all sibling modules through one class: a table of kinds says which find member and key
 * property each module has, and invoke interprets each call by that table. Property values are
 * kept per object, while the log and the installed screens are shared by the whole process. A
 * search or an OpenForm call goes to the screens, and its result travels back as the return value,
 * the key property or the changed ID argument. Each kind is registered while static objects are
 * initialised.
 */
#include "platform/modules/SiblingModule.h"

#include "platform/modules/CallLog.h"
#include "runtime/Convert.h"
#include "runtime/Error.h"
#include "runtime/Registry.h"
#include "runtime/Text.h"

namespace modules {

namespace {

CallLog& siblingLog() {
    static CallLog log;
    return log;
}

std::shared_ptr<SiblingScreens>& screensSlot() {
    static std::shared_ptr<SiblingScreens> screens;
    return screens;
}

// Objects are tested first and shown as a fixed word, so that CStr is not asked to turn one into
// text.
std::string shown(const rt::Variant& v) {
    if (v.isObject()) return "object";
    if (v.isNull() || v.isEmpty() || v.isMissing()) return {};
    return rt::CStr(v);
}

}  // namespace

// Module objects and their factories keep references to these elements, so the vector must not
// change after it is built; it is const and lives until the program ends.
const std::vector<SiblingModuleKind>& siblingModuleKinds() {
    static const std::vector<SiblingModuleKind> kinds{
        {"Orvast.clsmain",
         "FindBusinessEntity",
         "BusinessEntityID",
         {"BusinessEntityName"},
         "SELECT BusinessEntityID, OfficialName FROM orgBusinessEntity WHERE DeletedOn is null ORDER BY OfficialName",
         "Empresa"},
        {"Customer.clsmain", "", "CustomerID", {}, "", "Cliente"},
        {"Supplier.clsmain", "", "SupplierID", {}, "", "Proveedor"},
        {"Contact.clsmain",
         "FindContact",
         "ContactID",
         {"ContactName", "LastNameFather", "LastNameMother"},
         "SELECT ContactID, ContactName FROM vwQTVContactList ORDER BY ContactName",
         "Contacto"},
        {"Employee.clsmain", "", "EmployeeID", {}, "", "Empleado"},
        {"Lumetra.clsmain",
         "FindProductImport",
         "ProductImportID",
         {"ProductImport", "BusinessEntityID"},
         "SELECT ProductImportID, ProductImportNumber FROM docProductImport WHERE DeletedOn is null ORDER BY "
         "ProductImportNumber",
         "Pedimento"},
        {"Tender.clsmain",
         "FindTender",
         "TenderID",
         {"TenderNumber", "BusinessEntityID"},
         "SELECT TenderID, TenderName FROM vwQTVTenderList ORDER BY TenderName",
         "Licitación"},
        {"Drelmo.clsMain",
         "FindFinancialEntity",
         "FinancialEntityID",
         {"FinancialEntityName", "FinancialEntityTypeID"},
         "SELECT FinancialEntityID, FinancialEntityName FROM orgFinancialEntity WHERE DeletedOn is null ORDER BY "
         "FinancialEntityName",
         "Entidad Financiera"},
    };
    return kinds;
}

// The comparison ignores case, so "contact.CLSMAIN" finds the contact kind. The result is null for
// an unknown ProgID and otherwise points into the static table, so the caller must not delete it.
const SiblingModuleKind* siblingModuleKind(const std::string& progId) {
    for (const SiblingModuleKind& k : siblingModuleKinds())
        if (rt::iequals(k.progId, progId)) return &k;
    return nullptr;
}

std::shared_ptr<SiblingScreens> setSiblingScreens(std::shared_ptr<SiblingScreens> screens) {
    // Moving from a shared_ptr leaves it null, and the slot's share of the old screens passes to
    // the caller.
    std::shared_ptr<SiblingScreens> previous = std::move(screensSlot());
    screensSlot() = std::move(screens);
    return previous;
}

std::shared_ptr<SiblingScreens> siblingScreens() { return screensSlot(); }

rt::Variant SiblingModule::value(const std::string& name) const {
    // Looks the name up without inserting it, so reading an unset property does not create an
    // entry.
    auto it = values_.find(rt::LCase(name));
    return it == values_.end() ? rt::Variant() : it->second;
}

void SiblingModule::setValue(const std::string& name, rt::Variant v) { values_[rt::LCase(name)] = std::move(v); }

// Assignments are dealt with in the switch. Gets and method calls are then tried as the find
// member, as OpenForm and last as a stored property, so a property with one of the first two names
// can be set but not read back through here.
rt::Variant SiblingModule::invoke(std::string_view name, rt::CallKind kind, rt::Args& args) {
    const std::string member(name);
    const std::string who = kind_.progId + ": ";
    switch (kind) {
        case rt::CallKind::Let:
        case rt::CallKind::Set:
            if (args.size() != 1) rt::raise(rt::err::WrongArguments);
            // A Set is logged by name alone, a Let with its value.
            siblingLog().record(who + (kind == rt::CallKind::Set ? "Set " + member : member + " = " + shown(args[0])));
            setValue(member, args[0]);
            return {};
        case rt::CallKind::Get:
        case rt::CallKind::Method:
            break;
    }
    SiblingScreens* screens = screensSlot().get();
    // Customer, Supplier and Employee have an empty findMember and skip this branch.
    if (!kind_.findMember.empty() && rt::iequals(member, kind_.findMember)) {
        if (args.size() != 1) rt::raise(rt::err::WrongArguments);
        const std::string text = shown(args[0]);
        const std::int32_t found = screens ? screens->find(*this, text) : 0;
        // Recorded after the search, because the line includes the result; without screens that is
        // 0.
        siblingLog().record(who + member + "(" + text + ") -> " + std::to_string(found));
        return rt::Variant(found);
    }
    if (rt::iequals(member, "OpenForm")) {
        if (args.empty() || args.size() > 3) rt::raise(rt::err::WrongArguments);
        const std::int32_t id = rt::CLng(args[0]);
        std::string call = who + "OpenForm(" + std::to_string(id);
        for (std::size_t i = 1; i < args.size(); ++i) call += ", " + shown(args[i]);
        call += ")";
        // Only an ID above 0 opens a view; 0 and negative IDs both go on to the new-record path.
        if (id > 0) {
            // Recorded before the view opens, so that whatever is logged while it is open follows
            // this line.
            siblingLog().record(call);
            if (screens) screens->view(*this, id);
            return {};
        }
        const std::int32_t key = screens ? screens->create(*this) : 0;
        // Stored even when nothing was saved, so that a key left from an earlier new record is not
        // read as the result of this one. If create answers 9 for a contact, ContactID and the ID
        // argument both become 9; if it answers 0, ContactID becomes 0 and the argument keeps its
        // value.
        setValue(kind_.keyProperty, rt::Variant(key));
        // The id passed by reference comes back as the new record's key once it was saved.
        if (key > 0) args[0] = rt::Variant(key);
        siblingLog().record(call + " -> " + kind_.keyProperty + " " + std::to_string(key));
        return {};
    }
    // An unset property reads as Empty and raises no error. A method call with an unknown name, or
    // a Get with arguments, ends in the error below.
    if (kind == rt::CallKind::Get && args.empty()) return value(member);
    rt::raise(rt::err::MemberNotSupported);
}

std::vector<std::string> siblingCalls() { return siblingLog().calls(); }
void clearSiblingCalls() { siblingLog().clear(); }

std::string ScriptedSiblingScreens::fold(const std::string& s) { return rt::LCase(s); }

// Takes the oldest answer off the module's queue. With 5 and 7 queued, the calls give 5, then 7,
// then 0. The lookup adds an empty queue for a module that has none, which also gives 0.
std::int32_t ScriptedSiblingScreens::take(std::map<std::string, std::vector<std::int32_t>>& answers,
                                          const std::string& progId) {
    auto& queue = answers[fold(progId)];
    if (queue.empty()) return 0;
    const std::int32_t answer = queue.front();
    queue.erase(queue.begin());
    return answer;
}

// The search text is ignored; only the order of the queued answers counts.
std::int32_t ScriptedSiblingScreens::find(SiblingModule& module, const std::string&) {
    return take(finds_, module.kind().progId);
}

void ScriptedSiblingScreens::view(SiblingModule& module, std::int32_t id) {
    // Goes into the same log as the calls, where it follows the OpenForm line that invoke has
    // already written.
    siblingLog().record(module.kind().progId + ": view of " + std::to_string(id));
}

std::int32_t ScriptedSiblingScreens::create(SiblingModule& module) { return take(creates_, module.kind().progId); }

namespace {
const bool siblingsRegisteredAtLoad = [] {
    // Fetching the kinds through the function builds the table before the loop, whatever the
    // initialisation order. The factories capture an element by reference, which stays valid
    // because the table is static.
    for (const SiblingModuleKind& k : siblingModuleKinds())
        rt::registerClass(k.progId, [&k] { return rt::ObjectRef(std::make_shared<SiblingModule>(k)); });
    return true;
}();
}  // namespace

// Using the constant makes a caller depend on this object file, so the registration above is
// linked in with it.
void registerSiblingModules() { (void)siblingsRegisteredAtLoad; }

}  // namespace modules
