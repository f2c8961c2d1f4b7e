// Data layer internals shared by DataLayer.cpp and Recordset.cpp.
#pragma once

#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <sqlite3.h>

#include "platform/engine/DataLayer.h"
#include "platform/engine/JetTranslator.h"
#include "platform/engine/PgConnection.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/RowCells.h"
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
    std::string name;              // as declared
    std::string folded;            // nameKey(name)
    std::vector<std::string> key;  // primary key columns
    bool integerKey = false;       // a single integer key: AddNew reserves it
    bool autoincrement = false;
    bool rowidKey = false;                                  // the integer key is the table's rowid
    std::unordered_map<std::string, rt::Variant> defaults;  // folded column -> literal default
    std::unordered_map<std::string, int> types;             // folded column -> field type
    std::string sequence;               // on a server: the sequence that gives the integer key, "" when none
    mutable std::string highestKeySql;  // built on first use by highestKeyTaken
};

// A prepared statement taken from the cache; reset (and finalized when it was not cached)
// when the lease ends.
class StatementLease {
public:
    // A cached statement: `columns` stays owned by the cache for the lease's life.
    StatementLease(sqlite3_stmt* stmt, const std::shared_ptr<const ColumnSet>& columns) noexcept
        : stmt_(stmt), columns_(&columns), owned_(false) {}
    // A statement of its own, finalized at the end.
    struct Owned {};
    StatementLease(Owned, sqlite3_stmt* stmt, std::shared_ptr<const ColumnSet> columns) noexcept
        : stmt_(stmt), own_(std::move(columns)), columns_(&own_), owned_(true) {}
    StatementLease(StatementLease&& o) noexcept
        : stmt_(o.stmt_), own_(std::move(o.own_)), columns_(o.owned_ ? &own_ : o.columns_), owned_(o.owned_) {
        o.stmt_ = nullptr;
    }
    StatementLease(const StatementLease&) = delete;
    StatementLease& operator=(const StatementLease&) = delete;
    StatementLease& operator=(StatementLease&&) = delete;
    ~StatementLease();
    sqlite3_stmt* get() const noexcept { return stmt_; }
    const std::shared_ptr<const ColumnSet>& columns() const noexcept { return *columns_; }

private:
    sqlite3_stmt* stmt_;
    std::shared_ptr<const ColumnSet> own_;
    const std::shared_ptr<const ColumnSet>* columns_;
    bool owned_;
};

// What a recordset keeps per row besides its values.
struct RecordRow {
    std::vector<std::vector<rt::Variant>> keys;  // per origin table: its key values in the database
    bool added = false;                          // not yet inserted
    bool deleted = false;
};

struct DataLayer::Impl {
    sqlite3* db = nullptr;
    std::shared_ptr<PgConnection> server;  // a server database: every statement goes there
    std::string path;
    // The file as opened (its device and inode, and its absolute name): a commit is refused once
    // the name no longer leads to it. Unset for memory and server databases.
    struct OpenedFile {
        std::string name;
        unsigned long long device = 0, inode = 0;
    };
    std::optional<OpenedFile> opened;
    // Whether the name opened no longer leads to the file opened.
    bool fileMoved() const noexcept;
    // After a commit refused because the file moved: what this connection saved before lies in its
    // log under the old name, which SQLite does not fold into a moved file when it closes; it is
    // folded in now, into the file under its new name.
    void keepSavesInMovedFile(int failure) const noexcept;
    // Kept with the connection and released after it closes (see DataLayer::keepWithConnection).
    std::vector<std::shared_ptr<void>> companions;
    std::vector<std::function<void()>> beforeClose;
    int depth = 0;  // transaction nesting
    // A server's table of the user actions' lock, quoted as the server names it: "" when the
    // database has none; unset until first asked.
    std::optional<std::string> userActionLock;
    bool outerIsForeign = false;  // the outermost level is a savepoint in a raw transaction
    std::weak_ptr<Impl> self;

    ~Impl();

    // Raises DatabaseError with the connection's current message (in the user's words when it
    // is about the file); `stmt` is the statement that failed, when there is one.
    [[noreturn]] void raiseLast(sqlite3_stmt* stmt = nullptr) const;
    // Runs SQLite text without results (BEGIN, SAVEPOINT, PRAGMA …); raises on failure.
    void exec(const std::string& sql);
    // The same for one statement run often (a savepoint): prepared once and kept.
    void execCached(const std::string& sql);

