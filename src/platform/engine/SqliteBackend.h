// The data layer over a SQLite database (a file or ":memory:"): Jet statements translated and
// kept prepared, the recordsets filled from the statement's rows, nested transactions through
// savepoints, and the table keys counted inside a transaction.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <sqlite3.h>

#include "platform/engine/DataLayerImpl.h"
#include "platform/engine/SqlValue.h"
#include "platform/engine/StatementLease.h"
#include "runtime/RepeatedDate.h"
#include "runtime/TextMap.h"

namespace engine {

struct DataLayer::Impl::Cached {
    sqlite3_stmt* stmt;
    std::shared_ptr<const ColumnSet> columns;
    std::list<const std::string*>::iterator lru;  // its place in the recency list
    int uses = 0;         // recordsets it gave a row: its program is read once they outnumber its columns
    int readAt = -1;      // SQLite's count of the statement's new preparations when it was read
    bool oneRow = false;  // the program read then gives one row at most (read again when that count moves)
};

class SqliteBackend final : public DataLayer::Impl {
public:
    // Opens the file (see DataLayer::open). Raises DatabaseError on failure.
    static std::shared_ptr<SqliteBackend> openFile(const std::string& path);
    SqliteBackend() = default;
    ~SqliteBackend() override;

    // ---- The backend's interface ----------------------------------------------------------------
    RecordsetRef open(std::string_view sql, bool updatable, ParamValues params, const rt::Variant* viewValue) override;
    void eachRow(std::string_view sql, const Params& params, const std::function<void(const RowValues&)>& row) override;
    int execute(std::string_view jet, const Params& params) override;
    rt::Variant scalar(std::string_view jet, const Params& params) override;
    std::int64_t lastInsertId() const noexcept override;
    std::string translateText(std::string_view jet) override;
    std::string connectionString() const override;
    sqlite3* nativeHandle() const noexcept override { return db; }
    std::string defaultValue(std::string_view key) override;
    void registerParameterView(std::string_view name, std::string sql) override;
    void beginTransaction() override;
    void commitTransaction() override;
    void rollbackTransaction() override;
    bool inTransaction() const noexcept override;
    void userAction(const std::function<void()>& nested, const std::function<void()>& unit,
                    const std::function<void()>& rolledBack) override;
    std::shared_ptr<const TableInfo> table(std::string_view name) override;
    std::int32_t reserveKey(const TableInfo& table) override;
    // An INSERT with a counted key into an AUTOINCREMENT table wrote the sequence itself.
    void noteInsert(const TableInfo& table, std::int64_t key) override;
    std::optional<std::int64_t> insertedRowId() const noexcept override;
    void schemaChanged() override;
    std::string placeholder(std::size_t n) const override;
    int write(const std::string& sql, const Params& values) override;
    int write(TranslationEntry& statement, const std::vector<const rt::Variant*>& values) override;
    void beginWriteUnit() override;
    void commitWriteUnit() override;
    void rollbackWriteUnit() noexcept override;

private:
    sqlite3* db = nullptr;
    // The file as opened (its device and inode, and its absolute name): a commit is refused once
    // the name no longer leads to it. Unset for memory databases.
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
    bool outerIsForeign = false;  // the outermost level is a savepoint in a raw transaction

    // Raises DatabaseError with the connection's current message (in the user's words when it
    // is about the file); `stmt` is the statement that failed, when there is one.
    [[noreturn]] void raiseLast(sqlite3_stmt* stmt = nullptr) const;
    // Runs SQLite text without results (BEGIN, SAVEPOINT, PRAGMA …); raises on failure.
    void exec(const std::string& sql);
    // The same for one statement run often (a savepoint): prepared once and kept.
    void execCached(const std::string& sql);

