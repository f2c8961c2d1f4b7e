// Data layer internals shared by DataLayer.cpp, its two backends (SqliteBackend, PgBackend) and
// Recordset.cpp: the interface of a backend and what the recordsets keep.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/engine/DataLayer.h"
#include "platform/engine/JetTranslator.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/RowCells.h"
#include "runtime/Error.h"
#include "runtime/TextMap.h"

namespace engine {

// A table or column name between brackets, as the dialect writes it.
inline std::string bracket(std::string_view name) {
    std::string out = "[";
    out += name;
    out += ']';
    return out;
}

// One result column: its name as produced, its origin table and column (empty for an
// expression) and the field type of its declared type (0 when it has none).
struct ColumnInfo {
    std::string name;
    std::string table;
    std::string column;
    int declaredType = 0;
};

struct WriteShape;

struct ColumnSet {
    std::vector<ColumnInfo> cols;
    std::vector<int> declaredTypes;               // cols[i].declaredType, as a recordset starts its field types
    bool expressions = false;                     // some column has no declared type (0)
    std::unordered_map<std::string, int> byName;  // folded name -> first column of that name
    // Each name as produced -> the same column as its folded name: callers mostly write a
    // column's name as the statement does, and then need no folding.
    rt::TextMap<int> byExact;
    int find(std::string_view name) const;
    // The write-back facts of updatable recordsets over these columns, worked out by the first
    // one and shared by the next (see WriteShape).
    mutable std::shared_ptr<WriteShape> writeShape;
};

// What write-back needs to know of a table.
// Key for names compared without regard to case (ASCII lowered directly, other text folded).
std::string nameKey(std::string_view name);
// The same key written into `out`, whose buffer is reused.
void foldNameInto(std::string& out, std::string_view name);

struct TableInfo {
    std::string name;              // as asked; as declared for a table with AUTOINCREMENT
    std::string folded;            // nameKey(name)
    std::vector<std::string> key;  // primary key columns
    bool integerKey = false;       // a single integer key: AddNew reserves it
    bool autoincrement = false;
    bool rowidKey = false;                                  // the integer key is the table's rowid
    std::unordered_map<std::string, rt::Variant> defaults;  // folded column -> literal default
    // Folded columns the table declares no default for (a new row leaves them Null), when the
    // backend tells (`declaredDefaultsKnown`).
    std::vector<std::string> withoutDefault;
    bool declaredDefaultsKnown = false;
    std::unordered_map<std::string, int> types;  // folded column -> field type
    std::string sequence;                        // on a server: the sequence that gives the integer key, "" when none
    mutable std::string highestKeySql;           // built on first use by highestKeyTaken
};

// What a recordset keeps per row besides its values.
struct RecordRow {
    std::vector<std::vector<rt::Variant>> keys;  // per origin table: its key values in the database
    bool added = false;                          // not yet inserted
    bool deleted = false;
    bool held = false;  // inserted by a later statement (Recordset::holdInserts)
};

// What a backend of the data layer is: the database behind a DataLayer, a SQLite file
// (SqliteBackend) or a PostgreSQL server (PgBackend). DataLayer's members and the recordsets'
// write-back reach the database only through these members, so neither knows which it is.
struct DataLayer::Impl {
    Impl() = default;
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;
    virtual ~Impl();

    std::string path;
    // Kept with the connection and released after it closes (see DataLayer::keepWithConnection).
    std::vector<std::shared_ptr<void>> companions;
    std::vector<std::function<void()>> beforeClose;
    int depth = 0;  // transaction nesting
    std::weak_ptr<Impl> self;
    std::unordered_map<std::string, std::string> views;  // folded name -> SQL text
    // A destroyed recordset's state with its buffers, reused by the next one (most recordsets
    // are read, closed and followed by another).
    std::unique_ptr<Recordset::Data> spareData;
    // Rows of closed recordsets, whose key storage AddNew reuses for its new rows (a save that
    // adds many rows then makes none of theirs).
    std::vector<RecordRow> spareRows;

