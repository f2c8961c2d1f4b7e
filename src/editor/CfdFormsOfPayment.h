// The forms of payment and bank accounts of a document outside CFDi 3.3 mode, as the editor's
// tab "CFDI" shows them: the check list of forms of payment (keyed by the catalogue's numeric
// code, key 0 exclusive), the party's accounts for the selected form of payment, the choice kept
// as codes plus the accounts chosen per code, and the two parallel texts that spell the choice
// out. The choice is stored in docDocumentCFD as one text, "2,3/1:&2:&3:15,16&": the ticked codes,
// "/", then one "ID:accounts&" segment per catalogue row in ascending ID.
//
// No Qt here: the panel copies the entries and the texts to its lists and labels and calls the
// handlers with what the user did.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class DataLayer;
}

namespace editor {

// One entry of a check list: the text shown, the key, whether it is ticked.
struct CheckEntry {
    std::string Text;
    std::int32_t Key = 0;
    bool Ticked = false;
};

// The stored text read back: the codes before the first "/", and each closed "n:ids&" segment's
// ids under n. Segments without ":" or without their closing "&", or whose n is no whole number,
// are skipped.
struct StoredFormsOfPayment {
    std::string Codes;
    std::map<std::int32_t, std::string> Accounts;
};
// Nothing for a text that changes nothing: empty, starting with "/", or without "/".
std::optional<StoredFormsOfPayment> readCFDFormOfPaymentIDs(std::string_view text);
// The stored text: codes, "/", then "id:accounts&" for each catalogue id in the order given.
std::string writeCFDFormOfPaymentIDs(const std::string& codes, const std::map<std::int32_t, std::string>& accounts,
                                     const std::vector<std::int32_t>& catalogueIDs);
// The pieces of a comma list that are whole numbers (blanks around them allowed), in order.
std::vector<std::int32_t> wholeNumbers(std::string_view list);
// Characters (not bytes) of a UTF-8 text.
std::size_t characterCount(std::string_view utf8);

// The save's inputs besides the choice.
struct CfdSaveContext {
    bool CFDIEnabled = false;
    std::int32_t DocRecipient = 0;
    std::int32_t DocumentTypeID = 0;
    bool CFDDocumentType = false;  // IsCFDDocumentType of the window's type
    std::int32_t DocumentID = 0;
    double Total = 0;
    double Paid = 0;
    // The payments panel writes its pending payments (nothing when the window has none).
    std::function<void()> savePayments;
};

class CfdFormsOfPayment {
public:
    // Texts of "nothing identified" (the load sets them from the engine defaults).
    std::string NoFormOfPaymentText = "No Identificado";
    std::string NoBankAccountText = "No Identificado";
    // The ticked codes joined by "," ("0" when the exclusive entry is ticked, "" when none).
    std::string FormOfPaymentCodes;
    // The account ids chosen per form-of-payment code, joined by ",".
    std::map<std::int32_t, std::string> BankAccountByFormOfPayment;
    // The two parallel texts: the n-th name goes with the n-th account number.
    std::string FormOfPaymentText;
    std::string BankAccountsText;

    std::vector<CheckEntry> FormsOfPayment;  // lstFormOfPayment
    std::vector<CheckEntry> BankAccounts;    // lstBankAccount
    int SelectedFormOfPayment = -1;          // the entry whose accounts are listed

    // A caption longer than this shows red.
    static constexpr std::size_t kCaptionLimit = 64;
    bool formOfPaymentTextTooLong() const { return characterCount(FormOfPaymentText) > kCaptionLimit; }
    bool bankAccountsTextTooLong() const { return characterCount(BankAccountsText) > kCaptionLimit; }

    // The catalogue's forms of payment (text Value, key Custom1, in cboOrder), then the stored
    // text of a saved document, then the texts.
    void SetDataCFDI(engine::DataLayer& db, std::int32_t documentID);
    // Reads a stored (or built) text into the choice and ticks its codes; selects the first entry.
    void ApplyCFDFormOfPaymentIDs(engine::DataLayer& db, std::string_view text);
    // The stored text of the choice, against the catalogue's ids.
    std::string BuildCFDFormOfPaymentIDs(engine::DataLayer& db) const;
    // Rebuilds the two texts code by code.
    void RefreshCFDFormOfPayment(engine::DataLayer& db);
    // The user selected entry i of the forms of payment: its accounts of the party are listed.
    void LoadBankAccounts(engine::DataLayer& db, std::int32_t party, int index);
    // The user ticked or unticked entry i of the forms of payment.
    void FormOfPaymentTicked(engine::DataLayer& db, int index, bool ticked);
    // The user ticked or unticked an account (the ticks are already in BankAccounts).
    void BankAccountTicked(engine::DataLayer& db);
    // The two-digit codes of the document: the ticked ones, or, for a document paid to the cent,
    // those of its live payments, largest first (the texts then follow the payments).
    std::string GetCFDMetodoDePago(engine::DataLayer& db, const CfdSaveContext& c);
    // Writes the choice into the document's docDocumentCFD row (a customer CFDi document of a
    // company with CFDi, not stamped). Failures go to the caller: it runs inside the save.
    // True when the row was written.
    bool SaveCFDData(engine::DataLayer& db, const CfdSaveContext& c);
    // Nothing chosen: no codes, no accounts, no ticks, the "not identified" texts.
    void ResetMetodoDePago();

    std::string GetFormOfPaymentName(std::int32_t code) const;
    std::string GetFormOfPaymentAccounts(engine::DataLayer& db, std::int32_t code, int& count) const;
    std::string GetBankAccountNumber(engine::DataLayer& db, std::string_view financialEntityID) const;

private:
    std::string tickedCodes() const;
};

}  // namespace editor
