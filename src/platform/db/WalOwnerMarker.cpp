#include "platform/db/WalOwnerMarker.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <random>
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

// ---- What identifies the file ------------------------------------------------------------------
// Its size and its first bytes: the header, with the identity the program writes into it before it
// folds a log into the file (see renewIdentity), and the schema's first page. A file as big as a
// few hundred megabytes is told apart by these alone, read in constant time.

// The largest page SQLite makes: the whole first page at any page size.
constexpr std::size_t kIdentityBytes = 64 * 1024;

std::atomic<std::uint64_t> bytesReadForIdentity{0};

std::uint64_t rotate(std::uint64_t v, int by) { return (v << by) | (v >> (64 - by)); }

std::uint64_t finish(std::uint64_t h) {
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ULL;
    return h ^ (h >> 33);
}

// A 128-bit digest of the file's first `limit` bytes (not a secret: it tells one file's contents
// from another's), or "" when the file cannot be read.
std::string contentDigest(int fd, std::uint64_t limit) {
    constexpr std::uint64_t kPrime1 = 0x9E3779B185EBCA87ULL, kPrime2 = 0xC2B2AE3D27D4EB4FULL;
    std::uint64_t lanes[4] = {kPrime1 + kPrime2, kPrime2, 0, 0 - kPrime1};
    std::vector<unsigned char> buffer((static_cast<std::size_t>(std::min<std::uint64_t>(limit, 1 << 20)) + 31) / 32 *
                                      32);
    std::uint64_t total = 0;
    while (total < limit) {
        const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), limit - total));
        std::size_t filled = 0;
        while (filled < wanted) {
            const ssize_t got =
                ::pread(fd, buffer.data() + filled, wanted - filled, static_cast<off_t>(total + filled));
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) return {};
            if (got == 0) break;
            filled += static_cast<std::size_t>(got);
        }
        bytesReadForIdentity += filled;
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
        if (filled < wanted) break;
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

// A new identity in the file's header, in its user version (a field SQLite leaves to applications,
// which the program uses for nothing else): committed just before the log is folded into the
// file, so that the file differs from then on, in the bytes its identity is read from, from every
// copy of it taken before. Without waiting for another writer, whose transaction would hold back
// this one's save: false when it could not be written now (the file busy, or moved).
bool renewIdentity(sqlite3* db) {
    sqlite3_stmt* stmt = nullptr;
    int wait = 0;
    if (sqlite3_prepare_v2(db, "PRAGMA busy_timeout", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
        wait = sqlite3_column_int(stmt, 0);
    sqlite3_finalize(stmt);
    sqlite3_busy_timeout(db, 0);
    std::random_device random;
    const std::uint32_t value = (random() & 0x7fffffffU) | 1U;
    const bool written = sqlite3_exec(db, ("PRAGMA main.user_version = " + std::to_string(value)).c_str(), nullptr,
                                      nullptr, nullptr) == SQLITE_OK;
    sqlite3_busy_timeout(db, wait);
    return written;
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

// "v3 DEVICE INODE SIZE DIGEST": the file as this process has it open, its digest of the first
// bytes ("" when it cannot be read). With `wholeFile`, the "v2" record an earlier version of the
// program wrote, whose digest is of every byte.
std::string WalOwnerMarker::identity(bool wholeFile) const {
    struct stat st {};
    if (file_ < 0 || ::fstat(file_, &st) != 0) return {};
    const std::string digest = contentDigest(file_, wholeFile ? UINT64_MAX : kIdentityBytes);
    if (digest.empty()) return {};
    return std::string(wholeFile ? "v2 " : "v3 ") + std::to_string(static_cast<unsigned long long>(st.st_dev)) + " " +
           std::to_string(static_cast<unsigned long long>(st.st_ino)) + " " +
           std::to_string(static_cast<unsigned long long>(st.st_size)) + " " + digest + "\n";
}

namespace {

struct Record {
    char version = 0;  // '3', or '2' for an earlier version's, or 0 for none
    unsigned long long device = 0, inode = 0, size = 0;
    std::string digest;
};

Record parse(const std::string& text) {
    Record r;
    char version = 0;
    char digest[40] = {};
    if (std::sscanf(text.c_str(), "v%c %llu %llu %llu %39s", &version, &r.device, &r.inode, &r.size, digest) != 5 ||
        (version != '2' && version != '3'))
        return {};
    r.version = version;
    r.digest = digest;
    return r;
}

}  // namespace

// The record as the marker holds it, "" for none (or one of an earlier version of the program,
// with times counted in it, which tells nothing).
std::string WalOwnerMarker::recorded() const {
    if (fd_ < 0) return {};
    char text[160] = {};
    lockRecords(fd_, F_RDLCK);
    const ssize_t got = ::pread(fd_, text, sizeof text - 1, 0);
    lockRecords(fd_, F_UNLCK);
    if (got <= 0 || parse(text).version == 0) return {};
    return text;
}

// A record written by the earlier version, whose digest is of every byte (a writer of it killed
// before this version first opened the file), is checked as that version checked it, reading the
// whole file once: taken as nothing recorded, the log of a file restored since would be replayed
// onto the restore; taken as another file, the saves of the file's own log would be set aside.
// The next record is this version's.
WalOwnerMarker::Match WalOwnerMarker::compare() const {
    const Record before = parse(recorded());
    if (before.version == 0) return Match::NothingRecorded;
    const Record now = parse(identity(before.version == '2'));
    if (now.version == 0) return Match::NothingRecorded;
    // The device and inode do not count: a file restored by a tool that writes a new one is the same file.
    return now.size == before.size && now.digest == before.digest ? Match::Same : Match::Replaced;
}

bool WalOwnerMarker::recordedUnder(const WalOwnerMarker& former) const {
    const std::string record = former.recorded();
    const Record r = parse(record);
    if (r.version == 0 || file_ < 0 || r.device != static_cast<unsigned long long>(device_) ||
        r.inode != static_cast<unsigned long long>(inode_))
        return false;  // another file: its contents need not be read
    return record == identity(r.version == '2');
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

int WalOwnerMarker::afterCommit(void* marker, sqlite3* db, const char* schema, int pages) {
    auto& owner = *static_cast<WalOwnerMarker*>(marker);
    if (owner.renewing_) return SQLITE_OK;  // the identity's own commit
    const bool renew = std::strcmp(schema, "main") == 0;
    if (pages >= kCheckpointPages || owner.firstCommitOfLog() || (renew && owner.renewalDue_)) {
        // Another writer in the way: the identity is written after this connection's next commit.
        if (renew) {
            owner.renewing_ = true;
            owner.renewalDue_ = !renewIdentity(db);
            owner.renewing_ = false;
        }
        owner.beginChange();
        sqlite3_wal_checkpoint_v2(db, schema, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        owner.endChange();
    }
    return SQLITE_OK;
}

void WalOwnerMarker::watch(sqlite3* db, bool logWasEmpty) {
    foldFirstCommit_ = logWasEmpty;
    sqlite3_wal_hook(db, afterCommit, this);
}

std::uint64_t WalOwnerMarker::bytesRead() { return bytesReadForIdentity; }

bool WalOwnerMarker::firstCommitOfLog() { return std::exchange(foldFirstCommit_, false); }

}  // namespace platform::db