    struct Cached;  // a prepared statement kept by the file's backend
    // A translation and the cached statement it last ran as (on a server only the text counts).
    struct TranslationEntry {
        Translation tr;
        Cached* cached = nullptr;
        std::uint64_t generation = 0;  // valid while no cached statement was dropped since
        bool statement = false;        // the text was opened as a statement (not a bare table name)
    };

    // ---- Statements ----------------------------------------------------------------------------
    // A recordset over the statement's rows (one that is not open when the statement fails).
    virtual RecordsetRef open(std::string_view sql, bool updatable, ParamValues params,
                              const rt::Variant* viewValue) = 0;
    // The statement's rows handed over one by one (DataLayer::forEachRow): through a read
    // recordset unless the backend reads its answer in place.
    virtual void eachRow(std::string_view sql, const Params& params, const std::function<void(const RowValues&)>& row);
    // A statement without rows; the rows changed.
    virtual int execute(std::string_view jet, const Params& params) = 0;
    // The first column of the first row, Null when there is none.
    virtual rt::Variant scalar(std::string_view jet, const Params& params) = 0;
    virtual std::int64_t lastInsertId() const noexcept = 0;
    // The target's text of a Jet statement.
    virtual std::string translateText(std::string_view jet) = 0;
    // "Driver=…;…" naming the database.
    virtual std::string connectionString() const = 0;
    virtual sqlite3* nativeHandle() const noexcept { return nullptr; }
    virtual PgConnection* server() const noexcept { return nullptr; }
    // See DataLayer::defaultValue.
    virtual std::string defaultValue(std::string_view key) = 0;
    virtual void registerParameterView(std::string_view name, std::string sql);

    // ---- Transactions --------------------------------------------------------------------------
    virtual void beginTransaction() = 0;
    // Called with a level open (depth > 0).
    virtual void commitTransaction() = 0;
    virtual void rollbackTransaction() = 0;
    virtual bool inTransaction() const noexcept = 0;
    // See DataLayer::failureEndsLevel (a file takes a failed statement back alone at no cost).
    virtual void failureEndsLevel() noexcept {}
    // Runs `nested` (the unit in a level of its own, see DataLayer::userAction) as this database
    // runs a user's action.
    virtual void userAction(const std::function<void()>& nested, const std::function<void()>& unit,
                            const std::function<void()>& rolledBack) = 0;

    // ---- Tables and keys -----------------------------------------------------------------------
    virtual std::shared_ptr<const TableInfo> table(std::string_view name) = 0;
    virtual std::int32_t reserveKey(const TableInfo& table) = 0;
    // An INSERT gave the table's integer key `key`.
    virtual void noteInsert(const TableInfo& table, std::int64_t key) = 0;
    // The row id the last INSERT gave, where the database tells it without being asked.
    virtual std::optional<std::int64_t> insertedRowId() const noexcept = 0;
    // Drops cached statements and table facts after a schema change.
    virtual void schemaChanged() = 0;
    // Bumped whenever a cached statement or the table facts are dropped: what was worked out
    // from them is then worked out again.
    std::uint64_t generation() const noexcept { return generation_; }

    // ---- Write-back of recordsets --------------------------------------------------------------
    // The n-th (from 1) placeholder of a write statement the recordsets build.
    virtual std::string placeholder(std::size_t n) const = 0;
    // Runs one write statement with its values; returns the rows changed.
    virtual int write(const std::string& sql, const Params& values) = 0;
    virtual int write(TranslationEntry& statement, const std::vector<const rt::Variant*>& values) = 0;
    // `oneRow`, an INSERT of one row whose VALUES are all placeholders, run for `rows` rows in
    // one statement (the values row after row) as the backend makes it; false when it has no way
    // of its own, and the caller writes the recordsets' text of those rows.
    virtual bool writeRows(TranslationEntry&, std::size_t, const std::vector<const rt::Variant*>&) { return false; }
    // New rows held for an INSERT of several (Recordset::holdInserts()) a statement at most: on
    // a server one round trip each, on a file one statement's preparation, binding and stepping.
    static constexpr std::size_t kHeldRowsAStatement = 64;
    virtual std::size_t heldRowsAStatement() const noexcept { return kHeldRowsAStatement; }
    // A savepoint around the writes of one Update that touches several tables.
    virtual void beginWriteUnit() = 0;
    virtual void commitWriteUnit() = 0;
    virtual void rollbackWriteUnit() noexcept = 0;

protected:
    // The SQL text of a registered parameter view, for the translator.
    std::optional<std::string> viewText(std::string_view name) const;
    // Runs the beforeClose hooks (each once; a failure does not stop the closing).
    void runBeforeClose() noexcept;