    // The entry stays valid until the next translate() or registerParameterView().
    TranslationEntry& translate(std::string_view jet);
    // A prepared statement for SQLite text (one statement; raises on failure). `kept`, when
    // given, is set to the cache's entry the statement is leased from (null when it is not).
    StatementLease prepare(const std::string& sql, Cached** kept = nullptr);
    // The entry's cached statement when it is still good and free (inline: every statement run
    // takes this way), else prepareAnew.
    [[gnu::always_inline]] StatementLease prepare(TranslationEntry& entry) {
        if (entry.cached && entry.generation == generation_ && !sqlite3_stmt_busy(entry.cached->stmt))
            return lease(*entry.cached);
        return prepareAnew(entry);
    }
    StatementLease prepareAnew(TranslationEntry& entry);
    // Binds the caller's values (and the parameter view's value) as the translation numbers them.
    // Inline: every statement run takes this way.
    [[gnu::always_inline]] void bind(sqlite3_stmt* stmt, const Translation& tr, ParamValues params,
                                     const rt::Variant* viewValue) {
        if (static_cast<int>(params.size()) != tr.userParams) refuseValues(tr, params.size());
        for (std::size_t i = 0; i < params.size(); ++i) sql::bind(stmt, static_cast<int>(i) + 1, params[i]);
        if (tr.viewParam) bindViewValue(stmt, tr, viewValue);
    }
    [[noreturn]] static void refuseValues(const Translation& tr, std::size_t given);
    static void bindViewValue(sqlite3_stmt* stmt, const Translation& tr, const rt::Variant* viewValue);
    // Steps a statement that returns no rows to its end; raises on failure.
    void run(sqlite3_stmt* stmt);
    template <class Row>
    void pragmaRows(std::string_view pragma, std::string_view table, Row&& row);

    // Inside a transaction the write lock is held, so after one reservation of a table the next
    // keys can be counted here as long as no row and no sequence of the table holds a key above
    // the count. Such keys are written to the sequence before any other statement runs and
    // before COMMIT; an INSERT with the key writes the sequence itself.
    // The connection's update hook reports every row written: a count stays good without
    // reading the table while each change since it was known good was reported and none put
    // a key above it into the table or the key sequence.
    void flushKeys() {
        if (!keys_.empty()) flushKeyCounts();
    }
    void flushKeyCounts();
    // The highest key of the table's rows and of its sequence.
    sqlite3_int64 highestKeyTaken(const TableInfo& table);
    void forgetKeys() noexcept { keys_.clear(); }
    // The update hook: one row of `table` inserted, updated or deleted.
    void rowWritten(int op, const char* table, sqlite3_int64 rowid) noexcept;
    // Whether the text is the one translate() gave last.
    bool sameAsLast(std::string_view jet) const noexcept {
        return lastText_->size() == jet.size() && std::memcmp(lastText_->data(), jet.data(), jet.size()) == 0;
    }
    void clearTranslations() {
        translations_.clear();
        lastText_ = nullptr;
        lastEntry_ = nullptr;
    }

    // The installation defaults read (key as asked -> value), see DataLayer::defaultValue.
    std::unordered_map<std::string, std::string> defaults;
    bool defaultsWritten = false;        // a row of engParameter was written in the open transaction
    sqlite3_int64 defaultsVersion = -1;  // the file's data version when the defaults were kept
    // The file's data version: it moves when another connection commits a change.
    sqlite3_int64 dataVersion();

    rt::TextMap<TranslationEntry> translations_;
    const std::string* lastText_ = nullptr;  // the entry translate() gave last (nodes do not move)
    TranslationEntry* lastEntry_ = nullptr;

    [[gnu::always_inline]] StatementLease lease(Cached& c) {
        if (c.lru != lru_.begin()) lru_.splice(lru_.begin(), lru_, c.lru);
        // A schema change re-prepares the statement; its columns may differ.
        if (static_cast<std::size_t>(sqlite3_column_count(c.stmt)) != c.columns->cols.size()) describeAgain(c);
        return StatementLease(c.stmt, c.columns);
    }
    void describeAgain(Cached& c);
    rt::TextMap<Cached> statements_;
    std::list<const std::string*> lru_;  // the texts, most recent first (nodes do not move)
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
    std::string hookTable_;                           // the table name hookName_ was folded from
    bool writingCounts_ = false;                      // flushKeys is writing the counts to their sequences
    sqlite3_stmt* dataVersion_ = nullptr;             // "PRAGMA data_version", prepared on first use
    // The texts of the dates a recordset's write binds, made in place and bound without a copy:
    // room for every value of the statement is taken before the first is bound, so that none
    // moves while the statement is stepped.
    std::vector<std::array<char, 19>> dateTexts_;
    rt::RepeatedDate spelledDates_;  // the dates bindDate spelled (the last one kept)
    // Binds a date as its stored text "YYYY-MM-DD hh:nn:ss" (sql::bind's form), from dateTexts_.
    void bindDate(sqlite3_stmt* stmt, int index, const rt::Variant& v);
};

}  // namespace engine
