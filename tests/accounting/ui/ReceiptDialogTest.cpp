// "Recibo sin XML": OK's three checks, the supplier created on request (or a live party of that
// name reused), the register row and the pending entry stored together, and the list row and
// total the verification window adds for it.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidgetItem>
#include <sstream>

#include "accounting/ExpenseFixture.h"
#include "accounting/ui/frmGastosPorResponsable.h"
#include "accounting/ui/frmGastosPorResponsableRecibo.h"
#include "platform/ui/ItemDataCombo.h"
#include "platform/ui/NullableDateTimeEdit.h"
#include "platform/ui/ReportListView.h"
#include "platform/ui/ScriptedUser.h"

namespace {

using accounting::frmGastosPorResponsableRecibo;

// Fixture for the dialog and, through the class derived from it further down, for the window that
// opens it. A test starts with one card and one supplier of company 1, works on the controls
// directly, and reads the tables back as text so that one comparison covers a whole row.
class ReceiptDialog : public ExpenseDb {
protected:
    // The base set-up has to come first, because both rows below are written through the database
    // that ExpenseDb holds.
    void SetUp() override {
        ExpenseDb::SetUp();
        visa = card("VISA EMPRESA");
        // Currency 1 differs from the 3 that the dialog gives a supplier it adds, so a later check
        // can tell a reused supplier row from a new one.
        aceros = supplierParty("ACEROS DEL BAJIO", 1);
    }
    // A party with a supplier row of the company in the currency.
    std::int32_t supplierParty(const std::string& name, std::int32_t currency) {
        exec("INSERT INTO orgBusinessEntity (OfficialName) VALUES (?)", {rt::Variant(name)});
        // Read before the next insert, which would replace the last inserted id with that of the
        // supplier row.
        const auto id = static_cast<std::int32_t>(db->lastInsertId());
        exec("INSERT INTO orgSupplier (OwnedBusinessEntityID, BusinessEntityID, CurrencyID) VALUES (1, ?, ?)",
             {L(id), L(currency)});
        return id;
    }
    // The register rows as "RFCReceptor RFCEmisor RazonSocial FechaEmision Total SubTotal IVAReconstituida Status
    // CreatedOn TipoCambio Moneda UUID XMLFileName TipoEmisionID".
    std::string registerRows() {
        // Builds one line per register row, in the order of DocSATID, with "|" between the values.
        // NULL is written as "-", so "|-|-|" in an expected text asserts that UUID and XMLFileName
        // were left NULL. The last value is OwnedBusinessEntityID, the company.
        std::string out;
        auto rs = db->GetRecordset(
            "SELECT RFCReceptor, RFCEmisor, RazonSocial, FechaEmision, Total, SubTotal, IVAReconstituida, Status, "
            "CreatedOn, TipoCambio, Moneda, UUID, XMLFileName, OwnedBusinessEntityID FROM docDocumentCFDiSAT ORDER BY "
            "DocSATID");
        for (; !rs->eof(); rs->MoveNext()) {
            for (int i = 0; i < rs->fieldCount(); ++i) {
                const rt::Variant v = rs->value(i);
                out += (i ? "|" : "") + (v.isNull() ? std::string("-") : engine::textOf(v));
            }
            out += "\n";
        }
        db->Dispose(rs);
        return out;
    }
    // Types into the fields without picking from the list: the supplier goes in as text, so OK has
    // to find out by itself whether it is a listed one. The amount is text too, which lets a test
    // pass "abc" or "1,234.50". The time 13:45 is there to show that the stored date keeps its
    // time.
    static void fill(frmGastosPorResponsableRecibo& d, const QString& supplier, const QString& amount) {
        d.dtpFecha->setValue(QDateTime(QDate(2026, 3, 4), QTime(13, 45)));
        d.cboAcreedor->setText(supplier);
        d.txtMonto->setText(amount);
    }
    // Selects by the code kept as item data, not by position, so the order of the list does not
    // matter. Code 1 is Efectivo; the tests use 4 and 7 as methods that take a card.
    static void chooseMethod(frmGastosPorResponsableRecibo& d, int code) {
        d.cboMetodoDePago->setListIndex(d.cboMetodoDePago->findItemData(code));
    }
    // Ids set by SetUp. GoogleTest builds a new fixture object for each test, so no value carries
    // over from one test to another.
    std::int32_t visa = 0;
    std::int32_t aceros = 0;
};

// One dialog goes through all four refusals, which also shows that a refusal leaves it usable for
// the next try.
TEST_F(ReceiptDialog, OffersTheCompanysSuppliersAndRefusesWhatIsMissing) {
    frmGastosPorResponsableRecibo dialog;
    dialog.init();
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Recibo sin XML");
    ASSERT_EQ(dialog.cboAcreedor->ListCount(), 1);
    EXPECT_EQ(dialog.cboAcreedor->ItemData(0), aceros);
    // Nothing is preselected, so a user who ignores the supplier field meets the first refusal
    // instead of storing the receipt for whoever is listed first.
    EXPECT_EQ(dialog.cboAcreedor->ListIndex(), -1);
    EXPECT_EQ(dialog.cboMetodoDePago->List(dialog.cboMetodoDePago->ListIndex()).toStdString(), "Efectivo");
    // isHidden() tells whether the combo itself was hidden. isVisible() would not do, since it is
    // also false for a child of a window that is not on screen.
    EXPECT_TRUE(dialog.cboFinancialEntity->isHidden());
    // Each case breaks a single check and keeps the other values valid, so the text of the refusal
    // identifies the check that stopped OK.
    struct Case {
        const char* name;
        QString supplier;
        QString amount;
        int method;
        const char* refusal;
        QWidget* focus;
    } const cases[] = {
        {"no supplier", QString(), QStringLiteral("100"), 1, "Tiene que escoger un proveedor en la lista",
         dialog.cboAcreedor},
        {"no amount", QStringLiteral("ACEROS DEL BAJIO"), QStringLiteral("0"), 1, "Tiene que asignar un monto al gasto",
         dialog.txtMonto},
        {"an amount that is no number", QStringLiteral("ACEROS DEL BAJIO"), QStringLiteral("abc"), 1,
         "Tiene que asignar un monto al gasto", dialog.txtMonto},
        {"a card method without a card", QStringLiteral("ACEROS DEL BAJIO"), QStringLiteral("100"), 4,
         "Tiene que escoger una tarjeta en la lista", dialog.cboFinancialEntity},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied per case, so that the count of 1 below means one message from this click and not
        // a leftover.
        messages.clear();
        fill(dialog, c.supplier, c.amount);
        chooseMethod(dialog, c.method);
        // The card list follows the method: hidden for code 1 in the first three cases, shown for
        // code 4 in the last.
        EXPECT_EQ(dialog.cboFinancialEntity->isHidden(), c.method == 1);
        dialog.cmdOK->click();
        // An ASSERT, because last() below needs a message to look at.
        ASSERT_EQ(messages.count(), 1u);
        EXPECT_EQ(messages.last().text, c.refusal);
        EXPECT_EQ(messages.last().title, "Validación");
        EXPECT_TRUE(dialog.Cancelled);
        EXPECT_EQ(dialog.txtMonto->text(), c.amount);  // what was typed stays
    }
    // Checked once after the loop: none of the four refused clicks may have left a register row or
    // a pending entry.
    EXPECT_EQ(count("docDocumentCFDiSAT"), 0);
    EXPECT_EQ(entries(), "");
}

TEST_F(ReceiptDialog, StoresTheRegisterRowAndTheUsersEntryOfAListedSupplier) {
    // The foreign tick decides the issuer written to the register row. In the entry, CARD holds
    // the place of the card's id, and an empty reference is expected back as "-".
    struct Case {
        const char* name;
        bool foreign;
        int method;
        bool withCard;
        const char* reference;
        const char* issuer;
        std::string entry;  // "user FechaPago MontoPagado method card rate reference"
    } const cases[] = {
        {"national, cash", false, 1, false, "", "XAXX010101000", "7 2026-03-04 13:45:00 1234.5 1 - 1 -"},
        {"foreign, by card", true, 7, true, "VOUCHER 12", "XEXX010101000",
         "7 2026-03-04 13:45:00 1234.5 7 CARD 1 VOUCHER 12"},
    };
    // Counted once before the loop, as neither case may add a party: the supplier is already
    // listed.
    const std::int32_t parties = count("orgBusinessEntity");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The pending entries go before the register rows they point to. Emptying both tables lets
        // the dumps below hold just the row of the current case.
        exec("DELETE FROM docDocumentCFDiSATPorComprobar");
        exec("DELETE FROM docDocumentCFDiSAT");
        messages.clear();
        frmGastosPorResponsableRecibo dialog;
        dialog.init();
        fill(dialog, QStringLiteral("ACEROS DEL BAJIO"), QStringLiteral("1,234.50"));
        dialog.chkExtranjero->setChecked(c.foreign);
        chooseMethod(dialog, c.method);
        // The card comes after the method, the order a user has to follow too, since the card list
        // is hidden under cash.
        if (c.withCard) dialog.cboFinancialEntity->setListIndex(dialog.cboFinancialEntity->findItemData(visa));
        dialog.txtReferencia->setText(QString::fromUtf8(c.reference));
        dialog.cmdOK->click();
        ASSERT_FALSE(dialog.Cancelled);
        EXPECT_EQ(messages.count(), 0u);  // a listed supplier is not offered for creation
        // Stays 0 for a listed supplier. The dialog hands back a party's id here once the user has
        // agreed to create the supplier, as the next test shows.
        EXPECT_EQ(dialog.BusinessEntityID, 0);
        // The typed "1,234.50" is stored as 1234.5 in both Total and SubTotal, with
        // IVAReconstituida True. The rate is 1 and the currency MXN even when the foreign box is
        // ticked.
        EXPECT_EQ(registerRows(), std::string("FLD010101AB1|") + c.issuer +
                                      "|ACEROS DEL BAJIO|2026-03-04 13:45:00|1234.5|1234.5|True|Vigente|" + kNow +
                                      "|1|MXN|-|-|1\n");
        // The entry starts with the DocSATID the dialog reports, which ties it to the register
        // row. With card id 12, "7 CARD 1 VOUCHER 12" becomes "7 12 1 VOUCHER 12"; the cash case
        // has no placeholder and is left as it is.
        std::string expected = std::to_string(dialog.DocSATID) + " " + c.entry + "\n";
        if (const auto at = expected.find("CARD"); at != std::string::npos)
            expected.replace(at, 4, std::to_string(visa));
        EXPECT_EQ(entries(), expected);
    }
    EXPECT_EQ(count("orgBusinessEntity"), parties);
}

