// The editor's line tools without a window: the colour mix made and linked in one unit, lines
// appended from the import dialog, the lot labels of a template into the printer's test file, and
// the recovery date on every line.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>

#include "editor/ColorMix.h"
#include "editor/ImportFromExcel.h"
#include "editor/PartyRequirement.h"
#include "editor/PrintBarcodeProduct.h"
#include "editor/RecoveringDate.h"
#include "model/ModelFixture.h"
#include "model/clsDocumentItem.h"
#include "model/clsDocumentItems.h"
#include "model/clsProducts.h"
#include "platform/engine/Values.h"
#include "platform/office/LabelPrinter.h"
#include "support/ErrorNumber.h"
#include "support/ServiceStandIns.h"

namespace {

namespace fs = std::filesystem;

// Product 50 is a colour mix of products 61 and 62; product 51 has no components. Invoice 300 has
// the stored line 900 of product 50; module 77 is "Coloraciones".
class ColorMixDb : public ModelDb {
protected:
    void SetUp() override {
        ModelDb::SetUp();
        // Product 51 has its category in small letters and must still count as a mix. Product 52
        // is of another category, and the two components have none.
        exec(
            "INSERT INTO orgProduct (ProductID, ProductKey, ProductName, Category1) VALUES (50, 'MIX-A', 'Mezcla A', "
            "'Coloraciones'), (51, 'MIX-B', 'Mezcla B', 'coloraciones'), (52, 'TOR', 'Tornillo', 'Ferretería'), "
            "(61, 'BLANCO', 'Base blanca', NULL), (62, 'ROJO', 'Pigmento rojo', NULL)");
        // The second component has no key, to show that a Null is carried into the mix as Null.
        exec(
            "INSERT INTO orgProductComponent (ProductID, ComponentProductID, Quantity, Description, UnitPrice, Total, "
            "ProductKey) VALUES (50, 61, 2, 'Base blanca', 10, 20, 'BLANCO'), (50, 62, 0.25, 'Pigmento rojo', 40, 10, "
            "NULL)");
        exec("INSERT INTO docDocument (DocumentID, ModuleID, BusinessEntityID) VALUES (300, 21, 44)");
        exec(
            "INSERT INTO docDocumentItem (DocumentItemID, DocumentID, LineNumber, ProductID, Quantity) VALUES "
            "(900, 300, 1, 50, 1), (901, 300, 2, 51, 1)");
        // The module is found by its name, and the type of the new document comes from the
        // module's parameter, 47.
        exec("INSERT INTO engModule (ModuleID, ModuleName, DLL) VALUES (77, 'Coloraciones', 'Document')");
        exec(
            "INSERT INTO engModuleParameter (ModuleID, Section, ParameterKey, Value) VALUES (77, 'General', "
            "'DocumentTypeID', '47'), (77, 'General', 'DocRecipient', '0')");
    }
    // Counts the mixes by their title. The fixture's invoice has no title, so the count starts at
    // 0.
    std::string mixes() { return rt::CStr(scalar("SELECT COUNT(*) FROM docDocument WHERE Title = 'Coloración'")); }
    // A line as the editor would hand it over. The party 44 is that of invoice 300 and is expected
    // again on the mix.
    editor::ColorMixLine line(std::int32_t id, std::int32_t product) {
        editor::ColorMixLine l;
        l.DocumentItemID = id;
        l.ProductID = product;
        l.BusinessEntityID = 44;
        return l;
    }
};

TEST_F(ColorMixDb, TheFirstCallMakesTheMixOfTheComponentsAndLinksItTheSecondOnlyFindsIt) {
    const std::int32_t mix = editor::OpenColorMix(*eng, line(900, 50));
    // The new document's id must lie above the invoice's 300, which rules out both 0 and the
    // invoice itself.
    ASSERT_GT(mix, 300);
    // The fields are joined into one text, so a single comparison covers module, type, title,
    // party, creator and whether the document has a date.
    EXPECT_EQ(
        rt::CStr(scalar("SELECT ModuleID || ':' || DocumentTypeID || ':' || Title || ':' || BusinessEntityID || ':' "
                        "|| CreatedBy || ':' || (DateDocument IS NOT NULL) FROM docDocument WHERE DocumentID = ?",
                        {rt::Variant(mix)})),
        "77:47:Coloración:44:7:-1");
    // Each line carries its component's product, not the mix's.
    EXPECT_EQ(
        rt::CStr(scalar("SELECT group_concat(ProductID || '/' || Quantity || '/' || Description || '/' || UnitPrice "
                        "|| '/' || Total || '/' || IFNULL(ProductKey, 'null'), ' ') FROM (SELECT * FROM "
                        "docDocumentItem WHERE DocumentID = ? ORDER BY LineNumber)",
                        {rt::Variant(mix)})),
        "61/2.0/Base blanca/10.0/20.0/BLANCO 62/0.25/Pigmento rojo/40.0/10.0/null");
    // The link is stored on the invoice's line. The second call depends on it to find the mix.
    EXPECT_EQ(rt::CLng(scalar("SELECT ColorMixDocumentID FROM docDocumentItem WHERE DocumentItemID = 900")), mix);
    EXPECT_EQ(messages.count(), 0U);

    // Only the ids are passed in again, with nothing about the first mix, so the same answer must
    // come from the stored link.
    EXPECT_EQ(editor::OpenColorMix(*eng, line(900, 50)), mix);
    EXPECT_EQ(mixes(), "1");
}

TEST_F(ColorMixDb, AProductWithoutComponentsGetsAnEmptyLinkedMix) {
    const std::int32_t mix = editor::OpenColorMix(*eng, line(901, 51));
    ASSERT_GT(mix, 0);
    // No components means no lines, yet the document is made and linked all the same, so the line
    // can be opened again later.
    EXPECT_EQ(rt::CStr(scalar("SELECT COUNT(*) FROM docDocumentItem WHERE DocumentID = ?", {rt::Variant(mix)})), "0");
    EXPECT_EQ(rt::CLng(scalar("SELECT ColorMixDocumentID FROM docDocumentItem WHERE DocumentItemID = 901")), mix);
}

TEST_F(ColorMixDb, NothingIsMadeForALineNotStoredOrWithoutTheMixModule) {
    // An id of -1 is a line that is not stored yet: there is no row that could hold the link, so
    // the user is asked to save first and 0 comes back.
    EXPECT_EQ(editor::OpenColorMix(*eng, line(-1, 50)), 0);
    EXPECT_EQ(messages.last().text, "Guarde el documento antes de abrir la coloración de esta línea.");
    EXPECT_EQ(messages.last().title, "Coloración");
    // Removed only after the first half, which needs the module to be there so that the refusal
    // can come from the line's id alone.
    exec("DELETE FROM engModule WHERE ModuleID = 77");
    EXPECT_EQ(editor::OpenColorMix(*eng, line(900, 50)), 0);
    EXPECT_EQ(messages.last().text, "No existe el módulo 'Coloraciones': no se puede crear la coloración de la línea.");
    EXPECT_EQ(mixes(), "0");
    // The line must stay unlinked as well: a link without a document would be followed by the next
    // call.
    EXPECT_EQ(rt::CStr(scalar("SELECT IFNULL(ColorMixDocumentID, 0) FROM docDocumentItem WHERE DocumentItemID = 900")),
              "0");
}

TEST_F(ColorMixDb, AFailingLinkLeavesNoOrphanMix) {
    // The trigger lets the mix and its lines be inserted and fails only the update that links
    // them. Nothing may remain of the earlier steps, so all of them have to be undone together.
    exec(
        "CREATE TRIGGER refuseLink BEFORE UPDATE OF ColorMixDocumentID ON docDocumentItem BEGIN SELECT RAISE(ABORT, "
        "'sin enlace'); END");
    EXPECT_NE(errorOf([&] { editor::OpenColorMix(*eng, line(900, 50)); }), 0);
    EXPECT_EQ(mixes(), "0");
    // Products 61 and 62 occur in no line of the fixture, so any such line would be left over from
    // the mix.
    EXPECT_EQ(rt::CStr(scalar("SELECT COUNT(*) FROM docDocumentItem WHERE ProductID IN (61, 62)")), "0");
}

TEST_F(ColorMixDb, OnlyProductsOfTheMixCategoryCanOpenAMix) {
    model::clsProducts list;
    // The answer comes from the loaded list, not from the database, so before loading even a true
    // mix is refused.
    EXPECT_FALSE(editor::CanOpenColorMix(&list, 50));  // an empty list knows no mix
    list.LoadProductColorMix();
    struct Case {
        std::int32_t product;
        bool can;
    } cases[] = {{50, true}, {51, true}, {52, false}, {0, false}};
    for (const Case& c : cases) EXPECT_EQ(editor::CanOpenColorMix(&list, c.product), c.can) << c.product;
    // A null list is allowed and answers no.
    EXPECT_FALSE(editor::CanOpenColorMix(nullptr, 50));
}

// ---- Lines from a workbook ---------------------------------------------------------------------

class ExcelImport : public ModelDb {
protected:
    void SetUp() override {
        ModelDb::SetUp();
        // The process id keeps test programs that run at the same time out of each other's
        // folders.
        dir = fs::temp_directory_path() / ("line-import-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        workbook = (dir / "lineas.xlsx").string();
        // Two bytes are enough to make the file not empty, as an empty one is refused before the
        // dialog. The unnamed stream closes at the end of the statement, so the bytes are on disk
        // when the test starts.
        std::ofstream(workbook) << "PK";
        // Party 44 is what the tests pass, and 31 is the supplier id a purchase must find for it.
        exec("INSERT INTO orgSupplier (SupplierID, BusinessEntityID) VALUES (31, 44)");
        // The document's three lines: two stored, one new.
        for (const char* key : {"ID10", "ID11"}) {
            std::string k = key;
            // Skips the two letters of "ID" and reads the rest as the line's id.
            lines.Add(k)->DocumentItemID = std::stoi(key + 2);
        }
        std::string fresh = "IDNew";
        // The lot marks this line, so the import test can see that it keeps both its id and its
        // lot.
        lines.Add(fresh)->Lot = "L-1";
    }
    void TearDown() override {
        // The dialog's function holds a pointer to this fixture, so the service is withdrawn
        // first, while everything it refers to is still there. The base class goes last.
        dialog.reset();
        fs::remove_all(dir);
        ModelDb::TearDown();
    }
    // A dialog that gives two lines with ids -1 and -2 (as its own list numbered them).
    void dialogGivingTwoLines() {
        useDialog([this](const editor::ExcelImportRequest& request) {
            asked = request;
            ++shown;
            auto list = std::make_shared<model::clsDocumentItems>();
            for (auto [product, tax] : {std::pair{52, 16}, std::pair{53, 9}}) {
                std::string key = "IDNew";
                auto l = list->Add(key);
                l->ProductID = product;
                l->TaxTypeID = static_cast<std::int16_t>(tax);
                // A rate that is wrong on purpose. Both tax types have 16 percent, so 0.16 on the
                // imported lines proves that the rate was read from the type and not copied.
                l->TaxPerc = 0.5;
                l->Quantity = 3;
                l->Description = "Importado " + std::to_string(product);
            }
            return list;
        });
    }
    void useDialog(std::function<std::shared_ptr<model::clsDocumentItems>(const editor::ExcelImportRequest&)> fn) {
        // Emplacing ends an earlier registration before the new one begins, so at most one dialog
        // of this fixture is in force.
        dialog.emplace(std::make_shared<testsupport::ExcelImportDialogFn>(std::move(fn)));
    }
    fs::path dir;
    std::string workbook;
    model::clsDocumentItems lines;
    editor::ExcelImportRequest asked;
    int shown = 0;
    // Optional, because the registration must start and end inside a test and not with the fixture
    // object.
    std::optional<document::ScopedService<editor::ExcelImportDialogService>> dialog;
};

TEST_F(ExcelImport, ImportedLinesGoLastWithTheirOwnKeysAndIdsAndTheTaxRateOfTheirType) {
    dialogGivingTwoLines();
    EXPECT_EQ(editor::ImportFromExcel(*eng, lines, workbook, {1, rt::Variant(44)}), 2);
    // Three lines were there and two were added.
    ASSERT_EQ(lines.Count(), 5);
    std::string layout;
    // One text for all lines in their order, each as key, id, product, rate and lot, so that a
    // wrong order shows up as well as a wrong value.
    for (const auto& l : lines)
        layout += l->Key + "=" + std::to_string(l->DocumentItemID) + ":" + std::to_string(l->ProductID) + ":" +
                  engine::textOf(rt::Variant(l->TaxPerc)) + ":" + l->Lot + " ";
    // The earlier new line keeps -1 (and with it its lots); the imported ones take -2 and -3.
    EXPECT_EQ(layout, "ID10=10:0:0: ID11=11:0:0: ID-1=-1:0:0:L-1 ID-2=-2:52:0.16: ID-3=-3:53:0.16: ");
    // Positions count from 1, so 4 is the first imported line.
    EXPECT_EQ(lines.Item(rt::Variant(4))->Description, "Importado 52");
    EXPECT_EQ(lines.Item(rt::Variant(5))->Quantity, 3);
    // Not a purchase: no supplier for the dialog.
    EXPECT_EQ(asked.SupplierID, 0);
    EXPECT_EQ(asked.sFile, workbook);
}

TEST_F(ExcelImport, APurchasePassesTheSuppliersId) {
    dialogGivingTwoLines();
    // The recipient kind 2 makes it a purchase. The party is a business entity, 44, while the
    // dialog expects the supplier's own id, so it has to be looked up.
    editor::ImportFromExcel(*eng, lines, workbook, {2, rt::Variant(44)});
    EXPECT_EQ(asked.SupplierID, 31);
}

TEST_F(ExcelImport, APathThatCannotBeAWorkbookIsToldBeforeTheDialog) {
    dialogGivingTwoLines();
    const std::string empty = (dir / "vacio.xlsx").string();
    // The braces matter: with round brackets this would declare a stream named empty instead of
    // creating the file.
    std::ofstream{empty};
    struct Case {
        std::string path, message;
    } cases[] = {
        {(dir / "no-existe.xlsx").string(), "El archivo '" + (dir / "no-existe.xlsx").string() + "' no existe."},
        {dir.string(), "'" + dir.string() + "' es una carpeta, no un archivo de Excel."},
        {empty, "El archivo '" + empty + "' está vacío."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(editor::ImportFromExcel(*eng, lines, c.path, {1, rt::Variant(44)}), 0) << c.path;
        EXPECT_EQ(messages.last().text, c.message);
        EXPECT_EQ(messages.last().title, "Importar archivo Excel");
    }
    // None of the three paths may get as far as the dialog, which would have counted itself here.
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(lines.Count(), 3);
}

TEST_F(ExcelImport, ADialogThatGivesNothingAddsNothing) {
    // The dialog gives a list without lines, not a null pointer.
    useDialog([](const editor::ExcelImportRequest&) { return std::make_shared<model::clsDocumentItems>(); });
    EXPECT_EQ(editor::ImportFromExcel(*eng, lines, workbook, {1, rt::Variant(44)}), 0);
    EXPECT_EQ(lines.Count(), 3);
}

// ---- Lot labels -------------------------------------------------------------------------------

class LotLabels : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("lot-labels-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        job = (dir / "job.prn").string();
        // From here the printer's job goes into this file, where printed() can read it back.
        office::setLabelJobFile(job);
        // The text tells two outcomes apart: it is still there if no job was made, while an empty
        // job replaces it with nothing.
        std::ofstream(job) << "sin trabajo";
    }
    void TearDown() override {
        office::setLabelJobFile("");
        fs::remove_all(dir);
    }
    void templateFile(const std::string& name, const std::string& bytes) {
        // Binary, so that the line ends and Latin-1 bytes of a template reach the disk exactly as
        // the test wrote them.
        std::ofstream(dir / name, std::ios::binary) << bytes;
    }
    std::string printed() {
        std::ifstream in(job, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    void print(const std::string& parameter, const std::vector<editor::LotLabelRow>& rows) {
        editor::PrintBarcodeProduct(parameter, dir.string(), rows);
    }
    static editor::LotLabelRow row(int product, const char* lot, double quantity) {
        editor::LotLabelRow r;
        r.ProductID = rt::Variant(product);
        r.ProductKey = rt::Variant("K" + std::to_string(product));
        // The ñ is UTF-8 here and must come out as the single Latin-1 byte F1 on the label.
        r.Description = rt::Variant("Pintura ñ");
        r.Unit = rt::Variant("Litro");
        r.Quantity = rt::Variant(quantity);
        r.Lot = rt::Variant(lot);
        r.ExpirationDate = rt::Variant::date(45721);  // 5 March 2025
        return r;
    }
    fs::path dir;
    std::string job;
    ui::MessageRecorder messages;
    // Declared after the recorder and therefore destroyed before it, so the service never points
    // to a recorder that is gone.
    ui::ScopedMessageService scoped{messages};
};

TEST_F(LotLabels, EachSelectedRowPrintsItsCopiesInRowOrderInOneJob) {
    // The last line has no end; "[lot]" is not the placeholder.
    templateFile("lote.prn", "^XA [ProductID]/[ProductKey] [Description] [Quantity] [Unit]\n[Lot] [lot] [BarcodeLote]");
    // The answer has to be waiting before print is called, because the question is asked during
    // the call.
    messages.queueInput("3");
    print("lote.prn", {row(120, "L-7", 2.5), row(121, "M-1", 4)});
    EXPECT_EQ(messages.entries().at(0).text, "Cantidad de copias:");
    EXPECT_EQ(messages.entries().at(0).title, "Impresión de etiqueta de lote");
    // The template's last line gets its CR LF although the file has none there. The barcode joins
    // product, lot and day as 120.L-7.20250305, and a quantity of 4 prints without decimals in the
    // second label.
    const std::string first = "^XA 120/K120 Pintura \xF1 2.5 Litro\r\nL-7 [lot] 120.L-7.20250305\r\n";
    const std::string second = "^XA 121/K121 Pintura \xF1 4 Litro\r\nM-1 [lot] 121.M-1.20250305\r\n";
    // The copies of one row stay together: three of the first, then three of the second.
    EXPECT_EQ(printed(), first + first + first + second + second + second);
}

TEST_F(LotLabels, TheTemplateKeepsItsBytesAndLineEndsBecomeCrLf) {
    // Latin-1 bytes outside the placeholders, CR LF, LF and a lone CR as line ends.
    templateFile("latin.prn",
                 "Ma\xF1"
                 "ana\r\n[Lot]\xE9\n\xA9\rfin\r\n");
    messages.queueInput("1");
    print("latin.prn", {row(1, "Ñ-2", 1)});
    // The CR LF pair stays one line end, the lone LF and lone CR each become a pair, and none is
    // added after the last. The literal is split after F1 because the following "a" would be read
    // as another hex digit.
    EXPECT_EQ(printed(),
              "Ma\xF1"
              "ana\r\n\xD1-2\xE9\r\n\xA9\r\nfin\r\n");
}

TEST_F(LotLabels, CopiesOfZeroOrLessPrintAnEmptyJobAndANonNumberEndsBeforeAnyJob) {
    templateFile("lote.prn", "[Lot]");
    for (const char* answer : {"0", "-2"}) {
        messages.queueInput(answer);
        print("lote.prn", {row(1, "A", 1)});
        // The earlier text is gone, so a job was made and it is empty.
        EXPECT_EQ(printed(), "") << answer;
    }
    // The first loop emptied the file, so the text is put back for the check that no job was made.
    std::ofstream(job) << "sin trabajo";
    for (const char* answer : {"tres", ""}) {
        messages.queueInput(answer);
        // An empty answer is treated like a word: both raise a type mismatch, which reaches the
        // caller.
        EXPECT_EQ(errorOf([&] { print("lote.prn", {row(1, "A", 1)}); }), rt::err::TypeMismatch) << answer;
        EXPECT_EQ(printed(), "sin trabajo") << answer;
    }
}

TEST_F(LotLabels, NoSelectedRowAsksNothingAndGivesAnEmptyJob) {
    templateFile("lote.prn", "[Lot]");
    print("lote.prn", {});
    // The recorder is empty, so not even the number of copies was asked.
    EXPECT_EQ(messages.count(), 0U);
    EXPECT_EQ(printed(), "");
}

TEST_F(LotLabels, AMissingOrUnusableTemplateIsToldAndNothingPrints) {
    templateFile("vacia.prn", "");
    fs::create_directories(dir / "sub");
    // This template exists and could be read, so its refusal below is due to the folder in its
    // name.
    templateFile("sub/x.prn", "[Lot]");
    const std::string ask =
        "Tiene que especificar el nombre del archivo de impresión (Parámetro 'PrintBarcodeFileName')";
    auto missing = [&](const std::string& shown) { return "Archivo de impresión no encontrado '" + shown + "'."; };
    // A name with a path in it is told back as it was given, while a plain name is told with its
    // full path. A folder counts as not found, and an empty template has a message of its own.
    struct Case {
        std::string parameter, message;
    } cases[] = {
        {"", ask},
        {"0", ask},  // a parameter the module lacks
        {"../x", missing("../x")},
        {"sub/x.prn", missing("sub/x.prn")},
        {"falta.prn", missing((dir / "falta.prn").string())},
        {"sub", missing((dir / "sub").string())},
        {"vacia.prn", "El archivo de impresión '" + (dir / "vacia.prn").string() + "' está vacío."},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so that a count of 1 means this case's own message and no
        // question about copies.
        messages.clear();
        print(c.parameter, {row(1, "A", 1)});
        ASSERT_EQ(messages.count(), 1U) << c.parameter;
        EXPECT_EQ(messages.last().text, c.message);
        EXPECT_EQ(messages.last().title, "Impresión de código de barras");
        EXPECT_EQ(messages.last().icon, ui::MsgIcon::Information);
        EXPECT_EQ(printed(), "sin trabajo") << c.parameter;
    }
}

TEST(LotBarcode, ProductLotAndExpiryDay) {
    editor::LotLabelRow r;
    r.ProductID = rt::Variant(120);
    r.Lot = rt::Variant("L-7");
    // The day may also come as text and gives the same digits as a date value.
    r.ExpirationDate = rt::Variant("2025-03-05");
    EXPECT_EQ(editor::BarcodeLote(r), "120.L-7.20250305");
    r.ExpirationDate = rt::Variant::null();
    // A Null date leaves the last part empty but keeps its dot, so the barcode still has three
    // parts.
    EXPECT_EQ(editor::BarcodeLote(r), "120.L-7.");
}

// ---- Recovery date --------------------------------------------------------------------------------

TEST(RecoveryDate, EveryLineTakesTheDate) {
    model::clsDocumentItems lines;
    // Two lines are new and share the same starting key. Both must be counted and dated, not only
    // one of them.
    for (const char* key : {"ID5", "IDNew", "IDNew"}) {
        std::string k = key;
        lines.Add(k);
    }
    const rt::Variant day = rt::Variant::date(45721);
    EXPECT_EQ(editor::applyRecoveringDate(lines, day), 3);
    for (const auto& l : lines) {
        EXPECT_EQ(l->RecoveringDate.dateValue(), 45721) << l->Key;
        // Setting the date also marks the line as changed, including the one that already had an
        // id.
        EXPECT_TRUE(l->isDirty);
    }
}

// ---- What lines need in the header ----------------------------------------------------------------

TEST(PartyRequirementTable, EachRecipientKindNamesWhatItNeeds) {
    // The shared ending of most messages. The one for the account has its own wording and does not
    // use it.
    const std::string beforeProduct = " antes de seleccionar un producto en la lista.";
    struct Case {
        std::int32_t kind;
        // The flags stand for the party, the depot from, the depot to and the account, in that
        // order. The table sets them one by one: a party does not satisfy kind 3, and the first
        // three together do not satisfy kind 5.
        editor::PartyChoices chosen;
        bool met;
        std::string message, focus;
    } cases[] = {
        {1, {}, false, "Tiene que escoger un cliente" + beforeProduct, "cboBusinessEntity"},
        {1, {true, false, false, false}, true, "", ""},
        {2, {}, false, "Tiene que escoger un proveedor" + beforeProduct, "cboBusinessEntity"},
        {3, {true, false, false, false}, false, "Tiene que escoger un almacén" + beforeProduct, "cboDepotFrom"},
        {3, {false, true, false, false}, true, "", ""},
        {4, {}, false, "Tiene que escoger dos almacenes" + beforeProduct, "cboDepotFrom"},
        {4, {false, true, false, false}, false, "Tiene que escoger dos almacenes" + beforeProduct, "cboDepotTo"},
        {4, {false, true, true, false}, true, "", ""},
        {5,
         {true, true, true, false},
         false,
         "Tiene que escoger una cuenta antes de añadir elementos en la lista.",
         "cboFinancialEntity"},
        {7, {}, true, "", ""},
        {0, {}, true, "", ""},
    };
    for (const Case& c : cases) {
        const editor::PartyRequirement r = editor::partyRequirement(c.kind, c.chosen);
        EXPECT_EQ(r.met, c.met) << c.kind;
        EXPECT_EQ(r.message, c.message) << c.kind;
        // The focus goes to the first choice still open. For two depots that is the first list
        // when none is chosen and the second once the first is set, under the same message. Kinds
        // 0 and 7 need nothing and give empty texts.
        EXPECT_EQ(r.focus, c.focus) << c.kind;
    }
}

}  // namespace
