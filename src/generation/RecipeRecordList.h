// The shape the recipe collections share: a keyed list of one recipe table's records whose Load
// appends the rows of one parent (the recipe of a product, the product of an ingredient or billed
// product), keyed "ID" and the row's key, Save writes every record in one transaction, and
// RemoveDeleted deletes the rows of the records held (they stay in the list).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "model/RecordList.h"
#include "model/RecordListSave.h"
#include "model/RecordStore.h"

namespace generation {

template <class T>
class RecipeRecordList : public model::RecordList<T> {
public:
    // Appends the rows whose parent column holds ID, in key order; nothing for an ID of 0 or less.
    // The list is not emptied first.
    void Load(std::int32_t ID) {
        if (ID <= 0) return;
        const std::string sql = std::string("SELECT * FROM [") + T::kTable + "] WHERE [" + std::string(parent_) +
                                "] = ? ORDER BY [" + T::kKeyColumn + "]";
        model::loadList<T>(*this, sql, {rt::Variant(ID)}, T::kKeyColumn);
    }
    void Save() { model::saveEach(*this, T::kKey); }
    void RemoveDeleted() { model::deleteEach(*this); }

protected:
    explicit RecipeRecordList(std::string_view parentColumn) : parent_(parentColumn) {}

private:
    std::string_view parent_;
};

}  // namespace generation
