/*
 * Holds the agenda rows of an order from loading to saving or marking as deleted. Load joins each
 * row to its order line and product to find a description; Save and SaveDelete both end in
 * model::saveEach, and the record's own DeletedBy decides whether its values or only its deletion
 * stamps are written.
 */
#include "logistics/clsDocumentDeliveryAgendas.h"

#include <exception>
#include <string>

#include "model/EngineAccess.h"
#include "model/RecordListSave.h"
#include "model/RecordStore.h"
#include "runtime/Convert.h"
#include "runtime/DateTime.h"
#include "runtime/Format.h"
#include "runtime/MemberHelpers.h"

namespace logistics {

void clsDocumentDeliveryAgendas::Remove(const rt::Variant& index) {
    // Only an index that finds a record goes on to the base Remove.
    if (!Item(index)) return;
    RecordList::Remove(index);
}

void clsDocumentDeliveryAgendas::Load(std::int32_t DocumentID) {
    if (DocumentID <= 0) return;
    // The join keeps only rows whose line is stored; the last two columns are the product's name
    // and the line's description, in that order.
    const char* sql =
        "SELECT docDocumentDeliveryAgenda.*, docDocumentItem.LineNumber, orgProduct.ProductName, "
        "docDocumentItem.Description "
        "FROM (docDocumentDeliveryAgenda INNER JOIN docDocumentItem ON docDocumentDeliveryAgenda.DocumentItemID = "
        "docDocumentItem.DocumentItemID) LEFT JOIN orgProduct ON docDocumentDeliveryAgenda.ProductID = "
        "orgProduct.ProductID "
        "Where (((docDocumentDeliveryAgenda.DeletedOn) Is Null) And ((docDocumentDeliveryAgenda.DocumentID) = ?)) "
        "ORDER BY docDocumentItem.LineNumber";
    try {
        model::loadList<clsDocumentDeliveryAgenda>(
            *this, sql, {rt::Variant(DocumentID)}, kDeliveryAgendaKey,
            [](clsDocumentDeliveryAgenda& r, const engine::RowValues& rs) {
                // Read by position because the name Description occurs twice in the result, once
                // from the agenda row and once from the line. With 16 fields the line's
                // description is field 15 and the product's name field 14.
                const int last = rs.fieldCount() - 1;
                const rt::Variant product = rs.value(last - 1);
                const rt::Variant line = rs.value(last);
                // Only Null makes the choice fall through: a product whose name is an empty string
                // still wins over the line's text.
                r.Description = !product.isNull() ? rt::CStr(product) : line.isNull() ? std::string() : rt::CStr(line);
            });
    } catch (const std::exception& e) {
        // The exception ends here, so a caller cannot tell a failed load from a short list.
        model::showFailure("DocumentDeliveryAgenda.Load", e);
    }
}

void clsDocumentDeliveryAgendas::Save() {
    model::saveEach(*this, &clsDocumentDeliveryAgenda::DocumentDeliveryAgendaID);
}

void clsDocumentDeliveryAgendas::SaveDelete() {
    // Taken once before the loop, so all records share one stamp; NN stands for minutes, since MM
    // means the month.
    const rt::Variant now(rt::Format(rt::Variant::date(rt::Now()), "YYYY-MM-DD HH:NN:SS"));
    const std::int32_t user = model::engineUserID();
    for (const auto& r : *this) {
        r->DeletedOn = now;
        r->DeletedBy = user;
    }
    // A record never stored returns from its Save without writing, so a list may mix stored and
    // new rows.
    model::saveEach(*this, &clsDocumentDeliveryAgenda::DocumentDeliveryAgendaID);
}

const rt::MemberTable& clsDocumentDeliveryAgendas::memberTable() const {
    using C = clsDocumentDeliveryAgendas;
    static const rt::MemberTable table = [] {
        rt::MemberTable t;
        addCollectionMembers<C>(t);
        for (rt::Member m :
             {rt::method("Load", &C::Load), rt::method("Save", &C::Save), rt::method("SaveDelete", &C::SaveDelete)})
            t.add(std::move(m));
        return t;
    }();
    return table;
}

}  // namespace logistics
