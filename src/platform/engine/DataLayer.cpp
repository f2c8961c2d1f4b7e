// What the data layer's two backends share: the DataLayer members, which hand each call to the
// backend, the late-bound surface, the transaction guard, names and the recordsets' memory.
#include "platform/engine/DataLayer.h"

#include <algorithm>
#include <cctype>

#include "platform/engine/DataLayerImpl.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/RecordsetRow.h"
#include "runtime/Convert.h"
#include "runtime/Error.h"
#include "runtime/Text.h"

namespace engine {

// The cast to unsigned char matters: toupper is undefined for the negative values that bytes above
// 0x7F have where char is signed.
std::string upperAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// Skips everything before the first letter, so "  (select 1" gives "SELECT". Text without letters
// gives an empty string.
std::string firstWord(std::string_view sql) {
    std::size_t i = 0;
    while (i < sql.size() && !std::isalpha(static_cast<unsigned char>(sql[i]))) ++i;
    std::size_t j = i;
    while (j < sql.size() && std::isalpha(static_cast<unsigned char>(sql[j]))) ++j;
    return upperAscii(sql.substr(i, j - i));
}

// Reads the text of a column default as a value. No text or NULL gives Null, while Empty is the
// answer for whatever is not a plain literal, such as a function call.
rt::Variant literalDefault(const char* text) {
    if (!text) return rt::Variant::null();
    // Outer parentheses are peeled off in pairs, so "((0))" is read as "0".
    std::string s(text);
    while (s.size() >= 2 && s.front() == '(' && s.back() == ')') s = s.substr(1, s.size() - 2);
    if (s.empty()) return {};
    if (upperAscii(s) == "NULL") return rt::Variant::null();
    if (s.size() >= 2 && (s.front() == '\'' || s.front() == '"') && s.back() == s.front()) {
        std::string value;
        // Undoubles quotes inside the literal: 'it''s' becomes it's, because the first of the two
        // is copied and the second skipped. The bound i + 2 keeps the closing quote from being
        // taken as the second of a pair.
        for (std::size_t i = 1; i + 1 < s.size(); ++i) {
            value += s[i];
            if (s[i] == s.front() && i + 2 < s.size() && s[i + 1] == s.front()) ++i;
        }
        return rt::Variant(value);
    }
    double d = 0;
    if (rt::parseNumber(s, d)) {
        if (d == static_cast<double>(static_cast<std::int32_t>(d))) return rt::Variant(static_cast<std::int32_t>(d));
        return rt::Variant(d);
    }
    // True is -1 in Jet, not 1.
    if (upperAscii(s) == "TRUE") return rt::Variant(std::int32_t(-1));
    if (upperAscii(s) == "FALSE") return rt::Variant(std::int32_t(0));
    return {};
}

// Gives the name when the whole text is one table name, and an empty string when it is anything
// else. "[Order Details];" gives "Order Details", while "SELECT 1" fails at its blank.
std::string quickBareName(std::string_view sql) {
    // Asked of every recordset's text: the blanks told without the locale's tables.
    auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    std::size_t b = 0, e = sql.size();
    while (b < e && blank(sql[b])) ++b;
    while (e > b && (blank(sql[e - 1]) || sql[e - 1] == ';')) --e;
    if (b == e) return {};
    std::string_view s = sql.substr(b, e - b);
    if (s.front() == '[') {
        // The only closing bracket must be the last character; this refuses "[a].[b]", which also
        // starts and ends with brackets.
        if (s.back() != ']' || s.find(']') != s.size() - 1) return {};
        return std::string(s.substr(1, s.size() - 2));
    }
    for (char c : s) {
        unsigned char u = static_cast<unsigned char>(c);
        // Bytes from 0x80 up are let through, so names with accented UTF-8 letters still qualify.
        bool part = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_' || u >= 0x80;
        if (!part) return {};
    }
    if (std::isdigit(static_cast<unsigned char>(s.front()))) return {};
    return bareTableName(s);  // rules out keywords
}

// ---- Names, columns ---------------------------------------------------------------------------

void foldNameInto(std::string& out, std::string_view name) {
    // Assigning into the caller's string reuses its memory. The name must not point into that same
    // string, since it is read again below after the string has changed.
    out.assign(name);
    for (char& c : out) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u >= 0x80) {
            // One byte outside ASCII drops the partly folded text and folds the whole name again
            // from the original.
            out = rt::foldCase(name);
            return;
        }
        if (u >= 'A' && u <= 'Z') c = static_cast<char>(u + ('a' - 'A'));
    }
}

