// The "Comentarios" dialog: the comments text of one document line. The caller sets Comments,
// shows the dialog, and unless Cancelled takes the text of txtComments.
//
//   frmComments dlg;
//   dlg.Comments = line.Comments;
//   dlg.init(); dlg.exec();
//   if (!dlg.Cancelled) line.Comments = dlg.txtComments->toPlainText().toStdString();
#pragma once

#include <string>

#include "platform/ui/DialogBase.h"

class QFrame;
class QPlainTextEdit;
class QPushButton;

namespace panels {

class frmComments : public ui::DialogBase {
    Q_OBJECT
public:
    explicit frmComments(QWidget* owner = nullptr);

    std::string Comments;  // in: the text shown, all of it selected

    QPlainTextEdit* txtComments = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QFrame* Shape1 = nullptr;

    // Edits `comments` in the dialog; true with the edited text unless the user cancelled.
    static bool editComments(std::string& comments, QWidget* owner = nullptr);

protected:
    void onLoad() override;
    void resizeEvent(QResizeEvent* e) override;
};

}  // namespace panels
