// The move of Custom1 from docDocumentExtra to docDocument: values docDocument lacks are copied
// and the old column is dropped; when the copy fails nothing is dropped and no value is lost.
// The same upgrade adds the vouchers view that tells a closed period.
#include <gtest/gtest.h>

#include <vector>

#include "SchemaTestSupport.h"
#include "platform/db/Migrations.h"

using platform::db::Migration;
using schematest::Db;

namespace {

// A database as version 10 left it, with the old docDocumentExtra.Custom1 holding values.
void olderDatabase(Db& db) {
    std::vector<Migration> upTo10;
    for (const Migration& m : platform::db::builtinMigrations())
        if (m.version <= 10) upTo10.push_back(m);
    platform::db::applyMigrations(db.get(), upTo10);
    db.exec("ALTER TABLE docDocumentExtra ADD COLUMN Custom1 TEXT");
    db.exec("INSERT INTO docDocument (DocumentID, Custom1) VALUES (1, NULL), (2, 'propio'), (3, NULL)");
    db.exec("INSERT INTO docDocumentExtra (DocumentID, Custom1) VALUES (1, 'uno'), (2, 'otro'), (3, NULL)");
}

bool extraHasCustom1(const Db& db) {
    return db.value("SELECT COUNT(*) FROM pragma_table_info('docDocumentExtra') WHERE name = 'Custom1'") == "1";
}

TEST(DocumentCustom1Migration, CopiesWhatDocDocumentLacksThenDropsTheOldColumn) {
    Db db;
    olderDatabase(db);
    platform::db::applyMigrations(db.get());
    EXPECT_FALSE(extraHasCustom1(db));
    EXPECT_EQ(db.value("SELECT Custom1 FROM docDocument WHERE DocumentID = 1"), "uno");
    EXPECT_EQ(db.value("SELECT Custom1 FROM docDocument WHERE DocumentID = 2"), "propio");  // kept
    EXPECT_EQ(db.value("SELECT IFNULL(Custom1, '-') FROM docDocument WHERE DocumentID = 3"), "-");
}

TEST(DocumentCustom1Migration, AFailedCopyDropsNothing) {
    Db db;
    olderDatabase(db);
    db.exec("CREATE TRIGGER zzNoUpdate BEFORE UPDATE ON docDocument BEGIN SELECT RAISE(ABORT, 'bloqueado'); END");
    EXPECT_ANY_THROW(platform::db::applyMigrations(db.get()));
    EXPECT_TRUE(extraHasCustom1(db));
    EXPECT_EQ(db.value("SELECT Custom1 FROM docDocumentExtra WHERE DocumentID = 1"), "uno");
    EXPECT_EQ(platform::db::schemaVersion(db.get()), 10);
}

TEST(DocumentCustom1Migration, VouchersOfClosedPeriodsReadClosed) {
    Db db;
    platform::db::applyMigrations(db.get());
    EXPECT_FALSE(extraHasCustom1(db));  // a new database never had it
    db.exec(
        "INSERT INTO accPoliza (PolizaID, DocumentID, Ejercicio, Periodo) VALUES (1, 6, 2026, 11), (2, 7, 2026, 12)");
    db.exec("INSERT INTO accPeriodoCerrado (Ejercicio, Periodo) VALUES (2026, 11)");
    EXPECT_EQ(db.value("SELECT PolizaID FROM vwAccPolizas WHERE Closed<>0"), "1");
    db.exec("UPDATE accPoliza SET DeletedOn = '2026-12-01' WHERE PolizaID = 1");
    EXPECT_EQ(db.value("SELECT COUNT(*) FROM vwAccPolizas WHERE Closed<>0"), "0");
}

}  // namespace
