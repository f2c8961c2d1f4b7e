// Stand-in of the cloud sync component "KR22.clsMain": it would copy a document to a cloud
// database. This stand-in has no network; it records every call it receives, in order, and
// answers True.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/Object.h"
#include "runtime/Variant.h"

namespace kr22 {

class clsMain : public rt::Object {
public:
    rt::Variant conn;  // the open database connection the component works with
    bool SyncDocumentToAzure(std::int32_t& DocumentID, std::int32_t& ModuleID, std::string& DBName,
                             std::string& TableName);

    std::string className() const override { return "clsMain"; }
    // conn (Get, Let, Set), SyncDocumentToAzure(DocumentID, ModuleID, DBName, TableName).
    const rt::MemberTable& memberTable() const override;
};

// The calls received by every instance of this process, oldest first, written as
// "conn = Connection" and "SyncDocumentToAzure(12, 5, Ventas, Documentos)".
std::vector<std::string> recordedCalls();
void clearRecordedCalls();

// Registers "KR22.clsMain" with the class registry of this process (safe to call again).
void registerCloudSync();

}  // namespace kr22
