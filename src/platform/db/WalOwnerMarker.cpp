#include "platform/db/WalOwnerMarker.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace platform::db {

namespace {

namespace fs = std::filesystem;

// ---- The database file, opened once per process ------------------------------------------------
// Closing any descriptor of a file drops the record locks the process holds on it, SQLite's too:
// a descriptor opened here stays open until the last marker of the file in the process goes
// (after its connections closed), and one already open for the file is used again.

struct OpenFile {
    std::vector<int> descriptors;
    int users = 0;
};

std::mutex& openFilesLock() {
    static std::mutex lock;
    return lock;
}

std::map<std::pair<dev_t, ino_t>, OpenFile>& openFiles() {
    static std::map<std::pair<dev_t, ino_t>, OpenFile> files;
    return files;
}

int acquireFile(const std::string& name, dev_t& device, ino_t& inode) {
    std::lock_guard<std::mutex> guard(openFilesLock());
    struct stat st {};
    if (::stat(name.c_str(), &st) == 0) {
        auto it = openFiles().find({st.st_dev, st.st_ino});
        if (it != openFiles().end() && !it->second.descriptors.empty()) {
            ++it->second.users;
            device = st.st_dev;
            inode = st.st_ino;
            return it->second.descriptors.front();
        }
    }
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0 || ::fstat(fd, &st) != 0) return -1;  // (a descriptor that cannot be looked at is left open)
    OpenFile& file = openFiles()[{st.st_dev, st.st_ino}];
    file.descriptors.push_back(fd);
    ++file.users;
    device = st.st_dev;
    inode = st.st_ino;
    return fd;
}

void releaseFile(dev_t device, ino_t inode) {
    std::lock_guard<std::mutex> guard(openFilesLock());
    auto it = openFiles().find({device, inode});
    if (it == openFiles().end() || --it->second.users > 0) return;
    for (int fd : it->second.descriptors) ::close(fd);
    openFiles().erase(it);
}

// ---- What identifies the file: its contents ----------------------------------------------------

std::uint64_t rotate(std::uint64_t v, int by) { return (v << by) | (v >> (64 - by)); }

std::uint64_t finish(std::uint64_t h) {
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ULL;
    return h ^ (h >> 33);
}

// A 128-bit digest of every byte of the file (not a secret: it tells one file's contents from
// another's), or "" when the file cannot be read.
std::string contentDigest(int fd) {
    constexpr std::uint64_t kPrime1 = 0x9E3779B185EBCA87ULL, kPrime2 = 0xC2B2AE3D27D4EB4FULL;
    std::uint64_t lanes[4] = {kPrime1 + kPrime2, kPrime2, 0, 0 - kPrime1};
    std::vector<unsigned char> buffer(1 << 20);
    std::uint64_t total = 0;
    for (;;) {
        std::size_t filled = 0;
        while (filled < buffer.size()) {
            const ssize_t got =
                ::pread(fd, buffer.data() + filled, buffer.size() - filled, static_cast<off_t>(total + filled));
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) return {};
            if (got == 0) break;
            filled += static_cast<std::size_t>(got);
        }
        if (filled == 0) break;
        const std::size_t padded = (filled + 31) / 32 * 32;
        std::fill(buffer.begin() + static_cast<std::ptrdiff_t>(filled),
                  buffer.begin() + static_cast<std::ptrdiff_t>(padded), 0);
        for (std::size_t at = 0; at < padded; at += 32)
            for (int lane = 0; lane < 4; ++lane) {
                std::uint64_t word;
                std::memcpy(&word, buffer.data() + at + 8 * lane, sizeof word);
                lanes[lane] = rotate(lanes[lane] + word * kPrime2, 31) * kPrime1;
            }
        total += filled;
        if (filled < buffer.size()) break;
    }
    const std::uint64_t first =
        finish(rotate(lanes[0], 1) + rotate(lanes[1], 7) + rotate(lanes[2], 12) + rotate(lanes[3], 18) + total);
    const std::uint64_t second =
        finish(lanes[0] ^ rotate(lanes[1], 29) ^ rotate(lanes[2], 41) ^ (lanes[3] + total) ^ first * kPrime1);
    char text[40];
    std::snprintf(text, sizeof text, "%016llx%016llx", static_cast<unsigned long long>(first),
                  static_cast<unsigned long long>(second));
    return text;
}

