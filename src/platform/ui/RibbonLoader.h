// The engine's ribbon builder: reads a module's ribbon rows (engRibbonTab, engRibbonGroup,
// engRibbonMenu, engRibbonMenuItem, engRibbonControl for the product and module) into a
// RibbonDef, and hands the rows out as the late-bound collections the window keeps
// (engRibbonControls keyed "ID" & ControlID, each item with ControlExecute; engRibbonTabs;
// the quick-access and system-menu controls).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/ui/RibbonModel.h"
#include "runtime/Collection.h"

namespace engine {
class DataLayer;
}

namespace ui {

class Ribbon;

// One row as a late-bound object: its columns by name (Get and Let), case ignored.
class RowObject : public rt::Object {
public:
    void setField(const std::string& name, const rt::Variant& value);
    rt::Variant field(std::string_view name) const;
    bool hasField(std::string_view name) const;
    std::string className() const override { return "RibbonRow"; }
    rt::Variant invoke(std::string_view name, rt::CallKind kind, rt::Args& args) override;

private:
    std::vector<std::pair<std::string, rt::Variant>> fields_;
};

struct LoadedRibbon {
    RibbonDef def;
    // Group id -> the ids of its controls (top controls and pop-up items).
    std::map<std::int32_t, std::vector<std::int32_t>> groupControls;
    std::shared_ptr<rt::Collection> controls;        // engRibbonControls
    std::shared_ptr<rt::Collection> tabs;            // engRibbonTabs
    std::shared_ptr<rt::Collection> quickAccess;     // RibbonQuickAccessControls
    std::shared_ptr<rt::Collection> systemControls;  // RibbonSystemControls
};

// Reads the rows of (productID, moduleID). Controls in `hidden` get "VISIBLE=0" in the engine's
// part of their parameter text.
LoadedRibbon loadRibbonRows(engine::DataLayer& db, std::int32_t productID, std::int32_t moduleID,
                            const std::set<std::int32_t>& hidden = {});

// The late-bound face of a window's ribbon (the window's CommandBars), and the way back.
rt::ObjectRef commandBarsObject(Ribbon* ribbon);
Ribbon* ribbonFromObject(const rt::Variant& commandBars);

}  // namespace ui