// The key under which views are stored and looked up, so that their names match whatever their
// case.
std::string nameKey(std::string_view name) {
    std::string out;
    foldNameInto(out, name);
    return out;
}

// Tries the exact spelling first, which costs no folding, and only then the case-insensitive
// index. Returns -1 when neither has the name.
int ColumnSet::find(std::string_view name) const {
    if (auto exact = byExact.find(name); exact != byExact.end()) return exact->second;
    // Folded into a buffer kept per thread: most names are plain ASCII and need no allocation.
    thread_local std::string folded;
    foldNameInto(folded, name);
    auto it = byName.find(folded);
    return it == byName.end() ? -1 : it->second;
}

namespace {

// Recordsets are made and dropped one after another: the memory of the last one dropped on a
// thread is kept for the next (one block, freed when the thread ends).
// Initial-exec: the library is loaded with the program, and the general model costs a call.
[[gnu::tls_model("initial-exec")]] thread_local void* spareRecordsetBlock = nullptr;
// Size of the kept block. It has meaning only while the block pointer is set.
[[gnu::tls_model("initial-exec")]] thread_local std::size_t spareRecordsetBytes = 0;
// Goes from Unarmed to Armed with the first kept block, and to Closed as the thread ends. After
// Closed nothing is kept again on that thread.
enum class SpareState : unsigned char { Unarmed, Armed, Closed };
[[gnu::tls_model("initial-exec")]] thread_local SpareState spareState = SpareState::Unarmed;

// Frees the thread's kept block when the thread ends, so that a thread that ever dropped a
// recordset does not leave one behind; recordsets dropped later in the thread's exit are freed
// at once. Armed on the thread's first kept block only: the fast path reads plain values.
struct SpareRecordsetRelease {
    // Clearing the pointer and closing the state make later deallocations in the same thread exit
    // free their memory directly, since no further release would come for a kept block.
    ~SpareRecordsetRelease() {
        ::operator delete(spareRecordsetBlock);
        spareRecordsetBlock = nullptr;
        spareState = SpareState::Closed;
    }
};

// Passing the thread_local declaration for the first time constructs the object and registers its
// destructor for the thread's end. The object holds no data; only that destructor matters.
void armSpareRelease() {
    static thread_local SpareRecordsetRelease release;
    (void)release;
    spareState = SpareState::Armed;
}

// Allocator over the thread's single spare block. It has no state of its own, which lets
// allocate_shared convert it to the type of its internal block, holding the object and the
// reference counts together.
template <class T>
struct RecycledAllocator {
    using value_type = T;
    RecycledAllocator() noexcept = default;
    template <class U>
    RecycledAllocator(const RecycledAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) {
        const std::size_t bytes = n * sizeof(T);
        // Reuse needs exactly the same size. The pointer is cleared on taking the block, so a
        // second recordset alive at the same time gets memory of its own.
        if (spareRecordsetBlock && spareRecordsetBytes == bytes) {
            void* p = spareRecordsetBlock;
            spareRecordsetBlock = nullptr;
            return static_cast<T*>(p);
        }
        return static_cast<T*>(::operator new(bytes));
    }
    void deallocate(T* p, std::size_t n) noexcept {
        // Keeps the block only when the slot is free; with one already kept, this one is freed.
        // The slot belongs to the thread that drops the recordset, which need not be the one that
        // made it.
        if (!spareRecordsetBlock && spareState != SpareState::Closed) {
            if (spareState == SpareState::Unarmed) armSpareRelease();
            spareRecordsetBlock = p;
            spareRecordsetBytes = n * sizeof(T);
            return;
        }
        ::operator delete(p);
    }
    // Any instance may free what another allocated, because they share the thread's slot and the
    // global operator new.
    template <class U>
    bool operator==(const RecycledAllocator<U>&) const noexcept {
        return true;
    }
};

}  // namespace

// Only the Recordset and its reference counts use the recycled block; the Data behind it is
// allocated separately.
RecordsetRef makeRecordset(std::unique_ptr<Recordset::Data> data) {
    return std::allocate_shared<Recordset>(RecycledAllocator<Recordset>(), std::move(data));
}

