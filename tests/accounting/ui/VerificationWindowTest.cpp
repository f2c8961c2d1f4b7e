// "Comprobación de gastos": the current user's entries only, their amounts in national currency
// and total, and the removal of the user's own entries.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTreeWidgetItem>

#include "accounting/ExpenseFixture.h"
#include "accounting/ui/frmGastosPorResponsable.h"
#include "host/HostHooks.h"
#include "platform/ui/ReportListView.h"

namespace {

using accounting::frmGastosPorResponsable;

// Drives frmGastosPorResponsable through its buttons and compares the list, the total and the
// tables behind them. SetUp registers five documents and six entries, four of the current user and
// two of user 3, with one document listed by both. Each test builds its own window and calls
// init(), which fills the list. An answer has to be queued in `messages` before the click that
// asks for it, because the handler runs inside click().
class VerificationWindow : public ExpenseDb {
protected:
    void SetUp() override {
        ExpenseDb::SetUp();
        national = registerRow("MXN", 1000, 20, "ACEROS DEL BAJIO");
        noRate = registerRow("USD", 100, 0, "IMPORTADORA TEXAS");
        foreign = registerRow("USD", 10, 0, "SOFTWARE INC");
        otherMethod = registerRow("MXN", 50, 0, "PAPELERIA CENTRAL");
        othersOnly = registerRow("MXN", 700, 0, "FLETES RAPIDOS");
        exec("UPDATE docDocumentCFDiSAT SET PorComprobar=-1");
        // The stored rate of 20 must be ignored: an MXN amount is listed at 1, giving 1,000.00.
        // The USD entry with rate 0 falls back to 1 as well, while 10 USD at 18.5 give 185.00.
        pending(national, kUser, 1, rt::Variant(20.0));
        pending(noRate, kUser, 4, rt::Variant(0.0));
        pending(foreign, kUser, 7, rt::Variant(18.5));
        // Method 9 leaves "Pagado con" empty, yet the row is listed and added to the total.
        pending(otherMethod, kUser, 9);
        // The same document under another user, so a removal that went by document alone would be
        // noticed.
        pending(national, 3, 4);
        pending(othersOnly, 3, 1);
    }
    // The list as "key|column|column...", one line per row.
    static std::string listed(const frmGastosPorResponsable& w) {
        std::string out;
        // Rows are numbered from 1, columns from 0.
        for (int i = 1; i <= w.lv->count(); ++i) {
            QTreeWidgetItem* item = w.lv->item(i);
            out += w.lv->key(item).toStdString();
            for (int c = 0; c < 7; ++c) out += "|" + item->text(c).toStdString();
            out += "\n";
        }
        return out;
    }
    // Has to match the key the window gives its items, the DocSATID after "ID", since the tests
    // also find rows by it.
    std::string key(std::int32_t id) { return "ID" + std::to_string(id); }
    std::string users(std::int32_t docSAT) {
        std::string out;
        auto rs = db->GetRecordset("SELECT UserID FROM docDocumentCFDiSATPorComprobar WHERE DocSATID=? ORDER BY UserID",
                                   {rt::Variant(docSAT)});
        for (; !rs->eof(); rs->MoveNext()) out += engine::textOf(rs->value(0)) + ";";
        db->Dispose(rs);
        return out;
    }
    std::int32_t national = 0, noRate = 0, foreign = 0, otherMethod = 0, othersOnly = 0;
};

TEST_F(VerificationWindow, ListsOnlyTheUsersEntriesInNationalCurrency) {
    frmGastosPorResponsable window;
    EXPECT_EQ(window.lblTotal->text().toStdString(), "$0.00");
    window.init();
    EXPECT_EQ(window.windowTitle().toStdString(), "Comprobación de gastos");
    std::string headers;
    for (int c = 0; c < window.lv->columnCount(); ++c) headers += window.lv->headerItem()->text(c).toStdString() + "|";
    EXPECT_EQ(headers, "Fecha|Proveedor|Total|Divisa|Pagado con|T.C.|Monto M.N.|");
    EXPECT_EQ(listed(window), key(national) + "|05-mar-24|ACEROS DEL BAJIO|1,000.00|MXN|Efectivo|1|1,000.00\n" +
                                  key(noRate) +
                                  "|05-mar-24|IMPORTADORA TEXAS|100.00|USD|Tarjeta de crédito|1|100.00\n" +
                                  key(foreign) + "|05-mar-24|SOFTWARE INC|10.00|USD|Tarjeta digital|18.5|185.00\n" +
                                  key(otherMethod) + "|05-mar-24|PAPELERIA CENTRAL|50.00|MXN||1|50.00\n");
    // 1,000 + 100 + 185 + 50; the 700 that just user 3 has listed is left out.
    EXPECT_EQ(window.lblTotal->text().toStdString(), "$1,335.00");
    EXPECT_EQ(messages.count(), 0u);
}

TEST_F(VerificationWindow, RemovingAnEntryTakesOnlyTheUsersOwnAndAsksFirst) {
    frmGastosPorResponsable window;
    window.init();
    window.cmdRemove->click();  // nothing selected: nothing asked, nothing removed
    EXPECT_EQ(messages.count(), 0u);
    EXPECT_EQ(window.lv->count(), 4);

    window.lv->setCurrentItem(window.lv->item(QString::fromStdString(key(national))));
    messages.queueAnswer(ui::MsgResult::No);
    window.cmdRemove->click();
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.last().text, "¿Está seguro de querer quitar este documento de la lista?");
    EXPECT_EQ(messages.last().icon, ui::MsgIcon::Question);
    EXPECT_EQ(messages.last().buttons, ui::MsgButtons::YesNo);
    EXPECT_EQ(users(national), "3;7;");

