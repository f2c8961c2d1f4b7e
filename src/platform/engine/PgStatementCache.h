// The statements of one connection, by their text: each Jet statement translated for PostgreSQL
// once (the parameter views it names put in), kept with its prepared name and its columns; the
// last few asked for found again without hashing their text. Preparing them on the server is the
// connection's (PgConnection).
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/engine/PgPrepared.h"

namespace engine {

class PgStatementCache {
public:
    // The statement of a Jet text, when kept; it becomes the latest asked for.
    PgPrepared* find(std::string_view jet);
    // Keeps `p` under its Jet text; it becomes the latest asked for.
    PgPrepared& add(std::shared_ptr<PgPrepared> p);
    // A statement kept under a key of the caller's (the server's own text, an INSERT with its
    // RETURNING): never among the latest.
    PgPrepared* findKeyed(const std::string& key);
    PgPrepared& addKeyed(std::string key, std::shared_ptr<PgPrepared> p);
    // Every statement forgotten (the schema changed, or a view's text).
    void clear();

    // A Jet text translated for PostgreSQL, the registered parameter views put in.
    Translation translate(std::string_view jet) const;
    // name -> Jet SQL text with exactly one "?", the view's parameter. The statements kept are
    // forgotten: those that used the old text are gone.
    void registerView(std::string_view name, std::string sql);

    // The text of `rows` rows of `one`, an INSERT of one row whose translation ends with that
    // row's parameters in order, "($1, $2, …)": the rows after it take the next numbers. Nothing
    // when it does not end so. The text is made once for the most rows asked (kept in `one`):
    // fewer rows are its beginning.
    static std::optional<Translation> manyRows(PgPrepared& one, std::size_t rows);
    // A name as the server folds it when unquoted.
    static std::string folded(std::string_view name);

private:
    PgPrepared& remember(PgPrepared* p);

    std::unordered_map<std::string, std::shared_ptr<PgPrepared>> statements_;  // text -> statement
    // The last few find() gave (of statements_), the latest first: a text asked for again among
    // other statements (a long INSERT between key look-ups) is found without hashing it.
    std::array<PgPrepared*, 4> latest_{};
    std::unordered_map<std::string, std::string> views_;  // folded name -> SQL
};

}  // namespace engine
