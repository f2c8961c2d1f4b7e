// The CFDi area's part of the library's load: its readers, its services (stamping, cancellation,
// addenda, printed representation, the editor's steps) and its list tools.
#pragma once

namespace cfdi {

void installCfdi();

}  // namespace cfdi
