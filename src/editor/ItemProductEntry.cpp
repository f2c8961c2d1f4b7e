// The product columns of the cell edit: a typed description, product key or supplier key puts
// the product it names into the row; a description that names none may be refused (catalogue
// limit) or added to the catalogue, and supplier documents relate a found product on request.
// Typed texts are bound values; lookups see live products only.
#include "editor/ItemCellEdit.h"
#include "editor/ProductLineRow.h"
#include "model/DocumentKinds.h"
#include "model/clsProduct.h"
#include "model/clsProducts.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "platform/ui/MessageService.h"
#include "runtime/DateTime.h"

namespace editor {

namespace {

// The limit counts characters, not bytes. The message in description() spells the number out as
// text, so the two must change together.
constexpr std::size_t kDescriptionLimit = 255;

// The first `limit` characters of UTF-8 text (whole characters), and whether it had more.
bool cutCharacters(std::string& text, std::size_t limit) {
    // A byte of the form 10xxxxxx continues a character and is not counted, so the cut falls on
    // the first byte of the character after the limit and never splits one. With a limit of 2,
    // "año" takes 1 byte for "a" and 2 for "ñ"; the "o" at index 3 finds chars == 2 and the text
    // is resized to 3 bytes, "añ". Text of exactly `limit` characters returns false.
    std::size_t chars = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
        if (chars == limit) {
            text.resize(i);
            return true;
        }
        ++chars;
    }
    return false;
}

// True for empty text and for text of spaces alone; a tab or a line break counts as content.
bool blank(const std::string& text) { return text.find_first_not_of(' ') == std::string::npos; }

}  // namespace

// This filter goes into the loads of the two in-memory lists, by name and by key. The direct
// database lookups do not apply it, so a product the filter leaves out can still be found by
// typing its exact name or key.
std::string ItemCellEdit::productFilter() const {
    // Run as the module stores it; "0" (a missing parameter) is no filter.
    return doc_.DescriptionFilter == "0" ? std::string() : doc_.DescriptionFilter;
}

// Builds the list and its name index together; they must stay in step because findByDescription()
// reads only the index, while description() tests only the list's presence.
void ItemCellEdit::loadDescriptionProducts() {
    state_.DescriptionProducts = std::make_shared<model::clsProducts>();
    state_.DescriptionProducts->Load(0, 0, productFilter(), "ProductName", 0);
    // Names compared exactly (upper and lower case distinct); the first entry of a name wins.
    state_.DescriptionIndex.clear();
    for (const auto& product : *state_.DescriptionProducts)
        state_.DescriptionIndex.emplace(product->ProductName, product->ProductID);
}

// Tries three sources in turn: the loaded index, the database by name, then the database by
// barcode. Returns 0 when none of them gives a product.
std::int32_t ItemCellEdit::findByDescription(const std::string& typed) {
    if (auto found = state_.DescriptionIndex.find(typed); found != state_.DescriptionIndex.end()) return found->second;
    // Customer documents find in the database only products that are for sale.
    const std::string forSale = doc_.DocRecipient == model::Recipient::Customer ? " AND AvailableForSale<>0" : "";
    std::int32_t id = engine::toId(engine::getValue(eng_.DLookup(
        "ProductID", "orgProduct", "DeletedOn is Null AND ProductName=?" + forSale, {rt::Variant(typed)})));
    // A barcode is tried only when the name found nothing and the text reads as a number. The text
    // itself is bound, not the number read from it, so "0075" is sought with its leading zeros and
    // not as 75.
    double numeric = 0;
    if (id == 0 && engine::readNumber(std::string_view(typed), numeric))
        id = engine::toId(engine::getValue(eng_.DLookup(
            "ProductID", "orgProduct", "DeletedOn is Null AND Barcode=?" + forSale, {rt::Variant(typed)})));
    return id;
}

// Settles which product the text names, then runs the tax and stock steps with the result. The
// text is looked up only when the description list exists, and that list is loaded here on first
// use only if ItemDescription is 1; otherwise the description is free text and `id` stays 0.
void ItemCellEdit::description() {
    std::string typed = text("Description");
    // The shortened text replaces the typed one before the lookup, so the cell, the search and a
    // product added from it use the same name.
    if (cutCharacters(typed, kDescriptionLimit)) {
        ui::showInfo(
            "Este campo está limitado a 255 caracteres. Puede utilizar el campo de comentario o segmentar el "
            "texto en varias líneas.",
            "Documento");
        row_.setCell("Description", rt::Variant(typed));
    }
    if (!state_.DescriptionProducts && doc_.ItemDescription == 1) loadDescriptionProducts();
    std::int32_t id = 0;
    if (state_.DescriptionProducts) {
        // Order matters below: a found product wins, then the catalogue limit, then the offer to
        // add. A limited catalogue therefore refuses the text even when CreateNewProduct is set.
        // The limit acts on text of spaces too, while adding needs something other than spaces.
        id = findByDescription(typed);
        if (id > 0) {
            if (doc_.DocRecipient == model::Recipient::Supplier && !blank(typed)) relateToSupplier(id);
            // A row that already holds this product is not filled again, so retyping its name does
            // not run the fill over the row's values.
            if (rowProduct() != id && services_.FillItemFromProduct) services_.FillItemFromProduct(id);
        } else if (doc_.LimitProductsToCatalog == "1" && !typed.empty()) {
            ui::showInfo("Los productos están limitados al catálogo de productos", "Documento");
            row_.setCell("Description", rt::Variant(std::string()));
        } else if (!blank(typed) && doc_.DocumentTypeID != model::DocKind::ExpenseReport &&
                   doc_.DocumentTypeID != model::DocKind::Expense &&
                   doc_.DocumentTypeID != model::DocKind::ExpenseToVerify && doc_.CreateNewProduct != 0) {
            id = addProduct(typed);
        }
    }
    if (services_.ApplyDepotTaxFree) services_.ApplyDepotTaxFree();
    checkQuantityPresent(id);
}

