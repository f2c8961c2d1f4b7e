#include "cfdi/RepresentacionGraficaXML.h"

#include <unistd.h>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>

#include "cfdi/CFDIPrintRows.h"
#include "cfdi/CompanyFolders.h"
#include "host/IdList.h"
#include "host/ModuleState.h"
#include "host/ToolRegistry.h"
#include "model/EngineAccess.h"
#include "model/Services.h"
#include "model/clsDocument.h"
#include "model/clsDocumentItem.h"
#include "model/clsDocumentItems.h"
#include "model/services/PrintedRepresentationService.h"
#include "platform/engine/CatalogueIds.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/FormServices.h"
#include "platform/engine/Values.h"
#include "platform/report/AppFolders.h"
#include "platform/stamping/VoucherFromDocument.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/MessageService.h"
#include "runtime/Error.h"
#include "runtime/Object.h"

namespace cfdi {

namespace fs = std::filesystem;

namespace {

constexpr const char* kDriverTitle = "RepresentacionGraficaXML";
constexpr const char* kPrintTitle = "Representación Gráfica";

bool isPrintFile(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::is_regular_file(path, ec);
}
bool isPrintFolder(const std::string& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}
std::string folderWithSlash(std::string folder) {
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

// The first id of the host's selection; 0 when it is empty.
std::int32_t firstSelectedID() {
    const std::vector<std::int32_t> ids = document::ParseIdList(document::moduleState().AllIDs);
    return ids.empty() ? 0 : ids.front();
}

// One step of the driver: a failure is shown and the print goes on. False when it failed.
bool printStep(const std::function<void()>& statement) {
    try {
        statement();
        return true;
    } catch (const std::exception& e) {
        ui::tellFailure(rt::describe(e), kDriverTitle);
        return false;
    }
}

// A new page file of the user's output folder for this print.
std::string newOutputFile(std::int32_t id) {
    static std::atomic<unsigned> counter{0};
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    return (fs::path(report::userOutputFolder("RepresentacionGrafica")) /
            ("RepresentacionGrafica-" + std::to_string(id) + "-" + std::to_string(::getpid()) + "-" +
             std::to_string(stamp) + "-" + std::to_string(counter++) + ".htm"))
        .string();
}

// Fills the template from the query into a page of its own and opens it; a page that could not be
// generated is told and not opened. True once the page has been handed to the opener.
bool openPrintPage(const std::string& templ, const std::string& sql, std::int32_t id) {
    std::string output;
    rt::ObjectRef reportObject;
    if (!printStep([&] {
            output = newOutputFile(id);
            reportObject = document::GetHTMLReport();
            rt::callMethod(rt::Variant(reportObject), "GenerateReport",
                           {rt::Variant(model::currentEngine().db().fullConnectionString()), rt::Variant(sql),
                            rt::Variant(templ), rt::Variant(output)});
        }))
        return false;
    return printStep([&] { rt::callMethod(rt::Variant(reportObject), "OpenReport", {rt::Variant(output)}); });
}

}  // namespace

std::string findCompanyXMLFile(const std::string& folder, const std::string& name) {
    const std::string base = folderWithSlash(folder);
    if (isPrintFile(base + name)) return base + name;
    if (isPrintFile(base + "Procesado/" + name)) return base + "Procesado/" + name;
    return {};
}

void RepresentacionGraficaXML(std::int32_t& DocSATID, const std::string& XMLFileWithPath) {
    engine::Engine& eng = model::currentEngine();
    engine::DataLayer& db = eng.db();
    std::string folder;
    std::string name;
    // 1. The file: the register row's, in the folder of its kind, or the one given.
    if (XMLFileWithPath.empty()) {
        // The selection only stands in for a register id the caller did not give.
        if (DocSATID == 0) {
            if (document::moduleState().AllIDs.empty()) return;
            DocSATID = firstSelectedID();
        }
        const rt::Variant id(DocSATID);
        name = engine::textOf(db.DLookup("XMLFileName", "docDocumentCFDiSAT", "DocSATID=?", {id}));
        const bool issued =
            engine::toNumber(engine::getValue(db.DLookup("TipoEmisionID", "docDocumentCFDiSAT", "DocSATID=?", {id}))) !=
            engine::cfdiEmission::kReceived;
        folder = companyXMLFolder(issued ? engine::cfdiEmission::kIssued : engine::cfdiEmission::kReceived);
        if (!isPrintFolder(folder)) {
            ui::showInfo("Ruta '" + folder + "' no encontrada.", "Error");
            return;
        }
    } else {
        const fs::path given(XMLFileWithPath);
        folder = folderWithSlash(given.parent_path().string());
        name = given.filename().string();
    }
    // 2. A register row without its file.
    if (name.empty()) {
        ui::showInfo(
            "El archivo XML no ha sido relacionado. Tiene que poner el archivo XML correspondiente en la carpeta '" +
                folder + "' y apretar el botón 'Conciliar XML-SAT'.",
            kPrintTitle);
        return;
    }
    // 3. The file, or the copy the register import moved to "Procesado".
    const std::string file = findCompanyXMLFile(folder, name);
    if (file.empty()) {
        ui::showInfo("Archivo no encontrado: '" + folder + "Procesado/" + name, "Representación gráfica");
        return;
    }
    // 4, 5. The record; a file the reader refuses has been told by the reader and prints nothing.
    auto record = std::make_shared<model::clsDocument>();
    bool read = false;
    if (!printStep([&] { read = record->LoadXMLFile(file); }) || !read) return;

    // 6. The print rows, with the QR picture made once.
    const bool payment = record->TipoComprobante == "P";
    std::string qr;
    printStep([&] { qr = qrDataUri(*record); });
    printStep([&] {
        engine::Transaction t(db);
        if (payment)
            writePaymentPrintRows(db, DocSATID, *record, qr);
        else
            writeInvoicePrintRows(db, DocSATID, *record, qr);
        t.commit();
    });
    // 7. The register id the print ends with: one look-up.
    printStep([&] {
        DocSATID = static_cast<std::int32_t>(engine::toNumber(
            eng.Dlookupvalue("DocSATID", "docDocumentCFDiSAT", "DocSATID=?", {rt::Variant(DocSATID)})));
    });
    // 8. The template and the report's query.
    const bool v33 = record->Version == "3.3";
    const std::string templ =
        report::applicationDataFile(v33 ? (payment ? "RepresentacionGraficaPago33.htm" : "RepresentacionGrafica33.htm")
                                        : "RepresentacionGrafica.htm");
    const std::string sql = (v33 && payment ? "SELECT * FROM docDocumentCFDIPagoPrintTMP WHERE ID="
                                            : "SELECT * FROM vwQTVDocRepresentacionGraficaPrint WHERE ID=") +
                            std::to_string(DocSATID);
    if (!isPrintFile(templ)) {
        ui::showInfo("Archivo '" + templ + "' no encontrado.", kPrintTitle);
        return;
    }
    // 9 to 14. A page of its own, opened only once it has been generated.
    openPrintPage(templ, sql, DocSATID);
}

void RepresentacionGraficaXMLSoloNorelacionado() {
    engine::Engine& eng = model::currentEngine();
    const std::int32_t first = firstSelectedID();
    if (engine::toNumber(eng.Dlookupvalue("DocumentID", "docDocumentCFDiSAT", "DocSATID=?", {rt::Variant(first)})) != 0)
        return;
    std::int32_t id = 0;
    RepresentacionGraficaXML(id, std::string());
}

namespace {

enum class DocumentFile { None, Printed, Refused };

// The document's attached file (opened) or its registered XML (printed). None when it has neither;
// Refused when the file is missing or not registered (the user has been told why, in `reason`).
// A collection (`payment`) is found by its FinancialOperationID. The register row is the one of the
// record's folio fiscal when it has one (a register row's DocumentID also holds collections' ids),
// else the one linked to the document.
DocumentFile printDocumentFile(std::int32_t documentID, std::string& reason, bool payment = false) {
    engine::Engine& eng = model::currentEngine();
    engine::DataLayer& db = eng.db();
    const rt::Variant document(documentID);
    const char* key = payment ? "FinancialOperationID=?" : "DocumentID=?";
    std::string file = engine::textOf(db.DLookup("CFDFilePDF", "docDocumentCFD", key, {document}));
    const std::string uuid = engine::textOf(db.DLookup("CFDIFolioFiscal", "docDocumentCFD", key, {document}));
    const char* row = uuid.empty() ? "DocumentID=?" : "UUID=?";
    const rt::Variant rowKey = uuid.empty() ? document : rt::Variant(uuid);
    if (file.empty() && payment && uuid.empty()) return DocumentFile::None;
    if (file.empty()) {
        // A register row's bare name lies in the folder of the row's kind (or its "Procesado").
        const std::string name = engine::textOf(db.DLookup("XMLFileName", "docDocumentCFDiSAT", row, {rowKey}));
        if (name.empty()) return DocumentFile::None;
        const bool issued =
            engine::toNumber(engine::getValue(db.DLookup("TipoEmisionID", "docDocumentCFDiSAT", row, {rowKey}))) !=
            engine::cfdiEmission::kReceived;
        const std::string folder =
            companyXMLFolder(issued ? engine::cfdiEmission::kIssued : engine::cfdiEmission::kReceived);
        file = findCompanyXMLFile(folder, name);
        if (file.empty()) file = folder + "Procesado/" + name;
    } else if (file.find('/') == std::string::npos) {
        const std::string folder = RutaXMLRecibidos();
        const std::string found = findCompanyXMLFile(folder, file);
        file = found.empty() ? folder + "Procesado/" + file : found;
    }
    if (!isPrintFile(file)) {
        reason = "Archivo '" + file + "' no encontrado.";
        ui::showInfo(reason, kPrintTitle);
        return DocumentFile::Refused;
    }
    std::string kind = file.size() >= 3 ? file.substr(file.size() - 3) : file;
    for (char& c : kind) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (kind != "XML") {
        ui::RunShellExecute("OPEN", file);
        return DocumentFile::Printed;
    }
    std::int32_t id =
        static_cast<std::int32_t>(engine::toNumber(eng.Dlookupvalue("DocSATID", "docDocumentCFDiSAT", row, {rowKey})));
    if (id > 0) {
        RepresentacionGraficaXML(id, std::string());
        return DocumentFile::Printed;
    }
    reason = "No se encontro una relación con la lista del SAT para la representación gráfica.";
    ui::showInfo(reason, kPrintTitle);
    return DocumentFile::Refused;
}

// What the CFDi of a document not stamped yet will carry, as stamping would build it: the issuer's
// régimen fiscal, the place of issue and each line's SAT product and unit keys. A document that is
// not a CFDi kind, or whose voucher cannot be built yet, keeps them empty.
void draftCfdiKeys(engine::Engine& eng, model::clsDocument& d) {
    const std::string letter = fiscora::voucherLetter(static_cast<std::int32_t>(engine::toNumber(engine::getValue(
        eng.Dlookupvalue("CFDIDocumentTypeID", "vwcboDocumentType", "ID=?", {rt::Variant(d.DocumentTypeID)})))));
    if (letter.empty() || letter == "P") return;
    fiscora::CfdiVoucher v;
    try {
        v = fiscora::voucherFromDocument(eng.db(), d.DocumentID, letter);
    } catch (const std::exception&) {
        return;
    }
    d.RegimenFiscal = v.regimenFiscal;
    d.LugarExpedicion = v.lugarExpedicion;
    for (const auto& item : *d.DocumentItems())
        for (const fiscora::VoucherConcept& c : v.concepts)
            if (c.documentItemID != 0 && c.documentItemID == item->DocumentItemID) {
                item->ClaveProdServ = c.claveProdServ;
                item->ClaveUnidad = c.claveUnidad;
            }
}

}  // namespace

void RepresentacionGraficaDocumento() {
    std::string reason;
    // In a collection module the selection names collections.
    if (printDocumentFile(firstSelectedID(), reason, document::moduleState().PrimaryKey == "FinancialOperationID") ==
        DocumentFile::None)
        ui::showInfo("No hay ningún archivo relacionado con este documento", kPrintTitle);
}

std::string PrintDocument(std::int32_t documentID) {
    if (documentID <= 0) {
        const std::string reason = "Guarde el documento antes de imprimirlo.";
        ui::showInfo(reason, "Imprimir");
        return reason;
    }
    std::string reason;
    switch (printDocumentFile(documentID, reason)) {
        case DocumentFile::Printed:
            return {};
        case DocumentFile::Refused:
            return reason;
        case DocumentFile::None:
            break;
    }
    // The stored record, without stamp or QR, under the negative document id (register ids are
    // positive, so the two kinds of print rows never meet).
    engine::Engine& eng = model::currentEngine();
    engine::DataLayer& db = eng.db();
    model::clsDocument d;
    d.DocumentID = documentID;
    d.Load();
    const rt::Variant id(documentID);
    auto text = [&](const char* column, const char* table, const char* criteria, const rt::Variant& value) {
        return engine::textOf(db.DLookup(column, table, criteria, {value}));
    };
    const rt::Variant company(eng.OwnedBusinessEntityID());
    const rt::Variant party(d.BusinessEntityID);
    d.Version = "3.3";
    d.RazonSocialEmisor = text("OfficialName", "orgBusinessEntity", "BusinessEntityID=?", company);
    d.RFCEmisor = text("OfficialNumber", "orgBusinessEntityMainInfo", "BusinessEntityID=?", company);
    d.RazonSocialReceptor = text("OfficialName", "orgBusinessEntity", "BusinessEntityID=?", party);
    d.RFCReceptor = text("OfficialNumber", "orgBusinessEntityMainInfo", "BusinessEntityID=?", party);
    d.FormaDePago = text("FormaPago", "docDocumentCFD", "DocumentID=?", id);
    d.MetodoDePago = text("MetodoPago", "docDocumentCFD", "DocumentID=?", id);
    d.ReceptorUsoCFDI = text("ReceptorUsoCFDI", "docDocumentCFD", "DocumentID=?", id);
    d.FechaEmision = d.DateDocument;
    draftCfdiKeys(eng, d);
    const std::int32_t key = -documentID;
    bool written = printStep([&] {
        engine::Transaction t(db);
        writeInvoicePrintRows(db, key, d, std::string());
        t.commit();
    });
    // Not stamped: printed as a draft, without the CFDi's legend or stamp.
    const std::string templ = report::applicationDataFile("RepresentacionGraficaBorrador.htm");
    if (!written || !isPrintFile(templ)) {
        reason = written ? "Archivo '" + templ + "' no encontrado." : "No se pudieron preparar los datos de impresión.";
        if (written) ui::showInfo(reason, kPrintTitle);
        return reason;
    }
    if (!openPrintPage(templ, "SELECT * FROM vwQTVDocRepresentacionGraficaPrint WHERE ID=" + std::to_string(key), key))
        return "No se pudo generar la página del documento.";
    return {};
}

namespace {

class PrintedRepresentationProvider final : public PrintedRepresentationService {
public:
    void RepresentacionGraficaXML(std::int32_t& DocSATID, const std::string& XMLFileWithPath) override {
        cfdi::RepresentacionGraficaXML(DocSATID, XMLFileWithPath);
    }
};

}  // namespace

void installPrints() {
    document::services().set<PrintedRepresentationService>(std::make_shared<PrintedRepresentationProvider>());
    using document::commands::registerTool;
    using document::commands::ToolRequest;
    registerTool("RepresentacionGraficaXML", [](const ToolRequest&) {
        std::int32_t first = 0;  // the first register row of the selection
        RepresentacionGraficaXML(first, "");
    });
    registerTool("RepresentacionGraficaXMLSoloNorelacionado",
                 [](const ToolRequest&) { RepresentacionGraficaXMLSoloNorelacionado(); });
    registerTool("RepresentacionGraficaDocumento", [](const ToolRequest&) { RepresentacionGraficaDocumento(); });
    // The window's print commands print the open document.
    engine::FormServices::setDocumentPrinter([](const rt::Variant& window, std::int32_t) {
        return PrintDocument(static_cast<std::int32_t>(engine::toNumber(rt::getProperty(window, "ID"))));
    });
}

}  // namespace cfdi
