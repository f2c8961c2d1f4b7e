/*
 * Offers candidate orders in a combo and turns the picked row into DocumentID and DocumentNumber.
 * The candidates and party fields must be set before exec(), because the load builds the rows from
 * them. The service at the end wraps the same dialog for callers that know just the
 * OrderChooserService interface: it reads the candidates from the request's recordset, runs the
 * dialog and copies the result into an answer.
 */
#include "logistics/ui/frmDeliveryChooseOrder.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <memory>

#include "model/EngineAccess.h"
#include "model/OrderChooserService.h"
#include "model/Services.h"
#include "platform/engine/Engine.h"
#include "platform/ui/EngineForms.h"
#include "platform/ui/ItemDataCombo.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/Multilingual.h"

namespace logistics {

frmDeliveryChooseOrder::frmDeliveryChooseOrder(QWidget* owner) : ui::DialogBase(owner) {
    setObjectName(QStringLiteral("frmDeliveryChooseOrder"));
    setWindowTitle(QStringLiteral("Pedidos"));
    setToolWindow(true);
    useWhiteBackground();
    setFixedSizeTwips(7500, 1170);

    Shape1 = new QFrame(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setStyleSheet(QStringLiteral("QFrame#Shape1 { background: #C1D9F1; }"));
    placeTwips(Shape1, 0, 540, 7500, 630);
    lbl = new QLabel(QStringLiteral("Seleccione un pedido en la lista:"), this);
    lbl->setObjectName(QStringLiteral("lbl"));
    placeTwips(lbl, 120, 150, 2200, 255);
    cboOrders = new ui::ItemDataCombo(this);
    cboOrders->setObjectName(QStringLiteral("cboOrders"));
    placeTwips(cboOrders, 2340, 90, 5040, 315);
    ui::ButtonBandPlace place;
    place.okLeft = 4980;
    place.cancelLeft = 6210;
    place.top = 660;
    place.width = 1185;
    place.height = 375;
    const ui::ButtonBand band = addButtonBand(place);
    cmdOK = band.ok;
    cmdCancel = band.cancel;
    // Puts the band behind the buttons, which lie inside its area (660 to 1035 within 540 to
    // 1170).
    Shape1->lower();
}

void frmDeliveryChooseOrder::onLoad() {
    engine::Engine& eng = model::currentEngine();
    try {
        ui::LoadMultilingual(eng, "frmDeliveryChooseOrder", this);
    } catch (const std::exception&) {
        // Without captions the dialog keeps its own.
    }
    // Comes after LoadMultilingual, so a loaded caption cannot replace it. The caller's
    // FormCaption wins; an empty one gives way to the word orderWord picks for the DocRecipient.
    setWindowTitle(QString::fromStdString(FormCaption.empty() ? orderWord(DocRecipient) : FormCaption));
    Cancelled = true;
    lbl->setText(QStringLiteral("Seleccione un documento:"));
    // Besides the candidates, the rows depend on the party and document loaded earlier, so
    // orderEntries can also offer the order the document already comes from.
    OrderEntriesInput input;
    input.candidates = rst;
    input.DocRecipient = DocRecipient;
    input.BusinessEntityID = BusinessEntityID;
    input.BusinessEntityIDLoaded = BusinessEntityIDLoaded;
    input.DocumentIDLoaded = DocumentIDLoaded;
    cboOrders->Clear();
    for (const OrderEntry& e : orderEntries(eng.db(), input))
        cboOrders->AddItem(QString::fromStdString(e.Text), e.ItemData, -1);
}

// Refuses OK while no row is selected. The number is read from the database by the chosen ID, not
// cut from the row's text; if that read fails, the dialog also refuses OK.
bool frmDeliveryChooseOrder::validateOk() {
    try {
        if (cboOrders->ListIndex() < 0) {
            ui::showInfo(kChooseOrderMessage, "Documento");
            cboOrders->setFocus();
            return false;
        }
        DocumentID = cboOrders->ItemData(cboOrders->ListIndex());
        DocumentNumber = orderFolio(model::dataLayer(), DocumentID);
        return true;
    } catch (const std::exception& e) {
        ui::tellFailure(e.what(), "Pedidos");
        return false;
    }
}

namespace {

// The import's chooser: the candidates read from the import's recordset.
class DeliveryChooseOrderService final : public model::OrderChooserService {
public:
    // Opens a fresh dialog per request, so no choice carries over to the next. The two Loaded
    // fields stay at 0 here.
    model::OrderChooserAnswer ChooseOrder(const model::OrderChooserRequest& request) override {
        frmDeliveryChooseOrder dlg;
        dlg.rst = readOrderCandidates(model::dataLayer(), request.rst);
        dlg.FormCaption = request.FormCaption;
        dlg.BusinessEntityID = request.BusinessEntityID;
        dlg.DocRecipient = request.DocRecipient;
        dlg.exec();
        model::OrderChooserAnswer answer;
        answer.Cancelled = dlg.Cancelled;
        // After a cancel the answer keeps its default ID and number.
        if (!dlg.Cancelled) {
            answer.DocumentID = dlg.DocumentID;
            answer.DocumentNumber = dlg.DocumentNumber;
        }
        return answer;
    }
};

}  // namespace

void installDeliveryChooseOrder() {
    document::services().set<model::OrderChooserService>(std::make_shared<DeliveryChooseOrderService>());
}

}  // namespace logistics
