#include "Record.h"

#include <unordered_map>

#include "platform/engine/Recordset.h"
#include "runtime/Error.h"
#include "runtime/Text.h"

namespace model {

namespace {

std::string withoutBlanks(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char c : s)
        if (c != ' ') out.push_back(c);
    return out;
}

}  // namespace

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
        assignField(fieldAddress(i), c.kind, c.rule, value);
        return;
    }
    writeExtra(ix, value);
}

bool Record::readExtra(const ColumnSet::Index&, rt::Variant&) const { return false; }
bool Record::writeExtra(const ColumnSet::Index&, const rt::Variant&) { return false; }

std::shared_ptr<const Record::RowBinding> Record::sharedBinding(const engine::Recordset& rs) const {
    // A class saves and loads the same table again and again: the binding of the last column
    // list seen for each class is kept and reused while the column names stay the same.
    // The recordset's column list is kept too (held, so it cannot be freed and another take its
    // place): the same list needs no comparison of names.
    struct Cached {
        std::vector<std::string> raw;
        std::shared_ptr<const void> columnList;
        std::shared_ptr<const RowBinding> binding;
    };
    static std::unordered_map<const ColumnSet*, Cached> cache;
    const ColumnSet& cols = columnSet();
    Cached& c = cache[&cols];
    std::shared_ptr<const void> list = rs.columnList();
    if (c.binding && list && list == c.columnList && rs.isOpen()) return c.binding;
    const int n = rs.fieldCount();
    c.columnList = std::move(list);
    bool same = c.binding && static_cast<int>(c.raw.size()) == n;
    for (int i = 0; same && i < n; ++i) same = c.raw[static_cast<std::size_t>(i)] == rs.fieldName(i);
    if (same) return c.binding;

    auto b = std::make_shared<RowBinding>();
    b->fields.reserve(static_cast<std::size_t>(n));
    b->names.reserve(static_cast<std::size_t>(n));
    b->columns.reserve(static_cast<std::size_t>(n));
    c.raw.clear();
    for (int i = 0; i < n; ++i) {
        c.raw.push_back(rs.fieldName(i));
        b->fields.push_back(i);
        b->names.push_back(withoutBlanks(rs.fieldName(i)));
        b->columns.push_back(cols.findNoCase(b->names.back()));
    }
    c.binding = b;
    return b;
}

void Record::RowBinding::drop(std::string_view name) {
    for (std::size_t i = 0; i < names.size(); ++i)
        if (rt::iequals(names[i], name)) {
            fields.erase(fields.begin() + static_cast<std::ptrdiff_t>(i));
            names.erase(names.begin() + static_cast<std::ptrdiff_t>(i));
            columns.erase(columns.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
}

rt::Variant Record::valueByName(std::string_view name, int column) const {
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
    if (column >= 0) {
        const ColumnDef& c = columnSet().at(column);
        assignField(fieldAddress(column), c.kind, c.rule, value);
        return;
    }
    ColumnSet::Index ix;
    ix.valid = true;
    ix.name = std::string(name);
    writeExtra(ix, value);
}

void Record::readRow(const engine::Recordset& rs, const RowBinding& b, bool skipNull) {
    const bool extras = hasExtraColumns();
    for (std::size_t i = 0; i < b.names.size(); ++i) {
        if (b.columns[i] < 0 && !extras) continue;
        rt::Variant v = rs.value(b.fields[i]);
        if (skipNull && v.isNull()) continue;
        setValueByName(b.names[i], b.columns[i], v);
    }
}

void Record::writeRow(engine::Recordset& rs, const RowBinding& b, std::string_view skipColumn,
                      bool skipEmpty) const {
    const int skipOwn = skipColumn.empty() ? -1 : columnSet().findNoCase(skipColumn);
    const bool extras = hasExtraColumns();
    for (std::size_t i = 0; i < b.names.size(); ++i) {
        if (skipOwn >= 0 ? b.columns[i] == skipOwn : (!skipColumn.empty() && rt::iequals(b.names[i], skipColumn)))
            continue;
        rt::Variant v;
        if (b.columns[i] >= 0) {
            v = valueByName(b.names[i], b.columns[i]);
        } else {
            // A column the record does not know stays as it is stored.
            if (!extras) continue;
            ColumnSet::Index ix;
            ix.valid = true;
            ix.name = b.names[i];
            try {
                if (!readExtra(ix, v)) continue;
            } catch (const std::exception&) {
                continue;
            }
        }
        if (skipEmpty && v.isEmpty()) continue;
        rs.setValue(b.fields[i], v);
    }
}

}  // namespace model
