/*
 * Asks for the date and reason of a cancellation and, for SAT reason 01, the CFDi that replaces
 * the document. Callers come in through CancellationReasonDialogService or showCancellationReason,
 * which builds a new dialog, sets its inputs, then runs init() and exec(). onLoad fills both
 * lists, showSubstitutes enables the second as the reason changes, and validateOk copies the
 * controls into the public fields that make up the returned choice. Only the reason id survives
 * from one showing to the next, in lastReasonID.
 */
#include "cfdi/ui/frmCancellationReason.h"

#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QFrame>
#include <QLabel>

#include "cfdi/CancellationReasonDialogService.h"
#include "cfdi/SubstituteCfdi.h"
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
    // Starts at 0, meaning no reason chosen yet. Callers read and assign through the returned
    // reference.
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
    setFixedSizeTwips(5520, 2265);

    auto* band = new QFrame(this);
    band->setStyleSheet(QStringLiteral("background-color: #B0D7F0; border: 1px solid #999999;"));
    placeTwips(band, 0, 1650, 5520, 615);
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
    auto* lblSubstitute = new QLabel(QString::fromUtf8("Sustituto"), this);
    placeTwips(lblSubstitute, 150, 1080, 1000, 255);
    cboSubstitute = new QComboBox(this);
    cboSubstitute->setObjectName(QStringLiteral("cboSubstitute"));
    cboSubstitute->setToolTip(
        QString::fromUtf8("El CFDi timbrado que sustituye a este (relación 04), para el motivo 01 del SAT"));
    placeTwips(cboSubstitute, 1200, 1020, 4155, 315);
    connect(cboCancellationReason, &QComboBox::currentIndexChanged, this, [this] { showSubstitutes(); });
    const ui::ButtonBand buttons = addButtonBand(
        {.okLeft = 3090, .cancelLeft = 4290, .top = 1770, .width = 1110, .height = 360, .okIsDefault = true});
    cmdOK = buttons.ok;
    cmdCancel = buttons.cancel;
}

void frmCancellationReason::onLoad() {
    // Leaving the dialog without accepting it must read as cancelled, so that is the state from
    // the start.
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
    // The substitutes of the document, oldest first; offered only while the reason is the SAT's 01.
    cboSubstitute->clear();
    // substituteUuids_ runs parallel to the combo: entry i belongs to item i. Both must be cleared
    // and filled together, because validateOk looks the UUID up by the combo's index.
    substituteUuids_.clear();
    if (DocumentID > 0) {
        for (const SubstituteCfdi& s : SubstitutesOf(db, DocumentID)) {
            cboSubstitute->addItem(QString::fromStdString(s.folio + " - " + s.UUID), QVariant(s.DocumentID));
            substituteUuids_.push_back(s.UUID);
        }
    }
    // Index -1 leaves no current item, which is when Qt shows the placeholder text set in
    // showSubstitutes.
    cboSubstitute->setCurrentIndex(substituteUuids_.empty() ? -1 : 0);
    // Needed although reason changes are connected to this method: a change during the fill above
    // came before the substitutes were read, and an empty reason list sends no signal.
    showSubstitutes();
}

void frmCancellationReason::showSubstitutes() {
    const int i = cboCancellationReason->ListIndex();
    // The tests run left to right, so without a selected reason neither ItemData nor the SAT code
    // is looked up. With reason 01 and DocumentID 57, two substitutes enable the combo, and none
    // leaves it disabled with the placeholder; with DocumentID 0 it is disabled without one.
    const bool needed =
        i >= 0 && SatMotivoOf(model::dataLayer(), cboCancellationReason->ItemData(i)) == "01" && DocumentID > 0;
    cboSubstitute->setEnabled(needed && !substituteUuids_.empty());
    if (needed && substituteUuids_.empty())
        cboSubstitute->setPlaceholderText(QString::fromUtf8("Ningún CFDi timbrado lo sustituye (relación 04)"));
    else
        cboSubstitute->setPlaceholderText(QString());
}

bool frmCancellationReason::validateOk() {
    const int i = cboCancellationReason->ListIndex();
    if (i < 0) {
        // A missing reason does not block OK: the caller receives id 0 with an empty name.
        CancellationReasonID = 0;
        CancellationReasonName.clear();
    } else {
        CancellationReasonID = cboCancellationReason->ItemData(i);
        CancellationReasonName = cboCancellationReason->currentText().trimmed().toStdString();
    }
    CancelledOn = toSerial(dtpDateCancellation->date());
    const int s = cboSubstitute->currentIndex();
    // The combo keeps its index while disabled, so isEnabled() has to be tested. Choosing reason
    // 01 and then another reason leaves index 0 selected, yet yields an empty UUID.
    SubstituteUUID = cboSubstitute->isEnabled() && s >= 0 && s < static_cast<int>(substituteUuids_.size())
                         ? substituteUuids_[static_cast<std::size_t>(s)]
                         : std::string();
    return true;
}

std::optional<CancellationReasonChoice> showCancellationReason(std::optional<std::int32_t> preset,
                                                               std::int32_t DocumentID) {
    // The preset is stored before the dialog opens, so it stays the remembered reason even after a
    // cancel: with 3 remembered, a preset of 5 and a cancel, the next call without a preset starts
    // on 5.
    if (preset) lastReasonID() = *preset;
    frmCancellationReason dialog;
    dialog.CancellationReasonID = lastReasonID();
    dialog.DocumentID = DocumentID;
    dialog.init();
    dialog.exec();
    if (dialog.Cancelled) return std::nullopt;
    lastReasonID() = dialog.CancellationReasonID;
    return CancellationReasonChoice{dialog.CancellationReasonID, dialog.CancellationReasonName, dialog.CancelledOn,
                                    dialog.SubstituteUUID};
}

void resetCancellationReason() { lastReasonID() = 0; }

namespace {

// Lets code that holds just the service interface open the dialog; it keeps no state, since the
// remembered reason is in lastReasonID.
class CancellationReasonDialogWindow final : public CancellationReasonDialogService {
public:
    std::optional<CancellationReasonChoice> AskCancellationReason(std::optional<std::int32_t> preset,
                                                                  std::int32_t DocumentID) override {
        return showCancellationReason(preset, DocumentID);
    }
};

}  // namespace

void installCancellationReasonDialog() {
    document::services().set<CancellationReasonDialogService>(std::make_shared<CancellationReasonDialogWindow>());
}

}  // namespace cfdi
