#include "platform/engine/SqliteBackend.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/engine/DatabaseMessages.h"
#include "platform/engine/JetFunctions.h"
#include "platform/engine/Settings.h"
#include "platform/engine/SqlValue.h"
#include "platform/engine/SqliteStatementRow.h"
#include "runtime/Convert.h"
#include "runtime/DateTime.h"
#include "runtime/Error.h"
#include "runtime/Text.h"

namespace engine {

namespace {

constexpr std::size_t kStatementCacheSize = 256;
constexpr std::size_t kTranslationCacheSize = 4096;
constexpr int kBusyTimeoutMs = 10000;

// Whether a prepared statement's program gives one row at most: read from its EXPLAIN listing,
// it has a single ResultRow that no path leads back to. Only instructions whose jumps are known
// are followed (those of a look-up by key or by a unique index); any other makes the answer no.
bool givesOneRowAtMost(sqlite3* db, sqlite3_stmt* stmt) {
    const char* text = sqlite3_sql(stmt);
    if (!text) return false;
    const std::string explain = std::string("EXPLAIN ") + text;
    sqlite3_stmt* listing = nullptr;
    if (sqlite3_prepare_v2(db, explain.c_str(), -1, &listing, nullptr) != SQLITE_OK || !listing) {
        sqlite3_finalize(listing);
        return false;
    }
    enum class Flow { Next, Jump, Branch, Stop };  // falls through; jumps to p2; either; ends
    static const std::unordered_map<std::string_view, Flow> known{
        {"Init", Flow::Jump},        {"Goto", Flow::Jump},         {"Halt", Flow::Stop},
        {"Transaction", Flow::Next}, {"TableLock", Flow::Next},    {"OpenRead", Flow::Next},
        {"Variable", Flow::Next},    {"Integer", Flow::Next},      {"Int64", Flow::Next},
        {"Real", Flow::Next},        {"String8", Flow::Next},      {"String", Flow::Next},
        {"Null", Flow::Next},        {"Copy", Flow::Next},         {"SCopy", Flow::Next},
        {"Rowid", Flow::Next},       {"Column", Flow::Next},       {"RealAffinity", Flow::Next},
        {"Affinity", Flow::Next},    {"DeferredSeek", Flow::Next}, {"IdxRowid", Flow::Next},
        {"Cast", Flow::Next},        {"Noop", Flow::Next},         {"ResultRow", Flow::Next},
        {"SeekRowid", Flow::Branch}, {"NotExists", Flow::Branch},  {"MustBeInt", Flow::Branch},
        {"IsNull", Flow::Branch},    {"NotNull", Flow::Branch},    {"If", Flow::Branch},
        {"IfNot", Flow::Branch},     {"SeekGE", Flow::Branch},     {"SeekGT", Flow::Branch},
        {"SeekLE", Flow::Branch},    {"SeekLT", Flow::Branch},     {"IdxGE", Flow::Branch},
        {"IdxGT", Flow::Branch},     {"IdxLE", Flow::Branch},      {"IdxLT", Flow::Branch},
        {"Eq", Flow::Branch},        {"Ne", Flow::Branch},         {"Lt", Flow::Branch},
        {"Le", Flow::Branch},        {"Gt", Flow::Branch},         {"Ge", Flow::Branch},
    };
    std::vector<std::pair<Flow, int>> program;  // per address: its flow and p2
    int resultAt = -1;
    bool readable = true;
    while (readable && sqlite3_step(listing) == SQLITE_ROW) {
        const char* op = reinterpret_cast<const char*>(sqlite3_column_text(listing, 1));
        const auto found = op ? known.find(op) : known.end();
        if (sqlite3_column_int(listing, 0) != static_cast<int>(program.size()) || found == known.end()) {
            readable = false;
            break;
        }
        if (found->first == "ResultRow") {
            if (resultAt >= 0) readable = false;  // two places give rows
            resultAt = static_cast<int>(program.size());
        }
        program.emplace_back(found->second, sqlite3_column_int(listing, 3));
    }
    sqlite3_finalize(listing);
    if (!readable || resultAt < 0) return false;
    // Every address reachable after the row is given; the row must not be among them.
    std::vector<char> seen(program.size(), 0);
    std::vector<int> pending{resultAt + 1};
    while (!pending.empty()) {
        const int at = pending.back();
        pending.pop_back();
        if (at < 0 || at >= static_cast<int>(program.size())) return false;  // an address outside the listing
        if (at == resultAt) return false;
        if (seen[static_cast<std::size_t>(at)]) continue;
        seen[static_cast<std::size_t>(at)] = 1;
        const auto [flow, target] = program[static_cast<std::size_t>(at)];
        if (flow == Flow::Next || flow == Flow::Branch) pending.push_back(at + 1);
        if (flow == Flow::Jump || flow == Flow::Branch) pending.push_back(target);
    }
    return true;
}

// its %HH escapes decoded.
std::string uriPath(std::string_view uri) {
    std::string_view rest = uri.substr(5);
    if (rest.starts_with("///")) rest.remove_prefix(2);
    rest = rest.substr(0, rest.find_first_of("?#"));
    std::string out;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] == '%' && i + 2 < rest.size() && std::isxdigit(static_cast<unsigned char>(rest[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(rest[i + 2]))) {
            out += static_cast<char>(std::stoi(std::string(rest.substr(i + 1, 2)), nullptr, 16));
            i += 2;
        } else {
            out += rest[i];
        }
    }
    return out;
}

}  // namespace