    struct Cached;
    // A translation and the cached statement it last ran as.
    struct TranslationEntry {
        Translation tr;
        Cached* cached = nullptr;
        std::uint64_t generation = 0;  // valid while no cached statement was dropped since
    };
    // The entry stays valid until the next translate() or registerParameterView().
    TranslationEntry& translate(std::string_view jet);
    // A prepared statement for SQLite text (one statement; raises on failure).
    StatementLease prepare(const std::string& sql);
    StatementLease prepare(TranslationEntry& entry);
    // Binds the caller's values (and the parameter view's value) as the translation numbers them.
    void bind(sqlite3_stmt* stmt, const Translation& tr, const Params& params, const rt::Variant* viewValue);
    // Steps a statement that returns no rows to its end; raises on failure.
    void run(sqlite3_stmt* stmt);

    std::shared_ptr<const TableInfo> table(std::string_view name);
    std::int32_t reserveKey(const TableInfo& table);
    // Inside a transaction the write lock is held, so after one reservation of a table the next
    // keys can be counted here as long as no row and no sequence of the table holds a key above
    // the count. Such keys are written to the sequence before any other statement runs and
    // before COMMIT; an INSERT with the key writes the sequence itself.
    // The connection's update hook reports every row written: a count stays good without
    // reading the table while each change since it was known good was reported and none put
    // a key above it into the table or the key sequence.
    void flushKeys();
    // The highest key of the table's rows and of its sequence.
    sqlite3_int64 highestKeyTaken(const TableInfo& table);
    void forgetKeys() noexcept { keys_.clear(); }
    // An INSERT with a counted key into an AUTOINCREMENT table wrote the sequence itself.
    void noteInsert(const TableInfo& table, sqlite3_int64 key);
    // The update hook: one row of `table` inserted, updated or deleted.
    void rowWritten(int op, const char* table, sqlite3_int64 rowid) noexcept;
    // Drops cached statements and table facts after a schema change.
    void schemaChanged();
    void clearTranslations() {
        translations_.clear();
        lastText_ = nullptr;
        lastEntry_ = nullptr;
    }

    RecordsetRef open(std::string_view sql, bool updatable, const Params& params, const rt::Variant* viewValue);
    // The same on the server: the rows the server gives, each column typed and traced to its
    // origin through the catalogue, so that updatable ones write back as on the file.
    RecordsetRef openOnServer(std::string_view sql, bool updatable, const Params& params, const rt::Variant* viewValue);

    // ---- Server ----------------------------------------------------------------------------
    // A column of a server table or view traced to the table it is stored in: "" table for an
    // expression of a view. `type` is the field type of the column as declared.
    struct ServerOrigin {
        std::string table;
        std::string column;
        int type = 0;
        std::string name;      // the column's name in the table or view the server traced it to
        std::string spelling;  // that name as the table or view declares it, "" when in lower case
    };
    // Learns the origins of these (relation, column) pairs in one look-up of the catalogue, the
    // views among them traced down to their tables.
    void learnServerOrigins(const std::vector<std::pair<unsigned, int>>& wanted, int depth);
    // The columns of a statement's rows as the server gave them, traced to their origins.
    std::shared_ptr<const ColumnSet> serverColumnSet(std::string_view jet, const PgRows& got);
    std::shared_ptr<const TableInfo> serverTable(std::string_view name);
    std::int32_t serverReserveKey(const TableInfo& table);
    // A statement on the server; an INSERT into a table with an integer key keeps the new key.
    int serverExecute(std::string_view jet, const Params& params);
    // Whether the server's schema keeps its columns' names as declared (jetcolumnspelling).
    bool serverKeepsSpellings();
    // After a CREATE TABLE, CREATE VIEW or ALTER TABLE: the names its columns are declared with.
    void recordServerSpellings(std::string_view jet);
    std::int64_t lastInsert = 0;  // the server's last new key (the file asks SQLite)
    // Bumped whenever a cached statement or the table facts are dropped: what was worked out
    // from them is then worked out again.
    std::uint64_t generation() const noexcept { return generation_; }

    std::unordered_map<std::string, std::string> views;  // folded name -> SQL text

    // A destroyed recordset's state with its buffers, reused by the next one (most recordsets
    // are read, closed and followed by another).
    std::unique_ptr<Recordset::Data> spareData;

