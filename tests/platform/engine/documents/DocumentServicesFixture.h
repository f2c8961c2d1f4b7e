// An in-memory database with the suite's schema and an engine over it, plus helpers that write
// only the rows a case needs: modules with their stock direction, products, documents, lines and
// payment links. A window stand-in and form services that record messages and answer questions
// from a queue serve the window operations.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/FormServices.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "runtime/Convert.h"
#include "runtime/DateTime.h"
#include "runtime/MemberHelpers.h"
#include "support/SchemaCopy.h"

namespace docsvc {

using Rows = std::vector<std::vector<std::string>>;

// Numbers without trailing zeros, Null as "NULL", Booleans as -1/0.
inline std::string text(const rt::Variant& v) {
    // Null gets a word of its own, so an expected row can tell a Null column from an empty string,
    // which falls through to CStr.
    if (v.isNull()) return "NULL";
    // Tested before isNumber, so a Boolean prints as -1 or 0 whichever way isNumber treats it.
    if (v.type() == rt::VarType::Boolean) return v.boolValue() ? "-1" : "0";
    if (v.isNumber()) {
        const double d = rt::CDbl(v);
        char buf[64];
        // Ten significant digits hide binary rounding: 0.1 + 0.2 prints as 0.3. The comparison
        // with 0 also holds for negative zero, which would otherwise print as "-0". From 1e10 on,
        // the format switches to an exponent.
        std::snprintf(buf, sizeof buf, "%.10g", d == 0 ? 0.0 : d);
        return buf;
    }
    return rt::CStr(v);
}

// The window members the engine's window operations read and write.
class WindowStub : public rt::Object {
public:
    // The defaults describe an unsaved document window; window() fills in the id and, for other
    // tables, the table and key.
    std::int32_t ID = 0;
    std::string TableName = "docDocument";
    std::string PrimaryKey = "DocumentID";
    bool AllowDelete = true;
    bool Deleted = false;

    std::string className() const override { return "frmMain"; }
    const rt::MemberTable& memberTable() const override {
        // Built once, on the first call, and shared by all stubs. The strings are the names
        // late-bound code looks members up by, so a new field needs an entry here as well.
        static const rt::MemberTable table{
            rt::field("ID", &WindowStub::ID),
            rt::field("TableName", &WindowStub::TableName),
            rt::field("PrimaryKey", &WindowStub::PrimaryKey),
            rt::field("AllowDelete", &WindowStub::AllowDelete),
            rt::field("Deleted", &WindowStub::Deleted),
        };
        return table;
    }
};

// Form services without a window system: messages are kept, questions answered from a queue
// (an empty queue answers No).
class ScriptedServices : public engine::FormServices {
public:
    using engine::FormServices::FormServices;
    struct Message {
        std::string text;
        std::string title;
    };
    // Used up from the front, one entry per question, so a test queues its answers in the order
    // the questions will come.
    std::deque<bool> answers;
    // Notices and questions are kept apart, in the order they came. Nothing here clears them, so
    // they add up over a whole test.
    std::vector<Message> told;
    std::vector<Message> asked;

protected:
    void notify(std::string_view text, std::string_view title) override {
        told.push_back({std::string(text), std::string(title)});
    }
    bool askYesNo(std::string_view text, std::string_view title) override {
        // Recorded before the queue is looked at, so a question without a queued answer still
        // shows up.
        asked.push_back({std::string(text), std::string(title)});
        // front() and pop_front() on an empty deque are undefined, so this check has to come
        // first.
        if (answers.empty()) return false;
        const bool a = answers.front();
        answers.pop_front();
        return a;
    }
};

// Module ids of the fixture, one per kind of document.
enum Module : std::int32_t {
    // The enum is unscoped with a fixed underlying type, so a member converts to the std::int32_t
    // of Doc::module without a cast. SetUp registers each of these ids; a document of an id that
    // was not registered finds no type or recipient.
    Sale = 9001,       // customer invoice, stock out
    Purchase = 9002,   // supplier document, stock in
    Transfer = 9003,   // two depots
    Count = 9004,      // inventory count
    Order = 9005,      // customer order: no stock
    Delivery = 9006,   // delivery of an order, stock out
    Operation = 9007,  // financial operations
    Entrance = 9008,   // goods into the depot named as the party
};

// Depot and product constants must match the ids that SetUp inserts as literals in its SQL.
constexpr std::int32_t DepotA = 1;
constexpr std::int32_t DepotB = 2;
// Products: a screw counted in pieces and sold by the box of 12, two parts and a kit of 2 X + 1 Y.
constexpr std::int32_t Screw = 1;
constexpr std::int32_t PartX = 2;
constexpr std::int32_t PartY = 3;
constexpr std::int32_t Kit = 4;

// GoogleTest builds a new fixture object for each test, so each one starts from a new database
// holding only what the schema and SetUp put there.
class DocumentDb : public ::testing::Test {
public:
    void SetUp() override {
        // The schema has to be in place before the inserts below. The engine is created over this
        // same DataLayer, so rows written through exec() are the rows it reads.
        db = engine::DataLayer::open(":memory:");
        testsupport::applySchema(*db);
        engine::Session session;
        // The same number document() writes as CreatedBy, so the fixture's documents belong to the
        // session's user.
        session.UserID = 7;
        session.UserName = "Ana Díaz";
        session.OwnedBusinessEntityID = 1;
        eng = engine::Engine::create(db, session);
        // Process id and test name together keep test processes running at the same time out of
        // each other's directory.
        logDir =
            (std::filesystem::temp_directory_path() / ("engine-documents-" + std::to_string(::getpid()) + "-" +
                                                       ::testing::UnitTest::GetInstance()->current_test_info()->name()))
                .string();
        eng->setLogDirectory(logDir);
        // Needs the engine first, since it is constructed on it. The fixture keeps its own pointer
        // to the object the engine uses, which is how a test queues answers and reads messages.
        services = std::make_shared<ScriptedServices>(*eng);
        eng->setFormServices(services);

        // Arguments are id, document type, recipient and stock direction: 1 is in, -1 is out, 0 is
        // used for transfers, counts and financial operations, and -2 for orders.
        module(Sale, 5, 1, -1);
        module(Purchase, 10, 2, 1);
        module(Transfer, 17, 4, 0);
        module(Count, 19, 3, 0);
        module(Order, 2, 1, -2);
        module(Delivery, 3, 1, -1);
        module(Operation, 31, 1, 0);
        module(Entrance, 25, 3, 1);
        exec("INSERT INTO orgDepot (DepotID, DepotName) VALUES (1, 'A'), (2, 'B')");
        // Type 3 marks the kit; the other three products are type 1.
        exec(
            "INSERT INTO orgProduct (ProductID, ProductKey, ProductName, ProductTypeID, Unit) VALUES "
            "(1, 'T1', 'Tornillo', 1, 'Pieza'), (2, 'X', 'Parte X', 1, 'Pieza'), (3, 'Y', 'Parte Y', 1, 'Pieza'), "
            "(4, 'K', 'Juego', 3, 'Pieza')");
        // One Caja equals 12 Pieza, so a line of 2 Caja stands for 24 pieces.
        exec(
            "INSERT INTO orgProductUnitConversion (ProductID, Unit1, UnitQty1, Unit2, UnitQty2) VALUES "
            "(1, 'Caja', 1, 'Pieza', 12)");
        // The kit's first component names its unit and the second leaves it Null, so both forms
        // are present in the data.
        exec(
            "INSERT INTO orgProductComponent (ProductID, ComponentProductID, Quantity, Unit) VALUES "
            "(4, 2, 2, 'Pieza'), (4, 3, 1, NULL)");
    }
    void TearDown() override {
        // With an error_code, remove_all reports a failure there instead of throwing out of the
        // teardown.
        std::error_code ec;
        std::filesystem::remove_all(logDir, ec);
    }

