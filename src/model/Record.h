// The shape shared by the module's record classes: public fields declared once in a column
// table (RecordColumns.h), Value by ordinal or name, the row read and written column by
// column, and a late-bound member table generated from the columns.
//
// A record class derives from RecordOf<itself> and provides
//   static const model::Columns<clsThing>& columns();
// and, for late binding, a memberTable() built with recordMembers(...) (RecordMembers.h).
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/ChangeLog.h"
#include "model/RecordColumns.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/RowValues.h"
#include "runtime/DateTime.h"
#include "runtime/Object.h"
#include "runtime/RepeatedDate.h"

namespace model {

class Record : public rt::Object {
public:
    // The key under which the record is held in its collection.
    std::string Key;

    // Value read: the column an ordinal or a name addresses; empty when none does. A read never
    // fails: a failure inside it gives an empty value.
    rt::Variant Value(const rt::Variant& index) const;
    // Value write: converts by the column's rule; an index that addresses nothing is ignored.
    // A value that cannot be converted fails (13, or 94 for Null into a flag).
    void setValue(const rt::Variant& index, const rt::Variant& value);

    // A late-bound property write of a column's public field (the language's conversions, no
    // Value rule); marks the record changed when the value differs from the one held.
    void setProperty(int column, const rt::Variant& value);

    virtual const ColumnSet& columnSet() const = 0;
    void* fieldAt(int i) { return fieldAddress(i); }
    const void* fieldAt(int i) const { return const_cast<Record*>(this)->fieldAddress(i); }

    // ---- Row transfer, for Load and Save -----------------------------------------------------
    // How the columns of one recordset meet this class's columns: the recordset's column names
    // with blanks removed, matched with the record's columns exactly first and then without
    // regard to case (rule: a record writes the columns it knows, matched by name).
    struct RowBinding {
        std::vector<int> fields;         // recordset column index
        std::vector<std::string> names;  // its name without blanks
        std::vector<int> columns;        // record column (0-based) or -1 (none: extra columns)
        // The same columns as reads straight into the fields of the class whose column table is
        // `straightTable` (RecordOf), one per column; empty: the columns are read one by one.
        std::vector<engine::RowValues::Straight> straight;
        const void* straightTable = nullptr;
        // Leaves a recordset column out of the transfer.
        void drop(std::string_view name);
    };
    RowBinding bind(const engine::Recordset& rs) const { return *sharedBinding(rs); }
    // The same binding, shared: a class's binding is kept and handed out again while the
    // recordset's column names stay the same.
    std::shared_ptr<const RowBinding> sharedBinding(const engine::Recordset& rs) const;
    // The same for the rows of DataLayer::forEachRow.
    std::shared_ptr<const RowBinding> sharedBinding(const engine::RowValues& row) const;
    // Load: every column of the current row is written through Value under its name; with
    // skipNull a Null column leaves the field as it is.
    void readRow(const engine::Recordset& rs, const RowBinding& b, bool skipNull = false);
    void readRow(const engine::Recordset& rs) { readRow(rs, *sharedBinding(rs)); }
    // The same from a row read in place (DataLayer::forEachRow).
    void readRow(const engine::RowValues& row, const RowBinding& b, bool skipNull = false);
    // Save: every column of the recordset that the record knows (its own columns and, for the
    // line, the extra columns of its module), but `skipColumn`, is set to what Value gives for
    // its name; other columns stay as stored; with skipEmpty a column whose value is empty is
    // left untouched too.
    void writeRow(engine::Recordset& rs, const RowBinding& b, std::string_view skipColumn, bool skipEmpty) const;
    void writeRow(engine::Recordset& rs, std::string_view skipColumn, bool skipEmpty) const {
        writeRow(rs, *sharedBinding(rs), skipColumn, skipEmpty);
    }

    // Save of the columns that changed: as writeRow, leaving out the record's own columns whose
    // entry in `written` (by column) is 0, and the extra columns when `written` has no entry for
    // them or it is 0.
    void writeRow(engine::Recordset& rs, const RowBinding& b, std::string_view skipColumn, bool skipEmpty,
                  const std::vector<char>& written) const;

