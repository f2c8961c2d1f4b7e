// The editor's conversions into a sale, an order, a quotation and an opportunity, and the credit
// note of a globalized document: the window's and editor's values handed to each, with the
// library's folio service and document windows.
#include <exception>

#include "ConversionWindow.h"
#include "ModuleState.h"
#include "PanelProtocol.h"
#include "editor/CopyToQuote.h"
#include "editor/CopyToSale.h"
#include "editor/GenerateCreditNote.h"
#include "model/EngineAccess.h"
#include "ucGeneral.h"

namespace editor {

namespace {

// The window's validation and save ahead of a sale or order; a failed save is shown under the
// command's name and ends the conversion.
SaleConversionServices saleServices(const rt::ObjectRef& frm, const char* command) {
    SaleConversionServices services;
    useLibraryServices(services, frm);
    const rt::Variant window(frm);
    services.validPanels = [window] { return document::ValidDataAllPanels(window); };
    services.save = [window, command] {
        try {
            document::engineCall("Save", {window});
            return true;
        } catch (const std::exception& e) {
            model::showFailure(command, e);
            return false;
        }
    };
    return services;
}

ConversionServices libraryServices(const rt::ObjectRef& frm, bool modal = false) {
    ConversionServices services;
    useLibraryServices(services, frm, modal);
    return services;
}

}  // namespace

void ucGeneral::CopyToSale() {
    installDeliveryDateCalculator();
    editor::CopyToSale(windowConversionSource(Frm), saleServices(Frm, "CopyToSale"));
}

void ucGeneral::CopyToOrder() {
    installDeliveryDateCalculator();
    editor::CopyToOrder(windowConversionSource(Frm), saleServices(Frm, "CopyToOrder"));
}

void ucGeneral::CopyToQuote() { editor::CopyToQuote(windowConversionSource(Frm), libraryServices(Frm)); }

void ucGeneral::CopyToOpportunity() { editor::CopyToOpportunity(windowConversionSource(Frm), libraryServices(Frm)); }

void ucGeneral::GenerateCreditNote() {
    editor::GenerateCreditNote(windowConversionSource(Frm), libraryServices(Frm, true));
}

}  // namespace editor
