// suite --database FILE exec --module N [--ids 1,2,3] [--answer yes|no ...] COMMAND: runs a host
// list command of a documents module without a window, as the host's list window does through
// clsMain.ExecuteFunction, printing every message box as "title: text" and answering its
// questions from the --answer list in order (no answer left: No).
//
// suite --new-database FILE [--demo] also sets up every documents module of the new database
// from the library's catalogue (setUpDocumentModules).
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// `args` are the words after "exec". Returns 0 when the command ran (an unknown command does
// nothing), 1 when the database, the module or the command failed (the error goes to err), 2 for
// wrong arguments.
int runExecCommand(const std::string& databasePath, const std::vector<std::string>& args, std::ostream& out,
                   std::ostream& err);

// Brings every documents module of the database up to the library's version, setting each one up
// from the setup catalogue. Returns 0, or 1 after writing the error to err.
int setUpDocumentModules(const std::string& databasePath, std::ostream& out, std::ostream& err);
