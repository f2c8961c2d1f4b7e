// Messages and questions: the recorder that tests install, and the message boxes on screen.
#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "platform/ui/BusyCursor.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/QtMessageService.h"
#include "platform/ui/frmInputBox.h"

using ui::MsgButtons;
using ui::MsgIcon;
using ui::MsgResult;

namespace {

// Checks the message service from both sides: the recorder that answers for a test, and the real
// boxes on screen. Free functions such as ui::showInfo and ui::askYesNo go to the service a
// ScopedMessageService installed last, and the recorder answers them from one queue for buttons
// and one for typed text. The on-screen service blocks while its box is open, so those tests queue
// a zero timer first, and its handler plays the user. The last two tests cover the wait cursor and
// event pumping.
TEST(MessageRecorder, KeepsTextTitleIconAndAnswersQuestionsFromTheQueue) {
    ui::MessageRecorder rec;
    ui::ScopedMessageService scope(rec);
    // Answers are used in the order queued: No for the first question, Cancel for the second.
    // showInfo comes before both and must take none, or the answers would shift by one.
    rec.queueAnswer(MsgResult::No);
    rec.queueAnswer(MsgResult::Cancel);

    ui::showInfo("Documento guardado", "Guardar");
    EXPECT_FALSE(ui::askYesNo("¿Desea eliminar el registro?", "Eliminar"));
    EXPECT_EQ(ui::askYesNoCancel("¿Desea guardar los cambios?", "Documento"), MsgResult::Cancel);

    ASSERT_EQ(rec.count(), 3u);
    EXPECT_EQ(rec.entries()[0].text, "Documento guardado");
    EXPECT_EQ(rec.entries()[0].title, "Guardar");
    EXPECT_EQ(rec.entries()[0].icon, MsgIcon::Information);
    EXPECT_EQ(rec.entries()[1].icon, MsgIcon::Question);
    EXPECT_EQ(rec.entries()[1].buttons, MsgButtons::YesNo);
    EXPECT_EQ(rec.last().answer, MsgResult::Cancel);
    EXPECT_EQ(rec.unanswered(), 0u);
    EXPECT_EQ(rec.pendingAnswers(), 0u);
}

TEST(MessageRecorder, AnOkMessageTakesNoQueuedAnswer) {
    ui::MessageRecorder rec;
    ui::ScopedMessageService scope(rec);
    // Queued ahead of a message that has just an OK button: it must still be pending afterwards
    // and then answer the next question.
    rec.queueAnswer(MsgResult::Yes);
    ui::showCritical("Error al momento de timbrar", "Timbrado con Tessaro");
    EXPECT_EQ(rec.pendingAnswers(), 1u);
    EXPECT_TRUE(ui::askYesNo("¿Continuar?", "Documento"));
}

TEST(MessageRecorder, QuestionWithoutQueuedAnswerTakesTheDefaultButtonAndIsCounted) {
    ui::MessageRecorder rec;
    ui::ScopedMessageService scope(rec);
    // YesNo with the second button as default (4 + 32 + 256).
    EXPECT_EQ(ui::MsgBox("¿Seguro?", 4 + 32 + 256, "Confirmar"), MsgResult::No);
    // The count lets a test notice a question it had queued no answer for.
    EXPECT_EQ(rec.unanswered(), 1u);
}

TEST(MessageRecorder, StyleNumbersSplitIntoButtonsIconAndDefault) {
    // A style is a sum of independent parts: buttons from 0 to 5, the icon in steps of 16 and the
    // default button in steps of 256. So 3 + 48 + 512 means yes, no and cancel, an exclamation
    // mark, and 512 / 256 + 1 = button 3, which is Cancel.
    struct Case {
        int style;
        MsgButtons buttons;
        MsgIcon icon;
        int defaultButton;
        MsgResult byDefault;
    } cases[] = {
        {0, MsgButtons::Ok, MsgIcon::None, 1, MsgResult::Ok},
        {64, MsgButtons::Ok, MsgIcon::Information, 1, MsgResult::Ok},
        {4 + 32, MsgButtons::YesNo, MsgIcon::Question, 1, MsgResult::Yes},
        {3 + 48 + 512, MsgButtons::YesNoCancel, MsgIcon::Exclamation, 3, MsgResult::Cancel},
        {1 + 16 + 256, MsgButtons::OkCancel, MsgIcon::Critical, 2, MsgResult::Cancel},
        {5, MsgButtons::RetryCancel, MsgIcon::None, 1, MsgResult::Retry},
    };
    for (const auto& c : cases) {
        auto r = ui::requestFromStyle("t", c.style, "x");
        EXPECT_EQ(r.buttons, c.buttons) << c.style;
        EXPECT_EQ(r.icon, c.icon) << c.style;
        EXPECT_EQ(r.defaultButton, c.defaultButton) << c.style;
        EXPECT_EQ(ui::defaultAnswer(r), c.byDefault) << c.style;
    }
}

TEST(MessageRecorder, InputBoxAnswersFromItsQueueAndCancelGivesEmptyText) {
    ui::MessageRecorder rec;
    ui::ScopedMessageService scope(rec);
    rec.queueInput("3");
    // An empty queued text stands for a cancelled box: the second entry below is recorded with the
    // answer Cancel.
    rec.queueInput("");
    EXPECT_EQ(ui::InputBox("Cantidad de copias:", "Impresión de etiqueta de lote", "1"), "3");
    EXPECT_EQ(ui::InputBox("Entregar a:", "Entrega"), "");
    ASSERT_EQ(rec.count(), 2u);
    EXPECT_TRUE(rec.entries()[0].isInput);
    EXPECT_EQ(rec.entries()[0].text, "Cantidad de copias:");
    EXPECT_EQ(rec.entries()[1].answer, MsgResult::Cancel);
}

TEST(MessageRecorder, ScopeRestoresThePreviousService) {
    ui::MessageRecorder outer, inner;
    ui::ScopedMessageService a(outer);
    {
        // Ends at the closing brace and puts outer back, so "uno" lands in inner and "dos" in
        // outer.
        ui::ScopedMessageService b(inner);
        ui::showInfo("uno", "t");
    }
    ui::showInfo("dos", "t");
    EXPECT_EQ(inner.count(), 1u);
    EXPECT_EQ(outer.count(), 1u);
    EXPECT_EQ(outer.last().text, "dos");
}

// The message box on screen: a real QMessageBox answered by pressing one of its buttons.
TEST(QtMessageService, ShowsTheBoxAndReturnsThePressedButton) {
    ui::QtMessageService screen;
    QString seenText, seenTitle;
    QMessageBox::Icon seenIcon = QMessageBox::NoIcon;
    // show() does not return until a button is pressed, so the press is queued beforehand and
    // fires from the box's own event loop.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        seenText = box->text();
        seenTitle = box->windowTitle();
        seenIcon = box->icon();
        box->button(QMessageBox::No)->click();
    });
    ui::MessageRequest r;
    r.text = "¿Desea guardar los cambios?";
    r.title = "Documento";
    r.icon = MsgIcon::Question;
    r.buttons = MsgButtons::YesNoCancel;
    EXPECT_EQ(screen.show(r), MsgResult::No);
    EXPECT_EQ(seenText, QString::fromUtf8("¿Desea guardar los cambios?"));
    EXPECT_EQ(seenTitle, "Documento");
    EXPECT_EQ(seenIcon, QMessageBox::Question);
}

