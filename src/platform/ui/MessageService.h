// Messages and questions to the user, reachable from code that knows nothing of Qt.
//
// Logic asks through ui::messages() (or the MsgBox/askYesNo/InputBox helpers); on screen the
// answer comes from a message box, in tests from a MessageRecorder installed with
// ScopedMessageService, which keeps every text, title and icon and answers from a queue.
// Texts are passed as they are (the system's messages are in Spanish).
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

// The numbers are the language's message-box constants, so a style can be written as a sum.
enum class MsgIcon { None = 0, Critical = 16, Question = 32, Exclamation = 48, Information = 64 };
enum class MsgButtons { Ok = 0, OkCancel = 1, AbortRetryIgnore = 2, YesNoCancel = 3, YesNo = 4, RetryCancel = 5 };
enum class MsgResult { Ok = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

struct MessageRequest {
    std::string text;
    std::string title;
    MsgIcon icon = MsgIcon::None;
    MsgButtons buttons = MsgButtons::Ok;
    int defaultButton = 1;  // 1, 2 or 3: which button Enter presses
};

// The answer of the default button of a request (what Enter would give).
MsgResult defaultAnswer(const MessageRequest& request);
// Splits a style number (buttons + icon + 256/512 for the default button) into a request.
MessageRequest requestFromStyle(std::string_view text, int style, std::string_view title);

class IMessageService {
public:
    virtual ~IMessageService() = default;
    virtual MsgResult show(const MessageRequest& request) = 0;
    // An input box: the text typed, or "" when the user cancels.
    virtual std::string input(std::string_view prompt, std::string_view title, std::string_view defaultText) = 0;
};

// The service in use: the one installed last, else the screen's message boxes (or, without a
// running application, a fallback that writes to stderr and answers the default button).
IMessageService& messages();
// Installs a service (nullptr restores the default) and returns the one it replaces.
IMessageService* setMessageService(IMessageService* service);

// Installs a service for the lifetime of this object.
class ScopedMessageService {
public:
    explicit ScopedMessageService(IMessageService& service) : previous_(setMessageService(&service)) {}
    ~ScopedMessageService() { setMessageService(previous_); }
    ScopedMessageService(const ScopedMessageService&) = delete;
    ScopedMessageService& operator=(const ScopedMessageService&) = delete;

private:
    IMessageService* previous_;
};

// The language's MsgBox: style = buttons + icon (+ 256 / 512 for the second / third default).
MsgResult MsgBox(std::string_view text, int style = 0, std::string_view title = {});
void showInfo(std::string_view text, std::string_view title);
void showExclamation(std::string_view text, std::string_view title);
void showCritical(std::string_view text, std::string_view title);
// Tells the user that what they asked for failed (by default with the information icon the
// module's errors have always shown) and counts it, so that a scripted run ends in failure when a
// failure was told. Inside a user action that another user's change at the same time has doomed
// (it runs once more, or says that nothing was saved) neither a failure nor a notice is shown.
void tellFailure(std::string_view text, std::string_view title, MsgIcon icon = MsgIcon::Information);
// Counts as a failure told a refusal the user has just been shown in a check's own message box (a
// save a check refused), so that a scripted run ends in failure as it does after tellFailure.
void countRefusalTold();
// How many failures tellFailure (and countRefusalTold) has told in this process.
long failuresTold();
// True when the user answers Yes.
bool askYesNo(std::string_view text, std::string_view title, MsgIcon icon = MsgIcon::Question);
MsgResult askYesNoCancel(std::string_view text, std::string_view title, MsgIcon icon = MsgIcon::Question);
// The input box: the text confirmed, as typed (blanks kept), or "" on cancel. A text that is
// blank once trimmed is not taken: the box says so (kInputRequiredText, title
// kInputRequiredTitle) and stays open.
std::string InputBox(std::string_view prompt, std::string_view title = {}, std::string_view defaultText = {});
inline constexpr std::string_view kInputRequiredText = "Tiene que capturar alguna información";
inline constexpr std::string_view kInputRequiredTitle = "Validación";
// Whether the input box takes a text: anything but blanks.
bool inputAccepted(std::string_view text);

// A service for tests: records every message and input box, answers questions and input boxes
// from queues. A question with no queued answer gets its default button and is counted in
// unanswered(), so a test can tell that the code asked more than it expected.
class MessageRecorder : public IMessageService {
public:
    struct Entry {
        bool isInput = false;
        std::string text;  // the message, or the input box's prompt
        std::string title;
        MsgIcon icon = MsgIcon::None;
        MsgButtons buttons = MsgButtons::Ok;
        MsgResult answer = MsgResult::Ok;  // for an input box: Ok, or Cancel for ""
        std::string inputAnswer;
    };

    void queueAnswer(MsgResult answer) { answers_.push_back(answer); }
    // "" answers as a cancelled input box.
    void queueInput(std::string text) { inputs_.push_back(std::move(text)); }

    MsgResult show(const MessageRequest& request) override;
    std::string input(std::string_view prompt, std::string_view title, std::string_view defaultText) override;

    const std::vector<Entry>& entries() const noexcept { return entries_; }
    std::size_t count() const noexcept { return entries_.size(); }
    const Entry& last() const;  // raises 5 when nothing was recorded
    std::size_t unanswered() const noexcept { return unanswered_; }
    std::size_t pendingAnswers() const noexcept { return answers_.size() + inputs_.size(); }
    void clear();

private:
    std::vector<Entry> entries_;
    std::deque<MsgResult> answers_;
    std::deque<std::string> inputs_;
    std::size_t unanswered_ = 0;
};

}  // namespace ui
