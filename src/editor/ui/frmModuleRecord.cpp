/*
 * Builds a small read-only dialog entirely in its constructor: one line of text about a record
 * above an OK button wired to confirm.
 */
#include "editor/ui/frmModuleRecord.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace editor {

frmModuleRecord::frmModuleRecord(const std::string& library, const std::string& title, std::int32_t id,
                                 const std::string& name, QWidget* owner)
    : ui::DialogBase(owner) {
    setObjectName(QString::fromStdString("frm" + library));
    setWindowTitle(QString::fromStdString(title));
    auto* layout = new QVBoxLayout(this);
    // The name part is optional: title "Cliente", id 12 and name "Norte" give "Cliente 12: Norte",
    // an empty name "Cliente 12".
    lblRecord =
        new QLabel(QString::fromStdString(title + " " + std::to_string(id) + (name.empty() ? "" : ": " + name)), this);
    lblRecord->setObjectName(QStringLiteral("lblRecord"));
    layout->addWidget(lblRecord);
    auto* ok = new QPushButton(QStringLiteral("Aceptar"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    layout->addWidget(ok);
    connect(ok, &QPushButton::clicked, this, &frmModuleRecord::confirm);
}

}  // namespace editor
