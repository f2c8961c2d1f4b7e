#include "platform/office/MailOutbox.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/office/MailMessage.h"
#include "runtime/Error.h"

namespace office {

namespace fs = std::filesystem;

namespace {

constexpr const char* kReasonExtension = ".reason";
constexpr const char* kSendingExtension = ".sending";
constexpr const char* kSentMarkExtension = ".sent";
constexpr const char* kOutboxLockName = ".outbox.lock";

// An exclusive lock on an open file, held while the object lives; the system drops it when the
// process dies, which is how a later run knows the holder is gone.
class HeldLock {
public:
    // Opens `path` (creating it when asked) and tries to lock it without waiting.
    HeldLock(const fs::path& path, bool create) {
        fd_ = ::open(path.c_str(), (create ? O_RDWR | O_CREAT : O_RDONLY) | O_CLOEXEC | O_NOFOLLOW, 0600);
        opened_ = fd_ >= 0;
        if (fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~HeldLock() {
        if (fd_ >= 0) ::close(fd_);
    }
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;

    bool held() const noexcept { return fd_ >= 0; }
    // False when the file could not even be opened (as opposed to locked by another).
    bool opened() const noexcept { return opened_; }
    // True when `path` is still the file locked (not another one put under its name since).
    bool isFile(const fs::path& path) const {
        struct stat mine {
        }, named{};
        return fd_ >= 0 && ::fstat(fd_, &mine) == 0 && ::stat(path.c_str(), &named) == 0 &&
               mine.st_dev == named.st_dev && mine.st_ino == named.st_ino;
    }

private:
    int fd_ = -1;
    bool opened_ = false;
};

fs::path sendingName(const fs::path& file) {
    return file.parent_path() / ("." + file.filename().string() + kSendingExtension);
}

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

std::string summaryText(const OutboxSummary& summary) {
    std::string text = std::to_string(summary.Sent) + " enviados, " + std::to_string(summary.Failed) + " pendientes.";
    if (summary.Unfiled > 0)
        text += " " + std::to_string(summary.Unfiled) +
                " ya enviados siguen en la bandeja: no se pudieron mover a la carpeta de enviados.";
    return text;
}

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

OutboxSendResult MailOutbox::sendFile(const MailSettings& settings, const std::string& path) const {
    const fs::path file(path);
    const fs::path claimed = sendingName(file);
    OutboxSendResult result;
    // The lock is taken on the message before it is renamed, so that nobody ever sees it hidden
    // and unlocked while its sender lives.
    const HeldLock lock(file, false);
    if (!lock.held() || !lock.isFile(file) || ::rename(file.c_str(), claimed.c_str()) != 0) {
        result.Taken = true;
        result.Reason =
            "No se pudo enviar: el mensaje ya no está en la bandeja de salida o lo está enviando otro "
            "proceso (" +
            path + ").";
        return result;
    }
    const std::string mark = path + kSentMarkExtension;
    std::error_code ec;
    result.AlreadySent = fs::exists(mark, ec);
    result.Sent = result.AlreadySent;
    if (!result.AlreadySent) {
        static_cast<SendResult&>(result) = SmtpSender(settings).send(readWhole(claimed));
        if (!result.Sent) {
            std::string text = result.Reason + "\n";
            if (!result.Reply.empty()) text += "Respuesta del servidor: " + result.Reply + "\n";
            writeReplacing(path + kReasonExtension, text);
            ::rename(claimed.c_str(), file.c_str());
            return result;
        }
        // Recorded before the move: should the move fail, or the process die before it, the
        // message is not sent a second time.
        writeReplacing(mark, "El servidor tomó el mensaje.\n");
    }
    if (moveUnique(claimed, sentFolder(), file.stem().string())) {
        fs::remove(path + kReasonExtension, ec);
        fs::remove(mark, ec);
        return result;
    }
    ::rename(claimed.c_str(), file.c_str());
    result.Unfiled = true;
    writeReplacing(path + kReasonExtension,
                   "El mensaje se envió, pero no se pudo mover a la carpeta de enviados: " + sentFolder() + "\n");
    return result;
}

OutboxSummary MailOutbox::sendAll(const MailSettings& settings) const {
    OutboxSummary summary;
    std::error_code ec;
    if (!fs::is_directory(folder_, ec)) return summary;
    const HeldLock outboxLock(fs::path(folder_) / kOutboxLockName, true);
    if (!outboxLock.opened())
        rt::raise(rt::err::PathFileAccess,
                  "No se pudo usar la bandeja de salida " + folder_ + ". Revise los permisos de la carpeta.");
    if (!outboxLock.held()) {
        summary.Busy = true;
        return summary;
    }
    // A hidden message whose lock nobody holds lost its sender: it waits again under its name.
    for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        const std::string suffix = std::string(".eml") + kSendingExtension;
        if (name.size() <= 1 + suffix.size() || name.front() != '.' || !name.ends_with(suffix)) continue;
        const HeldLock orphan(it->path(), false);
        if (!orphan.held() || !orphan.isFile(it->path())) continue;
        const fs::path waiting =
            it->path().parent_path() / name.substr(1, name.size() - 1 - std::strlen(kSendingExtension));
        std::error_code exists;
        if (!fs::exists(waiting, exists)) ::rename(it->path().c_str(), waiting.c_str());
    }
    for (const std::string& path : pending()) {
        const OutboxSendResult r = sendFile(settings, path);
        const std::string name = fs::path(path).filename().string();
        if (r.Taken) continue;  // another sender's: neither sent nor failed here
        if (r.Sent && !r.AlreadySent) {
            ++summary.Sent;
            summary.Lines.push_back("Enviado: " + name);
        } else if (!r.Sent && !r.AlreadySent) {
            ++summary.Failed;
            summary.Lines.push_back(name + ": " + r.Reason);
        } else if (!r.Unfiled) {
            summary.Lines.push_back(name + ": ya se había enviado; se movió a la carpeta de enviados.");
        }
        if (r.Unfiled) {
            ++summary.Unfiled;
            summary.Lines.push_back(name + ": se envió, pero no se pudo mover a la carpeta de enviados (" +
                                    sentFolder() + "); no se volverá a enviar.");
        }
    }
    return summary;
}

}  // namespace office
