/*
 * Does the database and window work behind a module's form: it answers permission questions, marks
 * which user holds a record and detects that a loaded record has changed since. The free functions
 * take an Engine and plain names, and the methods read those names and ids from the window through
 * late-bound members, then write the outcome back to it. VerifyRecordUsage or
 * rememberRecordVersion stores a version, BeginOwnChanges and EndOwnChanges carry it past the
 * window's own writes, and checkRecordVersion compares it with the table. memberTable makes the
 * methods callable by name.
 */
#include "platform/engine/FormServices.h"

#include <sqlite3.h>

#include <cctype>

#include "platform/engine/Engine.h"
#include "platform/engine/PgConnection.h"
#include "platform/engine/RecordUseHolder.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "runtime/Convert.h"
#include "runtime/DateTime.h"
#include "runtime/Error.h"
#include "runtime/Registry.h"

namespace engine {

// Table and key names come from the window; they reach SQL as names, so only plain ones pass.
void checkPlainName(std::string_view name) {
    // SQL parameters cannot stand for table or column names, so these are joined into the
    // statement text. A name of 1 to 64 letters, digits or underscores passes, such as "engUser";
    // an empty one, "a b" or "x;y" raises.
    bool ok = !name.empty() && name.size() <= 64;
    // isalnum is undefined for negative values other than EOF, which a plain char can hold, hence
    // the cast.
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) ok = false;
    if (!ok) rt::raise(rt::err::InvalidProcedureCall, "Nombre de tabla o columna no válido: " + std::string(name));
}

namespace {

void checkName(std::string_view name) { checkPlainName(name); }

// Reads a property by name without raising: a failed call gives a default Variant, so a caller
// cannot tell a missing member from an empty one.
rt::Variant readMember(const rt::Variant& target, std::string_view name) {
    rt::Args none;
    rt::CallResult r = rt::tryInvoke(target, name, rt::CallKind::Get, none);
    return r.ok ? r.value : rt::Variant();
}

// Any nonzero number counts as true, so -1 and 1 both grant.
bool flag(const rt::Variant& v) { return toNumber(v) != 0.0; }

}  // namespace

// Group 1 is granted everything without a query, and a parameter not defined for the module is
// refused. Otherwise a non-null Permission for the group and the owned entity decides, and the
// parameter's own Value is the fallback. With Value -1, a Permission of 0 gives false and a null
// one gives true.
bool securityFunctionality(Engine& engine, std::string_view key, std::int32_t moduleID) {
    if (engine.GroupID() == 1) return true;
    DataLayer& db = engine.db();
    RecordsetRef p =
        db.GetRecordset("SELECT ModuleParameterID, Value FROM engModuleParameter WHERE ModuleID=? AND ParameterKey=?",
                        {rt::Variant(moduleID), rt::Variant(std::string(key))});
    if (p->eof()) return false;
    const rt::Variant parameterID = p->value(0);
    const rt::Variant value = p->value(1);
    rt::Variant permission = db.ExecuteScalar(
        "SELECT Permission FROM engSecurityFunctionality WHERE BusinessEntityID=? AND FunctionalityID=? AND GroupID=?",
        {rt::Variant(engine.OwnedBusinessEntityID()), parameterID, rt::Variant(engine.GroupID())});
    if (!permission.isNull()) return flag(permission);
    return flag(value);
}

