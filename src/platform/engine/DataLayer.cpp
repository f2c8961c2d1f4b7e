#include "platform/engine/DataLayer.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <limits>

#include "platform/engine/DataLayerImpl.h"
#include "platform/engine/DatabaseMessages.h"
#include "platform/engine/HeapPolicy.h"
#include "platform/engine/JetFunctions.h"
#include "platform/engine/PgConnection.h"
#include "platform/engine/Settings.h"
#include "platform/engine/SqlValue.h"
#include "runtime/Convert.h"
#include "runtime/Error.h"
#include "runtime/Text.h"

namespace engine {

namespace {

constexpr std::size_t kStatementCacheSize = 256;
constexpr std::size_t kTranslationCacheSize = 4096;
constexpr int kBusyTimeoutMs = 10000;

std::string upperAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// The first word of an SQLite text, upper-cased.
std::string firstWord(std::string_view sql) {
    std::size_t i = 0;
    while (i < sql.size() && !std::isalpha(static_cast<unsigned char>(sql[i]))) ++i;
    std::size_t j = i;
    while (j < sql.size() && std::isalpha(static_cast<unsigned char>(sql[j]))) ++j;
    return upperAscii(sql.substr(i, j - i));
}

// A literal column default as a value; Empty when it is an expression.
rt::Variant literalDefault(const char* text) {
    if (!text) return rt::Variant::null();
    std::string s(text);
    while (s.size() >= 2 && s.front() == '(' && s.back() == ')') s = s.substr(1, s.size() - 2);
    if (s.empty()) return {};
    if (upperAscii(s) == "NULL") return rt::Variant::null();
    if (s.size() >= 2 && (s.front() == '\'' || s.front() == '"') && s.back() == s.front()) {
        std::string value;
        for (std::size_t i = 1; i + 1 < s.size(); ++i) {
            value += s[i];
            if (s[i] == s.front() && i + 2 < s.size() && s[i + 1] == s.front()) ++i;
        }
        return rt::Variant(value);
    }
    double d = 0;
    if (rt::parseNumber(s, d)) {
        if (d == static_cast<double>(static_cast<std::int32_t>(d))) return rt::Variant(static_cast<std::int32_t>(d));
        return rt::Variant(d);
    }
    if (upperAscii(s) == "TRUE") return rt::Variant(std::int32_t(-1));
    if (upperAscii(s) == "FALSE") return rt::Variant(std::int32_t(0));
    return {};
}

// A bare table name without tokenizing: one identifier, or one [bracketed name].
std::string quickBareName(std::string_view sql) {
    std::size_t b = 0, e = sql.size();
    while (b < e && std::isspace(static_cast<unsigned char>(sql[b]))) ++b;
    while (e > b && (std::isspace(static_cast<unsigned char>(sql[e - 1])) || sql[e - 1] == ';')) --e;
    if (b == e) return {};
    std::string_view s = sql.substr(b, e - b);
    if (s.front() == '[') {
        if (s.back() != ']' || s.find(']') != s.size() - 1) return {};
        return std::string(s.substr(1, s.size() - 2));
    }
    for (char c : s) {
        unsigned char u = static_cast<unsigned char>(c);
        bool part = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_' || u >= 0x80;
        if (!part) return {};
    }
    if (std::isdigit(static_cast<unsigned char>(s.front()))) return {};
    return bareTableName(s);  // rules out keywords
}

// The path a "file:" URI names: past "file:" (and an empty authority), before the query, with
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

// The key of a server column's origin: its relation and column numbers.
std::uint64_t serverOriginKey(unsigned relation, int column) {
    return (static_cast<std::uint64_t>(relation) << 16) | static_cast<std::uint16_t>(column);
}

// A name as the server folds one written without quotes: its ASCII letters lowered.
std::string serverFoldedName(std::string_view name) {
    std::string out(name);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
    return out;
}

bool serverFoldsTo(std::string_view name, std::string_view folded) {
    if (name.size() != folded.size()) return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c) != folded[i]) return false;
    }
    return true;
}

// The name a database file gives the column the server names `got` (folded): the alias the
// statement writes for it; else, for a column read from a table or view under its own name
// (`declared` is then the name the table or view declares, "" for one in lower case), that name;
// else the name as the statement writes it, else the dialect's own name of an unnamed expression
// (Expr1000…).
std::string fileColumnName(const std::string& got, const std::string* declared, const WrittenNames& written) {
    for (const std::string& alias : written.aliases)
        if (serverFoldsTo(alias, got)) return alias;
    if (declared) return declared->empty() ? got : *declared;
    for (const std::string& name : written.names)
        if (serverFoldsTo(name, got)) return name;
    if (got.size() > 4 && got.starts_with("expr") &&
        std::all_of(got.begin() + 4, got.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return "Expr" + got.substr(4);
    return got;
}

// Texts as a PostgreSQL array literal of text, each element quoted.
std::string serverTextArray(const std::vector<std::string>& items) {
    std::string out = "{";
    for (const std::string& item : items) {
        if (out.size() > 1) out += ',';
        out += '"';
        for (char c : item) {
            if (c == '"' || c == '\\') out += '\\';
            out += c;
        }
        out += '"';
    }
    return out + "}";
}

}  // namespace

// ---- ColumnSet, StatementLease --------------------------------------------------------------

void foldNameInto(std::string& out, std::string_view name) {
    out.assign(name);
    for (char& c : out) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u >= 0x80) {
            out = rt::foldCase(name);
            return;
        }
        if (u >= 'A' && u <= 'Z') c = static_cast<char>(u + ('a' - 'A'));
    }
}

std::string nameKey(std::string_view name) {
    std::string out;
    foldNameInto(out, name);
    return out;
}

int ColumnSet::find(std::string_view name) const {
    if (auto exact = byExact.find(name); exact != byExact.end()) return exact->second;
    // Folded into a buffer kept per thread: most names are plain ASCII and need no allocation.
    thread_local std::string folded;
    foldNameInto(folded, name);
    auto it = byName.find(folded);
    return it == byName.end() ? -1 : it->second;
}

std::shared_ptr<const ColumnSet> describeColumns(sqlite3_stmt* stmt) {
    auto set = std::make_shared<ColumnSet>();
    int n = sqlite3_column_count(stmt);
    set->cols.reserve(static_cast<std::size_t>(n));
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
        set->cols.push_back(std::move(c));
    }
    return set;
}

StatementLease::~StatementLease() {
    if (!stmt_) return;
    // Every use binds all of its placeholders, so old bindings need no clearing.
    sqlite3_reset(stmt_);
    if (owned_) sqlite3_finalize(stmt_);
}

// ---- Impl ------------------------------------------------------------------------------------

DataLayer::Impl::~Impl() {
    for (auto& [text, cached] : statements_) sqlite3_finalize(cached.stmt);
    sqlite3_finalize(dataVersion_);
    for (const auto& run : beforeClose) {
        try {
            run();
        } catch (...) {  // closing goes on
        }
    }
    if (db) {
        sqlite3_update_hook(db, nullptr, nullptr);
        sqlite3_close_v2(db);
    }
}

bool DataLayer::Impl::fileMoved() const noexcept {
    if (!opened) return false;
    struct stat now {};
    return ::stat(opened->name.c_str(), &now) != 0 || static_cast<unsigned long long>(now.st_dev) != opened->device ||
           static_cast<unsigned long long>(now.st_ino) != opened->inode;
}

void DataLayer::Impl::keepSavesInMovedFile(int failure) const noexcept {
    if (db && failure == SQLITE_CONSTRAINT_COMMITHOOK && sqlite3_get_autocommit(db))
        sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
}

