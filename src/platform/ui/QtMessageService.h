// Messages on screen: QMessageBox for messages and questions, QInputDialog for input boxes.
#pragma once

#include <QPointer>
#include <QWidget>

#include "platform/ui/MessageService.h"

namespace ui {

class QtMessageService : public IMessageService {
public:
    // The boxes are centred on the owner when one is given, else on the active window.
    explicit QtMessageService(QWidget* owner = nullptr) : owner_(owner) {}
    MsgResult show(const MessageRequest& request) override;
    std::string input(std::string_view prompt, std::string_view title, std::string_view defaultText) override;

private:
    QWidget* parentWidget() const;
    QPointer<QWidget> owner_;
};

}  // namespace ui
