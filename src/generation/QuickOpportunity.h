// The rules of the "Oportunidad" dialog (frmQuickOpportunity), without a screen: the advice its
// five scores give, and the creation of the prospect's contact, business entity and evaluated
// opportunity (module 634).
//
// The creation is one transaction. The contact is found by its full name (bound, never spliced)
// or made; the business entity is the live one of that legal name with the lowest id, or a new one
// with its phone and e-mail channels and main information. An existing entity without a contact
// is given the contact; one with a contact keeps it, and its channels stay as they are.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace generation {

inline constexpr std::int32_t kOpportunityModuleID = 634;

// The advice of a score total: its text and colour (0xRRGGBB); for 0 the text is emptied and the
// colour left as it was (nothing).
struct EvaluationAdvice {
    std::string text;
    std::optional<std::uint32_t> color;
};
EvaluationAdvice evaluationAdvice(int total);

// What the dialog holds at "Aceptar": the texts as typed, the keys of the chosen entries (0: none),
// the dates as "YYYY-MM-DD" (FollowUpDate empty when the follow-up box is cleared) and the five
// scores (1 to 5).
struct OpportunityInput {
    std::string RazonSocial;
    std::string Contacto;
    std::string Telefono;
    std::string Email;
    std::string Titulo;
    std::string Comments;
    std::int32_t CampaignID = 0;
    std::int32_t SalesRepContactID = 0;
    std::string ClosingDate;
    std::string FollowUpDate;
    int Evaluation[5] = {0, 0, 0, 0, 0};
};

// Writes the opportunity and what it needs, in one transaction, and returns its DocumentID.
// nextFolio gives the next folio of module 634 (no series, document or depot). Raises on failure,
// with nothing written.
std::int32_t createOpportunity(const OpportunityInput& input, const std::function<std::string()>& nextFolio);

}  // namespace generation
