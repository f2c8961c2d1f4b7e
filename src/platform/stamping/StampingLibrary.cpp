#include "platform/stamping/StampingLibrary.h"

#include <cstdlib>
#include <ctime>
#include <memory>
#include <vector>

#include "platform/engine/CatalogueIds.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/PgConnection.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "platform/report/AppFolders.h"
#include "platform/stamping/AddendaLibrary.h"
#include "platform/stamping/CsdSigner.h"
#include "platform/stamping/IssuedCfdiStore.h"
#include "platform/stamping/SatStatusClient.h"
#include "platform/stamping/StampedCfdi.h"
#include "platform/stamping/StampingClient.h"
#include "platform/stamping/VoucherCheck.h"
#include "platform/stamping/VoucherFromDocument.h"
#include "platform/stamping/VoucherSeal.h"
#include "platform/xml/XmlDocument.h"
#include "runtime/Convert.h"
#include "runtime/DateTime.h"
#include "runtime/Error.h"
#include "runtime/Registry.h"

namespace fiscora {

namespace {

std::vector<std::int32_t> idsOf(const std::string& text) {
    std::vector<std::int32_t> ids;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t comma = text.find(',', start);
        if (comma == std::string::npos) comma = text.size();
        std::string entry = text.substr(start, comma - start);
        const auto first = entry.find_first_not_of(" \t");
        const auto last = entry.find_last_not_of(" \t");
        entry = first == std::string::npos ? std::string() : entry.substr(first, last - first + 1);
        if (!entry.empty()) {
            char* end = nullptr;
            const long long v = std::strtoll(entry.c_str(), &end, 10);
            if (*end != '\0' || v < 1 || v > 2147483647LL) rt::raise(rt::err::TypeMismatch, "Id no válido: " + entry);
            ids.push_back(static_cast<std::int32_t>(v));
        }
        start = comma + 1;
    }
    return ids;
}

// The setting as text, "0" read as missing.
std::string setting(engine::Engine& eng, const char* key) {
    std::string v = eng.GetDefaultValue(key);
    return v == "0" ? std::string() : v;
}

std::shared_ptr<engine::Engine> engineOf(const rt::Variant& handed) {
    auto eng = std::dynamic_pointer_cast<engine::Engine>(handed.isObject() ? handed.obj() : rt::ObjectRef{});
    if (!eng) rt::raise(rt::err::ObjectVariableNotSet);
    return eng;
}

// The limits of a request to the provider: its time limit in seconds from "CFDI_PAC_TIMEOUT"
// (30 when missing); answers up to `maxBytes`.
engine::WebLimits providerLimits(engine::Engine& eng, std::size_t maxBytes) {
    engine::WebLimits limits;
    const double seconds = engine::toNumber(engine::getValue(rt::Variant(setting(eng, "CFDI_PAC_TIMEOUT"))));
    limits.timeoutMs = static_cast<long>((seconds > 0 ? seconds : 30) * 1000);
    limits.maxBytes = maxBytes;
    return limits;
}

// Where a target's docDocumentCFD row is found: a payment operation's by FinancialOperationID.
struct Target {
    const char* key = "DocumentID";
    std::int32_t id = 0;
};

void setCFD(engine::DataLayer& db, const Target& t, const std::string& assignments, engine::Params values) {
    values.push_back(rt::Variant(t.id));
    db.ExecuteNonQuery("UPDATE docDocumentCFD SET " + assignments + " WHERE " + std::string(t.key) + "=?", values);
}

std::string companySetting(engine::DataLayer& db, std::int32_t company, const char* column) {
    return engine::textOf(db.DLookup(column, "orgBusinessEntityCFD", "BusinessEntityID=?", {rt::Variant(company)}));
}

// The company's CSD for one run of Timbrar: loaded (its key decrypted) at the first voucher that
// needs it and kept, in memory only, for the run's other vouchers of the same files and RFC; it
// goes with the run.
struct RunSigner {
    std::string loadedFor;  // the files and RFC of the last load
    std::string problem;    // the last load's reason, "" when it loaded
    CsdSigner csd;

