#include "platform/engine/PgBackend.h"

#include <algorithm>
#include <cctype>
#include <limits>

#include "platform/engine/Settings.h"
#include "platform/engine/SqlValue.h"
#include "runtime/Convert.h"
#include "runtime/DateTime.h"
#include "runtime/Error.h"
#include "runtime/Text.h"

namespace engine {

namespace {

constexpr std::size_t kServerColumnsKept = 4096;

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

PgBackend::PgBackend(std::shared_ptr<PgConnection> connection) : server_(std::move(connection)) {
    path = server_->address();
}

// The hooks run, and the companions go, before the connection does.
PgBackend::~PgBackend() {
    runBeforeClose();
    companions.clear();
}

// ---- Statements --------------------------------------------------------------------------------

namespace {

// One row of a server's answer as RowValues, each value read as a recordset's cell over the same
// statement would hold it (a date or flag column's value converted as serverValueAs does).
class PgRow final : public PgConnection::ResultRow {
public:
    PgRow(std::shared_ptr<const ColumnSet> columns, const PgConnection::Values& values)
        : PgResultRow(values, conversions(*columns)), columns_(std::move(columns)) {}

    int fieldCount() const override { return static_cast<int>(columns_->cols.size()); }
    const std::string& fieldName(int index) const override { return columns_->cols[checked(index)].name; }
    int fieldIndex(std::string_view name) const noexcept override { return columns_->find(name); }
    std::shared_ptr<const void> columnList() const noexcept override { return columns_; }

    rt::Variant value(int index) const override {
        const std::size_t i = checked(index);
        if (converted_[i] == kDate) {  // a date's text read as a date where the answer holds it
            std::string_view text;
            const Found found = values_.text(row_, i, text);
            if (found == Found::Null) return rt::Variant::null();
            if (found == Found::Value) {
                double serial = 0;
                return rt::parseDate(text, serial) ? rt::Variant::date(serial) : rt::Variant(text);
            }
        }
        rt::Variant v = values_.value(row_, i);
        if (converted_[i] != kAsGiven && !v.isNull()) v = serverValueAs(std::move(v), columns_->declaredTypes[i]);
        return v;
    }

private:
    static std::vector<unsigned char> conversions(const ColumnSet& columns) {
        std::vector<unsigned char> out;
        out.reserve(columns.declaredTypes.size());
        for (int type : columns.declaredTypes)
            out.push_back(type == static_cast<int>(FieldType::Date)      ? kDate
                          : type == static_cast<int>(FieldType::Boolean) ? kFlag
                                                                         : kAsGiven);
        return out;
    }

