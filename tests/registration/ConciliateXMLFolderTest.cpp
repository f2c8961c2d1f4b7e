// The folder conciliation of the SAT register: new files recorded, registered rows checked and
// refreshed, files moved, products passed between concepts of one issuer, and the summary.
#include <gtest/gtest.h>

#include "RegisterFixture.h"
#include "host/ModuleState.h"
#include "host/ToolRegistry.h"
#include "registration/ConciliateXMLFolder.h"

using registration::ConciliationCounts;

namespace {

// A 3.3 invoice of another UUID (and optionally another total, issuer or description).
std::string voucher(const std::string& uuid, const std::string& total = "1160.00",
                    const std::string& issuer = "AAA010101AAA", const std::string& description = "Tornillo",
                    const std::string& code = "TOR-1") {
    // Each step swaps one exact piece of text of the fixture invoice, so the patterns have to
    // follow its spelling, quotes included. The new values go in as raw XML: a caller that wants
    // an apostrophe can write it as an entity.
    std::string xml = cfdi_fixture::replaced(cfdi33::invoice33(), cfdi33::kUUID, uuid);
    xml = cfdi_fixture::replaced(xml, R"(Total="1160.00")", "Total=\"" + total + "\"");
    xml = cfdi_fixture::replaced(xml, R"(Rfc="AAA010101AAA")", "Rfc=\"" + issuer + "\"");
    xml = cfdi_fixture::replaced(xml, R"(Descripcion="Tornillo")", "Descripcion=\"" + description + "\"");
    // An empty code removes the whole attribute instead of leaving it blank, which gives a concept
    // that can be recognised by its description alone.
    return cfdi_fixture::replaced(xml, R"(NoIdentificacion="TOR-1")",
                                  code.empty() ? std::string() : "NoIdentificacion=\"" + code + "\"");
}

}  // namespace

// Adds two helpers to the register fixture: listed() prepares a row as the SAT listing leaves it,
// and scan() runs the conciliation on the folder of the given kind and returns its counts. Tests
// put files in the folder between the two.
class Conciliation : public RegisterDb {
protected:
    ConciliationCounts scan(const char* kind = registration::kReceivedKind) {
        // The kind is turned into a std::string so that its text is compared and not its pointer.
        std::string folder = std::string(kind) == registration::kReceivedKind ? received : issued;
        return registration::ConciliateXMLFolder(folder, kind);
    }
    // A live register row as the SAT listing would leave it (no file, no concepts).
    void listed(const std::string& uuid, double total, const std::string& rfcEmisor, const std::string& date,
                const rt::Variant& status) {
        // The row belongs to company 1, has TipoEmisionID 0 like the received files, and names no
        // file. The status is a Variant so that a test can also store Null.
        exec(
            "INSERT INTO docDocumentCFDiSAT (OwnedBusinessEntityID, UUID, Total, RFCEmisor, RFCReceptor, FechaEmision, "
            "Status, TipoEmisionID, ConciliationStatusID) VALUES (1, ?, ?, ?, 'BBB020202BBB', ?, 'Vigente', 0, ?)",
            {rt::Variant(uuid), rt::Variant(total), rt::Variant(rfcEmisor), rt::Variant(date), status});
    }
};

