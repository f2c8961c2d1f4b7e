// The PostgreSQL functions the converted schema scripts call (PgSchemaConverter): SQLite's
// functions of the same meaning (strftime with its modifiers, printf, substr, round, the casts),
// the trigger that keeps Null out of the columns SQLite fills with their default, the sequence
// moved past explicit keys, and the views that read a dropped table or view kept and made again.
#pragma once

#include <string>

namespace platform::db {

class PgSchemaFunctions {
public:
    // The script (it may run again over a schema that has it).
    static const std::string& script();
};

}  // namespace platform::db