    void exec(const std::string& sql, const engine::Params& params = {}) { db->ExecuteNonQuery(sql, params); }
    rt::Variant scalar(const std::string& sql, const engine::Params& params = {}) {
        return db->ExecuteScalar(sql, params);
    }
    Rows rows(const std::string& sql, const engine::Params& params = {}) {
        Rows out;
        engine::RecordsetRef rs = db->GetRecordset(sql, params);
        // Rows and columns keep the order of the query, so a query compared with a literal needs
        // an ORDER BY unless it yields one row. No rows gives an empty list.
        for (; !rs->eof(); rs->MoveNext()) {
            std::vector<std::string> row;
            for (int i = 0; i < rs->fieldCount(); ++i) row.push_back(text(rs->value(i)));
            out.push_back(std::move(row));
        }
        return out;
    }

    void module(std::int32_t id, int type, int recipient, int stock) {
        exec("INSERT INTO engModule (ModuleID, ModuleName, DLL) VALUES (?, ?, 'Document')",
             {rt::Variant(id), rt::Variant("M" + std::to_string(id))});
        // Only the first pair names its type. That fixes the element type as a pair of const char*
        // and int, to which the bare braces after it convert. The values are stored as text.
        for (auto [key, value] :
             {std::pair{"DocumentTypeID", type}, {"DocRecipient", recipient}, {"StockAffectation", stock}})
            exec("INSERT INTO engModuleParameter (ModuleID, ParameterKey, Value) VALUES (?, ?, ?)",
                 {rt::Variant(id), rt::Variant(key), rt::Variant(std::to_string(value))});
    }

