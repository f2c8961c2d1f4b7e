/*
 * Turns the editor's late-bound collection into plain records the delivery tabs can use without
 * further calls to the editor. The rebuild is requested before the collection is fetched, and each
 * member is then read by name and converted to its type.
 */
#include "logistics/DeliverableItem.h"

#include "platform/engine/Values.h"
#include "runtime/Convert.h"
#include "runtime/Error.h"
#include "runtime/Object.h"

namespace logistics {

namespace {

std::string textMember(const rt::Variant& item, const char* name) {
    // Null and Empty both become an empty string, so callers need no separate check for a missing
    // text.
    const rt::Variant v = rt::getProperty(item, name);
    return v.isNull() || v.isEmpty() ? std::string() : rt::CStr(v);
}

}  // namespace

std::optional<std::vector<DeliverableItem>> refreshedDeliverItems(const rt::Variant& editor) {
    rt::Variant list;
    try {
        // Must precede the read of DeliverItems, so that the list reflects the editor's current
        // lines. Only these two calls are guarded; an error while reading the records below goes
        // to the caller.
        rt::callMethod(editor, "DoRefreshDeliverItems");
        list = rt::getProperty(editor, "DeliverItems");
    } catch (const rt::Error& e) {
        // No editor, or one without the members.
        if (e.number() == rt::err::MemberNotSupported || e.number() == rt::err::ObjectVariableNotSet)
            return std::nullopt;
        // Other errors are real failures of the rebuild and must not look like an editor without
        // deliverable items.
        throw;
    }
    // From here on the result holds a vector, possibly empty, which callers can tell apart from
    // the missing result above.
    std::vector<DeliverableItem> items;
    const std::int32_t count = rt::CLng(rt::getProperty(list, "Count"));
    items.reserve(static_cast<std::size_t>(count > 0 ? count : 0));
    // The collection is 1-based; a count of zero or less skips the loop.
    for (std::int32_t i = 1; i <= count; ++i) {
        const rt::Variant item = rt::callMethod(list, "Item", {rt::Variant(i)});
        DeliverableItem d;
        d.Key = textMember(item, "Key");
        d.DocumentItemID = rt::CLng(engine::getValue(rt::getProperty(item, "DocumentItemID")));
        d.ProductID = rt::CLng(engine::getValue(rt::getProperty(item, "ProductID")));
        d.Description = textMember(item, "Description");
        d.Quantity = rt::CDbl(engine::getValue(rt::getProperty(item, "Quantity")));
        d.QtyDelivered = rt::CDbl(engine::getValue(rt::getProperty(item, "QtyDelivered")));
        d.MatrixKey1 = textMember(item, "MatrixKey1");
        d.MatrixKey2 = textMember(item, "MatrixKey2");
        items.push_back(std::move(d));
    }
    return items;
}

}  // namespace logistics