// Group 1 and a module without a row both get the struct as constructed, so changing its default
// values changes what they may do.
ModulePermissions modulePermissions(Engine& engine, std::int32_t moduleID) {
    ModulePermissions p;
    if (engine.GroupID() == 1) return p;
    const bool hasEdit = engine.FieldExistsInTable("AllowEdit", "engSecurityModule");
    const bool hasDelete = engine.FieldExistsInTable("AllowDelete", "engSecurityModule");
    std::string sql = "SELECT AllowAdd";
    // A database without the column gets the constant -1 in its place, which flag reads as true.
    // The result also keeps three columns, so the positions 0 to 2 read below stay right.
    sql += hasEdit ? ", AllowEdit" : ", -1";
    sql += hasDelete ? ", AllowDelete" : ", -1";
    sql += " FROM engSecurityModule WHERE BusinessEntityID=? AND GroupID=? AND ModuleID=?";
    RecordsetRef rs = engine.db().GetRecordset(
        sql, {rt::Variant(engine.OwnedBusinessEntityID()), rt::Variant(engine.GroupID()), rt::Variant(moduleID)});
    if (rs->eof()) return p;
    p.AllowAdd = flag(rs->value(0));
    p.AllowEdit = flag(rs->value(1));
    p.AllowDelete = flag(rs->value(2));
    return p;
}

// Takes the usage mark by writing the user's id into the record's UserID, or reports who holds it.
// inUse is set only when another user's mark stands; an id of zero or less and a record that is
// not found give an empty result with no version.
RecordUsage markRecordUsage(Engine& engine, std::string_view table, std::string_view key, std::int32_t id) {
    checkName(table);
    checkName(key);
    RecordUsage usage;
    if (id <= 0) return usage;
    DataLayer& db = engine.db();
    const std::string where = " WHERE " + std::string(key) + "=?";
    // The session that takes the mark is kept beside it, where the database has room for it.
    const bool holdersKept = engine.TableExists("engRecordUse");
    const std::string session = holdersKept ? recordUseHolder(db) : std::string();
    const rt::Variant tableName{std::string(table)};
    // Read and mark in one user action: another user cannot take the mark in between (the file's
    // write lock; on a server the second of two at once runs again and finds the first's mark).
    db.userAction([&] {
        // The action can run again after a conflict, so each run starts from a clean result;
        // otherwise inUse or userName from an abandoned run could survive.
        usage = RecordUsage{};
        RecordsetRef rs = db.GetRecordset("SELECT UserID FROM " + std::string(table) + where, {rt::Variant(id)});
        requireOpen(db, rs);
        if (rs->eof()) {
            db.Dispose(rs);
            return;
        }
        // The holder is copied out first, because the recordset is disposed of before the same
        // table is updated below.
        std::int32_t holder = static_cast<std::int32_t>(toNumber(rs->value(0)));
        db.Dispose(rs);
        // Another user's mark whose session is gone (the program killed, the connection lost) is
        // taken over; one without a known session stays.
        if (holder != 0 && holder != engine.UserID() && holdersKept) {
            const std::string heldBy =
                textOf(db.ExecuteScalar("SELECT Holder FROM engRecordUse WHERE TableName=? AND RecordID=? AND UserID=?",
                                        {tableName, rt::Variant(id), rt::Variant(holder)}));
            // Zero sends a takeover down the same path as a free record, so the mark and its
            // holder row are rewritten together.
            if (!heldBy.empty() && !recordUseHolderAlive(db, heldBy)) holder = 0;
        }
        // For user 7 and a mark of user 4: while 4's session lives the record is reported in use,
        // and once it is gone holder is 0 and UserID becomes 7. A mark that is already 7's own
        // matches neither branch, so nothing is written.
        if (holder == 0) {
            db.ExecuteNonQuery("UPDATE " + std::string(table) + " SET UserID=?" + where,
                               {rt::Variant(engine.UserID()), rt::Variant(id)});
            if (holdersKept) {
                // The delete does not filter by user, so the row of a previous holder goes too and
                // does not stay beside the new one.
                db.ExecuteNonQuery("DELETE FROM engRecordUse WHERE TableName=? AND RecordID=?",
                                   {tableName, rt::Variant(id)});
                db.ExecuteNonQuery(
                    "INSERT INTO engRecordUse (TableName, RecordID, UserID, Holder, TakenOn) VALUES (?, ?, ?, ?, ?)",
                    {tableName, rt::Variant(id), rt::Variant(engine.UserID()), rt::Variant(session),
                     rt::Variant(rt::isoDateTime(rt::Now()))});
            }
        } else if (holder != engine.UserID()) {
            usage.inUse = true;
            usage.userName =
                rt::Variant(db.DLookup("UserName", "engUser", "UserID=?", {rt::Variant(holder)})).toString();
        }
        // Read after the mark and inside the same action, so if the UPDATE above moves the
        // version, the moved value is returned. An earlier reading would then look like a foreign
        // change at the next check.
        usage.version = recordVersion(engine, table, key, id);
    });
    return usage;
}

