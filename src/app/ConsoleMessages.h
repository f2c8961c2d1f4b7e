// Message boxes of the module as the suite shows them without a window: each one printed as
// "title: text", questions answered from a list given beforehand.
#pragma once

#include <deque>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/MessageService.h"

namespace suite {

class ConsoleMessageService : public ui::IMessageService {
public:
    // answers: true for Yes, false for No, used in order by the questions asked.
    ConsoleMessageService(std::ostream& out, std::vector<bool> answers);

    // Prints "title: text". A question (Yes/No, Yes/No/Cancel, OK/Cancel, Retry/Cancel, ...)
    // takes the next answer: Yes (or OK, Retry) for true, No (or Cancel) for false; with no
    // answer left it is answered No. A message with only an OK button answers OK.
    ui::MsgResult show(const ui::MessageRequest& request) override;
    // Prints "title: prompt" and answers as a cancelled input box ("").
    std::string input(std::string_view prompt, std::string_view title, std::string_view defaultText) override;

    std::size_t answersLeft() const noexcept { return answers_.size(); }

private:
    std::ostream& out_;
    std::deque<bool> answers_;
};

}  // namespace suite
