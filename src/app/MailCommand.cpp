/*
 * Accepts exactly one argument list, loads the mail settings from the named database, lets the
 * outbox send what is waiting, and turns the result into printed lines and an exit code.
 */
#include "app/MailCommand.h"

#include <ostream>

#include "platform/engine/DataLayer.h"
#include "platform/office/MailMessage.h"
#include "platform/office/MailOutbox.h"
#include "runtime/Error.h"

int runMailCommand(const suite::SuiteDatabase& database, const std::vector<std::string>& args, std::ostream& out,
                   std::ostream& err) {
    if (args != std::vector<std::string>{"--send-outbox"}) {
        err << "uso: suite --database ARCHIVO mail --send-outbox\n";
        return 2;
    }
    if (database.empty()) {
        err << "Falta la base de datos: suite --database ARCHIVO mail --send-outbox\n";
        return 2;
    }
    try {
        auto db = suite::openDatabase(database);
        const office::MailSettings settings = office::loadMailSettings(*db);
        const office::MailOutbox outbox(office::outboxFolder(office::defaultOutboxFolder()));
        // Nothing is sent without a server. The notice goes to err even with an empty outbox, but
        // only pending messages turn the code into 1.
        if (!settings.configured()) {
            err << "No hay un servidor de correo configurado (MailServer); los mensajes siguen en la bandeja de "
                   "salida: "
                << outbox.folder() << "\n";
            return outbox.pending().empty() ? 0 : 1;
        }
        const office::OutboxSummary summary = outbox.sendAll(settings);
        // A busy outbox ends the run with code 0 and just this text: no message lines and no
        // total.
        if (summary.Busy) {
            out << office::kOutboxBusyText << "\n";
            return 0;
        }
        for (const std::string& line : summary.Lines) out << line << "\n";
        out << office::summaryText(summary) << "\n";
        // Either count is enough for 1: Failed 0 with Unfiled 1 still returns 1.
        return summary.Failed == 0 && summary.Unfiled == 0 ? 0 : 1;
    } catch (const rt::Error& e) {
        err << e.description() << "\n";
        return 1;
    } catch (const std::exception& e) {
        err << e.what() << "\n";
        return 1;
    }
}
