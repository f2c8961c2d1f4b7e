// One row of an order's delivery agenda (docDocumentDeliveryAgenda): a quantity of one order line
// (or one product of the order) scheduled for a date. Rows are never removed from the table, only
// marked: a record whose DeletedBy holds a user writes nothing but DeletedOn and DeletedBy; a live
// record writes the columns it knows but QtyDelivered, which stays as stored.
#pragma once

#include <cstdint>
#include <string>

#include "model/Record.h"

namespace logistics {

inline constexpr const char* kDeliveryAgendaTable = "docDocumentDeliveryAgenda";
inline constexpr const char* kDeliveryAgendaKey = "DocumentDeliveryAgendaID";

class clsDocumentDeliveryAgenda : public model::RecordOf<clsDocumentDeliveryAgenda> {
public:
    std::int32_t DocumentDeliveryAgendaID = 0;
    std::int32_t DocumentID = 0;
    // Negative while it names an order line not stored yet (the line's own temporary number).
    std::int32_t DocumentItemID = 0;
    std::int32_t ProductID = 0;
    double Quantity = 0;
    rt::Variant DateDelivery;
    std::int32_t DeletedBy = 0;
    rt::Variant DeletedOn;
    std::int32_t CreatedBy = 0;
    rt::Variant CreatedOn;
    double QtyDelivered = 0;
    double UnitPrice = 0;
    std::string Description;

    // Inserts the row (DocumentDeliveryAgendaID 0 or less) or updates it, and leaves its key in
    // DocumentDeliveryAgendaID. A stored row that is gone fails with "Registro ID<id> no
    // encontrado en docDocumentDeliveryAgenda" and writes nothing.
    void Save();
    // Rereads the row of DocumentDeliveryAgendaID; nothing for an id of 0 or less.
    void Load();

    static const model::Columns<clsDocumentDeliveryAgenda>& columns();
    std::string className() const override { return "clsDocumentDeliveryAgenda"; }
    const rt::MemberTable& memberTable() const override;
};

}  // namespace logistics
