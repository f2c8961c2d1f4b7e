/*
 * Prints each box to a stream and settles questions from a queue that shrinks by one per question,
 * so the answers must be given in the order the boxes appear.
 */
#include "app/ConsoleMessages.h"

#include <ostream>
#include <string_view>

namespace suite {

namespace {

// A box without a title of its own shows its text alone.
void printBox(std::ostream& out, std::string_view title, std::string_view text) {
    if (!title.empty()) out << title << ": ";
    out << text << "\n";
}

}  // namespace

ConsoleMessageService::ConsoleMessageService(std::ostream& out, std::vector<bool> answers)
    : out_(out), answers_(answers.begin(), answers.end()) {}

ui::MsgResult ConsoleMessageService::show(const ui::MessageRequest& request) {
    printBox(out_, request.title, request.text);
    // Returns before the queue is touched, so a plain notice between two questions does not use up
    // an answer.
    if (request.buttons == ui::MsgButtons::Ok) return ui::MsgResult::Ok;
    bool yes = false;
    if (!answers_.empty()) {
        yes = answers_.front();
        answers_.pop_front();
    }
    switch (request.buttons) {
        case ui::MsgButtons::OkCancel:
            return yes ? ui::MsgResult::Ok : ui::MsgResult::Cancel;
        case ui::MsgButtons::RetryCancel:
            return yes ? ui::MsgResult::Retry : ui::MsgResult::Cancel;
        // With the queue empty this box answers Abort, not Ignore.
        case ui::MsgButtons::AbortRetryIgnore:
            return yes ? ui::MsgResult::Retry : ui::MsgResult::Abort;
        default:
            return yes ? ui::MsgResult::Yes : ui::MsgResult::No;
    }
}

// Takes nothing from the queue and ignores the default text.
std::string ConsoleMessageService::input(std::string_view prompt, std::string_view title, std::string_view) {
    printBox(out_, title, prompt);
    return {};
}

}  // namespace suite