// ---- Statements ------------------------------------------------------------------------------

std::shared_ptr<const ColumnSet> describeColumns(sqlite3_stmt* stmt) {
    auto set = std::make_shared<ColumnSet>();
    int n = sqlite3_column_count(stmt);
    set->cols.reserve(static_cast<std::size_t>(n));
    // Room for every name at once (a wide result's maps are not rebuilt as they grow).
    set->byName.reserve(static_cast<std::size_t>(n));
    set->byExact.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        ColumnInfo c;
        const char* name = sqlite3_column_name(stmt, i);
        const char* table = sqlite3_column_table_name(stmt, i);
        const char* origin = sqlite3_column_origin_name(stmt, i);
        c.name = name ? name : "";
        c.table = table ? table : "";
        c.column = origin ? origin : "";
        c.declaredType = sql::typeFromDeclared(sqlite3_column_decltype(stmt, i));
        const int first = set->byName.emplace(nameKey(c.name), i).first->second;  // keeps the first of duplicate names
        set->byExact.emplace(c.name, first);
        set->declaredTypes.push_back(c.declaredType);
        set->expressions = set->expressions || c.declaredType == 0;
        set->cols.push_back(std::move(c));
    }
    return set;
}

void StatementLease::release() noexcept {
    // Every use binds all of its placeholders, so old bindings need no clearing.
    sqlite3_reset(stmt_);
    if (owned_) sqlite3_finalize(stmt_);
}

// ---- The connection ----------------------------------------------------------------------------

SqliteBackend::~SqliteBackend() {
    for (auto& [text, cached] : statements_) sqlite3_finalize(cached.stmt);
    sqlite3_finalize(dataVersion_);
    runBeforeClose();
    if (db) {
        sqlite3_update_hook(db, nullptr, nullptr);
        sqlite3_close_v2(db);
    }
}

bool SqliteBackend::fileMoved() const noexcept {
    if (!opened) return false;
    struct stat now {};
    return ::stat(opened->name.c_str(), &now) != 0 || static_cast<unsigned long long>(now.st_dev) != opened->device ||
           static_cast<unsigned long long>(now.st_ino) != opened->inode;
}

void SqliteBackend::keepSavesInMovedFile(int failure) const noexcept {
    if (db && failure == SQLITE_CONSTRAINT_COMMITHOOK && sqlite3_get_autocommit(db))
        sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
}

void SqliteBackend::raiseLast(sqlite3_stmt* stmt) const {
    if (!db) rt::raise(DatabaseError, "La base de datos no está abierta", "DataLayer");
    const bool writing = stmt && !sqlite3_stmt_readonly(stmt);
    const int code = sqlite3_extended_errcode(db);
    const std::string text = databaseFailureText(code, path, writing, sqlite3_errmsg(db));
    keepSavesInMovedFile(code);
    rt::raise(DatabaseError, text, "DataLayer");
}

void SqliteBackend::exec(const std::string& sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        std::string text = message ? message : sqlite3_errmsg(db);
        sqlite3_free(message);
        const int code = sqlite3_extended_errcode(db);
        keepSavesInMovedFile(code);
        // BEGIN IMMEDIATE, COMMIT and the savepoints wait for the write lock.
        rt::raise(DatabaseError, databaseFailureText(code, path, true, text), "DataLayer");
    }
}

void SqliteBackend::execCached(const std::string& sql) {
    StatementLease q = prepare(sql);
    if (sqlite3_step(q.get()) != SQLITE_DONE) {
        const int code = sqlite3_extended_errcode(db);
        const std::string text = databaseFailureText(code, path, true, sqlite3_errmsg(db));
        keepSavesInMovedFile(code);
        rt::raise(DatabaseError, text, "DataLayer");
    }
}

DataLayer::Impl::TranslationEntry& SqliteBackend::translate(std::string_view jet) {
    // The same text as last time (a loop over one statement) needs no hashing.
    if (lastEntry_ && sameAsLast(jet)) return *lastEntry_;
    auto it = translations_.find(jet);
    if (it != translations_.end()) {
        lastText_ = &it->first;
        lastEntry_ = &it->second;
        return it->second;
    }
    TranslationEntry entry;
    entry.tr = translateJet(jet, [this](std::string_view name) { return viewText(name); });
    if (translations_.size() >= kTranslationCacheSize) clearTranslations();
    it = translations_.emplace(std::string(jet), std::move(entry)).first;
    lastText_ = &it->first;
    lastEntry_ = &it->second;
    return it->second;
}

void SqliteBackend::describeAgain(Cached& c) { c.columns = describeColumns(c.stmt); }

StatementLease SqliteBackend::prepareAnew(TranslationEntry& entry) {
    Cached* kept = nullptr;
    StatementLease q = prepare(entry.tr.sql, &kept);
    if (kept) {
        entry.cached = kept;
        entry.generation = generation_;
    }
    return q;
}

