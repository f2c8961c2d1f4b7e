/*
 * Asks the user for a destination module and hands the answer to code that knows only the
 * ModuleChooserService interface. ChooseModule creates a dialog for each request, fills in its
 * inputs, runs it and copies the result out. In between, onLoad fills the list for the document
 * type and recipient, and acceptChoice records the pick. installModuleChooser has to run before
 * the service can be found.
 */
#include "editor/ui/frmModules.h"

#include <QCheckBox>
#include <QLabel>

#include "editor/GetCopyToModuleID.h"
#include "editor/ModuleChoices.h"
#include "editor/ModuleChooserService.h"
#include "model/Services.h"
#include "platform/ui/ItemDataCombo.h"

namespace editor {

frmModules::frmModules(QWidget* owner)
    : ui::ChoiceDialog(owner, "frmModules", QString::fromUtf8("Módulos"), 5400, 2160) {
    setRefusal("Tiene que escoger un módulo en la lista", "Validación");

    lblPrompt = new QLabel(QString::fromUtf8("Escoja el módulo al cual quiere copiar el documento:"), this);
    lblPrompt->setObjectName(QStringLiteral("lblPrompt"));
    placeTwips(lblPrompt, 120, 120, 5100, 255);

    lblModule = new QLabel(QString::fromUtf8("Módulo"), this);
    lblModule->setObjectName(QStringLiteral("lblModule"));
    placeTwips(lblModule, 120, 540, 720, 255);

    cboModule = addChoiceList("cboModule", 900, 480, 4320, 315);

    chkUseAsDefaultValue = new QCheckBox(QStringLiteral("Asignar como predeterminado"), this);
    chkUseAsDefaultValue->setObjectName(QStringLiteral("chkUseAsDefaultValue"));
    placeTwips(chkUseAsDefaultValue, 900, 930, 4320, 255);

    const ui::ButtonBand band =
        addButtonBand({.okLeft = 2820, .cancelLeft = 4065, .top = 1500, .width = 1155, .height = 345});
    cmdOK = band.ok;
    cmdCancel = band.cancel;
}

// Reads DocumentTypeID and DocRecipientID, so both have to be set by then. Clearing the list first
// keeps a repeated load from doubling its entries.
void frmModules::onLoad() {
    Cancelled = true;
    centerOnOwner();
    cboModule->Clear();
    for (const ModuleChoice& choice : LoadModuleChoices(DocumentTypeID, DocRecipientID))
        cboModule->AddItem(QString::fromStdString(choice.ModuleName), choice.ModuleID, -1);
    // The list starts with no choice.
    cboModule->setListIndex(-1);
}

bool frmModules::acceptChoice(std::int32_t id) {
    ModuleID = id;
    // Only a ticked box counts: the grey state does not.
    UseAsDefaultValue = chkUseAsDefaultValue->checkState() == Qt::Checked;
    return true;
}

namespace {

class ModuleChooserWindow final : public ModuleChooserService {
public:
    // The inputs are set before init() and exec(), as the list depends on them. An empty caption
    // keeps the title "Módulos".
    ModuleChoiceAnswer ChooseModule(const ModuleChoiceRequest& request) override {
        frmModules dialog;
        dialog.DocRecipientID = request.DocRecipientID;
        dialog.DocumentTypeID = request.DocumentTypeID;
        if (!request.Caption.empty()) dialog.setWindowTitle(QString::fromStdString(request.Caption));
        // When hidden, the box can't be ticked by the user and keeps its unticked start, so
        // UseAsDefaultValue comes back false.
        dialog.chkUseAsDefaultValue->setVisible(request.ShowUseAsDefaultValue);
        dialog.init();
        dialog.exec();
        ModuleChoiceAnswer answer;
        answer.Cancelled = dialog.Cancelled;
        // After a cancel the answer keeps its own initial ModuleID and UseAsDefaultValue; callers
        // have to test Cancelled first.
        if (!dialog.Cancelled) {
            answer.ModuleID = dialog.ModuleID;
            answer.UseAsDefaultValue = dialog.UseAsDefaultValue;
        }
        return answer;
    }
};

}  // namespace

// Registered under the interface type, which is the key callers look it up by. One shared object
// is enough, since it keeps nothing between requests.
void installModuleChooser() { document::services().set<ModuleChooserService>(std::make_shared<ModuleChooserWindow>()); }

}  // namespace editor