TEST_F(Conciliation, ARegisteredRowIsCheckedAgainstItsFile) {
    struct Case {
        const char* name;
        double rowTotal;
        const char* rowRFC;
        const char* rowDate;
        rt::Variant status;
        // Expected values are texts because column() is compared as text: "1" for a row that
        // agrees, "-1" for one that does not.
        const char* statusAfter;
        const char* error;
    };
    const rt::Variant notYet(std::int32_t{0});
    // The total may be off by 1 (1159 against 1160 passes, 1158.99 does not), dates count to the
    // minute, and the issuer's RFC is compared with its letter case. Several differences are
    // joined with a comma in one error. Rows with status Null or -1 are checked just like those
    // with 0.
    for (const Case& c : {
             Case{"total off by 1", 1159, "AAA010101AAA", "2018-01-10 09:08:07", notYet, "1", ""},
             Case{"total off by 1.01", 1158.99, "AAA010101AAA", "2018-01-10 09:08:07", notYet, "-1", "Total"},
             Case{"RFC in other case", 1160, "aaa010101aaa", "2018-01-10 09:08:07", notYet, "-1", "RFCEmisor"},
             Case{"seconds differ", 1160, "AAA010101AAA", "2018-01-10 09:08:59", notYet, "1", ""},
             Case{"minutes differ", 1160, "AAA010101AAA", "2018-01-10 09:09:07", notYet, "-1", "FechaEmision"},
             Case{"total and date", 1100, "AAA010101AAA", "2018-01-11 09:08:07", notYet, "-1", "Total, FechaEmision"},
             Case{"status Null", 1160, "AAA010101AAA", "2018-01-10 09:08:07", rt::Variant::null(), "1", ""},
             Case{"status -1 again", 1160, "AAA010101AAA", "2018-01-10 09:08:07", rt::Variant(std::int32_t{-1}), "1",
                  ""},
         }) {
        SCOPED_TRACE(c.name);
        // The UUID is the same in every case, so the row and its concepts have to go before the
        // next one is inserted.
        exec("DELETE FROM docDocumentCFDiSAT");
        exec("DELETE FROM docDocumentItemCFDiSAT");
        listed(cfdi33::kUUID, c.rowTotal, c.rowRFC, c.rowDate, c.status);
        // The previous case left an A.xml in Procesado, so from the second case on the move also
        // has to replace a file of that name.
        put(received, "A.xml", cfdi33::invoice33());
        const ConciliationCounts counts = scan();
        EXPECT_EQ(column(cfdi33::kUUID, "ConciliationStatusID"), c.statusAfter);
        EXPECT_EQ(column(cfdi33::kUUID, "ConciliationError"), c.error);
        // An already registered row is never counted as new.
        EXPECT_EQ(counts.added, 0);
        // The one row falls under exactly one of the two counters; the next check says which.
        EXPECT_EQ(counts.matched + counts.differing, 1);
        EXPECT_EQ(counts.matched, std::string(c.statusAfter) == "1" ? 1 : 0);
        // The file's data reach the row whether or not the comparison agreed.
        EXPECT_EQ(column(cfdi33::kUUID, "XMLFileName"), "A.xml");
        EXPECT_EQ(column(cfdi33::kUUID, "Serie"), "A");
        EXPECT_EQ(column(cfdi33::kUUID, "TipoCambio"), "1");  // the file's rate, kept as read
        // In the case off by 1.01 the row still says 1158.99 afterwards, so the difference stays
        // visible.
        EXPECT_EQ(column(cfdi33::kUUID, "Total"), engine::textOf(rt::Variant(c.rowTotal)));  // compared, never written
        EXPECT_EQ(concepts(), 1);
        EXPECT_FALSE(exists(received + "A.xml"));
        // A file whose row shows differences is moved as well; the outcome is kept in the row and
        // not in the file's place.
        EXPECT_TRUE(exists(received + "Procesado/A.xml"));
    }
}

// The rate a row was recorded with survives a file that writes none (a payment, an invoice in pesos
// without the attribute); a rate the file writes is taken.
TEST_F(Conciliation, ARowsRateOfOneSurvivesAFileWithoutRate) {
    struct Case {
        const char* name;
        std::string xml;
        const char* rate;
    };
    // The first two files write no rate, so the row's 1 has to remain; the third writes 19.5,
    // which replaces it.
    const Case cases[] = {
        {"pesos without rate", cfdi_fixture::replaced(cfdi33::invoice33(), R"( TipoCambio="1")", ""), "1"},
        {"payment", cfdi33::payment33(cfdi33::kPayment), "1"},
        {"dollars",
         cfdi_fixture::replaced(cfdi33::invoice33(), R"(Moneda="MXN" TipoCambio="1")",
                                R"(Moneda="USD" TipoCambio="19.5")"),
         "19.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM docDocumentCFDiSAT");
        exec("DELETE FROM docDocumentItemCFDiSAT");
        listed(cfdi33::kUUID, 1160, "AAA010101AAA", "2018-01-10 09:08:07", rt::Variant(std::int32_t{0}));
        // listed() sets no rate, so the one that has to survive is written here.
        exec("UPDATE docDocumentCFDiSAT SET TipoCambio = 1");
        put(received, "A.xml", c.xml);
        scan();
        // Proves that the scan did refresh the row; without this, an unchanged rate would show
        // nothing.
        EXPECT_EQ(column(cfdi33::kUUID, "XMLFileName"), "A.xml");
        EXPECT_EQ(column(cfdi33::kUUID, "TipoCambio"), c.rate);
    }
}

