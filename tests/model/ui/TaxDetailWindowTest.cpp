// The tax detail window under the offscreen platform.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "model/EngineAccess.h"
#include "model/ui/frmTaxDetail.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/ui/ReportListView.h"
#include "support/SchemaCopy.h"

namespace {

// Shows the tax detail window for prepared lines and compares its caption, list and total as plain
// values. The show helper fills the window, copies what is on screen into a Shown record, clicks
// OK and returns the record, so the tests never touch the window itself. The engine reaches the
// window through the model's shared setting, which is why SetUp installs it and TearDown clears
// it.
class TaxDetailWindow : public ::testing::Test {
protected:
    void SetUp() override {
        db = engine::DataLayer::open(":memory:");
        testsupport::applySchema(*db);
        eng = engine::Engine::create(db, engine::Session{});
        model::useEngine(eng);
    }
    void TearDown() override { model::useEngine(nullptr); }

    // A document with two transferred taxes (one of them 0), one withheld tax and its totals.
    static model::TaxDetailLines transferred() {
        // The total is 160 + 80 = 240; the withheld 100 is in the lines but not in the sum, so a
        // window that added up all lines would show a different figure.
        return {{{"IVA16", "IVA 16%", false, 160},
                 {"IEPS8", "IEPS 8%", false, 80},
                 {"IVA0", "IVA 0%", false, 0},
                 {"ISR10", "ISR Retenido 10%", true, 100}},
                240};
    }
    static model::TaxDetailLines withheld() {
        // Here the total covers the withheld lines only: 100 + 106.67 = 206.67, without the
        // transferred 160.
        return {{{"IVA16", "IVA 16%", false, 160},
                 {"ISR10", "ISR Retenido 10%", true, 100},
                 {"IVAR", "IVA Retenido 10.6667%", true, 106.67}},
                206.67};
    }

    struct Shown {
        QString caption;
        QStringList names, amounts, keys;
        QString total;
    };
    Shown show(std::int16_t taxType, const model::TaxDetailLines& details) {
        model::frmTaxDetail dlg;
        dlg.TaxType = taxType;
        dlg.setDocumentTaxDetails(details);
        // Unlike a modal call, show() returns at once, so the contents can be read directly on the
        // following lines.
        dlg.show();
        Shown s;
        s.caption = dlg.windowTitle();
        // List positions count from 1 up to and including count().
        for (int i = 1; i <= dlg.lv->count(); ++i) {
            QTreeWidgetItem* item = dlg.lv->item(i);
            s.keys << dlg.lv->key(item);
            s.names << item->text(0);
            // Column 0 holds the name, so sub-item 1 is the second column, the amount.
            s.amounts << ui::ReportListView::subItem(item, 1);
        }
        s.total = dlg.lblTotal->text();
        EXPECT_EQ(dlg.lv->headerItem()->text(0), "Impuesto");
        EXPECT_EQ(dlg.lv->headerItem()->text(1), "Importe");
        EXPECT_EQ(dlg.lblLabelTotal->text(), "Total");
        // A real mouse click goes through the button's own handling, and the window must be hidden
        // right after it.
        QTest::mouseClick(dlg.cmdOk, Qt::LeftButton);
        EXPECT_FALSE(dlg.isVisible());
        return s;
    }

    std::shared_ptr<engine::DataLayer> db;
    std::shared_ptr<engine::Engine> eng;
};

}  // namespace

TEST_F(TaxDetailWindow, TransferredAndWithheldListsWithTheirTotals) {
    // Type 1 lists the lines that are not withheld and not 0: IVA0 drops out for its amount and
    // ISR10 for its withheld flag. The row keys are the line keys with "ID" in front.
    const Shown taxes = show(1, transferred());
    EXPECT_EQ(taxes.caption, "Detalle de impuestos");
    EXPECT_EQ(taxes.names, (QStringList{"IVA 16%", "IEPS 8%"}));
    EXPECT_EQ(taxes.keys, (QStringList{"IDIVA16", "IDIEPS8"}));
    EXPECT_EQ(taxes.amounts, (QStringList{"$160.00", "$80.00"}));
    EXPECT_EQ(taxes.total, "$240.00");

    // Type 2 picks the withheld lines from the same kind of input, so IVA16 is left out.
    const Shown retentions = show(2, withheld());
    EXPECT_EQ(retentions.caption, "Detalle de retenciones");
    EXPECT_EQ(retentions.names, (QStringList{"ISR Retenido 10%", "IVA Retenido 10.6667%"}));
    EXPECT_EQ(retentions.amounts, (QStringList{"$100.00", "$106.67"}));
    EXPECT_EQ(retentions.total, "$206.67");
}

TEST_F(TaxDetailWindow, EmptyCollectionKeepsTheDesignTotal) {
    // With no lines and no total given, the window must still show a formatted zero and not an
    // empty label.
    const Shown s = show(1, {});
    EXPECT_TRUE(s.names.isEmpty());
    EXPECT_EQ(s.total, "$0.00");

    // Lines that are all 0 list nothing, and the total is still the collection's own.
    const Shown zeros = show(1, {{{"IVA0", "IVA 0%", false, 0}}, 0});
    EXPECT_TRUE(zeros.names.isEmpty());
    EXPECT_EQ(zeros.total, "$0.00");
}

TEST_F(TaxDetailWindow, AmountsInTheInstallationCurrencyNotTheDocuments) {
    // The default currency is saved before the window is shown, since the amounts are formatted
    // while it is being filled.
    eng->SaveDefaultValue("CurrencyID", rt::Variant("1"));
    const Shown s = show(1, {{{"IVA16", "IVA 16%", false, 1234.5}}, 1234.5});
    // Stops the test here if the list is empty, because the next line indexes the first amount.
    ASSERT_EQ(s.amounts.size(), 1);
    // Compared with the engine's own formatting for currency 1, so the test does not depend on how
    // that currency is written.
    EXPECT_EQ(s.amounts[0].toStdString(), eng->FormatCurrency(1234.5, 1));
    EXPECT_EQ(s.total.toStdString(), eng->FormatCurrency(1234.5, 1));
}
