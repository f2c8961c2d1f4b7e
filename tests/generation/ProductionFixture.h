// Production orders on a small database: products with their bills of materials, stock in two
// depots (1 and 2 of company 0), production orders of module 294, and stand-ins for the depot
// dialog, the folio service, the module choice, printing and new windows.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ModelFixture.h"
#include "generation/ProductionServices.h"
#include "host/ModuleState.h"
#include "platform/engine/Recordset.h"
#include "runtime/Convert.h"

// Prepares a database and a set of replaceable services for tests of production orders. Helpers
// insert products, components, stock, documents and lines, and the services answer from fields of
// the fixture or record their calls there, so that a test sets the answers first and reads the
// records afterwards. The module state is shared outside the fixture, so it is filled after the
// base set-up and emptied before the base teardown.
class ProductionDb : public ModelDb {
public:
    static constexpr std::int32_t kOrders = 294;
    static constexpr std::int32_t kExits = 41;
    static constexpr std::int32_t kEntrances = 43;

    void SetUp() override {
        ModelDb::SetUp();
        document::ModuleState& state = document::moduleState();
        // Code that finds its engine through the module state must get the one of this test's
        // database.
        state.EngineObject = rt::Variant(rt::ObjectRef(eng));
        // Starts from 0 so that a request to refresh seen later comes from the test itself.
        state.MustRefreshList = 0;
        exec("INSERT INTO orgDepot (DepotID, DepotName, BusinessEntityID) VALUES (1, 'Planta', 0), (2, 'Bodega', 0)");
        // Returns the depot the test has set, or no value as when none is chosen. The counter
        // shows whether the question was asked at all.
        services.chooseDepot = [this]() -> std::optional<std::int32_t> {
            ++depotAsked;
            return depotAnswer;
        };
        // New folios read S and 9, which sets them apart from inserted documents, whose prefix is
        // OP and whose folio is their ID.
        services.folio.folioPrefix = [](std::int32_t, std::int32_t) { return std::string("S"); };
        services.folio.nextFolio = [](std::int32_t, const std::string&, std::int32_t, std::int32_t) {
            return std::string("9");
        };
        // The field is read at each call, so a test may change the module after SetUp.
        services.copyToModuleID = [this](std::int32_t, const std::string&, const std::string&, std::int32_t,
                                         std::int32_t) { return entranceModule; };
        services.printModule = [this](std::int32_t moduleID, std::int32_t id, std::int32_t mode) {
            printed.push_back(std::to_string(moduleID) + ":" + std::to_string(id) + ":" + std::to_string(mode));
        };
        services.openDocument = [this](std::int32_t moduleID, std::int32_t id) { opened.emplace_back(moduleID, id); };
    }
    void TearDown() override {
        // Lets go of the engine before the base class takes its database down.
        document::moduleState().EngineObject = rt::Variant();
        document::moduleState().AllIDs.clear();
        ModelDb::TearDown();
    }

    // exec for the arrangements of table rows.
    void sql(const std::string& text, const engine::Params& params = {}) { exec(text, params); }
    void product(std::int32_t id, const char* name, double cost = 0, const char* unit = "PZA",
                 const char* unitBuy = "PZA", std::int32_t type = 1) {
        exec(
            "INSERT INTO orgProduct (ProductID, ProductKey, ProductName, CostPrice, Unit, UnitBuy, ProductTypeID) "
            "VALUES (?, ?, ?, ?, ?, ?, ?)",
            {L(id), rt::Variant(std::string("K") + name), rt::Variant(name), rt::Variant(cost), rt::Variant(unit),
             rt::Variant(unitBuy), L(type)});
    }
    void component(std::int32_t parent, std::int32_t child, double quantity) {
        exec("INSERT INTO orgProductComponent (ProductID, ComponentProductID, Quantity) VALUES (?, ?, ?)",
             {L(parent), L(child), rt::Variant(quantity)});
    }
    // Inserts a movement with DocumentID 0, so the stock belongs to none of the documents a test
    // inserts.
    void stock(std::int32_t productID, std::int32_t depot, double quantity) {
        exec(
            "INSERT INTO orgProductKardex (DocumentID, ProductID, DepotID, Quantity, Cancelled) VALUES (0, ?, ?, ?, 0)",
            {L(productID), L(depot), rt::Variant(quantity)});
    }
    // A document of the module with its folio; lines are added with line().
    void document(std::int32_t id, std::int32_t moduleID, std::int32_t depot = 1, std::int32_t status = 0,
                  std::int32_t source = 0) {
        // The folio is the ID as text: document 7 has folio OP 7. The owner 0 is the company of
        // both depots.
        exec(
            "INSERT INTO docDocument (DocumentID, ModuleID, DepotID, StatusExtraID, SourceDocumentID, FolioPrefix, "
            "Folio, OwnedBusinessEntityID) VALUES (?, ?, ?, ?, ?, 'OP', ?, 0)",
            {L(id), L(moduleID), L(depot), L(status), L(source), rt::Variant(std::to_string(id))});
    }
    // The line is live unless deletedOn gives a date, which marks it as deleted while its row
    // stays in the table.
    void line(std::int32_t documentID, std::int32_t lineNumber, std::int32_t productID, double quantity,
              double cost = 0, const char* deletedOn = nullptr) {
        exec(
            "INSERT INTO docDocumentItem (DocumentID, LineNumber, ProductID, Quantity, CostPrice, Unit, "
            "Description, DeletedOn) VALUES (?, ?, ?, ?, ?, 'PZA', ?, ?)",
            {L(documentID), L(lineNumber), L(productID), rt::Variant(quantity), rt::Variant(cost),
             rt::Variant("linea " + std::to_string(lineNumber)),
             deletedOn ? rt::Variant(deletedOn) : rt::Variant::null()});
    }
    int count(const std::string& sql, const engine::Params& params = {}) {
        return static_cast<int>(rt::CLng(scalar(sql, params)));
    }
    // The rows of a query, columns joined by ":" and rows by " ".
    std::string rows(const std::string& sql, const engine::Params& params = {}) {
        std::string out;
        const auto rs = db->GetRecordset(sql, params);
        for (; !rs->eof(); rs->MoveNext()) {
            if (!out.empty()) out += " ";
            for (int i = 0; i < rs->fieldCount(); ++i) {
                const rt::Variant v = rs->value(i);
                // NULL is written as "null", so an expected text can tell it from an empty value.
                // A query without rows gives an empty text.
                out += (i ? ":" : "") + (v.isNull() ? std::string("null") : rt::CStr(v));
            }
        }
        db->Dispose(rs);
        return out;
    }
    std::string shown() {
        std::string out;
        for (const auto& e : messages.entries()) out += (out.empty() ? "" : " | ") + e.title + ": " + e.text;
        return out;
    }

    generation::ProductionServices services;
    // Empty until a test sets it, so by default no depot is chosen.
    std::optional<std::int32_t> depotAnswer;
    int depotAsked = 0;
    std::int32_t entranceModule = kEntrances;
    // One text for each print, as module:document:mode, in the order of the calls.
    std::vector<std::string> printed;
    // Module and document of each window asked for, in order.
    std::vector<std::pair<std::int32_t, std::int32_t>> opened;
};