    std::uint64_t generation_ = 1;
    std::unordered_map<std::string, std::shared_ptr<const TableInfo>> tables_;  // folded name
};

// Helpers both backends share.
// ASCII upper-cased.
std::string upperAscii(std::string_view s);
// The first word of a statement, upper-cased.
std::string firstWord(std::string_view sql);
// A literal column default as a value; Empty when it is an expression.
rt::Variant literalDefault(const char* text);
// A bare table name without tokenizing: one identifier, or one [bracketed name]; "" otherwise.
std::string quickBareName(std::string_view sql);
// A recordset over the state (its memory block kept per thread for the next one).
RecordsetRef makeRecordset(std::unique_ptr<Recordset::Data> data);
// A recordset that did not open: any use but State and Close raises the error's description.
RecordsetRef failedRecordset(const rt::Error& e);

// Converts a value written into a field of that type (see Recordset::setValue).
rt::Variant normalizeForField(const rt::Variant& v, int fieldType);
// A value the server gave for a column of that type, read as the file's column would be: dates
// stored as text read as dates, -1/0 of a yes/no column as Booleans.
rt::Variant serverValueAs(rt::Variant v, int fieldType);

// What write-back needs to know of one column set: the origin tables with their key columns,
// the table of each column, where AddNew adds rows and the row it starts from. Worked out once
// and shared by the updatable recordsets over the same cached statement while nothing in the
// schema changes (`generation`).
struct WriteShape {
    struct Table {
        std::shared_ptr<const TableInfo> info;
        std::vector<int> keyColumns;  // result column of each key column, -1 when not selected
    };
    std::vector<Table> tables;        // origin tables, in order of first column
    std::vector<int> tableOf;         // per column: index into tables, -1 for an expression
    int insertTable = -1;             // where AddNew adds rows
    std::vector<rt::Variant> newRow;  // what AddNew starts from: the insert table's literal defaults
    // Per column, 1 where the insert table declares no default for it; empty when not known.
    std::vector<char> withoutDefault;
    std::string insertName;  // the bare table name the recordset was opened on, if any
    std::uint64_t generation = 0;

    // The last INSERT built, reused while the same columns are assigned (by any recordset of
    // the shape: a record saved row after row opens a new recordset each time).
    struct InsertPlan {
        std::vector<char> mask;
        bool withKey = false;
        DataLayer::Impl::TranslationEntry statement;  // its SQL text and cached statement
        std::vector<int> sources;                     // per value: the column it comes from, -1 for the reserved key
        std::vector<int> keyAt;                       // per key column: its value's position, -1 when not written
        std::string head;                             // the statement up to its VALUES' rows
        // The same INSERT of 2, 4, 8… rows (index 1 for 2 rows, 2 for 4…), made when first needed.
        std::vector<DataLayer::Impl::TranslationEntry> rowsOf;
    };
    std::shared_ptr<InsertPlan> insertPlan;
    // Per origin table, the last UPDATE built, reused while the same columns are assigned.
    struct UpdatePlan {
        std::vector<std::size_t> columns;             // the columns assigned, in order
        DataLayer::Impl::TranslationEntry statement;  // its SQL text and cached statement
        std::vector<std::size_t> sources;             // per SET value: the column it comes from
    };
    std::vector<UpdatePlan> updatePlans;

