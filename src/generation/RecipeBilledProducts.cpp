/*
 * Works out which contract lines a recipe product is billed as and adds up their quantities.
 * AddBilledProduct starts expand, which asks GetContractProduct for a line of the contract; a hit
 * is converted by UnitFactor and recorded, a miss recurses into the product's billable components.
 * The additions collect in a local list and reach Products only after the whole expansion has
 * succeeded, so an error raised on the way leaves Products untouched.
 */
#include "generation/RecipeBilledProducts.h"

#include <algorithm>
#include <utility>

#include "generation/RecipeModules.h"
#include "model/EngineAccess.h"
#include "model/Lookups.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Values.h"
#include "platform/ui/MessageService.h"
#include "runtime/Convert.h"
#include "runtime/Error.h"

namespace generation {

namespace {

// Used in messages; a product without a name is shown by its number, as in "ID57".
std::string billedProductName(std::int32_t productID) {
    const std::string name = engine::textOf(
        model::dataLayer().DLookup("ProductName", "orgProduct", "ProductID=?", {rt::Variant(productID)}));
    return name.empty() ? "ID" + std::to_string(productID) : name;
}

}  // namespace

RecipeBilledProducts::RecipeBilledProducts(std::string contractNumber, LineChooser chooseLine)
    : contractNumber_(std::move(contractNumber)), chooseLine_(std::move(chooseLine)) {}

double RecipeBilledProducts::UnitFactor(std::int32_t ProductID, const std::string& Unit) {
    const rt::Variant factor = model::GetProductUnitFactor(ProductID, Unit);
    // The 0 does not stop the billing: expand still records the line under its key, with a
    // quantity of 0.
    if (factor.isEmpty() || factor.isNull()) {
        ui::showExclamation("No hay una conversión de la unidad '" + Unit + "' a la unidad del producto '" +
                                billedProductName(ProductID) + "': su cantidad facturada no aumenta.",
                            "Producto de receta");
        return 0;
    }
    return engine::toNumber(factor);
}

bool RecipeBilledProducts::GetContractProduct(std::int32_t ProductID, std::string& Unit, std::string& Description) {
    engine::DataLayer& db = model::dataLayer();
    // The order fixes what the chooser sees first and, among lines with the same description,
    // which one supplies the unit.
    const auto rs = db.GetRecordset(
        "SELECT docDocument.DocumentID, docDocumentItem.ProductID, docDocumentItem.Unit, "
        "IIf(IsNull([Alias]),[docDocumentItem].[Description],[Alias]) AS Description"
        " FROM (docDocument INNER JOIN docDocumentItem ON docDocument.DocumentID = docDocumentItem.DocumentID)"
        " INNER JOIN orgProject ON docDocument.ProjectID = orgProject.ProjectID"
        " WHERE docDocument.ModuleID=? AND docDocument.DeletedOn Is Null AND docDocumentItem.DeletedOn Is Null"
        " AND orgProject.ProjectName=? AND docDocumentItem.ProductID=?"
        " ORDER BY docDocument.DocumentID, docDocumentItem.LineNumber, docDocumentItem.DocumentItemID",
        true, true,
        {rt::Variant(RecipeModules::current().ContractModuleID), rt::Variant(contractNumber_), rt::Variant(ProductID)});
    bool found = false;
    try {
        if (!rs->eof()) {
            // A single line needs no question. With several the chooser decides, and having no
            // chooser counts as a cancelled choice.
            if (rs->RecordCount() <= 1) {
                found = true;
            } else {
                const std::optional<std::string> chosen = chooseLine_ ? chooseLine_(rs) : std::nullopt;
                if (chosen) {
                    // The chooser gives back only a description and may have moved the recordset,
                    // so the search restarts at the first row. Breaking at the match keeps that
                    // row current for the reads below.
                    for (rs->MoveFirst(); !rs->eof(); rs->MoveNext()) {
                        if (engine::textOf(rs->value("Description")) == *chosen) {
                            found = true;
                            break;
                        }
                    }
                }
            }
            // The caller's strings are assigned only for a found line; otherwise they keep their
            // content.
            if (found) {
                Unit = engine::textOf(rs->value("Unit"));
                Description = engine::textOf(rs->value("Description"));
            }
        }
    } catch (...) {
        // An error, such as one raised by the chooser, is passed on only after the recordset is
        // disposed.
        db.Dispose(rs);
        throw;
    }
    db.Dispose(rs);
    return found;
}

void RecipeBilledProducts::expand(std::int32_t ProductID, double Quantity, std::vector<std::int32_t>& path,
                                  std::vector<Addition>& additions) {
    // path holds the products open on the current branch, not all those visited. A component
    // shared by two branches is therefore allowed, while one that contains itself raises.
    if (std::find(path.begin(), path.end(), ProductID) != path.end())
        rt::raise(rt::err::InvalidProcedureCall, "El producto '" + billedProductName(ProductID) +
                                                     "' es, a través de sus componentes facturables, componente de "
                                                     "sí mismo; no se puede calcular su facturación.");
    std::string unit, description;
    if (GetContractProduct(ProductID, unit, description)) {
        // The factor turns the product's unit into the line's: 10 with a factor of 0.5 bills 5. A
        // contract line ends the branch, so the product's components are not read.
        const double factor = UnitFactor(ProductID, unit);
        additions.push_back(
            {"ID" + std::to_string(ProductID) + "-" + description, ProductID, factor * Quantity, unit, description});
        return;
    }
    path.push_back(ProductID);
    engine::DataLayer& db = model::dataLayer();
    // The components are copied out and the recordset disposed before the recursion, so none stays
    // open while deeper levels query or ask the user.
    std::vector<std::pair<std::int32_t, double>> components;
    const auto rs = db.GetRecordset(
        "SELECT ComponentProductID, Quantity FROM orgProductComponent WHERE Facturar<>0 AND ProductID=?",
        {rt::Variant(ProductID)});
    for (; !rs->eof(); rs->MoveNext())
        components.emplace_back(rt::CLng(engine::getValue(rs->value("ComponentProductID"))),
                                engine::toNumber(rs->value("Quantity")));
    db.Dispose(rs);
    // Quantities multiply along the path: 2 of a product taking 3 of a component that takes 0.5 of
    // another ask for 3 of the last. A product with neither contract line nor billable components
    // adds nothing.
    for (const auto& [component, perUnit] : components) expand(component, perUnit * Quantity, path, additions);
    path.pop_back();
}

void RecipeBilledProducts::AddBilledProduct(std::int32_t ProductID, double Quantity) {
    std::vector<std::int32_t> path;
    std::vector<Addition> additions;
    expand(ProductID, Quantity, path, additions);
    for (Addition& a : additions) {
        // A line reached through several ingredients, or in an earlier call, stays one entry with
        // its quantities summed; the unit and name of the first addition are kept.
        if (const auto held = Products.item(a.key)) {
            held->Quantity += a.quantity;
            continue;
        }
        std::string key = a.key;
        const auto entry = Products.Add(key);
        entry->ProductID = a.productID;
        entry->Quantity = a.quantity;
        entry->Unit = a.unit;
        entry->ProductName = a.description;
    }
}

}  // namespace generation
