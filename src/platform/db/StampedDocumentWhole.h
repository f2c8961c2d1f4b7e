// A stamped document kept whole, whoever writes, on a file and on a server: once its CFDi is
// stamped or under way, no column of its docDocument row changes but those the program still
// writes afterwards (the list is kStampedDocumentColumnsThatChange), its lines are neither added,
// changed nor removed (but for their cost), its stamp row keeps every column the stamping wrote,
// and a stamp reaches a row only with what the stamping writes beside it. A row of these is not
// taken by a REPLACE nor by a key moved onto it (SQLite deletes the row it conflicts with
// without running the delete rules). The rules list the columns that may change; every other
// column of the table, today's and those a later upgrade adds before making the rules again, is
// kept.
#pragma once

#include <span>
#include <string>
#include <vector>

struct sqlite3;

namespace engine {
class PgConnection;
}

namespace platform::db {

// A table's column as the rules compare it: a Null written where the table stores its default
// instead (NOT NULL ON CONFLICT REPLACE on a file) is compared as that default.
struct RuleColumn {
    std::string name;
    std::string nullBecomes;  // SQL text of the default a Null turns into; empty: none
    // A whole number (an id, a status, a flag): the program reads a Null there as 0, and a
    // window's save writes 0 where a conversion left Null, so the two are one value.
    bool nullIsZero = false;
};

// The rules as SQLite text, for the columns the three tables have.
std::string stampedDocumentWholeScript(std::span<const RuleColumn> document, std::span<const RuleColumn> line,
                                       std::span<const RuleColumn> stamp);

// The migration on a file: the rules made for the file's columns, the older rules of these tables
// made again after them so that they still answer first with their own reasons.
void keepStampedDocumentsWhole(sqlite3* db);
// On a server: the same rules, and every rule of a stamped document made again with its body
// naming the schema's tables.
void keepStampedDocumentsWholeOnServer(engine::PgConnection& server);

// The tax rows of such a document (docDocumentTax, docDocumentTaxSum, docDocumentTaxDetail) kept
// as they are: the rules as SQLite text, and their migration on a file and on a server.
std::string stampedTaxesWholeScript();
void keepStampedTaxesWhole(sqlite3* db);
void keepStampedTaxesWholeOnServer(engine::PgConnection& server);

// A stamp row inserted already stamped, under way or cancelled at the SAT, held to what the
// stamping writes beside it, as a row that moves there is; on a file and on a server.
std::string stampArrivesWholeScript();
void refuseBareStampInserts(sqlite3* db);
void refuseBareStampInsertsOnServer(engine::PgConnection& server);

// What may still change on a stamped document (docDocument), on one of its lines, and on its
// stamp row (docDocumentCFD) once stamped.
extern const std::span<const char* const> kStampedDocumentColumnsThatChange;
extern const std::span<const char* const> kStampedLineColumnsThatChange;
extern const std::span<const char* const> kStampRowColumnsThatChange;

// The refusals' messages.
extern const char* const kStampedDocumentKeptMessage;
extern const char* const kStampedLinesKeptMessage;
extern const char* const kStampRecordKeptMessage;
extern const char* const kStampWithoutVoucherMessage;
extern const char* const kStampedTaxesKeptMessage;

}  // namespace platform::db
