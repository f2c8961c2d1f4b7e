#include "app/ConsoleMessages.h"

#include <ostream>

namespace suite {

ConsoleMessageService::ConsoleMessageService(std::ostream& out, std::vector<bool> answers)
    : out_(out), answers_(answers.begin(), answers.end()) {}

ui::MsgResult ConsoleMessageService::show(const ui::MessageRequest& request) {
    out_ << request.title << ": " << request.text << "\n";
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
        case ui::MsgButtons::AbortRetryIgnore:
            return yes ? ui::MsgResult::Retry : ui::MsgResult::Abort;
        default:
            return yes ? ui::MsgResult::Yes : ui::MsgResult::No;
    }
}

std::string ConsoleMessageService::input(std::string_view prompt, std::string_view title, std::string_view) {
    out_ << title << ": " << prompt << "\n";
    return {};
}

}  // namespace suite
