// What the host's list window shows of a module's records: the statement and its columns. Qt-free
// so that the choice of rows and marks is tested without a window.
#pragma once

#include <string>
#include <vector>

namespace suite {

// Uuid: a folio fiscal, shown whole.
enum class ListColumnKind { Id, Text, Date, Amount, Uuid };

struct ListColumn {
    const char* caption;
    ListColumnKind kind;
};

struct ModuleListQuery {
    std::string sql;                  // one parameter: the module (documents) or the company (register)
    std::vector<ListColumn> columns;  // in the statement's order; the first is the record's key
    int statusColumn = -1;            // a column whose text beginning "Cancelado" marks a cancelled row
};

// The list of a module whose records live in `tableName` (its TableName parameter).
ModuleListQuery moduleListQuery(const std::string& tableName);

// Whether the list of that table filters its rows by the company rather than by the module.
bool listsTheCompanyRows(const std::string& tableName);

}  // namespace suite
