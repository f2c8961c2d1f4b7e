/*
 * Carries one record's extra fields between its table row and the panel. Loading creates a missing
 * table and turns the row into a fresh value list; saving does not create the table and needs it
 * in place. A save first opens the record's row to learn the column names, their types and whether
 * the row exists, converts the inputs, and only after closing that recordset issues a single
 * UPDATE or INSERT.
 */
#include "panels/ExtraFieldValues.h"

#include <unordered_map>

#include "panels/ExtraFieldRules.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Lookups.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/clsValor.h"
#include "platform/engine/clsValores.h"
#include "runtime/Convert.h"
#include "runtime/Error.h"
#include "runtime/Format.h"
#include "runtime/Text.h"

namespace panels {

namespace {

constexpr const char* kExtraKeyColumn = "IDExtra";

// The value as its column stores it: numbers and yes/no take only numbers, dates only dates.
rt::Variant extraColumnValue(const rt::Variant& v, int fieldType, const std::string& column) {
    // Null and Empty skip the type checks, so a cleared input stores Null whatever the column's
    // type.
    if (v.isNull() || v.isEmpty()) return rt::Variant::null();
    auto refuse = [&] { rt::raise(rt::err::TypeMismatch, "El valor de " + column + " no es válido: " + rt::CStr(v)); };
    switch (static_cast<engine::FieldType>(fieldType)) {
        case engine::FieldType::Integer:
        case engine::FieldType::Double:
        case engine::FieldType::Boolean: {
            // Only text needs parsing: "12" for a Double column is bound as the number 12, while
            // text that does not parse raises and stops the save.
            if (!v.isString()) return v;
            double number = 0;
            if (!rt::parseNumber(rt::Trim(v.str()), number)) refuse();
            return rt::Variant(number);
        }
        case engine::FieldType::Date:
            if (!rt::IsDate(v)) refuse();
            // Dates are bound as text, year first and "nn" for the minutes: 5 March 2024 14:07
            // becomes "2024-03-05 14:07:00".
            return rt::Variant(rt::Format(rt::CVDate(v), "yyyy-mm-dd hh:nn:ss"));
        case engine::FieldType::Text:
            break;
    }
    return v;
}

}  // namespace

std::string extraFieldsTable(std::string_view parameter) {
    std::string name = rt::Trim(parameter);
    if (name == "0") name.clear();
    return name;
}

std::string quoteExtraName(std::string_view name) {
    if (name.empty()) rt::raise(rt::err::InvalidProcedureCall, "Falta el nombre de la tabla o del campo.");
    // The closing quote must not occur inside the name, so "a]b" cannot go in brackets and is
    // wrapped in backticks instead.
    if (name.find(']') == std::string_view::npos) return "[" + std::string(name) + "]";
    if (name.find('`') == std::string_view::npos) return "`" + std::string(name) + "`";
    rt::raise(rt::err::InvalidProcedureCall, "El nombre '" + std::string(name) + "' no es válido.");
}

void loadExtraValues(engine::DataLayer& db, const std::string& table, std::int32_t recordID,
                     std::shared_ptr<engine::clsValores>& values) {
    const std::string quoted = quoteExtraName(table);
    if (!engine::TableExists(db, table)) db.Execute("CREATE TABLE " + quoted + " ([IDExtra] int NOT NULL)");
    // Replacing the list before the query keeps the previous record's values from surviving a
    // failed read.
    values = std::make_shared<engine::clsValores>();
    engine::RecordsetRef rs =
        db.GetRecordset("SELECT * FROM " + quoted + " WHERE [IDExtra]=?", {rt::Variant(recordID)});
    try {
        engine::requireOpen(db, rs);
        if (!rs->eof()) {
            for (int i = 0; i < rs->fieldCount(); ++i) {
                const std::string& name = rs->fieldName(i);
                if (name == kExtraKeyColumn) continue;
                const bool yesNo = rs->fieldType(i) == static_cast<int>(engine::FieldType::Boolean);
                values->Add(name)->Valor = extraFieldLoadedValue(rs->value(i), yesNo);
            }
        }
    } catch (...) {
        db.Dispose(rs);
        throw;
    }
    db.Dispose(rs);
}

std::vector<std::string> saveExtraValues(engine::DataLayer& db, const std::string& table, std::int32_t recordID,
                                         const std::vector<ExtraValueWrite>& controls) {
    const std::string quoted = quoteExtraName(table);
    engine::RecordsetRef rs =
        db.GetRecordset("SELECT * FROM " + quoted + " WHERE [IDExtra]=?", {rt::Variant(recordID)});
    std::vector<std::string> missing;
    std::vector<std::string> columns;  // in the order first written
    std::unordered_map<std::string, rt::Variant> values;
    bool rowExists = false;
    try {
        engine::requireOpen(db, rs);
        rowExists = !rs->eof();
        for (const ExtraValueWrite& c : controls) {
            const int i = rs->fieldIndex(c.tag);
            // The tag is looked up before the input flag is tested, so a control that is not an
            // input is reported too.
            if (i < 0) {
                missing.push_back("No existe el campo '" + c.tag + "' en la tabla '" + table + "'");
                continue;
            }
            const std::string& column = rs->fieldName(i);
            // The statement itself writes the key column from recordID; taking it here as well
            // would name it twice.
            if (!c.input || rt::iequals(column, kExtraKeyColumn)) continue;
            const std::string folded = rt::foldCase(column);
            // When two controls resolve to one column, it is listed once and the later value wins.
            if (!values.count(folded)) columns.push_back(column);
            values[folded] = extraColumnValue(c.value, rs->fieldType(i), column);
        }
    } catch (...) {
        db.Dispose(rs);
        throw;
    }
    db.Dispose(rs);

    engine::Params params;
    std::string sql;
    if (rowExists) {
        sql = "UPDATE " + quoted + " SET ";
        for (const std::string& column : columns) {
            sql += quoteExtraName(column) + "=?, ";
            params.push_back(values[rt::foldCase(column)]);
        }
        // Ending on the key absorbs the trailing comma and keeps SET valid when there are no
        // inputs. Columns A and B give "[A]=?, [B]=?, [IDExtra]=?" with the parameters A, B, id,
        // id.
        sql += "[IDExtra]=? WHERE [IDExtra]=?";
        params.emplace_back(recordID);
        params.emplace_back(recordID);
    } else {
        sql = "INSERT INTO " + quoted + " ([IDExtra]";
        // Names, marks and params must grow in step, since each mark is bound by position.
        std::string marks = "?";
        params.emplace_back(recordID);
        for (const std::string& column : columns) {
            sql += ", " + quoteExtraName(column);
            marks += ", ?";
            params.push_back(values[rt::foldCase(column)]);
        }
        sql += ") VALUES (" + marks + ")";
    }
    db.Execute(sql, params);
    return missing;
}

}  // namespace panels
