/*
 * Moves values between a record's typed fields and callers or database rows, and tells which
 * columns have changed since the row was stored. sharedBinding pairs a row's columns with the
 * record's own once per column list; readRow and the write methods then work through that binding.
 * After a load, keepStoredImage keeps a hash per column, and changedColumns compares the present
 * fields with it to give the flags that writeRow takes. Names outside the class's column set go to
 * readExtra and writeExtra.
 */
#include "model/Record.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <functional>
#include <unordered_map>

#include "platform/engine/Recordset.h"
#include "platform/engine/RecordsetRow.h"
#include "runtime/Error.h"
#include "runtime/Text.h"

namespace model {

namespace {

std::string withoutBlanks(std::string_view s) {
    // Only the space character goes: "Unit Price" becomes "UnitPrice", while tabs and other signs
    // stay.
    std::string out;
    out.reserve(s.size());
    for (char c : s)
        if (c != ' ') out.push_back(c);
    return out;
}

// Writes a field through `write` (which may raise, leaving the field as it was); true when the
// field's value is not the one it held.
template <class Write>
bool writeChanging(void* field, FieldKind kind, Write write) {
    // The field comes as a bare pointer, so kind must be the field's real type; each case casts by
    // it without a check.
    switch (kind) {
        case FieldKind::Long: {
            const std::int32_t old = *static_cast<std::int32_t*>(field);
            write();
            return old != *static_cast<std::int32_t*>(field);
        }
        case FieldKind::Integer: {
            const std::int16_t old = *static_cast<std::int16_t*>(field);
            write();
            return old != *static_cast<std::int16_t*>(field);
        }
        case FieldKind::Double: {
            // By their bits: -0 against 0, or a NaN written again, count as they are stored.
            const auto old = std::bit_cast<std::uint64_t>(*static_cast<double*>(field));
            write();
            return old != std::bit_cast<std::uint64_t>(*static_cast<double*>(field));
        }
        case FieldKind::Boolean: {
            const bool old = *static_cast<bool*>(field);
            write();
            return old != *static_cast<bool*>(field);
        }
        case FieldKind::Text: {
            auto& text = *static_cast<std::string*>(field);
            // Moved out instead of copied, so keeping the old text costs no copy. The field is
            // without its value while write runs, which is why a failure has to put it back before
            // going on, and why write cannot count on reading the old text from it.
            std::string old = std::move(text);
            try {
                write();
            } catch (...) {
                text = std::move(old);
                throw;
            }
            return old != *static_cast<const std::string*>(field);
        }
        case FieldKind::Free: {
            auto& held = *static_cast<rt::Variant*>(field);
            // Taken and restored in the same way as the text above.
            rt::Variant old = std::move(held);
            try {
                write();
            } catch (...) {
                held = std::move(old);
                throw;
            }
            return !old.same(*static_cast<const rt::Variant*>(field));
        }
    }
    return true;
}

// Assigns through the column's rule; true when the field's value is not the one it held.
bool assignChanging(void* field, FieldKind kind, Rule rule, const rt::Variant& value) {
    return writeChanging(field, kind, [&] { assignField(field, kind, rule, value); });
}

// Folds one word into a running 64-bit hash (multiply and fold).
std::uint64_t fold(std::uint64_t h, std::uint64_t w) noexcept {
    // Each step can be undone (the multiplier is odd), so from the same h two different words
    // never give the same result. The order of the words counts.
    h ^= w;
    h *= 0xBF58476D1CE4E5B9ULL;
    return h ^ (h >> 31);
}

}  // namespace

std::uint64_t Record::hashLongText(const std::string& s) noexcept {
    // std::hash promises equal results only within one run of the program, so these hashes serve
    // for comparison in memory and must not be stored.
    return fold(hashWord(s.size()), std::hash<std::string_view>{}(s));
}

std::uint64_t Record::hashValue(const rt::Variant& v) noexcept {
    // The type goes in first, so that Empty and Null are told apart though neither has a value to
    // add. It also means that the same number held under another type counts as a change.
    const std::uint64_t h = hashWord(static_cast<std::uint64_t>(v.type()));
    switch (v.type()) {
        case rt::VarType::Empty:
        case rt::VarType::Null:
            return h;
        case rt::VarType::String:
            return fold(h, hashText(v.str()));
        case rt::VarType::Boolean:
            return fold(h, v.boolValue() ? 1 : 0);
        case rt::VarType::Date:
            return fold(h, hashDouble(v.dateValue()));
        case rt::VarType::Object:
        case rt::VarType::Array:
            // Not a stored value: never taken as unchanged.
            return fold(h, reinterpret_cast<std::uintptr_t>(&v));
        default:
            try {
                return fold(h, hashDouble(v.toDouble()));
            } catch (...) {
                return fold(h, reinterpret_cast<std::uintptr_t>(&v));
            }
    }
}

void Record::imageHashes(std::vector<std::uint64_t>& out) const {
    out.clear();
    out.reserve(static_cast<std::size_t>(columnSet().size()) + 4);
    // Own columns come first and extras after them. writeRow relies on this order when it looks
    // for the flag of the extras at the index equal to the number of own columns.
    hashColumns(out);
    imageExtras(out);
}

// To be called while the fields equal the stored row, since later changes are measured against
// this moment. The key tells which row the image belongs to; changedColumns does not compare it.
void Record::keepStoredImage(std::int32_t key) {
    image_.key = key;
    // The vector held is refilled in place: a save after the load allocates nothing.
    imageHashes(image_.hashes);
}

std::vector<char> Record::changedColumns() const {
    std::vector<std::uint64_t> now;
    imageHashes(now);
    // Everything starts as changed, and stays so when the number of hashes differs, as when no
    // image has been taken yet: writing too much is harmless to the data, skipping a changed
    // column would lose it. Otherwise an image of {a, b, c} against {a, x, c} now gives {0, 1, 0}.
    std::vector<char> out(now.size(), 1);
    if (image_.hashes.size() != now.size()) return out;
    for (std::size_t i = 0; i < now.size(); ++i) out[i] = now[i] != image_.hashes[i] ? 1 : 0;
    return out;
}

// An unknown name, a bad index and a read that raises all give Empty, so a caller cannot tell them
// from a field that is empty. setValue, in contrast, lets its errors through.
rt::Variant Record::Value(const rt::Variant& index) const {
    try {
        ColumnSet::Index ix = ColumnSet::parseIndex(index);
        const ColumnSet& cols = columnSet();
        int i = cols.resolve(ix);
        if (i >= 0) {
            const ColumnDef& c = cols.at(i);
            return readField(fieldAt(i), c.kind, c.rule);
        }
        rt::Variant out;
        if (readExtra(ix, out)) return out;
        return {};
    } catch (const std::exception&) {
        return {};
    }
}

void Record::setValue(const rt::Variant& index, const rt::Variant& value) {
    ColumnSet::Index ix = ColumnSet::parseIndex(index);
    const ColumnSet& cols = columnSet();
    int i = cols.resolve(ix);
    if (i >= 0) {
        const ColumnDef& c = cols.at(i);
        // Assigning the value a field already holds does not mark the record as changed.
        if (assignChanging(fieldAddress(i), c.kind, c.rule, value)) markChanged();
        return;
    }
    // The answer is dropped, so a name that no override takes is passed over without an error.
    // Marking the record as changed is left to the override.
    writeExtra(ix, value);
}

// Unlike setValue, this converts by the field's kind alone and does not apply the column's rule.
// The column is a position in the column set and is not looked up first.
void Record::setProperty(int column, const rt::Variant& value) {
    void* field = fieldAddress(column);
    const FieldKind kind = columnSet().at(column).kind;
    if (writeChanging(field, kind, [&] { setFieldFromVariant(field, kind, value); })) markChanged();
}

// By default a record has no extras. False means the name is not known: Value then gives Empty,
// and writeExtraColumn leaves the row's column alone.
bool Record::readExtra(const ColumnSet::Index&, rt::Variant&) const { return false; }
bool Record::writeExtra(const ColumnSet::Index&, const rt::Variant&) { return false; }

std::shared_ptr<const Record::RowBinding> Record::sharedBinding(const engine::Recordset& rs) const {
    return sharedBinding(engine::RecordsetRow(rs));
}

std::shared_ptr<const Record::RowBinding> Record::sharedBinding(const engine::RowValues& row) const {
    // A class saves and loads the same tables again and again: the bindings of the last column
    // lists seen for each class (a list's save cursor and its load's joins take turns) are kept
    // and reused while the column names stay the same. A row's column list is kept too (held,
    // so it cannot be freed and another take its place): the same list needs no comparison of
    // names.
    struct Cached {
        // Names exactly as the row gives them, blanks included; they are compared in order and
        // with regard to case.
        std::vector<std::string> raw;
        std::shared_ptr<const void> columnList;
        std::shared_ptr<const RowBinding> binding;
    };
    constexpr std::size_t kKept = 4;  // column lists kept a class, the last used first
    // Keyed by the address of the column set, so columnSet() has to return the same object for all
    // records of a class.
    static std::unordered_map<const ColumnSet*, std::vector<Cached>> cache;
    const ColumnSet& cols = columnSet();
    std::vector<Cached>& kept = cache[&cols];
    std::shared_ptr<const void> list = row.columnList();
    // The entry at `i` made the first, the others moved down.
    auto first = [&kept](std::size_t i) -> Cached& {
        // With kept lists A B C D, first(2) leaves C A B D: the hit moves to the front and the
        // rest keep their order.
        std::rotate(kept.begin(), kept.begin() + static_cast<std::ptrdiff_t>(i),
                    kept.begin() + static_cast<std::ptrdiff_t>(i) + 1);
        return kept.front();
    };
    // A row may have no column list to offer; then only the comparison of names below can find a
    // binding.
    if (list)
        for (std::size_t i = 0; i < kept.size(); ++i)
            if (kept[i].columnList == list) return first(i).binding;
    const int n = row.fieldCount();
    for (std::size_t i = 0; i < kept.size(); ++i) {
        const Cached& c = kept[i];
        bool same = static_cast<int>(c.raw.size()) == n;
        for (int f = 0; same && f < n; ++f) same = c.raw[static_cast<std::size_t>(f)] == row.fieldName(f);
        if (!same) continue;
        Cached& hit = first(i);
        // The entry now remembers this list, so the next row that carries it is found by the
        // pointer alone.
        hit.columnList = std::move(list);
        return hit.binding;
    }

    auto b = std::make_shared<RowBinding>();
    b->fields.reserve(static_cast<std::size_t>(n));
    b->names.reserve(static_cast<std::size_t>(n));
    b->columns.reserve(static_cast<std::size_t>(n));
    Cached made;
    made.raw.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        made.raw.push_back(row.fieldName(i));
        // The three lists run in parallel: the position in the row, the name without blanks, and
        // the record's own column, which is below 0 for a name the class does not have.
        b->fields.push_back(i);
        b->names.push_back(withoutBlanks(row.fieldName(i)));
        b->columns.push_back(cols.findNoCase(b->names.back()));
    }
    planStraightReads(*b);
    made.columnList = std::move(list);
    made.binding = b;
    // A fifth column list pushes out the one used longest ago. Callers still holding its binding
    // keep it alive through their shared pointer.
    if (kept.size() == kKept) kept.pop_back();
    kept.insert(kept.begin(), std::move(made));
    return b;
}

