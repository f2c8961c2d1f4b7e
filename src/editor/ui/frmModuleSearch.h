// The search of one of the suite's other modules as this installation shows it: the module's
// records whose name holds the typed text (taken literally, without regard to case); OK with a
// record chosen gives its id, Cancel or the close box -1. Its object name is "frm" followed by
// the module's library name and "Search" ("frmContactSearch").
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/DialogBase.h"

class QListWidget;

namespace editor {

class frmModuleSearch : public ui::DialogBase {
    Q_OBJECT
public:
    using Record = std::pair<std::int32_t, std::string>;
    frmModuleSearch(const std::string& library, const std::string& title, const std::vector<Record>& records,
                    QWidget* owner = nullptr);
    QListWidget* lstRecords = nullptr;
    // The chosen record's id (0 when none).
    std::int32_t chosen() const;

protected:
    bool validateOk() override;
};

}  // namespace editor
