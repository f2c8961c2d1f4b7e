/*
 * Keeps Qt's override cursor balanced between construction and destruction, and guards event
 * pumping with one global flag so that it cannot re-enter itself.
 */
#include "platform/ui/BusyCursor.h"

#include <QApplication>
#include <QCursor>

namespace ui {

namespace {
bool g_pumping = false;
bool haveGui() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }
}  // namespace

BusyCursor::BusyCursor() {
    if (haveGui()) {
        QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        active_ = true;
    }
}

BusyCursor::~BusyCursor() {
    if (active_ && haveGui()) QApplication::restoreOverrideCursor();
}

bool DoEvents() {
    if (g_pumping || !QCoreApplication::instance()) return false;
    g_pumping = true;
    // Clears the flag on return and also when processEvents leaves by an exception.
    struct Reset {
        ~Reset() { g_pumping = false; }
    } reset;
    QCoreApplication::processEvents();
    return true;
}

bool pumpingEvents() { return g_pumping; }

}  // namespace ui
