/*
 * Builds a read-only, resizable text window for an XML string and offers it to other code as a
 * service. installAddendaPreviewWindow registers an AddendaPreviewWindows object whose
 * ShowAddendaPreview forwards to showAddendaPreview; that creates the window, fills in caption and
 * text and returns at once. The constructor creates the children without positions, and
 * resizeEvent lays them out.
 */
#include "cfdi/ui/frmAddendaPreview.h"

#include <QApplication>
#include <QFrame>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <string>

#include "cfdi/AddendaPreviewWindowService.h"
#include "model/Services.h"
#include "platform/ui/DialogBase.h"
#include "platform/ui/Units.h"

namespace cfdi {

namespace {

int px(double twips) { return ui::twipsToPixels(twips); }
int tw(int pixels) { return ui::pixelsToTwips(pixels); }

}  // namespace

frmAddendaPreview::frmAddendaPreview(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("frmAddendaPreview"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setSizeGripEnabled(true);
    setFont(ui::windowFont());
    Shape1 = new QFrame(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setStyleSheet(QStringLiteral("background-color: #C1D9F1; border: 1px solid #999999;"));
    txtXML = new QPlainTextEdit(this);
    txtXML->setObjectName(QStringLiteral("txtXML"));
    txtXML->setReadOnly(true);
    txtXML->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtXML->setFont(QFont(QStringLiteral("Lucida Console")));
    cmdClose = new QPushButton(QStringLiteral("&Cerrar"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
    resize(px(9600), px(7200));
}

void frmAddendaPreview::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    // The layout is worked out in twips and converted at the end. At the initial 9600 by 7200 the
    // text box is 9050 by 5910 at (150, 150), the band starts at 150 + 5910 + 110 = 6170, and the
    // button starts at 8090, ending flush with the text box at 9200.
    const int width = tw(this->width()), height = tw(this->height());
    const int bandHeight = 660, buttonWidth = 1110, buttonHeight = 360;
    const int left = 150, top = 150;
    const int textWidth = width - 2 * left - 250;
    const int textHeight = height - bandHeight - top - 480;
    // A window smaller than the margins gives negative sizes, so they are clamped to 0 here and in
    // the positions below.
    txtXML->setGeometry(px(left), px(top), px(std::max(textWidth, 0)), px(std::max(textHeight, 0)));
    const int bandTop = top + std::max(textHeight, 0) + 110;
    Shape1->setGeometry(0, px(bandTop), px(width + 1000), px(bandHeight));
    cmdClose->setGeometry(px(left + std::max(textWidth, 0) - buttonWidth), px(bandTop + 150), px(buttonWidth),
                          px(buttonHeight));
}

void showAddendaPreview(const std::string& caption, const std::string& xml) {
    // Not deleted here: WA_DeleteOnClose frees the window when it closes, so no pointer to it may
    // be kept past that. With no active window the owner is null.
    auto* preview = new frmAddendaPreview(QApplication::activeWindow());
    preview->setWindowTitle(QString::fromStdString(caption));
    preview->txtXML->setPlainText(QString::fromStdString(xml));
    preview->show();
}

namespace {

class AddendaPreviewWindows final : public AddendaPreviewWindowService {
public:
    void ShowAddendaPreview(const std::string& caption, const std::string& xml) override {
        showAddendaPreview(caption, xml);
    }
};

}  // namespace

void installAddendaPreviewWindow() {
    document::services().set<AddendaPreviewWindowService>(std::make_shared<AddendaPreviewWindows>());
}

}  // namespace cfdi
