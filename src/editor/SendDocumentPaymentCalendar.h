// The payment-calendar mail of a document: the payment term's HTML template merged twice by the
// report component (the document's data, then its instalments), handed to the mail-compose
// layer with the party's addresses, where the user reviews and sends it; the document is then
// marked as mailed (PaymentTermSent). GetStringTag is the editor's small HTML text helper.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace engine {
class DataLayer;
}

namespace editor {

struct PaymentCalendarFacts {
    std::int32_t DocumentID = 0;
    bool TermSelected = false;       // an entry of the payment-term list is selected
    std::int32_t PaymentTermID = 0;  // its item data
    std::int32_t BusinessEntityID = 0;
    std::string Subject;  // the module parameter PaymentTermContractTitle
    bool ForceSendMain = false;
};

// What the compose layer shows: editable recipients and subject over the merged HTML.
struct PaymentCalendarDraft {
    std::string To;
    std::string Cc;
    std::string Subject;
    std::string Html;
};

// The report component's GetHtml3(SQL, template) -> merged HTML.
using MergeHtml = std::function<std::string(const std::string& sql, const std::string& html)>;
// Shows the mail to the user (who sends it or not).
using ComposeMail = std::function<void(const PaymentCalendarDraft& draft)>;

// Builds and shows the mail. Nothing happens (false) when the document was mailed already and
// ForceSendMain is false, when no term is selected, or when the term has no template. Raises on
// every failure (template missing, empty, not a text file or too large; database; merge;
// compose); PaymentTermSent is then not set, while the references given to stored instalments
// without one stay given. True once the mail was shown and the document marked.
bool SendDocumentPaymentCalendar(engine::DataLayer& db, const PaymentCalendarFacts& facts, const MergeHtml& merge,
                                 const ComposeMail& compose);

// The template's text: the file's lines joined without line breaks (a UTF-8 mark dropped; text
// that is not UTF-8 read as Windows-1252). Raises 53 for a missing file, 5 for an empty one, a
// file with control bytes (not text) or one above 4 MB.
std::string readPaymentTermTemplate(const std::string& path);

// The reference of an instalment: the document id as text, zeros in front up to seven
// characters. An id of more than seven characters raises 5.
std::string paymentReference(std::int32_t documentID);

// The characters between the first TagStart and the first TagStop, both found without regard
// to case; "" when either is missing or the stop tag begins before the start tag ends.
std::string GetStringTag(std::string_view HTMLString, std::string_view TagStart, std::string_view TagStop);

}  // namespace editor
