/*
 * Lets the user pick one status from a list read from the database and hands its number back. The
 * constructor only lays out the controls; onLoad fills the list from GroupName, so that has to be
 * set before the dialog loads. The service at the end wraps the whole sequence and returns an
 * empty optional for a cancel.
 */
#include "host/ui/frmChangeDocumentStatus.h"

#include <QFrame>
#include <QLabel>

#include "host/IdList.h"
#include "host/ModuleState.h"
#include "host/StatusDialogService.h"
#include "host/StatusTools.h"
#include "model/Services.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "platform/ui/EngineForms.h"
#include "platform/ui/ItemDataCombo.h"
#include "platform/ui/Multilingual.h"
#include "platform/ui/Units.h"

namespace document {

namespace {

constexpr const char* kCaption = "Cambiar estatus del documento";

}  // namespace

frmChangeDocumentStatus::frmChangeDocumentStatus(QWidget* owner)
    : ui::ChoiceDialog(owner, "frmChangeDocumentStatus", QString::fromUtf8(kCaption), 5565, 1320) {
    useWhiteBackground();
    setRefusal("Tiene que seleccionar un estatus de la lista.", "Cambiar estatus del documento.", false);

    // The layout is written in twips and placed in pixels once.
    const double dpi = logicalDpiX() > 0 ? logicalDpiX() : ui::kDefaultDpi;
    // A twip is 1/1440 inch, so at 96 dpi the 7365 twips of Shape1's width become 491 pixels.
    const auto place = [dpi](QWidget* w, int x, int y, int width, int height) {
        w->setGeometry(ui::twipsToPixels(x, dpi), ui::twipsToPixels(y, dpi), ui::twipsToPixels(width, dpi),
                       ui::twipsToPixels(height, dpi));
    };

    // Created before the buttons because Qt stacks later siblings on top; made after them, this
    // band would cover them.
    Shape1 = new QFrame(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setStyleSheet(QStringLiteral(
        "QFrame#Shape1 { background-color: rgb(176, 215, 240); border: 1px solid rgb(153, 153, 153); }"));
    // The band starts 30 twips left of the dialog's edge, which keeps its left border out of
    // sight.
    place(Shape1, -30, 690, 7365, 735);

    Label1 = new QLabel(QStringLiteral("Estatus"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->move(ui::twipsToPixels(150, dpi), ui::twipsToPixels(270, dpi));

    cboNewDocumentStatus = addChoiceList("cboNewDocumentStatus", 930, 210, 4335, 315);

    const ui::ButtonBand band = addButtonBand({.okLeft = 3060,
                                               .cancelLeft = 4260,
                                               .top = 840,
                                               .width = 1155,
                                               .height = 345,
                                               .cancelName = "cmdClose",
                                               .cancelCaption = "&Cerrar"});
    cmdOK = band.ok;
    cmdClose = band.cancel;
}

std::int32_t frmChangeDocumentStatus::chosenStatus() const { return chosenItem(); }

void frmChangeDocumentStatus::onLoad() {
    // Starts as true, so leaving the dialog by a route that does not clear it counts as a cancel.
    Cancelled = true;
    // When the engine object is not an engine::Engine the cast gives null, and the texts set in
    // the constructor stay.
    if (auto eng = std::dynamic_pointer_cast<engine::Engine>(engineObject().obj()))
        ui::LoadMultilingual(*eng, "frmChangeDocumentStatus", this);
    centerOnOwner();

    engine::DataLayer& db = engineDataLayer();
    cboNewDocumentStatus->Clear();
    engine::RecordsetRef rs = db.GetRecordset(
        "SELECT ItemData, ItemValue FROM engRefCombo WHERE CboGroupName = ? AND DeletedOn Is Null ORDER BY cboOrder",
        {rt::Variant(GroupName)});
    for (; !rs->eof(); rs->MoveNext())
        cboNewDocumentStatus->AddItem(QString::fromStdString(rs->value("ItemValue").toString()),
                                      rs->value("ItemData").toLong(), -1);
    db.Dispose(rs);

    // One document: its current status is shown; several: none.
    const std::vector<std::int32_t> ids = ParseIdList(moduleState().AllIDs);
    if (ids.size() == 1) {
        const double current =
            engine::toNumber(db.DLookup("StatusExtraID", "docDocument", "DocumentID=?", {rt::Variant(ids.front())}));
        // The number looked up is matched with the entries' ItemData, not with their place in the
        // list, which follows cboOrder.
        ui::SetCboListIndexBasedOnItemData(cboNewDocumentStatus, static_cast<std::int32_t>(current));
    }
}

namespace {

class StatusDialogWindow final : public StatusDialogService {
public:
    std::optional<std::int32_t> ChooseStatus(const std::string& group) override {
        frmChangeDocumentStatus dialog;
        dialog.GroupName = group;
        dialog.init();
        dialog.exec();
        // Tested before the choice is read: after a cancel the combo may still hold the
        // preselected status, which must not pass for an answer.
        if (dialog.Cancelled) return std::nullopt;
        return dialog.chosenStatus();
    }
};

}  // namespace

void installStatusDialog() { services().set<StatusDialogService>(std::make_shared<StatusDialogWindow>()); }

}  // namespace document
