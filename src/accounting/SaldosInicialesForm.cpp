/*
 * Keeps two lists of tax documents, income and expense, and lets the user decide how much of each
 * row is still open. The kind chosen decides whether the company is issuer or receiver, and with
 * that which column holds the counterpart in the queries. Loading a recipient replaces both lists;
 * the later edits change only the rows in memory. Those edits work to keep Saldo equal to MontoMN
 * minus Pagado, and the two cell edits report how far the open amount fell so a caller can adjust
 * its own figure.
 */
#include "accounting/SaldosInicialesForm.h"

#include <cmath>
#include <filesystem>
#include <system_error>

#include "cfdi/CompanyFolders.h"
#include "model/EngineAccess.h"
#include "model/RecordStore.h"
#include "platform/engine/CatalogueIds.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Recordset.h"
#include "runtime/Convert.h"
#include "runtime/Format.h"

namespace accounting {

namespace {

// Null and Empty both read as empty text, so callers need only one test for a missing value.
std::string saldosText(const rt::Variant& v) { return v.isNull() || v.isEmpty() ? std::string() : rt::CStr(v); }

std::int32_t saldosCompany() { return model::currentEngine().OwnedBusinessEntityID(); }

// The first column of the first row, or Null when there is none.
rt::Variant saldosLookup(std::string_view sql, const engine::Params& params) {
    model::RecordsetGuard rs = model::openQuery(sql, params);
    // Tested before reading, because a query without rows has no current row to take a value from.
    if (rs->eof()) return rt::Variant::null();
    return rs->value(0);
}

// A missing id becomes 0, which the callers treat as "none".
std::int32_t saldosId(const rt::Variant& v) { return v.isNull() || v.isEmpty() ? 0 : rt::CLng(v); }

bool saldosRegularFile(const std::string& path) {
    // The overload with an error code does not throw on a file system error; an unreachable folder
    // simply counts as no file.
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

}  // namespace

// Both lists exist from the start, so a tab can be read before anything is loaded.
SaldosInicialesForm::SaldosInicialesForm() : tabs_{std::make_shared<clsXMLs>(), std::make_shared<clsXMLs>()} {}

// Tab 2 is the second list (expense) and any other index falls to the first (income), so an
// unexpected index does not throw.
clsXMLs& SaldosInicialesForm::tab(int index) { return *tabs_.at(index == 2 ? 1 : 0); }
const clsXMLs& SaldosInicialesForm::tab(int index) const { return *tabs_.at(index == 2 ? 1 : 0); }
// Shares ownership: a caller holding this pointer keeps the old list after a reload, because
// reloading puts new lists in place and does not empty the old ones.
std::shared_ptr<clsXMLs> SaldosInicialesForm::tabList(int index) const { return tabs_.at(index == 2 ? 1 : 0); }

void SaldosInicialesForm::clearTabs() { tabs_ = {std::make_shared<clsXMLs>(), std::make_shared<clsXMLs>()}; }

bool SaldosInicialesForm::chooseKind(std::int16_t kind) {
    // Choosing the current kind again keeps the loaded lists and the edits made in them; only a
    // real change discards them.
    if (kind == TipoXML) return false;
    TipoXML = kind;
    tabs_ = {std::make_shared<clsXMLs>(), std::make_shared<clsXMLs>()};
    return true;
}

std::vector<std::string> SaldosInicialesForm::LoadRecipients() const {
    // The company's own tax id is matched as well as its id, on the issuer or the receiver side
    // according to the kind.
    const std::string companyRFC =
        saldosText(saldosLookup("SELECT OfficialNumber FROM orgBusinessEntityMainInfo WHERE BusinessEntityID=?",
                                {rt::Variant(saldosCompany())}));
    const bool issued = TipoXML == 1;
    const std::string counterpart = issued ? "RFCReceptor" : "RFCEmisor";
    // Grouping is by tax id, so a counterpart registered under several spellings appears once,
    // with the greatest of its names. DocumentID=0 limits the list to register rows not yet tied
    // to a document.
    const std::string sql =
        "SELECT Max(docDocumentCFDiSAT.RazonSocial) AS RazonSocial, " + counterpart +
        " as RFCRazonSocial From docDocumentCFDiSAT WHERE OwnedBusinessEntityID = ? And DocumentID=0 AND "
        "TipoEmisionID = " +
        std::string(issued ? "1" : "0") + " And DeletedOn Is Null And Status= 'Vigente' AND " +
        (issued ? "RFCEmisor" : "RFCReceptor") + "=? GROUP BY " + counterpart +
        " ORDER BY Max(docDocumentCFDiSAT.RazonSocial)";
    std::vector<std::string> names;
    model::RecordsetGuard rs = model::openQuery(sql, {rt::Variant(saldosCompany()), rt::Variant(companyRFC)});
    while (!rs->eof()) {
        const std::string name = saldosText(rs->value("RazonSocial"));
        // The "RFC: " prefix is a contract with LoadXMLs, which recognises it and searches by tax
        // id. Changing it here alone would make such entries be searched as names.
        names.push_back(name.empty() ? "RFC: " + saldosText(rs->value("RFCRazonSocial")) : name);
        rs->MoveNext();
    }
    return names;
}

void SaldosInicialesForm::LoadXMLs(const std::string& recipient, const rt::Variant& cutOff) {
    // Cleared first, so a recipient without a match does not keep the ids of the previous one.
    BusinessEntityID = 0;
    RFC.clear();
    const bool issued = TipoXML == 1;
    const std::string column = issued ? "RFCReceptor" : "RFCEmisor";
    // The left join keeps counterparts that have no business entity: RFC is then filled while
    // BusinessEntityID stays 0.
    std::string sql = "SELECT vwQTVBusinessEntityList.BusinessEntityID, docDocumentCFDiSAT." + column +
                      " AS RFC FROM docDocumentCFDiSAT LEFT JOIN vwQTVBusinessEntityList ON docDocumentCFDiSAT." +
                      column +
                      " = vwQTVBusinessEntityList.OfficialNumber WHERE docDocumentCFDiSAT.OwnedBusinessEntityID=?";
    engine::Params params{rt::Variant(saldosCompany())};
    // True only when the text starts with the prefix. Its length is 5, so "RFC: ABC" is searched
    // as "ABC".
    if (recipient.rfind("RFC: ", 0) == 0) {
        sql += " AND docDocumentCFDiSAT." + column + "=?";
        params.emplace_back(recipient.substr(5));
    } else {
        sql += " AND docDocumentCFDiSAT.RazonSocial=?";
        params.emplace_back(recipient);
    }
    sql += std::string(" AND docDocumentCFDiSAT.TipoEmisionID=") + (issued ? "1" : "0") +
           " AND docDocumentCFDiSAT.DeletedOn Is Null GROUP BY vwQTVBusinessEntityList.BusinessEntityID, "
           "docDocumentCFDiSAT." +
           column;
    {
        // Only the first row is used if the name covers several tax ids. The inner block ends the
        // recordset's life before the two lists run their own queries.
        model::RecordsetGuard rs = model::openQuery(sql, params);
        if (!rs->eof()) {
            BusinessEntityID = saldosId(rs->value("BusinessEntityID"));
            RFC = saldosText(rs->value("RFC"));
        }
    }
    const auto kind = static_cast<std::int16_t>(TipoXML);
    // Both lists are filled before either replaces a tab, so a failed load leaves the previous
    // pair in place. BusinessEntityID and RFC have already changed by then.
    auto ingresos = std::make_shared<clsXMLs>();
    ingresos->Load(kind, "ingreso", RFC, cutOff, recipient);
    auto egresos = std::make_shared<clsXMLs>();
    egresos->Load(kind, "egreso", RFC, cutOff, recipient);
    tabs_ = {ingresos, egresos};
}

std::vector<SaldosModuleEntry> SaldosInicialesForm::LoadDocumentTypes() {
    std::vector<SaldosModuleEntry> modules;
    model::RecordsetGuard rs = model::openQuery(
        "SELECT engModule.ModuleID AS ID, engModule.ModuleName AS [Value]"
        " FROM (engModuleParameter INNER JOIN engModule ON engModuleParameter.ModuleID = engModule.ModuleID)"
        " INNER JOIN vwQTVDocumentMainParameters ON engModule.ModuleID = vwQTVDocumentMainParameters.ModuleID"
        " Where engModuleParameter.ParameterKey = 'XMLRecibido' And engModuleParameter.Value <> '0'"
        " ORDER BY engModuleParameter.Value, engModule.ModuleName");
    // An empty result is not an error: the caller gets an empty list.
    while (!rs->eof()) {
        modules.push_back({saldosText(rs->value("Value")), saldosId(rs->value("ID"))});
        rs->MoveNext();
    }
    return modules;
}

SaldosTypeDefaults SaldosInicialesForm::typeDefaults(const std::string& recipient) {
    SaldosTypeDefaults defaults;
    // The recipient is looked up by name only, and the issuer's tax id found here drives both
    // searches below. A name without a match gives an empty tax id.
    const std::string issuerRFC = saldosText(
        saldosLookup("SELECT RFCEmisor FROM docDocumentCFDiSAT WHERE RazonSocial=?", {rt::Variant(recipient)}));
    const std::int32_t bank = saldosId(saldosLookup(
        "SELECT FinancialEntityID FROM vwQTVFinanceBankAccountList WHERE RFC=?", {rt::Variant(issuerRFC)}));
    // A module of a document type: the types' own modules, as the document generation takes them.
    const auto moduleOfType = [](std::int32_t type, const std::string& recipientCriteria) {
        // The extra condition is placed between the WHERE and ORDER BY parts, so it must be empty
        // or begin with " AND ". The lowest ModuleID wins, and 0 means there is none.
        return saldosId(saldosLookup(std::string("SELECT ModuleID FROM vwQTVDocumentMainParameters WHERE "
                                                 "DocumentTypeID=?") +
                                         recipientCriteria + " ORDER BY ModuleID",
                                     {rt::Variant(type)}));
    };
    // A bank's documents are account movements, so both defaults come from the bank types and the
    // party search is skipped, leaving BusinessEntityID as it was.
    if (bank > 0) {
        defaults.ingreso = moduleOfType(engine::documentType::kBankDeposit, "");
        defaults.egreso = moduleOfType(engine::documentType::kBankWithdrawal, "");
        return defaults;
    }
    // This replaces the object's current party, also with 0 when no live one has the tax id; in
    // that case the income default is left unset.
    BusinessEntityID = saldosId(
        saldosLookup("SELECT BusinessEntityID FROM vwQTVBusinessEntityList WHERE Deleted=0 AND OfficialNumber=?",
                     {rt::Variant(issuerRFC)}));
    if (BusinessEntityID > 0)
        defaults.ingreso =
            saldosId(saldosLookup("SELECT XMLImportDocumentTypeID FROM orgBusinessEntity WHERE BusinessEntityID=?",
                                  {rt::Variant(BusinessEntityID)}));
    // Credit notes can exist for different recipients, so the type alone is not enough and the
    // supplier's module is asked for.
    defaults.egreso = moduleOfType(engine::documentType::kCreditNote,
                                   " AND DocRecipient=" + engine::idText(engine::docRecipient::kSupplier));
    return defaults;
}

double SaldosInicialesForm::tabTotal(int index) const {
    double total = 0;
    for (const auto& row : tab(index)) total += row->Saldo;
    return total;
}

void SaldosInicialesForm::applyToSelection(int index, const std::vector<std::int32_t>& ids) {
    for (const std::int32_t id : ids) {
        // An id that is not in this tab yields no row and is skipped.
        if (const auto row = tab(index).item(model::idKey(id))) {
            // Selecting a row leaves its full amount open, so nothing counts as paid.
            row->Pagado = 0;
            row->Saldo = row->MontoMN;
        }
    }
}

void SaldosInicialesForm::removeFromSelection(int index, const std::vector<std::int32_t>& ids) {
    for (const std::int32_t id : ids) {
        if (const auto row = tab(index).item(model::idKey(id))) {
            // The reverse of applyToSelection: the row counts as fully paid and nothing stays
            // open.
            row->Pagado = row->MontoMN;
            row->Saldo = 0;
        }
    }
}

void SaldosInicialesForm::applyAutomatic(int index, double amount) {
    // Spends the amount on the rows in list order. With 150 over rows of 100, 80 and 30, the first
    // is open in full, the second is open for 50 with 30 paid, and the third gets nothing and
    // counts as paid.
    double remaining = amount;
    for (const auto& row : tab(index)) {
        if (remaining >= row->MontoMN) {
            row->Pagado = 0;
            row->Saldo = row->MontoMN;
            remaining -= row->MontoMN;
        } else {
            // The row takes whatever is left. Once remaining is 0, later rows with a positive
            // amount also come here and end with Saldo 0.
            row->Pagado = row->MontoMN - remaining;
            row->Saldo = row->MontoMN - row->Pagado;
            remaining = 0;
        }
    }
}

bool SaldosInicialesForm::readAmount(const std::string& text, double& out) {
    // Commas and spaces are dropped wherever they stand, so "1,250.50" reads as 1250.5. The comma
    // is thus a thousands separator and not a decimal one.
    std::string digits;
    for (const char c : text)
        if (c != ',' && c != ' ') digits += c;
    // A blank cell means 0 and is accepted.
    if (digits.empty()) {
        out = 0;
        return true;
    }
    double value = 0;
    // Infinity and NaN are refused too, as they would spread into every total. On refusal out
    // keeps its earlier value.
    if (!rt::parseNumber(digits, value) || !std::isfinite(value)) return false;
    out = value;
    return true;
}

std::string SaldosInicialesForm::notANumber(const std::string& text) {
    return "El valor '" + text + "' no es un número válido.";
}

SaldosInicialesForm::CellResult SaldosInicialesForm::editPagado(int index, std::int32_t DocSATID,
                                                                const std::string& typed) {
    CellResult result;
    const auto row = tab(index).item(model::idKey(DocSATID));
    // A row not in the tab gives an unchanged result without a message.
    if (!row) return result;
    double value = 0;
    if (!readAmount(typed, value)) {
        result.refusal = notANumber(typed);
        return result;
    }
    // A paid part outside 0..MontoMN would leave an open part below 0 or above the amount.
    if (value < 0 || value - row->MontoMN >= 0.005) {
        // The upper limit allows for rounding below half a cent: against 100, a paid part of
        // 100.004 passes and 100.01 is refused.
        result.refusal =
            "El pagado debe estar entre 0 y el Monto M.N. (" + rt::Format(rt::Variant(row->MontoMN), "Standard") + ").";
        return result;
    }
    result.changed = true;
    // Must be computed before Pagado is overwritten. With MontoMN 100, raising Pagado from 20 to
    // 50 gives 30, the amount by which Saldo falls from 80 to 50.
    result.amountDelta = value - row->Pagado;
    row->Pagado = value;
    row->Saldo = row->MontoMN - row->Pagado;
    return result;
}

SaldosInicialesForm::CellResult SaldosInicialesForm::editTC(int index, std::int32_t DocSATID,
                                                            const std::string& typed) {
    CellResult result;
    const auto row = tab(index).item(model::idKey(DocSATID));
    if (!row) return result;
    double value = 0;
    if (!readAmount(typed, value)) {
        result.refusal = notANumber(typed);
        return result;
    }
    if (value < 0) {
        result.refusal = "El tipo de cambio no puede ser negativo.";
        return result;
    }
    result.changed = true;
    // Kept because the difference below needs the amount at the old rate.
    const double oldMontoMN = row->MontoMN;
    row->TC = value;
    row->MontoMN = row->TC * row->Monto;
    // A fully paid row stays fully paid at the new rate: with Monto 100 and the rate going from 20
    // to 21, Pagado becomes 2100 and no difference is reported.
    if (row->Saldo == 0) {
        row->Pagado = row->MontoMN;
    } else {
        // Same sign as in editPagado: positive when the open part shrinks. With Monto 100, Pagado
        // 500 and the rate going from 20 to 21, MontoMN rises from 2000 to 2100, the difference is
        // -100 and Saldo goes from 1500 to 1600.
        result.amountDelta = oldMontoMN - row->MontoMN;
        row->Saldo = row->MontoMN - row->Pagado;
    }
    return result;
}

SaldosInicialesForm::XMLFile SaldosInicialesForm::xmlFileOf(const std::string& UUID) const {
    std::string folder = cfdi::companyXMLFolder(TipoXML == 1 ? 1 : 0);
    const std::string file =
        saldosText(saldosLookup("SELECT XMLFileName FROM docDocumentCFDiSAT WHERE UUID=?", {rt::Variant(UUID)}));
    XMLFile result;
    // Plain concatenation, so the folder text must already end with its separator.
    result.path = folder + file;
    // The empty-name test matters because the path would then be the folder itself.
    if (!file.empty() && saldosRegularFile(result.path)) {
        result.found = true;
        return result;
    }
    // The second place to look is the "Procesado" subfolder. If the file is not there either, path
    // still names this location while found is false, so callers must test found before opening
    // it.
    result.path = folder + "Procesado/" + file;
    result.found = !file.empty() && saldosRegularFile(result.path);
    return result;
}

}  // namespace accounting
