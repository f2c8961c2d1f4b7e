// The shape shared by the lists of an operation's cheques and bank transfers: the rows of one
// financial operation, each saved or removed for good as one unit.
#pragma once

#include <cstdint>
#include <string>

#include "model/EngineAccess.h"
#include "model/RecordList.h"
#include "model/RecordStore.h"
#include "platform/engine/DataLayer.h"
#include "runtime/MemberHelpers.h"

namespace finance {

// T names its table and key column as T::kTable and T::kKeyColumn.
template <class T>
class OperationRecordList : public model::RecordList<T> {
public:
    // Appends the rows of the financial operation under "ID" and each row's id (nothing for an
    // id of 0 or below); the list is not emptied first.
    void Load(std::int32_t ID) {
        if (ID <= 0) return;
        model::loadList<T>(*this,
                           std::string("SELECT * FROM [") + T::kTable + "] WHERE [FinancialOperationID] = ?",
                           {rt::Variant(ID)}, T::kKeyColumn, [this](T& r, engine::Recordset&) { loaded(r); });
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

    template <class C>
    static rt::MemberTable operationListMembers() {
        rt::MemberTable t;
        model::RecordList<T>::template addCollectionMembers<C>(t);
        for (rt::Member m : {rt::method("Load", &C::Load), rt::method("Save", &C::Save),
                             rt::method("RemoveDeleted", &C::RemoveDeleted)})
            t.add(std::move(m));
        return t;
    }
};

}  // namespace finance
