// The suite's window off screen: Qt's own texts in Spanish, the record count, and the
// "Comandos" menu named from the module's ribbon controls.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QDate>
#include <QFont>
#include <QLabel>
#include <QMap>
#include <QMenu>
#include <QMessageBox>
#include <QTableView>
#include <QTimer>

#include "SuiteProcess.h"
#include "app/ModuleHost.h"
#include "app/SpanishTranslations.h"
#include "app/SuiteWindow.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Values.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/QtMessageService.h"
#include "support/ScopedTools.h"

using namespace suitetest;

TEST(SuiteWindow, QuestionBoxesAnswerInSpanish) {
    ASSERT_TRUE(installSpanishTranslations(*QCoreApplication::instance()));
    ui::QtMessageService boxes;
    ui::ScopedMessageService scoped(boxes);
    QStringList texts;
    QTimer::singleShot(0, [&texts] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        for (QAbstractButton* b : box->buttons()) texts << b->text().remove('&');
        box->button(QMessageBox::No)->click();
    });
    EXPECT_FALSE(ui::askYesNo("¿Desea quitar esta autorización?", "Documento"));
    texts.sort();
    EXPECT_EQ(texts, (QStringList{"No", "Sí"}));
}

TEST(SuiteWindow, CommandsShowTheirRibbonCaptionsAndTheCountIsSpanish) {
    ScratchFolder work("window");
    const fs::path db = work.path / "demo.db";
    fs::copy_file(demoDatabase(), db);
    auto engine = suite::openSuiteEngine(db.string());
    // A caption the module's ribbon catalogue gives one of the list commands.
    engine->db().ExecuteNonQuery(
        "INSERT INTO engRibbonControl (ProductID, ModuleID, ControlCaption, ControlExecute) "
        "VALUES (?, 21, 'Autorizar (nivel 1)', 'EditAuthorized1')",
        {rt::Variant(suite::kSuiteProductID)});

    suite::SuiteWindow window(engine);
    ASSERT_TRUE(window.selectModule(21));
    QMenu* menu = window.listWindow()->commandMenu();
    int named = 0;
    for (QAction* a : menu->actions()) {
        if (a->data().toString() == "EditAuthorized1") {
            EXPECT_EQ(a->text(), QStringLiteral("Autorizar (nivel 1)"));
        }
        if (a->data().toString() == "TimbrarCFDI") {
            EXPECT_EQ(a->text(), QStringLiteral("&Timbrar CFDI"));  // the demo ribbon's own caption
        }
        if (a->text() != a->data().toString()) ++named;
    }
    EXPECT_EQ(named, 2);  // the others have no caption and keep their names

    // One record: "1 registro".
    engine->db().ExecuteNonQuery(
        "UPDATE docDocument SET DeletedOn = '2024-01-01 00:00:00' WHERE ModuleID = 21 AND "
        "DocumentID <> (SELECT Min(DocumentID) FROM docDocument WHERE ModuleID = 21)");
    window.listWindow()->reload();
    QStringList labels;
    for (QLabel* l : window.listWindow()->findChildren<QLabel*>()) labels << l->text();
    EXPECT_TRUE(labels.contains("1 registro")) << labels.join("|").toStdString();
}

TEST(SuiteWindow, CommandsWhoseSubsystemIsMissingAreGreyedOut) {
    ScratchFolder work("grey");
    const fs::path db = work.path / "demo.db";
    fs::copy_file(demoDatabase(), db);
    auto engine = suite::openSuiteEngine(db.string());
    testsupport::ScopedTools tools;
    document::commands::registerTool("GenerateCFD", {});
    document::commands::registerTool("ImportXML", [](const document::commands::ToolRequest&) {});

    suite::SuiteWindow window(engine);
    ASSERT_TRUE(window.selectModule(21));
    QMap<QString, bool> enabled;
    for (QAction* a : window.listWindow()->commandMenu()->actions())
        enabled.insert(a->data().toString(), a->isEnabled());
    // Greyed out, still listed.
    ASSERT_TRUE(enabled.contains("GenerateCFD"));
    EXPECT_FALSE(enabled.value("GenerateCFD"));
    EXPECT_TRUE(enabled.value("ImportXML"));
    EXPECT_TRUE(enabled.value("EditAuthorized1"));  // the library's own work
}

