// A list's Save and RemoveDeleted for the reference lists: every record's Save (or Delete) in
// list order, as one unit of work.
#pragma once

#include <cstdint>
#include <vector>

#include "EngineAccess.h"
#include "RecordList.h"
#include "platform/engine/DataLayer.h"

namespace model {

// Saves every record in one transaction. The first failure rolls back and raises, after
// putting back the ids (`id`) the records held, so that no record keeps the key of a row
// that was rolled back.
template <class T>
void saveEach(const RecordList<T>& list, std::int32_t T::*id) {
    std::vector<std::int32_t> kept;
    kept.reserve(static_cast<std::size_t>(list.Count()));
    for (const auto& r : list) kept.push_back((*r).*id);
    try {
        engine::Transaction tx(dataLayer());
        for (const auto& r : list) r->Save();
        tx.commit();
    } catch (...) {
        std::size_t i = 0;
        for (const auto& r : list) (*r).*id = kept[i++];
        throw;
    }
}

// Deletes every record's row in one transaction; the first failure rolls back and raises.
template <class T>
void deleteEach(const RecordList<T>& list) {
    engine::Transaction tx(dataLayer());
    for (const auto& r : list) r->Delete();
    tx.commit();
}

}  // namespace model
