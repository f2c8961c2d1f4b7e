/*
 * Keeps the choice of forms of payment as codes plus account ids per code, and derives from it the
 * ticks, the two display texts and the stored text. SetDataCFDI has to run first, because ticking
 * and naming look the codes up in the list it fills. The tick handlers change the choice and then
 * rebuild the texts through RefreshCFDFormOfPayment. On saving, the stored text comes from the
 * choice, but for a document paid in full the codes and display texts are taken from its payments
 * instead.
 */
#include "editor/CfdFormsOfPayment.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "model/DocumentKinds.h"
#include "model/RecordStore.h"
#include "platform/engine/CatalogueIds.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "runtime/Convert.h"
#include "runtime/SameAmount.h"

namespace editor {

namespace {

// The result is a view into the caller's text, so it must not outlive it.
std::string_view trimBlanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// A whole number written with digits only (an optional leading "-"), within 32 bits.
std::optional<std::int32_t> wholeNumber(std::string_view s) {
    s = trimBlanks(s);
    const bool negative = !s.empty() && s.front() == '-';
    if (negative) s.remove_prefix(1);
    // Nine digits always fit in 32 bits, so stoi cannot throw; longer numbers are refused even
    // where they would fit. "02" gives 2 and "-5" gives -5, while "", "+5" and "1.0" give nothing.
    if (s.empty() || s.size() > 9 || s.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
    const std::int32_t n = std::stoi(std::string(s));
    return negative ? -n : n;
}

// Pads but does not cut: 3 becomes "03" and 100 stays "100".
std::string twoDigits(std::int32_t code) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02d", static_cast<int>(code));
    return buffer;
}

void append(std::string& text, const std::string& piece, const char* separator) {
    if (!text.empty()) text += separator;
    text += piece;
}

}  // namespace

std::optional<StoredFormsOfPayment> readCFDFormOfPaymentIDs(std::string_view text) {
    const std::size_t slash = text.find('/');
    if (text.empty() || slash == 0 || slash == std::string_view::npos) return std::nullopt;
    StoredFormsOfPayment out;
    out.Codes = std::string(text.substr(0, slash));
    // From "2,3/1:&2:&3:15,16&" the codes are "2,3" and the accounts are 1 and 2 with an empty
    // text and 3 with "15,16".
    std::string_view rest = text.substr(slash + 1);
    while (!rest.empty()) {
        const std::size_t end = rest.find('&');
        if (end == std::string_view::npos) break;  // an unclosed last segment is left out
        const std::string_view segment = rest.substr(0, end);
        rest.remove_prefix(end + 1);
        const std::size_t colon = segment.find(':');
        if (colon == std::string_view::npos) continue;
        // When a number comes twice the later segment wins. The ids are kept as written and are
        // parsed only when they are used.
        if (const auto slot = wholeNumber(segment.substr(0, colon)))
            out.Accounts[*slot] = std::string(segment.substr(colon + 1));
    }
    return out;
}

std::string writeCFDFormOfPaymentIDs(const std::string& codes, const std::map<std::int32_t, std::string>& accounts,
                                     const std::vector<std::int32_t>& catalogueIDs) {
    std::string text = codes + "/";
    // Each catalogue id gets a segment even without accounts, and accounts under a key outside the
    // catalogue are not written. Codes "3" with account 15 under 3 and the ids 1 and 3 give
    // "3/1:&3:15&". With no codes the text starts with "/", which the reader takes as nothing
    // stored.
    for (const std::int32_t id : catalogueIDs) {
        const auto found = accounts.find(id);
        text += std::to_string(id) + ":" + (found == accounts.end() ? std::string() : found->second) + "&";
    }
    return text;
}

std::vector<std::int32_t> wholeNumbers(std::string_view list) {
    std::vector<std::int32_t> out;
    std::size_t start = 0;
    // The last piece sets start to size() + 1, which ends the loop. Empty pieces and words are
    // dropped: "2,,x,3" gives 2 and 3.
    while (start <= list.size()) {
        std::size_t end = list.find(',', start);
        if (end == std::string_view::npos) end = list.size();
        if (const auto n = wholeNumber(list.substr(start, end - start))) out.push_back(*n);
        start = end + 1;
    }
    return out;
}

std::size_t characterCount(std::string_view utf8) {
    std::size_t n = 0;
    // Bytes of the form 10xxxxxx continue a character in UTF-8, so they are not counted: "número"
    // has 7 bytes and counts 6.
    for (const char c : utf8)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n;
}

void CfdFormsOfPayment::SetDataCFDI(engine::DataLayer& db, std::int32_t documentID) {
    FormsOfPayment.clear();
    BankAccounts.clear();
    SelectedFormOfPayment = -1;
    {
        model::RecordsetGuard rs = model::openQuery(db, "SELECT * FROM vwcboCFDPaymentmethod ORDER BY cboOrder");
        for (; !rs->eof(); rs->MoveNext()) {
            // The list keys by the numeric code; a code that is not a number keys by 0.
            const auto code = wholeNumber(engine::textOf(rs->value("Custom1")));
            FormsOfPayment.push_back({engine::textOf(rs->value("Value")), code.value_or(0), false});
        }
    }
    if (documentID > 0) {
        // The text is copied out so that the recordset guard is gone before
        // ApplyCFDFormOfPaymentIDs runs queries of its own.
        std::optional<std::string> stored;
        {
            model::RecordsetGuard rs =
                model::openQuery(db, "SELECT * FROM docDocumentCFD WHERE DocumentID=?", {rt::Variant(documentID)});
            if (!rs->eof()) stored = engine::textOf(rs->value("CFDFormOfPaymentIDs"));
        }
        if (stored) ApplyCFDFormOfPaymentIDs(db, *stored);
    }
    // Needed for a new document, one without a row, or one whose stored text has no codes: in
    // those cases nothing has built the texts yet.
    RefreshCFDFormOfPayment(db);
}

void CfdFormsOfPayment::ApplyCFDFormOfPaymentIDs(engine::DataLayer& db, std::string_view text) {
    // A text without codes leaves the present choice, ticks and selection alone.
    if (text.empty() || text.front() == '/') return;
    if (auto stored = readCFDFormOfPaymentIDs(text)) {
        FormOfPaymentCodes = stored->Codes;
        // Accounts are merged by slot: those already held under a number absent from the text
        // stay.
        for (auto& [slot, ids] : stored->Accounts) BankAccountByFormOfPayment[slot] = ids;
    }
    // Ticks are only added here, not taken away. A code that the catalogue does not list stays in
    // FormOfPaymentCodes without a tick.
    for (const std::int32_t code : wholeNumbers(FormOfPaymentCodes))
        for (CheckEntry& e : FormsOfPayment)
            if (e.Key == code) e.Ticked = true;
    RefreshCFDFormOfPayment(db);
    // Only the index is set; the accounts of that entry are listed once LoadBankAccounts is
    // called.
    if (!FormsOfPayment.empty()) SelectedFormOfPayment = 0;
}

std::string CfdFormsOfPayment::BuildCFDFormOfPaymentIDs(engine::DataLayer& db) const {
    std::vector<std::int32_t> ids;
    {
        // The ascending ID order settles the order of the segments in the stored text.
        model::RecordsetGuard rs = model::openQuery(db, "SELECT ID FROM vwcboCFDPaymentmethod ORDER BY ID");
        for (; !rs->eof(); rs->MoveNext()) ids.push_back(engine::toId(rs->value(0)));
    }
    return writeCFDFormOfPaymentIDs(FormOfPaymentCodes, BankAccountByFormOfPayment, ids);
}

void CfdFormsOfPayment::RefreshCFDFormOfPayment(engine::DataLayer& db) {
    FormOfPaymentText.clear();
    BankAccountsText.clear();
    if (FormOfPaymentCodes.empty()) {
        FormOfPaymentText = NoFormOfPaymentText;
        BankAccountsText = NoBankAccountText;
        return;
    }
    // Code by code: the name once per account listed, so the two texts stay parallel.
    for (const std::int32_t code : wholeNumbers(FormOfPaymentCodes)) {
        int accounts = 0;
        const std::string numbers = GetFormOfPaymentAccounts(db, code, accounts);
        const std::string name = GetFormOfPaymentName(code);
        // If code 2 is named A and has no accounts, and code 3 is named B and has accounts ending
        // in 1234 and 5678, the names read "A, B, B" and the accounts "No Identificado, 1234,
        // 5678". The minimum of 1 keeps a code without accounts in both texts.
        for (int i = 0; i < std::max(accounts, 1); ++i) append(FormOfPaymentText, name, ", ");
        append(BankAccountsText, numbers, ", ");
    }
}

std::string CfdFormsOfPayment::GetFormOfPaymentName(std::int32_t code) const {
    for (const CheckEntry& e : FormsOfPayment)
        if (e.Key == code) return e.Text;
    return {};
}

std::string CfdFormsOfPayment::GetFormOfPaymentAccounts(engine::DataLayer& db, std::int32_t code, int& count) const {
    count = 0;
    const auto slot = BankAccountByFormOfPayment.find(code);
    // The count stays 0 although a text is returned; RefreshCFDFormOfPayment then writes the name
    // once to match it.
    if (slot == BankAccountByFormOfPayment.end() || slot->second.empty()) return NoBankAccountText;
    std::string text;
    std::size_t start = 0;
    const std::string& ids = slot->second;
    while (start <= ids.size()) {
        std::size_t end = ids.find(',', start);
        if (end == std::string::npos) end = ids.size();
        // An id that cannot be resolved still adds the "not identified" text and counts, so one
        // name is written for each id.
        append(text, GetBankAccountNumber(db, std::string_view(ids).substr(start, end - start)), ", ");
        ++count;
        start = end + 1;
    }
    return text;
}

std::string CfdFormsOfPayment::GetBankAccountNumber(engine::DataLayer& db, std::string_view financialEntityID) const {
    const auto id = wholeNumber(financialEntityID);
    if (!id) return NoBankAccountText;
    model::RecordsetGuard rs = model::openQuery(
        db, "SELECT * FROM orgFinancialEntity WHERE DeletedOn is Null AND FinancialEntityID=?", {rt::Variant(*id)});
    if (rs->eof()) return NoBankAccountText;
    const std::string number = engine::textOf(rs->value("FinancialEntityNumber"));
    // Only the last four characters are shown, and a number shorter than that is treated as not
    // identified.
    return number.size() >= 4 ? number.substr(number.size() - 4) : NoBankAccountText;
}

void CfdFormsOfPayment::LoadBankAccounts(engine::DataLayer& db, std::int32_t party, int index) {
    BankAccounts.clear();
    // An index outside the list becomes -1, which also stops BankAccountTicked from storing
    // accounts under a wrong code.
    SelectedFormOfPayment = index >= 0 && index < static_cast<int>(FormsOfPayment.size()) ? index : -1;
    if (party <= 0 || SelectedFormOfPayment < 0) return;
    const CheckEntry& form = FormsOfPayment[static_cast<std::size_t>(SelectedFormOfPayment)];
    const auto slot = BankAccountByFormOfPayment.find(form.Key);
    const std::vector<std::int32_t> chosen =
        slot == BankAccountByFormOfPayment.end() ? std::vector<std::int32_t>{} : wholeNumbers(slot->second);
    model::RecordsetGuard rs = model::openQuery(
        db,
        "SELECT * FROM orgFinancialEntity WHERE DeletedOn is Null AND BusinessEntityID=? ORDER BY FinancialEntityID",
        {rt::Variant(party)});
    for (; !rs->eof(); rs->MoveNext()) {
        // The account serves the code when the code is one whole element of its list.
        if (form.Key != 0) {
            const std::vector<std::int32_t> serves = wholeNumbers(engine::textOf(rs->value("PaymentMethod")));
            if (std::find(serves.begin(), serves.end(), form.Key) == serves.end()) continue;
        }
        const std::string number = engine::textOf(rs->value("FinancialEntityNumber"));
        const std::int32_t id = engine::toId(rs->value("FinancialEntityID"));
        CheckEntry e{engine::textOf(rs->value("FinancialEntityName")) + " (" +
                         (number.size() >= 4 ? number.substr(number.size() - 4) : std::string("Sin número")) + ")",
                     id, false};
        // Unticking a form leaves its account ids in the map, so the form's own tick is tested as
        // well: its accounts show unticked until the form is ticked again.
        e.Ticked = form.Ticked && std::find(chosen.begin(), chosen.end(), id) != chosen.end();
        BankAccounts.push_back(std::move(e));
    }
    // A party without a fitting account gets one ticked placeholder with key 0, so the list is not
    // blank.
    if (BankAccounts.empty()) BankAccounts.push_back({NoBankAccountText, 0, true});
}

void CfdFormsOfPayment::FormOfPaymentTicked(engine::DataLayer& db, int index, bool ticked) {
    if (index < 0 || index >= static_cast<int>(FormsOfPayment.size())) return;
    CheckEntry& entry = FormsOfPayment[static_cast<std::size_t>(index)];
    entry.Ticked = ticked;
    if (ticked && entry.Key == 0) {
        // The exclusive entry replaces the whole choice: the other ticks go, and with them the
        // accounts chosen for those codes.
        FormOfPaymentCodes = "0";
        for (CheckEntry& e : FormsOfPayment)
            if (e.Key != 0) {
                e.Ticked = false;
                BankAccountByFormOfPayment.erase(e.Key);
            }
    } else {
        // Any other change, including unticking the exclusive entry itself, drops key 0 and its
        // accounts. This has to come before tickedCodes, or "0" would be joined with the others:
        // with 0 ticked, ticking 3 must leave "3", not "0,3".
        for (CheckEntry& e : FormsOfPayment)
            if (e.Key == 0) e.Ticked = false;
        BankAccountByFormOfPayment.erase(0);
        FormOfPaymentCodes = tickedCodes();
    }
    RefreshCFDFormOfPayment(db);
}

void CfdFormsOfPayment::BankAccountTicked(engine::DataLayer& db) {
    if (SelectedFormOfPayment >= 0 && SelectedFormOfPayment < static_cast<int>(FormsOfPayment.size())) {
        std::string ids;
        for (const CheckEntry& e : BankAccounts)
            if (e.Ticked) append(ids, std::to_string(e.Key), ",");
        // The ids are rebuilt from all the ticks at each change. With none ticked an empty text is
        // stored, which GetFormOfPaymentAccounts reads as no accounts.
        BankAccountByFormOfPayment[FormsOfPayment[static_cast<std::size_t>(SelectedFormOfPayment)].Key] = ids;
    }
    RefreshCFDFormOfPayment(db);
}

std::string CfdFormsOfPayment::tickedCodes() const {
    std::string codes;
    // The codes follow the order of the list, not the order in which the user ticked them.
    for (const CheckEntry& e : FormsOfPayment)
        if (e.Ticked) append(codes, std::to_string(e.Key), ",");
    return codes;
}

std::string CfdFormsOfPayment::GetCFDMetodoDePago(engine::DataLayer& db, const CfdSaveContext& c) {
    std::string codes;
    // Until the document is paid to the cent the ticks decide and the display texts stay as they
    // are. A total of 0 with nothing paid counts as paid and goes on to the payments.
    if (!rt::sameCents(c.Paid, c.Total)) {
        for (const CheckEntry& e : FormsOfPayment)
            if (e.Ticked) append(codes, twoDigits(e.Key), ",");
        return codes;
    }
    FormOfPaymentText.clear();
    BankAccountsText.clear();
    // The pending payments must be written before the query below, or their codes and accounts
    // would be missing from the result.
    if (c.savePayments) c.savePayments();
    // The bank transfer and the account are LEFT JOINed so that a payment without a transfer still
    // gives its code; its account then reads as not identified.
    model::RecordsetGuard rs = model::openQuery(
        db,
        "SELECT vwcboCFDPaymentmethod.Custom1 AS Codigo, orgFinancialEntity.FinancialEntityNumber, "
        "vwcboCFDPaymentmethod.Value AS FormOfPayment"
        " FROM (((docDocumentPayment INNER JOIN docFinancialOperation ON docDocumentPayment.FinancialOperationID = "
        "docFinancialOperation.FinancialOperationID) INNER JOIN vwcboCFDPaymentmethod ON "
        "docFinancialOperation.PaymentMethodID = vwcboCFDPaymentmethod.ID) LEFT JOIN docBankTransfer ON "
        "docFinancialOperation.FinancialOperationID = docBankTransfer.FinancialOperationID) LEFT JOIN "
        "orgFinancialEntity ON docBankTransfer.FinancialEntityID = orgFinancialEntity.FinancialEntityID"
        " Where (((docDocumentPayment.DocumentID) = ?) And ((docFinancialOperation.DeletedOn) Is Null))"
        " ORDER BY docFinancialOperation.Amount DESC;",
        {rt::Variant(c.DocumentID)});
    for (; !rs->eof(); rs->MoveNext()) {
        const auto code = wholeNumber(engine::textOf(rs->value("Codigo")));
        // Each payment adds one piece to the codes, the accounts and the names. A code that is not
        // a number is written as "00", and the account number goes in whole, not cut to four
        // characters.
        append(codes, twoDigits(code.value_or(0)), ",");
        const std::string number = engine::textOf(rs->value("FinancialEntityNumber"));
        append(BankAccountsText, number.empty() ? NoBankAccountText : number, ", ");
        append(FormOfPaymentText, engine::textOf(rs->value("FormOfPayment")), ", ");
    }
    return codes;
}

bool CfdFormsOfPayment::SaveCFDData(engine::DataLayer& db, const CfdSaveContext& c) {
    if (!c.CFDIEnabled || c.DocRecipient != model::Recipient::Customer) return false;
    // Purchase orders and orders pass whatever CFDDocumentType says; other types need it set.
    if (c.DocumentTypeID != model::DocKind::PurchaseOrder && c.DocumentTypeID != model::DocKind::Order &&
        !c.CFDDocumentType)
        return false;
    // The rows of payment operations carry DocumentID 0: a document without its id writes none.
    if (c.DocumentID <= 0) return false;
    const rt::Variant id(c.DocumentID);
    if (engine::toNumber(db.DLookup("CFDStatusID", "docDocumentCFD", "DocumentID=?", {id})) ==
        engine::cfdStatus::kStamped)
        return false;
    const std::string formOfPaymentIDs = BuildCFDFormOfPaymentIDs(db);
    // Must run before the two display texts are read below, because for a fully paid document it
    // replaces them with those of the payments.
    std::string metodo = GetCFDMetodoDePago(db, c);
    if (metodo.empty()) metodo = NoFormOfPaymentText;
    const std::string forms = FormOfPaymentText.empty() ? NoFormOfPaymentText : FormOfPaymentText;
    const std::string accounts = BankAccountsText.empty() ? NoBankAccountText : BankAccountsText;
    // A bare row is inserted first when there is none, so the same UPDATE serves new and existing
    // rows.
    if (rt::CLng(db.ExecuteScalar("SELECT COUNT(*) FROM docDocumentCFD WHERE DocumentID=?", {id})) == 0)
        db.ExecuteNonQuery("INSERT INTO docDocumentCFD (DocumentID) VALUES (?)", {id});
    db.ExecuteNonQuery(
        "UPDATE docDocumentCFD SET CFDFormOfPaymentIDs=?, CFDMetodoDePago=?, CFDFormOfPayment=?, CFDBankAccounts=?, "
        "FinancialOperationID=0 WHERE DocumentID=?",
        {rt::Variant(formOfPaymentIDs), rt::Variant(metodo), rt::Variant(forms), rt::Variant(accounts), id});
    return true;
}

void CfdFormsOfPayment::ResetMetodoDePago() {
    BankAccountByFormOfPayment.clear();
    BankAccounts.clear();
    // The catalogue entries stay in the list and only lose their ticks, so it need not be loaded
    // again.
    for (CheckEntry& e : FormsOfPayment) e.Ticked = false;
    // The codes go too, so that nothing unseen is stored with the next document.
    FormOfPaymentCodes.clear();
    FormOfPaymentText = NoFormOfPaymentText;
    BankAccountsText = NoBankAccountText;
}

}  // namespace editor
