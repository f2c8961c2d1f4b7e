// The addenda values of a document, or of all lines of a document, in one keyed list. A loaded
// value is keyed "ID" and its AddendaDefinicionItemID, a line's value also "-" and the line's id,
// so that the values of every line fit in one list. The list carries its own engine (Baltrum),
// which Add hands to each new value: set it before Add or Load.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "model/RecordList.h"
#include "model/clsAddendaValor.h"

namespace model {

class clsAddendaValores : public RecordList<clsAddendaValor> {
public:
    rt::Variant Baltrum;

    // As the record lists' Add; the new value gets the list's Baltrum.
    std::shared_ptr<clsAddendaValor> Add(std::string& Key);
    std::shared_ptr<clsAddendaValor> addLoaded(std::string& key) override { return Add(key); }

    // Appends the values of one owner; nothing (no query) when the type or the id is 0 or less.
    // The list is not emptied first.
    void Load(std::int16_t ModuleTypeID, std::int32_t ID);
    // Gives every value the owner ID and saves it, in list order, in one transaction.
    void Save(std::int32_t ID);
    // Removes the row of every value of this list, in one transaction.
    void RemoveDeleted();

    std::string className() const override { return "clsAddendaValores"; }
    const rt::MemberTable& memberTable() const override;
};

}  // namespace model