namespace {

// The rows of the list as text, each cell joined by "|".
QStringList listRows(suite::ModuleListWindow& list) {
    QStringList rows;
    QAbstractItemModel* m = list.table()->model();
    for (int r = 0; r < m->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < m->columnCount(); ++c) cells << m->index(r, c).data().toString();
        rows << cells.join("|");
    }
    return rows;
}

QStringList listHeaders(suite::ModuleListWindow& list) {
    QStringList headers;
    QAbstractItemModel* m = list.table()->model();
    for (int c = 0; c < m->columnCount(); ++c) headers << m->headerData(c, Qt::Horizontal).toString();
    return headers;
}

}  // namespace

TEST(SuiteWindow, TheListTellsCancelledStampedAndOwedDocumentsApart) {
    ScratchFolder work("marks");
    const fs::path db = work.path / "demo.db";
    fs::copy_file(demoDatabase(), db);
    auto engine = suite::openSuiteEngine(db.string());
    engine->db().ExecuteNonQuery(
        "UPDATE docDocumentCFD SET CFDStatusID = 3, CFDIFolioFiscal = '5FB2822E-396D-4725-8521-CDC4BDD20CCF', "
        "CFDFileXML = '/cfdi/f1.xml', CFDISelloDigitalSAT = 'sello-sat' WHERE DocumentID = 6");
    // The counter sale F 2, stamped, then cancelled in the books alone: its CFDi is still valid.
    engine->db().ExecuteNonQuery(
        "UPDATE docDocumentCFD SET CFDStatusID = 3, CFDCancelledStatusID = 0, "
        "CFDIFolioFiscal = 'AB0C93F1-77D2-4E61-9C1A-0D6A4F1E2B37', CFDFileXML = '/cfdi/f2.xml', "
        "CFDISelloDigitalSAT = 'sello-sat' WHERE DocumentID = 7");
    engine->db().ExecuteNonQuery("UPDATE docDocument SET CancelledOn = '2026-12-16 00:00:00' WHERE DocumentID = 7");

    suite::SuiteWindow window(engine);
    window.resize(1366, 768);
    window.show();
    ASSERT_TRUE(window.selectModule(21));
    suite::ModuleListWindow& list = *window.listWindow();
    EXPECT_EQ(listHeaders(list), (QStringList{"ID", "Serie", "Folio", "Fecha", "Nombre", "Título", "Total", "Saldo",
                                              "Moneda", "Estado", "Folio fiscal"}));
    const QStringList rows = listRows(list);
    ASSERT_EQ(rows.size(), 3);
    // Newest first: the counter sale cancelled in the books and at the SAT (never stamped), the one
    // cancelled in the books alone, the stamped invoice with its balance. A cancelled document owes
    // nothing.
    struct Row {
        const char* start;
        const char* end;
        bool struck;
    } const expected[] = {
        {"9|F|3|", "|266.80||MXN|Cancelado|", true},
        {"7|F|2|", "|922.20||MXN|Cancelado; vigente ante el SAT|AB0C93F1-77D2-4E61-9C1A-0D6A4F1E2B37", true},
        {"6|F|1|", "|7,134.00|4,134.00|MXN|Timbrado|5FB2822E-396D-4725-8521-CDC4BDD20CCF", false},
    };
    QAbstractItemModel* m = list.table()->model();
    for (int r = 0; r < 3; ++r) {
        const Row& e = expected[r];
        SCOPED_TRACE(e.start);
        EXPECT_TRUE(rows[r].startsWith(e.start)) << rows[r].toStdString();
        EXPECT_TRUE(rows[r].endsWith(e.end)) << rows[r].toStdString();
        EXPECT_EQ(m->index(r, 5).data(Qt::FontRole).value<QFont>().strikeOut(), e.struck);
    }
}

