#include "platform/engine/PgConnection.h"

#include <pthread.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <new>
#include <optional>
#include <thread>

#include "platform/engine/LibPq.h"
#include "platform/engine/PgServerMessages.h"
#include "platform/engine/ServerNumbers.h"
#include "platform/engine/SqlValue.h"
#include "runtime/Convert.h"
#include "runtime/DateTime.h"
#include "runtime/Error.h"

namespace engine {

DOCUMENTS_USE_LIBPQ

struct PgConnection::Prepared {
    Translation tr;
    std::string name;  // the server's name of the prepared statement; "" runs unnamed (DDL)
    std::string jet;   // the Jet text it was translated from ("" for the server's own text)
    // An INSERT of one row: the same for several rows, by their number (executeRows).
    std::unordered_map<std::size_t, std::unique_ptr<Prepared>> rowsOf;
    // The columns of its rows, once they are known (describedColumns).
    PgRows described;
    std::vector<unsigned char> reads;  // how each column's values are read (a PgRead each)
    bool describedKnown = false;
};

namespace {

// Type numbers of the server's built-in types read back as numbers or Booleans.
constexpr Oid kPgBool = 16;
constexpr Oid kPgInt8 = 20;
constexpr Oid kPgInt2 = 21;
constexpr Oid kPgInt4 = 23;
constexpr Oid kPgFloat4 = 700;
constexpr Oid kPgFloat8 = 701;
constexpr Oid kPgNumeric = 1700;

[[noreturn]] void pgFail(const std::string& what) { rt::raise(DatabaseError, what, "DataLayer"); }

// What the user is told of a conflict with another user's transaction, wherever it surfaces.
constexpr const char* kPgConflictText =
    "Otro usuario cambió estos mismos datos al mismo tiempo y no se guardó nada; vuelva a intentarlo.";

// The user action running on this thread (serializable), if any.
thread_local const PgConnection* pgRunningAction = nullptr;

// A lock held for a few instructions at a time (a wait armed or disarmed, the watchdog's look at
// its waits): taken by spinning, then by yielding the processor to its holder, never by a call
// into the system while free. Every statement takes it twice.
class PgSpinLock {
public:
    void lock() noexcept {
        while (held_.exchange(true, std::memory_order_acquire))
            while (held_.load(std::memory_order_relaxed)) std::this_thread::yield();
    }
    bool try_lock() noexcept { return !held_.exchange(true, std::memory_order_acquire); }
    void unlock() noexcept { held_.store(false, std::memory_order_release); }

private:
    std::atomic<bool> held_{false};
};

// Stops the waits for a server that does not answer: a statement's wait is armed with its
// deadline, and when the deadline passes before the answer the connection's socket is shut down,
// so that libpq's wait ends at once with the connection lost (a server whose processes are
// stopped, or cut off without a word, never answers, and its host's kernel may keep the link up).
// One thread for every connection of the process, started at the first wait.
class PgWatchdog {
public:
    using Clock = std::chrono::steady_clock;
    static PgWatchdog& instance() {
        static PgWatchdog* watchdog = [] {
            auto* w = new PgWatchdog;  // never destroyed: its thread outlives main
            // A process forked meanwhile (a test's users) gets the lock free and no thread: its
            // own first wait starts one.
            ::pthread_atfork([] { instance().mutex_.lock(); }, [] { instance().mutex_.unlock(); },
                             [] {
                                 // The parent's thread is not in the child: its lock and its
                                 // waits start anew.
                                 PgWatchdog& self = instance();
                                 self.armed_.clear();
                                 self.started_ = false;
                                 self.sleepsUntil_ = Clock::time_point::max();
                                 new (&self.mutex_) PgSpinLock();
                                 new (&self.wake_) std::condition_variable_any();
                             });
            return w;
        }();
        return *watchdog;
    }
    std::uint64_t arm(int socket, Clock::time_point deadline, std::atomic<bool>* fired) {
        std::lock_guard lock(mutex_);
        if (!started_) {
            std::thread([this] { watch(); }).detach();
            started_ = true;
        }
        const std::uint64_t ticket = ++next_;
        armed_.push_back(Armed{ticket, socket, deadline, fired});
        // The thread is woken only when it would sleep past this deadline: every wait's deadline
        // is its start plus the same limit, so after the first one it seldom is.
        if (deadline < sleepsUntil_) wake_.notify_one();
        return ticket;
    }
    void disarm(std::uint64_t ticket) {
        std::lock_guard lock(mutex_);
        // Mostly the last one armed: looked for from the end, its place taken by the last.
        for (std::size_t i = armed_.size(); i-- > 0;)
            if (armed_[i].ticket == ticket) {
                armed_[i] = armed_.back();
                armed_.pop_back();
                return;
            }
    }

private:
    struct Armed {
        std::uint64_t ticket;
        int socket;
        Clock::time_point deadline;
        std::atomic<bool>* fired;
    };
    void watch() {
        std::unique_lock lock(mutex_);
        for (;;) {
            if (armed_.empty()) {
                sleepsUntil_ = Clock::time_point::max();
                wake_.wait(lock);
                continue;
            }
            std::size_t first = 0;
            for (std::size_t i = 1; i < armed_.size(); ++i)
                if (armed_[i].deadline < armed_[first].deadline) first = i;
            if (Clock::now() >= armed_[first].deadline) {
                armed_[first].fired->store(true);
                ::shutdown(armed_[first].socket, SHUT_RDWR);
                armed_[first] = armed_.back();
                armed_.pop_back();
                continue;
            }
            const Clock::time_point until = armed_[first].deadline;
            sleepsUntil_ = until;
            wake_.wait_until(lock, until);
        }
    }
    PgSpinLock mutex_;
    std::condition_variable_any wake_;  // signalled only when a new wait ends before the thread's next waking
    std::vector<Armed> armed_;          // in no order: a vector, so that arming allocates nothing once it has room
    std::uint64_t next_ = 0;
    bool started_ = false;
    // When the thread wakes by itself next (max while nothing is armed, or before it first sleeps).
    Clock::time_point sleepsUntil_ = Clock::time_point::max();
};

std::string trimmed(std::string s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.pop_back();
    return s;
}

std::string pgFoldedName(std::string_view name) {
    std::string out(name);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The password kept in `path`: a regular file of this user that nobody else may read, its first
// line the password.
std::string pgReadPasswordFile(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        pgFail("No se encontró el archivo de contraseña «" + path + "».");
    if (st.st_uid != ::geteuid() || (st.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        pgFail("El archivo de contraseña «" + path +
               "» lo pueden leer o cambiar otros usuarios: debe ser suyo y solo usted debe poder leerlo "
               "(chmod 600).");
    if (st.st_size > 4096) pgFail("El archivo de contraseña «" + path + "» no es un archivo de contraseña.");
    std::ifstream in(path, std::ios::binary);
    std::string line;
    std::getline(in, line);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

// Room for one parameter's text (and its end) in the connection's buffer: any whole number, flag,
// amount or date of years 0-9999 fits; a longer text goes elsewhere.
constexpr std::size_t kPgParamRoom = 48;

// A value other than Null or text as the text form of a parameter, written at `out` (kPgParamRoom
// bytes) with its end; returns false, with the text in `longer`, when it does not fit there.
bool pgWriteParamText(char* out, const rt::Variant& v, std::string& longer) {
    char* end = out;
    switch (v.type()) {
        case rt::VarType::Boolean:
            if (v.boolValue()) *end++ = '-';
            *end++ = v.boolValue() ? '1' : '0';
            break;
        case rt::VarType::Integer:
            end = std::to_chars(out, out + kPgParamRoom, v.intValue()).ptr;
            break;
        case rt::VarType::Long:
            end = std::to_chars(out, out + kPgParamRoom, v.longValue()).ptr;
            break;
        case rt::VarType::Double:
        case rt::VarType::Currency: {
            static_assert(kPgParamRoom > rt::kNumberTextSize);
            const double d = v.toDouble();
            if (const std::size_t length = rt::numberToChars(d, out)) {
                end = out + length;
                break;
            }
            longer = sql::numberText(d);
            break;
        }
        case rt::VarType::Date: {
            // "yyyy-mm-dd hh:nn:ss" digit by digit, as isoDateTime writes the years 0 to 9999.
            const rt::DateParts p = rt::splitDate(v.dateValue());
            if (p.year < 0 || p.year > 9999) {
                longer = rt::isoDateTime(v.dateValue());
                break;
            }
            auto two = [&end](int n, char after) {
                *end++ = static_cast<char>('0' + n / 10);
                *end++ = static_cast<char>('0' + n % 10);
                if (after) *end++ = after;
            };
            two(p.year / 100, 0);
            two(p.year % 100, '-');
            two(p.month, '-');
            two(p.day, ' ');
            two(p.hour, ':');
            two(p.minute, ':');
            two(p.second, 0);
            break;
        }
        default:
            rt::raise(rt::err::TypeMismatch);
    }
    if (end == out) {  // written as a text of its own: copied in when it fits
        if (longer.size() >= kPgParamRoom) return false;
        end = std::copy(longer.begin(), longer.end(), out);
    }
    *end = '\0';
    return true;
}

// How a column's values are read, from its type: worked out once per result, not per value.
enum class PgRead : unsigned char { Flag, Whole, Wide, Number, Text };

PgRead pgReadOf(Oid type) {
    switch (type) {
        case kPgBool:
            return PgRead::Flag;
        case kPgInt2:
        case kPgInt4:
            return PgRead::Whole;
        case kPgInt8:
            return PgRead::Wide;
        case kPgFloat4:
        case kPgFloat8:
        case kPgNumeric:
            return PgRead::Number;
        default:
            return PgRead::Text;
    }
}

// The reading of each column of a result: in place for up to kInPlace columns (no allocation a
// query), in a vector beyond.
class PgReads {
public:
    explicit PgReads(const PGresult* res) {
        const int count = PQnfields(res);
        PgRead* out = inPlace_;
        if (count > kInPlace) {
            more_.resize(static_cast<std::size_t>(count));
            out = more_.data();
        }
        for (int c = 0; c < count; ++c) out[c] = pgReadOf(PQftype(res, c));
        at_ = out;
    }
    PgReads(const PgReads&) = delete;
    PgReads& operator=(const PgReads&) = delete;
    PgRead operator[](std::size_t column) const noexcept { return at_[column]; }

private:
    static constexpr int kInPlace = 128;
    PgRead inPlace_[kInPlace];
    std::vector<PgRead> more_;
    const PgRead* at_ = nullptr;
};

// Made inline where each value is read: a call a value cost more than its reading.
[[gnu::always_inline]] inline rt::Variant pgValue(const PGresult* res, int row, int col, PgRead read) {
    const char* text = PQgetvalue(res, row, col);
    std::size_t length = 0;
    if (read == PgRead::Text) {
        length = static_cast<std::size_t>(PQgetlength(res, row, col));
        // A NULL reads as an empty text: only an empty one needs asking.
        if (length == 0 && PQgetisnull(res, row, col)) return rt::Variant::null();
    } else {
        // A number or a flag is never an empty text: an empty one is a NULL.
        if (text[0] == '\0') return rt::Variant::null();
        length = std::strlen(text);
    }
    switch (read) {
        case PgRead::Flag:
            return rt::Variant(text[0] == 't');
        case PgRead::Whole:
            return rt::Variant(static_cast<std::int32_t>(readServerWhole(text, length)));
        case PgRead::Wide: {
            const long long n = readServerWhole(text, length);
            if (n >= INT32_MIN && n <= INT32_MAX) return rt::Variant(static_cast<std::int32_t>(n));
            return rt::Variant(static_cast<double>(n));
        }
        case PgRead::Number:
            return rt::Variant(readServerDouble(text, length));
        case PgRead::Text:
            break;
    }
    return rt::Variant(std::string_view(text, length));
}

bool pgIsDdl(const std::string& sql) {
    std::string head = sql.substr(0, 7);
    for (char& c : head) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return head.rfind("CREATE", 0) == 0 || head.rfind("ALTER", 0) == 0 || head.rfind("DROP", 0) == 0;
}

struct ResultGuard {
    PGresult* res;
    ~ResultGuard() { PQclear(res); }
};

// The statement guard's savepoint and release, prepared once per connection (after a DEALLOCATE
// ALL, again): each statement inside a transaction then sends only their names.
constexpr const char* kPgGuardSet = "jet_guard_set";
constexpr const char* kPgGuardRelease = "jet_guard_release";

// Runs one statement inside the open transaction under a savepoint of its own, as the statement
// guard below does, but sent as one round trip (libpq's pipeline): SAVEPOINT, the statement,
// RELEASE. A failed statement is taken back to its savepoint afterwards. When `guardReady` is
// false the savepoint and release are prepared first in the same round trip, and it is set once
// they are. Returns the statement's result, or the failure that kept it from running; the caller
// clears it.
PGresult* pgRunGuarded(PGconn* conn, bool& guardReady, const std::string& name, const std::string& sql, int count,
                       const char* const* values, std::uint64_t& messages) {
    if (PQenterPipelineMode(conn) != 1) return PQmakeEmptyPGresult(conn, PGRES_FATAL_ERROR);
    int preparing = 0;
    if (!guardReady) {
        if (PQsendPrepare(conn, kPgGuardSet, "SAVEPOINT jet_statement", 0, nullptr) == 1) ++preparing;
        if (preparing == 1 && PQsendPrepare(conn, kPgGuardRelease, "RELEASE SAVEPOINT jet_statement", 0, nullptr) == 1)
            ++preparing;
    }
    auto guard = [conn](const char* statement) {
        return PQsendQueryPrepared(conn, statement, 0, nullptr, nullptr, nullptr, 0) == 1;
    };
    int sent = 0;
    if ((guardReady || preparing == 2) && guard(kPgGuardSet)) {
        ++sent;
        const int ran = name.empty() ? PQsendQueryParams(conn, sql.c_str(), count, nullptr, values, nullptr, nullptr, 0)
                                     : PQsendQueryPrepared(conn, name.c_str(), count, values, nullptr, nullptr, 0);
        if (ran == 1) {
            ++sent;
            if (guard(kPgGuardRelease)) ++sent;
        }
    }
    messages += static_cast<std::uint64_t>(sent);
    const bool synced = PQpipelineSync(conn) == 1;
    auto succeeded = [](const PGresult* r) {
        const ExecStatusType status = PQresultStatus(r);
        return r && (status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK);
    };
    // The preparations' results, then each statement's (the first one it gives), then the end of
    // the pipeline.
    PGresult* prepared[2] = {nullptr, nullptr};
    PGresult* results[3] = {nullptr, nullptr, nullptr};
    auto take = [conn](PGresult*& slot) {
        while (PGresult* r = PQgetResult(conn)) {
            if (slot)
                PQclear(r);
            else
                slot = r;
        }
    };
    for (int i = 0; i < preparing; ++i) take(prepared[i]);
    for (int i = 0; i < sent; ++i) take(results[i]);
    if (synced) PQclear(PQgetResult(conn));
    PQexitPipelineMode(conn);
    if (preparing == 2 && succeeded(prepared[0]) && succeeded(prepared[1])) guardReady = true;
    const bool savepointSet = succeeded(results[0]);
    PGresult* out = nullptr;
    if (!savepointSet) {
        // A failed preparation says why; the savepoint's own result would only say it was skipped.
        PGresult** why = &results[0];
        for (PGresult*& r : prepared)
            if (r && !succeeded(r)) why = &r;
        out = *why ? *why : PQmakeEmptyPGresult(conn, PGRES_FATAL_ERROR);
        *why = nullptr;
    } else {
        out = results[1] ? results[1] : PQmakeEmptyPGresult(conn, PGRES_FATAL_ERROR);
        results[1] = nullptr;
        if (!succeeded(out)) {
            PQclear(PQexec(conn, "ROLLBACK TO SAVEPOINT jet_statement; RELEASE SAVEPOINT jet_statement"));
            ++messages;
        }
    }
    for (PGresult* r : prepared) PQclear(r);
    for (PGresult* r : results) PQclear(r);
    return out;
}

}  // namespace

std::unique_ptr<PgConnection> PgConnection::open(const std::string& url, const std::string& passwordFile) {
    char* parseError = nullptr;
    PQconninfoOption* options = PQconninfoParse(url.c_str(), &parseError);
    if (!options) {
        std::string why = parseError ? trimmed(parseError) : std::string();
        PQfreemem(parseError);
        pgFail("La dirección de la base de datos no es válida: " + why);
    }
    bool passwordInUrl = false;
    std::string givenOptions;  // the server options the address sets (a search_path, say): kept
    for (PQconninfoOption* o = options; o->keyword; ++o) {
        if (std::string_view(o->keyword) == "password" && o->val && *o->val) passwordInUrl = true;
        if (std::string_view(o->keyword) == "options" && o->val) givenOptions = o->val;
    }
    PQconninfoFree(options);
    if (passwordInUrl)
        pgFail(
            "La contraseña no puede ir en la dirección de la base de datos: guárdela en un archivo que solo "
            "usted pueda leer, o en ~/.pgpass.");

    std::string password;
    if (!passwordFile.empty()) password = pgReadPasswordFile(passwordFile);
    // The server ends a statement, or a transaction left idle, after the wait limit and says so;
    // keepalives (and, on TCP, a limit on unanswered data) find a link that went dead.
    const int wait = pgWaitSeconds();
    const std::string serverOptions = (givenOptions.empty() ? std::string() : givenOptions + " ") +
                                      "-c statement_timeout=" + std::to_string(wait) +
                                      "s -c idle_in_transaction_session_timeout=" + std::to_string(wait) + "s";
    const std::string userTimeout = std::to_string((wait + kPgAnswerMargin) * 1000);
    std::vector<const char*> keys = {"dbname",           "client_encoding", "application_name", "connect_timeout",
                                     "options",          "keepalives",      "keepalives_idle",  "keepalives_interval",
                                     "keepalives_count", "tcp_user_timeout"};
    std::vector<const char*> values = {url.c_str(), "UTF8", "suite", "15", serverOptions.c_str(),
                                       "1",         "30",   "10",    "3",  userTimeout.c_str()};
    if (!passwordFile.empty()) {
        keys.push_back("password");
        values.push_back(password.c_str());
    }
    keys.push_back(nullptr);
    values.push_back(nullptr);
    PGconn* conn = PQconnectdbParams(keys.data(), values.data(), 1);
    std::fill(password.begin(), password.end(), '\0');
    if (!conn) pgFail("No se pudo conectar con la base de datos: no hay memoria.");
    if (PQstatus(conn) != CONNECTION_OK) {
        const std::string why = trimmed(PQerrorMessage(conn));
        const std::string login = PQuser(conn) ? PQuser(conn) : "";
        const std::string database = PQdb(conn) ? PQdb(conn) : "";
        const bool needed = PQconnectionNeedsPassword(conn) == 1, used = PQconnectionUsedPassword(conn) == 1;
        PQfinish(conn);
        pgFail(pgConnectFailureText(why, login, database, needed, used));
    }
    // The server's notices (a DROP … CASCADE listing what went) are not the user's business.
    PQsetNoticeProcessor(
        conn, [](void*, const char*) {}, nullptr);
    std::unique_ptr<PgConnection> connection(new PgConnection(conn));
    connection->address_ = url;
    connection->waitSeconds_ = wait;
    return connection;
}

PgConnection::~PgConnection() {
    if (conn_) PQfinish(conn_);
}

bool PgConnection::usesTls() const { return PQsslInUse(conn_) == 1; }

namespace {
// The names a message quotes ("docdocumenttax") spelled as the statement writes them.
std::string pgSpelledMessage(std::string message, std::string_view jet) {
    if (jet.empty()) return message;
    const WrittenNames written = writtenNames(jet);
    auto spelling = [&written](const std::string& quoted) -> const std::string* {
        for (const auto* list : {&written.names, &written.aliases})
            for (const std::string& name : *list)
                if (pgFoldedName(name) == quoted) return &name;
        return nullptr;
    };
    for (std::size_t open = message.find('"'); open != std::string::npos;) {
        const std::size_t close = message.find('"', open + 1);
        if (close == std::string::npos) break;
        if (const std::string* name = spelling(message.substr(open + 1, close - open - 1)))
            message.replace(open + 1, close - open - 1, *name);
        open = message.find('"', open + 1);
        if (open != std::string::npos) open = message.find('"', open + 1);
    }
    return message;
}
}  // namespace

void PgConnection::raise(const std::string& what, void* result, std::string_view jet) {
    auto* res = static_cast<PGresult*>(result);
    const char* state = res ? PQresultErrorField(res, PG_DIAG_SQLSTATE) : nullptr;
    lastState_ = state ? state : "";
    if (lastFailureWasConflict()) conflictSeen_ = true;
    // A server that did not answer, a connection lost, a right the role lacks: told in Spanish.
    const std::string told =
        pgFailureText(lastState_, PQstatus(conn_) == CONNECTION_BAD, noAnswer_.load(), waitSeconds_);
    if (!told.empty()) {
        if (res) PQclear(res);
        pgFail(told);
    }
    // The server's own words, as the file gives its message: without its "ERROR:" and the lines of
    // where it happened (a trigger's function, the statement's position). A conflict's words
    // (English, with its inner reasons) are not for the user at all.
    const char* primary = res ? PQresultErrorField(res, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    std::string message = lastFailureWasConflict()
                              ? std::string(kPgConflictText)
                              : pgSpelledMessage(trimmed(primary && *primary ? std::string(primary) : what), jet);
    if (res) PQclear(res);
    pgFail(message);
}

void PgConnection::registerParameterView(std::string_view name, std::string sql) {
    views_[pgFoldedName(name)] = std::move(sql);
    lastPrepared_.fill(nullptr);
    statements_.clear();  // translations that used the old text are gone
}

PgConnection::Prepared& PgConnection::prepared(std::string_view jet) {
    // A text asked for lately (a look-up in a loop): found without copying and hashing it.
    for (std::size_t i = 0; i < lastPrepared_.size() && lastPrepared_[i]; ++i)
        if (jet == lastPrepared_[i]->jet) {
            Prepared* p = lastPrepared_[i];
            std::copy_backward(lastPrepared_.begin(), lastPrepared_.begin() + static_cast<std::ptrdiff_t>(i),
                               lastPrepared_.begin() + static_cast<std::ptrdiff_t>(i) + 1);
            lastPrepared_[0] = p;
            return *p;
        }
    auto remember = [this](Prepared* p) -> Prepared& {
        std::copy_backward(lastPrepared_.begin(), lastPrepared_.end() - 1, lastPrepared_.end());
        lastPrepared_[0] = p;
        return *p;
    };
    auto found = statements_.find(std::string(jet));
    if (found != statements_.end()) return remember(found->second.get());
    auto p = std::make_shared<Prepared>();
    p->tr = translateJet(
        jet,
        [this](std::string_view name) -> std::optional<std::string> {
            auto v = views_.find(pgFoldedName(name));
            if (v == views_.end()) return std::nullopt;
            return v->second;
        },
        SqlTarget::PostgreSQL);
    p->jet = jet;
    if (!pgIsDdl(p->tr.sql)) prepareNamed(*p);
    return remember(statements_.emplace(std::string(jet), std::move(p)).first->second.get());
}

PgConnection::Wait::Wait(PgConnection& c)
    : ticket(PgWatchdog::instance().arm(
          PQsocket(c.conn_), PgWatchdog::Clock::now() + std::chrono::seconds(c.waitSeconds_ + kPgAnswerMargin),
          &c.noAnswer_)) {}

PgConnection::Wait::~Wait() { PgWatchdog::instance().disarm(ticket); }

std::string PgConnection::failureText(const void* result) const {
    const char* state = result ? PQresultErrorField(static_cast<const PGresult*>(result), PG_DIAG_SQLSTATE) : nullptr;
    return pgFailureText(state ? state : "", PQstatus(conn_) == CONNECTION_BAD, noAnswer_.load(), waitSeconds_);
}

void PgConnection::prepareNamed(Prepared& p) {
    const Wait wait(*this);
    p.name = "jet" + std::to_string(++nextStatement_);
    const bool guarded = openStatementGuard();
    PGresult* res = PQprepare(conn_, p.name.c_str(), p.tr.sql.c_str(), 0, nullptr);
    const bool ok = PQresultStatus(res) == PGRES_COMMAND_OK;
    closeStatementGuard(guarded, ok);
    if (!ok) raise(PQresultErrorMessage(res), res, p.jet);
    PQclear(res);
}

void PgConnection::forgetPrepared() {
    lastPrepared_.fill(nullptr);
    statements_.clear();
    const Wait wait(*this);
    PQclear(PQexec(conn_, "DEALLOCATE ALL"));
    guardReady_ = false;
}

const Translation& PgConnection::translate(std::string_view jet) { return prepared(jet).tr; }

void* PgConnection::run(Prepared& p, const Params& params, const rt::Variant* viewValue) {
    paramRefs_.resize(params.size());
    for (std::size_t i = 0; i < params.size(); ++i) paramRefs_[i] = &params[i];
    return run(p, paramRefs_.data(), params.size(), viewValue);
}

void* PgConnection::run(Prepared& p, const rt::Variant* const* params, std::size_t size, const rt::Variant* viewValue) {
    const int count = p.tr.userParams + (p.tr.viewParam ? 1 : 0);
    if (static_cast<int>(size) > p.tr.userParams)
        pgFail("La instrucción tiene " + std::to_string(p.tr.userParams) + " parámetros y recibió " +
               std::to_string(size) + " valores.");
    const char* const* values =
        paramTexts(params, size, p.tr.viewParam && viewValue ? p.tr.viewParam : 0, viewValue, count);
    PGresult* res = nullptr;
    const Wait wait(*this);
    if (statementNeedsGuard()) {
        res = pgRunGuarded(conn_, guardReady_, p.name, p.tr.sql, count, values, sent_);
    } else {
        ++sent_;
        res = p.name.empty() ? PQexecParams(conn_, p.tr.sql.c_str(), count, nullptr, values, nullptr, nullptr, 0)
                             : PQexecPrepared(conn_, p.name.c_str(), count, values, nullptr, nullptr, 0);
    }
    ExecStatusType status = PQresultStatus(res);
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) raise(PQresultErrorMessage(res), res, p.jet);
    lastState_.clear();
    return res;
}

const char* PgConnection::longerParamText(char* room, const rt::Variant& v) {
    std::string longer;
    if (pgWriteParamText(room, v, longer)) return room;
    paramLonger_.push_back(std::move(longer));
    return paramLonger_.back().c_str();
}

const char* const* PgConnection::paramTexts(const rt::Variant* const* params, std::size_t size, int viewParam,
                                            const rt::Variant* viewValue, int count) {
    const auto n = static_cast<std::size_t>(count);
    // Grown only: statements of one row and of many take turns, and every entry used is written.
    if (paramValues_.size() < n) paramValues_.resize(n);
    // One room per parameter, made before anything is written so that nothing written moves.
    if (paramText_.size() < n * kPgParamRoom) paramText_.resize(n * kPgParamRoom);
    if (!paramLonger_.empty()) paramLonger_.clear();
    char* rooms = paramText_.data();
    const char** values = paramValues_.data();
    // The text of the parameter at `i` (null for NULL). The usual values (a whole number, the
    // usual key, a number, a flag) are written straight into its room, as pgWriteParamText
    // writes them; the others through it.
    auto text = [&](std::size_t i, const rt::Variant& v) -> const char* {
        char* room = rooms + i * kPgParamRoom;
        switch (v.type()) {
            case rt::VarType::Null:
            case rt::VarType::Empty:
                return nullptr;
            case rt::VarType::String:  // used in place: the caller keeps it until the statement ran
                return v.str().c_str();
            case rt::VarType::Long:
                *std::to_chars(room, room + kPgParamRoom - 1, v.longValue()).ptr = '\0';
                return room;
            case rt::VarType::Double:
                if (const std::size_t length = rt::numberToChars(v.doubleValue(), room)) {
                    room[length] = '\0';
                    return room;
                }
                break;
            case rt::VarType::Boolean:
                std::memcpy(room, v.boolValue() ? "-1" : "0", v.boolValue() ? 3 : 2);
                return room;
            default:
                break;
        }
        return longerParamText(room, v);
    };
    for (std::size_t i = 0; i < size; ++i) values[i] = text(i, *params[i]);
    for (std::size_t i = size; i < n; ++i) values[i] = nullptr;  // parameters given no value: NULL
    if (viewParam) values[viewParam - 1] = text(static_cast<std::size_t>(viewParam - 1), *viewValue);
    return values;
}

bool PgConnection::statementNeedsGuard() const noexcept {
    // Alone a statement fails alone; an aborted transaction stays so.
    if (PQtransactionStatus(conn_) != PQTRANS_INTRANS) return false;
    if (survivable_ > 0 || depth_ == 0 || depth_ > 64) return true;
    return ((wholeLevels_ >> (depth_ - 1)) & 1U) == 0;
}

void PgConnection::failureEndsLevel() noexcept {
    if (depth_ > 0 && depth_ <= 64) wholeLevels_ |= std::uint64_t{1} << (depth_ - 1);
}

bool PgConnection::openStatementGuard() {
    if (!statementNeedsGuard()) return false;
    const Wait wait(*this);
    ++sent_;
    PGresult* res = PQexec(conn_, "SAVEPOINT jet_statement");
    const bool set = PQresultStatus(res) == PGRES_COMMAND_OK;
    PQclear(res);
    return set;
}

void PgConnection::closeStatementGuard(bool guarded, bool succeeded) {
    if (!guarded) return;
    const Wait wait(*this);
    ++sent_;
    PQclear(PQexec(conn_, succeeded ? "RELEASE SAVEPOINT jet_statement"
                                    : "ROLLBACK TO SAVEPOINT jet_statement; RELEASE SAVEPOINT jet_statement"));
}

namespace {
// The room of the vectors of PgRows gone on this thread, cleared, for the next ones.
struct PgSpareRows {
    static constexpr std::size_t kKept = 8;      // of each kind
    static constexpr std::size_t kLargest = 64;  // elements: larger ones are let go
    std::vector<std::vector<std::string>> names;
    std::vector<std::vector<std::vector<rt::Variant>>> rows;
    std::vector<std::vector<rt::Variant>> row;
    std::vector<std::vector<unsigned>> tables;
    std::vector<std::vector<int>> tableColumns;
    PgSpareRows() {
        names.reserve(kKept);
        rows.reserve(kKept);
        row.reserve(kKept);
        tables.reserve(kKept);
        tableColumns.reserve(kKept);
    }
    ~PgSpareRows() { gone = true; }
    PgSpareRows(const PgSpareRows&) = delete;
    PgSpareRows& operator=(const PgSpareRows&) = delete;
    // Set when the thread's spares are destroyed (it is ending): rows destroyed later keep nothing.
    static thread_local bool gone;

    // This thread's spares; null once they are gone.
    static PgSpareRows* mine() {
        if (gone) return nullptr;
        thread_local PgSpareRows spares;
        return &spares;
    }
    template <class V>
    static void keep(std::vector<V>& kept, V& v) {
        if (v.capacity() == 0 || v.capacity() > kLargest || kept.size() >= kKept) return;
        v.clear();
        kept.push_back(std::move(v));  // within the room reserved: no allocation
    }
    template <class V>
    static void take(std::vector<V>& kept, V& into) {
        if (kept.empty()) return;
        into = std::move(kept.back());
        kept.pop_back();
    }
};
thread_local bool PgSpareRows::gone = false;
}  // namespace

PgRows::~PgRows() {
    PgSpareRows* spares = PgSpareRows::mine();
    if (!spares) return;
    for (std::vector<rt::Variant>& row : rows) {
        if (spares->row.size() >= PgSpareRows::kKept) break;
        PgSpareRows::keep(spares->row, row);
    }
    PgSpareRows::keep(spares->rows, rows);
    PgSpareRows::keep(spares->names, names);
    PgSpareRows::keep(spares->tables, tables);
    PgSpareRows::keep(spares->tableColumns, tableColumns);
}

namespace {
void pgColumnsOf(const PGresult* res, PgRows& out) {
    const int columns = PQnfields(res);
    out.names.reserve(static_cast<std::size_t>(columns));
    out.tables.reserve(static_cast<std::size_t>(columns));
    out.tableColumns.reserve(static_cast<std::size_t>(columns));
    for (int c = 0; c < columns; ++c) {
        out.names.emplace_back(PQfname(res, c));
        out.tables.push_back(PQftable(res, c));
        out.tableColumns.push_back(PQftablecol(res, c));
    }
}

// The result's rows appended to `out`, whose columns are described.
template <class Reads>
void pgRowsInto(const PGresult* res, PgRows& out, const Reads& reads, PgSpareRows* spares = PgSpareRows::mine()) {
    const int columns = PQnfields(res), rows = PQntuples(res);
    // Each row made in its place (in room kept from rows gone), each value in its cell.
    if (spares && out.rows.capacity() == 0) PgSpareRows::take(spares->rows, out.rows);
    const std::size_t first = out.rows.size();
    out.rows.resize(first + static_cast<std::size_t>(rows));
    for (int r = 0; r < rows; ++r) {
        std::vector<rt::Variant>& row = out.rows[first + static_cast<std::size_t>(r)];
        if (spares) PgSpareRows::take(spares->row, row);
        row.reserve(static_cast<std::size_t>(columns));
        for (int c = 0; c < columns; ++c)
            row.emplace_back(pgValue(res, r, c, static_cast<PgRead>(reads[static_cast<std::size_t>(c)])));
    }
}

PgRows pgRowsOf(const PGresult* res) {
    PgRows out;
    pgColumnsOf(res, out);
    pgRowsInto(res, out, PgReads(res));
    return out;
}
}  // namespace

const PgRows& PgConnection::describedColumns(Prepared& p, const void* result) {
    const auto* res = static_cast<const PGresult*>(result);
    const int columns = PQnfields(res);
    // A prepared statement's columns stay as the server first gave them (it refuses to run one
    // whose columns would change); their tables are checked, for a table made anew meanwhile.
    bool same = p.describedKnown && static_cast<std::size_t>(columns) == p.described.names.size();
    if (same) {  // asked of every result: libpq's two functions looked up once, the kept origins in hand
        auto* const table = PQftable.target();
        auto* const tableColumn = PQftablecol.target();
        const unsigned* tables = p.described.tables.data();
        const int* tableColumns = p.described.tableColumns.data();
        for (int c = 0; same && c < columns; ++c)
            same = table(res, c) == tables[c] && tableColumn(res, c) == tableColumns[c];
    }
    if (!same) {
        p.described = PgRows{};
        pgColumnsOf(res, p.described);
        p.reads.resize(static_cast<std::size_t>(columns));
        for (int c = 0; c < columns; ++c)
            p.reads[static_cast<std::size_t>(c)] = static_cast<unsigned char>(pgReadOf(PQftype(res, c)));
        p.describedKnown = true;
        ++describedSerial_;
    }
    return p.described;
}

PgRows PgConnection::query(std::string_view jet, const Params& params) {
    Prepared& p = prepared(jet);
    ResultGuard res{static_cast<PGresult*>(run(p, params, nullptr))};
    const PgRows& described = describedColumns(p, res.res);
    PgRows out;
    PgSpareRows* spares = PgSpareRows::mine();
    if (spares) {
        PgSpareRows::take(spares->names, out.names);
        PgSpareRows::take(spares->tables, out.tables);
        PgSpareRows::take(spares->tableColumns, out.tableColumns);
    }
    out.names.assign(described.names.begin(), described.names.end());
    out.tables.assign(described.tables.begin(), described.tables.end());
    out.tableColumns.assign(described.tableColumns.begin(), described.tableColumns.end());
    pgRowsInto(res.res, out, p.reads, spares);
    return out;
}

PgRows PgConnection::queryWithParameter(std::string_view jet, const rt::Variant& value) {
    ResultGuard res{static_cast<PGresult*>(run(prepared(jet), {}, &value))};
    return pgRowsOf(res.res);
}

rt::Variant PgConnection::Values::value(std::size_t row, std::size_t column) const {
    return pgValue(static_cast<const PGresult*>(result_), static_cast<int>(row), static_cast<int>(column),
                   static_cast<PgRead>(reads_[column]));
}

// The typed reads give what pgValue would, told by the column's reading: a number or a flag is
// never an empty text (an empty one is a NULL); a text is NULL only when libpq says so.
namespace {

using Found = RowValues::Found;

Found pgNullOrOther(const PGresult* res, int row, int col) {
    return PQgetisnull(res, row, col) ? Found::Null : Found::Other;
}

[[gnu::always_inline]] inline Found pgWholeNumber(const PGresult* res, int row, int col, PgRead read,
                                                  std::int32_t& out) {
    if (read != PgRead::Whole && read != PgRead::Wide) return pgNullOrOther(res, row, col);
    const char* text = PQgetvalue(res, row, col);
    if (text[0] == '\0') return Found::Null;
    const long long n = readServerWhole(text);
    if (n < INT32_MIN || n > INT32_MAX) return Found::Other;
    out = static_cast<std::int32_t>(n);
    return Found::Value;
}

[[gnu::always_inline]] inline Found pgNumber(const PGresult* res, int row, int col, PgRead read, double& out) {
    if (read == PgRead::Text || read == PgRead::Flag) return pgNullOrOther(res, row, col);
    const char* text = PQgetvalue(res, row, col);
    if (text[0] == '\0') return Found::Null;
    if (read == PgRead::Number)
        out = readServerDouble(text);
    else if (read == PgRead::Whole)
        out = static_cast<std::int32_t>(readServerWhole(text));
    else
        out = static_cast<double>(readServerWhole(text));
    return Found::Value;
}

[[gnu::always_inline]] inline Found pgText(const PGresult* res, int row, int col, PgRead read, std::string_view& out) {
    if (read != PgRead::Text) return pgNullOrOther(res, row, col);
    const char* text = PQgetvalue(res, row, col);
    // A NULL reads as an empty text: only an empty one needs asking.
    if (text[0] == '\0') {
        if (PQgetisnull(res, row, col)) return Found::Null;
        out = std::string_view();
        return Found::Value;
    }
    out = std::string_view(text, static_cast<std::size_t>(PQgetlength(res, row, col)));
    return Found::Value;
}

// A flag: the server's own, or a number in a column declared as a flag (-1/0), which reads as
// whether it is not 0.
[[gnu::always_inline]] inline Found pgFlag(const PGresult* res, int row, int col, PgRead read, bool declaredFlag,
                                           bool& out) {
    const bool number = read == PgRead::Whole || read == PgRead::Wide || read == PgRead::Number;
    if (read != PgRead::Flag && !(declaredFlag && number)) return pgNullOrOther(res, row, col);
    const char* text = PQgetvalue(res, row, col);
    if (text[0] == '\0') return Found::Null;
    if (read == PgRead::Flag)
        out = text[0] == 't';
    else
        out = readServerDouble(text, std::strlen(text)) != 0;
    return Found::Value;
}

}  // namespace

PgConnection::Values::Found PgConnection::Values::text(std::size_t row, std::size_t column,
                                                       std::string_view& out) const {
    return pgText(static_cast<const PGresult*>(result_), static_cast<int>(row), static_cast<int>(column),
                  static_cast<PgRead>(reads_[column]), out);
}

void PgConnection::ResultRow::outOfRange(int index) {
    rt::raise(ItemNotFound, "No existe el campo número " + std::to_string(index), "DataLayer");
}

RowValues::Found PgConnection::ResultRow::wholeNumber(int index, std::int32_t& out) const {
    const std::size_t i = checked(index);
    const auto* res = static_cast<const PGresult*>(values_.result_);
    const int r = static_cast<int>(row_), c = static_cast<int>(i);
    if (converted_[i] != kAsGiven) return pgNullOrOther(res, r, c);
    return pgWholeNumber(res, r, c, static_cast<PgRead>(values_.reads_[i]), out);
}

RowValues::Found PgConnection::ResultRow::number(int index, double& out) const {
    const std::size_t i = checked(index);
    const auto* res = static_cast<const PGresult*>(values_.result_);
    const int r = static_cast<int>(row_), c = static_cast<int>(i);
    if (converted_[i] != kAsGiven) return pgNullOrOther(res, r, c);
    return pgNumber(res, r, c, static_cast<PgRead>(values_.reads_[i]), out);
}

RowValues::Found PgConnection::ResultRow::text(int index, std::string_view& out) const {
    const std::size_t i = checked(index);
    const auto* res = static_cast<const PGresult*>(values_.result_);
    const int r = static_cast<int>(row_), c = static_cast<int>(i);
    if (converted_[i] != kAsGiven) return pgNullOrOther(res, r, c);
    return pgText(res, r, c, static_cast<PgRead>(values_.reads_[i]), out);
}

RowValues::Found PgConnection::ResultRow::flag(int index, bool& out) const {
    const std::size_t i = checked(index);
    return pgFlag(static_cast<const PGresult*>(values_.result_), static_cast<int>(row_), static_cast<int>(i),
                  static_cast<PgRead>(values_.reads_[i]), converted_[i] == kFlag, out);
}

PgConnection::Values PgConnection::Values::keptIn(std::vector<unsigned char>& room) const {
    const auto n = static_cast<std::size_t>(PQnfields(static_cast<const PGresult*>(result_)));
    room.assign(reads_, reads_ + n);
    Values out = *this;
    out.reads_ = room.data();
    return out;
}

void PgConnection::queryEach(std::string_view jet, const Params& params, const rt::Variant* viewValue,
                             const std::function<void(const PgRows& columns, const Values& values)>& read) {
    Prepared& p = prepared(jet);
    ResultGuard res{static_cast<PGresult*>(run(p, params, viewValue))};
    const PgRows& described = describedColumns(p, res.res);
    Values values;
    values.result_ = res.res;
    values.reads_ = p.reads.data();
    values.rows_ = static_cast<std::size_t>(PQntuples(res.res));
    read(described, values);
}

int PgConnection::execute(std::string_view jet, const Params& params) {
    Prepared& p = prepared(jet);
    return changedRows(p, run(p, params, nullptr));
}

int PgConnection::execute(std::string_view jet, const std::vector<const rt::Variant*>& values) {
    Prepared& p = prepared(jet);
    return changedRows(p, run(p, values.data(), values.size(), nullptr));
}

std::optional<int> PgConnection::executeRows(std::string_view jet, std::size_t rows,
                                             const std::vector<const rt::Variant*>& values) {
    Prepared& one = prepared(jet);
    if (rows <= 1) return changedRows(one, run(one, values.data(), values.size(), nullptr));
    std::unique_ptr<Prepared>& many = one.rowsOf[rows];
    if (!many) {
        // The one row's translation ends with its parameters in order, "($1, $2, …)": the rows
        // after it take the next numbers.
        const auto per = static_cast<std::size_t>(one.tr.userParams);
        std::string row = "(";
        for (std::size_t i = 1; i <= per; ++i) {
            if (i > 1) row += ", ";
            row += '$';
            row += std::to_string(i);
        }
        row += ')';
        const std::string& sql = one.tr.sql;
        if (one.tr.viewParam != 0 || per == 0 || sql.size() < row.size() ||
            sql.compare(sql.size() - row.size(), row.size(), row) != 0)
            return std::nullopt;
        auto p = std::make_unique<Prepared>();
        p->jet = one.jet;
        p->tr.userParams = static_cast<int>(per * rows);
        std::string& out = p->tr.sql;
        out.reserve(sql.size() + rows * row.size() * 2);
        out = sql;
        std::size_t n = per;
        for (std::size_t r = 1; r < rows; ++r) {
            out += ", (";
            for (std::size_t i = 0; i < per; ++i) {
                if (i) out += ", ";
                out += '$';
                out += std::to_string(++n);
            }
            out += ')';
        }
        prepareNamed(*p);
        many = std::move(p);
    }
    return changedRows(*many, run(*many, values.data(), values.size(), nullptr));
}

int PgConnection::changedRows(Prepared& p, void* result) {
    ResultGuard res{static_cast<PGresult*>(result)};
    const char* changed = PQcmdTuples(res.res);
    const int count = changed && *changed ? std::atoi(changed) : 0;
    if (p.name.empty()) forgetPrepared();  // DDL: a table's columns may have changed
    return count;
}

rt::Variant PgConnection::scalar(std::string_view jet, const Params& params) {
    ResultGuard res{static_cast<PGresult*>(run(prepared(jet), params, nullptr))};
    if (PQntuples(res.res) == 0 || PQnfields(res.res) == 0) return rt::Variant::null();
    return pgValue(res.res, 0, 0, pgReadOf(PQftype(res.res, 0)));
}

std::int64_t PgConnection::insertReturningKey(std::string_view jet, std::string_view keyColumn, const Params& params) {
    std::int64_t key = 0;
    if (insertReturning(jet, keyColumn, params, key) != 1) pgFail("La inserción no dio la clave del registro nuevo.");
    return key;
}

int PgConnection::insertReturning(std::string_view jet, std::string_view keyColumn, const Params& params,
                                  std::int64_t& lastKey, std::string_view keySequence) {
    std::string cacheKey(jet);
    cacheKey += '\x01';
    cacheKey += keyColumn;
    cacheKey += '\x01';
    cacheKey += keySequence;
    auto found = statements_.find(cacheKey);
    if (found == statements_.end()) {
        auto p = std::make_shared<Prepared>();
        p->tr = translateJet(
            jet,
            [this](std::string_view name) -> std::optional<std::string> {
                auto v = views_.find(pgFoldedName(name));
                if (v == views_.end()) return std::nullopt;
                return v->second;
            },
            SqlTarget::PostgreSQL);
        p->jet = jet;
        const std::string key = '"' + pgFoldedName(keyColumn) + '"';
        p->tr.sql += " RETURNING " + key;
        if (!keySequence.empty()) p->tr.sql += ", jetsynckey(" + quoteText(keySequence) + "::regclass, " + key + ")";
        prepareNamed(*p);
        found = statements_.emplace(std::move(cacheKey), std::move(p)).first;
    }
    ResultGuard res{static_cast<PGresult*>(run(*found->second, params, nullptr))};
    const int rows = PQntuples(res.res);
    if (rows > 0 && !PQgetisnull(res.res, rows - 1, 0))
        lastKey = std::strtoll(PQgetvalue(res.res, rows - 1, 0), nullptr, 10);
    return rows;
}

PgRows PgConnection::queryNative(const std::string& sql, const Params& params) {
    std::string cacheKey = "\x02" + sql;
    auto found = statements_.find(cacheKey);
    if (found == statements_.end()) {
        auto p = std::make_shared<Prepared>();
        p->tr.sql = sql;
        p->tr.userParams = static_cast<int>(params.size());
        prepareNamed(*p);
        found = statements_.emplace(std::move(cacheKey), std::move(p)).first;
    }
    ResultGuard res{static_cast<PGresult*>(run(*found->second, params, nullptr))};
    return pgRowsOf(res.res);
}

PgRows PgConnection::describeNative(const std::string& sql) {
    // Described before the guard's own statement, which drops the unnamed statement.
    const bool guarded = openStatementGuard();
    const Wait wait(*this);
    PGresult* res = PQprepare(conn_, "", sql.c_str(), 0, nullptr);
    if (PQresultStatus(res) == PGRES_COMMAND_OK) {
        PQclear(res);
        res = PQdescribePrepared(conn_, "");
    }
    const bool ok = PQresultStatus(res) == PGRES_COMMAND_OK;
    closeStatementGuard(guarded, ok);
    if (!ok) raise(PQresultErrorMessage(res), res);
    ResultGuard guard{res};
    PgRows out;
    pgColumnsOf(res, out);
    return out;
}

void PgConnection::execNative(const std::string& sql) {
    const Wait wait(*this);
    ++sent_;
    PGresult* res = PQexec(conn_, sql.c_str());
    ExecStatusType status = PQresultStatus(res);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK && status != PGRES_EMPTY_QUERY)
        raise(PQresultErrorMessage(res), res);
    lastState_.clear();
    PQclear(res);
}

bool PgConnection::insideForeignTransaction() const noexcept {
    return depth_ == 0 && PQtransactionStatus(conn_) != PQTRANS_IDLE;
}

void PgConnection::beginTransaction() {
    // A transaction opened with PostgreSQL text on this connection is joined through a savepoint.
    if (depth_ == 0) {
        outerIsForeign_ = insideForeignTransaction();
        ++serial_;
    }
    execNative(depth_ == 0 && !outerIsForeign_ ? std::string("BEGIN") : "SAVEPOINT jet_level" + std::to_string(depth_));
    endLevelMark();
    ++depth_;
}

void PgConnection::commitTransaction() {
    if (depth_ == 0) pgFail("No hay una transacción abierta.");
    if (PQtransactionStatus(conn_) == PQTRANS_INERROR) {
        // A statement failed in this level and nothing took it back: the server would answer a
        // COMMIT with a silent ROLLBACK, and a release with a refusal. The level goes back whole.
        rollbackTransaction();
        pgFail("Una instrucción falló dentro de la transacción y no se guardó nada de ella.");
    }
    --depth_;
    endLevelMark();
    execNative(depth_ == 0 && !outerIsForeign_ ? std::string("COMMIT")
                                               : "RELEASE SAVEPOINT jet_level" + std::to_string(depth_));
}

void PgConnection::rollbackTransaction() {
    if (depth_ == 0) pgFail("No hay una transacción abierta.");
    --depth_;
    endLevelMark();
    if (depth_ == 0 && !outerIsForeign_) return execNative("ROLLBACK");
    const std::string level = "jet_level" + std::to_string(depth_);
    execNative("ROLLBACK TO SAVEPOINT " + level + "; RELEASE SAVEPOINT " + level);
}

bool PgConnection::lastFailureWasConflict() const noexcept { return lastState_ == "40001" || lastState_ == "40P01"; }

bool PgConnection::runningActionMetConflict() noexcept { return pgRunningAction && pgRunningAction->conflictSeen_; }

void PgConnection::serializable(const std::function<void()>& unit, const std::function<void()>& rolledBack) {
    if (depth_ > 0 || insideForeignTransaction()) return unit();
    struct Running {
        const PgConnection* outer = pgRunningAction;
        ~Running() { pgRunningAction = outer; }
    } running;
    pgRunningAction = this;
    for (int attempt = 1;; ++attempt) {
        execNative("BEGIN ISOLATION LEVEL SERIALIZABLE");
        depth_ = 1;
        wholeLevels_ = 0;
        ++serial_;
        conflictSeen_ = false;
        try {
            unit();
            // A conflict the unit caught and went past (its statement taken back alone) leaves
            // what it read out of date: it is not committed.
            if (conflictSeen_) pgFail("Otro usuario cambió estos mismos datos al mismo tiempo.");
            // A failure the unit caught and went past, nothing taking it back: the server would
            // answer the COMMIT with a silent ROLLBACK.
            if (PQtransactionStatus(conn_) == PQTRANS_INERROR)
                pgFail("Una instrucción falló dentro de la transacción y no se guardó nada de ella.");
            depth_ = 0;
            execNative("COMMIT");  // a conflict may show only here
            return;
        } catch (const std::exception&) {
            // A unit that caught the conflict and went on meets "transaction aborted" next: the
            // conflict seen is what counts.
            const bool conflict = conflictSeen_ || lastFailureWasConflict();
            conflictSeen_ = false;
            if (depth_ > 0) {
                depth_ = 0;
                execNative("ROLLBACK");
            }
            if (rolledBack) rolledBack();
            if (!conflict) throw;
            lastState_ = "40001";
            if (attempt == 2) pgFail(kPgConflictText);
        }
    }
}

}  // namespace engine