TEST_F(Conciliation, ARowConciliatedBeforeIsLeftAndItsFileMoved) {
    // Total, issuer and date all disagree with the file on purpose: if a row with status 1 were
    // checked again, it would end with an error.
    listed(cfdi33::kUUID, 5, "OTHER", "2000-01-01 00:00:00", rt::Variant(std::int32_t{1}));
    put(received, "A.xml", cfdi33::invoice33());
    std::filesystem::create_directories(received + "Procesado");
    // A file of the same name already waits in Procesado, to see what the move does with it.
    put(received + "Procesado/", "A.xml", "old");
    const ConciliationCounts counts = scan();
    EXPECT_EQ(counts.previous, 1);
    // The row is not refreshed either: it gets no file name and, below, no concepts.
    EXPECT_EQ(column(cfdi33::kUUID, "XMLFileName"), "");
    EXPECT_EQ(column(cfdi33::kUUID, "ConciliationError"), "");
    EXPECT_EQ(concepts(), 0);
    EXPECT_TRUE(exists(received + "Procesado/A.xml"));
    // The old content was 3 bytes, so a size above 10 shows that the new file took its place.
    EXPECT_GT(std::filesystem::file_size(received + "Procesado/A.xml"), 10u);
}

TEST_F(Conciliation, ARowsConceptsAreKept) {
    listed(cfdi33::kUUID, 1160, "AAA010101AAA", "2018-01-10 09:08:07", rt::Variant(std::int32_t{0}));
    // The concept inserted next hangs from the register row through this id.
    const auto id = rt::CLng(scalar("SELECT DocSATID FROM docDocumentCFDiSAT"));
    exec("INSERT INTO docDocumentItemCFDiSAT (DocSATID, Descripcion, ProductID) VALUES (?, 'Propia', 4)",
         {rt::Variant(id)});
    put(received, "A.xml", cfdi33::invoice33());
    scan();
    // A row that already has concepts gets none from the file, so the description and product
    // stored there stay as they were.
    EXPECT_EQ(concepts(), 1);
    EXPECT_EQ(engine::textOf(scalar("SELECT Descripcion FROM docDocumentItemCFDiSAT")), "Propia");
}

TEST_F(Conciliation, NewFilesAreRecordedOtherRFCsAndBadFilesStay) {
    // The extension in capitals is accepted.
    put(received, "new.XML", voucher("U-NEW"));
    companyRFC("bbb020202bbb");  // the company's RFC in other letter case still takes the file
    std::string other = cfdi_fixture::replaced(voucher("U-OTHER"), R"(Rfc="BBB020202BBB")", R"(Rfc="ZZZ020202ZZZ")");
    put(received, "other.xml", other);
    put(received, "bad.xml", "<cfdi:Comprobante");
    // Neither this name nor the next ends in .xml. Both are passed over without being counted,
    // although their content would make a valid new row.
    put(received, "notes.txt", voucher("U-TXT"));
    put(received, "twice.xml.bak", voucher("U-BAK"));
    const ConciliationCounts counts = scan();
    EXPECT_EQ(counts.added, 1);
    EXPECT_EQ(counts.otherRFC, 1);
    EXPECT_EQ(counts.unreadable, 1);
    // Of the five files, just U-NEW leaves a row.
    EXPECT_EQ(rows(), 1);
    EXPECT_EQ(column("U-NEW", "TipoEmisionID"), "0");
    EXPECT_TRUE(exists(received + "Procesado/new.XML"));
    // Files that were not recorded stay in the folder, where they can be corrected and scanned
    // again.
    EXPECT_TRUE(exists(received + "other.xml"));
    EXPECT_TRUE(exists(received + "bad.xml"));
    EXPECT_EQ(messages.last().title, "Conciliación");
    // The summary writes a line for a counter above zero and leaves out the rest. File names
    // follow, indented by four spaces, and a file of another company also shows the receiver's RFC
    // it carries.
    EXPECT_EQ(messages.last().text,
              "Documentos conciliados:\r\n1 CFDi nuevo en la lista del SAT\r\n1 documento no se pudo leer\r\n"
              "    bad.xml\r\n1 documento no corresponde a este RFC\r\n    other.xml (ZZZ020202ZZZ)\r\n");
    // The unreadable file also has a message of its own with the full path, apart from the
    // summary.
    EXPECT_NE(shown().find("Error: El archivo '" + received + "bad.xml' no se pudo leer."), std::string::npos);
}

