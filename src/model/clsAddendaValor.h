// One addenda value: what the user typed into one field of a customer's addenda, for a document
// (ModuleTypeID 2, ID the document) or for a document line (4, ID the line's DocumentItemID).
// An orgAddendaValor row.
//
// The record reaches the database through its own engine (Baltrum), never the library's; without
// one, any database access and setting a number through Value fail (91). Save finds its row by
// type, owner and field, whatever AddendaValorID the record holds: a value saved onto an existing
// row overwrites it and takes its AddendaValorID.
#pragma once

#include <cstdint>
#include <string>

#include "model/Record.h"

namespace engine {
class DataLayer;
}

namespace model {

class clsAddendaValor : public RecordOf<clsAddendaValor> {
public:
    rt::Variant Baltrum;  // the engine, set by the list's Add
    std::int32_t AddendaValorID = 0;
    std::int16_t ModuleTypeID = 0;
    std::int32_t ID = 0;
    std::int32_t AddendaDefinicionItemID = 0;
    std::string Valor;  // an empty value is stored and read as Null

    // Value write: numbers need the record's engine (91 without one).
    void setValue(const rt::Variant& index, const rt::Variant& value);

    // Writes the row of (ModuleTypeID, ID, AddendaDefinicionItemID), inserting it when there is
    // none, and takes back its AddendaValorID.
    void Save();
    // Rereads the row of AddendaValorID (nothing for 0 or less).
    void Load();
    // Removes the row of AddendaValorID; nothing for a value never saved.
    void Delete();

    // The data layer of the record's own engine; 91 when Baltrum holds none.
    engine::DataLayer& db() const;

    static const Columns<clsAddendaValor>& columns();
    rt::Variant invoke(std::string_view name, rt::CallKind kind, rt::Args& args) override;
    std::string className() const override { return "clsAddendaValor"; }
    const rt::MemberTable& memberTable() const override;
};

// The data layer of the engine a Baltrum field holds; 91 when it holds none.
engine::DataLayer& dataLayerOf(const rt::Variant& baltrum);

}  // namespace model
