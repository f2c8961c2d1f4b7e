// The checks before a save in a module whose documents the company stamps as CFDi (the demo's
// invoices, module 21, with the company as issuer): a document without lines, a line with a
// quantity of 0 or below, a negative price or amount, or no product is refused with one message
// naming the line, and nothing is written. The same document saves in the quotes' module (20),
// which does not stamp.
#include <gtest/gtest.h>

#include <vector>

#include "EditorWindowTest.h"
#include "model/clsDocumentItem.h"
#include "model/clsDocumentItems.h"
#include "platform/ui/UnboundGrid.h"

namespace {

constexpr std::int32_t kQuotes = 20;

struct Line {
    std::int32_t ProductID;
    const char* Description;
    double Quantity;
    double UnitPrice;
};

class CfdiConceptsWindow : public editortest::EditorWindow {
protected:
    void SetUp() override {
        EditorWindow::SetUp();
        exec("UPDATE orgBusinessEntityCFD SET CFDIBusinessEntityID = 1 WHERE BusinessEntityID = 1");
    }
    // A new document of the module for the demo's customer 3 with the lines, saved through the
    // window's Save; the message the save showed ("" for none).
    std::string saveNew(std::int32_t module, const std::vector<Line>& lines) {
        exec(
            "INSERT OR REPLACE INTO engModuleParameter (ModuleID, ParameterKey, Value) VALUES (?, "
            "'DefaultBusinessEntityID', '3')",
            {rt::Variant(module)});
        main = mainFor(module, eng);
        editor::ucGeneral& p = open(0);
        hideCfdiReceiverFields(p);
        for (const Line& l : lines) {
            std::string key = "IDNew";
            auto line = p.items().DocumentItems().Add(key, 0);
            line->ProductID = l.ProductID;
            line->Description = l.Description;
            line->Quantity = l.Quantity;
            line->UnitPrice = l.UnitPrice;
            line->Total = l.Quantity * l.UnitPrice;
            line->TaxTypeID = 16;
        }
        p.grid().setItemCount(p.items().count());
        messages.clear();
        const auto failure = saveWindow(module);
        EXPECT_FALSE(failure) << (failure ? failure->description() : std::string());
        std::string shown = messages.count() ? messages.last().text : std::string();
        closeWindow(*current());
        return shown;
    }
    int documents() { return count("SELECT COUNT(*) FROM docDocument"); }
    // Invoice 7 (F 2) opened with a line of `line` added, saved through the window's Save; the
    // message the save showed ("" for none).
    std::string saveSevenWith(const Line& line) {
        editor::ucGeneral& p = open(7);
        hideCfdiReceiverFields(p);
        std::string key = "IDNew";
        auto added = p.items().DocumentItems().Add(key, 0);
        added->ProductID = line.ProductID;
        added->Description = line.Description;
        added->Quantity = line.Quantity;
        added->UnitPrice = line.UnitPrice;
        added->Total = line.Quantity * line.UnitPrice;
        added->TaxTypeID = 16;
        p.grid().setItemCount(p.items().count());
        messages.clear();
        const auto failure = saveWindow(windowtest::kInvoices);
        EXPECT_FALSE(failure) << (failure ? failure->description() : std::string());
        std::string shown = messages.count() ? messages.last().text : std::string();
        closeWindow(*current());
        return shown;
    }
};

TEST_F(CfdiConceptsWindow, AStampedModuleRefusesWhatTheSatRefusesAndAnotherModuleSavesIt) {
    struct Case {
        const char* what;
        std::vector<Line> lines;
        const char* message;
    };
    const Line good{6, "Cemento gris 50 kg", 2, 235};
    const std::vector<Case> cases = {
        {"no line", {}, "El documento no tiene líneas. Un CFDI debe llevar al menos una línea."},
        {"quantity 0",
         {good, {2, "Desarmador de cruz PH2", 0, 65}},
         "La línea 2 (Desarmador de cruz PH2) tiene cantidad 0. La cantidad debe ser mayor que cero."},
        {"quantity -2",
         {{2, "Desarmador de cruz PH2", -2, 65}},
         "La línea 1 (Desarmador de cruz PH2) tiene cantidad -2. La cantidad debe ser mayor que cero."},
        {"price -50",
         {{2, "Desarmador de cruz PH2", 1, -50}},
         "La línea 1 (Desarmador de cruz PH2) tiene un precio negativo. Un CFDI no admite precios negativos."},
        {"unknown key",
         {good, {0, "", 1, 10}},
         "La línea 2 no tiene un producto del catálogo. Un CFDI solo puede llevar productos."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int before = documents();
        EXPECT_EQ(saveNew(windowtest::kInvoices, c.lines), c.message);
        EXPECT_EQ(documents(), before);
        EXPECT_EQ(saveNew(kQuotes, c.lines), "");
        EXPECT_EQ(documents(), before + 1);
    }
    // A document the SAT takes saves in the stamping module.
    const int before = documents();
    EXPECT_EQ(saveNew(windowtest::kInvoices, {good}), "");
    EXPECT_EQ(documents(), before + 1);
}

}  // namespace

namespace {

// A text line (no product, quantity or price) is no concept of the CFDi: it saves beside a
// product, not alone. A line without a product that a generator wrote (here a note globalized
// into F 2) saves; one the clerk types beside it is refused, naming it.
TEST_F(CfdiConceptsWindow, TextLinesAndGeneratedLinesAreNoRefusalTypedProductlessLinesAre) {
    const Line good{6, "Cemento gris 50 kg", 2, 235};
    const Line text{0, "Pago límite el 12-ene-2027", 0, 0};
    int before = documents();
    EXPECT_EQ(saveNew(windowtest::kInvoices, {good, text}), "");
    EXPECT_EQ(documents(), before + 1);
    before = documents();
    EXPECT_EQ(saveNew(windowtest::kInvoices, {text}),
              "El documento no tiene líneas. Un CFDI debe llevar al menos una línea.");
    EXPECT_EQ(documents(), before);

    // Note R 3 (document 14) globalized into F 2 (document 7), its line written as the per-note
    // globalization writes it.
    exec(
        "UPDATE docDocument SET Globalized = -1, DestinationDocumentID = 7, BusinessEntityID = (SELECT "
        "BusinessEntityID FROM docDocument WHERE DocumentID = 7) WHERE DocumentID = 14");
    exec(
        "INSERT INTO docDocumentItem (DocumentID, LineNumber, Description, Quantity, UnitPrice, TaxTypeID, TaxPerc, "
        "Total, SourceDocumentID) VALUES (7, 4, 'Nota R3', 1, 1500, 16, 0.16, 1500, 14)");
    EXPECT_EQ(saveSevenWith(good), "");
    EXPECT_EQ(count("SELECT COUNT(*) FROM docDocumentItem WHERE DocumentID = 7 AND DeletedOn IS NULL"), 5);
    EXPECT_EQ(saveSevenWith({0, "Flete", 1, 100}),
              "La línea 6 (Flete) no tiene un producto del catálogo. Un CFDI solo puede llevar productos.");
    EXPECT_EQ(count("SELECT COUNT(*) FROM docDocumentItem WHERE DocumentID = 7 AND DeletedOn IS NULL"), 5);
    // The note no longer globalized: its stored line is a line without a product like any other.
    exec("UPDATE docDocument SET Globalized = 0 WHERE DocumentID = 14");
    EXPECT_EQ(saveSevenWith(good),
              "La línea 4 (Nota R3) no tiene un producto del catálogo. Un CFDI solo puede llevar productos.");
    EXPECT_EQ(count("SELECT COUNT(*) FROM docDocumentItem WHERE DocumentID = 7 AND DeletedOn IS NULL"), 5);
}

}  // namespace
