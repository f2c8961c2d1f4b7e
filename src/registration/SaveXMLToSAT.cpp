/*
 * Reads one CFDi file into a record and writes it to the SAT register as a header row with its
 * concept rows. The received and issued entry points go through record(), which reads the file,
 * turns back an empty UUID, calls storeRow and then moves the file, showing failures and returning
 * them as a result. SaveStampedXMLToSAT calls storeRow itself, so errors reach its caller and the
 * file is not moved. storeRow looks the UUID up first, then restores the held row or inserts a new
 * one. The record is shared and altered on the way, so the steps depend on their order.
 */
#include "registration/SaveXMLToSAT.h"

#include <array>

#include "cfdi/LoadXML.h"
#include "cfdi/PartyRows.h"
#include "cfdi/RetrieveTaxes.h"
#include "model/EngineAccess.h"
#include "model/RecordStore.h"
#include "model/clsDocument.h"
#include "platform/engine/CatalogueIds.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/FileSystem.h"
#include "platform/engine/Values.h"
#include "platform/stamping/IssuedCfdiStore.h"
#include "registration/SatRegisterRows.h"
#include "runtime/Error.h"
#include "runtime/Text.h"

namespace registration {

namespace {

using cfdi::party::cutOrNull;
using cfdi::party::textOrNull;

constexpr const char* kWriterTitle = "Document.LoadXMLFile";

// Decides the emission type stored, whose name goes into RazonSocial, which columns the row has
// and whether the taxes are reconstituted.
enum class Kind { Received, Issued };

// The label a received 3.3 voucher's letter is stored under; other letters stay as read.
std::string receivedTypeLabel(const std::string& letter) {
    if (letter == "I") return "I - Ingreso";
    if (letter == "E") return "E - Egreso";
    if (letter == "T") return "T - Traslado";
    if (letter == "N") return "N - Nómina";
    if (letter == "P") return "P - Pago";
    return letter;
}

// The first value of each part of a statement whose rows are (Kind, Value), Kind numbering the
// parts from 1; Null for a part without rows. One round trip asks several look-ups at once.
template <std::size_t N>
std::array<rt::Variant, N> firstOfEachKind(engine::DataLayer& db, std::string_view sql, const engine::Params& params) {
    std::array<rt::Variant, N> first;
    first.fill(rt::Variant::null());
    std::array<bool, N> seen{};
    model::RecordsetGuard rows = model::openQuery(db, sql, params);
    for (; !rows->eof(); rows->MoveNext()) {
        const std::int32_t kind = engine::toId(rows->value(0));
        // UNION ALL promises no row order, so the Kind number and not the row's position picks the
        // slot: Kind 2 goes to index 1. Kinds outside 1..N are passed over, and so are further
        // rows of a kind already met.
        if (kind < 1 || kind > static_cast<std::int32_t>(N) || seen[kind - 1]) continue;
        // Tracked apart from the value, so a first row whose Value is Null still counts as the
        // first.
        seen[kind - 1] = true;
        first[kind - 1] = rows->value(1);
    }
    return first;
}

// What the database knows of a UUID: the register's own row, and the document or, winning over
// it, the financial operation whose CFDi carries it.
struct KnownUUID {
    rt::Variant held;  // the register row's DocSATID, Null when there is none
    std::int32_t linked = 0;
};

KnownUUID knownUUID(engine::DataLayer& db, const std::string& uuid) {
    const rt::Variant u(uuid);
    // The UUID is bound three times because each placeholder takes its own value. The slots are 0
    // for the register row, 1 for the operation and 2 for the document.
    const auto found = firstOfEachKind<3>(
        db,
        "SELECT 1 AS Kind, DocSATID AS ID FROM docDocumentCFDiSAT WHERE UUID=?"
        " UNION ALL SELECT 2, FinancialOperationID FROM docDocumentCFD WHERE CFDIFolioFiscal=? AND "
        "FinancialOperationID>0"
        " UNION ALL SELECT 3, DocumentID FROM docDocumentCFD WHERE CFDIFolioFiscal=? AND DocumentID>0",
        {u, u, u});
    KnownUUID known;
    known.held = found[0];
    const std::int32_t operation = engine::toId(engine::getValue(found[1]));
    // With operation 40 and document 7 under the same UUID, linked is 40; the document counts only
    // when no operation was found.
    known.linked = operation > 0 ? operation : engine::toId(engine::getValue(found[2]));
    return known;
}

// The texts of a received 3.3 file's payment form, payment method and use in the SAT's catalogues
// ("" for a key a catalogue lacks).
std::array<std::string, 3> catalogueTexts(engine::DataLayer& db, const model::clsDocument& doc) {
    // Placeholders, Kind numbers and the returned indexes share one order: payment form, payment
    // method, use. registerRow reads the result by index, so a change in one place needs the same
    // change in the others.
    const auto found = firstOfEachKind<3>(
        db,
        "SELECT 1 AS Kind, Value FROM vwcboAnexo20v33_FormaPago WHERE Clave=?"
        " UNION ALL SELECT 2, Value FROM vwcboAnexo20v33_MetodoDePago WHERE Clave=?"
        " UNION ALL SELECT 3, Value FROM vwcboAnexo20v33_UsoCFDI WHERE Clave=?",
        {rt::Variant(doc.FormaDePago), rt::Variant(doc.MetodoDePago), rt::Variant(doc.ReceptorUsoCFDI)});
    return {engine::textOf(found[0]), engine::textOf(found[1]), engine::textOf(found[2])};
}

// The new register row's columns, in the order they are written.
SatColumns registerRow(engine::Engine& eng, model::clsDocument& doc, const std::string& XMLFile, Kind kind,
                       std::int32_t linked, bool taxesKnown, const std::string& taxError) {
    auto& db = eng.db();
    const bool received = kind == Kind::Received;
    const bool received33 = received && doc.Version == "3.3";
    const bool payment = received && doc.TipoComprobante == "P";

    double total = doc.Total;
    double rate = doc.Rate;
    // A payment voucher has a Total of 0 by the SAT's rules; the amount and exchange rate that
    // matter are those of the payment itself. The test uses the bare letter "P", not the label
    // stored further down.
    if (payment) {
        rate = engine::toNumber(rt::Variant(doc.TipoCambioP));
        total = engine::toNumber(rt::Variant(doc.Monto));
    }
    // Comes after the payment branch so that a payment's rate of 0 also becomes 1. An issued row
    // keeps the rate as read.
    if (received && rate == 0) rate = 1;

    rt::Variant formaDePago = cutOrNull(doc.FormaDePago, 50);
    rt::Variant metodoDePago = cutOrNull(doc.MetodoDePago, 50);
    rt::Variant usoCFDI = cutOrNull(doc.ReceptorUsoCFDI, 50);
    rt::Variant moneda = textOrNull(doc.Moneda);
    std::string tipoComprobante = doc.TipoComprobante;
    if (received33) {
        tipoComprobante = receivedTypeLabel(doc.TipoComprobante);
        // Has to come before catalogueTexts, which looks this key up. It changes the record
        // itself, so the caller finds "99" there afterwards.
        if (doc.FormaDePago.empty()) doc.FormaDePago = "99";
        const auto texts = catalogueTexts(db, doc);
        // From here the catalogue's texts replace the keys. A key the catalogue lacks yields an
        // empty text; the key is not kept in its place.
        formaDePago = rt::Variant(rt::Left(texts[0], 50));
        metodoDePago = cutOrNull(texts[1], 50);
        usoCFDI = rt::Variant(rt::Left(texts[2], 50));
        moneda = rt::Variant(doc.Moneda);
    }

    // The columns both kinds share. RazonSocial names the other party: the issuer of a received
    // file, the receiver of an issued one.
    SatColumns row{
        {"OwnedBusinessEntityID", rt::Variant(eng.OwnedBusinessEntityID())},
        {"UUID", textOrNull(doc.UUID)},
        {"FechaCertificacion", satTimestamp(doc.FechaTimbrado)},
        {"FechaEmision", satTimestamp(doc.FechaEmision)},
        {"SubTotal", rt::Variant(doc.SubTotal)},
        {"Total", rt::Variant(total)},
        {"RazonSocial", textOrNull(received ? doc.RazonSocialEmisor : doc.RazonSocialReceptor)},
        {"RFCEmisor", rt::Variant(doc.RFCEmisor)},
        {"RFCPAC", textOrNull(doc.RFCPAC)},
        {"RFCReceptor", rt::Variant(doc.RFCReceptor)},
        {"Status", rt::Variant("Vigente")},
        {"TipoEmisionID", rt::Variant(received ? engine::cfdiEmission::kReceived : engine::cfdiEmission::kIssued)},
        {"XMLFileName", rt::Variant(engine::fileNameOf(XMLFile))},
        {"TipoComprobante", rt::Variant(tipoComprobante)},
        {"Serie", textOrNull(doc.FolioPrefix)},
        {"Folio", textOrNull(doc.Folio)},
        {"Moneda", moneda},
        {"TipoCambio", rt::Variant(rate)},
        {"FormaDePago", formaDePago},
        {"CondicionesDePago", cutOrNull(doc.CondicionesDePago, 100)},
        {"MetodoDePago", metodoDePago},
        {"UsoCFDI", usoCFDI},
    };
    // An issued row does not name these columns at all, nor the deletion marks below, so their
    // content is left to the table.
    if (received) {
        row.emplace_back("Descuento", rt::Variant(doc.TotalDiscount));
        row.emplace_back("IVA0", rt::Variant(doc.IVA0));
    }
    row.emplace_back("IVA16", rt::Variant(doc.IVA16));
    row.emplace_back("IEPS", rt::Variant(doc.IEPS));
    row.emplace_back("IVARetenido", rt::Variant(doc.IVARetenido));
    row.emplace_back("ISRRetenido", rt::Variant(doc.ISRRetenido));
    if (received) {
        row.emplace_back("DeletedOn", rt::Variant::null());
        row.emplace_back("DeletedBy", rt::Variant(std::int32_t{0}));
    }
    row.emplace_back("Version", rt::Variant(doc.Version));
    // Stored as -1 or 0. A received 3.3 file gets -1 although RetrieveTaxes is not run for it,
    // since storeRow starts from taxesKnown = true.
    row.emplace_back("IVAReconstituida", storedBool(taxesKnown));
    row.emplace_back("ErrorIVAReconstituida", textOrNull(taxError));
    // Takes the linked id whichever kind it is, so the column can hold a FinancialOperationID as
    // well as a document's key.
    row.emplace_back("DocumentID", rt::Variant(linked));
    if (!received) {
        row.emplace_back("ReciboDeNomina", storedBool(doc.Nomina));
        if (doc.Nomina) {
            row.emplace_back("NominaFechaInicialPago", satDate(doc.DateFrom));
            row.emplace_back("NominaFechaFinalPago", satDate(doc.DateTo));
        }
    }
    return row;
}

// Writes the register row and its concepts for a record read from its file (or restores the
// row its UUID already has), as one unit. Raises when the writing fails.
SatRecording storeRow(model::clsDocument& doc, const std::string& XMLFile, Kind kind) {
    auto& eng = model::currentEngine();
    auto& db = eng.db();
    const bool received = kind == Kind::Received;
    // Opened before the look-up so that the search and the writing belong to one unit. Both ways
    // out commit explicitly; an exception on the way leaves the unit uncommitted.
    engine::Transaction unit(db);
    const KnownUUID known = knownUUID(db, doc.UUID);
    const rt::Variant& held = known.held;
    // The UUID is already in the register: only the marks change. Header data, link and concepts
    // stay as first stored, and the deletion marks are cleared, which brings a deleted row back.
    if (!held.isNull()) {
        engine::Params values;
        std::string sql = "UPDATE docDocumentCFDiSAT SET ";
        // The values must be added in the order of the placeholders: owner (received only),
        // emission type, then DocSATID for the WHERE.
        if (received) {
            sql += "OwnedBusinessEntityID=?, ";
            values.emplace_back(eng.OwnedBusinessEntityID());
        }
        sql += "TipoEmisionID=?, DeletedOn=Null, DeletedBy=0 WHERE DocSATID=?";
        values.emplace_back(received ? engine::cfdiEmission::kReceived : engine::cfdiEmission::kIssued);
        values.emplace_back(engine::toId(held));
        db.ExecuteNonQuery(sql, values);
        unit.commit();
        return SatRecording::Restored;
    }

    bool taxesKnown = true;
    std::string taxError;
    // Runs before registerRow and addConceptRows because both read the tax figures it leaves in
    // the record. A failure does not stop the recording: the row is stored with its error text and
    // the concepts are written as having unknown taxes.
    if (!received || doc.Version != "3.3") taxesKnown = cfdi::RetrieveTaxes(doc, false, taxError);
    if (taxesKnown) taxError.clear();
    // The concept rows hang from the key the database returns, so the header row has to be
    // inserted first.
    const std::int32_t DocSATID =
        insertSatRow(db, kSatRegisterTable, registerRow(eng, doc, XMLFile, kind, known.linked, taxesKnown, taxError));
    const ConceptStyle style = !received              ? ConceptStyle::Issued
                               : doc.Version == "3.3" ? ConceptStyle::Received33
                                                      : ConceptStyle::Received;
    addConceptRows(db, DocSATID, doc, style, taxesKnown);
    unit.commit();
    return SatRecording::Added;
}

SatRecording record(model::clsDocument& doc, const std::string& XMLFile, Kind kind) {
    try {
        if (!cfdi::LoadXMLFile(doc, XMLFile, cfdi::ReadingScope::RegisterRow)) return SatRecording::NotRecorded;
        const std::string path = doc.XMLFileName;  // the file as read: folder and name
        // Never looked up, linked or stored without a fiscal folio.
        if (doc.UUID.empty()) return SatRecording::NoUUID;
        const SatRecording done = storeRow(doc, XMLFile, kind);
        if (done != SatRecording::Added) return done;
        // The unit is already committed here. Without this inner try a failed move would reach the
        // outer catch and be reported as NotRecorded although the row exists.
        try {
            engine::MoveToProcesado(path);
        } catch (const std::exception& e) {
            // The row is stored; the file stays and the next conciliation moves it.
            model::showFailure(kWriterTitle, e);
        }
        return SatRecording::Added;
    } catch (const std::exception& e) {
        model::showFailure(kWriterTitle, e);
        return SatRecording::NotRecorded;
    }
}

}  // namespace

SatRecording SaveXMLRecibidoToSAT(model::clsDocument& Record, const std::string& XMLFile) {
    return record(Record, XMLFile, Kind::Received);
}

SatRecording SaveXMLEmitidoToSAT(const std::string& XMLFile) {
    model::clsDocument doc;
    return record(doc, XMLFile, Kind::Issued);
}

void SaveStampedXMLToSAT(const std::string& XMLFile) {
    model::clsDocument doc;
    // The UUID is examined only after a successful read. Both cases raise here, where record()
    // would return NotRecorded or NoUUID.
    if (!cfdi::LoadXMLFile(doc, XMLFile, cfdi::ReadingScope::RegisterRow) || doc.UUID.empty())
        rt::raise(rt::err::AutomationError, "El registro del SAT no pudo leer el CFDi " + XMLFile);
    // Added and Restored are equally good for the caller, so the result is dropped.
    storeRow(doc, XMLFile, Kind::Issued);
}

// Call it before the first stamping that is to be recorded this way.
void installStampedXMLRecording() { fiscora::setIssuedRegisterWriter(SaveStampedXMLToSAT); }

}  // namespace registration