    // What an insertion cursor that adds many rows knows of its table's columns, one entry per
    // recordset column, kept by its user for the cursor's life.
    struct NewRowColumns {
        std::vector<char> written;  // a row of the cursor has written the column
        int keyField = -2;          // its user's key column (-1: none), found at its first row
        // The binding's columns a new row visits (the record's own, but the one left out), worked
        // out at the first row written with that binding and kept while the binding stays the
        // same: each row then goes straight through them.
        struct Step {
            std::uint32_t field;  // recordset column
            std::int32_t column;  // record column
            const void* col;      // its entry in the class's column table
        };
        std::vector<Step> steps;
        std::vector<int> stepsFields;      // the binding the steps were worked out for
        std::vector<int> stepsColumns;     // (its fields and columns)
        int stepsSkip = -1;                // and the record's column left out
        const void* stepsTable = nullptr;  // the column table the steps index
        // A shared binding (never changed once made) handed to writeNewRow is held here, so that
        // the binding the steps were worked out for is known by its address alone.
        std::shared_ptr<const RowBinding> held;
        const RowBinding* stepsFor = nullptr;
        // The dates its rows' texts were read into (the last one kept).
        rt::RepeatedDate dates;
        // Whether the steps suit this binding and column left out.
        bool stepsFit(const RowBinding& b, int skipOwn, const void* table) const {
            if (stepsTable != table || stepsSkip != skipOwn) return false;
            if (stepsFor == &b && held.get() == &b) return true;
            return stepsFields == b.fields && stepsColumns == b.columns;
        }
    };
    // A new row's save through such a cursor: as writeRow, but an own column is left to its
    // default when its value is the literal default the cursor's new row holds (same type, same
    // value), or Null for a column the recordset knows has no declared default
    // (Recordset::columnsWithoutDefault), unless a row before it
    // wrote that column (so that the rows keep one insert statement as long as they keep the
    // same columns). A Null cell is not taken for a default: it may stand for one the cursor
    // does not know.
    void writeNewRow(engine::Recordset& rs, const RowBinding& b, std::string_view skipColumn,
                     NewRowColumns& columns) const;
    // The same through a shared binding (sharedBinding), which the cursor's columns hold.
    void writeNewRow(engine::Recordset& rs, const std::shared_ptr<const RowBinding>& b, std::string_view skipColumn,
                     NewRowColumns& columns) const;
    // Whether writing `value` into a new row's cell that holds `cell` stores what the default does:
    // the same type and value (doubles by their bits, so -0 is not taken for 0); never for Null.
    static bool keepsDefault(const rt::Variant& cell, const rt::Variant& value) noexcept {
        if (cell.type() != value.type()) return false;
        switch (cell.type()) {
            case rt::VarType::Long:
                return cell.longValue() == value.longValue();
            case rt::VarType::Integer:
                return cell.intValue() == value.intValue();
            case rt::VarType::Boolean:
                return cell.boolValue() == value.boolValue();
            case rt::VarType::Double:
                return std::bit_cast<std::uint64_t>(cell.doubleValue()) ==
                       std::bit_cast<std::uint64_t>(value.doubleValue());
            case rt::VarType::Empty:
            case rt::VarType::Null:
                return false;
            default:
                return cell.same(value);
        }
    }

    // Value by a resolved name (for the row transfer): the record's column, else the extra
    // columns of the record.
    rt::Variant valueByName(std::string_view name, int column) const;
    void setValueByName(std::string_view name, int column, const rt::Variant& value);