    // Worked out for the columns (and the table a bare name names, `insertName`).
    static std::shared_ptr<WriteShape> build(DataLayer::Impl& db, const ColumnSet& columns,
                                             const std::string& insertName);
};

// The recordset's state (defined here so that DataLayer.cpp can fill it).
struct Recordset::Data {
    std::shared_ptr<DataLayer::Impl> db;
    bool open = false;
    std::string failure;  // the statement's failure when it never opened
    bool updatable = false;
    std::shared_ptr<const ColumnSet> columns;
    std::vector<int> types;  // field type per column

    using Row = RecordRow;
    std::vector<Row> rows;  // updatable recordsets only: each row's keys and state
    std::size_t count = 0;  // rows, added ones included
    RowCells cells;         // the rows' values
    std::size_t width = 0;  // columns per row
    rt::Variant* valuesOf(std::size_t row) noexcept { return cells.row(row); }
    rt::Variant* valuesOf(const Row& r) noexcept { return valuesOf(static_cast<std::size_t>(&r - rows.data())); }
    std::size_t pos = 0;  // current row; rows.size() is EOF
    bool beforeFirst = false;
    bool pending = false;     // the current row has changes not stored yet
    std::vector<char> dirty;  // per column, for the current row

    std::shared_ptr<WriteShape> shape;  // updatable recordsets only

    // New rows held for a later INSERT of several (Recordset::holdInserts): up to `holdRows` a
    // statement (0: none held), the rows waiting in order and the plan they are written by.
    std::size_t holdRows = 0;
    std::vector<std::size_t> held;
    std::shared_ptr<WriteShape::InsertPlan> heldPlan;
    // A flush's own lists (the rows taken out, the values a statement binds), kept from flush to
    // flush so that each one fills them again without making them anew.
    std::vector<std::size_t> flushing;
    std::vector<const rt::Variant*> flushValues;

    // Back to the state of a new recordset. Inline: every recordset dropped comes this way, and a
    // read recordset has nothing more to let go of.
    [[gnu::always_inline]] void clear() noexcept {
        db.reset();
        open = false;
        failure.clear();
        // `columns` and `types` stay: the next recordset is mostly over the same columns (held, so
        // that the same address is the same column set).
        count = 0;
        cells.clear();
        width = 0;
        pos = 0;
        beforeFirst = false;
        pending = false;
        if (updatable) clearWriteBack();
        updatable = false;
    }
    // The rows' state, held rows and write-back state, which only an updatable recordset fills.
    void clearWriteBack() noexcept;
    // On the first row from `from` that is not deleted (a read recordset deletes nothing).
    void firstLive(std::size_t from) noexcept {
        pos = from;
        if (!updatable) return;
        while (pos < count && rows[pos].deleted) ++pos;
    }

    // Takes the column set's write shape (working it out when missing or out of date) and fills
    // each row's keys; insertName names the table for a bare table name.
    void prepareWriteBack(const std::string& insertName);

    // The rows are read: a column of an expression that gave no value to type it by (when some
    // column is such, `expressions`) reads as text; an updatable recordset is made ready to write
    // back; the recordset is open.
    void markRead(const std::string& insertName, bool expressions) {
        if (expressions)
            for (int& type : types)
                if (type == 0) type = static_cast<int>(FieldType::Text);
        if (updatable) prepareWriteBack(insertName);
        open = true;
    }
};

// Inline where the state is known: every recordset is made through makeRecordset, once a look-up.
// An open recordset starts on its first row that is not deleted.
inline Recordset::Recordset(std::unique_ptr<Data> data) : d_(std::move(data)) {
    if (d_->open) d_->firstLive(0);
}

// The recordset over the rows read into the state: on the first row, or before-first when none.
inline RecordsetRef readRecordset(std::unique_ptr<Recordset::Data> data) {
    data->beforeFirst = data->count == 0;
    return makeRecordset(std::move(data));
}

}  // namespace engine