StatementLease SqliteBackend::prepare(const std::string& sql, Cached** kept) {
    // Looked up once: a text not seen before has its place made at once (a long statement's text
    // is hashed and copied once), and lets go of it if it does not prepare.
    const auto place = statements_.try_emplace(sql, Cached{nullptr, nullptr, lru_.end()});
    const auto it = place.first;
    const bool made = place.second;
    if (!made && !sqlite3_stmt_busy(it->second.stmt)) {
        if (kept) *kept = &it->second;
        return lease(it->second);
    }
    sqlite3_stmt* stmt = nullptr;
    std::shared_ptr<const ColumnSet> columns;
    try {
        const char* tail = nullptr;
        if (sqlite3_prepare_v3(db, sql.c_str(), static_cast<int>(sql.size() + 1), SQLITE_PREPARE_PERSISTENT, &stmt,
                               &tail) != SQLITE_OK)
            raiseLast();
        if (!stmt) rt::raise(DatabaseError, "empty SQL statement", "DataLayer");
        while (tail && *tail && (std::isspace(static_cast<unsigned char>(*tail)) || *tail == ';')) ++tail;
        if (tail && *tail) rt::raise(DatabaseError, "only one SQL statement can run at a time", "DataLayer");
        columns = describeColumns(stmt);
    } catch (...) {
        sqlite3_finalize(stmt);
        if (made) statements_.erase(it);
        throw;
    }
    if (!made) return StatementLease(StatementLease::Owned{}, stmt, std::move(columns));  // the cached one is in use
    if (statements_.size() > kStatementCacheSize) {
        for (auto victim = lru_.end(); victim != lru_.begin();) {
            --victim;
            auto found = statements_.find(**victim);
            if (found != statements_.end() && !sqlite3_stmt_busy(found->second.stmt)) {
                sqlite3_finalize(found->second.stmt);
                statements_.erase(found);
                lru_.erase(victim);
                ++generation_;
                break;
            }
        }
    }
    lru_.push_front(&it->first);
    Cached& c = it->second;
    c = Cached{stmt, std::move(columns), lru_.begin()};
    if (kept) *kept = &c;
    return StatementLease(c.stmt, c.columns);
}

void SqliteBackend::refuseValues(const Translation& tr, std::size_t given) {
    rt::raise(DatabaseError,
              "the statement has " + std::to_string(tr.userParams) + " placeholder(s) and " + std::to_string(given) +
                  " value(s) were given",
              "DataLayer");
}

void SqliteBackend::bindViewValue(sqlite3_stmt* stmt, const Translation& tr, const rt::Variant* viewValue) {
    sql::bind(stmt, tr.viewParam, viewValue ? *viewValue : rt::Variant::null());
}

void SqliteBackend::run(sqlite3_stmt* stmt) {
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) raiseLast(stmt);
}

// The rows of a pragma on a table of the main schema, each to `row` until it answers false. The
// pragma itself, prepared for the one run (its table-valued form runs it again inside a virtual
// table, at about twice the cost); the name goes in as a quoted literal.
template <class Row>
void SqliteBackend::pragmaRows(std::string_view pragma, std::string_view table, Row&& row) {
    const std::string text = "PRAGMA main." + std::string(pragma) + "(" + quoteText(table) + ")";
    sqlite3_stmt* stmt = nullptr;
    const int prepared = sqlite3_prepare_v2(db, text.c_str(), -1, &stmt, nullptr);
    const StatementLease q(StatementLease::Owned{}, stmt, nullptr);
    if (prepared != SQLITE_OK) raiseLast();
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(q.get())) == SQLITE_ROW)
        if (!row(q.get())) return;
    if (rc != SQLITE_DONE) raiseLast(q.get());
}