    // Tests fill this with designated initializers, which must follow the order of declaration:
    // .module before .total before .source. Moving a field can stop callers from compiling.
    struct Doc {
        std::int32_t module = Sale;
        std::int32_t depot = DepotA;
        std::int32_t depotFrom = 0;
        std::int32_t depotTo = 0;
        double rate = 1;
        double globalDiscount = 0;
        // Stored as given; it is not summed from the document's lines.
        double total = 0;
        // Id of the document this one was made from, such as the order behind a delivery.
        std::int32_t source = 0;
        bool cancelled = false;
        bool deleted = false;
    };
    // A document of the module's type and recipient, dated 2026-03-01.
    std::int32_t document(const Doc& d) {
        // Type and recipient are read back through the view, so they come from the parameters
        // module() wrote and cannot drift from them.
        const rt::Variant type = db->ExecuteScalar(
            "SELECT DocumentTypeID FROM vwQTVDocumentMainParameters WHERE ModuleID=?", {rt::Variant(d.module)});
        const rt::Variant recipient = db->ExecuteScalar(
            "SELECT DocRecipient FROM vwQTVDocumentMainParameters WHERE ModuleID=?", {rt::Variant(d.module)});
        // Ids left at 0 are stored as 0, not Null. The two flags become a fixed date or Null.
        exec(
            "INSERT INTO docDocument (ModuleID, DocumentTypeID, DocRecipientID, DepotID, DepotIDFrom, DepotIDTo, "
            "DateDocument, Rate, DiscountGlobalPerc, Total, SourceDocumentID, CancelledOn, DeletedOn, CreatedBy, "
            "Folio) VALUES (?, ?, ?, ?, ?, ?, '2026-03-01 00:00:00', ?, ?, ?, ?, ?, ?, 7, 'F')",
            {rt::Variant(d.module), type, recipient, rt::Variant(d.depot), rt::Variant(d.depotFrom),
             rt::Variant(d.depotTo), rt::Variant(d.rate), rt::Variant(d.globalDiscount), rt::Variant(d.total),
             rt::Variant(d.source), d.cancelled ? rt::Variant("2026-03-02 00:00:00") : rt::Variant::null(),
             d.deleted ? rt::Variant("2026-03-02 00:00:00") : rt::Variant::null()});
        // Must directly follow the insert, because another insert on this connection would change
        // the id.
        return static_cast<std::int32_t>(db->lastInsertId());
    }

    struct Line {
        std::int32_t product = Screw;
        double quantity = 1;
        std::string unit = "Pieza";
        double costPrice = 0;
        double unitPrice = 0;
        double discount = 0;
        std::int32_t depot = 0;
        bool mustBeDelivered = false;
        bool deleted = false;
        // Id of the order line this line delivers, as returned by line(); it makes the match when
        // there is no product to match on.
        std::int32_t deliverItem = 0;
    };
    std::int32_t line(std::int32_t documentID, const Line& l) {
        // Writes the row only. Stock and delivery status are left alone until the test calls the
        // engine, for example AffectStock.
        exec(
            "INSERT INTO docDocumentItem (DocumentID, ProductID, Quantity, Unit, CostPrice, UnitPrice, DiscountPerc, "
            "DepotID, MustBeDelivered, DeletedOn, DeliverDocumentItemID, Description) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'línea')",
            {rt::Variant(documentID), rt::Variant(l.product), rt::Variant(l.quantity), rt::Variant(l.unit),
             rt::Variant(l.costPrice), rt::Variant(l.unitPrice), rt::Variant(l.discount), rt::Variant(l.depot),
             rt::Variant(std::int32_t{l.mustBeDelivered ? -1 : 0}),
             l.deleted ? rt::Variant("2026-03-02 00:00:00") : rt::Variant::null(), rt::Variant(l.deliverItem)});
        return static_cast<std::int32_t>(db->lastInsertId());
    }

    // The document's kardex rows: product, depot, quantity, unit cost, cancelled.
    Rows kardex(std::int32_t documentID) {
        // The full sort makes the result independent of the order of insertion; within one product
        // and depot, -12 comes before 12.
        return rows(
            "SELECT ProductID, DepotID, Quantity, UnitCost, Cancelled FROM orgProductKardex WHERE DocumentID=? "
            "ORDER BY ProductID, DepotID, Quantity",
            {rt::Variant(documentID)});
    }
    double present(std::int32_t product, std::int32_t depot) {
        return rt::CDbl(
            engine::getValue(scalar("SELECT QtyPresent FROM vwQTVProductQuantityList WHERE ProductID=? AND DepotID=?",
                                    {rt::Variant(product), rt::Variant(depot)})));
    }
    // The caller keeps the returned pointer, so it can read the stub after the engine has worked
    // on it.
    std::shared_ptr<WindowStub> window(std::int32_t id, const std::string& table = "docDocument",
                                       const std::string& key = "DocumentID") {
        auto w = std::make_shared<WindowStub>();
        w->ID = id;
        w->TableName = table;
        w->PrimaryKey = key;
        return w;
    }
    // A late-bound call on the engine, as the module makes it.
    rt::Variant call(std::string_view member, std::initializer_list<rt::Variant> args) {
        // The member is found by name at run time, so a misspelt name fails when the test runs and
        // not when it compiles.
        return rt::callMethod(rt::Variant(rt::ObjectRef(eng)), member, args);
    }

    // Members are destroyed in reverse order, so the fixture lets go of the services, built on the
    // engine, before the engine and the database.
    std::shared_ptr<engine::DataLayer> db;
    std::shared_ptr<engine::Engine> eng;
    std::shared_ptr<ScriptedServices> services;
    std::string logDir;
};

}  // namespace docsvc
