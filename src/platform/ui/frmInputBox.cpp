/*
 * Asks for one line of text in a modal dialog. runInputBox sets the title, default text and prompt
 * before exec, which blocks until the box closes, and then asks for the result. Confirmed links
 * the steps: onLoad resets it, validateOk sets it and result reads it.
 */
#include "platform/ui/frmInputBox.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "platform/ui/MessageService.h"
#include "platform/ui/QtConvert.h"

namespace ui {

frmInputBox::frmInputBox(QWidget* owner) : DialogBase(owner) {
    setObjectName(QStringLiteral("frmInputBox"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setToolWindow(true);
    useWhiteBackground();
    setFixedSizeTwips(5940, 1245);

    lbl = new QLabel(this);
    lbl->setObjectName(QStringLiteral("lbl"));
    lbl->setWordWrap(true);
    lbl->setAttribute(Qt::WA_TranslucentBackground);
    placeTwips(lbl, 210, 210, 4275, 375);

    txt = new QLineEdit(this);
    txt->setObjectName(QStringLiteral("txt"));
    placeTwips(txt, 150, 600, 4065, 345);
    // Lets this dialog see the text box's focus events in eventFilter.
    txt->installEventFilter(this);

    cmdOK = new QPushButton(QStringLiteral("&Aceptar"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    placeTwips(cmdOK, 4560, 180, 1185, 405);
    // Enter in the text box presses this button.
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, &frmInputBox::confirm);

    cmdCancel = new QPushButton(QStringLiteral("&Cancelar"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    placeTwips(cmdCancel, 4560, 660, 1185, 405);
    connect(cmdCancel, &QPushButton::clicked, this, &frmInputBox::cancel);

    setTabOrder(txt, cmdOK);
    setTabOrder(cmdOK, cmdCancel);
    centerOnOwner();
}

// The typed text is still in txt after a cancel, so the flag and not the text decides the answer.
std::string frmInputBox::result() const { return Confirmed ? ss(txt->text()) : std::string(); }

void frmInputBox::onLoad() { Confirmed = false; }

bool frmInputBox::validateOk() {
    if (!inputAccepted(ss(txt->text()))) {
        showInfo(kInputRequiredText, kInputRequiredTitle);
        txt->setFocus();
        return false;
    }
    // Reached only with an accepted text; a refused one leaves the flag false.
    Confirmed = true;
    return true;
}

// The timer has txt as its context object, so the pending call is dropped if the box is destroyed
// first. The event itself is always passed on to the base class, which keeps normal focus handling
// working.
bool frmInputBox::eventFilter(QObject* watched, QEvent* event) {
    // Entering the box selects its whole text (after the click that gave the focus is done).
    if (watched == txt && event->type() == QEvent::FocusIn) QTimer::singleShot(0, txt, &QLineEdit::selectAll);
    return DialogBase::eventFilter(watched, event);
}

std::string runInputBox(std::string_view prompt, std::string_view title, std::string_view defaultText, QWidget* owner) {
    frmInputBox box(owner);
    box.setWindowTitle(qs(title));
    box.txt->setText(qs(defaultText));
    box.lbl->setText(qs(prompt));
    box.init();
    box.exec();
    return box.result();
}

}  // namespace ui
