// The document window's commands for the periodical settings and buy order panels: before the
// panels are installed the window tells the user they are not available; installed, each command
// shows its panel, loaded for the window's record.
#include <QApplication>

#include "WindowTestSupport.h"
#include "panels/ui/InstallPanelWindows.h"
#include "panels/ui/ucBuyOrder.h"
#include "panels/ui/ucPeriodical.h"
#include "platform/ui/ItemDataCombo.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/UnboundGrid.h"

namespace {

class PanelCommands : public windowtest::WindowTest<> {
protected:
    std::shared_ptr<document::frmMainObject> open(std::int32_t id) {
        openForm(id);
        auto w = current();
        messages.clear();
        return w;
    }
    void run(const std::shared_ptr<document::frmMainObject>& w, const char* command) {
        std::int32_t module = windowtest::kInvoices;
        document::ExecuteFunction(w, command, module);
        QApplication::processEvents();
    }
    bool toldNotAvailable() const {
        for (const auto& e : messages.entries())
            if (e.text == document::kNotAvailableText) return true;
        return false;
    }
    template <class P>
    P* panelOf(const std::shared_ptr<document::frmMainObject>& w, const char* name) {
        for (P* p : w->widget()->findChildren<P*>())
            if (p->objectName() == QLatin1String(name)) return p;
        return nullptr;
    }
};

TEST_F(PanelCommands, EachCommandShowsItsPanelOnceInstalled) {
    struct Case {
        const char* command;
        const char* panel;
    };
    const Case cases[] = {{"OpenPeriodical", "ucPeriodical"}, {"ShowBuyOrderTab", "ucBuyOrder"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        document::registerWindowPanel(c.panel, {});
        auto before = open(6);
        run(before, c.command);
        EXPECT_TRUE(toldNotAvailable());
        closeWindow(*before);
    }
    panels::installPanelWindows();
    auto w = open(6);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        run(w, c.command);
        EXPECT_FALSE(toldNotAvailable());
        auto* panel = panelOf<ui::PanelBase>(w, c.panel);
        ASSERT_NE(panel, nullptr);
        EXPECT_TRUE(panel->DataLoaded);
        EXPECT_TRUE(panel->isVisible());
    }
    EXPECT_EQ(w->PanelOpened, "ucPeriodical");
    // The periodical panel offers the modules below the templates' type; the invoice has no
    // components to buy.
    auto* periodical = panelOf<panels::ucPeriodical>(w, "ucPeriodical");
    EXPECT_GT(periodical->cboDocumentType->count(), 0);
    EXPECT_EQ(panelOf<panels::ucBuyOrder>(w, "ucBuyOrder")->jgdItems->ItemCount(), 0);
}

}  // namespace
