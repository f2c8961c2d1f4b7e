/*
 * Maps one orgAddendaValor row to a record and saves, loads and deletes it through the engine the
 * record carries. Each database path goes through db(), which raises when Baltrum holds no engine.
 * Save looks its row up by owner and field, while Load and Delete go by AddendaValorID.
 */
#include "model/clsAddendaValor.h"

#include "model/RecordMembers.h"
#include "model/RecordStore.h"
#include "platform/engine/Engine.h"
#include "runtime/Convert.h"
#include "runtime/Error.h"
#include "runtime/MemberHelpers.h"
#include "runtime/Text.h"

namespace model {

namespace {
constexpr const char* kAddendaValorTable = "orgAddendaValor";
constexpr const char* kAddendaValorKey = "AddendaValorID";
}  // namespace

engine::DataLayer& dataLayerOf(const rt::Variant& baltrum) {
    auto eng = std::dynamic_pointer_cast<engine::Engine>(baltrum.obj());
    if (!eng) rt::raise(rt::err::ObjectVariableNotSet);
    return eng->db();
}

const Columns<clsAddendaValor>& clsAddendaValor::columns() {
    using C = clsAddendaValor;
    static const Columns<C> cols{
        {1, "AddendaValorID", &C::AddendaValorID},
        {2, "ModuleTypeID", &C::ModuleTypeID},
        {3, "ID", &C::ID},
        {4, "AddendaDefinicionItemID", &C::AddendaDefinicionItemID},
        {5, "Valor", &C::Valor},
    };
    return cols;
}

engine::DataLayer& clsAddendaValor::db() const { return dataLayerOf(Baltrum); }

void clsAddendaValor::setValue(const rt::Variant& index, const rt::Variant& value) {
    const int i = columnSet().resolve(ColumnSet::parseIndex(index));
    // db() is called only for its raise: a non-text column needs an engine even though nothing is
    // read here. An index that resolves to no column skips the check and is left to
    // Record::setValue.
    if (i >= 0 && columnSet().at(i).kind != FieldKind::Text) db();
    Record::setValue(index, value);
}

void clsAddendaValor::Save() {
    engine::DataLayer& data = db();
    engine::Transaction tx(data);
    // For example, with type 2, ID 15 and field 7 already stored as row 40, a record whose
    // AddendaValorID is 0 updates row 40 and then holds 40.
    RecordsetGuard row{
        data, data.GetRecordset("SELECT * FROM [orgAddendaValor] WHERE ModuleTypeID=? AND ID=? "
                                "AND AddendaDefinicionItemID=?",
                                engine::Access::Updatable,
                                {rt::Variant(ModuleTypeID), rt::Variant(ID), rt::Variant(AddendaDefinicionItemID)})};
    if (row->eof()) row->AddNew();
    writeRow(*row, kAddendaValorKey, false);
    row->Update();
    // Read from the row after Update, so an inserted and an overwritten row both give their key.
    AddendaValorID = rt::CLng(row->value(kAddendaValorKey));
    tx.commit();
}

void clsAddendaValor::Load() {
    if (AddendaValorID <= 0) return;
    loadRecord(db(), *this, kAddendaValorTable, kAddendaValorKey, AddendaValorID);
}

void clsAddendaValor::Delete() { deleteRecord(db(), kAddendaValorTable, kAddendaValorKey, AddendaValorID); }

rt::Variant clsAddendaValor::invoke(std::string_view name, rt::CallKind kind, rt::Args& args) {
    // Value(index) = x arrives by name as two arguments, the index first. It is sent to this
    // class's setValue so that the engine check runs; everything else goes to Record.
    if ((kind == rt::CallKind::Let || kind == rt::CallKind::Set) && rt::iequals(name, "Value") && args.size() == 2) {
        setValue(args[0], args[1]);
        return {};
    }
    return Record::invoke(name, kind, args);
}

const rt::MemberTable& clsAddendaValor::memberTable() const {
    using C = clsAddendaValor;
    static const rt::MemberTable table =
        recordMembers(columns().set(), {rt::field("Baltrum", &C::Baltrum), rt::method("Save", &C::Save),
                                        rt::method("Load", &C::Load), rt::method("Delete", &C::Delete)});
    return table;
}

}  // namespace model
