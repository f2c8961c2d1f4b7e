// The preview of a customer's addenda, complement and concept complement for the open
// document: the stamping library's addenda class ("Fiscora.clsAddenda") gives each kind's XML,
// and each one that is not empty opens in its own modeless preview window.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "runtime/Object.h"

namespace cfdi {

struct AddendaText {
    std::string caption;  // "Addenda", "Complemento", "Complemento Concepto"
    std::string xml;
};

// Hands each non-empty XML text of the kinds 1, 2 and 4 for the customer and document to `each`,
// in that order, as the library gives it. A library failure raises.
void ForEachAddendaText(std::int32_t BusinessEntityID, std::int32_t DocumentID,
                        const std::function<void(const AddendaText&)>& each);
// The non-empty XML texts of the kinds 1, 2 and 4 for the customer and document, in that
// order. A library failure raises.
std::vector<AddendaText> AddendaTexts(std::int32_t BusinessEntityID, std::int32_t DocumentID);

// The window command: "Tiene que escoger una empresa en la lista" without a customer; else a
// window per text (AddendaPreviewWindowService; none opens while it is not installed). A failure is shown under
// "AddendaPreview"; windows already open stay.
void AddendaPreview(const rt::ObjectRef& window);

// Installs WarnAddendaMandatoryFieldsNotOK and AddendaPreview as the AddendaService (done when
// the library loads).
void installAddendaProcedures();

}  // namespace cfdi
