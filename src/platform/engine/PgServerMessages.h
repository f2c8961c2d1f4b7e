// What the user is told, in Spanish, of the failures of a PostgreSQL server that the server or
// libpq would tell in their own words (English with the usual installation): a connection that
// could not be opened (the password, the role, the database, the server unreachable), a
// connection lost midway, a statement the server did not answer within the wait limit, and a
// change the role has no right to make.
#pragma once

#include <string>
#include <string_view>

namespace engine {

// The wait limit of a server's statements, in seconds: DOCUMENTS_SERVER_SECONDS (1 to 3600),
// default 60. The server ends a statement or an idle transaction after it; the program stops
// waiting for an answer a few seconds later (a server stopped or cut off answers nothing).
int pgWaitSeconds();

// A connection that could not be opened, from libpq's message and what it says of the password.
std::string pgConnectFailureText(std::string_view libpqMessage, std::string_view login, std::string_view database,
                                 bool neededPassword, bool usedPassword);

// A failed statement: the Spanish text for its SQLSTATE or the connection's state, or "" when the
// server's own message is the one to tell. `connectionLost`: libpq says the connection is gone;
// `noAnswer`: the program stopped waiting after the wait limit.
std::string pgFailureText(std::string_view sqlState, bool connectionLost, bool noAnswer, int waitSeconds);

// libpq's or the server's message without the blanks and line ends that close it.
std::string pgTrimmed(std::string message);

// The server's message with the names it quotes ("docdocumenttax", folded) spelled as `jet`, the
// statement's Jet text, writes them; as it is when there is no Jet text.
std::string pgSpelledMessage(std::string message, std::string_view jet);

}  // namespace engine
