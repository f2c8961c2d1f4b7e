/*
 * Serves the product object through a member table and leaves the visible work to a picker and a
 * viewer that are installed from outside. Both of these and the call log are shared by the whole
 * process, while the properties belong to each object. The engine stored in BaltrumLib is passed
 * on to picker and viewer, so it has to be set before a find or open call that needs it. The class
 * registers itself while static objects are initialised.
 */
#include "platform/modules/ProductLibrary.h"

#include "platform/modules/CallLog.h"
#include "runtime/Convert.h"
#include "runtime/Error.h"
#include "runtime/MemberHelpers.h"
#include "runtime/Registry.h"

namespace product {

namespace {

modules::CallLog& productCallLog() {
    static modules::CallLog log;
    return log;
}
void recordProductCall(std::string line) { productCallLog().record(std::move(line)); }

// The slot lives in a function so that it is constructed on first use, whatever the order in which
// static objects of other files are initialised.
ProductPicker& installedPicker() {
    static ProductPicker picker;
    return picker;
}

ProductViewer& installedViewer() {
    static ProductViewer viewer;
    return viewer;
}

// The field is a template argument, so one handler body serves both object properties and only the
// name has to be captured.
template <rt::Variant clsMain::*Field>
rt::Member storeObject(const char* name, rt::CallKind kind) {
    return rt::Member{name, kind, [name](rt::Object& self, rt::Args& args) {
                          if (args.size() != 1) rt::raise(rt::err::WrongArguments);
                          static_cast<clsMain&>(self).*Field = args[0];
                          // An object has no plain text to log, so the type name of the argument
                          // is written in place of its value.
                          recordProductCall(std::string(name) + " = " + rt::TypeName(args[0]));
                          return rt::Variant();
                      }};
}

template <rt::Variant clsMain::*Field>
rt::Member readObject(const char* name) {
    return rt::Member{name, rt::CallKind::Get, [](rt::Object& self, rt::Args& args) {
                          if (!args.empty()) rt::raise(rt::err::WrongArguments);
                          return static_cast<clsMain&>(self).*Field;
                      }};
}

}  // namespace

// Recorded before the viewer is called, and also when nothing will be shown, as for ID 0. Mode and
// Modal go into the log only; the viewer gets the engine and the ID.
void clsMain::OpenForm(std::int32_t ProductID, std::int32_t Mode, bool Modal) {
    recordProductCall("OpenForm(" + std::to_string(ProductID) + ", " + std::to_string(Mode) + ", " +
                      (Modal ? "True" : "False") + ")");
    if (ProductID > 0 && installedViewer()) installedViewer()(BaltrumLib, ProductID);
}

std::string clsMain::FindProducts() {
    const ProductPicker& picker = installedPicker();
    std::string answer = picker ? picker(BaltrumLib) : std::string();
    // The line holds the answer, so it can be written only after the picker has returned; calls
    // made while the picker is open stand before it.
    recordProductCall("FindProducts() = " + answer);
    return answer;
}

// Asks the picker directly and not through FindProducts, so that one call leaves one log line.
// With the answer "12,15" the comma is found at index 2, the text before it is "12", and the
// result is 12.
std::int32_t clsMain::FindProduct() {
    const ProductPicker& picker = installedPicker();
    const std::string answer = picker ? picker(BaltrumLib) : std::string();
    // Without a comma, find returns npos and substr takes the whole answer, so a single id needs
    // no case of its own.
    const std::string first = answer.substr(0, answer.find(','));
    std::int32_t id = 0;
    try {
        // No choice gives an empty text, which is answered with 0 here and not left to the
        // conversion.
        id = first.empty() ? 0 : rt::CLng(rt::Variant(first));
    } catch (const rt::Error&) {  // an answer that is no id chooses nothing
        id = 0;
    }
    if (id < 0) id = 0;  // "-1" chooses nothing too
    recordProductCall("FindProduct() = " + std::to_string(id));
    return id;
}

const rt::MemberTable& clsMain::memberTable() const {
    // Each object property has a Let and a Set entry, so assignments of both kinds reach the same
    // field.
    static const rt::MemberTable table{
        readObject<&clsMain::BaltrumLib>("BaltrumLib"),
        storeObject<&clsMain::BaltrumLib>("BaltrumLib", rt::CallKind::Let),
        storeObject<&clsMain::BaltrumLib>("BaltrumLib", rt::CallKind::Set),
        readObject<&clsMain::frmCorvane>("frmCorvane"),
        storeObject<&clsMain::frmCorvane>("frmCorvane", rt::CallKind::Let),
        storeObject<&clsMain::frmCorvane>("frmCorvane", rt::CallKind::Set),
        {"ModuleID", rt::CallKind::Get,
         [](rt::Object& self, rt::Args&) { return rt::Variant(static_cast<clsMain&>(self).ModuleID); }},
        {"ModuleID", rt::CallKind::Let,
         [](rt::Object& self, rt::Args& args) {
             if (args.size() != 1) rt::raise(rt::err::WrongArguments);
             static_cast<clsMain&>(self).ModuleID = rt::CLng(args[0]);
             recordProductCall("ModuleID = " + std::to_string(rt::CLng(args[0])));
             return rt::Variant();
         }},
        {"OpenFromExternalModule", rt::CallKind::Get,
         [](rt::Object& self, rt::Args&) { return rt::Variant(static_cast<clsMain&>(self).OpenFromExternalModule); }},
        {"OpenFromExternalModule", rt::CallKind::Let,
         [](rt::Object& self, rt::Args& args) {
             if (args.size() != 1) rt::raise(rt::err::WrongArguments);
             // Converted once, before anything is stored, so the field and the log line agree.
             const bool on = rt::CBool(args[0]);
             static_cast<clsMain&>(self).OpenFromExternalModule = on;
             recordProductCall(std::string("OpenFromExternalModule = ") + (on ? "True" : "False"));
             return rt::Variant();
         }},
        rt::method("OpenForm", &clsMain::OpenForm),
        rt::method("FindProducts", &clsMain::FindProducts),
        rt::method("FindProduct", &clsMain::FindProduct),
    };
    return table;
}

ProductPicker setProductPicker(ProductPicker picker) {
    // The move leaves the slot's content unspecified; the assignment after it gives the slot a
    // definite value, which may be an empty picker.
    ProductPicker before = std::move(installedPicker());
    installedPicker() = std::move(picker);
    return before;
}

ProductViewer setProductViewer(ProductViewer viewer) {
    ProductViewer before = std::move(installedViewer());
    installedViewer() = std::move(viewer);
    return before;
}

std::vector<std::string> recordedCalls() { return productCallLog().calls(); }

void clearRecordedCalls() { productCallLog().clear(); }

namespace {
const bool productRegisteredAtLoad = [] {
    rt::registerClass("Product.clsMain", [] { return rt::ObjectRef(std::make_shared<clsMain>()); });
    return true;
}();
}  // namespace

// Reading the constant ties a caller to this object file, so that a static link does not drop the
// registration.
void registerProductLibrary() { (void)productRegisteredAtLoad; }

}  // namespace product
