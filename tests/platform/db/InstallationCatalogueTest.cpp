// Facts of the seeded catalogues that the documents module relies on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SchemaTestSupport.h"
#include "platform/db/Migrations.h"

using schematest::cat;
using schematest::Db;

namespace {

class InstallationCatalogue : public ::testing::Test {
protected:
    void SetUp() override { platform::db::applyMigrations(db.get()); }
    Db db;
};

}  // namespace

TEST_F(InstallationCatalogue, CompanyUserCurrencyAndDefaults) {
    // Currency 3 is the national currency at rate 1, and the defaults point at it and at Mexico.
    EXPECT_EQ(db.rows("SELECT IntlSymbol, Rate FROM engRefCurrency WHERE CurrencyID = 3"),
              std::vector<std::string>{"MXN|1.0"});
    EXPECT_EQ(db.rows("SELECT IntlSymbol FROM engRefCurrency WHERE CurrencyID <> 3 ORDER BY IntlSymbol"),
              (std::vector<std::string>{"EUR", "USD"}));
    EXPECT_EQ(db.value("SELECT CountryCurrency FROM engRefCountry WHERE CountryID = 412"), "MXN");
    const std::vector<std::pair<std::string, std::string>> defaults = {{"CurrencyID", "3"},
                                                                       {"CountryID", "412"},
                                                                       {"CFDIAnexo20", "3.3"},
                                                                       {"CFDI_DLL", "Fiscora"},
                                                                       {"RecalcularCostos", "1"},
                                                                       {"NumDecimalesMoneda", "2"},
                                                                       {"NumDecimalesPUnitario", "6"},
                                                                       {"NumDecimalesConceptos", "6"},
                                                                       {"NF", "0"},
                                                                       {"BTVersion", "0"},
                                                                       {"UseLot", "0"}};
    for (const auto& [key, value] : defaults) {
        EXPECT_EQ(db.value(cat({"SELECT Value FROM engParameter WHERE \"Key\" = '", key, "'"})), value) << key;
    }
    // No password is kept among the settings.
    EXPECT_EQ(db.value("SELECT COUNT(*) FROM engParameter WHERE \"Key\" LIKE '%Password%'"), "0");
    // Business entity 1 is the owned company with its RFC and CFDi row; user 1 is in group 1.
    EXPECT_EQ(
        db.rows("SELECT e.IsOwned, e.BusinessEntityTypeID, m.OfficialNumber, c.BusinessEntityID "
                "FROM orgBusinessEntity e JOIN orgBusinessEntityMainInfo m ON m.BusinessEntityID = e.BusinessEntityID "
                "JOIN orgBusinessEntityCFD c ON c.BusinessEntityID = e.BusinessEntityID WHERE e.BusinessEntityID = 1"),
        std::vector<std::string>{"-1|1|AAA010101AAA|1"});
    EXPECT_EQ(db.rows("SELECT UserName, GroupID FROM engUser WHERE UserID = 1"),
              std::vector<std::string>{"Administrador|1"});
    EXPECT_EQ(db.value("SELECT BusinessEntityID FROM orgBusinessEntity WHERE CategoryTypeID = 4"), "2");
}