void DataLayer::Impl::raiseLast(sqlite3_stmt* stmt) const {
    if (!db) rt::raise(DatabaseError, "La base de datos no está abierta", "DataLayer");
    const bool writing = stmt && !sqlite3_stmt_readonly(stmt);
    const int code = sqlite3_extended_errcode(db);
    const std::string text = databaseFailureText(code, path, writing, sqlite3_errmsg(db));
    keepSavesInMovedFile(code);
    rt::raise(DatabaseError, text, "DataLayer");
}

void DataLayer::Impl::exec(const std::string& sql) {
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

void DataLayer::Impl::execCached(const std::string& sql) {
    StatementLease q = prepare(sql);
    if (sqlite3_step(q.get()) != SQLITE_DONE) {
        const int code = sqlite3_extended_errcode(db);
        const std::string text = databaseFailureText(code, path, true, sqlite3_errmsg(db));
        keepSavesInMovedFile(code);
        rt::raise(DatabaseError, text, "DataLayer");
    }
}

DataLayer::Impl::TranslationEntry& DataLayer::Impl::translate(std::string_view jet) {
    // The same text as last time (a loop over one statement) needs no hashing.
    if (lastEntry_ && lastText_->size() == jet.size() && std::memcmp(lastText_->data(), jet.data(), jet.size()) == 0)
        return *lastEntry_;
    auto it = translations_.find(jet);
    if (it != translations_.end()) {
        lastText_ = &it->first;
        lastEntry_ = &it->second;
        return it->second;
    }
    TranslationEntry entry;
    entry.tr = translateJet(jet, [this](std::string_view name) -> std::optional<std::string> {
        auto v = views.find(nameKey(name));
        if (v == views.end()) return std::nullopt;
        return v->second;
    });
    if (translations_.size() >= kTranslationCacheSize) clearTranslations();
    it = translations_.emplace(std::string(jet), std::move(entry)).first;
    lastText_ = &it->first;
    lastEntry_ = &it->second;
    return it->second;
}

StatementLease DataLayer::Impl::lease(Cached& c) {
    if (c.lru != lru_.begin()) lru_.splice(lru_.begin(), lru_, c.lru);
    // A schema change re-prepares the statement; its columns may differ.
    if (static_cast<std::size_t>(sqlite3_column_count(c.stmt)) != c.columns->cols.size())
        c.columns = describeColumns(c.stmt);
    return StatementLease(c.stmt, c.columns);
}

StatementLease DataLayer::Impl::prepare(TranslationEntry& entry) {
    if (entry.cached && entry.generation == generation_ && !sqlite3_stmt_busy(entry.cached->stmt))
        return lease(*entry.cached);
    StatementLease q = prepare(entry.tr.sql);
    auto it = statements_.find(entry.tr.sql);
    if (it != statements_.end() && it->second.stmt == q.get()) {
        entry.cached = &it->second;
        entry.generation = generation_;
    }
    return q;
}

StatementLease DataLayer::Impl::prepare(const std::string& sql) {
    auto it = statements_.find(sql);
    if (it != statements_.end() && !sqlite3_stmt_busy(it->second.stmt)) return lease(it->second);
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    if (sqlite3_prepare_v3(db, sql.c_str(), static_cast<int>(sql.size() + 1), SQLITE_PREPARE_PERSISTENT, &stmt,
                           &tail) != SQLITE_OK)
        raiseLast();
    if (!stmt) rt::raise(DatabaseError, "empty SQL statement", "DataLayer");
    while (tail && *tail && (std::isspace(static_cast<unsigned char>(*tail)) || *tail == ';')) ++tail;
    if (tail && *tail) {
        sqlite3_finalize(stmt);
        rt::raise(DatabaseError, "only one SQL statement can run at a time", "DataLayer");
    }
    auto columns = describeColumns(stmt);
    if (it != statements_.end())
        return StatementLease(StatementLease::Owned{}, stmt, std::move(columns));  // the cached one is in use
    if (statements_.size() >= kStatementCacheSize) {
        for (auto victim = lru_.end(); victim != lru_.begin();) {
            --victim;
            auto found = statements_.find(*victim);
            if (found != statements_.end() && !sqlite3_stmt_busy(found->second.stmt)) {
                sqlite3_finalize(found->second.stmt);
                statements_.erase(found);
                lru_.erase(victim);
                ++generation_;
                break;
            }
        }
    }
    lru_.push_front(sql);
    Cached& c = statements_.emplace(sql, Cached{stmt, std::move(columns), lru_.begin()}).first->second;
    return StatementLease(c.stmt, c.columns);
}

void DataLayer::Impl::bind(sqlite3_stmt* stmt, const Translation& tr, const Params& params,
                           const rt::Variant* viewValue) {
    if (static_cast<int>(params.size()) != tr.userParams)
        rt::raise(DatabaseError,
                  "the statement has " + std::to_string(tr.userParams) + " placeholder(s) and " +
                      std::to_string(params.size()) + " value(s) were given",
                  "DataLayer");
    for (std::size_t i = 0; i < params.size(); ++i) sql::bind(stmt, static_cast<int>(i) + 1, params[i]);
    if (tr.viewParam) sql::bind(stmt, tr.viewParam, viewValue ? *viewValue : rt::Variant::null());
}

void DataLayer::Impl::run(sqlite3_stmt* stmt) {
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) raiseLast(stmt);
}

std::shared_ptr<const TableInfo> DataLayer::Impl::table(std::string_view name) {
    if (server) return serverTable(name);
    std::string key = nameKey(name);
    auto it = tables_.find(key);
    if (it != tables_.end()) return it->second;
    auto info = std::make_shared<TableInfo>();
    {
        StatementLease q =
            prepare("SELECT name, sql FROM sqlite_master WHERE type = 'table' AND name = ?1 COLLATE NOCASE");
        sqlite3_bind_text(q.get(), 1, std::string(name).c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(q.get()) != SQLITE_ROW)
            rt::raise(DatabaseError, "no such table: " + std::string(name), "DataLayer");
        info->name = reinterpret_cast<const char*>(sqlite3_column_text(q.get(), 0));
        info->folded = nameKey(info->name);
        const char* ddl = reinterpret_cast<const char*>(sqlite3_column_text(q.get(), 1));
        info->autoincrement = ddl && upperAscii(ddl).find("AUTOINCREMENT") != std::string::npos;
    }
    {
        StatementLease q = prepare("SELECT name, type, dflt_value, pk FROM pragma_table_info(?1) ORDER BY pk");
        sqlite3_bind_text(q.get(), 1, info->name.c_str(), -1, SQLITE_TRANSIENT);
        std::string keyType;
        while (sqlite3_step(q.get()) == SQLITE_ROW) {
            std::string column = reinterpret_cast<const char*>(sqlite3_column_text(q.get(), 0));
            const char* type = reinterpret_cast<const char*>(sqlite3_column_text(q.get(), 1));
            int fieldType = sql::typeFromDeclared(type);
            std::string folded = nameKey(column);
            info->types[folded] = fieldType;
            rt::Variant dflt = literalDefault(reinterpret_cast<const char*>(sqlite3_column_text(q.get(), 2)));
            if (!dflt.isEmpty()) {
                try {
                    info->defaults[folded] = normalizeForField(dflt, fieldType);
                } catch (const rt::Error&) {
                    info->defaults[folded] = dflt;
                }
            }
            if (sqlite3_column_int(q.get(), 3) > 0) {
                info->key.push_back(column);
                keyType = type ? type : "";
            }
        }
        info->integerKey =
            info->key.size() == 1 && sql::typeFromDeclared(keyType.c_str()) == static_cast<int>(FieldType::Integer);
    }
    if (info->integerKey) {
        // The key is the rowid unless the table keeps an index for it (a key not declared
        // exactly INTEGER, a DESC key, a table without rowid).
        StatementLease q = prepare("SELECT count(*) FROM pragma_index_list(?1) WHERE origin = 'pk'");
        sqlite3_bind_text(q.get(), 1, info->name.c_str(), -1, SQLITE_TRANSIENT);
        info->rowidKey = sqlite3_step(q.get()) == SQLITE_ROW && sqlite3_column_int(q.get(), 0) == 0;
    }
    tables_.emplace(std::move(key), info);
    return info;
}

