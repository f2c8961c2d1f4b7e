/*
 * Moves a folder, a file name and a description between the dialog's public fields and two text
 * boxes. onLoad joins folder and name into one path for the box. browse can replace that path, and
 * validateOk splits whatever the box then holds back into the fields. The caller must therefore
 * fill the fields before onLoad runs, and read them back only when Canceled is false, because
 * browse changes FilePath and FileName before anything has been accepted.
 */
#include "panels/ui/frmModuleFile.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "model/EngineAccess.h"
#include "panels/ModuleFilePath.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/Multilingual.h"

namespace panels {

frmModuleFile::frmModuleFile(QWidget* owner) : ui::DialogBase(owner) {
    setObjectName(QStringLiteral("frmModuleFile"));
    setWindowTitle(QStringLiteral("Archivo"));
    useWhiteBackground();
    setToolWindow();
    lblFile = new QLabel(QStringLiteral("Archivo"), this);
    lblFile->setObjectName(QStringLiteral("lblFile"));
    txtFile = new QLineEdit(this);
    txtFile->setObjectName(QStringLiteral("txtFile"));
    cmdOpenFile = new QPushButton(QStringLiteral("..."), this);
    cmdOpenFile->setObjectName(QStringLiteral("cmdOpenFile"));
    cmdOpenFile->setToolTip(QStringLiteral("Buscar Libreria"));
    lblDescription = new QLabel(QString::fromUtf8("Descripción"), this);
    lblDescription->setObjectName(QStringLiteral("lblDescription"));
    txtDescription = new QLineEdit(this);
    txtDescription->setObjectName(QStringLiteral("txtDescription"));
    Shape1 = new QFrame(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setFrameShape(QFrame::Box);
    Shape1->setAutoFillBackground(true);
    QPalette band = Shape1->palette();
    band.setColor(QPalette::Window, QColor(0xB0, 0xD7, 0xF0));
    band.setColor(QPalette::WindowText, QColor(0x99, 0x99, 0x99));
    Shape1->setPalette(band);
    placeTwips(lblFile, 120, 60, 1500, 240);
    placeTwips(txtFile, 120, 300, 6540, 315);
    // The button ends at 6720 + 345 = 7065 twips, the same right edge as the description box (120
    // + 6945), so a change to one width has to be matched in the other.
    placeTwips(cmdOpenFile, 6720, 285, 345, 345);
    placeTwips(lblDescription, 120, 660, 1500, 240);
    placeTwips(txtDescription, 120, 900, 6945, 315);
    // The band starts at -60 and ends at 7320, past both sides of the 7260 wide dialog, so the
    // side lines of its box frame fall outside the visible area.
    placeTwips(Shape1, -60, 1380, 7380, 600);
    const ui::ButtonBand buttons = addButtonBand(
        {.okLeft = 4680, .cancelLeft = 5880, .top = 1500, .width = 1155, .height = 345, .cancelName = "cmdClose"});
    cmdOK = buttons.ok;
    cmdClose = buttons.cancel;
    setFixedSizeTwips(7260, 1455 + 600);
    centerOnOwner();
    connect(cmdOpenFile, &QPushButton::clicked, this, &frmModuleFile::browse);
}

void frmModuleFile::onLoad() {
    try {
        ui::LoadMultilingual(model::currentEngine(), "frmModuleFile", this);
    } catch (const std::exception&) {
        // Without an engine the dialog keeps its own captions.
    }
    // Resets the flag on each load, so a dialog object used a second time does not keep the
    // acceptance of its first run.
    Canceled = true;
    txtFile->setText(QString::fromStdString(ModuleFilePath::join(FilePath, FileName)));
    txtDescription->setText(QString::fromStdString(Description));
}

void frmModuleFile::browse() {
    const std::string chosen = ui::CmdlgShowOpen("Archivo", "", "DLL (*.*)|*.*");
    if (!chosen.empty()) {
        FilePath = ui::GetPath(chosen);
        // Relies on GetPath returning a leading part of the path with its separator:
        // "C:\lib\a.dll" gives a FilePath of 7 characters, "C:\lib\", and the rest, "a.dll",
        // becomes FileName.
        FileName = chosen.substr(FilePath.size());
    }
    txtFile->setText(QString::fromStdString(chosen));
}

// Takes the path from the box and not from the fields, so typed text and a browsed file pass the
// same check. A non-empty refusal is shown and returns false before any field is assigned, which
// leaves Canceled true.
bool frmModuleFile::validateOk() {
    const std::string text = txtFile->text().toStdString();
    const ModuleFilePath taken = ModuleFilePath::accept(text, ui::GetPath(text));
    if (!taken.refusal.empty()) {
        ui::showInfo(taken.refusal, ModuleFilePath::kTitle);
        return false;
    }
    FilePath = taken.FilePath;
    FileName = taken.FileName;
    Description = txtDescription->text().toStdString();
    Canceled = false;
    return true;
}

}  // namespace panels
