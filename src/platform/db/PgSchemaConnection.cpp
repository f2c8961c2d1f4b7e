#include "platform/db/PgSchemaConnection.h"

#include <vector>

#include "platform/db/PgSchemaConverter.h"
#include "platform/db/PgSchemaFunctions.h"
#include "platform/engine/LibPq.h"
#include "platform/engine/PgConnection.h"
#include "platform/engine/PgJetDialect.h"
#include "runtime/Error.h"

namespace platform::db {

DOCUMENTS_USE_LIBPQ

namespace {

// Two schema upgrades of one database never run side by side: the second waits for the first
// and then finds its migrations recorded.
constexpr const char* kUpgradeLock = "SELECT pg_advisory_xact_lock(5452006179)";

std::string pgsTrimmed(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
    return s;
}

[[noreturn]] void pgsFail(std::string_view context, const std::string& message) {
    std::string text(context);
    text += ": ";
    text += pgsTrimmed(message);
    rt::raise(detail::kDatabaseError, text);
}

}  // namespace

void PgSchemaConnection::installFunctions() {
    if (installed_) return;
    installed_ = true;
    engine::installPgJetDialect(db_);
    db_.execNative(PgSchemaFunctions::script());
}

void PgSchemaConnection::execScript(const std::string& sql, std::string_view context) {
    if (db_.transactionDepth() == 0) installFunctions();
    // The rules' bodies name their tables in the schema the database works in.
    if (schema_.empty()) {
        const engine::PgRows current = db_.queryNative("SELECT pg_catalog.current_schema()::text");
        if (!current.rows.empty() && !current.rows.front().empty() && !current.rows.front().front().isNull())
            schema_ = current.rows.front().front().toString();
    }
    std::vector<std::string> statements;
    try {
        statements = PgSchemaConverter::convertScript(sql, schema_);
    } catch (const rt::Error& e) {
        pgsFail(context, e.what());
    }
    for (const std::string& statement : statements) {
        try {
            db_.execNative(statement);
        } catch (const rt::Error& e) {
            pgsFail(context, std::string(e.what()) + " [" + statement.substr(0, 160) + "]");
        }
    }
}

std::optional<std::string> PgSchemaConnection::run(const std::string& sql, std::initializer_list<detail::Param> params,
                                                   std::string_view context) {
    const std::string converted = PgSchemaConverter::convertStatement(sql);
    std::vector<std::string> texts;
    texts.reserve(params.size());
    for (const detail::Param& p : params) {
        if (const auto* number = std::get_if<std::int64_t>(&p))
            texts.push_back(std::to_string(*number));
        else
            texts.emplace_back(std::get<std::string_view>(p));
    }
    std::vector<const char*> values;
    for (const std::string& t : texts) values.push_back(t.c_str());
    PGresult* res = PQexecParams(db_.nativeHandle(), converted.c_str(), static_cast<int>(values.size()), nullptr,
                                 values.data(), nullptr, nullptr, 0);
    const ExecStatusType status = PQresultStatus(res);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        // A connection lost, a server that did not answer, a right the role lacks: told in Spanish,
        // as the data layer tells them.
        const std::string told = db_.failureText(res);
        std::string message = PQresultErrorMessage(res);
        PQclear(res);
        if (!told.empty()) rt::raise(detail::kDatabaseError, told);
        pgsFail(context, message);
    }
    std::optional<std::string> value;
    if (PQntuples(res) > 0 && PQnfields(res) > 0 && !PQgetisnull(res, 0, 0))
        value = std::string(PQgetvalue(res, 0, 0), static_cast<std::size_t>(PQgetlength(res, 0, 0)));
    PQclear(res);
    return value;
}

void PgSchemaConnection::execBound(const std::string& sql, std::initializer_list<detail::Param> params) {
    run(sql, params, sql);
}

std::optional<std::string> PgSchemaConnection::queryText(const std::string& sql,
                                                         std::initializer_list<detail::Param> params) {
    return run(sql, params, sql);
}

std::int64_t PgSchemaConnection::queryInt(const std::string& sql, std::int64_t whenNone) {
    const std::optional<std::string> value = run(sql, {}, sql);
    if (!value) return whenNone;
    if (*value == "t") return 1;
    if (*value == "f") return 0;
    return std::stoll(*value);
}

bool PgSchemaConnection::tableExists(std::string_view name) {
    const std::string folded = [&] {
        std::string s(name);
        for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    }();
    // Tables and views of the connection's search path.
    return run("SELECT 1 FROM pg_class WHERE oid = to_regclass(quote_ident(?)) AND relkind IN ('r', 'v', 'p')",
               {detail::Param(std::string_view(folded))}, "tableExists")
        .has_value();
}

void PgSchemaConnection::beginTransaction(const std::string&) {
    db_.beginTransaction();
    // The functions are made again under the lock, only by a connection about to change the
    // schema: two users starting at once never replace them side by side.
    if (db_.transactionDepth() == 1 || !installed_) {
        db_.execNative(kUpgradeLock);
        installFunctions();
    }
}

void PgSchemaConnection::commitTransaction(const std::string&) { db_.commitTransaction(); }

void PgSchemaConnection::rollbackTransaction(const std::string&) noexcept {
    try {
        if (db_.transactionDepth() > 0) db_.rollbackTransaction();
    } catch (...) {  // the link is gone: the server rolled back itself
    }
    // What the transaction made went with it.
    if (db_.transactionDepth() == 0) installed_ = false;
}

}  // namespace platform::db
