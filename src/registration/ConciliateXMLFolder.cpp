/*
 * Walks a folder of XML files and brings the rows of docDocumentCFDiSAT into line with them. The
 * two commands find their folder and call ConciliateXMLFolder, which runs scanFolder inside one
 * try block and then shows the summary. For each file the scan looks for a live row by UUID:
 * without one the file is recorded as new, with an already conciliated one it is only moved, and
 * otherwise conciliateRow compares and updates the row first. One ConciliationCounts is filled
 * along the way and decides both the summary text and whether the list is refreshed.
 */
#include "registration/ConciliateXMLFolder.h"

#include <cmath>
#include <optional>

#include "cfdi/CompanyFolders.h"
#include "cfdi/LoadXML.h"
#include "cfdi/PartyRows.h"
#include "cfdi/RetrieveTaxes.h"
#include "host/ModuleState.h"
#include "host/ToolRegistry.h"
#include "model/EngineAccess.h"
#include "model/clsDocument.h"
#include "platform/engine/CatalogueIds.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/FileSystem.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "platform/ui/MessageService.h"
#include "platform/xml/XmlDocument.h"
#include "registration/SatRegisterRows.h"
#include "registration/SaveXMLToSAT.h"
#include "registration/StatusActivity.h"
#include "runtime/Error.h"
#include "runtime/Text.h"

