/*
 * Stores one stamped CFDi as a file and rows in two tables, in an order that lets a failed store
 * be undone and a repeated one be completed. storeIssuedCfdi refuses a UUID that another row
 * holds, looks at what is already on disk, writes the file, and then changes docDocumentCFD and
 * docDocumentCFDiSAT inside one transaction. The file comes first because the register writer is
 * handed only its path. The installed writer is state shared by the whole process; while there is
 * none, plainRegisterRow fills the register from the voucher in memory.
 */
#include "platform/stamping/IssuedCfdiStore.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "platform/engine/CatalogueIds.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/FileSystem.h"
#include "platform/engine/QRCode.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "platform/report/AppFolders.h"
#include "platform/stamping/VoucherXml.h"
#include "runtime/Error.h"

namespace fiscora {

namespace {

// The writer lives in a function-local static, so it exists from the first call on, even when that
// call comes from another file's static initialization. It starts empty, and storeIssuedCfdi tests
// for that before calling it.
IssuedRegisterWriter& registerWriter() {
    static IssuedRegisterWriter writer;
    return writer;
}

constexpr const char* kVerificationPage = "https://verificacfdi.facturaelectronica.sat.gob.mx/default.aspx";

// Optional voucher fields that came empty are stored as Null instead of as empty text.
rt::Variant textOrNull(const std::string& s) { return s.empty() ? rt::Variant::null() : rt::Variant(s); }

// "YYYY-MM-DDTHH:MM:SS" as stored.
rt::Variant storedStamp(const std::string& t) {
    // "2019-03-05T10:20:30" becomes "2019-03-05 10:20:30": the first 19 characters are kept and
    // the "T" at index 10 turns into a space. A shorter text gives Null, and anything after the
    // seconds is dropped.
    if (t.size() < 19) return rt::Variant::null();
    std::string s = t.substr(0, 19);
    s[10] = ' ';
    return rt::Variant(s);
}

// The file written beside its final name, then moved over it: never half a file under the UUID.
void writeWhole(const std::string& path, const std::string& text) {
    // The random suffix keeps two stores of the same UUID from writing into one temporary file.
    // Staying in the same folder keeps the rename within one file system, where it replaces the
    // name in a single step.
    std::random_device random;
    const std::string temporary = path + ".tmp" + std::to_string(random());
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        // Closed before the test because closing flushes the buffer: a full disk may show only
        // then, and it must be seen before the rename.
        out.close();
        if (!out) {
            std::remove(temporary.c_str());
            rt::raise(rt::err::PathFileAccess, "No se pudo escribir el CFDi timbrado en " + path);
        }
    }
    std::error_code ec;
    std::filesystem::rename(temporary, path, ec);
    // The temporary file is removed on this path too, so a failed write leaves nothing behind in
    // the issued folder.
    if (ec) {
        std::remove(temporary.c_str());
        rt::raise(rt::err::PathFileAccess, "No se pudo escribir el CFDi timbrado en " + path);
    }
}

// The register row's header, when no register writer is installed.
void plainRegisterRow(engine::Engine& eng, const IssuedCfdi& c, const std::string& path) {
    const CfdiVoucher& v = c.voucher;
    // The values follow the column list by position, with 1, 'Vigente' and '3.3' written in the
    // SQL itself; a new column needs its value at the same place. XMLFileName takes the bare file
    // name, while docDocumentCFD keeps the whole path.
    eng.db().ExecuteNonQuery(
        "INSERT INTO docDocumentCFDiSAT (OwnedBusinessEntityID, UUID, TipoEmisionID, DocumentID, Status, XMLFileName, "
        "RazonSocial, RFCEmisor, RFCReceptor, FechaEmision, FechaCertificacion, SubTotal, Total, TipoComprobante, "
        "Serie, Folio, Moneda, TipoCambio, FormaDePago, MetodoDePago, UsoCFDI, Version) "
        "VALUES (?, ?, 1, ?, 'Vigente', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '3.3')",
        {rt::Variant(eng.OwnedBusinessEntityID()), rt::Variant(c.stamp.uuid), rt::Variant(c.id),
         rt::Variant(engine::fileNameOf(path)), textOrNull(v.receptorNombre), rt::Variant(v.emisorRfc),
         rt::Variant(v.receptorRfc), storedStamp(v.fecha), storedStamp(c.stamp.fechaTimbrado), rt::Variant(v.subTotal),
         rt::Variant(v.total), rt::Variant(v.tipoDeComprobante), textOrNull(v.serie), textOrNull(v.folio),
         rt::Variant(v.moneda), rt::Variant(v.tipoCambio), textOrNull(v.formaPago), textOrNull(v.metodoPago),
         textOrNull(v.usoCFDI)});
}

}  // namespace

