// suite [--database FILE] [--screenshot FILE.png [--module N] [--open ID]]: the suite's window
// on a database (by default the one the user's settings name, UserSettings.h, else the user's
// own file, created with the catalogues and the demo company on first use). With --screenshot the window is drawn off
// screen into a PNG: the list of module N (by default the first with records), or the record ID opened from it.
#pragma once

#include <string>
#include <vector>

#include "app/SuiteDatabase.h"

// The per-user database: $XDG_DATA_HOME/documents/suite.db (~/.local/share/documents/suite.db).
std::string defaultSuiteDatabase();

// What the window would need and this session lacks: a Spanish explanation that the window needs
// a screen (X or Wayland, as QT_QPA_PLATFORM asks) pointing to `suite exec`; "" when it has one.
std::string displayMissing();

// `args` are the program's words after the database option. Returns the program's exit code.
int runSuiteWindow(int& argc, char** argv, const suite::SuiteDatabase& database, const std::vector<std::string>& args);
