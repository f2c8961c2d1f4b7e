/*
 * Hands prompt and default to ui::InputBox and returns its answer unchanged.
 */
#include "model/ShowInputBox.h"

#include "platform/ui/MessageService.h"

namespace model {

std::string ShowInputBox(std::string_view, std::string_view prompt, std::string_view defaultText) {
    return ui::InputBox(prompt, {}, defaultText);
}

}  // namespace model