// Gives nullopt when there is nothing to compare: an id of zero or less, a table without a
// RowVersion column, or a null or empty value. Callers take that as no version known, not as a
// change.
std::optional<std::int64_t> recordVersion(Engine& engine, std::string_view table, std::string_view key,
                                          std::int32_t id) {
    checkName(table);
    checkName(key);
    if (id <= 0 || !engine.FieldExistsInTable("RowVersion", std::string(table))) return std::nullopt;
    const rt::Variant v = engine.db().ExecuteScalar(
        "SELECT RowVersion FROM " + std::string(table) + " WHERE " + std::string(key) + "=?", {rt::Variant(id)});
    if (v.isNull() || v.isEmpty()) return std::nullopt;
    return static_cast<std::int64_t>(toNumber(v));
}

// Both statements require this user's id, so a mark that another user has taken over in the
// meantime is left alone.
void releaseRecordUsage(Engine& engine, std::string_view table, std::string_view key, std::int32_t id) {
    checkName(table);
    checkName(key);
    if (id <= 0) return;
    engine.db().ExecuteNonQuery(
        "UPDATE " + std::string(table) + " SET UserID=Null WHERE " + std::string(key) + "=? AND UserID=?",
        {rt::Variant(id), rt::Variant(engine.UserID())});
    if (engine.TableExists("engRecordUse"))
        engine.db().ExecuteNonQuery("DELETE FROM engRecordUse WHERE TableName=? AND RecordID=? AND UserID=?",
                                    {rt::Variant(std::string(table)), rt::Variant(id), rt::Variant(engine.UserID())});
}

FormServices::~FormServices() = default;

// Without a module argument the question is about the window's own ModuleID; an explicit argument
// takes precedence.
bool FormServices::GetSecurityFunctionality(std::string_view key, const rt::Variant& moduleID) {
    std::int32_t m = 0;
    if (moduleID.isMissing())
        m = static_cast<std::int32_t>(toNumber(readMember(frm_, "ModuleID")));
    else
        m = rt::CLng(moduleID);
    return securityFunctionality(*engine_, key, m);
}

// Copies the module's rights to the window. It overwrites AllowEdit, so it has to run before
// VerifyRecordUsage, or the false set there for a record in use is lost.
void FormServices::SetModulePermissions() {
    if (!frm_.isObject() || frm_.isNothing()) rt::raise(rt::err::ObjectVariableNotSet);
    const auto moduleID = static_cast<std::int32_t>(toNumber(readMember(frm_, "ModuleID")));
    const ModulePermissions p = modulePermissions(*engine_, moduleID);
    rt::letProperty(frm_, "AllowAdd", rt::Variant(p.AllowAdd));
    rt::letProperty(frm_, "AllowEdit", rt::Variant(p.AllowEdit));
    rt::letProperty(frm_, "AllowDelete", rt::Variant(p.AllowDelete));
}