    // ---- Change mark ----------------------------------------------------------------------------
    // Set when a value written through setValue (or assign, or a late-bound property) differs
    // from the one held, and by code that changes the record in other ways (markChanged); a save
    // that writes the record clears it. The first mark is noted in the change log that watches
    // the record, if any.
    bool changed() const noexcept { return changed_; }
    void markChanged() noexcept {
        if (changed_) return;
        changed_ = true;
        tellWatcher();
    }
    void clearChanged() noexcept { changed_ = false; }
    // Writes a field and marks the record changed when the value differs from the one held.
    template <class T, class U>
    void assign(T& field, U&& value) {
        if (!(field == value)) {
            field = std::forward<U>(value);
            markChanged();
        }
    }
    // The change log of the list that holds the record (null: none). Set by the list.
    void watchChanges(ChangeLog* log) noexcept { watcher_ = log; }
    // Notes the record in its list's change log (a mark the record keeps elsewhere, isDirty).
    void tellWatcher() noexcept {
        if (watcher_) watcher_->note(*this);
    }

    // ---- Stored image ---------------------------------------------------------------------------
    // One hash per column (and per value beyond the columns, see imageExtras) of the row as the
    // record last read or wrote it, with the row's key. A save by that key writes only the
    // columns whose value no longer matches (changedColumns), whatever code changed them.
    struct StoredImage {
        std::int32_t key = 0;
        std::vector<std::uint64_t> hashes;  // empty: no stored row known
    };
    void keepStoredImage(std::int32_t key);
    const StoredImage& storedImage() const noexcept { return image_; }
    void setStoredImage(StoredImage image) { image_ = std::move(image); }
    bool knowsStoredRow(std::int32_t key) const noexcept { return !image_.hashes.empty() && image_.key == key; }
    // Per column (then per value beyond the columns) 1 where the value differs from the stored
    // image; every entry 1 when there is none.
    std::vector<char> changedColumns() const;

protected:
    // What a row write leaves out (see writeRow).
    struct RowWrite {
        int skipOwn = -1;                                // the record's column left out, or -1
        std::string_view skipName;                       // else the recordset column left out by name
        bool skipEmpty = false;                          // an Empty value leaves its column untouched
        const std::vector<char>* written = nullptr;      // per column, 0 leaves it out; null: none left out
        bool extrasWritten = true;                       // with `written`: whether the extra columns go
        NewRowColumns* newRow = nullptr;                 // a new row's defaults kept (see writeNewRow)
        const std::vector<char>* nullDefault = nullptr;  // with newRow: the recordset's columnsWithoutDefault
        bool nullIsDefault(std::size_t field) const { return field < nullDefault->size() && (*nullDefault)[field]; }
        bool skips(const RowBinding& b, std::size_t i) const {
            return skipOwn >= 0 ? b.columns[i] == skipOwn : !skipName.empty() && sameName(b.names[i], skipName);
        }
        bool leftOut(int column) const {
            return written && (column >= 0 ? (*written)[static_cast<std::size_t>(column)] == 0 : !extrasWritten);
        }
    };
    static bool sameName(std::string_view a, std::string_view b);

    // The row transfer over a binding, column by column in its order: the record's own columns
    // through the class's fields (RecordOf), the others through the two below.
    virtual void readColumns(const engine::RowValues& row, const RowBinding& b, bool skipNull) = 0;
    // Works out a new binding's straight reads (RowBinding::straight), where the class has them.
    virtual void planStraightReads(RowBinding&) const {}
    virtual void writeColumns(engine::Recordset& rs, const RowBinding& b, const RowWrite& w) const = 0;
    // A column of the record taken through its field address and the general conversions.
    void readColumn(int column, const rt::Variant& v);
    rt::Variant columnValue(int column) const;
    // A recordset column that none of the record's columns matches (the extra columns).
    void readExtraColumn(const RowBinding& b, std::size_t i, const rt::Variant& v);
    void writeExtraColumn(engine::Recordset& rs, const RowBinding& b, std::size_t i, bool skipEmpty) const;

