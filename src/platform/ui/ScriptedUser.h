// The scripted user: one switch in the window kit that puts a script where a person would sit.
//
// While one is installed (ScopedScriptedUser), every message box, input box, file dialog and
// modal dialog of the kit (DialogBase::exec) asks it instead of a person, and the desktop's
// outside programs (opening a file, mail sending) are written down instead of started. What a
// person would see is printed on its stream:
//
//   title: text                      a message box or an input box's prompt
//   [file] title: PATH               a file dialog and the path given ("cancelled" without one)
//   [frmName] opened                 a dialog, then what the script did in it, then
//   [frmName] closed: pressed cmdOK  or  "closed: cancelled" (closed as Esc would)
//   [open] FILE, [mail] TO SUBJECT   what the desktop would open or send
//
// Answers are consumed in the order asked, each kind from its own queue. The dialogs' steps wait
// in order for their dialog (by object name) to open: while it stays open its steps run in turn
// (values entered, buttons pressed, values printed); a dialog left open when no step is left for
// it is cancelled. Windows and dialogs know nothing of this: they see their controls change and
// their buttons clicked.
#pragma once

#include <QStringList>
#include <deque>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/MessageService.h"
#include "platform/ui/ScriptControls.h"

namespace ui {

class DialogBase;

class ScriptedUser : public IMessageService {
public:
    enum class Answer { Yes, No, Cancel };
    struct DialogStep {
        enum class Kind { Set, Press, Print } kind = Kind::Set;
        ControlName name;
        std::string value;  // Set
    };

    explicit ScriptedUser(std::ostream& out);

    void addAnswer(Answer answer) { answers_.push_back(answer); }
    void addInput(std::string text) { inputs_.push_back(std::move(text)); }
    void addFile(std::string path) { files_.push_back(std::move(path)); }
    void addDialogStep(DialogStep step) { dialogSteps_.push_back(std::move(step)); }

    // Yes: Yes, OK or Retry. No: No, else Cancel (Abort). Cancel: Cancel where the box has one,
    // else as No. A question with no answer left is answered No.
    MsgResult show(const MessageRequest& request) override;
    // The next --input; a blank one is refused as the box refuses it (its message is printed) and
    // the next one taken. "" (cancelled) when none is left.
    std::string input(std::string_view prompt, std::string_view title, std::string_view defaultText) override;

    // What the kit asks. A modal dialog's run (returns its result); the paths of a file dialog
    // (none: cancelled); something an outside program would do.
    int runDialog(DialogBase& dialog);
    QStringList chooseFiles(std::string_view title, bool multiSelect);
    void outside(std::string_view line);

    // The first bad name or value met in a dialog ("" when none). After it the user gives up:
    // questions are answered No (Cancel where No is not offered) and dialogs are cancelled.
    const std::string& failure() const noexcept { return failure_; }
    void giveUp(std::string reason);
    bool givenUp() const noexcept { return givenUp_; }

    // The answers nobody asked for, as the script wrote them ("--answer yes", "--press frm.cmdOK").
    std::vector<std::string> unused() const;

    std::ostream& out() { return out_; }

private:
    std::ostream& out_;
    std::deque<Answer> answers_;
    std::deque<std::string> inputs_;
    std::deque<std::string> files_;
    std::deque<DialogStep> dialogSteps_;
    std::string failure_;
    bool givenUp_ = false;
};

// The scripted user in place, nullptr when a person sits at the screen.
ScriptedUser* scriptedUser();

// Installs a scripted user, also as the message service, for the lifetime of this object.
class ScopedScriptedUser {
public:
    explicit ScopedScriptedUser(ScriptedUser& user);
    ~ScopedScriptedUser();
    ScopedScriptedUser(const ScopedScriptedUser&) = delete;
    ScopedScriptedUser& operator=(const ScopedScriptedUser&) = delete;

private:
    ScriptedUser* previous_;
    ScopedMessageService messages_;
};

}  // namespace ui
