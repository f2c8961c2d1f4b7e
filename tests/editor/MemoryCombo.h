// A list combo of the editor's logic that keeps its entries in memory.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "editor/PartyRecords.h"

// Holds either a selected entry or free text: while index is 0 or more the entry's text wins, and
// at -1 the typed text shows.
class MemoryCombo : public editor::EntryCombo {
public:
    std::vector<std::pair<std::string, std::int32_t>> entries;
    int index = -1;
    std::string typed;

    std::string text() const override { return index >= 0 ? entries[static_cast<std::size_t>(index)].first : typed; }
    void setText(const std::string& t) override {
        index = -1;
        typed = t;
    }
    bool selected() const override { return index >= 0; }
    // Gives 0 without a selection, so only selected() tells that apart from an entry whose key is
    // 0.
    std::int32_t selectedData() const override {
        return index >= 0 ? entries[static_cast<std::size_t>(index)].second : 0;
    }
    void clear() override {
        entries.clear();
        index = -1;
        typed.clear();
    }
    void add(const std::string& t, std::int32_t key) override { entries.emplace_back(t, key); }
    // On an empty list this gives -1, meaning no selection.
    void selectLast() override { index = static_cast<int>(entries.size()) - 1; }
    // An unknown key clears the selection; among duplicate keys the last entry wins.
    void selectData(std::int32_t key) override {
        index = -1;
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (entries[i].second == key) index = static_cast<int>(i);
    }
    std::vector<std::int32_t> keys() const {
        std::vector<std::int32_t> k;
        for (const auto& e : entries) k.push_back(e.second);
        return k;
    }
};
