// Every command the demo company switches on reaches its user: on the window of a live document
// of each demo module, each command its module parameters (and the company's CFDi) turn on is
// clicked as the scripted user clicks it, and must run rather than be unavailable.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "SuiteProcess.h"
#include "app/ModuleHost.h"
#include "host/ModuleState.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"

using namespace suitetest;

namespace {

// The ribbon command each "Menu" switch of a module shows.
const std::map<std::string, std::string> kCommandOfSwitch = {
    {"CopyToInvoice", "CopyToInvoice"},
    {"CopyToSale", "CopyToSale"},
    {"CopyToOrder", "CopyToOrder"},
    {"CopyToQuote", "CopyToQuote"},
    {"CopyToPurchaseOrder", "CopyToPurchaseOrder"},
    {"GenerateDelivery", "GenerateDelivery"},
    {"CreateOutSupplies", "CreateOutSupplies"},
    {"CreateProductionOrder", "CreateProductionOrder"},
    {"CreateStoreEntrance", "CreateStoreEntrance"},
    {"ExportExcelFile", "ExportExcelFile"},
    {"ImportExcelFile", "ImportExcelFile"},
    {"OpenCalculator", "OpenCalculator"},
    {"OpenEvaluation", "OpenEvaluation"},
    {"HeaderFooter", "ShowHeaderFooterTemplate"},
    {"Payment", "OpenPayments"},
    {"ShowAdditionalInformation", "OpenAdditionalInformation"},
    {"ShowPrintBarcode", "PrintBarcodeProduct"},
    {"SendContractPaymentTerm", "SendPaymentTerms"},
    {"ShowBuyOrderTab", "ShowBuyOrderTab"},
    {"Commission", "OpenCommissions"},
};

// Commands whose area the README lists as not built yet: they answer so, and say nothing else.
const std::set<std::string> kNotBuilt = {};

constexpr const char* kUnavailable = "Comando no disponible en esta ventana";
constexpr const char* kNotYet = "Esta función todavía no está disponible.";

struct ModuleDocument {
    std::int32_t module = 0;
    std::int32_t document = 0;
    std::vector<std::string> commands;
};

std::vector<ModuleDocument> switchedOnCommands(engine::Engine& eng) {
    std::vector<ModuleDocument> out;
    engine::DataLayer& db = eng.db();
    const bool companyStamps =
        engine::toNumber(db.DLookup("CFDIBusinessEntityID", "orgBusinessEntityCFD", "BusinessEntityID=1")) != 0;
    engine::RecordsetRef docs = db.GetRecordset(
        "SELECT ModuleID, Min(DocumentID) AS DocumentID FROM docDocument WHERE DeletedOn Is Null AND CancelledOn Is "
        "Null "
        "GROUP BY ModuleID ORDER BY ModuleID");
    for (; !docs->eof(); docs->MoveNext()) {
        ModuleDocument m;
        m.module = static_cast<std::int32_t>(engine::toNumber(docs->value("ModuleID")));
        m.document = static_cast<std::int32_t>(engine::toNumber(docs->value("DocumentID")));
        engine::RecordsetRef on = db.GetRecordset(
            "SELECT ParameterKey FROM engModuleParameter WHERE ModuleID=? AND Section='Menu' AND Value='1' "
            "ORDER BY ParameterKey",
            {rt::Variant(m.module)});
        for (; !on->eof(); on->MoveNext()) {
            const std::string key = on->value(0).toString();
            const auto command = kCommandOfSwitch.find(key);
            EXPECT_NE(command, kCommandOfSwitch.end())
                << "module " << m.module << " switches on " << key << ", whose command this test does not know";
            if (command != kCommandOfSwitch.end()) m.commands.push_back(command->second);
        }
        db.Dispose(on);
        const auto type =
            static_cast<std::int32_t>(engine::toNumber(eng.GetModuleParameter(m.module, "DocumentTypeID")));
        const auto recipient =
            static_cast<std::int32_t>(engine::toNumber(eng.GetModuleParameter(m.module, "DocRecipient")));
        if (companyStamps && recipient == 1 && document::IsCFDDocumentType(type)) {
            m.commands.push_back("TimbrarCFDI");
            m.commands.push_back("OpenCFDIRelacionados");
        }
        out.push_back(std::move(m));
    }
    db.Dispose(docs);
    return out;
}

}  // namespace

TEST(RibbonReachability, EveryCommandTheDemoSwitchesOnRunsOnALiveDocument) {
    ScratchFolder work("reach");
    const fs::path db = work.path / "demo.db";
    fs::copy_file(demoDatabase(), db);
    std::vector<ModuleDocument> modules;
    {
        auto eng = suite::openSuiteEngine(db.string());
        modules = switchedOnCommands(*eng);
    }
    // The conversions of quotes, orders and remisiones and the invoices' stamping at least.
    std::set<std::string> seen;
    for (const ModuleDocument& m : modules)
        for (const std::string& c : m.commands) seen.insert(std::to_string(m.module) + ":" + c);
    for (const char* expected : {"20:CopyToInvoice", "20:CopyToSale", "158:CopyToInvoice", "22:CopyToInvoice",
                                 "21:TimbrarCFDI", "21:OpenCFDIRelacionados"})
        EXPECT_TRUE(seen.count(expected)) << expected;

    for (const ModuleDocument& m : modules) {
        for (const std::string& command : m.commands) {
            SCOPED_TRACE("module " + std::to_string(m.module) + ", document " + std::to_string(m.document) + ": " +
                         command);
            // Questions are answered No and dialogs cancelled: nothing is written, but the command ran.
            const Finished run = runSuite({"--database", db.string(), "exec", "--module", std::to_string(m.module),
                                           "--open", std::to_string(m.document), command},
                                          work.path / "run");
            const std::string said = run.out + run.err;
            EXPECT_EQ(said.find(kUnavailable), std::string::npos) << said;
            EXPECT_NE(run.exitCode, 2) << said;
            if (kNotBuilt.count(command))
                EXPECT_NE(said.find(kNotYet), std::string::npos) << "built now: drop it from kNotBuilt\n" << said;
            else
                EXPECT_EQ(said.find(kNotYet), std::string::npos) << said;
        }
    }
}