// Replaces the writer installed before; passing an empty function goes back to plainRegisterRow.
void setIssuedRegisterWriter(IssuedRegisterWriter writer) { registerWriter() = std::move(writer); }

std::string issuedFolder(engine::Engine& eng) {
    std::string folder = engine::textOf(eng.db().DLookup(
        "RutaXMLEmitidos", "orgBusinessEntityCFD", "BusinessEntityID=?", {rt::Variant(eng.OwnedBusinessEntityID())}));
    // An empty setting falls back to the data folder. Both ways end in withSeparator, since
    // storeIssuedCfdi appends the file name directly to the result.
    if (folder.empty()) folder = engine::withSeparator(report::applicationDataFolder()) + "XMLEmitidos";
    return engine::withSeparator(folder);
}

std::string verificationText33(const std::string& uuid, const std::string& rfcEmisor, const std::string& rfcReceptor,
                               double total, const std::string& sealEmisor) {
    // The total is padded with zeros to ten digits before the point: "1234.500000" has its point
    // at index 4, so six zeros go in front and it becomes "0000001234.500000". A longer whole part
    // is left as it is.
    std::string tt = amountText(total, 6);
    const std::size_t point = tt.find('.');
    if (point < 10) tt = std::string(10 - point, '0') + tt;
    // Only the last eight characters of the issuer's seal go into the text.
    const std::string fe = sealEmisor.size() > 8 ? sealEmisor.substr(sealEmisor.size() - 8) : std::string();
    return std::string(kVerificationPage) + "?id=" + uuid + "&re=" + rfcEmisor + "&rr=" + rfcReceptor + "&tt=" + tt +
           "&fe=" + fe;
}

