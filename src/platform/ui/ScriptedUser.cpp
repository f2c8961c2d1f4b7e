/*
 * Plays a person's part from queued replies and writes a transcript of what was asked to the
 * output stream. Messages, inputs and file choices take the front of their own queue, while
 * runDialog picks out the steps that name the open dialog and settles events after each one. A
 * failing step calls giveUp, whose flag stops all further use of the queues, so what is left in
 * them shows up in unused(). ScopedScriptedUser publishes the current user through a global
 * pointer, so nested installations must end in reverse order.
 */
#include "platform/ui/ScriptedUser.h"

#include <QStringList>
#include <algorithm>
#include <ostream>

#include "platform/ui/DialogBase.h"
#include "platform/ui/QtConvert.h"
#include "runtime/Text.h"

namespace ui {

namespace {

ScriptedUser* g_user = nullptr;

const char* answerWord(ScriptedUser::Answer a) {
    switch (a) {
        case ScriptedUser::Answer::Yes:
            return "yes";
        case ScriptedUser::Answer::No:
            return "no";
        case ScriptedUser::Answer::Cancel:
            return "cancel";
    }
    return "no";
}

// Ignore is never returned: an AbortRetryIgnore box gives Retry for Yes and Abort for both other
// answers. Cancel differs from No only for YesNoCancel; on a YesNo box it gives No.
MsgResult resultFor(ScriptedUser::Answer a, MsgButtons buttons) {
    const bool yes = a == ScriptedUser::Answer::Yes;
    const bool cancel = a == ScriptedUser::Answer::Cancel;
    switch (buttons) {
        case MsgButtons::Ok:
            return MsgResult::Ok;
        case MsgButtons::OkCancel:
            return yes ? MsgResult::Ok : MsgResult::Cancel;
        case MsgButtons::RetryCancel:
            return yes ? MsgResult::Retry : MsgResult::Cancel;
        case MsgButtons::AbortRetryIgnore:
            return yes ? MsgResult::Retry : MsgResult::Abort;
        case MsgButtons::YesNoCancel:
            return yes ? MsgResult::Yes : (cancel ? MsgResult::Cancel : MsgResult::No);
        case MsgButtons::YesNo:
            return yes ? MsgResult::Yes : MsgResult::No;
    }
    return MsgResult::Ok;
}

std::string dialogName(const DialogBase& dialog) {
    if (!dialog.objectName().isEmpty()) return ss(dialog.objectName());
    // Without an object name the class name serves, cut after its last colon: "ui::frmMail" has
    // that colon at position 3, so the name is "frmMail".
    std::string cls = dialog.metaObject()->className();
    const std::size_t colon = cls.rfind(':');
    return colon == std::string::npos ? cls : cls.substr(colon + 1);
}

}  // namespace

ScriptedUser::ScriptedUser(std::ostream& out) : out_(out) {}

MsgResult ScriptedUser::show(const MessageRequest& request) {
    out_ << request.title << ": " << request.text << "\n";
    // A box with only an OK button asks nothing, so it returns before the queue is touched and
    // uses up no answer.
    if (request.buttons == MsgButtons::Ok) return MsgResult::Ok;
    Answer a = Answer::No;
    if (!givenUp_ && !answers_.empty()) {
        a = answers_.front();
        answers_.pop_front();
    }
    return resultFor(a, request.buttons);
}

std::string ScriptedUser::input(std::string_view prompt, std::string_view title, std::string_view) {
    out_ << title << ": " << prompt << "\n";
    // A blank answer is refused as the box refuses it, and the box waits for the next one.
    while (!givenUp_ && !inputs_.empty()) {
        std::string text = std::move(inputs_.front());
        inputs_.pop_front();
        if (inputAccepted(text)) return text;
        out_ << kInputRequiredTitle << ": " << kInputRequiredText << "\n";
    }
    return {};
}

QStringList ScriptedUser::chooseFiles(std::string_view title, bool) {
    // The line is left open here; either "cancelled" or the path completes it below.
    out_ << "[file] " << title << ": ";
    if (givenUp_ || files_.empty()) {
        out_ << "cancelled\n";
        return {};
    }
    // Handed over as typed: whether it exists is the command's to check.
    const std::string path = std::move(files_.front());
    files_.pop_front();
    out_ << path << "\n";
    return {qs(path)};
}

void ScriptedUser::outside(std::string_view line) { out_ << printableText(line) << "\n"; }

void ScriptedUser::giveUp(std::string reason) {
    // Only the first reason is kept, since later failures may just follow from it.
    if (failure_.empty()) failure_ = std::move(reason);
    givenUp_ = true;
}

int ScriptedUser::runDialog(DialogBase& dialog) {
    const std::string name = dialogName(dialog);
    out_ << "[" << name << "] opened\n";
    dialog.init();
    // Set after init and before any step, so a dialog that closes without setting a result of its
    // own reports Rejected.
    dialog.setResult(QDialog::Rejected);
    dialog.show();
    settleEvents(&dialog);
    std::string pressed;
    while (!givenUp_ && dialog.isVisible()) {
        // Takes the first step for this dialog, wherever it stands in the queue. With steps for A,
        // B, A queued and B open, the middle one runs and both steps for A stay in order.
        auto step = std::find_if(dialogSteps_.begin(), dialogSteps_.end(),
                                 [&](const DialogStep& s) { return rt::iequals(s.name.owner, name); });
        if (step == dialogSteps_.end()) break;
        // The step leaves the queue before it runs, because pressing a button can open another
        // dialog, whose nested runDialog erases from the same queue and would invalidate the
        // iterator.
        const DialogStep s = std::move(*step);
        dialogSteps_.erase(step);
        try {
            switch (s.kind) {
                case DialogStep::Kind::Set:
                    enterScriptValue(&dialog, s.name, s.value);
                    break;
                case DialogStep::Kind::Press:
                    // Noted before the press, as the dialog may already be closed when the call
                    // returns. A later press overwrites it, so the closing line names the last
                    // button pressed.
                    pressed = s.name.control;
                    pressScriptControl(&dialog, s.name);
                    break;
                case DialogStep::Kind::Print: {
                    // Read first: an unknown name prints nothing.
                    const std::string value = printableText(readScriptValue(&dialog, s.name));
                    out_ << s.name.text << "=" << value << "\n";
                    break;
                }
            }
        } catch (const ScriptError& e) {
            giveUp(e.what());
            break;
        }
        // Lets the step's pending events run, so the loop condition sees whether the dialog has
        // closed itself and the next step meets up-to-date controls.
        settleEvents(&dialog);
    }
    // Still visible means the steps ran out or the user gave up, here or in a nested dialog.
    if (dialog.isVisible()) {
        dialog.reject();
        out_ << "[" << name << "] closed: cancelled\n";
    } else if (!pressed.empty()) {
        out_ << "[" << name << "] closed: pressed " << pressed << "\n";
    } else {
        out_ << "[" << name << "] closed\n";
    }
    return dialog.result();
}

std::vector<std::string> ScriptedUser::unused() const {
    // Grouped by kind, not in the order of the script; within a kind the queue order is kept.
    std::vector<std::string> left;
    for (Answer a : answers_) left.push_back(std::string("--answer ") + answerWord(a));
    for (const auto& t : inputs_) left.push_back("--input " + t);
    for (const auto& f : files_) left.push_back("--file " + f);
    for (const auto& s : dialogSteps_) {
        switch (s.kind) {
            case DialogStep::Kind::Set:
                left.push_back("--set " + s.name.text + "=" + s.value);
                break;
            case DialogStep::Kind::Press:
                left.push_back("--press " + s.name.text);
                break;
            case DialogStep::Kind::Print:
                left.push_back("--print " + s.name.text);
                break;
        }
    }
    return left;
}

ScriptedUser* scriptedUser() { return g_user; }

ScopedScriptedUser::ScopedScriptedUser(ScriptedUser& user) : previous_(g_user), messages_(user) { g_user = &user; }

// The body runs before messages_ is destroyed, so the pointer goes back first and the message
// service after it.
ScopedScriptedUser::~ScopedScriptedUser() { g_user = previous_; }

}  // namespace ui
