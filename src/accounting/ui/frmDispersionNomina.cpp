/*
 * Fills two editable combos and turns what was picked or typed into an account id and a reference
 * text. The choice of an intermediary drives the second combo, whose entries are replaced each
 * time. Text that matches no intermediary is settled when the focus leaves, by creating an account
 * or clearing the box. DispersionNominaForm does the lookups and the creation, while the methods
 * here keep the combos in step and show failures. The two public results are set only by an
 * accepted OK.
 */
#include "accounting/ui/frmDispersionNomina.h"

#include <QLabel>
#include <QPushButton>
#include <vector>

#include "accounting/DispersionNominaForm.h"
#include "accounting/ResponsiblePartyFinder.h"
#include "model/EngineAccess.h"
#include "platform/ui/ItemDataCombo.h"
#include "platform/ui/MessageService.h"

namespace accounting {

namespace {

constexpr const char* kDispersionDialogTitle = "Dispersión de nómina";

QLabel* dispersionLabel(QWidget* owner, const char* name, const char* caption) {
    auto* label = new QLabel(QString::fromUtf8(caption), owner);
    label->setObjectName(QString::fromUtf8(name));
    label->setAttribute(Qt::WA_TranslucentBackground);
    return label;
}

ui::ItemDataCombo* dispersionCombo(QWidget* owner, const char* name) {
    auto* combo = new ui::ItemDataCombo(owner, ui::ItemDataCombo::Editable);
    combo->setObjectName(QString::fromUtf8(name));
    // Without this, Qt would add the typed text as an entry of its own on Enter, and that entry
    // would carry no account id.
    combo->setInsertPolicy(QComboBox::NoInsert);
    return combo;
}

// Copies the entries in combo order, so an index found in the copy is also the index in the combo.
std::vector<InfoEntry> dispersionComboEntries(const ui::ItemDataCombo* combo) {
    std::vector<InfoEntry> out;
    for (int i = 0; i < combo->ListCount(); ++i) out.push_back({combo->ItemData(i), combo->List(i).toStdString()});
    return out;
}

}  // namespace

frmDispersionNomina::frmDispersionNomina(QWidget* owner) : DialogBase(owner) {
    setObjectName(QStringLiteral("frmDispersionNomina"));
    setWindowTitle(QString::fromUtf8(kDispersionDialogTitle));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setToolWindow();
    setFixedSizeTwips(5400, 1780);

    lblAcreedor = dispersionLabel(this, "lblAcreedor", "Intermediario");
    placeTwips(lblAcreedor, 180, 240, 1320, 255);
    cboAcreedor = dispersionCombo(this, "cboAcreedor");
    placeTwips(cboAcreedor, 1560, 180, 3615, 315);
    lblReferencia = dispersionLabel(this, "lblReferencia", "Referencia");
    placeTwips(lblReferencia, 180, 660, 1320, 255);
    cboReferencia = dispersionCombo(this, "cboReferencia");
    placeTwips(cboReferencia, 1560, 600, 3615, 315);

    const ui::ButtonBand band =
        addButtonBand({.okLeft = 2820, .cancelLeft = 4020, .top = 1140, .width = 1110, .height = 360});
    cmdOK = band.ok;
    cmdCancel = band.cancel;
    connect(cboAcreedor, &ui::ItemDataCombo::Click, this, [this] { acreedorChosen(); });
    connect(cboAcreedor, &ui::ItemDataCombo::LostFocus, this, [this] { leaveAcreedor(); });
}

void frmDispersionNomina::onLoad() {
    centerOnOwner();
    try {
        for (const InfoEntry& e : DispersionNominaForm::acreedores())
            cboAcreedor->AddItem(QString::fromStdString(e.text), e.key, -1);
    } catch (const std::exception& ex) {
        model::showFailure(kDispersionDialogTitle, ex);
    }
    // The dialog opens with nothing chosen, so OK is refused until the user picks an intermediary.
    cboAcreedor->setListIndex(-1);
    cboAcreedor->setText({});
    // Set before the user can act, so closing the window without OK reads as cancelled.
    Cancelled = true;
}

void frmDispersionNomina::acreedorChosen() {
    // Cleared before the index is tested, so the references of an earlier intermediary do not
    // remain when the selection is gone.
    cboReferencia->Clear();
    const int index = cboAcreedor->ListIndex();
    if (index < 0) return;
    try {
        for (const InfoEntry& e : DispersionNominaForm::referencias(cboAcreedor->ItemData(index)))
            cboReferencia->AddItem(QString::fromStdString(e.text), e.key, -1);
    } catch (const std::exception& ex) {
        model::showFailure(kDispersionDialogTitle, ex);
    }
}

// An empty box is left alone. A typed name is first looked for among the entries, and only an
// unknown one leads to the question.
void frmDispersionNomina::leaveAcreedor() {
    const QString typed = cboAcreedor->Text();
    if (typed.isEmpty()) return;
    std::vector<std::string> texts;
    for (const InfoEntry& e : dispersionComboEntries(cboAcreedor)) texts.push_back(e.text);
    if (const int found = ResponsiblePartyFinder::matchingEntry(texts, typed.toStdString()); found >= 0) {
        cboAcreedor->setListIndex(found);
        return;
    }
    if (!ui::askYesNo(DispersionNominaForm::kIntermediaryQuestion, "Acreedor")) {
        // Answering no removes both the selection and the text, so no unknown name is left in the
        // box.
        cboAcreedor->setListIndex(-1);
        cboAcreedor->setText({});
        return;
    }
    try {
        const std::int32_t account = DispersionNominaForm::createIntermediary(typed.toStdString());
        // The id returned by createIntermediary becomes the item data that validateOk hands back
        // later. If the creation throws, no entry is added and the typed text stays.
        cboAcreedor->AddItem(typed, account, -1);
        // Selects the last entry, which relies on the -1 above appending the new one at the end.
        cboAcreedor->setListIndex(cboAcreedor->ListCount() - 1);
    } catch (const std::exception& ex) {
        model::showFailure("Acreedor", ex);
    }
}

bool frmDispersionNomina::validateOk() {
    const int intermediary = cboAcreedor->ListIndex();
    // Both are needed: the index leads to the account id, and a text without an entry has none.
    if (intermediary < 0 || cboAcreedor->Text().isEmpty()) {
        ui::showInfo("Tiene que escoger un responsable en la lista", "Acreedor");
        cboAcreedor->setFocus();
        return false;
    }
    const QString typed = cboReferencia->Text();
    if (typed.isEmpty()) {
        ui::showInfo("Tiene que asignar una referencia", "Referencia");
        cboReferencia->setFocus();
        return false;
    }
    try {
        int matched = -1;
        // The selected index and the typed text both go in, since the reference may be a listed
        // document or free text. An index of 0 or more in matched names the entry to select.
        const std::string reference = DispersionNominaForm::referencia(
            dispersionComboEntries(cboReferencia), cboReferencia->ListIndex(), typed.toStdString(), matched);
        if (matched >= 0) cboReferencia->setListIndex(matched);
        // Both results are assigned after the reference has been worked out, so a failure there
        // leaves them as they were.
        AcreedorFinancialEntityID = cboAcreedor->ItemData(intermediary);
        Referencia = reference;
    } catch (const std::exception& ex) {
        model::showFailure(kDispersionDialogTitle, ex);
        return false;
    }
    return true;
}

}  // namespace accounting
