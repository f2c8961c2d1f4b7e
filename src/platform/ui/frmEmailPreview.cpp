/*
 * Shows an HTML file in a dialog and mails that file's content. onLoad fills the browser from
 * HtmlFileName and send reads the same file again, so what goes out is the file as it stands at
 * that moment, not the page on screen. Positions are kept in twips and turned into pixels; layOut
 * works them out again from the window size after loading and on each resize event. send
 * validates, reads, then mails, and reaches confirm only when no step has thrown.
 */
#include "platform/ui/frmEmailPreview.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QTextBrowser>

#include <exception>

#include "platform/ui/EmailPreviewBody.h"
#include "platform/ui/EngineForms.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/Multilingual.h"
#include "platform/ui/QtConvert.h"
#include "platform/ui/SendMailBT.h"
#include "platform/ui/Units.h"
#include "runtime/Error.h"

namespace ui {

namespace {

constexpr const char* kEmailPreviewTitle = "Documento";

// A typed line never carries a line break into the message's headers.
std::string emailPreviewOneLine(const QString& text) {
    std::string s = ss(text);
    // Characters are replaced one by one and the length stays the same: "a\r\nb" becomes "a", two
    // spaces, "b".
    for (char& c : s)
        if (c == '\r' || c == '\n') c = ' ';
    return s;
}

QLineEdit* emailPreviewTextBox(QWidget* parent, const char* name) {
    auto* t = new QLineEdit(parent);
    t->setObjectName(QString::fromLatin1(name));
    // The style sheet draws the border, so the built-in frame is turned off to avoid a second one.
    t->setFrame(false);
    t->setStyleSheet(QStringLiteral("QLineEdit { border: 1px solid #999999; }"));
    return t;
}

QLabel* emailPreviewLabel(QWidget* parent, const char* name, const char* caption) {
    // Captions may hold accented letters such as "Título" and are read as UTF-8; the object names
    // are plain ASCII.
    auto* l = new QLabel(QString::fromUtf8(caption), parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

int emailPreviewPx(int twips) { return twipsToPixels(twips); }

}  // namespace

frmEmailPreview::frmEmailPreview(QWidget* owner) : DialogBase(owner) {
    setObjectName(QStringLiteral("frmEmailPreview"));
    setWindowTitle(QStringLiteral("frmEmailPreview"));
    useWhiteBackground();

    WebBrowser1 = new QTextBrowser(this);
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    // Links are not followed: the page is only shown.
    WebBrowser1->setOpenLinks(false);
    WebBrowser1->setOpenExternalLinks(false);
    placeTwips(WebBrowser1, 90, 90, 4635, 1995);

    Picture1 = new QFrame(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setFrameShape(QFrame::NoFrame);
    placeTwips(Picture1, 90, 2790, 6555, 1095);

    Label1 = emailPreviewLabel(Picture1, "Label1", "Título");
    // Labels and boxes are children of Picture1, so these coordinates count from its corner and
    // they move along with it in layOut.
    Label1->move(emailPreviewPx(60), emailPreviewPx(60));
    Label2 = emailPreviewLabel(Picture1, "Label2", "Para");
    Label2->move(emailPreviewPx(60), emailPreviewPx(450));
    Label3 = emailPreviewLabel(Picture1, "Label3", "CCO");
    Label3->move(emailPreviewPx(60), emailPreviewPx(780));
    txtTitle = emailPreviewTextBox(Picture1, "txtTitle");
    txtTitle->setGeometry(emailPreviewPx(720), 0, emailPreviewPx(1245), emailPreviewPx(315));
    txtTo = emailPreviewTextBox(Picture1, "txtTo");
    txtTo->setGeometry(emailPreviewPx(720), emailPreviewPx(360), emailPreviewPx(1245), emailPreviewPx(315));
    txtBCC = emailPreviewTextBox(Picture1, "txtBCC");
    txtBCC->setGeometry(emailPreviewPx(720), emailPreviewPx(720), emailPreviewPx(1245), emailPreviewPx(315));

    // Created before the two buttons: a sibling made later is stacked on top, which keeps them
    // visible over this band.
    Shape1 = new QFrame(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    // The selector names the object, so the objectName set above must stay "Shape1" or the colours
    // are lost.
    Shape1->setStyleSheet(
        QStringLiteral("QFrame#Shape1 { background: rgb(193, 217, 241); border: 1px solid "
                       "rgb(153, 153, 153); }"));
    placeTwips(Shape1, -30, 5130, 7365, 735);

    cmdOk = new QPushButton(QStringLiteral("&Enviar"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    placeTwips(cmdOk, 4920, 5340, 1110, 360);
    connect(cmdOk, &QPushButton::clicked, this, &frmEmailPreview::send);

    cmdCancel = new QPushButton(QStringLiteral("&Cancelar"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    placeTwips(cmdCancel, 6090, 5340, 1110, 360);
    connect(cmdCancel, &QPushButton::clicked, this, &frmEmailPreview::cancel);

    setTabOrder(txtTitle, txtTo);
    setTabOrder(txtTo, txtBCC);
    setTabOrder(txtBCC, cmdOk);
    setTabOrder(cmdOk, cmdCancel);
    resize(emailPreviewPx(12045), emailPreviewPx(8310));
    centerOnOwner();
}

void frmEmailPreview::onLoad() {
    // Without an Engine the captions stay as the constructor set them.
    if (Engine) LoadMultilingual(*Engine, "frmEmailPreview", this);
    // The caption stays the same whatever the translation gives.
    setWindowTitle(QStringLiteral("Vista previa"));
    try {
        WebBrowser1->setHtml(qs(readEmailPreviewBody(HtmlFileName)));
    } catch (const std::exception& e) {
        // The failure text takes the place of the page, as plain text so that markup characters in
        // it show literally. Loading then goes on.
        WebBrowser1->setPlainText(qs(e.what()));
    }
    layOut();
}

void frmEmailPreview::resizeEvent(QResizeEvent* e) {
    DialogBase::resizeEvent(e);
    layOut();
}

void frmEmailPreview::layOut() {
    // A resize event that comes before the constructor has made Shape1 finds a null pointer here
    // and is ignored.
    if (!Shape1) return;
    // Worked out in twips; sizes never go below zero on a window smaller than the margins.
    const int h = pixelsToTwips(height());
    const int w = pixelsToTwips(width());
    auto nonNegative = [](int v) { return v < 0 ? 0 : v; };
    const int shapeHeight = 735;
    const int pictureHeight = 1095;
    // Stacks the parts upwards from the bottom edge. With h = 8310, leaving pixel rounding aside:
    // shapeTop = 8310 - 735 - 380 = 7195, pictureTop = 8310 - 735 - 1095 - 575 = 5905, and the
    // browser is 8310 - 1095 - 735 - 800 = 5680 high, so it ends at 5770, just above Picture1.
    const int shapeTop = h - shapeHeight - 380;
    const int pictureTop = h - shapeHeight - pictureHeight - 575;
    const int pictureWidth = nonNegative(w - 200);
    const int shapeWidth = nonNegative(w - 80);
    placeTwips(Shape1, -30, shapeTop, shapeWidth, shapeHeight);
    placeTwips(Picture1, 90, pictureTop, pictureWidth, pictureHeight);
    placeTwips(WebBrowser1, 90, 90, nonNegative(w - 350), nonNegative(h - pictureHeight - shapeHeight - 800));
    const int textWidth = emailPreviewPx(nonNegative(pictureWidth - 720 - 250));
    // Only the width follows the window: 720 is the boxes' left edge inside Picture1 and 250 the
    // margin kept on their right.
    for (QLineEdit* t : {txtTitle, txtTo, txtBCC}) t->resize(textWidth, t->height());
    // Buttons are set from the right edge of the band. With w = 12045 the band is 11965 wide,
    // Cancel starts at 11965 - 1110 - 100 = 10755 and Enviar at 10755 - 1110 - 50 = 9595.
    const int cancelLeft = shapeWidth - 1110 - 100;
    placeTwips(cmdCancel, cancelLeft, shapeTop + 200, 1110, 360);
    placeTwips(cmdOk, cancelLeft - 1110 - 50, shapeTop + 200, 1110, 360);
}

void frmEmailPreview::send() {
    // A failed check ends the method before the file is read, with the dialog still open. The
    // blind copy box is not checked, so it may be empty.
    if (!CheckValidationObject(txtTitle, "Tiene que escribir un título para enviar el correo", kEmailPreviewTitle))
        return;
    if (!CheckValidationObject(txtTo, "Tiene que escribir una dirección de correo", kEmailPreviewTitle)) return;
    try {
        // Read inside the try and before the mail call, so a file that cannot be read stops the
        // sending.
        const std::string body = readEmailPreviewBody(HtmlFileName);
        const std::string to = emailPreviewOneLine(txtTo->text());
        const std::string subject = emailPreviewOneLine(txtTitle->text());
        const std::string bcc = emailPreviewOneLine(txtBCC->text());
        // A caller's own SendMail takes precedence, and Db is then not needed. The copies argument
        // is empty on both paths because the dialog has no box for it.
        if (SendMail) {
            SendMail(to, subject, body, std::string(), bcc);
        } else {
            if (!Db) throw rt::Error(5, "No hay una base de datos abierta para enviar el correo.");
            SendMailBT(*Db, to, subject, body, std::string(), bcc);
        }
    } catch (const std::exception& e) {
        showCritical(e.what(), kEmailPreviewTitle);
        // Skips confirm, so the typed fields are kept for another attempt.
        return;
    }
    confirm();
}

}  // namespace ui
