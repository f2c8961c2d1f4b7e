// The summary panel: its layout by the window's kind, the cancelled colours, the message when
// the module names no summary query, and a new record that reads nothing.
#include <QLabel>

#include "PanelWindowFixture.h"
#include "panels/SummaryLayout.h"
#include "panels/ui/ucSummary.h"

namespace {

using panelstest::PanelWindowFixture;

// Fixture with one stored record that has a folio, a title and a total, and a window that names
// vwDocumentSummary as its summary query. Tests change the window's ID, type or query before
// show(), since the panel works from those when it loads.
class SummaryPanel : public PanelWindowFixture {
protected:
    panels::ucSummary* panel = nullptr;
    std::int32_t source = 0;

    void SetUp() override {
        PanelWindowFixture::SetUp();
        source = addDocument("Material para obra");
        db->ExecuteNonQuery(
            "UPDATE docDocument SET FolioPrefix = 'F', Folio = '7', Total = 1234.5 WHERE DocumentID = ?",
            {rt::Variant(source)});
        window->QuerySummary = "vwDocumentSummary";
        panel = place(new panels::ucSummary);
    }
    // Finds the label by object name, "lbl" plus the column. A missing label gives "?", so a test
    // that expects an empty text cannot pass because the label does not exist.
    std::string label(const char* column) const {
        auto* l = panel->findChild<QLabel*>(QStringLiteral("lbl") + QString::fromLatin1(column));
        return l ? l->text().toStdString() : "?";
    }
};

TEST_F(SummaryPanel, ChoosesTheLayoutByTheWindowsGeneralPanel) {
    // Pairs of document type and expected layout. Types 5, 1, 36 and 0 share layout 1, and the
    // others are spread over layouts 2 to 4.
    const std::pair<int, int> rows[] = {{27, 2}, {11, 3}, {28, 3}, {31, 4}, {32, 4}, {42, 4},
                                        {51, 4}, {52, 4}, {5, 1},  {1, 1},  {36, 1}, {0, 1}};
    for (const auto& [type, layout] : rows) {
        SCOPED_TRACE(type);
        reset();
        window->DocumentTypeID = type;
        window->ID = 0;
        show("ucSummary");
        EXPECT_EQ(panel->shownLayout(), layout);
    }
    // The layout is looked up by panel name here, and a name in capitals must still be recognised.
    EXPECT_EQ(panels::summaryLayout("UCGENERALBEPAYMENT"), 4);
}

TEST_F(SummaryPanel, ShowsTheRecordAndMarksACancelledOneInLightRed) {
    for (const bool cancelled : {false, true}) {
        SCOPED_TRACE(cancelled);
        reset();
        window->ID = source;
        window->Cancelled = cancelled;
        show("ucSummary");
        ASSERT_TRUE(panel->DataLoaded);
        EXPECT_EQ(label("DocFolio"), "F 7");
        EXPECT_EQ(label("Title"), "Material para obra");
        // The stored 1234.5 gains a currency sign, a thousands separator and a second decimal.
        EXPECT_EQ(label("Total"), "$1,234.50");
        EXPECT_EQ(panel->BackColor, cancelled ? 0xC0C0FF : 0xFFEFE3);
        // isVisibleTo asks whether the label would show if the panel did, so the answer does not
        // depend on the test window being on screen.
        EXPECT_EQ(panel->lblCancelled->isVisibleTo(panel), cancelled);
        EXPECT_FALSE(panel->DataHasChanged());
        ASSERT_EQ(save(), "");
    }
}

TEST_F(SummaryPanel, AnExistingRecordWithoutQueryGivesOneMessageAndNoLoad) {
    window->ID = source;
    window->QuerySummary = "";
    show("ucSummary");
    // An assertion that stops the test, because the next lines read the last message and need one
    // to exist.
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.last().text, "Falta definir la consulta de documento en los parámetros del módulo");
    EXPECT_EQ(messages.last().title, "Documento");
    EXPECT_FALSE(panel->DataLoaded);
    // Layout 0 means none was chosen; the load stopped before that step.
    EXPECT_EQ(panel->shownLayout(), 0);
}

TEST_F(SummaryPanel, ANewRecordRunsNoQueryAndShowsNoMessage) {
    window->ID = 0;
    window->QuerySummary = "";
    show("ucSummary");
    EXPECT_EQ(messages.count(), 0u);
    // A new record counts as loaded although nothing was read, and the missing query does not
    // matter because it is not needed.
    EXPECT_TRUE(panel->DataLoaded);
    EXPECT_EQ(panel->shownLayout(), 1);
    EXPECT_EQ(label("Title"), "");
}

TEST_F(SummaryPanel, AQueryNameThatIsNoTableOrViewIsRefused) {
    window->ID = source;
    // The text begins with the name of a real table, so it is refused only if the whole string has
    // to be a table or view name.
    window->QuerySummary = "docDocument] WHERE 1=1; --";
    EXPECT_ANY_THROW(show("ucSummary"));
    EXPECT_FALSE(panel->DataLoaded);
}

}  // namespace
