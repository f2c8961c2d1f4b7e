// The module choice dialog under Qt's offscreen platform, shown by GetCopyToModuleID as a
// conversion shows it: the listed modules are read, one is picked and OK or Cancel clicked, and
// what the call returns and what engModuleParameter holds are checked afterwards.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <functional>

#include "editor/CopierFixture.h"
#include "editor/GetCopyToModuleID.h"
#include "editor/ui/frmModules.h"
#include "platform/ui/ItemDataCombo.h"
#include "support/ServiceStandIns.h"

namespace {

using editor::frmModules;

// Modules 921 to 925 keep documents of type 92 for customers; 923 is deleted and 924 belongs to
// another library; 921 and 925 share a name.
class ModuleChoiceDialog : public CopierDb {
protected:
    void SetUp() override {
        CopierDb::SetUp();
        module(921, "Ventas A", 92, 1);
        module(922, "Mostrador", 92, 1);
        module(923, "Ventas borradas", 92, 1, "Document", true);
        module(924, "Ventas de otra librería", 92, 1, "Otra");
        module(925, "Ventas A", 92, 1);
        // This one differs in its recipient, 2 instead of 1, so it stays out of the customer lists
        // and appears when choose is called with 2.
        module(926, "Compras", 92, 2);
        editor::installModuleChooser();
    }
    void TearDown() override {
        // The chooser sits in the shared services, so it is taken out again before the base is
        // torn down and does not carry over to later tests.
        document::services().set<editor::ModuleChooserService>(nullptr);
        CopierDb::TearDown();
    }

    // Asks for the destination of module 900; `act` works the dialog while it is shown modally.
    // A dialog that `act` leaves open is closed, so a failing test does not hang.
    std::int32_t choose(const std::string& key, std::function<void(frmModules&)> act, std::int32_t recipient = 1) {
        // Reset on each call, so 0 afterwards means that this call was answered without a dialog.
        shown = 0;
        // The timer is bound to this object. When no dialog appears, the timer is still pending as
        // choose returns; destroying the guard cancels it, otherwise the lambda would later run
        // with references to locals that no longer exist.
        QObject guard;
        QTimer::singleShot(0, &guard, [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* dialog = qobject_cast<frmModules*>(w);
                if (!dialog || !dialog->isVisible()) continue;
                ++shown;
                act(*dialog);
                if (dialog->isVisible()) dialog->reject();
            }
        });
        return editor::GetCopyToModuleID(900, key, "ID módulo (Copiar a venta)", 92, recipient);
    }
    // Keeps the order of the list, so comparing the result checks the sorting as well as the
    // contents.
    static QStringList entries(const frmModules& d) {
        QStringList list;
        for (int i = 0; i < d.cboModule->ListCount(); ++i) list << d.cboModule->List(i);
        return list;
    }
    // Gives the columns joined by colons, or an empty text when nothing is stored under the key.
    std::string stored() {
        return rows(
            "SELECT Section, ParameterCaption, Value FROM engModuleParameter WHERE ModuleID = ? AND "
            "ParameterKey = 'CopyToSaleModuleID'",
            900);
    }

    int shown = 0;
};

TEST_F(ModuleChoiceDialog, ListsLiveModulesOfThisLibraryAndTellsEqualNamesApartByItemData) {
    const std::int32_t result = choose("CopyToSaleModuleID", [](frmModules& d) {
        EXPECT_EQ(d.windowTitle(), QString::fromUtf8("Módulos"));
        EXPECT_EQ(d.lblPrompt->text(), QString::fromUtf8("Escoja el módulo al cual quiere copiar el documento:"));
        EXPECT_EQ(d.chkUseAsDefaultValue->text(), QString("Asignar como predeterminado"));
        EXPECT_FALSE(d.chkUseAsDefaultValue->isHidden());
        EXPECT_EQ(d.cmdOK->text(), QString("&Aceptar"));
        EXPECT_EQ(d.cmdCancel->text(), QString("&Cancelar"));
        // 921 and 925 both appear as "Ventas A"; the deleted 923, the foreign 924 and the
        // supplier-side 926 do not.
        EXPECT_EQ(entries(d), (QStringList{"Mostrador", "Ventas A", "Ventas A"}));
        EXPECT_EQ(d.cboModule->ListIndex(), -1);
        // The name fits two entries, so the module is picked by its id; the result of 925 shows
        // that the id, not the first matching name, is returned.
        d.cboModule->setListIndex(d.cboModule->findItemData(925));
        d.chkUseAsDefaultValue->setChecked(true);
        d.cmdOK->click();
    });
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(result, 925);
    // The caption stored with the value is the one choose passed to GetCopyToModuleID.
    EXPECT_EQ(stored(), "Menu:ID módulo (Copiar a venta):925");
    // The stored choice answers the next call without a dialog.
    EXPECT_EQ(choose("CopyToSaleModuleID", [](frmModules&) {}), 925);
    EXPECT_EQ(shown, 0);
}

