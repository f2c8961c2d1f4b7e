#include "platform/db/WalOwnerMarker.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <optional>

namespace platform::db {

namespace {

// What identifies the file: a copy laid over it changes its change time, a moved one its inode.
struct Identity {
    unsigned long long device = 0, inode = 0, size = 0, seconds = 0, nanoseconds = 0;
    bool operator==(const Identity&) const = default;
};

std::optional<Identity> identityOf(const std::string& file) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) return std::nullopt;
    return Identity{static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino),
                    static_cast<unsigned long long>(st.st_size), static_cast<unsigned long long>(st.st_ctim.tv_sec),
                    static_cast<unsigned long long>(st.st_ctim.tv_nsec)};
}

// A record lock of the marker's bytes (open-file-description lock: not tied to the process, so it
// orders two connections of one process too) while it is read or written.
void lockRecords(int fd, short type) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    while (::fcntl(fd, F_OFD_SETLKW, &lock) != 0 && errno == EINTR) {
    }
}

// What the marker holds while its writer changes the file: the file's identity means nothing
// then, and a log left by a writer killed meanwhile is the only way back to a whole file.
constexpr char kChanging[] = "changing\n";

constexpr int kCheckpointPages = 1000;

int afterCommit(void* marker, sqlite3* db, const char* schema, int pages) {
    if (pages >= kCheckpointPages) {
        auto& owner = *static_cast<WalOwnerMarker*>(marker);
        owner.beginChange();
        sqlite3_wal_checkpoint_v2(db, schema, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        owner.endChange();
    }
    return SQLITE_OK;
}

}  // namespace

std::string WalOwnerMarker::nameOf(const std::string& database) { return database + "-wal-owner"; }

WalOwnerMarker::WalOwnerMarker(const std::string& database) : database_(database) { openMarker(); }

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
    if (fd_ < 0) return;
    // The last one out (the connection closed by now, its log folded in and removed) leaves no marker.
    struct stat st {};
    if (writable_ && ::flock(fd_, LOCK_EX | LOCK_NB) == 0 && stillNamed() &&
        ::lstat((database_ + "-wal").c_str(), &st) != 0 && errno == ENOENT)
        ::unlink(nameOf(database_).c_str());
    else if (changing_)
        endChange();
    ::close(fd_);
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

WalOwnerMarker::Match WalOwnerMarker::compare() const {
    if (fd_ < 0) return Match::NothingRecorded;
    char text[160] = {};
    lockRecords(fd_, F_RDLCK);
    const ssize_t got = ::pread(fd_, text, sizeof text - 1, 0);
    lockRecords(fd_, F_UNLCK);
    Identity recorded;
    if (got <= 0 || std::sscanf(text, "%llu %llu %llu %llu %llu", &recorded.device, &recorded.inode, &recorded.size,
                                &recorded.seconds, &recorded.nanoseconds) != 5)
        return Match::NothingRecorded;
    const std::optional<Identity> now = identityOf(database_);
    return now && *now == recorded ? Match::Same : Match::Replaced;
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
    if (const std::optional<Identity> now = identityOf(database_)) {
        char text[160];
        const int length = std::snprintf(text, sizeof text, "%llu %llu %llu %llu %llu\n", now->device, now->inode,
                                         now->size, now->seconds, now->nanoseconds);
        if (length > 0) write(std::string(text, static_cast<std::size_t>(length)));
    }
    changing_ = false;
    lockRecords(fd_, F_UNLCK);
}

void WalOwnerMarker::watch(sqlite3* db) { sqlite3_wal_hook(db, afterCommit, this); }

}  // namespace platform::db