// ---- Record locks --------------------------------------------------------------------------------
// Open-file-description locks: not tied to the process, so they order two connections of one
// process too, and a descriptor closed elsewhere in the process leaves them.

// The marker's record: its first bytes.
constexpr off_t kRecordBytes = 4096;

// Slots far past any byte SQLite locks in the database file (and past the marker's record): a
// read lock in one of them, held while a process writes the file, stands for a name (on the
// database file) or for a file (on the marker).
constexpr off_t kSlots = off_t{1} << 62;
constexpr off_t kSlotCount = off_t{1} << 16;

std::uint64_t keyOf(const std::string& text) {
    std::uint64_t h = 0xcbf29ce484222325ULL;
    for (unsigned char c : text) h = (h ^ c) * 0x100000001b3ULL;
    return h;
}

off_t slotOf(std::uint64_t key) { return kSlots + static_cast<off_t>(finish(key) % kSlotCount); }

bool lockedBy(int fd, off_t start, off_t length) {
    if (fd < 0 || length <= 0) return false;
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    probe.l_start = start;
    probe.l_len = length;
    return ::fcntl(fd, F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
}

// Another open of the file holds a slot other than `mine`.
bool otherSlotHeld(int fd, off_t mine) {
    return lockedBy(fd, kSlots, mine - kSlots) || lockedBy(fd, mine + 1, kSlots + kSlotCount - mine - 1);
}

void holdSlot(int fd, off_t slot) {
    struct flock lock {};
    lock.l_type = F_RDLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = slot;
    lock.l_len = 1;
    (void)::fcntl(fd, F_OFD_SETLK, &lock);
}

// The name the file is opened by, its folders' links followed as SQLite follows them.
std::string canonicalName(const std::string& file) {
    std::error_code ec;
    const fs::path name = fs::weakly_canonical(fs::absolute(file, ec), ec);
    return ec ? file : name.string();
}

std::uint64_t fileKey(dev_t device, ino_t inode) {
    return keyOf(std::to_string(static_cast<unsigned long long>(device)) + ":" +
                 std::to_string(static_cast<unsigned long long>(inode)));
}

// "el proceso 1234 (suite)" for each other process of this user that has the file open.
std::string processesWith(dev_t device, ino_t inode) {
    std::string named;
    std::error_code ec;
    for (const fs::directory_entry& process : fs::directory_iterator("/proc", ec)) {
        const std::string pid = process.path().filename().string();
        if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos ||
            pid == std::to_string(::getpid()))
            continue;
        std::error_code fdError;
        for (const fs::directory_entry& descriptor : fs::directory_iterator(process.path() / "fd", fdError)) {
            struct stat st {};
            if (::stat(descriptor.path().c_str(), &st) != 0 || st.st_dev != device || st.st_ino != inode) continue;
            std::string command;
            std::getline(std::ifstream(process.path() / "comm") >> std::ws, command);
            named +=
                (named.empty() ? "" : ", ") + ("el proceso " + pid) + (command.empty() ? "" : " (" + command + ")");
            break;
        }
    }
    return named.empty() ? "otro programa" : named;
}

// A record lock of the marker's bytes (open-file-description lock: not tied to the process, so it
// orders two connections of one process too) while it is read or written.
void lockRecords(int fd, short type) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_len = kRecordBytes;
    while (::fcntl(fd, F_OFD_SETLKW, &lock) != 0 && errno == EINTR) {
    }
}

// What the marker holds while its writer changes the file: the file's identity means nothing
// then, and a log left by a writer killed meanwhile is the only way back to a whole file.
constexpr char kChanging[] = "changing\n";

constexpr int kCheckpointPages = 1000;

int afterCommit(void* marker, sqlite3* db, const char* schema, int pages) {
    auto& owner = *static_cast<WalOwnerMarker*>(marker);
    if (pages >= kCheckpointPages || owner.firstCommitOfLog()) {
        owner.beginChange();
        sqlite3_wal_checkpoint_v2(db, schema, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        owner.endChange();
    }
    return SQLITE_OK;
}

}  // namespace