namespace registration {

namespace {

using cfdi::party::cutOrNull;
using cfdi::party::textOrNull;

constexpr const char* kScanTitle = "Conciliación";
constexpr const char* kProgressTitle = "Conciliación de los XML";
constexpr const char* kProgressMessage = "Preparando información...";
constexpr const char* kLineBreak = "\r\n";

// The length test must come first: size() - 4 is unsigned and would wrap for a shorter name,
// making substr throw. Case is ignored, so "a.xml" and "A.XML" both pass.
bool endsWithXml(const std::string& name) {
    return name.size() >= 4 && rt::UCase(name.substr(name.size() - 4)) == ".XML";
}

// The issue date to the minute, as "YYYY-MM-DD HH:MM"; "" when there is none.
std::string toTheMinute(const rt::Variant& date) { return engine::textOf(satTimestamp(date)).substr(0, 16); }

// The columns the checks need, copied out so that the recordset can be disposed of before anything
// is written. ConciliationStatusID stays a Variant because a Null status must be told apart from a
// number.
struct RegisteredRow {
    std::int32_t DocSATID = 0;
    rt::Variant ConciliationStatusID;
    double Total = 0;
    std::string RFCEmisor;
    std::string RFCReceptor;
    rt::Variant FechaEmision;
};

// A row with DeletedOn set is passed over, so its file takes the path of a new one. No match gives
// nullopt; if several rows matched, the first one read would be used.
std::optional<RegisteredRow> liveRowOf(engine::DataLayer& db, const std::string& uuid) {
    auto rs = db.GetRecordset(
        "SELECT DocSATID, ConciliationStatusID, Total, RFCEmisor, RFCReceptor, FechaEmision FROM docDocumentCFDiSAT "
        "WHERE DeletedOn is Null AND uuid=?",
        {rt::Variant(uuid)});
    engine::requireOpen(db, rs);
    std::optional<RegisteredRow> row;
    if (!rs->eof()) {
        row.emplace();
        row->DocSATID = engine::toId(rs->value(0));
        row->ConciliationStatusID = rs->value(1);
        row->Total = engine::toNumber(rs->value(2));
        row->RFCEmisor = engine::textOf(rs->value(3));
        row->RFCReceptor = engine::textOf(rs->value(4));
        row->FechaEmision = rs->value(5);
    }
    db.Dispose(rs);
    return row;
}

// The names of the checks the file fails against its row, joined by ", ".
std::string differencesOf(const RegisteredRow& row, const model::clsDocument& parsed, bool received) {
    // Stays empty when every check passes; conciliateRow derives the row's status from that and
    // stores the joined names in ConciliationError.
    std::vector<std::string> failed;
    // A gap of exactly 1 is still accepted: 100.00 against 101.00 agrees, 100.00 against 101.50
    // differs.
    if (std::fabs(row.Total - parsed.Total) > 1) failed.emplace_back("Total");
    // The side compared is the other party: the issuer of a received file, the receiver of an
    // issued one. The match is exact, case included.
    if (received ? row.RFCEmisor != parsed.RFCEmisor : row.RFCReceptor != parsed.RFCReceptor)
        failed.emplace_back(received ? "RFCEmisor" : "RFCReceptor");
    // Seconds are cut off, not rounded: 10:15:05 and 10:15:59 agree, while 10:15:59 and 10:16:00
    // differ.
    if (toTheMinute(row.FechaEmision) != toTheMinute(parsed.FechaEmision)) failed.emplace_back("FechaEmision");
    std::string joined;
    for (const auto& name : failed) joined += (joined.empty() ? "" : ", ") + name;
    return joined;
}

// The file's exchange rate; a file that writes none (a payment, pesos without the attribute) reads
// 0, which the register holds as 1, as recording does.
double rateOf(const model::clsDocument& parsed) { return parsed.Rate == 0 ? 1.0 : parsed.Rate; }

// Checks, refreshes and completes a registered row from its file as one unit; true when the
// file agrees with the row.
bool conciliateRow(engine::DataLayer& db, const RegisteredRow& row, model::clsDocument& parsed,
                   const std::string& fileName, bool received) {
    const std::string differences = differencesOf(row, parsed, received);
    std::string taxError;
    // A failure here does not stop the update: the flag is stored in IVAReconstituida, the reason
    // goes into ErrorIVAReconstituida, and the amounts are written as parsed holds them.
    const bool taxesKnown = cfdi::RetrieveTaxes(parsed, false, taxError);

    engine::Transaction unit(db);
    // Parameters are matched by position, so a new column needs its value at the same place in the
    // list, and DocSATID must stay last for the WHERE. The columns are refreshed even when a check
    // failed; the status and ConciliationError tell the two cases apart. Total, both RFCs and the
    // issue date are left out, so the values the file was checked against stay as registered.
    db.ExecuteNonQuery(
        "UPDATE docDocumentCFDiSAT SET DeletedOn=Null, DeletedBy=0, TipoEmisionID=?, ConciliationStatusID=?, "
        "ConciliationError=?, XMLFileName=?, SubTotal=?, Descuento=?, IVA0=?, IVA16=?, IEPS=?, IVARetenido=?, "
        "ISRRetenido=?, IVAReconstituida=?, ErrorIVAReconstituida=?, Serie=?, Folio=?, Moneda=?, TipoCambio=?, "
        "FormaDePago=?, CondicionesDePago=?, MetodoDePago=? WHERE DocSATID=?",
        {rt::Variant(received ? engine::cfdiEmission::kReceived : engine::cfdiEmission::kIssued),
         rt::Variant(differences.empty() ? engine::conciliationStatus::kConciliated
                                         : engine::conciliationStatus::kDiffers),
         textOrNull(differences),
         rt::Variant(fileName),
         rt::Variant(parsed.SubTotal),
         rt::Variant(parsed.TotalDiscount),
         rt::Variant(parsed.IVA0),
         rt::Variant(parsed.IVA16),
         rt::Variant(parsed.IEPS),
         rt::Variant(parsed.IVARetenido),
         rt::Variant(parsed.ISRRetenido),
         storedBool(taxesKnown),
         taxesKnown ? rt::Variant::null() : textOrNull(taxError),
         textOrNull(parsed.FolioPrefix),
         textOrNull(parsed.Folio),
         textOrNull(parsed.Moneda),
         rt::Variant(rateOf(parsed)),
         cutOrNull(parsed.FormaDePago, 50),
         cutOrNull(parsed.CondicionesDePago, 100),
         cutOrNull(parsed.MetodoDePago, 50),
         rt::Variant(row.DocSATID)});
    if (taxesKnown) {
        // A successful reconstitution keeps the row's earlier reason; an empty one becomes Null.
        db.ExecuteNonQuery(
            "UPDATE docDocumentCFDiSAT SET ErrorIVAReconstituida=Null WHERE DocSATID=? AND ErrorIVAReconstituida=''",
            {rt::Variant(row.DocSATID)});
    }
    // One existing concept is enough to skip the insert, so a row that is conciliated again, for
    // example after differing the first time, does not get its concepts twice.
    const rt::Variant anyLine = db.ExecuteScalar("SELECT TOP 1 ItemID FROM docDocumentItemCFDiSAT WHERE DocSATID =?",
                                                 {rt::Variant(row.DocSATID)});
    if (anyLine.isNull()) addConceptRows(db, row.DocSATID, parsed, ConceptStyle::Conciliation, taxesKnown);
    // Reached only when the row update and any concept rows have gone through, so the new status
    // is not committed without them.
    unit.commit();
    return differences.empty();
}

// A concept without product takes the product of a concept of the same issuer with the same
// code, then (concepts without code) with the same description.
void propagateProducts(engine::DataLayer& db) {
    engine::Transaction unit(db);
    // Only concepts with ProductID 0 are filled, so a product already assigned is not replaced.
    // The join on RFCEmisor keeps equal codes of different issuers apart: a concept with code X1
    // and product 0 takes product 57 from another X1 concept of the same issuer, but not from one
    // of another issuer.
    db.ExecuteNonQuery(
        "UPDATE ((docDocumentItemCFDiSAT INNER JOIN docDocumentItemCFDiSAT AS docDocumentItemCFDiSAT_1 ON "
        "docDocumentItemCFDiSAT.NoIdentificacion = docDocumentItemCFDiSAT_1.NoIdentificacion) INNER JOIN "
        "docDocumentCFDiSAT ON docDocumentItemCFDiSAT.DocSATID = docDocumentCFDiSAT.DocSATID) INNER JOIN "
        "docDocumentCFDiSAT AS docDocumentCFDiSAT_1 ON (docDocumentCFDiSAT.RFCEmisor = docDocumentCFDiSAT_1.RFCEmisor) "
        "AND (docDocumentItemCFDiSAT_1.DocSATID = docDocumentCFDiSAT_1.DocSATID) "
        " SET docDocumentItemCFDiSAT.ProductID = [docDocumentItemCFDiSAT_1].[ProductID]"
        " WHERE (((docDocumentItemCFDiSAT.ProductID)=0) AND ((docDocumentItemCFDiSAT.NoIdentificacion) Is Not Null) "
        "AND ((docDocumentItemCFDiSAT_1.ProductID)>0))");
    // Runs second so that products just filled in by code can serve as sources here. The target
    // must have no code, but the source may have one.
    db.ExecuteNonQuery(
        "UPDATE docDocumentItemCFDiSAT AS docDocumentItemCFDiSAT_1 INNER JOIN ((docDocumentItemCFDiSAT INNER JOIN "
        "docDocumentCFDiSAT ON docDocumentItemCFDiSAT.DocSATID = docDocumentCFDiSAT.DocSATID) INNER JOIN "
        "docDocumentCFDiSAT AS docDocumentCFDiSAT_1 ON docDocumentCFDiSAT.RFCEmisor = docDocumentCFDiSAT_1.RFCEmisor) "
        "ON (docDocumentItemCFDiSAT.Descripcion = docDocumentItemCFDiSAT_1.Descripcion) AND "
        "(docDocumentItemCFDiSAT_1.DocSATID = docDocumentCFDiSAT_1.DocSATID) SET docDocumentItemCFDiSAT.ProductID = "
        "[docDocumentItemCFDiSAT_1].[ProductID]"
        " WHERE (((docDocumentItemCFDiSAT.ProductID)=0) AND ((docDocumentItemCFDiSAT.NoIdentificacion) Is Null) AND "
        "((docDocumentItemCFDiSAT_1.ProductID)>0));");
    unit.commit();
}

std::string companyRFC(engine::Engine& eng) {
    return engine::textOf(eng.db().DLookup("OfficialNumber", "orgBusinessEntityMainInfo", "BusinessEntityID=?",
                                           {rt::Variant(eng.OwnedBusinessEntityID())}));
}

// Runs one folder's scan and counts; the first failure outside a single file's reading ends it.
void scanFolder(const std::string& folder, bool received, ConciliationCounts& counts, StatusActivity& progress) {
    auto& eng = model::currentEngine();
    auto& db = eng.db();

    // The names are collected before the loop because files are moved out of the folder while it
    // runs; the count also gives the progress display its total.
    std::vector<std::string> names;
    for (auto& name : engine::ListOrdinaryFiles(folder))
        if (endsWithXml(name)) names.push_back(std::move(name));
    if (names.empty()) return;
    const auto total = static_cast<std::int32_t>(names.size());
    progress.show(kProgressMessage, total);

    // The next three variables outlive a single file: the company's RFC once looked up, the last
    // UUID read, and whether any file has parsed yet.
    std::string rfc;
    std::string lastUUID;
    bool anyLoaded = false;
    std::int32_t n = 0;
    // Count and name are added together, so the number in the summary matches the names listed
    // under it.
    const auto unreadable = [&](const std::string& name) {
        ++counts.unreadable;
        counts.unreadableNames.push_back(name);
    };
    for (const auto& name : names) {
        const std::string path = folder + name;
        xml::XmlDocument parser;
        // Has to be set before load, since that is where the file is parsed.
        parser.refuseDocumentType();
        if (!parser.load(path)) {
            unreadable(name);
            ui::MsgBox("El archivo '" + path + "' no se pudo leer.", static_cast<int>(ui::MsgIcon::Information),
                       "Error");
        } else {
            anyLoaded = true;
            model::clsDocument parsed;
            // A false result means the UUID could not be read at all and counts as unreadable. A
            // true result with an empty UUID is a different case, an unstamped file, and is put to
            // the user below.
            if (!cfdi::GetUUID(parsed, parser)) {
                unreadable(name);
            } else {
                lastUUID = parsed.UUID;
                bool goOn = true;
                if (parsed.UUID.empty()) {
                    // Declining counts the file under noUUID and leaves it in the folder.
                    // Accepting sends it on as a file without a row.
                    goOn = ui::askYesNo("El archivo '" + path + "' no está timbrado. ¿Desea continuar?",
                                        "Generar documento");
                    if (!goOn) ++counts.noUUID;
                }
                if (goOn) {
                    // Shows n before it is raised, meaning the files already finished; the update
                    // at the foot of the loop shows it afterwards. With 3 files the last one shows
                    // 2, then 3.
                    progress.update(progressText(n, total, parsed.UUID), n);
                    // An unstamped file is never matched with a row.
                    const auto row = parsed.UUID.empty() ? std::nullopt : liveRowOf(db, parsed.UUID);
                    if (!row) {
                        // GetUUID has filled in only what the row look-up needs; the other fields
                        // used from here on are read now.
                        if (!cfdi::LoadXML(parsed, parser)) {
                            unreadable(name);
                        } else {
                            // Looked up at the first new file and kept for the rest, so a scan
                            // that meets only registered files does not query it.
                            if (rfc.empty()) rfc = companyRFC(eng);
                            // This is the company's own side, the opposite of the one
                            // differencesOf compares: the receiver of a received file, the issuer
                            // of an issued one.
                            const std::string party = received ? parsed.RFCReceptor : parsed.RFCEmisor;
                            // Case is ignored here. A file of another RFC is counted and named but
                            // neither recorded nor moved, and only files without a live row get
                            // this check.
                            if (rt::UCase(party) != rt::UCase(rfc)) {
                                ++counts.otherRFC;
                                counts.otherRFCNames.push_back(name + " (" + party + ")");
                            } else {
                                const SatRecording r =
                                    received ? SaveXMLRecibidoToSAT(parsed, path) : SaveXMLEmitidoToSAT(path);
                                // Any outcome that is neither recorded nor NoUUID is reported as
                                // unreadable, so a new file that reaches this point always raises
                                // one of the counts.
                                if (recorded(r))
                                    ++counts.added;
                                else if (r == SatRecording::NoUUID)
                                    ++counts.noUUID;
                                else
                                    unreadable(name);
                            }
                        }
                    } else if (engine::toId(row->ConciliationStatusID) == engine::conciliationStatus::kConciliated &&
                               !row->ConciliationStatusID.isNull()) {
                        // The row agreed with its file in an earlier scan, so it is neither
                        // compared nor updated again. A row whose status is Null or marks
                        // differences does not come here and is checked afresh.
                        ++counts.previous;
                        engine::MoveToProcesado(path);
                    } else if (!cfdi::LoadXML(parsed, parser)) {
                        unreadable(name);
                    } else {
                        if (conciliateRow(db, *row, parsed, name, received))
                            ++counts.matched;
                        else
                            ++counts.differing;
                        // Comes after conciliateRow has committed: if the database raises, the
                        // scan ends with the file still in the folder for the next run. Files with
                        // differences are moved too.
                        engine::MoveToProcesado(path);
                    }
                }
            }
        }
        // Raised for every file, unreadable and declined ones included, so the progress ends at
        // the total.
        ++n;
        // Held back until one file has parsed, as there is no UUID to show before that.
        if (anyLoaded) progress.update(progressText(n, total, lastUUID), n);
    }
    // Only new or newly agreeing rows start this step; a scan that met nothing but earlier or
    // differing rows skips it.
    if (counts.added > 0 || counts.matched > 0) propagateProducts(db);
}

std::string folderOf(std::string folder) {
    if (!folder.empty()) {
        try {
            engine::MkDir(folder);
        } catch (const std::exception&) {  // the scan then finds no files
        }
    }
    // Added whether or not the folder could be created, because scanFolder joins folder and file
    // name by plain concatenation.
    return engine::withSeparator(std::move(folder));
}

}  // namespace

std::string conciliationSummary(const ConciliationCounts& c) {
    // Files left aside do not count here; they only decide whether the text goes on past its
    // heading.
    const bool none = c.previous <= 0 && c.added <= 0 && c.matched <= 0 && c.differing <= 0;
    // Files left aside are told even when nothing was conciliated.
    if (none && c.unreadable <= 0 && c.noUUID <= 0 && c.otherRFC <= 0) return "Ningún archivo conciliado.";
    // Two rows added and one unreadable file a.xml give the heading "Documentos conciliados:",
    // then "2 CFDi nuevos en la lista del SAT", "1 documento no se pudo leer" and the indented
    // name.
    std::string text = std::string(none ? "Ningún archivo conciliado." : "Documentos conciliados:") + kLineBreak;
    // One of a kind is told in the singular.
    const auto line = [&](std::int32_t count, const char* one, const char* many) {
        if (count > 0) text += std::to_string(count) + (count == 1 ? one : many) + kLineBreak;
    };
    line(c.previous, " documento importado anteriormente", " documentos importados anteriormente");
    // What the scan makes is the register's rows, not documents.
    line(c.added, " CFDi nuevo en la lista del SAT", " CFDi nuevos en la lista del SAT");
    line(c.matched, " CFDi que ya estaba en la lista del SAT, conciliado con su archivo",
         " CFDi que ya estaban en la lista del SAT, conciliados con su archivo");
    line(c.differing, " documento importado con error", " documentos importados con error");
    line(c.unreadable, " documento no se pudo leer", " documentos no se pudieron leer");
    for (const auto& name : c.unreadableNames) text += "    " + name + kLineBreak;
    line(c.noUUID, " documento no tenía folio fiscal (UUID)", " documentos no tenían folio fiscal (UUID)");
    line(c.otherRFC, " documento no corresponde a este RFC", " documentos no corresponden a este RFC");
    for (const auto& name : c.otherRFCNames) text += "    " + name + kLineBreak;
    return text;
}

ConciliationCounts ConciliateXMLFolder(std::string& Folder, const std::string& Kind) {
    // Declared outside the try block so that a scan that fails midway still returns what it had
    // counted.
    ConciliationCounts counts;
    StatusActivity progress(kProgressTitle);
    try {
        progress.show(kProgressMessage, 0);
        Folder = engine::withSeparator(Folder);
        // The comparison is exact, so "recibidos" in lower case would be scanned as issued.
        scanFolder(Folder, Kind == kReceivedKind, counts, progress);
        // Closed before any message on both paths, so the progress display is gone when the
        // summary or the failure is shown.
        progress.close();
    } catch (const std::exception& e) {
        progress.close();
        model::showFailure(kScanTitle, e);
        return counts;
    }
    model::showInformation(kScanTitle, conciliationSummary(counts));
    // Any registered row met or made asks for a refresh; a scan with only files left aside does
    // not.
    if (counts.previous > 0 || counts.added > 0 || counts.matched > 0 || counts.differing > 0)
        document::moduleState().MustRefreshList = -1;
    return counts;
}

void ConciliateSATXML() {
    std::string folder;
    try {
        folder = cfdi::RutaXMLRecibidos();
    } catch (const std::exception&) {  // a failed setting look-up leaves the default folder
        folder = cfdi::receivedFilesFolder();
    }
    folder = folderOf(folder);
    ConciliateXMLFolder(folder, kReceivedKind);
}

void ConciliateSATXMLEmitidos() {
    std::string folder;
    try {
        // There is no default folder here, unlike for received files: a failed look-up is shown
        // and the command ends without scanning.
        folder = folderOf(cfdi::RutaXMLEmitidos());
    } catch (const std::exception& e) {
        model::showFailure("ConciliateSATXMLEmitidos", e);
        return;
    }
    ConciliateXMLFolder(folder, kIssuedKind);
}

void installConciliation() {
    // Both tools ignore the request they receive, since the folder comes from the settings and not
    // from the list's selection.
    document::commands::registerTool("ConciliateSATXML",
                                     [](const document::commands::ToolRequest&) { ConciliateSATXML(); });
    document::commands::registerTool("ConciliateSATXMLEmitidos",
                                     [](const document::commands::ToolRequest&) { ConciliateSATXMLEmitidos(); });
}

}  // namespace registration