TEST(SuiteWindow, TheListShowsAFolioFiscalWhole) {
    ScratchFolder work("uuid");
    const fs::path db = work.path / "demo.db";
    fs::copy_file(demoDatabase(), db);
    auto engine = suite::openSuiteEngine(db.string());
    engine->db().ExecuteNonQuery(
        "UPDATE docDocumentCFD SET CFDStatusID = 3, CFDIFolioFiscal = '5FB2822E-396D-4725-8521-CDC4BDD20CCF', "
        "CFDFileXML = '/cfdi/f1.xml', CFDISelloDigitalSAT = 'sello-sat' WHERE DocumentID = 6");
    // A long title and name, as a clerk may type, take the room first.
    engine->db().ExecuteNonQuery(
        "UPDATE docDocument SET Title = 'Material para la obra de la torre norte de Cumbres, segunda etapa, "
        "entregas parciales de marzo' WHERE DocumentID = 6");
    // The invoices' folio fiscal and the SAT register's UUID (a demo row), each in its own column.
    // At 1600 px the whole invoices list fits once the title gives up width; at 1366 and 1024 px it
    // does not (the name and the title keep their room), and the folio fiscal is still whole,
    // reached by scrolling.
    const struct {
        int module, row, column;
        const char* uuid;
        int width;
        bool inView;
    } cases[] = {
        {21, 2, 10, "5FB2822E-396D-4725-8521-CDC4BDD20CCF", 1600, true},
        {21, 2, 10, "5FB2822E-396D-4725-8521-CDC4BDD20CCF", 1366, false},
        {21, 2, 10, "5FB2822E-396D-4725-8521-CDC4BDD20CCF", 1024, false},
        {60, 0, 1, "7B1E4A20-5C3D-4E6F-8A90-1B2C3D4E5F22", 1366, false},
        {60, 0, 1, "7B1E4A20-5C3D-4E6F-8A90-1B2C3D4E5F22", 1024, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.module) + " at " + std::to_string(c.width));
        suite::SuiteWindow window(engine);
        window.resize(c.width, 768);
        window.show();
        ASSERT_TRUE(window.selectModule(c.module));
        QTableView* table = window.listWindow()->table();
        ASSERT_EQ(table->model()->index(c.row, c.column).data().toString(), QString::fromUtf8(c.uuid));
        EXPECT_GE(table->columnWidth(c.column), table->fontMetrics().horizontalAdvance(QString::fromUtf8(c.uuid)));
        if (c.inView) {
            EXPECT_LE(table->columnViewportPosition(c.column) + table->columnWidth(c.column),
                      table->viewport()->width());
        }
    }
}

// The invoices of the demo, F 2 cancelled only in the books: at the usual 1366 px the customer's
// name, the title and the state read whole, as wide as in a window where everything fits; in a
// narrow one the state still does.
TEST(SuiteWindow, TheListKeepsNamesTitlesAndTheStateWhole) {
    ScratchFolder work("widths");
    const fs::path db = work.path / "demo.db";
    fs::copy_file(demoDatabase(), db);
    auto engine = suite::openSuiteEngine(db.string());
    engine->db().ExecuteNonQuery(
        "UPDATE docDocumentCFD SET CFDStatusID = 3, CFDCancelledStatusID = 0, "
        "CFDIFolioFiscal = 'AB0C93F1-77D2-4E61-9C1A-0D6A4F1E2B37', CFDFileXML = '/cfdi/f2.xml', "
        "CFDISelloDigitalSAT = 'sello-sat' WHERE DocumentID = 7");
    engine->db().ExecuteNonQuery("UPDATE docDocument SET CancelledOn = '2026-12-16 09:00:00' WHERE DocumentID = 7");
    // A state longer than a name's room: F 1 made into a supply contract.
    engine->db().ExecuteNonQuery(
        "INSERT INTO docDocument (DocumentID, ModuleID, FolioPrefix, Folio, SourceDocumentID) VALUES (500, 1083, "
        "'CS', '7', 6)");
    const auto widths = [&](int windowWidth) {
        suite::SuiteWindow window(engine);
        window.resize(windowWidth, 768);
        window.show();
        EXPECT_TRUE(window.selectModule(21));
        QTableView* table = window.listWindow()->table();
        EXPECT_EQ(listHeaders(*window.listWindow()).mid(4, 6),
                  (QStringList{"Nombre", "Título", "Total", "Saldo", "Moneda", "Estado"}));
        return std::vector<int>{table->columnWidth(4), table->columnWidth(5), table->columnWidth(9)};
    };
    const std::vector<int> whole = widths(2400);
    EXPECT_EQ(widths(1366), whole);
    EXPECT_EQ(widths(1024)[2], whole[2]);
}

