// The rack status of one direction of a document: how the goods of its live lines stand against
// the quantities recorded on racks for that direction (1 incoming, -1 outgoing).
#pragma once

#include <cstdint>

namespace logistics {

// 1 every product positioned with its quantity; 2 something positioned and a product short;
// 3 nothing positioned; 4 a rack row of a product the direction does not have, or a product over
// while none is short. Quantities keep their stored signs (outgoing rows and lines are both
// negative) and compare within the quantity tolerance. A direction without products answers 4
// when rack rows exist, else 3. Only reads.
std::int16_t GetRackStatus(std::int32_t DocumentID, std::int16_t Sign);

}  // namespace logistics
