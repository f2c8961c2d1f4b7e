/*
 * Lets the user edit one document line as a two-column table and returns it as text. The module
 * calls editItem, which puts the pair text in Value; loading parses it into rows, and OK composes
 * the rows back into Value. A cancelled edit returns the original text. The screen is installed
 * once per process and yields to one already registered.
 */
#include "editor/ui/frmDocumentItem.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <memory>

#include "platform/modules/DocumentItemModule.h"
#include "platform/modules/ItemPairText.h"

namespace editor {

frmDocumentItem::frmDocumentItem(QWidget* owner) : ui::DialogBase(owner) {
    setObjectName(QStringLiteral("frmDocumentItem"));
    setWindowTitle(QStringLiteral("Partida"));
    auto* layout = new QVBoxLayout(this);
    grdPairs = new QTableWidget(0, 2, this);
    grdPairs->setObjectName(QStringLiteral("grdPairs"));
    grdPairs->setHorizontalHeaderLabels({QStringLiteral("Campo"), QStringLiteral("Valor")});
    grdPairs->horizontalHeader()->setStretchLastSection(true);
    grdPairs->verticalHeader()->setVisible(false);
    layout->addWidget(grdPairs);
    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("Aceptar"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    auto* cancel = new QPushButton(QStringLiteral("Cancelar"), this);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &frmDocumentItem::confirm);
    connect(cancel, &QPushButton::clicked, this, &frmDocumentItem::cancel);
}

void frmDocumentItem::onLoad() {
    const std::vector<modules::ItemPair> pairs = modules::parseItemPairs(Value);
    grdPairs->setRowCount(static_cast<int>(pairs.size()));
    for (int r = 0; r < static_cast<int>(pairs.size()); ++r) {
        auto* key = new QTableWidgetItem(QString::fromStdString(pairs[static_cast<std::size_t>(r)].first));
        // Only the editable flag is removed, so keys can still be selected and copied.
        key->setFlags(key->flags() & ~Qt::ItemIsEditable);
        grdPairs->setItem(r, 0, key);
        grdPairs->setItem(r, 1,
                          new QTableWidgetItem(QString::fromStdString(pairs[static_cast<std::size_t>(r)].second)));
    }
}

// Rebuilds the text from the table in row order, with empty values included. Each cell is read
// without a null test, which holds because onLoad fills both columns of every row.
bool frmDocumentItem::validateOk() {
    std::vector<modules::ItemPair> pairs;
    for (int r = 0; r < grdPairs->rowCount(); ++r)
        pairs.emplace_back(grdPairs->item(r, 0)->text().toStdString(), grdPairs->item(r, 1)->text().toStdString());
    Value = modules::composeItemPairs(pairs);
    return true;
}

namespace {

class DocumentItemWindow : public modules::DocumentItemScreen {
public:
    std::string editItem(modules::DocumentItemModule&, const std::string& value) override {
        frmDocumentItem dialog;
        dialog.Value = value;
        // Value must be set before this call, because loading parses it into the table.
        dialog.init();
        dialog.exec();
        return dialog.Cancelled ? value : dialog.Value;
    }
};

}  // namespace

void useDocumentItemWindow() {
    // The static initializer runs the registration on the first call only; later calls do nothing.
    static const bool installed = [] {
        modules::registerDocumentItemModule();
        if (!modules::documentItemScreen()) modules::setDocumentItemScreen(std::make_shared<DocumentItemWindow>());
        return true;
    }();
    (void)installed;
}

}  // namespace editor