namespace {

// The document or payment, other than the one stored, whose row holds `uuid`, as the clerk names
// it ("documento F 2 (7)", "cobro 12 (3)"); "" when no other row holds it.
std::string otherHolder(engine::DataLayer& db, const std::string& uuid, bool payment, std::int32_t id) {
    // Both joins are LEFT because a row belongs either to a document or to a payment operation,
    // and the other side then comes back Null. The order makes the oldest row the one named in the
    // message.
    auto rs = db.GetRecordset(
        "SELECT c.DocumentID, c.FinancialOperationID, d.FolioPrefix, d.Folio, o.Folio AS PaymentFolio FROM "
        "(docDocumentCFD AS c LEFT JOIN docDocument AS d ON d.DocumentID = c.DocumentID) LEFT JOIN "
        "docFinancialOperation AS o ON o.FinancialOperationID = c.FinancialOperationID WHERE c.CFDIFolioFiscal=? "
        "ORDER BY c.DocumentCFDID",
        {rt::Variant(uuid)});
    engine::requireOpen(db, rs);
    std::string holder;
    for (; !rs->eof() && holder.empty(); rs->MoveNext()) {
        const std::int32_t document = engine::toId(rs->value("DocumentID"));
        const std::int32_t operation = engine::toId(rs->value("FinancialOperationID"));
        // The row being stored is recognised by the key of its own kind. A payment 12 is compared
        // with FinancialOperationID, so a row of document 12 still counts as another holder.
        if ((payment ? operation : document) == id) continue;
        if (document > 0) {
            const std::string prefix = engine::textOf(rs->value("FolioPrefix"));
            const std::string folio = engine::textOf(rs->value("Folio"));
            holder =
                "documento " + (prefix.empty() ? folio : prefix + " " + folio) + " (" + std::to_string(document) + ")";
        } else if (operation > 0) {
            holder = "cobro " + engine::textOf(rs->value("PaymentFolio")) + " (" + std::to_string(operation) + ")";
        }
    }
    db.Dispose(rs);
    return holder;
}

// Refuses a stamp whose UUID another row holds: a folio fiscal is one CFDi's, whatever the files.
void refuseOthersUuid(engine::DataLayer& db, const IssuedCfdi& c) {
    // Called twice by storeIssuedCfdi: once before the disk is touched, and again inside the
    // transaction.
    const std::string holder = otherHolder(db, c.stamp.uuid, c.payment, c.id);
    if (!holder.empty())
        rt::raise(rt::err::PathFileAccess, "El folio fiscal " + c.stamp.uuid +
                                               " que dio el proveedor de timbrado ya es del " + holder +
                                               "; no se guarda en este documento.");
}

}  // namespace

