// The list tool "DeliveryMassive": writes the transport data the user filled in into the
// docDocumentExtra row of every selected document, creating the row where it is missing. A field
// left empty (an empty text, no entry chosen, an unticked date) leaves the stored value.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace logistics {

// What the dialog hands back; empty texts and absent values are not written.
struct TransportFacts {
    std::string TransportPlates;
    std::string TransportDocumentNumber;
    std::string TransportSealNumber;
    // "YYYY-MM-DD HH:NN:SS" of each ticked date with its time.
    std::optional<std::string> TransportFechaHoraProgramada;
    std::optional<std::string> TransportFechaHoraArribo;
    std::optional<std::string> TransportFechaHoraInicio;
    std::optional<std::string> TransportFechaHoraTermino;
    std::optional<std::string> TransportFechaHoraSalida;
    std::optional<std::int32_t> TransportLineID;
    std::optional<std::int32_t> TransportTypeID;
    std::string TransportOperator;
};
using MassiveDeliveryDialog = std::function<std::optional<TransportFacts>()>;

// Refuses an empty selection and an entry that is not an id before the dialog; then writes every
// document in one transaction and sets MustRefreshList to -1. A failure rolls back and is shown
// titled "DeliveryMassive".
void DeliveryMassive(const std::string& AllIDs, const MassiveDeliveryDialog& dialog);

// The dialog's lists: carriers and kinds of unit (id, name) in list order, and the drivers
// already stored, in name order.
struct TransportChoices {
    std::vector<std::pair<std::int32_t, std::string>> lines;
    std::vector<std::pair<std::int32_t, std::string>> types;
    std::vector<std::string> operators;
};
TransportChoices transportChoices();

}  // namespace logistics
