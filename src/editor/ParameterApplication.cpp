/*
 * Reads a module's parameter rows with the permissions of the user's group, then applies them to
 * the editor's controls. Reading and applying are separate calls joined by ParameterData, whose
 * Failure text decides whether the rows are applied at all. While applying, each row gets its
 * switch and goes either to the plugged-in item rules or to the named rules, and both write to one
 * ParameterState. The closing steps read that state, so they have to come after the last row.
 */
#include "editor/ParameterApplication.h"

#include "editor/ParameterSwitch.h"
#include "editor/TotalsLayout.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "runtime/Convert.h"
#include "runtime/Error.h"
#include "runtime/Text.h"

namespace editor {

namespace {

// The permission rows of the group in the company for the module's parameters.
constexpr const char* kPermissionQuery =
    "SELECT engModuleParameter.ParameterKey, engSecurityFunctionality.Permission"
    " FROM engModuleParameter INNER JOIN engSecurityFunctionality ON engModuleParameter.ModuleParameterID = "
    "engSecurityFunctionality.FunctionalityID"
    " WHERE (((engModuleParameter.ModuleID)=?) AND ((engSecurityFunctionality.BusinessEntityID)=?) AND "
    "((engSecurityFunctionality.GroupID)=?));";

// Null and Empty are tested before the conversion and count as false; any number other than 0 is
// true, so both 1 and -1 are.
bool truth(const rt::Variant& v) { return !v.isNull() && !v.isEmpty() && engine::toNumber(v) != 0; }

// Opens a statement; raises with the database's message when it cannot be read.
engine::RecordsetRef open(engine::DataLayer& db, const char* sql, const engine::Params& params) {
    engine::RecordsetRef rs = db.GetRecordset(sql, params);
    if (!rs || !rs->isOpen()) rt::raise(rt::err::ApplicationDefined, rs ? rs->failure() : std::string());
    return rs;
}

// Runs one step and turns a standard exception into a report, so that a failing step does not stop
// those after it. Without a report callback the error is dropped.
template <class F>
void reporting(const Report& report, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        if (report) report(rt::describe(e));
    }
}

// substr shortens a key of fewer than four characters without throwing: "ItemTax" gives "item" and
// matches, "It" gives "it" and does not.
bool isItemKey(const std::string& key) { return rt::LCase(key.substr(0, 4)) == "item"; }

}  // namespace

ParameterData readParameterData(engine::DataLayer& db, std::int32_t moduleID, std::int32_t companyID,
                                std::int32_t groupID) {
    ParameterData data;
    try {
        engine::RecordsetRef rows =
            open(db, "SELECT * FROM engModuleParameter WHERE ModuleID=?", {rt::Variant(moduleID)});
        // The columns are found by name because the query selects *, and their indexes are looked
        // up once for all rows.
        const int key = rows->fieldIndex("ParameterKey"), value = rows->fieldIndex("Value"),
                  editable = rows->fieldIndex("UserEditable"), id = rows->fieldIndex("ModuleParameterID");
        for (; !rows->eof(); rows->MoveNext()) {
            ParameterRow row;
            row.ParameterKey = rows->value(key).isNull() ? std::string() : rt::CStr(rows->value(key));
            row.Value = rows->value(value);
            row.UserEditable = truth(rows->value(editable));
            row.ModuleParameterID = engine::toId(rows->value(id));
            data.Parameters.push_back(std::move(row));
        }
        const engine::Params group{rt::Variant(moduleID), rt::Variant(companyID), rt::Variant(groupID)};
        engine::RecordsetRef permissions = open(db, kPermissionQuery, group);
        std::vector<PermissionRow> permissionRows;
        for (; !permissions->eof(); permissions->MoveNext()) {
            const rt::Variant k = permissions->value(0);
            permissionRows.push_back({k.isNull() ? std::string() : rt::CStr(k), permissions->value(1)});
        }
        data.Permissions = PermissionRows(std::move(permissionRows));
        // Group 1 skips this query, so its Functionalities stay empty and each row's lookup later
        // yields Null.
        if (groupID != 1) {
            engine::RecordsetRef granted = open(db,
                                                "SELECT FunctionalityID, Permission FROM engSecurityFunctionality "
                                                "WHERE BusinessEntityID=? AND GroupID=?",
                                                {rt::Variant(companyID), rt::Variant(groupID)});
            // emplace does not overwrite, so when a FunctionalityID comes back twice the first
            // Permission stays.
            for (; !granted->eof(); granted->MoveNext())
                data.Functionalities.emplace(engine::toId(granted->value(0)), granted->value(1));
        }
    } catch (const std::exception& e) {
        // Rows read before the error are dropped, so that a half-read set is never applied.
        data.Parameters.clear();
        data.Failure = rt::describe(e);
        // An empty Failure means success to the apply step, so an error without a text of its own
        // must be given one.
        if (data.Failure.empty()) data.Failure = "No se pudieron leer los parámetros del módulo.";
    }
    return data;
}

ParameterState ApplyModuleParametersToControls(EditorControls& c, const ParameterData& data, std::int32_t groupID,
                                               const EditorContext& ctx, const Report& report, const ItemRules& items) {
    ParameterState state;
    if (!data.Failure.empty()) {
        if (report) report(data.Failure);
    } else {
        for (const ParameterRow& row : data.Parameters) {
            // The wrapper is inside the loop, so an error in one row's rule is reported and the
            // next row still runs.
            reporting(report, [&] {
                rt::Variant looked;
                if (auto it = data.Functionalities.find(row.ModuleParameterID); it != data.Functionalities.end())
                    looked = it->second;
                else
                    looked = rt::Variant::null();
                const bool on = parameterSwitch(row, groupID, data.Permissions, looked);
                if (isItemKey(row.ParameterKey)) {
                    try {
                        if (items.row) items.row(c, row, on, state);
                    } catch (...) {
                    }
                    // Leaves only the lambda, so the loop goes on with the next row; an item key
                    // never reaches the named rules, even when no item rule is plugged in.
                    return;
                }
                applyNamedKeyRule(c, row, on, ctx, state);
            });
        }
    }
    // The order matters: the item closing step may still change the state that the line-discount
    // row is shown by, and the totals panel is arranged once both are done.
    if (items.closing) reporting(report, [&] { items.closing(c, state); });
    reporting(report, [&] { showLineDiscountRow(c, state); });
    reporting(report, [&] { ArrangeTotalsPanel(c); });
    return state;
}

}  // namespace editor
