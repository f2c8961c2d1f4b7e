// A list's Save and RemoveDeleted for the reference lists: every record's Save (or Delete) in
// list order, as one unit of work.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "model/EngineAccess.h"
#include "model/RecordList.h"
#include "platform/engine/DataLayer.h"

namespace model {

// Saves the records that `chosen` picks, in list order, in one transaction; with none picked
// nothing reaches the database. The first failure rolls back and raises, after putting back the
// ids (`id`) the records held, so that no record keeps the key of a row that was rolled back.
// The data layer may be given, for lists whose records carry their own engine.
template <class T, class Chosen>
void saveEachChosen(const RecordList<T>& list, std::int32_t T::*id, Chosen chosen, engine::DataLayer& db) {
    std::vector<std::shared_ptr<T>> saved;
    std::vector<std::int32_t> kept;
    for (const auto& r : list)
        if (chosen(*r)) {
            saved.push_back(r);
            kept.push_back((*r).*id);
        }
    if (saved.empty()) return;
    try {
        engine::Transaction tx(db);
        for (const auto& r : saved) r->Save();
        tx.commit();
    } catch (...) {
        for (std::size_t i = 0; i < saved.size(); ++i) (*saved[i]).*id = kept[i];
        throw;
    }
}

template <class T, class Chosen>
void saveEachChosen(const RecordList<T>& list, std::int32_t T::*id, Chosen chosen) {
    saveEachChosen(list, id, chosen, dataLayer());
}

// Saves every record in one transaction (see saveEachChosen).
template <class T>
void saveEach(const RecordList<T>& list, std::int32_t T::*id, engine::DataLayer& db) {
    saveEachChosen(
        list, id, [](const T&) { return true; }, db);
}

template <class T>
void saveEach(const RecordList<T>& list, std::int32_t T::*id) {
    saveEach(list, id, dataLayer());
}

// Deletes every record's row in one transaction; the first failure rolls back and raises.
template <class T>
void deleteEach(const RecordList<T>& list, engine::DataLayer& db) {
    engine::Transaction tx(db);
    for (const auto& r : list) r->Delete();
    tx.commit();
}

template <class T>
void deleteEach(const RecordList<T>& list) {
    deleteEach(list, dataLayer());
}

}  // namespace model