// Marks the window's record as used and remembers its version for checkRecordVersion. When another
// user holds it, the window stays open but loses AllowEdit. A window whose ID is zero or less is
// left as it is.
void FormServices::VerifyRecordUsage() {
    if (!frm_.isObject() || frm_.isNothing()) rt::raise(rt::err::ObjectVariableNotSet);
    const auto id = static_cast<std::int32_t>(toNumber(readMember(frm_, "ID")));
    if (id <= 0) return;
    const std::string table = readMember(frm_, "TableName").toString();
    const std::string key = readMember(frm_, "PrimaryKey").toString();
    const RecordUsage usage = markRecordUsage(*engine_, table, key, id);
    // The version is kept even when the record is in use. Without one, an entry from an earlier
    // load of the same record is dropped, so that no later check compares with an outdated number.
    if (usage.version)
        loadedVersions_[{table, id}] = *usage.version;
    else
        loadedVersions_.erase({table, id});
    if (!usage.inUse) return;
    notify("El registro está siendo utilizado por " + usage.userName, "Documento");
    rt::letProperty(frm_, "AllowEdit", rt::Variant(false));
}

// Does the same bookkeeping for a caller that already knows the version; nullopt forgets the
// record, and checkRecordVersion then has nothing to compare.
void FormServices::rememberRecordVersion(std::string_view table, std::int32_t id, std::optional<std::int64_t> version) {
    if (id <= 0 || table.empty()) return;
    if (version)
        loadedVersions_[{std::string(table), id}] = *version;
    else
        loadedVersions_.erase({std::string(table), id});
}

// Raises RecordChanged when the stored version differs from the remembered one: 5 remembered and 6
// stored raises, 5 and 5 passes. A record that was not remembered is not checked, so this belongs
// after a load and before the write.
void FormServices::checkRecordVersion(std::string_view table, std::string_view key, std::int32_t id) {
    if (id <= 0 || table.empty() || key.empty()) return;
    const auto loaded = loadedVersions_.find({std::string(table), id});
    if (loaded == loadedVersions_.end()) return;
    const auto stored = recordVersion(*engine_, table, key, id);
    if (stored && *stored != loaded->second) rt::raise(RecordChanged, std::string(kRecordChangedText));
}

