// What a conversion of the open document reads of its window and editor, and the services outside
// the editor every conversion uses (the folio service and new document windows).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace editor {

// The window's and the editor's values a conversion starts from.
struct ConversionSource {
    // The window.
    std::int32_t DocumentID = 0;
    std::int32_t ModuleID = 0;
    std::int32_t DocRecipient = 0;
    std::int32_t DocumentTypeID = 0;
    std::int32_t CurrencyID = 0;
    bool VerifyCreditLimit = false;
    double CreditLimitCoef = 0;
    std::int32_t CreditLimitValidationID = 0;
    std::int32_t OverdueSalesValidation = 0;
    double AllowCopyToMultipleDocument = 0;
    bool UseProductImport = false;
    // The editor.
    std::int32_t CustomerID = 0;
    double Total = 0;
    std::int32_t DepotID = 0;            // the selected depot; 0: none
    std::int32_t SalesRepContactID = 0;  // the selected representative; 0: none
    std::string Title;
    std::string FolioPrefix;
    std::string Folio;
    double DiscountGlobalPerc = 0;
    std::int32_t ParentDocumentID = 0;
};

// The editor's values of a stored document, for an editor that shows it: its party's customer
// id, total, depot, representative, title, series, folio, global discount and source document.
// The window's values are left as given.
void readEditorValues(ConversionSource& source);

// The services outside the editor a conversion uses.
struct ConversionServices {
    // The folio service: the series of a module (and depot), and the next folio of a series
    // ("" or "0" when none can be had; the series may be handed back changed).
    std::function<std::string(std::int32_t ModuleID, std::int32_t DepotID)> folioPrefix;
    std::function<std::string(std::int32_t ModuleID, std::string& FolioPrefix, std::int32_t DepotID)> nextFolio;
    // Opens a document of a module in a new window.
    std::function<void(std::int32_t ModuleID, std::int32_t DocumentID)> openDocument;
};

}  // namespace editor