    // Values a record writes beyond its columns (the line's extra columns, its series and lot
    // texts), hashed into the stored image after the columns.
    virtual void imageExtras(std::vector<std::uint64_t>&) const {}
    virtual void* fieldAddress(int i) = 0;
    // Records with columns beyond their table (the line's extra columns) answer these for an
    // index that matches none of their own columns. Return false when nothing is addressed.
    // hasExtraColumns tells whether there can be any (so the row transfer can skip the rest).
    virtual bool hasExtraColumns() const { return false; }
    virtual bool readExtra(const ColumnSet::Index& index, rt::Variant& out) const;
    virtual bool writeExtra(const ColumnSet::Index& index, const rt::Variant& value);

    // Appends one entry per column, in column order (one virtual call for the whole record):
    // numbers and flags as their bits (compared as they are), texts and free values hashed.
    virtual void hashColumns(std::vector<std::uint64_t>& out) const = 0;

    // The hashes the stored image keeps. Numbers are hashed by their bits, short texts by their
    // bytes, without conversions.
    static constexpr std::uint64_t hashWord(std::uint64_t w) noexcept {
        std::uint64_t h = 0x9E3779B97F4A7C15ULL ^ w;
        h *= 0xBF58476D1CE4E5B9ULL;
        return h ^ (h >> 31);
    }
    static std::uint64_t hashDouble(double d) noexcept {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &d, sizeof bits);
        return hashWord(bits);
    }
    [[gnu::always_inline]] static std::uint64_t hashText(const std::string& s) noexcept {
        const std::size_t n = s.size();
        // The empty text (most of a record's) as the general rule below hashes it, worked out once.
        static constexpr std::uint64_t kEmpty = hashWord(hashWord(hashWord(0)));
        if (n == 0) return kEmpty;
        if (n > 16) return hashLongText(s);
        // Short texts (most of a record's) by their bytes, read as two words that cover them all.
        const char* p = s.data();
        std::uint64_t a = 0;
        std::uint64_t b = 0;
        if (n >= 8) {
            std::memcpy(&a, p, 8);
            std::memcpy(&b, p + n - 8, 8);
        } else if (n >= 4) {
            std::uint32_t x = 0;
            std::uint32_t y = 0;
            std::memcpy(&x, p, 4);
            std::memcpy(&y, p + n - 4, 4);
            a = x | (std::uint64_t{y} << 32);
        } else if (n > 0) {
            a = static_cast<unsigned char>(p[0]) |
                (static_cast<std::uint64_t>(static_cast<unsigned char>(p[n / 2])) << 8) |
                (static_cast<std::uint64_t>(static_cast<unsigned char>(p[n - 1])) << 16);
        }
        return hashWord(hashWord(hashWord(n) ^ a) ^ b);
    }
    // A free value: Empty and Null without a call.
    static std::uint64_t hashFree(const rt::Variant& v) noexcept {
        return v.isEmpty() || v.isNull() ? hashWord(static_cast<std::uint64_t>(v.type())) : hashValue(v);
    }
    static std::uint64_t hashLongText(const std::string& s) noexcept;
    static std::uint64_t hashValue(const rt::Variant& v) noexcept;

private:
    void imageHashes(std::vector<std::uint64_t>& out) const;

    bool changed_ = false;
    ChangeLog* watcher_ = nullptr;
    StoredImage image_;
};

// Binds the column table of class R to the record shape.
template <class R>
class RecordOf : public Record {
public:
    const ColumnSet& columnSet() const override { return R::columns().set(); }

protected:
    void* fieldAddress(int i) override { return R::columns().address(static_cast<R&>(*this), i); }

