/*
 * Lists the files of a record with one query made of up to two conditions joined by OR: the
 * record's own rows and the caller's staged rows. Both public Load forms end in the private load,
 * which gets a null pointer when the caller has no list to name. Save and RemoveDeleted then work
 * on whatever the list holds.
 */
#include "model/clsModuleFiles.h"

#include <utility>

#include "model/EngineAccess.h"
#include "model/RecordListSave.h"
#include "model/RecordStore.h"
#include "runtime/MemberHelpers.h"

namespace model {

void clsModuleFiles::Load(std::int32_t ModuleID, std::int32_t ID, std::int32_t ItemID) {
    load(ModuleID, ID, ItemID, nullptr);
}

void clsModuleFiles::Load(std::int32_t ModuleID, std::int32_t ID, std::int32_t ItemID,
                          const std::vector<std::int32_t>& staged) {
    load(ModuleID, ID, ItemID, &staged);
}

void clsModuleFiles::load(std::int32_t ModuleID, std::int32_t ID, std::int32_t ItemID,
                          const std::vector<std::int32_t>* staged) {
    // The values must be added in the order in which their question marks appear in the finished
    // text.
    engine::Params params;
    std::string where;
    // The record's own rows; a record without module and id has none (its rows are staged ones).
    if (ModuleID != 0 || ID != 0) {
        where = "([ModuleID] = ? AND [ID] = ?";
        params = {rt::Variant(ModuleID), rt::Variant(ID)};
        if (ItemID > 0) {
            where += " AND [ItemID] = ?";
            params.emplace_back(ItemID);
        }
        where += ")";
    }
    // The staged rows the caller may take: the ones it names, else the current user's.
    std::string mine;
    // A null list and an empty one differ: null takes the current user's staged rows, an empty
    // list takes none.
    if (!staged) {
        mine = "[CreatedBy] = ?";
        params.emplace_back(engineUserID());
    } else if (!staged->empty()) {
        mine = "[ModuleFileID] IN (";
        // The ids are integers written straight into the text: 4 and 9 give "IN (4,9)".
        for (std::size_t i = 0; i < staged->size(); ++i) mine += (i ? "," : "") + std::to_string((*staged)[i]);
        mine += ")";
    }
    if (!mine.empty())
        where += (where.empty() ? "" : " OR ") + std::string("([ModuleID] = 0 AND [ID] = 0 AND [ItemID] = 0 AND ") +
                 mine + ")";
    // Reached with ModuleID and ID 0 and an empty staged list; going on would send a WHERE with
    // nothing after it.
    if (where.empty()) return;
    loadList<clsModuleFile>(*this, "SELECT * FROM [engModuleFile] WHERE " + where + " ORDER BY [ModuleFileID]", params,
                            "ModuleFileID");
}

void clsModuleFiles::Save() { saveEach(*this, &clsModuleFile::ModuleFileID); }

void clsModuleFiles::RemoveDeleted() { deleteEach(*this); }

const rt::MemberTable& clsModuleFiles::memberTable() const {
    using C = clsModuleFiles;
    static const rt::MemberTable table = [] {
        rt::MemberTable t;
        addCollectionMembers<C>(t);
        // The typed pointer picks the three-argument overload; &C::Load alone would be ambiguous.
        void (C::*load3)(std::int32_t, std::int32_t, std::int32_t) = &C::Load;
        for (rt::Member m :
             {rt::method("Load", load3), rt::method("Save", &C::Save), rt::method("RemoveDeleted", &C::RemoveDeleted)})
            t.add(std::move(m));
        return t;
    }();
    return table;
}

}  // namespace model
