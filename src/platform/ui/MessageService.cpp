/*
 * Routes messages and questions to whichever service is installed, or to the default one. The
 * helpers build a MessageRequest and pass it through the file's own show(), which answers plain
 * notices itself while the running action is due for a retry; input boxes go straight to the
 * service. Failures told are also counted for the whole process. MessageRecorder is a service that
 * replies from queues and logs each exchange in order.
 */
#include "platform/ui/MessageService.h"

#include <atomic>

#include "platform/engine/PgConnection.h"
#include "platform/ui/MessageServiceDefault.h"
#include "runtime/Error.h"

namespace ui {

namespace {
// Not owned: an installed service must outlive its installation. Null means that the default
// service is used.
IMessageService* g_service = nullptr;
}

// A button number below 1 counts as 1, and one beyond the buttons of the set falls to the first
// button: 3 with YesNo answers Yes.
MsgResult defaultAnswer(const MessageRequest& request) {
    int which = request.defaultButton < 1 ? 1 : request.defaultButton;
    switch (request.buttons) {
        case MsgButtons::Ok:
            return MsgResult::Ok;
        case MsgButtons::OkCancel:
            return which == 2 ? MsgResult::Cancel : MsgResult::Ok;
        case MsgButtons::AbortRetryIgnore:
            return which == 3 ? MsgResult::Ignore : (which == 2 ? MsgResult::Retry : MsgResult::Abort);
        case MsgButtons::YesNoCancel:
            return which == 3 ? MsgResult::Cancel : (which == 2 ? MsgResult::No : MsgResult::Yes);
        case MsgButtons::YesNo:
            return which == 2 ? MsgResult::No : MsgResult::Yes;
        case MsgButtons::RetryCancel:
            return which == 2 ? MsgResult::Cancel : MsgResult::Retry;
    }
    return MsgResult::Ok;
}

// The style is split by bit masks. For 292 = 4 + 32 + 256, the low three bits give 4 (YesNo), the
// 0x70 bits give 32 (Question), and the 0x300 bits give 1, hence default button 2. Button values 6
// and 7 become Ok, and icon values outside the four known ones become None.
MessageRequest requestFromStyle(std::string_view text, int style, std::string_view title) {
    MessageRequest r;
    r.text = std::string(text);
    r.title = std::string(title);
    int buttons = style & 0x7;
    r.buttons = buttons <= 5 ? static_cast<MsgButtons>(buttons) : MsgButtons::Ok;
    int icon = style & 0x70;
    r.icon = (icon == 16 || icon == 32 || icon == 48 || icon == 64) ? static_cast<MsgIcon>(icon) : MsgIcon::None;
    int def = (style & 0x300) >> 8;
    r.defaultButton = def + 1;
    return r;
}

IMessageService& messages() {
    if (g_service) return *g_service;
    return detail::defaultMessageService();
}

// Callers must keep the returned pointer to restore it, and nested installations have to be undone
// in reverse order.
IMessageService* setMessageService(IMessageService* service) {
    IMessageService* previous = g_service;
    g_service = service;
    return previous;
}

namespace {

// A notice or failure met inside a user action that another user's change at the same time has
// already doomed is not shown: the action is taken back and runs once more (showing it again if
// it still holds), or tells the user that nothing was saved. Questions are still asked.
bool heldBackForRetry(const MessageRequest& r) {
    // Only requests with a lone Ok button qualify, since their answer is known without asking
    // anyone.
    return r.buttons == MsgButtons::Ok && engine::PgConnection::runningActionMetConflict();
}

MsgResult show(const MessageRequest& r) { return heldBackForRetry(r) ? MsgResult::Ok : messages().show(r); }

}  // namespace

MsgResult MsgBox(std::string_view text, int style, std::string_view title) {
    return show(requestFromStyle(text, style, title));
}

namespace {
MsgResult ask(std::string_view text, std::string_view title, MsgIcon icon, MsgButtons buttons) {
    MessageRequest r;
    r.text = std::string(text);
    r.title = std::string(title);
    r.icon = icon;
    r.buttons = buttons;
    return show(r);
}
}  // namespace

void showInfo(std::string_view text, std::string_view title) { ask(text, title, MsgIcon::Information, MsgButtons::Ok); }
void showExclamation(std::string_view text, std::string_view title) {
    ask(text, title, MsgIcon::Exclamation, MsgButtons::Ok);
}
void showCritical(std::string_view text, std::string_view title) {
    ask(text, title, MsgIcon::Critical, MsgButtons::Ok);
}

namespace {
// Atomic, so that failures told from several threads are all counted.
std::atomic<long> toldFailures{0};
}  // namespace

void tellFailure(std::string_view text, std::string_view title, MsgIcon icon) {
    // show() would hold the notice back anyway; returning here also keeps the counter from rising
    // for a failure nobody saw.
    if (engine::PgConnection::runningActionMetConflict()) return;  // not a failure of what is kept
    ++toldFailures;
    ask(text, title, icon, MsgButtons::Ok);
}

void countRefusalTold() {
    if (engine::PgConnection::runningActionMetConflict()) return;
    ++toldFailures;
}

long failuresTold() { return toldFailures.load(); }

bool askYesNo(std::string_view text, std::string_view title, MsgIcon icon) {
    return ask(text, title, icon, MsgButtons::YesNo) == MsgResult::Yes;
}

MsgResult askYesNoCancel(std::string_view text, std::string_view title, MsgIcon icon) {
    return ask(text, title, icon, MsgButtons::YesNoCancel);
}

// An empty text has no such character either, so it is refused like one made of blanks.
bool inputAccepted(std::string_view text) { return text.find_first_not_of(" \t\r\n") != std::string_view::npos; }

std::string InputBox(std::string_view prompt, std::string_view title, std::string_view defaultText) {
    return messages().input(prompt, title, defaultText);
}

MsgResult MessageRecorder::show(const MessageRequest& request) {
    Entry e;
    e.text = request.text;
    e.title = request.title;
    e.icon = request.icon;
    e.buttons = request.buttons;
    // Notices do not use up the queue: with Yes queued, a notice followed by a question still
    // gives the question its Yes.
    if (request.buttons == MsgButtons::Ok) {
        e.answer = MsgResult::Ok;
    } else if (!answers_.empty()) {
        e.answer = answers_.front();
        answers_.pop_front();
    } else {
        e.answer = defaultAnswer(request);
        ++unanswered_;
    }
    entries_.push_back(e);
    return e.answer;
}

std::string MessageRecorder::input(std::string_view prompt, std::string_view title, std::string_view defaultText) {
    Entry e;
    e.isInput = true;
    e.text = std::string(prompt);
    e.title = std::string(title);
    e.buttons = MsgButtons::OkCancel;
    if (!inputs_.empty()) {
        e.inputAnswer = inputs_.front();
        inputs_.pop_front();
    } else {
        // With nothing queued the default text is accepted as if confirmed; if that is empty too,
        // the entry is logged as Cancel.
        e.inputAnswer = std::string(defaultText);
        ++unanswered_;
    }
    e.answer = e.inputAnswer.empty() ? MsgResult::Cancel : MsgResult::Ok;
    entries_.push_back(e);
    return e.inputAnswer;
}

// The reference points into the entry vector, so a later message or clear() can invalidate it.
const MessageRecorder::Entry& MessageRecorder::last() const {
    if (entries_.empty()) rt::raise(rt::err::InvalidProcedureCall, "No se registró ningún mensaje");
    return entries_.back();
}

// Queued answers and inputs are dropped along with the log, so queue new ones after this call.
void MessageRecorder::clear() {
    entries_.clear();
    answers_.clear();
    inputs_.clear();
    unanswered_ = 0;
}

}  // namespace ui
