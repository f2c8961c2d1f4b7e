#include "platform/engine/clsModuleExtraField.h"

#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "runtime/MemberHelpers.h"

namespace engine {

namespace {

std::string extraFieldText(const Recordset& rs, std::string_view column) {
    const int i = rs.fieldIndex(column);
    return i < 0 ? std::string() : textOf(rs.value(i));
}

std::int32_t extraFieldNumber(const Recordset& rs, std::string_view column) {
    const int i = rs.fieldIndex(column);
    return i < 0 ? 0 : toId(rs.value(i));
}

rt::Variant extraFieldValue(const Recordset& rs, std::string_view column) {
    const int i = rs.fieldIndex(column);
    return i < 0 ? rt::Variant() : rs.value(i);
}

}  // namespace

double clsModuleExtraField::dataSizeValue() const { return toNumber(getValue(DataSize)); }
double clsModuleExtraField::minLengthValue() const { return toNumber(getValue(minLength)); }

void clsModuleExtraField::readRow(const Recordset& rs) {
    ModuleExtraFieldID = extraFieldNumber(rs, "ModuleExtraFieldID");
    ModuleID = extraFieldNumber(rs, "ModuleID");
    OrderNbr = extraFieldNumber(rs, "OrderNbr");
    FieldName = extraFieldText(rs, "FieldName");
    Label = extraFieldText(rs, "Label");
    Section = extraFieldText(rs, "Section");
    ControlTypeID = extraFieldNumber(rs, "ControlTypeID");
    DataTypeID = extraFieldNumber(rs, "DataTypeID");
    DataSize = extraFieldValue(rs, "DataSize");
    FieldMandatory = toNumber(extraFieldValue(rs, "FieldMandatory")) != 0.0;
    Description = extraFieldText(rs, "Description");
    DefaultValue = extraFieldText(rs, "DefaultValue");
    FieldFormat = extraFieldText(rs, "FieldFormat");
    KeyList = extraFieldText(rs, "KeyList");
    SimpleList = extraFieldText(rs, "SimpleList");
    SQL = extraFieldText(rs, "SQL");
    ShowFieldCondition = extraFieldText(rs, "ShowFieldCondition");
    ValueFieldCondition = extraFieldText(rs, "ValueFieldCondition");
    minLength = extraFieldValue(rs, "minLength");
}

const rt::MemberTable& clsModuleExtraField::memberTable() const {
    using C = clsModuleExtraField;
    static const rt::MemberTable table{
        rt::field("ModuleExtraFieldID", &C::ModuleExtraFieldID),
        rt::field("ModuleID", &C::ModuleID),
        rt::field("OrderNbr", &C::OrderNbr),
        rt::field("FieldName", &C::FieldName),
        rt::field("Label", &C::Label),
        rt::field("Section", &C::Section),
        rt::field("ControlTypeID", &C::ControlTypeID),
        rt::field("DataTypeID", &C::DataTypeID),
        rt::field("DataSize", &C::DataSize),
        rt::field("FieldMandatory", &C::FieldMandatory),
        rt::field("Description", &C::Description),
        rt::field("DefaultValue", &C::DefaultValue),
        rt::field("FieldFormat", &C::FieldFormat),
        rt::field("KeyList", &C::KeyList),
        rt::field("SimpleList", &C::SimpleList),
        rt::field("SQL", &C::SQL),
        rt::field("ShowFieldCondition", &C::ShowFieldCondition),
        rt::field("ValueFieldCondition", &C::ValueFieldCondition),
        rt::field("minLength", &C::minLength),
        rt::field("ctlObjLabel", &C::ctlObjLabel),
        rt::field("ctlObjItem", &C::ctlObjItem),
        rt::field("ScreenItemNumber", &C::ScreenItemNumber),
    };
    return table;
}

}  // namespace engine
