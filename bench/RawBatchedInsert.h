// A raw client that writes new rows as the line list's save does: several rows to an INSERT
// (up to 64 a statement, the rest in statements of fewer), each statement's text made and
// prepared the first time a pass needs it and kept for the passes after (a client's first save
// pays for them, as the suite's does), and statements prepared by their text on first use.
#pragma once

#include <sqlite3.h>

#include <algorithm>
#include <bit>
#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "runtime/Variant.h"

namespace bench {

// Rows of one INSERT at most, as the suite writes them.
constexpr std::size_t kRawRowsAStatement = 64;

// The rows of the next statement when `left` rows remain: as many as a statement takes, the
// rest by the largest power of two that fits (1,000 rows: 15 of 64, then 32 and 8).
inline std::size_t rawRowsOfNextStatement(std::size_t left) {
    return std::bit_floor(std::min(kRawRowsAStatement, left));
}

// Binds a value as the data layer binds it (a flag as -1 or 0).
inline void bindVariant(sqlite3_stmt* st, int at, const rt::Variant& v) {
    switch (v.type()) {
        case rt::VarType::Integer:
            sqlite3_bind_int(st, at, v.intValue());
            break;
        case rt::VarType::Long:
            sqlite3_bind_int(st, at, v.longValue());
            break;
        case rt::VarType::Double:
            sqlite3_bind_double(st, at, v.doubleValue());
            break;
        case rt::VarType::Boolean:
            sqlite3_bind_int(st, at, v.boolValue() ? -1 : 0);
            break;
        case rt::VarType::String:
            sqlite3_bind_text(st, at, v.str().c_str(), static_cast<int>(v.str().size()), SQLITE_STATIC);
            break;
        default:
            sqlite3_bind_null(st, at);
            break;
    }
}

// Statements prepared by their text when first run, kept until the client goes.
class RawStatements {
public:
    explicit RawStatements(sqlite3* h) : h_(h) {}
    ~RawStatements() {
        for (auto& [text, st] : byText_) sqlite3_finalize(st);
    }
    RawStatements(const RawStatements&) = delete;
    RawStatements& operator=(const RawStatements&) = delete;

