// A stamped document kept whole by the database file itself, whoever writes (`suite sql`, any
// SQLite client): its row but for the columns the program still writes after stamping, its lines,
// its stamp row, and a stamp reaching a row only with what the stamping writes beside it. The
// program's own moves on a stamped document, and every edit of a document not stamped, go through.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "GuardTestSupport.h"
#include "platform/db/Migrations.h"
#include "platform/db/StampedDocumentGuard.h"
#include "platform/db/StampedDocumentWhole.h"
#include "platform/engine/DataLayer.h"
#include "runtime/Convert.h"
#include "runtime/Error.h"
#include "runtime/Text.h"

namespace {

// Invoice 7 stamped: 3 x 185.00 less 10 % (499.50) and 2 x 1,450.00 (2,900.00), 3,399.50 plus
// 16 % VAT (543.92), 3,943.42. Invoice 8 under way (its voucher sent). Invoice 10 not stamped, the
// same two lines. Document 12 a supplier's, with the stamp of the CFDi received. Invoice 11 without
// a stamp row. Payment operation 4 stamped, and the register's row of 7's stamp.
constexpr const char* kWholeRows =
    "INSERT INTO docDocument (DocumentID, ModuleID, DocumentTypeID, DocRecipientID, BusinessEntityID, FolioPrefix, "
    "Folio, DateDocument, CurrencyID, Rate, SubTotal, TotalTax, Total, Balance, Title) VALUES "
    "(7, 21, 5, 1, 3, 'F', '7', '2026-01-05 10:00:00', 1, 1, 3399.5, 543.92, 3943.42, 3943.42, 'Obra'),"
    "(8, 21, 5, 1, 3, 'F', '8', '2026-01-05 11:00:00', 1, 1, 3399.5, 543.92, 3943.42, 3943.42, Null),"
    "(10, 21, 5, 1, 3, 'F', '10', '2026-01-06 09:00:00', 1, 1, 3399.5, 543.92, 3943.42, 3943.42, Null),"
    "(11, 21, 5, 1, 3, 'F', '11', '2026-01-06 09:30:00', 1, 1, 0, 0, 0, 0, Null),"
    "(12, 31, 5, 2, 5, 'A', '12', '2026-01-04 09:00:00', 1, 1, 100, 16, 116, 116, Null);"
    // Opening balances generated from the SAT's register (AltID): 13 from a receipt entered by hand
    // (register row 31, no folio fiscal, no XML), 14 naming the register row of 7's stamp.
    "INSERT INTO docDocument (DocumentID, ModuleID, DocumentTypeID, DocRecipientID, BusinessEntityID, AltID, "
    "DateDocument, CurrencyID, Rate, SubTotal, Total) VALUES (13, 23, 6, 1, 3, 31, '2024-03-01 00:00:00', 3, 1, 300, "
    "300), (14, 21, 5, 1, 3, 30, '2024-03-01 00:00:00', 3, 1, 300, 300);"
    "INSERT INTO docDocumentItem (DocumentItemID, DocumentID, ProductID, Quantity, UnitPrice, DiscountPerc, TaxPerc, "
    "Total) VALUES (70, 7, 16, 3, 185, 0.1, 0.16, 499.5), (71, 7, 19, 2, 1450, 0, 0.16, 2900),"
    "(80, 8, 16, 3, 185, 0.1, 0.16, 499.5), (81, 8, 19, 2, 1450, 0, 0.16, 2900),"
    "(100, 10, 16, 3, 185, 0.1, 0.16, 499.5), (101, 10, 19, 2, 1450, 0, 0.16, 2900),"
    "(120, 12, 16, 1, 100, 0, 0.16, 100);"
    // Their taxes, written with the lines before any stamp: 16 % of 499.50 is 79.92 and of 2,900.00 is 464.00, 543.92
    // in all.
    "INSERT INTO docDocumentTax (DocumentID, IVA_T) VALUES (7, 543.92), (10, 543.92), (12, 16);"
    "INSERT INTO docDocumentTaxSum (DocumentID, TaxName1) VALUES (7, 'IVA 16%'), (10, 'IVA 16%');"
    "INSERT INTO docDocumentTaxDetail (DocumentTaxDetailID, DocumentID, DocumentItemID, TaxName, Amount, TaxBase) "
    "VALUES (700, 7, 70, 'IVA', 79.92, 499.5), (701, 7, 71, 'IVA', 464, 2900), (1000, 10, 100, 'IVA', 79.92, 499.5), "
    "(1001, 10, 101, 'IVA', 464, 2900), (1200, 12, 120, 'IVA', 16, 100);"
    "INSERT INTO docFinancialOperation (FinancialOperationID, DocRecipientID) VALUES (4, 1);"
    "INSERT INTO docDocumentCFD (DocumentID, FinancialOperationID, CFDStatusID, CFDIFolioFiscal, CFDSello, "
    "CFDISelloDigitalEmisor, CFDCertificado, CFDINumSerieCertificadoSAT, CFDISelloDigitalSAT, CFDCadenaOriginal, "
    "CFDICadenaOriginalCFDI, CFDIFechaCertificacion, CFDIFechaExpedicion, CFDITimbreImage, CFDFileXML, RFC, Serie, "
    "Folio, Anexo20Ver, MetodoPago, FormaPago, ReceptorUsoCFDI, CFDSentXML) VALUES "
    "(7, 0, 3, '5F2A1C3E-0000-4000-8000-000000000007', 'sello-7', 'sello-7', 'cert-7', '00001000000505142236', "
    "'sat-7', '||3.3|F|7||', '||1.1|5F2A1C3E||', '2026-01-05 10:01:00', '2026-01-05 10:00:00', 'data:image/png,qr7', "
    "'/cfdi/5F2A1C3E-0000-4000-8000-000000000007.xml', 'CNO850101AB1', 'F', '7', '3.3', 'PUE', '01', 'G03', Null),"
    "(8, 0, 2, Null, Null, Null, Null, Null, Null, Null, Null, Null, Null, Null, Null, Null, Null, Null, '3.3', "
    "'PUE', '01', 'G03', '<cfdi:Comprobante Folio=\"8\"/>'),"
    "(10, 0, 0, Null, Null, Null, Null, Null, Null, Null, Null, Null, Null, Null, Null, Null, Null, Null, '3.3', "
    "'PUE', '01', 'G03', Null),"
    "(12, 0, 3, '5F2A1C3E-0000-4000-8000-000000000012', 'sello-12', Null, Null, Null, 'sat-12', Null, Null, Null, "
    "Null, Null, '/recibidos/12.xml', 'PRO010101AAA', Null, Null, '3.3', Null, Null, Null, Null),"
    "(0, 4, 3, '5F2A1C3E-0000-4000-8000-000000000004', 'sello-p4', Null, Null, Null, 'sat-p4', Null, Null, Null, "
    "Null, Null, '/cfdi/p4.xml', 'CNO850101AB1', Null, Null, '3.3', Null, Null, Null, Null);"
    "INSERT INTO docDocumentCFDiSAT (DocSATID, UUID, TipoEmisionID, DocumentID, Status) VALUES "
    "(30, '5F2A1C3E-0000-4000-8000-000000000007', 1, 7, 'Vigente'), (31, Null, 1, 0, 'Vigente');";

// Every value of every row of the tables the rules keep.
std::string wholeEverything(sqlite3* db) {
    std::string out;
    for (const char* sql :
         {"SELECT * FROM docDocument ORDER BY DocumentID",
          "SELECT * FROM docDocumentItem ORDER BY "
          "DocumentItemID",
          "SELECT * FROM docDocumentCFD ORDER BY DocumentCFDID",
          "SELECT * FROM docFinancialOperation ORDER BY FinancialOperationID",
          "SELECT * FROM docDocumentCFDiSAT ORDER BY DocSATID", "SELECT * FROM docDocumentTax ORDER BY DocumentID",
          "SELECT * FROM docDocumentTaxSum ORDER BY DocumentID",
          "SELECT * FROM docDocumentTaxDetail ORDER BY DocumentTaxDetailID"}) {
        sqlite3_stmt* st = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db, sql, -1, &st, nullptr), SQLITE_OK);
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int k = 0; k < sqlite3_column_count(st); ++k) {
                const unsigned char* v = sqlite3_column_text(st, k);
                out += v ? reinterpret_cast<const char*>(v) : "~";
                out += '|';
            }
            out += '\n';
        }
        sqlite3_finalize(st);
    }
    return out;
}

