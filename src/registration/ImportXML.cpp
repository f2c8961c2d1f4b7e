#include "registration/ImportXML.h"

#include <map>
#include <string>

#include "cfdi/CompanyFolders.h"
#include "cfdi/LoadXML.h"
#include "cfdi/RetrieveTaxes.h"
#include "cfdi/SynchronizeBusinessEntityInfo.h"
#include "host/IdList.h"
#include "host/ModuleState.h"
#include "host/ToolRegistry.h"
#include "model/DocumentKinds.h"
#include "model/EngineAccess.h"
#include "model/clsDocument.h"
#include "model/clsDocuments.h"
#include "platform/engine/CatalogueIds.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/FileSystem.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/MessageService.h"
#include "platform/xml/XmlDocument.h"
#include "registration/AnadirADocumentPorComprobar.h"
#include "registration/DocumentTypeOptions.h"
#include "registration/GenerateXMLDocPaymentSAT.h"
#include "registration/GenerateXMLDocSAT.h"
#include "registration/ImportXMLDialogs.h"
#include "registration/LoadXMLSAT.h"
#include "registration/SatRegisterLink.h"
#include "registration/SaveXMLToSAT.h"
#include "runtime/Text.h"
#include "runtime/UserFile.h"

namespace registration {

namespace {

constexpr const char* kImportXMLTitle = "Importar XML";
constexpr const char* kFilesTitle = "Importación de XML";
constexpr std::int32_t kMostWindowsOpened = 5;
constexpr std::int16_t kExpenseVerificationType = engine::documentType::kExpenseToVerify;

// One run: its records in order and, in file mode, the file each was read from.
struct ImportList {
    model::clsDocuments Documents;
    std::map<std::string, std::string> fileNames;
};

void tell(const std::string& text, const char* title) {
    ui::MsgBox(text, static_cast<int>(ui::MsgIcon::Information), title);
}

std::int32_t lookupId(std::string_view field, std::string_view table, std::string_view criteria,
                      const engine::Params& params) {
    return engine::toId(model::currentEngine().Dlookupvalue(field, table, criteria, params));
}

// The issuer's live business entity by RFC; 0 when unknown.
std::int32_t issuerOf(const model::clsDocument& doc) {
    return lookupId("BusinessEntityID", "vwQTVBusinessEntityList", "Deleted=0 AND OfficialNumber=?",
                    {rt::Variant(doc.RFCEmisor)});
}

bool isPaymentComplement(const model::clsDocument& doc) { return linksFinancialOperation(doc.TipoComprobante); }

void dropKeys(model::clsDocuments& list, const std::vector<std::string>& keys) {
    for (const auto& key : keys) list.Remove(rt::Variant(key));
}

// Register mode: the selected rows read back as records. False when the run ends here (a row
// already linked: offered for opening).
bool readRegisterRows(ImportList& run, const std::vector<std::int32_t>& ids) {
    for (const std::int32_t id : ids) {
        const engine::Params row{rt::Variant(id)};
        const std::int32_t linked = lookupId("DocumentID", "docDocumentCFDiSAT", "DocSATID=?", row);
        if (linked > 0) {
            if (ui::askYesNo("Uno de los XML seleccionado ya está relacionado con un documento. ¿Desea abrirlo?",
                             "Generar Documento")) {
                const std::string kind = engine::textOf(
                    model::dataLayer().DLookup("TipoComprobante", "docDocumentCFDiSAT", "DocSATID=?", row));
                std::int32_t module = 0;
                if (linksFinancialOperation(kind))
                    OpenFinancialOperation(linked, module);
                else
                    OpenDocument(linked, module);
            }
            return false;
        }
        LoadXMLSAT(run.Documents, id);
    }
    return true;
}

// File mode: the files the user picks, each read into a record. False when the run ends here
// (nothing picked, a file missing). Unreadable files are named and skipped.
bool readChosenFiles(ImportList& run, std::string& chosenFolder) {
    // The paths as a list: a name is never split into other names.
    const std::vector<std::string> paths = ui::CmdlgShowOpenFiles("Abrir XML", "", "Archivo XML (*.xml)|*.xml");
    if (paths.empty()) return false;
    chosenFolder = engine::withSeparator(ui::GetPath(paths.front()));
    auto& eng = model::currentEngine();
    const std::int32_t module = document::moduleState().ModuleID;
    const engine::Params moduleParam{rt::Variant(module)};
    const auto documentType = static_cast<std::int16_t>(
        engine::toId(eng.Dlookupvalue("DocumentTypeID", "vwQTVDocumentMainParameters", "ModuleID=?", moduleParam)));
    const auto recipient = static_cast<std::int16_t>(
        engine::toId(eng.Dlookupvalue("DocRecipient", "vwQTVDocumentMainParameters", "ModuleID=?", moduleParam)));

    const int count = static_cast<int>(paths.size());
    for (int i = 1; i <= count; ++i) {
        const std::string name = ui::GetFileName(paths[static_cast<std::size_t>(i - 1)]);
        const std::string path = chosenFolder + name;
        // The name goes into the register and the received folder: one with a line break is refused.
        if (name.find_first_of("\r\n") != std::string::npos) {
            tell("El nombre del archivo '" + rt::shownPath(path) + "' contiene un salto de línea: no se importó.",
                 kFilesTitle);
            continue;
        }
        if (!engine::ExistsOrdinary(path)) {
            tell("Archivo '" + path + "' no encontrado.", kFilesTitle);
            return false;
        }
        xml::XmlDocument parser;
        parser.refuseDocumentType();
        if (!parser.load(path)) {
            tell("El archivo '" + path + "' no se pudo leer como XML: no se importó.", kFilesTitle);
            continue;
        }
        // A CFDi of a version no reader reads is left out, nothing of it copied or recorded.
        if (const std::string version = cfdi::unreadVersion(parser); !version.empty()) {
            tell(cfdi::unreadVersionMessage(version) + ": no se importó '" + rt::shownPath(path) + "'.", kFilesTitle);
            continue;
        }
        std::string key = "ID" + std::to_string(i);
        auto doc = run.Documents.Add(key);
        cfdi::LoadXML(*doc, parser);  // a reader that stops has said so
        doc->ModuleID = module;
        doc->DocumentTypeID = documentType;
        doc->DocRecipientID = recipient;
        run.fileNames[key] = name;
    }
    return true;
}

// Records addressed to another company are named and dropped (RFCs compared without case).
void checkReceiver(model::clsDocuments& list) {
    const std::string company =
        engine::textOf(model::dataLayer().DLookup("OfficialNumber", "orgBusinessEntityMainInfo", "BusinessEntityID=?",
                                                  {rt::Variant(model::currentEngine().OwnedBusinessEntityID())}));
    std::vector<std::string> foreign;
    for (const auto& doc : list) {
        if (rt::UCase(doc->RFCReceptor) == rt::UCase(company)) continue;
        tell("El RFC del receptor no coincide con esta empresa para el XML '" + doc->UUID + "'", kFilesTitle);
        foreign.push_back(doc->Key);
    }
    dropKeys(list, foreign);
}

// Payment complements and other CFDi cannot share a run: each takes its own generator.
bool mixesPaymentComplements(const model::clsDocuments& list) {
    bool payments = false;
    bool others = false;
    for (const auto& doc : list) (isPaymentComplement(*doc) ? payments : others) = true;
    if (payments && others)
        tell("La selección mezcla complementos de pago con otros CFDi. Importe los complementos de pago por separado.",
             kImportXMLTitle);
    return payments && others;
}

// Copies each new file into the received-files folder and records it in the register; records
// of files registered before stay only when their row has a document.
void recordFiles(ImportList& run, const std::string& chosenFolder) {
    const std::string receivedFolder = engine::withSeparator(cfdi::RutaXMLRecibidos());
    std::vector<std::string> dropped;
    for (const auto& doc : run.Documents) {
        const std::string& name = run.fileNames[doc->Key];
        const engine::Params uuid{rt::Variant(doc->UUID)};
        if (lookupId("DocSATID", "docDocumentCFDiSAT", "UUID=?", uuid) == 0) {
            const std::string chosen = chosenFolder + name;
            const std::string target = receivedFolder + name;
            if (engine::ExistsOrdinary(chosen) && chosen != target) ui::FileCopy2(chosen, target);
            const SatRecording recording = SaveXMLRecibidoToSAT(*doc, target);
            if (!recorded(recording)) {
                // Without its register row the record cannot become a document.
                if (recording == SatRecording::NoUUID)
                    tell("El archivo '" + chosen + "' no está timbrado: no se importó.", kFilesTitle);
                dropped.push_back(doc->Key);
                continue;
            }
            std::string message;
            cfdi::RetrieveTaxes(*doc, false, message);
        } else if (lookupId("DocumentID", "docDocumentCFDiSAT", "UUID=?", uuid) == 0) {
            tell("El XML '" + doc->UUID + "' ya fue importado anteriormente", kFilesTitle);
            dropped.push_back(doc->Key);
        }
    }
    dropKeys(run.Documents, dropped);
}

// Each payment complement booked as a payment and opened.
void paymentRun(model::clsDocuments& list) {
    const std::int32_t module = lookupId("ModuleID", "vwQTVDocumentMainParameters",
                                         "DocumentTypeID=" + engine::idText(engine::documentType::kCollection), {});
    for (const auto& doc : list) {
        if (!isPaymentComplement(*doc)) continue;
        doc->DocumentTypeID = engine::documentType::kCollection;
        doc->DocRecipientID = model::Recipient::Customer;
        doc->ModuleID = module;
        doc->DocumentID = GenerateXMLDocPaymentSAT(*doc);
        if (doc->DocumentID <= 0) continue;
        std::int32_t opened = 0;
        OpenFinancialOperation(doc->DocumentID, opened);
    }
}

// What the run proposes in the type dialog, from the issuers and their documents.
DocumentTypeChoice proposalFor(model::clsDocuments& list) {
    auto& eng = model::currentEngine();
    DocumentTypeChoice proposal;
    for (const auto& doc : list) {
        if (doc->DocumentTypeID != engine::documentType::kNone) continue;
        if (lookupId("FinancialEntityID", "vwQTVFinanceBankAccountList", "RFC=?", {rt::Variant(doc->RFCEmisor)}) > 0) {
            doc->DocumentTypeID =
                static_cast<std::int16_t>(doc->TipoComprobante == "ingreso" ? engine::documentType::kBankDeposit
                                                                            : engine::documentType::kBankWithdrawal);
            doc->DocRecipientID = model::Recipient::Account;
            continue;
        }
        const std::int32_t issuer = issuerOf(*doc);
        if (issuer <= 0) continue;
        const engine::Params party{rt::Variant(issuer)};
        if (proposal.ModuleID == 0)
            proposal.ModuleID = lookupId("XMLImportDocumentTypeID", "orgBusinessEntity", "BusinessEntityID=?", party);
        if (proposal.UseProductKey == 0)
            proposal.UseProductKey = static_cast<std::int16_t>(
                lookupId("XMLImportUseProductKey", "orgBusinessEntity", "BusinessEntityID=?", party));
    }
    // An issuer without a preference (a new supplier): the receiving module of the CFDi's kind, a
    // supplier's invoice for an ingreso, a supplier's credit note for an egreso.
    for (const auto& doc : list) {
        if (proposal.ModuleID != 0) break;
        if (doc->DocRecipientID == model::Recipient::Account) continue;  // a bank's CFDi goes to its own module
        // The type read from the register, else the kind: "I", "ingreso" or "I - Ingreso"; "E",
        // "egreso" or "E - Egreso".
        const std::string kind = rt::LCase(rt::Trim(doc->TipoComprobante));
        const std::int32_t type = doc->DocumentTypeID > engine::documentType::kNone ? doc->DocumentTypeID
                                  : kind.empty()                                    ? engine::documentType::kNone
                                  : kind[0] == 'i'                                  ? engine::documentType::kInvoice
                                  : kind[0] == 'e'                                  ? engine::documentType::kCreditNote
                                                                                    : engine::documentType::kNone;
        if (type == engine::documentType::kNone) continue;
        const std::vector<OptionEntry> receiving = DocumentTypeOptions::receivingModules();
        engine::DataLayer& db = eng.db();
        engine::RecordsetRef rs = db.GetRecordset(
            "SELECT ModuleID FROM vwQTVDocumentMainParameters WHERE DocumentTypeID=? AND DocRecipient=" +
                engine::idText(engine::docRecipient::kSupplier) +
                " ORDER BY "
                "ModuleID",
            {rt::Variant(type)});
        engine::requireOpen(db, rs);
        for (; !rs->eof() && proposal.ModuleID == 0; rs->MoveNext()) {
            const std::int32_t module = engine::toId(rs->value(0));
            for (const OptionEntry& e : receiving)
                if (e.id == module) proposal.ModuleID = module;
        }
        db.Dispose(rs);
        break;
    }
    // Each record's cost centre: the one its issuer's live documents use most.
    for (const auto& doc : list) {
        if (doc->CostCenterID != 0) continue;
        if (doc->BusinessEntityID == 0) doc->BusinessEntityID = issuerOf(*doc);
        if (doc->BusinessEntityID <= 0) continue;
        engine::DataLayer& db = eng.db();
        engine::RecordsetRef rs = db.GetRecordset(
            "SELECT CostCenterID From docDocument Where BusinessEntityID = ?"
            " GROUP BY docDocument.DeletedOn, docDocument.CancelledOn, docDocument.CostCenterID"
            " Having (((docDocument.DeletedOn) Is Null) And ((docDocument.CancelledOn) Is Null) And "
            "((docDocument.CostCenterID) > 0)) ORDER BY Count(docDocument.CostCenterID) DESC;",
            {rt::Variant(doc->BusinessEntityID)});
        engine::requireOpen(db, rs);
        if (!rs->eof()) doc->CostCenterID = engine::toId(model::engineGetValue(rs->value("CostCenterID")));
        db.Dispose(rs);
    }
    // The cost centre offered: the one every record shares up to the first change of type.
    std::int16_t runType = 0;
    for (const auto& doc : list) {
        if (doc->DocumentTypeID > engine::documentType::kNone) {
            if (runType == engine::documentType::kNone)
                runType = doc->DocumentTypeID;
            else if (doc->DocumentTypeID != runType)
                break;
        }
        if (doc->CostCenterID > 0) {
            if (proposal.CostCenterID == 0) {
                proposal.CostCenterID = doc->CostCenterID;
            } else if (doc->CostCenterID != proposal.CostCenterID) {
                proposal.CostCenterID = 0;
                break;
            }
        }
    }
    return proposal;
}

// The user's choice given to every record, with the issuer's preferences stored.
void applyChoice(model::clsDocuments& list, const DocumentTypeChoice& choice) {
    engine::DataLayer& db = model::dataLayer();
    for (const auto& doc : list) {
        doc->DocumentTypeID = choice.DocumentTypeID;
        doc->ModuleID = choice.ModuleID;
        doc->DocRecipientID = choice.DocRecipientID;
        if (doc->CostCenterID == 0) doc->CostCenterID = choice.CostCenterID;
        if (doc->BusinessEntityID == 0) doc->BusinessEntityID = issuerOf(*doc);
        if (doc->BusinessEntityID == 0) cfdi::SynchronizeBusinessEntityInfo(*doc);
        const rt::Variant party(doc->BusinessEntityID);
        if (doc->DocumentTypeID != engine::documentType::kNone)
            db.ExecuteNonQuery(
                "UPDATE orgBusinessEntity SET XMLImportDocumentTypeID=? WHERE BusinessEntityID=? AND "
                "(XMLImportDocumentTypeID is Null OR XMLImportDocumentTypeID = 0)",
                {rt::Variant(choice.ModuleID), party});
        db.ExecuteNonQuery("UPDATE orgBusinessEntity SET XMLImportUseProductKey=? WHERE BusinessEntityID=?",
                           {rt::Variant(choice.UseProductKey), party});
    }
}

// The module and recipient of records the chosen module left without them.
void completeModules(model::clsDocuments& list, std::int16_t chosenType) {
    auto& eng = model::currentEngine();
    for (const auto& doc : list) {
        if (doc->DocRecipientID == engine::docRecipient::kNotChosen)
            doc->DocRecipientID = static_cast<std::int16_t>(
                lookupId("DocRecipientID", "vwcboXMLImportType", "ID=?", {rt::Variant(chosenType)}));
        if (doc->ModuleID != 0) continue;
        const engine::Params type{rt::Variant(doc->DocumentTypeID)};
        if (eng.DLookup("ModuleID", "vwQTVModuleDocumentTypeName", "DocumentTypeID=?", type).isNull()) continue;
        doc->ModuleID = lookupId("ModuleID", "vwQTVModuleDocumentTypeName", "DocumentTypeID=? AND DocRecipient=?",
                                 {type[0], rt::Variant(doc->DocRecipientID)});
    }
}

// Builds one document per record; opens them when there are at most five.
void generateDocuments(model::clsDocuments& list) {
    const std::int32_t count = list.Count();
    const bool open = count <= kMostWindowsOpened;
    if (!open)
        tell("Está solicitando abrir " + std::to_string(count) +
                 " documentos. El límite es de 5 documentos para evitar saturar la memoria. Puede abrir los documentos "
                 "posteriormente en el módulo correspondiente o cancelar la operación.",
             "Abrir documentos");
    GenerateRun run;
    ui::BusyCursor busy;
    for (const auto& doc : list) {
        doc->DocumentID = GenerateXMLDocSAT(*doc, 0, true, false, run);
        if (!open || doc->DocumentID <= 0) continue;
        std::int32_t module = 0;
        OpenDocument(doc->DocumentID, module);
    }
}

void documentRun(model::clsDocuments& list) {
    const DocumentTypeChoice choice = chooseDocumentType(proposalFor(list));
    if (choice.Cancelled) return;
    applyChoice(list, choice);
    if (choice.DocumentTypeID == kExpenseVerificationType) {
        // No document: the run's register rows go to the expense verification.
        const std::vector<std::int32_t> rows = registerRowsOfRun(list);
        if (!rows.empty()) AnadirADocumentPorComprobar(document::JoinIds(rows));
        return;
    }
    const bool useKey = choice.UseProductKey == 1;
    ui::DoEvents();
    completeModules(list, choice.DocumentTypeID);
    if (list.ProductosSinID() && assignProducts(list, useKey)) return;
    if (!list.AsignarDocAOrdenDecompra()) return;
    generateDocuments(list);
    const std::int32_t count = list.Count();
    if (count > 1) tell(std::to_string(count) + " XML procesados con éxito.", kImportXMLTitle);
    if (count >= 1) document::moduleState().MustRefreshList = -1;
}

}  // namespace

std::vector<std::int32_t> registerRowsOfRun(const model::clsDocuments& Documents) {
    std::vector<std::int32_t> ids;
    for (const auto& doc : Documents) {
        // A record read from the register knows its row; a file's record is found by its UUID.
        const std::int32_t id = doc->AltID > 0 ? doc->AltID
                                               : lookupId("DocSATID", "docDocumentCFDiSAT",
                                                          "DeletedOn is Null AND UUID=?", {rt::Variant(doc->UUID)});
        if (id > 0) ids.push_back(id);
    }
    return ids;
}

void ImportXML() {
    try {
        const document::ModuleState& state = document::moduleState();
        if (state.AllIDs.empty()) return;
        ImportList run;
        const bool registerMode =
            model::currentEngine().GetModuleParameter(state.ModuleID, "TableName") == "docDocumentCFDiSAT";
        if (registerMode) {
            if (!readRegisterRows(run, document::ParseIdList(state.AllIDs))) return;
            if (mixesPaymentComplements(run.Documents)) return;
        } else {
            std::string chosenFolder;
            if (!readChosenFiles(run, chosenFolder)) return;
            checkReceiver(run.Documents);
            if (mixesPaymentComplements(run.Documents)) return;
            recordFiles(run, chosenFolder);
        }
        if (run.Documents.Count() == 0) return;
        if (isPaymentComplement(*run.Documents.Item(rt::Variant(std::int32_t{1}))))
            paymentRun(run.Documents);
        else
            documentRun(run.Documents);
    } catch (const std::exception& e) {
        model::showFailure(kImportXMLTitle, e);
    }
}

void installImportXML() {
    document::commands::registerTool("ImportXML", [](const document::commands::ToolRequest&) { ImportXML(); });
}

}  // namespace registration
