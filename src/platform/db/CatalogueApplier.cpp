/*
 * Applies textual catalogue statements to a fixed set of ribbon and parameter tables: each one
 * finds a row by its condition, inserts it if absent, or refreshes its descriptive columns. The
 * work has two passes. First parse() reads every statement and its columns and variables are
 * checked against the database, so a malformed one stops the run before anything is written. Then
 * the statements run in order inside one transaction, and a statement may bind its row's key to a
 * variable that later statements use. Order therefore matters: a parent row must come before the
 * rows that refer to it.
 */
#include "platform/db/CatalogueApplier.h"

#include <array>
#include <cmath>
#include <map>
#include <optional>
#include <set>

#include "platform/db/SqlExec.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/LibPq.h"
#include "platform/engine/PgConnection.h"
#include "platform/engine/Recordset.h"
#include "runtime/Convert.h"
#include "runtime/Error.h"
#include "runtime/Text.h"

namespace platform::db {

DOCUMENTS_USE_LIBPQ

using engine::FieldType;
using engine::Params;
using engine::RecordsetRef;

namespace {

struct CatalogueTable {
    std::string_view name;
    std::string_view key;
};

// The tables a statement may name, each with its key column. parse() refuses any other table, and
// the spelling here is the one that goes into the SQL. The array size must be kept in step with
// the entries.
constexpr std::array<CatalogueTable, 6> kTables = {{
    {"engRibbonControl", "ControlID"},
    {"engRibbonTab", "RibbonTabID"},
    {"engRibbonGroup", "RibbonGroupID"},
    {"engRibbonMenu", "RibbonMenuID"},
    {"engRibbonMenuItem", "RibbonMenuItemID"},
    {"engModuleParameter", "ModuleParameterID"},
}};

// The descriptive columns refreshed on a row that already exists. Anything else an
// administrator may have changed (orders, flags, a parameter's Value) is left alone.
constexpr std::array<std::string_view, 7> kRefreshedColumns = {
    "ControlCaption", "IconFile", "ControlDescription", "TabCaption", "GroupCaption", "Section", "ParameterCaption"};

// Used twice in ApplyCatalogue(), for the columns to select and for those to compare. Both must
// agree, because the comparison reads the selected columns by name.
bool isRefreshed(std::string_view column) {
    for (std::string_view c : kRefreshedColumns)
        if (rt::iequals(c, column)) return true;
    return false;
}

// Only space and tab separate words. A line break is not a blank, so one inside the head of a
// statement is refused.
bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

bool isIdentStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool isIdentChar(char c) { return isIdentStart(c) || (c >= '0' && c <= '9'); }

// ASCII letters, digits and underscore, not starting with a digit. Column names from a statement
// must pass this form before they are looked up.
bool isIdentifier(std::string_view s) {
    if (s.empty() || !isIdentStart(s.front())) return false;
    for (char c : s)
        if (!isIdentChar(c)) return false;
    return true;
}

// "{Name}" -> Name; empty when s is not exactly a placeholder.
std::string_view placeholderName(std::string_view s) {
    // The shortest placeholder is three characters, such as "{A}". Something like "{1}" is not an
    // identifier and gives empty, so as an item's value it stays plain text, while as an item's
    // name parse() refuses it.
    if (s.size() < 3 || s.front() != '{' || s.back() != '}') return {};
    std::string_view name = s.substr(1, s.size() - 2);
    return isIdentifier(name) ? name : std::string_view{};
}

// Raises the error and does not return, so the callers go on without an else. Position 0 means a
// statement parsed on its own, and the message then leaves the position out.
[[noreturn]] void refuse(std::string_view statement, int position, const std::string& why) {
    std::string msg = "Sentencia del catálogo rechazada";
    if (position > 0) msg += " (posición " + std::to_string(position) + ")";
    msg += ": " + why + ": " + std::string(statement);
    rt::raise(CatalogueStatementError, msg, "CatalogueApplier");
}

// A small scanner over the head of a statement.
class Scanner {
public:
    explicit Scanner(std::string_view s) : s_(s) {}
    void skipBlanks() {
        while (p_ < s_.size() && isBlank(s_[p_])) ++p_;
    }
    bool atEnd() const { return p_ >= s_.size(); }
    // Gives a null character at the end, so callers can compare the next character without testing
    // atEnd() first.
    char peek() const { return atEnd() ? '\0' : s_[p_]; }
    // Returns empty and does not move when no identifier starts here; callers test for that to
    // report the error.
    std::string_view identifier() {
        const std::size_t start = p_;
        if (!atEnd() && isIdentStart(s_[p_]))
            while (p_ < s_.size() && isIdentChar(s_[p_])) ++p_;
        return s_.substr(start, p_ - start);
    }
    // A keyword (case ignored) that is followed by a blank or the end.
    bool keyword(std::string_view word) {
        // A failed match leaves the position unchanged. Requiring a blank or the end after the
        // word keeps "ANDY" from being read as "AND".
        if (s_.size() - p_ < word.size() || !rt::iequals(s_.substr(p_, word.size()), word)) return false;
        const std::size_t after = p_ + word.size();
        if (after < s_.size() && !isBlank(s_[after])) return false;
        p_ = after;
        return true;
    }
    // Matches exact case, unlike keyword(), so "Table" must be written with that capital. It moves
    // on only when the whole text matches.
    bool literal(std::string_view text) {
        if (s_.substr(p_, text.size()) != text) return false;
        p_ += text.size();
        return true;
    }
    std::size_t pos() const { return p_; }
    // Must not be called at the end: the position would pass the text, and the size subtraction in
    // keyword() would wrap around. The callers move on only after seeing a character.
    void advance() { ++p_; }

private:
    std::string_view s_;
    std::size_t p_ = 0;
};

// Splits a statement into table, condition and items without touching the database.
// "Table=engRibbonTab WHERE RibbonTabID<>0 AND TabCaption='Ventas', {Tab}=RibbonTabID, Section=A"
// gives two comparisons, the bind variable Tab and one item, Section with the text A. Whatever
// does not fit the grammar ends in refuse().
CatalogueStatement parse(std::string_view text, int position) {
    CatalogueStatement st;
    // The first comma ends the condition, even between quotes, so a text value in the condition
    // cannot contain one.
    const std::size_t comma = text.find(',');
    if (comma == std::string_view::npos) refuse(text, position, "no tiene elementos después de la condición");
    const std::string_view head = text.substr(0, comma);

    Scanner sc(head);
    sc.skipBlanks();
    if (!sc.literal("Table")) refuse(text, position, "no empieza con \"Table=\"");
    sc.skipBlanks();
    if (!sc.literal("=")) refuse(text, position, "no empieza con \"Table=\"");
    sc.skipBlanks();
    const std::string_view table = sc.identifier();
    if (CatalogueKeyColumn(table).empty())
        refuse(text, position, "la tabla \"" + std::string(table) + "\" no es del catálogo");
    // Stores the table as kTables spells it, whatever case the statement uses. The column cache is
    // keyed by this spelling.
    for (const CatalogueTable& t : kTables)
        if (rt::iequals(t.name, table)) st.table = std::string(t.name);
    if (!isBlank(sc.peek())) refuse(text, position, "falta WHERE después de la tabla");
    sc.skipBlanks();
    if (!sc.keyword("WHERE")) refuse(text, position, "falta WHERE después de la tabla");

    // Condition: comparisons joined by AND.
    for (;;) {
        sc.skipBlanks();
        CatalogueComparison cmp;
        cmp.column = std::string(sc.identifier());
        if (cmp.column.empty()) refuse(text, position, "la condición no es una comparación de columnas");
        sc.skipBlanks();
        // "<>" is tried before "="; the flag it sets later decides both the SQL operator and
        // whether the column can supply a value for a new row.
        if (sc.literal("<>"))
            cmp.notEqual = true;
        else if (!sc.literal("="))
            refuse(text, position, "la condición de \"" + cmp.column + "\" no usa = ni <>");
        sc.skipBlanks();
        const char c = sc.peek();
        if (c == '\'') {
            sc.advance();
            std::string value;
            bool closed = false;
            while (!sc.atEnd()) {
                const char ch = sc.peek();
                sc.advance();
                if (ch == '\'') {
                    // Two quotes in a row stand for one quote inside the text: 'a''b' gives a'b. A
                    // single quote closes the value.
                    if (sc.peek() == '\'') {
                        value += '\'';
                        sc.advance();
                        continue;
                    }
                    closed = true;
                    break;
                }
                value += ch;
            }
            if (!closed) refuse(text, position, "texto sin cerrar en la condición");
            cmp.value = {CatalogueValue::Kind::Text, std::move(value)};
        } else if (c == '{') {
            sc.advance();
            const std::string_view name = sc.identifier();
            if (name.empty() || !sc.literal("}")) refuse(text, position, "variable mal escrita en la condición");
            cmp.value = {CatalogueValue::Kind::Variable, std::string(name)};
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            const std::size_t start = sc.pos();
            if (c == '-') sc.advance();
            // Counts digits on both sides of the point, so "-12.5" has three and "5." has one,
            // while "-" or "-." has none and is refused.
            std::size_t digits = 0;
            while (sc.peek() >= '0' && sc.peek() <= '9') sc.advance(), ++digits;
            if (sc.peek() == '.') {
                sc.advance();
                while (sc.peek() >= '0' && sc.peek() <= '9') sc.advance(), ++digits;
            }
            if (digits == 0) refuse(text, position, "número mal escrito en la condición");
            cmp.value = {CatalogueValue::Kind::Number, std::string(head.substr(start, sc.pos() - start))};
        } else {
            refuse(text, position, "valor no válido en la condición de \"" + cmp.column + "\"");
        }
        st.condition.push_back(std::move(cmp));
        // Remembered before the blanks are skipped, because AND needs a blank in front of it: "1
        // AND" passes, "1AND" does not.
        const bool blank = isBlank(sc.peek());
        sc.skipBlanks();
        if (sc.atEnd()) break;
        if (!blank || !sc.keyword("AND"))
            refuse(text, position, "la condición sólo admite comparaciones unidas por AND");
    }

    // Items.
    std::set<std::string> seen;
    const std::string_view key = CatalogueKeyColumn(st.table);
    // Items are split at every comma, and quotes have no meaning here: a value cannot hold a
    // comma, and quotes written around it stay part of it. A trailing comma leaves an empty last
    // item, which is refused.
    std::size_t start = comma + 1;
    for (int index = 0;; ++index) {
        const std::size_t next = text.find(',', start);
        const std::string_view raw =
            text.substr(start, next == std::string_view::npos ? text.size() - start : next - start);
        const std::string_view item = trim(raw);
        if (item.empty()) refuse(text, position, "elemento vacío");
        // Only the first "=" separates name from value, so "Section=a=b" gives the value "a=b".
        // Nothing after the "=" gives empty text, which resolve() turns into Null.
        const std::size_t eq = item.find('=');
        if (eq == std::string_view::npos)
            refuse(text, position, "el elemento \"" + std::string(item) + "\" no tiene =");
        const std::string_view name = trim(item.substr(0, eq));
        const std::string_view value = trim(item.substr(eq + 1));
        if (!name.empty() && name.front() == '{') {
            const std::string_view var = placeholderName(name);
            if (var.empty()) refuse(text, position, "variable mal escrita: " + std::string(name));
            // The binding must be the first item and must name the table's key column, so a
            // statement binds at most one variable. ProductID and ModuleID are supplied by the
            // caller and cannot be rebound.
            if (index != 0) refuse(text, position, "la variable {" + std::string(var) + "} no es el primer elemento");
            if (!rt::iequals(value, key))
                refuse(text, position, "la variable {" + std::string(var) + "} no toma la llave " + std::string(key));
            if (rt::iequals(var, "ProductID") || rt::iequals(var, "ModuleID"))
                refuse(text, position, "{" + std::string(var) + "} no se puede asignar");
            st.bindVariable = std::string(var);
        } else {
            if (!isIdentifier(name))
                refuse(text, position, "nombre de columna no válido: \"" + std::string(name) + "\"");
            // Compared without case, so "Section" and "section" count as the same column; an
            // INSERT that lists a column twice would fail.
            if (!seen.insert(rt::foldCase(name)).second)
                refuse(text, position, "la columna " + std::string(name) + " aparece dos veces");
            CatalogueItem it;
            it.column = std::string(name);
            const std::string_view var = placeholderName(value);
            if (!var.empty())
                it.value = {CatalogueValue::Kind::Variable, std::string(var)};
            else
                it.value = {CatalogueValue::Kind::Text, std::string(value)};
            st.items.push_back(std::move(it));
        }
        if (next == std::string_view::npos) break;
        start = next + 1;
    }
    // A binding alone is not enough. ApplyCatalogue() relies on there being at least one item when
    // it builds the INSERT.
    if (st.items.empty()) refuse(text, position, "no asigna ninguna columna");
    return st;
}

// Columns of one table as the database declares them: folded name -> (name, type code).
struct TableColumns {
    std::map<std::string, std::pair<std::string, int>> byName;
};

// A server table's columns as its catalogue declares them (an empty result types nothing there).
TableColumns serverColumnsOf(engine::PgConnection& server, const std::string& table) {
    // The name is folded before quoting because quote_ident keeps case. The string must stay alive
    // during the call, since the parameter array only points into it.
    const std::string folded = rt::foldCase(table);
    const char* values[] = {folded.c_str()};
    PGresult* res =
        PQexecParams(server.nativeHandle(),
                     "SELECT a.attname, format_type(a.atttypid, NULL) FROM pg_attribute a "
                     "WHERE a.attrelid = to_regclass(quote_ident($1)) AND a.attnum > 0 AND NOT a.attisdropped "
                     "ORDER BY a.attnum",
                     1, nullptr, values, nullptr, nullptr, 0);
    TableColumns cols;
    // A failed query leaves the map empty, just as an unknown table does, and columnsOf() refuses
    // the statement in both cases.
    if (PQresultStatus(res) == PGRES_TUPLES_OK) {
        for (int r = 0; r < PQntuples(res); ++r) {
            // Copied into strings because libpq's pointers are valid only until PQclear.
            const std::string name = PQgetvalue(res, r, 0);
            const std::string type = PQgetvalue(res, r, 1);
            // A server type not listed below counts as text, so its values are passed as written,
            // without the number check in resolve().
            FieldType t = FieldType::Text;
            if (type == "integer" || type == "bigint" || type == "smallint")
                t = FieldType::Integer;
            else if (type == "double precision" || type == "real" || type == "numeric")
                t = FieldType::Double;
            cols.byName[rt::foldCase(name)] = {name, static_cast<int>(t)};
        }
    }
    PQclear(res);
    return cols;
}

// Reads each table's columns once per run, from the server's catalogue or, without a server, from
// a query that returns no rows. The returned reference stays valid when other tables are added,
// because a std::map does not move its entries.
const TableColumns& columnsOf(DataLayer& db, std::map<std::string, TableColumns>& cache, const std::string& table,
                              std::string_view statement, int position) {
    auto found = cache.find(table);
    if (found != cache.end()) return found->second;
    if (engine::PgConnection* server = db.server()) {
        TableColumns cols = serverColumnsOf(*server, table);
        if (cols.byName.empty()) refuse(statement, position, "no se puede leer la tabla " + table);
        return cache.emplace(table, std::move(cols)).first->second;
    }
    RecordsetRef rs = db.GetRecordset("SELECT * FROM [" + table + "] WHERE 1=0");
    if (!rs || !rs->isOpen()) {
        const std::string why = rs ? rs->failure() : std::string("sin respuesta");
        db.Dispose(rs);
        refuse(statement, position, "no se puede leer la tabla " + table + " (" + why + ")");
    }
    TableColumns cols;
    for (int i = 0; i < rs->fieldCount(); ++i)
        cols.byName[rt::foldCase(rs->fieldName(i))] = {rs->fieldName(i), rs->fieldType(i)};
    db.Dispose(rs);
    return cache.emplace(table, std::move(cols)).first->second;
}

bool isNumericType(int type) {
    return type == static_cast<int>(FieldType::Integer) || type == static_cast<int>(FieldType::Double) ||
           type == static_cast<int>(FieldType::Boolean);
}

// A statement checked against the database, with the column names as the table spells them.
struct Prepared {
    // Points into the caller's list of statements, which must outlive the prepared entries.
    const std::string* text;
    int position;
    CatalogueStatement st;
    std::string key;
    // Parallel to st.condition, as itemTypes is to st.items: the same index gives the type of the
    // same column.
    std::vector<int> conditionTypes;
    std::vector<int> itemTypes;
};

// Holds the variables' current values with case ignored. Setting a name again replaces its value
// for the statements that follow.
class VariableSet {
public:
    void set(std::string_view name, std::int32_t value) { values_[rt::foldCase(name)] = value; }
    const std::int32_t* find(std::string_view name) const {
        auto it = values_.find(rt::foldCase(name));
        return it == values_.end() ? nullptr : &it->second;
    }

private:
    std::map<std::string, std::int32_t> values_;
};

// Turns a parsed value into a query parameter according to the column's type. For a numeric column
// "7" becomes a 32-bit integer, "2.5" a double, and "3000000000" also a double because it does not
// fit 32 bits. A text column keeps "7" as text.
rt::Variant resolve(const Prepared& p, const CatalogueValue& v, int type, const std::string& column,
                    const VariableSet& vars) {
    switch (v.kind) {
        case CatalogueValue::Kind::Variable: {
            const std::int32_t* value = vars.find(v.text);
            if (!value) refuse(*p.text, p.position, "la variable {" + v.text + "} no tiene valor");
            return rt::Variant(*value);
        }
        case CatalogueValue::Kind::Number:
        case CatalogueValue::Kind::Text: {
            // Empty is Null; text columns take the text; numeric columns take only a number.
            if (v.text.empty()) return rt::Variant::null();
            if (!isNumericType(type)) return rt::Variant(v.text);
            double d = 0;
            if (!rt::parseNumber(v.text, d))
                refuse(*p.text, p.position, "el valor \"" + v.text + "\" de " + column + " no es un número");
            if (d == std::floor(d) && d >= -2147483648.0 && d <= 2147483647.0)
                return rt::Variant(static_cast<std::int32_t>(d));
            return rt::Variant(d);
        }
    }
    return {};
}

std::string bracket(const std::string& name) { return "[" + name + "]"; }

}  // namespace

// An empty result means the table is not in the catalogue; parse() uses that as its test. Case is
// ignored.
std::string_view CatalogueKeyColumn(std::string_view table) {
    for (const CatalogueTable& t : kTables)
        if (rt::iequals(t.name, table)) return t.key;
    return {};
}

CatalogueStatement ParseCatalogueStatement(std::string_view text) { return parse(text, 0); }

CatalogueApplyResult ApplyCatalogue(DataLayer& db, const std::vector<std::string>& statements, std::int32_t productID,
                                    std::int32_t moduleID) {
    // Check every statement, its columns and its variables before anything is written.
    std::map<std::string, TableColumns> columnCache;
    std::vector<Prepared> prepared;
    prepared.reserve(statements.size());
    // Tracks which variables will have a value by the time each statement runs. No values exist
    // yet in this pass, only names.
    std::set<std::string> bound{rt::foldCase("ProductID"), rt::foldCase("ModuleID")};
    auto checkVariable = [&](const Prepared& p, const CatalogueValue& v) {
        if (v.kind == CatalogueValue::Kind::Variable && !bound.count(rt::foldCase(v.text)))
            refuse(*p.text, p.position, "la variable {" + v.text + "} se usa antes de asignarse");
    };
    for (std::size_t i = 0; i < statements.size(); ++i) {
        const int position = static_cast<int>(i) + 1;
        Prepared p{&statements[i], position, parse(statements[i], position), {}, {}, {}};
        const TableColumns& cols = columnsOf(db, columnCache, p.st.table, statements[i], position);
        auto column = [&](std::string& name) {
            auto it = cols.byName.find(rt::foldCase(name));
            if (it == cols.byName.end())
                refuse(statements[i], position, "la tabla " + p.st.table + " no tiene la columna " + name);
            // Replaces the name with the table's own spelling, so the SQL built later uses that.
            // The returned type code goes into the list parallel to the condition or the items.
            name = it->second.first;
            return it->second.second;
        };
        p.key = std::string(CatalogueKeyColumn(p.st.table));
        // Called for its check and its respelling; the type is not needed.
        column(p.key);
        for (CatalogueComparison& c : p.st.condition) {
            p.conditionTypes.push_back(column(c.column));
            checkVariable(p, c.value);
        }
        for (CatalogueItem& it : p.st.items) {
            p.itemTypes.push_back(column(it.column));
            checkVariable(p, it.value);
        }
        // Added after the statement's own values were checked, so a statement cannot use the
        // variable it binds, only later ones can.
        if (!p.st.bindVariable.empty()) bound.insert(rt::foldCase(p.st.bindVariable));
        prepared.push_back(std::move(p));
    }

    CatalogueApplyResult result;
    VariableSet vars;
    vars.set("ProductID", productID);
    vars.set("ModuleID", moduleID);
    // The upgrade's transaction, or one of its own: on a server the data layer's.
    std::optional<detail::Transaction> fileTx;
    std::optional<engine::Transaction> serverTx;
    if (db.server())
        serverTx.emplace(db);
    else
        fileTx.emplace(db.nativeHandle(), "catalogue");
    // Second pass. Parameters are resolved here and not earlier, because a bound variable gets its
    // value only when the statement that binds it has run.
    for (const Prepared& p : prepared) {
        const CatalogueStatement& st = p.st;
        std::string where;
        Params whereParams;
        for (std::size_t c = 0; c < st.condition.size(); ++c) {
            const CatalogueComparison& cmp = st.condition[c];
            if (!where.empty()) where += " AND ";
            where += bracket(cmp.column) + (cmp.notEqual ? " <> ?" : " = ?");
            whereParams.push_back(resolve(p, cmp.value, p.conditionTypes[c], cmp.column, vars));
        }
        std::vector<rt::Variant> itemValues;
        for (std::size_t k = 0; k < st.items.size(); ++k)
            itemValues.push_back(resolve(p, st.items[k].value, p.itemTypes[k], st.items[k].column, vars));

        // The key comes first in the list, so value(0) below is the key. If several rows match,
        // the order by key picks the one with the lowest key.
        std::string select = "SELECT TOP 1 " + bracket(p.key);
        for (const CatalogueItem& it : st.items)
            if (isRefreshed(it.column)) select += ", " + bracket(it.column);
        select += " FROM " + bracket(st.table) + " WHERE " + where + " ORDER BY " + bracket(p.key);
        RecordsetRef rs = db.GetRecordset(select, whereParams);
        if (!rs || !rs->isOpen()) {
            const std::string why = rs ? rs->failure() : std::string();
            db.Dispose(rs);
            refuse(*p.text, p.position, "no se pudo leer la fila (" + why + ")");
        }

        std::int32_t key = 0;
        if (rs->eof()) {
            db.Dispose(rs);
            std::string cols, marks;
            Params values;
            for (std::size_t k = 0; k < st.items.size(); ++k) {
                if (k) cols += ", ", marks += ", ";
                // A new row takes every item, including columns such as orders and flags that a
                // later run will not refresh.
                cols += bracket(st.items[k].column);
                marks += "?";
                values.push_back(itemValues[k]);
            }
            // Columns the condition fixes but the items do not set, so that the new row is the
            // one the condition finds next time.
            for (std::size_t c = 0; c < st.condition.size(); ++c) {
                const CatalogueComparison& cmp = st.condition[c];
                // "<>" says what the column must not be, so it offers no value to insert.
                if (cmp.notEqual) continue;
                bool set = false;
                for (const CatalogueItem& it : st.items) set = set || rt::iequals(it.column, cmp.column);
                if (set) continue;
                // The comma can be added without a test because the items have already filled the
                // list. With the condition RibbonTabID={Tab} AND GroupCaption='Caja' and the item
                // GroupCaption=Caja, the item supplies GroupCaption and only RibbonTabID is added
                // here.
                cols += ", " + bracket(cmp.column);
                marks += ", ?";
                values.push_back(whereParams[c]);
            }
            const std::string insert = "INSERT INTO " + bracket(st.table) + " (" + cols + ") VALUES (" + marks + ")";
            std::int64_t newKey = 0;
            if (engine::PgConnection* server = db.server()) {
                newKey = server->insertReturningKey(insert, p.key, values);
            } else {
                db.ExecuteNonQuery(insert, values);
                // Must directly follow the INSERT, since another insert in between would change
                // the last ID. The server branch gets the key from the statement itself.
                newKey = db.lastInsertId();
            }
            // Keys are held as 32-bit integers in the variables, so a larger one is refused before
            // the cast could cut it.
            if (newKey <= 0 || newKey > 2147483647) refuse(*p.text, p.position, "llave nueva fuera de rango");
            key = static_cast<std::int32_t>(newKey);
            ++result.inserted;
        } else {
            key = rs->value(0).toLong();
            std::string set;
            Params values;
            for (std::size_t k = 0; k < st.items.size(); ++k) {
                const CatalogueItem& it = st.items[k];
                if (!isRefreshed(it.column)) continue;
                const rt::Variant current = rs->value(it.column);
                // Compares as text, so an integer 5 and the text "5" count as equal and cause no
                // write. If the row has Section B and the statement says Section=A, Value=9, only
                // Section is updated; with Section already A the row counts as unchanged.
                if (current.toString() == itemValues[k].toString()) continue;
                if (!set.empty()) set += ", ";
                set += bracket(it.column) + " = ?";
                values.push_back(itemValues[k]);
            }
            db.Dispose(rs);
            if (set.empty()) {
                ++result.unchanged;
            } else {
                values.push_back(rt::Variant(key));
                db.ExecuteNonQuery("UPDATE " + bracket(st.table) + " SET " + set + " WHERE " + bracket(p.key) + " = ?",
                                   values);
                ++result.updated;
            }
        }
        // Done for inserted and existing rows alike, so later statements get the key either way.
        // If the row's key is 12, a later RibbonTabID={Tab} resolves to 12.
        if (!st.bindVariable.empty()) vars.set(st.bindVariable, key);
    }
    // Reached only when every statement has run; a refusal in the loop leaves the function before
    // the commit.
    if (serverTx)
        serverTx->commit();
    else
        fileTx->commit();
    return result;
}

// Collects statements numbered from 1 until the first empty one, then applies them together. A gap
// in the numbering ends the list, so statements after it are not read. The function must return
// empty at some point, as there is no other limit.
CatalogueApplyResult ApplyCatalogue(DataLayer& db, const std::function<std::string(int)>& statementAt,
                                    std::int32_t productID, std::int32_t moduleID) {
    std::vector<std::string> statements;
    for (int i = 1;; ++i) {
        std::string s = statementAt(i);
        if (s.empty()) break;
        statements.push_back(std::move(s));
    }
    return ApplyCatalogue(db, statements, productID, moduleID);
}

}  // namespace platform::db
