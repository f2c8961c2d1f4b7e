#include "editor/SendDocumentPaymentCalendar.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/engine/DataLayer.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "runtime/Convert.h"
#include "runtime/Error.h"
#include "runtime/Text.h"

namespace editor {

namespace {

constexpr std::int32_t kFileNotFound = 53;
constexpr std::uintmax_t kTemplateLimit = 4u * 1024u * 1024u;

bool validUtf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        std::size_t more = 0;
        if (c < 0x80)
            more = 0;
        else if ((c >> 5) == 0x6)
            more = 1;
        else if ((c >> 4) == 0xE)
            more = 2;
        else if ((c >> 3) == 0x1E)
            more = 3;
        else
            return false;
        if (i + more >= s.size() && more > 0) return false;
        for (std::size_t k = 1; k <= more; ++k)
            if ((static_cast<unsigned char>(s[i + k]) >> 6) != 0x2) return false;
        i += more + 1;
    }
    return true;
}

std::string fromWindows1252(std::string_view s) {
    std::string out;
    out.reserve(s.size() + s.size() / 8);
    for (char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x80)
            out += ch;
        else
            out += rt::Chr(c);
    }
    return out;
}

std::string lowered(std::string_view s) { return rt::LCase(s); }

}  // namespace

std::string readPaymentTermTemplate(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (path.empty() || !fs::is_regular_file(path, ec)) rt::raise(kFileNotFound, "No se encontró la plantilla " + path);
    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec) rt::raise(rt::err::PathFileAccess, "No se pudo leer la plantilla " + path);
    if (size > kTemplateLimit)
        rt::raise(rt::err::InvalidProcedureCall, "La plantilla " + path + " es demasiado grande para un correo");
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) rt::raise(rt::err::PathFileAccess, "No se pudo leer la plantilla " + path);
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
    // The lines joined as one text.
    std::string joined;
    joined.reserve(text.size());
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '\r' || c == '\n') continue;
        if ((u < 0x20 && c != '\t' && c != '\f') || u == 0x7F)
            rt::raise(rt::err::InvalidProcedureCall, "La plantilla " + path + " no es un archivo de texto");
        joined += c;
    }
    if (joined.find_first_not_of(" \t\f") == std::string::npos)
        rt::raise(rt::err::InvalidProcedureCall, "La plantilla " + path + " está vacía");
    return validUtf8(joined) ? joined : fromWindows1252(joined);
}

std::string paymentReference(std::int32_t documentID) {
    const std::string id = rt::Trim(std::to_string(documentID));
    if (id.size() > 7)
        rt::raise(rt::err::InvalidProcedureCall, "El documento " + id + " no cabe en una referencia de siete dígitos");
    return std::string(7 - id.size(), '0') + id;
}

bool SendDocumentPaymentCalendar(engine::DataLayer& db, const PaymentCalendarFacts& facts, const MergeHtml& merge,
                                 const ComposeMail& compose) {
    const rt::Variant id(facts.DocumentID);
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
    html = rt::Replace(html, "{", "[");
    html = rt::Replace(html, "}", "]");
    html = merge("SELECT * FROM vwQTVDocPaymentCalendarInfo WHERE DocumentID=" + key, html);

    PaymentCalendarDraft draft;
    draft.Subject = facts.Subject;
    draft.Html = std::move(html);
    engine::RecordsetRef rs = db.GetRecordset("SELECT * FROM vwQTVDocEmailAddressList WHERE BusinessEntityID=?",
                                              {rt::Variant(facts.BusinessEntityID)});
    engine::requireOpen(db, rs);
    if (!rs->eof()) {
        draft.To = engine::textOf(rs->value("RecipientList"));
        draft.Cc = engine::textOf(rs->value("CCList"));
    }
    db.Dispose(rs);

    compose(draft);
    db.ExecuteNonQuery("UPDATE docDocument SET PaymentTermSent=-1 WHERE DocumentID=?", {id});
    return true;
}

std::string GetStringTag(std::string_view HTMLString, std::string_view TagStart, std::string_view TagStop) {
    const std::string text = lowered(HTMLString);
    const std::size_t start = text.find(lowered(TagStart));
    const std::size_t stop = text.find(lowered(TagStop));
    if (start == std::string::npos || stop == std::string::npos) return {};
    const std::size_t from = start + TagStart.size();
    if (stop < from) return {};
    return std::string(HTMLString.substr(from, stop - from));
}

}  // namespace editor
