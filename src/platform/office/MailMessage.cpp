/*
 * Turns a MailMessage into MIME text and stores it as a new .eml file. writeEml drives the work:
 * it checks the recipient and folder, reads the attachments, fixes the date, has composeEml build
 * the text in memory, and hands that text to writeNewPrivateFile. There TempFile writes a hidden
 * file and then links or renames it to its public name, so most failures surface before a message
 * name exists. The address, file name and header helpers are pure text functions shared by these
 * steps. The one piece of state that outlives a call and changes is the per-thread random
 * generator behind temporary names and message ids.
 */
#include "platform/office/MailMessage.h"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "platform/office/GMimeObjects.h"
#include "runtime/Error.h"
#include "runtime/Text.h"
#include "runtime/UserFile.h"

namespace office {

namespace fs = std::filesystem;

namespace {

constexpr std::int32_t kFileNotFound = 53;
constexpr const char* kNoRecipient = "Tiene que escribir al menos un destinatario.";

// Each digit takes the low four bits of one generator call, so the 16 digits are equally likely.
// The generator is per thread, which lets threads call this without a lock.
std::string randomHex(std::size_t digits) {
    static thread_local std::mt19937_64 generator{std::random_device{}()};
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < digits; ++i) out += hex[generator() & 15];
    return out;
}

std::string trimBlanks(std::string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
    return std::string(s.substr(b, e - b));
}

// The domain of the sender's address, for the Message-ID; a neutral one without a sender.
std::string messageDomain(const std::string& from) {
    const std::vector<std::string> entries = splitAddresses(from);
    std::string domain;
    if (!entries.empty()) {
        const std::string& e = entries.front();
        const std::size_t at = e.rfind('@');
        if (at != std::string::npos)
            for (std::size_t i = at + 1; i < e.size(); ++i) {
                const char c = e[i];
                if (std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-')
                    domain += c;
                else
                    break;
            }
    }
    return domain.empty() ? std::string("documents.localhost") : domain;
}

// Adds each typed entry to the header's list. An entry the address parser cannot read goes in
// as a bare address, so that nothing typed is lost silently.
void addAddresses(GMimeMessage* message, GMimeAddressType type, std::string_view typed) {
    // The list belongs to the message, so it is borrowed here and not wrapped in a Ref that would
    // release it.
    InternetAddressList* list = g_mime_message_get_addresses(message, type);
    for (const std::string& entry : splitAddresses(typed)) {
        // Entries are parsed one at a time because ';' is accepted as a separator when typing, and
        // so that one unreadable entry does not spoil its neighbours.
        gm::Ref<InternetAddressList> parsed(internet_address_list_parse(nullptr, entry.c_str()));
        if (parsed && internet_address_list_length(parsed.get()) > 0) {
            // Names that are not plain ASCII are encoded as UTF-8, not in a narrower charset.
            for (int i = 0; i < internet_address_list_length(parsed.get()); ++i)
                internet_address_set_charset(internet_address_list_get_address(parsed.get(), i), "utf-8");
            internet_address_list_append(list, parsed.get());
        } else {
            gm::Ref<InternetAddress> bare(internet_address_mailbox_new(nullptr, entry.c_str()));
            internet_address_list_add(list, bare.get());
        }
    }
}

// A text part whose content is the UTF-8 text as it is (the library would otherwise convert it to
// the narrowest charset that holds it).
gm::Ref<GMimeObject> textPart(const char* subtype, const std::string& text) {
    gm::Ref<GMimeTextPart> part(g_mime_text_part_new_with_subtype(subtype));
    // The memory stream copies the bytes, so the part stays valid after the caller's string is
    // gone; composeEml passes temporaries that die long before the message is written out.
    gm::Ref<GMimeStream> stream(g_mime_stream_mem_new_with_buffer(text.data(), text.size()));
    gm::Ref<GMimeDataWrapper> wrapper(
        g_mime_data_wrapper_new_with_stream(stream.get(), GMIME_CONTENT_ENCODING_DEFAULT));
    g_mime_part_set_content(GMIME_PART(part.get()), wrapper.get());
    g_mime_object_set_content_type_parameter(GMIME_OBJECT(part.get()), "charset", "utf-8");
    // Quoted-printable keeps the encoded body in ASCII with short lines: "ó", the bytes C3 B3 in
    // UTF-8, travels as "=C3=B3".
    g_mime_part_set_content_encoding(GMIME_PART(part.get()), GMIME_CONTENT_ENCODING_QUOTEDPRINTABLE);
    // release() hands over the reference this function holds; the cast changes the pointer's type,
    // not the object.
    return gm::Ref<GMimeObject>(GMIME_OBJECT(part.release()));
}

gm::Ref<GMimeObject> attachmentPart(const std::string& path, const std::string& content) {
    const std::string type = contentTypeFor(fileNameOf(path));
    const std::size_t slash = type.find('/');
    // Relies on contentTypeFor returning "type/subtype" with a slash: for "application/pdf" the
    // slash is at 11, giving "application" and "pdf".
    gm::Ref<GMimePart> part(g_mime_part_new_with_type(type.substr(0, slash).c_str(), type.substr(slash + 1).c_str()));
    gm::Ref<GMimeStream> stream(g_mime_stream_mem_new_with_buffer(content.data(), content.size()));
    gm::Ref<GMimeDataWrapper> wrapper(
        g_mime_data_wrapper_new_with_stream(stream.get(), GMIME_CONTENT_ENCODING_DEFAULT));
    g_mime_part_set_content(part.get(), wrapper.get());
    g_mime_part_set_content_encoding(part.get(), GMIME_CONTENT_ENCODING_BASE64);
    g_mime_object_set_disposition(GMIME_OBJECT(part.get()), "attachment");
    // Only the last path component goes out, so the sender's folder names stay private. This call
    // creates the name parameters in both headers, so it must come before the loop that sets their
    // charset.
    g_mime_part_set_filename(part.get(), headerSafe(fileNameOf(path)).c_str());
    // The file name is encoded as UTF-8 in both headers, not in a narrower charset.
    for (GMimeParamList* params :
         {g_mime_content_disposition_get_parameters(g_mime_object_get_content_disposition(GMIME_OBJECT(part.get()))),
          g_mime_content_type_get_parameters(g_mime_object_get_content_type(GMIME_OBJECT(part.get())))})
        for (int i = 0; params && i < g_mime_param_list_length(params); ++i)
            g_mime_param_set_charset(g_mime_param_list_get_parameter_at(params, i), "utf-8");
    return gm::Ref<GMimeObject>(GMIME_OBJECT(part.release()));
}

// Text line ends as LF: the writer turns every one into CRLF.
std::string unixLineEnds(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out += '\n';
            // Skips the LF of a CRLF pair, so it counts as one line end: "a\r\nb\rc\n" becomes
            // "a\nb\nc\n".
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string readAttachment(const std::string& path, std::size_t maxBytes) {
    std::error_code ec;
    // A symbolic link whose target is gone fails exists() but passes is_symlink(), so it is not
    // reported as missing here and goes on to readUserFile.
    if (!fs::exists(path, ec) && !fs::is_symlink(path, ec))
        rt::raise(kFileNotFound, "No se encontró el archivo adjunto: " + rt::shownPath(path));
    return rt::readUserFile(path, maxBytes, "adjunto");
}

std::string timestampName(std::time_t when) {
    std::tm t{};
    // Local time, with the year first and fixed-width fields, as in "20240305-090702".
    // MailOutbox::pending sorts names as text, so this layout is what puts older messages first.
    localtime_r(&when, &t);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y%m%d-%H%M%S", &t);
    return buffer;
}

// The temporary file a message is written to; removed unless it was given its final name.
class TempFile {
public:
    explicit TempFile(const fs::path& folder) {
        for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
            path_ = folder / ("." + randomHex(16) + ".tmp");
            // O_EXCL makes creation fail if the name exists, even as a symbolic link, so no other
            // file is opened by accident. Mode 0600 applies from the first moment, before any text
            // is written. A name clash gets a new random name; other errors end the loop at once.
            fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            if (fd_ < 0 && errno != EEXIST) break;
        }
        if (fd_ < 0) failWrite(folder);
    }
    // Does not run when the constructor raises, so a name that could not be created is not
    // unlinked.
    ~TempFile() {
        if (fd_ >= 0) ::close(fd_);
        if (!kept_) ::unlink(path_.c_str());
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    void write(std::string_view text, const fs::path& folder) {
        std::size_t done = 0;
        while (done < text.size()) {
            // write() may accept just part of the text, so the loop continues from `done`. An
            // interrupted call is repeated, and a result of zero counts as failure, which rules
            // out an endless loop.
            const ssize_t n = ::write(fd_, text.data() + done, text.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) failWrite(folder);
            done += static_cast<std::size_t>(n);
        }
        // The content is forced to storage before publish() can give it a visible name. The result
        // of close() is checked too, since some file systems report a write error only there.
        if (::fsync(fd_) != 0 || ::close(fd_) != 0) {
            fd_ = -1;
            failWrite(folder);
        }
        // Keeps the destructor from closing a descriptor number that the process may have reused
        // by then.
        fd_ = -1;
    }

    // Gives the complete file a name that no file has yet; never replaces one.
    fs::path publish(const fs::path& folder, const std::string& stem, const std::string& extension) {
        // Tries stem, stem-2 and so on up to stem-9999, then gives up and raises.
        for (int n = 1; n < 10000; ++n) {
            const fs::path target = folder / (stem + (n == 1 ? std::string() : "-" + std::to_string(n)) + extension);
            // link() fails with EEXIST when the target exists, so checking and claiming the name
            // are one atomic step. On success kept_ stays false on purpose: the destructor removes
            // the temporary name and the file lives on under the new one.
            if (::link(path_.c_str(), target.c_str()) == 0) return target;
            if (errno == EEXIST) continue;
            // A file system without hard links: claim the name with an empty file of our own,
            // then move the message over it.
            const int claim = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            if (claim < 0) {
                if (errno == EEXIST) continue;
                failWrite(folder);
            }
            ::close(claim);
            // rename() replaces its target without asking, which is acceptable only because the
            // target is the empty file just claimed. If it fails, that claim is removed again.
            if (::rename(path_.c_str(), target.c_str()) != 0) {
                ::unlink(target.c_str());
                failWrite(folder);
            }
            // The temporary name no longer exists after the rename, so the destructor has nothing
            // to unlink.
            kept_ = true;
            return target;
        }
        failWrite(folder);
    }

private:
    [[noreturn]] static void failWrite(const fs::path& folder) {
        rt::raise(rt::err::PathFileAccess,
                  "No se pudo escribir el mensaje en la bandeja de salida: " + folder.string());
    }

    fs::path path_;
    // -1 means no open descriptor, either before creation or after write() has closed it.
    int fd_ = -1;
    bool kept_ = false;
};

}  // namespace

std::string outboxFolder(const std::string& defaultFolder) {
    const char* value = std::getenv(kOutboxVariable);
    return value && *value ? std::string(value) : defaultFolder;
}

std::string defaultOutboxFolder() {
    // An empty variable counts as unset here and for HOME below; joining an empty path would give
    // a folder relative to the current directory.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return (fs::path(xdg) / "documents" / "outbox").string();
    const char* home = std::getenv("HOME");
    return (fs::path(home && *home ? home : "/tmp") / ".local" / "share" / "documents" / "outbox").string();
}

std::vector<std::string> splitFileList(std::string_view files) {
    std::vector<std::string> out;
    // Blanks around a kept entry are left alone, as they may belong to the file name. There is no
    // escape for ';', so a path containing one is split in two.
    for (std::string& entry : rt::Split(files, ";"))
        if (entry.find_first_not_of(" \t") != std::string::npos) out.push_back(std::move(entry));
    return out;
}

std::string fileNameOf(std::string_view path) {
    // Both separators count, so "C:\datos\a.pdf" gives "a.pdf". A path ending in a separator gives
    // an empty name.
    const std::size_t cut = path.find_last_of("/\\");
    return std::string(cut == std::string_view::npos ? path : path.substr(cut + 1));
}

std::vector<std::string> splitAddresses(std::string_view addresses) {
    std::vector<std::string> out;
    std::string current;
    bool quoted = false, angle = false;
    auto flush = [&] {
        std::string t = trimBlanks(current);
        if (!t.empty()) out.push_back(std::move(t));
        current.clear();
    };
    for (char c : headerSafe(addresses)) {
        if (c == '"' && !angle) quoted = !quoted;
        if (c == '<' && !quoted) angle = true;
        if (c == '>' && !quoted) angle = false;
        if ((c == ',' || c == ';') && !quoted && !angle) {
            flush();
            continue;
        }
        current += c;
    }
    // The last entry has no separator after it and would be lost without this call.
    flush();
    return out;
}

std::string headerSafe(std::string_view text) {
    std::string out(text);
    // The comparison needs the unsigned cast: where char is signed, UTF-8 bytes are negative and
    // would be blanked as control characters.
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 32 || c == 127) c = ' ';
    return out;
}

std::string contentTypeFor(std::string_view fileName) {
    static const std::pair<const char*, const char*> types[] = {
        {"pdf", "application/pdf"},
        {"xml", "application/xml"},
        {"htm", "text/html"},
        {"html", "text/html"},
        {"txt", "text/plain"},
        {"csv", "text/csv"},
        {"png", "image/png"},
        {"jpg", "image/jpeg"},
        {"jpeg", "image/jpeg"},
        {"gif", "image/gif"},
        {"zip", "application/zip"},
        {"xls", "application/vnd.ms-excel"},
        {"doc", "application/msword"},
        {"xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
        {"docx", "application/vnd.openxmlformats-officedocument.wordprocessingml.document"},
    };
    // The last dot decides and case is ignored: "a.b.PDF" is looked up as "pdf". A name ending in
    // a dot has an empty extension and falls through to the generic type.
    const std::size_t dot = fileName.rfind('.');
    if (dot == std::string_view::npos) return "application/octet-stream";
    std::string ext;
    for (char c : fileName.substr(dot + 1)) ext += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const auto& [e, type] : types)
        if (ext == e) return type;
    return "application/octet-stream";
}

std::string composeEml(const MailMessage& m, const std::vector<std::string>& attachmentContents) {
    // Must come before any GMime object is created.
    gm::ensureInit();
    const std::time_t when = m.Date != 0 ? m.Date : std::time(nullptr);
    gm::Ref<GMimeMessage> message(g_mime_message_new(TRUE));

    std::unique_ptr<GDateTime, void (*)(GDateTime*)> date(g_date_time_new_from_unix_local(when), g_date_time_unref);
    g_mime_message_set_date(message.get(), date.get());
    addAddresses(message.get(), GMIME_ADDRESS_TYPE_FROM, m.From);
    addAddresses(message.get(), GMIME_ADDRESS_TYPE_TO, m.To);
    addAddresses(message.get(), GMIME_ADDRESS_TYPE_CC, m.Cc);
    addAddresses(message.get(), GMIME_ADDRESS_TYPE_BCC, m.Bcc);
    g_mime_message_set_subject(message.get(), headerSafe(m.Subject).c_str(), "utf-8");
    // The random part keeps ids apart for messages composed in the same second with the same
    // domain.
    const std::string id =
        randomHex(20) + "." + std::to_string(static_cast<long long>(when)) + "@" + messageDomain(m.From);
    g_mime_message_set_message_id(message.get(), id.c_str());

    gm::Ref<GMimeMultipart> mixed(g_mime_multipart_new_with_subtype("mixed"));
    if (m.Html.empty()) {
        g_mime_multipart_add(mixed.get(), textPart("plain", unixLineEnds(m.Body)).get());
    } else {
        // Plain text goes in before HTML because multipart/alternative lists its versions from
        // simplest to richest, and mail readers show the last one they support.
        gm::Ref<GMimeMultipart> alternative(g_mime_multipart_new_with_subtype("alternative"));
        g_mime_multipart_add(alternative.get(), textPart("plain", unixLineEnds(m.Body)).get());
        g_mime_multipart_add(alternative.get(), textPart("html", unixLineEnds(m.Html)).get());
        g_mime_multipart_add(mixed.get(), GMIME_OBJECT(alternative.get()));
    }
    // Names and contents are matched by index. If the contents list is shorter, the remaining
    // attachments go in empty instead of reading past its end.
    for (std::size_t i = 0; i < m.Attachments.size(); ++i)
        g_mime_multipart_add(
            mixed.get(),
            attachmentPart(m.Attachments[i], i < attachmentContents.size() ? attachmentContents[i] : "").get());
    g_mime_message_set_mime_part(message.get(), GMIME_OBJECT(mixed.get()));

    std::unique_ptr<GMimeFormatOptions, void (*)(GMimeFormatOptions*)> options(g_mime_format_options_new(),
                                                                               g_mime_format_options_free.target());
    g_mime_format_options_set_newline_format(options.get(), GMIME_NEWLINE_FORMAT_DOS);
    gm::Ref<GMimeStream> out(g_mime_stream_mem_new());
    g_mime_object_write_to_stream(GMIME_OBJECT(message.get()), options.get(), out.get());
    GByteArray* bytes = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(out.get()));
    // The byte array belongs to the stream, so its bytes are copied before `out` is released. The
    // explicit length is needed because the array is not a terminated string.
    return std::string(reinterpret_cast<const char*>(bytes->data), bytes->len);
}

