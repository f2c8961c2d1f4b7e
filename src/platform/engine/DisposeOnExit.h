// Hands a recordset back to its data layer when the scope ends, also when an error leaves it.
#pragma once

#include "DataLayer.h"

namespace engine {

class DisposeOnExit {
public:
    DisposeOnExit(DataLayer& db, RecordsetRef& rs) noexcept : db_(db), rs_(rs) {}
    ~DisposeOnExit() { db_.Dispose(rs_); }
    DisposeOnExit(const DisposeOnExit&) = delete;
    DisposeOnExit& operator=(const DisposeOnExit&) = delete;

private:
    DataLayer& db_;
    RecordsetRef& rs_;
};

}  // namespace engine
