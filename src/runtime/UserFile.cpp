/*
 * Reads a file chosen by the user into one string, under a size cap, and words its refusals in
 * Spanish. readUserFile opens first and then judges the open descriptor: its kind, its size, and
 * the running total while reading. It relies on raise not returning; OpenFile closes the
 * descriptor when an error leaves the function as well as on a normal return.
 */
#include "runtime/UserFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "runtime/Error.h"

namespace rt {

namespace {

// Owns one descriptor and closes it on destruction. Copying is deleted because two owners would
// close the same number twice; a negative fd means nothing was opened and is left alone.
class OpenFile {
public:
    explicit OpenFile(int fd) : fd_(fd) {}
    ~OpenFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    int fd() const noexcept { return fd_; }

private:
    int fd_;
};

std::string megabytes(std::size_t bytes) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(bytes) / static_cast<double>(kMegabyte));
    std::string out = text;
    // 1572864 bytes give "1.5 MB"; 52428800 give "50.0", whose ".0" is cut to leave "50 MB".
    if (out.ends_with(".0")) out.resize(out.size() - 2);
    return out + " MB";
}

}  // namespace

std::string shownPath(std::string_view path) {
    std::string out;
    for (const char c : path) {
        switch (c) {
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                // The cast stops bytes from 0x80 up, which accented UTF-8 letters are made of,
                // from comparing as negative where char is signed and turning into '?'.
                if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
                    out += '?';
                else
                    out += c;
        }
    }
    return out;
}

std::string readUserFile(const std::string& path, std::size_t maxBytes, std::string_view kind) {
    const std::string what = kind.empty() ? std::string("el archivo") : "el archivo " + std::string(kind);
    const std::string named = "'" + shownPath(path) + "'";
    // Non-blocking, so that opening a FIFO nobody writes to returns at once; the type is then
    // checked on what was opened, not on the name.
    const OpenFile file(path.empty() ? -1 : ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.fd() < 0) {
        // The empty path is tested first because open was not called for it, so errno says nothing
        // about it. ENOTDIR means that a part of the path used as a folder is not one.
        if (path.empty() || errno == ENOENT || errno == ENOTDIR)
            raise(kUserFileNotFound, "No se encontró " + what + " " + named + ".");
        raise(err::PathFileAccess, "No se pudo abrir " + what + " " + named + ". Revise sus permisos.");
    }
    struct stat st {};
    if (::fstat(file.fd(), &st) != 0) raise(err::PathFileAccess, "No se pudo leer " + what + " " + named + ".");
    if (S_ISDIR(st.st_mode)) raise(err::PathFileAccess, "No se leyó " + what + " " + named + ": es una carpeta.");
    if (!S_ISREG(st.st_mode))
        raise(err::PathFileAccess, "No se leyó " + what + " " + named +
                                       ": no es un archivo común (es una tubería, un dispositivo o un socket).");
    const auto tooLarge = [&](std::size_t size) {
        raise(err::PathFileAccess, "No se leyó " + what + " " + named + ": mide " + megabytes(size) +
                                       " y el máximo permitido es " + megabytes(maxBytes) + ".");
    };
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) tooLarge(static_cast<std::size_t>(st.st_size));
    const int flags = ::fcntl(file.fd(), F_GETFL);
    if (flags >= 0) ::fcntl(file.fd(), F_SETFL, flags & ~O_NONBLOCK);
    std::string content;
    // The size has passed the cap by now, so this asks for at most maxBytes.
    content.reserve(static_cast<std::size_t>(st.st_size));
    char block[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(file.fd(), block, sizeof block);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) raise(err::PathFileAccess, "No se pudo leer " + what + " " + named + ".");
        if (n == 0) break;
        // Checked before appending, so content never exceeds maxBytes; a file of exactly maxBytes
        // is accepted.
        if (content.size() + static_cast<std::size_t>(n) > maxBytes)
            tooLarge(content.size() + static_cast<std::size_t>(n));
        content.append(block, static_cast<std::size_t>(n));
    }
    return content;
}

}  // namespace rt
