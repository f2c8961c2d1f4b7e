/*
 * Answers message and input requests with Qt dialogs, or on stderr with default answers when no
 * QApplication exists. show() turns the requested button set into pairs of Qt button and result,
 * builds the box from them and maps the pressed button back through the same list.
 */
#include "platform/ui/QtMessageService.h"

#include <QApplication>
#include <QMessageBox>
#include <cstdio>

#include "platform/ui/MessageServiceDefault.h"
#include "platform/ui/QtConvert.h"
#include "platform/ui/frmInputBox.h"

namespace ui {

namespace {

QMessageBox::Icon qtIcon(MsgIcon icon) {
    switch (icon) {
        case MsgIcon::Critical:
            return QMessageBox::Critical;
        case MsgIcon::Question:
            return QMessageBox::Question;
        case MsgIcon::Exclamation:
            return QMessageBox::Warning;
        case MsgIcon::Information:
            return QMessageBox::Information;
        case MsgIcon::None:
            break;
    }
    return QMessageBox::NoIcon;
}

// Ties a Qt button to the answer the caller gets for it.
struct ButtonMap {
    QMessageBox::StandardButton button;
    MsgResult result;
};

// The order matters: a request's default button is a 1-based position in this list, so 3 with
// YesNoCancel means Cancel.
std::vector<ButtonMap> buttonsFor(MsgButtons b) {
    switch (b) {
        case MsgButtons::Ok:
            return {{QMessageBox::Ok, MsgResult::Ok}};
        case MsgButtons::OkCancel:
            return {{QMessageBox::Ok, MsgResult::Ok}, {QMessageBox::Cancel, MsgResult::Cancel}};
        case MsgButtons::AbortRetryIgnore:
            return {{QMessageBox::Abort, MsgResult::Abort},
                    {QMessageBox::Retry, MsgResult::Retry},
                    {QMessageBox::Ignore, MsgResult::Ignore}};
        case MsgButtons::YesNoCancel:
            return {{QMessageBox::Yes, MsgResult::Yes},
                    {QMessageBox::No, MsgResult::No},
                    {QMessageBox::Cancel, MsgResult::Cancel}};
        case MsgButtons::YesNo:
            return {{QMessageBox::Yes, MsgResult::Yes}, {QMessageBox::No, MsgResult::No}};
        case MsgButtons::RetryCancel:
            return {{QMessageBox::Retry, MsgResult::Retry}, {QMessageBox::Cancel, MsgResult::Cancel}};
    }
    return {{QMessageBox::Ok, MsgResult::Ok}};
}

// Without a running application nobody can answer: write the message down and take the default.
class HeadlessMessageService : public IMessageService {
public:
    MsgResult show(const MessageRequest& request) override {
        std::fprintf(stderr, "[%s] %s\n", request.title.c_str(), request.text.c_str());
        return defaultAnswer(request);
    }
    // Returns the default text as if the user had accepted it unchanged; the title is not written.
    std::string input(std::string_view prompt, std::string_view, std::string_view defaultText) override {
        // The prompt is a view that need not end in a zero byte, so its length is passed along.
        std::fprintf(stderr, "[input] %.*s\n", static_cast<int>(prompt.size()), prompt.data());
        return std::string(defaultText);
    }
};

}  // namespace

QWidget* QtMessageService::parentWidget() const {
    // A set owner wins over the active window. With neither, the result is null and the dialog
    // opens without a parent.
    if (owner_) return owner_;
    return QApplication::activeWindow();
}

MsgResult QtMessageService::show(const MessageRequest& request) {
    QMessageBox box(qtIcon(request.icon), qs(request.title), qs(request.text), QMessageBox::NoButton, parentWidget());
    auto map = buttonsFor(request.buttons);
    QMessageBox::StandardButtons all;
    for (const auto& m : map) all |= m.button;
    box.setStandardButtons(all);
    // Turns the 1-based number into an index: 2 gives 1, while 0 and negative numbers give 0. The
    // check comes before the cast, which would turn a negative number into a huge one.
    std::size_t def = static_cast<std::size_t>(request.defaultButton < 1 ? 1 : request.defaultButton) - 1;
    // A number beyond the set falls back to the first button: 3 with YesNo gives index 2, which is
    // reset to Yes.
    if (def >= map.size()) def = 0;
    box.setDefaultButton(map[def].button);
    // The close box answers Cancel where there is one, else the only button.
    if (map.size() == 1) box.setEscapeButton(map[0].button);
    // For sets with neither a single button nor Cancel, Qt chooses the escape button by role,
    // which is No for YesNo.
    for (const auto& m : map)
        if (m.result == MsgResult::Cancel) box.setEscapeButton(m.button);
    int pressed = box.exec();
    // exec() returns the value of the pressed standard button, so it can be compared with the list
    // directly.
    for (const auto& m : map)
        if (pressed == m.button) return m.result;
    // Reached only when the result matches no button of the list. The answer may then be Cancel
    // even for a set that does not offer it, so callers should be ready for it.
    return map.size() == 1 ? map[0].result : MsgResult::Cancel;
}

std::string QtMessageService::input(std::string_view prompt, std::string_view title, std::string_view defaultText) {
    return runInputBox(prompt, title, defaultText, parentWidget());
}

namespace detail {
IMessageService& defaultMessageService() {
    static QtMessageService onScreen;
    static HeadlessMessageService headless;
    // Decided at each call: a request made before the QApplication exists goes to stderr, a later
    // one to the screen. A console-only QCoreApplication also counts as headless.
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) return onScreen;
    return headless;
}
}  // namespace detail

}  // namespace ui
