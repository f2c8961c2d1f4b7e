/*
 * Keeps two lists, the files shown and the files waiting for deletion, and reloads the first from
 * the database after an add or an edit. What is not yet tied to the record survives a reload
 * through the staged keys and ModuleFilesDelete. save stamps and writes the staged rows and
 * deletes the removed ones, but keeps the pending state in memory. The caller must then report the
 * outcome with saveCommitted or saveRolledBack, which work on the stamped_ list that save filled.
 */
#include "panels/AttachedFiles.h"

#include <filesystem>
#include <system_error>

#include "model/EngineAccess.h"
#include "model/RecordList.h"
#include "runtime/Convert.h"
#include "runtime/DateTime.h"

namespace panels {

void AttachedFiles::refresh(std::int32_t ModuleID, std::int32_t ID) {
    ModuleFiles.Clear();
    ModuleFiles.Load(ModuleID, ID, 0, *staged_);
    // A file removed but not yet saved still has its row, so the load can bring it back; it is
    // taken out again by key.
    for (const auto& gone : ModuleFilesDelete)
        if (ModuleFiles.item(gone->Key)) ModuleFiles.Remove(rt::Variant(gone->Key));
}

std::string AttachedFiles::snapshot() const {
    std::string out;
    for (const auto& f : ModuleFiles)
        for (int i = 1; i <= 9; ++i) {
            const rt::Variant v = f->Value(rt::Variant(i));
            if (!v.isNull() && !v.isEmpty()) out += rt::CStr(v);
        }
    return out;
}

void AttachedFiles::clear() {
    ModuleFiles.Clear();
    ModuleFilesDelete.Clear();
}

std::shared_ptr<model::clsModuleFile> AttachedFiles::fileAt(int row) const {
    return row >= 1 ? ModuleFiles.Item(rt::Variant(row)) : nullptr;
}

std::shared_ptr<model::clsModuleFile> AttachedFiles::fileOf(std::int32_t ModuleFileID) const {
    return ModuleFiles.item(model::idKey(ModuleFileID));
}

void AttachedFiles::add(const std::string& FileName, const std::string& FilePath, const std::string& Description,
                        std::int32_t ModuleID, std::int32_t ID) {
    model::clsModuleFile file;
    file.CreatedBy = model::engineUserID();
    file.CreatedOn = rt::Variant(rt::isoDateTime(rt::Now()));
    file.FileName = FileName;
    file.FilePath = FilePath;
    file.Description = Description;
    file.Save();
    // The key is read after Save, and refresh hands the staged list to Load, so the push has to
    // sit between the two for the new file to be listed.
    staged_->push_back(file.ModuleFileID);
    refresh(ModuleID, ID);
}

void AttachedFiles::edit(model::clsModuleFile& file, const std::string& FileName, const std::string& FilePath,
                         const std::string& Description, std::int32_t ModuleID, std::int32_t ID) {
    file.CreatedBy = model::engineUserID();
    file.CreatedOn = rt::Variant(rt::isoDateTime(rt::Now()));
    file.FileName = FileName;
    file.FilePath = FilePath;
    file.Description = Description;
    file.Save();
    refresh(ModuleID, ID);
}

void AttachedFiles::remove(const model::clsModuleFile& file) {
    if (file.ModuleFileID <= 0) return;
    std::string key = file.Key;
    if (!ModuleFilesDelete.item(key)) ModuleFilesDelete.Add(key)->ModuleFileID = file.ModuleFileID;
    // Comes last because file may be an element of ModuleFiles that this call releases; its key
    // and id are read above.
    ModuleFiles.Remove(rt::Variant(file.Key));
}

void AttachedFiles::copyStarted(std::int32_t ModuleID) {
    ModuleFilesDelete.Clear();
    refresh(ModuleID, 0);
}

void AttachedFiles::save(std::int32_t ModuleID, std::int32_t ID) {
    // Remembers exactly the files stamped by this save, so that a rollback does not touch files
    // that already belonged to the record.
    stamped_.clear();
    for (const auto& f : ModuleFiles)
        if (f->ModuleID == 0 && f->ID == 0 && f->ItemID == 0) stamped_.push_back(f);
    for (const auto& f : stamped_) {
        f->ModuleID = ModuleID;
        f->ID = ID;
        f->Save();
    }
    if (ModuleFilesDelete.Count() > 0) ModuleFilesDelete.RemoveDeleted();
}

void AttachedFiles::saveCommitted() {
    stamped_.clear();
    ModuleFilesDelete.Clear();
}

void AttachedFiles::saveRolledBack() {
    // With both ids back at 0 the files pass the staged test in save again, so a second attempt
    // stamps them anew.
    for (const auto& f : stamped_) {
        f->ModuleID = 0;
        f->ID = 0;
    }
    stamped_.clear();
}

std::string AttachedFiles::openTarget(const model::clsModuleFile& file, std::string& refusal) {
    namespace fs = std::filesystem;
    // Joined without a separator, so FilePath must end in one: "/docs/" and "a.pdf" give
    // "/docs/a.pdf".
    const std::string joined = file.FilePath + file.FileName;
    std::error_code ec;
    // Absolute, so that no stored text can reach the opener as one of its options.
    const fs::path path = joined.empty() ? fs::path() : fs::absolute(fs::path(joined), ec);
    // ec is tested before exists overwrites it with its own result.
    if (joined.empty() || ec || !fs::exists(path, ec)) {
        refusal = "No se encontró el archivo \"" + joined + "\".";
        return {};
    }
    if (!fs::is_regular_file(path, ec)) {
        refusal = "\"" + joined + "\" no es un archivo.";
        return {};
    }
    return path.string();
}

}  // namespace panels
