// The lot dialog under the offscreen platform, over lists loaded from a small database: exit
// lines choosing available lots, entry lines typing lots with expiry, removals, the total at
// "Aceptar", and that nothing reaches the database before the caller saves.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <filesystem>
#include <string>
#include <vector>

#include "../LogisticsFixture.h"
#include "DialogScreenshot.h"
#include "logistics/ui/frmLot.h"
#include "platform/ui/ItemDataCombo.h"
#include "platform/ui/ListBoxes.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/NullableDateTimeEdit.h"

using logistics::clsLot;
using logistics::clsLots;
using logistics::frmLot;

namespace {

// Each test builds a fresh frmLot through exitDialog or entryDialog, drives it through its own
// controls with add and the buttons, and reads the result back as text with entries and records.
// Both builders set the line's fields and load the lists before init, and the tests find the
// controls already filled when it returns. Work happens in the lists the dialog holds, and the
// database changes only when a test calls Lots->Save itself. Messages land in a recorder, so a
// refusal can be checked as text.
class LotDialog : public LogisticsDb {
protected:
    // Document 5, line 1 of product 10; lot A (expiry 2026-03-05) has 10 in depot 7 from
    // document 1.
    void SetUp() override {
        // The base class goes first because the next line already writes a lot into the database
        // it prepares.
        LogisticsDb::SetUp();
        lot({1, 10, "A", "2026-03-05", 7, 10});
        ui::setMessageService(&messages);
    }
    void TearDown() override {
        // The recorder is a member of this fixture, so it is unhooked before the fixture is
        // destroyed; otherwise the message service would keep a dangling pointer.
        ui::setMessageService(nullptr);
        LogisticsDb::TearDown();
    }
    // Recipient and type are parameters because they decide the sign of a stored quantity: with
    // the defaults, 4 units are kept as -4 with Coef -1, while type 4 keeps them as 4 with Coef 1.
    std::unique_ptr<frmLot> exitDialog(std::int16_t recipient = 1, std::int16_t type = 1) {
        auto d = std::make_unique<frmLot>();
        d->StockAffectation = -1;
        d->DocRecipient = recipient;
        d->DocumentTypeID = type;
        d->DocumentID = 5;
        d->DocumentItemID = 1;
        d->ProductID = 10;
        d->Quantity = 4;
        d->Lots->Load(5, recipient, type);
        // Product 10, document 5, depot 7. Naming the document matters: lots already stored on
        // document 5 do not reduce what is offered, so a stored -3 still leaves "A (05-mar-26) #
        // 10" in the list.
        d->AvailableLots->LoadAvailable(10, 5, 7);
        d->init();
        return d;
    }
    // An entry line has no available lots to load, so the lot box starts empty and the lot is
    // typed. An affectation of 0 makes a line that accepts the click but keeps no record.
    std::unique_ptr<frmLot> entryDialog(std::int16_t type = 1, std::int16_t affectation = 1) {
        auto d = std::make_unique<frmLot>();
        d->StockAffectation = affectation;
        d->DocRecipient = 2;
        d->DocumentTypeID = type;
        d->DocumentItemID = 1;
        d->ProductID = 10;
        d->Quantity = 5;
        d->Lots->Load(5, 2, type);
        d->init();
        return d;
    }
    // Fills the boxes and presses the button as a user would, so the dialog's own checks run
    // before anything is stored; click() runs them before it returns. The expiry is set even for
    // exit dialogs, where the picker is hidden, and its default equals lot A's date.
    static void add(frmLot& d, const std::string& lotText, const std::string& quantity,
                    QDate expiry = QDate(2026, 3, 5)) {
        d.cboLots->setText(QString::fromStdString(lotText));
        d.txtQuantity->setText(QString::fromStdString(quantity));
        // An invalid QTime next to a valid date gives midnight, so the records print a bare date
        // such as 2026-03-05.
        d.dtpExpirationDate->setValue(QDateTime(expiry, QTime()));
        d.cmdAdd->click();
    }
    // Copies the drop-down entries in display order, so a comparison checks order and count as
    // well as text.
    static std::vector<std::string> entries(const QComboBox* box) {
        std::vector<std::string> out;
        for (int i = 0; i < box->count(); ++i) out.push_back(box->itemText(i).toStdString());
        return out;
    }
    static std::vector<std::string> entries(const ui::ItemList* list) {
        std::vector<std::string> out;
        for (int i = 0; i < list->ListCount(); ++i) out.push_back(list->List(i).toStdString());
        return out;
    }
    // Prints a record as lot/quantity/coef/expiry, for example "A/-4/-1/2026-03-05", and adds
    // "/deleted by 7" once DeletedOn holds a value. The key shown before the equals sign tells a
    // new record (ID-1) from a stored one (ID plus its row id).
    static std::string records(const clsLots& lots) {
        return listed(lots, [](const clsLot& r) {
            return r.Lot + "/" + number(r.Quantity) + "/" + std::to_string(r.Coef) + "/" + rt::CStr(r.ExpirationDate) +
                   (r.DeletedOn.isEmpty() || r.DeletedOn.isNull() ? "" : "/deleted by " + std::to_string(r.DeletedBy));
        });
    }
    // Returns an empty string when nothing was shown, which lets the case tables use "" to mean
    // that no message is expected.
    std::string lastMessage() const { return messages.count() ? messages.last().text : ""; }