    // Answering No left the item selected, so the second click needs no new selection.
    messages.queueAnswer(ui::MsgResult::Yes);
    window.cmdRemove->click();
    EXPECT_EQ(users(national), "3;");  // the other user's entry of the same CFDi stays
    EXPECT_EQ(window.lv->count(), 3);
    EXPECT_EQ(window.lv->item(QString::fromStdString(key(national))), nullptr);
    EXPECT_EQ(window.lblTotal->text().toStdString(), "$335.00");
    // Removal deletes the entry and nothing else: the register row stays and keeps its flag.
    EXPECT_EQ(rt::CLng(scalar("SELECT PorComprobar FROM docDocumentCFDiSAT WHERE DocSATID=?", {L(national)})), -1);
    EXPECT_EQ(count("docDocumentCFDiSAT"), 5);
}

TEST_F(VerificationWindow, RemovingAllTakesOnlyTheUsersEntriesAndCloses) {
    frmGastosPorResponsable window;
    window.init();
    // isVisible() is false for a window that was never shown, so without this the closing check at
    // the end would prove nothing.
    window.show();
    messages.queueAnswer(ui::MsgResult::No);
    window.cmdRemoveAll->click();
    EXPECT_EQ(messages.last().text, "¿Está seguro de querer quitar todos los documentos de la lista?");
    EXPECT_EQ(count("docDocumentCFDiSATPorComprobar"), 6);
    EXPECT_TRUE(window.isVisible());

    messages.queueAnswer(ui::MsgResult::Yes);
    window.cmdRemoveAll->click();
    EXPECT_EQ(count("docDocumentCFDiSATPorComprobar", "UserID=7"), 0);
    // One "3;" for each of the two documents: user 3 keeps both entries.
    EXPECT_EQ(users(national) + users(othersOnly), "3;3;");
    EXPECT_EQ(window.lv->count(), 0);
    EXPECT_EQ(window.lblTotal->text().toStdString(), "$0.00");
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(count("docDocumentCFDiSAT", "PorComprobar<>0"), 5);
}

TEST_F(VerificationWindow, CloseClosesAndAnEmptyListGeneratesNothing) {
    // The two entries of user 3 remain, so what stops the generation is the user's own empty list
    // and not an empty table.
    exec("DELETE FROM docDocumentCFDiSATPorComprobar WHERE UserID=7");
    frmGastosPorResponsable window;
    window.init();
    window.show();
    window.cmdGenerate->click();
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.last().text, "Tiene que haber documentos para generar un gasto por responsable");
    EXPECT_EQ(messages.last().title, "Gasto por responsable");
    EXPECT_EQ(count("docDocument"), 0);
    EXPECT_TRUE(window.isVisible());
    window.cmdClose->click();
    EXPECT_FALSE(window.isVisible());
}

}  // namespace
