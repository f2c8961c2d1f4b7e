/*
 * Builds the payment calendar mail of a document and hands it to the compose callback. The term's
 * template goes through two merges, first with the payment data and then with the calendar rows,
 * and the document is marked as sent last. A false result means that nothing was composed.
 */
#include "editor/SendDocumentPaymentCalendar.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/engine/DataLayer.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "platform/report/HtmlTemplateFile.h"
#include "runtime/Convert.h"
#include "runtime/Error.h"
#include "runtime/Text.h"

namespace editor {

namespace {

std::string lowered(std::string_view s) { return rt::LCase(s); }

}  // namespace

std::string readPaymentTermTemplate(const std::string& path) { return report::readHtmlTemplate(path, ""); }

// Pads with zeros on the left: 123 gives "0000123". An eight-digit id raises, which also keeps the
// unsigned subtraction below from wrapping.
std::string paymentReference(std::int32_t documentID) {
    const std::string id = rt::Trim(std::to_string(documentID));
    if (id.size() > 7)
        rt::raise(rt::err::InvalidProcedureCall, "El documento " + id + " no cabe en una referencia de siete dígitos");
    return std::string(7 - id.size(), '0') + id;
}

bool SendDocumentPaymentCalendar(engine::DataLayer& db, const PaymentCalendarFacts& facts, const MergeHtml& merge,
                                 const ComposeMail& compose) {
    const rt::Variant id(facts.DocumentID);
    // ForceSendMain skips the lookup, so a calendar already sent can go out again.
    if (!facts.ForceSendMain &&
        rt::CBool(engine::getValue(db.DLookup("PaymentTermSent", "docDocument", "DocumentID=?", {id}))))
        return false;
    if (!facts.TermSelected) return false;
    const std::string path =
        engine::textOf(db.DLookup("HTMLFile", "engPaymentTerm", "PaymentTermID=?", {rt::Variant(facts.PaymentTermID)}));
    if (path.empty()) return false;

    // Stored instalments without a reference take the document's (deleted ones too).
    db.ExecuteNonQuery("UPDATE docDocumentPaymentAgenda SET Reference=? WHERE Reference Is Null AND DocumentID=?",
                       {rt::Variant(paymentReference(facts.DocumentID)), id});

    const std::string templ = readPaymentTermTemplate(path);
    const std::string key = std::to_string(facts.DocumentID);
    std::string html = merge("SELECT * FROM vwQTVDocPaymentInfo WHERE DocumentID=" + key, templ);
    // The calendar's marks were hidden from the first merge.
    html = rt::Replace(html, "detail0", "DETAIL");
    // Done between the merges, so that a mark written {X} passes the first one and reaches the
    // second as [X].
    html = rt::Replace(html, "{", "[");
    html = rt::Replace(html, "}", "]");
    html = merge("SELECT * FROM vwQTVDocPaymentCalendarInfo WHERE DocumentID=" + key, html);

    PaymentCalendarDraft draft;
    draft.Subject = facts.Subject;
    draft.Html = std::move(html);
    engine::RecordsetRef rs = db.GetRecordset("SELECT * FROM vwQTVDocEmailAddressList WHERE BusinessEntityID=?",
                                              {rt::Variant(facts.BusinessEntityID)});
    engine::requireOpen(db, rs);
    // Without an address row To and Cc stay empty, and the draft is still composed.
    if (!rs->eof()) {
        draft.To = engine::textOf(rs->value("RecipientList"));
        draft.Cc = engine::textOf(rs->value("CCList"));
    }
    db.Dispose(rs);

    compose(draft);
    // Runs after compose returns; if compose raises, the document stays unmarked and a later call
    // can try again.
    db.ExecuteNonQuery("UPDATE docDocument SET PaymentTermSent=-1 WHERE DocumentID=?", {id});
    return true;
}

// Ignores case: "[A]Hi[/A]" with "[a]" and "[/a]" gives "Hi", from position 3 up to 5. Both tags
// are searched from the beginning, so a stop tag found before the end of the start tag gives "".
std::string GetStringTag(std::string_view HTMLString, std::string_view TagStart, std::string_view TagStop) {
    const std::string text = lowered(HTMLString);
    const std::size_t start = text.find(lowered(TagStart));
    const std::size_t stop = text.find(lowered(TagStop));
    if (start == std::string::npos || stop == std::string::npos) return {};
    const std::size_t from = start + TagStart.size();
    if (stop < from) return {};
    // Cuts from the original text to keep its case, which requires that lowering leaves positions
    // unchanged.
    return std::string(HTMLString.substr(from, stop - from));
}

}  // namespace editor