TEST_F(Conciliation, HostileFilesAreReportedByNameAndLeftWithNoRow) {
    const std::string junk(10 * 1024 * 1024, 'z');
    struct Case {
        const char* name;
        std::string bytes;
    };
    const std::string cut = cfdi33::invoice33().substr(0, 300);
    // One byte that is not UTF-8 replaces the last letter of the description; the rest of the file
    // stays as it was.
    const std::string latin1 = cfdi_fixture::replaced(voucher("U-LAT"), "Tornillo", "Tornill\xf3");
    const std::string pdf = "%PDF-1.4\n1 0 obj << /Type /Catalog >> endobj\n%%EOF\n";
    const std::string entity = R"(<?xml version="1.0"?><!DOCTYPE r [<!ENTITY x SYSTEM "file:///etc/passwd">]>)"
                               "<cfdi:Comprobante xmlns:cfdi=\"http://www.sat.gob.mx/cfd/3\">&x;</cfdi:Comprobante>";
    for (const Case& c : {Case{"empty.xml", ""}, Case{"cut.xml", cut}, Case{"latin1.xml", latin1}, Case{"pdf.xml", pdf},
                          Case{"entity.xml", entity}, Case{"junk.xml", junk}}) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM docDocumentCFDiSAT");
        messages.clear();
        // Removes Procesado along with the rest, so no file of the previous case is left for this
        // scan.
        std::filesystem::remove_all(received);
        std::filesystem::create_directories(received);
        put(received, c.name, c.bytes);
        // A good file next to the bad one: an unreadable file must not stop the others from being
        // recorded.
        put(received, "good.xml", voucher("U-GOOD"));
        const ConciliationCounts counts = scan();
        EXPECT_EQ(counts.unreadable, 1);
        EXPECT_EQ(counts.added, 1);
        EXPECT_EQ(rows(), 1);
        EXPECT_TRUE(exists(received + c.name));
        // The line break right after the name shows that this list gives the name alone, unlike
        // the one for other RFCs.
        EXPECT_NE(messages.last().text.find(std::string("    ") + c.name + "\r\n"), std::string::npos)
            << messages.last().text;
    }
}

// A CFDi 4.0 is not taken for an unstamped file: it is refused by its version and left as it is.
TEST_F(Conciliation, AFileOfAVersionNoReaderReadsIsRefusedByNameAndLeftWithNoRow) {
    // Version and namespace are both changed, so the root element no longer belongs to the 3.3
    // schema and the file cannot be read as one of that version.
    const std::string v40 = rt::Replace(cfdi_fixture::replaced(voucher("U-40"), R"(Version="3.3")", R"(Version="4.0")"),
                                        "http://www.sat.gob.mx/cfd/3", "http://www.sat.gob.mx/cfd/4");
    put(received, "v40.xml", v40);
    const ConciliationCounts counts = scan();
    EXPECT_EQ(counts.unreadable, 1);
    // Were the file read as 3.3 without finding its stamp, it would fall under this counter and
    // the user would be told something untrue about it.
    EXPECT_EQ(counts.noUUID, 0);
    EXPECT_EQ(rows(), 0);
    EXPECT_TRUE(exists(received + "v40.xml"));
    EXPECT_NE(shown().find("CFDi versión 4.0: esta versión no se lee todavía"), std::string::npos) << shown();
    EXPECT_EQ(shown().find("no está timbrado"), std::string::npos) << shown();
}

