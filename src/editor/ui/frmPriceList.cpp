/*
 * Lets the user pick one of the price lists that are not marked as deleted. The constructor lays
 * out the window, onLoad fills the list from the database through Baltrum, and acceptChoice keeps
 * the id of the pick in PriceListID. Baltrum has to be set before onLoad runs.
 */
#include "editor/ui/frmPriceList.h"

#include <QFrame>
#include <QLabel>

#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "platform/ui/ItemDataCombo.h"
#include "runtime/Error.h"

namespace editor {

frmPriceList::frmPriceList(QWidget* owner)
    : ui::ChoiceDialog(owner, "frmPriceList", QStringLiteral("Lista de precios"), 4965, 1725) {
    useWhiteBackground();
    setRefusal("Tiene que seleccionar una lista de precios", "Validación");

    Label1 = new QLabel(QStringLiteral("Lista"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    placeTwips(Label1, 120, 180, 1080, 255);

    cboPriceList = addChoiceList("cboPriceList", 1320, 120, 3435, 315);

    // The light blue band behind the buttons.
    Shape1 = new QFrame(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setStyleSheet(
        QStringLiteral("QFrame#Shape1 { background: rgb(193, 217, 241); border: 1px solid rgb(153, 153, 153); }"));
    // Reaches 30 twips past both sides and 15 past the bottom (840 + 900 = 1740 against 1725), so
    // only the top border line shows.
    placeTwips(Shape1, -30, 840, 5025, 900);
    Shape1->lower();

    const ui::ButtonBand band =
        addButtonBand({.okLeft = 2220, .cancelLeft = 3540, .top = 1020, .width = 1215, .height = 345});
    cmdOK = band.ok;
    cmdCancel = band.cancel;
}

void frmPriceList::onLoad() {
    // Set first, so a missing engine or a failed query, which end the load early, still read as
    // cancelled.
    Cancelled = true;
    centerOnOwner();
    cboPriceList->Clear();
    if (!Baltrum) rt::raise(rt::err::ObjectVariableNotSet);
    engine::RecordsetRef rs =
        Baltrum->db().GetRecordset("SELECT * FROM orgPriceList WHERE DeletedOn is null ORDER BY PriceListName");
    // Checks the recordset before the loop touches it. A query without rows is no error: the list
    // just stays empty.
    engine::requireOpen(Baltrum->db(), rs);
    for (; !rs->eof(); rs->MoveNext())
        cboPriceList->AddItem(QString::fromStdString(engine::textOf(rs->value("PriceListName"))),
                              engine::toId(rs->value("PriceListID")), -1);
    // No list is chosen at first.
    cboPriceList->setListIndex(-1);
}

// Accepts whatever id it is given; PriceListID stays 0 until then.
bool frmPriceList::acceptChoice(std::int32_t id) {
    PriceListID = id;
    return true;
}

}  // namespace editor