// Group 1 passes without a lookup. Other groups need a permission row for this company, group and
// module with a non-zero AllowAdd; no row, or a Null in it, means no.
bool ItemCellEdit::canAddProducts() {
    if (eng_.GroupID() == 1) return true;
    const std::int32_t productsModule =
        engine::toId(engine::getValue(eng_.Dlookupvalue("ModuleID", "engModule", "ModuleIDBase=86")));
    const rt::Variant allowed = eng_.DLookup(
        "AllowAdd", "engSecurityModule", "BusinessEntityID = ? AND GroupID = ? AND ModuleID= ?",
        {rt::Variant(eng_.OwnedBusinessEntityID()), rt::Variant(eng_.GroupID()), rt::Variant(productsModule)});
    return !allowed.isNull() && engine::toNumber(allowed) != 0;
}

// Returns the new ProductID, or 0 when the user lacks the permission or declines, which
// description() then handles as no product. The permission is checked first, so nobody is asked
// about something they may not do.
std::int32_t ItemCellEdit::addProduct(const std::string& name) {
    if (!canAddProducts()) {
        ui::showInfo("No está autorizado en añadir nuevos productos en el catálogo", "Seguridad");
        return 0;
    }
    if (!ui::askYesNo("Este producto no existe en el catálogo de productos. ¿Desea añadirlo?", "Nuevo producto"))
        return 0;
    engine::DataLayer& db = eng_.db();
    std::int32_t id = 0;
    {
        // The condition selects no stored product: the recordset is opened only to receive the
        // AddNew. The enclosing block releases it before the list is loaded again.
        engine::RecordsetRef rs =
            db.GetRecordset("SELECT * FROM orgProduct WHERE ProductID is Null", engine::Access::Updatable);
        engine::requireOpen(db, rs);
        rs->AddNew();
        rs->setValue("ProductTypeID", rt::Variant(1));
        rs->setValue("ProductName", rt::Variant(name));
        rs->setValue("CreatedOn", rt::Variant(rt::isoDateTime(rt::Now())));
        rs->setValue("CreatedBy", rt::Variant(eng_.UserID()));
        rs->setValue("CurrencyID", rt::Variant(doc_.CurrencyID));
        // Tax type, tax rate, unit and key come from the row as it stands, so what the user had
        // already entered there becomes the product's data.
        rs->setValue("TaxTypeID", rt::Variant(engine::toId(engine::getValue(row_.cell("TaxTypeID")))));
        rs->setValue("TaxPerc", rt::Variant(number("TaxPerc")));
        const std::string unit = text("Unit");
        const std::string key = text("ProductKey");
        // Empty texts are stored as Null, not as "".
        rs->setValue("Unit", unit.empty() ? rt::Variant::null() : rt::Variant(unit));
        rs->setValue("ProductKey", key.empty() ? rt::Variant::null() : rt::Variant(key));
        // Without this flag a customer document would not find the product by database lookup,
        // since those lookups ask for AvailableForSale<>0.
        rs->setValue("AvailableForSale", rt::Variant(true));
        rs->Update();
        // Read straight after Update, before addSupplierRelation() inserts a record of its own.
        id = static_cast<std::int32_t>(db.lastInsertId());
    }
    // Only the id is set, without FillItemFromProduct: the product was just made from this row's
    // values, so there is nothing to bring back.
    row_.setCell("ProductID", rt::Variant(id));
    // The list again, with the module's filter: products it leaves out stay out of the list.
    loadDescriptionProducts();
    if (doc_.DocRecipient == model::Recipient::Supplier) addSupplierRelation(id);
    return id;
}

