/*
 * Fills a list of package items from one of two sources and saves or removes them as a group. Load
 * reads the stored items of a package; LoadItemsInProduction takes a typed list of line ids, which
 * lineIds checks in full before a query is built, so a bad entry stops the read and not just that
 * entry. The ids reach the database as parameters, never as text.
 */
#include "logistics/clsPackageItems.h"

#include <optional>
#include <vector>

#include "model/EngineAccess.h"
#include "model/RecordListSave.h"
#include "model/RecordStore.h"
#include "runtime/MemberHelpers.h"
#include "runtime/Text.h"

namespace logistics {

namespace {

// The line ids of a comma-separated list, blanks and empty entries skipped; nothing when an
// entry is not a whole number within the 32-bit range.
std::optional<std::vector<std::int32_t>> lineIds(const std::string& text) {
    std::vector<std::int32_t> ids;
    std::size_t from = 0;
    // With <=, a text that ends in a comma gets one more pass with an empty entry, which is
    // skipped; from then moves past the end and the loop stops. " 12, ,7" gives 12 and 7.
    while (from <= text.size()) {
        std::size_t comma = text.find(',', from);
        if (comma == std::string::npos) comma = text.size();
        const std::string entry = rt::Trim(text.substr(from, comma - from));
        from = comma + 1;
        if (entry.empty()) continue;
        std::size_t digits = entry[0] == '-' ? 1 : 0;
        // A lone "-" is refused because no digit follows the sign. The limit of 11 characters, the
        // length of "-2147483648", keeps std::stoll from throwing on a number too long for it.
        if (digits == entry.size() || entry.find_first_not_of("0123456789", digits) != std::string::npos ||
            entry.size() > 11)
            return std::nullopt;
        const long long id = std::stoll(entry);
        // The length check still lets through values such as 2147483648, which the cast below
        // would change.
        if (id < INT32_MIN || id > INT32_MAX) return std::nullopt;
        ids.push_back(static_cast<std::int32_t>(id));
    }
    return ids;
}

}  // namespace

void clsPackageItems::Load(std::int32_t PackageID) {
    if (PackageID <= 0) return;
    model::loadList<clsPackageItem>(*this, "SELECT * FROM [docPackageItem] WHERE [PackageID] = ?",
                                    {rt::Variant(PackageID)}, kPackageItemKey);
}

// Items are written with the PackageID they hold: clsPackage::Save sets it before calling this,
// and a caller that saves the list directly must have done so itself.
void clsPackageItems::Save() { model::saveEach(*this, &clsPackageItem::PackageItemID); }

void clsPackageItems::RemoveDeleted() { model::deleteEach(*this); }

void clsPackageItems::LoadItemsInProduction(const std::string& IDs) {
    const auto ids = lineIds(IDs);
    if (!ids) {
        model::showInformation("Paquetes", "La lista de partidas \"" + IDs +
                                               "\" debe contener solo números separados por comas; no se leyó "
                                               "ninguna partida.");
        return;
    }
    // Without ids the query would end in "IN()", which is not valid SQL.
    if (ids->empty()) return;
    std::string sql =
        "SELECT * FROM [vwQTVProductionProductBaseList] WHERE EndProductionOn Is Null AND "
        "[DocumentItemID] IN(";
    engine::Params params;
    for (std::int32_t id : *ids) {
        // The test comes before the push, so only the first placeholder goes without a comma: ids
        // 12 and 7 give "IN(?,?)" with the parameters in the same order.
        sql += params.empty() ? "?" : ",?";
        params.push_back(rt::Variant(id));
    }
    sql += ")";
    model::loadList<clsPackageItem>(*this, sql, params, "DocumentItemID");
}

const rt::MemberTable& clsPackageItems::memberTable() const {
    using C = clsPackageItems;
    static const rt::MemberTable table = [] {
        rt::MemberTable t;
        addCollectionMembers<C>(t);
        for (rt::Member m : {rt::method("Load", &C::Load), rt::method("Save", &C::Save),
                             rt::method("RemoveDeleted", &C::RemoveDeleted),
                             rt::method("LoadItemsInProduction", &C::LoadItemsInProduction)})
            t.add(std::move(m));
        return t;
    }();
    return table;
}

}  // namespace logistics
