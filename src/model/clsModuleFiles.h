// The files attached to one record: its own rows and the staged rows (ModuleID, ID and ItemID
// 0) that are waiting to be given to it when the record is saved. Only the staged rows of the
// caller are listed: those it names (a window's staged files), or without a list the current
// user's, so that saving one window never takes over another window's or user's attachments.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/RecordList.h"
#include "model/clsModuleFile.h"

namespace model {

class clsModuleFiles : public RecordList<clsModuleFile> {
public:
    // Appends, keyed "ID" and ModuleFileID in key order, the record's files (of every item with
    // ItemID 0, else of that item only) and the caller's staged files. The list is not emptied.
    void Load(std::int32_t ModuleID, std::int32_t ID, std::int32_t ItemID);
    void Load(std::int32_t ModuleID, std::int32_t ID, std::int32_t ItemID, const std::vector<std::int32_t>& staged);
    // Saves every file in list order, in one transaction.
    void Save();
    // Removes the row of every file of this list, in one transaction.
    void RemoveDeleted();

    std::string className() const override { return "clsModuleFiles"; }
    const rt::MemberTable& memberTable() const override;

private:
    void load(std::int32_t ModuleID, std::int32_t ID, std::int32_t ItemID, const std::vector<std::int32_t>* staged);
};

}  // namespace model