    ui::MessageRecorder messages;
};

TEST_F(LotDialog, ExitLineTakesAndGivesBackAvailableLots) {
    auto d = exitDialog();
    // isVisibleTo asks whether the control would show if the dialog did, so it works here although
    // the dialog is never shown.
    EXPECT_FALSE(d->dtpExpirationDate->isVisibleTo(d.get()));
    EXPECT_EQ(entries(d->cboLots), std::vector<std::string>{"A (05-mar-26) # 10"});
    EXPECT_EQ(d->txtQuantity->text(), "4");  // a line without lots offers its quantity

    // Taking 4 of the 10 leaves 6 on offer, and the record holds -4 because the goods go out. The
    // text is accepted with its " # 10" ending here and without it in the other tests.
    add(*d, "A (05-mar-26) # 10", "4");
    EXPECT_EQ(messages.count(), 0u) << lastMessage();
    EXPECT_EQ(entries(d->lstLots), std::vector<std::string>{"4 x A (05-mar-26)"});
    EXPECT_EQ(records(*d->Lots), "ID-1=A/-4/-1/2026-03-05");
    EXPECT_EQ(entries(d->cboLots), std::vector<std::string>{"A (05-mar-26) # 6"});
    EXPECT_TRUE(d->txtQuantity->text().isEmpty());

    // The delete button acts on the selected list entry, so the entry is selected first.
    d->lstLots->setListIndex(0);
    d->cmdDelete->click();
    EXPECT_EQ(entries(d->lstLots), std::vector<std::string>{});
    EXPECT_EQ(records(*d->Lots), "");  // a new record leaves the list
    EXPECT_EQ(entries(d->cboLots), std::vector<std::string>{"A (05-mar-26) # 10"});
    EXPECT_EQ(count("SELECT COUNT(*) FROM docDocumentLot WHERE DocumentID = 5"), 0);
}

TEST_F(LotDialog, RemovingAStoredLotStampsItAndKeepsIt) {
    // The returned row id is needed later, both for the record's key and to find the row after the
    // save.
    const std::int32_t stored = lot({5, 10, "A", "2026-03-05", 7, -3});
    auto d = exitDialog();
    EXPECT_EQ(entries(d->lstLots), std::vector<std::string>{"3 x A (05-mar-26)"});
    EXPECT_TRUE(d->txtQuantity->text().isEmpty());  // a line with lots leaves the box empty
    EXPECT_EQ(entries(d->cboLots), std::vector<std::string>{"A (05-mar-26) # 10"});  // its own 3 count as free
    d->lstLots->setListIndex(0);
    d->cmdDelete->click();
    // The record stays in the list with its stamp so that a later Save can write it; dropping it
    // would leave the stored row untouched. The 7 is DeletedBy, not the depot.
    EXPECT_EQ(records(*d->Lots), "ID" + std::to_string(stored) + "=A/-3/-1/2026-03-05/deleted by 7");
    EXPECT_EQ(entries(d->cboLots), std::vector<std::string>{"A (05-mar-26) # 13"});
    // The row still has no DeletedOn in the table, which shows that the delete button changed only
    // the record in memory.
    EXPECT_EQ(count("SELECT COUNT(*) FROM docDocumentLot WHERE DocumentID = 5 AND DeletedOn IS NULL"), 1);
    d->cmdOK->click();
    // A stamped lot no longer counts toward the total: the only lot was 3, so the line's quantity
    // becomes 0.
    EXPECT_EQ(d->Quantity, 0);
    d->Lots->Save();  // the caller's save writes the stamp
    EXPECT_EQ(value("SELECT DeletedBy FROM docDocumentLot WHERE DocumentLotID = ?", {rt::Variant(stored)}), "7");
}

TEST_F(LotDialog, ExitRefusalsAndTheTotal) {
    struct Case {
        std::string entry;
        std::string quantity;
        std::string message;  // "" when the lot is added
    };
    // Lot A has 10 in depot 7, so asking for 12 is refused, while the same text with -2 is
    // accepted. The entry has to carry the expiry as the list shows it: "A" alone does not find
    // the lot. An empty lot, an empty or zero quantity and a quantity that is not a number each
    // give their own message.
    const Case cases[] = {
        {"A (05-mar-26)", "12", "Solo hay 10 productos disponible del lote 'A (05-mar-26)' en este almacén"},
        {"B (05-mar-26)", "1", "El número de lote 'B (05-mar-26)' no está disponible en este almacén"},
        {"A", "1", "El número de lote 'A' no está disponible en este almacén"},  // cannot be split
        {"", "1", "Debe de especificar un número de lote"},
        {"A (05-mar-26)", "", "Debe de especificar la cantidad de productos"},
        {"A (05-mar-26)", "0", "Debe de especificar la cantidad de productos"},
        {"A (05-mar-26)", "4x", "La cantidad '4x' no es un número"},
        {"A (05-mar-26)", "-2", ""},  // a negative quantity skips the check
    };
    for (const Case& c : cases) {
        auto d = exitDialog();
        // The recorder is shared by all the cases. Without clearing it, the accepted -2 would
        // still see the refusal of "4x" as the last message.
        messages.clear();
        add(*d, c.entry, c.quantity);
        EXPECT_EQ(lastMessage(), c.message) << c.entry << " " << c.quantity;
        EXPECT_EQ(d->Lots->Count(), c.message.empty() ? 1 : 0) << c.entry << " " << c.quantity;
        // rfind with position 0 is a starts-with test. It leaves the first three cases, the
        // refusals about stock and unknown lots, whose title is checked.
        if (!c.message.empty() && c.message.rfind("Debe", 0) != 0 && c.message.rfind("La cantidad", 0) != 0) {
            EXPECT_EQ(messages.last().title, "Documento");
        }
    }
    auto d = exitDialog();
    add(*d, "A (05-mar-26)", "4");
    // The same lot may be taken twice on an exit line as long as stock remains: 10 - 4 - 3 = 3.
    add(*d, "A (05-mar-26)", "3");
    EXPECT_EQ(entries(d->cboLots), std::vector<std::string>{"A (05-mar-26) # 3"});
    // Canceled is true until OK is pressed, so a caller that sees the dialog closed any other way
    // treats it as cancelled.
    EXPECT_TRUE(d->Canceled);
    d->cmdOK->click();
    EXPECT_FALSE(d->Canceled);
    // The records hold -4 and -3, yet the total handed back is 7, which agrees with adding up
    // Quantity times Coef.
    EXPECT_EQ(d->Quantity, 7);
}

TEST_F(LotDialog, CustomerType4StoresPositive) {
    // The dialog still has StockAffectation -1; the type alone turns the stored sign positive.
    auto d = exitDialog(1, 4);
    add(*d, "A (05-mar-26)", "4");
    EXPECT_EQ(records(*d->Lots), "ID-1=A/4/1/2026-03-05");
    d->cmdOK->click();
    EXPECT_EQ(d->Quantity, 4);
    d->Lots->Save();  // the expiry is stored as the chosen lot's date
    // The saved row is found under DocumentID 0: neither the dialog nor this test puts the
    // document's 5 on the new record before Save.
    EXPECT_EQ(rows("SELECT Lot, Quantity, ExpirationDate FROM docDocumentLot WHERE DocumentID = 0"), "A/4/2026-03-05");
}

TEST_F(LotDialog, EntryLineChecksDuplicatesBeforeAnySave) {
    auto d = entryDialog();
    EXPECT_TRUE(d->dtpExpirationDate->isVisibleTo(d.get()));
    EXPECT_EQ(d->cboLots->count(), 0);
    add(*d, "B", "5");
    EXPECT_EQ(records(*d->Lots), "ID-1=B/5/1/2026-03-05");
    EXPECT_EQ(entries(d->lstLots), std::vector<std::string>{"5 x B (05-mar-26)"});
    // A duplicate is the same lot, ignoring case, with the same expiry. It is found among records
    // that exist only in memory, and the refusal also empties the quantity box.
    add(*d, "b", "2");
    EXPECT_EQ(lastMessage(), "El número de lote 'b' ya fue capturado");
    EXPECT_EQ(messages.last().title, "Documento");
    EXPECT_EQ(d->Lots->Count(), 1);
    EXPECT_TRUE(d->txtQuantity->text().isEmpty());
    add(*d, "b", "2", QDate(2026, 4, 1));  // another expiry
    EXPECT_EQ(d->Lots->Count(), 2);
    add(*d, "B", "-1");  // a negative quantity skips the check
    EXPECT_EQ(d->Lots->Count(), 3);
    d->cmdOK->click();
    // 5 + 2 - 1 = 6: the negative entry keeps its sign, and the total replaces the 5 the line came
    // with.
    EXPECT_EQ(d->Quantity, 6);
    EXPECT_EQ(count("SELECT COUNT(*) FROM docDocumentLot WHERE DocumentID = 5"), 0);
}

TEST_F(LotDialog, EntryKindsThatSkipOrStoreNothing) {
    struct Case {
        std::int16_t type;
        std::int16_t affectation;
        int records;  // after adding B twice
    };
    // The columns are type, affectation and expected records. Types 19 and 4 accept the same lot
    // twice, type 1 refuses the second one, and affectation 0 keeps no record at all. The boxes
    // are emptied in all four cases, whether the entry was kept, refused or ignored.
    const Case cases[] = {{19, 1, 2}, {4, 1, 2}, {1, 1, 1}, {1, 0, 0}};
    for (const Case& c : cases) {
        auto d = entryDialog(c.type, c.affectation);
        add(*d, "B", "5");
        add(*d, "B", "5");
        EXPECT_EQ(d->Lots->Count(), c.records) << c.type << "/" << c.affectation;
        EXPECT_TRUE(d->txtQuantity->text().isEmpty());
        EXPECT_TRUE(d->cboLots->Text().isEmpty());
    }
}

// Two stored rows of the same lot stay two list entries. With editing off, OK still hands back a
// total, 3 + 2 = 5, and counts as accepted.
TEST_F(LotDialog, ReadOnlyListsAndTotals) {
    lot({5, 10, "A", "2026-03-05", 7, -3});
    lot({5, 10, "A", "2026-03-05", 7, -2});
    auto d = std::make_unique<frmLot>();
    d->StockAffectation = -1;
    d->DocRecipient = 1;
    d->DocumentItemID = 1;
    d->ProductID = 10;
    d->AllowEdit = false;
    d->Lots->Load(5, 1, 1);
    d->init();
    EXPECT_FALSE(d->cmdAdd->isEnabled());
    EXPECT_FALSE(d->cmdDelete->isEnabled());
    EXPECT_EQ(entries(d->lstLots).size(), 2u);
    d->cmdOK->click();
    EXPECT_EQ(d->Quantity, 5);
    EXPECT_FALSE(d->Canceled);
}

// Shown on screen: an exit line chooses among the available lots and has no expiry to type; an
// entry line types its lot with the expiry. Every control lies inside the fixed-size dialog.
TEST_F(LotDialog, RendersBothModes) {
    auto out = exitDialog();
    auto in = entryDialog();
    // geometry() is relative to the parent widget, so comparing it with the dialog's own rect
    // holds for controls placed directly on the dialog.
    const auto insideTheDialog = [](frmLot& d) {
        for (QWidget* w :
             {static_cast<QWidget*>(d.txtQuantity), static_cast<QWidget*>(d.cboLots),
              static_cast<QWidget*>(d.dtpExpirationDate), static_cast<QWidget*>(d.cmdAdd),
              static_cast<QWidget*>(d.lstLots), static_cast<QWidget*>(d.cmdDelete), static_cast<QWidget*>(d.cmdOK)})
            EXPECT_TRUE(d.rect().contains(w->geometry())) << w->objectName().toStdString();
    };
    out->show();
    // isVisible, unlike isVisibleTo, is true only once the dialog itself is shown, so the show
    // comes first and its events are processed.
    QApplication::processEvents();
    EXPECT_EQ(out->windowTitle(), "Lotes y caducidad");
    EXPECT_FALSE(out->lblExpirationDate->isVisible());
    EXPECT_FALSE(out->dtpExpirationDate->isVisible());
    EXPECT_TRUE(out->cboLots->isVisible());
    EXPECT_EQ(entries(out->cboLots), std::vector<std::string>{"A (05-mar-26) # 10"});
    EXPECT_EQ(out->txtQuantity->text(), "4");
    EXPECT_TRUE(out->cmdAdd->isEnabled());
    EXPECT_EQ(out->lstLots->ListCount(), 0);
    insideTheDialog(*out);
    // writeScreenshot hides the dialog when it is done, so the entry dialog is then shown alone.
    writeScreenshot(out.get(), "frmLot_exit.png");

    in->show();
    QApplication::processEvents();
    EXPECT_TRUE(in->lblExpirationDate->isVisible());
    EXPECT_TRUE(in->dtpExpirationDate->isVisible());
    // The picker starts at today. An empty picker falls back to an invalid date, which cannot
    // equal today, so the check fails instead of reading a missing value.
    EXPECT_EQ(in->dtpExpirationDate->value().value_or(QDateTime()).date(), QDate::currentDate());
    EXPECT_EQ(in->cboLots->count(), 0);
    EXPECT_EQ(in->txtQuantity->text(), "5");
    EXPECT_TRUE(in->cmdAdd->isEnabled());
    insideTheDialog(*in);
    writeScreenshot(in.get(), "frmLot_entry.png");
}

}  // namespace