std::shared_ptr<const TableInfo> SqliteBackend::table(std::string_view name) {
    std::string key = nameKey(name);
    auto it = tables_.find(key);
    if (it != tables_.end()) return it->second;
    auto info = std::make_shared<TableInfo>();
    const std::string asked(name);
    std::string firstColumn;
    {
        // In the table's order; the key's columns are put in the key's order after.
        std::vector<std::pair<int, std::string>> keyColumns;  // (place in the key, column)
        std::string keyType;
        pragmaRows("table_info", asked, [&](sqlite3_stmt* q) {
            std::string column = reinterpret_cast<const char*>(sqlite3_column_text(q, 1));
            if (firstColumn.empty()) firstColumn = column;
            const char* type = reinterpret_cast<const char*>(sqlite3_column_text(q, 2));
            int fieldType = sql::typeFromDeclared(type);
            std::string folded = nameKey(column);
            info->types[folded] = fieldType;
            if (sqlite3_column_type(q, 4) == SQLITE_NULL) info->withoutDefault.push_back(folded);
            rt::Variant dflt = literalDefault(reinterpret_cast<const char*>(sqlite3_column_text(q, 4)));
            if (!dflt.isEmpty()) {
                try {
                    info->defaults[folded] = normalizeForField(dflt, fieldType);
                } catch (const rt::Error&) {
                    info->defaults[folded] = dflt;
                }
            }
            if (const int place = sqlite3_column_int(q, 5); place > 0) {
                keyColumns.emplace_back(place, std::move(column));
                keyType = type ? type : "";
            }
            return true;
        });
        std::sort(keyColumns.begin(), keyColumns.end());
        for (auto& [place, column] : keyColumns) info->key.push_back(std::move(column));
        info->integerKey =
            info->key.size() == 1 && sql::typeFromDeclared(keyType.c_str()) == static_cast<int>(FieldType::Integer);
        info->declaredDefaultsKnown = true;
    }
    // A table of the main schema, found by SQLite's own look-up of its name (its schema table is
    // not scanned): the column facts refuse a view, which the pragma answers too, and a table of
    // another schema.
    if (firstColumn.empty() || sqlite3_table_column_metadata(db, "main", asked.c_str(), firstColumn.c_str(), nullptr,
                                                             nullptr, nullptr, nullptr, nullptr) != SQLITE_OK)
        rt::raise(DatabaseError, "no such table: " + asked, "DataLayer");
    info->name = asked;
    if (info->integerKey) {
        // The table's own sequence keeps its keys (AUTOINCREMENT, which only such a key takes).
        int autoincrement = 0;
        if (sqlite3_table_column_metadata(db, "main", asked.c_str(), info->key[0].c_str(), nullptr, nullptr, nullptr,
                                          nullptr, &autoincrement) == SQLITE_OK)
            info->autoincrement = autoincrement != 0;
    }
    if (info->autoincrement) {
        // Its row in SQLite's sequences is found by the name as declared, which a column of the
        // table gives (any other statement takes the name in any case).
        const std::string probe = "SELECT " + bracket(firstColumn) + " FROM main." + bracket(asked);
        sqlite3_stmt* stmt = nullptr;
        const int prepared = sqlite3_prepare_v2(db, probe.c_str(), -1, &stmt, nullptr);
        const StatementLease q(StatementLease::Owned{}, stmt, nullptr);
        if (prepared == SQLITE_OK && stmt)
            if (const char* declared = sqlite3_column_table_name(stmt, 0)) info->name = declared;
    }
    info->folded = nameKey(info->name);
    if (info->integerKey) {
        // The key is the rowid unless the table keeps an index for it (a key not declared
        // exactly INTEGER, a DESC key, a table without rowid).
        bool keyIndex = false;
        pragmaRows("index_list", asked, [&](sqlite3_stmt* q) {
            const auto* origin = reinterpret_cast<const char*>(sqlite3_column_text(q, 3));
            keyIndex = origin && std::strcmp(origin, "pk") == 0;
            return !keyIndex;
        });
        info->rowidKey = !keyIndex;
    }
    tables_.emplace(std::move(key), info);
    return info;
}

