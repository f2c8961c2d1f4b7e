// "XML Cobros" on the offscreen platform: the command listing the folder's ".XML" files, the
// receipts and the concepts of the clicked one, booking the selected receipt and all of them
// with their messages, and "&Cerrar" against the close box.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>
#include <string>
#include <vector>

#include "host/ModuleState.h"
#include "model/Services.h"
#include "platform/ui/ReportListView.h"
#include "registration/ImportarXMLPago.h"
#include "registration/ReceiptFixture.h"
#include "registration/XMLCobrosWindowService.h"
#include "registration/ui/frmXMLCobros.h"

namespace {

// Stands in for the window: writes down the files it was given.
struct ListedFiles final : registration::XMLCobrosWindowService {
    // Names are appended, so a second call would add to those of the first; `shown` tells the
    // calls apart.
    void ShowXMLCobros(const std::shared_ptr<model::clsDocuments>& XMLFiles) override {
        ++shown;
        for (const auto& f : *XMLFiles) names.push_back(f->XMLFileName);
    }
    int shown = 0;
    std::vector<std::string> names;
};

// Column 0 is the row's own text and the others come from subItem, whose index 1 is the second
// column. The result has one entry per column, so index 7 is the eighth.
std::vector<std::string> rowTexts(const ui::ReportListView* list, QTreeWidgetItem* row) {
    std::vector<std::string> out{row->text(0).toStdString()};
    for (int i = 1; i < list->columnCount(); ++i) out.push_back(ui::ReportListView::subItem(row, i).toStdString());
    return out;
}

class XMLCobrosWindow : public ReceiptDb {
protected:
    void SetUp() override {
        ReceiptDb::SetUp();
        // The module state outlives a test, so it is reset before and after; the tests count on
        // MustRefreshList starting at 0.
        document::moduleState() = document::ModuleState{};
        exec(
            "INSERT INTO orgFinancialEntity (FinancialEntityID, BusinessEntityID, FinancialEntityTypeID, "
            "FinancialEntityName, CurrencyID) VALUES (30, 1, 3, 'Caja chica', 3)");
        // A rate of 0 counts as no exchange rate, which makes the booking of c.Xml fail.
        exec("INSERT INTO engRefCurrency (CurrencyID, IntlSymbol, Rate) VALUES (9, 'GBP', 0)");
        // The two concepts are shown as 200.00 and 100.00 applied, which together make the 300 of
        // the header.
        putReceipt("a.xml", receipt(header("300", R"(codigoRastreo="TRK-7")"), bbva(),
                                    paying(uuid(600), "100", "2", "4") + paying(uuid(601), "100")));
        putReceipt("B.XML",
                   receipt(header("50"), R"(rfc="AAA010101AAA" nombre="Mi Empresa")", paying(uuid(602), "50")));
        std::string pounds = header("70");
        // Swaps the currency code inside the header text. If MXN were not there, find would give
        // npos and replace would throw.
        pounds.replace(pounds.find("MXN"), 3, "GBP");
        putReceipt("c.Xml", receipt(pounds, bbva(), paying(uuid(602), "70")));
        // This name contains ".xml" but does not end in it, so it must not be listed.
        putReceipt("a.xml.bak", receipt(header("1"), bbva(), ""));
        putReceipt("notas.txt", "nada");
    }
    void TearDown() override {
        document::moduleState() = document::ModuleState{};
        ReceiptDb::TearDown();
    }
    // The window over the folder's files, loaded.
    std::unique_ptr<registration::frmXMLCobros> window() {
        auto w = std::make_unique<registration::frmXMLCobros>();
        // The files must be set before init(), which fills the list from them. They are read from
        // the folder here, so a later change in the folder needs a new window.
        w->XMLFiles = registration::paymentReceiptFiles(receipts);
        w->init();
        return w;
    }
};

TEST_F(XMLCobrosWindow, TheCommandListsTheXMLFilesOrSaysThereAreNone) {
    auto listed = std::make_shared<ListedFiles>();
    // While this is in scope, the command hands its files to the recorder instead of a window.
    document::ScopedService<registration::XMLCobrosWindowService> scoped(listed);
    registration::ImportarXMLPago();
    ASSERT_EQ(listed->shown, 1);
    // Sorting keeps the order in which the files were found out of the comparison. Capitals sort
    // before small letters, hence B.XML first.
    std::sort(listed->names.begin(), listed->names.end());
    EXPECT_EQ(listed->names, (std::vector<std::string>{"B.XML", "a.xml", "c.Xml"}));
    EXPECT_EQ(messages.count(), 0u);

    // a.xml.bak and notas.txt remain, so a folder that still has files can have nothing to import.
    for (const char* name : {"a.xml", "B.XML", "c.Xml"}) std::filesystem::remove(receipts + name);
    registration::ImportarXMLPago();
    EXPECT_EQ(listed->shown, 1);
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.last().text, "No hay archivos por importar");
    EXPECT_EQ(messages.last().title, "Importar XML Cobros");

