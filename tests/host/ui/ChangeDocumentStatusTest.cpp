// The status tool with its real dialog under Qt's offscreen platform: the statuses of the
// module's group are listed, the user picks one and clicks, and docDocument is read afterwards.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <functional>

#include "host/HostTestSupport.h"
#include "host/StatusTools.h"
#include "host/ui/frmChangeDocumentStatus.h"
#include "platform/ui/ItemDataCombo.h"

namespace {

using document::frmChangeDocumentStatus;

// Each test starts from the same four documents and status list, drives the tool through run(),
// and then compares the stored result through statuses().
class StatusDialog : public hosttest::HostDatabase {
protected:
    void SetUp() override {
        // The base set-up must come first, because the lines below already use its db and eng.
        HostDatabase::SetUp();
        document::moduleState().EngineObject = rt::Variant(rt::ObjectRef(eng));
        document::installStatusDialog();

        // The doubled apostrophe is SQL quoting, so the stored group name is Estatus O'Brien. Any
        // query that uses this name has to cope with a quote inside it.
        db->ExecuteNonQuery(
            "INSERT INTO engModuleParameter (ModuleID, ParameterKey, Value) "
            "VALUES (9021, 'StatusExtraComboGroup', 'Estatus O''Brien')");
        // Pagado is inserted before En revisión, so only sorting by cboOrder gives the expected
        // list. Retirado has a deletion date and Ajeno belongs to another group, so neither may
        // appear.
        db->ExecuteNonQuery(
            "INSERT INTO engRefCombo (CboGroupName, ItemData, ItemValue, cboOrder, DeletedOn) VALUES "
            "('Estatus O''Brien', 1, 'Abierto', 1, NULL), "
            "('Estatus O''Brien', 3, 'Pagado', 3, NULL), "
            "('Estatus O''Brien', 2, 'En revisión', 2, NULL), "
            "('Estatus O''Brien', 4, 'Retirado', 4, '2026-01-01 00:00:00'), "
            "('Otro grupo', 9, 'Ajeno', 1, NULL)");
        // The starting statuses read "1,2,1,1" in document order. Document 2 is the one that
        // differs, which shows whether an unselected row was touched.
        db->ExecuteNonQuery(
            "INSERT INTO docDocument (DocumentID, ModuleID, StatusExtraID) VALUES "
            "(1, 9021, 1), (2, 9021, 2), (3, 9021, 1), (4, 9021, 1)");
    }
    // The inner query sorts by DocumentID, so position n in the returned text is document n.
    std::string statuses() {
        return rt::CStr(
            db->ExecuteScalar("SELECT GROUP_CONCAT(StatusExtraID, ',') FROM (SELECT StatusExtraID "
                              "FROM docDocument ORDER BY DocumentID)"));
    }

    // Runs the tool on the selection; `act` works the dialog while it is shown modally. A dialog
    // that `act` leaves open is closed, so a failing test does not hang.
    void run(const std::string& allIds, std::function<void(frmChangeDocumentStatus&)> act) {
        document::moduleState().AllIDs = allIds;
        shown = false;
        QObject guard;  // the timer dies with the call when no dialog came up
        // The timer has to be queued before the tool is called, since the modal dialog blocks that
        // call until it closes. The zero delay lets it fire from the dialog's own event loop.
        QTimer::singleShot(0, &guard, [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* dialog = qobject_cast<frmChangeDocumentStatus*>(w);
                if (!dialog || !dialog->isVisible()) continue;
                shown = true;
                act(*dialog);
                if (dialog->isVisible()) dialog->reject();
            }
        });
        std::int32_t module = 9021;
        document::ChangeDocumentStatus(module);
    }

    static QStringList entries(const frmChangeDocumentStatus& d) {
        QStringList list;
        for (int i = 0; i < d.cboNewDocumentStatus->ListCount(); ++i) list << d.cboNewDocumentStatus->List(i);
        return list;
    }

    // Tells a test that its callback ran; without it, the expectations inside the callback could
    // be skipped unnoticed.
    bool shown = false;
};

TEST_F(StatusDialog, ThreeSelectedDocumentsTakeTheStatusPickedInTheDialog) {
    // The uneven spacing in the selection is deliberate: 3 has to be recognised with a blank
    // before it.
    run("1, 3,4", [](frmChangeDocumentStatus& d) {
        EXPECT_EQ(d.windowTitle(), QString("Cambiar estatus del documento"));
        EXPECT_EQ(d.Label1->text(), QString("Estatus"));
        EXPECT_EQ(d.cmdOK->text(), QString("&Aceptar"));
        EXPECT_EQ(d.cmdClose->text(), QString("&Cerrar"));
        // The live statuses of the group, in their order; several documents: none preselected.
        EXPECT_EQ(entries(d), (QStringList{"Abierto", "En revisión", "Pagado"}));
        EXPECT_EQ(d.cboNewDocumentStatus->ListIndex(), -1);
        // Index 2 is Pagado, whose ItemData is 3, so documents 1, 3 and 4 get 3 and the result is
        // "3,2,3,3".
        d.cboNewDocumentStatus->setListIndex(2);
        d.cmdOK->click();
    });
    EXPECT_TRUE(shown);
    EXPECT_EQ(statuses(), "3,2,3,3");
    EXPECT_EQ(messages.count(), 0u);
    EXPECT_EQ(document::moduleState().AllIDs, "1, 3,4");
}

TEST_F(StatusDialog, OneSelectedDocumentShowsItsCurrentStatus) {
    run("2", [](frmChangeDocumentStatus& d) {
        EXPECT_EQ(d.cboNewDocumentStatus->Text(), QString("En revisión"));
        d.cboNewDocumentStatus->setListIndex(0);
        d.cmdOK->click();
    });
    EXPECT_TRUE(shown);
    EXPECT_EQ(statuses(), "1,1,1,1");
}

TEST_F(StatusDialog, OkWithoutAChoiceAsksForOneAndCloseChangesNothing) {
    run("1,2,3", [this](frmChangeDocumentStatus& d) {
        d.cmdOK->click();
        EXPECT_TRUE(d.isVisible());
        // A failed ASSERT leaves only this callback; run() then rejects the open dialog and the
        // test goes on.
        ASSERT_EQ(messages.count(), 1u);
        EXPECT_EQ(messages.last().text, "Tiene que seleccionar un estatus de la lista.");
        EXPECT_EQ(messages.last().title, "Cambiar estatus del documento.");
        EXPECT_EQ(messages.last().icon, ui::MsgIcon::Information);
        // A valid choice is made before closing, so the unchanged "1,2,1,1" proves that Close
        // discards it.
        d.cboNewDocumentStatus->setListIndex(2);
        d.cmdClose->click();
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_TRUE(shown);
    EXPECT_EQ(statuses(), "1,2,1,1");
}

TEST_F(StatusDialog, AnEmptySelectionOpensNoDialog) {
    run(" ", [](frmChangeDocumentStatus&) {});
    EXPECT_FALSE(shown);
    EXPECT_EQ(messages.count(), 0u);
}

}  // namespace
