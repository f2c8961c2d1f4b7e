/*
 * Lets the user pick a depot, shows what it can deliver, and accepts only when something is
 * available. A click in cboDepot runs LoadDepotQuantities, which keeps the rows in rows_ as well
 * as drawing them, and validateOk passes those same rows to takeAvailable. ProductDeliveryDialog
 * wraps the dialog as a service that callers reach without knowing the form, once
 * installProductDeliveryDialog has registered it.
 */
#include "logistics/ui/frmProductDelivery.h"

#include <QColor>
#include <QLabel>
#include <QPushButton>
#include <exception>

#include "logistics/ui/DeliveryTabMembers.h"
#include "model/Services.h"
#include "model/clsProducts.h"
#include "model/services/DeliveryServices.h"
#include "platform/ui/ItemDataCombo.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/ReportListView.h"
#include "runtime/Convert.h"

namespace logistics {

namespace {

constexpr const char* kValidationTitle = "Validación";

}  // namespace

frmProductDelivery::frmProductDelivery(QWidget* owner) : ui::DialogBase(owner) {
    setObjectName(QStringLiteral("frmProductDelivery"));
    setWindowTitle(QStringLiteral("Validación de entrega"));
    setFixedSizeTwips(12180, 6090);
    useWhiteBackground();
    lblDepot = new QLabel(QStringLiteral("Almacén"), this);
    lblDepot->setObjectName(QStringLiteral("lblDepot"));
    placeTwips(lblDepot, 120, 150, 900, 300);
    cboDepot = new ui::ItemDataCombo(this);
    cboDepot->setObjectName(QStringLiteral("cboDepot"));
    placeTwips(cboDepot, 1080, 120, 4000, 315);
    lv = new ui::ReportListView(this);
    lv->setObjectName(QStringLiteral("lv"));
    placeTwips(lv, 120, 600, 11900, 4600);
    ui::ButtonBandPlace place;
    place.okLeft = 8880;
    place.cancelLeft = 10440;
    place.top = 5400;
    place.width = 1500;
    place.height = 420;
    place.okName = "cmdContinue";
    place.okCaption = "C&ontinuar";
    const ui::ButtonBand band = addButtonBand(place);
    cmdContinue = band.ok;
    cmdCancel = band.cancel;
    connect(cboDepot, &ui::ItemDataCombo::Click, this, [this] { LoadDepotQuantities(); });
}

void frmProductDelivery::onLoad() {
    Cancelled = true;
    struct Column {
        const char* caption;
        int width;
    };
    // LoadDepotQuantities fills these columns by position, counted from 0: "Por Entregar" is 5 and
    // "Cant. Disponible" is 7. A column inserted here shifts those numbers.
    for (const Column& c : {Column{"ID producto", 1200}, Column{"Clave", 1200}, Column{"Producto", 2800},
                            Column{"Matriz 1", 1200}, Column{"Matriz 2", 1200}, Column{"Por Entregar", 1400},
                            Column{"Cant. Presente", 1400}, Column{"Cant. Disponible", 1400}})
        lv->addColumn(QString::fromUtf8(c.caption), c.width);
    try {
        for (const auto& [id, name] : deliveryDepots()) {
            cboDepot->AddItem(QString::fromStdString(name), id, -1);
            // NewIndex is read straight after AddItem, while it still refers to this depot. A
            // DepotID of 0, or one not in the list, selects nothing here, and validateOk then asks
            // for a choice if none has been made.
            if (DepotID > 0 && id == DepotID) cboDepot->setListIndex(cboDepot->NewIndex());
        }
    } catch (const std::exception& e) {
        ui::showInfo(e.what(), kValidationTitle);
    }
}

void frmProductDelivery::LoadDepotQuantities() {
    // List and rows are emptied before anything can return or fail. Otherwise validateOk could
    // take the quantities of the depot chosen before.
    lv->clearItems();
    rows_.clear();
    const int at = cboDepot->ListIndex();
    // 0 stands for no depot, so an entry whose id is 0 loads nothing either.
    const std::int32_t depot = at >= 0 ? cboDepot->ItemData(at) : 0;
    if (!Products || depot == 0) return;
    try {
        // If this throws, the assignment does not happen and rows_ stays empty, in step with the
        // empty list.
        rows_ = depotQuantities(*Products, depot);
    } catch (const std::exception& e) {
        ui::showInfo(e.what(), kValidationTitle);
        return;
    }
    const QColor green(84, 130, 53);
    const QColor red(255, 0, 0);
    for (const DepotQuantityRow& row : rows_) {
        QTreeWidgetItem* item = lv->addItem(QString::fromStdString(row.key), QString::number(row.ProductID));
        ui::ReportListView::setSubItem(item, 1, QString::fromStdString(row.ProductKey));
        ui::ReportListView::setSubItem(item, 2, QString::fromStdString(row.ProductName));
        ui::ReportListView::setSubItem(item, 3, QString::fromStdString(row.MatrixKey1));
        ui::ReportListView::setSubItem(item, 4, QString::fromStdString(row.MatrixKey2));
        ui::ReportListView::setSubItem(item, 5, deliveryQuantityText(row.pending));
        ui::ReportListView::setSubItem(item, 6, deliveryQuantityText(row.present));
        ui::ReportListView::setSubItem(item, 7, deliveryQuantityText(row.available));
        // The whole row is coloured, green when covered() holds and red otherwise.
        lv->setItemForeColor(item, row.covered() ? green : red);
    }
}

bool frmProductDelivery::validateOk() {
    const int at = cboDepot->ListIndex();
    if (at < 0) {
        ui::showInfo("Tiene que escoger un almacén en la lista", kValidationTitle);
        return false;
    }
    // takeAvailable works on the caller's products directly, before the sum is tested. Without
    // Products the sum is 0, so the dialog cannot be accepted.
    const double sum = Products ? takeAvailable(*Products, rows_) : 0.0;
    if (sum <= 0) {
        ui::showInfo("No hay cantidad por entrega", kValidationTitle);
        return false;
    }
    // Written only on success, so after a refusal or a cancel DepotID still holds the value the
    // caller gave.
    DepotID = cboDepot->ItemData(at);
    return true;
}

namespace {

class ProductDeliveryDialog final : public ProductDeliveryDialogService {
public:
    // DepotID goes in as the depot to preselect and comes out as the one chosen; on false it is
    // unchanged. The pointer given to the dialog has an empty deleter, because the caller keeps
    // ownership of Products, which must outlive the modal call.
    bool ValidateDepot(model::clsProducts& Products, std::int32_t& DepotID) override {
        frmProductDelivery dlg;
        // The dialog works on the caller's list in place.
        dlg.Products = std::shared_ptr<model::clsProducts>(&Products, [](model::clsProducts*) {});
        dlg.DepotID = DepotID;
        dlg.init();
        dlg.exec();
        if (dlg.Cancelled) return false;
        DepotID = dlg.DepotID;
        return true;
    }
};

}  // namespace

void installProductDeliveryDialog() {
    // One shared instance is enough, because it holds no state: each ValidateDepot call builds its
    // own dialog.
    document::services().set<ProductDeliveryDialogService>(std::make_shared<ProductDeliveryDialog>());
}

}  // namespace logistics
