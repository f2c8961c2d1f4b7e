/*
 * Offers a ready-made set of records in a list and reports the id of the one picked. The
 * constructor stores each id in its list item, chosen() reads it back from the current item, and
 * validateOk relies on chosen() to refuse an OK without a choice.
 */
#include "editor/ui/frmModuleSearch.h"

#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/ui/MessageService.h"

namespace editor {

frmModuleSearch::frmModuleSearch(const std::string& library, const std::string& title,
                                 const std::vector<Record>& records, QWidget* owner)
    : ui::DialogBase(owner) {
    setObjectName(QString::fromStdString("frm" + library + "Search"));
    setWindowTitle(QString::fromStdString(title));
    auto* layout = new QVBoxLayout(this);
    lstRecords = new QListWidget(this);
    lstRecords->setObjectName(QStringLiteral("lstRecords"));
    for (const auto& [id, name] : records) {
        // Passing the list as parent also inserts the item, so no addItem call follows.
        auto* item = new QListWidgetItem(QString::fromStdString(name), lstRecords);
        item->setData(Qt::UserRole, id);
    }
    if (lstRecords->count() > 0) lstRecords->setCurrentRow(0);
    layout->addWidget(lstRecords);
    auto* ok = new QPushButton(QStringLiteral("Aceptar"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    auto* cancelButton = new QPushButton(QStringLiteral("Cancelar"), this);
    cancelButton->setObjectName(QStringLiteral("cmdCancel"));
    layout->addWidget(ok);
    layout->addWidget(cancelButton);
    connect(ok, &QPushButton::clicked, this, &frmModuleSearch::confirm);
    connect(cancelButton, &QPushButton::clicked, this, &frmModuleSearch::cancel);
}

// Since 0 stands for no current item, a record needs a nonzero id to be accepted by validateOk.
std::int32_t frmModuleSearch::chosen() const {
    const QListWidgetItem* item = lstRecords->currentItem();
    return item ? item->data(Qt::UserRole).toInt() : 0;
}

// With an empty list chosen() stays 0, so OK is refused each time and the user has to cancel.
bool frmModuleSearch::validateOk() {
    if (chosen() != 0) return true;
    ui::showInfo("Tiene que seleccionar un registro en la lista", windowTitle().toStdString());
    return false;
}

}  // namespace editor
