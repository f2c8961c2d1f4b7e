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
    // For a table of its own: the keys of the rows the list shows, with the same parameter; a
    // condition on liveKey, the key as the statement names it, may follow (" AND liveKey IN (...)").
    // Empty for the module's own rows.
    std::string liveKeys;
    std::string liveKey;
    // The list's rows are not documents a window opens, adds or deletes; only these list commands
    // act on them. Empty: every list command, and the records open in the document window.
    std::vector<std::string> onlyCommands;
};

// The list of a module whose records live in `tableName` (its TableName parameter).
ModuleListQuery moduleListQuery(const std::string& tableName);

// Whether the list of that table filters its rows by the company rather than by the module.
bool listsTheCompanyRows(const std::string& tableName);

// Whether `command` may run on the list's selection: the list's own commands when it names them;
// else any but those that read the selection as another table's ids (the instalments of
// "UpdateCashFlow").
bool listTakesCommand(const ModuleListQuery& list, const std::string& command);

}  // namespace suite