    // The reason the CSD cannot seal for `rfc`, "" when `csd` is ready.
    const std::string& load(engine::DataLayer& db, std::int32_t company, const std::string& rfc) {
        const std::string cer = companySetting(db, company, "CSDCerFile");
        const std::string key = companySetting(db, company, "CSDKeyFile");
        const std::string password = companySetting(db, company, "CSDPasswordFile");
        std::string files = cer + '\n' + key + '\n' + password + '\n' + rfc;
        if (files != loadedFor) {
            problem = csd.load(cer, key, password, rfc);
            loadedFor = std::move(files);
        }
        return problem;
    }
};

// The SAT's reason for cancelling a document, by the reason it was cancelled with ("02" when the
// reason has none), and for reason 01 the UUID of the stamped CFDi that replaces it (the one chosen
// at the cancellation, else one related to it by substitution, 04).
void cancellationReason(engine::DataLayer& db, std::int32_t id, const std::string& uuid, StampRequest& r) {
    const rt::Variant reason =
        db.ExecuteScalar("SELECT CancellationReasonID FROM docDocument WHERE DocumentID=?", {rt::Variant(id)});
    std::string motivo = engine::textOf(
        db.DLookup("SatMotivo", "vwcboDocumentCancellationReason", "ID=?", {rt::Variant(engine::toId(reason))}));
    if (motivo != "01" && motivo != "02" && motivo != "03" && motivo != "04") motivo = "02";
    r.Motivo = motivo;
    if (motivo != "01" || !StampingClient::isFolioFiscal(uuid)) return;
    // A substitute is a stamped, live CFDi of the same company, not the document itself.
    const std::string live =
        "SELECT c.CFDIFolioFiscal FROM docDocumentCFD AS c INNER JOIN docDocument AS d ON d.DocumentID = "
        "c.DocumentID WHERE c.CFDStatusID=" +
        engine::idText(engine::cfdStatus::kStamped) +
        " AND d.CancelledOn Is Null AND d.DeletedOn Is Null AND d.DocumentID<>? "
        "AND d.OwnedBusinessEntityID=(SELECT OwnedBusinessEntityID FROM docDocument WHERE DocumentID=?)";
    const rt::Variant key(id);
    // The substitute the clerk chose when cancelling, when there is one.
    const std::string chosen =
        engine::textOf(db.DLookup("CFDUUIDSustitucion", "docDocumentCFD", "DocumentID=?", {key}));
    if (StampingClient::isFolioFiscal(chosen) && chosen != uuid &&
        !engine::textOf(db.ExecuteScalar(live + " AND c.CFDIFolioFiscal=?", {key, key, rt::Variant(chosen)})).empty()) {
        r.FolioSustitucion = chosen;
        return;
    }
    auto rs = db.GetRecordset(live +
                                  " AND c.CFDTipoRelacion='04' AND c.CFDUUIDRelacionados LIKE ? ORDER BY "
                                  "c.DocumentCFDID",
                              {key, key, rt::Variant("%" + uuid + "%")});
    engine::requireOpen(db, rs);
    for (; !rs->eof() && r.FolioSustitucion.empty(); rs->MoveNext()) {
        const std::string candidate = engine::textOf(rs->value("CFDIFolioFiscal"));
        if (StampingClient::isFolioFiscal(candidate) && candidate != uuid) r.FolioSustitucion = candidate;
    }
    db.Dispose(rs);
}

bool cancelOne(engine::DataLayer& db, const StampingClient& client, const Target& t, StampRequest& r) {
    r.action = "cancel";
    if (std::string(t.key) == "DocumentID")
        cancellationReason(db, t.id, r.UUID, r);
    else
        r.Motivo = "02";
    if (r.Motivo == "01" && r.FolioSustitucion.empty()) {
        setCFD(db, t, "CFDCancelStatusError=?",
               {rt::Variant("Para cancelar con el motivo 01 (comprobante emitido con errores con relación) se "
                            "necesita el CFDi que lo sustituye, timbrado y relacionado con él por sustitución (04).")});
        return false;
    }
    const StampAnswer a = client.send(r);
    if (a.kind == StampAnswer::Kind::Cancelled) {
        setCFD(db, t,
               "CFDCancelledStatusID=" + engine::idText(engine::cfdCancelStatus::kCancelled) +
                   ", CFDCancelStatusError=Null",
               {});
        return true;
    }
    setCFD(db, t, "CFDCancelStatusError=?",
           {rt::Variant(a.message.empty() ? std::string("Cancelación rechazada.") : a.message)});
    return false;
}

// How long a stamp under way keeps others from sending the document again: the time limits of its
// two requests to the provider (the stamp asked for, then the stamp sent) and room to store it.
double leaseSeconds(const engine::WebLimits& limits) { return 2.0 * static_cast<double>(limits.timeoutMs) / 1000 + 30; }

ProcessClock& processClock() {
    static ProcessClock clock = nullptr;
    return clock;
}

// The under-way mark is read and written by processes in any time zone, so it is kept in UTC: a
// date whose fields are the UTC time, from this moment's seconds since the epoch. On a server the
// seconds are the server's, so that a user whose own clock runs ahead or behind neither locks a
// stamp out for others nor takes over one under way; the processes of a file share a clock.
double utcNow(engine::DataLayer& db) {
    constexpr double kEpochSerial = 25569;  // 1970-01-01 00:00:00 as a date serial
    if (engine::PgConnection* server = db.server()) {
        const engine::PgRows now = server->queryNative("SELECT extract(epoch FROM now())::float8");
        if (!now.rows.empty() && !now.rows.front().empty())
            return kEpochSerial + engine::toNumber(now.rows.front().front()) / 86400;
    }
    const std::time_t seconds = processClock() ? processClock()() : std::time(nullptr);
    return kEpochSerial + static_cast<double>(seconds) / 86400;
}

constexpr const char* kUnderWay =
    "El documento se está timbrando en este momento: otro usuario u otro proceso lo envió al proveedor de "
    "timbrado y espera su respuesta. No se envió de nuevo; consulte el documento cuando termine.";
constexpr const char* kAskedAgain =
    " Al timbrarlo de nuevo se pedirá al proveedor el timbre de este mismo comprobante, sin timbrar otro.";

// The document's stamp under way, as the docDocumentCFD row holds it. The mark is CFDStatusID 2
// with the sealed voucher sent (CFDSentXML); while CFDSentUntil is ahead, the process that sent it
// may still be waiting for the answer.
struct Mark {
    enum class State {
        Stamped,   // status 3: nothing to do
        UnderWay,  // another process is sending it
        Unknown,   // sent before, the outcome not known: its voucher is asked for and sent again
        Free,      // nothing sent: a voucher may be sealed and the mark taken
        Taken,     // the mark taken for the voucher sealed here
    } state = State::Free;
    std::string xml;      // Unknown, Taken: the voucher to send
    double previous = 0;  // Free, Taken: the status before the mark
};

// Reads the mark and, with `sealed` given or a voucher of unknown outcome, takes it, in one write
// transaction: two processes never both take it.
Mark takeMark(engine::DataLayer& db, const Target& t, double lease, const std::string& sealed) {
    Mark m;
    db.userAction([&] {
        m = Mark{};
        const rt::Variant key(t.id);
        const std::string where = " FROM docDocumentCFD WHERE " + std::string(t.key) + "=?";
        if (engine::toNumber(db.ExecuteScalar("SELECT Count(*)" + where, {key})) == 0)
            db.ExecuteNonQuery("INSERT INTO docDocumentCFD (" + std::string(t.key) + ", CFDStatusID) VALUES (?, " +
                                   engine::idText(engine::cfdStatus::kNotStamped) + ")",
                               {key});
        auto rs = db.GetRecordset("SELECT CFDStatusID, CFDSentXML, CFDSentUntil" + where, {key});
        engine::requireOpen(db, rs);
        const double status = engine::toNumber(rs->value("CFDStatusID"));
        const std::string sent = engine::textOf(rs->value("CFDSentXML"));
        const rt::Variant until = rs->value("CFDSentUntil");
        db.Dispose(rs);
        const double now = utcNow(db);
        const rt::Variant newLease = rt::Variant::date(now + lease / 86400);
        if (status == engine::cfdStatus::kStamped) {
            m.state = Mark::State::Stamped;
        } else if (status == engine::cfdStatus::kUnderWay && !sent.empty()) {
            if (!until.isNull() && !until.isEmpty() && rt::CDate(until) > now) {
                m.state = Mark::State::UnderWay;
                setCFD(db, t, "CFDStatusError=?", {rt::Variant(kUnderWay)});
            } else {
                m.state = Mark::State::Unknown;
                m.xml = sent;
                setCFD(db, t, "CFDSentUntil=?", {newLease});
            }
        } else if (sealed.empty()) {
            m.state = Mark::State::Free;
            m.previous = status;
        } else {
            m.state = Mark::State::Taken;
            m.xml = sealed;
            m.previous = status;
            setCFD(db, t,
                   "CFDStatusID=" + engine::idText(engine::cfdStatus::kUnderWay) +
                       ", CFDSentXML=?, CFDSentUntil=?, CFDStatusError=Null",
                   {rt::Variant(sealed), newLease});
        }
    });
    return m;
}

// Writes into the row unless it is stamped (a store of this stamp elsewhere may have finished).
void setUnstamped(engine::DataLayer& db, const Target& t, const std::string& assignments, engine::Params values) {
    values.push_back(rt::Variant(t.id));
    db.ExecuteNonQuery("UPDATE docDocumentCFD SET " + assignments + " WHERE " + std::string(t.key) +
                           "=? AND CFDStatusID<>" + engine::idText(engine::cfdStatus::kStamped),
                       values);
}

bool isStamp(const StampAnswer& a) {
    return (a.kind == StampAnswer::Kind::Stamped || a.kind == StampAnswer::Kind::Previous) && !a.xml.empty();
}

// Sends the marked voucher and records the outcome; true when its stamp was stored. A voucher of
// unknown outcome is first asked for; a provider that says it stamped it before without giving
// the stamp is asked for it too. Whatever leaves the outcome unknown keeps the voucher (status 2)
// and lets the mark go, so that the next attempt asks for the stamp of this same voucher.
//
// With `askOnly` (a cancelled document) nothing is sent to be stamped: the stamp is only asked for.
// True then when it is settled: the stamp stored, or the provider holds none (the voucher dropped).
bool sendMarked(engine::Engine& eng, const StampingClient& client, const Target& t, const std::string& letter,
                StampRequest& r, const Mark& m, const CfdiVoucher& v, const std::string& originalString, bool askOnly) {
    engine::DataLayer& db = eng.db();
    const auto unknown = [&](const std::string& why) {
        setUnstamped(
            db, t,
            "CFDStatusID=" + engine::idText(engine::cfdStatus::kUnderWay) + ", CFDSentUntil=Null, CFDStatusError=?",
            {rt::Variant(why + kAskedAgain)});
        return false;
    };
    const auto refused = [&](const std::string& why) {
        const double back = m.state == Mark::State::Taken && m.previous != 2 ? m.previous : 0;
        setUnstamped(db, t, "CFDStatusID=?, CFDSentXML=Null, CFDSentUntil=Null, CFDStatusError=?",
                     {rt::Variant(static_cast<std::int16_t>(back)), rt::Variant(why)});
        return false;
    };
    const auto stored = [&](const StampAnswer& a) {
        IssuedCfdi issued;
        const std::string wrong = readStampedCfdi(a.xml, v.sello, a.uuid, issued.stamp);
        if (!wrong.empty()) return unknown(wrong);
        issued.payment = letter == "P";
        issued.id = t.id;
        issued.xml = a.xml;
        issued.voucherOriginalString = originalString;
        issued.stampOriginalString =
            eng.GetCadenaOriginalTFD(a.xml, report::applicationDataFile("cadenaoriginal_TFD_1_1.xslt"));
        issued.voucher = v;
        try {
            storeIssuedCfdi(eng, issued);
        } catch (const std::exception& e) {
            return unknown("El CFDi se timbró con el folio fiscal " + issued.stamp.uuid +
                           " pero no se pudo guardar: " + rt::describe(e) + ".");
        }
        return true;
    };
    const auto askedFor = [&] {
        StampRequest q = r;
        q.action = "status";
        q.XML = m.xml;
        return client.send(q);
    };
    try {
        if (m.state == Mark::State::Unknown) {
            const StampAnswer held = askedFor();
            if (isStamp(held)) return stored(held);
            if (askOnly && held.kind == StampAnswer::Kind::NotStamped) {
                setUnstamped(db, t,
                             "CFDStatusID=" + engine::idText(engine::cfdStatus::kNotStamped) +
                                 ", CFDSentXML=Null, CFDSentUntil=Null, CFDStatusError=Null",
                             {});
                return true;
            }
            if (askOnly)
                return unknown("No se pudo saber si el proveedor de timbrado timbró el CFDi del documento cancelado: " +
                               (held.message.empty() ? std::string("no dio el timbre") : held.message));
        }
        r.action = "stamp";
        r.XML = m.xml;
        StampAnswer a = client.send(r);
        if (a.kind == StampAnswer::Kind::Previous && a.xml.empty()) {
            const StampAnswer held = askedFor();
            if (!isStamp(held))
                return unknown("El proveedor de timbrado dice que este comprobante ya se timbró (" + a.message +
                               ") pero no dio su timbre" + (held.message.empty() ? "" : ": " + held.message) + ".");
            a = held;
        }
        switch (a.kind) {
            case StampAnswer::Kind::Stamped:
            case StampAnswer::Kind::Previous:
                if (a.xml.empty()) return unknown("El proveedor de timbrado no devolvió el CFDi timbrado.");
                return stored(a);
            case StampAnswer::Kind::Confirm:
                setUnstamped(db, t,
                             "CFDStatusID=" + engine::idText(engine::cfdStatus::kAwaitingConfirmation) +
                                 ", CFDStatusError=?, CFDResponseValue=?, CFDSentXML=Null, CFDSentUntil=Null",
                             {rt::Variant(a.message), rt::Variant(a.address)});
                return false;
            case StampAnswer::Kind::Refused:
                return refused(a.message.empty() ? std::string("Timbrado rechazado.") : a.message);
            case StampAnswer::Kind::Error:
                if (a.uncertain) return unknown("No se sabe si el proveedor de timbrado timbró el CFDi: " + a.message);
                // Not sent, or refused with an error: a voucher sent before still keeps its unknown outcome.
                if (m.state == Mark::State::Unknown) return unknown(a.message);
                return refused(a.message);
            default:
                return unknown("El proveedor de timbrado no respondió al timbrado.");
        }
    } catch (const std::exception& e) {
        return unknown("El CFDi se envió al proveedor de timbrado, pero no se terminó de timbrar: " + rt::describe(e) +
                       ".");
    }
}

// Builds, checks, seals, sends and stores one voucher; true when it was stamped (or was already).
// With `askOnly` (a cancelled document) only a voucher sent before is settled, as sendMarked does;
// nothing is built or sent, and true means there is nothing left unknown.
bool stampOne(engine::Engine& eng, const StampingClient& client, RunSigner& signer, const Target& t,
              const std::string& letter, StampRequest& r, double lease, bool askOnly = false) {
    engine::DataLayer& db = eng.db();
    // Nothing sent: the reason stays with the document (unless another process stamped it meanwhile).
    const auto refuse = [&](const std::string& why) {
        setUnstamped(db, t, "CFDStatusError=?", {rt::Variant(why)});
        return false;
    };
    Mark m = takeMark(db, t, lease, {});
    if (m.state == Mark::State::Stamped) return true;
    if (m.state == Mark::State::UnderWay) return false;
    if (askOnly && m.state != Mark::State::Unknown) return true;
    CfdiVoucher v;
    std::string originalString;
    if (m.state == Mark::State::Free) {
        if (letter.empty()) return refuse("El tipo de documento no se timbra como CFDi.");
        v = letter == "P" ? voucherFromPayment(db, t.id) : voucherFromDocument(db, t.id, letter);
        if (letter != "P") {
            // The customer's addenda goes after the complements, outside the original string.
            const std::int32_t customer = engine::toId(
                db.ExecuteScalar("SELECT BusinessEntityID FROM docDocument WHERE DocumentID=?", {rt::Variant(t.id)}));
            v.addenda = addendaXml(db, customer, 1);
            xml::XmlDocument check;
            check.refuseDocumentType();
            if (!v.addenda.empty() && !check.loadText("<a>" + v.addenda + "</a>"))
                return refuse("No se envió el CFDi: la addenda del cliente no es un XML válido.");
        }
        const std::string problem = voucherProblem(v, db);
        if (!problem.empty()) return refuse("No se envió el CFDi: " + problem);

        const std::string& csdProblem = signer.load(db, eng.OwnedBusinessEntityID(), v.emisorRfc);
        if (!csdProblem.empty()) return refuse("No se envió el CFDi: " + csdProblem);
        const CsdSigner& csd = signer.csd;
        const std::string dateProblem = voucherCertificateProblem(v, csd.validFrom(), csd.validTo());
        if (!dateProblem.empty()) return refuse("No se envió el CFDi: " + dateProblem);
        const SealedVoucher sealed = sealVoucher(v, csd);
        originalString = sealed.originalString;
        // Between the look and the seal another process may have taken the mark: its voucher goes.
        m = takeMark(db, t, lease, sealed.xml);
        if (m.state == Mark::State::Stamped) return true;
        if (m.state == Mark::State::UnderWay) return false;
    }
    if (m.state == Mark::State::Unknown) {
        // The voucher sent before, as it was sent.
        const std::string wrong = readVoucherHeader(m.xml, v);
        if (!wrong.empty()) {
            setUnstamped(db, t,
                         "CFDStatusID=" + engine::idText(engine::cfdStatus::kNotStamped) +
                             ", CFDSentXML=Null, CFDSentUntil=Null, CFDStatusError=?",
                         {rt::Variant(wrong)});
            return false;
        }
        originalString.clear();
    }
    if (originalString.empty()) {
        try {
            originalString = voucherOriginalString(m.xml);
        } catch (const std::exception& e) {
            setUnstamped(db, t, "CFDSentUntil=Null, CFDStatusError=?",
                         {rt::Variant("No se pudo leer el comprobante enviado antes: " + rt::describe(e))});
            return false;
        }
    }
    return sendMarked(eng, client, t, letter, r, m, v, originalString, askOnly);
}

// Stamps or cancels one document or payment operation; true when the provider did what was asked.
bool processOne(engine::Engine& eng, const StampingClient& client, RunSigner& signer, std::int32_t id,
                std::int32_t type, bool test, double lease) {
    engine::DataLayer& db = eng.db();
    const std::string letter = voucherLetter(type);
    Target t;
    t.id = id;
    if (letter == "P") t.key = "FinancialOperationID";
    const rt::Variant key(id);
    db.userAction([&] {
        if (engine::toNumber(
                db.ExecuteScalar("SELECT Count(*) FROM docDocumentCFD WHERE " + std::string(t.key) + "=?", {key})) == 0)
            db.ExecuteNonQuery("INSERT INTO docDocumentCFD (" + std::string(t.key) + ", CFDStatusID) VALUES (?, " +
                                   engine::idText(engine::cfdStatus::kNotStamped) + ")",
                               {key});
    });
    const std::string source =
        letter == "P" ? "SELECT '' AS FolioPrefix, d.Folio, d.CancelledOn, c.CFDStatusID, c.CFDIFolioFiscal, "
                        "c.CFDClaveConfirmacion FROM docFinancialOperation AS d INNER JOIN docDocumentCFD "
                        "AS c ON c.FinancialOperationID = d.FinancialOperationID WHERE "
                        "d.FinancialOperationID=?"
                      : "SELECT d.FolioPrefix, d.Folio, d.CancelledOn, c.CFDStatusID, c.CFDIFolioFiscal, "
                        "c.CFDClaveConfirmacion FROM docDocument AS d INNER JOIN docDocumentCFD AS c ON "
                        "c.DocumentID = d.DocumentID WHERE d.DocumentID=?";
    auto rs = db.GetRecordset(source, {key});
    engine::requireOpen(db, rs);
    if (rs->eof()) {
        db.Dispose(rs);
        setCFD(db, t, "CFDStatusError=?", {rt::Variant("El documento no existe.")});
        return false;
    }
    StampRequest r;
    r.DocumentID = id;
    r.DocumentType = type;
    r.FolioPrefix = engine::textOf(rs->value("FolioPrefix"));
    r.Folio = engine::textOf(rs->value("Folio"));
    r.UUID = engine::textOf(rs->value("CFDIFolioFiscal"));
    r.Confirmacion = engine::textOf(rs->value("CFDClaveConfirmacion"));
    r.TestMode = test;
    const bool cancelled = !rs->value("CancelledOn").isNull();
    const double status = engine::toNumber(rs->value("CFDStatusID"));
    const bool stamped = status == engine::cfdStatus::kStamped;
    db.Dispose(rs);

    if (cancelled) {
        if (!stamped) {
            if (status != engine::cfdStatus::kUnderWay) return true;  // nothing was sent to the SAT
            // A voucher sent with its outcome unknown may be a current CFDi at the SAT: its stamp
            // is asked for and stored, and then cancelled like any other.
            if (!stampOne(eng, client, signer, t, letter, r, lease, true)) return false;
            r.UUID = engine::textOf(
                db.ExecuteScalar("SELECT CFDIFolioFiscal FROM docDocumentCFD WHERE " + std::string(t.key) +
                                     "=? AND CFDStatusID=" + engine::idText(engine::cfdStatus::kStamped),
                                 {key}));
            if (r.UUID.empty()) return true;
        }
        return cancelOne(db, client, t, r);
    }
    if (stamped) return true;
    try {
        return stampOne(eng, client, signer, t, letter, r, lease);
    } catch (const std::exception& e) {
        // A voucher that could not be built or sealed (a stylesheet missing, say) is not sent;
        // the reason stays with the document.
        setCFD(db, t, "CFDStatusError=?", {rt::Variant("No se envió el CFDi: " + rt::describe(e))});
        return false;
    }
}

template <typename T>
rt::Member prop(const char* name, rt::CallKind kind, T clsMain::*field) {
    if (kind == rt::CallKind::Get)
        return rt::Member{name, kind, [field](rt::Object& self, rt::Args&) {
                              return rt::Variant(static_cast<clsMain&>(self).*field);
                          }};
    return rt::Member{name, kind, [field](rt::Object& self, rt::Args& args) {
                          if (args.size() != 1) rt::raise(rt::err::WrongArguments);
                          auto& me = static_cast<clsMain&>(self);
                          if constexpr (std::is_same_v<T, rt::Variant>)
                              me.*field = args[0];
                          else if constexpr (std::is_same_v<T, std::string>)
                              me.*field = engine::textOf(args[0]);
                          else if constexpr (std::is_same_v<T, bool>)
                              me.*field = rt::CBool(args[0]);
                          else
                              me.*field = static_cast<T>(rt::CInt(args[0]));
                          return rt::Variant();
                      }};
}

std::weak_ptr<engine::Engine>& engineHanded() {
    static std::weak_ptr<engine::Engine> handed;
    return handed;
}

// The engine handed to the main class also serves the library's other classes (clsAddenda).
rt::Variant handEngine(rt::Object& self, rt::Args& args) {
    if (args.size() != 1) rt::raise(rt::err::WrongArguments);
    auto& me = static_cast<clsMain&>(self);
    me.BaltrumLib = args[0];
    engineHanded() = std::dynamic_pointer_cast<engine::Engine>(args[0].isObject() ? args[0].obj() : rt::ObjectRef{});
    return rt::Variant();
}

}  // namespace