TEST_F(ReceiptDialog, AnUnknownSupplierIsCreatedOnlyOnYesAndALivePartyOfThatNameIsReused) {
    // The doubled quote is SQL for one apostrophe. This party has no supplier row, so the dialog
    // does not list it, yet its name is taken.
    const auto customer = [&] {
        exec("INSERT INTO orgBusinessEntity (OfficialName) VALUES ('O''Brien Ferretería')");
        return static_cast<std::int32_t>(db->lastInsertId());
    }();
    // DeletedOn is set, so this row must not be picked up again: its case expects a second party
    // of the same name.
    exec("INSERT INTO orgBusinessEntity (OfficialName, DeletedOn) VALUES ('FLETES DEL SUR', '2025-01-01 00:00:00')");
    struct Case {
        const char* name;
        QString typed;
        std::int32_t party;      // the party expected; 0: a new one
        bool supplierMeanwhile;  // another user makes it a supplier while the dialog is open
        std::int32_t supplierCurrency;
    } const cases[] = {
        {"a party that is no supplier, with an apostrophe", QStringLiteral("O'Brien Ferretería"), customer, false, 3},
        {"a name whose live party was deleted", QStringLiteral("FLETES DEL SUR"), 0, false, 3},
        {"a supplier added since the dialog opened", QStringLiteral("HERRAJES DEL NORTE"), 0, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        // Earlier cases leave their receipts in the table, so the refusal is measured against the
        // count at this point.
        const std::int32_t receipts = count("docDocumentCFDiSAT");
        frmGastosPorResponsableRecibo dialog;
        dialog.init();
        const int listed = dialog.cboAcreedor->ListCount();
        std::int32_t expectedParty = c.party;
        // Added after init() has loaded the list, so the dialog still asks about a name that is a
        // supplier by now.
        if (c.supplierMeanwhile) expectedParty = supplierParty(c.typed.toStdString(), 1);
        // Counted after the insert above, so that a difference later on comes from the dialog
        // alone.
        const std::int32_t parties = count("orgBusinessEntity");
        fill(dialog, c.typed, QStringLiteral("80"));
        // No must store nothing and keep the dialog open. The same dialog then gets a second OK,
        // which asks again and is answered Yes.
        messages.queueAnswer(ui::MsgResult::No);
        dialog.cmdOK->click();
        ASSERT_EQ(messages.count(), 1u);
        EXPECT_EQ(messages.last().text, "Este proveedor no existe en la lista. ¿Desea crearlo?");
        EXPECT_EQ(messages.last().icon, ui::MsgIcon::Question);
        EXPECT_TRUE(dialog.Cancelled);
        EXPECT_EQ(count("orgBusinessEntity"), parties);
        EXPECT_EQ(count("docDocumentCFDiSAT"), receipts);

        messages.queueAnswer(ui::MsgResult::Yes);
        dialog.cmdOK->click();
        ASSERT_FALSE(dialog.Cancelled);
        // For a new party the highest id is the one just inserted.
        const std::int32_t party =
            expectedParty ? expectedParty : rt::CLng(scalar("SELECT MAX(BusinessEntityID) FROM orgBusinessEntity"));
        EXPECT_EQ(dialog.BusinessEntityID, party);
        EXPECT_EQ(count("orgBusinessEntity"), expectedParty ? parties : parties + 1);
        EXPECT_EQ(
            engine::textOf(scalar("SELECT OfficialName FROM orgBusinessEntity WHERE BusinessEntityID=?", {L(party)})),
            c.typed.toStdString());
        // Exactly one supplier row: added for the first two names, reused and not doubled for the
        // third.
        EXPECT_EQ(count("orgSupplier", "BusinessEntityID=" + std::to_string(party)), 1);
        EXPECT_EQ(rt::CLng(scalar("SELECT CurrencyID FROM orgSupplier WHERE BusinessEntityID=?", {L(party)})),
                  c.supplierCurrency);
        EXPECT_EQ(
            engine::textOf(scalar("SELECT RazonSocial FROM docDocumentCFDiSAT WHERE DocSATID=?", {L(dialog.DocSATID)})),
            c.typed.toStdString());
        // The new supplier is not added to the list of this dialog.
        EXPECT_EQ(dialog.cboAcreedor->ListCount(), listed);
    }
}

TEST_F(ReceiptDialog, AFailureWhileStoringIsToldAndKeepsTheDialogOpenWithNothingStored) {
    // The trigger makes the insert of the pending entry fail. That entry carries the register
    // row's id, so the register row has been written by then. In SQLite, ABORT undoes just the
    // failing statement, so the zero counts below hold only if the earlier inserts are rolled back
    // as well.
    exec(
        "CREATE TRIGGER failPending BEFORE INSERT ON docDocumentCFDiSATPorComprobar BEGIN SELECT RAISE(ABORT, 'disco "
        "lleno'); END");
    frmGastosPorResponsableRecibo dialog;
    dialog.init();
    fill(dialog, QStringLiteral("TLAPALERIA NUEVA"), QStringLiteral("80"));
    messages.queueAnswer(ui::MsgResult::Yes);
    dialog.cmdOK->click();
    EXPECT_TRUE(dialog.Cancelled);
    // Two messages: the question about the unknown supplier, then the failure.
    ASSERT_EQ(messages.count(), 2u);
    EXPECT_EQ(messages.last().title, "Recibo sin XML");
    // Searched for, not compared whole, so that wording around the database's own text does not
    // matter.
    EXPECT_NE(messages.last().text.find("disco lleno"), std::string::npos) << messages.last().text;
    EXPECT_EQ(count("docDocumentCFDiSAT"), 0);
    EXPECT_EQ(count("orgBusinessEntity", "OfficialName='TLAPALERIA NUEVA'"), 0);
    EXPECT_EQ(dialog.cboAcreedor->Text().toStdString(), "TLAPALERIA NUEVA");
}

// Through the verification window's button, as a user fills the dialog.
class ReceiptThroughWindow : public ReceiptDialog {
protected:
    // Opens the window, adds a receipt with the steps and returns what the user saw.
    std::string addReceipt(accounting::frmGastosPorResponsable& window, const std::vector<std::string>& steps) {
        std::ostringstream out;
        ui::ScriptedUser user(out);
        using Kind = ui::ScriptedUser::DialogStep::Kind;
        // "!cmdOK" presses a control and "txtMonto=250" sets one, split at the first "=". A press
        // has no "=", so eq is npos and substr(0, eq) yields the whole name. The dialog's name is
        // put in front here, so steps give just the control.
        for (const std::string& s : steps) {
            const bool press = s[0] == '!';
            const std::string body = press ? s.substr(1) : s;
            const std::size_t eq = body.find('=');
            user.addDialogStep({press ? Kind::Press : Kind::Set,
                                *ui::parseControlName("frmGastosPorResponsableRecibo." + body.substr(0, eq)),
                                press ? "" : body.substr(eq + 1)});
        }
        ui::ScopedScriptedUser scoped(user);
        // click() returns after the dialog has closed, so all steps must be queued and the
        // scripted user in place before it.
        window.cmdReciboSinXML->click();
        return out.str();
    }
};

TEST_F(ReceiptThroughWindow, TheReceiptIsListedInPesosAndTheTotalIsTheOneAReloadShows) {
    // 100 dollars at the pending entry's rate of 17.5 give the $1,750.00 expected at the start.
    const auto dollars = registerRow("USD", 100, 0, "SOFTWARE INC");
    pending(dollars, kUser, 4, rt::Variant(17.5));
    accounting::frmGastosPorResponsable window;
    window.init();
    EXPECT_EQ(window.lblTotal->text().toStdString(), "$1,750.00");

    // The fields are filled before cancelling, which shows that typed values alone add neither a
    // row nor an amount.
    const std::string seen = addReceipt(window, {"cboAcreedor=ACEROS DEL BAJIO", "txtMonto=250", "!cmdCancel"});
    EXPECT_NE(seen.find("closed: pressed cmdCancel"), std::string::npos) << seen;
    EXPECT_EQ(window.lv->count(), 1);
    EXPECT_EQ(window.lblTotal->text().toStdString(), "$1,750.00");

    addReceipt(window, {"dtpFecha=2026-03-04", "cboAcreedor=ACEROS DEL BAJIO", "txtMonto=250", "!cmdOK"});
    ASSERT_EQ(window.lv->count(), 2);
    // Items count from 1, so item(2) is the second and last row, the one just added.
    QTreeWidgetItem* row = window.lv->item(2);
    std::string texts;
    for (int c = 0; c < 7; ++c) texts += row->text(c).toStdString() + "|";
    EXPECT_EQ(texts, "04-mar-26|ACEROS DEL BAJIO|250.00|MXN|Efectivo|1.00|250.00|");
    const auto stored = rt::CLng(scalar("SELECT MAX(DocSATID) FROM docDocumentCFDiSAT"));
    EXPECT_EQ(window.lv->key(row).toStdString(), "ID" + std::to_string(stored));
    // 1,750.00 plus 250 pesos at rate 1.
    EXPECT_EQ(window.lblTotal->text().toStdString(), "$2,000.00");

    // A second window computes its total from the stored rows, so equal labels prove that the
    // amount added on screen matches the database.
    accounting::frmGastosPorResponsable reloaded;
    reloaded.init();
    EXPECT_EQ(reloaded.lblTotal->text(), window.lblTotal->text());
    EXPECT_EQ(reloaded.lv->count(), 2);
}

}  // namespace
