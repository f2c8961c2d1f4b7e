/*
 * Builds a text that identifies the current database session and later tells from such a text
 * whether its session still exists. A server connection is identified through queries, a file
 * database through the operating system's view of this process. Both directions must format their
 * parts alike, since the check splits the text at colons and compares the pieces as strings.
 * Whatever cannot be checked is reported as alive.
 */
#include "platform/engine/RecordUseHolder.h"

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <vector>

#include "platform/engine/DataLayer.h"
#include "platform/engine/PgConnection.h"
#include "platform/engine/Values.h"

namespace engine {

namespace {

// An empty last part is not returned, so a file holder whose start is empty yields four parts, and
// the liveness check then counts it as alive.
std::vector<std::string> holderParts(const std::string& text) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, ':')) parts.push_back(part);
    return parts;
}

// Gives an empty string when the file cannot be opened or read.
std::string firstLine(const std::string& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

std::string hostName() {
    char name[256] = {};
    // One byte is held back so that the buffer keeps its terminating zero even for a name that
    // fills it.
    if (::gethostname(name, sizeof name - 1) != 0) return {};
    std::string out(name);
    for (char& c : out)
        if (c == ':') c = '_';
    return out;
}

std::string bootId() {
    std::string id = firstLine("/proc/sys/kernel/random/boot_id");
    for (char& c : id)
        if (c == ':') c = '_';
    return id;
}

// The start of a process in clock ticks since the boot (the 22nd field of its stat), and whether
// it still runs (not a zombie); "" when there is no such process.
std::string processStart(const std::string& pid) {
    const std::string stat = firstLine("/proc/" + pid + "/stat");
    // The process name sits in parentheses and may itself contain spaces or a ')', so fields are
    // counted from the last one.
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos) return {};
    std::istringstream rest(stat.substr(close + 1));
    std::string field, state;
    rest >> state;
    if (state == "Z" || state == "X") return {};
    // The state just read is field 3, so counting goes on from 4.
    for (int i = 4; i <= 22 && rest >> field; ++i) {
        if (i == 22) return field;
    }
    return {};
}

// Built on first use and kept, so the marks of one process carry the same text.
const std::string& thisProcess() {
    static const std::string holder = [] {
        const std::string pid = std::to_string(::getpid());
        return "file:" + hostName() + ":" + bootId() + ":" + pid + ":" + processStart(pid);
    }();
    return holder;
}

}  // namespace

std::string recordUseHolder(DataLayer& db) {
    if (PgConnection* server = db.server()) {
        const PgRows r = server->queryNative("SELECT pg_backend_pid(), current_user, pg_postmaster_start_time()::text");
        if (r.rows.empty() || r.rows[0].size() < 3) return {};
        // Colons separate the holder's parts, so a time such as 10:20:30 is stored as 10.20.30;
        // the liveness check makes the same replacement before it compares.
        std::string started = textOf(r.rows[0][2]);
        for (char& c : started)
            if (c == ':') c = '.';
        return "server:" + textOf(r.rows[0][0]) + ":" + textOf(r.rows[0][1]) + ":" + started;
    }
    return thisProcess();
}

bool recordUseHolderAlive(DataLayer& db, const std::string& holder) {
    const std::vector<std::string> parts = holderParts(holder);
    if (parts.size() == 5 && parts[0] == "file") {
        if (parts[1] != hostName()) return true;  // another host's process: not ours to see
        if (parts[2] != bootId()) return false;   // the host started again since
        const std::string start = processStart(parts[3]);
        // The start must match too: a process id handed out again belongs to another session.
        return !start.empty() && start == parts[4];
    }
    if (parts.size() == 4 && parts[0] == "server") {
        PgConnection* server = db.server();
        // A server session cannot be looked up without a server connection, so its mark stays.
        if (!server) return true;
        const PgRows now = server->queryNative("SELECT pg_postmaster_start_time()::text");
        std::string started = now.rows.empty() || now.rows[0].empty() ? std::string() : textOf(now.rows[0][0]);
        for (char& c : started)
            if (c == ':') c = '.';
        if (started != parts[3]) return false;  // the server started again since: its processes are new
        // The role is compared along with the process id, so a backend of another role that got
        // the same id does not count.
        const PgRows found =
            server->queryNative("SELECT count(*) FROM pg_stat_activity WHERE pid = $1::int AND usename = $2",
                                {rt::Variant(parts[1]), rt::Variant(parts[2])});
        return !found.rows.empty() && !found.rows[0].empty() && toNumber(found.rows[0][0]) > 0;
    }
    return true;
}

}  // namespace engine
