// The serial-number dialog under the offscreen platform, over lists loaded from a small
// database: single serials and ranges by direction, the stock tests, restore after removal,
// edits of several rows, the filter, the counts at "Aceptar", the range limit, and that nothing
// reaches the database before the caller saves.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidgetItem>
#include <filesystem>
#include <string>
#include <vector>

#include "../LogisticsFixture.h"
#include "DialogScreenshot.h"
#include "logistics/ui/frmSerialNumber.h"
#include "model/EngineAccess.h"
#include "platform/engine/Engine.h"
#include "platform/ui/ItemDataCombo.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/ReportListView.h"

using logistics::clsSerialNumber;
using logistics::clsSerialNumbers;
using logistics::frmSerialNumber;

namespace {

// Works the dialog through its own widgets and compares rows, records and recorded messages as
// plain text. dialog() sets the fields a caller would set, loads the lists and calls init();
// type(), select() and clicks then stand for the user, and shown(), records() and messageTexts()
// each turn a result into one string. The sign of the affectation decides the mode: a negative one
// picks serials from the stock list, a positive one types new ones. Messages go to a recorder, so
// the answer to a question has to be queued before the click that asks it.
class SerialDialog : public LogisticsDb {
protected:
    // Product 10 has S-1, S-2 and s-3 in stock in depot 7 (from document 1); document 5 is the
    // one being edited, line 1.
    void SetUp() override {
        LogisticsDb::SetUp();
        exec(
            "INSERT INTO engRefCombo (cboGroupName, ItemData, ItemValue, cboOrder) VALUES "
            "('SeriesStatus', 1, 'Nuevo', 1), ('SeriesStatus', 2, 'Usado', 2)");
        for (const char* s : {"S-1", "S-2", "s-3", "A105"}) serial(1, 10, s, 7, 1);
        exec("UPDATE docDocumentSerialNumber SET DocumentItemID = 100 WHERE DocumentID = 1");
        ui::setMessageService(&messages);
    }
    void TearDown() override {
        // The service was given a pointer to a member of this fixture, so it is taken out before
        // the member is destroyed.
        ui::setMessageService(nullptr);
        LogisticsDb::TearDown();
    }
    // The lists are loaded before init(), which shows what they hold. Load(5) reads the records of
    // the whole document, other lines included; which of them are listed is left to the dialog.
    std::unique_ptr<frmSerialNumber> dialog(std::int16_t affectation, bool allowEdit = true) {
        auto d = std::make_unique<frmSerialNumber>();
        d->StockAffectation = affectation;
        d->DocumentID = 5;
        d->DocumentItemID = 1;
        d->ProductID = 10;
        d->AllowEdit = allowEdit;
        d->SerialNumbers->Load(5);
        if (affectation < 0) d->AvailableSerialNumbers->LoadAvailable(10, 5, 7);
        d->init();
        return d;
    }
    // isVisibleTo() answers for a dialog that has not been shown, where isVisible() would be false
    // for both fields. An empty second serial means a single one; a filled one makes a range, even
    // when equal to the first.
    static void type(frmSerialNumber& d, const std::string& from, const std::string& to = "") {
        if (d.txtSerialFrom->isVisibleTo(&d)) {
            d.txtSerialFrom->setText(QString::fromStdString(from));
            d.txtSerialTo->setText(QString::fromStdString(to));
        } else {
            // As typed: no entry is chosen by a text that differs in case.
            d.cboSerialFrom->setCurrentIndex(-1);
            d.cboSerialFrom->setEditText(QString::fromStdString(from));
            d.cboSerialTo->setCurrentIndex(-1);
            d.cboSerialTo->setEditText(QString::fromStdString(to));
        }
        d.cmdAdd->click();
    }
    static std::string shown(const frmSerialNumber& d) {
        std::string out;
        for (int i = 1; i <= d.lvSeries->count(); ++i)
            out += (i > 1 ? " " : "") + d.lvSeries->item(i)->text(0).toStdString();
        return out;
    }
    // listed() puts the key in front, so a removed record reads like ID12=N-1/1/deleted: key,
    // serial, quantity, mark.
    static std::string records(const clsSerialNumbers& list) {
        return listed(list, [](const clsSerialNumber& r) {
            return r.SerialNumber + "/" + std::to_string(r.Quantity) +
                   (r.DeletedOn.isEmpty() || r.DeletedOn.isNull() ? "" : "/deleted");
        });
    }
    static void select(frmSerialNumber& d, const std::vector<int>& rows) {
        d.lvSeries->clearSelection();
        for (int i : rows) d.lvSeries->item(i)->setSelected(true);
        // NoUpdate moves the current row without touching the selection just made, which a plain
        // call could replace. The vector must not be empty, since back() is read.
        d.lvSeries->setCurrentItem(d.lvSeries->item(rows.back()), 0, QItemSelectionModel::NoUpdate);
    }
    std::string messageTexts() const {
        std::string out;
        for (const auto& e : messages.entries()) out += (out.empty() ? "" : " | ") + e.text;
        return out;
    }

