// The opportunity evaluation: the advice for each total, and the panel's lists, stored scores
// and docDocumentExtra row through the window's save, a copy included.
#include <QComboBox>
#include <QLabel>

#include "PanelWindowFixture.h"
#include "panels/EvaluationResult.h"
#include "panels/ui/ucEvaluation.h"

namespace {

using panelstest::PanelWindowFixture;

// Checks the scoring rule by itself, then the panel that feeds it from five combo boxes and stores
// the result through the window's save. A pick raises the combo's signal, and the panel adds up
// the scores and shows total, advice and colour; save() then writes them to the document's
// docDocumentExtra row. Each panel test sets window->ID before show(), since that decides which
// row is loaded. The save covers document and scores in one unit, so a failed score write undoes
// both.
TEST(EvaluationResult, GivesTheAdviceAndColourOfEachTotal) {
    struct Row {
        std::array<int, 5> scores;
        int total;
        const char* advice;
        std::optional<std::uint32_t> colour;
    };
    // The rows sit on both sides of the limits: 15 is still red, 16 to 20 orange, 21 green. The
    // points to win count up to 21, so 16 lacks 5 and 20 lacks 1, which takes the singular. A
    // total of 0 has neither advice nor colour.
    const Row rows[] = {
        {{0, 0, 0, 0, 0}, 0, "", std::nullopt},
        {{1, 0, 0, 0, 0}, 1, "ABANDONAR el seguimiento", panels::kEvaluationRed},
        {{5, 5, 5, 0, 0}, 15, "ABANDONAR el seguimiento", panels::kEvaluationRed},
        {{5, 5, 5, 1, 0}, 16, "Van bien pero hay que ganar 5 puntos para cerrar", panels::kEvaluationOrange},
        {{5, 5, 5, 3, 0}, 18, "Van bien pero hay que ganar 3 puntos para cerrar", panels::kEvaluationOrange},
        {{5, 5, 5, 4, 1}, 20, "Van bien pero hay que ganar 1 punto para cerrar", panels::kEvaluationOrange},
        {{5, 5, 5, 5, 1}, 21, "La venta está por cerrarse muy pronto", panels::kEvaluationGreen},
        {{5, 5, 5, 5, 5}, 25, "La venta está por cerrarse muy pronto", panels::kEvaluationGreen},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.total);
        const panels::EvaluationResult got = panels::UpdateEvaluationResult(r.scores);
        EXPECT_EQ(got.total, r.total);
        EXPECT_EQ(got.advice, r.advice);
        EXPECT_EQ(got.colour, r.colour);
    }
}

class EvaluationPanel : public PanelWindowFixture {
protected:
    panels::ucEvaluation* panel = nullptr;
    std::int32_t source = 0;

    void SetUp() override {
        PanelWindowFixture::SetUp();
        // The new document already has its docDocumentExtra row with zero scores; the test that
        // needs none deletes it first.
        source = addDocument("oportunidad");
        panel = place(new panels::ucEvaluation);
    }
    // Criteria count from 1 to 5, and the list index equals the points. Qt raises activated for
    // user actions only, so it is sent by hand after setCurrentIndex.
    void pick(int criterion, int points) {
        QComboBox* c = panel->cboEvaluation[static_cast<std::size_t>(criterion)];
        c->setCurrentIndex(points);
        c->activated(points);
    }
    // Five score digits, then the total: 3, 0, 0, 0 and 2 read 30002=5. One Null column would make
    // the whole text Null in SQL.
    std::string stored(std::int32_t id) {
        return value(
            "SELECT Evaluation1 || Evaluation2 || Evaluation3 || Evaluation4 || Evaluation5 || '=' || EvaluationTotal "
            "FROM docDocumentExtra WHERE DocumentID = ?",
            {rt::Variant(id)});
    }
    QColor adviceColour() const { return panel->lblEvaluationResult->palette().color(QPalette::WindowText); }
};

TEST_F(EvaluationPanel, ShowsTheTotalAndAdviceAsTheUserScores) {
    window->ID = source;
    show("ucEvaluation");
    EXPECT_EQ(panel->lblTotal->text(), "0");
    EXPECT_EQ(panel->lblEvaluationResult->text(), "");
    for (int i = 1; i <= 3; ++i) pick(i, 5);
    EXPECT_EQ(panel->lblTotal->text(), "15");
    EXPECT_EQ(panel->lblEvaluationResult->text(), "ABANDONAR el seguimiento");
    EXPECT_EQ(adviceColour(), QColor(255, 0, 0));
    pick(4, 1);
    EXPECT_EQ(panel->lblEvaluationResult->text(), "Van bien pero hay que ganar 5 puntos para cerrar");
    EXPECT_EQ(adviceColour(), QColor(255, 128, 0));
    pick(5, 5);
    EXPECT_EQ(panel->lblTotal->text(), "21");
    EXPECT_EQ(adviceColour(), QColor(0, 128, 0));
}

