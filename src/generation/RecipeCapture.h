// What the recipe capture window reads and checks: the contracts (live projects), the doctors
// already named on recipe documents, a contract's customer, document and dependencies, and the
// checks of OK in their order. Names and numbers typed reach the database as bound values.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace generation {

struct RecipeContractEntry {
    std::int32_t ProjectID = 0;
    std::string ProjectName;
};

struct RecipeDependency {
    std::int32_t BusinessEntityID = 0;
    std::string OfficialName;
};

// A contract as its name finds it: the project and its contract document (0 when missing).
struct RecipeContract {
    std::int32_t ProjectID = 0;
    std::int32_t CustomerID = 0;  // the contract document's customer
    std::int32_t ContractDocumentID = 0;
    bool ClientIsPublic = false;  // the customer is the general public
};

// The control a refused OK puts the focus on.
enum class RecipeCaptureField { None, Contract, Dependency, RecipeNumber, Patient, Doctor };

struct RecipeCaptureRefusal {
    std::string message;
    std::string title;
    RecipeCaptureField focus = RecipeCaptureField::None;
};

// The capture as OK reads it (texts as typed).
struct RecipeCaptureInput {
    bool ContractChosen = false;
    std::string Contract;
    bool DependencyChosen = false;
    std::string RecetaNo;
    std::string Paciente;
    std::string Medico;
    int Products = 0;
};

inline constexpr const char* kRecipeNoContractDocumentText = "No existe un documento de contrato para esta referencia";
inline constexpr const char* kRecipeNoContractDocumentTitle = "Contrato";

class RecipeCapture {
public:
    // The live projects by name.
    static std::vector<RecipeContractEntry> Contracts();
    // The doctors named on live recipe documents, by name.
    static std::vector<std::string> Doctors();
    // The contract of that project name (all 0 when there is no such project or document).
    static RecipeContract ContractOf(std::string_view contractName);
    // The customer and its branches, by name.
    static std::vector<RecipeDependency> Dependencies(std::int32_t customerID);
    // True when a stored recipe has this number (compared as typed).
    static bool RecipeNumberTaken(std::string_view recetaNo);
    // The default financial entity of type 3, which receives the patients' payments.
    static std::int32_t PaymentFinancialEntityID();
    // The checks of OK in their order; `contract` receives the contract's lookups once a contract
    // is chosen (also when a later check fails). A contract without a contract document is
    // refused. Nothing when the capture may be saved.
    static std::optional<RecipeCaptureRefusal> Check(const RecipeCaptureInput& input, RecipeContract& contract);
};

}  // namespace generation
