/*
 * Shows a small resizable dialog for editing a comment text. The caller's string is copied in
 * before the dialog runs and copied out only when it was not cancelled. Positions are given in
 * twips, and each resize works them out again from the window's size.
 */
#include "panels/ui/frmComments.h"

#include <QFrame>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <algorithm>

#include "platform/ui/Units.h"

namespace panels {

namespace {

int frmCommentsTwips(int pixels) { return ui::pixelsToTwips(pixels); }
int frmCommentsPixels(int twips) { return ui::twipsToPixels(twips); }

}  // namespace

frmComments::frmComments(QWidget* owner) : ui::DialogBase(owner) {
    setObjectName(QStringLiteral("frmComments"));
    setWindowTitle(QStringLiteral("Comentarios"));
    useWhiteBackground();
    setToolWindow();
    Shape1 = new QFrame(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setFrameShape(QFrame::Box);
    Shape1->setAutoFillBackground(true);
    QPalette band = Shape1->palette();
    band.setColor(QPalette::Window, QColor(0xB0, 0xD7, 0xF0));
    band.setColor(QPalette::WindowText, QColor(0x99, 0x99, 0x99));
    Shape1->setPalette(band);
    txtComments = new QPlainTextEdit(this);
    txtComments->setObjectName(QStringLiteral("txtComments"));
    placeTwips(txtComments, 60, 60, 8445, 4215);
    // Starting at -60 puts the left edge of the box frame outside the window, so the band looks
    // unbroken on that side.
    placeTwips(Shape1, -60, 4320, 8745, 735);
    ui::ButtonBand buttons = addButtonBand({6180, 7380, 4470, 1155, 345});
    cmdOK = buttons.ok;
    cmdCancel = buttons.cancel;
    resize(frmCommentsPixels(8595), frmCommentsPixels(4890));
    setSizeGripEnabled(true);
}

void frmComments::onLoad() {
    // The dialog starts as cancelled, and editComments takes the text only if the flag has been
    // cleared by the time exec returns.
    Cancelled = true;
    txtComments->setPlainText(QString::fromStdString(Comments));
    txtComments->selectAll();
    txtComments->setFocus();
}

void frmComments::resizeEvent(QResizeEvent* e) {
    ui::DialogBase::resizeEvent(e);
    // Twips, as the layout is given; a size below the buttons' gives up rather than going negative.
    const int width = frmCommentsTwips(this->width());
    const int height = frmCommentsTwips(this->height());
    const int textLeft = frmCommentsTwips(txtComments->x());
    const int textTop = frmCommentsTwips(txtComments->y());
    // At the opening size this gives back the constructor's figures: 8595 - 60 - 330 + 240 = 8445
    // wide and 4890 - 60 - 1125 + 510 = 4215 high.
    const int textWidth = std::max(0, width - textLeft - 330 + 240);
    const int textHeight = std::max(0, height - textTop - 1125 + 510);
    placeTwips(txtComments, textLeft, textTop, textWidth, textHeight);
    const int shapeTop = textTop + textHeight + 60;
    // The extra 1000 pushes the frame's right edge past the window, as -60 does on the left.
    placeTwips(Shape1, -60, shapeTop, width + 1000, 735);
    // For a width of 8595 this is 7380, and OK lands 1200 further left at 6180; 1155 of that step
    // is the button and 45 the gap.
    const int cancelLeft = width - 1455 + 240;
    placeTwips(cmdCancel, cancelLeft, shapeTop + 150, 1155, 345);
    placeTwips(cmdOK, cancelLeft - 1200, shapeTop + 150, 1155, 345);
}

bool frmComments::editComments(std::string& comments, QWidget* owner) {
    frmComments dlg(owner);
    // Has to be set before the dialog starts, because onLoad copies it into the text box.
    dlg.Comments = comments;
    dlg.init();
    dlg.exec();
    // On cancel the caller's string is left untouched, and false tells it that there is nothing to
    // store.
    if (dlg.Cancelled) return false;
    comments = dlg.txtComments->toPlainText().toStdString();
    return true;
}

}  // namespace panels
