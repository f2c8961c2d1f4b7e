// The outbox folder: the .eml files that have not left yet, each with the reason of its last
// failed attempt beside it ("<name>.eml.reason"), and the "sent" folder beside the outbox where
// a message goes once the server took it.
//
// A message being sent is locked and renamed to a hidden name (".<name>.eml.sending"), so two
// processes never send one message twice; the lock dies with its process, so a hidden message
// whose sender was killed is taken back by the next run and sent then. Once the server took a
// message, "<name>.eml.sent" records it before the move to the sent folder: a message so marked
// is never sent again, only its move is retried. One run over the whole outbox at a time: a second
// one finds the outbox busy and sends nothing.
//
//   office::MailOutbox outbox(office::outboxFolder(office::defaultOutboxFolder()));
//   office::OutboxSummary s = outbox.sendAll(office::loadMailSettings(db));
#pragma once

#include <string>
#include <vector>

#include "platform/office/MailSettings.h"
#include "platform/office/SmtpSender.h"

namespace office {

struct OutboxSummary {
    bool Busy = false;               // another run was sending this outbox: nothing was done
    int Sent = 0;                    // messages the server took in this run
    int Failed = 0;                  // messages that could not leave and wait in the outbox
    int Unfiled = 0;                 // messages sent (now or before) that could not go to the sent folder
    std::vector<std::string> Lines;  // one per message: what happened to it, in Spanish
};

// What a run that found the outbox busy says.
inline constexpr const char* kOutboxBusyText =
    "Otro proceso está enviando los mensajes de la bandeja de salida; este no envió ninguno.";
// "N enviados, M pendientes." and, when some could not be filed, how many.
std::string summaryText(const OutboxSummary& summary);

struct OutboxSendResult : SendResult {
    bool Taken = false;        // another sender has it (or had it): nothing done here
    bool AlreadySent = false;  // it had been sent before: only moved (or tried to)
    bool Unfiled = false;      // sent, but still in the outbox: the sent folder did not take it
};

class MailOutbox {
public:
    explicit MailOutbox(std::string folder);

    const std::string& folder() const noexcept { return folder_; }
    // "<parent of the outbox>/sent".
    std::string sentFolder() const;
    // The messages waiting, oldest name first.
    std::vector<std::string> pending() const;
    // The reason of the last failed attempt to send `path` ("" when none).
    static std::string reasonOf(const std::string& path);

    // Sends one message of the outbox: on success it moves to the sent folder (its reason goes);
    // on failure it stays with the reason written beside it. A message marked sent is only moved.
    OutboxSendResult sendFile(const MailSettings& settings, const std::string& path) const;
    // Takes back the messages whose sender died mid-send, then sends every waiting message;
    // nothing when another run is sending this outbox. Raises 75 when the outbox cannot be used.
    OutboxSummary sendAll(const MailSettings& settings) const;

private:
    std::string folder_;
};

}  // namespace office
