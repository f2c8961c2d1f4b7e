// A dialog that chooses one item of a list: a fixed-size tool window with a drop-down list of
// texts and their ids, and the OK/Cancel band. OK with nothing chosen tells the user why, keeps
// the dialog open and leaves Cancelled True; with an item chosen, acceptChoice gets its id.
//
//   class frmPriceList : public ui::ChoiceDialog { ... };   // builds the list, fills it on load
//   dlg.init(); dlg.exec();
//   if (!dlg.Cancelled) use(dlg.chosenItem());
#pragma once

#include <cstdint>
#include <string>

#include "platform/ui/DialogBase.h"

namespace ui {

class ItemDataCombo;

class ChoiceDialog : public DialogBase {
    Q_OBJECT
public:
    // objectName: the name a scripted user finds the dialog by; size in twips.
    ChoiceDialog(QWidget* owner, const char* objectName, const QString& caption, int widthTwips, int heightTwips);

    // The id of the chosen item; 0 when none is chosen.
    std::int32_t chosenItem() const;

protected:
    // The list, named as the callers find it, placed in twips.
    ItemDataCombo* addChoiceList(const char* name, int x, int y, int width, int height);
    // What OK with nothing chosen says; focusList puts the cursor back in the list.
    void setRefusal(std::string text, std::string title, bool focusList = true);
    // Asked at OK with an item chosen; false keeps the dialog open.
    virtual bool acceptChoice(std::int32_t id) {
        static_cast<void>(id);
        return true;
    }
    bool validateOk() override;

private:
    ItemDataCombo* list_ = nullptr;
    std::string refusal_;
    std::string refusalTitle_;
    bool focusList_ = true;
};

}  // namespace ui
