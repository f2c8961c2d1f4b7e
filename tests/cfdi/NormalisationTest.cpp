// The end of a read: currency and rate made whole, the issuer's name, the original string's
// display form, the IVA and IEPS sums, the lines' tax types and the SAT register's classification.
#include <gtest/gtest.h>

#include "cfdi/CfdiFixture.h"
#include "cfdi/CfdiNormalisation.h"
#include "model/clsDocumentItems.h"
#include "model/clsDocumentTaxDetails.h"

namespace {

// Fills records by hand and runs normaliseCfdi on them without any XML, so each test controls
// exactly what the step finds.
class Normalisation : public CfdiDb {
protected:
    // Tasa is in percent, 16 and not 0.16, while the lines' TaxPerc is expected as a fraction. A
    // tax counts as transferred unless retention is passed as true.
    static void addTax(model::clsDocument& doc, const char* name, double tasa, double amount, bool retention = false) {
        std::string key = "IDNew";
        auto t = doc.DocumentTaxDetails()->Add(key);
        t->TaxName = name;
        t->Tasa = tasa;
        t->Amount = amount;
        t->Retention = retention;
    }
    static void addLine(model::clsDocument& doc, const std::string& description, const std::string& productKey = {}) {
        std::string key = "IDNew";
        auto l = doc.DocumentItems()->Add(key, 0);
        l->Description = description;
        l->ProductKey = productKey;
    }
    // Looks the id up by name so that the tests do not depend on the catalogue's numbering. The
    // cast gives the type the lines' TaxTypeID is compared in.
    std::int16_t taxType(const char* name) {
        return static_cast<std::int16_t>(
            scalar("SELECT TaxTypeID FROM engTaxType WHERE TaxTypeName = ?", {rt::Variant(name)}).toLong());
    }
};

// The peso rows end with rate 1 whatever they held, so 17.5 is discarded for MXP and MXN but kept
// for USD; a USD rate of 0 becomes 1. MXP is renamed MXN yet keeps its CurrencyID 5, while an
// empty currency with id 0 becomes MXN with id 3.
TEST_F(Normalisation, CurrencyAndRateAreMadeWhole) {
    struct Case {
        const char* moneda;
        double rate;
        std::int32_t currency;
        const char* expected;  // Moneda/CurrencyID/Rate
    };
    const Case cases[] = {
        {"MXP", 17.5, 5, "MXN/5/1"},    {"", 0, 0, "MXN/3/1"},       {"USD", 0, 1, "USD/1/1"},
        {"USD", 17.5, 1, "USD/1/17.5"}, {"MXN", 17.5, 3, "MXN/3/1"},
    };
    for (const Case& c : cases) {
        model::clsDocument doc;
        doc.Moneda = c.moneda;
        doc.Rate = c.rate;
        doc.CurrencyID = c.currency;
        cfdi::normaliseCfdi(doc);
        // CStr writes 17.5 and 1 in their short form; std::to_string on a double would give
        // 17.500000.
        EXPECT_EQ(doc.Moneda + "/" + std::to_string(doc.CurrencyID) + "/" + rt::CStr(rt::Variant(doc.Rate)), c.expected)
            << c.moneda << " " << c.rate;
        // None of these records has an issuer name or RFC, so each receives the placeholder.
        EXPECT_EQ(doc.RazonSocialEmisor, "Sin Razón Social");
    }
}

// Each piece gets a space in front, the first included: 45 characters become pieces of 20, 20 and
// 5, and an empty string stays empty. In the last row ñ takes two bytes, so counting bytes would
// cut after R, not after S.
TEST_F(Normalisation, TheOriginalStringIsShownInPiecesOfTwenty) {
    const std::string abc = "ABCDEFGHIJKLMNOPQRST";  // 20 characters
    struct Case {
        std::string cadena;
        std::string expected;
    };
    const Case cases[] = {
        {abc + "abcdefghijklmnopqrst" + "12345", " " + abc + " abcdefghijklmnopqrst 12345"},
        {abc, " " + abc},
        {"", ""},
        {"ñ" + abc, " ñABCDEFGHIJKLMNOPQRS T"},  // characters, not bytes
    };
    for (const Case& c : cases) {
        model::clsDocument doc;
        doc.CadenaOriginal = c.cadena;
        cfdi::normaliseCfdi(doc);
        EXPECT_EQ(doc.CadenaOriginal, c.expected) << c.cadena;
    }
}

// The type follows from the transferred IVA and from what was withheld relative to SubTotal. For
// honorarios, 106.67 / 1000 is stored as 0.1067, rounded to four places. Withholding 40 of 1000 is
// still Flete but 40.01 is not, although both round to 0.04, so the limit applies before rounding.
// With SubTotal 0 there is no ratio and the lines are left alone.
TEST_F(Normalisation, LinesTakeTheTaxTypeTheRecordsTaxesCallFor) {
    struct Case {
        const char* name;
        double subTotal;
        std::vector<std::tuple<const char*, double, double, bool>> taxes;  // name, rate, amount, withheld
        const char* type;                                                  // "" keeps the lines as they were
        double taxPerc;
        double ivaRet;
        double isrRet;
    };
    // A -1 marks a field that must not be written: the plain IVA types leave both withheld
    // percentages alone, while Flete writes 0 for ISR. When several transferred IVA lines differ
    // the last one wins, but in honorarios the later withheld IVA with rate 0 does not displace
    // the 16.
    const Case cases[] = {
        {"16 %", 1000, {{"IVA", 16, 160, false}}, "IVA 16%", 0.16, -1, -1},
        {"honorarios",
         1000,
         {{"IVA", 16, 160, false}, {"IVA", 0, 106.67, true}, {"ISR", 0, 100, true}},
         "Honorarios",
         0.16,
         0.1067,
         0.1},
        {"flete at 40", 1000, {{"IVA", 16, 160, false}, {"IVA", 0, 40, true}}, "Flete", 0.16, 0.04, 0},
        {"flete at 40.01", 1000, {{"IVA", 16, 160, false}, {"IVA", 0, 40.01, true}}, "IVA 16%", 0.16, -1, -1},
        {"rate 0", 1000, {{"IVA", 0, 0, false}}, "IVA 0%", 0, -1, -1},
        {"no IVA", 1000, {{"IEPS", 8, 80, false}}, "IVA 0%", 0, -1, -1},
        {"last IVA line decides", 1000, {{"IVA", 16, 160, false}, {"IVA", 0, 0, false}}, "IVA 0%", 0, -1, -1},
        {"SubTotal 0", 0, {{"IVA", 16, 160, false}}, "", -1, -1, -1},
    };
    for (const Case& c : cases) {
        model::clsDocument doc;
        doc.SubTotal = c.subTotal;
        for (const auto& [name, rate, amount, withheld] : c.taxes) {
            addTax(doc, name, rate, amount, withheld);
            // Withheld amounts go into the record's totals as well as its tax lines, so both agree
            // when the step runs. The conditional picks the field itself, and += then adds to it.
            if (withheld) (std::string(name) == "IVA" ? doc.IVARetenido : doc.ISRRetenido) += amount;
        }
        addLine(doc, "Uno");
        addLine(doc, "Dos");
        // Starts from -1, which no computed type or percentage here equals, so an untouched field
        // cannot be mistaken for a 0 that was written.
        for (const auto& l : *doc.DocumentItems()) {
            l->TaxPerc = -1;
            l->TaxTypeID = -1;
            l->IVARetenidoPerc = -1;
            l->ISRRetenidoPerc = -1;
        }
        cfdi::normaliseCfdi(doc);
        // An empty type name means the lines must keep their -1, so nothing is looked up for it.
        const std::int16_t expectedType = *c.type ? taxType(c.type) : std::int16_t{-1};
        for (const auto& l : *doc.DocumentItems()) {
            EXPECT_EQ(l->TaxTypeID, expectedType) << c.name;
            EXPECT_DOUBLE_EQ(l->TaxPerc, c.taxPerc) << c.name;
            EXPECT_DOUBLE_EQ(l->IVARetenidoPerc, c.ivaRet) << c.name;
            EXPECT_DOUBLE_EQ(l->ISRRetenidoPerc, c.isrRet) << c.name;
        }
    }
}

TEST_F(Normalisation, TheZeroRateTypeFallsBackToItsOlderName) {
    // With the usual name gone from the catalogue, the step has to find the type called "IVA 0"
    // instead. The record has a SubTotal and no taxes, which calls for the zero rate as in the "no
    // IVA" row above.
    exec("UPDATE engTaxType SET TaxTypeName = 'IVA cero' WHERE TaxTypeName = 'IVA 0%'");
    model::clsDocument doc;
    doc.SubTotal = 100;
    addLine(doc, "Uno");
    cfdi::normaliseCfdi(doc);
    EXPECT_EQ(doc.DocumentItems()->Item(rt::Variant(std::int32_t{1}))->TaxTypeID, taxType("IVA 0"));
    // Keeps the comparison above from passing emptily, with 0 on both sides because neither lookup
    // found a row.
    EXPECT_NE(taxType("IVA 0"), 0);
}

TEST_F(Normalisation, TaxSumsClassifyTransferredLines) {
    model::clsDocument doc;
    // The starting values tell the two behaviours apart. IVA16 drops its 999 and becomes 160 + 40
    // = 200, while IVA0 adds the 8 % line to its 1 for 9 and IEPS adds 80 to its 2 for 82. The
    // withheld 50, the lower-case ieps of 1000 and the ISR enter none of the sums.
    doc.IVA16 = 999;
    doc.IVA0 = 1;
    doc.IEPS = 2;
    addTax(doc, "IVA", 16, 160);
    addTax(doc, "IVA", 16, 40);
    addTax(doc, "IVA", 8, 8);
    addTax(doc, "IVA", 16, 50, true);
    addTax(doc, "IEPS", 8, 80);
    addTax(doc, "ieps", 8, 1000);
    addTax(doc, "ISR", 0, 30);
    cfdi::normaliseCfdi(doc);
    EXPECT_DOUBLE_EQ(doc.IVA16, 200) << "IVA16 starts again";
    EXPECT_DOUBLE_EQ(doc.IVA0, 9) << "IVA0 and IEPS keep what they held";
    EXPECT_DOUBLE_EQ(doc.IEPS, 82);
}

TEST_F(Normalisation, TheRegisterClassifiesTheFirstLineOfEachDescription) {
    // The doubled apostrophe is SQL's way of storing a single one, so the key K'1 and the UUID U'1
    // also test that lookups pass such values intact.
    exec("INSERT INTO orgProduct (ProductID, ProductKey, ProductName) VALUES (50, 'K''1', 'Producto')");
    exec("INSERT INTO docDocumentCFDiSAT (DocSATID, UUID) VALUES (8, 'U''1')");
    // Besides the one real match, the rows offer a description no line has, a Null, one that
    // differs only in its first letter's case, and one that belongs to another register entry.
    exec(
        "INSERT INTO docDocumentItemCFDiSAT (DocSATID, Descripcion, ExpenseTypeID) VALUES "
        "(8, 'Tornillo', 31), (8, 'Sin partida', 32), (8, NULL, 33), (8, 'tuerca', 34), (9, 'Clavo', 35)");
    model::clsDocument doc;
    doc.UUID = "U'1";
    addLine(doc, "Tornillo", "K'1");
    addLine(doc, "Tornillo", "K'1");
    addLine(doc, "Tuerca", "K'1");
    addLine(doc, "Clavo");
    cfdi::normaliseCfdi(doc);
    std::string got;
    for (const auto& l : *doc.DocumentItems())
        got += std::to_string(l->ExpenseTypeID) + "/" + std::to_string(l->ProductID) + ";";
    // Only the first Tornillo is classified; its twin stays at 0. Tuerca has a product key that
    // exists and still gets no ProductID, so the product is set only on a line the register has
    // classified.
    EXPECT_EQ(got, "31/50;0/0;0/0;0/0;");
}

TEST_F(Normalisation, AFileNotInTheRegisterKeepsItsLinesUnclassified) {
    // Concept rows of no register row (key 0) never classify a file the register lacks.
    exec("INSERT INTO orgProduct (ProductID, ProductKey, ProductName) VALUES (50, 'K1', 'Producto')");
    // The description matches the line exactly, so if a failed UUID lookup were carried on as key
    // 0, this row would classify the line with 31.
    exec("INSERT INTO docDocumentItemCFDiSAT (DocSATID, Descripcion, ExpenseTypeID) VALUES (0, 'Tornillo', 31)");
    model::clsDocument doc;
    doc.UUID = "NO-REGISTRADO";
    addLine(doc, "Tornillo", "K1");
    cfdi::normaliseCfdi(doc);
    const auto line = doc.DocumentItems()->Item(rt::Variant(std::int32_t{1}));
    EXPECT_EQ(line->ExpenseTypeID, 0);
    // The product K1 exists, yet without a register entry the line is not linked to it either.
    EXPECT_EQ(line->ProductID, 0);
}

}  // namespace
