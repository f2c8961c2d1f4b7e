// The engine's mail call for tools that mail without a window: one HTML message from the configured
// sender (MailSender) written into the outbox and sent at once when a mail server is set, else left waiting there for
// "suite mail --send-outbox". Under a scripted user it is written down as "[mail] TO SUBJECT" and
// not sent.
#pragma once

#include <string>

namespace engine {
class DataLayer;
}

namespace ui {

// To, Cc and Bcc are address lists as typed (';' or ','). Raises when there is no recipient or the
// outbox cannot be written; a refusal of the server leaves the message waiting and is not an error.
void SendMailBT(engine::DataLayer& db, const std::string& to, const std::string& subject, const std::string& html,
                const std::string& cc, const std::string& bcc);

}  // namespace ui