// Two files met before, one the SAT's listing registered and now matched with its file, one new:
// each counted under its own line.
TEST_F(Conciliation, TheSummaryCountsWhatWasMetBeforeWhatWasRegisteredAndWhatIsNew) {
    // U-1 and U-2 have status 1 and count as met before, U-4 has 0 and gets checked, and U-3 is
    // not listed, so it is new. The four files fall into three counters as 2, 1 and 1.
    listed("U-1", 1160, "AAA010101AAA", "2018-01-10 09:08:07", rt::Variant(std::int32_t{1}));
    listed("U-2", 1160, "AAA010101AAA", "2018-01-10 09:08:07", rt::Variant(std::int32_t{1}));
    listed("U-4", 1160, "AAA010101AAA", "2018-01-10 09:08:07", rt::Variant(std::int32_t{0}));
    put(received, "1.xml", voucher("U-1"));
    put(received, "2.xml", voucher("U-2"));
    put(received, "3.xml", voucher("U-3"));
    put(received, "4.xml", voucher("U-4"));
    document::moduleState().MustRefreshList = 0;
    const ConciliationCounts counts = scan();
    EXPECT_EQ(counts.previous, 2);
    EXPECT_EQ(counts.added, 1);
    EXPECT_EQ(counts.matched, 1);
    // The lines follow a fixed order: met before, new, matched. Each has its own singular or
    // plural.
    EXPECT_EQ(messages.last().text,
              "Documentos conciliados:\r\n2 documentos importados anteriormente\r\n1 CFDi nuevo en la lista del "
              "SAT\r\n1 CFDi que ya estaba en la lista del SAT, conciliado con su archivo\r\n");
    // The flag goes from 0 to -1 when something was conciliated; with nothing conciliated it stays
    // at 0, as another test checks.
    EXPECT_EQ(document::moduleState().MustRefreshList, -1);
}

// A file addressed to another company, alone in the folder, is told by name, not left silently.
TEST_F(Conciliation, AFileOfAnotherRFCAloneIsToldByName) {
    companyRFC("BBB020202BBB");
    put(received, "ajena.xml",
        cfdi_fixture::replaced(voucher("U-AJENA"), R"(Rfc="BBB020202BBB")", R"(Rfc="ZZZ020202ZZZ")"));
    scan();
    // With nothing conciliated the opening line changes, but the reason and the file name are
    // still given.
    EXPECT_EQ(messages.last().text,
              "Ningún archivo conciliado.\r\n1 documento no corresponde a este RFC\r\n    ajena.xml "
              "(ZZZ020202ZZZ)\r\n");
    EXPECT_EQ(rows(), 0);
}

TEST_F(Conciliation, NothingConciliatedSaysSoAndLeavesTheRefreshFlag) {
    put(received, "bad.xml", "no xml");
    // Set to 0 so that an unwanted change by the scan would be noticed.
    document::moduleState().MustRefreshList = 0;
    scan();
    EXPECT_EQ(messages.last().text, "Ningún archivo conciliado.\r\n1 documento no se pudo leer\r\n    bad.xml\r\n");
    EXPECT_EQ(messages.last().title, "Conciliación");
    EXPECT_EQ(document::moduleState().MustRefreshList, 0);
}

TEST_F(Conciliation, AnUnstampedFileIsNeverMatchedWithARowWithoutUUID) {
    // Two rows without UUID, one empty and one Null, with the same total as the file: a lookup by
    // an empty UUID would find the first.
    exec("INSERT INTO docDocumentCFDiSAT (UUID, Total, TipoEmisionID, ConciliationStatusID) VALUES ('', 1160, 0, 0)");
    exec("INSERT INTO docDocumentCFDiSAT (UUID, Total, TipoEmisionID, ConciliationStatusID) VALUES (Null, 1160, 0, 0)");
    // Taking out the stamp leaves a valid invoice that has no UUID.
    const std::string unstamped = cfdi_fixture::replaced(cfdi33::invoice33(), cfdi33::kStamp, "");
    // The scan asks about the unstamped file. With No as with Yes, nothing is added, no row takes
    // the file's name, and the file stays where it was.
    for (const auto answer : {ui::MsgResult::No, ui::MsgResult::Yes}) {
        put(received, "U.xml", unstamped);
        messages.queueAnswer(answer);
        const ConciliationCounts counts = scan();
        EXPECT_EQ(counts.noUUID, 1);
        EXPECT_EQ(counts.added, 0);
        EXPECT_EQ(rows(), 2);
        // The number of rows alone would not show an update of one of the two old rows; this does.
        EXPECT_EQ(rt::CLng(scalar("SELECT COUNT(*) FROM docDocumentCFDiSAT WHERE XMLFileName IS NOT NULL")), 0);
        EXPECT_TRUE(exists(received + "U.xml"));
    }
    EXPECT_EQ(messages.unanswered(), 0u);
}

