// Runs an exec script (ExecArguments.h) on an open engine as a scripted user would: the kit's
// scripted user answers every box and dialog, host list commands run on the selection through
// clsMain.ExecuteFunction, a document window opened with --open/--new (or by a command) takes
// the following commands as clicks of its ribbon and the panel steps at their place, and every
// window the script opened is closed at the end as a user closes it.
//
// Needs a running QApplication and the engine's form services installed.
#pragma once

#include <iosfwd>
#include <memory>

#include "app/ExecArguments.h"

namespace engine {
class Engine;
}

namespace suite {

// Exit codes: 0 the commands ran; 1 a command raised an error the module did not handle (number
// and text on err), or the module cannot be opened; 2 an unknown command, a selection command
// without a selection, ids or a document not of the module (nothing written), a bad control
// name or value; 3 answers left unused (listed on err).
int runExecScript(const std::shared_ptr<engine::Engine>& engine, const ExecScript& script, std::ostream& out,
                  std::ostream& err);

// The host list commands that work without a selection (the others ask for --ids).
bool listCommandNeedsSelection(std::string_view command);

}  // namespace suite