std::string writeNewPrivateFile(const std::string& folder, const std::string& stem, const std::string& extension,
                                std::string_view text) {
    const fs::path dir(folder);
    std::error_code ec;
    // Permissions are narrowed only on a folder created here; an existing one keeps the mode its
    // owner chose.
    if (!fs::is_directory(dir, ec)) {
        fs::create_directories(dir, ec);
        if (!ec) fs::permissions(dir, fs::perms::owner_all, fs::perm_options::replace, ec);
    }
    // Checks the outcome and not the creation error, so a folder that another process created in
    // the meantime is accepted.
    if (!fs::is_directory(dir, ec))
        rt::raise(rt::err::PathFileAccess, "No se pudo crear la bandeja de salida: " + folder);
    // The temporary file sits in the destination folder because link() and rename() work within
    // one file system. Its leading dot makes MailOutbox::pending skip it.
    TempFile temp(dir);
    temp.write(text, dir);
    return temp.publish(dir, stem, extension).string();
}

std::string writeEml(const MailMessage& m, const std::string& folder) {
    // Counts parsed entries, so a To of " ; , " is refused like an empty one. Cc and Bcc do not
    // make up for a missing To.
    if (splitAddresses(m.To).empty()) rt::raise(rt::err::InvalidProcedureCall, kNoRecipient);
    if (folder.empty()) rt::raise(rt::err::PathFileAccess, "No se indicó la bandeja de salida.");

    // Every attachment is read before anything is written, so a missing one leaves no trace.
    std::vector<std::string> contents;
    contents.reserve(m.Attachments.size());
    for (const std::string& path : m.Attachments) contents.push_back(readAttachment(path, m.MaxAttachmentBytes));

    // The date is fixed once in a copy, so the file name, the Date header and the message id agree
    // even if the clock moves on while composing. The caller's message is not changed.
    MailMessage message = m;
    if (message.Date == 0) message.Date = std::time(nullptr);
    return writeNewPrivateFile(folder, timestampName(message.Date), ".eml", composeEml(message, contents));
}

}  // namespace office
