/*
 * Logs assignments of conn and calls of SyncDocumentToAzure in one list shared by all instances,
 * and answers True whatever the arguments are. Callers create the class by its registered name and
 * reach its members through the member table.
 */
#include "platform/modules/CloudSync.h"

#include "platform/modules/CallLog.h"
#include "runtime/Convert.h"
#include "runtime/Error.h"
#include "runtime/MemberHelpers.h"
#include "runtime/Registry.h"

namespace kr22 {

namespace {

modules::CallLog& callLog() {
    static modules::CallLog log;
    return log;
}
void record(std::string line) { callLog().record(std::move(line)); }

rt::Variant storeConnection(rt::Object& self, rt::Args& args) {
    if (args.size() != 1) rt::raise(rt::err::WrongArguments);
    static_cast<clsMain&>(self).conn = args[0];
    // Only the type name is logged, and Let and Set leave the same line because both entries use
    // this function.
    record("conn = " + rt::TypeName(args[0]));
    return {};
}

}  // namespace

// The arguments arrive by reference but none is changed, so the caller's variables keep their
// values.
bool clsMain::SyncDocumentToAzure(std::int32_t& DocumentID, std::int32_t& ModuleID, std::string& DBName,
                                  std::string& TableName) {
    record("SyncDocumentToAzure(" + std::to_string(DocumentID) + ", " + std::to_string(ModuleID) + ", " + DBName +
           ", " + TableName + ")");
    return true;
}

const rt::MemberTable& clsMain::memberTable() const {
    static const rt::MemberTable table{
        {"conn", rt::CallKind::Get,
         [](rt::Object& self, rt::Args& args) {
             if (!args.empty()) rt::raise(rt::err::WrongArguments);
             return static_cast<clsMain&>(self).conn;
         }},
        {"conn", rt::CallKind::Let, storeConnection},
        {"conn", rt::CallKind::Set, storeConnection},
        rt::method("SyncDocumentToAzure", &clsMain::SyncDocumentToAzure),
    };
    return table;
}

std::vector<std::string> recordedCalls() { return callLog().calls(); }

void clearRecordedCalls() { callLog().clear(); }

namespace {
const bool registeredAtLoad = [] {
    rt::registerClass("KR22.clsMain", [] { return rt::ObjectRef(std::make_shared<clsMain>()); });
    return true;
}();
}  // namespace

// Registration took place when registeredAtLoad was initialised; a call only refers to this object
// file, which makes the linker take it from a static library.
void registerCloudSync() { (void)registeredAtLoad; }

}  // namespace kr22
