// The service messages() falls back to when none is installed (defined with the Qt service).
#pragma once

namespace ui {
class IMessageService;
namespace detail {
IMessageService& defaultMessageService();
}
}  // namespace ui
