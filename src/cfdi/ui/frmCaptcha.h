// The "Confirmación CFDI" dialog: shows the stamping library's message and the page that holds
// the confirmation key, and takes the key the user types. The page is read through a fetch
// (the engine's GetWebContent: https only, time limit, size cap) and shown without scripts,
// plug-ins, links or local files; its images are read through the same fetch.
//
//   frmCaptcha dlg;
//   dlg.Msg = message; dlg.URL = address;
//   dlg.init(); dlg.exec();
//   if (!dlg.Cancelled) store(dlg.txtCaptcha->text());
#pragma once

#include <functional>
#include <string>

#include "platform/ui/DialogBase.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTextBrowser;
class QToolButton;

namespace cfdi {

class frmCaptcha : public ui::DialogBase {
    Q_OBJECT
public:
    // Reads the content at an address; raises on failure.
    using Fetch = std::function<std::string(const std::string& address)>;
    // Replaces the fetch of every dialog (an empty one restores the engine's); returns the old one.
    static Fetch setFetch(Fetch fetch);

    explicit frmCaptcha(QWidget* owner = nullptr);

    std::string Msg;
    std::string URL;

    QLabel* lblMsg = nullptr;
    QTextBrowser* WebBrowser = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* txtCaptcha = nullptr;
    QToolButton* cmdRefresh = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    void onLoad() override;

private:
    // Fetches URL into the browser area; a failure shows its description under "Error" and
    // leaves the area empty.
    void showPage();
};

// The confirmation-key step of the editor shows this dialog.
void installCaptchaDialog();

}  // namespace cfdi
