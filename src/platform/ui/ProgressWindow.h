// The engine's progress window: a modeless window with a message, a bar and, when asked, a
// Cancel button whose press the running operation reads back through its cancel flag.
#pragma once

#include <QDialog>
#include <string_view>

class QLabel;
class QProgressBar;
class QPushButton;

namespace ui {

class ProgressWindow : public QDialog {
    Q_OBJECT
public:
    explicit ProgressWindow(QWidget* owner = nullptr);

    // Shows the window (or, when it is open, sets the new title, message and maximum).
    void start(std::string_view title, std::string_view message, int maximum, bool cancellable);
    // Sets the text and the bar position (clamped to 0..maximum).
    void update(std::string_view text, int value);
    bool cancelRequested() const noexcept { return cancelled_; }
    void requestCancel();  // what the Cancel button does

    QLabel* messageLabel() const { return label_; }
    QProgressBar* bar() const { return bar_; }
    QPushButton* cancelButton() const { return cancel_; }

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    QLabel* label_;
    QProgressBar* bar_;
    QPushButton* cancel_;
    bool cancelled_ = false;
};

}  // namespace ui
