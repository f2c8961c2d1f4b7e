/*
 * Multiplies the marked cells of one grid row into a single factor: cells 2 and 1.5 give 3, and
 * one empty marked cell makes the result 0.
 */
#include "editor/ExtraFieldsCoefficient.h"

#include "editor/ProductLineRow.h"
#include "model/clsExtraField.h"
#include "model/clsExtraFields.h"
#include "platform/engine/Values.h"

namespace editor {

double GetExtraFieldsCoefficient(const model::clsExtraFields& definitions, const ProductLineRow& row) {
    double coefficient = 1;
    for (const auto& field : definitions)
        if (field->MutiplyCoef)
            coefficient *= engine::toNumber(engine::getValue(row.cell(engine::textOf(field->FieldName))));
    return coefficient;
}

}  // namespace editor