void setProcessClock(ProcessClock clock) { processClock() = clock; }

std::shared_ptr<engine::Engine> libraryEngine() { return engineHanded().lock(); }

clsMain::~clsMain() {
    // The engine it was handed serves the other classes only while it lives.
    const auto mine =
        std::dynamic_pointer_cast<engine::Engine>(BaltrumLib.isObject() ? BaltrumLib.obj() : rt::ObjectRef{});
    if (mine && engineHanded().lock() == mine) engineHanded().reset();
}

bool clsMain::Timbrar() {
    const auto eng = engineOf(BaltrumLib);
    const std::vector<std::int32_t> ids = idsOf(AllIDs);
    // A stamped voucher of a few thousand concepts comes back whole.
    const engine::WebLimits limits = providerLimits(*eng, 16 * 1024 * 1024);
    const StampingClient client(setting(*eng, "CFDI_PAC_URL"), limits);
    const auto type = static_cast<std::int32_t>(engine::toNumber(engine::getValue(DocumentType)));
    const bool test = engine::toNumber(engine::getValue(TestMode)) != 0;
    bool all = !ids.empty();
    RunSigner signer;
    for (const std::int32_t id : ids)
        all = processOne(*eng, client, signer, id, type, test, leaseSeconds(limits)) && all;
    return all;
}