TEST_F(Conciliation, ProductsPassBetweenConceptsOfOneIssuerByCodeThenByDescription) {
    put(received, "1.xml", voucher("U-1", "1160.00", "AAA010101AAA", "Tornillo", "TOR-1"));
    put(received, "2.xml", voucher("U-2", "1160.00", "AAA010101AAA", "Clavo", ""));
    scan();
    // Stands for products assigned by hand after the first scan; they are what the later files
    // should inherit.
    exec("UPDATE docDocumentItemCFDiSAT SET ProductID=11 WHERE Descripcion='Tornillo'");
    exec("UPDATE docDocumentItemCFDiSAT SET ProductID=12 WHERE Descripcion='Clavo'");
    companyRFC("BBB020202BBB");
    // U-3 has another description but the code TOR-1, so it takes product 11. U-4 has no code and
    // takes 12 through "Clavo". U-5 and U-6 repeat that description and that code under another
    // issuer and stay at 0.
    put(received, "3.xml", voucher("U-3", "1160.00", "AAA010101AAA", "Tornillo largo", "TOR-1"));
    put(received, "4.xml", voucher("U-4", "1160.00", "AAA010101AAA", "Clavo", ""));
    put(received, "5.xml", voucher("U-5", "1160.00", "CCC030303CCC", "Clavo", ""));
    put(received, "6.xml", voucher("U-6", "1160.00", "CCC030303CCC", "Tornillo", "TOR-1"));
    scan();
    // Reads a single value because each of these vouchers carries one concept.
    const auto productOf = [&](const char* uuid) {
        return engine::textOf(
            scalar("SELECT i.ProductID FROM docDocumentItemCFDiSAT AS i INNER JOIN docDocumentCFDiSAT "
                   "AS s ON s.DocSATID = i.DocSATID WHERE s.UUID=?",
                   {rt::Variant(uuid)}));
    };
    EXPECT_EQ(productOf("U-3"), "11");
    EXPECT_EQ(productOf("U-4"), "12");
    EXPECT_EQ(productOf("U-5"), "0");
    EXPECT_EQ(productOf("U-6"), "0");
}

TEST_F(Conciliation, IssuedFilesAreRecordedWhenTheCompanyIssuedThem) {
    // For issued files the company has to be the issuer, AAA010101AAA here. File F names another
    // issuer, so it counts as of another RFC.
    companyRFC("AAA010101AAA");
    put(issued, "E.xml", voucher("U-E"));
    put(issued, "F.xml", voucher("U-F", "1160.00", "CCC030303CCC"));
    const ConciliationCounts counts = scan(registration::kIssuedKind);
    EXPECT_EQ(counts.added, 1);
    EXPECT_EQ(counts.otherRFC, 1);
    // 1 marks an issued document, where the received ones of the other tests have 0.
    EXPECT_EQ(column("U-E", "TipoEmisionID"), "1");
    EXPECT_EQ(column("U-E", "TipoComprobante"), "I");
    EXPECT_TRUE(exists(issued + "Procesado/E.xml"));
}

TEST_F(Conciliation, ApostrophesInUUIDAndRFCConciliateCleanly) {
    // The apostrophes reach the register through parameters. The scan has to find the row by the
    // same UUID, which would break a statement that had the value pasted between quotes.
    listed("U'1", 1160, "AA'A010101AAA", "2018-01-10 09:08:07", rt::Variant(std::int32_t{0}));
    // In the file they are written as &apos;, so the comparison agrees only after the XML reader
    // has resolved the entity.
    put(received, "1.xml",
        cfdi_fixture::replaced(voucher("U&apos;1"), R"(Rfc="AAA010101AAA")", R"(Rfc="AA&apos;A010101AAA")"));
    const ConciliationCounts counts = scan();
    EXPECT_EQ(counts.matched, 1) << shown();
    EXPECT_EQ(column("U'1", "ConciliationStatusID"), "1");
}

