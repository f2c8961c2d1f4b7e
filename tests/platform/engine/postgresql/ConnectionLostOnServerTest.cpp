// A connection to the server ended (an administrator's pg_terminate_backend, as a server stopped
// or a network cut does) at each step of a save and of a read: the user is told in Spanish that
// the connection was lost, never in libpq's or the server's English, and nothing half done stays.
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "PgTestServer.h"
#include "platform/engine/DataLayerTestSupport.h"
#include "platform/engine/Recordset.h"
#include "runtime/Error.h"

namespace {

constexpr const char* kLost =
    "Se perdió la conexión con el servidor de la base de datos (se detuvo o la red se cortó): la operación no "
    "terminó. Compruebe lo guardado cuando vuelva a abrir la base de datos.";

// Ends the connection of `layer` from the server's side and waits (by count) until it is gone.
void endConnection(pgtest::Schema& s, engine::DataLayer& layer) {
    const std::string process = dltest::text(layer.server()->scalar("SELECT pg_backend_pid()"));
    s.db->execNative("SELECT pg_terminate_backend(" + process + ")");
    bool gone = false;
    for (int i = 0; i < 500 && !gone; ++i) {
        gone = s.db->scalar("SELECT count(*) FROM pg_stat_activity WHERE pid = " + process).toDouble() == 0;
        if (!gone) ::usleep(10000);
    }
    ASSERT_TRUE(gone);
}

struct Step {
    const char* name;
    // Runs on the layer; the connection is ended where `end` is called. Returns what the user read.
    std::function<std::string(engine::DataLayer&, const std::function<void()>& end)> run;
};

std::string told(const std::function<void()>& f) {
    try {
        f();
    } catch (const rt::Error& e) {
        return e.description();
    } catch (const std::exception& e) {
        return std::string("(not a program error) ") + e.what();
    }
    return "(no failure)";
}

}  // namespace

TEST(ConnectionLostOnServer, EveryStepOfASaveOrAReadTellsItInSpanish) {
    PGTEST_REQUIRE_SERVER();
    pgtest::Schema s;
    s.layer->ExecuteNonQuery("CREATE TABLE docDocument (DocumentID INTEGER PRIMARY KEY, Folio TEXT(20), Total DOUBLE)");
    s.layer->ExecuteNonQuery("INSERT INTO docDocument (DocumentID, Folio, Total) VALUES (1, 'F-1', 100)");
    const Step steps[] = {
        {"the save begins",
         [](engine::DataLayer& db, const std::function<void()>& end) {
             end();
             return told([&] { engine::Transaction tx(db); });
         }},
        {"a statement of the save",
         [](engine::DataLayer& db, const std::function<void()>& end) {
             return told([&] {
                 engine::Transaction tx(db);
                 db.ExecuteNonQuery("UPDATE docDocument SET Total = 200 WHERE DocumentID = 1");
                 end();
                 db.ExecuteNonQuery("INSERT INTO docDocument (DocumentID, Folio, Total) VALUES (2, 'F-2', 5)");
                 tx.commit();
             });
         }},
        {"the save commits",
         [](engine::DataLayer& db, const std::function<void()>& end) {
             return told([&] {
                 engine::Transaction tx(db);
                 db.ExecuteNonQuery("UPDATE docDocument SET Total = 300 WHERE DocumentID = 1");
                 end();
                 tx.commit();
             });
         }},
        {"a new row of an updatable recordset",
         [](engine::DataLayer& db, const std::function<void()>& end) {
             return told([&] {
                 auto rs = db.GetUpdatableRecordset("SELECT * FROM docDocument WHERE DocumentID = 0");
                 end();
                 rs->AddNew();
                 rs->setValue("Folio", rt::Variant("F-3"));
                 rs->Update();
             });
         }},
        {"a value read",
         [](engine::DataLayer& db, const std::function<void()>& end) {
             end();
             return told([&] { db.ExecuteScalar("SELECT Total FROM docDocument WHERE DocumentID = 1"); });
         }},
        {"a list read",
         [](engine::DataLayer& db, const std::function<void()>& end) {
             end();
             auto rs = db.GetRecordset("SELECT DocumentID, Folio FROM docDocument ORDER BY DocumentID");
             return rs->isOpen() ? std::string("(open)") : rs->failure();
         }},
        {"a look-up",
         [](engine::DataLayer& db, const std::function<void()>& end) {
             end();
             return told([&] { db.DLookup("Folio", "docDocument", "DocumentID = ?", {rt::Variant(1)}); });
         }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        auto layer = s.anotherLayer();
        layer->ExecuteScalar("SELECT Count(*) FROM docDocument");  // the statements' first use is made
        const std::string said = step.run(*layer, [&] { endConnection(s, *layer); });
        EXPECT_EQ(said, kLost);
        // What follows on the lost connection says the same, in Spanish too.
        EXPECT_EQ(told([&] { layer->ExecuteNonQuery("UPDATE docDocument SET Total = 1 WHERE DocumentID = 1"); }),
                  kLost);
    }
    // Nothing of the saves cut off was kept.
    EXPECT_EQ(dltest::rows(*s.layer, "SELECT DocumentID, Folio, Total FROM docDocument ORDER BY DocumentID"),
              (dltest::Rows{{"1", "F-1", "100"}}));
}
