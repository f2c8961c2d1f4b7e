// A clerk's rights on a PostgreSQL server, as an allow-list: her role reads every table of the
// database's schema and writes only what her own commands write, table by table and where needed
// column by column (the list is in ClerkRights.cpp). Everything else she only reads: the settings
// (but for the rows her commands write, the row-level policies addClerkSettingRows makes), the
// users and their groups' rights, the catalogues the administrator keeps, every table holding SQL
// text or column names the program runs, the log's rows once written, the columns of a stamp in
// the SAT register. Key sequences she takes keys from, never sets. The stamped documents' own
// rules hold for every role (StampedDocumentGuard.h).
#pragma once

#include <string>

namespace engine {
class PgConnection;
}

namespace platform::db {

// Gives the role `login` a clerk's rights in the connection's schema, and nothing more (what she
// held before is taken first). Names are quoted by the server, never pasted as typed.
void grantClerkRights(engine::PgConnection& server, const std::string& login);

// Takes from the role `login` every right it holds in the connection's schema: on its tables
// (columns included), sequences and the schema itself, and on what the administrator makes there
// later. The role itself is the server's: it stays, with no access to the suite's data.
void revokeClerkRights(engine::PgConnection& server, const std::string& login);

// The rows of engParameter and engModuleParameter a clerk's commands write, as row-level policies
// (the tables' owner, the administrator who made them, is not bound by them): a new
// "AskIfTypeOfExpenseNotAssigned" or "RecalcularCostos" of "1", "DecimalsOtherAmount" set to "6",
// and a module's "ItemDepotID" switched on ("1"), which the conversions ask the clerk about.
void addClerkSettingRows(engine::PgConnection& server);

// Every table keyed by a sequence refuses, to every role but its owner, a key no key sequence of
// the schema has handed out yet (a row at the top of the range would stop every later save of
// the table). Made again for the tables an upgrade adds.
void keepClerkKeysInRange(engine::PgConnection& server);

// Every suite user who is no administrator and logs in with a role the server has, brought to a
// clerk's rights (and the keys kept in range, keepClerkKeysInRange); the role running this (the
// administrator) is left as it is.
void bringClerksToTheirRights(engine::PgConnection& server);

}  // namespace platform::db
