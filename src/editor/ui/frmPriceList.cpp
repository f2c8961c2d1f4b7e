#include "frmPriceList.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "platform/ui/ItemDataCombo.h"
#include "platform/ui/MessageService.h"
#include "runtime/Error.h"

namespace editor {

frmPriceList::frmPriceList(QWidget* owner) : ui::DialogBase(owner) {
    setObjectName(QStringLiteral("frmPriceList"));
    setWindowTitle(QStringLiteral("Lista de precios"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setToolWindow(true);
    setFixedSizeTwips(4965, 1725);
    useWhiteBackground();

    Label1 = new QLabel(QStringLiteral("Lista"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    placeTwips(Label1, 120, 180, 1080, 255);

    cboPriceList = new ui::ItemDataCombo(this, ui::ItemDataCombo::DropDownList);
    cboPriceList->setObjectName(QStringLiteral("cboPriceList"));
    placeTwips(cboPriceList, 1320, 120, 3435, 315);

    // The light blue band behind the buttons.
    Shape1 = new QFrame(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setStyleSheet(
        QStringLiteral("QFrame#Shape1 { background: rgb(193, 217, 241); border: 1px solid rgb(153, 153, 153); }"));
    placeTwips(Shape1, -30, 840, 5025, 900);
    Shape1->lower();

    cmdOK = new QPushButton(QStringLiteral("&Aceptar"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    placeTwips(cmdOK, 2220, 1020, 1215, 345);
    connect(cmdOK, &QPushButton::clicked, this, &frmPriceList::confirm);

    cmdCancel = new QPushButton(QStringLiteral("&Cancelar"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    placeTwips(cmdCancel, 3540, 1020, 1215, 345);
    connect(cmdCancel, &QPushButton::clicked, this, &frmPriceList::cancel);
}

void frmPriceList::onLoad() {
    Cancelled = true;
    centerOnOwner();
    cboPriceList->Clear();
    if (!Baltrum) rt::raise(rt::err::ObjectVariableNotSet);
    engine::RecordsetRef rs =
        Baltrum->db().GetRecordset("SELECT * FROM orgPriceList WHERE DeletedOn is null ORDER BY PriceListName");
    engine::requireOpen(Baltrum->db(), rs);
    for (; !rs->eof(); rs->MoveNext())
        cboPriceList->AddItem(QString::fromStdString(engine::textOf(rs->value("PriceListName"))),
                              engine::toId(rs->value("PriceListID")), -1);
    // No list is chosen at first.
    cboPriceList->setListIndex(-1);
}

bool frmPriceList::validateOk() {
    const int index = cboPriceList->ListIndex();
    if (index < 0) {
        ui::showInfo("Tiene que seleccionar una lista de precios", "Validación");
        cboPriceList->setFocus();
        return false;
    }
    PriceListID = cboPriceList->ItemData(index);
    return true;
}

}  // namespace editor