// Carries the error as text in a recordset that is not open, instead of throwing. requireOpen
// turns it back into an error for callers that check.
RecordsetRef failedRecordset(const rt::Error& e) {
    auto failed = std::make_unique<Recordset::Data>();
    failed->failure = e.description();
    return makeRecordset(std::move(failed));
}

// ---- Backend -----------------------------------------------------------------------------------

DataLayer::Impl::~Impl() = default;

// Each callback has its own try, so one that throws does not stop the ones after it, and nothing
// escapes this noexcept function. The list is emptied at the end, so a second call runs nothing.
void DataLayer::Impl::runBeforeClose() noexcept {
    for (const auto& run : beforeClose) {
        try {
            run();
        } catch (...) {  // closing goes on
        }
    }
    beforeClose.clear();
}

// Returns a copy of the text, so it stays valid if the view is registered again; nullopt means no
// such view.
std::optional<std::string> DataLayer::Impl::viewText(std::string_view name) const {
    auto v = views.find(nameKey(name));
    if (v == views.end()) return std::nullopt;
    return v->second;
}

// A name that differs only in case replaces the earlier text. The schema change is announced once
// the new text is in place.
void DataLayer::Impl::registerParameterView(std::string_view name, std::string sql) {
    views[nameKey(name)] = std::move(sql);
    schemaChanged();
}

// ---- DataLayer ---------------------------------------------------------------------------------

namespace {

// The connection wrapper handed out as `cn`.
class Connection : public rt::Object {
public:
    // Holds a copy of the connection string, not the connection. State answers a constant 1, the
    // ADO value for open, so it does not reflect the real connection.
    explicit Connection(std::string text) : text_(std::move(text)) {}
    std::string className() const override { return "Connection"; }
    const rt::MemberTable& memberTable() const override {
        // One table serves all instances, built on first use. Its handlers cast the object they
        // are given to Connection, so they must be called with one.
        static const rt::MemberTable table{
            rt::Member{"ConnectionString", rt::CallKind::Get,
                       [](rt::Object& self, rt::Args&) { return rt::Variant(static_cast<Connection&>(self).text_); }},
            rt::Member{"State", rt::CallKind::Get, [](rt::Object&, rt::Args&) { return rt::Variant(std::int32_t(1)); }},
        };
        return table;
    }

private:
    std::string text_;
};

}  // namespace

DataLayer::DataLayer(std::shared_ptr<Impl> impl) : impl_(std::move(impl)) {}
// The companion is held by the backend and so lives as long as it does. The callback is optional
// and joins the list that runBeforeClose works through in order of registration.
void DataLayer::keepWithConnection(std::shared_ptr<void> companion, std::function<void()> beforeClose) {
    impl_->companions.push_back(std::move(companion));
    if (beforeClose) impl_->beforeClose.push_back(std::move(beforeClose));
}
DataLayer::~DataLayer() = default;

RecordsetRef DataLayer::GetRecordset(std::string_view sql, ParamValues params) {
    return impl_->open(sql, false, params, nullptr);
}

RecordsetRef DataLayer::GetRecordset(std::string_view sql, Access access, ParamValues params) {
    return impl_->open(sql, access == Access::Updatable, params, nullptr);
}

RecordsetRef DataLayer::GetUpdatableRecordset(std::string_view sql, ParamValues params) {
    return impl_->open(sql, true, params, nullptr);
}

// The late-bound surface enters here. The flag is the reverse of the one open takes, hence the
// negation.
RecordsetRef DataLayer::GetRecordset(std::string_view sql, bool readOnly, bool /*countable*/, ParamValues params) {
    return impl_->open(sql, !readOnly, params, nullptr);
}

RecordsetRef DataLayer::GetRecordsetWithParameter(std::string_view sql, const rt::Variant& value) {
    return impl_->open(sql, false, {}, &value);
}

// Closes the recordset for every holder of the reference, not just this one. A null reference is
// ignored.
void DataLayer::Dispose(const RecordsetRef& rs) noexcept {
    if (rs) rs->Close();
}

void DataLayer::forEachRow(std::string_view sql, const Params& params,
                           const std::function<void(const RowValues&)>& row) {
    impl_->eachRow(sql, params, row);
}