TEST_F(InstallationCatalogue, EveryDocumentModuleHasItsKind) {
    // Each document module of this library has DocumentTypeID and DocRecipient, a table and a name.
    // The library's other modules are lists of tables of their own: the SAT register (module 60) and
    // the instalments of the payment agendas (module 61).
    const std::string documentModules =
        "DLL = 'Document' AND ModuleID NOT IN (SELECT ModuleID FROM engModuleParameter WHERE ParameterKey = "
        "'TableName' AND Value IN ('docDocumentCFDiSAT', 'docDocumentPaymentAgenda'))";
    EXPECT_EQ(
        db.rows("SELECT m.ModuleName, p.Value, k.Value FROM engModule m JOIN engModuleParameter p ON p.ModuleID = "
                "m.ModuleID AND p.ParameterKey = 'TableName' JOIN engModuleParameter k ON k.ModuleID = m.ModuleID "
                "AND k.ParameterKey = 'PrimaryKey' WHERE m.ModuleID IN (60, 61) AND m.DLL = 'Document' ORDER BY "
                "m.ModuleID"),
        (std::vector<std::string>{"Registro de CFDi|docDocumentCFDiSAT|DocSATID",
                                  "Agenda de pagos|docDocumentPaymentAgenda|DocumentPaymentAgendaID"}));
    EXPECT_EQ(
        db.value("SELECT COUNT(*) FROM engModule m WHERE m.DLL = 'Document' AND m.ModuleID NOT IN (60, 61) AND "
                 "(SELECT COUNT(*) FROM engModuleParameter p WHERE p.ModuleID = m.ModuleID AND p.ParameterKey IN "
                 "('DocumentTypeID', 'DocRecipient', 'TableName', 'DocumentName') AND IFNULL(p.Value, '') <> '') <> 4"),
        "0");
    EXPECT_GE(std::stoi(db.value("SELECT COUNT(*) FROM engModule WHERE " + documentModules)), 20);
    // Every module's type is in the document-type list, so the module names view shows them all;
    // a module of no kind (type 0: the susceptible documents) is not among them.
    EXPECT_EQ(db.value("SELECT COUNT(*) FROM engModule WHERE " + documentModules +
                       " AND ModuleID NOT IN (SELECT ModuleID FROM engModuleParameter WHERE ParameterKey = "
                       "'DocumentTypeID' AND Value = '0')"),
              db.value("SELECT COUNT(*) FROM vwQTVModuleDocumentTypeName"));
    // Module ids and kinds fixed by the module's code.
    struct Fixed {
        int module;
        const char* row;
    };
    const Fixed fixed[] = {
        {21, "5|1|docDocument"},              // customer invoices
        {158, "2|1|docDocument"},             // orders
        {183, "40|2|docDocument"},            // purchase orders
        {204, "17|4|docDocument"},            // quarantine transfers
        {247, "32|2|docFinancialOperation"},  // supplier payments
        {248, "31|1|docFinancialOperation"},  // customer collections
        {294, "47|0|docDocument"},            // production orders
        {400, "24|3|docDocument"},            // supplies exits
        {634, "36|1|docDocument"},            // opportunities
    };
    for (const Fixed& f : fixed) {
        EXPECT_EQ(
            db.rows(cat({"SELECT v.DocumentTypeID, v.DocRecipient, p.Value "
                         "FROM vwQTVDocumentMainParameters v JOIN engModuleParameter p ON p.ModuleID = v.ModuleID "
                         "AND p.ParameterKey = 'TableName' WHERE v.ModuleID = ",
                         std::to_string(f.module)})),
            std::vector<std::string>{f.row})
            << f.module;
    }
    // Every financial document type is kept in docFinancialOperation, all others in docDocument.
    EXPECT_EQ(
        db.value(
            "SELECT COUNT(*) FROM vwQTVDocumentMainParameters v JOIN engModuleParameter p ON p.ModuleID = v.ModuleID "
            "AND p.ParameterKey = 'TableName' WHERE (v.DocumentTypeID IN (11, 28, 31, 32, 42, 51, 52)) "
            "<> (p.Value = 'docFinancialOperation')"),
        "0");
    EXPECT_EQ(db.value("SELECT ModuleIDBase FROM engModule WHERE DLL = 'Product'"), "86");
}

TEST_F(InstallationCatalogue, TaxCatalogue) {
    // Names the module looks up, with the transferred and withheld rates of each type (percent).
    struct TaxType {
        const char* name;
        const char* rows;
    };
    const TaxType types[] = {
        {"IVA 16%", "IVA|16.0|0"},
        {"IVA 0%", "IVA|0.0|0"},
        {"IVA 0", "IVA|0.0|0"},
        {"IVA Exento", "IVA|0.0|0"},
        {"IVA N/A", ""},
        {"Honorarios", "IVA|16.0|0 IVA|10.6667|-1 ISR|10.0|-1"},
        {"Flete", "IVA|16.0|0 IVA|4.0|-1"},
    };
    for (const TaxType& t : types) {
        std::string rows;
        for (const std::string& r :
             db.rows(cat({"SELECT d.TypeTax, d.TaxPerc, d.Retention FROM vwQTVTaxTypeDetail d "
                          "JOIN engTaxType t ON t.TaxTypeID = d.TaxTypeID WHERE t.TaxTypeName = '",
                          t.name, "' ORDER BY d.Retention DESC, d.TypeTax DESC, d.TaxPerc DESC"}))) {
            if (!rows.empty()) rows += " ";
            rows += r;
        }
        EXPECT_EQ(db.value(cat({"SELECT COUNT(*) FROM engTaxType WHERE TaxTypeName = '", t.name, "'"})), "1") << t.name;
        EXPECT_EQ(rows, t.rows) << t.name;
    }
    // Tax type 16 is IVA 16 % (purchase-order lines are written with it) and the default type.
    EXPECT_EQ(db.value("SELECT TaxTypeName FROM engTaxType WHERE TaxTypeID = 16"), "IVA 16%");
    EXPECT_EQ(db.value("SELECT TaxTypeID FROM engTaxType WHERE DefaultTax = -1"), "16");
    // Short tax names and the rate kept equal in both rate columns.
    EXPECT_EQ(db.rows("SELECT TaxName FROM engTax WHERE TaxID <= 3 ORDER BY TaxID"),
              (std::vector<std::string>{"ISR", "IVA", "IEPS"}));
    EXPECT_EQ(db.value("SELECT COUNT(*) FROM engTaxTypeItem tti JOIN engTaxItem ti ON ti.TaxItemID = tti.TaxItemID "
                       "WHERE tti.TaxPerc <> ti.TaxPerc"),
              "0");
    // IEPS items carry IVA on top and are shown apart.
    EXPECT_EQ(
        db.value(
            "SELECT COUNT(*) FROM vwQTVTaxTypeDetail WHERE TypeTax = 'IEPS' AND (IVASobreIEPS <> -1 OR ShowTaxID = 0)"),
        "0");
    EXPECT_GE(std::stoi(db.value("SELECT COUNT(*) FROM vwQTVTaxTypeDetail WHERE TypeTax = 'IEPS'")), 1);
}