std::int32_t SqliteBackend::reserveKey(const TableInfo& t) {
    if (!t.integerKey) rt::raise(NotUpdatable, "La tabla " + t.name + " no tiene una clave numérica", "DataLayer");
    const std::string& folded = t.folded;
    if (depth > 0 && !sqlite3_get_autocommit(db)) {
        auto it = keys_.find(folded);
        if (it != keys_.end() && it->second.last < std::numeric_limits<std::int32_t>::max()) {
            KeyState& k = it->second;
            // Writes the update hook could not vouch for leave the count good while no row of
            // this table and no sequence holds a key above it: checking that costs two indexed
            // reads instead of a new reservation.
            if (!stillGood(k) && highestKeyTaken(t) <= k.last) markGood(k);
            if (stillGood(k)) {
                k.dirty = true;
                return static_cast<std::int32_t>(++k.last);
            }
        }
    }
    flushKeys();
    const std::string maxKey = "(SELECT coalesce(max(" + bracket(t.key[0]) + "), 0) FROM " + bracket(t.name) + ")";
    // Inside a transaction that raw SQL opened on this connection, the reservation joins it.
    const bool own = depth == 0 && sqlite3_get_autocommit(db);
    if (own) exec("BEGIN IMMEDIATE");
    try {
        sqlite3_int64 key = 0;
        bool found = false;
        // Without RETURNING: it would build a temporary table on every call. The write lock is
        // held from the first statement on, so the read that follows sees this reservation.
        auto change = [&](const std::string& text) {
            StatementLease q = prepare(text);
            sqlite3_bind_text(q.get(), 1, t.name.c_str(), -1, SQLITE_TRANSIENT);
            run(q.get());
            return sqlite3_changes(db);
        };
        auto fetch = [&](const std::string& text) {
            StatementLease q = prepare(text);
            sqlite3_bind_text(q.get(), 1, t.name.c_str(), -1, SQLITE_TRANSIENT);
            int rc = sqlite3_step(q.get());
            if (rc == SQLITE_ROW) {
                key = sqlite3_column_int64(q.get(), 0);
                found = true;
            } else if (rc != SQLITE_DONE) {
                raiseLast();
            }
        };
        if (t.autoincrement) {
            // The table's own sequence, so plain INSERTs never take a reserved key either.
            if (change("UPDATE sqlite_sequence SET seq = max(seq, " + maxKey + ") + 1 WHERE name = ?1") == 0)
                change("INSERT INTO sqlite_sequence(name, seq) VALUES(?1, " + maxKey + " + 1)");
            fetch("SELECT seq FROM sqlite_sequence WHERE name = ?1");
        } else {
            exec(
                "CREATE TABLE IF NOT EXISTS engKeySequence(TableName TEXT PRIMARY KEY COLLATE NOCASE, "
                "LastKey INTEGER NOT NULL)");
            change("INSERT INTO engKeySequence(TableName, LastKey) VALUES(?1, " + maxKey +
                   " + 1) ON CONFLICT(TableName) DO UPDATE SET LastKey = max(LastKey, " + maxKey + ") + 1");
            fetch("SELECT LastKey FROM engKeySequence WHERE TableName = ?1");
        }
        if (!found) rt::raise(DatabaseError, "No se reservó ninguna clave para " + t.name, "DataLayer");
        if (key > std::numeric_limits<std::int32_t>::max()) rt::raise(rt::err::Overflow);
        if (own)
            exec("COMMIT");
        else {
            KeyState& k = keys_[folded];
            k = KeyState{table(t.name), key};
            markGood(k);
        }
        return static_cast<std::int32_t>(key);
    } catch (...) {
        if (own && !sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

sqlite3_int64 SqliteBackend::highestKeyTaken(const TableInfo& t) {
    if (t.highestKeySql.empty())
        t.highestKeySql = "SELECT max((SELECT coalesce(max(" + bracket(t.key[0]) + "), 0) FROM " + bracket(t.name) +
                          "), " +
                          (t.autoincrement ? "coalesce((SELECT seq FROM sqlite_sequence WHERE name = ?1), 0))"
                                           : "coalesce((SELECT LastKey FROM engKeySequence WHERE TableName = ?1), 0))");
    StatementLease q = prepare(t.highestKeySql);
    sqlite3_bind_text(q.get(), 1, t.name.c_str(), -1, SQLITE_TRANSIENT);
    const int rc = sqlite3_step(q.get());
    if (rc != SQLITE_ROW) raiseLast();
    return sqlite3_column_int64(q.get(), 0);
}

void SqliteBackend::flushKeyCounts() {
    bool anyDirty = false;
    for (const auto& [name, k] : keys_) anyDirty = anyDirty || k.dirty;
    if (!anyDirty) return;  // nothing to write: the counted keys stay good
    // The counts still good before the writes stay good after them: the writes below are the
    // only changes made in between, and they put those very counts into the sequences (the
    // update hook lets them pass). A count no longer known good keeps its old mark: reserveKey
    // checks it against the table before using it again.
    for (auto& [name, k] : keys_) k.flushGood = stillGood(k);
    writingCounts_ = true;
    try {
        for (auto& [name, k] : keys_) {
            if (!k.dirty) continue;
            StatementLease q = prepare(
                k.table->autoincrement ? "UPDATE sqlite_sequence SET seq = max(seq, ?2) WHERE name = ?1"
                                       : "UPDATE engKeySequence SET LastKey = max(LastKey, ?2) WHERE TableName = ?1");
            sqlite3_bind_text(q.get(), 1, k.table->name.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int64(q.get(), 2, k.last);
            run(q.get());
            k.dirty = false;
        }
    } catch (...) {
        writingCounts_ = false;
        keys_.clear();  // reserved afresh from the tables next time
        throw;
    }
    writingCounts_ = false;
    for (auto& [name, k] : keys_)
        if (k.flushGood) markGood(k);
}

bool SqliteBackend::stillGood(const KeyState& k) const noexcept {
    return !k.raised && sqlite3_total_changes64(db) - k.changes == seen_ - k.seen;
}

void SqliteBackend::markGood(KeyState& k) const noexcept {
    k.raised = false;
    k.changes = sqlite3_total_changes64(db);
    k.seen = seen_;
}

void SqliteBackend::noteInsert(const TableInfo& t, std::int64_t key) {
    auto it = keys_.find(t.folded);
    if (it != keys_.end() && t.autoincrement && key >= it->second.last) it->second.dirty = false;
}

void SqliteBackend::rowWritten(int op, const char* table, sqlite3_int64 rowid) noexcept {
    ++seen_;
    if (sqlite3_stricmp(table, "engParameter") == 0) {
        defaults.clear();
        defaultsWritten = true;
    }
    if (op == SQLITE_DELETE || keys_.empty() || writingCounts_) return;  // a delete puts no key above a count
    try {
        // A save writes its rows in runs of one table: the last name's fold is kept.
        if (hookTable_ != table) {
            hookTable_.clear();
            foldNameInto(hookName_, table);
            hookTable_.assign(table);
        }
        const bool autoSequence = hookName_ == "sqlite_sequence";
        if (autoSequence || hookName_ == "engkeysequence") {
            // Any table's sequence may have moved (flushKeys writes the counts themselves with
            // the hook quiet).
            for (auto& [name, k] : keys_)
                if (k.table->autoincrement == autoSequence) k.raised = true;
            return;
        }
        auto it = keys_.find(hookName_);
        if (it == keys_.end()) return;
        KeyState& k = it->second;
        if (!k.table->rowidKey || rowid > k.last) k.raised = true;
    } catch (...) {
        hookTable_.clear();
        for (auto& [name, k] : keys_) k.raised = true;
    }
}

sqlite3_int64 SqliteBackend::dataVersion() {
    if (!dataVersion_ && sqlite3_prepare_v3(db, "PRAGMA data_version", -1, SQLITE_PREPARE_PERSISTENT, &dataVersion_,
                                            nullptr) != SQLITE_OK)
        raiseLast();
    const int rc = sqlite3_step(dataVersion_);
    const sqlite3_int64 version = rc == SQLITE_ROW ? sqlite3_column_int64(dataVersion_, 0) : -1;
    sqlite3_reset(dataVersion_);
    if (rc != SQLITE_ROW) raiseLast();
    return version;
}

void SqliteBackend::schemaChanged() {
    defaults.clear();
    tables_.clear();
    ++generation_;
    for (auto it = statements_.begin(); it != statements_.end();) {
        if (sqlite3_stmt_busy(it->second.stmt)) {
            ++it;
            continue;
        }
        sqlite3_finalize(it->second.stmt);
        lru_.erase(it->second.lru);
        it = statements_.erase(it);
    }
}

RecordsetRef SqliteBackend::open(std::string_view text, bool updatable, ParamValues params,
                                 const rt::Variant* viewValue) {
    // The state of the last recordset destroyed is reused (cleared) rather than made anew.
    std::unique_ptr<Recordset::Data> data = spareData ? std::move(spareData) : std::make_unique<Recordset::Data>();
    data->updatable = updatable;
    try {
        flushKeys();
    } catch (const rt::Error& e) {
        data->columns.reset();
        data->failure = e.description();
        return makeRecordset(std::move(data));
    }
    data->db = self.lock();
    std::string insertName;
    try {
        // A text opened before as a statement is not read again for a bare table name.
        TranslationEntry* entry = lastEntry_ && sameAsLast(text) ? lastEntry_ : nullptr;
        if (!entry || !entry->statement) {
            std::string bare = quickBareName(text);
            std::string jet;
            if (!bare.empty()) {
                insertName = bare;
                jet = "SELECT * FROM " + bracket(bare) + (updatable ? " WHERE 0" : "");
                text = jet;
            }
            entry = &translate(text);
            if (bare.empty()) entry->statement = true;
        }
        TranslationEntry& tr = *entry;
        StatementLease q = prepare(tr);
        bind(q.get(), tr.tr, params, viewValue);
        sqlite3_stmt* stmt = q.get();
        // The cached statement run, when it is one: after its first row, a program known to give
        // no other is not stepped again (unless SQLite prepared it anew since it was read). Its
        // program is read (an EXPLAIN prepared and stepped, whose cost grows with the columns)
        // only once the statement has served more recordsets than it has columns: a statement run
        // a few times steps once more instead, which costs far less than the reading.
        Cached* cached = tr.cached && tr.cached->stmt == stmt ? tr.cached : nullptr;
        const ColumnSet& cols = *q.columns();
        const std::size_t n = cols.cols.size();
        // A recycled state over the same columns has their declared types already, unless some
        // column has none (its type then came from a value).
        if (data->columns != q.columns() || cols.expressions) {
            data->columns = q.columns();
            data->types = cols.declaredTypes;
        }
        data->width = n;
        data->cells.reset(n);
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            for (std::size_t i = 0; i < n; ++i) {
                int& type = data->types[i];
                if (type == 0) {  // an expression: typed by its first value
                    switch (sqlite3_column_type(stmt, static_cast<int>(i))) {
                        case SQLITE_INTEGER:
                            type = static_cast<int>(FieldType::Integer);
                            break;
                        case SQLITE_FLOAT:
                            type = static_cast<int>(FieldType::Double);
                            break;
                        case SQLITE_TEXT:
                            type = static_cast<int>(FieldType::Text);
                            break;
                        default:
                            break;
                    }
                    data->cells.push(sql::column(stmt, static_cast<int>(i)));
                } else {
                    data->cells.emplace(
                        [&] { return sql::columnAs(stmt, static_cast<int>(i), type); },
                        [&](rt::Variant& cell) { sql::columnInto(cell, stmt, static_cast<int>(i), type); });
                }
            }
            if (updatable) data->rows.emplace_back();
            if (++data->count == 1 && cached &&
                (cached->oneRow || (cached->uses <= static_cast<int>(n) && ++cached->uses > static_cast<int>(n)))) {
                const int version = sqlite3_stmt_status(stmt, SQLITE_STMTSTATUS_REPREPARE, 0);
                if (cached->readAt != version) {
                    cached->oneRow = givesOneRowAtMost(db, stmt);
                    cached->readAt = version;
                }
                if (cached->oneRow) {
                    rc = SQLITE_DONE;
                    break;
                }
            }
        }
        if (rc != SQLITE_DONE) raiseLast(stmt);
        data->markRead(insertName, cols.expressions);
    } catch (const rt::Error& e) {
        return failedRecordset(e);
    }
    return readRecordset(std::move(data));
}

// The rows are read where SQLite holds them, each handed over as it is stepped. The statement
// is prepared, bound and stepped to its first row before any row is handed over, so one that
// cannot run raises first; it stays busy while the rows are handed over (a statement of the same
// text run meanwhile is prepared apart).
void SqliteBackend::eachRow(std::string_view text, const Params& params,
                            const std::function<void(const RowValues&)>& row) {
    std::optional<StatementLease> q;
    std::optional<SqliteStatementRow> current;
    int rc = SQLITE_DONE;
    try {
        flushKeys();
        std::string jet;
        if (std::string bare = quickBareName(text); !bare.empty()) {
            jet = "SELECT * FROM " + bracket(bare);
            text = jet;
        }
        TranslationEntry& tr = translate(text);
        q.emplace(prepare(tr));
        bind(q->get(), tr.tr, params, nullptr);
        current.emplace(q->get(), q->columns());
        rc = sqlite3_step(q->get());
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) raiseLast(q->get());
    } catch (const rt::Error& e) {
        // As a recordset that did not open raises at its first use.
        rt::raise(DatabaseError, e.description(), "DataLayer");
    }
    while (rc == SQLITE_ROW) {
        current->stepped();
        row(*current);
        rc = sqlite3_step(q->get());
    }
    if (rc != SQLITE_DONE) raiseLast(q->get());
}

// ---- Statements, transactions ------------------------------------------------------------------

int SqliteBackend::execute(std::string_view sql, const Params& params) {
    flushKeys();
    auto& tr = translate(sql);
    bool ddl = false;
    {
        StatementLease q = prepare(tr);
        bind(q.get(), tr.tr, params, nullptr);
        run(q.get());
        std::string word = firstWord(tr.tr.sql);
        ddl = word == "CREATE" || word == "ALTER" || word == "DROP";
    }
    if (ddl) schemaChanged();
    return sqlite3_changes(db);
}

rt::Variant SqliteBackend::scalar(std::string_view sql, const Params& params) {
    flushKeys();
    auto& tr = translate(sql);
    StatementLease q = prepare(tr);
    bind(q.get(), tr.tr, params, nullptr);
    int rc = sqlite3_step(q.get());
    if (rc == SQLITE_ROW) {
        if (q.columns()->cols.empty()) return rt::Variant::null();
        return sql::columnAs(q.get(), 0, q.columns()->cols[0].declaredType);
    }
    if (rc != SQLITE_DONE) raiseLast(q.get());
    return rt::Variant::null();
}

std::int64_t SqliteBackend::lastInsertId() const noexcept { return sqlite3_last_insert_rowid(db); }

std::optional<std::int64_t> SqliteBackend::insertedRowId() const noexcept { return sqlite3_last_insert_rowid(db); }

std::string SqliteBackend::translateText(std::string_view jet) { return translate(jet).tr.sql; }

std::string SqliteBackend::connectionString() const { return "Driver=SQLite;Database=" + path; }

void SqliteBackend::registerParameterView(std::string_view name, std::string sql) {
    DataLayer::Impl::registerParameterView(name, std::move(sql));
    clearTranslations();
}

std::string SqliteBackend::defaultValue(std::string_view key) {
    // A write seen by the update hook is committed or rolled back once no transaction is open.
    if (defaultsWritten && sqlite3_get_autocommit(db)) defaultsWritten = false;
    const sqlite3_int64 version = dataVersion();
    if (version != defaultsVersion) {
        defaults.clear();
        defaultsVersion = version;
    }
    if (!defaultsWritten) {
        const auto kept = defaults.find(std::string(key));
        if (kept != defaults.end()) return kept->second;
    }
    std::string value = storedText(scalar("SELECT [Value] FROM engParameter WHERE [Key] = ?", {rt::Variant(key)}));
    if (!defaultsWritten) defaults.emplace(std::string(key), value);
    return value;
}

void SqliteBackend::beginTransaction() {
    if (depth > 0 && sqlite3_get_autocommit(db)) depth = 0;  // rolled back by the database
    if (depth == 0) {
        forgetKeys();
        // Writes of engParameter seen before are committed or rolled back by now.
        if (sqlite3_get_autocommit(db)) defaultsWritten = false;
        // A transaction opened with raw SQL on this connection (the schema upgrade does so) is
        // joined through a savepoint instead of failing on a second BEGIN.
        outerIsForeign = !sqlite3_get_autocommit(db);
    }
    if (depth == 0 && !outerIsForeign)
        exec("BEGIN IMMEDIATE");
    else
        execCached("SAVEPOINT level" + std::to_string(depth));
    ++depth;
}

void SqliteBackend::commitTransaction() {
    if (depth == 1) {
        if (sqlite3_get_autocommit(db)) {
            depth = 0;
            rt::raise(DatabaseError, "La base de datos deshizo la transacción", "DataLayer");
        }
        flushKeys();
        exec(outerIsForeign ? "RELEASE level0" : "COMMIT");
        forgetKeys();
    } else {
        execCached("RELEASE level" + std::to_string(depth - 1));
    }
    --depth;
}

void SqliteBackend::rollbackTransaction() {
    forgetKeys();
    if (sqlite3_get_autocommit(db)) {
        depth = 0;
        return;
    }
    if (depth == 1 && !outerIsForeign) {
        exec("ROLLBACK");
    } else {
        std::string name = "level" + std::to_string(depth - 1);
        exec("ROLLBACK TO " + name + "; RELEASE " + name);
    }
    --depth;
}

bool SqliteBackend::inTransaction() const noexcept { return depth > 0 && !sqlite3_get_autocommit(db); }

// The file's one transaction (BEGIN IMMEDIATE) holds the write lock from the start.
void SqliteBackend::userAction(const std::function<void()>& nested, const std::function<void()>&,
                               const std::function<void()>&) {
    nested();
}

// ---- Write-back of recordsets -------------------------------------------------------------------

// Unnumbered: the recordsets write their values in order, so each `?` takes the next number.
// A numbered one costs SQLite, when it prepares the statement, a search of the numbers already
// named at every use, which in an INSERT of many rows comes to the square of its values.
std::string SqliteBackend::placeholder(std::size_t) const { return "?"; }

int SqliteBackend::write(const std::string& sql, const Params& values) {
    StatementLease q = prepare(sql);
    for (std::size_t i = 0; i < values.size(); ++i) sql::bind(q.get(), static_cast<int>(i) + 1, values[i]);
    run(q.get());
    return sqlite3_changes(db);
}

int SqliteBackend::write(TranslationEntry& statement, const std::vector<const rt::Variant*>& values) {
    StatementLease q = prepare(statement);
    sqlite3_stmt* const stmt = q.get();
    dateTexts_.clear();
    if (dateTexts_.capacity() < values.size()) dateTexts_.reserve(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        const rt::Variant& v = *values[i];
        if (v.type() == rt::VarType::Date)
            bindDate(stmt, static_cast<int>(i) + 1, v);
        else
            sql::bind(stmt, static_cast<int>(i) + 1, v);
    }
    run(q.get());
    return sqlite3_changes(db);
}

void SqliteBackend::bindDate(sqlite3_stmt* stmt, int index, const rt::Variant& v) {
    // In the room reserved for this statement's dates; a year the four digits do not spell takes
    // the general form.
    if (dateTexts_.size() < dateTexts_.capacity()) {
        std::array<char, 19>& text = dateTexts_.emplace_back();
        if (spelledDates_.spell(v.dateValue(), text.data())) {
            sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
            return;
        }
        dateTexts_.pop_back();
    }
    sql::bind(stmt, index, v);
}

void SqliteBackend::beginWriteUnit() { exec("SAVEPOINT recordset_update"); }

void SqliteBackend::commitWriteUnit() { exec("RELEASE recordset_update"); }

void SqliteBackend::rollbackWriteUnit() noexcept {
    sqlite3_exec(db, "ROLLBACK TO recordset_update; RELEASE recordset_update", nullptr, nullptr, nullptr);
}

// ---- Opening ---------------------------------------------------------------------------------

// A plain path is created when missing and, only then, set to WAL. A "file:" URI opens as its
// query says (mode=rw, mode=ro, immutable=1) and is never created unless it says mode=rwc; the
// data layer then names the file by its path. Opening an existing file never changes it.
std::shared_ptr<SqliteBackend> SqliteBackend::openFile(const std::string& path) {
    auto impl = std::make_shared<SqliteBackend>();
    impl->self = impl;
    const bool uri = path.starts_with("file:");
    impl->path = uri ? uriPath(path) : path;
    const bool file = path != ":memory:" && !path.empty();
    std::error_code ec;
    const bool created = file && !uri && !std::filesystem::exists(path, ec);
    int flags = SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_READWRITE;
    if (uri)
        flags |= SQLITE_OPEN_URI;
    else
        flags |= SQLITE_OPEN_CREATE;
    if (sqlite3_open_v2(path.c_str(), &impl->db, flags, nullptr) != SQLITE_OK) {
        const int code = impl->db ? sqlite3_extended_errcode(impl->db) : SQLITE_NOMEM;
        const std::string message = impl->db ? sqlite3_errmsg(impl->db) : "cannot open the database";
        rt::raise(DatabaseError, databaseFailureText(code, impl->path, false, message + ": " + impl->path),
                  "DataLayer");
    }
    sqlite3_extended_result_codes(impl->db, 0);
    if (file) {
        struct stat st {};
        const std::string name = std::filesystem::absolute(impl->path, ec).string();
        if (::stat(name.c_str(), &st) == 0)
            impl->opened = OpenedFile{name, static_cast<unsigned long long>(st.st_dev),
                                      static_cast<unsigned long long>(st.st_ino)};
        // Returning non-zero turns the commit into a rollback (SQLITE_CONSTRAINT_COMMITHOOK).
        sqlite3_commit_hook(
            impl->db, [](void* self) -> int { return static_cast<SqliteBackend*>(self)->fileMoved(); }, impl.get());
    }
    sqlite3_update_hook(
        impl->db,
        [](void* self, int op, const char*, const char* table, sqlite3_int64 rowid) {
            static_cast<SqliteBackend*>(self)->rowWritten(op, table, rowid);
        },
        impl.get());
    // A DELETE of every row of engParameter goes row by row, so that the update hook sees it and
    // drops the defaults kept (SQLite's whole-table delete would pass the hook by).
    sqlite3_set_authorizer(
        impl->db,
        [](void*, int action, const char* table, const char*, const char*, const char*) {
            return action == SQLITE_DELETE && table && sqlite3_stricmp(table, "engParameter") == 0 ? SQLITE_IGNORE
                                                                                                   : SQLITE_OK;
        },
        nullptr);
    sqlite3_busy_timeout(impl->db, kBusyTimeoutMs);
    if (created) impl->exec("PRAGMA journal_mode = WAL");
    impl->exec("PRAGMA foreign_keys = ON");
    if (!registerJetFunctions(impl->db)) impl->raiseLast();
    return impl;
}

}  // namespace engine
