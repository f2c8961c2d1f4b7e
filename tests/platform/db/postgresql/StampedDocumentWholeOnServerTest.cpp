// On a server, a stamped document kept whole as on a file, whoever's session writes: the
// administrator's, and a clerk's own role with a clerk's rights (as psql would, in the server's
// own SQL), a session's temporary table named as the rules' tables included. The rules' functions
// belong to the tables' owner, read their tables by the schema's name, and the program's own moves
// go through for the clerk.
#include <gtest/gtest.h>

#include <string>

#include "platform/db/ClerkRights.h"
#include "platform/db/StampedDocumentGuard.h"
#include "platform/db/StampedDocumentWhole.h"
#include "platform/engine/PgConnection.h"
#include "runtime/Error.h"
#include "support/ServerDatabase.h"

namespace {

// Invoice 7 stamped (3,943.42: 3 x 185.00 less 10 % and 2 x 1,450.00, plus 16 % VAT), invoice 10
// not stamped with the same two lines, the register's row of 7's stamp.
constexpr const char* kWholeServerRows =
    "INSERT INTO docdocument (documentid, moduleid, documenttypeid, docrecipientid, businessentityid, folioprefix, "
    "folio, datedocument, currencyid, rate, subtotal, totaltax, total, balance) VALUES "
    "(7, 21, 5, 1, 3, 'F', '7', '2026-01-05 10:00:00', 1, 1, 3399.5, 543.92, 3943.42, 3943.42), "
    "(10, 21, 5, 1, 3, 'F', '10', '2026-01-06 09:00:00', 1, 1, 3399.5, 543.92, 3943.42, 3943.42); "
    // Opening balances generated from the SAT's register: 13 from a receipt entered by hand (row 31,
    // no folio fiscal), 14 naming the register row of 7's stamp.
    "INSERT INTO docdocument (documentid, moduleid, documenttypeid, docrecipientid, businessentityid, altid, "
    "datedocument, currencyid, rate, subtotal, total) VALUES (13, 23, 6, 1, 3, 31, '2024-03-01 00:00:00', 3, 1, 300, "
    "300), (14, 21, 5, 1, 3, 30, '2024-03-01 00:00:00', 3, 1, 300, 300); "
    "INSERT INTO docdocumentitem (documentitemid, documentid, productid, quantity, unitprice, discountperc, taxperc, "
    "total) VALUES (70, 7, 16, 3, 185, 0.1, 0.16, 499.5), (71, 7, 19, 2, 1450, 0, 0.16, 2900), "
    "(100, 10, 16, 3, 185, 0.1, 0.16, 499.5), (101, 10, 19, 2, 1450, 0, 0.16, 2900); "
    // Their taxes: 16 % of 499.50 is 79.92 and of 2,900.00 is 464.00, 543.92 in all.
    "INSERT INTO docdocumenttax (documentid, iva_t) VALUES (7, 543.92), (10, 543.92); "
    "INSERT INTO docdocumenttaxdetail (documenttaxdetailid, documentid, documentitemid, taxname, amount, taxbase) "
    "VALUES (700, 7, 70, 'IVA', 79.92, 499.5), (701, 7, 71, 'IVA', 464, 2900), (1000, 10, 100, 'IVA', 79.92, 499.5), "
    "(1001, 10, 101, 'IVA', 464, 2900); "
    "INSERT INTO docdocumentcfd (documentid, financialoperationid, cfdstatusid, cfdifoliofiscal, cfdsello, "
    "cfdisellodigitalsat, cfdifechacertificacion, cfdfilexml, rfc, cfdcadenaoriginal, cfditimbreimage) VALUES "
    "(7, 0, 3, '5F2A1C3E-0000-4000-8000-000000000007', 'sello-7', 'sat-7', '2026-01-05 10:01:00', "
    "'/cfdi/7.xml', 'CNO850101AB1', '||3.3|F|7||', 'data:image/png,qr7'), "
    "(10, 0, 0, Null, Null, Null, Null, Null, Null, Null, Null); "
    "INSERT INTO docdocumentcfdisat (docsatid, uuid, tipoemisionid, documentid, status) VALUES "
    "(30, '5F2A1C3E-0000-4000-8000-000000000007', 1, 7, 'Vigente'), (31, Null, 1, 0, 'Vigente')";

// The rows the rules keep, as the owner reads them.
constexpr const char* kWholeEverything =
    "SELECT (SELECT string_agg(d::text, ' ' ORDER BY d.documentid) FROM docdocument AS d) || ' | ' || "
    "(SELECT string_agg(i::text, ' ' ORDER BY i.documentitemid) FROM docdocumentitem AS i) || ' | ' || "
    "(SELECT string_agg(c::text, ' ' ORDER BY c.documentcfdid) FROM docdocumentcfd AS c) || ' | ' || "
    "(SELECT string_agg(r::text, ' ' ORDER BY r.docsatid) FROM docdocumentcfdisat AS r) || ' | ' || "
    "(SELECT string_agg(t::text, ' ' ORDER BY t.documentid) FROM docdocumenttax AS t) || ' | ' || "
    "(SELECT string_agg(x::text, ' ' ORDER BY x.documenttaxdetailid) FROM docdocumenttaxdetail AS x)";

// One write the server must refuse, with the reason it must give.
struct ServerRefused {
    const char* sql;
    // Looked for inside the error's text, so a part of the message is enough, as with "La clave de
    // un documento".
    const char* message;
};

// What would rewrite stamped invoice 7 or forge a stamp on 10, in the server's own SQL.
const ServerRefused kServerRefused[] = {
    {"UPDATE docdocument SET documentid = 90007 WHERE documentid = 7", "La clave de un documento"},
    {"UPDATE docdocument SET deletedon = '2026-01-05 10:00:00' WHERE documentid = 7",
     platform::db::kStampedNotDeletedMessage},
    {"DELETE FROM docdocument WHERE documentid = 7", platform::db::kStampedNotDeletedMessage},
    {"UPDATE docdocument SET total = 1 WHERE documentid = 7", platform::db::kStampedDocumentKeptMessage},
    {"UPDATE docdocument SET businessentityid = 5, datedocument = '2026-02-01' WHERE documentid = 7",
     platform::db::kStampedDocumentKeptMessage},
    {"UPDATE docdocumentitem SET unitprice = 1 WHERE documentitemid = 70", platform::db::kStampedLinesKeptMessage},
    {"INSERT INTO docdocumentitem (documentid, productid, quantity, unitprice) VALUES (7, 16, 1, 1)",
     platform::db::kStampedLinesKeptMessage},
    {"DELETE FROM docdocumentitem WHERE documentitemid = 71", platform::db::kStampedLinesKeptMessage},
    {"UPDATE docdocumenttax SET iva_t = 1 WHERE documentid = 7", platform::db::kStampedTaxesKeptMessage},
    {"DELETE FROM docdocumenttaxdetail WHERE documentid = 7", platform::db::kStampedTaxesKeptMessage},
    {"UPDATE docdocumenttaxdetail SET documentid = 10 WHERE documenttaxdetailid = 700",
     platform::db::kStampedTaxesKeptMessage},
    {"UPDATE docdocumentcfd SET cfdfilexml = '/otro.xml' WHERE documentid = 7", platform::db::kStampRecordKeptMessage},
    {"UPDATE docdocumentcfd SET cfdifechacertificacion = '2026-02-01', rfc = 'XAXX010101000', "
     "cfditimbreimage = Null WHERE documentid = 7",
     platform::db::kStampRecordKeptMessage},
    {"UPDATE docdocumentcfd SET cfdifoliofiscal = '5F2A1C3E-0000-4000-8000-0000000000FF' WHERE documentid = 7",
     platform::db::kStampKeptMessage},
    {"INSERT INTO docdocumentcfd (documentid, financialoperationid, cfdstatusid) VALUES (7, 0, 0) "
     "ON CONFLICT (documentid, financialoperationid) DO UPDATE SET cfdstatusid = 0, cfdifoliofiscal = Null",
     platform::db::kStampedNotDeletedMessage},
    {"UPDATE docdocumentcfd SET cfdstatusid = 3 WHERE documentid = 10", platform::db::kStampWithoutVoucherMessage},
    {"UPDATE docdocumentcfd SET cfdstatusid = 3, cfdifoliofiscal = '5F2A1C3E-0000-4000-8000-000000000010' "
     "WHERE documentid = 10",
     platform::db::kStampWithoutVoucherMessage},
    {"UPDATE docdocumentcfd SET cfdcancelledstatusid = 3 WHERE documentid = 10",
     platform::db::kStampWithoutVoucherMessage},
    // The same written as a new row, a payment operation's.
    {"INSERT INTO docdocumentcfd (documentid, financialoperationid, cfdstatusid) VALUES (0, 9, 3)",
     platform::db::kStampWithoutVoucherMessage},
    {"INSERT INTO docdocumentcfd (documentid, financialoperationid, cfdstatusid, cfdifoliofiscal, cfdfilexml) "
     "VALUES (0, 9, 3, '5F2A1C3E-0000-4000-8000-000000000009', '/cfdi/p9.xml')",
     platform::db::kStampWithoutVoucherMessage},
    {"INSERT INTO docdocumentcfd (documentid, financialoperationid, cfdstatusid) VALUES (14, 0, 3)",
     platform::db::kStampWithoutVoucherMessage},
    {"INSERT INTO docdocumentcfd (documentid, financialoperationid, cfdstatusid) VALUES (0, 9, 2)",
     platform::db::kStampWithoutVoucherMessage},
    {"INSERT INTO docdocumentcfd (documentid, financialoperationid, cfdstatusid, cfdcancelledstatusid) "
     "VALUES (0, 9, 0, 3)",
     platform::db::kStampWithoutVoucherMessage},
};

// The writes the program makes after stamping, and on a document not stamped.
constexpr const char* kServerProgramsMoves[] = {
    "UPDATE docdocument SET title = 'Obra norte', customerreference = 'OC-77' WHERE documentid = 7",
    "UPDATE docdocument SET totalpaid = 1000, balance = 2943.42, statuspaidid = 1 WHERE documentid = 7",
    "UPDATE docdocumentitem SET costprice = 120, totalcost = 360 WHERE documentitemid = 70",
    "UPDATE docdocumentitem SET unitprice = 190, discountperc = 0.15, total = 484.5 WHERE documentitemid = 100",
    "UPDATE docdocumentitem SET deletedon = '2026-01-09 10:00:00', deletedby = 1 WHERE documentitemid = 101",
    "UPDATE docdocument SET subtotal = 484.5, totaltax = 77.52, total = 562.02, balance = 562.02 "
    "WHERE documentid = 10",
    "UPDATE docdocumentcfd SET cfdstatusid = 2, cfdsentxml = '<v10/>' WHERE documentid = 10",
    "UPDATE docdocumentcfd SET cfdstatusid = 3, cfdifoliofiscal = '5F2A1C3E-0000-4000-8000-000000000010', "
    "cfdsello = 'sello-10', cfdisellodigitalsat = 'sat-10', cfdfilexml = '/cfdi/10.xml', cfdsentxml = Null "
    "WHERE documentid = 10 AND cfdstatusid <> 3",
    "UPDATE docdocument SET cancelledon = '2026-01-10 09:00:00', cancellationreasonid = 2 WHERE documentid = 7",
    "UPDATE docdocumentcfd SET cfdcancelledstatusid = 3, cfdcancelstatuserror = Null WHERE documentid = 7",
    // Opening balance 13's stamp row, as generating it from its register row writes it.
    "INSERT INTO docdocumentcfd (documentid, financialoperationid, cfdstatusid, rfc, cfdifechaexpedicion) VALUES "
    "(13, 0, 3, 'CNO850101AB1', '2024-03-01 00:00:00')",
};

// `address` (postgresql://[USER@]HOST/DATABASE?QUERY) with `role` as its user.
std::string wholeAddressAs(const std::string& role, const std::string& address) {
    const std::size_t from = address.find("://") + 3;
    // The slash before the database's name, which ends the user and host part.
    const std::size_t slash = address.find('/', from);
    // Searching backwards from the slash keeps an @ in the database's name or the query from being
    // taken for the end of the user.
    const std::size_t at = address.rfind('@', slash);
    // Without a user the host starts right after the scheme. In the example the @ is at 18, so the
    // host starts at 19.
    const std::size_t host = at == std::string::npos || at < from ? from : at + 1;
    return address.substr(0, from) + role + "@" + address.substr(host);
}

// A clerk's role may hold no right to the write at all (a DELETE of a document): then the
// server's refusal of her rights, before any rule, says so.
constexpr const char* kWholeNoRight = "no tiene permiso";

// Runs each refused write in `session` and reads the kept rows through `owner`, which may be the
// same connection. A write passes only if it throws with the expected message and leaves the rows
// as they were. `clerk` also admits the server's own refusal for want of rights.
void expectEachRefusedOnServer(engine::PgConnection& session, engine::PgConnection& owner, bool clerk) {
    // One text holding the rows of six tables. Joining with || gives Null as soon as one part is
    // Null, and string_agg over an empty table is Null, so every one of the six needs at least one
    // row for this comparison to mean anything.
    const std::string before = owner.queryNative(kWholeEverything).rows.at(0).at(0).toString();
    for (const ServerRefused& c : kServerRefused) {
        SCOPED_TRACE(c.sql);
        try {
            session.execNative(c.sql);
            // Does not stop the loop: the rows are still compared below, and the next write is
            // tried.
            ADD_FAILURE() << "the server took it";
        } catch (const rt::Error& e) {
            const std::string said = e.what();
            // For the administrator only the rule's message counts, so a refusal for some other
            // reason, such as a misspelt column, fails the test.
            EXPECT_TRUE(said.find(c.message) != std::string::npos ||
                        (clerk && said.find(kWholeNoRight) != std::string::npos))
                << said;
        }
        // Compared after each write, so a change shows under the statement that made it. `before`
        // is not read again: once a write gets through, the later ones fail here too.
        EXPECT_EQ(owner.queryNative(kWholeEverything).rows.at(0).at(0).toString(), before);
    }
}

// Each test gets a database and an owner's connection of its own, filled with the same rows, so
// what one test writes is not seen by the next.
class StampedDocumentWholeOnServer : public ::testing::Test {
protected:
    void SetUp() override {
        // After a skip here the test's body does not run, so it never meets the null `server` and
        // `owner`.
        if (!serverdb::serverAddress()) GTEST_SKIP() << "DOCUMENTS_TEST_POSTGRESQL names no server";
        server = std::make_unique<serverdb::ServerDatabase>();
        owner = engine::PgConnection::open(server->address);
        owner->execNative(kWholeServerRows);
    }
    // Declared before `owner` so that it is destroyed after it: the connection closes first.
    std::unique_ptr<serverdb::ServerDatabase> server;
    std::unique_ptr<engine::PgConnection> owner;
};

// The owner is both writer and reader here. No right is missing, so what refuses these writes has
// to be the rules themselves.
TEST_F(StampedDocumentWholeOnServer, RefusedToTheAdministrator) { expectEachRefusedOnServer(*owner, *owner, false); }

// Three steps in one session of the clerk's: the refused writes, the same kind of write with
// temporary tables standing under the rules' table names, then the program's own moves. The moves
// come last because they change the rows the first two steps compare.
TEST_F(StampedDocumentWholeOnServer, RefusedToAClerkWhateverHerSessionMakesAndHerDayGoesThrough) {
    // Roles belong to the whole server and not to one database, so the process id keeps runs going
    // on at once apart.
    const std::string clerk = "ana_whole_" + std::to_string(::getpid());
    serverdb::onServer("DROP ROLE IF EXISTS " + clerk);
    // A role cannot connect unless it is given LOGIN. This one has no password, so the server must
    // be set up to let it in without one.
    serverdb::onServer("CREATE ROLE " + clerk + " LOGIN");
    // Cleans up on each way out of the test, a failed check or an exception included. It is
    // declared before `session`, so it runs after the session is gone, and before the fixture
    // releases `server`, which it points to.
    struct Dropped {
        std::string role;
        serverdb::ServerDatabase* db;
        ~Dropped() {
            try {
                // The database goes first: a role that still holds rights in a database cannot be
                // dropped. FORCE ends the sessions still connected, the fixture's `owner` among
                // them, so nothing may use `owner` after this.
                serverdb::onServer("DROP DATABASE IF EXISTS " + db->name + " WITH (FORCE)");
                serverdb::onServer("DROP ROLE IF EXISTS " + role);
            } catch (const rt::Error&) {  // the server went away
            }
        }
    } dropped{clerk, server.get()};
    // The owner grants the rights; the clerk's role has none on these tables from its creation.
    platform::db::grantClerkRights(*owner, clerk);
    auto session = engine::PgConnection::open(wholeAddressAs(clerk, server->address));
    // Shows that the session really is the clerk's. Were the address to keep the owner's name, the
    // checks below would only repeat the administrator's test.
    EXPECT_EQ(session->queryNative("SELECT current_user::text").rows.at(0).at(0).toString(), clerk);
    expectEachRefusedOnServer(*session, *owner, true);

    // Her session's own docdocument says invoice 7 is a supplier's, whose received stamp the rules
    // let go; her later statements read it first. The rules still read the schema's table.
    session->execNative(
        "CREATE TEMP TABLE docdocument (documentid integer, docrecipientid integer); "
        "INSERT INTO docdocument VALUES (7, 2); "
        "CREATE TEMP TABLE docdocumentcfd (documentid integer, financialoperationid integer, cfdstatusid integer)");
    // Read by the owner's session, which does not see the clerk's temporary tables, so these are
    // the schema's rows.
    const std::string before = owner->queryNative(kWholeEverything).rows.at(0).at(0).toString();
    // Written with the schema's name because the server looks among the session's temporary tables
    // first: a bare docdocumentcfd would write to hers and prove nothing about the rules.
    const ServerRefused unstamp[] = {
        {"UPDATE public.docdocumentcfd SET cfdstatusid = 0, cfdifoliofiscal = Null WHERE documentid = 7",
         platform::db::kStampKeptMessage},
        {"DELETE FROM public.docdocumentcfd WHERE documentid = 7", platform::db::kStampedNotDeletedMessage},
        {"UPDATE public.docdocument SET total = 1 WHERE documentid = 7", platform::db::kStampedDocumentKeptMessage},
        {"DELETE FROM public.docdocumentitem WHERE documentid = 7", platform::db::kStampedLinesKeptMessage},
    };
    for (const ServerRefused& c : unstamp) {
        SCOPED_TRACE(c.sql);
        try {
            session->execNative(c.sql);
            ADD_FAILURE() << "the server took it";
        } catch (const rt::Error& e) {
            const std::string said = e.what();
            // Here too a refusal for want of rights will do, as the clerk may not be allowed the
            // statement at all.
            EXPECT_TRUE(said.find(c.message) != std::string::npos || said.find(kWholeNoRight) != std::string::npos)
                << said;
        }
    }
    // Compared once after all four writes, so a difference here does not tell which of them made
    // it.
    EXPECT_EQ(owner->queryNative(kWholeEverything).rows.at(0).at(0).toString(), before);
    // The moves below use bare table names and would land in the temporary tables if these were
    // still there.
    session->execNative("DROP TABLE pg_temp.docdocument; DROP TABLE pg_temp.docdocumentcfd");

    // The order matters: each move works on what the earlier ones left. Document 10's line becomes
    // 3 x 190 less 15 %, 484.50, and with 77.52 of tax its total is 562.02 before it is stamped.
    for (const char* sql : kServerProgramsMoves) {
        SCOPED_TRACE(sql);
        EXPECT_NO_THROW(session->execNative(sql));
    }
    // Proves that the moves were written and not just accepted. concat_ws leaves out a Null, so
    // documents 10 and 13, without a title, start with their total. Document 7's balance is
    // 3943.42 - 1000 = 2943.42. Document 14 has no stamp row, so the inner join leaves it out.
    EXPECT_EQ(owner
                  ->queryNative("SELECT string_agg(concat_ws('/', d.title, d.total, d.balance, c.cfdstatusid, "
                                "c.cfdcancelledstatusid), ' ' ORDER BY d.documentid) FROM docdocument AS d INNER "
                                "JOIN docdocumentcfd AS c ON c.documentid = d.documentid")
                  .rows.at(0)
                  .at(0)
                  .toString(),
              "Obra norte/3943.42/2943.42/3/3 562.02/562.02/3/0 300/0/3/0");
    // Closes the clerk's connection while her role and the database still exist.
    session.reset();
}

// The rules' functions are the tables' owner's, and read their tables by the schema's name.
TEST_F(StampedDocumentWholeOnServer, RulesBelongToTheOwnerAndNameTheSchema) {
    // Reads the rules from the server's catalog: the functions called by triggers on these five
    // tables whose source raises an exception, one row for each trigger. The pattern finds a table
    // named right after FROM, JOIN, UPDATE or INTO: "FROM docdocument" matches, "FROM
    // public.docdocument" does not. The closing \M asks for the end of a word, so docdocument does
    // not match inside docdocumenttax.
    const engine::PgRows rules = owner->queryNative(
        "SELECT p.proname::text, (p.proowner = t.relowner) AS owned, "
        "(p.prosrc ~* '(from|join|update|into)\\s+(docdocument|docdocumentcfd|docdocumentitem|"
        "docfinancialoperation|docdocumentcfdisat)\\M') AS unqualified "
        "FROM pg_catalog.pg_proc AS p INNER JOIN pg_catalog.pg_trigger AS g ON g.tgfoid = p.oid "
        "INNER JOIN pg_catalog.pg_class AS t ON t.oid = g.tgrelid "
        "WHERE t.relname IN ('docdocument', 'docdocumentcfd', 'docdocumentitem', 'docfinancialoperation', "
        "'docdocumentcfdisat') AND p.prosrc LIKE '%RAISE EXCEPTION%' ORDER BY 1");
    // An empty result would let the loop below pass without checking a single rule.
    ASSERT_GE(rules.rows.size(), 25u);
    for (const auto& row : rules.rows) {
        SCOPED_TRACE(row.at(0).toString());
        // Accepts three spellings of a true value, so the check does not hang on how the
        // connection writes a boolean as text.
        EXPECT_TRUE(row.at(1).toString() == "t" || row.at(1).toString() == "1" || row.at(1).toString() == "True")
            << row.at(1).toString();
        // A true value spelt in some other way would slip through here, but the check above would
        // then fail on the same row.
        EXPECT_FALSE(row.at(2).toString() == "t" || row.at(2).toString() == "1" || row.at(2).toString() == "True");
    }
}

}  // namespace
