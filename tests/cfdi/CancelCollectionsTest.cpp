// The cancellation of selected collections in a collection module: the selection names
// collections (never documents of the same number), their payments stop applying, and one stamped
// as a payment CFDi is kept as it was when the SAT does not cancel it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CancellationFixture.h"
#include "cfdi/CancelCollections.h"
#include "host/ToolRegistry.h"
#include "model/Services.h"
#include "model/services/StampingService.h"

namespace {

using ui::MsgResult;

// Invoice 40 (also the number of a collection) paid by collections 40 (stamped as a payment CFDi)
// and 41 (not stamped); the SAT stand-in cancels what `satCancels` holds.
class CancellingCollections : public CancellationDb {
protected:
    void SetUp() override {
        CancellationDb::SetUp();
        doc(40, 5, 1);
        exec("UPDATE docDocument SET Total=300 WHERE DocumentID=40");
        exec(
            "INSERT INTO docFinancialOperation (FinancialOperationID, Amount, Folio) VALUES (40, 100, 'C-40'), "
            "(41, 200, 'C-41')");
        payment(40, 100, 0, 40);
        payment(40, 200, 0, 41);
        exec(
            "INSERT INTO docDocumentCFD (FinancialOperationID, CFDStatusID, CFDIFolioFiscal, CFDFileXML, "
            "CFDISelloDigitalSAT) "
            "VALUES (40, 3, 'UUID-P40', '/cfdi/p40.xml', 'sello-sat'), (41, 0, Null, Null, Null)");
        document::moduleState().PrimaryKey = "FinancialOperationID";
        document::moduleState().ModuleID = 248;
        exec("DELETE FROM engModuleParameter WHERE ModuleID=248 AND ParameterKey='DocumentTypeID'");
        exec("INSERT INTO engModuleParameter (ModuleID, ParameterKey, Value) VALUES (248, 'DocumentTypeID', '31')");
        sat.emplace(std::make_shared<testsupport::StampingFn>([this](std::int16_t type, const std::string& ids, bool) {
            asked.push_back(std::to_string(type) + ":" + ids);
            if (satCancels) {
                exec("UPDATE docDocumentCFD SET CFDCancelledStatusID=3 WHERE FinancialOperationID IN (" + ids + ")");
                return true;
            }
            exec(
                "UPDATE docDocumentCFD SET CFDCancelStatusError='El CFDi de pago no se puede cancelar aún' WHERE "
                "FinancialOperationID IN (" +
                ids + ")");
            return false;
        }));
    }
    void TearDown() override {
        sat.reset();
        document::moduleState().PrimaryKey = "DocumentID";
        CancellationDb::TearDown();
    }
    std::string collections() {
        return rows("SELECT FinancialOperationID, CancelledOn Is Not Null FROM docFinancialOperation ORDER BY 1");
    }
    std::string livePayments() {
        return rows("SELECT FinancialOperationID FROM docDocumentPayment WHERE DeletedOn Is Null ORDER BY 1");
    }
    std::optional<document::ScopedService<cfdi::StampingService>> sat;
    std::vector<std::string> asked;
    bool satCancels = true;
};

TEST_F(CancellingCollections, TheListCommandCancelsCollectionsNotDocuments) {
    messages.queueAnswer(MsgResult::Yes);  // cancel the collection
    document::moduleState().AllIDs = "41";
    (*document::commands::findTool("CancelMultipleDocument"))({});
    EXPECT_EQ(collections(), "40/0 41/-1");
    // Cancelled at the moment it was recorded, its time of day kept.
    EXPECT_EQ(value("SELECT CancelledOn FROM docFinancialOperation WHERE FinancialOperationID=41"),
              "2024-03-07 16:45:12");
    EXPECT_EQ(liveDocuments(), "40");  // the document of the same number as collection 40 too
    EXPECT_EQ(livePayments(), "40");
    EXPECT_EQ(value("SELECT TotalPaid FROM docDocument WHERE DocumentID=40"), "100");
    EXPECT_TRUE(asked.empty());
}

TEST_F(CancellingCollections, AStampedCollectionGoesWithTheSat) {
    const struct {
        bool satCancels;
        const char* collections;
        const char* payments;
        const char* reason;
        const char* told;  // what is told after the questions
    } cases[] = {
        {false, "40/0 41/0", "40 41", "El CFDi de pago no se puede cancelar aún",
         "El SAT no canceló estos cobros; quedan como estaban:\nC-40: El CFDi de pago no se puede cancelar aún"},
        // Last: a collection the SAT cancelled is not reactivated for another row.
        {true, "40/-1 41/0", "41", "Null", "C-40: cancelado ante el SAT."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.satCancels);
        exec("UPDATE docFinancialOperation SET CancelledOn=Null");
        exec("UPDATE docDocumentPayment SET DeletedOn=Null");
        exec("UPDATE docDocumentCFD SET CFDCancelStatusError=Null");
        satCancels = c.satCancels;
        asked.clear();
        messages.clear();
        messages.queueAnswer(MsgResult::Yes);  // cancel the collection; the SAT is not asked about
        bool atSat = true;
        EXPECT_EQ(cfdi::CancelCollections("40", atSat), c.satCancels);
        EXPECT_EQ(asked, std::vector<std::string>{"31:40"});
        EXPECT_EQ(collections(), c.collections);
        EXPECT_EQ(livePayments(), c.payments);
        EXPECT_EQ(value("SELECT CFDCancelStatusError FROM docDocumentCFD WHERE FinancialOperationID=40"), c.reason);
        EXPECT_EQ(messages.count(), *c.told ? 2u : 1u);
        if (*c.told) {
            EXPECT_EQ(messages.last().text, c.told);
        }
    }
}

// The stamped collection 40 cancelled here alone (No to the SAT question) keeps its payment CFDi
// valid; cancelled again, No leaves it as it is and Yes has the SAT cancel it, nothing here redone.
TEST_F(CancellingCollections, OneCancelledOnlyHereIsCancelledAtTheSatLater) {
    messages.queueAnswer(MsgResult::Yes);  // cancel the collection
    messages.queueAnswer(MsgResult::No);   // not before the SAT
    bool atSat = false;
    EXPECT_TRUE(cfdi::CancelCollections("40", atSat));
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(collections(), "40/-1 41/0");
    const std::string cancelledOn =
        value("SELECT CancelledOn FROM docFinancialOperation WHERE FinancialOperationID=40");
    const std::string payments = rows("SELECT * FROM docDocumentPayment ORDER BY 1");

    messages.clear();
    messages.queueAnswer(MsgResult::Yes);
    messages.queueAnswer(MsgResult::No);
    atSat = false;
    EXPECT_FALSE(cfdi::CancelCollections("40", atSat));
    EXPECT_TRUE(asked.empty());

    messages.clear();
    messages.queueAnswer(MsgResult::Yes);
    messages.queueAnswer(MsgResult::Yes);
    atSat = false;
    EXPECT_TRUE(cfdi::CancelCollections("40", atSat));
    EXPECT_EQ(asked, std::vector<std::string>{"31:40"});
    EXPECT_EQ(value("SELECT CFDCancelledStatusID FROM docDocumentCFD WHERE FinancialOperationID=40"), "3");
    EXPECT_EQ(value("SELECT CancelledOn FROM docFinancialOperation WHERE FinancialOperationID=40"), cancelledOn);
    EXPECT_EQ(rows("SELECT * FROM docDocumentPayment ORDER BY 1"), payments);

    // Cancelled at the SAT too, there is nothing left to cancel.
    messages.clear();
    EXPECT_FALSE(cfdi::CancelCollections("40", atSat));
    EXPECT_EQ(messages.last().text, "Los cobros seleccionados ya están cancelados o suprimidos.");
}

TEST_F(CancellingCollections, NoAnswerNoChange) {
    messages.queueAnswer(MsgResult::No);
    bool atSat = false;
    EXPECT_FALSE(cfdi::CancelCollections("40,41", atSat));
    EXPECT_EQ(collections(), "40/0 41/0");
    EXPECT_EQ(livePayments(), "40 41");
}

}  // namespace
