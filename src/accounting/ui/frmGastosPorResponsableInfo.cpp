/*
 * Fills the person and cost centre combos, keeps the reference combo in step with the chosen
 * person, and turns the typed texts into result fields when OK is pressed. Lists, account lookups
 * and record creation come from GastosPorResponsableInfoForm and text matching from
 * ResponsiblePartyFinder; the dialog moves values between them and the widgets. Person and cost
 * centre entries carry their record key as item data, so the list index is the link between the
 * text shown and the key that validateOk uses.
 */
#include "accounting/ui/frmGastosPorResponsableInfo.h"

#include <QLabel>
#include <QPushButton>
#include <vector>

#include "accounting/GastosPorResponsableInfoForm.h"
#include "accounting/ResponsiblePartyFinder.h"
#include "model/EngineAccess.h"
#include "platform/ui/ItemDataCombo.h"
#include "platform/ui/MessageService.h"

namespace accounting {

namespace {

constexpr const char* kInfoTitle = "Gastos por responsable";

QLabel* infoLabel(QWidget* owner, const char* name, const char* caption) {
    auto* label = new QLabel(QString::fromUtf8(caption), owner);
    label->setObjectName(QString::fromUtf8(name));
    label->setAttribute(Qt::WA_TranslucentBackground);
    return label;
}

// NoInsert matters because an editable Qt combo otherwise adds the typed text to its list on
// Enter, and such an entry would have no record key behind it.
ui::ItemDataCombo* infoCombo(QWidget* owner, const char* name) {
    auto* combo = new ui::ItemDataCombo(owner, ui::ItemDataCombo::Editable);
    combo->setObjectName(QString::fromUtf8(name));
    combo->setInsertPolicy(QComboBox::NoInsert);
    return combo;
}

}  // namespace

frmGastosPorResponsableInfo::frmGastosPorResponsableInfo(QWidget* owner) : DialogBase(owner) {
    setObjectName(QStringLiteral("frmGastosPorResponsableInfo"));
    setWindowTitle(QString::fromUtf8(kInfoTitle));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setToolWindow();
    setFixedSizeTwips(5400, 2200);

    lblResponsable = infoLabel(this, "lblResponsable", "Responsable");
    placeTwips(lblResponsable, 180, 240, 1320, 255);
    cboResponsable = infoCombo(this, "cboResponsable");
    placeTwips(cboResponsable, 1560, 180, 3615, 315);
    lblReferencia = infoLabel(this, "lblReferencia", "Referencia");
    placeTwips(lblReferencia, 180, 660, 1320, 255);
    cboReferencia = infoCombo(this, "cboReferencia");
    placeTwips(cboReferencia, 1560, 600, 3615, 315);
    lblCostCenter = infoLabel(this, "lblCostCenter", "Centro de costo");
    placeTwips(lblCostCenter, 180, 1080, 1320, 255);
    cboCostCenter = infoCombo(this, "cboCostCenter");
    placeTwips(cboCostCenter, 1560, 1020, 3615, 315);

    const ui::ButtonBand band =
        addButtonBand({.okLeft = 2820, .cancelLeft = 4020, .top = 1560, .width = 1110, .height = 360});
    cmdOK = band.ok;
    cmdCancel = band.cancel;
    connect(cboResponsable, &ui::ItemDataCombo::Click, this, [this] { responsableChosen(); });
    connect(cboResponsable, &ui::ItemDataCombo::LostFocus, this, [this] { leaveResponsable(); });
}

void frmGastosPorResponsableInfo::onLoad() {
    centerOnOwner();
    // Both lists share one try block, so a failure while reading the people leaves the cost
    // centres unfilled as well.
    try {
        for (const InfoEntry& e : GastosPorResponsableInfoForm::responsables())
            cboResponsable->AddItem(QString::fromStdString(e.text), e.key, -1);
        for (const InfoEntry& e : GastosPorResponsableInfoForm::costCenters())
            cboCostCenter->AddItem(QString::fromStdString(e.text), e.key, -1);
    } catch (const std::exception& ex) {
        model::showFailure(kInfoTitle, ex);
    }
    // Runs after a failed load too, so both combos start with nothing chosen and a blank text.
    for (ui::ItemDataCombo* combo : {cboResponsable, cboCostCenter}) {
        combo->setListIndex(-1);
        combo->setText({});
    }
    Cancelled = true;
}

void frmGastosPorResponsableInfo::responsableChosen() {
    // The references belong to one person, so the old ones go first, even when no person is chosen
    // any more. The new ones are added without a key because validateOk reads just their text.
    cboReferencia->Clear();
    const int index = cboResponsable->ListIndex();
    if (index < 0) return;
    try {
        for (const std::string& title : GastosPorResponsableInfoForm::referencias(cboResponsable->ItemData(index)))
            cboReferencia->AddItem(QString::fromStdString(title));
    } catch (const std::exception& ex) {
        model::showFailure(kInfoTitle, ex);
    }
}

// The texts are copied in list order, so the position the finder returns is also the combo's
// index: if the third of five entries matches, it returns 2 and entry 2 is selected. A negative
// result leaves the selection alone.
bool frmGastosPorResponsableInfo::selectTypedEntry(ui::ItemDataCombo* combo) {
    const QString typed = combo->Text();
    std::vector<std::string> texts;
    for (int i = 0; i < combo->ListCount(); ++i) texts.push_back(combo->List(i).toStdString());
    const int found = ResponsiblePartyFinder::matchingEntry(texts, typed.toStdString());
    if (found < 0) return false;
    combo->setListIndex(found);
    return true;
}

void frmGastosPorResponsableInfo::leaveResponsable() {
    const QString typed = cboResponsable->Text();
    if (typed.isEmpty()) return;
    // An entry chosen whose text is still shown is kept; a typed text selects its first match.
    if (selectTypedEntry(cboResponsable)) return;
    // Answering No blanks the combo, so a name with no record behind it does not stay on screen.
    if (!ui::askYesNo(GastosPorResponsableInfoForm::kPersonQuestion, "Acreedor")) {
        cboResponsable->setListIndex(-1);
        cboResponsable->setText({});
        return;
    }
    try {
        const std::int32_t person = GastosPorResponsableInfoForm::createPerson(typed.toStdString());
        // The new person goes to the end of the list: with four entries before, the count becomes
        // 5 and index 4 is selected. If createPerson throws, nothing is added and the typed text
        // stays.
        cboResponsable->AddItem(typed, person, -1);
        cboResponsable->setListIndex(cboResponsable->ListCount() - 1);
    } catch (const std::exception& ex) {
        model::showFailure("Acreedor", ex);
    }
}

bool frmGastosPorResponsableInfo::validateOk() {
    const int person = cboResponsable->ListIndex();
    if (person < 0 || cboResponsable->Text().isEmpty()) {
        ui::showInfo("Tiene que escoger un responsable en la lista", "Acreedor");
        cboResponsable->setFocus();
        return false;
    }
    if (cboReferencia->Text().isEmpty()) {
        ui::showInfo("Tiene que asignar una referencia", "Referencia");
        cboReferencia->setFocus();
        return false;
    }
    try {
        std::string costCenter = "0";
        const QString typedCentre = cboCostCenter->Text();
        if (!typedCentre.isEmpty()) {
            const int listed = cboCostCenter->ListIndex();
            // The chosen entry counts only while its text is still the one shown, which keeps the
            // user's choice when two entries read the same. Otherwise the text is matched again,
            // and that may move the selection, so the key is read from a fresh ListIndex().
            if ((listed >= 0 && cboCostCenter->List(listed) == typedCentre) || selectTypedEntry(cboCostCenter)) {
                costCenter = std::to_string(cboCostCenter->ItemData(cboCostCenter->ListIndex()));
            } else {
                const std::string name = typedCentre.toStdString();
                // A No ends the validation before any account is looked up, leaving the typed cost
                // centre in place.
                if (!ui::askYesNo(GastosPorResponsableInfoForm::costCenterQuestion(name), "Validación")) return false;
                costCenter = std::to_string(GastosPorResponsableInfoForm::createCostCenter(name));
            }
        }
        const std::int32_t key = cboResponsable->ItemData(person);
        AcreedorFinancialEntityID =
            GastosPorResponsableInfoForm::account(key, GastosPorResponsableInfoForm::kCreditorType);
        DeudorFinancialEntityID = GastosPorResponsableInfoForm::account(key, GastosPorResponsableInfoForm::kDebtorType);
        // Set after both account lookups, so a lookup that throws leaves the cost centre and the
        // reference as they were.
        CostCenterID = costCenter;
        Referencia = cboReferencia->Text().toStdString();
    } catch (const std::exception& ex) {
        model::showFailure(kInfoTitle, ex);
        return false;
    }
    return true;
}

}  // namespace accounting