TEST(QtMessageService, InputBoxIsTheKitsBoxAndGivesTheTypedTextOrEmptyOnCancel) {
    ui::QtMessageService screen;
    QTimer::singleShot(0, [] {
        auto* box = qobject_cast<ui::frmInputBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->windowTitle(), "Etiquetas");
        EXPECT_EQ(box->lbl->text(), "Cantidad de copias:");
        // Differs from the default "1" passed to input(), so a "5" can only be the typed text.
        box->txt->setText("5");
        box->cmdOK->click();
    });
    EXPECT_EQ(screen.input("Cantidad de copias:", "Etiquetas", "1"), "5");
    QTimer::singleShot(0, [] {
        auto* box = qobject_cast<ui::frmInputBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        box->reject();
    });
    // Cancelling gives an empty text, not the default "1".
    EXPECT_EQ(screen.input("Cantidad de copias:", "Etiquetas", "1"), "");
}

TEST(BusyCursor, NestsAndRestores) {
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    {
        // Qt keeps override cursors on a stack. Each object must take off exactly what it put on,
        // or the check after the block still finds a cursor.
        ui::BusyCursor a;
        ui::BusyCursor b;
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(DoEvents, DoesNotNestFromAHandlerItDispatched) {
    // Stays at -1 if the handler does not run, which tells that apart from a DoEvents that
    // returned false (0).
    int inner = -1;
    // The outer DoEvents dispatches this handler, so the call inside it is nested and must return
    // false instead of pumping again.
    QTimer::singleShot(0, [&] { inner = ui::DoEvents() ? 1 : 0; });
    EXPECT_TRUE(ui::DoEvents());
    EXPECT_EQ(inner, 0);
    // The mark that blocks nesting has to be cleared when the outer call ends.
    EXPECT_FALSE(ui::pumpingEvents());
}

}  // namespace
