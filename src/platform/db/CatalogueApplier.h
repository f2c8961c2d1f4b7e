// Applies a module's setup catalogue to the database: the text statements that describe
// the ribbon rows and module parameters a documents module needs.
//
// A statement reads
//     Table=<table> WHERE <condition>, [{Var}=KeyColumn,] Column=Value, Column=Value, ...
// The condition is comparisons "Column = value" or "Column <> value" joined by AND, where a
// value is a text in single quotes, a bare number or a placeholder "{Name}". Items follow,
// each after a comma; blanks around an item and its "=" carry no meaning. An item value is
// the text after the first "=" (unquoted, also for text columns) or a placeholder.
// "{ProductID}" and "{ModuleID}" come from the caller; "{Var}=KeyColumn" as the first item
// binds the key of the statement's row to Var for later statements.
//
// Every value taken from a statement reaches the database as a bound parameter; table and
// column names are checked against the catalogue's tables and the table's columns.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class DataLayer;
}

namespace platform::db {

using engine::DataLayer;

// Error number raised for a statement that does not fit the grammar or cannot be applied.
constexpr std::int32_t CatalogueStatementError = 5;

struct CatalogueValue {
    enum class Kind { Text, Number, Variable };
    Kind kind = Kind::Text;
    std::string text;  // the text, the number as written, or the variable's name
};

struct CatalogueComparison {
    std::string column;
    bool notEqual = false;  // "<>" instead of "="
    CatalogueValue value;
};

struct CatalogueItem {
    std::string column;
    CatalogueValue value;
};

struct CatalogueStatement {
    std::string table;
    std::vector<CatalogueComparison> condition;
    std::string bindVariable;  // empty when the statement binds no key
    std::vector<CatalogueItem> items;
};

// Splits one statement into its parts. Raises CatalogueStatementError, naming the statement,
// when it does not fit the grammar (unknown table, a condition that is not plain comparisons
// joined by AND, an item without "=", a binding item that is not first or not the table's key,
// a column named twice, a name that is not a plain identifier).
CatalogueStatement ParseCatalogueStatement(std::string_view text);

// The key column of a catalogue table ("ControlID" for engRibbonControl, ...); empty for a
// table that is not part of the catalogue.
std::string_view CatalogueKeyColumn(std::string_view table);

struct CatalogueApplyResult {
    int inserted = 0;   // rows added
    int updated = 0;    // existing rows whose captions, icons or section were refreshed
    int unchanged = 0;  // existing rows left as they were
};

// Applies the statements in order for one module, in one transaction (a savepoint inside the
// caller's when the connection already has one open, whether the data layer's or the upgrade's). Every statement is
// checked before anything is written; the first failure rolls everything back and raises, naming the statement and its
// position (1-based).
//
// For each statement the row its condition identifies is looked up (the lowest key when several
// match). A missing row is inserted with the statement's columns (and the condition's "="
// columns it does not set); the table's own sequence gives its key. On an existing row only the descriptive
// texts are refreshed (captions, icon file, description, section); no other column changes, and
// an existing parameter's Value is never overwritten. Applying a catalogue twice therefore
// changes nothing the second time.
CatalogueApplyResult ApplyCatalogue(DataLayer& db, const std::vector<std::string>& statements, std::int32_t productID,
                                    std::int32_t moduleID);
// The same, reading statements 1, 2, ... from statementAt until it gives an empty text.
CatalogueApplyResult ApplyCatalogue(DataLayer& db, const std::function<std::string(int)>& statementAt,
                                    std::int32_t productID, std::int32_t moduleID);

}  // namespace platform::db
