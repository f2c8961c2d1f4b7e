/*
 * Makes payment documents out of commission rows whose Paid is 0, after a yes/no question. A run
 * finds the module and the default currency once, lists the employees still owed, and hands them
 * one by one to a step that builds, saves and links a document inside its own transaction. Module,
 * currency and engine are shared by the whole run, while the lines and their ids belong to a
 * single employee. An exception ends the loop, is shown to the user, and the count reached so far
 * is still returned.
 */
#include "finance/PayEmployeeCommission.h"

#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "host/IdList.h"
#include "host/ToolRegistry.h"
#include "model/EngineAccess.h"
#include "model/RecordStore.h"
#include "model/clsDocument.h"
#include "model/clsDocumentItem.h"
#include "model/clsDocumentItems.h"
#include "platform/engine/CatalogueIds.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "platform/ui/MessageService.h"
#include "runtime/DateTime.h"
#include "runtime/Error.h"

namespace finance {

namespace {

using rt::Variant;

constexpr std::int32_t kCommissionPaymentType = engine::documentType::kCommissionPayment;
constexpr std::int32_t kEmployeeRecipient = 7;

// ModuleID stays 0 when no module was found, and the caller tests for that before it pays anyone.
struct CommissionPaymentModule {
    std::int32_t ModuleID = 0;
    std::int16_t DocumentTypeID = 0;
    std::int16_t DocRecipientID = 0;
};

// The first module of commission payments to employees, with its kind as its parameters give it.
CommissionPaymentModule commissionPaymentModule(engine::DataLayer& db) {
    // Several modules may match. Only the first row is read, so the ORDER BY makes the lowest
    // ModuleID win on each run.
    model::RecordsetGuard row{
        db, db.GetRecordset("SELECT ModuleID, DocumentTypeID, DocRecipient FROM vwQTVModuleDocumentTypeName WHERE "
                            "DocumentTypeID=? AND DocRecipient=? ORDER BY ModuleID",
                            {Variant(kCommissionPaymentType), Variant(kEmployeeRecipient)})};
    engine::requireOpen(db, row.rs);
    CommissionPaymentModule m;
    if (row->eof()) return m;
    m.ModuleID = engine::toId(engine::getValue(row->value(0)));
    m.DocumentTypeID = static_cast<std::int16_t>(engine::toId(engine::getValue(row->value(1))));
    m.DocRecipientID = static_cast<std::int16_t>(engine::toId(engine::getValue(row->value(2))));
    return m;
}

struct UnpaidEmployee {
    std::int32_t ContactID = 0;
    std::string EmployeeName;
};

// The list is copied out in full before the first payment, so the paying loop does not step
// through the view while its own updates change which rows count as unpaid.
std::vector<UnpaidEmployee> unpaidEmployees(engine::DataLayer& db) {
    model::RecordsetGuard rows{
        db, db.GetRecordset("SELECT DISTINCT ContactID,EmployeeName FROM vwQTVEmployeeCommission WHERE Paid =0")};
    engine::requireOpen(db, rows.rs);
    std::vector<UnpaidEmployee> out;
    for (; !rows->eof(); rows->MoveNext())
        out.push_back({engine::toId(engine::getValue(rows->value(0))), rows->value(1).toString()});
    return out;
}

// One employee's payment document with its lines, saved with the links in one transaction.
void payOneEmployee(engine::Engine& eng, const CommissionPaymentModule& module, std::int32_t currencyID,
                    const UnpaidEmployee& employee) {
    engine::DataLayer& db = eng.db();
    // Opened before the commissions are read, so the read, the save and the link update belong to
    // one unit. An exception on the way skips the commit at the end.
    engine::Transaction unit(db);
    // Taken once, so that DateDocument and CreatedOn hold the same moment.
    const Variant now(rt::isoDateTime(rt::Now()));
    model::clsDocument doc;
    doc.ModuleID = module.ModuleID;
    doc.DocumentTypeID = module.DocumentTypeID;
    doc.DocRecipientID = module.DocRecipientID;
    doc.ContactID = employee.ContactID;
    doc.Title = "Pago de comisiones (" + employee.EmployeeName + ")";
    doc.DateDocument = now;
    doc.CurrencyID = currencyID;
    doc.OwnedBusinessEntityID = eng.OwnedBusinessEntityID();
    doc.CreatedBy = eng.UserID();
    doc.CreatedOn = now;

    // Collects the ids of the rows that became lines. The update below names exactly these instead
    // of asking for Paid = 0 again, so a commission that turns up after the read is not linked to
    // a document that has no line for it.
    std::vector<std::int32_t> ids;
    {
        model::RecordsetGuard rows{db, db.GetRecordset("SELECT * FROM vwQTVEmployeeCommission WHERE Paid =0 AND "
                                                       "ContactID=?",
                                                       {Variant(employee.ContactID)})};
        engine::requireOpen(db, rows.rs);
        const auto lines = doc.DocumentItems();
        for (; !rows->eof(); rows->MoveNext()) {
            std::string key = "IDNew";
            const auto line = lines->Add(key);
            const double amount = engine::toNumber(engine::getValue(rows->value("Amount")));
            line->Description = rows->value("Description").toString();
            // With a quantity of 1 the unit price and the total are both the commission: 150.00
            // gives 1 x 150.00 = 150.00.
            line->Quantity = 1;
            line->UnitPrice = amount;
            line->Total = amount;
            ids.push_back(engine::toId(engine::getValue(rows->value("DocumentCommissionID"))));
        }
    }
    // The save has to come before the next steps, because both the paid-status update and the
    // links need the DocumentID.
    doc.Save();
    if (doc.DocumentID <= 0) rt::raise(rt::err::InvalidProcedureCall, "No se pudo guardar el pago de comisiones.");
    // Owed in full until paid: its balance and paid status as the paid-status rebuild gives them.
    eng.UpdateDocumentPaidInfo(doc.DocumentID);
    // Without ids the statement would end in an empty IN(), which is not valid SQL.
    if (!ids.empty())
        db.ExecuteNonQuery("UPDATE docDocumentCommission SET DestinationDocumentID=? WHERE DocumentCommissionID IN(" +
                               document::JoinIds(ids) + ")",
                           {Variant(doc.DocumentID)});
    unit.commit();
}

std::string paidCountMessage(std::int32_t made) {
    if (made == 0) return "No se generó ningún pago de comisíon porque no se encontraron comisiones pendientes de pago";
    if (made == 1) return "Se generó un documento";
    return "Se generaron " + std::to_string(made) + " documentos";
}

}  // namespace

std::int32_t PayEmployeeCommission() {
    if (!ui::askYesNo("¿Está seguro de generar el pagode comisiones?", kPayEmployeeCommissionTitle)) return 0;
    // Declared outside the try so the handler can return it: if the third employee fails, the
    // result is 2.
    std::int32_t made = 0;
    try {
        engine::Engine& eng = model::currentEngine();
        engine::DataLayer& db = eng.db();
        const CommissionPaymentModule module = commissionPaymentModule(db);
        if (module.ModuleID <= 0) {
            ui::showInfo(
                "No existe un módulo de pago de comisiones a empleados (tipo de documento 41 para "
                "empleados); no se generó ningún pago.",
                kPayEmployeeCommissionTitle);
            return 0;
        }
        const std::int32_t currencyID = engine::toId(engine::getValue(Variant(eng.GetDefaultValue("CurrencyID"))));
        for (const UnpaidEmployee& employee : unpaidEmployees(db)) {
            payOneEmployee(eng, module, currencyID, employee);
            // Counted only after payOneEmployee has returned, and so after its commit.
            ++made;
        }
    } catch (const std::exception& e) {
        model::showFailure(kPayEmployeeCommissionTitle, e);
        return made;
    }
    ui::showInfo(paidCountMessage(made), kPayEmployeeCommissionTitle);
    return made;
}

// The tool ignores its request and drops the count, since PayEmployeeCommission tells the user the
// outcome itself.
void installPayEmployeeCommission() {
    document::commands::registerTool("PayEmployeeCommission",
                                     [](const document::commands::ToolRequest&) { PayEmployeeCommission(); });
}

}  // namespace finance