TEST_F(InstallationCatalogue, SatCatalogues) {
    // Forms of payment: ID is the number of the two-digit code and the text begins with it.
    EXPECT_EQ(db.value("SELECT COUNT(*) FROM vwcboAnexo20v33_FormaPago"), "21");
    EXPECT_EQ(db.value("SELECT COUNT(*) FROM vwcboAnexo20v33_FormaPago WHERE ID <> CAST(Clave AS INTEGER) "
                       "OR length(Clave) <> 2 OR substr(Value, 1, 2) <> Clave"),
              "0");
    EXPECT_EQ(db.value("SELECT Value FROM vwcboAnexo20v33_FormaPago WHERE Clave = '99'"), "99 - Por definir");
    // The payment-method list keys its entries by the same codes, with 0 as "not identified".
    EXPECT_EQ(db.value("SELECT COUNT(*) FROM vwcboCFDPaymentmethod WHERE ID <> CAST(Custom1 AS INTEGER)"), "0");
    EXPECT_EQ(db.value("SELECT Value FROM vwcboCFDPaymentmethod WHERE ID = 2"), "Cheque nominativo");
    EXPECT_EQ(db.value("SELECT COUNT(*) FROM vwcboCFDPaymentmethod WHERE ID = 0"), "1");
    // Currency decimals by ISO code, as the tax-line rounding reads them.
    EXPECT_EQ(
        db.rows(
            "SELECT Clave, Decimales FROM vwcboAnexo20v33_Moneda WHERE Clave IN ('MXN', 'USD', 'EUR') ORDER BY Clave"),
        (std::vector<std::string>{"EUR|2", "MXN|2", "USD|2"}));
    EXPECT_EQ(db.rows("SELECT ID, Clave FROM vwcboAnexo20v33_TipoCadenaPago"), std::vector<std::string>{"1|01"});
    // Other SAT lists kept in the combo table, by group: size, a known code.
    struct Group {
        const char* group;
        int count;
        const char* code;
    };
    const Group groups[] = {
        {"Anexo20v33_MetodoDePago", 2, "PPD"},    {"Anexo20v33_UsoCFDI", 22, "G03"},
        {"Anexo20v33_TipoRelacion", 7, "04"},     {"Anexo20v33_RegimenFiscal", 18, "601"},
        {"Anexo20v33_TipoDeComprobante", 5, "P"}, {"Anexo20v33_Impuesto", 3, "002"},
        {"Anexo20v33_TipoFactor", 3, "Exento"},
    };
    for (const Group& g : groups) {
        EXPECT_EQ(db.value(cat({"SELECT COUNT(*) FROM engRefCombo WHERE CboGroupName = '", g.group, "'"})),
                  std::to_string(g.count))
            << g.group;
        EXPECT_EQ(db.value(cat({"SELECT COUNT(*) FROM engRefCombo WHERE CboGroupName = '", g.group, "' AND Custom1 = '",
                                g.code, "'"})),
                  "1")
            << g.group;
    }
    EXPECT_EQ(db.value("SELECT Custom2 FROM engRefCombo WHERE CboGroupName = 'Anexo20v33_UsoCFDI' AND Custom1 = 'D01'"),
              "F");
    // Units and product keys used by the sample XML files.
    for (const char* unit : {"H87", "E48", "ACT"}) {
        EXPECT_EQ(db.value(cat({"SELECT COUNT(*) FROM engRefClaveUnidad WHERE Clave = '", unit, "'"})), "1") << unit;
    }
    EXPECT_EQ(db.value("SELECT Descripcion FROM engRefClaveProdServ WHERE Clave = '01010101'"),
              "No existe en el catálogo");
    // Document types and recipients behind the module views.
    EXPECT_EQ(db.value("SELECT CFDIDocumentTypeID FROM vwcboDocumentType WHERE ID = 5"), "1");
    EXPECT_EQ(db.value("SELECT COUNT(*) FROM vwcboDocRecipient"), "11");
}
