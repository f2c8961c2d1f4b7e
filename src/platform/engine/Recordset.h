// Recordsets of the data layer: all rows are read when the recordset opens (so RecordCount is
// exact and MoveFirst rewinds), and the statement is released at once. Updatable recordsets
// write each changed column back to its origin table, found through the column's origin
// (aliases, joins and simple views included), keyed by that table's primary key.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/Object.h"
#include "runtime/Variant.h"

namespace engine {

// Field type codes, derived from the declared column type.
enum class FieldType : int { Integer = 3, Double = 5, Boolean = 11, Date = 135, Text = 202 };

class Recordset;

// A light handle on one column of a recordset's current row.
class Field {
public:
    Field(Recordset& rs, int index) noexcept : rs_(&rs), index_(index) {}
    rt::Variant Value() const;
    void setValue(const rt::Variant& v) const;  // Value let
    const std::string& Name() const;
    int Type() const;  // FieldType code
    int index() const noexcept { return index_; }

private:
    Recordset* rs_;
    int index_;
};

class Recordset : public rt::Object {
public:
    struct Data;
    ~Recordset() override;
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;

    // 1 when open; 0 when closed or when its statement failed.
    int State() const noexcept;
    bool isOpen() const noexcept { return State() == 1; }
    // The database's message when the statement failed; "" otherwise.
    const std::string& failure() const noexcept;
    // Frees the rows; harmless when already closed. Pending changes are dropped.
    void Close() noexcept;

    // Cursor. EOF/BOF are macros in C, hence the lower-case names.
    bool eof() const;
    bool bof() const;
    void MoveNext();          // stores a changed row first
    void MoveFirst();         // stores a changed row first
    int RecordCount() const;  // rows not deleted, added rows included

    // Columns: 0-based index or name (first column of that name, case ignored).
    int fieldCount() const;
    int fieldIndex(std::string_view name) const noexcept;  // -1 when absent
    bool hasField(std::string_view name) const noexcept { return fieldIndex(name) >= 0; }
    Field Fields(int index);
    Field Fields(std::string_view name);  // raises 3265 when absent
    const std::string& fieldName(int index) const;
    int fieldType(int index) const;
    // The recordset's column list as an object of its own: recordsets over the same cached
    // statement share it, so a caller holding it can tell a column list it has seen before
    // without comparing names. Null when the recordset did not open.
    std::shared_ptr<const void> columnList() const noexcept;

    // Values of the current row. Writing converts to the column's type (Booleans -1/0, dates
    // ISO text, "" into a non-text column is Null) and raises 13 when it cannot.
    rt::Variant value(int index) const;
    rt::Variant value(std::string_view name) const;
    // The same value without a copy; it stays valid until the cursor moves or the row changes.
    const rt::Variant& valueRef(int index) const;
    // All the current row's values, in column order (fieldCount of them), on the same terms;
    // null when there is no current row.
    const rt::Variant* rowValues() const noexcept;
    void setValue(int index, const rt::Variant& v);
    // The same, taking the value over when the column needs no conversion of it.
    void setValue(int index, rt::Variant&& v);
    void setValue(std::string_view name, const rt::Variant& v);

    // Whether a column of `fieldType` takes `v` as it is, without a conversion (the usual
    // assignments: a whole number, a number, a text or a flag into a column of its own kind).
    static bool takesAsIs(const rt::Variant& v, int fieldType) noexcept {
        switch (v.type()) {
            case rt::VarType::Long:
                return fieldType == static_cast<int>(FieldType::Integer);
            case rt::VarType::Double:
                return fieldType == static_cast<int>(FieldType::Double);
            case rt::VarType::String:
                return fieldType == static_cast<int>(FieldType::Text);
            case rt::VarType::Boolean:
                return fieldType == static_cast<int>(FieldType::Boolean);
            default:
                return false;
        }
    }