std::vector<std::string> wholeColumnsOf(sqlite3* db, const char* table) {
    std::vector<std::string> names;
    sqlite3_stmt* st = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, (std::string("SELECT name FROM pragma_table_info('") + table + "')").c_str(), -1,
                                 &st, nullptr),
              SQLITE_OK);
    while (sqlite3_step(st) == SQLITE_ROW)
        names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    return names;
}

bool wholeListed(std::span<const char* const> list, const std::string& column) {
    for (const char* c : list)
        if (rt::iequals(c, column)) return true;
    return false;
}

class StampedDocumentWhole : public ::testing::Test {
protected:
    void SetUp() override {
        db = engine::DataLayer::open(":memory:");
        platform::db::applyMigrations(db->nativeHandle());
        guardtest::execScript(*db, kWholeRows);
    }
    std::string state() { return wholeEverything(db->nativeHandle()); }
    std::shared_ptr<engine::DataLayer> db;
};

TEST_F(StampedDocumentWhole, WhatWouldRewriteAStampedDocumentIsRefused) {
    using namespace platform::db;
    const guardtest::Refused cases[] = {
        // The document's row: key, amounts, party, dates, currency, series and folio, deletion.
        {"UPDATE docDocument SET DocumentID=90007 WHERE DocumentID=7", "La clave de un documento"},
        {"UPDATE docDocument SET Total=1 WHERE DocumentID=7", kStampedDocumentKeptMessage},
        {"UPDATE docDocument SET SubTotal=1, TotalTax=0.16, Total=1.16 WHERE DocumentID=7",
         kStampedDocumentKeptMessage},
        {"UPDATE docDocument SET BusinessEntityID=5 WHERE DocumentID=7", kStampedDocumentKeptMessage},
        {"UPDATE docDocument SET DateDocument='2026-02-01 10:00:00' WHERE DocumentID=7", kStampedDocumentKeptMessage},
        {"UPDATE docDocument SET CurrencyID=2, Rate=17.5 WHERE DocumentID=7", kStampedDocumentKeptMessage},
        {"UPDATE docDocument SET FolioPrefix='G', Folio='70' WHERE DocumentID=7", kStampedDocumentKeptMessage},
        {"UPDATE docDocument SET Total=1 WHERE DocumentID=8", kStampedDocumentKeptMessage},
        {"UPDATE docDocument SET DeletedOn='2026-01-05 10:00:00' WHERE DocumentID=7", kStampedNotDeletedMessage},
        {"REPLACE INTO docDocument (DocumentID, ModuleID, DocumentTypeID, DocRecipientID) VALUES (7, 21, 5, 1)",
         kStampedNotDeletedMessage},
        // Its lines: changed, added, removed, moved out or in, replaced, a key moved onto one.
        {"UPDATE docDocumentItem SET UnitPrice=1 WHERE DocumentItemID=70", kStampedLinesKeptMessage},
        {"UPDATE docDocumentItem SET DiscountPerc=0.5 WHERE DocumentItemID=70", kStampedLinesKeptMessage},
        {"UPDATE docDocumentItem SET Quantity=1 WHERE DocumentItemID=80", kStampedLinesKeptMessage},
        {"INSERT INTO docDocumentItem (DocumentID, ProductID, Quantity, UnitPrice) VALUES (7, 16, 1, 1)",
         kStampedLinesKeptMessage},
        {"DELETE FROM docDocumentItem WHERE DocumentItemID=71", kStampedLinesKeptMessage},
        {"UPDATE docDocumentItem SET DeletedOn='2026-01-05 10:00:00' WHERE DocumentItemID=71",
         kStampedLinesKeptMessage},
        {"UPDATE docDocumentItem SET DocumentID=10 WHERE DocumentItemID=70", kStampedLinesKeptMessage},
        {"UPDATE docDocumentItem SET DocumentID=7 WHERE DocumentItemID=100", kStampedLinesKeptMessage},
        {"REPLACE INTO docDocumentItem (DocumentItemID, DocumentID, Quantity) VALUES (70, 10, 1)",
         kStampedLinesKeptMessage},
        {"UPDATE OR REPLACE docDocumentItem SET DocumentItemID=70 WHERE DocumentItemID=100", kStampedLinesKeptMessage},
        // Its stamp row: each column the stamping wrote; replaced, or a key moved onto it.
        {"UPDATE docDocumentCFD SET CFDFileXML='/otro.xml' WHERE DocumentID=7", kStampRecordKeptMessage},
        {"UPDATE docDocumentCFD SET CFDIFolioFiscal='5F2A1C3E-0000-4000-8000-0000000000FF' WHERE DocumentID=7",
         kStampKeptMessage},
        {"UPDATE docDocumentCFD SET CFDIFechaCertificacion='2026-02-01 00:00:00' WHERE DocumentID=7",
         kStampRecordKeptMessage},
        {"UPDATE docDocumentCFD SET RFC='XAXX010101000' WHERE DocumentID=7", kStampRecordKeptMessage},
        {"UPDATE docDocumentCFD SET CFDCadenaOriginal='||otra||' WHERE DocumentID=7", kStampRecordKeptMessage},
        {"UPDATE docDocumentCFD SET CFDITimbreImage=Null WHERE DocumentID=7", kStampRecordKeptMessage},
        {"UPDATE docDocumentCFD SET MetodoPago='PPD' WHERE DocumentID=7", kStampRecordKeptMessage},
        {"REPLACE INTO docDocumentCFD (DocumentID, FinancialOperationID, CFDStatusID) VALUES (7, 0, 0)",
         kStampedNotDeletedMessage},
        {"UPDATE OR REPLACE docDocumentCFD SET DocumentID=7 WHERE DocumentID=10", kStampedNotDeletedMessage},
        // A stamp, a stamp under way, a cancellation at the SAT as a bare status.
        {"UPDATE docDocumentCFD SET CFDStatusID=3 WHERE DocumentID=10", kStampWithoutVoucherMessage},
        {"UPDATE docDocumentCFD SET CFDStatusID=3, CFDIFolioFiscal='5F2A1C3E-0000-4000-8000-000000000010' "
         "WHERE DocumentID=10",
         kStampWithoutVoucherMessage},
        {"UPDATE docDocumentCFD SET CFDStatusID=3, CFDIFolioFiscal='5F2A1C3E-0000-4000-8000-000000000010', "
         "CFDFileXML='/x.xml' WHERE DocumentID=10",
         kStampWithoutVoucherMessage},
        {"UPDATE docDocumentCFD SET CFDStatusID=2 WHERE DocumentID=10", kStampWithoutVoucherMessage},
        {"UPDATE docDocumentCFD SET CFDCancelledStatusID=3 WHERE DocumentID=10", kStampWithoutVoucherMessage},
        // The same written as a new row: invoice 11's, a new payment operation's.
        {"INSERT INTO docDocumentCFD (DocumentID, FinancialOperationID, CFDStatusID) VALUES (11, 0, 3)",
         kStampWithoutVoucherMessage},
        {"INSERT INTO docDocumentCFD (DocumentID, FinancialOperationID, CFDStatusID, CFDIFolioFiscal, CFDFileXML) "
         "VALUES (11, 0, 3, '5F2A1C3E-0000-4000-8000-000000000011', '/x.xml')",
         kStampWithoutVoucherMessage},
        {"INSERT INTO docDocumentCFD (DocumentID, FinancialOperationID, CFDStatusID, CFDISelloDigitalSAT, CFDFileXML) "
         "VALUES (11, 0, 3, 'sat-11', '/x.xml')",
         kStampWithoutVoucherMessage},
        {"INSERT INTO docDocumentCFD (DocumentID, FinancialOperationID, CFDStatusID, CFDIFolioFiscal, "
         "CFDISelloDigitalSAT, CFDFileXML) VALUES (11, 0, 3, '5F2A1C3E-0000-4000-8000-000000000011', 'sat-11', '')",
         kStampWithoutVoucherMessage},
        {"INSERT INTO docDocumentCFD (DocumentID, FinancialOperationID, CFDStatusID) VALUES (11, 0, 2)",
         kStampWithoutVoucherMessage},
        {"INSERT INTO docDocumentCFD (DocumentID, FinancialOperationID, CFDStatusID, CFDCancelledStatusID) "
         "VALUES (11, 0, 0, 3)",
         kStampWithoutVoucherMessage},
        {"INSERT INTO docDocumentCFD (DocumentID, FinancialOperationID, CFDStatusID) VALUES (0, 9, 3)",
         kStampWithoutVoucherMessage},
        // A register row proves only the document generated from it, and only its own folio fiscal.
        {"INSERT INTO docDocumentCFD (DocumentID, FinancialOperationID, CFDStatusID) VALUES (14, 0, 3)",
         kStampWithoutVoucherMessage},
        {"INSERT INTO docDocumentCFD (DocumentID, FinancialOperationID, CFDStatusID, CFDIFolioFiscal) VALUES "
         "(13, 0, 3, '5F2A1C3E-0000-4000-8000-000000000013')",
         kStampWithoutVoucherMessage},
        // The stamped payment's operation and the register's row of a live stamp.
        {"REPLACE INTO docFinancialOperation (FinancialOperationID, DocRecipientID) VALUES (4, 1)",
         kStampedNotDeletedMessage},
        {"DELETE FROM docFinancialOperation WHERE FinancialOperationID=4", kStampedNotDeletedMessage},
        {"REPLACE INTO docDocumentCFDiSAT (DocSATID, UUID) VALUES (30, 'otro')", kRegisterStampKeptMessage},
        // Its taxes: the totals by tax, their names, each line's tax; replaced, or a key moved onto one.
        {"UPDATE docDocumentTax SET IVA_T=1 WHERE DocumentID=7", kStampedTaxesKeptMessage},
        {"DELETE FROM docDocumentTax WHERE DocumentID=7", kStampedTaxesKeptMessage},
        {"INSERT INTO docDocumentTax (DocumentID, IVA_T) VALUES (7, 1)", kStampedTaxesKeptMessage},
        {"UPDATE docDocumentTaxSum SET TaxName1='IVA 0%' WHERE DocumentID=7", kStampedTaxesKeptMessage},
        {"UPDATE docDocumentTaxDetail SET Amount=1 WHERE DocumentTaxDetailID=700", kStampedTaxesKeptMessage},
        {"DELETE FROM docDocumentTaxDetail WHERE DocumentID=7", kStampedTaxesKeptMessage},
        {"INSERT INTO docDocumentTaxDetail (DocumentID, DocumentItemID, TaxName, Amount) VALUES (7, 70, 'IEPS', 1)",
         kStampedTaxesKeptMessage},
        {"UPDATE docDocumentTaxDetail SET DocumentID=10 WHERE DocumentTaxDetailID=700", kStampedTaxesKeptMessage},
        {"REPLACE INTO docDocumentTaxDetail (DocumentTaxDetailID, DocumentID, Amount) VALUES (700, 10, 0)",
         kStampedTaxesKeptMessage},
        {"UPDATE OR REPLACE docDocumentTaxDetail SET DocumentTaxDetailID=700 WHERE DocumentTaxDetailID=1000",
         kStampedTaxesKeptMessage},
    };
    guardtest::expectEachRefused(*db, cases, [this] { return state(); });
}

