// The comments panel, which the window does not carry but the engine shows, and the line
// comments dialog.
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>

#include "PanelWindowFixture.h"
#include "panels/ui/frmComments.h"
#include "panels/ui/ucComments.h"

namespace {

using panelstest::PanelWindowFixture;

// Shows a panel registered from outside the window's own set, then checks the comments dialog by
// itself. Registration has to come before show(), which puts the panel under the window's widget;
// TearDown takes it back. Which table the panel reads depends on the window's FinancialDoc flag
// and TableName. The dialog starts out cancelled, and accepting is what clears that.
class CommentsPanel : public PanelWindowFixture {
protected:
    void SetUp() override {
        PanelWindowFixture::SetUp();
        panels::registerCommentsPanel();
    }
    void TearDown() override {
        // An empty entry undoes the registration, so tests that run later in this process do not
        // get the panel.
        ui::registerOutsidePanel("ucComments", {});
        PanelWindowFixture::TearDown();
    }
    panels::ucComments* comments() { return window->widget.findChild<panels::ucComments*>(); }
};

TEST_F(CommentsPanel, IsShownOutsideTheWindowsWalks) {
    window->ID = addDocument("con comentarios");
    show("ucComments");
    ASSERT_NE(comments(), nullptr);
    EXPECT_TRUE(comments()->DataLoaded);
    EXPECT_TRUE(comments()->isVisibleTo(&window->widget));
    for (ui::PanelBase* p : ui::panelsOf(&window->widget)) EXPECT_NE(p->objectName(), "ucComments");
    // Showing it again must reuse the panel already there instead of adding a second.
    show("ucComments");
    EXPECT_EQ(window->widget.findChildren<panels::ucComments*>().size(), 1);
}

TEST_F(CommentsPanel, AFinancialWindowReadsTheFinancialOperation) {
    db->ExecuteNonQuery("INSERT INTO docFinancialOperation (FinancialOperationID, CurrencyID) VALUES (40, 3)");
    // The module's table is no table at all: only the financial operation can be read.
    window->TableName = "docNoSuchTable";
    window->ID = 40;
    window->FinancialDoc = true;
    show("ucComments");
    EXPECT_TRUE(comments()->DataLoaded);
    // With FinancialDoc off the read turns to TableName, and the missing docNoSuchTable makes
    // LoadData throw; this proves that the first load did not touch it.
    window->FinancialDoc = false;
    comments()->DataLoaded = false;
    EXPECT_ANY_THROW(comments()->LoadData());
}

TEST(CommentsDialog, ShowsTheTextSelectedAndGivesItBackOnlyWhenAccepted) {
    struct Row {
        const char* how;
        bool cancelled;
    };
    for (const Row r : {Row{"accept", false}, Row{"cancel", true}, Row{"close", true}}) {
        SCOPED_TRACE(r.how);
        panels::frmComments dlg;
        dlg.Comments = "Entregar en obra, \"puerta 3\"";
        dlg.init();
        dlg.show();
        EXPECT_EQ(dlg.windowTitle(), "Comentarios");
        // The whole text is selected on opening, so typing replaces it.
        EXPECT_EQ(dlg.txtComments->textCursor().selectedText().toStdString(), dlg.Comments);
        EXPECT_TRUE(dlg.Cancelled);
        dlg.txtComments->setPlainText("Entregar el lunes");
        if (std::string(r.how) == "accept")
            dlg.cmdOK->click();
        else if (std::string(r.how) == "cancel")
            dlg.cmdCancel->click();
        else
            dlg.close();
        EXPECT_FALSE(dlg.isVisible());
        EXPECT_EQ(dlg.Cancelled, r.cancelled);
        // Comments keeps the text it was given in all three cases, accept included; the new text
        // stays in txtComments.
        EXPECT_EQ(dlg.Comments, "Entregar en obra, \"puerta 3\"");
    }
}

TEST(CommentsDialog, ResizingKeepsTheButtonsUnderTheTextAndSurvivesATinySize) {
    panels::frmComments dlg;
    dlg.init();
    dlg.show();
    dlg.resize(700, 500);
    EXPECT_GT(dlg.cmdOK->y(), dlg.txtComments->geometry().bottom());
    EXPECT_LT(dlg.cmdOK->x(), dlg.cmdCancel->x());
    EXPECT_LE(dlg.cmdCancel->geometry().right(), 700);
    dlg.resize(20, 20);
    EXPECT_GE(dlg.txtComments->width(), 0);
}

}  // namespace