// What a document became: the quote C 1 was made into order P 1, P 1 into remisión R 1, R 1 into
// invoice F 1; R 2 was globalized into F 1. Only a module that moves money shows a balance: a quote, an order or a
// remisión owes nothing; the invoice and the supplier's invoice do.
TEST(SuiteWindow, TheListNamesWhatADocumentBecameAndOnlyADebtShowsABalance) {
    ScratchFolder work("became");
    const fs::path db = work.path / "demo.db";
    fs::copy_file(demoDatabase(), db);
    auto engine = suite::openSuiteEngine(db.string());
    // R 2 gathered into an invoice, as a globalization leaves it.
    engine->db().ExecuteNonQuery(
        "UPDATE docDocument SET DestinationDocumentID = 6, Globalized = -1 WHERE DocumentID = 12");
    suite::SuiteWindow window(engine);
    window.resize(1366, 768);
    window.show();
    const auto rowOf = [&](int module, const QString& serie, const QString& folio) {
        EXPECT_TRUE(window.selectModule(module));
        for (const QString& row : listRows(*window.listWindow()))
            if (row.section('|', 1, 2) == serie + "|" + folio) return row.section('|', 7, 9);
        return QString("missing");
    };
    const struct {
        int module;
        const char* serie;
        const char* folio;
        const char* balanceCurrencyState;
    } cases[] = {
        {20, "C", "1", "|MXN|Convertido a Pedido P1"},
        {158, "P", "1", "|MXN|Convertido a Entrega R1"},
        {158, "P", "2", "|MXN|"},
        {22, "R", "1", "|MXN|Convertido a Factura F1"},
        {22, "R", "2", "|MXN|Convertido a Factura F1"},
        {21, "F", "1", "4,134.00|MXN|"},
        {32, "A", "5531", "32,712.00|MXN|"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.module) + " " + c.serie + c.folio);
        EXPECT_EQ(rowOf(c.module, c.serie, c.folio).toStdString(), c.balanceCurrencyState);
    }
    // Once the order is cancelled, the quote is no longer converted; the order reads cancelled.
    engine->db().ExecuteNonQuery("UPDATE docDocument SET CancelledOn = '2026-12-16 09:00:00' WHERE DocumentID = 4");
    EXPECT_EQ(rowOf(20, "C", "1").toStdString(), "|MXN|");
    EXPECT_EQ(rowOf(158, "P", "1").toStdString(), "|MXN|Cancelado");
}

TEST(SuiteWindow, TheCollectionsListMarksCancelledCollections) {
    ScratchFolder work("collections");
    const fs::path db = work.path / "demo.db";
    fs::copy_file(demoDatabase(), db);
    auto engine = suite::openSuiteEngine(db.string());
    // The advance of F 1, stamped as a payment CFDi and cancelled in the books alone; the payment of
    // F 2 cancelled.
    engine->db().ExecuteNonQuery(
        "INSERT INTO docDocumentCFD (DocumentID, FinancialOperationID, CFDStatusID, CFDCancelledStatusID, "
        "CFDIFolioFiscal, CFDFileXML, CFDISelloDigitalSAT) VALUES (0, 1, 3, 0, "
        "'4C1D2E3F-0A1B-4C2D-8E3F-5A6B7C8D9E01', '/cfdi/4C1D2E3F-0A1B-4C2D-8E3F-5A6B7C8D9E01.xml', 'sello-sat')");
    engine->db().ExecuteNonQuery(
        "UPDATE docFinancialOperation SET CancelledOn = '2026-12-16 00:00:00' WHERE FinancialOperationID IN (1, 2)");
    suite::SuiteWindow window(engine);
    ASSERT_TRUE(window.selectModule(248));
    suite::ModuleListWindow& list = *window.listWindow();
    EXPECT_EQ(listHeaders(list),
              (QStringList{"ID", "Fecha", "Descripción", "Importe", "Moneda", "Estado", "Folio fiscal"}));
    const QStringList rows = listRows(list);
    ASSERT_EQ(rows.size(), 2);
    // The demo dates its collections back from the day it was made: the list shows the stored day.
    const QString advanceDay =
        QDate::fromString(
            QString::fromStdString(engine::textOf(engine->db().ExecuteScalar(
                                       "SELECT DateOperation FROM docFinancialOperation WHERE FinancialOperationID=1")))
                .left(10),
            QStringLiteral("yyyy-MM-dd"))
            .toString(QStringLiteral("dd/MM/yyyy"));
    const int advance = rows[0].startsWith("1|") ? 0 : 1;
    EXPECT_TRUE(rows[advance].startsWith("1|" + advanceDay + "|Anticipo de la factura F 1|3,000.00|"))
        << rows[advance].toStdString();
    EXPECT_TRUE(rows[advance].endsWith("|Cancelado; vigente ante el SAT|4C1D2E3F-0A1B-4C2D-8E3F-5A6B7C8D9E01"))
        << rows[advance].toStdString();
    EXPECT_TRUE(rows[1 - advance].startsWith("2|")) << rows[1 - advance].toStdString();
    EXPECT_TRUE(rows[1 - advance].endsWith("|922.20|MXN|Cancelado|")) << rows[1 - advance].toStdString();
    QAbstractItemModel* m = list.table()->model();
    EXPECT_TRUE(m->index(0, 2).data(Qt::FontRole).value<QFont>().strikeOut());
    EXPECT_TRUE(m->index(1, 2).data(Qt::FontRole).value<QFont>().strikeOut());
}

