/*
 * Gives modal dialogs their load step, twip-based layout and the way they end. init runs onLoad a
 * single time, at the caller's request or from showEvent. OK goes through confirm, which asks
 * validateOk before it clears Cancelled, while Cancel and Esc end in cancel. A registered scripted
 * user takes the place of the modal loop in exec.
 */
#include "platform/ui/DialogBase.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>

#include "platform/ui/QtConvert.h"
#include "platform/ui/ScriptedUser.h"
#include "platform/ui/Units.h"

namespace ui {

QFont windowFont() {
    QFont f(QStringLiteral("Noto Sans"));
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(8.25);
    return f;
}

QFont fixedFont() { return QFontDatabase::systemFont(QFontDatabase::FixedFont); }

DialogBase::DialogBase(QWidget* owner) : QDialog(owner) {
    setAttribute(Qt::WA_DeleteOnClose, false);
    setModal(true);
    setFont(windowFont());
}

void DialogBase::init() {
    if (loaded_) return;
    // Set before onLoad, so a load step that shows the dialog or calls init again does not start
    // over.
    loaded_ = true;
    onLoad();
}

void DialogBase::setFixedSizeTwips(int widthTwips, int heightTwips) {
    // A twip is 1/1440 inch, so 1440 twips at 96 dpi come to 96 pixels.
    double dpi = logicalDpiX() > 0 ? logicalDpiX() : kDefaultDpi;
    setFixedSize(twipsToPixels(widthTwips, dpi), twipsToPixels(heightTwips, dpi));
}

void DialogBase::setToolWindow(bool tool) {
    Qt::WindowFlags f = windowFlags();
    f.setFlag(Qt::Tool, tool);
    setWindowFlags(f);
}

void DialogBase::centerOnOwner() {
    QRect area;
    if (parentWidget() && parentWidget()->window()->isVisible())
        area = parentWidget()->window()->frameGeometry();
    else if (QScreen* s = QGuiApplication::primaryScreen())
        area = s->availableGeometry();
    // Lines the two centres up: an area centred at (500, 400) and a 201 by 101 dialog, whose own
    // centre is (100, 50), give a corner at (400, 350).
    if (area.isValid()) move(area.center() - rect().center());
}

void DialogBase::placeTwips(QWidget* child, int x, int y, int width, int height) const {
    const double dpi = logicalDpiX() > 0 ? logicalDpiX() : kDefaultDpi;
    child->setGeometry(twipsToPixels(x, dpi), twipsToPixels(y, dpi), twipsToPixels(width, dpi),
                       twipsToPixels(height, dpi));
}

ButtonBand DialogBase::addButtonBand(const ButtonBandPlace& place) {
    ButtonBand band;
    band.ok = new QPushButton(QString::fromUtf8(place.okCaption), this);
    band.ok->setObjectName(QString::fromUtf8(place.okName));
    placeTwips(band.ok, place.okLeft, place.top, place.width, place.height);
    band.cancel = new QPushButton(QString::fromUtf8(place.cancelCaption), this);
    band.cancel->setObjectName(QString::fromUtf8(place.cancelName));
    placeTwips(band.cancel, place.cancelLeft, place.top, place.width, place.height);
    if (place.okIsDefault) band.ok->setDefault(true);
    connect(band.ok, &QPushButton::clicked, this, &DialogBase::confirm);
    connect(band.cancel, &QPushButton::clicked, this, &DialogBase::cancel);
    return band;
}

void DialogBase::useWhiteBackground() { setBackColor(this, Qt::white); }

void DialogBase::confirm() {
    if (!validateOk()) return;
    Cancelled = false;
    accept();
}

void DialogBase::cancel() {
    Cancelled = true;
    // The qualified call matters: the plain name is the override below, which calls cancel and
    // would recurse without end.
    QDialog::reject();
}

void DialogBase::reject() { cancel(); }

int DialogBase::exec() {
    if (ScriptedUser* user = scriptedUser()) return user->runDialog(*this);
    return QDialog::exec();
}

void DialogBase::showEvent(QShowEvent* e) {
    // Loads before the window appears when the caller has not called init.
    init();
    QDialog::showEvent(e);
}

void DialogBase::closeEvent(QCloseEvent* e) {
    // The close box hides the dialog as Cancel does; the object stays for the caller.
    Cancelled = true;
    QDialog::closeEvent(e);
}

}  // namespace ui
