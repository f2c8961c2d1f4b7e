// What the editor panel gives each of its controllers besides the shared EditorState: the panel
// as a widget and in its protocol, the hosting window, the controls by name and the editor's
// logical copy of them, the lines and their grid, and the lists the panel owns. The panel
// implements it; a controller holds it by reference from its construction.
#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <string>

#include "editor/EditorControls.h"
#include "editor/EditorOwnedLists.h"
#include "editor/ItemGridColumns.h"
#include "editor/ItemsBinding.h"
#include "editor/PayrollSubGrids.h"
#include "editor/ui/CheckedControl.h"
#include "editor/ui/EditorSearchLists.h"
#include "platform/ui/PanelBase.h"
#include "platform/ui/TagBinding.h"
#include "runtime/Object.h"

class QWidget;

namespace engine {
class Engine;
}  // namespace engine
namespace ui {
class ItemDataCombo;
class UnboundGrid;
}  // namespace ui

namespace editor {

class EditorPanel {
public:
    // The panel as a widget (a dialog's parent, its size, its repaint) and in its panel protocol
    // (its late-bound object, member table and snapshot).
    virtual ui::PanelBase& panel() = 0;
    // The hosting window, late-bound (nullptr before one hosts the panel), and whether the panel
    // has loaded once.
    virtual const rt::ObjectRef& form() const = 0;
    virtual bool dataLoaded() const = 0;

    // A control by name: a name the form lacks raises an error naming it (never null), and so does
    // another kind than the caller's. hasControl is the one question that does not raise; a
    // controller that builds a control of its own makes it known by name with addControl.
    virtual QWidget* control(const QString& name) const = 0;
    virtual bool hasControl(const QString& name) const = 0;
    virtual void addControl(const QString& name, QWidget* widget) = 0;
    template <class T>
    T& ctl(const QString& name) const {
        return checkedControl<T>(control(name), name);
    }
    // Combo, text and depot-list helpers over the controls by name (a name the form lacks, or a
    // combo helper on a control that is not a list, raises).
    virtual void setComboByItemData(const char* name, std::int32_t id) = 0;
    virtual std::int32_t comboItemData(const char* name) const = 0;
    virtual QString widgetText(const char* name) const = 0;
    virtual void setWidgetText(const char* name, const QString& text) = 0;
    virtual ui::ItemDataCombo* depotCombo(const char* name) const = 0;

    // The controls and the item grid's columns as the editor's logic sees them (in twips); push
    // writes them back to the widgets (pushItemColumns to the grid jgdItems).
    virtual EditorControls& controls() = 0;
    virtual ItemGridColumns& itemColumns() = 0;
    virtual void push() = 0;
    virtual void pushControl(const std::string& name) = 0;
    virtual void pushItemColumns() = 0;

    // The lines and their grid (row i is line i), the lists the editor owns for the open document,
    // the lists of the in-grid search, and the rows of the payroll sub-grids.
    virtual ItemsBinding& items() = 0;
    virtual ui::UnboundGrid& grid() const = 0;
    virtual EditorOwnedLists& ownedLists() = 0;
    virtual EditorSearchLists& searchLists() = 0;
    virtual PayrollSubGrids& payroll() = 0;

    // The window's currency; the module parameter "Payment" as a number; the panel's height in
    // twips.
    virtual std::int32_t CurrencyID() const = 0;
    virtual void setCurrencyID(std::int32_t id) = 0;
    virtual std::int32_t paymentParameter() const = 0;
    virtual std::int32_t twipsHeight() const = 0;

    // The engine the module was given (nullptr before it has one).
    static std::shared_ptr<engine::Engine> engineInUse();

protected:
    ~EditorPanel() = default;
};

}  // namespace editor
