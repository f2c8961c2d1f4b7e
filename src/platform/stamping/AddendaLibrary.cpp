/*
 * Makes the addenda lookup available to callers that create the class by name and reach its
 * members through a table. Such a caller sets the properties through the Let entries and then
 * calls GetAddenda, which takes the shared engine and passes two of those properties to
 * addendaXml. The class is registered while static objects are initialised, and
 * registerAddendaLibrary can repeat that later.
 */
#include "platform/stamping/AddendaLibrary.h"

#include <memory>

#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Values.h"
#include "platform/stamping/StampingLibrary.h"
#include "runtime/Convert.h"
#include "runtime/Error.h"
#include "runtime/Registry.h"

namespace fiscora {

// Both ids are bound to the placeholders in the order of the condition, and textOf turns the
// looked-up value into the returned string.
std::string addendaXml(engine::DataLayer& db, std::int32_t BusinessEntityID, std::int16_t TipoModeloID) {
    return engine::textOf(db.DLookup("XML", "engAddendaXML", "BusinessEntityID=? AND TipoModeloID=?",
                                     {rt::Variant(BusinessEntityID), rt::Variant(TipoModeloID)}));
}

std::string clsAddenda::GetAddenda(std::string& /*message*/) {
    // Holding the shared_ptr in a local keeps the engine alive until the lookup has finished.
    const std::shared_ptr<engine::Engine> eng = libraryEngine();
    if (!eng) rt::raise(rt::err::ObjectVariableNotSet);
    return addendaXml(eng->db(), BusinessEntityID, TipoModeloID);
}

namespace {

// Builds one table entry for a data member: a reader for Get, a writer for any other kind. The
// member pointer is captured by value, so the entry works on whichever object is passed as self.
template <typename T>
rt::Member field(const char* name, rt::CallKind kind, T clsAddenda::*member) {
    if (kind == rt::CallKind::Get)
        return rt::Member{name, kind, [member](rt::Object& self, rt::Args&) {
                              return rt::Variant(static_cast<clsAddenda&>(self).*member);
                          }};
    return rt::Member{name, kind, [member](rt::Object& self, rt::Args& args) {
                          if (args.size() != 1) rt::raise(rt::err::WrongArguments);
                          auto& me = static_cast<clsAddenda&>(self);
                          // Decided at compile time, so text members take textOf and the integer
                          // ones CLng followed by a cast to their own width.
                          if constexpr (std::is_same_v<T, std::string>)
                              me.*member = engine::textOf(args[0]);
                          else
                              me.*member = static_cast<T>(rt::CLng(args[0]));
                          return rt::Variant();
                      }};
}

}  // namespace

const rt::MemberTable& clsAddenda::memberTable() const {
    using K = rt::CallKind;
    // Built on the first call and shared by all objects of the class, which is possible because
    // the entries hold no object.
    static const rt::MemberTable table{
        field("OfficialNumber", K::Get, &clsAddenda::OfficialNumber),
        field("OfficialNumber", K::Let, &clsAddenda::OfficialNumber),
        field("BusinessEntityID", K::Get, &clsAddenda::BusinessEntityID),
        field("BusinessEntityID", K::Let, &clsAddenda::BusinessEntityID),
        field("DocumentID", K::Get, &clsAddenda::DocumentID),
        field("DocumentID", K::Let, &clsAddenda::DocumentID),
        field("TipoModeloID", K::Get, &clsAddenda::TipoModeloID),
        field("TipoModeloID", K::Let, &clsAddenda::TipoModeloID),
        rt::Member{"GetAddenda", K::Method,
                   [](rt::Object& self, rt::Args& args) {
                       if (args.size() != 1) rt::raise(rt::err::WrongArguments);
                       std::string message = engine::textOf(args[0]);
                       const std::string xml = static_cast<clsAddenda&>(self).GetAddenda(message);
                       // Writes the by-reference argument back, so the caller's variable holds
                       // text after the call.
                       args[0] = rt::Variant(message);
                       return rt::Variant(xml);
                   }},
    };
    return table;
}

namespace {
const bool addendaRegisteredAtLoad = [] {
    rt::registerClass("Fiscora.clsAddenda", [] { return rt::ObjectRef(std::make_shared<clsAddenda>()); });
    return true;
}();
}  // namespace

// Registers again outright instead of relying on the load-time flag.
void registerAddendaLibrary() {
    (void)addendaRegisteredAtLoad;
    rt::registerClass("Fiscora.clsAddenda", [] { return rt::ObjectRef(std::make_shared<clsAddenda>()); });
}

}  // namespace fiscora
