// The busy mouse pointer and the event pump, usable from code that knows nothing of Qt.
#pragma once

namespace ui {

// Shows the busy pointer while alive; nests. Does nothing without a running application.
class BusyCursor {
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

private:
    bool active_ = false;
};

// Processes pending window events once. A call made while another DoEvents is running (from an
// event handler it dispatched) returns at once, so handlers never nest through the pump.
// Returns false when it did not pump.
bool DoEvents();
// True while DoEvents is pumping.
bool pumpingEvents();

}  // namespace ui
