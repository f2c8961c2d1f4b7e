// What the document checks before a save read and change of the editor: the window's members,
// the module parameters, the header controls by name, the editor's state and its lines. The
// panel supplies it over its widgets; tests supply it over plain values.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/Variant.h"

namespace model {
class clsDocumentItems;
}  // namespace model
namespace logistics {
class clsLots;
class clsSerialNumbers;
}  // namespace logistics

namespace editor {

// The window's members the checks read (read again for each run).
struct ValidationWindow {
    std::int32_t DocRecipient = 0;
    std::int32_t ID = 0;
    std::int32_t ModuleID = 0;
    std::int32_t DocumentTypeID = 0;
    std::int32_t BusinessEntityID = 0;
    std::int32_t CurrencyID = 3;
    std::int32_t SourceDocumentID = 0;  // the document a delivery or a copy comes from
    bool VerifyCreditLimit = false;
    double CreditLimitCoef = 0;
    std::int32_t CreditLimitValidationID = 0;
    std::int32_t OverdueSalesValidation = 0;
    bool UseLot = false;
    bool UseSerialNumber = false;
    bool UseProductImport = false;
    bool CFDIEnabled = false;  // the company issues CFDi
    std::string CFDIAnexo20;
    bool StampsCFDi = false;  // the company stamps this module's documents as CFDi
};

// The editor's state the checks read and write.
struct ValidationEditorState {
    bool DataLoaded = false;
    std::int32_t BusinessEntityID = 0;
    std::int32_t SupplierID = 0;
    std::int32_t EmployeeID = 0;
    std::int32_t DepotIDFrom = 0;
    std::int32_t DepotIDTo = 0;
    std::int32_t FinancialEntityID = 0;
    std::int32_t CurrencyID = 3;
    double Total = 0;
    bool SettingFolioPrefix = false;
};

// A module parameter's text as the 16-bit number the windows read (0 when it is not one).
std::int16_t parameterNumber(const std::string& text);

class ValidationView {
public:
    virtual ~ValidationView();

    virtual ValidationWindow window() = 0;
    virtual ValidationEditorState& state() = 0;
    // The module parameter's text ("0" when the module lacks it).
    virtual std::string moduleParameter(const std::string& key) = 0;
    // The same as a 16-bit number (0 when it is not one).
    std::int16_t numericModuleParameter(const std::string& key);

    // Controls by name. A name the editor does not have raises.
    virtual bool visible(const std::string& name) = 0;
    virtual bool enabled(const std::string& name) = 0;
    virtual std::string text(const std::string& name) = 0;
    virtual void setText(const std::string& name, const std::string& text) = 0;
    virtual void focus(const std::string& name) = 0;
    // Check boxes: ticked.
    virtual bool checked(const std::string& name) = 0;
    // Date pickers: the date, or Null when empty.
    virtual rt::Variant date(const std::string& name) = 0;
    // Combos: a selection (ListIndex not -1), the selected entry's item data, the entries' texts.
    virtual bool hasSelection(const std::string& name) = 0;
    virtual std::int32_t selectedID(const std::string& name) = 0;
    virtual std::vector<std::string> entries(const std::string& name) = 0;
    virtual void select(const std::string& name, int index) = 0;
    // Adds an entry at the end, selects it, and gives its index.
    virtual int addEntry(const std::string& name, const std::string& text, std::int32_t itemData) = 0;
    virtual void setItemData(const std::string& name, int index, std::int32_t itemData) = 0;
    // The combos of the editor in control order, and whether a combo is a drop-down list (Style 2).
    virtual std::vector<std::string> combos() = 0;
    virtual bool listStyle(const std::string& name) = 0;
    // The engine selects the entry whose text equals the typed text (none when nothing matches).
    virtual void selectByText(const std::string& name) = 0;
    // The grid commits its current row and shows the lines.
    virtual void refreshGrid() = 0;

    // The lines, the lot and serial rows (either may be absent), and the discounted unit price
    // of a line in the last totals run (0 when the run has no item for the key).
    virtual model::clsDocumentItems& lines() = 0;
    virtual std::shared_ptr<logistics::clsLots> lots() = 0;
    virtual std::shared_ptr<logistics::clsSerialNumbers> serialNumbers() = 0;
    virtual double discountedUnitPrice(const std::string& lineKey) = 0;
    // The balance of each product's quantities (document type 43); shows its own message.
    virtual bool validateBalancePerProduct() = 0;
    // The folio service as a late-bound object.
    virtual rt::Variant folioService() = 0;
};

}  // namespace editor