// Each row is handed over as a temporary view of the recordset's current position, so the callback
// must not keep a reference to it after returning. An exception from the callback ends the loop
// and goes on to the caller.
void DataLayer::Impl::eachRow(std::string_view sql, const Params& params,
                              const std::function<void(const RowValues&)>& row) {
    // Closed when it goes at the end. A recordset that did not open raises here with the
    // database's message.
    const RecordsetRef rs = open(sql, false, params, nullptr);
    while (!rs->eof()) {
        row(RecordsetRow(*rs));
        rs->MoveNext();
    }
}

int DataLayer::ExecuteNonQuery(std::string_view sql, const Params& params) { return impl_->execute(sql, params); }

int DataLayer::Execute(std::string_view sql, const Params& params) { return ExecuteNonQuery(sql, params); }

rt::Variant DataLayer::ExecuteScalar(std::string_view sql, const Params& params) { return impl_->scalar(sql, params); }

// Expression, domain and criteria are spliced into the statement as SQL text, so values belong in
// the parameters, matched to question marks.
rt::Variant DataLayer::DLookup(std::string_view expression, std::string_view domain, std::string_view criteria,
                               const Params& params) {
    std::string sql;
    // The three keywords with their blanks take 7 + 6 + 7 = 20 characters, so 24 spares a second
    // allocation.
    sql.reserve(expression.size() + domain.size() + criteria.size() + 24);
    sql += "SELECT ";
    sql += expression;
    sql += " FROM ";
    sql += domain;
    // Criteria that are empty or only white space leave out the WHERE, and the lookup then runs
    // over the whole domain.
    bool blank = true;
    for (char c : criteria)
        if (!std::isspace(static_cast<unsigned char>(c))) blank = false;
    if (!blank) {
        sql += " WHERE ";
        sql += criteria;
    }
    return ExecuteScalar(sql, params);
}

std::int64_t DataLayer::lastInsertId() const noexcept { return impl_->lastInsertId(); }

std::string DataLayer::ConnectionString() const { return impl_->connectionString(); }

rt::ObjectRef DataLayer::cn() { return std::make_shared<Connection>(ConnectionString()); }

const std::string& DataLayer::path() const noexcept { return impl_->path; }

sqlite3* DataLayer::nativeHandle() const noexcept { return impl_->nativeHandle(); }

PgConnection* DataLayer::server() const noexcept { return impl_->server(); }

void DataLayer::beginTransaction() { impl_->beginTransaction(); }

void DataLayer::commitTransaction() {
    // Checked here so that an unmatched commit raises the same error with either backend.
    if (impl_->depth == 0) rt::raise(DatabaseError, "No hay ninguna transacción abierta", "DataLayer");
    impl_->commitTransaction();
}

void DataLayer::rollbackTransaction() {
    if (impl_->depth == 0) rt::raise(DatabaseError, "No hay ninguna transacción abierta", "DataLayer");
    impl_->rollbackTransaction();
}

std::string DataLayer::defaultValue(std::string_view key) { return impl_->defaultValue(key); }

int DataLayer::transactionDepth() const noexcept { return impl_->depth; }

void DataLayer::failureEndsLevel() noexcept { impl_->failureEndsLevel(); }

void DataLayer::userAction(const std::function<void()>& unit, const std::function<void()>& rolledBack) {
    // A level of its own inside the transaction already open (or the file's one transaction).
    auto nested = [&] {
        // If the unit throws, the level is rolled back first, then the caller is told, then the
        // original exception goes on.
        Transaction tx(*this);
        try {
            unit();
            tx.commit();
        } catch (...) {
            // A rollback that fails is swallowed here, so it cannot replace the error that caused
            // it.
            try {
                tx.rollback();
            } catch (...) {  // the database rolls back what it cannot keep
            }
            // Called after the rollback, so the callback can put its own state back in step with
            // data that no longer has the unit's changes.
            if (rolledBack) rolledBack();
            throw;
        }
    };
    // The backend gets both the guarded form and the bare unit, and decides how the action is run.
    impl_->userAction(nested, unit, rolledBack);
}

bool DataLayer::inTransaction() const noexcept { return impl_->inTransaction(); }

std::int32_t DataLayer::reserveKey(std::string_view table) { return impl_->reserveKey(*impl_->table(table)); }

