#include "frmModules.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include "editor/GetCopyToModuleID.h"
#include "editor/ModuleChoices.h"
#include "editor/ModuleChooserService.h"
#include "host/Services.h"
#include "platform/ui/ItemDataCombo.h"
#include "platform/ui/MessageService.h"

namespace editor {

frmModules::frmModules(QWidget* owner) : ui::DialogBase(owner) {
    setObjectName(QStringLiteral("frmModules"));
    setWindowTitle(QString::fromUtf8("Módulos"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setToolWindow(true);
    setFixedSizeTwips(5400, 2160);

    lblPrompt = new QLabel(QString::fromUtf8("Escoja el módulo al cual quiere copiar el documento:"), this);
    lblPrompt->setObjectName(QStringLiteral("lblPrompt"));
    placeTwips(lblPrompt, 120, 120, 5100, 255);

    lblModule = new QLabel(QString::fromUtf8("Módulo"), this);
    lblModule->setObjectName(QStringLiteral("lblModule"));
    placeTwips(lblModule, 120, 540, 720, 255);

    cboModule = new ui::ItemDataCombo(this, ui::ItemDataCombo::DropDownList);
    cboModule->setObjectName(QStringLiteral("cboModule"));
    placeTwips(cboModule, 900, 480, 4320, 315);

    chkUseAsDefaultValue = new QCheckBox(QStringLiteral("Asignar como predeterminado"), this);
    chkUseAsDefaultValue->setObjectName(QStringLiteral("chkUseAsDefaultValue"));
    placeTwips(chkUseAsDefaultValue, 900, 930, 4320, 255);

    cmdOK = new QPushButton(QStringLiteral("&Aceptar"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    placeTwips(cmdOK, 2820, 1500, 1155, 345);
    connect(cmdOK, &QPushButton::clicked, this, &frmModules::confirm);

    cmdCancel = new QPushButton(QStringLiteral("&Cancelar"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    placeTwips(cmdCancel, 4065, 1500, 1155, 345);
    connect(cmdCancel, &QPushButton::clicked, this, &frmModules::cancel);
}

void frmModules::onLoad() {
    Cancelled = true;
    centerOnOwner();
    cboModule->Clear();
    for (const ModuleChoice& choice : LoadModuleChoices(DocumentTypeID, DocRecipientID))
        cboModule->AddItem(QString::fromStdString(choice.ModuleName), choice.ModuleID, -1);
    // The list starts with no choice.
    cboModule->setListIndex(-1);
}

bool frmModules::validateOk() {
    const int index = cboModule->ListIndex();
    if (index < 0) {
        ui::showInfo("Tiene que escoger un módulo en la lista", "Validación");
        cboModule->setFocus();
        return false;
    }
    ModuleID = cboModule->ItemData(index);
    // Only a ticked box counts: the grey state does not.
    UseAsDefaultValue = chkUseAsDefaultValue->checkState() == Qt::Checked;
    return true;
}

namespace {

class ModuleChooserWindow final : public ModuleChooserService {
public:
    ModuleChoiceAnswer ChooseModule(const ModuleChoiceRequest& request) override {
        frmModules dialog;
        dialog.DocRecipientID = request.DocRecipientID;
        dialog.DocumentTypeID = request.DocumentTypeID;
        if (!request.Caption.empty()) dialog.setWindowTitle(QString::fromStdString(request.Caption));
        dialog.chkUseAsDefaultValue->setVisible(request.ShowUseAsDefaultValue);
        dialog.init();
        dialog.exec();
        ModuleChoiceAnswer answer;
        answer.Cancelled = dialog.Cancelled;
        if (!dialog.Cancelled) {
            answer.ModuleID = dialog.ModuleID;
            answer.UseAsDefaultValue = dialog.UseAsDefaultValue;
        }
        return answer;
    }
};

}  // namespace

void installModuleChooser() { document::services().set<ModuleChooserService>(std::make_shared<ModuleChooserWindow>()); }

}  // namespace editor
