// One file attached to a record of a module: an engModuleFile row naming a file on disk (folder,
// name, description). A file attached to a record not saved yet is staged with ModuleID, ID and
// ItemID 0. CreatedOn reads back in the engine's date form, which is also what Save writes.
#pragma once

#include <cstdint>
#include <string>

#include "model/Record.h"

namespace model {

class clsModuleFile : public RecordOf<clsModuleFile> {
public:
    std::int32_t ModuleFileID = 0;
    std::int32_t ModuleID = 0;  // 0 while staged
    std::int32_t ID = 0;        // the record; 0 while staged
    std::int32_t ItemID = 0;    // a detail row of the record; 0 for the record itself
    std::string FileName;
    std::string FilePath;
    std::string Description;  // an empty description is stored as Null
    rt::Variant CreatedOn;
    std::int32_t CreatedBy = 0;

    // Inserts the row (ModuleFileID 0 or less) and takes back its key, or updates it.
    void Save();
    // Rereads the row of ModuleFileID (nothing for 0 or less).
    void Load();
    // Removes the row; the file on disk stays.
    void Delete();

    static const Columns<clsModuleFile>& columns();
    std::string className() const override { return "clsModuleFile"; }
    const rt::MemberTable& memberTable() const override;
};

}  // namespace model