    // An empty setting: nothing to import, nothing said.
    putReceipt("a.xml", receipt(header("300"), bbva(), ""));
    // a.xml is back in the folder, so it is the Null path alone that stops the command. Both
    // counters stay at 1.
    exec("UPDATE orgBusinessEntityCFD SET RutaXMLCobros=Null");
    registration::ImportarXMLPago();
    EXPECT_EQ(listed->shown, 1);
    EXPECT_EQ(messages.count(), 1u);
}

TEST_F(XMLCobrosWindow, ListsTheReceiptsAndShowsTheConceptsOfTheClickedOne) {
    auto w = window();
    EXPECT_EQ(w->windowTitle().toStdString(), "XML Cobros");
    ASSERT_EQ(w->lvXML->count(), 3);
    QTreeWidgetItem* a = w->lvXML->item(QStringLiteral("a.xml"));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(rowTexts(w->lvXML, a),
              (std::vector<std::string>{"01-jun-21", "Cliente Uno", "300.00", "MXN", "REF-1", "TRK-7"}));
    EXPECT_EQ(w->lvXML->headerItem()->text(5).toStdString(), "Código Rastreo");
    EXPECT_EQ(w->lvXML->headerItem()->textAlignment(2) & Qt::AlignRight, Qt::AlignRight);

    w->show();
    // Item views receive the mouse on their viewport, and visualItemRect gives viewport
    // coordinates. The window is shown first so that its rows are laid out.
    QTest::mouseClick(w->lvXML->viewport(), Qt::LeftButton, {}, w->lvXML->visualItemRect(a).center());
    ASSERT_EQ(w->lvDocuments->count(), 2);
    // Rows are counted from 1 here. The 100.00 paid on this concept counts as 200.00 applied.
    EXPECT_EQ(rowTexts(w->lvDocuments, w->lvDocuments->item(1)),
              (std::vector<std::string>{"03-may-21", "F9", "1,000.00", "MXN", "100.00", "MXN", "2", "200.00"}));
    EXPECT_EQ(w->lvDocuments->headerItem()->text(7).toStdString(), "Aplicado M.N.");
    EXPECT_EQ(rowTexts(w->lvDocuments, w->lvDocuments->item(2))[7], "100.00");

    QTreeWidgetItem* b = w->lvXML->item(QStringLiteral("B.XML"));
    QTest::mouseClick(w->lvXML->viewport(), Qt::LeftButton, {}, w->lvXML->visualItemRect(b).center());
    // One row and not three: the concepts of a.xml are cleared before those of B.XML are listed.
    ASSERT_EQ(w->lvDocuments->count(), 1);
    EXPECT_EQ(messages.count(), 0u);
}

