// Reading the same query on a file database and on a server database as the data layer reads it,
// to compare the two: every value as text, numbers (and text holding just a number) written the
// same way, rows sorted when the query has no order of its own.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/DataLayer.h"
#include "platform/engine/Recordset.h"
#include "runtime/Convert.h"
#include "runtime/DateTime.h"

namespace servercmp {

struct Rows {
    std::vector<std::string> columns;  // the fields' names
    std::vector<std::string> rows;     // each row's values joined with " | "
    std::string failure;               // the database's message when the query could not run
};

// Text replaced in every value before comparing (a folder that differs between the two).
using Replacements = std::vector<std::pair<std::string, std::string>>;

inline std::string numberText(double d) {
    if (std::fabs(d) < 5e-7) d = 0;
    char text[64];
    std::snprintf(text, sizeof text, "%.6f", d);
    std::string s = text;
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    return s;
}

inline std::string cellText(const rt::Variant& v, const Replacements& replacements) {
    if (v.isNull() || v.isEmpty()) return "Null";
    // A file database types its date columns; the server gives the stored text.
    if (v.type() == rt::VarType::Date) return rt::isoDateTime(v.dateValue());
    if (v.isString()) {
        std::string s = v.str();
        double d = 0;
        if (!s.empty() && rt::parseNumber(s, d) && s.find_first_of(" :/") == std::string::npos) return numberText(d);
        for (const auto& [from, to] : replacements)
            for (std::size_t at = s.find(from); !from.empty() && at != std::string::npos; at = s.find(from, at))
                s.replace(at, from.size(), to);
        return s;
    }
    return numberText(v.toDouble());
}

inline Rows read(engine::DataLayer& db, const std::string& sql, const Replacements& replacements = {},
                 bool sorted = true) {
    Rows out;
    engine::RecordsetRef rs = db.GetRecordset(sql);
    if (!rs || !rs->isOpen()) {
        out.failure = rs ? rs->failure() : std::string("no recordset");
        db.Dispose(rs);
        return out;
    }
    for (int i = 0; i < rs->fieldCount(); ++i) out.columns.push_back(rs->fieldName(i));
    for (; !rs->eof(); rs->MoveNext()) {
        std::string row;
        for (int i = 0; i < rs->fieldCount(); ++i) row += (i ? " | " : "") + cellText(rs->value(i), replacements);
        out.rows.push_back(std::move(row));
    }
    db.Dispose(rs);
    if (sorted) std::sort(out.rows.begin(), out.rows.end());
    return out;
}

}  // namespace servercmp
