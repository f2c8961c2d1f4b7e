/*
 * Offers the customers in a drop-down list and reports the one picked. onLoad fills the list with
 * names as text and ids as item data, and selectedCustomer reads the id back from the selected
 * row. OK is let through only with a row selected, so the caller can rely on a list entry after an
 * accepted dialog.
 */
#include "finance/ui/frmDepositToInvestigate.h"

#include <QLabel>
#include <QPushButton>

#include "model/EngineAccess.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "platform/ui/ItemDataCombo.h"
#include "platform/ui/MessageService.h"

namespace finance {

frmDepositToInvestigate::frmDepositToInvestigate(QWidget* owner) : ui::DialogBase(owner) {
    setObjectName(QStringLiteral("frmDepositToInvestigate"));
    setWindowTitle(QString::fromUtf8("Asignación de cliente"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setToolWindow(true);
    setFixedSizeTwips(5400, 1500);

    auto* caption = new QLabel(QStringLiteral("Cliente"), this);
    caption->setObjectName(QStringLiteral("lblBusinessEntity"));
    placeTwips(caption, 120, 180, 900, 255);
    cboBusinessEntity = new ui::ItemDataCombo(this, ui::ItemDataCombo::DropDownList);
    cboBusinessEntity->setObjectName(QStringLiteral("cboBusinessEntity"));
    placeTwips(cboBusinessEntity, 1080, 150, 4150, 315);

    ui::ButtonBandPlace place;
    place.okLeft = 2640;
    place.cancelLeft = 3960;
    place.top = 720;
    place.width = 1260;
    place.height = 375;
    // The second button is still the band's cancel button; only its object name and caption
    // differ.
    place.cancelName = "cmdClose";
    place.cancelCaption = "&Cerrar";
    const ui::ButtonBand band = addButtonBand(place);
    cmdOK = band.ok;
    cmdClose = band.cancel;
}

// The column order matters: onLoad takes column 0 as the id and column 1 as the name.
const char* frmDepositToInvestigate::customersQuery() {
    return " SELECT orgBusinessEntity.BusinessEntityID, orgBusinessEntity.OfficialName FROM orgBusinessEntity INNER "
           "JOIN orgCustomer ON orgBusinessEntity.BusinessEntityID = orgCustomer.BusinessEntityID WHERE "
           "(((orgBusinessEntity.CategoryTypeID)=1) AND ((orgCustomer.DeletedOn) Is Null));";
}

void frmDepositToInvestigate::onLoad() {
    // Stays true until an OK is accepted, so closing the window counts as cancelling.
    Cancelled = true;
    centerOnOwner();
    engine::DataLayer& db = model::currentEngine().db();
    auto rs = db.GetRecordset(customersQuery());
    for (; !rs->eof(); rs->MoveNext())
        cboBusinessEntity->AddItem(QString::fromStdString(engine::textOf(rs->value(1))), engine::toId(rs->value(0)),
                                   -1);
    db.Dispose(rs);
}

std::int32_t frmDepositToInvestigate::selectedCustomer() const {
    const int i = cboBusinessEntity->ListIndex();
    // A ListIndex below 0 means no selection, and ItemData must not be asked for such a row.
    return i < 0 ? 0 : cboBusinessEntity->ItemData(i);
}

bool frmDepositToInvestigate::validateOk() {
    if (cboBusinessEntity->ListIndex() >= 0) return true;
    // Returning false after the message keeps the dialog open for another try.
    ui::showInfo("Tiene que seleccionar un cliente de la lista.", "Asignacion de cliente.");
    return false;
}

}  // namespace finance