void DataLayer::registerParameterView(std::string_view name, std::string sql) {
    impl_->registerParameterView(name, std::move(sql));
}

std::string DataLayer::translate(std::string_view jetSql) { return impl_->translateText(jetSql); }

std::string DataLayer::className() const { return "DataLayer"; }

namespace {

// Values after the fixed arguments of a late-bound call; an Array is expanded.
Params trailingValues(const rt::Args& args, std::size_t from) {
    // Omitted arguments are skipped and arrays are spread in place: 5, Array(1, 2) binds 5, 1, 2.
    // Starting past the last argument gives no values.
    Params out;
    for (std::size_t i = from; i < args.size(); ++i) {
        if (args[i].isMissing()) continue;
        if (args[i].isArray())
            out.insert(out.end(), args[i].array().begin(), args[i].array().end());
        else
            out.push_back(args[i]);
    }
    return out;
}

DataLayer& dataLayerOf(rt::Object& o) { return static_cast<DataLayer&>(o); }

// An absent, omitted, Null or Empty argument reads as an empty string, so optional text needs no
// check by the handlers.
std::string textArg(const rt::Args& args, std::size_t i) {
    if (i >= args.size() || args[i].isMissing() || args[i].isNull() || args[i].isEmpty()) return {};
    return rt::CStr(args[i]);
}

void requireArgs(const rt::Args& args, std::size_t n) {
    if (args.size() < n) rt::raise(rt::err::WrongArguments);
}

}  // namespace

const rt::MemberTable& DataLayer::memberTable() const {
    using rt::Args;
    using rt::CallKind;
    using rt::Member;
    using rt::Object;
    using rt::Variant;
    static const rt::MemberTable table{
        Member{"GetRecordset", CallKind::Method,
               [](Object& o, Args& a) {
                   requireArgs(a, 1);
                   // Read-only unless the caller passes a second argument that says otherwise.
                   bool readOnly = a.size() < 2 || a[1].isMissing() || a[1].isEmpty() ? true : rt::CBool(a[1]);
                   // The third argument is accepted but not used; bound values start at the
                   // fourth.
                   return Variant(rt::ObjectRef(
                       dataLayerOf(o).GetRecordset(textArg(a, 0), readOnly, false, trailingValues(a, 3))));
               }},
        Member{"GetRecordsetWithParameter", CallKind::Method,
               [](Object& o, Args& a) {
                   requireArgs(a, 2);
                   return Variant(rt::ObjectRef(dataLayerOf(o).GetRecordsetWithParameter(textArg(a, 0), a[1])));
               }},
        Member{"ExecuteNonQuery", CallKind::Method,
               [](Object& o, Args& a) {
                   requireArgs(a, 1);
                   return Variant(std::int32_t(dataLayerOf(o).ExecuteNonQuery(textArg(a, 0), trailingValues(a, 1))));
               }},
        Member{"Execute", CallKind::Method,
               [](Object& o, Args& a) {
                   requireArgs(a, 1);
                   return Variant(std::int32_t(dataLayerOf(o).Execute(textArg(a, 0), trailingValues(a, 1))));
               }},
        Member{"ExecuteScalar", CallKind::Method,
               [](Object& o, Args& a) {
                   requireArgs(a, 1);
                   return dataLayerOf(o).ExecuteScalar(textArg(a, 0), trailingValues(a, 1));
               }},
        Member{"DLookup", CallKind::Method,
               [](Object& o, Args& a) {
                   requireArgs(a, 2);
                   // Criteria may be omitted: they arrive as an empty string, and DLookup then
                   // writes no WHERE.
                   return dataLayerOf(o).DLookup(textArg(a, 0), textArg(a, 1), textArg(a, 2), trailingValues(a, 3));
               }},
        Member{"Dispose", CallKind::Method,
               [](Object& o, Args& a) {
                   // Arguments that are not objects are ignored. An object of another class
                   // becomes a null reference, which Dispose also ignores.
                   if (!a.empty() && a[0].isObject())
                       dataLayerOf(o).Dispose(std::dynamic_pointer_cast<Recordset>(a[0].obj()));
                   return Variant();
               }},
        Member{"DBEngine", CallKind::Get, [](Object&, Args&) { return Variant(std::int32_t(DataLayer::DBEngine())); }},
        Member{"cn", CallKind::Get, [](Object& o, Args&) { return Variant(dataLayerOf(o).cn()); }},
        Member{"ConnectionString", CallKind::Get,
               [](Object& o, Args&) { return Variant(dataLayerOf(o).ConnectionString()); }},
        Member{"fullConnectionString", CallKind::Get,
               [](Object& o, Args&) { return Variant(dataLayerOf(o).fullConnectionString()); }},
    };
    return table;
}

