// The outbox folder: the .eml files that have not left yet, each with the reason of its last
// failed attempt beside it ("<name>.eml.reason"), and the "sent" folder beside the outbox where
// a message goes once the server took it. A message being sent is first renamed to a hidden
// name, so two processes sending the same outbox never send one message twice.
//
//   office::MailOutbox outbox(office::outboxFolder(office::defaultOutboxFolder()));
//   office::OutboxSummary s = outbox.sendAll(office::loadMailSettings(db));
#pragma once

#include <string>
#include <vector>

#include "MailSettings.h"
#include "SmtpSender.h"

namespace office {

struct OutboxSummary {
    int Sent = 0;
    int Failed = 0;
    std::vector<std::string> Lines;  // one per message: what happened to it, in Spanish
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
    // on failure it stays with the reason written beside it.
    SendResult sendFile(const MailSettings& settings, const std::string& path) const;
    // Sends every waiting message.
    OutboxSummary sendAll(const MailSettings& settings) const;

private:
    std::string folder_;
};

}  // namespace office