std::string storeIssuedCfdi(engine::Engine& eng, const IssuedCfdi& c) {
    engine::DataLayer& db = eng.db();
    // Checked first, so a UUID that belongs elsewhere is refused before a folder or file is
    // created.
    refuseOthersUuid(db, c);
    const std::string folder = issuedFolder(eng);
    std::error_code ec;
    // The error code is not examined here: if the folder could not be made, writeWhole cannot open
    // its temporary file and raises.
    std::filesystem::create_directories(folder, ec);
    const std::string path = folder + c.stamp.uuid + ".xml";
    // A file under the UUID is this stamp's when it is the same voucher stamped (a store that did not
    // finish wrote it): it is kept and the store completed. Any other is not overwritten.
    const bool written = std::filesystem::exists(path, ec);
    // From here on this flag decides two things: whether the file is written, and whether a
    // failure may remove it.
    if (written) {
        std::ifstream in(path, std::ios::binary);
        const std::string existing((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        StampedCfdi stamp;
        // An empty reason means that the existing file carries this voucher's seal and this UUID
        // in a complete stamp. Comparing bytes would be stricter than needed, as the seal already
        // ties the file to the voucher.
        if (!readStampedCfdi(existing, c.voucher.sello, c.stamp.uuid, stamp).empty())
            rt::raise(rt::err::PathFileAccess,
                      "Ya existe un CFDi con el folio fiscal " + c.stamp.uuid + " en " + folder);
    }
    // Built before the file is written, so a failure here leaves nothing to undo.
    const std::string qr = "data:image/png;base64," + engine::GetQRCode(verificationText33(
                                                          c.stamp.uuid, c.voucher.emisorRfc, c.voucher.receptorRfc,
                                                          c.voucher.total, c.voucher.sello));
    // This stands outside the try because writeWhole cleans up after itself when it fails.
    if (!written) writeWhole(path, c.xml);
    try {
        engine::Transaction unit(db);
        // The same statements serve documents and payments; only the key column changes. It is one
        // of two fixed names, so joining it into the SQL brings in no outside text, and the id
        // goes as a parameter.
        const char* key = c.payment ? "FinancialOperationID" : "DocumentID";
        const rt::Variant id(c.id);
        // Makes sure there is a row for the update to change. Without it, an update that changes
        // zero rows could also mean that the document had no row at all.
        if (engine::toNumber(
                db.ExecuteScalar(std::string("SELECT Count(*) FROM docDocumentCFD WHERE ") + key + "=?", {id})) == 0)
            db.ExecuteNonQuery(std::string("INSERT INTO docDocumentCFD (") + key + ", CFDStatusID) VALUES (?, " +
                                   engine::idText(engine::cfdStatus::kNotStamped) + ")",
                               {id});
        // Asked again because another store may have taken the UUID since the first check, while
        // the file was being written.
        refuseOthersUuid(db, c);
        // Only a row not stamped yet takes the stamp: one stamped already keeps its own.
        const int stamped = db.ExecuteNonQuery(
            "UPDATE docDocumentCFD SET CFDStatusID=" + engine::idText(engine::cfdStatus::kStamped) +
                ", CFDIFolioFiscal=?, CFDSello=?, CFDISelloDigitalEmisor=?, "
                "CFDCertificado=?, CFDINumSerieCertificadoSAT=?, CFDISelloDigitalSAT=?, CFDCadenaOriginal=?, "
                "CFDICadenaOriginalCFDI=?, CFDIFechaCertificacion=?, CFDIFechaExpedicion=?, CFDITimbreImage=?, "
                "CFDFileXML=?, RFC=?, Serie=?, Folio=?, Anexo20Ver='3.3', CFDStatusError=Null, CFDResponseValue=Null, "
                "CFDClaveConfirmacion=Null, CFDSentXML=Null, CFDSentUntil=Null WHERE " +
                std::string(key) + "=? AND CFDStatusID<>" + engine::idText(engine::cfdStatus::kStamped),
            {rt::Variant(c.stamp.uuid), rt::Variant(c.voucher.sello), rt::Variant(c.voucher.sello),
             rt::Variant(c.voucher.noCertificado), rt::Variant(c.stamp.noCertificadoSAT), rt::Variant(c.stamp.selloSAT),
             rt::Variant(c.voucherOriginalString), rt::Variant(c.stampOriginalString),
             storedStamp(c.stamp.fechaTimbrado), storedStamp(c.voucher.fecha), rt::Variant(qr), rt::Variant(path),
             rt::Variant(c.voucher.receptorRfc), textOrNull(c.voucher.serie), textOrNull(c.voucher.folio), id});
        if (stamped == 0) {
            // Stamped already: with this stamp the store is complete; with another it is refused.
            const std::string held = engine::textOf(
                db.ExecuteScalar(std::string("SELECT CFDIFolioFiscal FROM docDocumentCFD WHERE ") + key + "=?", {id}));
            // An earlier store of this same stamp passes; any other UUID raises, and the catch
            // below then removes the file if this call wrote it.
            if (held != c.stamp.uuid)
                rt::raise(rt::err::PathFileAccess, "El documento ya está timbrado con el folio fiscal " + held +
                                                       "; no se guarda el folio " + c.stamp.uuid + ".");
            // Gives the path kept in the row, not the one computed above: the issued folder may
            // have been changed since the first store.
            return engine::textOf(
                db.ExecuteScalar(std::string("SELECT CFDFileXML FROM docDocumentCFD WHERE ") + key + "=?", {id}));
        }
        // The register records a UUID once.
        if (engine::toNumber(
                db.ExecuteScalar("SELECT Count(*) FROM docDocumentCFDiSAT WHERE UUID=? AND TipoEmisionID=" +
                                     engine::idText(engine::cfdiEmission::kIssued),
                                 {rt::Variant(c.stamp.uuid)})) == 0) {
            // The file must be at its final path by now, as the writer gets nothing else. If it
            // raises, the commit below is not reached.
            if (registerWriter())
                registerWriter()(path);
            else
                plainRegisterRow(eng, c, path);
        }
        unit.commit();
    } catch (...) {
        // A file that was there before belongs to an earlier store and must survive this failure.
        // The exception goes on to the caller with its reason.
        if (!written) std::remove(path.c_str());
        throw;
    }
    return path;
}

}  // namespace fiscora
