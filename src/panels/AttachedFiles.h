// The files attached to a window's record as its attachments panel holds them, without the
// panel's controls: the files listed (the record's own and the ones this window staged), the ones
// removed since the last save, and what adding, editing, removing, opening and saving do to them.
//
// A file added is written at once as a staged row (ModuleID, ID and ItemID 0) and its key goes
// into the window's list of staged files; only those staged rows are listed and, at the save,
// stamped with the record, so another window's or user's staged files are never taken. An edit
// rewrites the row at once; a removal waits for the save, which deletes the row. The save writes
// only the stamped files and the removals, inside the window's save: a rolled-back save puts the
// stamps back in memory, and only a committed one empties the removal list.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/clsModuleFiles.h"

namespace panels {

class AttachedFiles {
public:
    model::clsModuleFiles ModuleFiles;
    model::clsModuleFiles ModuleFilesDelete;

    // The window's list of the keys it staged (the panel's own list until it is given one).
    void useStagedList(std::vector<std::int32_t>* staged) { staged_ = staged ? staged : &ownStaged_; }
    const std::vector<std::int32_t>& staged() const { return *staged_; }

    // Lists the record's files and this window's staged ones again, leaving out the removed.
    void refresh(std::int32_t ModuleID, std::int32_t ID);
    // Each file's nine values in list order, nothing between them.
    std::string snapshot() const;
    // Empties both lists.
    void clear();

    // The file shown in row `row` (1-based) and the file of a key; nullptr when none.
    std::shared_ptr<model::clsModuleFile> fileAt(int row) const;
    std::shared_ptr<model::clsModuleFile> fileOf(std::int32_t ModuleFileID) const;

    // A new staged file, written at once, by the current user now; the list is refreshed.
    void add(const std::string& FileName, const std::string& FilePath, const std::string& Description,
             std::int32_t ModuleID, std::int32_t ID);
    // Rewrites the file's row at once with the new texts, the current user and now.
    void edit(model::clsModuleFile& file, const std::string& FileName, const std::string& FilePath,
              const std::string& Description, std::int32_t ModuleID, std::int32_t ID);
    // Moves the file to the removals; its row stays until the save.
    void remove(const model::clsModuleFile& file);

    // The record became a new copy of itself (its id 0 until saved): the source's files stay with
    // the source, so the list keeps only this window's staged files and forgets the removals.
    void copyStarted(std::int32_t ModuleID);

    // Inside the window's save: stamps the staged files with the record and writes them, then
    // deletes the removed files' rows.
    void save(std::int32_t ModuleID, std::int32_t ID);
    void saveCommitted();
    void saveRolledBack();

    // The file to hand to the desktop's opener: folder and name joined, made absolute. Empty, with
    // the reason in `refusal`, when it is missing or not a regular file.
    static std::string openTarget(const model::clsModuleFile& file, std::string& refusal);

private:
    std::vector<std::int32_t> ownStaged_;
    std::vector<std::int32_t>* staged_ = &ownStaged_;
    std::vector<std::shared_ptr<model::clsModuleFile>> stamped_;
};

}  // namespace panels
