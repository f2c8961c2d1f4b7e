// The window operations under the windowed program's form services: their questions and messages
// go through the message service, which a recorder answers here.
#include "platform/engine/documents/DocumentServicesFixture.h"
#include "platform/ui/EngineForms.h"
#include "platform/ui/MessageService.h"

namespace docsvc {
namespace {

// Runs the delete and reactivate operations on a window and checks the message shown, the effect
// of the answer and the stored row. Each test creates a document, queues an answer before the call
// that asks, then reads the recorder and docDocument.
class WindowQuestions : public DocumentDb {
public:
    // The base SetUp comes first because the form services are installed on the inherited eng.
    void SetUp() override {
        DocumentDb::SetUp();
        ui::installFormServices(*eng);
    }
    ui::MessageRecorder messages;
    // Declared after messages, so it is destroyed before the recorder it refers to.
    ui::ScopedMessageService scoped{messages};
};

TEST_F(WindowQuestions, DeleteAsksYesNoAndTellsAMissingRight) {
    const auto id = document({.module = Sale});
    auto w = window(id);
    // Without the right the call returns false after one information message, so no answer is
    // queued for it.
    w->AllowDelete = false;
    EXPECT_FALSE(rt::CBool(call("Delete", {rt::Variant(rt::ObjectRef(w))})));
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.last().text, "No tiene permisos para eliminar este registro");
    EXPECT_EQ(messages.last().icon, ui::MsgIcon::Information);

    w->AllowDelete = true;
    messages.queueAnswer(ui::MsgResult::Yes);
    EXPECT_TRUE(rt::CBool(call("Delete", {rt::Variant(rt::ObjectRef(w))})));
    EXPECT_EQ(messages.last().text, "¿Está seguro de querer eliminar este registro?");
    EXPECT_EQ(messages.last().title, "Eliminar");
    EXPECT_EQ(messages.last().buttons, ui::MsgButtons::YesNo);
    EXPECT_EQ(messages.unanswered(), 0u);
    EXPECT_EQ(rows("SELECT DeletedBy FROM docDocument WHERE DocumentID=?", {rt::Variant(id)}), (Rows{{"7"}}));
}

TEST_F(WindowQuestions, ReactivationAnsweredNoChangesNothing) {
    const auto id = document({.module = Sale, .cancelled = true});
    messages.queueAnswer(ui::MsgResult::No);
    EXPECT_FALSE(rt::CBool(call("ReactivateDocument", {rt::Variant(rt::ObjectRef(window(id)))})));
    EXPECT_EQ(messages.last().text, "¿Desea reactivar el documento?");
    // The -1 is a true comparison: the cancellation date is still set after the No.
    EXPECT_EQ(rows("SELECT CancelledOn Is Not Null FROM docDocument WHERE DocumentID=?", {rt::Variant(id)}),
              (Rows{{"-1"}}));
}

}  // namespace
}  // namespace docsvc
