// Late-bound member tables of records, generated from their column tables: Key, Value (read
// and write) and one property per column field; a class adds what is its own.
#pragma once

#include <initializer_list>

#include "model/RecordColumns.h"
#include "runtime/Object.h"

namespace model {

rt::MemberTable recordMembers(const ColumnSet& columns, std::initializer_list<rt::MemberGroup> more = {});

}  // namespace model
