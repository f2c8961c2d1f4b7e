/*
 * Shows a non-modal dialog that a running operation drives through start() and update(). The
 * button and the close box only set cancelled_; nothing stops until the operation reads the flag,
 * and Qt events must be processed meanwhile for a press to arrive.
 */
#include "platform/ui/ProgressWindow.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/ui/QtConvert.h"

namespace ui {

ProgressWindow::ProgressWindow(QWidget* owner) : QDialog(owner) {
    setObjectName("frmStatusActivity");
    setWindowFlag(Qt::Tool);
    setModal(false);
    label_ = new QLabel(this);
    label_->setWordWrap(true);
    bar_ = new QProgressBar(this);
    bar_->setMinimum(0);
    cancel_ = new QPushButton(QStringLiteral("Cancelar"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label_);
    layout->addWidget(bar_);
    layout->addLayout(buttons);
    resize(420, 120);
    connect(cancel_, &QPushButton::clicked, this, &ProgressWindow::requestCancel);
}

void ProgressWindow::start(std::string_view title, std::string_view message, int maximum, bool cancellable) {
    // Only a hidden window starts afresh. Calling start() on an open one, say for a second phase,
    // keeps an earlier cancel request and the bar's position.
    if (!isVisible()) {
        cancelled_ = false;
        bar_->setValue(0);
    }
    setWindowTitle(qs(title));
    label_->setText(qs(message));
    // A negative maximum becomes 0; Qt shows the range 0..0 as a busy indicator.
    bar_->setMaximum(std::max(0, maximum));
    cancel_->setVisible(cancellable);
    cancel_->setEnabled(!cancelled_);
    show();
    raise();
}

void ProgressWindow::update(std::string_view text, int value) {
    label_->setText(qs(text));
    // QProgressBar ignores values outside its range, so 120 of 100 is clamped to show 100.
    bar_->setValue(std::clamp(value, 0, bar_->maximum()));
}

void ProgressWindow::requestCancel() {
    cancelled_ = true;
    cancel_->setEnabled(false);
}

void ProgressWindow::closeEvent(QCloseEvent* e) {
    // The close box asks to cancel; the operation closes the window when it stops.
    requestCancel();
    e->ignore();
}

}  // namespace ui