namespace {

// Moves whenever another connection (or process) commits to the database; this connection's own
// commits leave it.
std::int64_t dataVersion(DataLayer& db) {
    if (!db.nativeHandle()) return -1;  // a server keeps no such counter
    sqlite3_stmt* stmt = nullptr;
    // The value stays -1 when the statement fails or gives no row, and EndOwnChanges takes a
    // negative value as no counter. A failed prepare leaves stmt null, which sqlite3_finalize
    // accepts.
    std::int64_t value = -1;
    if (sqlite3_prepare_v2(db.nativeHandle(), "PRAGMA data_version", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
        value = sqlite3_column_int64(stmt, 0);
    sqlite3_finalize(stmt);
    return value;
}

// On a server: the record's version when every write since `since` was made by this connection
// (the record names the connection that moved its counter last and the version that run of
// writes started from); nullopt when another connection wrote in between, or the table does not
// say who wrote it.
std::optional<std::int64_t> versionWrittenHere(Engine& engine, PgConnection& server, const std::string& table,
                                               const std::string& key, std::int32_t id, std::int64_t since) {
    if (!engine.FieldExistsInTable("RowVersionBy", table)) return std::nullopt;
    // The names are joined into the text unchecked, so the caller must pass them through
    // checkPlainName first, as EndOwnChanges does.
    const PgRows r = server.queryNative(
        "SELECT RowVersion, RowVersionBy, RowVersionFrom, pg_backend_pid() FROM " + table + " WHERE " + key + " = $1",
        {rt::Variant(id)});
    if (r.rows.size() != 1) return std::nullopt;
    const std::vector<rt::Variant>& row = r.rows[0];
    if (row[0].isNull() || row[1].isNull() || row[2].isNull()) return std::nullopt;
    const auto version = static_cast<std::int64_t>(toNumber(row[0]));
    const auto writer = static_cast<std::int64_t>(toNumber(row[1]));
    const auto from = static_cast<std::int64_t>(toNumber(row[2]));
    // With since at 5, this connection's writes up to 7 carry a start of 5, and 7 is returned. Had
    // another connection written 6 first, the run would start from 6, which is above 5, and the
    // result is nullopt.
    if (writer != static_cast<std::int64_t>(toNumber(row[3])) || from > since) return std::nullopt;
    return version;
}

}  // namespace

// Opens a scope around writes the window makes to its own record, so that checkRecordVersion does
// not take them for someone else's. An entry is pushed even for a window without a usable record,
// because EndOwnChanges pops one per call; scopes must therefore be paired and closed in reverse
// order.
void FormServices::BeginOwnChanges(const rt::Variant& window) {
    OwnChanges c;
    c.id = static_cast<std::int32_t>(toNumber(readMember(window, "ID")));
    c.table = readMember(window, "TableName").toString();
    const std::string key = readMember(window, "PrimaryKey").toString();
    if (c.id > 0 && !c.table.empty() && !key.empty()) {
        // The commit counter first: a commit by another connection just after it moves the
        // counter, so that the end of the scope sees it.
        c.dataVersion = dataVersion(engine_->db());
        c.version = recordVersion(*engine_, c.table, key, c.id);
    }
    ownChanges_.push_back(std::move(c));
}

// Closes the innermost scope and moves the remembered version forward when the writes since its
// start are known to be this connection's. With 5 remembered, 5 at the start and 7 now, it becomes
// 7 and the next check passes; if that cannot be shown, 5 stays and the check raises.
void FormServices::EndOwnChanges(const rt::Variant& window) {
    if (ownChanges_.empty()) return;
    // The entry is taken off before the other early returns, so the stack stays paired whichever
    // of them is used.
    const OwnChanges c = std::move(ownChanges_.back());
    ownChanges_.pop_back();
    if (!c.version) return;
    const auto loaded = loadedVersions_.find({c.table, c.id});
    // A start version that differs from the remembered one means the record had changed before the
    // scope began. Moving forward here would hide that change from checkRecordVersion.
    if (loaded == loadedVersions_.end() || loaded->second != *c.version) return;
    const std::string key = readMember(window, "PrimaryKey").toString();
    if (key.empty()) return;
    // A server keeps no commit counter: the record itself says which connection wrote it since.
    if (PgConnection* server = engine_->db().server()) {
        checkPlainName(c.table);
        checkPlainName(key);
        if (const auto now = versionWrittenHere(*engine_, *server, c.table, key, c.id, *c.version))
            loaded->second = *now;
        return;
    }
    // Two failed counter readings would both be -1 and compare equal below, so a missing counter
    // ends here with the old version kept.
    if (c.dataVersion < 0) return;
    // The version first, the commit counter after it: when the counter is still the one read at
    // the start, no other connection committed from before the first version read until after
    // this one, so the version read holds this connection's writes alone. Read the other way
    // round, a commit landing between the two reads would be taken as the window's own.
    const auto now = recordVersion(*engine_, c.table, key, c.id);
    if (now && dataVersion(engine_->db()) == c.dataVersion) loaded->second = *now;
}

// Asks the passed object to refresh its grid and hands the same object back. A failed call is only
// logged, so it does not interrupt the caller; a value that is not an object, or is Nothing, is
// returned untouched.
rt::Variant FormServices::TriggerCorvaneForm(const rt::Variant& /*window*/, const rt::Variant& frmCorvane) {
    if (frmCorvane.isObject() && !frmCorvane.isNothing()) {
        rt::Args args{rt::Variant(std::int32_t{0}), rt::Variant("")};
        rt::CallResult r = rt::tryInvoke(frmCorvane, "RefreshGrid", rt::CallKind::Method, args);
        if (!r.ok) engine_->WriteToLog("TriggerCorvaneForm: " + r.errorDescription);
    }
    return frmCorvane;
}

void FormServices::AddBCLToCollection(std::int32_t moduleID, std::int32_t id, std::string_view dllName,
                                      std::int64_t hWnd) {
    // The window handle is the key, so a second call with the same handle replaces the earlier
    // entry.
    openWindows_[hWnd] = OpenWindow{moduleID, id, std::string(dllName)};
}

// Erasing a handle that is not in the map does nothing, so a repeated removal is harmless.
void FormServices::RemoveBCLFromCollection(std::int64_t hWnd) { openWindows_.erase(hWnd); }

void FormServices::NewInstanceOfThisModule() {
    const rt::Variant moduleID = readMember(frm_, "ModuleID");
    rt::Variant main(rt::CreateObject("Document.clsMain"));
    // shared_from_this hands out a reference that shares ownership of the engine, and it needs an
    // engine already held by a shared_ptr. The engine and the module id are set before OpenForm,
    // so both are in place when the form opens.
    rt::setProperty(main, "BaltrumLib", rt::Variant(rt::ObjectRef(engine_->shared_from_this())));
    rt::letProperty(main, "ModuleID", moduleID);
    rt::callMethod(
        main, "OpenForm",
        {rt::Variant(std::int32_t{0}), rt::Variant(std::int16_t{0}), rt::Variant(false), rt::Variant(std::int32_t{0})});
}

// Writes "title: text" to the log and returns at once; nothing here waits for a user.
void FormServices::notify(std::string_view text, std::string_view title) {
    engine_->WriteToLog(std::string(title) + ": " + std::string(text));
}

// Answers No without asking and logs the question with that answer, so a step that depends on a
// yes is not taken.
bool FormServices::askYesNo(std::string_view text, std::string_view title) {
    engine_->WriteToLog(std::string(title) + ": " + std::string(text) + " (No)");
    return false;
}

// The table is built once, on the first call, and shared by the objects of the class. The handlers
// therefore keep no object of their own and receive the target as o on each call.
const rt::MemberTable& FormServices::memberTable() const {
    using rt::Args;
    using rt::CallKind;
    using rt::Object;
    using rt::Variant;
    static const rt::MemberTable table = [] {
        // The cast is not checked at run time, so this table must be used only with objects that
        // are FormServices or derived from it.
        auto self = [](Object& o) -> FormServices& { return static_cast<FormServices&>(o); };
        // Both bounds are inclusive. Each handler calls this before it reads its arguments, so a
        // short list raises WrongArguments and is not read past its end.
        auto count = [](const Args& a, std::size_t lo, std::size_t hi) {
            if (a.size() < lo || a.size() > hi) rt::raise(rt::err::WrongArguments);
        };
        rt::MemberTable t;
        t.add({"Frm", CallKind::Get, [=](Object& o, Args& a) {
                   count(a, 0, 0);
                   return self(o).Frm();
               }});
        t.add({"Frm", CallKind::Set, [=](Object& o, Args& a) {
                   count(a, 1, 1);
                   self(o).setFrm(a[0]);
                   return Variant();
               }});
        t.add({"GetSecurityFunctionality", CallKind::Method, [=](Object& o, Args& a) {
                   count(a, 1, 2);
                   // An omitted module id is passed on as the missing-argument value, which makes
                   // GetSecurityFunctionality use the window's own module.
                   return Variant(
                       self(o).GetSecurityFunctionality(rt::CStr(a[0]), a.size() > 1 ? a[1] : rt::missingArgument()));
               }});
        t.add({"SetModulePermissions", CallKind::Method, [=](Object& o, Args& a) {
                   count(a, 0, 0);
                   self(o).SetModulePermissions();
                   return Variant();
               }});
        t.add({"BeginOwnChanges", CallKind::Method, [=](Object& o, Args& a) {
                   count(a, 1, 1);
                   self(o).BeginOwnChanges(a[0]);
                   return Variant();
               }});
        t.add({"EndOwnChanges", CallKind::Method, [=](Object& o, Args& a) {
                   count(a, 1, 1);
                   self(o).EndOwnChanges(a[0]);
                   return Variant();
               }});
        t.add({"VerifyRecordUsage", CallKind::Method, [=](Object& o, Args& a) {
                   count(a, 0, 0);
                   self(o).VerifyRecordUsage();
                   return Variant();
               }});
        t.add({"MustRefreshGrid", CallKind::Get, [=](Object& o, Args& a) {
                   count(a, 0, 0);
                   return Variant(self(o).MustRefreshGrid);
               }});
        t.add({"MustRefreshGrid", CallKind::Let, [=](Object& o, Args& a) {
                   count(a, 1, 1);
                   self(o).MustRefreshGrid = rt::CBool(a[0]);
                   return Variant();
               }});
        t.add({"frmMainBT", CallKind::Get, [=](Object& o, Args& a) {
                   count(a, 0, 0);
                   return self(o).frmMainBT;
               }});
        t.add({"frmMainBT", CallKind::Set, [=](Object& o, Args& a) {
                   count(a, 1, 1);
                   self(o).frmMainBT = a[0];
                   return Variant();
               }});
        t.add({"TriggerCorvaneForm", CallKind::Method, [=](Object& o, Args& a) {
                   count(a, 2, 2);
                   // The result is written back into the second argument as well as returned, so a
                   // caller that reads its argument list afterwards finds it there too.
                   a[1] = self(o).TriggerCorvaneForm(a[0], a[1]);
                   return a[1];
               }});
        t.add({"AddBCLToCollection", CallKind::Method, [=](Object& o, Args& a) {
                   count(a, 4, 4);
                   // The handle is kept as 64 bits, so it passes through a double, which is exact
                   // for whole numbers up to 2^53, while the two ids go through CLng into 32 bits.
                   self(o).AddBCLToCollection(rt::CLng(a[0]), rt::CLng(a[1]), rt::CStr(a[2]),
                                              static_cast<std::int64_t>(rt::CDbl(a[3])));
                   return Variant();
               }});
        t.add({"RemoveBCLFromCollection", CallKind::Method, [=](Object& o, Args& a) {
                   count(a, 1, 1);
                   // Uses the same conversion as AddBCLToCollection, so that one handle gives the
                   // same key on both sides.
                   self(o).RemoveBCLFromCollection(static_cast<std::int64_t>(rt::CDbl(a[0])));
                   return Variant();
               }});
        t.add({"NewInstanceOfThisModule", CallKind::Method, [=](Object& o, Args& a) {
                   count(a, 0, 0);
                   self(o).NewInstanceOfThisModule();
                   return Variant();
               }});
        t.add({"Delete", CallKind::Method, [=](Object& o, Args& a) {
                   count(a, 1, 1);
                   return Variant(self(o).Delete(a[0]));
               }});
        t.add({"ConfirmDelete", CallKind::Method, [=](Object& o, Args& a) {
                   count(a, 1, 1);
                   return Variant(self(o).ConfirmDelete(a[0]));
               }});
        t.add({"DeleteRecord", CallKind::Method, [=](Object& o, Args& a) {
                   count(a, 1, 1);
                   self(o).DeleteRecord(a[0]);
                   return Variant();
               }});
        t.add({"ReactivateDocument", CallKind::Method, [=](Object& o, Args& a) {
                   count(a, 1, 1);
                   return Variant(self(o).ReactivateDocument(a[0]));
               }});
        t.add({"PrintDoc", CallKind::Method, [=](Object& o, Args& a) {
                   count(a, 1, 2);
                   // A second argument that is left out or passed as missing becomes 1.
                   return Variant(self(o).PrintDoc(a[0], a.size() > 1 && !a[1].isMissing() ? rt::CLng(a[1]) : 1));
               }});
        t.add({"RibbonMenusEditGroup", CallKind::Get, [=](Object& o, Args& a) {
                   count(a, 0, 0);
                   return Variant(self(o).RibbonMenusEditGroup());
               }});
        return t;
    }();
    return table;
}

}  // namespace engine
