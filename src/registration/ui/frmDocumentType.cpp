/*
 * Lets the user choose the module that received documents become, their cost centre and whether
 * the product key counts, and offers this as a service. The service puts the proposal into the
 * dialog's fields, onLoad selects the matching entries, and validateOk turns the selections back
 * into ids. The module is picked from a fixed list, while the cost centre may also be typed, which
 * takeCostCenter resolves to an id, creating a new centre if the user agrees.
 */
#include "registration/ui/frmDocumentType.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include "model/EngineAccess.h"
#include "model/Services.h"
#include "platform/ui/ItemDataCombo.h"
#include "platform/ui/MessageService.h"
#include "registration/DocumentTypeDialogService.h"
#include "registration/DocumentTypeOptions.h"

namespace registration {

namespace {

constexpr const char* kDocumentTypeTitle = "Tipo de documento";

// Refills a list and selects the entry whose id equals selected. An id that is not in the list
// selects nothing, so a proposed module that is not offered leaves the user to choose one.
void fill(ui::ItemDataCombo* combo, const std::vector<OptionEntry>& entries, std::int32_t selected) {
    combo->Clear();
    for (const OptionEntry& e : entries) combo->AddItem(QString::fromStdString(e.text), e.id, -1);
    const int index = combo->findItemData(selected);
    if (index >= 0) combo->setListIndex(index);
}

}  // namespace

frmDocumentType::frmDocumentType(QWidget* owner) : DialogBase(owner) {
    setObjectName(QStringLiteral("frmDocumentType"));
    setWindowTitle(QStringLiteral("Tipo de documento"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setToolWindow();
    setFixedSizeTwips(5400, 2700);
    useWhiteBackground();

    Label1 = new QLabel(QStringLiteral("Escoja un tipo de documento:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    placeTwips(Label1, 120, 120, 5100, 255);
    cboDocumentType = new ui::ItemDataCombo(this, ui::ItemDataCombo::DropDownList);
    cboDocumentType->setObjectName(QStringLiteral("cboDocumentType"));
    placeTwips(cboDocumentType, 120, 420, 5100, 315);

    Label2 = new QLabel(QStringLiteral("Centro de costo"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    placeTwips(Label2, 120, 900, 1400, 255);
    cboCostCenter = new ui::ItemDataCombo(this, ui::ItemDataCombo::Editable);
    cboCostCenter->setObjectName(QStringLiteral("cboCostCenter"));
    placeTwips(cboCostCenter, 1560, 860, 3660, 315);

    chkUseProductKey = new QCheckBox(QStringLiteral("Tomar en cuenta clave producto"), this);
    chkUseProductKey->setObjectName(QStringLiteral("chkUseProductKey"));
    placeTwips(chkUseProductKey, 120, 1320, 5100, 255);

    const ui::ButtonBand band =
        addButtonBand({.okLeft = 2640, .cancelLeft = 4005, .top = 2160, .width = 1215, .height = 345});
    cmdOK = band.ok;
    cmdCancel = band.cancel;
}

void frmDocumentType::onLoad() {
    centerOnOwner();
    // The box's state is set and read back even while it is hidden, so a hidden box still decides
    // UseProductKey on OK.
    chkUseProductKey->setVisible(model::engineDefaultValue("ShowChkBoxProductKey") == "1");
    // The field's default of 0 starts checked, like 1; another value, such as -1, starts
    // unchecked. OK writes back 1 or -1, not 0.
    chkUseProductKey->setChecked(UseProductKey == 0 || UseProductKey == 1);
    try {
        fill(cboDocumentType, DocumentTypeOptions::receivingModules(), ModuleID);
        // Shares the try with the modules: if loading those fails, this list stays empty as well.
        fill(cboCostCenter, DocumentTypeOptions::costCenters(), CostCenterID);
    } catch (const std::exception& e) {
        model::showFailure(kDocumentTypeTitle, e);
    }
    Cancelled = true;
}

bool frmDocumentType::validateOk() {
    if (cboDocumentType->ListIndex() < 0) {
        ui::showInfo("Tiene que escoger un tipo de documento en la lista", kDocumentTypeTitle);
        cboDocumentType->setFocus();
        return false;
    }
    try {
        ModuleID = cboDocumentType->ItemData(cboDocumentType->ListIndex());
        // The document type and recipient are not asked for; they follow from the chosen module.
        DocumentTypeOptions::typeOfModule(ModuleID, DocumentTypeID, DocRecipientID);
        UseProductKey = static_cast<std::int16_t>(chkUseProductKey->isChecked() ? 1 : -1);
        // Comes last because it may create a cost centre: a failure in the steps above then leaves
        // nothing created.
        return takeCostCenter();
    } catch (const std::exception& e) {
        model::showFailure(kDocumentTypeTitle, e);
        // The dialog stays open after a failure, so the user can try again or cancel.
        return false;
    }
}

// Tries the selected entry, then an empty box, then a listed name, and only then offers to create
// the name.
bool frmDocumentType::takeCostCenter() {
    const QString typed = cboCostCenter->Text();
    const int selected = cboCostCenter->ListIndex();
    // A selection counts only while its text is still what the box shows; text edited after
    // choosing is looked up by name instead.
    if (selected >= 0 && cboCostCenter->List(selected) == typed) {
        CostCenterID = cboCostCenter->ItemData(selected);
        return true;
    }
    if (typed.isEmpty()) {
        // An empty box is accepted and gives the id 0.
        CostCenterID = 0;
        return true;
    }
    std::vector<OptionEntry> entries;
    // Copied in list order, so that the index findByName returns fits both this vector and the
    // combo.
    for (int i = 0; i < cboCostCenter->ListCount(); ++i)
        entries.push_back({cboCostCenter->List(i).toStdString(), cboCostCenter->ItemData(i)});
    const std::string name = typed.toStdString();
    const int match = DocumentTypeOptions::findByName(entries, name);
    if (match >= 0) {
        cboCostCenter->setListIndex(match);
        CostCenterID = entries[static_cast<std::size_t>(match)].id;
        return true;
    }
    // Declining leaves CostCenterID as it was and keeps the dialog open for another name.
    if (!ui::askYesNo("El centro de costo '" + name + "' no existe. ¿Desea añadirlo a la lista de centros de costo?",
                      "Validación"))
        return false;
    // If creating fails, the exception reaches validateOk, which shows it and refuses the OK.
    CostCenterID = DocumentTypeOptions::createCostCenter(name);
    return true;
}

namespace {

class DocumentTypeDialogWindow final : public DocumentTypeDialogService {
public:
    DocumentTypeChoice ChooseDocumentType(const DocumentTypeChoice& proposal) override {
        frmDocumentType dialog;
        dialog.ModuleID = proposal.ModuleID;
        dialog.UseProductKey = proposal.UseProductKey;
        dialog.CostCenterID = proposal.CostCenterID;
        dialog.init();
        dialog.exec();
        // The values are copied on cancel too and may then be the proposal or those of a refused
        // OK, so they count only when Cancelled is false.
        DocumentTypeChoice choice;
        choice.Cancelled = dialog.Cancelled;
        choice.ModuleID = dialog.ModuleID;
        choice.DocumentTypeID = dialog.DocumentTypeID;
        choice.DocRecipientID = dialog.DocRecipientID;
        choice.CostCenterID = dialog.CostCenterID;
        choice.UseProductKey = dialog.UseProductKey;
        return choice;
    }
};

}  // namespace

void installDocumentTypeDialog() {
    document::services().set<DocumentTypeDialogService>(std::make_shared<DocumentTypeDialogWindow>());
}

}  // namespace registration