// The payment agenda's list (module 61): the instalments of the company's live documents, each
// under its own id, and only the cash-flow commands act on them; a list of documents does not hand
// its ids to the cash-flow split.
TEST(SuiteWindow, TheAgendaListShowsTheInstalmentsUnderTheirOwnIds) {
    ScratchFolder work("agenda");
    const fs::path db = work.path / "demo.db";
    fs::copy_file(demoDatabase(), db);
    auto engine = suite::openSuiteEngine(db.string());
    // An instalment of the cancelled counter sale F 3 (document 9), a deleted one of R 2 and one of
    // another company's document are not in the list.
    engine->db().ExecuteNonQuery(
        "INSERT INTO docDocumentPaymentAgenda (DocumentPaymentAgendaID, DocumentID, DatePayment, Amount, Total, "
        "DeletedOn) SELECT 10, 9, '2030-01-01 00:00:00', 266.8, 266.8, Null UNION ALL SELECT 11, DocumentID, "
        "'2030-01-01 00:00:00', 5, 5, '2024-01-01 00:00:00' FROM docDocument WHERE FolioPrefix = 'R' AND Folio = '2'");
    engine->db().ExecuteNonQuery(
        "INSERT INTO docDocument (DocumentID, OwnedBusinessEntityID, ModuleID, Total) VALUES (900, 9, 21, 50)");
    engine->db().ExecuteNonQuery(
        "INSERT INTO docDocumentPaymentAgenda (DocumentPaymentAgendaID, DocumentID, DatePayment, Amount, Total) "
        "VALUES (12, 900, '2030-01-01 00:00:00', 50, 50)");
    // R 2 paid 100.00 of its first instalment.
    engine->db().ExecuteNonQuery(
        "UPDATE docDocumentPaymentAgenda SET TotalPaid = 100 WHERE DocumentPaymentAgendaID = 1");

    suite::SuiteWindow window(engine);
    ASSERT_TRUE(window.selectModule(61));
    suite::ModuleListWindow& list = *window.listWindow();
    EXPECT_EQ(listHeaders(list), (QStringList{"ID", "Fecha de pago", "Serie", "Folio", "Módulo", "Nombre", "Título",
                                              "Importe", "Pagado", "Saldo", "Moneda"}));
    const QStringList rows = listRows(list);
    ASSERT_EQ(rows.size(), 3) << rows.join("\n").toStdString();
    // By due date: R 2's three instalments of 1,160.00, 26, 56 and 86 days after the demo was made.
    for (int r = 0; r < 3; ++r) {
        SCOPED_TRACE(r);
        const QString due =
            QDate::fromString(QString::fromStdString(engine::textOf(engine->db().ExecuteScalar(
                                                         "SELECT DatePayment FROM docDocumentPaymentAgenda WHERE "
                                                         "DocumentPaymentAgendaID=?",
                                                         {rt::Variant(r + 1)})))
                                  .left(10),
                              QStringLiteral("yyyy-MM-dd"))
                .toString(QStringLiteral("dd/MM/yyyy"));
        const QString owed = r == 0 ? "1,160.00|100.00|1,060.00" : "1,160.00|0.00|1,160.00";
        EXPECT_EQ(rows[r], QString::number(r + 1) + "|" + due +
                               "|R|2|Remisiones|CONSTRUCCIONES DEL NORTE|Material para obra Valle Real|" + owed +
                               "|MXN");
    }
    QMap<QString, bool> enabled;
    for (QAction* a : list.commandMenu()->actions()) enabled.insert(a->data().toString(), a->isEnabled());
    EXPECT_FALSE(enabled.value("CancelMultipleDocument"));
    EXPECT_FALSE(enabled.value("CopySalesToInvoicesBasedOnAgenda"));
    ASSERT_TRUE(window.selectModule(22));
    for (QAction* a : list.commandMenu()->actions()) {
        if (a->data().toString() == "UpdateCashFlow") {
            EXPECT_FALSE(a->isEnabled());
        }
    }
}

