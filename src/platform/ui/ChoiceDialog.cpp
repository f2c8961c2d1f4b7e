/*
 * Wraps one drop-down list in a fixed-size dialog. A derived dialog adds the list and the refusal
 * text; on OK, validateOk either shows that text and stays open or passes the chosen id to
 * acceptChoice, whose answer decides.
 */
#include "platform/ui/ChoiceDialog.h"

#include <utility>

#include "platform/ui/ItemDataCombo.h"
#include "platform/ui/MessageService.h"

namespace ui {

ChoiceDialog::ChoiceDialog(QWidget* owner, const char* objectName, const QString& caption, int widthTwips,
                           int heightTwips)
    : DialogBase(owner) {
    setObjectName(QString::fromUtf8(objectName));
    setWindowTitle(caption);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Comes after setWindowFlags, which replaces the whole set of flags; setToolWindow adds its
    // own to what is there.
    setToolWindow(true);
    setFixedSizeTwips(widthTwips, heightTwips);
}

ItemDataCombo* ChoiceDialog::addChoiceList(const char* name, int x, int y, int width, int height) {
    list_ = new ItemDataCombo(this, ItemDataCombo::DropDownList);
    list_->setObjectName(QString::fromUtf8(name));
    placeTwips(list_, x, y, width, height);
    return list_;
}

void ChoiceDialog::setRefusal(std::string text, std::string title, bool focusList) {
    refusal_ = std::move(text);
    refusalTitle_ = std::move(title);
    focusList_ = focusList;
}

std::int32_t ChoiceDialog::chosenItem() const {
    // A dialog whose list was not added yet counts as having nothing chosen.
    const int index = list_ ? list_->ListIndex() : -1;
    return index < 0 ? 0 : list_->ItemData(index);
}

bool ChoiceDialog::validateOk() {
    const int index = list_ ? list_->ListIndex() : -1;
    if (index < 0) {
        showInfo(refusal_, refusalTitle_);
        if (focusList_ && list_) list_->setFocus();
        return false;
    }
    return acceptChoice(list_->ItemData(index));
}

}  // namespace ui
