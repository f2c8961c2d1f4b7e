/*
 * Turns the addenda definition assigned to a customer into what the editor shows. The functions
 * answering yes or no each run a scalar query and test the id it brings back, while
 * SetAddendaItemColumns reads the definition's line fields and rewrites the matching grid columns.
 * Nothing is kept here between calls: the party and document kind come in through AddendaContext,
 * and results go out through the return value and the caller's ItemGridColumns. An empty optional
 * means the question does not apply to this document, which is different from false or an empty
 * list.
 */
#include "editor/AddendaColumns.h"

#include <string>
#include <vector>

#include "editor/ItemExtraColumns.h"
#include "model/DocumentKinds.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Lookups.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "runtime/Convert.h"
#include "runtime/Text.h"

namespace editor {

namespace {

// Gives one row per definition item and customer holding that definition, so a definition with
// several fields repeats its id. The scalar queries built on it need just the first row. A
// definition without items gives no row at all.
constexpr const char* kCustomerDefinitionJoin =
    " FROM (engAddendaDefinicion INNER JOIN engAddendaDefinicionItem ON engAddendaDefinicion.AddendaDefinicionID = "
    "engAddendaDefinicionItem.AddendaDefinicionID) INNER JOIN orgCustomer ON engAddendaDefinicion.AddendaDefinicionID "
    "= "
    "orgCustomer.AddendaDefinicionID";

bool customerInvoice(const AddendaContext& ctx) {
    return ctx.DocumentTypeID == model::DocKind::Invoice && ctx.DocRecipient == model::Recipient::Customer;
}

// Reads the first column of the first row as a number; callers test it against a positive id or a
// module type, so a query that finds nothing has to come out as something other than a match.
double scalarNumber(const AddendaContext& ctx, const std::string& sql, const engine::Params& params) {
    return engine::toNumber(engine::getValue(ctx.db->ExecuteScalar(sql, params)));
}

// The customer's active definition has fields of this module type.
bool customerHasFields(const AddendaContext& ctx, int moduleTypeID) {
    // The grouping folds all fields of the wanted type into one row holding the type itself, so
    // the result is either moduleTypeID or no row. The type is an int written into the text; the
    // ids go as parameters.
    const std::string sql = std::string("SELECT engAddendaDefinicionItem.ModuleTypeID") + kCustomerDefinitionJoin +
                            " Where engAddendaDefinicion.DeletedOn Is Null And engAddendaDefinicion.Activado <> 0 And "
                            "orgCustomer.BusinessEntityID = ? And orgCustomer.OwnedBusinessEntityID = ? GROUP BY "
                            "engAddendaDefinicionItem.ModuleTypeID HAVING engAddendaDefinicionItem.ModuleTypeID=" +
                            std::to_string(moduleTypeID);
    // The parameters follow the placeholders of this query, party first and owner second; the
    // other queries here take the owner first, so the two lists cannot be swapped.
    return scalarNumber(ctx, sql, {rt::Variant(ctx.BusinessEntityID), rt::Variant(ctx.OwnedBusinessEntityID)}) ==
           moduleTypeID;
}

// The grid codes of an addenda editor kind: (column type, edit type); nothing for other kinds.
std::optional<std::pair<std::int32_t, std::int32_t>> editorCodes(std::int32_t kind) {
    switch (kind) {
        case 1:
            return std::pair{0, 1};
        case 2:
            return std::pair{0, 3};
        case 3:
            return std::pair{2, 5};
        case 4:
            return std::pair{3, 2};
        default:
            // An unknown kind leaves the column with the types it already has instead of forcing
            // it to text.
            return std::nullopt;
    }
}

// Compares values as text, so a number 1 and a string "1" are the same entry. The first entry wins
// and a later duplicate's text is dropped.
void addUnlessListed(ItemGridColumn& column, const rt::Variant& value, const std::string& text) {
    for (const auto& entry : column.ValueList)
        if (engine::textOf(entry.first) == engine::textOf(value)) return;
    column.ValueList.emplace_back(value, text);
}

// Splits at the first equals sign, and an entry without one serves as both value and text.
// "A=Uno;B;A=Dos" gives (A, Uno) and (B, B), the second A being a duplicate; "C=x=y" gives value C
// with text "x=y".
void fillSimpleList(ItemGridColumn& column, const std::string& list) {
    column.ValueList.clear();
    for (const std::string& entry : rt::Split(list, ";")) {
        // A trailing or doubled semicolon yields an empty piece, which would otherwise become a
        // blank choice in the list.
        if (entry.empty()) continue;
        const std::size_t equals = entry.find('=');
        if (equals == std::string::npos)
            addUnlessListed(column, rt::Variant(entry), entry);
        else
            addUnlessListed(column, rt::Variant(entry.substr(0, equals)), entry.substr(equals + 1));
    }
}

// Loads a stored group in its cboOrder. The value kept in the cell is Custom1 when it has text,
// otherwise ItemData; the text shown is ItemValue. Unlike the simple list, repeated values are not
// filtered out.
void fillGroupList(ItemGridColumn& column, const AddendaContext& ctx, const std::string& group) {
    column.ValueList.clear();
    engine::RecordsetRef rs = ctx.db->GetRecordset(
        "SELECT ItemData, ItemValue, Custom1 FROM engRefCombo WHERE cboGroupName=? ORDER By cboOrder",
        {rt::Variant(group)});
    engine::requireOpen(*ctx.db, rs);
    try {
        for (; !rs->eof(); rs->MoveNext()) {
            const std::string custom1 = engine::textOf(rs->value(2));
            column.ValueList.emplace_back(custom1.empty() ? rs->value(0) : rt::Variant(custom1),
                                          engine::textOf(rs->value(1)));
        }
    } catch (...) {
        // The recordset is released before the error travels on, since nothing else holds it.
        ctx.db->Dispose(rs);
        throw;
    }
    ctx.db->Dispose(rs);
}

struct LineField {
    std::string CampoExistente, NombreCampo, ListaSencilla, ClaveLista;
    std::int32_t TipoControlID = 0;
};

// Copies the fields into plain structs and releases the recordset before returning, so that the
// group lists queried later for each field do not run while this one is open. Fields without a
// CampoExistente are left out by the query, having no column to go to.
std::vector<LineField> customerLineFields(const AddendaContext& ctx) {
    const std::string sql =
        std::string(
            "SELECT engAddendaDefinicionItem.CampoExistente, engAddendaDefinicionItem.NombreCampo, "
            "engAddendaDefinicionItem.TipoControlID, ListaSencilla, ClaveLista") +
        kCustomerDefinitionJoin +
        " WHERE (((orgCustomer.OwnedBusinessEntityID)=?) AND ((orgCustomer.BusinessEntityID)=?) AND "
        "((engAddendaDefinicion.DeletedOn) Is Null) AND ((engAddendaDefinicion.Activado)<>0) AND "
        "((engAddendaDefinicionItem.ModuleTypeID)=4) AND ((engAddendaDefinicionItem.CampoExistente) Is Not Null));";
    engine::RecordsetRef rs =
        ctx.db->GetRecordset(sql, {rt::Variant(ctx.OwnedBusinessEntityID), rt::Variant(ctx.BusinessEntityID)});
    engine::requireOpen(*ctx.db, rs);
    std::vector<LineField> fields;
    for (; !rs->eof(); rs->MoveNext()) {
        LineField f;
        f.CampoExistente = engine::textOf(rs->value(0));
        f.NombreCampo = engine::textOf(rs->value(1));
        f.TipoControlID = rt::CLng(engine::getValue(rs->value(2)));
        f.ListaSencilla = engine::textOf(rs->value(3));
        f.ClaveLista = engine::textOf(rs->value(4));
        fields.push_back(std::move(f));
    }
    ctx.db->Dispose(rs);
    return fields;
}

}  // namespace

// Leaves the grid untouched when it returns nothing. The table check comes before the queries
// because a database without engAddendaDefinicion would make them fail.
std::optional<AddendaByModuleType> SetShowAddendaByModuleType(ItemGridColumns& columns, const AddendaContext& ctx) {
    if (ctx.BusinessEntityID <= 0 || !engine::TableExists(*ctx.db, "engAddendaDefinicion")) return std::nullopt;
    AddendaByModuleType result;
    result.CustomerHasHeaderAddenda = customerHasFields(ctx, 2);
    columns.show("Addenda", customerHasFields(ctx, 4));
    return result;
}

bool SetShowAddenda(const AddendaContext& ctx, bool customerHasHeaderAddenda) {
    // The caller usually has this answer from SetShowAddendaByModuleType, and a true one saves
    // both queries.
    if (customerHasHeaderAddenda) return true;
    if (customerInvoice(ctx)) {
        const std::string sql =
            std::string("SELECT engAddendaDefinicion.AddendaDefinicionID") + kCustomerDefinitionJoin +
            " WHERE (((engAddendaDefinicion.DeletedOn) Is Null) AND ((engAddendaDefinicion.Activado)<>0) AND "
            "((engAddendaDefinicion.TipoModeloID)=1 Or (engAddendaDefinicion.TipoModeloID)=2) AND "
            "((engAddendaDefinicionItem.ModuleTypeID)=2) AND ((orgCustomer.OwnedBusinessEntityID)=?) AND "
            "((orgCustomer.BusinessEntityID)=?));";
        if (scalarNumber(ctx, sql, {rt::Variant(ctx.OwnedBusinessEntityID), rt::Variant(ctx.BusinessEntityID)}) > 0)
            return true;
    }
    // Asks nothing about the customer or the document: one active model 3 definition with header
    // fields turns the entry on for every document that gets this far.
    return scalarNumber(
               ctx,
               "SELECT engAddendaDefinicion.AddendaDefinicionID FROM engAddendaDefinicion INNER JOIN "
               "engAddendaDefinicionItem ON engAddendaDefinicion.AddendaDefinicionID = "
               "engAddendaDefinicionItem.AddendaDefinicionID WHERE (((engAddendaDefinicion.DeletedOn) Is Null) "
               "AND ((engAddendaDefinicion.Activado)<>0) AND ((engAddendaDefinicion.TipoModeloID)=3) AND "
               "((engAddendaDefinicionItem.ModuleTypeID)=2));",
               {}) > 0;
}

std::optional<bool> SetShowAddendaPreview(const AddendaContext& ctx) {
    if (ctx.DocRecipient != model::Recipient::Customer ||
        (ctx.DocumentTypeID != model::DocKind::Invoice && ctx.DocumentTypeID != model::DocKind::DebitNote &&
         ctx.DocumentTypeID != model::DocKind::Return))
        return std::nullopt;
    // Joins the definition straight to the customer without its items, so a definition that has no
    // fields yet still counts here, unlike in the other checks.
    return scalarNumber(ctx,
                        "SELECT orgCustomer.AddendaDefinicionID FROM engAddendaDefinicion INNER JOIN orgCustomer ON "
                        "engAddendaDefinicion.AddendaDefinicionID = orgCustomer.AddendaDefinicionID WHERE "
                        "engAddendaDefinicion.DeletedOn Is Null AND engAddendaDefinicion.Activado<>0 AND "
                        "orgCustomer.OwnedBusinessEntityID=? AND orgCustomer.BusinessEntityID=?",
                        {rt::Variant(ctx.OwnedBusinessEntityID), rt::Variant(ctx.BusinessEntityID)}) > 0;
}

// Works in two passes, hiding first and then showing, so columns set up for a previously chosen
// customer do not stay visible after the party changes. An empty vector means the pass ran and the
// customer has no usable line fields.
std::optional<std::vector<std::string>> SetAddendaItemColumns(ItemGridColumns& columns, const AddendaContext& ctx) {
    if (ctx.BusinessEntityID <= 0 || !customerInvoice(ctx)) return std::nullopt;
    std::vector<std::string> shown;
    for (const ItemGridColumn& c : columns.all())
        if (c.Tag == "Addenda") columns.show(c.Key, false);
    for (const LineField& field : customerLineFields(ctx)) {
        ItemGridColumn* column = columns.find(field.CampoExistente);
        // A field naming a column the grid does not have is skipped and is missing from the
        // returned keys.
        if (!column) continue;
        column->Caption = field.NombreCampo;
        // Only the codes depend on a known kind; a field of another kind still gets its caption
        // and is shown. A column that was a list for another customer and is now, say, a date
        // loses its old choices here.
        if (const auto codes = editorCodes(field.TipoControlID)) {
            column->ColType = codes->first;
            column->ColEditType = codes->second;
            column->HasValueList = field.TipoControlID == 2;
            if (field.TipoControlID != 2) column->ValueList.clear();
        }
        if (field.TipoControlID == 2) {
            // The list written in the definition takes precedence over the group key. With both
            // empty, the column keeps the choices it already had.
            if (!field.ListaSencilla.empty())
                fillSimpleList(*column, field.ListaSencilla);
            else if (!field.ClaveLista.empty())
                fillGroupList(*column, ctx, field.ClaveLista);
        }
        column->Visible = true;
        shown.push_back(column->Key);
    }
    // Comes after the loop so that the sizing sees the final set of visible columns.
    if (columns.visible("Description")) AutoSizeGridColumn(columns, "Description", ctx.GridWidth);
    return shown;
}

}  // namespace editor
