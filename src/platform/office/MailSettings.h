// The company's mail settings: the SMTP server and how to reach it, kept in the installation
// defaults (engParameter "MailServer", "MailPort", "MailSecurity" none|starttls|tls, "MailUser",
// "MailSender", "MailCAFile", "MailTimeout" in seconds). The password is not kept there: it lives
// in a per-user file that only its owner may read, and it is never logged, shown or written to
// the outbox.
#pragma once

#include <cstdint>
#include <string>

namespace engine {
class DataLayer;
}

namespace office {

enum class MailSecurity { None, StartTls, Tls };

struct MailSettings {
    std::string Server;     // host name or address; empty: mail is not configured
    std::int32_t Port = 0;  // 0: 25, 587 (STARTTLS) or 465 (TLS)
    MailSecurity Security = MailSecurity::StartTls;
    std::string User;  // empty: no authentication
    std::string Password;
    std::string Sender;                // the envelope's sender address
    std::string CAFile;                // certificates to trust besides the system's (empty: the system's)
    std::int32_t TimeoutSeconds = 60;  // for connecting and for each wait on the server

    bool configured() const noexcept { return !Server.empty(); }
    std::int32_t effectivePort() const noexcept;
};

// Reads the settings; the password is read from mailPasswordPath() when a user is set. Raises
// (in Spanish) when a setting is invalid or the password file may be read by other users.
MailSettings loadMailSettings(engine::DataLayer& db);

// $XDG_CONFIG_HOME/documents/mail-password, else ~/.config/documents/mail-password.
std::string mailPasswordPath();
// The password in the file (its first line); "" when the file does not exist. Raises when the
// file can be read or written by its group or by others, or cannot be read.
std::string readMailPassword(const std::string& path);

}  // namespace office
