// The rules every side panel of the document window follows, apart from its controls: when it
// counts as changed, when it locks, which row a changed panel writes, and the statements that
// read and write that row.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {
class DataLayer;
}

namespace panels {

// What a side panel reads of its window.
struct PanelWindow {
    std::int32_t ID = 0;        // 0 for a record not saved yet
    std::int32_t CopyOfID = 0;  // above 0 while the window holds a copy
    bool AllowEdit = true;
};

// Changed: loaded, and the controls' value text differs from the snapshot taken at the last
// load, clear or save.
bool panelChanged(bool loaded, const std::string& cadena, const std::string& snapshot);

// An existing record in a window that does not allow editing loads locked; a new one never.
bool lockOnLoad(const PanelWindow& w);

// The key of the row a changed panel writes. By the time the panels save, the window's save has
// already created the record (a copy included), so the panel writes into that record's own row;
// a copy never touches its source's row and never adds a second row of its own.
std::int32_t saveKey(const PanelWindow& w);

// "SELECT * FROM <table> WHERE <key>=?": both names are checked as plain names first, the key
// value is bound by the caller.
std::string rowStatement(std::string_view table, std::string_view keyColumn);

// The table or view a summary reads: an existing table or view of that name, else raises.
std::string summarySource(engine::DataLayer& db, std::string_view querySummary);

}  // namespace panels
