// A stamped document's record held by the database itself, whoever writes: its stamp status,
// folio fiscal and seals move only forward (under way, stamped, cancelled at the SAT), a stamp
// under way keeps the voucher sent, a document stamped or under way is never deleted (its row nor
// its docDocumentCFD row), and the SAT register's row of a live stamp keeps its UUID. Triggers on
// a database file and on a server alike (the server reads the same text through its converter;
// there the trigger functions belong to the administrator who upgraded the database, and a
// clerk's role can neither drop nor disable them). The program checks first, to say why.
#pragma once

#include <string>

struct sqlite3;

namespace engine {
class PgConnection;
}

namespace platform::db {

// The triggers, as SQLite text.
const char* stampedDocumentGuardScript();
void addStampedDocumentGuard(sqlite3* db);
// Added later, on a file and on a server alike: a document or collection whose CFDi the SAT
// cancelled is not reactivated, and a folio fiscal of the company's is on one row only.
const char* satCancelledAndFolioGuardScript();
void addSatCancelledAndFolioGuard(sqlite3* db);
// On a server, besides the triggers: the rows of the settings a clerk's own commands write, and
// every clerk the database already has brought to a clerk's rights (ClerkRights.h).
void addServerClerkRights(engine::PgConnection& server);
// On a server, every trigger function of the schema run with a fixed search path: the catalogue,
// the schema, and a session's temporary tables last, so that a temporary table made under a
// table's name cannot stand in for the table a rule reads.
void pinRuleSearchPaths(engine::PgConnection& server);
// The statement that pins one trigger function's search path so (the converter adds it after each
// function it makes).
std::string pinnedSearchPath(const std::string& function);

// The refusals' messages, as the database gives them.
extern const char* const kStampKeptMessage;
extern const char* const kSentVoucherKeptMessage;
extern const char* const kCancellationKeptMessage;
extern const char* const kStampedNotDeletedMessage;
extern const char* const kRegisterStampKeptMessage;
extern const char* const kSatCancelledKeptMessage;
extern const char* const kFolioFiscalOnceMessage;

}  // namespace platform::db
