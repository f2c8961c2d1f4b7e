/*
 * Holds the state and the rules behind the party filter of the account statement. The constructor
 * parses the pre-selected keys, load reads the parties and turns those keys into
 * BusinessEntityIDs, and fill and setMarked then serve each refill and check. The static functions
 * turn the outcome into the statement's arguments and title.
 */
#include "finance/BusinessEntityFilter.h"

#include <utility>

#include "host/IdList.h"
#include "model/EngineAccess.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Values.h"
#include "runtime/Format.h"
#include "runtime/Text.h"

namespace finance {

BusinessEntityFilter::BusinessEntityFilter(std::string Tipo, std::string_view preselection)
    : tipo_(std::move(Tipo)), customers_(tipo_ == "Cliente"), preselectionKeys_(document::ParseIdList(preselection)) {}

void BusinessEntityFilter::load() {
    parties_.Clear();
    if (customers_)
        parties_.LoadCustomers(false);
    else
        parties_.LoadSupplier(false);
    preselected_.clear();
    engine::DataLayer& db = model::currentEngine().db();
    // The host passes CustomerID or SupplierID values, while the entries are known by
    // BusinessEntityID. A key without a matching record is dropped silently.
    for (std::int32_t key : preselectionKeys_) {
        const rt::Variant id = customers_
                                   ? db.DLookup("BusinessEntityID", "orgCustomer", "CustomerID=?", {rt::Variant(key)})
                                   : db.DLookup("BusinessEntityID", "orgSupplier", "SupplierID=?", {rt::Variant(key)});
        if (!id.isNull() && !id.isEmpty()) preselected_.insert(engine::toId(id));
    }
}

std::vector<BusinessEntityFilter::Entry> BusinessEntityFilter::fill(std::string_view filter) const {
    std::vector<Entry> out;
    for (const auto& party : parties_) {
        if (!filter.empty() && rt::InStr(party->OfficialName, filter, 1, rt::CompareMode::Text) == 0) continue;
        // A pre-selected party comes back checked on every refill, even after setMarked has
        // cleared its mark.
        out.push_back({party->OfficialName, party->BusinessEntityID,
                       party->Marked || preselected_.count(party->BusinessEntityID) > 0});
    }
    return out;
}

// An id that is not among the loaded parties is ignored.
void BusinessEntityFilter::setMarked(std::int32_t BusinessEntityID, bool marked) {
    if (auto party = parties_.Item(rt::Variant("ID" + std::to_string(BusinessEntityID)))) party->Marked = marked;
}

std::string BusinessEntityFilter::selection(const std::vector<Entry>& listed, bool filterEmpty) {
    std::string out;
    std::size_t checked = 0;
    for (const Entry& e : listed) {
        if (!e.checked) continue;
        if (checked++ > 0) out += ',';
        out += std::to_string(e.BusinessEntityID);
    }
    // The "*" needs an empty filter because a filter text may hide parties. With 4, 9 and 12
    // listed and all checked, the result is "*" without a filter and "4,9,12" with one; an empty
    // list gives "" and not "*".
    if (checked > 0 && checked == listed.size() && filterEmpty) return "*";
    return out;
}

std::string BusinessEntityFilter::bound(const std::optional<double>& date) {
    return date ? rt::Format(rt::Variant::date(*date), "yyyymmdd") : std::string();
}

std::string BusinessEntityFilter::title(const std::string& Tipo, const std::optional<double>& from,
                                        const std::optional<double>& to) {
    std::string period;
    if (from) period += " Del: " + rt::Format(rt::Variant::date(*from), "dd/mmm/yyyy");
    if (to) period += " Al: " + rt::Format(rt::Variant::date(*to), "dd/mmm/yyyy");
    return "Estado de cuenta " + Tipo + ": " + period;
}

}  // namespace finance
