// The record view of one of the suite's other modules as this installation shows it: the module's
// name, the record's id and name; OK or the close box closes it. Its object name is "frm" followed
// by the module's library name ("frmCustomer").
#pragma once

#include <cstdint>
#include <string>

#include "platform/ui/DialogBase.h"

class QLabel;

namespace editor {

class frmModuleRecord : public ui::DialogBase {
    Q_OBJECT
public:
    frmModuleRecord(const std::string& library, const std::string& title, std::int32_t id, const std::string& name,
                    QWidget* owner = nullptr);
    QLabel* lblRecord = nullptr;
};

}  // namespace editor