TEST_F(Conciliation, TheCommandsAndHostMethodsReachTheScan) {
    // Both lookups are asserted because their results are dereferenced and called below.
    ASSERT_TRUE(document::commands::findTool("ConciliateSATXML"));
    ASSERT_TRUE(document::commands::findTool("ConciliateSATXMLEmitidos"));
    put(received, "1.xml", voucher("U-1"));
    (*document::commands::findTool("ConciliateSATXML"))({});
    EXPECT_EQ(column("U-1", "TipoEmisionID"), "0");
    // The second command reads the issued folder, where the file is taken only if the company is
    // its issuer; the first needed the company as receiver.
    companyRFC("AAA010101AAA");
    put(issued, "2.xml", voucher("U-2"));
    (*document::commands::findTool("ConciliateSATXMLEmitidos"))({});
    EXPECT_EQ(column("U-2", "TipoEmisionID"), "1");
}

TEST_F(Conciliation, ARecordingThatFailsIsNotCountedAsNew) {
    // The trigger makes the insertion of concepts fail in the database while the file itself is
    // perfectly readable, so the failure comes in the middle of the recording.
    exec(
        "CREATE TRIGGER NoConcepts BEFORE INSERT ON docDocumentItemCFDiSAT BEGIN SELECT RAISE(ABORT, 'sin conceptos'); "
        "END");
    put(received, "1.xml", voucher("U-1"));
    const ConciliationCounts counts = scan();
    EXPECT_EQ(counts.added, 0);
    // A failed recording is counted and listed with the files that could not be read.
    EXPECT_EQ(counts.unreadable, 1);
    // No register row may remain without its concepts: a later scan would take it for one already
    // registered.
    EXPECT_EQ(rows(), 0);
    EXPECT_TRUE(exists(received + "1.xml"));
    EXPECT_EQ(messages.last().text, "Ningún archivo conciliado.\r\n1 documento no se pudo leer\r\n    1.xml\r\n");
}

// Each line of the summary speaks of one file in the singular and of several in the plural.
TEST(ConciliationSummary, OneIsSingularAndMoreArePlural) {
    struct Row {
        // A pointer to member, so one loop can set a different counter for each row of the table.
        std::int32_t registration::ConciliationCounts::*count;
        const char* one;
        const char* two;
    } const rows[] = {
        {&registration::ConciliationCounts::previous, "1 documento importado anteriormente",
         "2 documentos importados anteriormente"},
        {&registration::ConciliationCounts::added, "1 CFDi nuevo en la lista del SAT",
         "2 CFDi nuevos en la lista del SAT"},
        {&registration::ConciliationCounts::matched,
         "1 CFDi que ya estaba en la lista del SAT, conciliado con su archivo",
         "2 CFDi que ya estaban en la lista del SAT, conciliados con su archivo"},
        {&registration::ConciliationCounts::differing, "1 documento importado con error",
         "2 documentos importados con error"},
        {&registration::ConciliationCounts::unreadable, "1 documento no se pudo leer",
         "2 documentos no se pudieron leer"},
        {&registration::ConciliationCounts::noUUID, "1 documento no tenía folio fiscal (UUID)",
         "2 documentos no tenían folio fiscal (UUID)"},
        {&registration::ConciliationCounts::otherRFC, "1 documento no corresponde a este RFC",
         "2 documentos no corresponden a este RFC"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.two);
        for (const std::int32_t n : {1, 2}) {
            // A new object for each number, so the counter under test is the only one set.
            registration::ConciliationCounts c;
            c.*r.count = n;
            const std::string text = registration::conciliationSummary(c);
            // The line break is part of the searched text, so the wording has to match up to the
            // end of the line and not just at its start.
            EXPECT_NE(text.find(std::string(n == 1 ? r.one : r.two) + "\r\n"), std::string::npos) << text;
        }
    }
}
