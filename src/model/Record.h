// The shape shared by the module's record classes: public fields declared once in a column
// table (RecordColumns.h), Value by ordinal or name, the row read and written column by
// column, and a late-bound member table generated from the columns.
//
// A record class derives from RecordOf<itself> and provides
//   static const model::Columns<clsThing>& columns();
// and, for late binding, a memberTable() built with recordMembers(...) (RecordMembers.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/RecordColumns.h"
#include "runtime/Object.h"

namespace engine {
class Recordset;
}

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
        // Leaves a recordset column out of the transfer.
        void drop(std::string_view name);
    };
    RowBinding bind(const engine::Recordset& rs) const { return *sharedBinding(rs); }
    // The same binding, shared: a class's binding is kept and handed out again while the
    // recordset's column names stay the same.
    std::shared_ptr<const RowBinding> sharedBinding(const engine::Recordset& rs) const;
    // Load: every column of the current row is written through Value under its name; with
    // skipNull a Null column leaves the field as it is.
    void readRow(const engine::Recordset& rs, const RowBinding& b, bool skipNull = false);
    void readRow(const engine::Recordset& rs) { readRow(rs, *sharedBinding(rs)); }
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

    // Value by a resolved name (for the row transfer): the record's column, else the extra
    // columns of the record.
    rt::Variant valueByName(std::string_view name, int column) const;
    void setValueByName(std::string_view name, int column, const rt::Variant& value);

    // ---- Change mark ----------------------------------------------------------------------------
    // Set when a value written through setValue (or assign) differs from the one held, and by
    // code that changes the record in other ways (markChanged); a save that writes the record
    // clears it.
    bool changed() const noexcept { return changed_; }
    void markChanged() noexcept { changed_ = true; }
    void clearChanged() noexcept { changed_ = false; }
    // Writes a field and marks the record changed when the value differs from the one held.
    template <class T, class U>
    void assign(T& field, U&& value) {
        if (!(field == value)) {
            field = std::forward<U>(value);
            changed_ = true;
        }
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

    // The hashes the stored image keeps.
    static std::uint64_t hashText(const std::string& s) noexcept;
    static std::uint64_t hashValue(const rt::Variant& v) noexcept;

private:
    std::vector<std::uint64_t> imageHashes() const;

    bool changed_ = false;
    StoredImage image_;
};

// Binds the column table of class R to the record shape.
template <class R>
class RecordOf : public Record {
public:
    const ColumnSet& columnSet() const override { return R::columns().set(); }

protected:
    void* fieldAddress(int i) override { return R::columns().address(static_cast<R&>(*this), i); }
};

}  // namespace model
