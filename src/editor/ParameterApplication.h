// The editor's parameter step (ApplyModuleParametersToControls): the module's parameter rows and
// the user group's permission rows are read once; each row's switch is worked out and the rule
// of its key applied, keys beginning with "item" (in any case) going to the item rules; then the
// closing steps run: the item rules' closing column steps, the line-discount row and the
// stacking of the totals panel.
//
// The step reads the database and writes nothing to it. When the rows cannot be read it reports
// that once and runs only the closing steps; an error in another step is reported and the next
// step follows; an error inside an item rule is passed over silently.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "editor/EditorControls.h"
#include "editor/ParameterRow.h"
#include "editor/ParameterRules.h"
#include "editor/ParameterSwitch.h"

namespace engine {
class DataLayer;
}

namespace editor {

// What the step reads, once per load.
struct ParameterData {
    std::vector<ParameterRow> Parameters;  // in the order the database returns them
    PermissionRows Permissions;            // key and Permission of the group's rows
    // The group's first Permission for each FunctionalityID (read only for groups other than 1).
    std::unordered_map<std::int32_t, rt::Variant> Functionalities;
    std::string Failure;  // the database's message when the rows could not be read
};

ParameterData readParameterData(engine::DataLayer& db, std::int32_t moduleID, std::int32_t companyID,
                                std::int32_t groupID);

// The item grid's rules, plugged in by the area that builds the grid's columns: a row whose key
// begins with "item", and the closing column steps. Either may be empty.
struct ItemRules {
    std::function<void(EditorControls&, const ParameterRow&, bool on, ParameterState&)> row;
    std::function<void(EditorControls&, ParameterState&)> closing;
};

using Report = std::function<void(const std::string& description)>;

ParameterState ApplyModuleParametersToControls(EditorControls& c, const ParameterData& data, std::int32_t groupID,
                                               const EditorContext& ctx, const Report& report,
                                               const ItemRules& items = {});

}  // namespace editor
