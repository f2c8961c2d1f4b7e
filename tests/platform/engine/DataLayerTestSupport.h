// Small helpers for the data layer tests: a fresh in-memory database with the statements a
// case needs, rows as text, and the error a call raises.
#pragma once

#include <cmath>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <sqlite3.h>

#include "platform/engine/DataLayer.h"
#include "platform/engine/Recordset.h"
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

}  // namespace dltest