    // The current row's cells for a row transfer (a record's columns written one after another),
    // on the terms of setValue(int, Variant&&): a value the column takes as it is (Null, or of the
    // column's own type) goes straight into its cell without a call, any other through setValue.
    // Valid until the cursor moves, a row is added or the recordset closes.
    class RowWriter {
    public:
        void set(int index, rt::Variant&& v) {
            const auto i = static_cast<std::size_t>(index);
            if (index >= 0 && i < width_ && (v.isNull() || takesAsIs(v, types_[i]))) {
                cells_[i] = std::move(v);
                dirty_[i] = 1;
                *pending_ = true;
                return;
            }
            rs_->setValue(index, std::move(v));
        }
        // For a value put in place: the row's width, and the type of the column at `i` (< width).
        std::size_t width() const noexcept { return width_; }
        int type(std::size_t i) const noexcept { return types_[i]; }
        // Puts into the cell at `i` (< width) a value its column takes as it is (Null, or of the
        // column's own type): what set does with it, without its checks.
        void put(std::size_t i, rt::Variant&& v) noexcept {
            cells_[i] = std::move(v);
            dirty_[i] = 1;
            *pending_ = true;
        }

        // The same with a whole number, a number or a flag, put in the cell in place.
        void putLong(std::size_t i, std::int32_t x) noexcept {
            cells_[i].setLong(x);
            mark(i);
        }
        void putDouble(std::size_t i, double x) noexcept {
            cells_[i].setDouble(x);
            mark(i);
        }
        void putBool(std::size_t i, bool x) noexcept {
            cells_[i].setBool(x);
            mark(i);
        }

        // The same with Null, the cell left as it is when it holds Null already.
        void putNull(std::size_t i) noexcept {
            if (!cells_[i].isNull()) cells_[i] = rt::Variant::null();
            dirty_[i] = 1;
            *pending_ = true;
        }

    private:
        void mark(std::size_t i) noexcept {
            dirty_[i] = 1;
            *pending_ = true;
        }
        friend class Recordset;
        Recordset* rs_ = nullptr;
        rt::Variant* cells_ = nullptr;
        char* dirty_ = nullptr;
        const int* types_ = nullptr;
        std::size_t width_ = 0;
        bool* pending_ = nullptr;
    };
    // A writer of the current row of an updatable recordset; false when there is none (no current
    // row, or not updatable: setValue then says why).
    bool rowWriter(RowWriter& out) noexcept;

    // Updatable recordsets only (raise 3027 otherwise).
    // AddNew appends a row; on a table with an INTEGER key it reserves the key at once and
    // puts it in the key column. Update stores the current row (INSERT for a new row, UPDATE
    // of the changed columns per origin table otherwise); a second Update after further
    // assignments changes the same row. Delete removes the current row from its table.
    void AddNew();
    // Puts the cursor on the stored row of the insert table whose single-column key is `key`,
    // without reading it: the row's values are Null but the key's, and Update writes the columns
    // assigned since by that key (raising when no row has it).
    void EditByKey(const rt::Variant& key);
    void Update();
    // From now on a new row of the insert table whose key AddNew reserved is not inserted by its
    // Update but held, its key in its row as usual, and written with the rows held before it in
    // one INSERT of several rows once `rows` are held (at most `rows` a statement, within the
    // databases' limits on bound values; 0 stops holding) or at flushInserts. Anything else that
    // writes through this recordset (a change of a held row, an UPDATE, a Delete) writes them
    // first. Only for a caller that takes its whole transaction level back on any failure: a row
    // that fails makes its statement fail, at a later Update or at flushInserts. Rows still held
    // when the recordset closes are dropped.
    void holdInserts(std::size_t rows);
    // The same with as many rows a statement as suits the database behind the recordset.
    void holdInserts();
    // Per column, 1 where the table new rows go to declares no default for it (a new row's column
    // left unwritten is Null); empty when the database does not tell or the recordset adds no rows.
    const std::vector<char>& columnsWithoutDefault() const noexcept;
    // Writes the rows held, in the order they were added.
    void flushInserts();
    void Delete();
    bool isUpdatable() const noexcept;
    bool editPending() const noexcept;

    // Late-bound: EOF, BOF, MoveNext, MoveFirst, RecordCount, State, Close, Fields(name|index)
    // (a field object with Value, Name, Type; without an argument the field list with Count
    // and Item), AddNew, Update, Delete.
    std::string className() const override;
    const rt::MemberTable& memberTable() const override;

    // Built by the data layer.
    explicit Recordset(std::unique_ptr<Data> data);

private:
    friend class Field;
    std::unique_ptr<Data> d_;
};

}  // namespace engine
