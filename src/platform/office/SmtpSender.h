// Sends a message text over SMTP with the company's mail settings: STARTTLS or TLS with the
// server's certificate verified (against the system's certificates, or the CA file the settings
// name), authentication when a user is set, bounded waits on every step. The password goes only
// to the server: no trace of the conversation is kept but the server's replies.
//
//   office::SmtpSender sender(office::loadMailSettings(db));
//   office::SendResult r = sender.send(emlText);
//   if (!r.Sent) tellUser(r.Reason);   // "No se pudo enviar: el servidor rechazó la dirección …"
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/office/MailSettings.h"

namespace office {

struct SendResult {
    bool Sent = false;
    std::string Reason;  // why it was not sent, in Spanish, for the user ("" when sent)
    std::string Reply;   // the server's last reply, as it came
};

// The envelope of a message: who it is from and every address of To, Cc and Bcc (and, to tell
// the user, its subject).
struct MailEnvelope {
    std::string Sender;
    std::vector<std::string> Recipients;
    std::string Subject;
};
// The envelope of a message text; the sender is `sender` when given, else the From address.
MailEnvelope envelopeOf(std::string_view emlText, const std::string& sender);
// The envelope of an .eml file (empty when it cannot be read).
MailEnvelope envelopeOfFile(const std::string& path);
// The message text without its Bcc header (continuation lines included): the blind copies are
// in the envelope only, never shown to the other recipients.
std::string withoutBccHeader(std::string_view emlText);

class SmtpSender {
public:
    explicit SmtpSender(MailSettings settings);
    // Sends the text, less its Bcc header, to the envelope's recipients. Never throws for the network or the
    // server: the result says what happened.
    SendResult send(std::string_view emlText) const;

private:
    MailSettings settings_;
};

}  // namespace office
