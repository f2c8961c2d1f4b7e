// The document-item module's line editor as this installation shows it ("Partida"): one row per
// pair of the line (column key, value); the values can be edited, the keys cannot. OK leaves the
// edited pairs in Value; Cancel and the close box leave Value as it came.
#pragma once

#include <string>

#include "platform/ui/DialogBase.h"

class QTableWidget;

namespace editor {

class frmDocumentItem : public ui::DialogBase {
    Q_OBJECT
public:
    explicit frmDocumentItem(QWidget* owner = nullptr);
    // In: the line's pair text; out after OK: the edited pair text.
    std::string Value;
    QTableWidget* grdPairs = nullptr;

protected:
    void onLoad() override;
    bool validateOk() override;
};

// Installs this window as the document-item module's screen unless one is in place already, and
// registers the module's class.
void useDocumentItemWindow();

}  // namespace editor
