/*
 * Supplies a document conversion with its input and its services. windowConversionSource copies
 * the window's members into a plain ConversionSource, and useLibraryServices sets the callbacks
 * that number and open documents. The folio callbacks fetch their service on each call, and the
 * opening callback captures by value, so none of them refers back to the arguments of
 * useLibraryServices.
 */
#include "editor/ui/ConversionWindow.h"

#include "editor/ui/WindowMembers.h"
#include "host/ModuleParameterAccess.h"
#include "host/ModuleState.h"
#include "platform/engine/Values.h"
#include "runtime/Convert.h"
#include "runtime/Registry.h"

namespace editor {

ConversionSource windowConversionSource(const rt::ObjectRef& frm) {
    ConversionSource source;
    // Without a window the source keeps its initial values, and the two steps after this block
    // still run.
    if (frm) {
        source.DocumentID = rt::CLng(windowMember(frm, "ID"));
        source.ModuleID = rt::CLng(windowMember(frm, "ModuleID"));
        source.DocRecipient = rt::CLng(windowMember(frm, "DocRecipient"));
        source.DocumentTypeID = rt::CLng(windowMember(frm, "DocumentTypeID"));
        source.CurrencyID = rt::CLng(windowMember(frm, "CurrencyID"));
        source.VerifyCreditLimit = rt::CBool(windowMember(frm, "VerifyCreditLimit"));
        source.CreditLimitCoef = engine::toNumber(windowMember(frm, "CreditLimitCoef"));
        source.CreditLimitValidationID = rt::CLng(windowMember(frm, "CreditLimitValidationID"));
        source.OverdueSalesValidation = rt::CLng(windowMember(frm, "OverdueSalesValidation"));
        source.UseProductImport = rt::CBool(windowMember(frm, "UseProductImport"));
        source.AllowCopyToMultipleDocument = engine::toNumber(
            rt::Variant(document::GetModuleParameterValue("AllowCopyToMultipleDocument", rt::Variant(frm))));
    }
    // The editor shows the stored document: its values are the stored ones.
    readEditorValues(source);
    // Tested last, so a currency still at 0 after both the window and readEditorValues gets the
    // fallback.
    if (source.CurrencyID == 0) source.CurrencyID = 3;
    return source;
}

void useLibraryServices(ConversionServices& services, const rt::ObjectRef& frm, bool modal) {
    services.folioPrefix = [](std::int32_t moduleID, std::int32_t depotID) {
        rt::Variant folio(document::folioService());
        return depotID > 0
                   ? rt::CStr(rt::callMethod(folio, "GetFolioPrefix", {rt::Variant(moduleID), rt::Variant(depotID)}))
                   : rt::CStr(rt::callMethod(folio, "GetFolioPrefix", {rt::Variant(moduleID)}));
    };
    services.nextFolio = [](std::int32_t moduleID, std::string& prefix, std::int32_t depotID) {
        rt::Variant folio(document::folioService());
        // The list needs a name because GetNextFolio can change the prefix, which is read back
        // from args[1] after the call. A depot is added as fourth argument only when its id is
        // above 0.
        rt::Args args{rt::Variant(moduleID), rt::Variant(prefix), rt::Variant(std::int32_t{0})};
        if (depotID > 0) args.emplace_back(depotID);
        const rt::Variant next = rt::callMethod(folio, "GetNextFolio", args);
        prefix = rt::CStr(args[1]);
        return engine::textOf(next);
    };
    // Read once now, not when a document is opened; without a window the value stays empty and is
    // not passed on.
    const rt::Variant corvane = frm ? windowMember(frm, "frmCorvane") : rt::Variant();
    services.openDocument = [corvane, modal](std::int32_t moduleID, std::int32_t documentID) {
        rt::Variant main(rt::CreateObject("Document.clsMain"));
        rt::setProperty(main, "BaltrumLib", document::engineObject());
        if (corvane.isObject() && !corvane.isNothing()) rt::setProperty(main, "frmCorvane", corvane);
        // The module and the objects above are set before OpenForm, which gets only the document
        // and the display arguments.
        rt::letProperty(main, "ModuleID", rt::Variant(moduleID));
        if (modal)
            rt::callMethod(main, "OpenForm",
                           {rt::Variant(documentID), rt::Variant(std::int32_t{1}), rt::Variant(true)});
        else
            rt::callMethod(main, "OpenForm", {rt::Variant(documentID)});
    };
}

}  // namespace editor
