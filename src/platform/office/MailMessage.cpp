#include "MailMessage.h"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "Mime.h"
#include "runtime/Error.h"
#include "runtime/Text.h"

namespace office {

namespace fs = std::filesystem;

namespace {

constexpr std::int32_t kFileNotFound = 53;
constexpr const char* kNoRecipient = "Tiene que escribir al menos un destinatario.";

std::string randomHex(std::size_t digits) {
    static thread_local std::mt19937_64 generator{std::random_device{}()};
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < digits; ++i) out += hex[generator() & 15];
    return out;
}

// The domain of the sender's address, for the Message-ID; a neutral one without a sender.
std::string messageDomain(const std::string& from) {
    const std::vector<std::string> entries = mime::splitAddresses(from);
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

std::string readAttachment(const std::string& path) {
    std::error_code ec;
    if (!fs::exists(path, ec)) rt::raise(kFileNotFound, "No se encontró el archivo adjunto: " + path);
    std::ifstream in;
    if (fs::is_regular_file(path, ec)) in.open(path, std::ios::binary);
    if (!in.is_open() || !in) rt::raise(rt::err::PathFileAccess, "No se pudo leer el archivo adjunto: " + path);
    std::ostringstream data;
    data << in.rdbuf();
    if (in.bad()) rt::raise(rt::err::PathFileAccess, "No se pudo leer el archivo adjunto: " + path);
    return std::move(data).str();
}

std::string timestampName(std::time_t when) {
    std::tm t{};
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
            path_ = folder / ("." + randomHex(16) + ".eml.tmp");
            fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            if (fd_ < 0 && errno != EEXIST) break;
        }
        if (fd_ < 0) failWrite(folder);
    }
    ~TempFile() {
        if (fd_ >= 0) ::close(fd_);
        if (!kept_) ::unlink(path_.c_str());
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    void write(const std::string& text, const fs::path& folder) {
        std::size_t done = 0;
        while (done < text.size()) {
            const ssize_t n = ::write(fd_, text.data() + done, text.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) failWrite(folder);
            done += static_cast<std::size_t>(n);
        }
        if (::fsync(fd_) != 0 || ::close(fd_) != 0) {
            fd_ = -1;
            failWrite(folder);
        }
        fd_ = -1;
    }

    // Gives the complete file a name that no file has yet; never replaces one.
    fs::path publish(const fs::path& folder, const std::string& stem) {
        for (int n = 1; n < 10000; ++n) {
            const fs::path target = folder / (stem + (n == 1 ? std::string() : "-" + std::to_string(n)) + ".eml");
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
            if (::rename(path_.c_str(), target.c_str()) != 0) {
                ::unlink(target.c_str());
                failWrite(folder);
            }
            kept_ = true;
            return target;
        }
        failWrite(folder);
    }

private:
    [[noreturn]] static void failWrite(const fs::path& folder) {
        rt::raise(rt::err::PathFileAccess, "No se pudo escribir el mensaje en la bandeja de salida: " + folder.string());
    }

    fs::path path_;
    int fd_ = -1;
    bool kept_ = false;
};

}  // namespace

std::string outboxFolder(const std::string& defaultFolder) {
    const char* value = std::getenv(kOutboxVariable);
    return value && *value ? std::string(value) : defaultFolder;
}

std::vector<std::string> splitFileList(std::string_view files) {
    std::vector<std::string> out;
    for (std::string& entry : rt::Split(files, ";"))
        if (entry.find_first_not_of(" \t") != std::string::npos) out.push_back(std::move(entry));
    return out;
}

std::string fileNameOf(std::string_view path) {
    const std::size_t cut = path.find_last_of("/\\");
    return std::string(cut == std::string_view::npos ? path : path.substr(cut + 1));
}

std::string composeEml(const MailMessage& m, const std::vector<std::string>& attachmentContents) {
    const std::time_t when = m.Date != 0 ? m.Date : std::time(nullptr);
    // "=_" never occurs in base64 or quoted-printable text, so the boundary cannot collide.
    const std::string boundary = "=_documents_" + randomHex(24);

    std::string out;
    out += "Date: " + mime::rfc5322Date(when) + "\r\n";
    if (!mime::splitAddresses(m.From).empty()) out += mime::addressHeader("From", m.From);
    out += mime::addressHeader("To", m.To);
    if (!mime::splitAddresses(m.Cc).empty()) out += mime::addressHeader("Cc", m.Cc);
    out += mime::unstructuredHeader("Subject", m.Subject);
    out += "Message-ID: <" + randomHex(20) + "." + std::to_string(static_cast<long long>(when)) + "@" +
           messageDomain(m.From) + ">\r\n";
    out += "MIME-Version: 1.0\r\n";
    out += "Content-Type: multipart/mixed;\r\n boundary=\"" + boundary + "\"\r\n";
    out += "\r\n";

    out += "--" + boundary + "\r\n";
    out += "Content-Type: text/plain; charset=UTF-8\r\n";
    out += "Content-Transfer-Encoding: quoted-printable\r\n\r\n";
    out += mime::quotedPrintable(m.Body) + "\r\n";

    for (std::size_t i = 0; i < m.Attachments.size(); ++i) {
        const std::string name = fileNameOf(m.Attachments[i]);
        out += "--" + boundary + "\r\n";
        out += "Content-Type: " + mime::contentTypeFor(name) + ";\r\n " + mime::parameter("name", name) + "\r\n";
        out += "Content-Transfer-Encoding: base64\r\n";
        out += "Content-Disposition: attachment;\r\n " + mime::parameter("filename", name) + "\r\n\r\n";
        if (i < attachmentContents.size()) out += mime::base64Lines(attachmentContents[i]);
    }
    out += "--" + boundary + "--\r\n";
    return out;
}

std::string writeEml(const MailMessage& m, const std::string& folder) {
    if (mime::splitAddresses(m.To).empty()) rt::raise(rt::err::InvalidProcedureCall, kNoRecipient);
    if (folder.empty()) rt::raise(rt::err::PathFileAccess, "No se indicó la bandeja de salida.");

    // Every attachment is read before anything is written, so a missing one leaves no trace.
    std::vector<std::string> contents;
    contents.reserve(m.Attachments.size());
    for (const std::string& path : m.Attachments) contents.push_back(readAttachment(path));

    MailMessage message = m;
    if (message.Date == 0) message.Date = std::time(nullptr);
    const std::string text = composeEml(message, contents);

    const fs::path dir(folder);
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (!fs::is_directory(dir, ec))
        rt::raise(rt::err::PathFileAccess, "No se pudo crear la bandeja de salida: " + folder);

    TempFile temp(dir);
    temp.write(text, dir);
    return temp.publish(dir, timestampName(message.Date)).string();
}

}  // namespace office
