// The delivery facts and rack tools as the host's list runs them: the selection in AllIDs, the
// tool run by its name, its real dialog shown under the offscreen platform and filled as a user
// would, then what the database holds.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>

#include "../LogisticsFixture.h"
#include "host/ModuleState.h"
#include "host/ToolRegistry.h"
#include "logistics/ui/InstallDeliveryFacts.h"
#include "logistics/ui/frmChangeDeliveryDate.h"
#include "logistics/ui/frmDeliveryStatus.h"
#include "logistics/ui/frmMassiveDelivery.h"
#include "logistics/ui/frmRack.h"
#include "platform/ui/ItemDataCombo.h"
#include "platform/ui/NullableDateTimeEdit.h"
#include "platform/ui/UnboundGrid.h"
#include "runtime/Format.h"

namespace {

using logistics::frmChangeDeliveryDate;
using logistics::frmDeliveryStatus;
using logistics::frmMassiveDelivery;
using logistics::frmRack;

// Each test arms an action with whenShown and then calls run. The tool opens its dialog modally
// inside run, so the action can only be driven by a timer firing in the dialog's own event loop.
// Once run returns the dialog is closed and the database can be checked.
class DeliveryFactsTools : public LogisticsDb {
protected:
    // The two documents differ on purpose: 15 already has an extra row with plates and a document
    // number, 12 has none. A selection of both therefore goes through the insert and the update of
    // docDocumentExtra in one run.
    void SetUp() override {
        LogisticsDb::SetUp();
        logistics::installDeliveryFacts();
        // The module state is global and outlives a test, so the flag starts from 0 here. The
        // tests then read 0 as "no refresh asked for" and -1 as "refresh asked for".
        document::moduleState().MustRefreshList = 0;
        shown = 0;
        for (int id : {12, 15})
            exec("INSERT INTO docDocument (DocumentID, DateDocument) VALUES (?, '2024-01-10')", {L(id)});
        exec(
            "INSERT INTO docDocumentExtra (DocumentID, TransportPlates, TransportDocumentNumber) VALUES (15, 'OLD-1', "
            "'CP-9')");
    }
    // The selection and the refresh flag are cleared because the next test in the process sees the
    // same module state.
    void TearDown() override {
        document::moduleState().AllIDs.clear();
        document::moduleState().MustRefreshList = 0;
        LogisticsDb::TearDown();
    }
    // The selection goes in as raw text, just as the test writes it, since parsing it is part of
    // what is tested. runTool must return true even when the tool refuses the selection, because
    // the refusal tests come through here too.
    void run(const char* tool, const std::string& ids) {
        document::moduleState().AllIDs = ids;
        EXPECT_TRUE(document::commands::runTool(tool));
        pending = nullptr;  // a dialog that never showed is not waited for
    }
    // Runs `act` on the next modal dialog of that class once it shows; cancels what it leaves
    // open. A dialog's load may run events, so the watch goes on until the dialog is up.
    template <class Dialog>
    void whenShown(std::function<void(Dialog&)> act) {
        // Returns false to be asked again at the next tick and true once the dialog was handled.
        // The action is copied into the closure, as the caller's temporary is gone by the time the
        // dialog shows.
        pending = [this, act] {
            auto* d = qobject_cast<Dialog*>(QApplication::activeModalWidget());
            if (!d || !d->isVisible()) return false;
            // Counted before the action runs, so a test expecting 0 also notices a dialog that
            // opened and was cancelled at once.
            ++shown;
            act(*d);
            // A dialog left open would keep its modal loop running, and run would never return.
            if (d->isVisible()) d->reject();
            return true;
        };
        // One timer serves the whole test. Later calls only replace the pending action and start
        // it again.
        if (!watch) {
            watch = std::make_unique<QTimer>();
            watch->setInterval(5);
            QObject::connect(watch.get(), &QTimer::timeout, [this] {
                // The closure is dropped after it has returned. Clearing it from inside would
                // destroy the function while it is still running. With nothing pending a tick does
                // nothing.
                if (pending && pending()) pending = nullptr;
            });
        }
        watch->start();
    }
    // The two editors get deliberately unrelated halves: the date at midnight, and the time on
    // today's date. With 2024-03-07 and 14:05 the form has to store 2024-03-07 14:05:00, so
    // today's date must not leak in. A null time editor is skipped.
    static void setDate(ui::NullableDateTimeEdit* date, ui::NullableDateTimeEdit* time, QDate d, QTime t) {
        date->setValue(QDateTime(d, QTime(0, 0)));
        if (time) time->setValue(QDateTime(QDate::currentDate(), t));
    }
    // Reads one value as text with a fixed layout, and a database null as "Null". In this format
    // NN stands for minutes, as MM is the month.
    std::string stamp(const std::string& sql) {
        const rt::Variant v = scalar(sql);
        return v.isNull() ? "Null" : rt::Format(v, "YYYY-MM-DD HH:NN:SS");
    }

