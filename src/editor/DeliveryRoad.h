// The party routine's road of delivery documents (types 3 and 21): choosing the party is choosing
// what to deliver. The party's orders with quantities left are found; one is taken at once, one
// of several through the order chooser; the document takes the order's number as its title, the
// role id (and a supplier's currency) and the order's pending lines. Typed text that names no
// listed party is refused.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/EditorPartySelection.h"

namespace engine {
class DataLayer;
}
namespace model {
class clsDocumentItems;
}

namespace editor {

// One order of the party with quantities left to deliver.
struct DeliveryOrder {
    std::int32_t DocumentID = 0;
    std::string DocumentNumber;
};

// What the order chooser is shown with, and what it answers.
struct DeliveryChooserInput {
    std::int32_t BusinessEntityID = 0;
    std::int32_t DocRecipient = 0;
    std::int32_t DocumentIDLoaded = 0;        // the order the saved document comes from (0 none)
    std::int32_t BusinessEntityIDLoaded = 0;  // the saved document's party
    std::vector<DeliveryOrder> orders;
};
struct DeliveryOrderChoice {
    bool Cancelled = true;
    std::int32_t DocumentID = 0;
    std::string DocumentNumber;
};

// The dialog that lets the user pick one of several orders (modal; unloaded once it answered).
// The editor uses the one installed as a service (model/Services.h); none until the dialog's area
// installs it.
class DeliveryOrderChooser {
public:
    virtual ~DeliveryOrderChooser() = default;
    virtual DeliveryOrderChoice choose(const DeliveryChooserInput& input) = 0;
};

inline constexpr const char* kPartyNotListed = "Tiene que seleccionar una empresa de la lista";
inline constexpr const char* kNoOrderChooser =
    "El tercero tiene varios pedidos pendientes de entregar, pero la elección de pedido no está disponible; "
    "no se tomó ningún pedido.";
inline constexpr const char* kDeliveryTitlePrefix = "Entrega de Pedido No.";

// The editor's values the road reads (first block) and writes (second block).
struct DeliveryRoadState {
    std::int32_t DocRecipient = 0;
    std::int32_t DocumentID = 0;  // the window's ID (0: a new document)
    std::int32_t OwnedBusinessEntityID = 0;
    std::int32_t DepotID = 0;  // the header's depot (0 none)
    std::int32_t UserID = 0;

    std::int32_t AppliedPartyID = 0;
    std::int32_t PartyBusinessEntityID = 0;
    std::int32_t CustomerID = 0;
    std::int32_t SupplierID = 0;
    std::int32_t CurrencyID = 0;        // the editor's currency
    std::int32_t SourceDocumentID = 0;  // the order the document comes from
};

// What the road asks of the editor's controls.
struct DeliveryRoadServices {
    std::function<void(const std::string& text, const std::string& title)> inform;
    std::function<void()> clearPartyText;                       // the combo's text cleared, the focus back on it
    DeliveryOrderChooser* chooser = nullptr;                    // none: several orders take nothing, and say so
    std::function<void(std::int32_t currency)> selectCurrency;  // the currency list and the window
    std::function<void(const std::string& title)> setTitle;
    std::function<void(std::int32_t supplier)> reloadSupplierProducts;  // only when the list exists
};

enum class DeliveryRoadResult { Refused, NoOrder, LinesReplaced, LinesKept };

// The road up to the party routine's closing steps, which run in every case.
DeliveryRoadResult deliveryRoad(engine::DataLayer& db, model::clsDocumentItems& lines, model::clsDocumentItems& removed,
                                const PartyComboState& combo, DeliveryRoadState& state,
                                const DeliveryRoadServices& services);

}  // namespace editor
