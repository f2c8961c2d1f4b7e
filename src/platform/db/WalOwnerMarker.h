// The small file beside a database file F ("F-wal-owner") in which the processes that write F
// record F as its write-ahead log (F-wal) knows it: device, inode, size and change time after
// their last change to F. A WAL found beside a file that no longer matches was written for
// another file (F was restored or replaced since); replayed, its pages would overwrite the file.
// A process that writes F holds the marker shared (flock) while it has F open, so that holding it
// alone tells that nobody is writing F through this program. The last to close F removes it.
#pragma once

#include <string>

struct sqlite3;

namespace platform::db {

class WalOwnerMarker {
public:
    // The marker's name for a database file.
    static std::string nameOf(const std::string& database);

    // Opens the marker of `database`, creating it with the database's permissions. Without
    // permission to write it the marker only tells (nothing is recorded and nothing held).
    explicit WalOwnerMarker(const std::string& database);
    ~WalOwnerMarker();
    WalOwnerMarker(const WalOwnerMarker&) = delete;
    WalOwnerMarker& operator=(const WalOwnerMarker&) = delete;

    // Holds the marker alone if no other process (or connection) holds it: false when one does.
    bool holdAlone();
    // Holds it shared, waiting while another holds it alone.
    void holdShared();

    enum class Match { NothingRecorded, Same, Replaced };
    // Whether the database file is still the one the marker records. While a writer is changing
    // the file (or was killed doing so) nothing is recorded: its log must then be replayed.
    Match compare() const;
    // Records the database file as it is now.
    void record();
    // Around a change of the file by this process (a checkpoint, the one SQLite makes when the
    // last connection closes): the marker says the file is changing, then records it as it is.
    void beginChange();
    void endChange();
    // Installs on `db` the write-ahead log's automatic checkpoint (after 1000 pages, as SQLite's
    // own) inside beginChange/endChange: the marker follows every change this connection makes to
    // the file. The marker must outlive the connection; beginChange before the connection closes
    // covers the checkpoint of its close, which the marker's destruction ends.
    void watch(sqlite3* db);

private:
    void openMarker();
    bool stillNamed() const;
    bool hold(int how);
    void write(const std::string& text);

    std::string database_;
    int fd_ = -1;
    bool writable_ = false;
    bool changing_ = false;  // between beginChange and endChange, the record lock held
};

}  // namespace platform::db