    // Dialogs handled since SetUp. It is not reset between runs of one test, so two runs that each
    // show their dialog give 2.
    int shown = 0;
    // Holds at most one action; arming a second one before the first has run replaces it.
    std::function<bool()> pending;
    std::unique_ptr<QTimer> watch;
};

// The first pass inserts the extra row of document 12 and the second finds it there, so the same
// run is checked against a missing and an existing row. The blanks in the selection must not
// matter.
TEST_F(DeliveryFactsTools, DeliveryStatusWritesEveryDocumentOfTheSelection) {
    for (int pass = 0; pass < 2; ++pass) {
        whenShown<frmDeliveryStatus>([](frmDeliveryStatus& d) {
            EXPECT_EQ(d.windowTitle().toStdString(), "Entrega");
            setDate(d.dtpFechaEntrega, d.dtpHoraEntrega, QDate(2024, 3, 7), QTime(14, 5));
            // The option's index is one below the stored status: index 1 is expected as
            // StatusDeliveryID 2.
            d.optStatusDelivery[1]->setChecked(true);
            QTest::mouseClick(d.cmdOK, Qt::LeftButton);
        });
        run("DeliveryStatus", " 12, 15");
    }
    EXPECT_EQ(shown, 2);
    // Document 12 had no extra row: it gets one holding the date-time.
    EXPECT_EQ(stamp("SELECT TransportFechaHoraEntrega FROM docDocumentExtra WHERE DocumentID=12"),
              "2024-03-07 14:05:00");
    EXPECT_EQ(stamp("SELECT TransportFechaHoraEntrega FROM docDocumentExtra WHERE DocumentID=15"),
              "2024-03-07 14:05:00");
    EXPECT_EQ(rows("SELECT TransportPlates FROM docDocumentExtra WHERE DocumentID=15"), "OLD-1");
    EXPECT_EQ(rows("SELECT DocumentID, StatusDeliveryID FROM docDocument ORDER BY DocumentID"), "12/2 15/2");
    // A history row per document and run.
    EXPECT_EQ(rows("SELECT DocumentID, StatusDeliveryID, CreatedBy, Comments FROM docDocumentDeliveryHistory "
                   "ORDER BY DocumentDeliveryHistoryID"),
              "12/2/7/Null 15/2/7/Null 12/2/7/Null 15/2/7/Null");
    EXPECT_EQ(document::moduleState().MustRefreshList, -1);
}

// Document 12 is written before 15, and only 15 makes the trigger fire. The checks on 12 therefore
// prove that work already done in the run is undone, not just that the failing document was
// skipped.
TEST_F(DeliveryFactsTools, AFailureRollsTheWholeRunBack) {
    // The history row of document 15 cannot be written.
    exec(
        "CREATE TRIGGER refuseHistory BEFORE INSERT ON docDocumentDeliveryHistory WHEN NEW.DocumentID = 15 "
        "BEGIN SELECT RAISE(ABORT, 'historial bloqueado'); END");
    whenShown<frmDeliveryStatus>([](frmDeliveryStatus& d) {
        d.optStatusDelivery[0]->setChecked(true);
        QTest::mouseClick(d.cmdOK, Qt::LeftButton);
    });
    run("DeliveryStatus", "12,15");
    // The database's own text has to reach the user, in a message titled with the tool's name.
    EXPECT_NE(messages.last().text.find("historial bloqueado"), std::string::npos) << messages.last().text;
    EXPECT_EQ(messages.last().title, "DeliveryStatus");
    EXPECT_EQ(rows("SELECT StatusDeliveryID FROM docDocument ORDER BY DocumentID"), "0 0");
    EXPECT_EQ(count("SELECT Count(*) FROM docDocumentDeliveryHistory"), 0);
    EXPECT_EQ(count("SELECT Count(*) FROM docDocumentExtra WHERE DocumentID=12"), 0);
    EXPECT_EQ(document::moduleState().MustRefreshList, 0);
}

// The checks inside the action run while the dialog is still modal. OK without a chosen outcome
// must leave it open with a message, and only then is it cancelled.
TEST_F(DeliveryFactsTools, DeliveryStatusAsksForAnOutcomeAndCancelWritesNothing) {
    whenShown<frmDeliveryStatus>([this](frmDeliveryStatus& d) {
        QTest::mouseClick(d.cmdOK, Qt::LeftButton);
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(messages.last().text, "Tiene que seleccionar un estatus de entrega");
        EXPECT_EQ(messages.last().title, "Validación");
        QTest::mouseClick(d.cmdCancel, Qt::LeftButton);
    });
    run("DeliveryStatus", "12");
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(count("SELECT Count(*) FROM docDocumentDeliveryHistory"), 0);
    EXPECT_EQ(count("SELECT Count(*) FROM docDocumentExtra WHERE DocumentID=12"), 0);
    EXPECT_EQ(rows("SELECT StatusDeliveryID FROM docDocument WHERE DocumentID=12"), "0");
    EXPECT_EQ(document::moduleState().MustRefreshList, 0);
}

// One bad entry refuses the whole selection, even though the 5 before it is a well-formed id. The
// message has to carry the entry and the tool's name as title.
TEST_F(DeliveryFactsTools, ASelectionWithAnEntryThatIsNoIdIsRefusedBeforeAnyDialog) {
    for (const char* tool : {"DeliveryStatus", "DeliveryMassive", "ChangeDeliveryDate"}) {
        SCOPED_TRACE(tool);
        messages.clear();
        // Watching for the base class QDialog catches whichever dialog the tool might open, so
        // shown staying 0 covers all three tools.
        whenShown<QDialog>([](QDialog& d) { d.reject(); });
        run(tool, "5,x");
        QApplication::processEvents();
        EXPECT_EQ(shown, 0);
        ASSERT_EQ(messages.count(), 1u);
        EXPECT_NE(messages.last().text.find("x"), std::string::npos) << messages.last().text;
        EXPECT_EQ(messages.last().title, tool);
    }
    EXPECT_EQ(count("SELECT Count(*) FROM docDocumentDeliveryHistory"), 0);
    // The one row is the one SetUp made for document 15.
    EXPECT_EQ(count("SELECT Count(*) FROM docDocumentExtra"), 1);
    EXPECT_EQ(document::moduleState().MustRefreshList, 0);
}

// Messages add up over the three runs: DeliveryStatus tells the user, DeliveryMassive does so for
// a blank selection too, which makes 2, and ChangeDeliveryDate stays silent, so the count remains
// 2.
TEST_F(DeliveryFactsTools, EmptySelectionIsToldOrIgnored) {
    run("DeliveryStatus", "");
    EXPECT_EQ(messages.last().text, "Tiene que seleccionar por lo menos un elemento en la lista");
    run("DeliveryMassive", " ");
    EXPECT_EQ(messages.count(), 2u);
    run("ChangeDeliveryDate", "");
    EXPECT_EQ(messages.count(), 2u);
    EXPECT_EQ(shown, 0);
}

// Pressing OK on an untouched form still creates the missing row of document 12, with nulls, and
// asks for a refresh. The values of 15 must survive, so an empty field means "leave as is" and not
// "clear".
TEST_F(DeliveryFactsTools, DeliveryMassiveWithNothingFilledCreatesRowsAndKeepsValues) {
    whenShown<frmMassiveDelivery>([](frmMassiveDelivery& d) {
        EXPECT_EQ(d.windowTitle().toStdString(), "Entrega Masiva");
        EXPECT_FALSE(d.dtpHoraArribo->isEnabled());
        QTest::mouseClick(d.cmdOK, Qt::LeftButton);
    });
    run("DeliveryMassive", "12,15");
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(rows("SELECT DocumentID, TransportPlates, TransportDocumentNumber, TransportFechaHoraArribo FROM "
                   "docDocumentExtra ORDER BY DocumentID"),
              "12/Null/Null/Null 15/OLD-1/CP-9/Null");
    EXPECT_EQ(document::moduleState().MustRefreshList, -1);
}

TEST_F(DeliveryFactsTools, DeliveryMassiveWritesOnlyTheFilledFields) {
    // The combos are filled from this table. ItemValue is what the user sees, while ItemData, here
    // 3 and 4, is what must end up in the document's columns.
    exec(
        "INSERT INTO engRefCombo (CboGroupName, ItemData, ItemValue, cboOrder) VALUES ('TransportLine', 3, "
        "'Fletes Sur', 1), ('TransportType', 4, 'Torton', 1)");
    // This departure time is the control value: its date stays unticked in the form and must be
    // found unchanged afterwards.
    exec("UPDATE docDocumentExtra SET TransportFechaHoraSalida='2023-02-01 08:00:00' WHERE DocumentID=15");
    whenShown<frmMassiveDelivery>([](frmMassiveDelivery& d) {
        d.txtNumeroSello->setText(QStringLiteral("S-77"));
        // A ticked date enables its time, which keeps its 12:00.
        QTest::mouseClick(d.dtpFechaArribo->checkBox(), Qt::LeftButton);
        EXPECT_TRUE(d.dtpHoraArribo->isEnabled());
        d.dtpFechaArribo->setValue(QDateTime(QDate(2024, 5, 6), QTime(0, 0)));
        d.cboTransporte->setListIndex(d.cboTransporte->findItemData(3));
        d.cboTipoUnidad->setListIndex(d.cboTipoUnidad->findItemData(4));
        // The apostrophe is part of the check: it would end a quoted literal early if the name
        // were pasted into an SQL text.
        d.cboOperador->setText(QStringLiteral("Juan O'Brien"));
        QTest::mouseClick(d.cmdOK, Qt::LeftButton);
    });
    run("DeliveryMassive", "15");
    EXPECT_EQ(rows("SELECT TransportPlates, TransportDocumentNumber, TransportSealNumber, TransportLineID, "
                   "TransportTypeID, TransportOperator FROM docDocumentExtra WHERE DocumentID=15"),
              "OLD-1/CP-9/S-77/3/4/Juan O'Brien");
    EXPECT_EQ(stamp("SELECT TransportFechaHoraArribo FROM docDocumentExtra WHERE DocumentID=15"),
              "2024-05-06 12:00:00");
    // The unticked date left the stored value.
    EXPECT_EQ(stamp("SELECT TransportFechaHoraSalida FROM docDocumentExtra WHERE DocumentID=15"),
              "2023-02-01 08:00:00");
    // The driver typed is offered the next time.
    bool offered = false;
    // The action only looks, and whenShown then cancels the dialog. The flag starts false, so the
    // test also fails if the second dialog never appears. The name must be in the list but not
    // filled in beforehand.
    whenShown<frmMassiveDelivery>([&offered](frmMassiveDelivery& d) {
        offered = d.cboOperador->findText(QStringLiteral("Juan O'Brien")) >= 0;
        EXPECT_TRUE(d.cboOperador->Text().isEmpty());
    });
    run("DeliveryMassive", "15");
    EXPECT_TRUE(offered);
}

TEST_F(DeliveryFactsTools, ChangeDeliveryDateSetsTheExistingDocuments) {
    whenShown<frmChangeDeliveryDate>([](frmChangeDeliveryDate& d) {
        EXPECT_EQ(d.windowTitle().toStdString(), "Cambiar fecha de entrega");
        d.dtpDateDelivery->setValue(QDateTime(QDate(2024, 8, 9), QTime(10, 30)));
        QTest::mouseClick(d.cmdOK, Qt::LeftButton);
    });
    // Id 99 has no document. It is passed over without an error and without a new row, so the
    // count stays at 2, while 12 gets its date.
    run("ChangeDeliveryDate", "12, 99");
    EXPECT_EQ(stamp("SELECT DateDelivery FROM docDocument WHERE DocumentID=12"), "2024-08-09 10:30:00");
    EXPECT_EQ(rows("SELECT DateDelivery FROM docDocument WHERE DocumentID=15"), "Null");
    EXPECT_EQ(count("SELECT Count(*) FROM docDocument"), 2);
    // Unlike the other two delivery tools, this one does not ask for a list refresh.
    EXPECT_EQ(document::moduleState().MustRefreshList, 0);
    whenShown<frmChangeDeliveryDate>([](frmChangeDeliveryDate& d) { QTest::mouseClick(d.cmdClose, Qt::LeftButton); });
    run("ChangeDeliveryDate", "15");
    EXPECT_EQ(rows("SELECT DateDelivery FROM docDocument WHERE DocumentID=15"), "Null");
}

// Adds what the rack tools need: product 10 holds 10 boxes per pallet, while product 11 is left
// without a figure so that it can be refused.
class RackTools : public DeliveryFactsTools {
protected:
    void SetUp() override {
        DeliveryFactsTools::SetUp();
        exec("UPDATE orgProduct SET BoxesPerPallet = 10 WHERE ProductID = 10");
    }
    // Inserts one line and returns its id. The line number counts on over all documents, and key
    // and description derive from the product, so product 10 reads as P10 and Producto 10.
    std::int32_t line(std::int32_t doc, std::int32_t product, double quantity) {
        exec(
            "INSERT INTO docDocumentItem (DocumentID, ProductID, ProductKey, Description, Quantity, LineNumber) "
            "VALUES (?, ?, ?, ?, ?, ?)",
            {L(doc), L(product), rt::Variant("P" + std::to_string(product)),
             rt::Variant("Producto " + std::to_string(product)), rt::Variant(quantity),
             L(count("SELECT Count(*) FROM docDocumentItem") + 1)});
        return static_cast<std::int32_t>(db->lastInsertId());
    }
    // Writes the products handed to the dialog as "key=quantity@AltID". RackOUT passes the
    // document line's id as AltID, giving for example P10=-10@ and that id, whereas RackIN passes
    // 0.
    std::string products(const frmRack& d) {
        std::string out;
        for (const auto& p : *d.Products)
            out +=
                (out.empty() ? "" : " ") + p->ProductKey + "=" + number(p->Quantity) + "@" + std::to_string(p->AltID);
        return out;
    }
};

TEST_F(RackTools, RefusalsWriteNothing) {
    line(12, 10, 10);
    line(12, 11, 5);  // product 11 has no BoxesPerPallet
    struct Case {
        const char* ids;
        const char* text;
    };
    // Each case ends at a different refusal. The same id given twice already counts as more than
    // one document, document 12 fails for its second line only, so P10 is not listed, and 15 has
    // no lines at all.
    const Case cases[] = {
        {"", "Tiene que seleccionar un documento"},
        {"12,12", "Solo puede generar un documento a la vez"},
        {"12", "Los productos siguientes no tienen definido la cantidad de cajas por pallet:\r\nP11 - Producto 11\r\n"},
        {"15", "El documento no tiene partidas con productos para posicionar en rack"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ids);
        // The empty action is there to count: a dialog that opened would raise shown and be
        // cancelled.
        whenShown<frmRack>([](frmRack&) {});
        run("RackIN", c.ids);
        EXPECT_EQ(shown, 0);
        EXPECT_EQ(messages.last().text, c.text);
        EXPECT_EQ(messages.last().title, "Posicionamiento en Rack");
    }
    EXPECT_EQ(count("SELECT Count(*) FROM docDocumentRack"), 0);
    EXPECT_EQ(rows("SELECT StatusRackID FROM docDocument WHERE DocumentID=12"), "0");
}

// Each of the two zero lines asks its own question. A No at the second one stops the tool before
// its dialog, although the first was answered Yes; two times Yes lets it open.
TEST_F(RackTools, ZeroQuantitiesAreAskedForOneByOne) {
    line(12, 10, 0);
    line(12, 10, 0);
    messages.queueAnswer(ui::MsgResult::Yes);
    messages.queueAnswer(ui::MsgResult::No);
    whenShown<frmRack>([](frmRack&) {});
    run("RackIN", "12");
    EXPECT_EQ(messages.count(), 2u);
    EXPECT_EQ(messages.last().text,
              "Algunos productos no se reciben todavía. ¿Desea seguir con la generación del documento?");
    EXPECT_EQ(shown, 0);
    // Cleared so that the count of 2 below belongs to the second run alone.
    messages.clear();
    messages.queueAnswer(ui::MsgResult::Yes);
    messages.queueAnswer(ui::MsgResult::Yes);
    whenShown<frmRack>([](frmRack&) {});
    run("RackIN", "12");
    EXPECT_EQ(messages.count(), 2u);
    EXPECT_EQ(shown, 1);
}

TEST_F(RackTools, RackOutHandsTheLinesWithTheirSignTurnedAndStoresTheStatus) {
    const std::int32_t item = line(12, 10, 10);
    std::string handed;
    whenShown<frmRack>([&](frmRack& d) {
        handed = products(d);
        QTest::mouseClick(d.cmdOk, Qt::LeftButton);
    });
    run("RackOUT", "12");
    EXPECT_EQ(handed, "P10=-10@" + std::to_string(item));
    // OK without editing stores what was handed over: one row of -10 that keeps the link to its
    // document line.
    EXPECT_EQ(rows("SELECT DocumentID, DocumentItemID, ProductID, Quantity FROM docDocumentRack"),
              "12/" + std::to_string(item) + "/10/-10");
    // Lines of +10 have no outgoing product: the outgoing row names a product the direction lacks.
    EXPECT_EQ(rows("SELECT StatusRackID FROM docDocument WHERE DocumentID=12"), "4");
}

TEST_F(RackTools, OkSavesRowsAndDeletionsAndCancelWritesNothing) {
    line(12, 10, 25);
    // A first positioning proposes pallets of 10: 10, 10 and 5.
    whenShown<frmRack>([](frmRack& d) { QTest::mouseClick(d.cmdOk, Qt::LeftButton); });
    run("RackIN", "12");
    EXPECT_EQ(rows("SELECT Quantity FROM docDocumentRack WHERE DocumentID=12 ORDER BY DocumentRackID"), "10 10 5");
    EXPECT_EQ(rows("SELECT StatusRackID FROM docDocument WHERE DocumentID=12"), "1");
    // The second one edits the stored rows: one deleted, then OK.
    std::string handed;
    whenShown<frmRack>([&](frmRack& d) {
        handed = products(d);
        // Model rows count from 0, so this picks the third pallet, the one of 5.
        d.jgdItems->setCurrentIndex(d.jgdItems->model()->index(2, 0));
        d.jgdItems->Delete();
        QApplication::processEvents();
        QTest::mouseClick(d.cmdOk, Qt::LeftButton);
    });
    run("RackIN", "12");
    // The dialog is handed the document's full 25 again, whatever rows were stored by the first
    // run.
    EXPECT_EQ(handed, "P10=25@0");
    EXPECT_EQ(rows("SELECT Quantity FROM docDocumentRack WHERE DocumentID=12 ORDER BY DocumentRackID"), "10 10");
    // With 20 of the 25 boxes placed the status becomes 2, against 1 when all 25 were.
    EXPECT_EQ(rows("SELECT StatusRackID FROM docDocument WHERE DocumentID=12"), "2");
    // Cancel leaves rows and status as they are.
    whenShown<frmRack>([](frmRack& d) {
        // The row is deleted in the grid only; Cancel must drop that deletion together with the
        // dialog.
        d.jgdItems->setCurrentIndex(d.jgdItems->model()->index(0, 0));
        d.jgdItems->Delete();
        QTest::mouseClick(d.cmdCancel, Qt::LeftButton);
    });
    run("RackIN", "12");
    EXPECT_EQ(rows("SELECT Quantity FROM docDocumentRack WHERE DocumentID=12 ORDER BY DocumentRackID"), "10 10");
    EXPECT_EQ(rows("SELECT StatusRackID FROM docDocument WHERE DocumentID=12"), "2");
}

// Rows and status have to be stored as one unit. The dialog did open, so the error comes from
// saving on OK, and no rack row may remain when the status is refused.
TEST_F(RackTools, AFailedStatusLeavesNoRowSaved) {
    line(12, 10, 10);
    exec(
        "CREATE TRIGGER refuseRackStatus BEFORE UPDATE OF StatusRackID ON docDocument BEGIN SELECT RAISE(ABORT, "
        "'estatus bloqueado'); END");
    whenShown<frmRack>([](frmRack& d) { QTest::mouseClick(d.cmdOk, Qt::LeftButton); });
    run("RackIN", "12");
    EXPECT_EQ(shown, 1);
    EXPECT_NE(messages.last().text.find("estatus bloqueado"), std::string::npos) << messages.last().text;
    EXPECT_EQ(messages.last().title, "Posicionamiento en Rack");
    EXPECT_EQ(count("SELECT Count(*) FROM docDocumentRack"), 0);
}

}  // namespace