std::int32_t DataLayer::Impl::reserveKey(const TableInfo& t) {
    if (!t.integerKey) rt::raise(NotUpdatable, "La tabla " + t.name + " no tiene una clave numérica", "DataLayer");
    if (server) return serverReserveKey(t);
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

sqlite3_int64 DataLayer::Impl::highestKeyTaken(const TableInfo& t) {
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

void DataLayer::Impl::flushKeys() {
    if (keys_.empty()) return;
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

bool DataLayer::Impl::stillGood(const KeyState& k) const noexcept {
    return !k.raised && sqlite3_total_changes64(db) - k.changes == seen_ - k.seen;
}

void DataLayer::Impl::markGood(KeyState& k) const noexcept {
    k.raised = false;
    k.changes = sqlite3_total_changes64(db);
    k.seen = seen_;
}

void DataLayer::Impl::noteInsert(const TableInfo& t, sqlite3_int64 key) {
    auto it = keys_.find(t.folded);
    if (it != keys_.end() && t.autoincrement && key >= it->second.last) it->second.dirty = false;
}

void DataLayer::Impl::rowWritten(int op, const char* table, sqlite3_int64 rowid) noexcept {
    ++seen_;
    if (sqlite3_stricmp(table, "engParameter") == 0) {
        defaults.clear();
        defaultsWritten = true;
    }
    if (op == SQLITE_DELETE || keys_.empty() || writingCounts_) return;  // a delete puts no key above a count
    try {
        foldNameInto(hookName_, table);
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
        for (auto& [name, k] : keys_) k.raised = true;
    }
}

sqlite3_int64 DataLayer::Impl::dataVersion() {
    if (!dataVersion_ && sqlite3_prepare_v3(db, "PRAGMA data_version", -1, SQLITE_PREPARE_PERSISTENT, &dataVersion_,
                                            nullptr) != SQLITE_OK)
        raiseLast();
    const int rc = sqlite3_step(dataVersion_);
    const sqlite3_int64 version = rc == SQLITE_ROW ? sqlite3_column_int64(dataVersion_, 0) : -1;
    sqlite3_reset(dataVersion_);
    if (rc != SQLITE_ROW) raiseLast();
    return version;
}

void DataLayer::Impl::schemaChanged() {
    defaults.clear();
    tables_.clear();
    serverOrigins_.clear();
    serverViews_.clear();
    serverColumns_.clear();
    if (spellingTable_ == 0) spellingTable_ = -1;  // an upgrade may have made it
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

namespace {

// Recordsets are made and dropped one after another: the memory of the last one dropped on a
// thread is kept for the next (one block, freed when the thread ends).
// Initial-exec: the library is loaded with the program, and the general model costs a call.
[[gnu::tls_model("initial-exec")]] thread_local void* spareRecordsetBlock = nullptr;
[[gnu::tls_model("initial-exec")]] thread_local std::size_t spareRecordsetBytes = 0;
enum class SpareState : unsigned char { Unarmed, Armed, Closed };
[[gnu::tls_model("initial-exec")]] thread_local SpareState spareState = SpareState::Unarmed;

// Frees the thread's kept block when the thread ends, so that a thread that ever dropped a
// recordset does not leave one behind; recordsets dropped later in the thread's exit are freed
// at once. Armed on the thread's first kept block only: the fast path reads plain values.
struct SpareRecordsetRelease {
    ~SpareRecordsetRelease() {
        ::operator delete(spareRecordsetBlock);
        spareRecordsetBlock = nullptr;
        spareState = SpareState::Closed;
    }
};

void armSpareRelease() {
    static thread_local SpareRecordsetRelease release;
    (void)release;
    spareState = SpareState::Armed;
}

template <class T>
struct RecycledAllocator {
    using value_type = T;
    RecycledAllocator() noexcept = default;
    template <class U>
    RecycledAllocator(const RecycledAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) {
        const std::size_t bytes = n * sizeof(T);
        if (spareRecordsetBlock && spareRecordsetBytes == bytes) {
            void* p = spareRecordsetBlock;
            spareRecordsetBlock = nullptr;
            return static_cast<T*>(p);
        }
        return static_cast<T*>(::operator new(bytes));
    }
    void deallocate(T* p, std::size_t n) noexcept {
        if (!spareRecordsetBlock && spareState != SpareState::Closed) {
            if (spareState == SpareState::Unarmed) armSpareRelease();
            spareRecordsetBlock = p;
            spareRecordsetBytes = n * sizeof(T);
            return;
        }
        ::operator delete(p);
    }
    template <class U>
    bool operator==(const RecycledAllocator<U>&) const noexcept {
        return true;
    }
};

RecordsetRef makeRecordset(std::unique_ptr<Recordset::Data> data) {
    return std::allocate_shared<Recordset>(RecycledAllocator<Recordset>(), std::move(data));
}

}  // namespace

RecordsetRef DataLayer::Impl::openOnServer(std::string_view text, bool updatable, const Params& params,
                                           const rt::Variant* viewValue) {
    auto data = std::make_unique<Recordset::Data>();
    data->updatable = updatable;
    try {
        std::string jet, insertName;
        if (std::string bare = quickBareName(text); !bare.empty()) {
            insertName = bare;
            jet = "SELECT * FROM " + bracket(bare) + (updatable ? " WHERE 1 = 0" : "");
            text = jet;
        }
        // The server's rows go straight into the recordset's cells.
        std::size_t n = 0;
        auto columns = [&](const PgRows& got, std::size_t rowCount) {
            data->db = self.lock();
            data->columns = serverColumnSet(text, got);
            n = got.names.size();
            data->types = data->columns->declaredTypes;
            data->width = n;
            data->cells.reset(n);
            if (updatable) data->rows.reserve(rowCount);
        };
        auto row = [&](rt::Variant* values) {
            for (std::size_t i = 0; i < n; ++i) {
                int& type = data->types[i];
                if (type == 0) {  // an expression: typed by its first value, as on the file
                    switch (values[i].type()) {
                        case rt::VarType::Long:
                            type = static_cast<int>(FieldType::Integer);
                            break;
                        case rt::VarType::Double:
                            type = static_cast<int>(FieldType::Double);
                            break;
                        case rt::VarType::Boolean:
                            type = static_cast<int>(FieldType::Boolean);
                            break;
                        case rt::VarType::String:
                            type = static_cast<int>(FieldType::Text);
                            break;
                        default:
                            break;
                    }
                    data->cells.push(std::move(values[i]));
                } else if (type == static_cast<int>(FieldType::Date) || type == static_cast<int>(FieldType::Boolean)) {
                    data->cells.push(serverValueAs(std::move(values[i]), type));
                } else {  // read as the server gave it
                    data->cells.push(std::move(values[i]));
                }
            }
            if (updatable) data->rows.emplace_back();
            ++data->count;
        };
        server->queryEach(text, viewValue ? Params{} : params, viewValue, columns, row);
        for (int& type : data->types)
            if (type == 0) type = static_cast<int>(FieldType::Text);
        if (updatable) data->prepareWriteBack(insertName);
        data->open = true;
    } catch (const rt::Error& e) {
        auto failed = std::make_unique<Recordset::Data>();
        failed->failure = e.description();
        return makeRecordset(std::move(failed));
    }
    data->beforeFirst = data->count == 0;
    return makeRecordset(std::move(data));
}

std::shared_ptr<const ColumnSet> DataLayer::Impl::serverColumnSet(std::string_view text, const PgRows& got) {
    auto kept = serverColumns_.find(text);
    if (kept != serverColumns_.end() && kept->second.generation == generation_ && kept->second.names == got.names &&
        kept->second.tables == got.tables && kept->second.tableColumns == got.tableColumns)
        return kept->second.set;
    auto set = std::make_shared<ColumnSet>();
    const std::size_t n = got.names.size();
    std::vector<std::pair<unsigned, int>> unknown;  // learnt in one look-up
    for (std::size_t i = 0; i < n; ++i)
        if (got.tables[i] != 0 && got.tableColumns[i] > 0 &&
            !serverOrigins_.contains(serverOriginKey(got.tables[i], got.tableColumns[i])))
            unknown.emplace_back(got.tables[i], got.tableColumns[i]);
    if (!unknown.empty()) learnServerOrigins(unknown, 0);
    // The server folds the names: each column is named as the statement and the schema write it.
    const WrittenNames written = writtenNames(text, [this](std::string_view name) -> std::optional<std::string> {
        auto v = views.find(nameKey(name));
        if (v == views.end()) return std::nullopt;
        return v->second;
    });
    for (std::size_t i = 0; i < n; ++i) {
        ColumnInfo c;
        const std::string* declared = nullptr;
        if (got.tables[i] != 0 && got.tableColumns[i] > 0) {
            const ServerOrigin& origin = serverOrigins_.at(serverOriginKey(got.tables[i], got.tableColumns[i]));
            c.table = origin.table;
            c.column = origin.column;
            c.declaredType = origin.type;
            if (origin.name == got.names[i]) declared = &origin.spelling;
        }
        c.name = fileColumnName(got.names[i], declared, written);
        const int first = set->byName.emplace(nameKey(c.name), static_cast<int>(i)).first->second;
        set->byExact.emplace(c.name, first);
        set->declaredTypes.push_back(c.declaredType);
        set->cols.push_back(std::move(c));
    }
    if (serverColumns_.size() >= kTranslationCacheSize) serverColumns_.clear();
    ServerColumns& entry = serverColumns_[std::string(text)];
    entry = ServerColumns{got.names, got.tables, got.tableColumns, set, generation_};
    return set;
}

void DataLayer::Impl::learnServerOrigins(const std::vector<std::pair<unsigned, int>>& wanted, int depth) {
    std::string relations = "{", columns = "{";
    for (const auto& [relation, column] : wanted) {
        relations += (relations.size() > 1 ? "," : "") + std::to_string(relation);
        columns += (columns.size() > 1 ? "," : "") + std::to_string(column);
    }
    const bool spellings = serverKeepsSpellings();
    PgRows about = server->queryNative(
        std::string("SELECT w.rel::bigint, w.col::integer, c.relname, c.relkind::text, a.attname, "
                    "format_type(a.atttypid, a.atttypmod), ") +
            (spellings ? "s.spelling" : "NULL::text") +
            " FROM unnest($1::oid[], $2::int2[]) AS w(rel, col) "
            "JOIN pg_class c ON c.oid = w.rel JOIN pg_attribute a ON a.attrelid = w.rel AND a.attnum = w.col" +
            (spellings ? " LEFT JOIN jetcolumnspelling s ON s.relname = c.relname::text AND s.attname = a.attname::text"
                       : ""),
        {rt::Variant(relations + "}"), rt::Variant(columns + "}")});
    struct ThroughView {
        std::uint64_t key;
        std::pair<unsigned, int> base;
        ServerOrigin origin;
    };
    std::vector<ThroughView> throughViews;
    std::vector<std::pair<unsigned, int>> bases;
    for (const auto& row : about.rows) {
        const auto relation = static_cast<unsigned>(row[0].toDouble());
        const auto column = static_cast<int>(row[1].toDouble());
        const std::string kind = storedText(row[3]);
        ServerOrigin origin;
        origin.type = sql::typeFromDeclared(storedText(row[5]).c_str());
        origin.name = storedText(row[4]);
        if (!row[6].isNull()) origin.spelling = storedText(row[6]);
        if (kind == "r" || kind == "p") {
            origin.table = storedText(row[2]);
            origin.column = storedText(row[4]);
        } else if (kind == "v" && depth < 16) {
            // A view's column is traced through the view's own query, as SQLite traces it.
            auto inner = serverViews_.find(relation);
            if (inner == serverViews_.end()) {
                const std::string definition = storedText(
                    server->queryNative("SELECT pg_get_viewdef($1::oid)", {rt::Variant(static_cast<double>(relation))})
                        .rows.at(0)
                        .at(0));
                inner = serverViews_.emplace(relation, server->describeNative(definition)).first;
            }
            const auto at = static_cast<std::size_t>(column - 1);
            const PgRows& view = inner->second;
            if (at < view.tables.size() && view.tables[at] != 0 && view.tableColumns[at] > 0) {
                const std::pair<unsigned, int> base{view.tables[at], view.tableColumns[at]};
                throughViews.push_back({serverOriginKey(relation, column), base, origin});
                if (!serverOrigins_.contains(serverOriginKey(base.first, base.second))) bases.push_back(base);
                continue;
            }
        }
        serverOrigins_.emplace(serverOriginKey(relation, column), std::move(origin));
    }
    if (!bases.empty()) learnServerOrigins(bases, depth + 1);
    for (ThroughView& v : throughViews) {
        auto base = serverOrigins_.find(serverOriginKey(v.base.first, v.base.second));
        if (base != serverOrigins_.end()) {
            v.origin.table = base->second.table;
            v.origin.column = base->second.column;
            if (base->second.type != 0) v.origin.type = base->second.type;
        }
        serverOrigins_.emplace(v.key, std::move(v.origin));
    }
    // What the catalogue does not know (dropped meanwhile) is an expression.
    for (const auto& [relation, column] : wanted) serverOrigins_.try_emplace(serverOriginKey(relation, column));
}

namespace {

// A server name as a quoted identifier: ASCII lowered as the translator writes names.
std::string pgQuoted(std::string_view name) {
    std::string out = "\"";
    for (char c : name) {
        if (c == '"') out += '"';
        out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    out += '"';
    return out;
}

// A column default as the catalogue writes it ('x'::character varying, (-1), 0) as a value;
// Empty for an expression (nextval(...), now()).
rt::Variant pgLiteralDefault(std::string text) {
    const std::size_t quote = text.rfind('\'');
    const std::size_t cast = text.find("::", quote == std::string::npos ? 0 : quote);
    if (cast != std::string::npos) text.erase(cast);
    return literalDefault(text.c_str());
}

std::int64_t pgWhole(const rt::Variant& v) { return static_cast<std::int64_t>(v.toDouble()); }

// The table an INSERT writes to: INSERT INTO name or INSERT INTO [name]; "" for any other text.
std::string insertTarget(std::string_view sql) {
    std::size_t i = 0;
    auto blanks = [&] {
        while (i < sql.size() && std::isspace(static_cast<unsigned char>(sql[i]))) ++i;
    };
    auto keyword = [&](std::string_view word) {
        blanks();
        if (sql.size() - i < word.size() || upperAscii(sql.substr(i, word.size())) != word) return false;
        i += word.size();
        return i < sql.size() && (std::isspace(static_cast<unsigned char>(sql[i])) || sql[i] == '[');
    };
    if (!keyword("INSERT") || !keyword("INTO")) return {};
    blanks();
    if (i < sql.size() && sql[i] == '[') {
        const std::size_t close = sql.find(']', i);
        return close == std::string_view::npos ? std::string() : std::string(sql.substr(i + 1, close - i - 1));
    }
    std::size_t j = i;
    while (j < sql.size()) {
        const unsigned char u = static_cast<unsigned char>(sql[j]);
        if (!(std::isalnum(u) || u == '_' || u >= 0x80)) break;
        ++j;
    }
    return std::string(sql.substr(i, j - i));
}

}  // namespace

std::shared_ptr<const TableInfo> DataLayer::Impl::serverTable(std::string_view name) {
    std::string key = nameKey(name);
    if (auto it = tables_.find(key); it != tables_.end()) return it->second;
    PgRows columns = server->queryNative(
        "SELECT c.relname, a.attname, format_type(a.atttypid, a.atttypmod), pg_get_expr(d.adbin, d.adrelid), "
        "array_position(i.indkey::int2[], a.attnum), "
        "CASE WHEN array_position(i.indkey::int2[], a.attnum) IS NOT NULL "
        "THEN pg_get_serial_sequence(c.oid::regclass::text, a.attname) END "
        "FROM pg_class c JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped "
        "LEFT JOIN pg_attrdef d ON d.adrelid = a.attrelid AND d.adnum = a.attnum "
        "LEFT JOIN pg_index i ON i.indrelid = c.oid AND i.indisprimary "
        "WHERE c.oid = to_regclass($1) AND c.relkind IN ('r', 'p') ORDER BY 5, a.attnum",
        {rt::Variant(pgQuoted(name))});
    if (columns.rows.empty()) rt::raise(DatabaseError, "no such table: " + std::string(name), "DataLayer");
    auto info = std::make_shared<TableInfo>();
    info->name = storedText(columns.rows[0][0]);
    info->folded = nameKey(info->name);
    std::string keyType;
    for (const auto& raw : columns.rows) {
        const rt::Variant* row = raw.data() + 1;  // past the table's name
        const std::string column = storedText(row[0]);
        const std::string type = storedText(row[1]);
        const int fieldType = sql::typeFromDeclared(type.c_str());
        const std::string folded = nameKey(column);
        info->types[folded] = fieldType;
        if (!row[2].isNull()) {
            rt::Variant dflt = pgLiteralDefault(storedText(row[2]));
            if (!dflt.isEmpty()) {
                try {
                    info->defaults[folded] = normalizeForField(dflt, fieldType);
                } catch (const rt::Error&) {
                    info->defaults[folded] = dflt;
                }
            }
        }
        if (!row[3].isNull()) {
            info->key.push_back(column);
            keyType = type;
            if (!row[4].isNull()) info->sequence = storedText(row[4]);
        }
    }
    info->integerKey =
        info->key.size() == 1 && sql::typeFromDeclared(keyType.c_str()) == static_cast<int>(FieldType::Integer);
    if (!info->integerKey) info->sequence.clear();
    tables_.emplace(std::move(key), info);
    return info;
}

std::int32_t DataLayer::Impl::serverReserveKey(const TableInfo& t) {
    // Written only when a key is asked of the server, not for one held already.
    auto highestText = [&t] {
        return "(SELECT coalesce(max(" + pgQuoted(t.key[0]) + "), 0) FROM " + pgQuoted(t.name) + ")";
    };
    std::int64_t key = 0;
    if (!t.sequence.empty()) {
        // The table's own sequence, so that plain INSERTs never take a reserved key either; each
        // number is handed out once, to whichever connection asks. A sequence left behind rows
        // stored with their own keys is moved past them first.
        // Inside a transaction of ours, a table taking many new rows (a long document's lines) has
        // its keys taken ahead, a round trip each block rather than each row: its first keys one
        // at a time, as before, then blocks as large as what it took already, up to
        // kServerKeysAhead. Keys left over when the transaction ends are never handed out.
        constexpr int kServerKeysOneByOne = 8;
        constexpr int kServerKeysAhead = 64;
        HeldKeys* held = nullptr;
        if (server->transactionDepth() > 0) {
            held = &heldKeys_[t.sequence];
            if (held->transaction != server->transactionSerial()) *held = HeldKeys{server->transactionSerial(), 0, {}};
            if (!held->keys.empty()) {
                key = held->keys.back();
                held->keys.pop_back();
            }
        }
        if (key == 0) {
            const int count =
                held && held->handedOut >= kServerKeysOneByOne ? std::min(held->handedOut, kServerKeysAhead) : 1;
            const std::string highest = highestText();
            for (int attempt = 0;; ++attempt) {
                PgRows got = server->queryNative(
                    "SELECT nextval($1::regclass), " + highest + " FROM generate_series(1, $2::integer)",
                    {rt::Variant(t.sequence), rt::Variant(static_cast<std::int32_t>(count))});
                std::vector<std::int64_t> taken;
                for (const auto& row : got.rows) taken.push_back(pgWhole(row.at(0)));
                std::sort(taken.begin(), taken.end());
                const std::int64_t stored = got.rows.empty() ? 0 : pgWhole(got.rows[0].at(1));
                if (!taken.empty() && taken.front() > stored) {
                    key = taken.front();
                    if (held) held->keys.assign(taken.rbegin(), taken.rend() - 1);
                    break;
                }
                if (attempt == 3) rt::raise(DatabaseError, "No se reservó ninguna clave para " + t.name, "DataLayer");
                server->queryNative(
                    "SELECT setval($1::regclass, greatest($2::bigint, "
                    "coalesce(pg_sequence_last_value($1::regclass), 0)))",
                    {rt::Variant(t.sequence), rt::Variant(static_cast<double>(stored))});
            }
        }
        if (held) ++held->handedOut;
    } else {
        // The last key per table, one row each: the row's lock makes the reservations of one table
        // wait for each other across connections until the reserving transaction ends.
        if (!keySequenceReady_) {
            // Made by whoever needs it first; the lock keeps two connections from making it at once
            // (held to the end of the transaction, or of these two statements outside one).
            if (server->queryNative("SELECT to_regclass('engkeysequence') IS NULL").rows.at(0).at(0).toDouble() != 0)
                server->execNative(
                    "SELECT pg_advisory_xact_lock(hashtext('engkeysequence')); CREATE TABLE IF NOT EXISTS "
                    "engkeysequence (tablename text PRIMARY KEY, lastkey bigint NOT NULL)");
            keySequenceReady_ = true;
        }
        const std::string highest = highestText();
        PgRows got = server->queryNative("INSERT INTO engkeysequence (tablename, lastkey) VALUES ($1, " + highest +
                                             " + 1) ON CONFLICT (tablename) DO UPDATE SET lastkey = "
                                             "greatest(engkeysequence.lastkey, " +
                                             highest + ") + 1 RETURNING lastkey",
                                         {rt::Variant(t.folded)});
        if (got.rows.empty()) rt::raise(DatabaseError, "No se reservó ninguna clave para " + t.name, "DataLayer");
        key = pgWhole(got.rows[0][0]);
    }
    if (key > std::numeric_limits<std::int32_t>::max()) rt::raise(rt::err::Overflow);
    return static_cast<std::int32_t>(key);
}

int DataLayer::Impl::serverExecute(std::string_view jet, const Params& params) {
    const std::string word = firstWord(jet);
    if (word == "INSERT") {
        // The new key read back in the same statement, as @@IDENTITY gives it on the file.
        std::shared_ptr<const TableInfo> info;
        if (std::string target = insertTarget(jet); !target.empty()) {
            try {
                info = serverTable(target);
            } catch (const rt::Error&) {  // not a table of the catalogue: the server says what is wrong
            }
        }
        // Rows written by plain INSERTs may take keys this connection holds ahead: those are let go.
        if (info && !info->sequence.empty()) heldKeys_.erase(info->sequence);
        if (info && info->integerKey)
            return server->insertReturning(jet, info->key[0], params, lastInsert, info->sequence);
    }
    const int changed = server->execute(jet, params);
    if (word == "CREATE" || word == "ALTER") recordServerSpellings(jet);
    if (word == "CREATE" || word == "ALTER" || word == "DROP") schemaChanged();
    return changed;
}

bool DataLayer::Impl::serverKeepsSpellings() {
    if (spellingTable_ < 0)
        spellingTable_ =
            server->queryNative("SELECT to_regclass('jetcolumnspelling') IS NOT NULL").rows.at(0).at(0).toDouble() != 0
                ? 1
                : 0;
    return spellingTable_ == 1;
}

void DataLayer::Impl::recordServerSpellings(std::string_view jet) {
    const DeclaredRelation relation = declaredRelation(jet);
    if (relation.name.empty() || !serverKeepsSpellings()) return;
    if (!relation.renamedTo.empty()) {
        server->queryNative("SELECT jetrenamenames($1, $2)", {rt::Variant(serverFoldedName(relation.name)),
                                                              rt::Variant(serverFoldedName(relation.renamedTo))});
        return;
    }
    server->queryNative(
        "SELECT jetdeclarenames($1, $2::text[], $3::text[], $4::boolean)",
        {rt::Variant(serverFoldedName(relation.name)), rt::Variant(serverTextArray(relation.columns.aliases)),
         rt::Variant(serverTextArray(relation.columns.names)),
         rt::Variant(std::string(relation.made ? "true" : "false"))});
}

RecordsetRef DataLayer::Impl::open(std::string_view text, bool updatable, const Params& params,
                                   const rt::Variant* viewValue) {
    if (server) return openOnServer(text, updatable, params, viewValue);
    // The state of the last recordset destroyed is reused (cleared) rather than made anew.
    std::unique_ptr<Recordset::Data> data = spareData ? std::move(spareData) : std::make_unique<Recordset::Data>();
    data->updatable = updatable;
    try {
        flushKeys();
    } catch (const rt::Error& e) {
        data->failure = e.description();
        return makeRecordset(std::move(data));
    }
    data->db = self.lock();
    std::string insertName;
    try {
        std::string bare = quickBareName(text);
        std::string jet;
        if (!bare.empty()) {
            insertName = bare;
            jet = "SELECT * FROM " + bracket(bare) + (updatable ? " WHERE 0" : "");
            text = jet;
        }
        TranslationEntry& tr = translate(text);
        StatementLease q = prepare(tr);
        bind(q.get(), tr.tr, params, viewValue);
        sqlite3_stmt* stmt = q.get();
        const ColumnSet& cols = *q.columns();
        const std::size_t n = cols.cols.size();
        data->columns = q.columns();
        data->types = cols.declaredTypes;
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
                    data->cells.push(sql::columnAs(stmt, static_cast<int>(i), type));
                }
            }
            if (updatable) data->rows.emplace_back();
            ++data->count;
        }
        if (rc != SQLITE_DONE) raiseLast(stmt);
        for (int& type : data->types)
            if (type == 0) type = static_cast<int>(FieldType::Text);
        if (updatable) data->prepareWriteBack(insertName);
        data->open = true;
    } catch (const rt::Error& e) {
        auto failed = std::make_unique<Recordset::Data>();
        failed->failure = e.description();
        return makeRecordset(std::move(failed));
    }
    data->beforeFirst = data->count == 0;
    return makeRecordset(std::move(data));
}

// ---- DataLayer ---------------------------------------------------------------------------------

namespace {

// The connection wrapper handed out as `cn`.
class Connection : public rt::Object {
public:
    explicit Connection(std::string text) : text_(std::move(text)) {}
    std::string className() const override { return "Connection"; }
    const rt::MemberTable& memberTable() const override {
        static const rt::MemberTable table{
            rt::Member{"ConnectionString", rt::CallKind::Get,
                       [](rt::Object& self, rt::Args&) { return rt::Variant(static_cast<Connection&>(self).text_); }},
            rt::Member{"State", rt::CallKind::Get, [](rt::Object&, rt::Args&) { return rt::Variant(std::int32_t(1)); }},
        };
        return table;
    }

private:
    std::string text_;
};

}  // namespace

// A plain path is created when missing and, only then, set to WAL. A "file:" URI opens as its
// query says (mode=rw, mode=ro, immutable=1) and is never created unless it says mode=rwc; the
// data layer then names the file by its path. Opening an existing file never changes it.
std::shared_ptr<DataLayer> DataLayer::openServer(const std::string& url, const std::string& passwordFile) {
    auto layer = openServer(std::shared_ptr<PgConnection>(PgConnection::open(url, passwordFile)));
    layer->impl_->path = url;
    return layer;
}

std::shared_ptr<DataLayer> DataLayer::openServer(std::shared_ptr<PgConnection> connection) {
    if (!connection) rt::raise(DatabaseError, "La base de datos no está abierta", "DataLayer");
    holdFreedHeapMemory();  // a server's large results are freed and read again as a file's are
    auto impl = std::make_shared<Impl>();
    impl->self = impl;
    impl->path = connection->address();
    impl->server = std::move(connection);
    return std::shared_ptr<DataLayer>(new DataLayer(std::move(impl)));
}

std::shared_ptr<DataLayer> DataLayer::open(const std::string& path) {
    if (path.starts_with("postgresql://") || path.starts_with("postgres://")) return openServer(path);
    holdFreedHeapMemory();
    auto impl = std::make_shared<Impl>();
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
            impl->opened = Impl::OpenedFile{name, static_cast<unsigned long long>(st.st_dev),
                                            static_cast<unsigned long long>(st.st_ino)};
        // Returning non-zero turns the commit into a rollback (SQLITE_CONSTRAINT_COMMITHOOK).
        sqlite3_commit_hook(
            impl->db, [](void* self) -> int { return static_cast<Impl*>(self)->fileMoved(); }, impl.get());
    }
    sqlite3_update_hook(
        impl->db,
        [](void* self, int op, const char*, const char* table, sqlite3_int64 rowid) {
            static_cast<Impl*>(self)->rowWritten(op, table, rowid);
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
    return std::shared_ptr<DataLayer>(new DataLayer(std::move(impl)));
}

DataLayer::DataLayer(std::shared_ptr<Impl> impl) : impl_(std::move(impl)) {}
void DataLayer::keepWithConnection(std::shared_ptr<void> companion, std::function<void()> beforeClose) {
    impl_->companions.push_back(std::move(companion));
    if (beforeClose) impl_->beforeClose.push_back(std::move(beforeClose));
}
DataLayer::~DataLayer() = default;

RecordsetRef DataLayer::GetRecordset(std::string_view sql, const Params& params) {
    return impl_->open(sql, false, params, nullptr);
}

RecordsetRef DataLayer::GetRecordset(std::string_view sql, Access access, const Params& params) {
    return impl_->open(sql, access == Access::Updatable, params, nullptr);
}

RecordsetRef DataLayer::GetUpdatableRecordset(std::string_view sql, const Params& params) {
    return impl_->open(sql, true, params, nullptr);
}

RecordsetRef DataLayer::GetRecordset(std::string_view sql, bool readOnly, bool /*countable*/, const Params& params) {
    return impl_->open(sql, !readOnly, params, nullptr);
}

RecordsetRef DataLayer::GetRecordsetWithParameter(std::string_view sql, const rt::Variant& value) {
    return impl_->open(sql, false, {}, &value);
}

void DataLayer::Dispose(const RecordsetRef& rs) noexcept {
    if (rs) rs->Close();
}

int DataLayer::ExecuteNonQuery(std::string_view sql, const Params& params) {
    if (impl_->server) return impl_->serverExecute(sql, params);
    impl_->flushKeys();
    auto& tr = impl_->translate(sql);
    bool ddl = false;
    {
        StatementLease q = impl_->prepare(tr);
        impl_->bind(q.get(), tr.tr, params, nullptr);
        impl_->run(q.get());
        std::string word = firstWord(tr.tr.sql);
        ddl = word == "CREATE" || word == "ALTER" || word == "DROP";
    }
    if (ddl) impl_->schemaChanged();
    return sqlite3_changes(impl_->db);
}

int DataLayer::Execute(std::string_view sql, const Params& params) { return ExecuteNonQuery(sql, params); }

rt::Variant DataLayer::ExecuteScalar(std::string_view sql, const Params& params) {
    if (impl_->server) {
        // Read as the file reads it: a yes/no column as a Boolean, a date column as a date.
        PgRows got = impl_->server->query(sql, params);
        if (got.rows.empty() || got.names.empty()) return rt::Variant::null();
        const int type = impl_->serverColumnSet(sql, got)->declaredTypes[0];
        rt::Variant value = std::move(got.rows[0][0]);
        return type ? serverValueAs(std::move(value), type) : value;
    }
    impl_->flushKeys();
    auto& tr = impl_->translate(sql);
    StatementLease q = impl_->prepare(tr);
    impl_->bind(q.get(), tr.tr, params, nullptr);
    int rc = sqlite3_step(q.get());
    if (rc == SQLITE_ROW) {
        if (q.columns()->cols.empty()) return rt::Variant::null();
        return sql::columnAs(q.get(), 0, q.columns()->cols[0].declaredType);
    }
    if (rc != SQLITE_DONE) impl_->raiseLast(q.get());
    return rt::Variant::null();
}

rt::Variant DataLayer::DLookup(std::string_view expression, std::string_view domain, std::string_view criteria,
                               const Params& params) {
    std::string sql;
    sql.reserve(expression.size() + domain.size() + criteria.size() + 24);
    sql += "SELECT ";
    sql += expression;
    sql += " FROM ";
    sql += domain;
    bool blank = true;
    for (char c : criteria)
        if (!std::isspace(static_cast<unsigned char>(c))) blank = false;
    if (!blank) {
        sql += " WHERE ";
        sql += criteria;
    }
    return ExecuteScalar(sql, params);
}

std::int64_t DataLayer::lastInsertId() const noexcept {
    return impl_->server ? impl_->lastInsert : sqlite3_last_insert_rowid(impl_->db);
}

// A server's address never holds a password (PgConnection refuses one).
std::string DataLayer::ConnectionString() const {
    return impl_->server ? "Driver=PostgreSQL;Server=" + impl_->path : "Driver=SQLite;Database=" + impl_->path;
}

rt::ObjectRef DataLayer::cn() { return std::make_shared<Connection>(ConnectionString()); }

const std::string& DataLayer::path() const noexcept { return impl_->path; }

sqlite3* DataLayer::nativeHandle() const noexcept { return impl_->db; }

PgConnection* DataLayer::server() const noexcept { return impl_->server.get(); }

void DataLayer::beginTransaction() {
    if (impl_->server) {
        impl_->server->beginTransaction();
        impl_->depth = impl_->server->transactionDepth();
        return;
    }
    if (impl_->depth > 0 && sqlite3_get_autocommit(impl_->db)) impl_->depth = 0;  // rolled back by the database
    if (impl_->depth == 0) {
        impl_->forgetKeys();
        // Writes of engParameter seen before are committed or rolled back by now.
        if (sqlite3_get_autocommit(impl_->db)) impl_->defaultsWritten = false;
        // A transaction opened with raw SQL on this connection (the schema upgrade does so) is
        // joined through a savepoint instead of failing on a second BEGIN.
        impl_->outerIsForeign = !sqlite3_get_autocommit(impl_->db);
    }
    if (impl_->depth == 0 && !impl_->outerIsForeign)
        impl_->exec("BEGIN IMMEDIATE");
    else
        impl_->execCached("SAVEPOINT level" + std::to_string(impl_->depth));
    ++impl_->depth;
}

void DataLayer::commitTransaction() {
    if (impl_->depth == 0) rt::raise(DatabaseError, "No hay ninguna transacción abierta", "DataLayer");
    if (impl_->server) {
        --impl_->depth;  // a failed COMMIT ends the transaction too
        impl_->server->commitTransaction();
        return;
    }
    if (impl_->depth == 1) {
        if (sqlite3_get_autocommit(impl_->db)) {
            impl_->depth = 0;
            rt::raise(DatabaseError, "La base de datos deshizo la transacción", "DataLayer");
        }
        impl_->flushKeys();
        impl_->exec(impl_->outerIsForeign ? "RELEASE level0" : "COMMIT");
        impl_->forgetKeys();
    } else {
        impl_->execCached("RELEASE level" + std::to_string(impl_->depth - 1));
    }
    --impl_->depth;
}

void DataLayer::rollbackTransaction() {
    if (impl_->depth == 0) rt::raise(DatabaseError, "No hay ninguna transacción abierta", "DataLayer");
    if (impl_->server) {
        --impl_->depth;
        impl_->server->rollbackTransaction();
        return;
    }
    impl_->forgetKeys();
    if (sqlite3_get_autocommit(impl_->db)) {
        impl_->depth = 0;
        return;
    }
    if (impl_->depth == 1 && !impl_->outerIsForeign) {
        impl_->exec("ROLLBACK");
    } else {
        std::string name = "level" + std::to_string(impl_->depth - 1);
        impl_->exec("ROLLBACK TO " + name + "; RELEASE " + name);
    }
    --impl_->depth;
}

std::string DataLayer::defaultValue(std::string_view key) {
    Impl& d = *impl_;
    if (d.server)  // other users change it at any time: read each time
        return storedText(ExecuteScalar("SELECT [Value] FROM engParameter WHERE [Key] = ?", {rt::Variant(key)}));
    // A write seen by the update hook is committed or rolled back once no transaction is open.
    if (d.defaultsWritten && sqlite3_get_autocommit(d.db)) d.defaultsWritten = false;
    const sqlite3_int64 version = d.dataVersion();
    if (version != d.defaultsVersion) {
        d.defaults.clear();
        d.defaultsVersion = version;
    }
    if (!d.defaultsWritten) {
        const auto kept = d.defaults.find(std::string(key));
        if (kept != d.defaults.end()) return kept->second;
    }
    std::string value =
        storedText(ExecuteScalar("SELECT [Value] FROM engParameter WHERE [Key] = ?", {rt::Variant(key)}));
    if (!d.defaultsWritten) d.defaults.emplace(std::string(key), value);
    return value;
}

int DataLayer::transactionDepth() const noexcept { return impl_->depth; }

void DataLayer::userAction(const std::function<void()>& unit, const std::function<void()>& rolledBack) {
    // A level of its own inside the transaction already open (or the file's one transaction).
    auto nested = [&] {
        Transaction tx(*this);
        try {
            unit();
            tx.commit();
        } catch (...) {
            try {
                tx.rollback();
            } catch (...) {  // the database rolls back what it cannot keep
            }
            if (rolledBack) rolledBack();
            throw;
        }
    };
    if (!impl_->server || inTransaction()) return nested();
    PgConnection& server = *impl_->server;
    if (!impl_->userActionLock) {
        const rt::Variant name = server.scalar(
            "SELECT table_name FROM information_schema.tables WHERE table_schema = current_schema() AND "
            "LCase(table_name) = 'enguseractionlock'");
        impl_->userActionLock = name.isNull() ? std::string() : "\"" + name.toString() + "\"";
    }
    // The server's transaction is this data layer's outermost level while the unit runs.
    struct Level {
        int& depth;
        ~Level() { depth = 0; }
    } level{impl_->depth};
    int run = 0;
    server.serializable(
        [&] {
            // Inside a transaction opened with the server's own text the unit is part of it.
            if (server.transactionDepth() == 0) return nested();
            impl_->depth = 1;
            // Before anything is read (the transaction's snapshot is taken by its first query): a
            // first run shares the lock with the other users' actions; a second run waits until
            // they are done and keeps the others waiting until it is, so it meets no one again.
            if (!impl_->userActionLock->empty())
                server.execNative("LOCK TABLE " + *impl_->userActionLock +
                                  (++run == 1 ? " IN ROW SHARE MODE" : " IN EXCLUSIVE MODE"));
            unit();
        },
        [&] {
            impl_->depth = 0;
            if (rolledBack) rolledBack();
        });
}

bool DataLayer::inTransaction() const noexcept {
    if (impl_->server) return impl_->server->transactionDepth() > 0;
    return impl_->depth > 0 && !sqlite3_get_autocommit(impl_->db);
}

std::int32_t DataLayer::reserveKey(std::string_view table) { return impl_->reserveKey(*impl_->table(table)); }

void DataLayer::registerParameterView(std::string_view name, std::string sql) {
    if (impl_->server) impl_->server->registerParameterView(name, sql);
    impl_->views[nameKey(name)] = std::move(sql);
    impl_->schemaChanged();
    impl_->clearTranslations();
}

std::string DataLayer::translate(std::string_view jetSql) {
    if (impl_->server) return impl_->server->translate(jetSql).sql;
    return impl_->translate(jetSql).tr.sql;
}

std::string DataLayer::className() const { return "DataLayer"; }

namespace {

// Values after the fixed arguments of a late-bound call; an Array is expanded.
Params trailingValues(const rt::Args& args, std::size_t from) {
    Params out;
    for (std::size_t i = from; i < args.size(); ++i) {
        if (args[i].isMissing()) continue;
        if (args[i].isArray())
            out.insert(out.end(), args[i].array().begin(), args[i].array().end());
        else
            out.push_back(args[i]);
    }
    return out;
}

DataLayer& dataLayerOf(rt::Object& o) { return static_cast<DataLayer&>(o); }

std::string textArg(const rt::Args& args, std::size_t i) {
    if (i >= args.size() || args[i].isMissing() || args[i].isNull() || args[i].isEmpty()) return {};
    return rt::CStr(args[i]);
}

void requireArgs(const rt::Args& args, std::size_t n) {
    if (args.size() < n) rt::raise(rt::err::WrongArguments);
}

}  // namespace

const rt::MemberTable& DataLayer::memberTable() const {
    using rt::Args;
    using rt::CallKind;
    using rt::Member;
    using rt::Object;
    using rt::Variant;
    static const rt::MemberTable table{
        Member{"GetRecordset", CallKind::Method,
               [](Object& o, Args& a) {
                   requireArgs(a, 1);
                   bool readOnly = a.size() < 2 || a[1].isMissing() || a[1].isEmpty() ? true : rt::CBool(a[1]);
                   return Variant(rt::ObjectRef(
                       dataLayerOf(o).GetRecordset(textArg(a, 0), readOnly, false, trailingValues(a, 3))));
               }},
        Member{"GetRecordsetWithParameter", CallKind::Method,
               [](Object& o, Args& a) {
                   requireArgs(a, 2);
                   return Variant(rt::ObjectRef(dataLayerOf(o).GetRecordsetWithParameter(textArg(a, 0), a[1])));
               }},
        Member{"ExecuteNonQuery", CallKind::Method,
               [](Object& o, Args& a) {
                   requireArgs(a, 1);
                   return Variant(std::int32_t(dataLayerOf(o).ExecuteNonQuery(textArg(a, 0), trailingValues(a, 1))));
               }},
        Member{"Execute", CallKind::Method,
               [](Object& o, Args& a) {
                   requireArgs(a, 1);
                   return Variant(std::int32_t(dataLayerOf(o).Execute(textArg(a, 0), trailingValues(a, 1))));
               }},
        Member{"ExecuteScalar", CallKind::Method,
               [](Object& o, Args& a) {
                   requireArgs(a, 1);
                   return dataLayerOf(o).ExecuteScalar(textArg(a, 0), trailingValues(a, 1));
               }},
        Member{"DLookup", CallKind::Method,
               [](Object& o, Args& a) {
                   requireArgs(a, 2);
                   return dataLayerOf(o).DLookup(textArg(a, 0), textArg(a, 1), textArg(a, 2), trailingValues(a, 3));
               }},
        Member{"Dispose", CallKind::Method,
               [](Object& o, Args& a) {
                   if (!a.empty() && a[0].isObject())
                       dataLayerOf(o).Dispose(std::dynamic_pointer_cast<Recordset>(a[0].obj()));
                   return Variant();
               }},
        Member{"DBEngine", CallKind::Get, [](Object&, Args&) { return Variant(std::int32_t(DataLayer::DBEngine())); }},
        Member{"cn", CallKind::Get, [](Object& o, Args&) { return Variant(dataLayerOf(o).cn()); }},
        Member{"ConnectionString", CallKind::Get,
               [](Object& o, Args&) { return Variant(dataLayerOf(o).ConnectionString()); }},
        Member{"fullConnectionString", CallKind::Get,
               [](Object& o, Args&) { return Variant(dataLayerOf(o).fullConnectionString()); }},
    };
    return table;
}

// ---- Transaction guard -------------------------------------------------------------------------

Transaction::Transaction(DataLayer& db) : db_(db) {
    db_.beginTransaction();
    level_ = db_.transactionDepth();
    active_ = true;
}

Transaction::~Transaction() {
    if (!active_) return;
    try {
        rollback();
    } catch (...) {
        // The destructor must not throw; the database rolls back what it cannot keep.
    }
}

void Transaction::commit() {
    if (!active_) rt::raise(DatabaseError, "La transacción ya no está abierta", "DataLayer");
    if (db_.transactionDepth() != level_)
        rt::raise(DatabaseError, "Una transacción interna sigue abierta", "DataLayer");
    db_.commitTransaction();
    active_ = false;
}

void Transaction::rollback() {
    if (!active_) return;
    active_ = false;
    // Inner guards left open are rolled back with this level.
    while (db_.transactionDepth() > level_) db_.rollbackTransaction();
    if (db_.transactionDepth() == level_) db_.rollbackTransaction();
}

void requireOpen(DataLayer& db, const RecordsetRef& rs) {
    if (rs->isOpen()) return;
    const std::string failure = rs->failure();
    db.Dispose(rs);
    rt::raise(DatabaseError, failure);
}

std::string quoteText(std::string_view text) {
    std::string out = "'";
    for (char ch : text) {
        if (ch == '\'') out += '\'';
        out += ch;
    }
    out += '\'';
    return out;
}

void eachRowOfIds(DataLayer& db, const std::string& head, const std::vector<std::int32_t>& ids, const std::string& tail,
                  const Params& tailParams, const std::function<void(Recordset&)>& row) {
    constexpr std::size_t kIdsPerStatement = 400;  // well under a statement's bound-value limit
    for (std::size_t from = 0; from < ids.size(); from += kIdsPerStatement) {
        const std::size_t to = std::min(ids.size(), from + kIdsPerStatement);
        Params params;
        std::string sql = head + "(";
        for (std::size_t i = from; i < to; ++i) {
            sql += i > from ? ",?" : "?";
            params.emplace_back(ids[i]);
        }
        sql += ")" + tail;
        params.insert(params.end(), tailParams.begin(), tailParams.end());
        RecordsetRef rs = db.GetRecordset(sql, params);
        requireOpen(db, rs);
        for (; !rs->eof(); rs->MoveNext()) row(*rs);
        db.Dispose(rs);
    }
}

}  // namespace engine
