/*
 * Supplies the lists and lookups behind the capture of a recipe and decides whether it may be
 * saved. The methods are static and keep no state between calls. Check resolves the contract
 * through ContractOf, hands it back to the caller and stops at the first rule that fails,
 * returning the message, its title and the field to focus.
 */
#include "generation/RecipeCapture.h"

#include "generation/RecipeModules.h"
#include "model/EngineAccess.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "runtime/Text.h"

namespace generation {

namespace {

using rt::Variant;

constexpr const char* kRecipeCheckTitle = "Validación";

}  // namespace

std::vector<RecipeContractEntry> RecipeCapture::Contracts() {
    engine::DataLayer& db = model::dataLayer();
    std::vector<RecipeContractEntry> entries;
    const auto rs = db.GetRecordset("SELECT * FROM vwcboProject ORDER BY ProjectName");
    for (; !rs->eof(); rs->MoveNext())
        entries.push_back({engine::toId(rs->value("ProjectID")), engine::textOf(rs->value("ProjectName"))});
    db.Dispose(rs);
    return entries;
}

std::vector<std::string> RecipeCapture::Doctors() {
    engine::DataLayer& db = model::dataLayer();
    std::vector<std::string> doctors;
    // Custom3 is where recipe documents hold the doctor's name. Distinct works on the stored text,
    // so two spellings of one name are listed as two entries.
    const auto rs = db.GetRecordset(
        "SELECT distinct Custom3 FROM docDocument WHERE DeletedOn is Null AND ModuleID=? and Custom3 is not Null ORDER "
        "BY Custom3",
        {Variant(RecipeModules::current().RecipeModuleID)});
    for (; !rs->eof(); rs->MoveNext()) doctors.push_back(engine::textOf(rs->value("Custom3")));
    db.Dispose(rs);
    return doctors;
}

RecipeContract RecipeCapture::ContractOf(std::string_view contractName) {
    engine::DataLayer& db = model::dataLayer();
    RecipeContract c;
    // The lookups form a chain: name to project, project to contract document and customer,
    // customer to category. A missing link gives 0, and the next lookup runs with that 0.
    c.ProjectID = engine::toId(db.DLookup("ProjectID", "orgProject", "DeletedOn is Null AND ProjectName=?",
                                          {Variant(std::string(contractName))}));
    const engine::Params contract{Variant(RecipeModules::current().ContractModuleID), Variant(c.ProjectID)};
    const char* criteria = "DeletedOn is Null AND ModuleID=? AND ProjectID=?";
    // This lookup and the next share criteria and parameters, so customer and document belong
    // together as long as the project has a single live contract document.
    c.CustomerID = engine::toId(db.DLookup("BusinessEntityID", "docDocument", criteria, contract));
    c.ContractDocumentID = engine::toId(db.DLookup("DocumentID", "docDocument", criteria, contract));
    // Check uses this flag to let a public customer pass without a dependency.
    c.ClientIsPublic = engine::toId(db.DLookup("CategoryTypeID", "orgBusinessEntity", "BusinessEntityID=?",
                                               {Variant(c.CustomerID)})) == 2;
    return c;
}

std::vector<RecipeDependency> RecipeCapture::Dependencies(std::int32_t customerID) {
    engine::DataLayer& db = model::dataLayer();
    std::vector<RecipeDependency> entries;
    // The customer itself is listed along with the entities whose CorporateID points to it, so it
    // can be chosen as its own dependency.
    const auto rs = db.GetRecordset(
        "SELECT BusinessEntityID, OfficialName FROM orgBusinessEntity WHERE DeletedOn is Null AND (BusinessEntityID=? "
        "OR CorporateID=?) ORDER BY OfficialName",
        {Variant(customerID), Variant(customerID)});
    for (; !rs->eof(); rs->MoveNext())
        entries.push_back({engine::toId(rs->value("BusinessEntityID")), engine::textOf(rs->value("OfficialName"))});
    db.Dispose(rs);
    return entries;
}

bool RecipeCapture::RecipeNumberTaken(std::string_view recetaNo) {
    // No condition on deletion is given here, so any row that pxqReceta returns makes the number
    // taken.
    return engine::toNumber(
               model::dataLayer().DLookup("RecetaID", "pxqReceta", "RecetaNo=?", {Variant(std::string(recetaNo))})) > 0;
}

std::int32_t RecipeCapture::PaymentFinancialEntityID() {
    // The <>0 test accepts a flag stored as 1 or as -1.
    return engine::toId(model::dataLayer().DLookup("FinancialEntityID", "orgFinancialEntity",
                                                   "DeletedOn is Null AND IsDefault<>0 AND FinancialEntityTypeID=3"));
}

std::optional<RecipeCaptureRefusal> RecipeCapture::Check(const RecipeCaptureInput& in, RecipeContract& contract) {
    using F = RecipeCaptureField;
    const auto refuse = [](const char* message, F focus) {
        return RecipeCaptureRefusal{message, kRecipeCheckTitle, focus};
    };
    const auto blank = [](const std::string& s) { return rt::Trim(s).empty(); };
    // Tested before ContractOf runs, so without a chosen contract the caller's contract object
    // stays as it was.
    if (!in.ContractChosen) return refuse("Tiene que asignar un número de contrato", F::Contract);
    contract = ContractOf(in.Contract);
    // The lookups below would run on nothing.
    if (contract.CustomerID == 0)
        return RecipeCaptureRefusal{kRecipeNoContractDocumentText, kRecipeNoContractDocumentTitle, F::Contract};
    // Needs ClientIsPublic, so it has to come after ContractOf has filled the contract.
    if (!contract.ClientIsPublic && !in.DependencyChosen)
        return refuse("Tiene que seleccionar una dependencia", F::Dependency);
    // Trimming serves only the test for emptiness; the number goes on to the lookup with its
    // spaces. Testing this first also spares a query for an empty number.
    if (blank(in.RecetaNo)) return refuse("Tiene que asignar un número de receta válido", F::RecipeNumber);
    if (RecipeNumberTaken(in.RecetaNo)) return refuse("Este número de receta ya existe", F::RecipeNumber);
    if (blank(in.Paciente)) return refuse("Tiene que asignar un nombre de paciente", F::Patient);
    if (blank(in.Medico)) return refuse("Tiene que asignar un nombre de médico", F::Doctor);
    // The enumeration has no entry for the product list, so the focus is None.
    if (in.Products == 0) return refuse("Debe de añadir productos a la lista para poder seguir", F::None);
    return std::nullopt;
}

}  // namespace generation
