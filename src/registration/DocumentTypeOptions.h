// What the document-type dialog of the received-XML import shows and stores, without Qt: the
// modules that accept received XML, the live cost centres, the type and recipient of a module,
// the look-up of a typed cost-centre name and the creation of a new cost centre.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace registration {

struct OptionEntry {
    std::string text;
    std::int32_t id = 0;
};

class DocumentTypeOptions {
public:
    // The modules whose parameter XMLRecibido is not '0', by that value and then by name; id =
    // ModuleID.
    static std::vector<OptionEntry> receivingModules();
    // The cost centres not deleted, in list order; id = CostCenterID.
    static std::vector<OptionEntry> costCenters();
    // The module's DocumentTypeID and DocRecipient; 0 and 0 when the module has no type.
    static void typeOfModule(std::int32_t ModuleID, std::int16_t& DocumentTypeID, std::int16_t& DocRecipientID);
    // The first entry whose text equals `text` without regard to case; -1 when none does.
    static int findByName(const std::vector<OptionEntry>& entries, const std::string& text);
    // Stores a new cost centre of the company under `name` and gives its CostCenterID.
    static std::int32_t createCostCenter(const std::string& name);
};

}  // namespace registration
