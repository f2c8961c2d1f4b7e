// suite --database FILE|postgresql://HOST/DB exec --module N [--ids 1,2,3] [--open ID | --new] [answers ...] STEP ...:
// a scripted user of a documents module (ExecArguments.h, ExecRun.h). Host list commands run on
// the selection as the host's list window runs them; with --open/--new the module's document
// window opens off screen and the commands are clicks of its ribbon; every message box, input
// box, file dialog and dialog is answered by the script and printed as a user would see it.
//
// suite --new-database FILE [--demo] also sets up every documents module of the new database
// from the library's catalogue (setUpDocumentModules).
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "app/SuiteDatabase.h"

// `args` are the words after "exec". Returns 0 when the commands ran, 1 when the database, the
// module or a command failed (the error goes to err), 2 for wrong arguments, unknown commands or
// names and records not of the module, 3 when answers were left unused.
int runExecCommand(const suite::SuiteDatabase& database, const std::vector<std::string>& args, std::ostream& out,
                   std::ostream& err);

// Brings every documents module of the database up to the library's version, setting each one up
// from the setup catalogue. Returns 0, or 1 after writing the error to err.
int setUpDocumentModules(const suite::SuiteDatabase& database, std::ostream& out, std::ostream& err);
