// A mail message and its .eml file in the outbox folder. The mail layer later sends what it
// finds there; until then the outbox is where the suite's mail goes.
//
//   office::MailMessage m;
//   m.To = "ventas@cliente.mx";
//   m.Subject = "Cotización 15";
//   m.Attachments = office::splitFileList("/datos/a.pdf;/datos/b.xml");
//   std::string path = office::writeEml(m, office::outboxFolder(defaultFolder));
#pragma once

#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace office {

struct MailMessage {
    std::string From;     // one address, may be empty (the mail layer supplies the sender)
    std::string To;       // addresses as typed, separated by ';' or ','
    std::string Cc;
    std::string Subject;
    std::string Body;     // plain text, UTF-8
    std::vector<std::string> Attachments;  // file paths
    std::time_t Date = 0;  // 0: the moment of writing
};

// Environment variable that names the outbox folder instead of the per-user default.
inline constexpr const char* kOutboxVariable = "DOCUMENTS_MAIL_OUTBOX";
// The folder named by DOCUMENTS_MAIL_OUTBOX when it is set and not empty, else `defaultFolder`.
std::string outboxFolder(const std::string& defaultFolder);

// The entries of a file list "path1;path2" (empty and blank entries skipped).
std::vector<std::string> splitFileList(std::string_view files);
// The file name of a path: the text after its last '/' or '\'.
std::string fileNameOf(std::string_view path);

// The whole message as one RFC 5322 / MIME text (multipart/mixed: a UTF-8 quoted-printable text
// part, then each attachment in base64 with its file name), CRLF line ends. The attachments'
// contents are passed in the order of m.Attachments. For tests and the writer.
std::string composeEml(const MailMessage& m, const std::vector<std::string>& attachmentContents);

// Writes the message into `folder` (created when missing) under a new name that never replaces
// an existing file, and returns the file's path. The text is written under a temporary name
// and renamed once complete, so the folder never holds a partial message. Raises (with a
// Spanish description) when there is no recipient, when an attachment cannot be read (naming
// the file) and when the folder cannot be written; nothing is left behind then.
std::string writeEml(const MailMessage& m, const std::string& folder);

}  // namespace office
