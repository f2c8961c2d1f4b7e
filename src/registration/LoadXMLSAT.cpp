/*
 * Turns a register row into a document record, either by parsing the file the row names or,
 * without a file name, by copying the row's columns, and opens stored documents and operations
 * through late-bound libraries. LoadXMLSAT chooses the path and turns exceptions into a message
 * and null. Both paths append through the same helper, so the record's key has the same form. The
 * opening functions share one routine that differs only in library, table and key column, and they
 * let exceptions through.
 */
#include "registration/LoadXMLSAT.h"

#include "cfdi/CompanyFolders.h"
#include "cfdi/LoadXML.h"
#include "cfdi/RetrieveTaxes.h"
#include "host/ModuleState.h"
#include "model/EngineAccess.h"
#include "model/clsDocument.h"
#include "model/clsDocumentItems.h"
#include "model/clsDocuments.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/FileSystem.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "platform/modules/FinancialOperationsLibrary.h"
#include "platform/xml/XmlDocument.h"
#include "runtime/Convert.h"
#include "runtime/Object.h"
#include "runtime/Registry.h"

namespace registration {

namespace {

constexpr const char* kImportTitle = "Importación de XML";

std::shared_ptr<model::clsDocument> appended(model::clsDocuments& Documents, std::int32_t DocSATID) {
    // Row 42 is filed under "ID42", so the caller can find the record again from its DocSATID.
    std::string key = "ID" + std::to_string(DocSATID);
    return Documents.Add(key, 0, 0, {});
}

// A receipt without file: the row's own columns and one line for its total.
std::shared_ptr<model::clsDocument> receiptWithoutFile(model::clsDocuments& Documents, std::int32_t DocSATID) {
    auto& eng = model::currentEngine();
    auto& db = eng.db();
    auto rs = db.GetRecordset("SELECT * FROM docDocumentCFDiSAT WHERE DocSATID=?", {rt::Variant(DocSATID)});
    engine::requireOpen(db, rs);
    double total = 0;
    std::string razonSocial, rfcEmisor, rfcReceptor;
    rt::Variant fechaEmision;
    // When the row is not found the defaults stand, and the record is still built with blank names
    // and a total of 0.
    if (!rs->eof()) {
        total = engine::toNumber(rs->value("Total"));
        razonSocial = engine::textOf(rs->value("RazonSocial"));
        rfcEmisor = engine::textOf(rs->value("RFCEmisor"));
        rfcReceptor = engine::textOf(rs->value("RFCReceptor"));
        fechaEmision = rs->value("FechaEmision");
    }
    // The columns were copied into locals above, so the recordset can be released before the
    // lookups below run.
    db.Dispose(rs);
    const engine::Params byName{rt::Variant(razonSocial)};
    // Both lookups use the same condition and the same parameter, the issuer's name, because the
    // row itself holds no party id; a name that matches no entity leaves the ids at 0.
    const char* creditorByName = "FinancialEntityName=? AND FinancialEntityTypeID=6 AND DeletedOn is Null";
    const std::int32_t businessEntityID =
        engine::toId(eng.Dlookupvalue("FinancialBusinessEntityID", "orgFinancialEntity", creditorByName, byName));
    const std::int32_t financialEntityID =
        engine::toId(eng.Dlookupvalue("FinancialEntityID", "orgFinancialEntity", creditorByName, byName));

    auto doc = appended(Documents, DocSATID);
    doc->AltID = DocSATID;
    doc->RazonSocialEmisor = razonSocial;
    doc->RFCEmisor = rfcEmisor;
    doc->RFCReceptor = rfcReceptor;
    doc->OwnedBusinessEntityID = eng.OwnedBusinessEntityID();
    doc->BusinessEntityID = businessEntityID;
    doc->FinancialEntityID = financialEntityID;
    // Only the first ten characters are kept, which drops the time of day.
    const std::string day = engine::textOf(engine::GetFormatedDateValue(fechaEmision)).substr(0, 10);
    doc->DateDocument = rt::Variant(day);
    // An empty day leaves the stamping date an empty Variant instead of being put through the date
    // conversion.
    doc->FechaTimbrado = day.empty() ? rt::Variant() : rt::Variant::date(rt::CDate(rt::Variant(day)));
    doc->LanguageID = 3;
    doc->CurrencyID = 3;
    // Without a file there is no tax breakdown, so subtotal, total and the single line all carry
    // the row's total: 116 gives 116 in each.
    doc->SubTotal = total;
    doc->Total = doc->SubTotal;
    std::string lineKey = "IDNew";
    auto line = doc->DocumentItems()->Add(lineKey, 0);
    line->Quantity = 1;
    line->Description = "Recibo sin XML";
    line->UnitPrice = total;
    line->Total = total;
    return doc;
}

std::shared_ptr<model::clsDocument> recordFromFile(model::clsDocuments& Documents, std::int32_t DocSATID,
                                                   const std::string& storedName) {
    auto& eng = model::currentEngine();
    const std::int32_t kind =
        engine::toId(eng.Dlookupvalue("TipoEmisionID", "docDocumentCFDiSAT", "DocSATID=?", {rt::Variant(DocSATID)}));
    // The register keeps bare names: a folder written into the column is not followed.
    const std::string name = engine::fileNameOf(storedName);
    // The folder depends on the row's TipoEmisionID, so the kind has to be read before the file is
    // looked for.
    std::string folder = cfdi::companyXMLFolder(kind);
    if (!engine::ExistsOrdinary(folder + name)) {
        // The second attempt extends the same folder variable; the path in the message is
        // therefore that of the processed subfolder, and a file found there is also loaded and
        // recorded from there.
        folder += std::string(engine::kProcessedFolder) + "/";
        if (!engine::ExistsOrdinary(folder + name)) {
            model::showInformation(kImportTitle, "Archivo '" + folder + name + "' no encontrado.");
            return nullptr;
        }
    }
    xml::XmlDocument parser;
    // Set before load because it governs the parsing: a file with a document type declaration is
    // refused and reported like a malformed one.
    parser.refuseDocumentType();
    if (!parser.load(folder + name)) {
        model::showInformation(kImportTitle, "El XML que desea importar está mal formado. Verifique la estructura.");
        return nullptr;
    }
    // Appended only after the file was found and parsed, so the two early returns leave the
    // caller's list untouched.
    auto doc = appended(Documents, DocSATID);
    doc->AltID = DocSATID;
    cfdi::LoadXML(*doc, parser);  // a reader that stops has said so; what it filled is kept
    // Set after the reader has run, so that the full path stands whatever the reader filled in.
    doc->XMLFileName = folder + name;
    if (doc->Version != "3.3") {
        std::string reason;
        // The reason text is required by the call but not used here; the record is returned
        // whatever the outcome.
        cfdi::RetrieveTaxes(*doc, false, reason);
    }
    if (kind != 0) doc->BusinessEntityID = 0;
    return doc;
}

// Creates the library, gives it the engine, settles the module and only then opens the form.
// ModuleID is a reference: a value other than 0 is used as it is, while 0 is replaced by the
// module stored with the record, which the caller then sees.
void openThrough(const char* progId, std::int32_t id, std::int32_t& ModuleID, const char* table, const char* key) {
    rt::Variant library(rt::CreateObject(progId));
    rt::setProperty(library, "BaltrumLib", document::engineObject());
    if (ModuleID == 0)
        ModuleID = engine::toId(
            model::currentEngine().Dlookupvalue("ModuleID", table, std::string(key) + "=?", {rt::Variant(id)}));
    rt::letProperty(library, "ModuleID", rt::Variant(ModuleID));
    rt::callMethod(library, "OpenForm", {rt::Variant(id), rt::Variant(std::int32_t{1})});
}

}  // namespace

std::shared_ptr<model::clsDocument> LoadXMLSAT(model::clsDocuments& Documents, std::int32_t DocSATID) {
    try {
        const std::string name = engine::textOf(
            model::dataLayer().DLookup("XMLFileName", "docDocumentCFDiSAT", "DocSATID=?", {rt::Variant(DocSATID)}));
        // The stored name alone decides the path: a row that names a file which cannot be found
        // gives null and does not fall back to the record without file.
        return name.empty() ? receiptWithoutFile(Documents, DocSATID) : recordFromFile(Documents, DocSATID, name);
    } catch (const std::exception& e) {
        model::showFailure("LoadXMLSAT", e);
        return nullptr;
    }
}

void OpenDocument(std::int32_t DocumentID, std::int32_t& ModuleID) {
    openThrough("Document.clsMain", DocumentID, ModuleID, "docDocument", "DocumentID");
}

void OpenFinancialOperation(std::int32_t FinancialOperationID, std::int32_t& ModuleID) {
    // Runs before openThrough, which creates the library's object by its ProgID.
    quelmar::registerFinancialOperationsLibrary();
    openThrough("Quelmar.clsMain", FinancialOperationID, ModuleID, "docFinancialOperation", "FinancialOperationID");
}

}  // namespace registration