    ui::MessageRecorder messages;
};

TEST_F(SerialDialog, SinglesAndRangesByDirection) {
    struct Case {
        std::int16_t affectation;
        std::string from;
        std::string to;
        std::string shown;
        std::string messages;
    };
    // A range counts up the closing number and keeps the width of the first: A098 to A102 gives
    // A099, while A98 to A102 goes from A99 to A100. One refused serial refuses the whole range,
    // so A105 in stock keeps A100 to A104 out too. Direction 1 refuses what is in stock, -1 what
    // is not, and 0 takes S-1 and S-2 although they are in stock. The long number has 27 zeros and
    // two digits, 29 in all, one over the limit.
    const Case cases[] = {
        {1, "   ", "", "", ""},
        {1, "A098", "A102", "A098 A099 A100 A101 A102", ""},
        {1, "A98", "A102", "A98 A99 A100 A101 A102", ""},
        {1, "A102", "A098", "", "Rango de números de serie incorrecto"},
        {1, "A001", "B005", "", "El prefijo del rango de números de serie tiene que ser igual"},
        {1, "A7", "A7", "A7", ""},
        {1, "A100", "A109", "", "La serie 'A105' ya existe en el almacén"},  // the sixth is in stock
        {1, "O'Neil-01", "", "O'Neil-01", ""},
        {1, "S-1", "", "", "La serie 'S-1' ya existe en el almacén"},
        {0, "S-1", "S-2", "S-1 S-2", ""},
        {-1, "S-2", "", "S-2", ""},
        {-1, "S-1", "S-2", "S-1 S-2", ""},
        {-1, "S-3", "", "", "El número de serie 'S-3' no está disponible en este almacén"},  // case differs
        {-1, "X-1", "", "", "El número de serie 'X-1' no está disponible en este almacén"},
        {1, "A" + std::string(27, '0') + "98", "A" + std::string(27, '0') + "99", "",
         "Los números de serie del rango deben terminar en un número de hasta 28 dígitos"},
        {1, "A9999999999999999999999999998", "A9999999999999999999999999999",
         "A9999999999999999999999999998 A9999999999999999999999999999", ""},
    };
    for (const Case& c : cases) {
        messages.clear();
        auto d = dialog(c.affectation);
        type(*d, c.from, c.to);
        const std::string label = std::to_string(c.affectation) + " " + c.from + ".." + c.to;
        EXPECT_EQ(shown(*d), c.shown) << label;
        EXPECT_EQ(messageTexts(), c.messages) << label;
        // n serials are joined by n - 1 spaces: the five from A098 to A102 hold four, hence the +
        // 1; an empty text is no serial.
        EXPECT_EQ(
            d->lblUnits->text().toStdString(),
            "Unidades: " + std::to_string(c.shown.empty() ? 0 : std::count(c.shown.begin(), c.shown.end(), ' ') + 1))
            << label;
        // A refused range keeps what was typed; everything else empties the serial fields.
        const bool kept = !c.to.empty() && c.shown.empty();
        // A refused single serial has an empty c.to, so its field is expected empty. The combo is
        // checked in both modes, also when the typing went into the text box.
        EXPECT_EQ(d->cboSerialFrom->Text().isEmpty(), !kept) << label;
        for (const auto& r : *d->SerialNumbers) EXPECT_EQ(r->Quantity, c.affectation > 0 ? 1 : -1) << label;
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM docDocumentSerialNumber WHERE DocumentID = 5"), 0);
}

// An exit moves serials between the drop-down and the list: a single one added leaves the
// drop-down, and one removed goes back to it, so the count runs 4, 3 and 4 again.
TEST_F(SerialDialog, StockOutListGivesAndTakesBack) {
    auto d = dialog(-1);
    EXPECT_FALSE(d->txtSerialFrom->isVisibleTo(d.get()));
    EXPECT_EQ(d->cboSerialFrom->count(), 4);
    type(*d, "S-2");
    EXPECT_EQ(d->cboSerialFrom->count(), 3);
    EXPECT_EQ(d->cboSerialFrom->findText("S-2"), -1);
    type(*d, "S-2");
    EXPECT_EQ(messageTexts(), "El número de serie 'S-2' no está disponible en este almacén");
    messages.queueAnswer(ui::MsgResult::Yes);
    select(*d, {1});
    d->cmdDelete->click();
    EXPECT_EQ(d->cboSerialFrom->itemText(d->cboSerialFrom->count() - 1), "S-2");
    EXPECT_EQ(d->SerialNumbers->Count(), 0);
    // Picking a serial fills lot, pallet and position from its incoming row.
    serial(1, 10, "O'Neil-02", 7, 1);
    exec("UPDATE docDocumentSerialNumber SET LotNumber = 'L9', PaletID = 4, RackPosition = 'R1' WHERE SerialNumber = ?",
         {rt::Variant("O'Neil-02")});
    d->cboSerialFrom->AddItem("O'Neil-02");
    d->fromPicked(d->cboSerialFrom->count() - 1);
    EXPECT_EQ(d->txtLot->text() + "/" + d->txtPalet->text() + "/" + d->txtRackPosition->text(), "L9/4/R1");
    d->txtLot->clear();
    d->txtPalet->clear();
    d->txtRackPosition->clear();
    // From and to equal is a range: the list keeps the serial.
    type(*d, "S-1", "S-1");
    EXPECT_EQ(shown(*d), "S-1");
    // Four from stock plus O'Neil-02: S-1 is still offered, whereas the single S-2 above brought
    // the count down by one.
    EXPECT_EQ(d->cboSerialFrom->count(), 5);
}

// Removing a stored record marks it and keeps it in the collection; removing a new one takes it
// out. Typing a marked serial again revives the same record, but only when it belongs to the line
// being edited.
TEST_F(SerialDialog, RemovedSerialTypedAgainComesBackOnItsOwnLineOnly) {
    // The keys below rely on the next insert getting the number after this one.
    const std::int32_t stored = serial(5, 10, "N-1", 7, 1);
    // A deleted row of another line with the same serial stays where it is.
    exec(
        "INSERT INTO docDocumentSerialNumber (DocumentID, DocumentItemID, Quantity, ProductID, SerialNumber, "
        "DeletedOn, "
        "DeletedBy) VALUES (5, 2, 1, 11, 'N-2', NULL, 0)");
    auto d = dialog(1);
    EXPECT_EQ(shown(*d), "N-1");
    messages.queueAnswer(ui::MsgResult::Yes);
    select(*d, {1});
    d->cmdDelete->click();
    EXPECT_EQ(records(*d->SerialNumbers),
              "ID" + std::to_string(stored) + "=N-1/1/deleted ID" + std::to_string(stored + 1) + "=N-2/1");
    EXPECT_EQ(d->SerialNumbers->item("ID" + std::to_string(stored))->DeletedBy, 7);
    type(*d, "N-1");
    EXPECT_EQ(shown(*d), "N-1");
    // Fetched by its old key, which shows that the stored record itself came back and no second
    // one was added.
    const auto back = d->SerialNumbers->item("ID" + std::to_string(stored));
    EXPECT_EQ(records(*d->SerialNumbers),
              "ID" + std::to_string(stored) + "=N-1/1 ID" + std::to_string(stored + 1) + "=N-2/1");
    EXPECT_EQ(back->DeletedBy, 0);
    EXPECT_TRUE(back->Dirty);

    // The other line's N-2, removed there, is not taken over by this line: a new record is.
    d->SerialNumbers->item("ID" + std::to_string(stored + 1))->DeletedOn = rt::Variant("2024-05-01 00:00:00");
    d->SerialNumbers->item("ID" + std::to_string(stored + 1))->DeletedBy = 3;
    type(*d, "N-2");
    EXPECT_EQ(d->SerialNumbers->item("ID" + std::to_string(stored + 1))->DocumentItemID, 2);
    EXPECT_EQ(d->SerialNumbers->item("ID" + std::to_string(stored + 1))->DeletedBy, 3);
    EXPECT_EQ(shown(*d), "N-1 N-2");
    EXPECT_EQ(d->SerialNumbers->Count(), 3);

    // A new serial removed and typed again is a new record.
    messages.queueAnswer(ui::MsgResult::Yes);
    // Row 2 is the N-2 just added; without a stored row behind it, it leaves the collection and
    // the count falls from 3 to 2.
    select(*d, {2});
    d->cmdDelete->click();
    EXPECT_EQ(d->SerialNumbers->Count(), 2);
    type(*d, "N-2");
    EXPECT_EQ(d->SerialNumbers->Count(), 3);
    EXPECT_EQ(value("SELECT COUNT(*) FROM docDocumentSerialNumber WHERE DeletedOn IS NOT NULL"), "0");
}

// cmdEdit loads the selected rows into the fields and turns cmdAdd into the button that saves
// them. With several rows a field left empty keeps each record's value, and a filled one
// overwrites it in all.
TEST_F(SerialDialog, EditingThreeRowsChangesOnlyTheFilledFields) {
    auto d = dialog(1);
    d->cboStatus->setListIndex(0);
    d->txtPalet->setText("4");
    d->txtLot->setText("L1");
    d->txtComments->setText("c");
    type(*d, "E1", "E3");
    select(*d, {1, 2, 3});
    d->cmdEdit->click();
    EXPECT_FALSE(d->txtSerialFrom->isEnabled());
    EXPECT_EQ(d->txtPalet->text(), "4");
    EXPECT_EQ(d->cmdAdd->text(), "Guardar");
    // Empty pallet and comments mean no change: 4 and c survive below, while L1 becomes L2.
    d->txtPalet->clear();
    d->txtComments->clear();
    d->txtLot->setText("L2");
    d->cmdAdd->click();
    EXPECT_EQ(d->cmdAdd->text(), QString::fromUtf8("&Añadir"));
    for (const auto& r : *d->SerialNumbers) {
        EXPECT_EQ(r->LotNumber, "L2");
        EXPECT_EQ(r->PaletID, 4);
        EXPECT_EQ(r->Comments, "c");
        EXPECT_EQ(r->StatusID, 1);
    }
    EXPECT_EQ(d->lvSeries->item(2)->text(3), "L2");
    // One row: its serial may change, but not to another row's.
    select(*d, {1});
    d->cmdEdit->click();
    EXPECT_EQ(d->txtSerialFrom->text(), "E1");
    d->txtSerialFrom->setText("E2");
    d->cmdAdd->click();
    EXPECT_EQ(messageTexts(), "Esta serie ya existe en la lista");
    // The refusal leaves the edit open, so the next click tries the same row again.
    EXPECT_EQ(d->cmdAdd->text(), "Guardar");
    d->txtSerialFrom->setText("E9");
    d->cmdAdd->click();
    EXPECT_EQ(shown(*d), "E9 E2 E3");
    // A pallet that is not a whole number is refused.
    messages.clear();
    d->txtPalet->setText("4.5");
    type(*d, "E4");
    EXPECT_EQ(messageTexts(), "El número de palet '4.5' no es un número entero");
    EXPECT_EQ(d->SerialNumbers->Count(), 3);
}

TEST_F(SerialDialog, EditedRowShowsTheSavedLongTexts) {
    // Texts past the short-string size, so a row refilled from a value already destroyed shows
    // something else.
    auto d = dialog(1);
    type(*d, "E1");
    select(*d, {1});
    d->cmdEdit->click();
    d->txtSerialFrom->setText("SERIE-LARGA-2026-000000001");
    d->txtPalet->setText("12");
    d->txtLot->setText("LOTE-2026-DICIEMBRE-0001");
    d->txtRackPosition->setText("PASILLO-07-NIVEL-3-POSICION-B");
    d->txtComments->setText(QString::fromUtf8("Revisado por almacén, caja abierta y vuelta a sellar"));
    d->cmdAdd->click();
    const clsSerialNumber& r = *d->SerialNumbers->item(d->lvSeries->key(d->lvSeries->item(1)).toStdString());
    EXPECT_EQ(r.LotNumber, "LOTE-2026-DICIEMBRE-0001");
    const QTreeWidgetItem* row = d->lvSeries->item(1);
    EXPECT_EQ(row->text(0), "SERIE-LARGA-2026-000000001");
    EXPECT_EQ(row->text(2), "12");
    EXPECT_EQ(row->text(3), "LOTE-2026-DICIEMBRE-0001");
    EXPECT_EQ(row->text(4), "PASILLO-07-NIVEL-3-POSICION-B");
    EXPECT_EQ(row->text(5), QString::fromUtf8("Revisado por almacén, caja abierta y vuelta a sellar"));
}

TEST_F(SerialDialog, FilterCountsAndClosing) {
    auto empty = dialog(-1);
    empty->cmdOK->click();
    EXPECT_EQ(empty->Quantity, 0);
    EXPECT_FALSE(empty->Canceled);

    serial(5, 10, "xAB1", 7, 1);
    serial(5, 10, "ab2", 7, -1);
    serial(5, 10, "CD3", 7, 1);
    // Of the 3 only the sign matters: rows with a positive quantity are listed and ab2, at -1, is
    // left out.
    auto d = dialog(3);
    EXPECT_EQ(shown(*d), "xAB1 CD3");
    // The filter finds its text anywhere and in either case: ab matches xAB1 and ab2, not CD3.
    d->txtFilter->setText("ab");
    d->cmdFilter->click();
    EXPECT_EQ(shown(*d), "xAB1 ab2");  // the filter shows either sign
    EXPECT_EQ(d->lblUnits->text(), "Unidades: 2");
    d->cmdOK->click();
    EXPECT_FALSE(d->Canceled);
    // lblUnits counts the 2 filtered rows, Quantity all 3, so a filter left on does not lower the
    // result.
    EXPECT_EQ(d->Quantity, 3);  // every live record of the line

    auto closed = dialog(1);
    closed->show();
    type(*closed, "Z1");
    // Closing the window marks the dialog canceled but does not undo the additions.
    closed->close();
    EXPECT_TRUE(closed->Canceled);
    // Three loaded from document 5 plus Z1. It is an ASSERT because the next check dereferences
    // the record.
    ASSERT_EQ(closed->SerialNumbers->Count(), 4);  // what was added stays with the caller
    // A record not stored yet has a negative number in its key, here -4, which keeps it apart from
    // the stored ones.
    EXPECT_EQ(closed->SerialNumbers->item("ID-4")->SerialNumber, "Z1");
}

TEST_F(SerialDialog, EnterInTheFromFieldAdds) {
    auto d = dialog(1);
    d->txtSerialFrom->setText("K9");
    QTest::keyClick(d->txtSerialFrom, Qt::Key_Return);
    EXPECT_EQ(shown(*d), "K9");
    auto out = dialog(-1);
    out->cboSerialFrom->setEditText("S-1");
    QTest::keyClick(out->cboSerialFrom->lineEdit(), Qt::Key_Return);  // where the typing goes
    EXPECT_EQ(shown(*out), "S-1");
}

TEST_F(SerialDialog, LockedDocumentKeepsItsSerials) {
    auto d = dialog(1, false);
    for (QPushButton* b : {d->cmdAdd, d->cmdEdit, d->cmdDelete, d->cmdImport}) EXPECT_FALSE(b->isEnabled());
    EXPECT_TRUE(d->cmdFilter->isEnabled());
    EXPECT_TRUE(d->cmdOK->isEnabled());
}

// The limit asks, it does not refuse: R01 to R12 has 12 serials against a limit of 10, and Yes
// adds all 12 while No adds none.
TEST_F(SerialDialog, LargeRangeAsksFirst) {
    struct Case {
        ui::MsgResult answer;
        int added;
    };
    for (const Case c : {Case{ui::MsgResult::No, 0}, Case{ui::MsgResult::Yes, 12}}) {
        messages.clear();
        model::currentEngine().SaveDefaultValue("SerialNumberRangeLimit", rt::Variant(10));
        auto d = dialog(1);
        messages.queueAnswer(c.answer);
        type(*d, "R01", "R12");
        EXPECT_EQ(d->SerialNumbers->Count(), c.added);
        ASSERT_EQ(messages.count(), 1u);
        EXPECT_EQ(messages.last().text, "El rango tiene 12 números de serie. ¿Desea capturarlos todos?");
    }
}

// Shown on screen: an exit line picks its serials from lists of the ones in stock; an entry line
// types them in boxes laid where those lists would be. Every control lies inside the dialog.
TEST_F(SerialDialog, RendersBothModes) {
    auto out = dialog(-1);
    auto in = dialog(1);
    const auto offered = [](const ui::ItemDataCombo* box) {
        std::string out;
        for (int i = 0; i < box->count(); ++i) out += (i ? " " : "") + box->itemText(i).toStdString();
        return out;
    };
    // (The footer band runs past both edges on purpose.)
    const auto insideTheDialog = [](frmSerialNumber& d) {
        // A widget's geometry is relative to its parent, so only direct children can be held
        // against the dialog's own rectangle. Hidden and unnamed children are passed over.
        for (QWidget* w : d.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (w->isVisible() && !w->objectName().isEmpty() && w->objectName() != "shpFooter") {
                EXPECT_TRUE(d.rect().contains(w->geometry())) << w->objectName().toStdString();
            }
    };
    out->show();
    // Lets the pending show and layout events run before positions are read and the picture is
    // taken.
    QApplication::processEvents();
    EXPECT_TRUE(out->cboSerialFrom->isVisible());
    EXPECT_TRUE(out->cboSerialTo->isVisible());
    EXPECT_FALSE(out->txtSerialFrom->isVisible());
    EXPECT_FALSE(out->txtSerialTo->isVisible());
    EXPECT_EQ(offered(out->cboSerialFrom), "A105 S-1 S-2 s-3");
    EXPECT_EQ(offered(out->cboSerialTo), "A105 S-1 S-2 s-3");
    EXPECT_EQ(offered(out->cboStatus), "Nuevo Usado");
    EXPECT_EQ(out->lblUnits->text(), "Unidades: 0");
    EXPECT_TRUE(out->cmdAdd->isEnabled());
    EXPECT_TRUE(out->cmdImport->isEnabled());
    insideTheDialog(*out);
    writeScreenshot(out.get(), "frmSerialNumber_exit.png");

    in->show();
    QApplication::processEvents();
    EXPECT_FALSE(in->cboSerialFrom->isVisible());
    EXPECT_FALSE(in->cboSerialTo->isVisible());
    EXPECT_TRUE(in->txtSerialFrom->isVisible());
    EXPECT_TRUE(in->txtSerialTo->isVisible());
    EXPECT_EQ(in->txtSerialFrom->geometry(), in->cboSerialFrom->geometry());
    EXPECT_EQ(in->txtSerialTo->geometry(), in->cboSerialTo->geometry());
    type(*in, "A001", "A003");
    EXPECT_EQ(shown(*in), "A001 A002 A003");
    EXPECT_EQ(in->lblUnits->text(), "Unidades: 3");
    insideTheDialog(*in);
    writeScreenshot(in.get(), "frmSerialNumber_entry.png");
}

}  // namespace
