/*
 * Finds the module a document is to be converted into, trying the cheapest source first. A stored
 * parameter ends the search at once; otherwise the matching modules are counted, and the user is
 * asked only when there are several. An answer marked as default is written back as the parameter
 * that the next call reads first, so the dialog does not come up again for that key. Errors raised
 * anywhere on this path are turned into a message and 0 by the public function.
 */
#include "editor/GetCopyToModuleID.h"

#include "editor/ModuleChooserService.h"
#include "model/Services.h"

#include <exception>
#include <utility>

#include "model/EngineAccess.h"
#include "model/RecordStore.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "runtime/Convert.h"
#include "runtime/Error.h"

namespace editor {

namespace {

ModuleChoiceAnswer askForModule(const ModuleChoiceRequest& request) {
    ModuleChooserService* chooser = document::services().get<ModuleChooserService>();
    // Raising here, rather than returning a cancelled answer, lets the user see why no module
    // could be chosen.
    if (!chooser) rt::raise(rt::err::CannotCreateObject, "No se puede mostrar la lista de módulos");
    return chooser->ChooseModule(request);
}

// Keeps the choice as the calling module's parameter.
void storeChoice(std::int32_t moduleID, const std::string& key, const std::string& caption, std::int32_t chosen) {
    engine::DataLayer& db = model::dataLayer();
    // Opened as updatable because the same recordset serves both to find the row and to add or
    // change it.
    model::RecordsetGuard row{db,
                              db.GetRecordset("SELECT * FROM engModuleParameter WHERE [ParameterKey]=? AND ModuleID=?",
                                              engine::Access::Updatable, {rt::Variant(key), rt::Variant(moduleID)})};
    // The identifying columns are filled only for a new row. Value is set below in both cases, so
    // a later choice overwrites the earlier one.
    if (row->eof()) {
        row->AddNew();
        row->setValue("ModuleID", rt::Variant(moduleID));
        row->setValue("Section", rt::Variant("Menu"));
        row->setValue("ParameterKey", rt::Variant(key));
        row->setValue("ParameterCaption", rt::Variant(caption));
    }
    row->setValue("Value", rt::Variant(chosen));
    row->Update();
}

std::int32_t copyToModule(std::int32_t moduleID, const std::string& key, const std::string& caption,
                          std::int32_t documentTypeID, std::int32_t docRecipient) {
    const std::int32_t stored =
        rt::CLng(engine::getValue(rt::Variant(model::currentEngine().GetModuleParameter(moduleID, key))));
    if (stored != 0) return stored;

    engine::DataLayer& db = model::dataLayer();
    std::int32_t single = 0;
    int candidates = 0;
    {
        // The inner block ends the recordset's guard before the dialog can open, so the query is
        // not held while the user decides.
        model::RecordsetGuard rs{db, db.GetRecordset("SELECT * FROM vwQTVDocumentMainParameters WHERE DocumentTypeID=? "
                                                     "AND DocRecipient=?",
                                                     {rt::Variant(documentTypeID), rt::Variant(docRecipient)})};
        candidates = rs->RecordCount();
        if (candidates == 1) single = rt::CLng(engine::getValue(rs->value("ModuleID")));
    }
    // No candidate gives 0 and a single one gives its id, both without a dialog.
    if (candidates <= 1) return single;

    ModuleChoiceRequest request;
    request.DocumentTypeID = documentTypeID;
    request.DocRecipientID = docRecipient;
    // Without a key there is nowhere to store a default, so the box is hidden. The caption goes to
    // the dialog only in this case; with a key it is the caption of the stored parameter instead.
    if (key.empty()) {
        request.Caption = caption;
        request.ShowUseAsDefaultValue = false;
    }
    const ModuleChoiceAnswer answer = askForModule(request);
    if (answer.Cancelled) return 0;
    // The key is tested again, so a ticked box in the answer cannot create a parameter row with an
    // empty key.
    if (answer.UseAsDefaultValue && !key.empty()) storeChoice(moduleID, key, caption, answer.ModuleID);
    return answer.ModuleID;
}

}  // namespace

std::int32_t GetCopyToModuleID(std::int32_t ModuleID, const std::string& ParameterKey,
                               const std::string& ParameterCaption, std::int32_t DocumentTypeID,
                               std::int32_t DocRecipient) {
    try {
        return copyToModule(ModuleID, ParameterKey, ParameterCaption, DocumentTypeID, DocRecipient);
    } catch (const std::exception& e) {
        model::showFailure("GetCopyToModuleID", e);
        return 0;
    }
}

}  // namespace editor