    // Each value is read straight into its field when the row holds it in the field's own kind
    // (a free value as it comes), else taken as a value through the column's conversion; the
    // columns in the binding's order (a later column of the same name wins, a conversion that
    // fails leaves the fields after it as they were). Free values written by a write elsewhere
    // go through fieldAddress, which a class may override to watch them.
    void readColumns(const engine::RowValues& row, const RowBinding& b, bool skipNull) override {
        const auto& table = R::columns();
        const std::size_t n = b.names.size();
        // The binding's straight reads, worked out when it was made (for a binding made for
        // another class's table, now).
        std::vector<engine::RowValues::Straight> own;
        const bool planned = b.straightTable == &table && b.straight.size() == n;
        if (!planned) own = straightReads(b);
        const engine::RowValues::Straight* const plan = planned ? b.straight.data() : own.data();
        // The runs of columns read straight into their fields, each in one call; a column they
        // stop at goes through the conversions (so the columns keep their order).
        const bool extras = hasExtraColumns();
        void* const base = static_cast<R*>(this);
        for (std::size_t i = 0; i < n; ++i) {
            i += row.readStraight(plan + i, n - i, base, skipNull);
            if (i < n) readConverted(table, row, b, i, skipNull, extras);
        }
    }
    void planStraightReads(RowBinding& b) const override {
        b.straight = straightReads(b);
        b.straightTable = &R::columns();
    }
    // A binding's columns as reads straight into this class's fields; Stop for a column that only
    // the conversions take (a rule that converts, a column the record does not have).
    std::vector<engine::RowValues::Straight> straightReads(const RowBinding& b) const {
        using Into = engine::RowValues::Into;
        const auto& table = R::columns();
        const R& r = static_cast<const R&>(*this);
        auto at = [&r](const auto& field) {
            return static_cast<std::uint32_t>(reinterpret_cast<const char*>(&field) -
                                              reinterpret_cast<const char*>(&r));
        };
        std::vector<engine::RowValues::Straight> out;
        out.reserve(b.columns.size());
        for (std::size_t i = 0; i < b.columns.size(); ++i) {
            engine::RowValues::Straight s{b.fields[i], Into::Stop, 0};
            if (const int column = b.columns[i]; column >= 0) {
                const auto& c = table.col(column);
                switch (c.kind) {
                    case FieldKind::Long:
                        s = {b.fields[i], Into::WholeNumber, at(r.*c.p.l)};
                        break;
                    case FieldKind::Integer:
                        s = {b.fields[i], Into::Short, at(r.*c.p.i)};
                        break;
                    case FieldKind::Double:
                        if (c.rule != Rule::Single) s = {b.fields[i], Into::Number, at(r.*c.p.d)};
                        break;
                    case FieldKind::Boolean:
                        if (c.rule == Rule::Standard) s = {b.fields[i], Into::Flag, at(r.*c.p.b)};
                        break;
                    case FieldKind::Text:
                        if (c.rule != Rule::TextFromNumber) s = {b.fields[i], Into::Text, at(r.*c.p.s)};
                        break;
                    case FieldKind::Free:
                        // Kept as it comes. Straight into the field: a class that watches its
                        // fields through fieldAddress has the value written over whatever the
                        // watch did.
                        s = {b.fields[i], Into::Value, at(r.*c.p.v)};
                        break;
                }
            }
            out.push_back(s);
        }
        return out;
    }
    // One column of the binding taken as a value through the column's conversion (a Null left
    // as it is with skipNull): what a straight read does not take.
    void readConverted(const Columns<R>& table, const engine::RowValues& row, const RowBinding& b, std::size_t i,
                       bool skipNull, bool extras) {
        const int column = b.columns[i];
        if (column < 0 && !extras) return;
        rt::Variant v = row.value(b.fields[i]);
        if (skipNull && v.isNull()) return;
        if (column < 0)
            readExtraColumn(b, i, v);
        else if (table.col(column).kind == FieldKind::Free)
            // Kept as it comes (the conversion of a free value), through the field's address.
            *static_cast<rt::Variant*>(fieldAddress(column)) = std::move(v);
        else if (!Columns<R>::assignAsIs(static_cast<R&>(*this), table.col(column), v))
            readColumn(column, v);
    }