    std::shared_ptr<const ColumnSet> columns_;
};

}  // namespace

void PgBackend::eachRow(std::string_view sql, const Params& params, const std::function<void(const RowValues&)>& row) {
    std::string jet;
    if (std::string bare = quickBareName(sql); !bare.empty()) {
        jet = "SELECT * FROM " + bracket(bare);
        sql = jet;
    }
    // The statement's failure is survived as a recordset's is; the rows' own work is not guarded
    // by it (their statements run as their level says).
    std::optional<PgConnection::Survivable> survivable(std::in_place, *server_);
    std::vector<unsigned char> reads;
    server_->queryEach(sql, params, nullptr, [&](const PgRows& got, const PgConnection::Values& values) {
        survivable.reset();
        PgRow current(serverColumnSet(sql, got, true), values.keptIn(reads));
        for (std::size_t r = 0, n = values.rows(); r < n; ++r) {
            current.at(r);
            row(current);
        }
    });
}

RecordsetRef PgBackend::open(std::string_view text, bool updatable, ParamValues params, const rt::Variant* viewValue) {
    // The state of the last recordset destroyed is reused (cleared) rather than made anew.
    std::unique_ptr<Recordset::Data> data = spareData ? std::move(spareData) : std::make_unique<Recordset::Data>();
    data->updatable = updatable;
    try {
        std::string jet, insertName;
        if (std::string bare = quickBareName(text); !bare.empty()) {
            insertName = bare;
            jet = "SELECT * FROM " + bracket(bare) + (updatable ? " WHERE 1 = 0" : "");
            text = jet;
        }
        // The server's values are made straight in the recordset's cells, each read once.
        auto read = [&](const PgRows& got, const PgConnection::Values& values) {
            data->db = self.lock();
            data->columns = serverColumnSet(text, got, true);
            const std::size_t n = got.names.size(), rows = values.rows();
            data->types = data->columns->declaredTypes;
            data->width = n;
            data->cells.reset(n);
            if (updatable) data->rows.reserve(rows);
            int* types = data->types.data();
            for (std::size_t r = 0; r < rows; ++r) {
                bool untyped = false;
                for (std::size_t i = 0; i < n; ++i) {
                    const int type = types[i];
                    if (type == static_cast<int>(FieldType::Date) || type == static_cast<int>(FieldType::Boolean)) {
                        data->cells.emplace([&] {
                            rt::Variant v = values.value(r, i);
                            if (!v.isNull()) v = serverValueAs(std::move(v), type);
                            return v;
                        });
                    } else {  // read as the server gave it
                        data->cells.emplace([&] { return values.value(r, i); });
                        untyped = untyped || type == 0;
                    }
                }
                if (untyped) {  // an expression: typed by its first value, as on the file
                    const rt::Variant* cells = data->cells.row(r);
                    for (std::size_t i = 0; i < n; ++i) {
                        if (types[i] != 0) continue;
                        switch (cells[i].type()) {
                            case rt::VarType::Long:
                                types[i] = static_cast<int>(FieldType::Integer);
                                break;
                            case rt::VarType::Double:
                                types[i] = static_cast<int>(FieldType::Double);
                                break;
                            case rt::VarType::Boolean:
                                types[i] = static_cast<int>(FieldType::Boolean);
                                break;
                            case rt::VarType::String:
                                types[i] = static_cast<int>(FieldType::Text);
                                break;
                            default:
                                break;
                        }
                    }
                }
                if (updatable) data->rows.emplace_back();
                ++data->count;
            }
        };
        // A recordset that does not open is survived by its caller.
        const PgConnection::Survivable survivable(*server_);
        // Handed over by reference: neither the values copied nor the reader moved to the heap.
        server_->queryEach(text, viewValue ? ParamValues() : params, viewValue,
                           [&read](const PgRows& got, const PgConnection::Values& values) { read(got, values); });
        data->markRead(insertName, true);
    } catch (const rt::Error& e) {
        return failedRecordset(e);
    }
    return readRecordset(std::move(data));
}

std::shared_ptr<const ColumnSet> PgBackend::serverColumnSet(std::string_view text, const PgRows& got, bool kept) {
    // The same statement as last time (a look-up in a loop) is found without hashing its text, and
    // its columns, handed over from the same place with nothing worked out anew since, need no
    // comparing.
    ServerColumnsEntry* last = lastColumns_ && lastColumns_->first == text ? lastColumns_ : nullptr;
    if (last && kept && &got == lastGot_ && server_->describedSerial() == lastDescribed_ &&
        last->second.generation == generation_)
        return last->second.set;
    lastGot_ = nullptr;
    if (!last) {
        auto found = serverColumns_.find(text);
        if (found != serverColumns_.end()) last = &*found;
    }
    if (last && last->second.generation == generation_ && last->second.names == got.names &&
        last->second.tables == got.tables && last->second.tableColumns == got.tableColumns) {
        lastColumns_ = last;
        if (kept) lastGot_ = &got;
        lastDescribed_ = server_->describedSerial();
        return last->second.set;
    }
    auto set = std::make_shared<ColumnSet>();
    const std::size_t n = got.names.size();
    std::vector<std::pair<unsigned, int>> unknown;  // learnt in one look-up
    for (std::size_t i = 0; i < n; ++i)
        if (got.tables[i] != 0 && got.tableColumns[i] > 0 &&
            !serverOrigins_.contains(serverOriginKey(got.tables[i], got.tableColumns[i])))
            unknown.emplace_back(got.tables[i], got.tableColumns[i]);
    if (!unknown.empty()) learnServerOrigins(unknown, 0);
    // The server folds the names: each column is named as the statement and the schema write it.
    const WrittenNames written = writtenNames(text, [this](std::string_view name) { return viewText(name); });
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
        set->expressions = set->expressions || c.declaredType == 0;
        set->cols.push_back(std::move(c));
    }
    if (serverColumns_.size() >= kServerColumnsKept) {
        serverColumns_.clear();
        lastColumns_ = nullptr;
    }
    ServerColumnsEntry& entry = *serverColumns_.try_emplace(std::string(text)).first;
    entry.second = ServerColumns{got.names, got.tables, got.tableColumns, set, generation_};
    lastColumns_ = &entry;
    if (kept) lastGot_ = &got;
    lastDescribed_ = server_->describedSerial();
    return set;
}

void PgBackend::learnServerOrigins(const std::vector<std::pair<unsigned, int>>& wanted, int depth) {
    std::string relations = "{", columns = "{";
    for (const auto& [relation, column] : wanted) {
        relations += (relations.size() > 1 ? "," : "") + std::to_string(relation);
        columns += (columns.size() > 1 ? "," : "") + std::to_string(column);
    }
    const bool spellings = serverKeepsSpellings();
    PgRows about = server_->queryNative(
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
                    server_->queryNative("SELECT pg_get_viewdef($1::oid)", {rt::Variant(static_cast<double>(relation))})
                        .rows.at(0)
                        .at(0));
                inner = serverViews_.emplace(relation, server_->describeNative(definition)).first;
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

std::shared_ptr<const TableInfo> PgBackend::table(std::string_view name) {
    std::string key = nameKey(name);
    if (auto it = tables_.find(key); it != tables_.end()) return it->second;
    PgRows columns = server_->queryNative(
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

std::int32_t PgBackend::reserveKey(const TableInfo& t) {
    if (!t.integerKey) rt::raise(NotUpdatable, "La tabla " + t.name + " no tiene una clave numérica", "DataLayer");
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
        if (server_->transactionDepth() > 0) {
            // The table asked for last (a long document's lines) found without hashing its name.
            if (!lastHeld_ || lastHeldSequence_ != t.sequence) {
                lastHeld_ = &heldKeys_[t.sequence];
                lastHeldSequence_ = t.sequence;
            }
            held = lastHeld_;
            if (held->transaction != server_->transactionSerial())
                *held = HeldKeys{server_->transactionSerial(), 0, {}};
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
                PgRows got = server_->queryNative(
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
                // Through the administrator's catch-up where the database has it (a clerk may
                // take keys, never set a sequence), else set here.
                if (keysCatchUp_ < 0)
                    keysCatchUp_ =
                        server_->queryNative("SELECT to_regprocedure('jetkeyscatchup(regclass)') IS NOT NULL")
                                    .rows.at(0)
                                    .at(0)
                                    .toDouble() != 0
                            ? 1
                            : 0;
                if (keysCatchUp_ == 1)
                    server_->queryNative("SELECT jetkeyscatchup($1::regclass)", {rt::Variant(t.sequence)});
                else
                    server_->queryNative(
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
            if (server_->queryNative("SELECT to_regclass('engkeysequence') IS NULL").rows.at(0).at(0).toDouble() != 0)
                server_->execNative(
                    "SELECT pg_advisory_xact_lock(hashtext('engkeysequence')); CREATE TABLE IF NOT EXISTS "
                    "engkeysequence (tablename text PRIMARY KEY, lastkey bigint NOT NULL)");
            keySequenceReady_ = true;
        }
        const std::string highest = highestText();
        PgRows got = server_->queryNative("INSERT INTO engkeysequence (tablename, lastkey) VALUES ($1, " + highest +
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

int PgBackend::execute(std::string_view jet, const Params& params) {
    const std::string word = firstWord(jet);
    if (word == "INSERT") {
        // The new key read back in the same statement, as @@IDENTITY gives it on the file.
        std::shared_ptr<const TableInfo> info;
        if (std::string target = insertTarget(jet); !target.empty()) {
            try {
                info = table(target);
            } catch (const rt::Error&) {  // not a table of the catalogue: the server says what is wrong
            }
        }
        // Rows written by plain INSERTs may take keys this connection holds ahead: those are let go.
        if (info && !info->sequence.empty()) {
            heldKeys_.erase(info->sequence);
            lastHeld_ = nullptr;
        }
        if (info && info->integerKey)
            return server_->insertReturning(jet, info->key[0], params, lastInsert, info->sequence);
    }
    const int changed = server_->execute(jet, params);
    if (word == "CREATE" || word == "ALTER") recordServerSpellings(jet);
    if (word == "CREATE" || word == "ALTER" || word == "DROP") schemaChanged();
    return changed;
}

bool PgBackend::serverKeepsSpellings() {
    if (spellingTable_ < 0)
        spellingTable_ =
            server_->queryNative("SELECT to_regclass('jetcolumnspelling') IS NOT NULL").rows.at(0).at(0).toDouble() != 0
                ? 1
                : 0;
    return spellingTable_ == 1;
}

void PgBackend::recordServerSpellings(std::string_view jet) {
    const DeclaredRelation relation = declaredRelation(jet);
    if (relation.name.empty() || !serverKeepsSpellings()) return;
    if (!relation.renamedTo.empty()) {
        server_->queryNative("SELECT jetrenamenames($1, $2)", {rt::Variant(serverFoldedName(relation.name)),
                                                               rt::Variant(serverFoldedName(relation.renamedTo))});
        return;
    }
    server_->queryNative(
        "SELECT jetdeclarenames($1, $2::text[], $3::text[], $4::boolean)",
        {rt::Variant(serverFoldedName(relation.name)), rt::Variant(serverTextArray(relation.columns.aliases)),
         rt::Variant(serverTextArray(relation.columns.names)),
         rt::Variant(std::string(relation.made ? "true" : "false"))});
}

rt::Variant PgBackend::scalar(std::string_view sql, const Params& params) {
    // Read as the file reads it: a yes/no column as a Boolean, a date column as a date.
    PgRows got = server_->query(sql, params);
    if (got.rows.empty() || got.names.empty()) return rt::Variant::null();
    const int type = serverColumnSet(sql, got)->declaredTypes[0];
    rt::Variant value = std::move(got.rows[0][0]);
    return type ? serverValueAs(std::move(value), type) : value;
}

std::string PgBackend::translateText(std::string_view jet) { return server_->translate(jet).sql; }

// A server's address never holds a password (PgConnection refuses one).
std::string PgBackend::connectionString() const { return "Driver=PostgreSQL;Server=" + path; }

// Other users change it at any time: read each time.
std::string PgBackend::defaultValue(std::string_view key) {
    return storedText(scalar("SELECT [Value] FROM engParameter WHERE [Key] = ?", {rt::Variant(key)}));
}

void PgBackend::registerParameterView(std::string_view name, std::string sql) {
    server_->registerParameterView(name, sql);
    DataLayer::Impl::registerParameterView(name, std::move(sql));
}

void PgBackend::schemaChanged() {
    tables_.clear();
    serverOrigins_.clear();
    serverViews_.clear();
    serverColumns_.clear();
    lastColumns_ = nullptr;
    if (spellingTable_ == 0) spellingTable_ = -1;  // an upgrade may have made it
    ++generation_;
}

// ---- Transactions ------------------------------------------------------------------------------

void PgBackend::beginTransaction() {
    server_->beginTransaction();
    depth = server_->transactionDepth();
}

void PgBackend::commitTransaction() {
    --depth;  // a failed COMMIT ends the transaction too
    server_->commitTransaction();
}

void PgBackend::rollbackTransaction() {
    --depth;
    server_->rollbackTransaction();
}

bool PgBackend::inTransaction() const noexcept { return server_->transactionDepth() > 0; }

// Serializable: cancelled by a conflict with another user's transaction, the unit runs once more
// from the start (see DataLayer::userAction).
void PgBackend::userAction(const std::function<void()>& nested, const std::function<void()>& unit,
                           const std::function<void()>& rolledBack) {
    if (inTransaction()) return nested();
    PgConnection& server = *server_;
    if (!userActionLock) {
        const rt::Variant name = server.scalar(
            "SELECT table_name FROM information_schema.tables WHERE table_schema = current_schema() AND "
            "LCase(table_name) = 'enguseractionlock'");
        userActionLock = name.isNull() ? std::string() : "\"" + name.toString() + "\"";
    }
    // The server's transaction is this data layer's outermost level while the unit runs.
    struct Level {
        int& depth;
        ~Level() { depth = 0; }
    } level{depth};
    int run = 0;
    server.serializable(
        [&] {
            // Inside a transaction opened with the server's own text the unit is part of it.
            if (server.transactionDepth() == 0) return nested();
            depth = 1;
            // Before anything is read (the transaction's snapshot is taken by its first query): a
            // first run shares the lock with the other users' actions; a second run waits until
            // they are done and keeps the others waiting until it is, so it meets no one again.
            if (!userActionLock->empty())
                server.execNative("LOCK TABLE " + *userActionLock +
                                  (++run == 1 ? " IN ROW SHARE MODE" : " IN EXCLUSIVE MODE"));
            unit();
        },
        [&] {
            depth = 0;
            if (rolledBack) rolledBack();
        });
}

// ---- Keys and write-back of recordsets ------------------------------------------------------------

void PgBackend::noteInsert(const TableInfo&, std::int64_t key) { lastInsert = key; }

// Plain: the server's connection translates the Jet text and numbers them.
std::string PgBackend::placeholder(std::size_t) const { return "?"; }

int PgBackend::write(const std::string& sql, const Params& values) { return server_->execute(sql, values); }

int PgBackend::write(TranslationEntry& statement, const std::vector<const rt::Variant*>& values) {
    return server_->execute(statement.tr.sql, values);
}

// The rows' text made from the one row's translation: translating the text of many rows anew
// would cost more than the statements it saves.
bool PgBackend::writeRows(TranslationEntry& oneRow, std::size_t rows, const std::vector<const rt::Variant*>& values) {
    return server_->executeRows(oneRow.tr.sql, rows, values).has_value();
}

// The unit's guard takes it back whole on a failure.
void PgBackend::beginWriteUnit() {
    server_->beginTransaction();
    server_->failureEndsLevel();
}

void PgBackend::commitWriteUnit() { server_->commitTransaction(); }

void PgBackend::rollbackWriteUnit() noexcept {
    try {
        server_->rollbackTransaction();
    } catch (...) {  // the link is gone: the server drops the transaction itself
    }
}

}  // namespace engine
