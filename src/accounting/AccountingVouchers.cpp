/*
 * Turns a list of selected ids into vouchers to show, asking a library object to create the
 * missing ones first. MostrarPoliza drives this: for each id it picks a collector by PrimaryKey
 * and refreshes the id's status row, and after the loop it opens everything collected. The
 * collectors create before they query, so a voucher made a moment ago is already in the list. The
 * status table is a stored copy of a view, brought up to date for one document or replaced whole
 * in a transaction. The registered tools take the selection from the module state, which also
 * carries the flag that asks for a list refresh.
 */
#include "accounting/AccountingVouchers.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "host/IdList.h"
#include "host/ModuleState.h"
#include "host/ToolRegistry.h"
#include "model/EngineAccess.h"
#include "model/clsPolizas.h"
#include "platform/engine/CatalogueIds.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/FileSystem.h"
#include "platform/engine/Recordset.h"
#include "platform/modules/AccountingLibrary.h"
#include "platform/modules/VoucherLibrary.h"
#include "platform/report/AppFolders.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/MessageService.h"
#include "runtime/Convert.h"
#include "runtime/Error.h"
#include "runtime/Object.h"
#include "runtime/Registry.h"

namespace accounting {

namespace {

constexpr const char* kVoucherTitle = "Póliza";
constexpr const char* kShowVoucherTitle = "Mostrar Póliza";
constexpr const char* kRefreshTitle = "RefreshPolizasPorDocumentID";
// The limit itself does not ask: five vouchers open directly, six bring up the question.
constexpr int kVouchersWithoutAsking = 5;
constexpr std::int32_t kSettlementType = engine::documentType::kExpenseSettlement;

// shared_from_this makes the variant a co-owner of the engine, so the engine stays alive as long
// as a library object holds the reference.
rt::Variant vouchersEngine() { return rt::Variant(rt::ObjectRef(model::currentEngine().shared_from_this())); }

// A library object created by ProgID and handed the engine, as each use does.
rt::Variant voucherLibrary(const char* progId) {
    rt::Variant library(rt::CreateObject(progId));
    // Set before the object is returned, so callers here cannot invoke a method on a library that
    // has no engine yet.
    rt::setProperty(library, "BaltrumLib", vouchersEngine());
    return library;
}

// The cast to 16 bits checks nothing, so this suits small values such as a year or a period, up to
// 32767.
std::int16_t vouchersShort(const rt::Variant& v) { return static_cast<std::int16_t>(rt::CLng(v)); }

// Adds the rows of a query that gives PolizaID, TipoPoliza, Ejercicio, Periodo and Num.
void addNamedVouchers(model::clsPolizas& list, const std::string& sql) {
    engine::DataLayer& db = model::dataLayer();
    auto rs = db.GetRecordset(sql);
    for (; !rs->eof(); rs->MoveNext()) {
        std::string key = "IDNew";
        auto poliza = list.Add(key);
        poliza->PolizaID = rt::CLng(rs->value("PolizaID"));
        poliza->TipoPoliza = rt::CStr(rs->value("TipoPoliza"));
        poliza->Ejercicio = vouchersShort(rs->value("Ejercicio"));
        poliza->Periodo = vouchersShort(rs->value("Periodo"));
        poliza->Num = rt::CLng(rs->value("Num"));
    }
    db.Dispose(rs);
}

// Adds the rows of a query that gives PolizaID, Tipo, Ejercicio, Periodo and PolizaNo; the type
// name comes from vwcboAccountingTipoPoliza, and a type without a name fails.
void addTypedVouchers(model::clsPolizas& list, const std::string& sql, const engine::Params& params) {
    engine::DataLayer& db = model::dataLayer();
    auto rs = db.GetRecordset(sql, params);
    for (; !rs->eof(); rs->MoveNext()) {
        // The sign is dropped before the lookup, so a Tipo of -3 is named by the same catalogue
        // row as 3.
        const std::int32_t tipo = std::abs(rt::CLng(rs->value("Tipo")));
        const rt::Variant name = db.DLookup("Value", "vwcboAccountingTipoPoliza", "ID=" + std::to_string(tipo));
        // Raising here abandons the whole request, not just this row: the exception reaches
        // MostrarPoliza, which shows it and opens none of the vouchers collected so far.
        if (name.isNull() || name.isEmpty())
            rt::raise(rt::err::InvalidUseOfNull, "El tipo de póliza " + std::to_string(tipo) + " no tiene nombre.");
        std::string key = "IDNew";
        auto poliza = list.Add(key);
        poliza->PolizaID = rt::CLng(rs->value("PolizaID"));
        poliza->TipoPoliza = rt::CStr(name);
        poliza->Ejercicio = vouchersShort(rs->value("Ejercicio"));
        poliza->Periodo = vouchersShort(rs->value("Periodo"));
        poliza->Num = rt::CLng(rs->value("PolizaNo"));
    }
    db.Dispose(rs);
}

// Grouping by every selected column folds repeated links into one row: a voucher with three
// transactions tied to document 7 comes back once. The inner join to the type catalogue leaves out
// a voucher whose type has no entry there, where addTypedVouchers would raise an error.
std::string documentVouchersSql(std::int32_t id) {
    return "SELECT accPolizaTransaccion.PolizaID, vwcboAccountingTipoPoliza.Value AS TipoPoliza, accPoliza.Ejercicio, "
           "accPoliza.Periodo, accPoliza.Num FROM ((accPolizaTransaccion INNER JOIN accPolizaTransaccionComprobante ON "
           "accPolizaTransaccion.PolizaTransaccionID = accPolizaTransaccionComprobante.PolizaTransaccionID) INNER JOIN "
           "accPoliza ON accPolizaTransaccion.PolizaID = accPoliza.PolizaID) INNER JOIN vwcboAccountingTipoPoliza ON "
           "accPoliza.Tipo = vwcboAccountingTipoPoliza.ID Where accPoliza.DeletedOn is Null AND "
           "accPolizaTransaccionComprobante.DocumentID = " +
           std::to_string(id) +
           " GROUP BY accPolizaTransaccion.PolizaID, vwcboAccountingTipoPoliza.Value, accPoliza.Ejercicio, "
           "accPoliza.Periodo, accPoliza.Num;";
}

// The vouchers of the documents a settlement's lines come from.
std::string settlementVouchersSql(std::int32_t id) {
    // The settlement's id selects its lines, and each line's SourceDocumentID leads to the
    // vouchers. A line without a source matches nothing, and two lines from the same source still
    // give each voucher once. Vouchers tied to the settlement's own id appear only if a line names
    // it as its source.
    return "SELECT accPolizaTransaccion.PolizaID, vwcboAccountingTipoPoliza.Value AS TipoPoliza, accPoliza.Ejercicio, "
           "accPoliza.Periodo, accPoliza.Num FROM docDocumentItem INNER JOIN (((accPolizaTransaccion INNER JOIN "
           "accPolizaTransaccionComprobante ON accPolizaTransaccion.PolizaTransaccionID = "
           "accPolizaTransaccionComprobante.PolizaTransaccionID) INNER JOIN accPoliza ON accPolizaTransaccion.PolizaID "
           "= accPoliza.PolizaID) INNER JOIN vwcboAccountingTipoPoliza ON accPoliza.Tipo = "
           "vwcboAccountingTipoPoliza.ID) "
           "ON docDocumentItem.SourceDocumentID = accPolizaTransaccionComprobante.DocumentID Where "
           "(((accPoliza.DeletedOn) Is Null) And ((docDocumentItem.DocumentID) = " +
           std::to_string(id) +
           "))"
           " GROUP BY accPolizaTransaccion.PolizaID, vwcboAccountingTipoPoliza.Value, accPoliza.Ejercicio, "
           "accPoliza.Periodo, accPoliza.Num;";
}

// Creates the missing vouchers of an operation or of the transfers of the selection, then adds
// the operation's vouchers. The transfer test looks at the whole selection.
void collectOperationVouchers(model::clsPolizas& list, std::int32_t id, const std::string& selection,
                              const std::string& PrimaryKey) {
    engine::DataLayer& db = model::dataLayer();
    const std::string one = std::to_string(id);
    // One positive TransferID found among the selected operations sends every id of the selection
    // down the transfer branch, even when PrimaryKey is FinancialOperationID.
    const std::int32_t transfer = rt::CLng(model::currentEngine().Dlookupvalue(
        "TransferID", "docFinancialOperation", "FinancialOperationID in(" + selection + ")"));
    if (transfer > 0 || PrimaryKey == "TransferID") {
        // Operations of one transfer share a TransferID, so Distinct makes one creation call of
        // them: operations 10 and 11 with TransferID 4 give the single value 4. The alias only
        // renames that column; the values read below are transfer ids.
        auto rs = db.GetRecordset(
            "SELECT Distinct docFinancialOperation.TransferID as FinancialOperationID FROM docFinancialOperation WHERE "
            "FinancialOperationID in(" +
            selection +
            ") AND DeletedOn is Null AND FinancialOperationID not in(SELECT FinancialOperationID FROM "
            "vwACCPolizasReferencia WHERE FinancialOperationID =" +
            one + ")");
        // The ids are copied out and the recordset is released before the library is called, so
        // this query is not left open while vouchers are being written.
        std::vector<rt::Variant> transfers;
        for (; !rs->eof(); rs->MoveNext()) transfers.push_back(rs->value("FinancialOperationID"));
        db.Dispose(rs);
        // The library object is created only when there is something to create, and then serves
        // all the transfers.
        if (!transfers.empty()) {
            rt::Variant library = voucherLibrary("Accounting.clsMain");
            for (const rt::Variant& t : transfers)
                rt::callMethod(library, "CrearPolizasTraspaso", {rt::Variant(rt::CLng(t)), rt::Variant(false)});
        }
    } else if (PrimaryKey == "FinancialOperationID") {
        auto rs = db.GetRecordset(
            "SELECT FinancialOperationID FROM docFinancialOperation WHERE FinancialOperationID =" + one +
            " AND DeletedOn is Null AND FinancialOperationID not in(SELECT FinancialOperationID "
            "FROM vwACCPolizasReferencia WHERE FinancialOperationID =" +
            one + ")");
        // The value has to be taken while the recordset is still open, so it is read before
        // Dispose and used after it. An operation that is deleted or already referenced by a
        // voucher gives no row, and creation is skipped.
        const bool missing = !rs->eof();
        const rt::Variant operation = missing ? rs->value("FinancialOperationID") : rt::Variant();
        db.Dispose(rs);
        if (missing) {
            rt::Variant library = voucherLibrary("Accounting.clsMain");
            rt::callMethod(library, "CrearPolizasFinancialOperation",
                           {rt::Variant(rt::CLng(operation)), rt::Variant(false)});
        }
    }
    // Runs whichever branch was taken, and after it, so the list gets existing vouchers as well as
    // those just created. This is also why an operation that needed no creation still shows its
    // vouchers.
    addTypedVouchers(list,
                     "SELECT Distinct PolizaID, Tipo, Ejercicio, Periodo, Num as PolizaNo FROM vwAccPolizas WHERE "
                     "FinancialOperationID =?",
                     {rt::Variant(id)});
}

void collectDocumentVouchers(model::clsPolizas& list, std::int32_t id) {
    const std::int32_t type = rt::CLng(
        model::currentEngine().Dlookupvalue("DocumentTypeID", "docDocument", "DocumentID=" + std::to_string(id)));
    rt::Variant library = voucherLibrary("Accounting.clsMain");
    // A settlement is told apart by its document type because its vouchers are found through the
    // sources of its lines. This branch returns without touching the refresh flag, which
    // MostrarPoliza sets itself once the vouchers have been opened.
    if (type == kSettlementType) {
        rt::callMethod(library, "CrearPolizasDocumento", {rt::Variant(id)});
        addNamedVouchers(list, settlementVouchersSql(id));
        return;
    }
    rt::callMethod(library, "CrearPolizasDocumento", {rt::Variant(id), rt::Variant(false)});
    // Set as soon as the creation call returns, so the list is refreshed even if the user later
    // declines to open the vouchers or a later step fails.
    document::moduleState().MustRefreshList = -1;
    addNamedVouchers(list, documentVouchersSql(id));
}

}  // namespace

void MostrarPoliza(const std::string& AllIDs, const std::string& PrimaryKey) {
    try {
        const std::vector<std::int32_t> ids = document::ParseIdList(AllIDs);
        if (ids.empty()) {
            ui::showInfo("Tiene que seleccionar por lo menos un documento.", kVoucherTitle);
            return;
        }
        const std::string templ = report::applicationDataFile("Poliza.htm");
        // Checked before the loop, so a missing template stops the command before any voucher is
        // created.
        if (!engine::ExistsOrdinary(templ)) {
            ui::showInfo("Archivo '" + templ + "' no encontrado.", kVoucherTitle);
            return;
        }
        try {
            report::userOutputFolder("Polizas");
        } catch (const std::exception&) {  // the printout reports a folder it cannot use
        }
        // The selection is rebuilt from the parsed integers instead of reusing AllIDs, because
        // collectOperationVouchers puts this text straight into its IN lists.
        const std::string selection = document::JoinIds(ids);
        model::clsPolizas list;
        for (const std::int32_t id : ids) {
            // With PolizaID the ids are vouchers already, so nothing is created and they are only
            // read. A key that matches none of the branches adds nothing to the list.
            if (PrimaryKey == "PolizaID") {
                addTypedVouchers(list,
                                 "SELECT Distinct PolizaID, Tipo, Ejercicio, Periodo, Num as PolizaNo FROM accPoliza "
                                 "WHERE PolizaID=?",
                                 {rt::Variant(id)});
            } else if (PrimaryKey == "FinancialOperationID" || PrimaryKey == "TransferID") {
                collectOperationVouchers(list, id, selection, PrimaryKey);
            } else if (PrimaryKey == "DocumentID") {
                collectDocumentVouchers(list, id);
            }
            // Comes after the collector so that the status row takes in vouchers just created. It
            // shows its own failures and does not throw them, so one failed refresh does not stop
            // the remaining ids.
            RefreshPolizasPorDocumentID(id);
        }
        const long count = list.Count();
        // Answering no only skips the opening; vouchers created in the loop stay.
        if (count > kVouchersWithoutAsking &&
            !ui::askYesNo("Hay " + std::to_string(count) + " pólizas por visualizar.\r\n¿Desea vizualizarlas todas?",
                          "Visualizar pólizas"))
            return;
        // One viewer serves the whole list. With an empty list it is still created, no form is
        // opened, and the refresh flag below is set all the same.
        rt::Variant viewer = voucherLibrary("Trevask.clsMain");
        for (const auto& poliza : list.items())
            rt::callMethod(viewer, "OpenForm", {rt::Variant(poliza->PolizaID), rt::Variant(), rt::Variant(false)});
        document::moduleState().MustRefreshList = -1;
    } catch (const std::exception& e) {
        // No transaction is opened around the loop, so a failure at the third id does not undo
        // what was created for the first two.
        model::showFailure(kShowVoucherTitle, e);
    }
}

void SincronizarPoliza(const std::string& AllIDs) {
    const std::vector<std::int32_t> ids = document::ParseIdList(AllIDs);
    if (!ids.empty()) {
        rt::Variant viewer = voucherLibrary("Trevask.clsMain");
        rt::callMethod(viewer, "SincronizarPolizas", {rt::Variant(document::JoinIds(ids)), rt::Variant(true)});
    }
    // Set for an empty selection too, where the library is not called at all.
    document::moduleState().MustRefreshList = -1;
}

void RefreshPolizasPorDocumentID(std::int32_t DocumentID) {
    try {
        engine::DataLayer& db = model::dataLayer();
        auto source = db.GetRecordset("SELECT * FROM vwAccPolizasDocumentID_Source WHERE DocumentID=?",
                                      {rt::Variant(DocumentID)});
        if (!source->eof()) {
            auto status = db.GetUpdatableRecordset("SELECT * FROM accPolizasPorDocumentID WHERE DocumentID=?",
                                                   {rt::Variant(DocumentID)});
            // An empty result means the document has no status row yet; after AddNew the same
            // copying loop serves both a new and an existing row.
            if (status->eof()) status->AddNew();
            // Columns are matched by name, so each column of the view must exist in the table
            // under the same name. DocumentID is among them, which gives a new row its key.
            for (int i = 0; i < source->fieldCount(); ++i) status->setValue(source->fieldName(i), source->value(i));
            status->Update();
            db.Dispose(status);
        }
        db.Dispose(source);
    } catch (const std::exception& e) {
        model::showFailure(kRefreshTitle, e);
    }
}

void rebuildPolizasPorDocumentID() {
    engine::DataLayer& db = model::dataLayer();
    // Opened before the delete, so that the delete and the insert are committed together or not at
    // all.
    engine::Transaction transaction(db);
    db.ExecuteNonQuery("DELETE FROM accPolizasPorDocumentID WHERE DocumentID is not null");
    // INSERT ... SELECT pairs columns by position, so both lists must keep the same order;
    // swapping Diario and Ingreso in one of them would exchange the figures without an error.
    db.ExecuteNonQuery(
        "INSERT INTO accpolizaspordocumentid ( DocumentID, PolizasPorGenerar, Diario, Ingreso, Egreso, Total, "
        "PolizasFaltante ) SELECT DocumentID, PolizasPorGenerar, Diario, Ingreso, Egreso, Total, PolizasFaltante FROM "
        "vwAccPolizasDocumentID_Source");
    transaction.commit();
}

void RefreshAllPolizasPorDocumentID() {
    // Declared outside the try, so it lasts through the rebuild and through the failure message as
    // well.
    ui::BusyCursor busy;
    try {
        rebuildPolizasPorDocumentID();
    } catch (const std::exception& e) {
        model::showFailure(kRefreshTitle, e);
    }
}

void installAccountingVouchers() {
    registerAccountingLibrary();
    trevask::registerVoucherLibrary();
    using document::commands::registerTool;
    using document::commands::ToolRequest;
    // The state is read when the tool runs, not when it is registered, so each use works on the
    // selection of that moment.
    registerTool("MostrarPoliza", [](const ToolRequest&) {
        const document::ModuleState& state = document::moduleState();
        MostrarPoliza(state.AllIDs, state.PrimaryKey);
    });
    registerTool("SincronizarPoliza", [](const ToolRequest&) { SincronizarPoliza(document::moduleState().AllIDs); });
    registerTool("RefreshAllPolizasPorDocumentID", [](const ToolRequest&) { RefreshAllPolizasPorDocumentID(); });
}

}  // namespace accounting