bool clsMain::SATValidateXML(const std::string& expression, std::int16_t& mode, std::string& message) {
    const auto eng = engineOf(BaltrumLib);
    if (!statusClient_)
        statusClient_ =
            std::make_unique<SatStatusClient>(setting(*eng, "CFDI_PAC_URL"), providerLimits(*eng, 256 * 1024));
    const SatStatusAnswer a = statusClient_->query(expression);
    mode = a.answered ? a.mode : std::int16_t{0};
    message = a.message;
    return a.answered;
}

const rt::MemberTable& clsMain::memberTable() const {
    using K = rt::CallKind;
    static const rt::MemberTable table{
        prop("BaltrumLib", K::Get, &clsMain::BaltrumLib),
        rt::Member{"BaltrumLib", K::Let, handEngine},
        rt::Member{"BaltrumLib", K::Set, handEngine},
        prop("SoftwareType", K::Get, &clsMain::SoftwareType),
        prop("SoftwareType", K::Let, &clsMain::SoftwareType),
        prop("SoftwareName", K::Get, &clsMain::SoftwareName),
        prop("SoftwareName", K::Let, &clsMain::SoftwareName),
        prop("SoftwareVersion", K::Get, &clsMain::SoftwareVersion),
        prop("SoftwareVersion", K::Let, &clsMain::SoftwareVersion),
        prop("CFDIBusinessEntityID", K::Get, &clsMain::CFDIBusinessEntityID),
        prop("CFDIBusinessEntityID", K::Let, &clsMain::CFDIBusinessEntityID),
        prop("DocumentType", K::Get, &clsMain::DocumentType),
        prop("DocumentType", K::Let, &clsMain::DocumentType),
        prop("AllIDs", K::Get, &clsMain::AllIDs),
        prop("AllIDs", K::Let, &clsMain::AllIDs),
        prop("LogoEmpresa", K::Get, &clsMain::LogoEmpresa),
        prop("LogoEmpresa", K::Let, &clsMain::LogoEmpresa),
        prop("TestMode", K::Get, &clsMain::TestMode),
        prop("TestMode", K::Let, &clsMain::TestMode),
        prop("ShowProgress", K::Get, &clsMain::ShowProgress),
        prop("ShowProgress", K::Let, &clsMain::ShowProgress),
        rt::Member{"Timbrar", K::Method,
                   [](rt::Object& self, rt::Args& args) {
                       if (!args.empty()) rt::raise(rt::err::WrongArguments);
                       return rt::Variant(static_cast<clsMain&>(self).Timbrar());
                   }},
        // SATValidateXML(expression, mode, message): mode and message are given back by reference.
        rt::Member{"SATValidateXML", K::Method,
                   [](rt::Object& self, rt::Args& args) {
                       if (args.size() != 3) rt::raise(rt::err::WrongArguments);
                       std::int16_t mode = 0;
                       std::string message;
                       const bool made =
                           static_cast<clsMain&>(self).SATValidateXML(engine::textOf(args[0]), mode, message);
                       args[1] = rt::Variant(mode);
                       args[2] = rt::Variant(message);
                       return rt::Variant(made);
                   }},
    };
    return table;
}

namespace {
const bool stampingRegisteredAtLoad = [] {
    rt::registerClass("Fiscora.clsMain", [] { return rt::ObjectRef(std::make_shared<clsMain>()); });
    return true;
}();
}  // namespace

void registerStampingLibrary() {
    (void)stampingRegisteredAtLoad;
    rt::registerClass("Fiscora.clsMain", [] { return rt::ObjectRef(std::make_shared<clsMain>()); });
}

}  // namespace fiscora
