// Base of the modal dialogs. The caller creates the dialog, sets its inputs, calls init() (the
// load step: fills lists, reads settings), shows it with exec(); OK and Cancel only hide it,
// so the caller reads the dialog's fields afterwards and then releases the object.
//
//   auto dlg = std::make_unique<frmSomething>(owner);
//   dlg->Prompt = "...";
//   dlg->init();
//   dlg->exec();
//   if (!dlg->Cancelled) use(dlg->value());
//
// Cancelled is True from construction until OK; the close box and Esc count as Cancel.
#pragma once

#include <QDialog>

class QPushButton;

namespace ui {

// Where the OK/Cancel pair of a dialog stands (twips) and what its buttons are called. The names
// are the ones a scripted user and the tests press; the defaults are the common pair.
struct ButtonBandPlace {
    int okLeft = 0;
    int cancelLeft = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    const char* okName = "cmdOK";
    const char* okCaption = "&Aceptar";
    const char* cancelName = "cmdCancel";
    const char* cancelCaption = "&Cancelar";
    // OK answers Enter.
    bool okIsDefault = false;
};

struct ButtonBand {
    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;
};

class DialogBase : public QDialog {
    Q_OBJECT
public:
    explicit DialogBase(QWidget* owner = nullptr);

    bool Cancelled = true;

    // Runs the load step once (onLoad); later calls do nothing. exec()/show() run it when the
    // caller did not.
    void init();
    bool loaded() const noexcept { return loaded_; }

    // Window styles of the windows: a fixed size given in twips, a tool window (no task-bar
    // entry), centred on the owner or the screen, white background with the default font.
    void setFixedSizeTwips(int widthTwips, int heightTwips);
    void setToolWindow(bool tool = true);
    void centerOnOwner();
    void useWhiteBackground();
    // Places a child at a position and size given in twips.
    void placeTwips(QWidget* child, int x, int y, int width, int height) const;
    // The OK ("&Aceptar") and Cancel buttons side by side, wired to confirm() and cancel().
    ButtonBand addButtonBand(const ButtonBandPlace& place);

public slots:
    // OK: Cancelled := False, then the dialog hides (accept).
    void confirm();
    // Cancel: Cancelled := True, then the dialog hides (reject).
    void cancel();
    // Esc and the close box: the same as Cancel.
    void reject() override;
    // Shows the dialog modally; under a scripted user (ScriptedUser.h) the script fills and
    // presses it instead of a person.
    int exec() override;

protected:
    // The dialog's load step, run once before the first show.
    virtual void onLoad() {}
    // Asked before OK hides the dialog; returning false keeps it open (the dialog tells the user).
    virtual bool validateOk() { return true; }
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    bool loaded_ = false;
};

// The system's default fonts: the window font ("Segoe UI" 8.25 pt) and the fixed font.
QFont windowFont();
QFont fixedFont();

}  // namespace ui