std::string WalOwnerMarker::nameOf(const std::string& database) { return database + "-wal-owner"; }

WalOwnerMarker::WalOwnerMarker(const std::string& database) : database_(database) {
    file_ = acquireFile(database_, device_, inode_);
    openMarker();
}

void WalOwnerMarker::openMarker() {
    const std::string name = nameOf(database_);
    struct stat st {};
    const mode_t mode = ::stat(database_.c_str(), &st) == 0 ? (st.st_mode & 0666) : 0644;
    fd_ = ::open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, mode);
    writable_ = fd_ >= 0;
    if (fd_ < 0) fd_ = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
}

// Whether the marker held is still the one under its name: the last process to leave removes it.
bool WalOwnerMarker::stillNamed() const {
    struct stat held {
    }, named{};
    return ::fstat(fd_, &held) == 0 && ::stat(nameOf(database_).c_str(), &named) == 0 && held.st_ino == named.st_ino &&
           held.st_dev == named.st_dev;
}

WalOwnerMarker::~WalOwnerMarker() {
    if (fd_ < 0) {
        if (file_ >= 0) releaseFile(device_, inode_);
        return;
    }
    // The last one out (the connection closed by now, its log folded in and removed) leaves no marker.
    struct stat st {};
    if (writable_ && ::flock(fd_, LOCK_EX | LOCK_NB) == 0 && stillNamed() &&
        ::lstat((database_ + "-wal").c_str(), &st) != 0 && errno == ENOENT)
        ::unlink(nameOf(database_).c_str());
    else if (changing_)
        endChange();
    ::close(fd_);
    if (file_ >= 0) releaseFile(device_, inode_);
}

bool WalOwnerMarker::hold(int how) {
    for (;;) {
        if (fd_ < 0) return false;
        int rc;
        while ((rc = ::flock(fd_, how)) != 0 && errno == EINTR) {
        }
        if (rc != 0) return false;
        if (stillNamed()) return true;
        ::close(fd_);  // removed by the last one out meanwhile: the marker is made anew
        openMarker();
    }
}

bool WalOwnerMarker::holdAlone() { return hold(LOCK_EX | LOCK_NB); }

void WalOwnerMarker::holdShared() { hold(LOCK_SH); }

// "v2 DEVICE INODE SIZE DIGEST": the file as this process has it open ("" when it cannot be read).
std::string WalOwnerMarker::identity() const {
    struct stat st {};
    if (file_ < 0 || ::fstat(file_, &st) != 0) return {};
    const std::string digest = contentDigest(file_);
    if (digest.empty()) return {};
    return "v2 " + std::to_string(static_cast<unsigned long long>(st.st_dev)) + " " +
           std::to_string(static_cast<unsigned long long>(st.st_ino)) + " " +
           std::to_string(static_cast<unsigned long long>(st.st_size)) + " " + digest + "\n";
}

// The record as the marker holds it, "" for none (or one an earlier version of the program wrote,
// with times counted in it, which tells nothing).
std::string WalOwnerMarker::recorded() const {
    if (fd_ < 0) return {};
    char text[160] = {};
    lockRecords(fd_, F_RDLCK);
    const ssize_t got = ::pread(fd_, text, sizeof text - 1, 0);
    lockRecords(fd_, F_UNLCK);
    unsigned long long device = 0, inode = 0, size = 0;
    char digest[40] = {};
    if (got <= 0 || std::sscanf(text, "v2 %llu %llu %llu %39s", &device, &inode, &size, digest) != 4) return {};
    return text;
}

namespace {

// What a record says of the contents: the size and the digest (the device and inode do not count:
// a file restored by a tool that writes a new one is the same file).
std::string contentsOf(const std::string& record) {
    unsigned long long device = 0, inode = 0, size = 0;
    char digest[40] = {};
    if (std::sscanf(record.c_str(), "v2 %llu %llu %llu %39s", &device, &inode, &size, digest) != 4) return {};
    return std::to_string(size) + " " + digest;
}

}  // namespace

