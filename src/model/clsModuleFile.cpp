/*
 * Maps the fields of an attached file to the columns of engModuleFile and passes saving, rereading
 * and deleting on to the shared record functions. ModuleFileID ties the steps together: Save
 * stores the key it gets back, and Load and Delete go by that key. The member table is built from
 * the same column list, so both stay in step.
 */
#include "model/clsModuleFile.h"

#include "model/RecordMembers.h"
#include "model/RecordStore.h"
#include "runtime/MemberHelpers.h"

namespace model {

namespace {
constexpr const char* kModuleFileTable = "engModuleFile";
constexpr const char* kModuleFileKey = "ModuleFileID";
}  // namespace

const Columns<clsModuleFile>& clsModuleFile::columns() {
    using C = clsModuleFile;
    static const Columns<C> cols{
        {1, "ModuleFileID", &C::ModuleFileID},
        {2, "ModuleID", &C::ModuleID},
        {3, "ID", &C::ID},
        {4, "ItemID", &C::ItemID},
        {5, "FileName", &C::FileName},
        {6, "FilePath", &C::FilePath},
        {7, "Description", &C::Description},
        {8, "CreatedOn", &C::CreatedOn, Rule::EngineDate},
        {9, "CreatedBy", &C::CreatedBy},
    };
    return cols;
}

// Because the key is stored back, a second Save of the same object updates the row that the first
// one inserted.
void clsModuleFile::Save() { ModuleFileID = saveRecord(*this, kModuleFileTable, kModuleFileKey, ModuleFileID); }

void clsModuleFile::Load() { loadRecord(*this, kModuleFileTable, kModuleFileKey, ModuleFileID); }

void clsModuleFile::Delete() { deleteRecord(kModuleFileTable, kModuleFileKey, ModuleFileID); }

const rt::MemberTable& clsModuleFile::memberTable() const {
    using C = clsModuleFile;
    static const rt::MemberTable table =
        recordMembers(columns().set(),
                      {rt::method("Save", &C::Save), rt::method("Load", &C::Load), rt::method("Delete", &C::Delete)});
    return table;
}

}  // namespace model
