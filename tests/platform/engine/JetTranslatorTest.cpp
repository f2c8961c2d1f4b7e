// The Jet dialect as the module sends it, run on SQLite: each case is a small fixture, a Jet
// statement and the rows SQLite gives back (for statements that change data, the rows of a
// check query afterwards).
#include <gtest/gtest.h>

#include "DataLayerTestSupport.h"

namespace {

using dltest::Rows;

// Runs Jet statements through the data layer on an in-memory SQLite database and compares the rows
// that come back, as text, with rows written beside the statement. A case of the table starts from
// this schema plus its own fixture, under a clock stopped at one moment, so no data passes from
// one case to the next. It reads its rows from the statement itself, or runs the statement first
// and then a check query. Two plain tests at the end use the same schema: one feeds in texts that
// must raise an error, the other looks at the translated SQL.
const std::vector<std::string> kTranslatorSchema = {
    "CREATE TABLE docDocument(DocumentID INTEGER PRIMARY KEY AUTOINCREMENT, DocumentTypeID INTEGER, "
    "FolioPrefix TEXT COLLATE NOCASE, Folio TEXT COLLATE NOCASE, DateDocument DATETIME, DeletedOn DATETIME, "
    "CancelledOn DATETIME, DepotID INTEGER, Authorized BOOLEAN NOT NULL DEFAULT 0, "
    "Authorized2 BOOLEAN NOT NULL DEFAULT 0, ShowAuthorization INTEGER DEFAULT 0, SourceDocumentID INTEGER, "
    "Total REAL DEFAULT 0, OfficialName TEXT COLLATE NOCASE)",
    "CREATE TABLE docDocumentItem(DocumentItemID INTEGER PRIMARY KEY AUTOINCREMENT, DocumentID INTEGER, "
    "LineNumber INTEGER, ProductID INTEGER, UnitPrice REAL, Qty REAL, DeletedOn DATETIME, DeletedBy INTEGER, "
    "MatrixID1 INTEGER, Alias TEXT COLLATE NOCASE, Description TEXT COLLATE NOCASE)",
    "CREATE TABLE docDocumentLot(DocumentLotID INTEGER PRIMARY KEY AUTOINCREMENT, DocumentID INTEGER, "
    "DepotID INTEGER, ExpirationDate DATETIME)",
    "CREATE TABLE engRefCurrency(CurrencyID INTEGER PRIMARY KEY, Currency TEXT COLLATE NOCASE, Symbol TEXT COLLATE "
    "NOCASE)",
    "CREATE TABLE engParameter([Key] TEXT PRIMARY KEY COLLATE NOCASE, [Value] TEXT COLLATE NOCASE)",
    "CREATE TABLE orgProductKardex(KardexID INTEGER PRIMARY KEY AUTOINCREMENT, DocumentID INTEGER, "
    "DateTransaction DATETIME, Qty REAL, Cancelled BOOLEAN NOT NULL DEFAULT 0)",
    "CREATE TABLE docCheck(CheckID INTEGER PRIMARY KEY AUTOINCREMENT, CheckNumber TEXT COLLATE NOCASE)",
    "CREATE TABLE engRefExpense(ExpenseID INTEGER PRIMARY KEY, CategoryName TEXT COLLATE NOCASE, ItemName TEXT COLLATE "
    "NOCASE)",
    "CREATE TABLE [vw-Hyphen Table](ID INTEGER PRIMARY KEY, Name TEXT COLLATE NOCASE)",
};

// One entry of the table, filled by position, so the order of the fields must stay as it is or the
// entries of kCases have to be rewritten with it. The two const char* fields after the fixture
// stand side by side: swapping them in an entry still compiles and runs the wrong statement first.
struct Case {
    const char* name;
    // Run in order after the schema, so these statements may name any of its tables. Ids are
    // written out where the expected rows depend on them and left to AUTOINCREMENT elsewhere. The
    // list is empty when the statement needs no rows, as with the text functions or CREATE TABLE.
    std::vector<std::string> fixture;  // rows of the case, in SQLite
    const char* jet;                   // the statement as the module sends it
    // Null means that the statement returns the rows itself. A statement that changes data must
    // have one, because the test would otherwise read rows from the change itself.
    const char* check;                 // for a statement that changes data: what to read afterwards
    // Values as text, row by row, in the order they must arrive. A Null reads "NULL", while a Null
    // joined with '' reads as an empty text. A BOOLEAN column reads "True" or "False", but a truth
    // value computed in the statement reads "-1" or "0", as in the case that applies IsNull to two
    // joined Nulls.
    Rows expected;
};

// Two results take some tracing. In the nested IIf case document 4 comes from 2 and is live, 5
// comes from 3 and is deleted: 1 has no partner and gives 0, 2 gives 1 and drops out, 3 gives 0,
// so rows 1 and 3 remain. In the UPDATE over four tables, item 1 of document 2 has product 7 at
// 9.5. Its source, document 1, holds item 2 with the same product, whose price goes from 1 to 9.5;
// item 3 has another product and item 4 another document, so both stay.
const Case kCases[] = {
    {"bracketed names and [Key]",
     {"INSERT INTO engParameter VALUES('CurrencyID', '3'), ('Other', 'x')"},
     "SELECT [Value] FROM [engParameter] WHERE [Key] = 'currencyid'",
     nullptr,
     {{"3"}}},
    {"hyphenated bracketed name",
     {"INSERT INTO [vw-Hyphen Table] VALUES(1, 'a')"},
     "SELECT [vw-Hyphen Table].[Name] FROM [vw-Hyphen Table]",
     nullptr,
     {{"a"}}},
    {"fully parenthesised criteria and trailing semicolon",
     {"INSERT INTO docDocument(DocumentID, DeletedOn) VALUES(1, NULL), (2, '2024-01-01 00:00:00')"},
     "SELECT docDocument.DocumentID FROM docDocument WHERE (((docDocument.DocumentID)>0) AND ((docDocument.DeletedOn) "
     "Is Null));",
     nullptr,
     {{"1"}}},
    {"parenthesised FROM (a INNER JOIN b) LEFT JOIN c",
     {"INSERT INTO docDocument(DocumentID) VALUES(1)",
      "INSERT INTO docDocumentItem(DocumentID, LineNumber) VALUES(1, 2), (1, 1)",
      "INSERT INTO docDocumentLot(DocumentID, DepotID) VALUES(1, 4)"},
     "SELECT docDocument.DocumentID, docDocumentItem.LineNumber, docDocumentLot.DepotID FROM (docDocument INNER JOIN "
     "docDocumentItem ON docDocument.DocumentID = docDocumentItem.DocumentID) LEFT JOIN docDocumentLot ON "
     "docDocumentLot.DocumentID = docDocument.DocumentID ORDER BY docDocumentItem.LineNumber",
     nullptr,
     {{"1", "1", "4"}, {"1", "2", "4"}}},
    {"x INNER JOIN (y INNER JOIN z ON …) ON …",
     {"INSERT INTO docDocument(DocumentID) VALUES(1)",
      "INSERT INTO docDocumentItem(DocumentID, LineNumber) VALUES(1, 7)",
      "INSERT INTO docDocumentLot(DocumentID, DepotID) VALUES(1, 4)"},
     "SELECT docDocumentItem.LineNumber, docDocumentLot.DepotID FROM docDocumentItem INNER JOIN (docDocument INNER "
     "JOIN "
     "docDocumentLot ON docDocument.DocumentID = docDocumentLot.DocumentID) ON docDocumentItem.DocumentID = "
     "docDocument.DocumentID",
     nullptr,
     {{"7", "4"}}},
    {"not X is Null",
     {"INSERT INTO docDocument(DocumentID, DeletedOn) VALUES(1, NULL), (2, '2024-01-01 00:00:00')"},
     "SELECT DocumentID FROM docDocument WHERE not DeletedOn is Null",
     nullptr,
     {{"2"}}},
    {"RIGHT JOIN, GROUP BY … HAVING, Count() in ORDER BY",
     {"INSERT INTO docDocument(DocumentID) VALUES(1), (2)",
      "INSERT INTO docDocumentItem(DocumentID, LineNumber) VALUES(1, 1), (1, 2)"},
     "SELECT docDocument.DocumentID, Count(docDocumentItem.DocumentItemID) AS N FROM docDocumentItem RIGHT JOIN "
     "docDocument "
     "ON docDocument.DocumentID = docDocumentItem.DocumentID GROUP BY docDocument.DocumentID HAVING "
     "(((docDocument.DocumentID) Is Not Null)) ORDER BY Count(docDocumentItem.DocumentItemID) DESC",
     nullptr,
     {{"1", "2"}, {"2", "0"}}},
    {"UNION",
     {"INSERT INTO docDocument(DocumentID) VALUES(1), (2), (3)"},
     "SELECT DocumentID FROM docDocument WHERE DocumentID=1 UNION SELECT DocumentID FROM docDocument WHERE "
     "DocumentID=2",
     nullptr,
     {{"1"}, {"2"}}},
    {"IN list and Not In (SELECT …)",
     {"INSERT INTO docDocument(DocumentID, SourceDocumentID) VALUES(1, NULL), (2, 1), (3, NULL)"},
     "SELECT DocumentID FROM docDocument WHERE DocumentID IN(1,2) AND DocumentID Not In (SELECT "
     "docDocument.SourceDocumentID "
     "FROM docDocument WHERE SourceDocumentID Is Not Null)",
     nullptr,
     {{"2"}}},
    {"DISTINCT(col) AS [Value]",
     {"INSERT INTO docDocument(DocumentID, DocumentTypeID) VALUES(1, 3), (2, 3), (3, 1)"},
     "SELECT DISTINCT(DocumentTypeID) AS [Value] FROM docDocument ORDER BY 1",
     nullptr,
     {{"1"}, {"3"}}},
    {"LIKE with % ignores case",
     {"INSERT INTO docDocument(DocumentID, OfficialName) VALUES(1, 'ACME SA'), (2, 'Otro'), (3, 'acme norte')"},
     "SELECT DocumentID FROM docDocument WHERE OfficialName like '%Acme%' ORDER BY DocumentID",
     nullptr,
     {{"1"}, {"3"}}},
    {"LIKE without wildcards ignores case",
     {"INSERT INTO docDocument(DocumentID, OfficialName) VALUES(1, 'Coloraciones'), (2, 'Pinturas')"},
     "SELECT DocumentID FROM docDocument WHERE OfficialName like 'coloraciones'",
     nullptr,
     {{"1"}}},
    {"text = compares without case",
     {"INSERT INTO docDocument(DocumentID, OfficialName) VALUES(1, 'Acme SA')"},
     "SELECT DocumentID FROM docDOcument WHERE OfficialName='ACME SA'",
     nullptr,
     {{"1"}}},
    {"nested IIf with IsNull",
     {"INSERT INTO docDocument(DocumentID, DocumentTypeID, SourceDocumentID, DeletedOn) VALUES(1, 2, NULL, NULL), "
      "(2, 2, NULL, NULL), (3, 2, NULL, NULL), (4, 4, 2, NULL), (5, 4, 3, '2024-01-05 00:00:00')"},
     "SELECT docDocument.DocumentID FROM docDocument LEFT JOIN docDocument AS docDocument_1 ON "
     "docDocument_1.SourceDocumentID = "
     "docDocument.DocumentID WHERE docDocument.DocumentTypeID = 2 AND "
     "IIf(IsNull([docDocument_1].[DocumentID]),0,IIf(IsNull([docDocument_1].[DeletedOn]),1,0))=0 ORDER BY "
     "docDocument.DocumentID",
     nullptr,
     {{"1"}, {"3"}}},
    {"IIf with Abs of Booleans joined by Or",
     {"INSERT INTO docDocument(DocumentID, ShowAuthorization, Authorized, Authorized2) VALUES(1, 0, 0, 0), (2, 1, -1, "
      "0), "
      "(3, 1, 0, 0), (4, 1, 0, -1)"},
     "SELECT DocumentID FROM docDocument WHERE IIf([ShowAuthorization]=0,1,Abs([Authorized] Or [Authorized2]))<>0 "
     "ORDER BY DocumentID",
     nullptr,
     {{"1"}, {"2"}, {"4"}}},
    {"IsNull(x) with one argument",
     {"INSERT INTO docDocumentItem(LineNumber, Alias, Description) VALUES(1, NULL, 'Tornillo'), (2, 'T-1', 'Tuerca')"},
     "SELECT IIf(IsNull([Alias]),[docDocumentItem].[Description],[Alias]) FROM docDocumentItem ORDER BY LineNumber",
     nullptr,
     {{"Tornillo"}, {"T-1"}}},
    {"& treats Null as empty text",
     {"INSERT INTO engRefExpense VALUES(1, 'Servicios', NULL), (2, 'Servicios', 'Luz')"},
     "SELECT CategoryName & iif(ItemName & ''<>'',' - ',Null) & ItemName AS ExpenseName FROM engRefExpense ORDER BY "
     "ExpenseID",
     nullptr,
     {{"Servicios"}, {"Servicios - Luz"}}},
    {"& in a comparison",
     {"INSERT INTO engRefExpense VALUES(1, 'Servicios', NULL), (2, 'Servicios', 'Luz')"},
     "SELECT ExpenseID FROM engRefExpense WHERE CategoryName & ' - ' & ItemName='servicios - luz'",
     nullptr,
     {{"2"}}},
    {"& writes numbers as Jet does",
     {"INSERT INTO docDocument(DocumentID, FolioPrefix, Folio, Total) VALUES(1, NULL, '12', 12.0), (2, 'A', '7', "
      "12.5)"},
     "SELECT 'Factura' & ' ' & [FolioPrefix] & [Folio] & ' (ID:' & [DocumentID] & ')', [Total] & '' FROM docDocument "
     "ORDER BY DocumentID",
     nullptr,
     {{"Factura 12 (ID:1)", "12"}, {"Factura A7 (ID:2)", "12.5"}}},
    {"& of two Nulls is Null",
     {"INSERT INTO engRefExpense VALUES(1, NULL, NULL)"},
     "SELECT IsNull(CategoryName & ItemName) FROM engRefExpense",
     nullptr,
     {{"-1"}}},
    {"+ joins texts and adds numbers",
     {"INSERT INTO docDocument(DocumentID, FolioPrefix, Folio) VALUES(1, 'A', '12'), (2, NULL, '13')",
      "INSERT INTO docDocumentItem(DocumentID, Qty) VALUES(1, 2)"},
     "SELECT [DocDocument].[FolioPrefix] + [DocDocument].[folio] + '' AS DocFolio, docDocumentItem.Qty + 1, 2 * 3 + 1 "
     "- 1 FROM "
     "docDocument LEFT JOIN docDocumentItem ON docDocumentItem.DocumentID = docDocument.DocumentID ORDER BY "
     "docDocument.DocumentID",
     nullptr,
     {{"A12", "3", "6"}, {"NULL", "NULL", "6"}}},
    {"Val of a Null joined with ''",
     {"INSERT INTO docDocumentItem(DocumentItemID, MatrixID1) VALUES(1, NULL), (2, 0), (3, 3)"},
     "SELECT DocumentItemID FROM docDocumentItem WHERE val(MatrixID1 & '') > 0",
     nullptr,
     {{"3"}}},
    {"val((x) & '') = 15",
     {"INSERT INTO docCheck VALUES(1, '12'), (2, '15'), (3, 'x15')"},
     "SELECT CheckID FROM docCheck WHERE val((CheckNumber) & '') = 15",
     nullptr,
     {{"2"}}},
    {"CDbl leaves non-numeric text out",
     {"INSERT INTO docCheck VALUES(1, '12'), (2, '15'), (3, '20'), (4, 'abc')"},
     "SELECT CheckID FROM docCheck WHERE cdbl(CheckNumber) NOT IN (12, 15 ) ORDER BY CheckID",
     nullptr,
     {{"3"}}},
    {"Format compared with a bare number",
     {"INSERT INTO orgProductKardex(KardexID, DateTransaction) VALUES(1, '2017-01-01 00:00:00'), "
      "(2, '2024-01-31 23:00:00'), (3, '2024-02-01 00:00:00')"},
     "SELECT KardexID FROM orgProductKardex WHERE Format(DateTransaction, 'YYYYMMDD') >= 20180101 AND "
     "Format([DateTransaction], 'yyyymmdd') <= 20240131",
     nullptr,
     {{"2"}}},
    {"Val(Format(…)) compared with a number",
     {"INSERT INTO orgProductKardex(KardexID, DateTransaction) VALUES(1, '2024-01-31 23:00:00'), (2, '2024-02-01 "
      "00:00:00')"},
     "SELECT KardexID FROM orgProductKardex WHERE Val(Format([DateTransaction], 'YYYYMMDD')) <= 20240131",
     nullptr,
     {{"1"}}},
    {"Format compared with quoted text",
     {"INSERT INTO orgProductKardex(KardexID, DateTransaction) VALUES(1, '2024-01-31'), (2, '2024-02-01 00:00:00')"},
     "SELECT KardexID FROM orgProductKardex WHERE Format([DateTransaction],'yyyymmdd')<='20240131'",
     nullptr,
     {{"1"}}},
    {"Format of a number with '0.0000'",
     {"INSERT INTO docDocumentItem(DocumentItemID, UnitPrice) VALUES(1, 12.5), (2, 12.55)"},
     "SELECT DocumentItemID FROM docDocumentItem WHERE Format(UnitPrice, '0.0000')='12.5000'",
     nullptr,
     {{"1"}}},
    {"ORDER BY Format(…) Desc",
     {"INSERT INTO docDocumentLot(DocumentLotID, ExpirationDate) VALUES(1, '2024-03-01 00:00:00'), (2, '2025-01-01'), "
      "(3, '2023-12-31 10:00:00')"},
     "SELECT DocumentLotID FROM docDocumentLot ORDER BY Format(ExpirationDate,'YYYYMMDD') Desc",
     nullptr,
     {{"2"}, {"1"}, {"3"}}},
    {"UPDATE … SET x = Format(x, 'yyyy-mm-dd')",
     {"INSERT INTO docDocumentLot(DocumentLotID, ExpirationDate) VALUES(1, '2024-03-01 10:00:00')"},
     "UPDATE docDocumentLot SET ExpirationDate=Format([ExpirationDate],'yyyy-mm-dd')",
     "SELECT ExpirationDate & '' FROM docDocumentLot",
     {{"2024-03-01"}}},
    {"Format(Now(), …) on both sides",
     {"INSERT INTO orgProductKardex(KardexID, DateTransaction) VALUES(1, '2024-01-31 23:00:00'), (2, '2024-02-01 "
      "00:00:00')"},
     "SELECT KardexID FROM orgProductKardex WHERE Format([DateTransaction],'yyyymmdd')<=Format(Now(),'yyyymmdd')",
     nullptr,
     {{"1"}}},
    {"bare Now in an UPDATE",
     {"INSERT INTO docDocumentItem(DocumentItemID) VALUES(5), (6)"},
     "UPDATE docDocumentItem SET DeletedOn = Now, DeletedBy=7 WHERE DocumentItemID = 5",
     "SELECT DocumentItemID, DeletedOn & '', DeletedBy FROM docDocumentItem ORDER BY 1",
     {{"5", "2024-01-31 10:20:30", "7"}, {"6", "", "NULL"}}},
    {"NOW and Now() in INSERT … VALUES",
     {},
     "INSERT INTO orgProductKardex (KardexID, DocumentID, DateTransaction) VALUES(1, 9, NOW), (2, 9, Now())",
     "SELECT KardexID, DateTransaction & '' FROM orgProductKardex ORDER BY 1",
     {{"1", "2024-01-31 10:20:30"}, {"2", "2024-01-31 10:20:30"}}},
    {"Date()",
     {"INSERT INTO docDocument(DocumentID, DateDocument) VALUES(1, '2024-01-31 08:00:00'), (2, '2024-01-30 23:59:59')"},
     "SELECT DocumentID, Date() FROM docDocument WHERE DateDocument >= Date()",
     nullptr,
     {{"1", "2024-01-31 00:00:00"}}},
    {"Abs of a Boolean expression",
     {"INSERT INTO docDocument(DocumentID, DocumentTypeID, DeletedOn) VALUES(1, 3, NULL), (2, 3, '2024-01-01'), (3, 1, "
      "NULL)"},
     "SELECT sum(abs(docDocument_1.DocumentTypeID=3 And [docDocument_1].[deletedOn] Is Null And "
     "[docDocument_1].[CancelledOn] Is Null)) AS EntregasAsociadas FROM docDocument AS docDocument_1",
     nullptr,
     {{"1"}}},
    {"True and False are -1 and 0",
     {"INSERT INTO docDocument(DocumentID, Authorized, Authorized2) VALUES(1, -1, 0), (2, 0, 0), (3, 0, -1)"},
     "SELECT DocumentID FROM docDocument WHERE Authorized = True OR (Authorized = False AND Authorized2=-1) ORDER BY 1",
     nullptr,
     {{"1"}, {"3"}}},
    {"SET list goes on after CASE … END",
     {"INSERT INTO docDocumentItem(DocumentItemID, Qty, UnitPrice) VALUES(1, 2, 5), (2, 0, 7)"},
     "UPDATE docDocumentItem SET UnitPrice = CASE WHEN Qty = 0 THEN 0 ELSE UnitPrice END, Qty = 1 WHERE DocumentItemID "
     "> 0",
     "SELECT DocumentItemID, Qty, UnitPrice FROM docDocumentItem ORDER BY 1",
     {{"1", "1", "5"}, {"2", "1", "0"}}},
    {"TOP 1 with ORDER BY",
     {"INSERT INTO docDocumentItem(DocumentItemID, DocumentID, LineNumber) VALUES(1, 9, 3), (2, 9, 1), (3, 9, 2), (4, "
      "8, 0)"},
     "SELECT  TOP 1 DocumentItemID FROM [docDocumentItem] WHERE DocumentID = 9 ORDER BY LineNumber",
     nullptr,
     {{"2"}}},
    {"DISTINCT TOP n",
     {"INSERT INTO docDocument(DocumentID, DocumentTypeID) VALUES(1, 3), (2, 3), (3, 1), (4, 2)"},
     "SELECT DISTINCT TOP 2 DocumentTypeID FROM docDocument ORDER BY DocumentTypeID DESC",
     nullptr,
     {{"3"}, {"2"}}},
    {"TOP inside a subquery",
     {"INSERT INTO docDocumentItem(DocumentItemID, DocumentID, LineNumber) VALUES(1, 9, 3), (2, 9, 1)"},
     "SELECT LineNumber FROM docDocumentItem WHERE DocumentItemID IN (SELECT TOP 1 DocumentItemID FROM docDocumentItem "
     "ORDER BY LineNumber);",
     nullptr,
     {{"1"}}},
    {"UPDATE … INNER JOIN … SET (lot depots follow their document)",
     {"INSERT INTO docDocument(DocumentID, DepotID) VALUES(1, 1), (2, 2)",
      "INSERT INTO docDocumentLot(DocumentLotID, DocumentID, DepotID) VALUES(1, 1, 1), (2, 1, 5), (3, 2, 1), (4, 99, "
      "7)"},
     "UPDATE docDocumentLot INNER JOIN docDocument ON docDocumentLot.DocumentID = docDocument.DocumentID SET "
     "docDocumentLot.DepotID = [docDocument].[DepotID] WHERE (((docDocument.DepotID)<>[docDocumentLot].[DepotID]))",
     "SELECT DocumentLotID, DepotID FROM docDocumentLot ORDER BY 1",
     {{"1", "1"}, {"2", "1"}, {"3", "2"}, {"4", "7"}}},
    {"UPDATE … INNER JOIN setting the joined table, WHERE with a top-level OR",
     {"INSERT INTO docDocument(DocumentID) VALUES(1), (2), (3)",
      "INSERT INTO orgProductKardex(KardexID, DocumentID) VALUES(1, 1), (2, 2), (3, 3)"},
     "UPDATE docDocument INNER JOIN orgProductKardex ON docDocument.DocumentID = orgProductKardex.DocumentID SET "
     "orgProductKardex.Cancelled =-1 WHERE docDocument.DocumentID = 1 OR docDocument.DocumentID = 2",
     "SELECT KardexID, Cancelled FROM orgProductKardex ORDER BY 1",
     {{"1", "True"}, {"2", "True"}, {"3", "False"}}},
    {"UPDATE over four joined tables setting an alias",
     {"INSERT INTO docDocument(DocumentID, SourceDocumentID) VALUES(1, NULL), (2, 1), (3, NULL)",
      "INSERT INTO docDocumentItem(DocumentItemID, DocumentID, ProductID, UnitPrice) VALUES(1, 2, 7, 9.5), (2, 1, 7, "
      "1), "
      "(3, 1, 8, 2), (4, 3, 7, 3)"},
     "UPDATE ((docDocumentItem INNER JOIN docDocument ON docDocumentItem.DocumentID = docDocument.DocumentID) INNER "
     "JOIN "
     "docDocument AS docDocument_1 ON docDocument.SourceDocumentID = docDocument_1.DocumentID) INNER JOIN "
     "docDocumentItem AS "
     "docDocumentItem_1 ON (docDocument_1.DocumentID = docDocumentItem_1.DocumentID AND docDocumentItem.ProductID = "
     "docDocumentItem_1.ProductID) SET docDocumentItem_1.UnitPrice = [docDocumentItem].[UnitPrice] WHERE "
     "docDocument.DocumentID = 2",
     "SELECT DocumentItemID, UnitPrice FROM docDocumentItem ORDER BY 1",
     {{"1", "9.5"}, {"2", "9.5"}, {"3", "2"}, {"4", "3"}}},
    {"UPDATE … LEFT JOIN … SET",
     {"INSERT INTO docDocument(DocumentID, DepotID) VALUES(1, 3)",
      "INSERT INTO docDocumentLot(DocumentLotID, DocumentID, DepotID) VALUES(1, 1, 9), (2, 1, 9), (3, 77, 9)"},
     "UPDATE docDocumentLot LEFT JOIN docDocument ON docDocumentLot.DocumentID = docDocument.DocumentID SET "
     "docDocumentLot.DepotID = docDocument.DepotID WHERE docDocumentLot.DocumentLotID IN (2, 3)",
     "SELECT DocumentLotID, DepotID FROM docDocumentLot ORDER BY 1",
     {{"1", "9"}, {"2", "3"}, {"3", "NULL"}}},
    {"double-quoted string literals",
     {"INSERT INTO engRefCurrency VALUES(3, 'Peso', '$'), (4, 'Dolar', 'US$')"},
     "SELECT CurrencyID, Currency & \"  (\" & Symbol & \")\" AS CurrencyName FROM engRefCurrency WHERE Symbol = \"$\"",
     nullptr,
     {{"3", "Peso  ($)"}}},
    {"#date# literals",
     {"INSERT INTO docDocument(DocumentID, DateDocument) VALUES(1, '2024-01-30 10:00:00'), (2, '2024-01-31 08:00:00'), "
      "(3, '2024-02-01 00:00:00')"},
     "SELECT DocumentID FROM docDocument WHERE DateDocument >= #1/31/2024# AND DateDocument < #2024-02-01#",
     nullptr,
     {{"2"}}},
    {"Jet text functions",
     {},
     "SELECT Nz(Null, 'x'), Nz(5, 0), CInt(2.5), CLng('3.5'), Int(-2.5), Fix(-2.5), Len('Año'), Mid('abcdef', 2, 3), "
     "Left('abcdef', 2), Right('abcdef', 2), InStr('abcdef', 'CD'), UCase('año'), LCase('AÑO'), Trim('  a  '), 7 Mod 3",
     nullptr,
     {{"x", "5", "2", "4", "-3", "-2", "3", "bcd", "ab", "ef", "3", "AÑO", "año", "a", "1"}}},
    {"Jet date functions",
     {"INSERT INTO docDocument(DocumentID, DateDocument) VALUES(1, '2024-01-31 10:00:00')"},
     "SELECT Year(DateDocument), Month(DateDocument), Day(DateDocument), DateAdd('d', 1, DateDocument), "
     "DateDiff('d', #1/1/2024#, DateDocument), DateSerial(2024, 2, 30), DateValue('2024-01-31 10:00:00') FROM "
     "docDocument",
     nullptr,
     {{"2024", "1", "31", "2024-02-01 10:00:00", "30", "2024-03-01 00:00:00", "2024-01-31 00:00:00"}}},
    {"quotes, brackets, & and -- inside a string stay text",
     {},
     "SELECT 'O''Brien & [x] -- y; #1/1/2024# \"z\"' AS T",
     nullptr,
     {{"O'Brien & [x] -- y; #1/1/2024# \"z\""}}},
    {"comments are dropped", {}, "SELECT 1 /* one */ + 1 -- two\n", nullptr, {{"2"}}},
    {"CREATE TABLE [x] ([IDExtra] int NOT NULL)",
     {},
     "CREATE TABLE [tmpExtra] ([IDExtra] int NOT NULL)",
     "SELECT name FROM pragma_table_info('tmpExtra')",
     {{"IDExtra"}}},
    {"ALTER TABLE … DROP COLUMN",
     {},
     "ALTER TABLE docDocumentLot DROP COLUMN ExpirationDate",
     "SELECT count(*) FROM pragma_table_info('docDocumentLot')",
     {{"3"}}},
};

// Holds the clock still around each case. The database is not kept here but made in the test body,
// since its content depends on the case.
class JetTranslation : public ::testing::TestWithParam<Case> {
protected:
    // Runs before the body builds its database, so the fixture, the statement and the check query
    // all see the same time. The cases with Now and Date() could not have fixed expected rows
    // otherwise.
    void SetUp() override {
        // The sum is 2024-01-31 10:20:30, the text expected in the rows that store Now. Date()
        // gives midnight of that day, so a document of 08:00 passes DateDocument >= Date() and one
        // of 23:59:59 the day before does not. In the case with Format(Now(), …) on both sides,
        // 20240131 is on the right, which leaves out the row of 2024-02-01; under a later clock
        // both rows would come back.
        rt::setClock([] { return rt::DateSerial(2024, 1, 31) + rt::TimeSerial(10, 20, 30); });
    }
    // Takes the fixed clock away by setting an empty one. The clock does not belong to the fixture
    // object, so it would outlive the case and reach later tests of the same process. GoogleTest
    // calls this after a failed body too.
    void TearDown() override { rt::setClock({}); }
};

// Builds the database, then takes one of two ways, chosen by whether the case has a check query.
// An error thrown by the statement is not caught here; GoogleTest reports it as a failure of this
// case and goes on with the next.
TEST_P(JetTranslation, GivesTheRowsJetGives) {
    const Case& c = GetParam();
    // A copy, because the shared schema is constant and the fixture is added to it.
    std::vector<std::string> setup = kTranslatorSchema;
    // The fixture goes last: its INSERTs need the tables to exist.
    setup.insert(setup.end(), c.fixture.begin(), c.fixture.end());
    // A new database per case lets the statements update rows, create tables or drop columns
    // without a trace in the next case, and lets the fixtures use the same small ids again.
    auto db = dltest::memoryDb(setup);
    // Adds the SQLite text to any failure below, so that a wrong row can be traced to the
    // translation without running the case again.
    SCOPED_TRACE(db->translate(c.jet));
    if (c.check) {
        // The statement must finish before the check query reads. For the UPDATE with a LEFT JOIN,
        // lot 2 takes depot 3 from its document, lot 3 has no document 77 and so gets Null, and
        // lot 1 keeps 9 because the WHERE leaves it out.
        db->ExecuteNonQuery(c.jet);
        // The check query runs through the data layer as well, so it may use Jet's & operator.
        // Joining a date with '' shows it as text: the row updated with Now gives 2024-01-31
        // 10:20:30, and the row not touched gives an empty text.
        EXPECT_EQ(dltest::rows(*db, c.check), c.expected);
    } else {
        // The comparison is exact in values, number of rows and their order. Most cases with
        // several rows therefore sort them, and a new one should too, since SQLite promises no
        // order without ORDER BY.
        EXPECT_EQ(dltest::rows(*db, c.jet), c.expected);
    }
}

// Makes the readable end of the test name that GoogleTest prints and filters by. GoogleTest
// accepts letters, digits and underscores there and wants no name twice, while the case names hold
// brackets, spaces and signs. The first case, "bracketed names and [Key]", becomes
// 0_bracketed_names_and__Key_.
std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    std::string name;
    // The cast is needed because std::isalnum is undefined for negative values, and the bytes of a
    // UTF-8 character such as … are negative where char is signed. The loop goes byte by byte, so
    // in the default C locale that one character turns into three underscores.
    for (const char* p = info.param.name; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    // The index keeps names apart that become equal once their signs are replaced. It is the place
    // in kCases, so an entry put in the middle renumbers the ones after it, and filters that spell
    // out a number have to follow.
    return std::to_string(info.index) + "_" + name;
}

// Makes one test of each entry, so a new case needs nothing but its entry in kCases. Without
// caseName the tests would be told apart by number alone.
INSTANTIATE_TEST_SUITE_P(Cases, JetTranslation, ::testing::ValuesIn(kCases), caseName);

// Texts the translator cannot read fail with a message instead of running something else.
TEST(JetTranslator, UnreadableTextFailsWithAMessage) {
    // With the full schema in place, docDocument exists, so the text with the open bracket cannot
    // fail merely for want of that table.
    auto db = dltest::memoryDb(kTranslatorSchema);
    // Four of the texts leave something open: a quote, a bracket, a parenthesis, a comment. In the
    // date, 13 is no month, and reading the day first does not help, because 45 is no month
    // either. The last text is well formed but names a table, nope, that the schema does not
    // create; the # in its alias stands inside brackets.
    const char* bad[] = {"SELECT 'open",     "SELECT [open FROM docDocument",    "SELECT #13/45/2024#", "SELECT (1",
                         "SELECT 1 /* open", "SELECT * FROM [nope] [#Parameter]"};
    for (const char* text : bad) {
        // Declared inside the loop so that a message from the text before cannot satisfy the check
        // for this one.
        std::string message;
        // The error has to be the data layer's own number, not just any exception. The texts are
        // SELECTs, yet ExecuteNonQuery serves here, since they must fail before there are rows to
        // read.
        EXPECT_EQ(dltest::errorOf([&] { db->ExecuteNonQuery(text); }, &message), engine::DatabaseError) << text;
        EXPECT_FALSE(message.empty()) << text;
    }
}

// The translation of a text is kept: the same text gives the same SQLite statement.
TEST(JetTranslator, TranslationIsCachedPerText) {
    auto db = dltest::memoryDb(kTranslatorSchema);
    // Only translated, not run, so it does not matter that engParameter is empty. The text holds
    // two things whose SQLite form is easy to recognise, TOP and &.
    std::string first = db->translate("SELECT TOP 1 [Value] & '' FROM engParameter");
    EXPECT_EQ(db->translate("SELECT TOP 1 [Value] & '' FROM engParameter"), first);
    // SQLite has no TOP; the limit has to move behind the rest of the SELECT.
    EXPECT_NE(first.find("LIMIT 1"), std::string::npos);
    // The & operator becomes a function call. SQLite's own || gives Null as soon as one side is
    // Null, whereas the cases above expect 'Servicios' & Null to stay Servicios and two Nulls to
    // give Null.
    EXPECT_NE(first.find("jetcat"), std::string::npos);
}

}  // namespace