WalOwnerMarker::Match WalOwnerMarker::compare() const {
    const std::string before = contentsOf(recorded());
    if (before.empty()) return Match::NothingRecorded;
    const std::string now = contentsOf(identity());
    if (now.empty()) return Match::NothingRecorded;
    return now == before ? Match::Same : Match::Replaced;
}

bool WalOwnerMarker::recordedUnder(const WalOwnerMarker& former) const {
    const std::string record = former.recorded();
    unsigned long long device = 0, inode = 0;
    if (record.empty() || file_ < 0 || std::sscanf(record.c_str(), "v2 %llu %llu", &device, &inode) != 2 ||
        device != static_cast<unsigned long long>(device_) || inode != static_cast<unsigned long long>(inode_))
        return false;  // another file: its contents need not be read
    return record == identity();
}

std::string WalOwnerMarker::openUnderAnotherName() const {
    if (file_ < 0 || !otherSlotHeld(file_, slotOf(keyOf(canonicalName(database_))))) return {};
    return "La base de datos " + database_ + " la tiene abierta " + processesWith(device_, inode_) +
           " con otro nombre: el archivo se renombró o se movió mientras estaba abierto. No se abrirá, para no "
           "llevar dos registros de cambios sobre el mismo archivo: cierre ese programa (lo que guardó queda en "
           "el archivo) y vuelva a abrirla.";
}

std::string WalOwnerMarker::nameHeldOnAnotherFile() const {
    if (fd_ < 0 || file_ < 0 || !otherSlotHeld(fd_, slotOf(fileKey(device_, inode_)))) return {};
    struct stat marker {};
    const std::string who = ::fstat(fd_, &marker) == 0 ? processesWith(marker.st_dev, marker.st_ino) : "otro programa";
    return "Con el nombre " + database_ + " tiene abierta otra base de datos " + who + ": " + database_ +
           " se reemplazó o se intercambió por otro archivo mientras estaba abierta. No se abrirá, para no aplicar "
           "a este archivo el registro de cambios de aquella (" +
           database_ + "-wal): cierre ese programa y vuelva a abrirla.";
}

void WalOwnerMarker::letGoOfNames(const std::string& database) {
    std::lock_guard<std::mutex> guard(openFilesLock());
    struct stat st {};
    if (::stat(database.c_str(), &st) != 0) return;
    const auto it = openFiles().find({st.st_dev, st.st_ino});
    if (it == openFiles().end()) return;
    for (int fd : it->second.descriptors) {
        struct flock lock {};
        lock.l_type = F_UNLCK;
        lock.l_whence = SEEK_SET;
        lock.l_start = kSlots;
        lock.l_len = kSlotCount;
        (void)::fcntl(fd, F_OFD_SETLK, &lock);
    }
}

void WalOwnerMarker::holdNameAndFile() {
    if (file_ >= 0) holdSlot(file_, slotOf(keyOf(canonicalName(database_))));
    if (fd_ >= 0 && file_ >= 0) holdSlot(fd_, slotOf(fileKey(device_, inode_)));
}

void WalOwnerMarker::write(const std::string& text) {
    if (::pwrite(fd_, text.data(), text.size(), 0) == static_cast<ssize_t>(text.size()))
        (void)::ftruncate(fd_, static_cast<off_t>(text.size()));
}

void WalOwnerMarker::record() {
    if (!writable_ || changing_) return;
    beginChange();
    endChange();
}

void WalOwnerMarker::beginChange() {
    if (!writable_ || changing_) return;
    // Held until endChange: another writer's record waits, so that the later view is the one left.
    lockRecords(fd_, F_WRLCK);
    changing_ = true;
    write(kChanging);
}

void WalOwnerMarker::endChange() {
    if (!changing_) return;
    if (const std::string now = identity(); !now.empty()) write(now);
    changing_ = false;
    lockRecords(fd_, F_UNLCK);
}

void WalOwnerMarker::watch(sqlite3* db, bool logWasEmpty) {
    foldFirstCommit_ = logWasEmpty;
    sqlite3_wal_hook(db, afterCommit, this);
}

bool WalOwnerMarker::firstCommitOfLog() { return std::exchange(foldFirstCommit_, false); }

}  // namespace platform::db
