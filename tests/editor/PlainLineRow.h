// A grid row without a grid: cells in a map, and the columns the row has.
#pragma once

#include <map>
#include <set>
#include <string>

#include "editor/ProductLineRow.h"
#include "platform/engine/Values.h"

namespace linetest {

// Stands in for a grid line in the line-filling tests: reads come from a map of cells, and writes
// made through the interface pass a fixed set of column names first. Key lookup is case-sensitive,
// and a cell never written reads as an empty Variant.
class PlainRow : public editor::ProductLineRow {
public:
    explicit PlainRow(std::set<std::string> columns) : columns_(std::move(columns)) {}
    rt::Variant cell(std::string_view key) const override {
        auto f = cells.find(std::string(key));
        return f == cells.end() ? rt::Variant() : f->second;
    }
    void setCell(std::string_view key, const rt::Variant& value) override {
        // A write to an unlisted column is dropped silently, so a missing cell shows the column
        // was absent. Presets put straight into `cells` skip this check.
        if (hasColumn(key)) cells[std::string(key)] = value;
    }
    bool hasColumn(std::string_view key) const override { return columns_.count(std::string(key)) > 0; }
    double number(const char* key) const { return engine::toNumber(engine::getValue(cell(key))); }
    std::string text(const char* key) const { return engine::textOf(cell(key)); }

    std::map<std::string, rt::Variant> cells;

private:
    std::set<std::string> columns_;
};

}  // namespace linetest