// Every column of the three tables but those listed as changing after stamping is kept: the rule
// is the list of what may change, the table's other columns (today's and a later upgrade's) all kept.
TEST_F(StampedDocumentWhole, EveryColumnNotListedIsKept) {
    using namespace platform::db;
    struct Table {
        const char* name;
        const char* row;
        std::span<const char* const> changes;
    };
    const Table tables[] = {{"docDocument", "DocumentID=7", kStampedDocumentColumnsThatChange},
                            {"docDocumentItem", "DocumentItemID=70", kStampedLineColumnsThatChange},
                            {"docDocumentCFD", "DocumentID=7", kStampRowColumnsThatChange}};
    int kept = 0;
    for (const Table& t : tables) {
        for (const std::string& column : wholeColumnsOf(db->nativeHandle(), t.name)) {
            SCOPED_TRACE(std::string(t.name) + "." + column);
            // A value unlike any the row holds (text where a number was, a number where Null was).
            const std::string sql = std::string("UPDATE ") + t.name + " SET \"" + column + "\" = CASE WHEN \"" +
                                    column + "\" IS NULL THEN 7 ELSE \"" + column + "\" || 'x' END WHERE " + t.row;
            const std::string before = state();
            bool refused = false;
            try {
                db->ExecuteNonQuery(sql);
            } catch (const rt::Error&) {
                refused = true;
            }
            if (wholeListed(t.changes, column)) {
                EXPECT_FALSE(refused) << "a column the program writes after stamping was refused";
                EXPECT_NE(state(), before);
            } else {
                EXPECT_TRUE(refused) << "a column of the stamped document changed";
                EXPECT_EQ(state(), before);
                ++kept;
            }
        }
    }
    EXPECT_GT(kept, 150);
}

