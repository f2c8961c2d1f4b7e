// The list tools of periodical documents and payment calendars, registered by name.
#pragma once

namespace generation {

void installPeriodicalTools();

}  // namespace generation