TEST_F(EvaluationPanel, LoadsStoredScoresUnchangedAndKeepsSixItemsPerListOverTwoLoads) {
    // EvaluationTotal is left at 0 here, yet the label shows 5 + 4 + 0 + 2 + 0 = 11: it is added
    // up from the scores.
    db->ExecuteNonQuery(
        "UPDATE docDocumentExtra SET Evaluation1 = 5, Evaluation2 = 4, Evaluation4 = 2 WHERE "
        "DocumentID = ?",
        {rt::Variant(source)});
    window->ID = source;
    show("ucEvaluation");
    // A second load must replace the list items; adding to them would leave twelve.
    panel->LoadData();
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(panel->cboEvaluation[static_cast<std::size_t>(i)]->count(), 6) << i;
    EXPECT_EQ(panel->score(1), 5);
    EXPECT_EQ(panel->score(2), 4);
    EXPECT_EQ(panel->score(3), 0);
    EXPECT_EQ(panel->lblTotal->text(), "11");
    EXPECT_FALSE(panel->DataHasChanged());
    EXPECT_FALSE(window->DataHasChanged);
}

TEST_F(EvaluationPanel, SavesTheScoresTotalAndDocumentIDIntoTheRecordsRow) {
    // With no row to update, the later save has to insert one.
    db->ExecuteNonQuery("DELETE FROM docDocumentExtra WHERE DocumentID = ?", {rt::Variant(source)});
    window->ID = source;
    show("ucEvaluation");
    EXPECT_EQ(panel->lblTotal->text(), "0");
    ASSERT_EQ(save(), "");
    EXPECT_EQ(count("SELECT COUNT(*) FROM docDocumentExtra"), 0);  // unchanged: nothing written
    pick(1, 3);
    pick(5, 2);
    ASSERT_EQ(save(), "");
    EXPECT_EQ(stored(source), "30002=5");
    EXPECT_FALSE(panel->DataHasChanged());
}

TEST_F(EvaluationPanel, ACopysScoresGoIntoTheCopysOwnRowAndNoSecondRow) {
    db->ExecuteNonQuery("UPDATE docDocumentExtra SET Evaluation1 = 5 WHERE DocumentID = ?", {rt::Variant(source)});
    window->ID = source;
    show("ucEvaluation");
    // Turns the shown document into an unsaved copy without reloading, so the 5 stays on screen
    // and the new 4 is added to it: 54000=9.
    window->CopyOfID = source;
    window->ID = 0;
    panel->UnlockFields();
    pick(2, 4);
    ASSERT_EQ(save(), "");
    ASSERT_GT(window->ID, source);
    EXPECT_EQ(stored(window->ID), "54000=9");
    EXPECT_EQ(stored(source), "50000=0");  // as it was: the copy never writes here
    EXPECT_EQ(count("SELECT COUNT(*) FROM docDocumentExtra"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM docDocumentExtra WHERE DocumentID = 0 OR DocumentID Is Null"), 0);
}

TEST_F(EvaluationPanel, AFailedWriteFailsTheWindowsSaveAndTheScoresStayChanged) {
    window->ID = source;
    show("ucEvaluation");
    pick(1, 4);
    // A changed title gives the save something to write in docDocument too; finding the old title
    // afterwards proves that write was undone.
    general->title = "no se guarda";
    db->ExecuteNonQuery(
        "CREATE TRIGGER evaluationRefused BEFORE UPDATE ON docDocumentExtra "
        "BEGIN SELECT RAISE(ABORT, 'evaluación rechazada'); END");
    EXPECT_NE(save().find("evaluación rechazada"), std::string::npos);
    EXPECT_EQ(stored(source), "00000=0");
    EXPECT_EQ(value("SELECT Title FROM docDocument WHERE DocumentID = ?", {rt::Variant(source)}), "oportunidad");
    EXPECT_TRUE(panel->DataHasChanged());
    EXPECT_EQ(messages.count(), 0u);  // the window's save reports it, not the panel
}

}  // namespace