TEST_F(XMLCobrosWindow, BooksTheSelectedReceipt) {
    auto w = window();
    w->cmdImportXML->click();  // nothing selected: nothing happens
    EXPECT_EQ(messages.count(), 0u);
    EXPECT_EQ(count("docFinancialOperation"), 0);

    // Making the row current is enough for the button; no click on it is needed.
    w->lvXML->setCurrentItem(w->lvXML->item(QStringLiteral("a.xml")));
    w->cmdImportXML->click();
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.last().text, "XML Importado");
    EXPECT_EQ(messages.last().title, "Importación XML de cobro");
    EXPECT_EQ(w->lvXML->count(), 2);
    EXPECT_EQ(w->lvXML->item(QStringLiteral("a.xml")), nullptr);
    EXPECT_EQ(w->lvDocuments->count(), 0);
    EXPECT_EQ(count("docFinancialOperation"), 1);
    // One operation stands for the receipt and one payment for each of its two concepts.
    EXPECT_EQ(count("docDocumentPayment"), 2);
    EXPECT_TRUE(processed("a.xml"));

    // A receipt that fails is not announced as imported.
    messages.clear();
    w->lvXML->setCurrentItem(w->lvXML->item(QStringLiteral("c.Xml")));
    w->cmdImportXML->click();
    // The booking first gives the reason under its own title, then the window names the file. The
    // file stays among the waiting ones.
    ASSERT_EQ(messages.count(), 2u);
    EXPECT_EQ(messages.entries()[0].title, "ProcessXML");
    EXPECT_EQ(messages.entries()[0].text, "No hay tipo de cambio de GBP para el 2021-06-01.");
    EXPECT_EQ(messages.last().text, "El XML c.Xml no se importó.");
    EXPECT_TRUE(waiting("c.Xml"));
}

TEST_F(XMLCobrosWindow, BooksAllReceiptsAndCountsBookingsAndFailuresApart) {
    auto w = window();
    w->cmdImportAllXML->click();
    // One message is the failure of c.Xml and the other the summary; the two booked receipts bring
    // none of their own.
    ASSERT_EQ(messages.count(), 2u);
    EXPECT_EQ(messages.entries()[0].title, "ProcessXML");
    EXPECT_EQ(messages.last().text, "2 XML importados\r\n1 XML no se importaron");
    EXPECT_EQ(messages.last().title, "Importación XML de cobro");
    // The failed receipt leaves the list as well, although its file still waits in the folder.
    EXPECT_EQ(w->lvXML->count(), 0);
    EXPECT_EQ(w->lvDocuments->count(), 0);
    EXPECT_EQ(count("docFinancialOperation"), 2);
    EXPECT_TRUE(processed("a.xml"));
    EXPECT_TRUE(processed("B.XML"));
    EXPECT_TRUE(waiting("c.Xml"));

    messages.clear();
    w->cmdImportAllXML->click();  // an empty list: nothing happens
    EXPECT_EQ(messages.count(), 0u);

    std::filesystem::remove(receipts + "c.Xml");
    putReceipt("d.xml", receipt(header("80"), bbva(), paying(uuid(602), "80")));
    // A new window reads the folder again. The booked receipts are no longer found there, so d.xml
    // is the single row.
    auto again = window();
    ASSERT_EQ(again->lvXML->count(), 1);
    again->cmdImportAllXML->click();
    // Without failures the summary has no second line.
    EXPECT_EQ(messages.last().text, "1 XML importados");
}

TEST_F(XMLCobrosWindow, OnlyCerrarRefreshesTheHostsList) {
    {
        // The first window is closed as by its close box, which must leave the flag at 0, and is
        // destroyed before the second one is made.
        auto w = window();
        w->show();
        w->close();
        EXPECT_FALSE(w->isVisible());
        EXPECT_EQ(document::moduleState().MustRefreshList, 0);
    }
    auto w = window();
    w->show();
    EXPECT_EQ(w->cmdCancel->text().toStdString(), "&Cerrar");
    w->cmdCancel->click();
    EXPECT_FALSE(w->isVisible());
    // The button closes the window as the box does, but also sets the flag to -1.
    EXPECT_EQ(document::moduleState().MustRefreshList, -1);
    EXPECT_EQ(count("docFinancialOperation"), 0);
}

}  // namespace
