#include "SqlCommand.h"

#include <cctype>
#include <filesystem>
#include <ostream>

#include "platform/engine/DataLayer.h"
#include "platform/engine/Recordset.h"
#include "runtime/Convert.h"
#include "runtime/Error.h"
#include "runtime/Text.h"

namespace {

// The first word of a statement, past blanks, comments and opening parentheses.
std::string firstWord(const std::string& sql) {
    std::size_t i = 0;
    while (i < sql.size()) {
        const char c = sql[i];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '(') {
            ++i;
        } else if (sql.compare(i, 2, "--") == 0) {
            i = sql.find('\n', i);
            if (i == std::string::npos) return {};
        } else if (sql.compare(i, 2, "/*") == 0) {
            i = sql.find("*/", i + 2);
            if (i == std::string::npos) return {};
            i += 2;
        } else {
            break;
        }
    }
    std::size_t end = i;
    while (end < sql.size() && (std::isalpha(static_cast<unsigned char>(sql[end])) != 0)) ++end;
    return sql.substr(i, end - i);
}

bool returnsRows(const std::string& sql) {
    const std::string word = firstWord(sql);
    for (const char* w : {"SELECT", "WITH", "PRAGMA", "VALUES", "EXPLAIN", "TRANSFORM"})
        if (rt::iequals(word, w)) return true;
    return false;
}

std::string fieldText(const rt::Variant& v) {
    if (v.isNull() || v.isEmpty()) return {};
    if (v.type() == rt::VarType::Boolean) return v.boolValue() ? "-1" : "0";
    return rt::CStr(v);
}

}  // namespace

int runSqlCommand(const std::string& databasePath, const std::string& statement, std::ostream& out,
                  std::ostream& err) {
    if (databasePath.empty()) {
        err << "Falta la base de datos: suite --database ARCHIVO sql \"SENTENCIA\"\n";
        return 2;
    }
    std::error_code ec;
    if (!std::filesystem::is_regular_file(databasePath, ec)) {
        err << "No existe la base de datos: " << databasePath << "\n";
        return 1;
    }
    try {
        auto db = engine::DataLayer::open(databasePath);
        if (!returnsRows(statement)) {
            db->ExecuteNonQuery(statement);
            return 0;
        }
        engine::RecordsetRef rs = db->GetRecordset(statement);
        if (!rs->isOpen()) {
            err << rs->failure() << "\n";
            db->Dispose(rs);
            return 1;
        }
        const int columns = rs->fieldCount();
        for (int c = 0; c < columns; ++c) out << (c ? "\t" : "") << rs->fieldName(c);
        out << "\n";
        for (; !rs->eof(); rs->MoveNext()) {
            for (int c = 0; c < columns; ++c) out << (c ? "\t" : "") << fieldText(rs->value(c));
            out << "\n";
        }
        db->Dispose(rs);
        return 0;
    } catch (const rt::Error& e) {
        err << e.description() << "\n";
    } catch (const std::exception& e) {
        err << e.what() << "\n";
    }
    return 1;
}