// ---- Transaction guard -------------------------------------------------------------------------

Transaction::Transaction(DataLayer& db, FailedStatement failed) : db_(db) {
    // The level is opened before anything is recorded. If this throws, the guard was never
    // constructed and its destructor does not run, so no outer level is rolled back by mistake.
    db_.beginTransaction();
    if (failed == FailedStatement::EndsTheLevel) db_.failureEndsLevel();
    // The depth counted with this level included; commit and rollback compare against it.
    level_ = db_.transactionDepth();
    active_ = true;
}

// A guard that leaves scope without a commit undoes its level, which is what makes early returns
// and exceptions roll back.
Transaction::~Transaction() {
    if (!active_) return;
    try {
        rollback();
    } catch (...) {
        // The destructor must not throw; the database rolls back what it cannot keep.
    }
}

void Transaction::commit() {
    if (!active_) rt::raise(DatabaseError, "La transacción ya no está abierta", "DataLayer");
    // Levels close from the inside out. On this error the guard stays active, so its destructor
    // still rolls back both the inner level and its own.
    if (db_.transactionDepth() != level_)
        rt::raise(DatabaseError, "Una transacción interna sigue abierta", "DataLayer");
    db_.commitTransaction();
    // Cleared only after the commit succeeded; if it throws, the destructor still attempts the
    // rollback.
    active_ = false;
}

void Transaction::rollback() {
    if (!active_) return;
    // Cleared first, so a rollback that throws is not tried again by the destructor.
    active_ = false;
    // Inner guards left open are rolled back with this level.
    while (db_.transactionDepth() > level_) db_.rollbackTransaction();
    // With level 2 and depth 4, the loop undoes 4 and 3 and this line undoes 2, leaving 1. If the
    // depth is already below the level, nothing is done, so the outer transaction is left alone.
    if (db_.transactionDepth() == level_) db_.rollbackTransaction();
}

// Turns a recordset that failed to open into a raised error. The message is copied out before the
// recordset is closed.
void requireOpen(DataLayer& db, const RecordsetRef& rs) {
    if (rs->isOpen()) return;
    const std::string failure = rs->failure();
    db.Dispose(rs);
    rt::raise(DatabaseError, failure);
}

// Makes an SQL text literal by doubling the quotes inside: O'Brien becomes 'O''Brien'.
std::string quoteText(std::string_view text) {
    std::string out = "'";
    for (char ch : text) {
        if (ch == '\'') out += '\'';
        out += ch;
    }
    out += '\'';
    return out;
}

// Runs one statement per batch of ids, so 900 ids take three, with 400, 400 and 100. An ORDER BY
// in the tail sorts only within a batch, and an id repeated across batches yields its rows again.
// No ids means no statement.
void eachRowOfIds(DataLayer& db, const std::string& head, const std::vector<std::int32_t>& ids, const std::string& tail,
                  const Params& tailParams, const std::function<void(Recordset&)>& row) {
    constexpr std::size_t kIdsPerStatement = 400;  // well under a statement's bound-value limit
    for (std::size_t from = 0; from < ids.size(); from += kIdsPerStatement) {
        const std::size_t to = std::min(ids.size(), from + kIdsPerStatement);
        // Built afresh for each batch because the number of question marks varies.
        Params params;
        std::string sql = head + "(";
        for (std::size_t i = from; i < to; ++i) {
            sql += i > from ? ",?" : "?";
            params.emplace_back(ids[i]);
        }
        sql += ")" + tail;
        // The tail's values follow the ids, in the order of their question marks, so the head must
        // not contain a question mark of its own.
        params.insert(params.end(), tailParams.begin(), tailParams.end());
        RecordsetRef rs = db.GetRecordset(sql, params);
        requireOpen(db, rs);
        for (; !rs->eof(); rs->MoveNext()) row(*rs);
        db.Dispose(rs);
    }
}

}  // namespace engine