TEST(SuiteWindow, TheSatRegisterListsItsRowsAndTheDocumentEachBecame) {
    ScratchFolder work("register");
    const fs::path db = work.path / "demo.db";
    fs::copy_file(demoDatabase(), db);
    auto engine = suite::openSuiteEngine(db.string());
    engine->db().ExecuteNonQuery("UPDATE docDocumentCFDiSAT SET DocumentID = 2 WHERE DocSATID = 1");
    // Another company's row and a deleted one are not the company's register.
    engine->db().ExecuteNonQuery(
        "INSERT INTO docDocumentCFDiSAT (DocSATID, OwnedBusinessEntityID, UUID, DeletedOn) "
        "VALUES (3, 9, 'OTRA', Null), (4, 1, 'BORRADO', '2024-01-01 00:00:00')");
    // An invoice the company issued, its kind stored as the SAT's letter: the other party is its
    // customer.
    engine->db().ExecuteNonQuery(
        "INSERT INTO docDocumentCFDiSAT (DocSATID, OwnedBusinessEntityID, UUID, TipoEmisionID, RFCEmisor, RFCReceptor, "
        "RazonSocial, FechaEmision, Total, TipoComprobante, Status, DocumentID) VALUES (5, 1, 'EMITIDA', 1, "
        "'AAA010101AAA', 'CNO081215AB1', 'CONSTRUCCIONES DEL NORTE', '2024-03-01 00:00:00', 4007.8, 'I', 'Vigente', "
        "6)");
    suite::SuiteWindow window(engine);
    ASSERT_TRUE(window.selectModule(60));
    suite::ModuleListWindow& list = *window.listWindow();
    EXPECT_EQ(listHeaders(list),
              (QStringList{"ID", "UUID", "Emisión", "RFC emisor", "RFC receptor", "Cliente o proveedor", "Fecha",
                           "Total", "Tipo", "Estado SAT", "Documento"}));
    const QStringList rows = listRows(list);
    ASSERT_EQ(rows.size(), 3) << rows.join("\n").toStdString();
    EXPECT_EQ(rows[0],
              "2|7B1E4A20-5C3D-4E6F-8A90-1B2C3D4E5F22|Recibido|ATM950301PQ5|AAA010101AAA|ACEROS Y TORNILLOS DE MEXICO|"
              "10/03/2024|4,408.00|P - Pago|Vigente|");
    EXPECT_EQ(rows[1],
              "1|7B1E4A20-5C3D-4E6F-8A90-1B2C3D4E5F21|Recibido|ATM950301PQ5|AAA010101AAA|ACEROS Y TORNILLOS DE MEXICO|"
              "05/03/2024|4,408.00|I - Ingreso|Vigente|2");
    EXPECT_EQ(rows[2],
              "5|EMITIDA|Emitido|AAA010101AAA|CNO081215AB1|CONSTRUCCIONES DEL NORTE|01/03/2024|4,007.80|I - Ingreso|"
              "Vigente|6");
    EXPECT_TRUE(list.hasRecord(1));
    EXPECT_FALSE(list.hasRecord(4));  // deleted
    EXPECT_FALSE(list.hasRecord(3));  // another company's
}
