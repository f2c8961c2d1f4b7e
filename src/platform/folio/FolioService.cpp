/*
 * Answers which folio series a module uses, which number comes next and whether a number is taken,
 * by querying the database of the engine it was given. The engine has to be set first, because the
 * queries go through db(), which raises while no data layer is held. GetNextFolio and IsValidFolio
 * both ask moduleTable where the module's rows live, let seriesFilter build the common part of the
 * WHERE clause, and then add their own conditions and parameters behind it. Callers reach the
 * methods by name through the member table, whose entries check the argument count and convert the
 * arguments.
 */
#include "platform/folio/FolioService.h"

#include <cmath>

#include "platform/engine/DataLayer.h"
#include "platform/engine/Recordset.h"
#include "runtime/Convert.h"
#include "runtime/Error.h"
#include "runtime/Registry.h"
#include "runtime/Text.h"

namespace qtv {

namespace {

// Where the folios of a module live.
struct ModuleTable {
    std::string table;
    std::string key;
    // False leaves the series out of the filter, since naming a column the table lacks would make
    // the query fail. hasDepot does the same for the depot.
    bool hasSeries = false;
    bool hasDepot = false;
};

// Document types stored as financial operations.
bool isFinancialType(std::int32_t documentTypeID) {
    switch (documentTypeID) {
        case 11:
        case 28:
        case 31:
        case 32:
        case 42:
        case 51:
        case 52:
            return true;
        default:
            return false;
    }
}

// A missing or left-out argument reads as 0, which the folio methods take as no particular depot.
std::int32_t longArgument(const rt::Args& args, std::size_t i) {
    if (i >= args.size() || args[i].isMissing()) return 0;
    return args[i].toLong();
}

std::string textArgument(const rt::Args& args, std::size_t i) {
    if (i >= args.size() || args[i].isMissing()) return {};
    return args[i].toString();
}

void checkCount(const rt::Args& args, std::size_t required, std::size_t total) {
    if (args.size() < required || args.size() > total) rt::raise(rt::err::WrongArguments);
}

// The series and depot filter shared by the next-folio and the validity questions.
void seriesFilter(const ModuleTable& mt, std::int32_t moduleID, const std::string& series, std::int32_t depotID,
                  std::string& where, engine::Params& params) {
    where = "[ModuleID] = ?";
    // Placeholders are matched by position, so each parameter is pushed in the order its condition
    // joins the text. On a table with both columns, module 5, series "a " and depot 2 give the
    // parameters 5, "A" and 2.
    params.push_back(rt::Variant(moduleID));
    if (mt.hasSeries) {
        // Function results lose the column's case-blind collation: compare in upper case.
        where += " AND UCase(Trim(Nz([FolioPrefix], ''))) = ?";
        // Trimmed like the column, so an empty series matches rows whose FolioPrefix is Null,
        // empty or blank.
        params.push_back(rt::Variant(rt::UCase(rt::Trim(series))));
    }
    // A depot of 0 or less adds no condition, so the rows of all depots are then considered
    // together.
    if (mt.hasDepot && depotID > 0) {
        where += " AND Nz([DepotID], 0) = ?";
        params.push_back(rt::Variant(depotID));
    }
}

// The module's table: financial operations for the financial document types, documents otherwise.
ModuleTable moduleTable(engine::DataLayer& db, std::int32_t moduleID) {
    const rt::Variant type =
        db.ExecuteScalar("SELECT [Value] FROM [engModuleParameter] WHERE [ModuleID] = ? AND [ParameterKey] = ?",
                         {rt::Variant(moduleID), rt::Variant("DocumentTypeID")});
    // A Null or Empty value counts as type 0, which is not in the financial list, so the module
    // falls to docDocument. A value of 28 selects docFinancialOperation.
    const double typeID = type.isNull() || type.isEmpty() ? 0.0 : rt::Val(type);
    ModuleTable mt;
    if (isFinancialType(static_cast<std::int32_t>(std::lround(typeID)))) {
        mt.table = "docFinancialOperation";
        mt.key = "FinancialOperationID";
    } else {
        mt.table = "docDocument";
        mt.key = "DocumentID";
    }
    // The condition 1 = 0 matches no rows: the recordset is opened only for its field list, which
    // shows whether the table has series and depot columns.
    engine::RecordsetRef rs = db.GetRecordset("SELECT * FROM [" + mt.table + "] WHERE 1 = 0");
    if (rs && rs->isOpen()) {
        mt.hasSeries = rs->hasField("FolioPrefix");
        mt.hasDepot = rs->hasField("DepotID");
    }
    db.Dispose(rs);
    return mt;
}

}  // namespace

clsMain::clsMain() = default;
clsMain::~clsMain() = default;

void clsMain::setBaltrumLib(const rt::Variant& engineObject) {
    // Nothing, or a value that is not an object, detaches the service: both members are cleared
    // and db() raises until another engine is set.
    if (engineObject.isNothing() || !engineObject.isObject()) {
        engine_ = rt::Variant::nothing();
        db_.reset();
        return;
    }
    const rt::Variant layer = rt::getProperty(engineObject, "DataLayer");
    auto db = std::dynamic_pointer_cast<engine::DataLayer>(layer.obj());
    if (!db) rt::raise(rt::err::TypeMismatch, "El motor no tiene capa de datos", "QTV.clsMain");
    // Both members are assigned only after the cast has succeeded, so a rejected engine leaves the
    // earlier engine and its data layer in place together.
    engine_ = engineObject;
    db_ = std::move(db);
}

engine::DataLayer& clsMain::db() const {
    if (!db_) rt::raise(rt::err::ObjectVariableNotSet, {}, "QTV.clsMain");
    return *db_;
}

std::string clsMain::GetFolioPrefix(std::int32_t moduleID, std::int32_t depotID) {
    engine::DataLayer& data = db();
    const rt::Variant owned = rt::getProperty(engine_, "OwnedBusinessEntityID");
    const std::int32_t company = owned.isNull() || owned.isEmpty() ? 0 : owned.toLong();
    // The IIf sort keys are 0 for a specific row and 1 for a general one, and TOP 1 takes the
    // first. Depot outranks company: for depot 3, a row for depot 3 and any company sorts as (0,
    // 1), ahead of a row for any depot and this company at (1, 0). The lowest DocumentFolioID
    // settles ties.
    const rt::Variant serie = data.ExecuteScalar(
        "SELECT TOP 1 [Serie] FROM [engDocumentFolio] WHERE [ModuleID] = ? AND [DeletedOn] Is Null"
        " AND (Nz([DepotID], 0) = ? OR Nz([DepotID], 0) = 0)"
        " AND (Nz([OwnedBusinessEntityID], 0) = ? OR Nz([OwnedBusinessEntityID], 0) = 0)"
        " ORDER BY IIf(Nz([DepotID], 0) = 0, 1, 0), IIf(Nz([OwnedBusinessEntityID], 0) = 0, 1, 0), [DocumentFolioID]",
        {rt::Variant(moduleID), rt::Variant(depotID > 0 ? depotID : 0), rt::Variant(company)});
    return serie.isNull() || serie.isEmpty() ? std::string() : serie.toString();
}

std::string clsMain::GetNextFolio(std::int32_t moduleID, std::string& folioPrefix, std::int32_t documentID,
                                  std::int32_t depotID) {
    const ModuleTable mt = moduleTable(db(), moduleID);
    std::string where;
    engine::Params params;
    seriesFilter(mt, moduleID, folioPrefix, depotID, where, params);
    where += " AND [Folio] Is Not Null AND [" + mt.key + "] <> ?";
    // Pushed after the parameters of seriesFilter because its placeholder stands last in the text.
    params.push_back(rt::Variant(documentID));
    // Deleted and cancelled rows count: a folio once given is never given again.
    const rt::Variant largest =
        db().ExecuteScalar("SELECT Max(Val([Folio])) FROM [" + mt.table + "] WHERE " + where, params);
    // Max over no rows gives Null, read as 0 so that an empty series starts at 1. A negative
    // maximum also becomes 0 and a fraction is dropped: -3 leads to folio 1, and 12.7 leads to 13.
    double last = largest.isNull() || largest.isEmpty() ? 0.0 : largest.toDouble();
    if (last < 0) last = 0;
    last = std::floor(last);
    // Tested while the number is still a double, because 2147483647 is the largest std::int32_t
    // and adding 1 to it would overflow. A maximum of 2147483646 still yields one last folio,
    // 2147483647.
    if (last >= 2147483647.0) return {};  // the series is exhausted: no folio can be given
    return std::to_string(static_cast<std::int32_t>(last) + 1);
}

bool clsMain::IsValidFolio(std::int32_t moduleID, const std::string& folioPrefix, std::int32_t folio,
                           std::int32_t documentID, std::int32_t depotID) {
    const ModuleTable mt = moduleTable(db(), moduleID);
    std::string where;
    engine::Params params;
    seriesFilter(mt, moduleID, folioPrefix, depotID, where, params);
    where += " AND [Folio] Is Not Null AND Val([Folio]) = ? AND [" + mt.key + "] <> ?";
    // Val compares numbers rather than text, so a stored "007" counts as folio 7. The folio goes
    // in before the document ID, as their placeholders do.
    params.push_back(rt::Variant(folio));
    params.push_back(rt::Variant(documentID));
    const rt::Variant used = db().ExecuteScalar("SELECT Count(*) FROM [" + mt.table + "] WHERE " + where, params);
    return (used.isNull() || used.isEmpty() ? 0 : used.toLong()) == 0;
}

const rt::MemberTable& clsMain::memberTable() const {
    static const rt::MemberTable table{
        {"BaltrumLib", rt::CallKind::Get,
         [](rt::Object& self, rt::Args& args) {
             checkCount(args, 0, 0);
             return static_cast<clsMain&>(self).BaltrumLib();
         }},
        {"BaltrumLib", rt::CallKind::Let,
         [](rt::Object& self, rt::Args& args) {
             // Let and Set both lead to the same setter, so the engine can be assigned with either
             // form.
             checkCount(args, 1, 1);
             static_cast<clsMain&>(self).setBaltrumLib(args[0]);
             return rt::Variant();
         }},
        {"BaltrumLib", rt::CallKind::Set,
         [](rt::Object& self, rt::Args& args) {
             checkCount(args, 1, 1);
             static_cast<clsMain&>(self).setBaltrumLib(args[0]);
             return rt::Variant();
         }},
        {"GetFolioPrefix", rt::CallKind::Method,
         [](rt::Object& self, rt::Args& args) {
             checkCount(args, 1, 2);
             return rt::Variant(
                 static_cast<clsMain&>(self).GetFolioPrefix(longArgument(args, 0), longArgument(args, 1)));
         }},
        {"GetNextFolio", rt::CallKind::Method,
         [](rt::Object& self, rt::Args& args) {
             checkCount(args, 3, 4);
             std::string series = textArgument(args, 1);
             std::string folio = static_cast<clsMain&>(self).GetNextFolio(longArgument(args, 0), series,
                                                                          longArgument(args, 2), longArgument(args, 3));
             // GetNextFolio needs a string it can refer to, hence the local copy. Writing it back
             // turns a missing series argument into an empty string.
             args[1] = rt::Variant(series);  // by reference
             return rt::Variant(std::move(folio));
         }},
        {"IsValidFolio", rt::CallKind::Method,
         [](rt::Object& self, rt::Args& args) {
             checkCount(args, 4, 5);
             return rt::Variant(static_cast<clsMain&>(self).IsValidFolio(longArgument(args, 0), textArgument(args, 1),
                                                                         longArgument(args, 2), longArgument(args, 3),
                                                                         longArgument(args, 4)));
         }},
    };
    return table;
}

void registerFolioService() {
    rt::registerClass("QTV.clsMain", [] { return rt::ObjectRef(std::make_shared<clsMain>()); });
}

RT_REGISTER_CLASS("QTV.clsMain", clsMain);

}  // namespace qtv
