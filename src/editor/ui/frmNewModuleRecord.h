// The window of a new record of one of the suite's other modules, as this installation offers it:
// one box per mandatory field of the record (a list for a field of fixed choices), prefilled from
// what the header typed. OK writes the record (NewModuleRecord) and closes; a mandatory field
// left empty is told and the window stays open; Cancel writes nothing. Its object name is
// "frmNew" followed by the module's library name ("frmNewCustomer"); the boxes are "txt" or "cbo"
// followed by the field's key ("txtRFC").
#pragma once

#include <cstdint>
#include <vector>

#include "editor/NewModuleRecord.h"
#include "platform/ui/DialogBase.h"

namespace engine {
class Engine;
}

namespace editor {

class frmNewModuleRecord : public ui::DialogBase {
    Q_OBJECT
public:
    frmNewModuleRecord(engine::Engine& eng, NewModuleRecord record, QWidget* owner = nullptr);
    // The key of the record written by OK; 0 while none was.
    std::int32_t created() const noexcept { return created_; }

protected:
    bool validateOk() override;

private:
    engine::Engine& eng_;
    NewModuleRecord record_;
    std::vector<QWidget*> boxes_;  // one per field, in the record's order
    std::int32_t created_ = 0;
};

}  // namespace editor