    void writeColumns(engine::Recordset& rs, const RowBinding& b, const RowWrite& w) const override {
        const auto& table = R::columns();
        const R& r = static_cast<const R&>(*this);
        const bool extras = hasExtraColumns();
        const std::size_t n = b.names.size();
        engine::Recordset::RowWriter writer;
        const bool direct = rs.rowWriter(writer);
        // A new row's cells as the cursor gave them (its literal defaults).
        const rt::Variant* cells = w.newRow ? rs.rowValues() : nullptr;
        // A column by the general conversions (what putInPlace does not take).
        auto general = [&](int column, const typename Columns<R>::Col& c, int field) {
            rt::Variant v;
            if (!Columns<R>::readAsIs(r, c, v)) v = columnValue(column);
            if (w.skipEmpty && v.isEmpty()) return;
            if (cells) {
                char& wrote = w.newRow->written[static_cast<std::size_t>(field)];
                if (!wrote) {
                    const auto at = static_cast<std::size_t>(field);
                    const bool kept = v.isNull() ? w.nullIsDefault(at) : keepsDefault(cells[at], v);
                    if (kept) return;
                    wrote = 1;
                }
            }
            if (direct)
                writer.set(field, std::move(v));
            else
                rs.setValue(field, std::move(v));
        };
        // A new row written into its cells, the record knowing every column it visits: through the
        // steps worked out for the binding (the same columns, in the same order, as the loop below).
        if (cells && direct && !extras && (w.skipOwn >= 0 || w.skipName.empty())) {
            NewRowColumns& nr = *w.newRow;
            if (nr.stepsFit(b, w.skipOwn, &table) || planSteps(nr, b, w, writer.width(), &table)) {
                char* const wrote = nr.written.data();
                for (const auto& s : nr.steps) {
                    const auto& c = *static_cast<const typename Columns<R>::Col*>(s.col);
                    if (!putInPlace(r, s.column, c, writer, s.field, cells, wrote, w))
                        general(s.column, c, static_cast<int>(s.field));
                }
                return;
            }
        }
        for (std::size_t i = 0; i < n; ++i) {
            const int column = b.columns[i];
            if (w.skips(b, i) || w.leftOut(column)) continue;
            if (column < 0) {
                // A column the record does not know stays as it is stored.
                if (extras) writeExtraColumn(rs, b, i, w.skipEmpty);
                continue;
            }
            const auto& c = table.col(column);
            if (direct) {
                const auto field = static_cast<std::size_t>(b.fields[i]);
                if (field < writer.width() &&
                    putInPlace(r, column, c, writer, field, cells, cells ? w.newRow->written.data() : nullptr, w))
                    continue;
            }
            general(column, c, b.fields[i]);
        }
    }
    // The steps of a new row's write over a binding: its columns the record knows, but the one
    // left out (the others are nothing the record writes). False, with no steps kept, when a
    // column has no place in the row (the general loop then says so).
    [[gnu::noinline]] static bool planSteps(NewRowColumns& nr, const RowBinding& b, const RowWrite& w,
                                            std::size_t width, const void* table) {
        nr.steps.clear();
        nr.stepsTable = nullptr;
        for (std::size_t i = 0; i < b.columns.size(); ++i) {
            const int column = b.columns[i];
            if (column < 0 || w.skips(b, i) || w.leftOut(column)) continue;
            const auto field = static_cast<std::size_t>(b.fields[i]);
            if (field >= width) return false;
            nr.steps.push_back({static_cast<std::uint32_t>(field), column, &R::columns().col(column)});
        }
        nr.stepsFields = b.fields;
        nr.stepsColumns = b.columns;
        nr.stepsSkip = w.skipOwn;
        nr.stepsTable = table;
        nr.stepsFor = &b;
        return true;
    }

