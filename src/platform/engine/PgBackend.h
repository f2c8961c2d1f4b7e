// The data layer over a PostgreSQL server: the same Jet statements, recordsets, keys and
// transactions, the rows' columns traced to their tables through the server's catalogue.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/engine/DataLayerImpl.h"
#include "platform/engine/PgConnection.h"
#include "runtime/TextMap.h"

namespace engine {

class PgBackend final : public DataLayer::Impl {
public:
    // Over a server connection already open, which it shares with its opener.
    explicit PgBackend(std::shared_ptr<PgConnection> connection);
    ~PgBackend() override;

    // ---- The backend's interface ----------------------------------------------------------------
    RecordsetRef open(std::string_view sql, bool updatable, ParamValues params, const rt::Variant* viewValue) override;
    // The rows read in place from the server's answer, never gathered into a recordset.
    void eachRow(std::string_view sql, const Params& params, const std::function<void(const RowValues&)>& row) override;
    // A statement on the server; an INSERT into a table with an integer key keeps the new key.
    int execute(std::string_view jet, const Params& params) override;
    rt::Variant scalar(std::string_view jet, const Params& params) override;
    std::int64_t lastInsertId() const noexcept override { return lastInsert; }
    std::string translateText(std::string_view jet) override;
    std::string connectionString() const override;
    PgConnection* server() const noexcept override { return server_.get(); }
    std::string defaultValue(std::string_view key) override;
    void registerParameterView(std::string_view name, std::string sql) override;
    void beginTransaction() override;
    void commitTransaction() override;
    void rollbackTransaction() override;
    bool inTransaction() const noexcept override;
    void failureEndsLevel() noexcept override { server_->failureEndsLevel(); }
    void userAction(const std::function<void()>& nested, const std::function<void()>& unit,
                    const std::function<void()>& rolledBack) override;
    std::shared_ptr<const TableInfo> table(std::string_view name) override;
    std::int32_t reserveKey(const TableInfo& table) override;
    void noteInsert(const TableInfo& table, std::int64_t key) override;
    std::optional<std::int64_t> insertedRowId() const noexcept override { return std::nullopt; }
    void schemaChanged() override;
    std::string placeholder(std::size_t n) const override;
    int write(const std::string& sql, const Params& values) override;
    int write(TranslationEntry& statement, const std::vector<const rt::Variant*>& values) override;
    bool writeRows(TranslationEntry& oneRow, std::size_t rows, const std::vector<const rt::Variant*>& values) override;
    void beginWriteUnit() override;
    void commitWriteUnit() override;
    void rollbackWriteUnit() noexcept override;

private:
    std::shared_ptr<PgConnection> server_;  // every statement goes there
    std::int64_t lastInsert = 0;            // the server's last new key
    // The server's table of the user actions' lock, quoted as the server names it: "" when the
    // database has none; unset until first asked.
    std::optional<std::string> userActionLock;

    // A column of a server table or view traced to the table it is stored in: "" table for an
    // expression of a view. `type` is the field type of the column as declared.
    struct ServerOrigin {
        std::string table;
        std::string column;
        int type = 0;
        std::string name;      // the column's name in the table or view the server traced it to
        std::string spelling;  // that name as the table or view declares it, "" when in lower case
    };
    // Learns the origins of these (relation, column) pairs in one look-up of the catalogue, the
    // views among them traced down to their tables.
    void learnServerOrigins(const std::vector<std::pair<unsigned, int>>& wanted, int depth);
    // The columns of a statement's rows as the server gave them, traced to their origins. `kept`:
    // `got` is where the connection keeps the statement's columns (queryEach).
    std::shared_ptr<const ColumnSet> serverColumnSet(std::string_view jet, const PgRows& got, bool kept = false);
    // Whether the server's schema keeps its columns' names as declared (jetcolumnspelling).
    bool serverKeepsSpellings();
    // After a CREATE TABLE, CREATE VIEW or ALTER TABLE: the names its columns are declared with.
    void recordServerSpellings(std::string_view jet);

    std::unordered_map<std::uint64_t, ServerOrigin> serverOrigins_;  // (relation << 16) | column
    std::unordered_map<unsigned, PgRows> serverViews_;               // a view's query described
    // Per Jet text, the columns the server gave last time (with their origins) and what was
    // worked out from them, reused while the statement gives the same columns.
    struct ServerColumns {
        std::vector<std::string> names;
        std::vector<unsigned> tables;
        std::vector<int> tableColumns;
        std::shared_ptr<const ColumnSet> set;
        std::uint64_t generation = 0;
    };
    rt::TextMap<ServerColumns> serverColumns_;
    using ServerColumnsEntry = rt::TextMap<ServerColumns>::value_type;
    ServerColumnsEntry* lastColumns_ = nullptr;  // the entry found or made last
    // The columns it was found for last, where the connection keeps them, and the connection's
    // describedSerial then.
    const PgRows* lastGot_ = nullptr;
    std::uint64_t lastDescribed_ = 0;
    bool keySequenceReady_ = false;  // the server's engKeySequence is known to exist
    int keysCatchUp_ = -1;           // whether the server has jetkeyscatchup: -1 not yet asked
    int spellingTable_ = -1;         // whether the server has jetcolumnspelling: -1 not yet asked
    // Keys of a sequence taken ahead on the server, for the transaction that took them only.
    struct HeldKeys {
        std::uint64_t transaction = 0;   // the connection's transactionSerial() then
        int handedOut = 0;               // keys of the sequence handed out in that transaction
        std::vector<std::int64_t> keys;  // taken, not handed out yet: the next one last
    };
    std::unordered_map<std::string, HeldKeys> heldKeys_;  // sequence -> its keys
    HeldKeys* lastHeld_ = nullptr;                        // of heldKeys_, the one asked for last
    std::string lastHeldSequence_;                        // its sequence
};

}  // namespace engine
