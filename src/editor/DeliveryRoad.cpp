/*
 * Fills a delivery from a pending order of the selected party. deliveryRoad takes a lone order
 * directly or has the chooser pick among several, then sets role, title and, for a supplier,
 * currency, and LoadItemsToDeliver reports whether the lines were replaced. The state is read and
 * written along the way, so the order of the steps matters, above all for SourceDocumentID.
 */
#include "editor/DeliveryRoad.h"

#include "editor/LoadItemsToDeliver.h"
#include "model/DocumentKinds.h"
#include "platform/engine/CatalogueIds.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"

namespace editor {

namespace {

// Distinct brings the view's rows down to one per document, which lets the caller tell a lone
// order from several by the size of the list.
std::vector<DeliveryOrder> pendingOrders(engine::DataLayer& db, std::int32_t party, std::int32_t recipient) {
    engine::RecordsetRef rs = db.GetRecordsetWithParameter(
        "SELECT Distinct DocumentID, DocumentNumber FROM [vwQTVProductsToDeliver-BusinessEntityID] [#Parameter] "
        "WHERE QtyToBeDelivered>0 AND DocumentTypeID in(" +
            engine::idText(engine::documentType::kOrder) + "," + engine::idText(engine::documentType::kPurchaseOrder) +
            ") AND DocRecipient=" + std::to_string(recipient),
        rt::Variant(party));
    engine::requireOpen(db, rs);
    std::vector<DeliveryOrder> orders;
    for (; !rs->eof(); rs->MoveNext())
        orders.push_back({engine::toId(rs->value("DocumentID")), engine::textOf(rs->value("DocumentNumber"))});
    db.Dispose(rs);
    return orders;
}

// The party's role row of the company (deleted rows count); 0 when there is none.
std::int32_t roleID(engine::DataLayer& db, const char* key, const char* table, std::int32_t company,
                    std::int32_t party) {
    return engine::toId(db.DLookup(key, table, "OwnedBusinessEntityID = ? AND BusinessEntityID=?",
                                   {rt::Variant(company), rt::Variant(party)}));
}

}  // namespace

DeliveryRoadResult deliveryRoad(engine::DataLayer& db, model::clsDocumentItems& lines, model::clsDocumentItems& removed,
                                const PartyComboState& combo, DeliveryRoadState& state,
                                const DeliveryRoadServices& services) {
    // Refused before the state, the lines or the database are touched.
    if (!combo.selected) {
        if (services.inform) services.inform(kPartyNotListed, "Documento");
        if (services.clearPartyText) services.clearPartyText();
        return DeliveryRoadResult::Refused;
    }
    const std::int32_t party = combo.itemData;
    state.PartyBusinessEntityID = party;

    // The saved document's order and party (the chooser marks them; the same order keeps the lines).
    std::int32_t loadedSource = 0, loadedParty = 0;
    // A document not saved yet has no row to read, so both values stay 0 and no order can match
    // loadedSource below.
    if (state.DocumentID > 0) {
        engine::RecordsetRef saved =
            db.GetRecordset("SELECT SourceDocumentID, BusinessEntityID FROM docDocument WHERE DocumentID=?",
                            {rt::Variant(state.DocumentID)});
        engine::requireOpen(db, saved);
        if (!saved->eof()) {
            loadedSource = engine::toId(saved->value(0));
            loadedParty = engine::toId(saved->value(1));
        }
        db.Dispose(saved);
    }

    DeliveryOrderChoice taken;
    std::vector<DeliveryOrder> orders = pendingOrders(db, party, state.DocRecipient);
    if (orders.size() == 1) {
        taken = {false, orders.front().DocumentID, orders.front().DocumentNumber};
    } else if (orders.size() > 1) {
        // Set before the chooser runs and kept whatever it answers, even when there is no chooser;
        // a lone order does not set it.
        state.AppliedPartyID = party;
        if (!services.chooser) {
            if (services.inform) services.inform(kNoOrderChooser, "Documento");
        } else {
            // The list is moved into the request, so orders must not be read after this call.
            taken = services.chooser->choose({party, state.DocRecipient, loadedSource, loadedParty, std::move(orders)});
        }
    }

    DeliveryRoadResult result = DeliveryRoadResult::NoOrder;
    if (!taken.Cancelled && taken.DocumentID > 0) {
        const std::int32_t order = taken.DocumentID;
        if (state.DocRecipient == model::Recipient::Customer) {
            state.CustomerID = roleID(db, "CustomerID", "orgCustomer", state.OwnedBusinessEntityID, party);
        } else if (state.DocRecipient == model::Recipient::Supplier) {
            state.SupplierID = roleID(db, "SupplierID", "orgSupplier", state.OwnedBusinessEntityID, party);
            // Without a supplier row the currency already in the state stays, and it is still the
            // one passed to selectCurrency when above 0.
            if (state.SupplierID > 0)
                state.CurrencyID = engine::toId(
                    db.DLookup("CurrencyID", "orgSupplier", "SupplierID=?", {rt::Variant(state.SupplierID)}));
            if (state.CurrencyID > 0 && services.selectCurrency) services.selectCurrency(state.CurrencyID);
        }
        if (services.setTitle) services.setTitle(kDeliveryTitlePrefix + taken.DocumentNumber);
        // Lets the loader see that the saved document already comes from this order. With a
        // document saved from order 12, taking 12 gives the facts 12 as both OrderID and
        // SourceDocumentID; taking 15 leaves the source the state had.
        if (order == loadedSource) state.SourceDocumentID = order;
        ItemsToDeliverFacts facts;
        facts.BusinessEntityID = party;
        facts.OrderID = order;
        facts.SourceDocumentID = state.SourceDocumentID;
        facts.SupplierID = state.SupplierID;
        facts.DepotID = state.DepotID;
        facts.UserID = state.UserID;
        result = LoadItemsToDeliver(db, lines, removed, facts) ? DeliveryRoadResult::LinesReplaced
                                                               : DeliveryRoadResult::LinesKept;
        // Only now does the taken order become the source. Set before the facts were filled, it
        // would make each order look like the one the lines already came from.
        state.SourceDocumentID = order;
    }
    // Done with or without an order taken, so the supplier's products follow the party even when
    // nothing is pending or the choice was cancelled. A party with no supplier row reloads them
    // with 0.
    if (state.DocRecipient == model::Recipient::Supplier) {
        state.SupplierID = roleID(db, "SupplierID", "orgSupplier", state.OwnedBusinessEntityID, party);
        if (services.reloadSupplierProducts) services.reloadSupplierProducts(state.SupplierID);
    }
    return result;
}

}  // namespace editor
