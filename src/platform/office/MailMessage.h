// A mail message and its .eml file in the outbox folder. The message text is built by the MIME
// library (every header rule, encoded words, file names in any language); the outbox keeps what
// has not left yet and MailOutbox sends it.
//
//   office::MailMessage m;
//   m.To = "ventas@cliente.mx";
//   m.Subject = "Cotización 15";
//   m.Attachments = office::splitFileList("/datos/a.pdf;/datos/b.xml");
//   std::string path = office::writeEml(m, office::outboxFolder(office::defaultOutboxFolder()));
#pragma once

#include <cstddef>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace office {

struct MailMessage {
    std::string From;  // one address, may be empty (the mail settings supply the sender)
    std::string To;    // addresses as typed, separated by ';' or ','
    std::string Cc;
    std::string Bcc;  // blind copies: written for the envelope, left out of what is sent
    std::string Subject;
    std::string Body;                      // plain text, UTF-8
    std::string Html;                      // an HTML body (optional): sent with Body as its text alternative
    std::vector<std::string> Attachments;  // file paths, each whole (never a list in one text)
    std::time_t Date = 0;                  // 0: the moment of writing
    std::size_t MaxAttachmentBytes = 25 * 1024 * 1024;  // a larger attachment is refused
};

// The setting that caps each attachment, in MB (25 when missing).
inline constexpr const char* kAttachmentCapSetting = "MailMaxAttachmentMB";

// Environment variable that names the outbox folder instead of the per-user default.
inline constexpr const char* kOutboxVariable = "DOCUMENTS_MAIL_OUTBOX";
// The folder named by DOCUMENTS_MAIL_OUTBOX when it is set and not empty, else `defaultFolder`.
std::string outboxFolder(const std::string& defaultFolder);
// The per-user outbox: $XDG_DATA_HOME/documents/outbox, else ~/.local/share/documents/outbox.
std::string defaultOutboxFolder();

// The entries of a file list "path1;path2" (empty and blank entries skipped).
std::vector<std::string> splitFileList(std::string_view files);
// The file name of a path: the text after its last '/' or '\'.
std::string fileNameOf(std::string_view path);
// The entries of an address list as typed ("a@x.mx; Ana López <ana@y.mx>, b@z.mx"), split at ';'
// or ',' outside quotes and angle brackets, trimmed, without empty ones.
std::vector<std::string> splitAddresses(std::string_view addresses);
// Control characters (CR and LF included) become blanks, so a header value stays one field.
std::string headerSafe(std::string_view text);
// A MIME type for a file name by its extension; "application/octet-stream" when unknown.
std::string contentTypeFor(std::string_view fileName);

// The whole message as one MIME text with CRLF line ends: multipart/mixed with the text (or
// multipart/alternative of text and HTML) and then each attachment in base64 under its file
// name. Control characters in From, To, Cc, Subject and file names become blanks. The
// attachments' contents are passed in the order of m.Attachments.
std::string composeEml(const MailMessage& m, const std::vector<std::string>& attachmentContents);

// Writes the message into `folder` (created when missing) under a new name that never replaces
// an existing file, readable by the user only, and returns the file's path. The text is written
// under a temporary name and renamed once complete, so the folder never holds a partial message.
// Raises (with a Spanish description) when there is no recipient, when an attachment cannot be
// read (naming the file: missing, not a regular file, over m.MaxAttachmentBytes) and when the
// folder cannot be written; nothing is left behind then.
std::string writeEml(const MailMessage& m, const std::string& folder);

// Writes `text` to a new file in `folder` named `stem` + `extension` (or stem-2, stem-3, ...
// when taken), readable by the user only, through a temporary file; returns its path. Raises
// (naming the folder) when it cannot be written; nothing is left behind then.
std::string writeNewPrivateFile(const std::string& folder, const std::string& stem, const std::string& extension,
                                std::string_view text);

}  // namespace office
