// Small helpers for the data layer tests: a fresh in-memory database with the statements a
// case needs, rows as text, the error a call raises, and a row read in place checked against
// the recordset cell it stands for.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "platform/engine/DataLayer.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/RowValues.h"
#include "runtime/DateTime.h"
#include "runtime/Error.h"

namespace dltest {

using Rows = std::vector<std::vector<std::string>>;

// Null as "NULL", Booleans as "True"/"False", dates as ISO text, numbers without ".0".
inline std::string text(const rt::Variant& v) {
    switch (v.type()) {
        case rt::VarType::Null:
            return "NULL";
        case rt::VarType::Empty:
            return "";
        case rt::VarType::Boolean:
            return v.boolValue() ? "True" : "False";
        case rt::VarType::Integer:
            return std::to_string(v.intValue());
        case rt::VarType::Long:
            return std::to_string(v.longValue());
        case rt::VarType::Double: {
            double d = v.doubleValue();
            if (d == std::trunc(d) && std::fabs(d) < 1e15) return std::to_string(static_cast<long long>(d));
            char buf[64];
            std::snprintf(buf, sizeof buf, "%.10g", d);
            return buf;
        }
        case rt::VarType::Date:
            return rt::isoDateTime(v.dateValue());
        case rt::VarType::String:
            return v.str();
        default:
            return "?";
    }
}

inline Rows rows(engine::Recordset& rs) {
    Rows out;
    if (!rs.isOpen()) return out;
    for (; !rs.eof(); rs.MoveNext()) {
        std::vector<std::string> row;
        for (int i = 0; i < rs.fieldCount(); ++i) row.push_back(text(rs.value(i)));
        out.push_back(std::move(row));
    }
    return out;
}

inline Rows rows(engine::DataLayer& db, const std::string& sql, const engine::Params& params = {}) {
    auto rs = db.GetRecordset(sql, params);
    if (!rs->isOpen()) throw std::runtime_error("statement failed: " + rs->failure() + "\n" + sql);
    return rows(*rs);
}

inline std::shared_ptr<engine::DataLayer> memoryDb(const std::vector<std::string>& setup = {}) {
    auto db = engine::DataLayer::open(":memory:");
    for (const std::string& s : setup)
        if (sqlite3_exec(db->nativeHandle(), s.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
            throw std::runtime_error("fixture failed: " + s + ": " + sqlite3_errmsg(db->nativeHandle()));
    return db;
}

// The error number a call raises, 0 when it raises nothing.
inline std::int32_t errorOf(const std::function<void()>& f, std::string* description = nullptr) {
    try {
        f();
    } catch (const rt::Error& e) {
        if (description) *description = e.description();
        return e.number();
    }
    return 0;
}

// Value `i` of a row read in place against the recordset's cell over the same statement: the
// same value of the same type, and each typed read answering Value only for its own kind (then
// with the cell's value), anything else leaving the place as it was.
inline void expectReadAsCell(const engine::RowValues& row, int i, const rt::Variant& cell) {
    using Found = engine::RowValues::Found;
    const rt::Variant read = row.value(i);
    EXPECT_EQ(read.type(), cell.type());
    EXPECT_TRUE(read.same(cell)) << text(read) << " against " << text(cell);
    std::int32_t whole = 777;
    const Found w = row.wholeNumber(i, whole);
    EXPECT_EQ(w, cell.isNull() ? Found::Null : cell.type() == rt::VarType::Long ? Found::Value : Found::Other);
    EXPECT_EQ(whole, w == Found::Value ? cell.longValue() : 777);
    double number = 777;
    const Found d = row.number(i, number);
    const bool numeric = cell.type() == rt::VarType::Long || cell.type() == rt::VarType::Double;
    EXPECT_EQ(d, cell.isNull() ? Found::Null : numeric ? Found::Value : Found::Other);
    EXPECT_EQ(number, d == Found::Value ? cell.toDouble() : 777);
    std::string_view textRead = "untouched";
    const Found t = row.text(i, textRead);
    EXPECT_EQ(t, cell.isNull() ? Found::Null : cell.isString() ? Found::Value : Found::Other);
    EXPECT_EQ(std::string(textRead), t == Found::Value ? cell.str() : "untouched");
    bool flag = false;
    const Found f = row.flag(i, flag);
    EXPECT_EQ(f, cell.isNull() ? Found::Null : cell.type() == rt::VarType::Boolean ? Found::Value : Found::Other);
    EXPECT_EQ(flag, f == Found::Value && cell.boolValue());
}

// Every row forEachRow hands over for `sql` against a read recordset over the same statement:
// the same columns by name and place, each value as expectReadAsCell checks it, a place beyond
// the row refused. Gives the number of rows handed over.
inline int expectRowsReadAsRecordset(engine::DataLayer& db, const std::string& sql) {
    auto rs = db.GetRecordset(sql);
    EXPECT_TRUE(rs->isOpen()) << rs->failure();
    if (!rs->isOpen()) return 0;
    int rows = 0;
    db.forEachRow(sql, {}, [&](const engine::RowValues& row) {
        ASSERT_FALSE(rs->eof());
        ASSERT_EQ(row.fieldCount(), rs->fieldCount());
        EXPECT_EQ(row.columnList(), rs->columnList());
        for (int i = 0; i < row.fieldCount(); ++i) {
            SCOPED_TRACE("row " + std::to_string(rows + 1) + ", " + rs->fieldName(i));
            EXPECT_EQ(row.fieldName(i), rs->fieldName(i));
            EXPECT_EQ(row.fieldIndex(rs->fieldName(i)), i);
            expectReadAsCell(row, i, rs->value(i));
        }
        EXPECT_EQ(errorOf([&] { row.value(row.fieldCount()); }), engine::ItemNotFound);
        ++rows;
        rs->MoveNext();
    });
    EXPECT_TRUE(rs->eof());
    db.Dispose(rs);
    return rows;
}

}  // namespace dltest