    // The installation defaults read (key as asked -> value), see DataLayer::defaultValue.
    std::unordered_map<std::string, std::string> defaults;
    bool defaultsWritten = false;        // a row of engParameter was written in the open transaction
    sqlite3_int64 defaultsVersion = -1;  // the file's data version when the defaults were kept
    // The file's data version: it moves when another connection commits a change.
    sqlite3_int64 dataVersion();

private:
    rt::TextMap<TranslationEntry> translations_;
    const std::string* lastText_ = nullptr;  // the entry translate() gave last (nodes do not move)
    TranslationEntry* lastEntry_ = nullptr;
    std::uint64_t generation_ = 1;  // bumped whenever a cached statement is finalized

public:
    struct Cached {
        sqlite3_stmt* stmt;
        std::shared_ptr<const ColumnSet> columns;
        std::list<std::string>::iterator lru;
    };

private:
    StatementLease lease(Cached& c);
    rt::TextMap<Cached> statements_;
    std::list<std::string> lru_;  // most recent first
    std::unordered_map<std::string, std::shared_ptr<const TableInfo>> tables_;
    std::unordered_map<std::uint64_t, ServerOrigin> serverOrigins_;  // (relation << 16) | column
    std::unordered_map<unsigned, PgRows> serverViews_;               // a view's query described
    // Per Jet text, the columns the server gave last time (with their origins) and what was
    // worked out from them, reused while the statement gives the same columns.
    struct ServerColumns {
        std::vector<std::string> names;
        std::vector<unsigned> tables;
        std::vector<int> tableColumns;
        std::shared_ptr<const ColumnSet> set;
        std::uint64_t generation = 0;
    };
    rt::TextMap<ServerColumns> serverColumns_;
    bool keySequenceReady_ = false;  // the server's engKeySequence is known to exist
    int spellingTable_ = -1;         // whether the server has jetcolumnspelling: -1 not yet asked
    // Keys of a sequence taken ahead on the server, for the transaction that took them only.
    struct HeldKeys {
        std::uint64_t transaction = 0;   // the connection's transactionSerial() then
        int handedOut = 0;               // keys of the sequence handed out in that transaction
        std::vector<std::int64_t> keys;  // taken, not handed out yet: the next one last
    };
    std::unordered_map<std::string, HeldKeys> heldKeys_;  // sequence -> its keys
    struct KeyState {
        std::shared_ptr<const TableInfo> table;
        sqlite3_int64 last = 0;     // last key handed out
        sqlite3_int64 changes = 0;  // total changes of the connection when `last` was known good
        sqlite3_int64 seen = 0;     // rows reported by the update hook by then
        bool raised = false;        // the hook saw a key above `last` go into the table or its sequence
        bool dirty = false;         // `last` is not yet in the sequence
        bool flushGood = false;     // known good when flushKeys began
    };
    // Whether the count is still known good, and marking it so now.
    bool stillGood(const KeyState& k) const noexcept;
    void markGood(KeyState& k) const noexcept;
    std::unordered_map<std::string, KeyState> keys_;  // folded table name
    sqlite3_int64 seen_ = 0;                          // rows reported by the update hook
    std::string hookName_;                            // the hook's folded table name (its buffer kept)
    bool writingCounts_ = false;                      // flushKeys is writing the counts to their sequences
    sqlite3_stmt* dataVersion_ = nullptr;             // "PRAGMA data_version", prepared on first use
};

// Columns of a prepared statement, with origins.
std::shared_ptr<const ColumnSet> describeColumns(sqlite3_stmt* stmt);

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
    std::string insertName;           // the bare table name the recordset was opened on, if any
    std::uint64_t generation = 0;

    // The last INSERT built, reused while the same columns are assigned (by any recordset of
    // the shape: a record saved row after row opens a new recordset each time).
    struct InsertPlan {
        std::vector<char> mask;
        bool withKey = false;
        DataLayer::Impl::TranslationEntry statement;  // its SQL text and cached statement
        std::vector<int> sources;                     // per value: the column it comes from, -1 for the reserved key
        std::vector<int> keyAt;                       // per key column: its value's position, -1 when not written
    } insertPlan;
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

    // Back to the state of a new recordset.
    void clear() noexcept;

    // Takes the column set's write shape (working it out when missing or out of date) and fills
    // each row's keys; insertName names the table for a bare table name.
    void prepareWriteBack(const std::string& insertName);
};

}  // namespace engine
