/*
 * Lets the user mark products in a list and hands their ids back as one text. A static initializer
 * registers a callback with the product library; each call builds a fresh dialog, gives it the
 * engine, runs init and exec, and then reads Cancelled and Answer. onLoad fills the list and
 * stores the id in each row, and validateOk collects the ids of the selected rows.
 */
#include "platform/ui/frmFindProducts.h"

#include <QListWidget>
#include <QPushButton>

#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "platform/modules/ProductLibrary.h"
#include "runtime/Error.h"

namespace ui {

frmFindProducts::frmFindProducts(QWidget* owner) : DialogBase(owner) {
    setObjectName(QStringLiteral("frmFindProducts"));
    setWindowTitle(QStringLiteral("Buscar productos"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSizeTwips(6000, 5000);
    useWhiteBackground();

    lstProducts = new QListWidget(this);
    lstProducts->setObjectName(QStringLiteral("lstProducts"));
    lstProducts->setSelectionMode(QAbstractItemView::MultiSelection);
    placeTwips(lstProducts, 120, 120, 5760, 4080);

    const ui::ButtonBand band =
        addButtonBand({.okLeft = 3300, .cancelLeft = 4665, .top = 4380, .width = 1215, .height = 345});
    cmdOK = band.ok;
    cmdCancel = band.cancel;
}

void frmFindProducts::onLoad() {
    // Starts as cancelled, so a dialog that ends without this being changed yields "".
    Cancelled = true;
    Answer.clear();
    centerOnOwner();
    lstProducts->clear();
    // Also catches an object that is not an Engine, since the cast in the callback then gives
    // null.
    if (!Baltrum) rt::raise(rt::err::ObjectVariableNotSet);
    engine::DataLayer& db = Baltrum->db();
    engine::RecordsetRef rs =
        db.GetRecordset("SELECT ProductID, ProductName FROM orgProduct WHERE DeletedOn Is Null ORDER BY ProductName");
    engine::requireOpen(db, rs);
    for (; !rs->eof(); rs->MoveNext()) {
        auto* item = new QListWidgetItem(QString::fromStdString(engine::textOf(rs->value("ProductName"))), lstProducts);
        // The id travels with the row, so two products with the same name remain distinct.
        item->setData(Qt::UserRole, engine::toId(rs->value("ProductID")));
    }
    db.Dispose(rs);
}

bool frmFindProducts::validateOk() {
    for (int i = 0; i < lstProducts->count(); ++i) {
        const QListWidgetItem* item = lstProducts->item(i);
        if (!item->isSelected()) continue;
        // Relies on onLoad having emptied Answer. Selected rows with ids 7 and 12 give "7,12",
        // with no comma at either end.
        if (!Answer.empty()) Answer += ",";
        Answer += std::to_string(item->data(Qt::UserRole).toInt());
    }
    return true;
}

namespace {
// The product module's FindProducts shows this dialog.
const bool findProductsInstalled = [] {
    // The constant exists only so that this registration runs during static initialization.
    product::setProductPicker([](const rt::Variant& baltrum) {
        frmFindProducts dialog;
        dialog.Baltrum = std::dynamic_pointer_cast<engine::Engine>(baltrum.obj());
        dialog.init();
        dialog.exec();
        return dialog.Cancelled ? std::string() : dialog.Answer;
    });
    return true;
}();
}  // namespace

}  // namespace ui
