// Data layer internals shared by DataLayer.cpp and Recordset.cpp.
#pragma once

#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <sqlite3.h>

#include "DataLayer.h"
#include "JetTranslator.h"
#include "Recordset.h"

namespace engine {

// One result column: its name as produced, its origin table and column (empty for an
// expression) and the field type of its declared type (0 when it has none).
struct ColumnInfo {
    std::string name;
    std::string table;
    std::string column;
    int declaredType = 0;
};

struct ColumnSet {
    std::vector<ColumnInfo> cols;
    std::unordered_map<std::string, int> byName;  // folded name -> first column of that name
    int find(std::string_view name) const;
};

// What write-back needs to know of a table.
struct TableInfo {
    std::string name;                 // as declared
    std::vector<std::string> key;     // primary key columns
    bool integerKey = false;          // a single integer key: AddNew reserves it
    bool autoincrement = false;
    std::unordered_map<std::string, rt::Variant> defaults;  // folded column -> literal default
    std::unordered_map<std::string, int> types;             // folded column -> field type
};

// A prepared statement taken from the cache; reset (and finalized when it was not cached)
// when the lease ends.
class StatementLease {
public:
    StatementLease(sqlite3_stmt* stmt, std::shared_ptr<const ColumnSet> columns, bool owned) noexcept
        : stmt_(stmt), columns_(std::move(columns)), owned_(owned) {}
    StatementLease(StatementLease&& o) noexcept
        : stmt_(o.stmt_), columns_(std::move(o.columns_)), owned_(o.owned_) { o.stmt_ = nullptr; }
    StatementLease(const StatementLease&) = delete;
    StatementLease& operator=(const StatementLease&) = delete;
    StatementLease& operator=(StatementLease&&) = delete;
    ~StatementLease();
    sqlite3_stmt* get() const noexcept { return stmt_; }
    const std::shared_ptr<const ColumnSet>& columns() const noexcept { return columns_; }

private:
    sqlite3_stmt* stmt_;
    std::shared_ptr<const ColumnSet> columns_;
    bool owned_;
};

struct DataLayer::Impl {
    sqlite3* db = nullptr;
    std::string path;
    int depth = 0;  // transaction nesting
    std::weak_ptr<Impl> self;

    ~Impl();

    // Raises DatabaseError with the connection's current message.
    [[noreturn]] void raiseLast() const;
    // Runs SQLite text without results (BEGIN, SAVEPOINT, PRAGMA …); raises on failure.
    void exec(const std::string& sql);

    std::shared_ptr<const Translation> translate(std::string_view jet);
    // A prepared statement for SQLite text (one statement; raises on failure).
    StatementLease prepare(const std::string& sql);
    // Binds the caller's values (and the parameter view's value) as the translation numbers them.
    void bind(sqlite3_stmt* stmt, const Translation& tr, const Params& params, const rt::Variant* viewValue);
    // Steps a statement that returns no rows to its end; raises on failure.
    void run(sqlite3_stmt* stmt);

    std::shared_ptr<const TableInfo> table(std::string_view name);
    std::int32_t reserveKey(const TableInfo& table);
    // Drops cached statements and table facts after a schema change.
    void schemaChanged();
    void clearTranslations() { translations_.clear(); }

    RecordsetRef open(std::string_view sql, bool updatable, const Params& params, const rt::Variant* viewValue);

    std::unordered_map<std::string, std::string> views;  // folded name -> SQL text

private:
    std::unordered_map<std::string, std::shared_ptr<const Translation>> translations_;
    struct Cached {
        sqlite3_stmt* stmt;
        std::shared_ptr<const ColumnSet> columns;
        std::list<std::string>::iterator lru;
    };
    std::unordered_map<std::string, Cached> statements_;
    std::list<std::string> lru_;  // most recent first
    std::unordered_map<std::string, std::shared_ptr<const TableInfo>> tables_;
};

// Columns of a prepared statement, with origins.
std::shared_ptr<const ColumnSet> describeColumns(sqlite3_stmt* stmt);

// Converts a value written into a field of that type (see Recordset::setValue).
rt::Variant normalizeForField(const rt::Variant& v, int fieldType);

// The recordset's state (defined here so that DataLayer.cpp can fill it).
struct Recordset::Data {
    std::shared_ptr<DataLayer::Impl> db;
    bool open = false;
    std::string failure;  // the statement's failure when it never opened
    bool updatable = false;
    std::shared_ptr<const ColumnSet> columns;
    std::vector<int> types;  // field type per column

    struct Row {
        std::vector<rt::Variant> values;
        std::vector<std::vector<rt::Variant>> keys;  // per origin table: its key values in the database
        bool added = false;                          // not yet inserted
        bool deleted = false;
    };
    std::vector<Row> rows;
    std::size_t pos = 0;  // current row; rows.size() is EOF
    bool beforeFirst = false;
    bool pending = false;        // the current row has changes not stored yet
    std::vector<char> dirty;     // per column, for the current row

    struct Table {
        std::shared_ptr<const TableInfo> info;
        std::vector<int> keyColumns;  // result column of each key column, -1 when not selected
    };
    std::vector<Table> tables;   // origin tables, in order of first column
    std::vector<int> tableOf;    // per column: index into tables, -1 for an expression
    int insertTable = -1;        // where AddNew adds rows

    // Fills tables/tableOf/insertTable and each row's keys; insertName names the table for a
    // bare table name.
    void prepareWriteBack(const std::string& insertName);
};

}  // namespace engine
