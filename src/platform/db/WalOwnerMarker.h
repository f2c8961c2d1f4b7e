// The small file beside a database file F ("F-wal-owner") in which the processes that write F
// record which file F's write-ahead log (F-wal) was written for: F's size and a digest of its first
// bytes after their last change to it (with its device and inode, to tell the user), read in
// constant time whatever F's size. Every change this program makes to F writes a new identity into
// F's header first (its user version), so that those bytes tell F from any earlier copy of it. A
// log found beside a file whose identity differs was written for another file (F was restored or
// replaced since); replayed, its pages would overwrite the file. Permissions, owner and times are
// not looked at: a chmod, chown or touch, or the file restored together with its own log, keeps it.
// A process that writes F holds the marker shared (flock) while it has F open, so that holding it
// alone tells that nobody is writing F through this program. The last to close F removes it.
// While it writes F a process also holds two record locks: on F itself, one that stands for the
// name it opened F by, and on the marker, one that stands for the file it opened; so a file
// renamed, moved or swapped under a live writer is told apart from the one under the name now.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>

struct sqlite3;

namespace platform::db {

class WalOwnerMarker {
public:
    // The marker's name for a database file.
    static std::string nameOf(const std::string& database);

    // Opens the marker of `database`, creating it with the database's permissions, and the
    // database file itself (kept open while the marker lives). Without permission to write it the
    // marker only tells (nothing is recorded and nothing held).
    explicit WalOwnerMarker(const std::string& database);
    ~WalOwnerMarker();
    WalOwnerMarker(const WalOwnerMarker&) = delete;
    WalOwnerMarker& operator=(const WalOwnerMarker&) = delete;

    // Holds the marker alone if no other process (or connection) holds it: false when one does.
    bool holdAlone();
    // Holds it shared, waiting while another holds it alone.
    void holdShared();

    enum class Match { NothingRecorded, Same, Replaced };
    // Whether the database file is still the one the marker records (its size and first bytes).
    // While a writer is changing the file (or was killed doing so) nothing is recorded: its log must
    // then be replayed.
    Match compare() const;
    // Whether `former`, the marker of another name, records this very file as it is now (the same
    // device, inode, size and first bytes): its log was written for this file under that name.
    bool recordedUnder(const WalOwnerMarker& former) const;
    // Records the database file as it is now.
    void record();
    // Around a change of the file by this process (a checkpoint, the one SQLite makes when the
    // last connection closes): the marker says the file is changing, then records it as it is.
    void beginChange();
    void endChange();
    // Installs on `db` the write-ahead log's automatic checkpoint (after 1000 pages, as SQLite's
    // own) inside beginChange/endChange, each one after a commit of a new identity into the file's
    // header: the marker follows every change this connection makes to the file. When the log was
    // empty as the connection opened, its first commit is folded into the file at once too: the
    // file the log goes on from then differs from any copy of it taken before (a backup copied over
    // it later is told apart from the file itself, even one taken as a plain copy while it was
    // closed). The marker must outlive the connection; beginChange
    // before the connection closes covers the checkpoint of its close, which the marker's
    // destruction ends.
    void watch(sqlite3* db, bool logWasEmpty);
    // For the checkpoint after a commit: true once, for the first commit of a log found empty.
    bool firstCommitOfLog();

    // Another live process has the file under this name open by another name (it was renamed or
    // moved while open): the Spanish refusal naming that process, "" when none has.
    std::string openUnderAnotherName() const;
    // Live writers hold this name on another file (the file was replaced or swapped under them):
    // the Spanish refusal naming them, "" when none do.
    std::string nameHeldOnAnotherFile() const;
    // From here until the marker goes: this process writes the file under this name.
    void holdNameAndFile();
    // The names this process holds `database` under are let go: the file is about to be renamed
    // into place by this process, whose connections under the old name write nothing more.
    static void letGoOfNames(const std::string& database);

    // Bytes read from database files to tell their identity, by every marker of the process.
    static std::uint64_t bytesRead();

private:
    static int afterCommit(void* marker, sqlite3* db, const char* schema, int pages);
    void openMarker();
    bool stillNamed() const;
    bool hold(int how);
    void write(const std::string& text);
    std::string identity(bool wholeFile = false) const;
    std::string recorded() const;

    std::string database_;
    int fd_ = -1;
    int file_ = -1;  // the database file as opened (shared by the process's markers of one file)
    dev_t device_ = 0;
    ino_t inode_ = 0;
    bool writable_ = false;
    bool changing_ = false;  // between beginChange and endChange, the record lock held
    bool foldFirstCommit_ = false;
    bool renewing_ = false;    // while the identity's own commit is made
    bool renewalDue_ = false;  // the last fold could not write a new identity
};

}  // namespace platform::db
