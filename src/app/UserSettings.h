// The user's own settings of the suite's window and commands: the file
// $XDG_CONFIG_HOME/documents/suite.conf (~/.config/documents/suite.conf), lines "key = value",
// blank lines and lines starting with "#" ignored. "database" names the database the window and
// every command open when the command line names none (a file, or postgresql://HOST/DATABASE);
// "password-file" the file with the server's password. Any other key is refused, so that a
// misspelt one never opens another company's data.
#pragma once

#include <string>

#include "app/SuiteDatabase.h"

namespace suite {

struct UserSettings {
    SuiteDatabase database;  // empty when the file names none
    std::string problem;     // what is wrong with the file, in Spanish; "" when it reads well

    // The settings file of the user running the program.
    static std::string defaultFile();
    // Reads a settings file; a missing file gives empty settings.
    static UserSettings read(const std::string& file);
    // The database a command works on: the one its command line names, else the one the user's
    // settings file names (with the settings' password file, unless the command line gave one);
    // empty when neither names one. Sets `problem` when the settings file cannot be read.
    static SuiteDatabase commandDatabase(const SuiteDatabase& named, std::string& problem);
};

}  // namespace suite
