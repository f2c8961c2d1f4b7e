// The e-mail preview "Vista previa": shows the HTML file HtmlFileName (no scripts, no network)
// and mails its text as the body of a message through SendMailBT. "&Enviar" checks the subject,
// then the recipients, reads the file and sends; "&Cancelar" sends nothing. Both only hide the
// dialog. A file that cannot be read or a send that fails is shown to the user, nothing more is
// sent and the dialog stays open. No command opens it: a caller sets HtmlFileName and shows it.
//
//   frmEmailPreview dlg(owner);
//   dlg.Db = &db;
//   dlg.HtmlFileName = path;
//   dlg.exec();
#pragma once

#include <functional>
#include <string>

#include "platform/ui/DialogBase.h"

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextBrowser;

namespace engine {
class DataLayer;
class Engine;
}  // namespace engine

namespace ui {

class frmEmailPreview : public DialogBase {
    Q_OBJECT
public:
    explicit frmEmailPreview(QWidget* owner = nullptr);

    // Inputs, set before the dialog loads.
    std::string HtmlFileName;
    engine::Engine* Engine = nullptr;  // translates the captions when set
    engine::DataLayer* Db = nullptr;   // the outbox's mail settings, for the default sender
    // The mail call: to, subject, body, copies, blind copies. Defaults to SendMailBT on Db.
    std::function<void(const std::string&, const std::string&, const std::string&, const std::string&,
                       const std::string&)>
        SendMail;

    QTextBrowser* WebBrowser1 = nullptr;
    QFrame* Picture1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* txtTitle = nullptr;
    QLineEdit* txtTo = nullptr;
    QLineEdit* txtBCC = nullptr;
    QFrame* Shape1 = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;

public slots:
    // "&Enviar".
    void send();

protected:
    void onLoad() override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void layOut();
};

}  // namespace ui
