#include "cfdi/ui/frmCancellationReason.h"

#include <QDate>
#include <QDateEdit>
#include <QFrame>
#include <QLabel>

#include "cfdi/CancellationReasonDialogService.h"
#include "model/EngineAccess.h"
#include "model/Services.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "platform/ui/ItemDataCombo.h"
#include "runtime/DateTime.h"

namespace cfdi {

namespace {

// The shared instance's values, kept between showings.
std::int32_t& lastReasonID() {
    static std::int32_t id = 0;
    return id;
}

double toSerial(const QDate& d) { return rt::DateSerial(d.year(), d.month(), d.day()); }

}  // namespace

frmCancellationReason::frmCancellationReason(QWidget* owner) : ui::DialogBase(owner) {
    setObjectName(QStringLiteral("frmCancellationReason"));
    setWindowTitle(QString::fromUtf8("Motivo de cancelación"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setToolWindow(true);
    useWhiteBackground();
    setFixedSizeTwips(5520, 1875);

    auto* band = new QFrame(this);
    band->setStyleSheet(QStringLiteral("background-color: #B0D7F0; border: 1px solid #999999;"));
    placeTwips(band, 0, 1260, 5520, 615);
    auto* lblDate = new QLabel(QStringLiteral("Fecha"), this);
    placeTwips(lblDate, 150, 300, 1000, 255);
    dtpDateCancellation = new QDateEdit(this);
    dtpDateCancellation->setObjectName(QStringLiteral("dtpDateCancellation"));
    dtpDateCancellation->setCalendarPopup(true);
    placeTwips(dtpDateCancellation, 1200, 240, 1305, 315);
    auto* lblReason = new QLabel(QStringLiteral("Motivo"), this);
    placeTwips(lblReason, 150, 690, 1000, 255);
    cboCancellationReason = new ui::ItemDataCombo(this, ui::ItemDataCombo::DropDownList);
    cboCancellationReason->setObjectName(QStringLiteral("cboCancellationReason"));
    placeTwips(cboCancellationReason, 1200, 630, 4155, 315);
    const ui::ButtonBand buttons = addButtonBand(
        {.okLeft = 3090, .cancelLeft = 4290, .top = 1380, .width = 1110, .height = 360, .okIsDefault = true});
    cmdOK = buttons.ok;
    cmdCancel = buttons.cancel;
}

void frmCancellationReason::onLoad() {
    Cancelled = true;
    dtpDateCancellation->setDate(QDate::currentDate());
    // A failure here (a missing view) goes to the code that shows the dialog.
    engine::DataLayer& db = model::dataLayer();
    auto rs = db.GetRecordset("SELECT ID, Value FROM [vwcboDocumentCancellationReason] ORDER BY CboOrder");
    engine::requireOpen(db, rs);
    for (; !rs->eof(); rs->MoveNext())
        cboCancellationReason->AddItem(QString::fromStdString(engine::textOf(rs->value(1))),
                                       static_cast<std::int32_t>(engine::toNumber(engine::getValue(rs->value(0)))), -1);
    db.Dispose(rs);
    if (cboCancellationReason->ListCount() > 0)
        cboCancellationReason->setListIndex(cboCancellationReason->findItemData(CancellationReasonID));
}

bool frmCancellationReason::validateOk() {
    const int i = cboCancellationReason->ListIndex();
    if (i < 0) {
        CancellationReasonID = 0;
        CancellationReasonName.clear();
    } else {
        CancellationReasonID = cboCancellationReason->ItemData(i);
        CancellationReasonName = cboCancellationReason->currentText().trimmed().toStdString();
    }
    CancelledOn = toSerial(dtpDateCancellation->date());
    return true;
}

std::optional<CancellationReasonChoice> showCancellationReason(std::optional<std::int32_t> preset) {
    if (preset) lastReasonID() = *preset;
    frmCancellationReason dialog;
    dialog.CancellationReasonID = lastReasonID();
    dialog.init();
    dialog.exec();
    if (dialog.Cancelled) return std::nullopt;
    lastReasonID() = dialog.CancellationReasonID;
    return CancellationReasonChoice{dialog.CancellationReasonID, dialog.CancellationReasonName, dialog.CancelledOn};
}

void resetCancellationReason() { lastReasonID() = 0; }

namespace {

class CancellationReasonDialogWindow final : public CancellationReasonDialogService {
public:
    std::optional<CancellationReasonChoice> AskCancellationReason(std::optional<std::int32_t> preset) override {
        return showCancellationReason(preset);
    }
};

}  // namespace

void installCancellationReasonDialog() {
    document::services().set<CancellationReasonDialogService>(std::make_shared<CancellationReasonDialogWindow>());
}

}  // namespace cfdi