    // The row transfer of a column that readAsIs reads (and of a text cut to 254 that needs no
    // cut), straight from the field into its cell: the same outcome as the general path in
    // writeColumns (a new row's default kept by keepsDefault's rule, a value the column takes as it
    // is put in its cell, any other converted by setValue), without a value read first. False for
    // the other columns.
    [[gnu::always_inline]] static bool putInPlace(const R& r, int column, const typename Columns<R>::Col& c,
                                                  engine::Recordset::RowWriter& writer, std::size_t field,
                                                  const rt::Variant* cells, char* written, const RowWrite& w) {
        // Whether a new row's column keeps its default, `same` telling whether the cell holds the
        // value (the column is noted written otherwise; `written` is the new row's marks).
        auto keeps = [&](auto same) {
            if (!cells) return false;
            char& wrote = written[field];
            if (wrote) return false;
            if (same(cells[field])) return true;
            wrote = 1;
            return false;
        };
        const int type = writer.type(field);
        // A value of the column's own type goes straight into its cell (each kind below); one of
        // another type through setValue's conversion.
        auto convert = [&](rt::Variant&& v) {
            writer.set(static_cast<int>(field), std::move(v));
            return true;
        };
        switch (c.kind) {
            case FieldKind::Long: {
                const std::int32_t x = r.*c.p.l;
                if (keeps([x](const rt::Variant& d) { return d.type() == rt::VarType::Long && d.longValue() == x; }))
                    return true;
                if (type == static_cast<int>(engine::FieldType::Integer)) {
                    writer.putLong(field, x);
                    return true;
                }
                return convert(rt::Variant(x));
            }
            case FieldKind::Integer: {
                const std::int16_t x = r.*c.p.i;
                if (keeps([x](const rt::Variant& d) { return d.type() == rt::VarType::Integer && d.intValue() == x; }))
                    return true;
                // A whole-number column stores a short number as a whole number (setValue's conversion).
                if (type == static_cast<int>(engine::FieldType::Integer)) {
                    writer.putLong(field, x);
                    return true;
                }
                return convert(rt::Variant(x));
            }
            case FieldKind::Double: {
                const double x = c.rule == Rule::Amount ? storedAmount(r.*c.p.d) : r.*c.p.d;
                if (keeps([x](const rt::Variant& d) {
                        return d.type() == rt::VarType::Double &&
                               std::bit_cast<std::uint64_t>(d.doubleValue()) == std::bit_cast<std::uint64_t>(x);
                    }))
                    return true;
                if (type == static_cast<int>(engine::FieldType::Double)) {
                    writer.putDouble(field, x);
                    return true;
                }
                return convert(rt::Variant(x));
            }
            case FieldKind::Boolean: {
                const bool x = r.*c.p.b;
                if (keeps([x](const rt::Variant& d) { return d.type() == rt::VarType::Boolean && d.boolValue() == x; }))
                    return true;
                if (type == static_cast<int>(engine::FieldType::Boolean)) {
                    writer.putBool(field, x);
                    return true;
                }
                return convert(rt::Variant(x));
            }
            case FieldKind::Text: {
                const std::string& s = r.*c.p.s;
                // A text of 254 bytes or fewer is its own first 254 characters.
                if (c.rule == Rule::TextFirst254 && s.size() > 254) return false;
                if (s.empty() && (c.rule == Rule::Standard || c.rule == Rule::TextFirst254)) {
                    // Null: kept where the column is known to have no declared default.
                    if (keeps([&](const rt::Variant&) { return w.nullIsDefault(field); })) return true;
                    writer.putNull(field);
                    return true;
                }
                if (keeps([&s](const rt::Variant& d) { return d.isString() && d.str() == s; })) return true;
                if (type == static_cast<int>(engine::FieldType::Text)) {
                    writer.put(field, rt::Variant(s));
                    return true;
                }
                return convert(rt::Variant(s));
            }
            case FieldKind::Free:
                return putFree(r, column, c, writer, field, cells, w, type);
        }
        return false;
    }
    // The free values of putInPlace, out of its loop.
    [[gnu::noinline]] static bool putFree(const R& r, int column, const typename Columns<R>::Col& c,
                                          engine::Recordset::RowWriter& writer, std::size_t field,
                                          const rt::Variant* cells, const RowWrite& w, int type) {
        if (c.rule != Rule::DateTime && c.rule != Rule::NullWhenBlank && c.rule != Rule::EngineDate) {
            // A value written as it is held (Value's read of it), by the general path's rules,
            // read once through the field's address.
            const rt::Variant& held = *static_cast<const rt::Variant*>(r.fieldAt(column));
            if (w.skipEmpty && held.isEmpty()) return true;
            if (cells) {
                char& wrote = w.newRow->written[field];
                if (!wrote) {
                    if (held.isNull() ? w.nullIsDefault(field) : keepsDefault(cells[field], held)) return true;
                    wrote = 1;
                }
            }
            writer.set(static_cast<int>(field), rt::Variant(held));
            return true;
        }
        if (c.rule == Rule::DateTime || c.rule == Rule::NullWhenBlank) {
            // An Empty or Null value (most of a line's dates) reads as Null under both rules: written
            // as the general path writes Null, a new row's column left to its default where the
            // column declares none.
            const rt::Variant& held = *static_cast<const rt::Variant*>(r.fieldAt(column));
            if (held.isEmpty() || held.isNull()) {
                if (cells) {
                    char& wrote = w.newRow->written[field];
                    if (!wrote) {
                        if (w.nullIsDefault(field)) return true;
                        wrote = 1;
                    }
                }
                writer.putNull(field);
                return true;
            }
        }
        const NewRowColumns* newRow = w.newRow;
        // A date (or a text that reads as one), written as its text "YYYY-MM-DD hh:nn:ss"
        // (DateTime), that a date column reads back: the same instant to the second
        // without the text, for the dates the text spells (years 100 to 9999); anything
        // else, and a new row's first write of the column (its default is compared with
        // the text), by the general path.
        if (c.rule != Rule::DateTime || type != static_cast<int>(engine::FieldType::Date)) return false;
        if (cells && !newRow->written[field]) return false;
        // Through the field's address, which a class may watch.
        const rt::Variant& v = *static_cast<const rt::Variant*>(r.fieldAt(column));
        double serial = 0;
        const bool date = v.type() == rt::VarType::Date;
        if (date) {
            serial = v.dateValue();
        } else if (!v.isString() ||
                   !(newRow ? w.newRow->dates.read(v.str(), serial) : rt::parseDate(v.str(), serial))) {
            return false;
        }
        // Within the days of the years the text spells (a time may round it past them).
        if (!(serial > kFirstTextDay - 1 && serial < kLastTextDay + 1)) return false;
        // A date read from a text is to the second already, and within those days its year is
        // one the text spells: written as it is.
        if (!date) {
            writer.put(field, rt::Variant::date(serial));
            return true;
        }
        const rt::DateParts parts = rt::splitDate(serial);
        if (parts.year < 100 || parts.year > 9999) return false;
        writer.put(field, rt::Variant::date(rt::joinDate(parts)));
        return true;
    }
    // The serials of 100-01-01 and 9999-12-31, the dates a date's text spells.
    static constexpr double kFirstTextDay = -657434;
    static constexpr double kLastTextDay = 2958465;

    void hashColumns(std::vector<std::uint64_t>& out) const override {
        const auto& table = R::columns();
        const R& r = static_cast<const R&>(*this);
        const std::size_t base = out.size();
        out.resize(base + static_cast<std::size_t>(table.set().size()));
        std::uint64_t* o = out.data() + base;
        for (const auto& s : table.longs()) o[s.column] = static_cast<std::uint32_t>(r.*s.member);
        for (const auto& s : table.integers()) o[s.column] = static_cast<std::uint16_t>(r.*s.member);
        for (const auto& s : table.doubles()) o[s.column] = std::bit_cast<std::uint64_t>(r.*s.member);
        // Amounts as they are written: a new binary tail below the stored precision is no change.
        for (const auto& s : table.amounts()) o[s.column] = std::bit_cast<std::uint64_t>(storedAmount(r.*s.member));
        for (const auto& s : table.flags()) o[s.column] = (r.*s.member) ? 1 : 0;
        for (const auto& s : table.texts()) o[s.column] = hashText(r.*s.member);
        for (const auto& s : table.freeValues()) o[s.column] = hashFree(r.*s.member);
    }
};

}  // namespace model
