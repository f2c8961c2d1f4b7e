// The lists the editor owns for the open document (its lines, the removed lines, the delivery
// addresses, the product, supplier and expense lists of the item grid, the instalment agenda,
// the tax and retention details, the serial ranges, serial numbers, lots and the tax
// catalogue). At teardown each list that exists is emptied, then released, in this order;
// nothing is written to the database.
#pragma once

#include <array>
#include <functional>
#include <memory>

namespace editor {

class EditorOwnedLists {
public:
    enum Slot {
        DocumentItems,
        RemovedDocumentItems,
        DeliveryAddresses,
        SearchProducts,
        CustomerProducts,
        SupplierProducts,
        Suppliers,
        Expenses,
        PaymentAgenda,
        TaxDetails,
        RetentionDetails,
        ColourMixProducts,
        ItemSerialNumbers,
        SerialNumbers,
        Lots,
        Taxes,
        SlotCount
    };

    // Takes a list into a slot (any class with Clear()); a list already there is released
    // without being emptied.
    template <class List>
    void hold(Slot slot, std::shared_ptr<List> list) {
        Entry& e = entries_.at(slot);
        e.clear = list ? std::function<void()>([raw = list.get()] { raw->Clear(); }) : std::function<void()>();
        e.list = std::move(list);
    }
    template <class List>
    std::shared_ptr<List> get(Slot slot) const {
        return std::static_pointer_cast<List>(entries_.at(slot).list);
    }
    bool holds(Slot slot) const { return entries_.at(slot).list != nullptr; }
    // Empties the list of a slot (kept in its slot); nothing when the slot is empty.
    void clear(Slot slot) {
        if (const Entry& e = entries_.at(slot); e.clear) e.clear();
    }

    // Empties and releases every list held, in the slots' order.
    void UserControl_Terminate();

private:
    struct Entry {
        std::shared_ptr<void> list;
        std::function<void()> clear;
    };
    std::array<Entry, SlotCount> entries_{};
};

}  // namespace editor
