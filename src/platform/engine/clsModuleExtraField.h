// One extra field a module defines (a row of engModuleExtraField): the column of the module's
// extra-fields table, its caption, section, kind of control and data, list source, display
// condition and checks. The panel that builds the field's controls writes ctlObjLabel, ctlObjItem
// and ScreenItemNumber while it builds. Texts read Null as ""; DataSize and minLength keep the
// value the row holds (Null included), so that messages quote them as defined.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/Object.h"
#include "runtime/Variant.h"

namespace engine {

class Recordset;

class clsModuleExtraField : public rt::Object {
public:
    std::int32_t ModuleExtraFieldID = 0;
    std::int32_t ModuleID = 0;
    std::int32_t OrderNbr = 0;
    std::string FieldName;
    std::string Label;
    std::string Section;
    std::int32_t ControlTypeID = 0;
    std::int32_t DataTypeID = 0;
    rt::Variant DataSize;
    bool FieldMandatory = false;
    std::string Description;
    std::string DefaultValue;
    std::string FieldFormat;
    std::string KeyList;
    std::string SimpleList;
    std::string SQL;
    std::string ShowFieldCondition;
    std::string ValueFieldCondition;
    rt::Variant minLength;
    // Written by the panel that builds the field's controls.
    rt::Variant ctlObjLabel;
    rt::Variant ctlObjItem;
    std::int32_t ScreenItemNumber = 0;

    // DataSize and minLength as numbers (Null, empty and text that is no number read 0).
    double dataSizeValue() const;
    double minLengthValue() const;

    // Copies the columns of the recordset's current row.
    void readRow(const Recordset& rs);

    std::string className() const override { return "clsModuleExtraField"; }
    const rt::MemberTable& memberTable() const override;
};

}  // namespace engine
