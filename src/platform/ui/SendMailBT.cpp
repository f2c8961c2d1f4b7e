/*
 * Builds one HTML message, stores it as a file in the outbox folder and then either notes it for
 * the scripted user or sends that file when the mail settings are configured.
 */
#include "platform/ui/SendMailBT.h"

#include "platform/office/MailMessage.h"
#include "platform/office/MailOutbox.h"
#include "platform/office/MailSettings.h"
#include "platform/ui/ScriptedUser.h"

namespace ui {

void SendMailBT(engine::DataLayer& db, const std::string& to, const std::string& subject, const std::string& html,
                const std::string& cc, const std::string& bcc) {
    office::MailMessage m;
    m.To = to;
    m.Cc = cc;
    m.Bcc = bcc;
    m.Subject = subject;
    m.Html = html;
    const office::MailSettings settings = office::loadMailSettings(db);
    // The configured sender names the message as it names its envelope.
    m.From = settings.Sender;
    const std::string folder = office::outboxFolder(office::defaultOutboxFolder());
    // Written before the scripted user is looked up, so a scripted run also leaves the file in the
    // outbox.
    const std::string path = office::writeEml(m, folder);
    if (ScriptedUser* user = scriptedUser()) {
        user->outside("[mail] " + m.To + " " + m.Subject);
        return;
    }
    if (settings.configured()) office::MailOutbox(folder).sendFile(settings, path);
}

}  // namespace ui
