// The dispatcher asks whether a panel of the window answers a member before it calls one; the
// panels' own members live beside the protocol, where only this side can see them.
#pragma once

namespace document {

// Installs the probe (done when the library loads; tests that replaced it call it again).
void installPanelMemberProbe();

}  // namespace document
