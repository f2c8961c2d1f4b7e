// The shape shared by an operation's cheques and bank transfers: the record of one operation, and
// the lists of the rows of one operation, each saved or removed for good as one unit.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "model/EngineAccess.h"
#include "model/RecordList.h"
#include "model/RecordStore.h"
#include "platform/engine/DataLayer.h"
#include "runtime/MemberHelpers.h"

namespace finance {

// T names its table and key column as T::kTable and T::kKeyColumn.

// A new record filled from the first row of T's table that belongs to the financial operation
// (left empty when there is none); nothing for an id of 0 or less.
template <class T>
std::shared_ptr<T> recordOfOperation(std::int32_t FinancialOperationID) {
    if (FinancialOperationID <= 0) return {};
    auto r = std::make_shared<T>();
    model::RecordsetGuard row =
        model::openQuery(std::string("SELECT * FROM [") + T::kTable + "] WHERE [FinancialOperationID] = ?",
                         {rt::Variant(FinancialOperationID)});
    if (!row->eof()) r->readRow(*row);
    return r;
}

template <class T>
class OperationRecordList : public model::RecordList<T> {
public:
    // Appends the rows of the financial operation under "ID" and each row's id (nothing for an
    // id of 0 or below); the list is not emptied first.
    void Load(std::int32_t ID) {
        if (ID <= 0) return;
        model::loadList<T>(*this, std::string("SELECT * FROM [") + T::kTable + "] WHERE [FinancialOperationID] = ?",
                           {rt::Variant(ID)}, T::kKeyColumn, [this](T& r, const engine::RowValues&) { loaded(r); });
    }
    // Saves every record in list order, in one transaction.
    void Save() {
        engine::Transaction tx(model::dataLayer());
        for (const auto& r : this->items_) r->Save();
        tx.commit();
    }
    // Removes the rows of every record the list holds, in one transaction.
    void RemoveDeleted() {
        engine::Transaction tx(model::dataLayer());
        for (const auto& r : this->items_) r->Delete();
        tx.commit();
    }

protected:
    // What a list does with a record once its row is read.
    virtual void loaded(T&) {}
};

}  // namespace finance