TEST_F(StampedDocumentWhole, TheProgramsMovesAndEverydayEditsGoThrough) {
    const char* moves[] = {
        // On stamped invoice 7: what the window leaves editable, the record's use and version.
        "UPDATE docDocument SET Title='Obra norte', CustomerReference='OC-77', Comments='Entregar en obra', "
        "SalesRepContactID=4, DateDocDelivery='2026-01-09', Custom1='lote A' WHERE DocumentID=7",
        "UPDATE docDocument SET UserID=3 WHERE DocumentID=7",
        "UPDATE docDocument SET UserID=Null WHERE DocumentID=7",
        // Paid in part, then in full; printed; its delivery followed.
        "UPDATE docDocument SET TotalPaid=1000, Balance=2943.42, StatusPaidID=1 WHERE DocumentID=7",
        "UPDATE docDocument SET TotalPaid=3943.42, Balance=0, StatusPaidID=2, DateLastPayment='2026-01-08' "
        "WHERE DocumentID=7",
        "UPDATE docDocument SET PrintedOn='2026-01-05 10:05:00', PrintedBy=2, StatusDeliveryID=1 WHERE DocumentID=7",
        // The cost recalculation on its lines.
        "UPDATE docDocumentItem SET CostPrice=120, TotalCost=360 WHERE DocumentItemID=70",
        // The invoice printed, then cancelled: in the books and at the SAT.
        "UPDATE docDocumentCFD SET CFDFilePDF='/cfdi/7.pdf' WHERE DocumentID=7",
        "UPDATE docDocumentCFD SET CFDUUIDSustitucion=Null WHERE DocumentID=7",
        "UPDATE docDocument SET CancelledOn='2026-01-10 09:00:00', CancelledBy=2, CancellationReasonID=2, "
        "Legend = IFNULL(Legend, '') || ' Error en datos' WHERE DocumentID=7",
        "UPDATE docDocumentCFD SET CFDCancelStatusError='motivo 01 sin sustituto' WHERE DocumentID=7",
        "UPDATE docDocumentCFD SET CFDCancelledStatusID=3, CFDCancelStatusError=Null WHERE DocumentID=7",
        // Invoice 10, not stamped, edited freely: a line's price and discount, a line added and
        // one removed, its totals; then stamped as the program stamps it.
        "UPDATE docDocumentItem SET UnitPrice=190, DiscountPerc=0.15, Total=484.5 WHERE DocumentItemID=100",
        "INSERT INTO docDocumentItem (DocumentItemID, DocumentID, ProductID, Quantity, UnitPrice, DiscountPerc, "
        "TaxPerc, Total) VALUES (102, 10, 22, 1, 100, 0.05, 0.16, 95)",
        "DELETE FROM docDocumentItem WHERE DocumentItemID=101",
        "UPDATE docDocument SET SubTotal=579.5, TotalTax=92.72, Total=672.22, Balance=672.22, BusinessEntityID=4 "
        "WHERE DocumentID=10",
        // Its taxes written again: 16 % of 484.50 is 77.52 and of 95.00 is 15.20, 92.72 in all.
        "DELETE FROM docDocumentTaxDetail WHERE DocumentID=10",
        "INSERT INTO docDocumentTaxDetail (DocumentTaxDetailID, DocumentID, DocumentItemID, TaxName, Amount, TaxBase) "
        "VALUES (1002, 10, 100, 'IVA', 77.52, 484.5), (1003, 10, 102, 'IVA', 15.2, 95)",
        "UPDATE docDocumentTax SET IVA_T=92.72 WHERE DocumentID=10",
        "UPDATE docDocumentTaxSum SET TaxName1='IVA 16%' WHERE DocumentID=10",
        "UPDATE docDocumentCFD SET MetodoPago='PPD', FormaPago='99' WHERE DocumentID=10",
        "UPDATE docDocumentCFD SET CFDStatusID=2, CFDSentXML='<v10/>', CFDSentUntil='2026-01-06 09:01:00', "
        "CFDStatusError=Null WHERE DocumentID=10",
        "UPDATE docDocumentCFD SET CFDSentUntil=Null, CFDStatusError='sin respuesta' WHERE DocumentID=10",
        "UPDATE docDocumentCFD SET CFDStatusID=3, CFDIFolioFiscal='5F2A1C3E-0000-4000-8000-000000000010', "
        "CFDSello='sello-10', CFDISelloDigitalEmisor='sello-10', CFDCertificado='cert', "
        "CFDINumSerieCertificadoSAT='00001000000505142236', CFDISelloDigitalSAT='sat-10', CFDCadenaOriginal='||3.3||', "
        "CFDICadenaOriginalCFDI='||1.1||', CFDIFechaCertificacion='2026-01-06 09:01:00', "
        "CFDIFechaExpedicion='2026-01-06 09:00:00', CFDITimbreImage='data:image/png,qr10', "
        "CFDFileXML='/cfdi/5F2A1C3E-0000-4000-8000-000000000010.xml', RFC='CNO850101AB1', Serie='F', Folio='10', "
        "Anexo20Ver='3.3', CFDStatusError=Null, CFDResponseValue=Null, CFDClaveConfirmacion=Null, CFDSentXML=Null, "
        "CFDSentUntil=Null WHERE DocumentID=10 AND CFDStatusID<>3",
        "UPDATE docDocument SET Title='Pedido 55' WHERE DocumentID=10",
        // Invoice 11 from its stamped CFDi, as generating it from the XML writes its row: stamped,
        // then cancelled at the SAT; a payment's row not stamped.
        "INSERT INTO docDocumentCFD (DocumentID, FinancialOperationID, CFDStatusID, CFDIFolioFiscal, "
        "CFDIFechaCertificacion, CFDFileXML, RFC, CFDIFechaExpedicion, CFDCertificado, CFDSello, "
        "CFDINumSerieCertificadoSAT, CFDISelloDigitalSAT, CFDISelloDigitalEmisor) VALUES (11, 0, 3, "
        "'5F2A1C3E-0000-4000-8000-000000000011', '2026-01-06 09:31:00', '/cfdi/11.xml', 'CNO850101AB1', "
        "'2026-01-06 09:30:00', 'cert', 'sello-11', '00001000000505142236', 'sat-11', 'sello-11')",
        "UPDATE docDocumentCFD SET CFDCancelledStatusID=3 WHERE DocumentID=11",
        "INSERT INTO docDocumentCFD (DocumentID, FinancialOperationID, CFDStatusID) VALUES (0, 9, 0)",
        // Invoice 8's answer never came: the provider refused it; then it is edited again.
        "UPDATE docDocumentCFD SET CFDStatusID=0, CFDSentXML=Null, CFDSentUntil=Null, CFDStatusError='rechazado' "
        "WHERE DocumentID=8 AND CFDStatusID<>3",
        "UPDATE docDocumentItem SET Quantity=4, Total=666 WHERE DocumentItemID=80",
        // The supplier's document 12 and its received CFDi, edited and deleted as before.
        "UPDATE docDocumentItem SET UnitPrice=110, Total=110 WHERE DocumentItemID=120",
        "UPDATE docDocument SET SubTotal=110, TotalTax=17.6, Total=127.6 WHERE DocumentID=12",
        "UPDATE docDocumentCFD SET CFDFileXML='/recibidos/12b.xml' WHERE DocumentID=12",
        "DELETE FROM docDocumentTaxDetail WHERE DocumentID=12",
        "DELETE FROM docDocumentTax WHERE DocumentID=12",
        "DELETE FROM docDocumentCFD WHERE DocumentID=12",
        // Opening balance 13 from a receipt entered by hand, as generating it writes its stamp row.
        "INSERT INTO docDocumentCFD (DocumentID, FinancialOperationID, CFDStatusID, CFDIFolioFiscal, "
        "CFDIFechaCertificacion, CFDFileXML, RFC, CFDIFechaExpedicion, TipoComprobanteID) VALUES (13, 0, 3, Null, "
        "'2024-03-01 00:00:00', Null, 'CNO850101AB1', '2024-03-01 00:00:00', 1)",
        // A received CFDi known only by its folio fiscal.
        "INSERT INTO docDocumentCFD (DocumentID, FinancialOperationID, CFDStatusID, CFDIFolioFiscal) VALUES "
        "(12, 0, 3, '5F2A1C3E-0000-4000-8000-000000000012')",
        "DELETE FROM docDocumentCFD WHERE DocumentID=12",
        "DELETE FROM docDocumentItem WHERE DocumentID=12",
        "DELETE FROM docDocument WHERE DocumentID=12",
    };
    for (const char* sql : moves) {
        SCOPED_TRACE(sql);
        EXPECT_NO_THROW(db->ExecuteNonQuery(sql));
    }
    EXPECT_EQ(
        rt::CStr(db->ExecuteScalar("SELECT Title || '|' || Total || '|' || Balance || '|' || CancellationReasonID "
                                   "FROM docDocument WHERE DocumentID=7")),
        "Obra norte|3943.42|0.0|2");
    EXPECT_EQ(rt::CStr(db->ExecuteScalar("SELECT GROUP_CONCAT(DocumentItemID || ':' || Total, ' ') FROM (SELECT * "
                                         "FROM docDocumentItem WHERE DocumentID=10 ORDER BY DocumentItemID)")),
              "100:484.5 102:95.0");
    EXPECT_EQ(rt::CStr(db->ExecuteScalar("SELECT CFDStatusID || '|' || CFDCancelledStatusID FROM docDocumentCFD "
                                         "WHERE DocumentID=10")),
              "3|0");
    EXPECT_EQ(rt::CStr(db->ExecuteScalar("SELECT SUM(Amount) || '|' || (SELECT IVA_T FROM docDocumentTax WHERE "
                                         "DocumentID=10) FROM docDocumentTaxDetail WHERE DocumentID=10")),
              "92.72|92.72");
}

}  // namespace
