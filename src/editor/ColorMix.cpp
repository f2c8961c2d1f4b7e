/*
 * Gives a line's product its own document of component lines and keeps the two linked.
 * OpenColorMix first reads the link on the stored row and returns it when set, so opening the same
 * line again finds the same document. Otherwise saveNewMix fills a header and its lines in memory
 * and saves them, and the new id is then written to the row. The checks that end with a message
 * all come before the transaction starts.
 */
#include "editor/ColorMix.h"

#include <string>

#include "model/clsDocument.h"
#include "model/clsDocumentItem.h"
#include "model/clsDocumentItems.h"
#include "model/clsProducts.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "platform/ui/MessageService.h"
#include "runtime/DateTime.h"

namespace editor {

namespace {

constexpr const char* kColorMixTitle = "Coloración";
constexpr const char* kColorMixModule = "Coloraciones";

// A result of 0 is what OpenColorMix takes to mean that the line has no mix yet.
std::int32_t colorMixLink(engine::Engine& eng, std::int32_t documentItemID) {
    return engine::toId(engine::getValue(
        eng.DLookup("ColorMixDocumentID", "docDocumentItem", "DocumentItemID=?", {rt::Variant(documentItemID)})));
}

// The new mix with its component lines, saved; its DocumentID.
std::int32_t saveNewMix(engine::Engine& eng, std::int32_t moduleID, const ColorMixLine& line) {
    engine::DataLayer& db = eng.db();
    model::clsDocument mix;
    mix.ModuleID = moduleID;
    mix.DocumentTypeID =
        static_cast<std::int16_t>(engine::toNumber(rt::Variant(eng.GetModuleParameter(moduleID, "DocumentTypeID"))));
    mix.DocRecipientID =
        static_cast<std::int16_t>(engine::toNumber(rt::Variant(eng.GetModuleParameter(moduleID, "DocRecipient"))));
    mix.Title = kColorMixTitle;
    mix.BusinessEntityID = line.BusinessEntityID;
    mix.CreatedBy = eng.UserID();
    mix.CreatedOn = rt::Variant::date(rt::Now());
    // Copied from CreatedOn rather than read from the clock again, so both dates hold the same
    // instant.
    mix.DateDocument = mix.CreatedOn;
    const engine::RecordsetRef parts =
        db.GetRecordset("SELECT * FROM orgProductComponent WHERE ProductID = ?", {rt::Variant(line.ProductID)});
    engine::requireOpen(db, parts);
    for (; !parts->eof(); parts->MoveNext()) {
        // Set anew for each row, so every Add starts from "IDNew" even if the call changes the
        // string it is given.
        std::string key = "IDNew";
        const auto item = mix.DocumentItems()->Add(key);
        item->ProductID = engine::toId(parts->value("ComponentProductID"));
        // The stored quantity and total are taken as they are: nothing is scaled by the quantity
        // of the line being opened, which ColorMixLine does not carry.
        item->Quantity = engine::toNumber(parts->value("Quantity"));
        item->Description = engine::textOf(parts->value("Description"));
        item->UnitPrice = engine::toNumber(parts->value("UnitPrice"));
        item->Total = engine::toNumber(parts->value("Total"));
        item->ProductKey = engine::textOf(parts->value("ProductKey"));
    }
    db.Dispose(parts);
    mix.Save();
    return mix.DocumentID;
}

}  // namespace

bool CanOpenColorMix(const model::clsProducts* colorMixProducts, std::int32_t productID) {
    // The list is searched by text key, so product 12 is looked up as "ID12". The null test must
    // stay first, as the list is dereferenced last.
    return colorMixProducts && productID != 0 && colorMixProducts->Item(rt::Variant("ID" + std::to_string(productID)));
}

std::int32_t OpenColorMix(engine::Engine& eng, const ColorMixLine& line) {
    if (line.DocumentItemID <= 0) {
        ui::showInfo("Guarde el documento antes de abrir la coloración de esta línea.", kColorMixTitle);
        return 0;
    }
    std::int32_t mixID = colorMixLink(eng, line.DocumentItemID);
    if (mixID != 0) return mixID;
    const std::int32_t moduleID = eng.GetModuleID(kColorMixModule);
    if (moduleID == 0) {
        ui::showInfo("No existe el módulo 'Coloraciones': no se puede crear la coloración de la línea.",
                     kColorMixTitle);
        return 0;
    }
    engine::DataLayer& db = eng.db();
    // Covers the mix and the link together. Without it, a failed UPDATE would leave a saved mix
    // that no line points to, and the next call would make a second one.
    engine::Transaction unit(db);
    mixID = saveNewMix(eng, moduleID, line);
    db.ExecuteNonQuery("UPDATE docDocumentItem SET  ColorMixDocumentID = ? WHERE DocumentItemID = ?",
                       {rt::Variant(mixID), rt::Variant(line.DocumentItemID)});
    unit.commit();
    return mixID;
}

}  // namespace editor