// Removes the first column of that name and does nothing when there is none. Bindings from
// sharedBinding are const because other records use them, so this is for a caller's own copy.
void Record::RowBinding::drop(std::string_view name) {
    for (std::size_t i = 0; i < names.size(); ++i)
        if (rt::iequals(names[i], name)) {
            fields.erase(fields.begin() + static_cast<std::ptrdiff_t>(i));
            names.erase(names.begin() + static_cast<std::ptrdiff_t>(i));
            columns.erase(columns.begin() + static_cast<std::ptrdiff_t>(i));
            // The parallel lists must shrink at the same index, or later columns would be paired
            // with the wrong fields. This one may be shorter than the others, hence the check.
            if (i < straight.size()) straight.erase(straight.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
}

rt::Variant Record::valueByName(std::string_view name, int column) const {
    // The column comes from a binding, which saves a second search by name; below 0 the name is
    // tried as an extra.
    if (column >= 0) {
        const ColumnDef& c = columnSet().at(column);
        try {
            return readField(fieldAt(column), c.kind, c.rule);
        } catch (const std::exception&) {
            return {};
        }
    }
    ColumnSet::Index ix;
    ix.valid = true;
    ix.name = std::string(name);
    rt::Variant out;
    try {
        if (readExtra(ix, out)) return out;
    } catch (const std::exception&) {
    }
    return {};
}

void Record::setValueByName(std::string_view name, int column, const rt::Variant& value) {
    // A value that cannot be converted raises here and leaves the field as it was; only the
    // reading side turns failures into Empty.
    if (column >= 0) {
        const ColumnDef& c = columnSet().at(column);
        if (assignChanging(fieldAddress(column), c.kind, c.rule, value)) markChanged();
        return;
    }
    ColumnSet::Index ix;
    ix.valid = true;
    ix.name = std::string(name);
    writeExtra(ix, value);
}

bool Record::sameName(std::string_view a, std::string_view b) { return rt::iequals(a, b); }

void Record::readColumn(int column, const rt::Variant& v) {
    const ColumnDef& c = columnSet().at(column);
    // Does not mark the record as changed: readRow does so once for the whole row.
    assignField(fieldAddress(column), c.kind, c.rule, v);
}

rt::Variant Record::columnValue(int column) const {
    // Read as Value reads it (a read that fails gives Empty).
    const ColumnDef& c = columnSet().at(column);
    try {
        return readField(fieldAt(column), c.kind, c.rule);
    } catch (const std::exception&) {
        return {};
    }
}

void Record::readExtraColumn(const RowBinding& b, std::size_t i, const rt::Variant& v) {
    // The -1 sends the value past the own columns, straight to writeExtra.
    setValueByName(b.names[i], -1, v);
}

void Record::writeExtraColumn(engine::Recordset& rs, const RowBinding& b, std::size_t i, bool skipEmpty) const {
    ColumnSet::Index ix;
    ix.valid = true;
    ix.name = b.names[i];
    rt::Variant v;
    try {
        // The row's column stays untouched when the name is unknown, when reading it raises, or,
        // with skipEmpty, when the value is Empty.
        if (!readExtra(ix, v)) return;
    } catch (const std::exception&) {
        return;
    }
    if (skipEmpty && v.isEmpty()) return;
    rs.setValue(b.fields[i], std::move(v));
}

void Record::readRow(const engine::Recordset& rs, const RowBinding& b, bool skipNull) {
    readRow(engine::RecordsetRow(rs), b, skipNull);
}

void Record::readRow(const engine::RowValues& row, const RowBinding& b, bool skipNull) {
    readColumns(row, b, skipNull);
    // A read row is a change as a whole (a load takes its stored image afterwards).
    markChanged();
}

void Record::writeRow(engine::Recordset& rs, const RowBinding& b, std::string_view skipColumn, bool skipEmpty) const {
    RowWrite w;
    // -1 stands for no own column to skip. The name is passed on as well, since the column to skip
    // may be one the class does not have.
    w.skipOwn = skipColumn.empty() ? -1 : columnSet().findNoCase(skipColumn);
    w.skipName = skipColumn;
    w.skipEmpty = skipEmpty;
    writeColumns(rs, b, w);
}

void Record::writeRow(engine::Recordset& rs, const RowBinding& b, std::string_view skipColumn, bool skipEmpty,
                      const std::vector<char>& written) const {
    RowWrite w;
    w.skipOwn = skipColumn.empty() ? -1 : columnSet().findNoCase(skipColumn);
    w.skipName = skipColumn;
    w.skipEmpty = skipEmpty;
    // An empty vector sets no filter. Otherwise it is laid out as changedColumns returns it: with
    // 12 own columns, entries 0 to 11 are theirs and entry 12, the first of the extras, decides
    // for all extras together.
    if (!written.empty()) {
        const std::size_t own = static_cast<std::size_t>(columnSet().size());
        w.written = &written;
        w.extrasWritten = written.size() > own && written[own] != 0;
    }
    writeColumns(rs, b, w);
}

void Record::writeNewRow(engine::Recordset& rs, const RowBinding& b, std::string_view skipColumn,
                         NewRowColumns& columns) const {
    RowWrite w;
    w.skipOwn = skipColumn.empty() ? -1 : columnSet().findNoCase(skipColumn);
    w.skipName = skipColumn;
    // Empty fields are left out of a new row, so they do not overwrite what the database puts
    // there by itself.
    w.skipEmpty = true;
    const auto width = static_cast<std::size_t>(rs.fieldCount());
    // The flags are indexed by the recordset's columns. They are kept from row to row while the
    // width stays the same and start again from 0 when it changes.
    if (columns.written.size() != width) columns.written.assign(width, 0);
    w.newRow = &columns;
    w.nullDefault = &rs.columnsWithoutDefault();
    writeColumns(rs, b, w);
}

void Record::writeNewRow(engine::Recordset& rs, const std::shared_ptr<const RowBinding>& b, std::string_view skipColumn,
                         NewRowColumns& columns) const {
    if (columns.held != b) {
        // Steps worked out for another binding at the same address are not this one's.
        columns.stepsFor = nullptr;
        // Holding the binding keeps it alive even after sharedBinding has dropped it from its
        // cache, so its address cannot pass to another binding between rows.
        columns.held = b;
    }
    writeNewRow(rs, *b, skipColumn, columns);
}

}  // namespace model
