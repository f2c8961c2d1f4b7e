// Stand-in of the suite's product module library "Product.clsMain". The documents module opens a
// product there and lets the user pick products. OpenForm shows the installed product viewer
// (the documents module's read-only product card); FindProducts asks the installed product picker (the documents
// module's own dialog on orgProduct) and answers the chosen ids as "id,id,…" ("" when nothing was chosen). Every call
// is recorded, in order.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "runtime/Object.h"
#include "runtime/Variant.h"

namespace product {

class clsMain : public rt::Object {
public:
    rt::Variant BaltrumLib;  // the engine
    rt::Variant frmCorvane;  // the host's main form
    std::int32_t ModuleID = 0;
    bool OpenFromExternalModule = false;
    void OpenForm(std::int32_t ProductID, std::int32_t Mode, bool Modal);
    std::string FindProducts();
    // One product chosen in the same picker: its ProductID, 0 when none was chosen (the first
    // of several chosen).
    std::int32_t FindProduct();

    std::string className() const override { return "clsMain"; }
    // BaltrumLib and frmCorvane (Get, Let, Set), ModuleID, OpenFromExternalModule (Get, Let),
    // OpenForm(ProductID, Mode, Modal), FindProducts(), FindProduct().
    const rt::MemberTable& memberTable() const override;
};

// The picker FindProducts asks, given BaltrumLib; answers "" when none is installed. Returns the
// picker installed before.
using ProductPicker = std::function<std::string(const rt::Variant& engine)>;
ProductPicker setProductPicker(ProductPicker picker);

// The viewer OpenForm shows a product in, given BaltrumLib and the ProductID (nothing is shown
// when none is installed or the id is not above 0). Returns the viewer installed before.
using ProductViewer = std::function<void(const rt::Variant& engine, std::int32_t productID)>;
ProductViewer setProductViewer(ProductViewer viewer);

// The calls received by every instance of this process, oldest first, written as
// "BaltrumLib = Engine", "ModuleID = 86", "OpenForm(12, 1, True)" and "FindProducts() = 12,15", "FindProduct() = 12".
std::vector<std::string> recordedCalls();
void clearRecordedCalls();

// Registers "Product.clsMain" with the class registry of this process (safe to call again).
void registerProductLibrary();

}  // namespace product
