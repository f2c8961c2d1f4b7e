#include "MailOutbox.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "MailMessage.h"
#include "runtime/Error.h"

namespace office {

namespace fs = std::filesystem;

namespace {

constexpr const char* kReasonExtension = ".reason";
constexpr const char* kSendingExtension = ".sending";

std::string readWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the file's content as a whole, readable by the user only.
bool writeReplacing(const fs::path& path, const std::string& text) {
    const fs::path temp = path.parent_path() / ("." + path.filename().string() + ".tmp");
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return false;
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || ::rename(temp.c_str(), path.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

// Moves the file into `folder` under its name (or name-2, name-3, ... when taken); never replaces
// a file there.
bool moveUnique(const fs::path& from, const fs::path& folder, const std::string& stem) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        fs::create_directories(folder, ec);
        if (!ec) fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, ec);
    }
    for (int n = 1; n < 10000; ++n) {
        const fs::path target = folder / (stem + (n == 1 ? std::string() : "-" + std::to_string(n)) + ".eml");
        if (::link(from.c_str(), target.c_str()) == 0) {
            ::unlink(from.c_str());
            return true;
        }
        if (errno == EEXIST) continue;
        if (fs::exists(target, ec)) continue;
        return ::rename(from.c_str(), target.c_str()) == 0;
    }
    return false;
}

}  // namespace

MailOutbox::MailOutbox(std::string folder) : folder_(std::move(folder)) {}

std::string MailOutbox::sentFolder() const {
    fs::path outbox = fs::path(folder_);
    if (!outbox.has_filename()) outbox = outbox.parent_path();
    return (outbox.parent_path() / "sent").string();
}

std::vector<std::string> MailOutbox::pending() const {
    std::vector<std::string> out;
    std::error_code ec;
    for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& p = it->path();
        const std::string name = p.filename().string();
        if (name.empty() || name.front() == '.' || p.extension() != ".eml" || !it->is_regular_file(ec)) continue;
        out.push_back(p.string());
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::string MailOutbox::reasonOf(const std::string& path) {
    std::error_code ec;
    const fs::path reason = path + kReasonExtension;
    return fs::exists(reason, ec) ? readWhole(reason) : std::string();
}

SendResult MailOutbox::sendFile(const MailSettings& settings, const std::string& path) const {
    const fs::path file(path);
    const fs::path claimed = file.parent_path() / ("." + file.filename().string() + kSendingExtension);
    if (::rename(file.c_str(), claimed.c_str()) != 0) {
        SendResult gone;
        gone.Reason = "No se pudo enviar: el mensaje ya no está en la bandeja de salida (" + path + ").";
        return gone;
    }
    SendResult result = SmtpSender(settings).send(readWhole(claimed));
    if (result.Sent) {
        std::error_code ec;
        if (moveUnique(claimed, sentFolder(), file.stem().string())) {
            fs::remove(path + kReasonExtension, ec);
            return result;
        }
        // Sent, but it cannot go to the sent folder: it stays, marked, so that nobody sends it again
        // unknowingly.
        ::rename(claimed.c_str(), file.c_str());
        writeReplacing(path + kReasonExtension,
                       "El mensaje se envió, pero no se pudo mover a la carpeta de enviados: " + sentFolder() + "\n");
        return result;
    }
    std::string text = result.Reason + "\n";
    if (!result.Reply.empty()) text += "Respuesta del servidor: " + result.Reply + "\n";
    writeReplacing(path + kReasonExtension, text);
    ::rename(claimed.c_str(), file.c_str());
    return result;
}

OutboxSummary MailOutbox::sendAll(const MailSettings& settings) const {
    OutboxSummary summary;
    for (const std::string& path : pending()) {
        const SendResult r = sendFile(settings, path);
        const std::string name = fs::path(path).filename().string();
        if (r.Sent) {
            ++summary.Sent;
            summary.Lines.push_back("Enviado: " + name);
        } else {
            ++summary.Failed;
            summary.Lines.push_back(name + ": " + r.Reason);
        }
    }
    return summary;
}

}  // namespace office
