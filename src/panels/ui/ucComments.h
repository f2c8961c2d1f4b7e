// The comments panel: one comments text of the window's record. The window does not place it;
// the engine shows it from its factory ("OpenComments"). A financial window reads and writes
// docFinancialOperation by FinancialOperationID, any other the module's table. The text box is
// bound to no column, so the panel neither shows nor stores comments.
#pragma once

#include "panels/ui/SidePanel.h"

class QPlainTextEdit;

namespace panels {

class ucComments : public SidePanel {
    Q_OBJECT
public:
    explicit ucComments(QWidget* parent = nullptr);

    QPlainTextEdit* txtComments = nullptr;

protected:
    std::string rowTable() const override;
    std::string rowKeyColumn() const override;
};

// Registers the panel as one the engine shows without the window carrying it.
void registerCommentsPanel();

}  // namespace panels
