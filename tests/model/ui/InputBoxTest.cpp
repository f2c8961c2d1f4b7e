// The input box on the offscreen platform: a person types, clicks and closes it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "model/ShowInputBox.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/QtMessageService.h"
#include "platform/ui/Units.h"
#include "platform/ui/frmInputBox.h"

namespace {

using ui::frmInputBox;

// Runs `user` on the box once it is shown modally.
void whenShown(std::function<void(frmInputBox&)> user) {
    // ShowInputBox blocks in its own modal event loop, so the user's actions must be queued before
    // the call. A zero timer fires once that loop runs. The lambda copies `user` because whenShown
    // has returned by then.
    QTimer::singleShot(0, [user] {
        auto* box = qobject_cast<frmInputBox*>(QApplication::activeModalWidget());
        // On failure this returns from the lambda only, which keeps `user` from being called on a
        // null box.
        ASSERT_NE(box, nullptr);
        user(*box);
    });
}

// The screen's input box, with its message boxes written down instead of shown.
class ScreenRecordingMessages : public ui::QtMessageService {
public:
    ui::MessageRecorder recorder;
    // Answers from the recorder without opening a window; a real message box would start a nested
    // modal loop inside click() and wait for a person.
    ui::MsgResult show(const ui::MessageRequest& request) override { return recorder.show(request); }
};

TEST(InputBox, ABlankAnswerIsRefusedAndTheBoxStaysOpen) {
    ScreenRecordingMessages screen;
    ui::ScopedMessageService scoped(screen);
    const ui::MessageRecorder& messages = screen.recorder;
    bool openAfterBlank = false;
    whenShown([&](frmInputBox& box) {
        box.txt->setText("   ");
        box.cmdOK->click();
        // Read between the two clicks, because the second one confirms and closes the box.
        openAfterBlank = box.isVisible() && !box.Confirmed;
        box.txt->setText("  12.5 ");
        box.cmdOK->click();
    });
    // The queued lambda runs inside this call, so its results can be checked afterwards. The blank
    // test ignores spaces, but the answer comes back exactly as typed, with its spaces.
    EXPECT_EQ(model::ShowInputBox("Valor", "Descuento Global", "10"), "  12.5 ");
    EXPECT_TRUE(openAfterBlank);
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.last().text, "Tiene que capturar alguna información");
    EXPECT_EQ(messages.last().title, "Validación");
    EXPECT_EQ(messages.last().icon, ui::MsgIcon::Information);
}

TEST(InputBox, CancelAndTheCloseBoxGiveEmptyText) {
    whenShown([](frmInputBox& box) {
        box.txt->setText("20");
        box.cmdCancel->click();
    });
    EXPECT_EQ(model::ShowInputBox("Valor", "Descuento Global", "10"), "");
    whenShown([](frmInputBox& box) {
        box.txt->setText("20");
        // Closing the window counts as Cancel: neither the typed 20 nor the default 10 is
        // returned.
        box.close();
    });
    EXPECT_EQ(model::ShowInputBox("Valor", "Descuento Global", "10"), "");
}

TEST(InputBox, ASecondCallStartsFromAFreshBox) {
    whenShown([](frmInputBox& box) { box.cmdOK->click(); });
    EXPECT_EQ(model::ShowInputBox("Valor", "Descuento Global", "10"), "10");
    // The title starts as "?" and the flag below as true, values the checks reject, so they fail
    // if the lambda never ran.
    std::string seenText, seenPrompt, seenTitle = "?";
    bool confirmedAtStart = true;
    whenShown([&](frmInputBox& box) {
        seenText = box.txt->text().toStdString();
        seenPrompt = box.lbl->text().toStdString();
        seenTitle = box.windowTitle().toStdString();
        confirmedAtStart = box.Confirmed;
        box.cmdCancel->click();
    });
    EXPECT_EQ(model::ShowInputBox("Valor", "Otro", "15"), "");
    EXPECT_EQ(seenText, "15");
    EXPECT_EQ(seenPrompt, "Otro");
    EXPECT_EQ(seenTitle, "") << "the first argument is not the title";
    EXPECT_FALSE(confirmedAtStart);
}

TEST(InputBox, LayoutInTwips) {
    frmInputBox box;
    // A twip is 1/1440 inch, so at 96 dpi 5940 by 1245 twips is 396 by 83 pixels.
    EXPECT_EQ(box.size(), QSize(ui::twipsToPixels(5940), ui::twipsToPixels(1245)));
    EXPECT_TRUE(box.windowFlags().testFlag(Qt::Tool));
    // The position is given in plain pixels; only the width and height are converted from twips.
    EXPECT_EQ(box.txt->geometry(), QRect(10, 40, ui::twipsToPixels(4065), ui::twipsToPixels(345)));
    EXPECT_EQ(box.cmdOK->text(), "&Aceptar");
    EXPECT_EQ(box.cmdCancel->text(), "&Cancelar");
    EXPECT_TRUE(box.lbl->wordWrap());
}

}  // namespace
