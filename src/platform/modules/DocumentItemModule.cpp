/*
 * Acts as a component driven by name: invoke stores assigned properties, logs assignments and
 * ExecuteFunction calls, and returns stored properties on a Get. For "EditItem" it hands the
 * stored Value to the installed screen and keeps the answer as the new Value, so a caller assigns
 * Value first and reads it afterwards. The log and the screen slot are shared by all instances.
 */
#include "platform/modules/DocumentItemModule.h"

#include "platform/modules/CallLog.h"
#include "runtime/Convert.h"
#include "runtime/Error.h"
#include "runtime/Registry.h"
#include "runtime/Text.h"

namespace modules {

namespace {

CallLog& documentItemLog() {
    static CallLog log;
    return log;
}

std::shared_ptr<DocumentItemScreen>& screenSlot() {
    static std::shared_ptr<DocumentItemScreen> screen;
    return screen;
}

std::string shownValue(const rt::Variant& v) {
    // Objects and the Null, Empty and missing cases are handled first, so CStr gets only plain
    // values.
    if (v.isObject()) return "object";
    if (v.isNull() || v.isEmpty() || v.isMissing()) return {};
    return rt::CStr(v);
}

}  // namespace

// Returns the earlier screen so that a caller can put it back later. Passing null leaves none
// installed.
std::shared_ptr<DocumentItemScreen> setDocumentItemScreen(std::shared_ptr<DocumentItemScreen> screen) {
    std::shared_ptr<DocumentItemScreen> previous = std::move(screenSlot());
    screenSlot() = std::move(screen);
    return previous;
}

std::shared_ptr<DocumentItemScreen> documentItemScreen() { return screenSlot(); }

rt::Variant DocumentItemModule::value(const std::string& name) const {
    auto it = values_.find(rt::LCase(name));
    return it == values_.end() ? rt::Variant() : it->second;
}

rt::Variant DocumentItemModule::invoke(std::string_view name, rt::CallKind kind, rt::Args& args) {
    const std::string member(name);
    const std::string who = std::string(kDocumentItemProgId) + ": ";
    switch (kind) {
        case rt::CallKind::Let:
        case rt::CallKind::Set:
            if (args.size() != 1) rt::raise(rt::err::WrongArguments);
            documentItemLog().record(
                who + (kind == rt::CallKind::Set ? "Set " + member : member + " = " + shownValue(args[0])));
            // Names are stored in lower case and value() lowers the name it looks up, so "Value"
            // and "VALUE" are one property.
            values_[rt::LCase(member)] = args[0];
            return {};
        case rt::CallKind::Get:
        case rt::CallKind::Method:
            break;
    }
    if (rt::iequals(member, "ExecuteFunction")) {
        if (args.size() != 1) rt::raise(rt::err::WrongArguments);
        const std::string function = shownValue(args[0]);
        documentItemLog().record(who + "ExecuteFunction(" + function + ")");
        // Without a screen, Value stays as it was. Other function names are logged and have no
        // further effect.
        if (rt::iequals(function, "EditItem"))
            if (DocumentItemScreen* screen = screenSlot().get())
                values_["value"] = rt::Variant(screen->editItem(*this, shownValue(value("Value"))));
        return {};
    }
    // A property not assigned yet reads as a default Variant instead of raising. Other methods,
    // and a Get with arguments, are refused.
    if (kind == rt::CallKind::Get && args.empty()) return value(member);
    rt::raise(rt::err::MemberNotSupported);
}

std::vector<std::string> documentItemCalls() { return documentItemLog().calls(); }
void clearDocumentItemCalls() { documentItemLog().clear(); }

std::string ScriptedDocumentItemScreen::editItem(DocumentItemModule&, const std::string& value) {
    received_.push_back(value);
    // Answers are used up from the front: with "A" and "B" queued, the first edit gives "A", the
    // second "B", and a third returns its own input.
    if (answers_.empty()) return value;
    std::string answer = std::move(answers_.front());
    answers_.erase(answers_.begin());
    return answer;
}

void registerDocumentItemModule() {
    rt::registerClass(kDocumentItemProgId, [] { return rt::ObjectRef(std::make_shared<DocumentItemModule>()); });
}

namespace {
const bool documentItemRegisteredAtLoad = [] {
    registerDocumentItemModule();
    return true;
}();
}  // namespace

}  // namespace modules