TEST_F(ModuleChoiceDialog, OkWithoutAChoiceStaysOpenAndCancelGivesZero) {
    const std::int32_t result = choose("CopyToSaleModuleID", [this](frmModules& d) {
        d.cmdOK->click();
        EXPECT_TRUE(d.isVisible());
        // A failed ASSERT leaves only this lambda, not the test; choose then rejects the open
        // dialog and the checks below still run.
        ASSERT_EQ(messages.count(), 1u);
        EXPECT_EQ(messages.last().text, "Tiene que escoger un módulo en la lista");
        EXPECT_EQ(messages.last().title, "Validación");
        EXPECT_EQ(messages.last().icon, ui::MsgIcon::Information);
        d.cboModule->setListIndex(0);
        // A module is chosen and the box ticked before Cancel, so the result of 0 and the empty
        // stored value show that both are discarded.
        d.chkUseAsDefaultValue->setChecked(true);
        d.cmdCancel->click();
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(stored(), "");
    EXPECT_EQ(messages.count(), 1u);
}

TEST_F(ModuleChoiceDialog, CloseBoxCancelsAndTheNextShowingListsItsOwnTarget) {
    EXPECT_EQ(choose("CopyToSaleModuleID",
                     [](frmModules& d) {
                         d.cboModule->setListIndex(0);
                         d.close();
                     }),
              0);
    // Added between the two showings, so finding it in the second list shows that the modules are
    // read anew each time.
    module(927, "Compras B", 92, 2);
    EXPECT_EQ(choose(
                  "CopyToSaleModuleID",
                  [](frmModules& d) {
                      EXPECT_EQ(entries(d), (QStringList{"Compras", "Compras B"}));
                      // Index 1 is "Compras B", module 927. The box is not ticked, so nothing is
                      // stored.
                      d.cboModule->setListIndex(1);
                      d.cmdOK->click();
                  },
                  2),
              927);
    EXPECT_EQ(stored(), "");
}

TEST_F(ModuleChoiceDialog, GreyBoxIsNotTickedAndAnEmptyKeyHidesTheBox) {
    const char* menuRows = "SELECT COUNT(*) FROM engModuleParameter WHERE Section = 'Menu'";
    // With an empty key there is no single parameter to look up, so all rows of the section are
    // counted before and after.
    const int menus = count(menuRows);
    EXPECT_EQ(choose("CopyToSaleModuleID",
                     [](frmModules& d) {
                         // The half-ticked state is not Checked: the choice, index 0 or
                         // "Mostrador" (922), is returned but not stored.
                         d.chkUseAsDefaultValue->setCheckState(Qt::PartiallyChecked);
                         d.cboModule->setListIndex(0);
                         d.cmdOK->click();
                     }),
              922);
    EXPECT_EQ(stored(), "");

    EXPECT_EQ(choose("",
                     [](frmModules& d) {
                         // Without a key the window takes the passed caption as its title, where
                         // the calls with a key show "Módulos".
                         EXPECT_EQ(d.windowTitle(), QString::fromUtf8("ID módulo (Copiar a venta)"));
                         EXPECT_TRUE(d.chkUseAsDefaultValue->isHidden());
                         // The hidden box is ticked on purpose; the unchanged row count shows that
                         // the tick has no effect without a key.
                         d.chkUseAsDefaultValue->setChecked(true);
                         d.cboModule->setListIndex(d.cboModule->findItemData(921));
                         d.cmdOK->click();
                     }),
              921);
    EXPECT_EQ(count(menuRows), menus);
}

}  // namespace
