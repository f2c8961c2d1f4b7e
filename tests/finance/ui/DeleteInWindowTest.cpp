// The document window's Delete with the library's payment deletion plugged in: the demo
// counter-sale invoice F 2 (document 7) opened as the host opens it, deleted with a Yes answer.
#include <gtest/gtest.h>

#include <QApplication>

#include "WindowTestSupport.h"
#include "finance/DeleteDocumentPayments.h"
#include "platform/engine/Recordset.h"

namespace {

class DeleteInWindow : public windowtest::WindowTest<> {
protected:
    void SetUp() override {
        HostDatabase::SetUp();
        setUserName("admin");
        setUpModule();
        // The window's panels are not part of this test.
        for (const document::WindowPanel& p : document::windowPanels()) document::registerWindowPanel(p.name, {});
        finance::installDeleteDocumentPayments();
    }
    // Amount, DeletedAmount and DeletedReason of the invoice's payment rows.
    std::string payments() {
        auto rs =
            db->GetRecordset("SELECT Amount, DeletedAmount, DeletedReason FROM docDocumentPayment WHERE DocumentID=7");
        std::string out;
        for (; !rs->eof(); rs->MoveNext())
            out += rt::CStr(rs->value(0)) + "|" + rt::CStr(rs->value(1)) + "|" +
                   (rs->value(2).isNull() ? std::string() : rt::CStr(rs->value(2)));
        db->Dispose(rs);
        return out;
    }
    void deleteInWindow(ui::MsgResult answer) {
        openForm(7);
        auto w = current();
        ASSERT_TRUE(w);
        messages.clear();
        messages.queueAnswer(answer);
        std::int32_t module = windowtest::kInvoices;
        document::ExecuteFunction(w, "Delete", module);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

TEST_F(DeleteInWindow, AnsweringYesDeletesTheInvoiceAndSoftDeletesItsPayment) {
    deleteInWindow(ui::MsgResult::Yes);
    EXPECT_EQ(messages.count(), 1u);  // the engine's question, and nothing after it
    EXPECT_FALSE(db->ExecuteScalar("SELECT DeletedOn FROM docDocument WHERE DocumentID=7").isNull());
    EXPECT_EQ(payments(), "0|922.2|Document.modMain.DeleteDocumentPayments");
    EXPECT_EQ(rt::CStr(db->ExecuteScalar("SELECT COUNT(*) FROM engTableLog WHERE ProcedureName='DeletePaymentSQL'")),
              "1");
    // The other documents' payments stay.
    EXPECT_EQ(rt::CStr(db->ExecuteScalar("SELECT Amount FROM docDocumentPayment WHERE DocumentID=6")), "3000");
}

TEST_F(DeleteInWindow, AnsweringNoLeavesTheInvoiceAndItsPayment) {
    deleteInWindow(ui::MsgResult::No);
    EXPECT_TRUE(db->ExecuteScalar("SELECT DeletedOn FROM docDocument WHERE DocumentID=7").isNull());
    EXPECT_EQ(payments(), "922.2|0|");
}

}  // namespace
