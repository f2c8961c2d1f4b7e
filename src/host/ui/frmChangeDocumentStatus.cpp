#include "frmChangeDocumentStatus.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include "IdList.h"
#include "ModuleState.h"
#include "Services.h"
#include "StatusDialogService.h"
#include "StatusTools.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "platform/ui/EngineForms.h"
#include "platform/ui/ItemDataCombo.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/Multilingual.h"
#include "platform/ui/Units.h"

namespace document {

namespace {

constexpr const char* kCaption = "Cambiar estatus del documento";

}  // namespace

frmChangeDocumentStatus::frmChangeDocumentStatus(QWidget* owner) : ui::DialogBase(owner) {
    setObjectName(QStringLiteral("frmChangeDocumentStatus"));
    setWindowTitle(QString::fromUtf8(kCaption));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setToolWindow(true);
    useWhiteBackground();
    setFixedSizeTwips(5565, 1320);

    // The layout is written in twips and placed in pixels once.
    const double dpi = logicalDpiX() > 0 ? logicalDpiX() : ui::kDefaultDpi;
    const auto place = [dpi](QWidget* w, int x, int y, int width, int height) {
        w->setGeometry(ui::twipsToPixels(x, dpi), ui::twipsToPixels(y, dpi), ui::twipsToPixels(width, dpi),
                       ui::twipsToPixels(height, dpi));
    };

    Shape1 = new QFrame(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setStyleSheet(QStringLiteral(
        "QFrame#Shape1 { background-color: rgb(176, 215, 240); border: 1px solid rgb(153, 153, 153); }"));
    place(Shape1, -30, 690, 7365, 735);

    Label1 = new QLabel(QStringLiteral("Estatus"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->move(ui::twipsToPixels(150, dpi), ui::twipsToPixels(270, dpi));

    cboNewDocumentStatus = new ui::ItemDataCombo(this, ui::ItemDataCombo::DropDownList);
    cboNewDocumentStatus->setObjectName(QStringLiteral("cboNewDocumentStatus"));
    place(cboNewDocumentStatus, 930, 210, 4335, 315);

    cmdOK = new QPushButton(QStringLiteral("&Aceptar"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    place(cmdOK, 3060, 840, 1155, 345);
    connect(cmdOK, &QPushButton::clicked, this, &frmChangeDocumentStatus::confirm);

    cmdClose = new QPushButton(QStringLiteral("&Cerrar"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    place(cmdClose, 4260, 840, 1155, 345);
    connect(cmdClose, &QPushButton::clicked, this, &frmChangeDocumentStatus::cancel);
}

std::int32_t frmChangeDocumentStatus::chosenStatus() const {
    const int index = cboNewDocumentStatus->ListIndex();
    return index < 0 ? 0 : cboNewDocumentStatus->ItemData(index);
}

void frmChangeDocumentStatus::onLoad() {
    Cancelled = true;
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
        ui::SetCboListIndexBasedOnItemData(cboNewDocumentStatus, static_cast<std::int32_t>(current));
    }
}

bool frmChangeDocumentStatus::validateOk() {
    if (cboNewDocumentStatus->ListIndex() >= 0) return true;
    ui::showInfo("Tiene que seleccionar un estatus de la lista.", "Cambiar estatus del documento.");
    return false;
}

namespace {

class StatusDialogWindow final : public StatusDialogService {
public:
    std::optional<std::int32_t> ChooseStatus(const std::string& group) override {
        frmChangeDocumentStatus dialog;
        dialog.GroupName = group;
        dialog.init();
        dialog.exec();
        if (dialog.Cancelled) return std::nullopt;
        return dialog.chosenStatus();
    }
};

}  // namespace

void installStatusDialog() { services().set<StatusDialogService>(std::make_shared<StatusDialogWindow>()); }

}  // namespace document
