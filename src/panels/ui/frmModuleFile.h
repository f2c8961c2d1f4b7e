// The "Archivo" dialog: one file to attach to a document, by its full path, and a free
// description. The caller sets FileName, FilePath and Description (empty for a new file), shows
// the dialog and, unless Canceled, reads them back. The dialog records text only: it neither
// opens nor copies the file and does not check that it exists.
//
//   frmModuleFile dlg;
//   dlg.FilePath = file.FilePath; dlg.FileName = file.FileName; dlg.Description = file.Description;
//   dlg.init(); dlg.exec();
//   if (!dlg.Canceled) ... dlg.FilePath, dlg.FileName, dlg.Description
#pragma once

#include <string>

#include "platform/ui/DialogBase.h"

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace panels {

class frmModuleFile : public ui::DialogBase {
    Q_OBJECT
public:
    explicit frmModuleFile(QWidget* owner = nullptr);

    std::string FileName;     // without its folder
    std::string FilePath;     // the folder, as GetPath gives it: FilePath followed by FileName is the full path
    std::string Description;  // may be empty
    bool Canceled = true;     // True unless the user accepted

    QLabel* lblFile = nullptr;
    QLineEdit* txtFile = nullptr;
    QPushButton* cmdOpenFile = nullptr;
    QLabel* lblDescription = nullptr;
    QLineEdit* txtDescription = nullptr;
    QFrame* Shape1 = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdClose = nullptr;

    // The browse button: the chosen file's folder and name; a cancelled choice empties the box.
    void browse();

protected:
    void onLoad() override;
    bool validateOk() override;
};

}  // namespace panels
