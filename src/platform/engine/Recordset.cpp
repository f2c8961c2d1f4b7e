/*
 * Holds a query's rows in memory behind a cursor and, when the recordset is updatable, turns
 * assigned cells into INSERT, UPDATE and DELETE statements. Assigning a cell marks its column and
 * leaves the row pending; Update, a move or the start of another row then stores it. The
 * statements are planned per set of assigned columns and reused while that set stays the same.
 * Inserts can be held back and sent many to a statement, so changing or deleting a stored row
 * first writes out those held. The member tables at the end offer the same operations to
 * late-bound callers.
 */
#include "platform/engine/Recordset.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <iterator>
#include <limits>

#include "platform/engine/DataLayerImpl.h"
#include "platform/engine/SqlValue.h"
#include "runtime/Convert.h"
#include "runtime/DateTime.h"
#include "runtime/Error.h"
#include "runtime/Text.h"

namespace engine {

namespace {

const char* const kNotUpdatable = "No se pueden guardar cambios en este conjunto de registros";

// A change to a row of a table without a key, or read without its key, cannot find its row.
[[noreturn]] void refuseWithoutKey(const TableInfo& info) {
    // The two messages tell apart a table that has no key at all and a query that left the key
    // out.
    if (info.key.empty())
        rt::raise(NotUpdatable, "No se pueden guardar cambios en la tabla " + info.name + ": la tabla no tiene clave",
                  "DataLayer");
    rt::raise(
        NotUpdatable,
        "No se pueden guardar cambios en la tabla " + info.name + ": la consulta no incluye su clave " + info.key[0],
        "DataLayer");
}

bool blankText(const rt::Variant& v) { return v.isString() && v.str().empty(); }

}  // namespace

// Brings an assigned value to its column's type before it reaches the cell. Empty and Null both
// become Null; the conversions below also turn blank text into Null, except for a text column,
// which keeps it. Objects and arrays are refused.
rt::Variant normalizeForField(const rt::Variant& v, int fieldType) {
    if (v.isEmpty() || v.isNull()) return rt::Variant::null();
    if (v.isObject() || v.isArray()) rt::raise(rt::err::TypeMismatch);
    if (Recordset::takesAsIs(v, fieldType)) return v;
    switch (fieldType) {
        case static_cast<int>(FieldType::Boolean):
            if (blankText(v)) return rt::Variant::null();
            return rt::Variant(rt::CBool(v));
        case static_cast<int>(FieldType::Integer): {
            if (blankText(v)) return rt::Variant::null();
            // True counts as -1 here, the Visual Basic convention, rather than 1.
            double d = v.type() == rt::VarType::Boolean ? (v.boolValue() ? -1.0 : 0.0) : rt::CDbl(v);
            // Values within plus or minus 2147483647 become a 32-bit Long. Larger ones are rounded
            // but stay a Double: 3000000000.4 becomes 3000000000.
            if (std::fabs(d) <= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
                return rt::Variant(rt::CLng(rt::Variant(d)));
            return rt::Variant(std::round(d));
        }
        case static_cast<int>(FieldType::Double):
            if (blankText(v)) return rt::Variant::null();
            if (v.type() == rt::VarType::Boolean) return rt::Variant(v.boolValue() ? -1.0 : 0.0);
            return rt::Variant(rt::CDbl(v));
        case static_cast<int>(FieldType::Date): {
            if (blankText(v)) return rt::Variant::null();
            if (v.type() == rt::VarType::Date) return v;
            if (v.isString()) {
                double serial = 0;
                if (!rt::parseDate(v.str(), serial)) rt::raise(rt::err::TypeMismatch);
                return rt::Variant::date(serial);
            }
            // A number is taken as a date serial.
            return rt::Variant::date(rt::CDbl(v));
        }
        case static_cast<int>(FieldType::Text):
            if (v.isString()) return v;
            if (v.type() == rt::VarType::Date) return rt::Variant(rt::isoDateTime(v.dateValue()));
            return rt::Variant(rt::CStr(v));
        default:
            return v;
    }
}

// Adapts a value to its column type without raising: text that does not parse as a date is passed
// on as it came, where normalizeForField would refuse it. Numbers in a Boolean column become True
// unless they are 0.
rt::Variant serverValueAs(rt::Variant v, int fieldType) {
    switch (fieldType) {
        case static_cast<int>(FieldType::Date):
            if (v.isString()) {
                double serial = 0;
                if (rt::parseDate(v.str(), serial)) return rt::Variant::date(serial);
            }
            break;
        case static_cast<int>(FieldType::Boolean):
            if (v.type() == rt::VarType::Long || v.type() == rt::VarType::Double) return rt::Variant(v.toDouble() != 0);
            break;
        default:
            break;
    }
    return v;
}

// ---- Data ------------------------------------------------------------------------------------

std::shared_ptr<WriteShape> WriteShape::build(DataLayer::Impl& db, const ColumnSet& columns,
                                              const std::string& insertName) {
    // Works out, once for a column set, which table each column comes from, where each table's key
    // is among the columns and which values a new row starts with.
    auto shape = std::make_shared<WriteShape>();
    shape->insertName = insertName;
    // prepareWriteBack compares this number with the connection's and builds the shape again when
    // they differ.
    shape->generation = db.generation();
    auto& tables = shape->tables;
    const std::size_t n = columns.cols.size();
    std::vector<std::string> folded(n);  // each column's name key, worked out once
    for (std::size_t c = 0; c < n; ++c) folded[c] = nameKey(columns.cols[c].column);
    // -1 stays for a column without an origin table; a write to such a column is refused later.
    shape->tableOf.assign(n, -1);
    // Gives a table's position in the list, adding it on first sight. Names are compared folded,
    // so differently written references to a table share one entry.
    auto indexOf = [&](const std::string& name) {
        const std::string key = nameKey(name);
        for (std::size_t t = 0; t < tables.size(); ++t)
            if (tables[t].info->folded == key) return static_cast<int>(t);
        tables.push_back({db.table(name), {}});
        return static_cast<int>(tables.size() - 1);
    };
    for (std::size_t c = 0; c < n; ++c)
        if (!columns.cols[c].table.empty()) shape->tableOf[c] = indexOf(columns.cols[c].table);
    // New rows go to the table named by the caller, or else to that of the first column that has
    // one. With neither, AddNew and Delete refuse.
    if (!insertName.empty())
        shape->insertTable = indexOf(insertName);
    else
        for (int t : shape->tableOf)
            if (t >= 0) {
                shape->insertTable = t;
                break;
            }
    for (std::size_t t = 0; t < tables.size(); ++t) {
        // keyColumns gets one entry per key part, in key order, with -1 for a part not selected.
        // For a key (A, B) of which only B is read, at column 2, it becomes {-1, 2}.
        for (const std::string& key : tables[t].info->key) {
            const std::string k = nameKey(key);
            int found = -1;
            for (std::size_t c = 0; c < n && found < 0; ++c)
                if (shape->tableOf[c] == static_cast<int>(t) && folded[c] == k) found = static_cast<int>(c);
            tables[t].keyColumns.push_back(found);
        }
    }
    shape->newRow.assign(n, rt::Variant::null());
    if (shape->insertTable >= 0) {
        const TableInfo& info = *tables[static_cast<std::size_t>(shape->insertTable)].info;
        for (std::size_t c = 0; c < n; ++c) {
            if (shape->tableOf[c] != shape->insertTable) continue;
            auto found = info.defaults.find(folded[c]);
            if (found != info.defaults.end()) shape->newRow[c] = found->second;
        }
        // The list stays empty while the declared defaults are unknown, which readers can tell
        // apart from a list of zeros.
        if (info.declaredDefaultsKnown) {
            shape->withoutDefault.assign(n, 0);
            for (std::size_t c = 0; c < n; ++c)
                if (shape->tableOf[c] == shape->insertTable &&
                    std::find(info.withoutDefault.begin(), info.withoutDefault.end(), folded[c]) !=
                        info.withoutDefault.end())
                    shape->withoutDefault[c] = 1;
        }
    }
    return shape;
}

// Readies the rows just read for writing: gets the shape that maps columns to tables and notes
// each row's key values.
void Recordset::Data::prepareWriteBack(const std::string& insertName) {
    std::shared_ptr<WriteShape>& cached = columns->writeShape;
    // The shape is cached on the column set, so recordsets sharing that set reuse it until the
    // generation or the insert table changes.
    if (!cached || cached->generation != db->generation() || cached->insertName != insertName)
        cached = WriteShape::build(*db, *columns, insertName);
    shape = cached;
    const auto& tables = shape->tables;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        Row& row = rows[i];
        const rt::Variant* values = valuesOf(i);
        row.keys.resize(tables.size());
        for (std::size_t t = 0; t < tables.size(); ++t) {
            const auto& kc = tables[t].keyColumns;
            bool complete = !kc.empty();
            for (int c : kc) complete = complete && c >= 0;
            // A key read in part could match several rows, so the row is left without a key for
            // this table and updateRow refuses to change it there.
            if (!complete) continue;
            // These are copies of the values as read: when a key column is edited, the row must
            // still be found by its old key.
            for (int c : kc) row.keys[t].push_back(values[static_cast<std::size_t>(c)]);
        }
    }
}

namespace {

using Data = Recordset::Data;

void requireOpen(const Data& d) {
    if (d.open) return;
    // A recordset that failed to open repeats its original error instead of just saying it is
    // closed.
    if (!d.failure.empty()) rt::raise(DatabaseError, d.failure, "DataLayer");
    rt::raise(RecordsetClosed, "La consulta está cerrada", "DataLayer");
}

void requireUpdatable(const Data& d) {
    requireOpen(d);
    if (!d.updatable) rt::raise(NotUpdatable, kNotUpdatable, "DataLayer");
}

// The current row's position; raises when there is none.
std::size_t currentIndex(const Data& d) {
    requireOpen(d);
    if (d.beforeFirst || d.pos >= d.count) rt::raise(NoCurrentRecord, "No hay ningún registro actual", "DataLayer");
    // The per-row state is looked at only for updatable recordsets; the others work from the count
    // and the cells alone.
    if (d.updatable && d.rows[d.pos].deleted)
        rt::raise(NoCurrentRecord, "El registro actual fue eliminado", "DataLayer");
    return d.pos;
}

Data::Row& currentRow(Data& d) { return d.rows[currentIndex(d)]; }

std::size_t checkIndex(const Data& d, int index) {
    requireOpen(d);
    if (index < 0 || static_cast<std::size_t>(index) >= d.columns->cols.size())
        rt::raise(ItemNotFound, "No existe el campo número " + std::to_string(index), "DataLayer");
    return static_cast<std::size_t>(index);
}

// The n-th (from 1) placeholder of a write statement, as the backend takes it.
std::string recordsetPlaceholder(const Data& d, std::size_t n) { return d.db->placeholder(n); }

// Runs one write statement with its values; returns the rows changed.
int write(Data& d, const std::string& sql, const Params& values) { return d.db->write(sql, values); }

// A savepoint around the writes of one Update that touches several tables.
class WriteUnit {
public:
    // With `needed` false the object does nothing, which spares a write to a single table the
    // savepoint.
    WriteUnit(Data& d, bool needed) : d_(d), active_(needed) {
        if (active_) d_.db->beginWriteUnit();
    }
    ~WriteUnit() {
        // Runs while the unit is still active, such as when the second table's UPDATE raises, and
        // takes back what the first one wrote.
        if (active_) d_.db->rollbackWriteUnit();
    }
    void done() {
        if (!active_) return;
        d_.db->commitWriteUnit();
        // Cleared after the commit, so a commit that raises still ends in the rollback.
        active_ = false;
    }

private:
    Data& d_;
    bool active_;
};

// Builds the INSERT for the columns assigned (the same set is reused row after row).
void planInsert(Data& d, bool withKey) {
    WriteShape& shape = *d.shape;
    const int t = shape.insertTable;
    const TableInfo& info = *shape.tables[static_cast<std::size_t>(t)].info;
    // A new plan is made rather than the old one changed, because rows already held still point to
    // the old one and must be written with it.
    auto made = std::make_shared<WriteShape::InsertPlan>();
    WriteShape::InsertPlan& plan = *made;
    plan.mask = d.dirty;
    plan.withKey = withKey;
    std::vector<std::string> keys;  // name keys of the columns written
    std::vector<std::string> names;
    auto put = [&](const std::string& column, int source) {
        std::string k = nameKey(column);
        for (std::size_t i = 0; i < keys.size(); ++i)
            if (keys[i] == k) {
                // A column named twice keeps its place in the statement and takes the later
                // source.
                plan.sources[i] = source;
                return;
            }
        keys.push_back(std::move(k));
        names.push_back(column);
        plan.sources.push_back(source);
    };
    // Source -1 stands for the reserved key. It goes in first so that an assigned key column
    // replaces it: with columns ID and Name, assigning just Name gives sources {-1, 1}, assigning
    // both gives {0, 1}.
    if (withKey) put(info.key[0], -1);
    for (std::size_t c = 0; c < d.dirty.size(); ++c) {
        if (!d.dirty[c]) continue;
        // One INSERT reaches one table, so a value assigned to another table's column is refused.
        if (shape.tableOf[c] != t) rt::raise(NotUpdatable, kNotUpdatable, "DataLayer");
        put(d.columns->cols[c].column, static_cast<int>(c));
    }
    std::string& sql = plan.statement.tr.sql;
    sql = "INSERT INTO " + bracket(info.name);
    // `head` stays empty in this case, and insertRow does not hold a row whose plan has no head.
    if (names.empty()) {
        sql += " DEFAULT VALUES";
    } else {
        sql += " (";
        for (std::size_t i = 0; i < names.size(); ++i) sql += (i ? ", " : "") + bracket(names[i]);
        sql += ") VALUES ";
        // The text up to VALUES is kept so that insertOfRows can put any number of rows after it.
        plan.head = sql;
        sql += "(";
        for (std::size_t i = 0; i < names.size(); ++i) sql += (i ? ", " : "") + recordsetPlaceholder(d, i + 1);
        sql += ")";
    }
    // Records where each key part stands among the written values, or -1 when the statement does
    // not supply it.
    for (const std::string& k : info.key) {
        std::string folded = nameKey(k);
        int at = -1;
        for (std::size_t i = 0; i < keys.size(); ++i)
            if (keys[i] == folded) at = static_cast<int>(i);
        plan.keyAt.push_back(at);
    }
    shape.insertPlan = std::move(made);
}

// Bound values a statement of held rows takes at most: under SQLite's limit (32,766) and the
// server's (65,535).
constexpr std::size_t kHeldValuesAStatement = 32000;

// The plan's INSERT of `rows` rows (a power of two).
DataLayer::Impl::TranslationEntry& insertOfRows(Data& d, WriteShape::InsertPlan& plan, std::size_t rows) {
    if (rows == 1) return plan.statement;
    // The slot is the exponent: a statement of 8 rows is kept at index 3. Each text is built on
    // first use.
    const auto at = static_cast<std::size_t>(std::countr_zero(rows));
    if (plan.rowsOf.size() <= at) plan.rowsOf.resize(at + 1);
    DataLayer::Impl::TranslationEntry& entry = plan.rowsOf[at];
    if (entry.tr.sql.empty()) {
        const std::size_t per = plan.sources.size();
        std::string& sql = entry.tr.sql;
        sql.reserve(plan.head.size() + rows * per * 8);
        sql = plan.head;
        // A row's placeholders: made once where the backend's do not count (every row alike).
        auto rowText = [&](std::size_t first) {
            std::string row = "(";
            for (std::size_t i = 0; i < per; ++i) {
                if (i) row += ", ";
                row += recordsetPlaceholder(d, first + i);
            }
            row += ')';
            return row;
        };
        // Compares the first placeholder of row one with that of row two. If they are the same,
        // one row text serves all; numbered ones, such as $1 and $4 with three columns, need a
        // text per row.
        const bool alike = per == 0 || recordsetPlaceholder(d, 1) == recordsetPlaceholder(d, per + 1);
        const std::string same = alike ? rowText(1) : std::string();
        for (std::size_t r = 0; r < rows; ++r) {
            if (r) sql += ", ";
            sql += alike ? same : rowText(r * per + 1);
        }
    }
    return entry;
}

// Rows a statement of held rows takes with this plan: a power of two.
std::size_t heldRowsAStatement(const Data& d, const WriteShape::InsertPlan& plan) {
    // With 5 columns and 10000 rows asked for, 32000 / 5 = 6400 is the limit and 4096 the power of
    // two below it. The outer max keeps the result at 1 or more.
    const std::size_t per = std::max<std::size_t>(plan.sources.size(), 1);
    return std::bit_floor(std::max<std::size_t>(std::min(d.holdRows, kHeldValuesAStatement / per), 1));
}

// Writes the rows held, in order, as many to a statement as the plan allows (the rest in
// statements of fewer, powers of two, so that a few texts serve every count).
void flushHeld(Data& d) {
    if (d.held.empty()) return;
    // Taken out first: after a failure nothing is held any more (the caller takes the level back).
    // The list taken out trades places with the last flush's, so neither is made anew.
    std::vector<std::size_t>& rows = d.flushing;
    rows.clear();
    rows.swap(d.held);
    std::shared_ptr<WriteShape::InsertPlan> plan = std::move(d.heldPlan);
    // From here the rows count as written, in step with the emptied list.
    for (std::size_t i : rows) d.rows[i].held = false;
    const std::size_t ti = static_cast<std::size_t>(d.shape->insertTable);
    const std::size_t per = plan->sources.size();
    const std::size_t most = heldRowsAStatement(d, *plan);
    std::vector<const rt::Variant*>& values = d.flushValues;
    for (std::size_t at = 0; at < rows.size();) {
        // With at most 4096 a statement, 5000 rows go out as 4096, 512, 256, 128 and 8.
        const std::size_t count = std::bit_floor(std::min(most, rows.size() - at));
        values.resize(count * per);
        const rt::Variant** out = values.data();
        // Collects pointers to the rows' own cells and keys instead of copies, so neither may
        // change until the statement has run. The key can be read without a check because
        // insertRow holds a row only when it has a reserved key.
        for (std::size_t k = at; k < at + count; ++k) {
            const rt::Variant* cells = d.valuesOf(rows[k]);
            const rt::Variant& key = d.rows[rows[k]].keys[ti][0];
            for (int source : plan->sources) *out++ = source < 0 ? &key : &cells[static_cast<std::size_t>(source)];
        }
        // A single row, or a batch writeRows does not take, is written with the plan's INSERT
        // statement.
        if (count == 1 || !d.db->writeRows(plan->statement, count, values))
            d.db->write(insertOfRows(d, *plan, count), values);
        at += count;
    }
}

// Writes an added row, or puts it with those held, and afterwards leaves its key both in the row's
// state and in its cells. Once `added` is cleared, later changes to the row go out as an UPDATE.
void insertRow(Data& d, Data::Row& r) {
    WriteShape& shape = *d.shape;
    const int t = shape.insertTable;
    const std::size_t ti = static_cast<std::size_t>(t);
    const TableInfo& info = *shape.tables[ti].info;
    // True when AddNew reserved an integer key for this row.
    const bool withKey = info.integerKey && !r.keys[ti].empty();
    // The plan of the last row serves again unless the assigned columns or the use of the reserved
    // key differ.
    if (!shape.insertPlan || shape.insertPlan->statement.tr.sql.empty() || shape.insertPlan->withKey != withKey ||
        shape.insertPlan->mask != d.dirty)
        planInsert(d, withKey);
    WriteShape::InsertPlan& plan = *shape.insertPlan;
    rt::Variant* cells = d.valuesOf(r);
    // The value written at a position of the plan: the reserved key or a column of the row.
    auto valueAt = [&](std::size_t i) -> const rt::Variant& {
        const int source = plan.sources[i];
        return source < 0 ? r.keys[ti][0] : cells[static_cast<std::size_t>(source)];
    };
    // Rows held are written by the plan they were held with: rows of other columns go first.
    const bool hold = d.holdRows > 0 && withKey && !plan.head.empty();
    // planInsert makes a new object, so comparing the pointers is enough to notice a change of
    // columns. Writing the older rows first keeps the inserts in the order they were made.
    if (!d.held.empty() && (!hold || d.heldPlan != shape.insertPlan)) flushHeld(d);
    if (hold) {
        d.heldPlan = shape.insertPlan;
        // Kept as an index, since the vector of rows may move when AddNew makes it grow.
        d.held.push_back(static_cast<std::size_t>(&r - d.rows.data()));
        r.held = true;
    } else {
        std::vector<const rt::Variant*> values(plan.sources.size());
        for (std::size_t i = 0; i < plan.sources.size(); ++i) values[i] = &valueAt(i);
        d.db->write(plan.statement, values);
    }
    // The key reserved and written as it is (most new rows): the row keeps it.
    if (withKey && plan.keyAt.size() == 1 && plan.keyAt[0] >= 0 &&
        plan.sources[static_cast<std::size_t>(plan.keyAt[0])] < 0) {
        const rt::Variant& reserved = r.keys[ti][0];
        // Reported to the connection even when the row is only held and not yet in the database.
        d.db->noteInsert(info, static_cast<std::int64_t>(reserved.toDouble()));
        const auto& kc = shape.tables[ti].keyColumns;
        if (!kc.empty() && kc[0] >= 0) cells[static_cast<std::size_t>(kc[0])] = reserved;
        r.added = false;
        // The row counts as stored already; a full batch is sent at once, a smaller one waits for
        // a flush.
        if (hold && d.held.size() >= heldRowsAStatement(d, plan)) flushHeld(d);
        return;
    }
    // The key as stored: the one written, else the one the database gave.
    std::vector<rt::Variant> key;
    // Each part comes from the value written or, for an integer key, from the id the database
    // reports. When a part has no source, the whole key is dropped and the row cannot be updated
    // later.
    for (int at : plan.keyAt) {
        if (at >= 0) {
            key.push_back(valueAt(static_cast<std::size_t>(at)));
        } else if (const auto given = info.integerKey ? d.db->insertedRowId() : std::nullopt) {
            const std::int64_t id = *given;
            // An id above 2147483647 does not fit a Long and is kept as a Double.
            key.push_back(id <= std::numeric_limits<std::int32_t>::max() ? rt::Variant(static_cast<std::int32_t>(id))
                                                                         : rt::Variant(static_cast<double>(id)));
        } else {
            key.clear();
            break;
        }
    }
    if (info.integerKey && !key.empty()) d.db->noteInsert(info, static_cast<std::int64_t>(key[0].toDouble()));
    if (!key.empty()) {
        const auto& kc = shape.tables[ti].keyColumns;
        // Copies the key to the selected key columns, so the caller can read what the database
        // assigned.
        for (std::size_t k = 0; k < kc.size(); ++k)
            if (kc[k] >= 0) cells[static_cast<std::size_t>(kc[k])] = key[k];
    }
    r.keys[ti] = std::move(key);
    r.added = false;
    if (hold && d.held.size() >= heldRowsAStatement(d, plan)) flushHeld(d);
}

// Builds the UPDATE of one origin table for the columns assigned (the same set is reused row
// after row); a column selected twice takes its last value.
void planUpdate(Data& d, std::size_t t, const std::vector<std::size_t>& columns) {
    const TableInfo& info = *d.shape->tables[t].info;
    WriteShape::UpdatePlan plan;
    // Kept so that updateRow can see whether the plan fits the next row's columns.
    plan.columns = columns;
    std::vector<std::string> names;
    std::vector<std::string> keys;  // name keys of `names`, folded once
    for (std::size_t c : columns) {
        const std::string& column = d.columns->cols[c].column;
        std::string key = nameKey(column);
        bool replaced = false;
        for (std::size_t i = 0; i < keys.size(); ++i)
            if (keys[i] == key) {
                // The column stays where it was in the SET list and reads its value from the later
                // cell.
                plan.sources[i] = c;
                replaced = true;
            }
        if (!replaced) {
            names.push_back(column);
            keys.push_back(std::move(key));
            plan.sources.push_back(c);
        }
    }
    std::string& sql = plan.statement.tr.sql;
    sql = "UPDATE " + bracket(info.name) + " SET ";
    for (std::size_t i = 0; i < names.size(); ++i)
        sql += (i ? ", " : "") + bracket(names[i]) + " = " + recordsetPlaceholder(d, i + 1);
    sql += " WHERE ";
    // The key's placeholders follow those of the SET list: two columns and a key of one part use
    // numbers 1, 2 and 3, the order in which updateRow passes the values.
    for (std::size_t k = 0; k < info.key.size(); ++k)
        sql += (k ? " AND " : "") + bracket(info.key[k]) + " = " + recordsetPlaceholder(d, names.size() + k + 1);
    // The vector must already have one slot per table; updateRow sizes it before planning.
    d.shape->updatePlans[t] = std::move(plan);
}

// Splits the assigned columns by origin table and runs one UPDATE for each table touched, so a row
// read from a join can change several tables.
void updateRow(Data& d, Data::Row& r) {
    rt::Variant* cells = d.valuesOf(r);
    std::vector<std::vector<std::size_t>> perTable(d.shape->tables.size());
    std::size_t touched = 0;
    for (std::size_t c = 0; c < d.dirty.size(); ++c) {
        if (!d.dirty[c]) continue;
        // A column that belongs to no table has nowhere to be written.
        if (d.shape->tableOf[c] < 0) rt::raise(NotUpdatable, kNotUpdatable, "DataLayer");
        auto& cols = perTable[static_cast<std::size_t>(d.shape->tableOf[c])];
        if (cols.empty()) ++touched;
        cols.push_back(c);
    }
    // Every touched table is checked before the first write, so a missing key is refused with
    // nothing changed.
    for (std::size_t t = 0; t < d.shape->tables.size(); ++t)
        if (!perTable[t].empty() && r.keys[t].empty()) refuseWithoutKey(*d.shape->tables[t].info);
    // A single statement needs no savepoint; two or more must succeed or fail together.
    WriteUnit unit(d, touched > 1);
    WriteShape& shape = *d.shape;
    if (shape.updatePlans.size() != shape.tables.size()) shape.updatePlans.resize(shape.tables.size());
    for (std::size_t t = 0; t < shape.tables.size(); ++t) {
        if (perTable[t].empty()) continue;
        const TableInfo& info = *shape.tables[t].info;
        WriteShape::UpdatePlan& plan = shape.updatePlans[t];
        if (plan.statement.tr.sql.empty() || plan.columns != perTable[t]) planUpdate(d, t, perTable[t]);
        std::vector<const rt::Variant*> values;
        values.reserve(plan.sources.size() + info.key.size());
        for (std::size_t c : plan.sources) values.push_back(&cells[c]);
        // The WHERE clause uses the key as last stored, not the cell, which may already hold a new
        // key value.
        for (std::size_t k = 0; k < info.key.size(); ++k) values.push_back(&r.keys[t][k]);
        const int changed = d.db->write(plan.statement, values);
        // No row matched the key, so the row was removed or its key changed in the meantime.
        // Raising here also lets the unit take back the other tables' writes.
        if (changed == 0) rt::raise(DatabaseError, "El registro por modificar ya no está en " + info.name, "DataLayer");
        // A changed key column moves the row's key.
        const auto& kc = d.shape->tables[t].keyColumns;
        for (std::size_t k = 0; k < kc.size(); ++k)
            if (kc[k] >= 0 && d.dirty[static_cast<std::size_t>(kc[k])])
                r.keys[t][k] = cells[static_cast<std::size_t>(kc[k])];
    }
    unit.done();
}

// Writes the current row if it has an edit pending, and does nothing otherwise. The moves, Update,
// AddNew and EditByKey all pass through here, so leaving an edited row saves it.
void store(Data& d) {
    if (!d.pending) return;
    Data::Row& r = currentRow(d);
    // Nothing may have been assigned since AddNew, in which case the marks were never sized.
    if (d.dirty.size() != d.width) d.dirty.assign(d.width, 0);
    if (r.added) {
        insertRow(d, r);
    } else {
        flushHeld(d);  // a held row may be the one changed
        updateRow(d, r);
    }
    // Reached only when the write did not raise: after a failure the row is still pending with its
    // marks.
    d.pending = false;
    std::fill(d.dirty.begin(), d.dirty.end(), 0);
}

}  // namespace

// ---- Field -------------------------------------------------------------------------------------

rt::Variant Field::Value() const { return rs_->value(index_); }
void Field::setValue(const rt::Variant& v) const { rs_->setValue(index_, v); }
const std::string& Field::Name() const { return rs_->fieldName(index_); }
int Field::Type() const { return rs_->fieldType(index_); }

// ---- Recordset ---------------------------------------------------------------------------------

Recordset::~Recordset() {
    if (d_->open || d_->count != 0) Close();  // mostly closed by Dispose already
    // The emptied state is parked with the connection if its place is free, so its buffers can
    // serve again. The link to the connection is moved out first, so the parked state does not
    // point back at its owner.
    if (d_ && d_->db && !d_->db->spareData) {
        auto db = std::move(d_->db);
        d_->clear();
        db->spareData = std::move(d_);
    }
}

void Recordset::Data::clearWriteBack() noexcept {
    rows.clear();
    held.clear();
    heldPlan.reset();
    holdRows = 0;
    dirty.clear();
    shape.reset();
}

int Recordset::State() const noexcept { return d_->open ? 1 : 0; }
const std::string& Recordset::failure() const noexcept { return d_->failure; }

// Writes nothing: a pending edit and any rows still held are dropped. Update and flushInserts have
// to come before it for those to reach the database.
void Recordset::Close() noexcept {
    d_->open = false;
    d_->pending = false;
    if (!d_->updatable) {  // no rows' state nor held rows to let go of
        d_->cells.clear();
        d_->count = 0;
        return;
    }
    d_->held.clear();
    d_->heldPlan.reset();
    d_->holdRows = 0;
    d_->cells.clear();
    // The rows' key storage is kept with the connection, a few thousand rows at most, for the
    // next new rows.
    if (d_->db) {
        constexpr std::size_t kSpareRows = 4096;
        std::vector<Data::Row>& spare = d_->db->spareRows;
        // Keeps as many rows as there is room for: with 4000 already spare and 500 here, 96 move
        // over. The inner min stops the unsigned subtraction from wrapping around.
        const std::size_t kept = std::min(d_->rows.size(), kSpareRows - std::min(kSpareRows, spare.size()));
        spare.insert(spare.end(), std::make_move_iterator(d_->rows.begin()),
                     std::make_move_iterator(d_->rows.begin() + static_cast<std::ptrdiff_t>(kept)));
    }
    d_->rows.clear();
    d_->count = 0;
    // Small buffers stay with the state, which the next recordset reuses; large ones go.
    constexpr std::size_t kKeep = 1024;
    // clear() keeps the memory; swapping with an empty vector gives it back.
    if (d_->rows.capacity() > kKeep) std::vector<Data::Row>().swap(d_->rows);
}

bool Recordset::eof() const {
    requireOpen(*d_);
    return d_->pos >= d_->count;
}

bool Recordset::bof() const {
    requireOpen(*d_);
    return d_->beforeFirst;
}

void Recordset::MoveNext() {
    requireOpen(*d_);
    // Checked before the store, so a call past the end raises without writing.
    if (d_->pos >= d_->count) rt::raise(NoCurrentRecord, "No hay ningún registro actual", "DataLayer");
    store(*d_);
    // From before the first row, the move goes to the start instead of one row further.
    if (d_->beforeFirst) {
        d_->beforeFirst = false;
        d_->firstLive(0);
        return;
    }
    d_->firstLive(d_->pos + 1);
}

void Recordset::MoveFirst() {
    requireOpen(*d_);
    store(*d_);
    d_->firstLive(0);
    // With no row to stand on, BOF and EOF are both true.
    d_->beforeFirst = d_->pos >= d_->count;
}

int Recordset::RecordCount() const {
    requireOpen(*d_);
    // Read-only recordsets keep no per-row state, so the plain count is the answer; otherwise
    // deleted rows, which stay in the list, are left out.
    if (!d_->updatable) return static_cast<int>(d_->count);
    int n = 0;
    for (const Data::Row& r : d_->rows)
        if (!r.deleted) ++n;
    return n;
}

int Recordset::fieldCount() const {
    requireOpen(*d_);
    return static_cast<int>(d_->columns->cols.size());
}

// Reports an unknown name or a missing column list as -1, whereas Fields and value raise.
int Recordset::fieldIndex(std::string_view name) const noexcept {
    if (!d_->columns) return -1;
    return d_->columns->find(name);
}

Field Recordset::Fields(int index) {
    checkIndex(*d_, index);
    return Field(*this, index);
}

Field Recordset::Fields(std::string_view name) {
    requireOpen(*d_);
    int i = d_->columns->find(name);
    if (i < 0) rt::raise(ItemNotFound, "No existe el campo " + std::string(name), "DataLayer");
    return Field(*this, i);
}

const std::string& Recordset::fieldName(int index) const { return d_->columns->cols[checkIndex(*d_, index)].name; }
int Recordset::fieldType(int index) const { return d_->types[checkIndex(*d_, index)]; }
std::shared_ptr<const void> Recordset::columnList() const noexcept { return d_->columns; }

rt::Variant Recordset::value(int index) const { return valueRef(index); }

// Returns null where valueRef would raise: closed, before the first row, past the end or on a
// deleted row.
const rt::Variant* Recordset::rowValues() const noexcept {
    Data& d = *d_;
    if (!d.open || d.beforeFirst || d.pos >= d.count || (d.updatable && d.rows[d.pos].deleted)) return nullptr;
    return d.valuesOf(d.pos);
}

// The reference points into the row's cells, so use it before the recordset is changed again.
const rt::Variant& Recordset::valueRef(int index) const {
    Data& d = *d_;
    // The common case in one test; anything else goes through the checks that raise.
    if (d.open && index >= 0 && static_cast<std::size_t>(index) < d.width && !d.beforeFirst && d.pos < d.count &&
        !d.updatable)
        return d.valuesOf(d.pos)[static_cast<std::size_t>(index)];
    std::size_t i = checkIndex(d, index);
    return d.valuesOf(currentIndex(d))[i];
}

rt::Variant Recordset::value(std::string_view name) const {
    requireOpen(*d_);
    int i = d_->columns->find(name);
    if (i < 0) rt::raise(ItemNotFound, "No existe el campo " + std::string(name), "DataLayer");
    return d_->valuesOf(currentIndex(*d_))[static_cast<std::size_t>(i)];
}

namespace {

// Where a write of column `index` goes: the current row of an updatable recordset, else raises.
struct WriteTarget {
    std::size_t row;
    std::size_t column;
};

WriteTarget writeTarget(Data& d, int index) {
    const std::size_t i = static_cast<std::size_t>(index);
    // The common case in one test; anything else goes through the checks that raise.
    if (d.open && d.updatable && index >= 0 && i < d.width && !d.beforeFirst && d.pos < d.count &&
        !d.rows[d.pos].deleted)
        return {d.pos, i};
    // The checks run one by one so that the error raised names the actual cause.
    const std::size_t column = checkIndex(d, index);
    requireUpdatable(d);
    return {currentIndex(d), column};
}

void writeCell(Data& d, WriteTarget at, rt::Variant&& value) {
    if (d.rows[at.row].held) flushHeld(d);  // written as it was when its Update held it
    if (d.dirty.size() != d.width) d.dirty.assign(d.width, 0);
    // Must follow the flush above, because held rows are written from these same cells.
    d.valuesOf(at.row)[at.column] = std::move(value);
    d.dirty[at.column] = 1;
    d.pending = true;
}

}  // namespace

void Recordset::setValue(int index, const rt::Variant& v) {
    Data& d = *d_;
    const WriteTarget at = writeTarget(d, index);
    // The value is converted before the cell is touched, so a type mismatch leaves the row and its
    // marks as they were.
    writeCell(d, at, normalizeForField(v, d.types[at.column]));
}

void Recordset::setValue(int index, rt::Variant&& v) {
    Data& d = *d_;
    // The row transfer's common case in one test: Null, or a value the column takes as it is.
    const std::size_t i = static_cast<std::size_t>(index);
    // A held row, or marks not yet sized, must take the longer way through writeCell, which deals
    // with both.
    if (d.open && d.updatable && index >= 0 && i < d.width && !d.beforeFirst && d.pos < d.count &&
        d.dirty.size() == d.width && !d.rows[d.pos].deleted && !d.rows[d.pos].held &&
        (v.isNull() || takesAsIs(v, d.types[i]))) {
        d.valuesOf(d.pos)[i] = std::move(v);
        d.dirty[i] = 1;
        d.pending = true;
        return;
    }
    const WriteTarget at = writeTarget(d, index);
    if (v.isNull() || takesAsIs(v, d.types[at.column]))
        writeCell(d, at, std::move(v));
    else
        writeCell(d, at, normalizeForField(v, d.types[at.column]));
}

// Hands out direct pointers to the current row's cells, marks and column types, so many cells can
// be written without repeating the checks. The writer belongs to this row: get a new one after
// moving, adding a row or closing. False means that setValue has to be used, which raises the
// fitting error.
bool Recordset::rowWriter(RowWriter& out) noexcept {
    Data& d = *d_;
    // A held row is written through setValue, which writes the rows held first.
    if (!d.open || !d.updatable || d.beforeFirst || d.pos >= d.count || d.rows[d.pos].deleted || d.rows[d.pos].held)
        return false;
    if (d.dirty.size() != d.width) d.dirty.assign(d.width, 0);  // sized now: it never moves while writing
    out.rs_ = this;
    out.cells_ = d.valuesOf(d.pos);
    out.dirty_ = d.dirty.data();
    out.types_ = d.types.data();
    out.width_ = d.width;
    out.pending_ = &d.pending;
    return true;
}

void Recordset::setValue(std::string_view name, const rt::Variant& v) {
    requireOpen(*d_);
    int i = d_->columns->find(name);
    if (i < 0) rt::raise(ItemNotFound, "No existe el campo " + std::string(name), "DataLayer");
    setValue(i, v);
}

void Recordset::AddNew() {
    requireUpdatable(*d_);
    // The row being left is saved before the new one is started.
    store(*d_);
    if (d_->shape->insertTable < 0) rt::raise(NotUpdatable, kNotUpdatable, "DataLayer");
    const std::size_t t = static_cast<std::size_t>(d_->shape->insertTable);
    const TableInfo& info = *d_->shape->tables[t].info;
    Data::Row r;
    if (d_->db && !d_->db->spareRows.empty()) {  // a closed recordset's row: its key storage taken over
        std::vector<Data::Row>& spare = d_->db->spareRows;
        r.keys = std::move(spare.back().keys);
        spare.pop_back();
        // Empties the lists but keeps their memory, which is the point of reusing the row.
        for (auto& k : r.keys) k.clear();
    }
    r.added = true;
    r.keys.resize(d_->shape->tables.size());
    // Reserved now rather than when the row is written, so the caller can read the new key and use
    // it in related rows before Update.
    if (info.integerKey) r.keys[t].emplace_back(d_->db->reserveKey(info));
    d_->rows.push_back(std::move(r));
    ++d_->count;
    const std::vector<rt::Variant>& defaults = d_->shape->newRow;
    // When the widths agree the whole row is appended at once; otherwise value by value.
    if (!defaults.empty() && defaults.size() == d_->cells.width())
        d_->cells.appendRow(defaults.data());
    else
        for (const rt::Variant& v : defaults) d_->cells.emplace([&v] { return v; });  // copied in place
    if (info.integerKey) {
        int kc = d_->shape->tables[t].keyColumns.empty() ? -1 : d_->shape->tables[t].keyColumns[0];
        // Shows the reserved key in its cell without marking the column as assigned; the INSERT
        // takes it from the row's key.
        if (kc >= 0) d_->valuesOf(d_->count - 1)[static_cast<std::size_t>(kc)] = d_->rows.back().keys[t][0];
    }
    d_->pos = d_->count - 1;
    d_->beforeFirst = false;
    // Pending from the start, so Update writes the row even if nothing was assigned to it.
    d_->pending = true;
    std::fill(d_->dirty.begin(), d_->dirty.end(), 0);
}

// Sets up a row to change by its key without reading it. The other cells show Null whatever the
// database holds, and only the columns assigned afterwards are written.
void Recordset::EditByKey(const rt::Variant& key) {
    requireUpdatable(*d_);
    store(*d_);
    if (d_->shape->insertTable < 0) rt::raise(NotUpdatable, kNotUpdatable, "DataLayer");
    const std::size_t t = static_cast<std::size_t>(d_->shape->insertTable);
    // The single value passed in can identify a row only when the key has one column.
    if (d_->shape->tables[t].info->key.size() != 1) rt::raise(NotUpdatable, kNotUpdatable, "DataLayer");
    Data::Row r;
    r.keys.resize(d_->shape->tables.size());
    r.keys[t] = {key};
    d_->rows.push_back(std::move(r));
    ++d_->count;
    for (std::size_t c = 0; c < d_->width; ++c) d_->cells.push(rt::Variant::null());
    const auto& kc = d_->shape->tables[t].keyColumns;
    if (!kc.empty() && kc[0] >= 0) d_->valuesOf(d_->count - 1)[static_cast<std::size_t>(kc[0])] = key;
    d_->pos = d_->count - 1;
    d_->beforeFirst = false;
    // Nothing to save until a column is assigned. The row is not marked as added, so store sends
    // an UPDATE, which raises if the key does not exist.
    d_->pending = false;
    std::fill(d_->dirty.begin(), d_->dirty.end(), 0);
}

void Recordset::Update() {
    requireUpdatable(*d_);
    store(*d_);
}

void Recordset::holdInserts(std::size_t rows) {
    requireUpdatable(*d_);
    // 0 ends the holding, so what was held is written now.
    if (rows == 0) flushHeld(*d_);
    d_->holdRows = rows;
}

// A recordset that failed to open (a conflict with another user's write, say) raises its failure
// here, as every other use of it does, before the data layer is asked.
void Recordset::holdInserts() {
    requireUpdatable(*d_);
    holdInserts(d_->db ? d_->db->heldRowsAStatement() : DataLayer::Impl::kHeldRowsAStatement);
}

// An empty list means that the defaults are not known, not that the columns have them.
const std::vector<char>& Recordset::columnsWithoutDefault() const noexcept {
    static const std::vector<char> unknown;
    return d_->shape ? d_->shape->withoutDefault : unknown;
}

void Recordset::flushInserts() {
    requireOpen(*d_);
    // Writes the rows held so far; holding goes on for the next ones.
    flushHeld(*d_);
}

void Recordset::Delete() {
    requireUpdatable(*d_);
    // The current row may itself be held, and must be in the database before it can be deleted.
    flushHeld(*d_);
    Data::Row& r = currentRow(*d_);
    // An added row not yet stored is unknown to the database, so marking it here is enough.
    if (!r.added) {
        if (d_->shape->insertTable < 0) rt::raise(NotUpdatable, kNotUpdatable, "DataLayer");
        if (r.keys[static_cast<std::size_t>(d_->shape->insertTable)].empty())
            refuseWithoutKey(*d_->shape->tables[static_cast<std::size_t>(d_->shape->insertTable)].info);
        const std::size_t t = static_cast<std::size_t>(d_->shape->insertTable);
        const TableInfo& info = *d_->shape->tables[t].info;
        // Deletes from the insert table alone; for a join, the rows of the other tables stay.
        std::string sql = "DELETE FROM " + bracket(info.name) + " WHERE ";
        for (std::size_t k = 0; k < info.key.size(); ++k)
            sql += (k ? " AND " : "") + bracket(info.key[k]) + " = " + recordsetPlaceholder(*d_, k + 1);
        write(*d_, sql, r.keys[t]);
    }
    // The row keeps its place, so positions do not shift, and reading it raises until the cursor
    // moves on.
    r.deleted = true;
    d_->pending = false;
    std::fill(d_->dirty.begin(), d_->dirty.end(), 0);
}

bool Recordset::isUpdatable() const noexcept { return d_->open && d_->updatable; }
bool Recordset::editPending() const noexcept { return d_->pending; }

std::string Recordset::className() const { return "Recordset"; }

// ---- Late-bound surface ------------------------------------------------------------------------

namespace {

using rt::Args;
using rt::CallKind;
using rt::Member;
using rt::Object;
using rt::Variant;

// Takes a field name or a number and returns a valid index; a number is checked through Fields,
// which raises when it is out of range.
int locate(Recordset& rs, const Variant& key) {
    if (key.isString()) {
        int i = rs.fieldIndex(key.str());
        if (i < 0) {
            (void)rs.Fields(key.str());  // raises: closed, not open or no such field
        }
        return i;
    }
    int i = rt::CLng(key);
    (void)rs.Fields(i);
    return i;
}

// A late-bound field, made of the recordset and a column index. It reads the current row at the
// time of use, so the same object shows the next row's value after MoveNext, and its reference
// keeps the recordset alive.
class FieldObject : public Object {
public:
    FieldObject(RecordsetRef rs, int index) : rs_(std::move(rs)), index_(index) {}
    std::string className() const override { return "Field"; }
    const rt::MemberTable& memberTable() const override {
        // Built once for all fields: the handlers capture nothing and find their object through
        // self.
        static const rt::MemberTable table{
            Member{"Value", CallKind::Get, [](Object& o, Args&) { return self(o).rs_->value(self(o).index_); }},
            Member{"Value", CallKind::Let,
                   [](Object& o, Args& a) {
                       if (a.size() != 1) rt::raise(rt::err::WrongArguments);
                       self(o).rs_->setValue(self(o).index_, a[0]);
                       return Variant();
                   }},
            Member{"Name", CallKind::Get,
                   [](Object& o, Args&) { return Variant(self(o).rs_->fieldName(self(o).index_)); }},
            Member{"Type", CallKind::Get,
                   [](Object& o, Args&) { return Variant(std::int32_t(self(o).rs_->fieldType(self(o).index_))); }},
        };
        return table;
    }

private:
    static FieldObject& self(Object& o) { return static_cast<FieldObject&>(o); }
    RecordsetRef rs_;
    int index_;
};

// The late-bound field collection: it counts the fields, finds one by name or number and lists
// them for a loop.
class FieldsObject : public Object {
public:
    explicit FieldsObject(RecordsetRef rs) : rs_(std::move(rs)) {}
    std::string className() const override { return "Fields"; }
    const rt::MemberTable& memberTable() const override {
        static const rt::MemberTable table{
            Member{"Count", CallKind::Get,
                   [](Object& o, Args&) { return Variant(std::int32_t(self(o).rs_->fieldCount())); }},
            Member{"Item", CallKind::Get,
                   [](Object& o, Args& a) {
                       if (a.size() != 1) rt::raise(rt::err::WrongArguments);
                       int i = locate(*self(o).rs_, a[0]);
                       return Variant(rt::ObjectRef(std::make_shared<FieldObject>(self(o).rs_, i)));
                   }},
            Member{"_NewEnum", CallKind::Method,
                   [](Object& o, Args&) {
                       // The loop gets a ready list with one Field object per column, in column
                       // order.
                       rt::VariantArray all;
                       int n = self(o).rs_->fieldCount();
                       for (int i = 0; i < n; ++i)
                           all.emplace_back(rt::ObjectRef(std::make_shared<FieldObject>(self(o).rs_, i)));
                       return Variant(std::move(all));
                   }},
        };
        return table;
    }

private:
    static FieldsObject& self(Object& o) { return static_cast<FieldsObject&>(o); }
    RecordsetRef rs_;
};

Recordset& rs(Object& o) { return static_cast<Recordset&>(o); }
// Needs the recordset to be owned by a shared pointer, as shared_from_this fails otherwise.
RecordsetRef rsRef(Object& o) { return std::static_pointer_cast<Recordset>(o.shared_from_this()); }

}  // namespace

// Maps member names to the methods above. Fields appears twice, told apart by the call kind: as a
// read it returns the collection or one field, as an assignment it writes a cell.
const rt::MemberTable& Recordset::memberTable() const {
    static const rt::MemberTable table{
        Member{"EOF", CallKind::Get, [](Object& o, Args&) { return Variant(rs(o).eof()); }},
        Member{"BOF", CallKind::Get, [](Object& o, Args&) { return Variant(rs(o).bof()); }},
        Member{"MoveNext", CallKind::Method,
               [](Object& o, Args&) {
                   rs(o).MoveNext();
                   return Variant();
               }},
        Member{"MoveFirst", CallKind::Method,
               [](Object& o, Args&) {
                   rs(o).MoveFirst();
                   return Variant();
               }},
        Member{"RecordCount", CallKind::Get,
               [](Object& o, Args&) { return Variant(std::int32_t(rs(o).RecordCount())); }},
        Member{"State", CallKind::Get, [](Object& o, Args&) { return Variant(std::int32_t(rs(o).State())); }},
        Member{"Close", CallKind::Method,
               [](Object& o, Args&) {
                   rs(o).Close();
                   return Variant();
               }},
        Member{"Fields", CallKind::Get,
               [](Object& o, Args& a) {
                   if (a.empty()) {
                       (void)rs(o).fieldCount();  // raises when not open
                       return Variant(rt::ObjectRef(std::make_shared<FieldsObject>(rsRef(o))));
                   }
                   if (a.size() != 1) rt::raise(rt::err::WrongArguments);
                   int i = locate(rs(o), a[0]);
                   return Variant(rt::ObjectRef(std::make_shared<FieldObject>(rsRef(o), i)));
               }},
        Member{"Fields", CallKind::Let,
               [](Object& o, Args& a) {
                   if (a.size() != 2) rt::raise(rt::err::WrongArguments);
                   // An assignment brings the field's name or number first and the new value
                   // second.
                   rs(o).setValue(locate(rs(o), a[0]), a[1]);
                   return Variant();
               }},
        Member{"AddNew", CallKind::Method,
               [](Object& o, Args&) {
                   rs(o).AddNew();
                   return Variant();
               }},
        Member{"Update", CallKind::Method,
               [](Object& o, Args&) {
                   rs(o).Update();
                   return Variant();
               }},
        Member{"Delete", CallKind::Method,
               [](Object& o, Args&) {
                   rs(o).Delete();
                   return Variant();
               }},
    };
    return table;
}

}  // namespace engine