// Offers to link a product already in the catalogue with the document's supplier. The supplier's
// id is looked up once and kept in the state; 0 means not known yet, so a lookup that found
// nothing is repeated at the next call.
void ItemCellEdit::relateToSupplier(std::int32_t productID) {
    if (state_.SupplierID == 0)
        state_.SupplierID = engine::toId(engine::getValue(
            eng_.Dlookupvalue("SupplierID", "orgSupplier", "OwnedBusinessEntityID=? AND BusinessEntityID=?",
                              {rt::Variant(eng_.OwnedBusinessEntityID()), rt::Variant(doc_.BusinessEntityID)})));
    const std::int32_t related = engine::toId(
        engine::getValue(eng_.Dlookupvalue("ProductID", "orgProductSupplier", "SupplierID=? AND ProductID=?",
                                           {rt::Variant(state_.SupplierID), rt::Variant(productID)})));
    if (related != 0) return;
    if (!ui::askYesNo("Este producto no está relacionado con este proveedor. ¿Desea relacionarlo?", "Nueva relación"))
        return;
    addSupplierRelation(productID);
}

// Inserts the relation without looking for an existing one, so the caller must know there is none:
// relateToSupplier() checks first, and addProduct() has just created the product. The row's
// UnitPrice becomes the supplier's cost price.
void ItemCellEdit::addSupplierRelation(std::int32_t productID) {
    engine::DataLayer& db = eng_.db();
    engine::RecordsetRef rs =
        db.GetRecordset("SELECT * FROM orgProductSupplier WHERE ProductID is Null", engine::Access::Updatable);
    engine::requireOpen(db, rs);
    rs->AddNew();
    rs->setValue("ProductID", rt::Variant(productID));
    rs->setValue("SupplierID", rt::Variant(state_.SupplierID));
    rs->setValue("CostPrice", rt::Variant(number("UnitPrice")));
    // The window's currency applies when it is set; 0 falls back to the engine's.
    rs->setValue("CurrencyID", rt::Variant(doc_.WindowCurrencyID != 0 ? doc_.WindowCurrencyID : eng_.CurrencyID()));
    const std::string reference = text("ProductSupplierKey");
    if (!reference.empty()) rs->setValue("RefSupplier", rt::Variant(reference));
    rs->Update();
}

// Looks the key up in the customer key list, loaded once when ItemProductKey is 1, and then in the
// database. An empty key leaves the row's product alone, but the tax step and the stock check
// below still run.
void ItemCellEdit::productKey() {
    const std::string key = text("ProductKey");
    std::int32_t id = 0;
    if (!key.empty()) {
        if (!state_.CustomerKeyProducts && doc_.ItemProductKey == 1) {
            state_.CustomerKeyProducts = std::make_shared<model::clsProducts>();
            state_.CustomerKeyProducts->Load(1, 0, productFilter(), "ProductKey", 0);
        }
        if (state_.CustomerKeyProducts)
            if (auto p = state_.CustomerKeyProducts->GetProductKey(key)) id = p->ProductID;
        if (id == 0) {
            // Live products only: a deleted product never reaches a line.
            const std::string forSale =
                doc_.DocRecipient == model::Recipient::Customer ? " AND AvailableForSale<>0" : "";
            id = engine::toId(engine::getValue(eng_.DLookup(
                "ProductID", "orgProduct", "DeletedOn is Null AND ProductKey=?" + forSale, {rt::Variant(key)})));
        }
        // A key that names no product takes the product off the row.
        if (rowProduct() != id && services_.FillItemFromProduct) services_.FillItemFromProduct(id);
    }
    if (services_.ApplyDepotTaxFree) services_.ApplyDepotTaxFree();
    // Both matrix ids decide whether the stock check can run. With MatrixID1 = 4, MatrixID2 = 0
    // and an empty MatrixKey1 it is skipped; once MatrixKey1 is filled it runs, because the second
    // dimension is not in use.
    const std::int32_t m1 =
        engine::toId(engine::getValue(eng_.Dlookupvalue("MatrixID1", "orgProduct", "ProductID=?", {rt::Variant(id)})));
    const std::int32_t m2 =
        engine::toId(engine::getValue(eng_.Dlookupvalue("MatrixID2", "orgProduct", "ProductID=?", {rt::Variant(id)})));
    // A size/colour product whose keys are still missing gets no stock warning yet.
    if (!((text("MatrixKey1").empty() && m1 > 0) || (text("MatrixKey2").empty() && m2 > 0))) checkQuantityPresent(id);
    // The key as typed, exactly: "interest" raises nothing.
    if (key == "INTEREST") state_.UseInterest = true;
}

// Uses the supplier's product list only if it is already there; unlike the other two entries, this
// one never loads it. An empty reference changes nothing, while one that is not found gives 0,
// which replaces a product the row held.
void ItemCellEdit::supplierKey() {
    const std::string reference = text("ProductSupplierKey");
    if (reference.empty()) return;
    std::int32_t id = 0;
    if (state_.SupplierProducts)
        if (auto p = state_.SupplierProducts->GetProductSupplierKey(reference)) id = p->ProductID;
    // Only the document's supplier's references name a product.
    if (id == 0)
        id = engine::toId(
            engine::getValue(eng_.DLookup("ProductID", "orgProductSupplier", "RefSupplier=? AND SupplierID=?",
                                          {rt::Variant(reference), rt::Variant(state_.SupplierID)})));
    if (rowProduct() != id && services_.FillItemFromProduct) services_.FillItemFromProduct(id);
}

}  // namespace editor
