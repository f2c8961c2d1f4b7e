/*
 * Builds the docDocumentCFD row of a stamped CFDi, for a document or for a financial operation,
 * and stores it under that key. Both writers collect their columns in one list, take the stamp
 * columns from appendStamp and, when the record has a version, add the original strings and the QR
 * image; storeCFDRow then inserts or updates. The original strings come from opening the XML file
 * again, so XMLFileName must still point to it.
 */
#include "registration/WriteDocumentCFD.h"

#include <filesystem>
#include <utility>

#include "cfdi/PartyRows.h"
#include "model/DocumentKinds.h"
#include "model/EngineAccess.h"
#include "model/Services.h"
#include "model/clsDocument.h"
#include "platform/engine/CatalogueIds.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Values.h"
#include "platform/report/AppFolders.h"
#include "platform/xml/StampOriginalString.h"
#include "platform/xml/XmlDocument.h"
#include "platform/xml/XsltStylesheets.h"
#include "registration/QRCodeService.h"
#include "registration/SatRegisterRows.h"

namespace registration {

namespace {

using cfdi::party::textOrNull;

constexpr const char* kCfdTable = "docDocumentCFD";
constexpr std::int16_t kStampedStatus = engine::cfdStatus::kStamped;

// The stylesheet of a voucher version; "" for a version without one.
std::string voucherStylesheet(const std::string& version) {
    // A version without a stylesheet, such as "4.0", makes originalStringsOf return at once, with
    // the stamp's string empty too.
    if (version == "3.2") return "cadenaoriginal_3_2.xslt";
    if (version == "3.3") return "cadenaoriginal_3_3.xslt";
    return {};
}

// The stamp's stylesheet by the stamp's own version attribute ("Version" from 1.1 on).
std::string stampStylesheet(const xml::XmlDocument& cfdi) {
    static const xml::XmlNamespaces ns{{"cfdi", {"http://www.sat.gob.mx/cfd/3"}},
                                       {"tfd", {"http://www.sat.gob.mx/TimbreFiscalDigital"}}};
    // The attribute is matched in both spellings because its capital differs between stamp
    // versions. A file without a stamp node, or with a version other than "1.1", falls to the 1.0
    // stylesheet.
    std::string version;
    if (auto stamp = cfdi.selectSingleNode("/cfdi:Comprobante/cfdi:Complemento/tfd:TimbreFiscalDigital", ns))
        stamp->eachAttribute([&](std::string_view name, std::string_view text) {
            if (name == "Version" || name == "version") version = text;
        });
    return version == "1.1" ? "cadenaoriginal_TFD_1_1.xslt" : "cadenaoriginal_TFD_1_0.xslt";
}

std::string dataFile(const std::string& name) { return report::applicationDataFile(name); }

bool readable(const std::string& path) {
    // The error_code form gives false for a path that cannot be examined, where the plain form
    // would throw.
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

}  // namespace

OriginalStrings originalStringsOf(const std::string& version, const std::string& xmlFile) {
    OriginalStrings out;
    const std::string sheet = voucherStylesheet(version);
    if (sheet.empty() || !readable(dataFile(sheet))) return out;
    xml::XmlDocument cfdi;
    // Must precede load, since the refusal has to be in force while the file is parsed.
    cfdi.refuseDocumentType();
    if (!cfdi.load(xmlFile)) return out;
    try {
        out.voucher = xml::XsltStylesheets::transform(cfdi.native(), dataFile(sheet));
    } catch (const std::exception&) {
        out.voucher.clear();  // a failed transformation leaves the string empty
    }
    // Reached even when the voucher's transformation failed, so one string can be present without
    // the other. An exception from this call is not caught here.
    out.stamp = model::currentEngine().GetCadenaOriginalTFD(cfdi, dataFile(stampStylesheet(cfdi)));
    return out;
}

namespace {

// The original strings and the QR image of a record with a version.
void appendStringsAndImage(SatColumns& row, model::clsDocument& doc) {
    const OriginalStrings strings = originalStringsOf(doc.Version, doc.XMLFileName);
    row.emplace_back("CFDCadenaOriginal", textOrNull(strings.voucher));
    std::string qr;
    try {
        // A registered service takes precedence; without one the record makes its own image.
        QRCodeService* source = document::services().get<QRCodeService>();
        qr = source ? source->QRCode(doc) : doc.GetQRCode();
    } catch (const std::exception&) {
        qr.clear();  // the image is an extra: its failure does not stop the build
    }
    row.emplace_back("CFDITimbreImage", rt::Variant("data:image/png;base64," + qr));
    row.emplace_back("CFDICadenaOriginalCFDI", textOrNull(strings.stamp));
}

// The stamp columns both kinds of row share, from CFDIFolioFiscal to CFDISelloDigitalEmisor.
void appendStamp(SatColumns& row, const model::clsDocument& doc, const std::string& rfc) {
    row.emplace_back("CFDStatusID", rt::Variant(kStampedStatus));
    row.emplace_back("CFDIFolioFiscal", textOrNull(doc.UUID));
    row.emplace_back("CFDIFechaCertificacion", satTimestamp(doc.FechaTimbrado));
    row.emplace_back("CFDFileXML", textOrNull(doc.XMLFileName));
    row.emplace_back("RFC", textOrNull(rfc));
    row.emplace_back("CFDIFechaExpedicion", satTimestamp(doc.FechaEmision));
    row.emplace_back("CFDCertificado", textOrNull(doc.CertificadoEmisor));
    row.emplace_back("CFDSello", textOrNull(doc.SelloDigitalEmisor));
    // The SAT certificate is the stamp's, not the issuer's.
    row.emplace_back("CFDINumSerieCertificadoSAT", textOrNull(doc.noCertificadoSAT));
    row.emplace_back("CFDISelloDigitalSAT", textOrNull(doc.selloSAT));
    // The issuer's seal goes into two columns, here and in CFDSello; keep both in step.
    row.emplace_back("CFDISelloDigitalEmisor", textOrNull(doc.SelloDigitalEmisor));
}

// Inserts the row, or overwrites the one already held under the key.
void storeCFDRow(const char* keyColumn, std::int32_t key, const SatColumns& row) {
    // keyColumn becomes part of the SQL text, so pass only a fixed column name, as both writers
    // do; the key itself is bound.
    auto& db = model::currentEngine().db();
    const engine::Params byKey{rt::Variant(key)};
    if (engine::toId(db.ExecuteScalar(std::string("SELECT COUNT(*) FROM docDocumentCFD WHERE ") + keyColumn + "=?",
                                      byKey)) == 0) {
        insertSatRow(db, kCfdTable, row);
        return;
    }
    // Columns A and B give "A=?, B=?", with their values in the same order and the key last for
    // the WHERE. Columns missing from the list keep what the held row has: a record without a
    // version leaves earlier original strings and image in place.
    std::string sets;
    engine::Params params;
    for (const auto& [name, value] : row) {
        sets += (sets.empty() ? "" : ", ") + std::string(name) + "=?";
        params.push_back(value);
    }
    params.push_back(byKey[0]);
    db.ExecuteNonQuery(std::string("UPDATE docDocumentCFD SET ") + sets + " WHERE " + keyColumn + "=?", params);
}

}  // namespace

void writeDocumentCFD(model::clsDocument& doc, std::int32_t DocumentID) {
    SatColumns row{{"DocumentID", rt::Variant(DocumentID)}};
    // A payroll receipt is filed under its receiver's RFC, other documents under the issuer's.
    appendStamp(row, doc, doc.DocumentTypeID == model::DocKind::PayrollReceipt ? doc.RFCReceptor : doc.RFCEmisor);
    row.emplace_back("CFDFormOfPayment", textOrNull(doc.MetodoDePago));
    if (!doc.Version.empty()) appendStringsAndImage(row, doc);
    row.emplace_back("TipoComprobanteID", rt::Variant(std::int16_t{1}));
    // The 0 marks the row as a document's: the register's look-up by UUID takes operations only
    // where this is above 0.
    row.emplace_back("FinancialOperationID", rt::Variant(std::int32_t{0}));
    if (doc.Version == "3.3") {
        // Set in the record before FormaPago is read from it, so the default reaches both the row
        // and the caller.
        if (doc.FormaDePago.empty()) doc.FormaDePago = "99";
        row.emplace_back("Anexo20Ver", rt::Variant(doc.Version));
        row.emplace_back("ReceptorUsoCFDI", rt::Variant(doc.ReceptorUsoCFDI));
        row.emplace_back("MetodoPago", textOrNull(doc.MetodoDePago));
        row.emplace_back("FormaPago", rt::Variant(doc.FormaDePago));
    }
    storeCFDRow("DocumentID", DocumentID, row);
}

void writeOperationCFD(model::clsDocument& doc, std::int32_t FinancialOperationID) {
    // The reverse of a document's row: DocumentID is 0, so a look-up for documents with an id
    // above 0 passes it over.
    SatColumns row{{"DocumentID", rt::Variant(std::int32_t{0})},
                   {"FinancialOperationID", rt::Variant(FinancialOperationID)}};
    appendStamp(row, doc, doc.RFCEmisor);
    // These columns come from the payment's own data, not from the voucher's FormaDePago.
    row.emplace_back("FormaPago", textOrNull(doc.FormaDePagoP));
    row.emplace_back("TipoCadenaPago", rt::Variant(engine::toId(engine::getValue(rt::Variant(doc.TipoCadPago)))));
    row.emplace_back("XMLCEPSello", textOrNull(doc.SelloPago));
    row.emplace_back("XMLCEPNoCertificado", textOrNull(doc.CertPago));
    row.emplace_back("XMLCEPCadenaCDA", textOrNull(doc.CadPago));
    row.emplace_back("Anexo20Ver", rt::Variant(doc.Version));
    if (!doc.Version.empty()) appendStringsAndImage(row, doc);
    row.emplace_back("TipoComprobanteID", rt::Variant(std::int16_t{1}));
    // Named with Null rather than left out, so that an update clears a value the held row may
    // have.
    row.emplace_back("MetodoPago", rt::Variant::null());
    storeCFDRow("FinancialOperationID", FinancialOperationID, row);
}

}  // namespace registration
