// The dialog base (hide on OK/Cancel, the caller reads the fields afterwards) and the panel base
// reached late-bound by name as the window and the engine reach panels.
#include <gtest/gtest.h>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/ui/DialogBase.h"
#include "platform/ui/PanelBase.h"
#include "runtime/Convert.h"
#include "runtime/Error.h"
#include "runtime/MemberHelpers.h"

namespace {

// Checks a dialog base and a panel base through small subclasses. The dialog tests queue a button
// press, block in exec(), then read the fields and Cancelled from the hidden dialog. The panel
// tests mostly wrap a panel's object in a variant and reach its members by name. NotesPanel
// follows a snapshot cycle: loading stores its text, a later difference counts as a change, and
// saving stores the text again. FakeWindow is the Frm whose DataHasChanged flag a changed panel
// raises.
class PriceListDialog : public ui::DialogBase {
public:
    explicit PriceListDialog(QWidget* owner = nullptr) : DialogBase(owner) {
        auto* l = new QVBoxLayout(this);
        edit = new QLineEdit(this);
        ok = new QPushButton("Aceptar", this);
        cancelButton = new QPushButton("Cancelar", this);
        l->addWidget(edit);
        l->addWidget(ok);
        l->addWidget(cancelButton);
        // Both buttons go through the base class, so validateOk() can hold the dialog open on OK
        // while Cancel does not depend on it.
        connect(ok, &QPushButton::clicked, this, &DialogBase::confirm);
        connect(cancelButton, &QPushButton::clicked, this, &DialogBase::cancel);
    }
    // Counts the runs of onLoad; the tests expect 1 even when init() comes before exec().
    int loads = 0;
    bool refuseOk = false;
    QLineEdit* edit;
    QPushButton* ok;
    QPushButton* cancelButton;

protected:
    // Overwrites the box, so a second run would wipe out text set between init() and exec().
    void onLoad() override {
        ++loads;
        edit->setText("Lista 1");
    }
    bool validateOk() override { return !refuseOk; }
};

TEST(DialogBase, HidesOnOkAndTheCallerReadsItsFieldsAfterwards) {
    auto dlg = std::make_unique<PriceListDialog>();
    // A dialog that has not been confirmed yet already reads as cancelled.
    EXPECT_TRUE(dlg->Cancelled);
    QTimer::singleShot(0, [&] {
        dlg->edit->setText("Mayoreo");
        dlg->ok->click();
    });
    dlg->exec();
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_FALSE(dlg->Cancelled);
    EXPECT_EQ(dlg->edit->text(), "Mayoreo");
    EXPECT_EQ(dlg->loads, 1);
}

TEST(DialogBase, CancelEscapeAndCloseBoxAllCountAsCancel) {
    // Way 0 is the button, 1 is reject(), which QDialog calls for Escape, and 2 is close(), as
    // from the title bar.
    for (int how = 0; how < 3; ++how) {
        auto dlg = std::make_unique<PriceListDialog>();
        dlg->Cancelled = false;  // a previous OK must not leak into this show
        QTimer::singleShot(0, [&] {
            if (how == 0) dlg->cancelButton->click();
            if (how == 1) dlg->reject();
            if (how == 2) dlg->close();
        });
        dlg->exec();
        EXPECT_TRUE(dlg->Cancelled) << how;
        EXPECT_FALSE(dlg->isVisible()) << how;
        // The unique_ptr owns the dialog. With this attribute Qt would delete it on closing, and
        // the pointer would then delete it a second time.
        EXPECT_FALSE(dlg->testAttribute(Qt::WA_DeleteOnClose));
    }
}

TEST(DialogBase, RefusedOkKeepsTheDialogOpen) {
    auto dlg = std::make_unique<PriceListDialog>();
    dlg->refuseOk = true;
    bool stillOpen = false;
    QTimer::singleShot(0, [&] {
        dlg->ok->click();
        stillOpen = dlg->isVisible();
        // Ends exec(), which the refused OK left running.
        dlg->cancel();
    });
    dlg->exec();
    EXPECT_TRUE(stillOpen);
    EXPECT_TRUE(dlg->Cancelled);
}

TEST(DialogBase, InitRunsTheLoadStepOnceBeforeShowing) {
    PriceListDialog dlg;
    dlg.init();
    // Replaces the "Lista 1" that init() loaded. If exec() loaded again, this text would be lost
    // and loads would be 2.
    dlg.edit->setText("cambiado");
    QTimer::singleShot(0, [&] { dlg.ok->click(); });
    dlg.exec();
    EXPECT_EQ(dlg.loads, 1);
    EXPECT_EQ(dlg.edit->text(), "cambiado");
}

TEST(DialogBase, FixedSizeInTwips) {
    PriceListDialog dlg;
    dlg.setFixedSizeTwips(4965, 1725);
    // Equal minimum and maximum sizes are what stop the user from resizing a Qt window.
    EXPECT_EQ(dlg.minimumSize(), dlg.maximumSize());
    EXPECT_GT(dlg.width(), 0);
}

// --- panels ---

// A hosting window reached late-bound, as the panels see Frm.
class FakeWindow : public rt::Object {
public:
    bool DataHasChanged = false;
    std::int32_t ID = 7;
    std::string className() const override { return "frmMain"; }
    // The table is built on the first call and shared by all instances; it holds member pointers,
    // so each lookup still reads the object it is asked about.
    const rt::MemberTable& memberTable() const override {
        static const rt::MemberTable t{rt::field("DataHasChanged", &FakeWindow::DataHasChanged),
                                       rt::field("ID", &FakeWindow::ID)};
        return t;
    }
};

class NotesPanel : public ui::PanelBase {
public:
    // The name and tag given here come back late-bound as Name and Tag, and the name also as the
    // TypeName.
    explicit NotesPanel(QWidget* parent = nullptr) : PanelBase("ucComments", "15", parent), text(new QLineEdit(this)) {}
    QLineEdit* text;
    int saves = 0;
    bool valid = true;
    std::string cadena() override { return text->text().toStdString(); }
    // The snapshot is taken after the text is set, so a freshly loaded panel equals its snapshot
    // and reports no change.
    void LoadData() override {
        text->setText("hola");
        setSnapshot(cadena());
        DataLoaded = true;
    }
    // Unchanged text returns early, so saves counts real changes only. Renewing the snapshot makes
    // the next change check answer no.
    void SaveData() override {
        if (cadena() == snapshot()) return;
        ++saves;
        setSnapshot(cadena());
    }
    bool ValidData() override { return valid; }
    const rt::MemberTable& extraMembers() const override {
        static const rt::MemberTable t{
            rt::Member{"Saves", rt::CallKind::Get, [](rt::Object& self, rt::Args&) {
                           // The getter is handed the late-bound object, not the panel itself, so
                           // panelOf has to lead back to the NotesPanel and its counter.
                           return rt::Variant(static_cast<std::int32_t>(ui::panelOf<NotesPanel>(self).saves));
                       }}};
        return t;
    }
};

class ExtraFieldsPanel : public ui::PanelBase {
public:
    ExtraFieldsPanel() : PanelBase("ucExtraFields", "19") {}
    // Answering false makes a call to UnlockFields by name raise error 438, as if the member did
    // not exist.
    bool hasUnlockFields() const override { return false; }
};

TEST(PanelBase, ProtocolReachedByNameLateBound) {
    auto frm = std::make_shared<FakeWindow>();
    NotesPanel panel;
    rt::Variant p(panel.object());
    rt::setProperty(p, "Frm", rt::Variant(rt::ObjectRef(frm)));
    EXPECT_EQ(panel.Frm, frm);

    EXPECT_FALSE(rt::CBool(rt::getProperty(p, "DataLoaded")));
    rt::callMethod(p, "LoadData");
    EXPECT_TRUE(rt::CBool(rt::getProperty(p, "DataLoaded")));
    EXPECT_EQ(rt::CStr(rt::getProperty(p, "Tag")), "15");
    EXPECT_EQ(rt::CStr(rt::getProperty(p, "Name")), "ucComments");
    EXPECT_EQ(rt::TypeName(p), "ucComments");
    EXPECT_EQ(rt::CStr(rt::callMethod(p, "cadena")), "hola");

    // Unchanged: no change, the window's flag stays down.
    EXPECT_FALSE(rt::CBool(rt::callMethod(p, "DataHasChanged")));
    EXPECT_FALSE(frm->DataHasChanged);
    // Changed: the panel says so and raises the window's flag; it is never lowered by a panel.
    panel.text->setText("adiós");
    // The name is written in lower case on purpose: member lookup must ignore case.
    EXPECT_TRUE(rt::CBool(rt::callMethod(p, "datahaschanged")));
    EXPECT_TRUE(frm->DataHasChanged);
    rt::callMethod(p, "SaveData");
    EXPECT_FALSE(rt::CBool(rt::callMethod(p, "DataHasChanged")));
    EXPECT_TRUE(frm->DataHasChanged);
    EXPECT_EQ(rt::CLng(rt::getProperty(p, "Saves")), 1);

    EXPECT_TRUE(rt::CBool(rt::callMethod(p, "ValidData")));
    panel.valid = false;
    EXPECT_FALSE(rt::CBool(rt::callMethod(p, "ValidData")));

    QWidget* controls = ui::widgetFromObject(rt::getProperty(p, "UserControls").obj());
    EXPECT_EQ(controls, &panel);
    EXPECT_EQ(panel.UserControls().size(), 1);
}

TEST(PanelBase, PanelWithoutUnlockFieldsLacksTheMember) {
    ExtraFieldsPanel panel;
    rt::Variant p(panel.object());
    try {
        rt::callMethod(p, "UnlockFields");
        FAIL() << "expected 438";
    } catch (const rt::Error& e) {
        EXPECT_EQ(e.number(), rt::err::MemberNotSupported);
    }
    NotesPanel notes;
    EXPECT_NO_THROW(rt::callMethod(rt::Variant(notes.object()), "UnlockFields"));
}

TEST(PanelBase, UnloadedPanelNeverReportsAChange) {
    auto frm = std::make_shared<FakeWindow>();
    NotesPanel panel;
    panel.Frm = frm;
    panel.text->setText("escrito");
    // The text differs from the empty snapshot, yet LoadData has not run, so no change is reported
    // and the window's flag stays down.
    EXPECT_FALSE(panel.DataHasChanged());
    EXPECT_FALSE(frm->DataHasChanged);
}

TEST(PanelBase, BindingServicesDriveTheDefaultSnapshotAndClear) {
    QLineEdit* seen = nullptr;
    // The services are set through a free function and not on one panel, so they stay in force
    // until replaced. The first reads a panel's values as text and the second clears its inputs.
    ui::setPanelBindings({[&](QWidget* w) {
                              auto* e = w->findChild<QLineEdit*>();
                              seen = e;
                              return e ? e->text().toStdString() : std::string();
                          },
                          [](QWidget* w) {
                              if (auto* e = w->findChild<QLineEdit*>()) e->clear();
                          },
                          {},
                          {}});
    ui::PanelBase panel("ucAdditionalInformation", "18");
    auto* e = new QLineEdit(&panel);
    e->setText("x");
    // Loading must clear "x" before it takes the snapshot: the other order would store "x" and
    // report a change at once.
    panel.LoadData();
    EXPECT_TRUE(panel.DataLoaded);
    EXPECT_EQ(e->text(), "");
    EXPECT_EQ(panel.snapshot(), "");
    EXPECT_FALSE(panel.DataHasChanged());
    e->setText("nuevo");
    EXPECT_TRUE(panel.DataHasChanged());
    EXPECT_EQ(seen, e);
    // The installed lambda refers to the local variable seen, so it must be taken out before the
    // test returns.
    ui::setPanelBindings({});
}

TEST(PanelBase, CallsAfterThePanelIsGoneRaise91) {
    rt::ObjectRef obj;
    {
        // The inner scope destroys the panel while obj keeps the late-bound object alive, so the
        // call below must raise 91 and not reach a dead widget.
        NotesPanel panel;
        obj = panel.object();
    }
    try {
        rt::callMethod(rt::Variant(obj), "LoadData");
        FAIL() << "expected 91";
    } catch (const rt::Error& e) {
        EXPECT_EQ(e.number(), rt::err::ObjectVariableNotSet);
    }
}

}  // namespace
