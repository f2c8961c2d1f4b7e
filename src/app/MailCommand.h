// suite --database FILE|postgresql://HOST/DB mail --send-outbox: sends every message waiting in the user's outbox
// with the company's mail settings, one line per message ("Enviado: NAME" or "NAME: reason"),
// then a total. Sent messages move to the "sent" folder beside the outbox; the others stay
// with their reason. The one way a script sends mail.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "app/SuiteDatabase.h"

// Returns 0 when every message left (or none was waiting), 1 when one stayed or the database or
// the settings failed, 2 on wrong arguments.
int runMailCommand(const suite::SuiteDatabase& database, const std::vector<std::string>& args, std::ostream& out,
                   std::ostream& err);