    sqlite3_stmt* get(const char* text) {
        auto it = byText_.find(text);
        if (it != byText_.end()) {
            sqlite3_reset(it->second);
            return it->second;
        }
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v3(h_, text, -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr);
        byText_.emplace(text, st);
        return st;
    }
    // Runs a statement of no result with one whole-number value.
    bool run(const char* text, sqlite3_int64 value) {
        sqlite3_stmt* st = get(text);
        sqlite3_bind_int64(st, 1, value);
        return sqlite3_step(st) == SQLITE_DONE;
    }
    sqlite3* handle() const { return h_; }

private:
    sqlite3* h_;
    std::map<std::string, sqlite3_stmt*, std::less<>> byText_;
};

// The document's version held while its lines are written and moved once after, as the suite
// does, by statements prepared on first use.
inline void rawHoldVersion(RawStatements& st, sqlite3_int64 document) {
    st.run("INSERT INTO docDocumentVersionHold (DocumentID, Written) VALUES (?, 0)", document);
}
inline void rawReleaseVersion(RawStatements& st, sqlite3_int64 document) {
    st.run(
        "UPDATE docDocument SET RowVersion = RowVersion + 1 WHERE DocumentID = ?1 AND DocumentID IN "
        "(SELECT DocumentID FROM docDocumentVersionHold WHERE Written <> 0)",
        document);
    st.run("DELETE FROM docDocumentVersionHold WHERE DocumentID = ?", document);
}

// The texts of the statements `work` makes the suite run on the connection `h` (each once, in
// the order first run), seen outside any count: the raw side then runs the same.
template <class Work>
std::vector<std::string> statementsTheSuiteRuns(sqlite3* h, Work&& work) {
    std::vector<std::string> seen;
    sqlite3_trace_v2(
        h, SQLITE_TRACE_STMT,
        [](unsigned, void* context, void*, void* x) {
            auto& texts = *static_cast<std::vector<std::string>*>(context);
            const char* sql = static_cast<const char*>(x);
            // Trigger programs are told as "-- " comments; only the statements run are kept.
            if (sql[0] != '-' && std::find(texts.begin(), texts.end(), sql) == texts.end()) texts.emplace_back(sql);
            return 0;
        },
        &seen);
    work();
    sqlite3_trace_v2(h, 0, nullptr, nullptr);
    return seen;
}

// The first of `texts` that starts with `start` and holds `part`; "" when none.
inline std::string firstStatement(const std::vector<std::string>& texts, const std::string& start,
                                  const std::string& part) {
    for (const std::string& t : texts)
        if (t.rfind(start, 0) == 0 && t.find(part) != std::string::npos) return t;
    return {};
}

// The columns an INSERT's text names, but `leaveOut`, unquoted.
inline std::vector<std::string> insertColumns(const std::string& insert, const std::string& leaveOut) {
    std::vector<std::string> columns;
    const std::size_t open = insert.find('(');
    const std::size_t close = insert.find(')', open);
    if (open == std::string::npos || close == std::string::npos) return columns;
    std::string name;
    auto take = [&] {
        if (!name.empty() && name != leaveOut) columns.push_back(name);
        name.clear();
    };
    for (std::size_t i = open + 1; i < close; ++i) {
        const char c = insert[i];
        if (c == ',')
            take();
        else if (c != ' ' && c != '"' && c != '[' && c != ']' && c != '`')
            name += c;
    }
    take();
    return columns;
}

// INSERTs of many rows into one table's columns.
class RawBatchedInsert {
public:
    RawBatchedInsert(sqlite3* h, std::string table, std::vector<std::string> columns)
        : h_(h), table_(std::move(table)), columns_(std::move(columns)) {}
    ~RawBatchedInsert() {
        for (auto& [rows, st] : byRows_) sqlite3_finalize(st);
    }
    RawBatchedInsert(const RawBatchedInsert&) = delete;
    RawBatchedInsert& operator=(const RawBatchedInsert&) = delete;

    std::size_t width() const { return columns_.size(); }

    // Writes `rows` rows; bind(statement, row, first) binds row `row`'s values from position
    // `first` on (width() of them). False when a statement fails.
    template <class Bind>
    bool write(std::size_t rows, Bind&& bind) {
        for (std::size_t at = 0; at < rows;) {
            const std::size_t count = rawRowsOfNextStatement(rows - at);
            sqlite3_stmt* st = statementOf(count);
            for (std::size_t k = 0; k < count; ++k) bind(st, at + k, static_cast<int>(k * width()) + 1);
            if (sqlite3_step(st) != SQLITE_DONE) return false;
            sqlite3_reset(st);
            at += count;
        }
        return true;
    }

private:
    // The statement of `rows` rows, its text made and prepared when first needed.
    sqlite3_stmt* statementOf(std::size_t rows) {
        auto it = byRows_.find(rows);
        if (it != byRows_.end()) return it->second;
        std::string sql = "INSERT INTO " + table_ + " (";
        for (std::size_t i = 0; i < columns_.size(); ++i) {
            if (i) sql += ", ";
            sql += columns_[i];
        }
        sql += ") VALUES ";
        std::string row = "(";
        for (std::size_t i = 0; i < columns_.size(); ++i) row += i ? ", ?" : "?";
        row += ')';
        sql.reserve(sql.size() + rows * (row.size() + 2));
        for (std::size_t r = 0; r < rows; ++r) {
            if (r) sql += ", ";
            sql += row;
        }
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v3(h_, sql.c_str(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &st, nullptr);
        byRows_.emplace(rows, st);
        return st;
    }

    sqlite3* h_;
    std::string table_;
    std::vector<std::string> columns_;
    std::map<std::size_t, sqlite3_stmt*> byRows_;
};

}  // namespace bench
