#include "app/ModuleListQuery.h"

#include <algorithm>
#include <string>

#include "model/SatCancellationState.h"
#include "platform/engine/CatalogueIds.h"
#include "runtime/Text.h"

namespace suite {

namespace {

using K = ListColumnKind;

// The state of a record whose own CFDi row (docDocumentCFD AS s) matches `own`: "Cancelado", told
// apart when the record is cancelled only in the books and its CFDi is still valid at the SAT;
// else "Timbrado" once stamped; else `otherwise` (SQL text).
std::string stateColumn(const std::string& cancelledOn, const std::string& own, const std::string& otherwise = "''") {
    const std::string stamped = "(SELECT Count(*) FROM docDocumentCFD AS s WHERE " + own +
                                " AND s.CFDStatusID = " + engine::idText(engine::cfdStatus::kStamped) + ")";
    const std::string validAtSat = "(SELECT Count(*) FROM docDocumentCFD AS s WHERE " + own + " AND " +
                                   model::stampedValidAtSatCondition("s") + ")";
    return "IIf(" + cancelledOn + " Is Not Null, IIf(" + validAtSat + " > 0, '" + model::kCancelledValidAtSat + "', '" +
           model::kCancelledText + "'), IIf(" + stamped + " > 0, 'Timbrado', " + otherwise + ")) AS Estado";
}

// "Convertido a " and the first live document made from document d (its kind, series and folio,
// or its key without a folio), else the live document d was gathered into (a globalized sale
// names its invoice); Null when it became nothing live.
std::string conversionText() {
    const auto named = [](const std::string& where) {
        return "(SELECT TOP 1 'Convertido a ' & t.DocumentTypeName & ' ' & IIf(Trim(Nz(x.Folio, '')) = '', '(ID:' & "
               "x.DocumentID & ')', Trim(Nz(x.FolioPrefix, '') & Nz(x.Folio, ''))) FROM docDocument AS x INNER JOIN "
               "vwQTVModuleDocumentTypeName AS t ON t.ModuleID = x.ModuleID WHERE " +
               where +
               " AND x.DocumentID <> d.DocumentID AND x.DeletedOn Is Null AND x.CancelledOn Is Null ORDER BY "
               "x.DocumentID)";
    };
    return "Nz(" + named("x.SourceDocumentID = d.DocumentID") + ", " + named("x.DocumentID = d.DestinationDocumentID") +
           ")";
}

}  // namespace

constexpr const char* kRegisterTable = "docDocumentCFDiSAT";
constexpr const char* kAgendaTable = "docDocumentPaymentAgenda";

bool listsTheCompanyRows(const std::string& tableName) {
    return tableName == kRegisterTable || tableName == kAgendaTable;
}

bool listTakesCommand(const ModuleListQuery& list, const std::string& command) {
    const auto named = [&](const std::string& c) { return rt::iequals(c, command); };
    if (!list.onlyCommands.empty()) return std::any_of(list.onlyCommands.begin(), list.onlyCommands.end(), named);
    // The cash-flow split reads the selection as instalments: the ids of another list are not.
    return !named("UpdateCashFlow");
}

ModuleListQuery moduleListQuery(const std::string& tableName) {
    ModuleListQuery q;
    if (tableName == "docFinancialOperation") {
        // A collection shows its state as a document does, and its folio fiscal once stamped as a
        // payment CFDi.
        q.sql = "SELECT f.FinancialOperationID, f.DateOperation, f.Description, f.Amount, c.IntlSymbol, " +
                stateColumn("f.CancelledOn", "s.FinancialOperationID = f.FinancialOperationID") +
                ", (SELECT Max(s.CFDIFolioFiscal) FROM docDocumentCFD AS s WHERE s.FinancialOperationID = "
                "f.FinancialOperationID AND s.CFDStatusID = " +
                engine::idText(engine::cfdStatus::kStamped) +
                ") AS FolioFiscal "
                "FROM docFinancialOperation AS f LEFT JOIN engRefCurrency AS c ON c.CurrencyID = f.CurrencyID "
                "WHERE f.ModuleID=? AND f.DeletedOn Is Null ORDER BY f.DateOperation DESC, f.FinancialOperationID DESC";
        q.columns = {{"ID", K::Id},       {"Fecha", K::Date},  {"Descripción", K::Text}, {"Importe", K::Amount},
                     {"Moneda", K::Text}, {"Estado", K::Text}, {"Folio fiscal", K::Uuid}};
        q.statusColumn = 5;
    } else if (tableName == kAgendaTable) {
        // The instalments of the company's live documents, by due date: what each owes and what
        // was paid of it. The cash-flow split moves and divides them.
        q.sql =
            "SELECT a.DocumentPaymentAgendaID, a.DatePayment, d.FolioPrefix, d.Folio, m.ModuleName, b.OfficialName, "
            "d.Title, a.Amount, Nz(a.TotalPaid, 0) AS Pagado, a.Amount - Nz(a.TotalPaid, 0) AS Saldo, c.IntlSymbol "
            "FROM (((docDocumentPaymentAgenda AS a INNER JOIN docDocument AS d ON d.DocumentID = a.DocumentID) "
            "LEFT JOIN engModule AS m ON m.ModuleID = d.ModuleID) "
            "LEFT JOIN orgBusinessEntity AS b ON b.BusinessEntityID = d.BusinessEntityID) "
            "LEFT JOIN engRefCurrency AS c ON c.CurrencyID = d.CurrencyID "
            "WHERE d.OwnedBusinessEntityID=? AND a.DeletedOn Is Null AND d.DeletedOn Is Null AND d.CancelledOn Is Null "
            "ORDER BY a.DatePayment, a.DocumentPaymentAgendaID";
        q.columns = {{"ID", K::Id},         {"Fecha de pago", K::Date}, {"Serie", K::Text},  {"Folio", K::Text},
                     {"Módulo", K::Text},   {"Nombre", K::Text},        {"Título", K::Text}, {"Importe", K::Amount},
                     {"Pagado", K::Amount}, {"Saldo", K::Amount},       {"Moneda", K::Text}};
        q.liveKeys =
            "SELECT a.DocumentPaymentAgendaID FROM docDocumentPaymentAgenda AS a INNER JOIN docDocument AS d ON "
            "d.DocumentID = a.DocumentID WHERE d.OwnedBusinessEntityID=? AND a.DeletedOn Is Null AND d.DeletedOn Is "
            "Null AND d.CancelledOn Is Null";
        q.liveKey = "a.DocumentPaymentAgendaID";
        q.onlyCommands = {"UpdateCashFlow", "GenerateCashFlow"};
    } else if (listsTheCompanyRows(tableName)) {
        // The SAT register: what a CFDi is, whether the company issued or received it, the other
        // party (RazonSocial holds the customer of an issued CFDi and the supplier of a received
        // one) and what it became. The kind reads as the catalogue writes it whether the row kept
        // the SAT's letter or its text.
        q.sql = "SELECT r.DocSATID, r.UUID, IIf(r.TipoEmisionID = " + engine::idText(engine::cfdiEmission::kIssued) +
                ", 'Emitido', 'Recibido') AS Emision, r.RFCEmisor, "
                "r.RFCReceptor, r.RazonSocial, r.FechaEmision, r.Total, "
                "IIf(r.TipoComprobante = 'I', 'I - Ingreso', IIf(r.TipoComprobante = 'E', 'E - Egreso', "
                "IIf(r.TipoComprobante = 'P', 'P - Pago', IIf(r.TipoComprobante = 'N', 'N - Nómina', "
                "IIf(r.TipoComprobante = 'T', 'T - Traslado', r.TipoComprobante))))) AS Tipo, "
                "r.Status, IIf(Nz(r.DocumentID, 0) > 0, r.DocumentID, Null) AS Documento "
                "FROM docDocumentCFDiSAT AS r WHERE r.OwnedBusinessEntityID=? AND r.DeletedOn Is Null "
                "ORDER BY r.FechaEmision DESC, r.DocSATID DESC";
        q.columns = {{"ID", K::Id},           {"UUID", K::Uuid},         {"Emisión", K::Text},
                     {"RFC emisor", K::Text}, {"RFC receptor", K::Text}, {"Cliente o proveedor", K::Text},
                     {"Fecha", K::Date},      {"Total", K::Amount},      {"Tipo", K::Text},
                     {"Estado SAT", K::Text}, {"Documento", K::Text}};
        q.liveKeys =
            "SELECT r.DocSATID FROM docDocumentCFDiSAT AS r WHERE r.OwnedBusinessEntityID=? AND r.DeletedOn Is Null";
        q.liveKey = "r.DocSATID";
    } else {
        // Documents: a cancelled one is marked (apart when its CFDi is still valid at the SAT) and
        // owes nothing, a stamped one shows its folio fiscal, one converted names the document made
        // from it, and the balance tells what is still owed: only a document of a module that moves
        // money owes (a quote or an order does not).
        q.sql =
            "SELECT d.DocumentID, d.FolioPrefix, d.Folio, d.DateDocument, b.OfficialName, d.Title, d.Total, "
            "IIf(d.CancelledOn Is Null AND (SELECT Nz(Max(p.FinancialAffectation), 0) FROM "
            "vwQTVDocumentMainParameters AS p WHERE p.ModuleID = d.ModuleID) <> 0, d.Balance, Null) AS Saldo, "
            "c.IntlSymbol, " +
            stateColumn("d.CancelledOn", "s.DocumentID = d.DocumentID AND Nz(s.FinancialOperationID, 0) = 0",
                        "Nz(" + conversionText() + ", '')") +
            ", (SELECT Max(s.CFDIFolioFiscal) FROM docDocumentCFD AS s WHERE s.DocumentID = d.DocumentID AND "
            "s.CFDStatusID = " +
            engine::idText(engine::cfdStatus::kStamped) +
            ") AS FolioFiscal "
            "FROM (docDocument AS d LEFT JOIN orgBusinessEntity AS b ON b.BusinessEntityID = d.BusinessEntityID) "
            "LEFT JOIN engRefCurrency AS c ON c.CurrencyID = d.CurrencyID "
            "WHERE d.ModuleID=? AND d.DeletedOn Is Null ORDER BY d.DateDocument DESC, d.DocumentID DESC";
        q.columns = {{"ID", K::Id},       {"Serie", K::Text},  {"Folio", K::Text},       {"Fecha", K::Date},
                     {"Nombre", K::Text}, {"Título", K::Text}, {"Total", K::Amount},     {"Saldo", K::Amount},
                     {"Moneda", K::Text}, {"Estado", K::Text}, {"Folio fiscal", K::Uuid}};
        q.statusColumn = 9;
    }
    return q;
}

}  // namespace suite
