// The printed representation of CFDi files: the SAT verification text and its QR image, the print
// rows of invoices and payments, and the driver over a small database with the company's XML
// folders in a temporary folder; pages are opened through the scripted user, which writes
// "[open] path" instead of starting a program.
#include <gtest/gtest.h>
#include <zlib.h>

#include <clocale>
#include <fstream>
#include <sstream>

#include "Cfdi33Fixture.h"
#include "CompanyFoldersFixture.h"
#include "cfdi/CFDIPrintRows.h"
#include "cfdi/RepresentacionGraficaXML.h"
#include "cfdi/TaxLineText.h"
#include "host/HostHooks.h"
#include "host/ModuleState.h"
#include "model/CfdiVerification.h"
#include "model/clsDoctoRelacionados.h"
#include "model/clsDocument.h"
#include "model/clsDocumentItems.h"
#include "model/clsDocumentTaxDetail.h"
#include "model/clsDocuments.h"
#include "platform/engine/FormServices.h"
#include "platform/engine/QRCode.h"
#include "platform/report/AppFolders.h"
#include "platform/ui/ScriptedUser.h"
#include "runtime/DateTime.h"

namespace {

// ---- Verification text and QR --------------------------------------------------------------

class PrintQR : public CfdiDb {};

// The version is compared as exact text: "3.3" alone gets the page address in front and the seal's
// tail in fe, while "3.2", an empty version, "3.30" and " 3.3" with a leading space fall to the
// older form, which starts at a bare question mark, puts id last and carries no fe.
TEST_F(PrintQR, TheVerificationTextOfEachVersionAndItsImage) {
    // 336 letters and eight more make 344 characters, and the expected fe is exactly the last
    // eight. The eight-character seal of the second case yields an empty fe, so a short seal must
    // not be passed through whole.
    const std::string seal344 = std::string(336, 'S') + "ABCD1234";
    const std::string page = std::string(model::kSatVerificationPage) + "?";
    struct Case {
        const char* version;
        std::string seal;
        double total;
        std::string text;
    } const cases[] = {
        {"3.3", seal344, 1160.5, page + "id=U&re=E&rr=R&tt=0000001160.500000&fe=ABCD1234"},
        {"3.3", "12345678", 1160.5, page + "id=U&re=E&rr=R&tt=0000001160.500000&fe="},
        {"3.3", "", 0, page + "id=U&re=E&rr=R&tt=0000000000.000000&fe="},
        {"3.3", "", 10000000000.0, page + "id=U&re=E&rr=R&tt=10000000000.000000&fe="},
        {"3.2", seal344, 1160.5, "?re=E&rr=R&tt=0000001160.500000&id=U"},
        {"", seal344, 1160.5, "?re=E&rr=R&tt=0000001160.500000&id=U"},
        {"3.30", seal344, 1160.5, "?re=E&rr=R&tt=0000001160.500000&id=U"},
        {" 3.3", seal344, 1160.5, "?re=E&rr=R&tt=0000001160.500000&id=U"},
    };
    // tt has ten integer digits padded with zeros, a point and six decimals: 1160.5 becomes
    // 0000001160.500000, 17 characters. Ten digits is a minimum width, so 10000000000 keeps its
    // eleven digits instead of losing the first.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.version) + " " + std::to_string(c.total));
        model::clsDocument d;
        d.Version = c.version;
        d.UUID = "U";
        d.RFCEmisor = "E";
        d.RFCReceptor = "R";
        d.Total = c.total;
        d.SelloDigitalEmisor = c.seal;
        // The free function and the record's method are checked against the same text, so the
        // image from GetQRCode cannot drift from the address that verificationText builds from the
        // same fields.
        EXPECT_EQ(model::verificationText(d.Version, d.UUID, d.RFCEmisor, d.RFCReceptor, d.Total, d.SelloDigitalEmisor),
                  c.text);
        EXPECT_EQ(d.GetQRCode(), engine::GetQRCode(c.text));
    }
    // A comma-decimal locale changes nothing.
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // setlocale returns a pointer into storage that a later setlocale call may overwrite, so the
    // name is copied before the loop changes the locale.
    const std::string saved = previous ? previous : "C";
    // The loop stops at the first locale that is installed. On a machine with none of the four the
    // locale stays as it was, and the check below still holds but no longer exercises a decimal
    // comma.
    for (const char* name : {"es_MX.UTF-8", "de_DE.UTF-8", "fr_FR.UTF-8", "es_ES.UTF-8"})
        if (std::setlocale(LC_NUMERIC, name)) break;
    EXPECT_EQ(model::verificationTotal(1160.5), "0000001160.500000");
    // The locale belongs to the whole process, so leaving the comma in place would change how
    // later tests format numbers.
    std::setlocale(LC_NUMERIC, saved.c_str());
}

// The host comes from the WSDomain setting and not from the record: a document without a version,
// one with version 3.3 and a call by name through the late-bound object must give the same answer.
TEST_F(PrintQR, TheWebServicesHostIsTheSetting) {
    eng->SaveDefaultValue("WSDomain", rt::Variant("ws.ferreteria-demo.mx"));
    model::clsDocument a;
    model::clsDocument b;
    b.Version = "3.3";
    EXPECT_EQ(a.GetWSDomain(), "ws.ferreteria-demo.mx");
    EXPECT_EQ(b.GetWSDomain(), a.GetWSDomain());
    EXPECT_EQ(
        rt::CStr(rt::callMethod(rt::Variant(rt::ObjectRef(std::make_shared<model::clsDocument>())), "GetWSDomain")),
        "ws.ferreteria-demo.mx");
}

TEST_F(PrintQR, TheImageIsAPngOfTheSymbol) {
    // The text and scale are arbitrary here. The test looks at the container, meaning the
    // signature and the first chunk's name, and at the image changing with its input; the pixels
    // are read in the next test.
    const std::string png = engine::qrCodePng("https://example.mx/?id=1", 4);
    // This is an assertion that stops the test because the substr calls below throw when their
    // start lies beyond the end of the string.
    ASSERT_GT(png.size(), 60u);
    EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    // A PNG chunk is a four-byte length, a four-byte type and the data. After the eight-byte
    // signature the first type therefore starts at byte 8 + 4 = 12.
    EXPECT_EQ(png.substr(12, 4), "IHDR");
    EXPECT_NE(engine::qrCodePng("otro texto"), png);
    // The three inputs cover each possible remainder: three bytes fill four characters without
    // padding, two bytes need one equals sign and a single byte needs two.
    EXPECT_EQ(engine::base64Encode("Man"), "TWFu");
    EXPECT_EQ(engine::base64Encode("Ma"), "TWE=");
    EXPECT_EQ(engine::base64Encode("M"), "TQ==");
}

// The image read back as a PNG reader reads it (1 bit a pixel, 0 black): a white quiet zone of four
// modules, each module a whole square of pixels, and the symbol's own marks where the QR standard
// puts them: the three 7x7 finder patterns in their corners and the timing lines between them.
TEST_F(PrintQR, TheImageShowsTheSymbolInItsQuietZone) {
    // The scale is kept in a constant because the pixel width is later divided by it to get back
    // to modules.
    const int scale = 4;
    const std::string png = engine::qrCodePng("https://verificacfdi.facturaelectronica.sat.gob.mx/?id=1", scale);
    // PNG stores its integers with the highest byte first. The cast to unsigned char matters where
    // char is signed: a byte of 0x80 or more would otherwise be extended with ones and spoil the
    // bytes already shifted in.
    const auto u32 = [&](std::size_t at) {
        std::uint32_t v = 0;
        for (std::size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(png[at + i]);
        return v;
    };
    ASSERT_EQ(png.substr(12, 4), "IHDR");
    // The header's data start at byte 16, with the width in the first four bytes and the height in
    // the next four. A symbol is square, so the rest of the test uses width for both directions.
    const int width = static_cast<int>(u32(16));
    ASSERT_EQ(static_cast<int>(u32(20)), width);
    EXPECT_EQ(png[24], 1);  // bit depth
    EXPECT_EQ(png[25], 0);  // grey scale
    // The header chunk takes 4 + 4 + 13 + 4 = 25 bytes after the signature and ends at 33. The
    // next chunk has its length at 33, its type at 37 and its data at 41, so the offsets below
    // hold only when the image data follow the header directly.
    ASSERT_EQ(png.substr(37, 4), "IDAT");
    // Each row is one filter byte and then eight pixels a byte, rounded up to a whole byte. A row
    // of 148 pixels takes 1 + 155 / 8 = 20 bytes.
    const std::size_t stride = 1 + static_cast<std::size_t>(width + 7) / 8;
    std::string raw(stride * static_cast<std::size_t>(width), '\0');
    // rawSize goes in as the room in the buffer and comes out as the bytes written. Data too long
    // for the buffer make uncompress fail, and data too short are caught by the size comparison
    // after it.
    uLongf rawSize = raw.size();
    ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(raw.data()), &rawSize,
                         reinterpret_cast<const Bytef*>(png.data() + 41), u32(33)),
              Z_OK);
    ASSERT_EQ(rawSize, raw.size());
    const auto black = [&](int x, int y) {
        // The leftmost pixel is the highest bit of its byte. For x = 10 the byte is the second one
        // after the filter byte and the shift is 7 - 2 = 5; a bit of 0 means black.
        const unsigned char byte = static_cast<unsigned char>(raw[static_cast<std::size_t>(y) * stride + 1 + x / 8]);
        return ((byte >> (7 - x % 8)) & 1) == 0;
    };
    const int side = width / scale;
    // The quiet zone takes four modules on each side, eight in all across the width. With 148
    // pixels at scale 4 the side is 37 modules and the symbol 29.
    const int modules = side - 8;
    ASSERT_EQ(width % scale, 0);
    // QR symbols measure 21, 25, 29 modules and so on, growing by four with each version. A
    // remainder here means the quiet zone or the scale was read wrongly, and the positions below
    // would be meaningless.
    ASSERT_EQ((modules - 21) % 4, 0) << modules;
    // With any other filter type the bytes would be differences from neighbouring pixels, and
    // black would have to undo them before reading a bit.
    for (int y = 0; y < width; ++y) EXPECT_EQ(raw[static_cast<std::size_t>(y) * stride], '\0');  // no filter
    // Module (mx, my) of the symbol; the quiet zone is outside 0..modules-1.
    const auto dark = [&](int mx, int my) {
        // The offset of four moves symbol coordinates past the quiet zone, so module (0, 0) starts
        // at pixel (16, 16) when the scale is 4. Negative coordinates down to -4 are valid and
        // land in the quiet zone.
        const int x0 = (mx + 4) * scale, y0 = (my + 4) * scale;
        const bool d = black(x0, y0);
        // The top left pixel gives the module's colour and the other pixels must agree with it,
        // which catches a module drawn at a wrong size or shifted by a pixel.
        for (int dy = 0; dy < scale; ++dy)
            for (int dx = 0; dx < scale; ++dx) EXPECT_EQ(black(x0 + dx, y0 + dy), d) << mx << "," << my;
        return d;
    };
    // m runs from -4 to modules + 3, so the four strips overlap at the corners and the corner
    // squares are covered too. q = 1 is the row next to the symbol and q = 4 the outermost one.
    for (int m = -4; m < modules + 4; ++m)
        for (int q = 1; q <= 4; ++q) {
            EXPECT_FALSE(dark(m, -q));
            EXPECT_FALSE(dark(m, modules + q - 1));
            EXPECT_FALSE(dark(-q, m));
            EXPECT_FALSE(dark(modules + q - 1, m));
        }
    // The pairs are the top left modules of the finder patterns. The bottom right corner is absent
    // on purpose, since a QR symbol has no finder there.
    for (const auto& [cx, cy] : {std::pair{0, 0}, std::pair{modules - 7, 0}, std::pair{0, modules - 7}})
        for (int j = 0; j < 7; ++j)
            for (int i = 0; i < 7; ++i) {
                // The outer ring and the 3x3 centre are dark, and the ring between them is light.
                // At (1, 1) both conditions are false, so that module must be light.
                const bool ring = i == 0 || i == 6 || j == 0 || j == 6;
                const bool centre = i >= 2 && i <= 4 && j >= 2 && j <= 4;
                EXPECT_EQ(dark(cx + i, cy + j), ring || centre) << "finder at " << cx << "," << cy;
            }
    // Modules 0 to 7 at each end belong to a finder and its light separator, so the timing pattern
    // is read from 8 to modules - 9. It alternates along row 6 and column 6, dark at even
    // positions.
    for (int m = 8; m < modules - 8; ++m) {
        EXPECT_EQ(dark(m, 6), m % 2 == 0) << "timing row at " << m;
        EXPECT_EQ(dark(6, m), m % 2 == 0) << "timing column at " << m;
    }
}

// ---- Column rules ------------------------------------------------------------------------------

class PrintRows : public CfdiDb {
protected:
    // A record of one concept with the values the cases change.
    std::shared_ptr<model::clsDocument> record(const std::string& version) {
        // The base record has one concept and few other fields, so most columns start from their
        // empty state and a case sets only what its rule needs. The receiver's RFC, currency and
        // address are left out for the cases that test them empty.
        auto d = std::make_shared<model::clsDocument>();
        d->Version = version;
        d->RFCEmisor = "AAA010101AAA";
        d->UUID = "U-1";
        d->Total = 116;
        std::string key = "IDNew";
        auto item = d->DocumentItems()->Add(key);
        item->Quantity = 2;
        item->Description = "Tornillo";
        return d;
    }
    std::string column(const char* name, const char* table = "docDocumentCFDIPrintTMP") {
        // Row id 5 is the one the PrintRows tests write under. The name goes into the SQL as it
        // stands, so a case can pass an expression such as LENGTH(Calle) as well as a column.
        const rt::Variant v = scalar(std::string("SELECT ") + name + " FROM " + table + " WHERE ID = 5");
        // A database Null comes back as the word NULL, which keeps it apart from an empty text:
        // the empty currency must be Null while the empty receiver RFC must be "".
        return v.isNull() ? "NULL" : rt::CStr(v);
    }
    static void related(model::clsDocument& d, const std::vector<std::string>& uuids) {
        // The list's documents carry nothing but their UUID. It replaces whatever list the record
        // had, and an empty UUID is added like the others so that the writer has to deal with it.
        auto list = std::make_shared<model::clsDocuments>();
        for (const std::string& u : uuids) {
            std::string key = "IDNew";
            list->Add(key)->UUID = u;
        }
        d.CfdiRelacionados = list;
    }
};

TEST_F(PrintRows, TheInvoiceColumnsFollowTheirRules) {
    // 36 characters is the length of a real UUID, which makes the joined lengths in the related
    // CFDi cases realistic.
    const std::string uuid36(36, 'a');
    struct Case {
        const char* name;
        std::function<void(model::clsDocument&)> fill;
        const char* column;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"empty currency is Null", [](model::clsDocument&) {}, "Moneda", "NULL"},
        {"empty receiver RFC is empty text", [](model::clsDocument&) {}, "RFCReceptor", ""},
        {"street cut at 255", [](model::clsDocument& d) { d.DireccionCalle = std::string(300, 'c'); }, "LENGTH(Calle)",
         "255"},
        {"state cut at 50", [](model::clsDocument& d) { d.DireccionEstado = std::string(60, 'e'); }, "LENGTH(Estado)",
         "50"},
        {"cut by characters", [](model::clsDocument& d) { d.DireccionEstado = std::string(60, 'e') + "ñ"; },
         "LENGTH(Estado)", "50"},
        {"country whole", [](model::clsDocument& d) { d.DireccionPais = std::string(400, 'p'); }, "LENGTH(Pais)",
         "400"},
        {"a draft has no certification date", [](model::clsDocument&) {}, "IFNULL(FechaCertificacion, 'NULL')", "NULL"},
        {"the stamp's certification date",
         [](model::clsDocument& d) { d.FechaTimbrado = rt::Variant(rt::DateSerial(2026, 12, 15) + 0.5); },
         "FechaCertificacion", "2026-12-15 12:00:00"},
        {"series beside the folio",
         [](model::clsDocument& d) {
             // The Serie column is filled from FolioPrefix, and it is Null, not empty, when the
             // record has no prefix.
             d.FolioPrefix = "F";
             d.Folio = "7";
         },
         "Serie || ' ' || Folio", "F 7"},
        {"no series", [](model::clsDocument&) {}, "IFNULL(Serie, 'NULL')", "NULL"},
        {"an address of a postal code alone", [](model::clsDocument& d) { d.DireccionCodigoPostal = "44100"; },
         "DomicilioEmisor", "C.P. 44100"},
        {"an address without colony nor country",
         [](model::clsDocument& d) {
             // Missing parts must take their separators with them: with no colony between the
             // number and the municipality the expected text has one comma there, and nothing
             // follows the postal code when the country is empty.
             d.DireccionCalle = "Av. Juárez";
             d.DireccionNoExterior = "120";
             d.DireccionNoInterior = "B";
             d.DireccionMunicipio = "Guadalajara";
             d.DireccionEstado = "Jalisco";
             d.DireccionCodigoPostal = "44100";
         },
         "DomicilioEmisor", "Av. Juárez 120 int. B, Guadalajara, Jalisco, C.P. 44100"},
        {"no address", [](model::clsDocument&) {}, "IFNULL(DomicilioEmisor, 'NULL')", "NULL"},
        {"amounts as money",
         [](model::clsDocument& d) {
             // ImporteRetenidos is expected as $0.00 although no retention is set, so a zero
             // amount is shown and not left Null. The sum is 3455 + 552.8 = 4007.8.
             d.SubTotal = 3455;
             d.TotalTax = 552.8;
             d.Total = 4007.8;
         },
         "ImporteSubTotal || '|' || ImporteTrasladados || '|' || ImporteRetenidos || '|' || ImporteTotal",
         "$3,455.00|$552.80|$0.00|$4,007.80"},
        {"the total in words", [](model::clsDocument& d) { d.Total = 4007.8; }, "ImporteConLetra",
         "Cuatro mil siete pesos 80/100 M.N."},
        {"a peso has no exchange rate",
         [](model::clsDocument& d) {
             // A rate of 1 on a peso invoice would tell the reader nothing, so the text is the
             // currency alone.
             d.Moneda = "MXN";
             d.Rate = 1;
         },
         "MonedaTipoCambio", "MXN"},
        {"dollars with their rate",
         [](model::clsDocument& d) {
             // The rate is shown with four decimals, and the words follow the currency: the same
             // column that ends in M.N. for pesos ends in USD here, with the cents as 80/100.
             d.Moneda = "USD";
             d.Rate = 17.25;
             d.Total = 150.8;
         },
         "MonedaTipoCambio || '|' || ImporteConLetra",
         "USD, tipo de cambio 17.2500|Ciento cincuenta dólares 80/100 USD"},
        {"a concept's price and amount as money",
         [](model::clsDocument& d) {
             // The reference reaches the record's single concept in place, so the change is seen
             // by the writer. Its quantity is 2, hence 2 x 1450 = 2900.
             auto& item = *d.DocumentItems()->begin();
             item->UnitPrice = 1450;
             item->Total = 2900;
         },
         "DetailImportePrecio || '|' || DetailImporteDescuento || '|' || DetailImporte", "$1,450.00|$0.00|$2,900.00"},
        {"99 by default", [](model::clsDocument&) {}, "FormaDePago", "99 - Por definir"},
        {"MEX is not foreign",
         [](model::clsDocument& d) {
             // MEX clears both columns: the foreign tax number is dropped together with the
             // residence even though the record holds one.
             d.ReceptorResidenciaFiscal = "MEX";
             d.ReceptorNumRegIdTrib = "N";
         },
         "IFNULL(ResidenciaFiscal, 'NULL') || IFNULL(NumRegIdTrib, 'NULL')", "NULLNULL"},
        {"mex is foreign",
         [](model::clsDocument& d) {
             // The comparison with MEX is by exact case, so lower case counts as a foreign
             // residence and both values are written as they stand.
             d.ReceptorResidenciaFiscal = "mex";
             d.ReceptorNumRegIdTrib = "N";
         },
         "ResidenciaFiscal || NumRegIdTrib", "mexN"},
        {"USA is foreign",
         [](model::clsDocument& d) {
             d.ReceptorResidenciaFiscal = "USA";
             d.ReceptorNumRegIdTrib = "N";
         },
         "ResidenciaFiscal || NumRegIdTrib", "USAN"},
        {"six UUIDs whole",
         [&](model::clsDocument& d) {
             // Six UUIDs of 36 characters and five separators of four characters, the <br> tags,
             // make 216 + 20 = 236, which still fits.
             d.CfdiRelacionadosTipoRelacion = "04";
             related(d, std::vector<std::string>(6, uuid36));
         },
         "LENGTH(CfdiRelacionadosUUID)", "236"},
        {"seven UUIDs cut",
         [&](model::clsDocument& d) {
             // Seven UUIDs make 252 + 24 = 276 characters. The text is cut at 250 and three dots
             // are added, so the length is 253 and what starts at position 251 is the dots.
             d.CfdiRelacionadosTipoRelacion = "04";
             related(d, std::vector<std::string>(7, uuid36));
         },
         "LENGTH(CfdiRelacionadosUUID) || SUBSTR(CfdiRelacionadosUUID, 251)", "253..."},
        {"an empty UUID at the head",
         [&](model::clsDocument& d) {
             // The empty UUID leaves no leading <br>. The ampersand is escaped while the separator
             // is not, because this column goes into the page as markup.
             d.CfdiRelacionadosTipoRelacion = "04";
             related(d, {"", "X-1", "Y&2"});
         },
         "CfdiRelacionadosUUID", "X-1<br>Y&amp;2"},
        {"a relation type without related CFDi", [](model::clsDocument& d) { d.CfdiRelacionadosTipoRelacion = "04"; },
         "IFNULL(CfdiRelacionadosUUID, 'NULL')", "NULL"},
        {"no relation type", [&](model::clsDocument& d) { related(d, {"X-1"}); },
         "IFNULL(CfdiRelacionadosUUID, 'NULL')", "NULL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh record but writes under the same id 5, so the writer has
        // to replace the rows of the case before it; otherwise column could read an old value.
        auto d = record("3.3");
        c.fill(*d);
        // The return value is the number of rows written, one for each concept, and the record has
        // one.
        EXPECT_EQ(cfdi::writeInvoicePrintRows(*db, 5, *d, "data:image/png;base64,QQ=="), 1);
        EXPECT_EQ(column(c.column), c.expected);
    }
    // The record keeps the default form of payment.
    auto d = record("3.3");
    // Writing is not free of side effects: the default is stored in the record as the bare code
    // 99, while the column holds the code with its description.
    cfdi::writeInvoicePrintRows(*db, 5, *d, "");
    EXPECT_EQ(d->FormaDePago, "99");
}

// The values set here are ones that fill columns under version 3.3. Under 3.2 the form and method
// of payment and the regime are plain text without a catalogue name, and the columns that belong
// to 3.3 stay Null even when the record has something for them.
TEST_F(PrintRows, AnOlderFileKeepsItsTextsAndWritesNoCatalogueColumns) {
    auto d = record("3.2");
    d->FormaDePago = std::string(60, 'f');
    d->MetodoDePago = "03";
    d->RegimenFiscal = "General de Ley";
    d->ReceptorResidenciaFiscal = "USA";
    d->CfdiRelacionadosTipoRelacion = "04";
    related(*d, {"X"});
    cfdi::writeInvoicePrintRows(*db, 5, *d, "");
    EXPECT_EQ(column("LENGTH(FormaDePago)"), "50");
    EXPECT_EQ(column("MetodoDePago || '/' || RegimenFiscal"), "03/General de Ley");
    EXPECT_EQ(column("IFNULL(ResidenciaFiscal, 'NULL') || IFNULL(CfdiRelacionadosUUID, 'NULL') || "
                     "IFNULL(DetailClaveUnidad, 'NULL') || IFNULL(DetalleDescuento, 'NULL')"),
              "NULLNULLNULLNULL");
    // The cut to 50 characters is made on the value written to the table. The record itself keeps
    // its 60 characters.
    EXPECT_EQ(d->FormaDePago.size(), 60u);
}

// Codes 001, 002 and 003 get a name beside them and 004 shows its number alone. Rates have six
// decimals and amounts two, so 5.912 prints as 5.91, and an exempt line leaves out both the rate
// and the amount.
TEST(TaxLineText, EachLineNamesItsKindCodeFactorRateBaseAndAmount) {
    struct Case {
        const char* code;
        const char* factor;
        double rate, base, amount;
        bool retention;
        const char* text;
    } const cases[] = {
        {"002", "Tasa", 0.08, 500, 40, false, "Traslado 002 IVA, Tasa 0.080000, base 500.00, importe 40.00"},
        {"004", "Tasa", 0.08, 4538800, 363104, false,
         "Traslado 004, Tasa 0.080000, base 4,538,800.00, importe 363,104.00"},
        {"003", "Cuota", 0.5912, 10, 5.912, false, "Traslado 003 IEPS, Cuota 0.591200, base 10.00, importe 5.91"},
        {"002", "Exento", 0, 1000, 0, false, "Traslado 002 IVA, Exento, base 1,000.00"},
        {"001", "Tasa", 0.1, 500, 50, true, "Retención 001 ISR, Tasa 0.100000, base 500.00, importe 50.00"},
        {"002", "Tasa", 0.106667, 1500, 160, true, "Retención 002 IVA, Tasa 0.106667, base 1,500.00, importe 160.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The tax record does not say whether it was transferred or withheld, so the caller passes
        // that separately; the same code 002 gives Traslado or Retención by that flag.
        model::clsDocumentTaxDetail tax;
        tax.Impuesto = c.code;
        tax.TipoFactor = c.factor;
        tax.TasaOCuota = c.rate;
        tax.Base = c.base;
        tax.Importe = c.amount;
        EXPECT_EQ(cfdi::taxLineText(tax, c.retention), c.text);
    }
}

// Two columns treat a missing chain type differently: Pago_TipoCadPago says 00 - NO APLICA, while
// TipoCadenaPago is Null for the same payment.
TEST_F(PrintRows, APaymentWithoutChainTypeSaysItDoesNotApply) {
    auto d = record("3.3");
    auto related = std::make_shared<model::clsDoctoRelacionados>();
    // Payment rows are written one for each related document, so without this entry there would be
    // no row to read.
    related->Add("IDNew")->IdDocumento = "UUID-A";
    d->DoctoRelacionados = related;
    EXPECT_EQ(cfdi::writePaymentPrintRows(*db, 5, *d, "Q"), 1);
    EXPECT_EQ(column("Pago_TipoCadPago || '/' || DR_IdDocumento || '/' || QR", "docDocumentCFDIPagoPrintTMP"),
              "00 - NO APLICA/UUID-A/Q");
}

// The second part of a 4,007.80 invoice paid in pesos: money as a customer reads it, no exchange
// rate for a document in the payment's currency, the series beside the folio.
TEST_F(PrintRows, APaymentShowsItsAmountsAsMoney) {
    // A rate of 0 means the file gave none and becomes Null. A given rate is shown with six
    // decimals, unlike the four of an invoice's currency text.
    const struct {
        double rate;
        const char* expected;
    } cases[] = {
        {0, "P 4|$2,007.80|NULL|$2,007.80|$2,007.80|$0.00"},
        {17.25, "P 4|$2,007.80|17.250000|$2,007.80|$2,007.80|$0.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rate);
        auto d = record("3.3");
        d->FolioPrefix = "P";
        d->Folio = "4";
        // The payment's amount is held as text while the related document's amounts are numbers;
        // both must reach the page as $2,007.80.
        d->Monto = "2007.80";
        auto related = std::make_shared<model::clsDoctoRelacionados>();
        auto dr = related->Add("IDNew");
        dr->IdDocumento = "UUID-A";
        dr->TipoCambioDR = c.rate;
        dr->ImpSaldoAnt = 2007.8;
        dr->ImpPagado = 2007.8;
        // Zero is a real value for the outstanding balance and prints as $0.00, whereas zero in
        // the exchange rate above stands for nothing.
        dr->ImpSaldoInsoluto = 0;
        d->DoctoRelacionados = related;
        EXPECT_EQ(cfdi::writePaymentPrintRows(*db, 5, *d, "Q"), 1);
        // Joining text with a Null gives Null in SQL, so the rate is wrapped in IFNULL; without it
        // the whole comparison would collapse to NULL in the first case.
        EXPECT_EQ(column("Serie || ' ' || Folio || '|' || ImporteMonto || '|' || IFNULL(DR_TipoCambio, 'NULL') || '|' "
                         "|| DR_ImporteSaldoAnt || '|' || DR_ImportePagado || '|' || DR_ImporteSaldoInsoluto",
                         "docDocumentCFDIPagoPrintTMP"),
                  c.expected);
    }
}

// The payment's date as a date, its form of payment and chain type with the SAT's names
// (c_FormaPago 01 "Efectivo", 03 "Transferencia electrónica de fondos"; c_TipoCadenaPago 01 "SPEI",
// the only one the SAT defines), and nothing for what the CFDi does not carry.
TEST_F(PrintRows, APaymentShowsItsDateAndCodesAsTheSatNamesThem) {
    // A time of midnight is taken as a date without a time and is left out, while 12:30 is kept
    // with a space in place of the T. An empty code gives Null and not a bare separator.
    const struct {
        const char* fecha;
        const char* forma;
        const char* cadena;
        const char* expected;
    } cases[] = {
        {"2026-12-17T00:00:00", "01", "", "2026-12-17|01 - Efectivo|NULL"},
        {"2026-12-17T12:30:00", "03", "01", "2026-12-17 12:30:00|03 - Transferencia electrónica de fondos|01 - SPEI"},
        {"", "", "", "NULL|NULL|NULL"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        auto d = record("3.3");
        d->FechaPago = c.fecha;
        d->FormaDePagoP = c.forma;
        d->TipoCadPago = c.cadena;
        auto related = std::make_shared<model::clsDoctoRelacionados>();
        related->Add("IDNew")->IdDocumento = "UUID-A";
        d->DoctoRelacionados = related;
        EXPECT_EQ(cfdi::writePaymentPrintRows(*db, 5, *d, "Q"), 1);
        EXPECT_EQ(column("IFNULL(FechaDePago, 'NULL') || '|' || IFNULL(FormaDePagoP, 'NULL') || '|' || "
                         "IFNULL(TipoCadenaPago, 'NULL')",
                         "docDocumentCFDIPagoPrintTMP"),
                  c.expected);
    }
}

// A printed CFDi says whether it is cancelled: at the SAT, or only in the books of its document or
// collection while the SAT still holds it valid.
TEST_F(PrintRows, APrintedCfdiSaysWhetherItIsCancelledAndWhere) {
    // One document and one collection, with different numbers, so that a lookup by the wrong key
    // finds nothing instead of passing by chance.
    exec("INSERT INTO docDocument (DocumentID, ModuleID, DocumentTypeID) VALUES (40, 21, 5)");
    exec("INSERT INTO docFinancialOperation (FinancialOperationID, ModuleID) VALUES (41, 248)");
    // Each row belongs to one side and has 0 in the other key: U-1 is the document's and U-2 the
    // collection's. The printed record is tied to its row by the folio fiscal.
    exec(
        "INSERT INTO docDocumentCFD (DocumentID, FinancialOperationID, CFDStatusID, CFDIFolioFiscal, CFDFileXML, "
        "CFDISelloDigitalSAT) VALUES (40, 0, 3, 'U-1', '/cfdi/U-1.xml', 'sello-sat'), "
        "(0, 41, 3, 'U-2', '/cfdi/U-2.xml', 'sello-sat')");
    // The fourth case has the document cancelled and prints the collection's CFDi, which must stay
    // unmarked. The fifth prints a UUID that neither row has, so there is no state to tell.
    const struct {
        const char* name;
        const char* uuid;
        const char* documentCancelled;  // docDocument 40's CancelledOn, or Null
        const char* collectionCancelled;
        int satStatus;  // CFDCancelledStatusID of both rows
        const char* expected;
    } cases[] = {
        {"live invoice", "U-1", nullptr, nullptr, 0, "NULL"},
        {"invoice cancelled in the books", "U-1", "2026-12-16", nullptr, 0, "Cancelado; vigente ante el SAT"},
        {"collection cancelled in the books", "U-2", nullptr, "2026-12-16", 0, "Cancelado; vigente ante el SAT"},
        {"live collection, its document cancelled", "U-2", "2026-12-16", nullptr, 0, "NULL"},
        {"a CFDi no record holds", "U-9", "2026-12-16", "2026-12-16", 0, "NULL"},
        // Last: the database keeps a cancellation at the SAT from being undone.
        {"invoice cancelled at the SAT", "U-1", "2026-12-16", nullptr, 3, "Cancelado"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both dates are written in every case, to Null when the case has none, so a cancellation
        // from an earlier case does not carry over.
        exec("UPDATE docDocument SET CancelledOn=? WHERE DocumentID=40",
             {c.documentCancelled ? rt::Variant(c.documentCancelled) : rt::Variant::null()});
        exec("UPDATE docFinancialOperation SET CancelledOn=? WHERE FinancialOperationID=41",
             {c.collectionCancelled ? rt::Variant(c.collectionCancelled) : rt::Variant::null()});
        exec("UPDATE docDocumentCFD SET CFDCancelledStatusID=?", {rt::Variant(c.satStatus)});
        auto d = record("3.3");
        d->UUID = c.uuid;
        // The same record is written through both writers, so the invoice table and the payment
        // table have to report the same state for the same UUID.
        EXPECT_EQ(cfdi::writeInvoicePrintRows(*db, 5, *d, "Q"), 1);
        EXPECT_EQ(column("IFNULL(EstadoCFDI, 'NULL')"), c.expected);
        auto related = std::make_shared<model::clsDoctoRelacionados>();
        related->Add("IDNew")->IdDocumento = "UUID-A";
        d->DoctoRelacionados = related;
        EXPECT_EQ(cfdi::writePaymentPrintRows(*db, 5, *d, "Q"), 1);
        EXPECT_EQ(column("IFNULL(EstadoCFDI, 'NULL')", "docDocumentCFDIPagoPrintTMP"), c.expected);
    }
}

// ---- The driver --------------------------------------------------------------------------------

class PrintDriver : public CompanyFoldersDb {
protected:
    // A register row and, when bytes are given, its file in the folder of its kind.
    void registerXML(int id, const std::string& name, int kind, const std::string& bytes, int documentID = 0,
                     const std::string& sub = "") {
        // The kind is 0 for a received file and 1 for an issued one, and it also picks the folder
        // below. A row without bytes stands for a file that was registered but is not on the disk.
        exec("INSERT INTO docDocumentCFDiSAT (DocSATID, XMLFileName, TipoEmisionID, DocumentID) VALUES (?, ?, ?, ?)",
             {rt::Variant(id), rt::Variant(name), rt::Variant(kind), rt::Variant(documentID)});
        // The path is made by plain joining, so sub must end in a slash. Opening a stream creates
        // no folder, so the subfolder has to exist already. The temporary stream closes at the end
        // of the statement, which puts the bytes on disk before the print reads them.
        if (!bytes.empty()) std::ofstream((kind ? issued : received) + sub + name, std::ios::binary) << bytes;
    }
    int rows(const char* table, int id) {
        return rt::CLng(scalar(std::string("SELECT COUNT(*) FROM ") + table + " WHERE ID = ?", {rt::Variant(id)}));
    }
    // The pages opened since the last call.
    std::vector<std::string> opened() {
        // Reading the pages also empties the captured output, messages included. A test that needs
        // a message must take out.str() before it calls this.
        std::vector<std::string> pages;
        std::istringstream lines(out.str());
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("[open] ", 0) == 0) pages.push_back(line.substr(7));
        out.str({});
        return pages;
    }
    static std::string read(const std::string& path) {
        // A path that does not exist gives an empty string and no error, so a test that looks for
        // missing text should first make sure a page was opened.
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::int32_t print(std::int32_t id, const std::string& path = {}) {
        // The driver writes the id it settled on back into its argument, so returning the local
        // copy shows whether an id of 0 was replaced from the selection.
        cfdi::RepresentacionGraficaXML(id, path);
        return id;
    }
};

TEST_F(PrintDriver, TheFirstSelectedRowIsPrintedAndOpened) {
    // The concept is given twice, so the print of one file must leave two rows, one for each
    // concept.
    registerXML(15, "f15.xml", 0, cfdi33::invoice33(cfdi33::kConcept + cfdi33::kConcept));
    registerXML(22, "f22.xml", 0, cfdi33::invoice33());
    // An id of 0 means take the first of the selected ids. The others are not printed, and 9 has
    // no register row at all.
    document::moduleState().AllIDs = "15,22,9";
    EXPECT_EQ(print(0), 15);
    EXPECT_EQ(rows("docDocumentCFDIPrintTMP", 15), 2);
    EXPECT_EQ(rows("docDocumentCFDIPrintTMP", 22), 0);
    const std::vector<std::string> pages = opened();
    ASSERT_EQ(pages.size(), 1u);
    const std::string page = read(pages.front());
    EXPECT_NE(page.find(cfdi33::kUUID), std::string::npos);
    EXPECT_NE(page.find("<img alt=\"Código QR\" src=\"data:image/png;base64,"), std::string::npos);
    EXPECT_EQ(pages.front().find(received), std::string::npos);  // not beside the files
    // The same row again: one set of rows, a page of its own.
    EXPECT_EQ(print(15), 15);
    // Still two and not four: the second print removes the rows of the first before writing its
    // own.
    EXPECT_EQ(rows("docDocumentCFDIPrintTMP", 15), 2);
    const std::vector<std::string> again = opened();
    ASSERT_EQ(again.size(), 1u);
    // The new page has its own path, so a page that is still open from the first print is not
    // overwritten.
    EXPECT_NE(again.front(), pages.front());
}

TEST_F(PrintDriver, AnEmptySelectionStopsOnlyAPrintWithoutItsOwnId) {
    registerXML(15, "f15.xml", 0, cfdi33::invoice33());
    // With nothing selected the id stays 0 and nothing is said. An explicit id does not depend on
    // the selection, as the next print shows.
    EXPECT_EQ(print(0), 0);
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(print(15), 15);
    EXPECT_EQ(opened().size(), 1u);
}

TEST_F(PrintDriver, FilesAreLookedForInTheFolderOfTheirKindThenProcesado) {
    // The rows cover the branches of the lookup: no file name, a file that is only in Procesado, a
    // file that is nowhere, a file that cannot be parsed and an issued file in its own Procesado
    // folder.
    registerXML(1, "", 0, "");
    registerXML(2, "p.xml", 0, cfdi33::invoice33(), 0, "Procesado/");
    registerXML(3, "no.xml", 0, "");
    registerXML(4, "bad.xml", 0, "<cfdi:Comprobante");
    registerXML(5, "e.xml", 1, cfdi33::invoice33(), 0, "Procesado/");
    struct Case {
        int id;
        std::string told;
        int rows;
    } const cases[] = {
        {1,
         "Representación Gráfica: El archivo XML no ha sido relacionado. Tiene que poner el archivo XML "
         "correspondiente en "
         "la carpeta '" +
             received + "' y apretar el botón 'Conciliar XML-SAT'.\n",
         0},
        {2, "", 1},
        {3, "Representación gráfica: Archivo no encontrado: '" + received + "Procesado/no.xml\n", 0},
        {5, "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // Output from the previous case is dropped, because the messages are compared whole and
        // not searched for.
        out.str({});
        print(c.id);
        // The text is copied first because opened empties the stream, and the copy is also what a
        // failed check prints.
        const std::string said = out.str();
        if (c.told.empty()) {
            EXPECT_EQ(opened().size(), 1u) << said;
        } else {
            EXPECT_EQ(said, c.told);
        }
        EXPECT_EQ(rows("docDocumentCFDIPrintTMP", c.id), c.rows);
    }
    // A malformed file: the reader's message, no rows, no page.
    out.str({});
    print(4);
    // The parser's wording may vary around this phrase, so the message is searched and not
    // compared whole. The printing must stop before it writes rows.
    EXPECT_NE(out.str().find("mal formado"), std::string::npos) << out.str();
    EXPECT_EQ(out.str().find("[open]"), std::string::npos);
    EXPECT_EQ(rows("docDocumentCFDIPrintTMP", 4), 0);
    // A hostile file with an external entity reads nothing either.
    registerXML(6, "ent.xml", 0,
                "<?xml version=\"1.0\"?><!DOCTYPE x [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><cfdi:Comprobante "
                "xmlns:cfdi=\"http://www.sat.gob.mx/cfd/3\" Version=\"3.3\">&e;</cfdi:Comprobante>");
    out.str({});
    print(6);
    EXPECT_EQ(out.str().find("[open]"), std::string::npos) << out.str();
    // No row may be written for this file, so the entity's content has no way into the print table
    // or a page.
    EXPECT_EQ(rows("docDocumentCFDIPrintTMP", 6), 0);
}

TEST_F(PrintDriver, TheDefaultReceivedFolderIsTheApplicationsAndAMissingOneIsTold) {
    // With no folder configured, the received files are looked for in XMLRecibidos under the
    // application's data folder.
    exec("UPDATE orgBusinessEntityCFD SET RutaXMLRecibidos = NULL");
    const std::string app = (dir / "app").string();
    std::filesystem::create_directories(app);
    // The stylesheet and the template are copied before the variable is set. From then on the
    // application's data folder is this one, and a print needs both files there.
    std::filesystem::copy_file(report::applicationDataFile("cadenaoriginal_TFD_1_1.xslt"),
                               app + "/cadenaoriginal_TFD_1_1.xslt");
    std::filesystem::copy_file(report::applicationDataFile("RepresentacionGrafica33.htm"),
                               app + "/RepresentacionGrafica33.htm");
    setenv("DOCUMENTS_APP_DATA", app.c_str(), 1);
    // The row has no file yet. The missing folder is reported before the file is looked for, so
    // the first message names the folder and not f7.xml.
    registerXML(7, "f7.xml", 0, "");
    print(7);
    EXPECT_EQ(out.str(), "Error: Ruta '" + app + "/XMLRecibidos/' no encontrada.\n");
    std::filesystem::create_directories(app + "/XMLRecibidos");
    std::ofstream(app + "/XMLRecibidos/f7.xml") << cfdi33::invoice33();
    out.str({});
    print(7);
    EXPECT_EQ(opened().size(), 1u);
    // The variable belongs to the process; left set, it would send later tests to a temporary
    // folder.
    unsetenv("DOCUMENTS_APP_DATA");
}

TEST_F(PrintDriver, APaymentWritesOneRowPerRelatedDocumentWhateverItsPrefixes) {
    // The payment's tax element makes way for a third related document.
    const std::string third =
        R"(<pago10:DoctoRelacionado IdDocumento="UUID-C" MonedaDR="MXN" MetodoDePagoDR="PPD" NumParcialidad="3")"
        R"( ImpSaldoAnt="10" ImpPagado="10" ImpSaldoInsoluto="0"/>)";
    // The payment already relates UUID-A and UUID-B, and the replacement adds UUID-C, which gives
    // the three rows expected below.
    const std::string payment = cfdi33::payment33(
        cfdi_fixture::replaced(cfdi33::kPayment, R"(<pago10:Impuestos TotalImpuestosRetenidos="0"/>)", third));
    registerXML(30, "pago.xml", 0, payment);
    // The same payment with another namespace prefix on its elements. Both files must give the
    // same rows, so the reader has to go by namespace and not by prefix.
    registerXML(31, "pago-ns.xml", 0, cfdi33::withOtherPrefixes(payment, "ns2"));
    // A row with the payment's id in the invoice table. The check after the loop shows that
    // printing a payment clears only its own table.
    exec("INSERT INTO docDocumentCFDIPrintTMP (ID) VALUES (30)");
    const std::string columns =
        "SELECT GROUP_CONCAT(DR_IdDocumento || '/' || DR_NumParcialidad || '/' || Pago_Monto || '/' || "
        "Pago_TipoCadPago, ';') "
        "FROM docDocumentCFDIPagoPrintTMP WHERE ID = ?";
    for (int id : {30, 31}) {
        SCOPED_TRACE(id);
        print(id);
        EXPECT_EQ(rows("docDocumentCFDIPagoPrintTMP", id), 3);
        // The code belongs to the whole voucher, so it is repeated unchanged in each related
        // document's row.
        EXPECT_EQ(rt::CLng(scalar("SELECT COUNT(DISTINCT QR) FROM docDocumentCFDIPagoPrintTMP WHERE ID = ?",
                                  {rt::Variant(id)})),
                  1);
        EXPECT_EQ(rt::CStr(scalar(columns, {rt::Variant(id)})),
                  "UUID-A/2/1500.50/01;UUID-B/1/1500.50/01;UUID-C/3/1500.50/01");
        // The page's total and the QR's tt are the voucher's own Total (0), not the paid amount.
        EXPECT_EQ(
            rt::CStr(scalar("SELECT DISTINCT Total FROM docDocumentCFDIPagoPrintTMP WHERE ID = ?", {rt::Variant(id)})),
            "0");
        // The expected address is put together by hand from the file's values, with ten zeros
        // before the point for a Total of 0 and nothing after fe.
        const std::string verification = std::string(model::kSatVerificationPage) + "?id=" + cfdi33::kUUID +
                                         "&re=AAA010101AAA&rr=BBB020202BBB&tt=0000000000.000000&fe=";
        EXPECT_EQ(
            rt::CStr(scalar("SELECT DISTINCT QR FROM docDocumentCFDIPagoPrintTMP WHERE ID = ?", {rt::Variant(id)})),
            "data:image/png;base64," + engine::GetQRCode(verification));
        const std::vector<std::string> pages = opened();
        ASSERT_EQ(pages.size(), 1u);
        EXPECT_NE(read(pages.front()).find("UUID-C"), std::string::npos);
    }
    EXPECT_EQ(rows("docDocumentCFDIPrintTMP", 30), 1);  // the other table is untouched
}

TEST_F(PrintDriver, AnOlderInvoiceAnUnknownVersionAndAGivenPath) {
    std::string five;
    for (int i = 1; i <= 5; ++i)
        five += R"(<cfdi:Concepto cantidad="1" unidad="PZA" descripcion="Pieza )" + std::to_string(i) +
                R"(" valorUnitario="200" importe="200"/>)";
    // The default invoice of this fixture is a version 3.2 file, here with five concepts whose
    // last description is looked for in the page.
    registerXML(40, "v32.xml", 0, cfdi_fixture::invoice(five));
    print(40);
    EXPECT_EQ(rows("docDocumentCFDIPrintTMP", 40), 5);
    std::vector<std::string> pages = opened();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_NE(read(pages.front()).find("Pieza 5"), std::string::npos);
    // The heading belongs to the 3.3 page, so its absence shows that the version chose another
    // template.
    EXPECT_EQ(read(pages.front()).find("Comprobante Fiscal Digital por Internet 3.3"), std::string::npos);
    // The stamp's original string (1.0 order), cut in pieces of 20 for the page.
    const std::string stampString = " ||1.0|11111111-2222- 3333-4444-5555555555 55|2017-05-04T10:15: 00|SCFD|0002||";
    // Each piece has a space in front: "||1.0|11111111-2222-" is 20 characters, and so are
    // "3333-4444-5555555555" and "55|2017-05-04T10:15:", with the last 14 characters left over.
    // The spaces give the page places to break the line.
    EXPECT_EQ(rt::CStr(scalar("SELECT DISTINCT CadenaOriginal FROM docDocumentCFDIPrintTMP WHERE ID = 40")),
              stampString);
    EXPECT_NE(read(pages.front()).find(stampString), std::string::npos);

    // A version the readers do not know: refused by name, no page opens and nothing is written.
    registerXML(41, "v40.xml", 0, cfdi_fixture::replaced(cfdi33::invoice33(), R"(Version="3.3")", R"(Version="4.0")"));
    out.str({});
    print(41);
    EXPECT_EQ(rows("docDocumentCFDIPrintTMP", 41), 0);
    // The output is compared before opened is called, since that call would empty it.
    EXPECT_EQ(out.str(), "LoadXML: CFDi versión 4.0: esta versión no se lee todavía\n");
    EXPECT_TRUE(opened().empty());

    // A file given with id 0: its rows under 0, the id stays 0.
    const std::string given = file("dado.xml", cfdi33::invoice33());
    // A given path goes straight to that file without a register row, so there is no id to adopt
    // and the rows are kept under 0.
    EXPECT_EQ(print(0, given), 0);
    EXPECT_EQ(rows("docDocumentCFDIPrintTMP", 0), 1);
    EXPECT_EQ(opened().size(), 1u);
}

TEST_F(PrintDriver, MergedValuesAreTextAndOnlyTheQrAndTheUuidListAreMarkup) {
    // The XML reader turns these entities into real angle brackets and an ampersand, so the
    // receiver's name in the record is <b>Uno & Dos</b>. The page has to escape them again when
    // the value is merged.
    const std::string hostile = cfdi_fixture::replaced(cfdi33::invoice33(), R"(Nombre="Receptora")",
                                                       R"(Nombre="&lt;b&gt;Uno &amp; Dos&lt;/b&gt;")");
    registerXML(50, "h.xml", 0, hostile);
    print(50);
    const std::vector<std::string> pages = opened();
    ASSERT_EQ(pages.size(), 1u);
    const std::string page = read(pages.front());
    EXPECT_NE(page.find("&lt;b&gt;Uno &amp; Dos&lt;/b&gt;"), std::string::npos);
    EXPECT_EQ(page.find("<b>Uno"), std::string::npos);
}

TEST_F(PrintDriver, AMissingOrBrokenTemplateOpensNothing) {
    registerXML(60, "f.xml", 0, cfdi33::invoice33());
    const std::string templates = (dir / "plantillas").string();
    std::filesystem::create_directories(templates);
    // The stylesheet is present and the page template is not, so the print gets as far as writing
    // its rows and fails on the template alone.
    std::filesystem::copy_file(report::applicationDataFile("cadenaoriginal_TFD_1_1.xslt"),
                               templates + "/cadenaoriginal_TFD_1_1.xslt");
    setenv("DOCUMENTS_APP_DATA", templates.c_str(), 1);
    print(60);
    EXPECT_EQ(out.str(),
              "Representación Gráfica: Archivo '" + templates + "/RepresentacionGrafica33.htm' no encontrado.\n");
    // The rows are written before the template is opened, so a failure at that later step leaves
    // them in the table.
    EXPECT_EQ(rows("docDocumentCFDIPrintTMP", 60), 1);  // the rows stay
    // A template that exists but has a single detail mark cannot be filled. The error now comes
    // from generating the page and not from finding the file.
    std::ofstream(templates + "/RepresentacionGrafica33.htm") << "<html><!--DETAIL-->[UUID]</html>";
    out.str({});
    print(60);
    // One message, the generation's: nothing is opened after it.
    const std::string said = out.str();
    const std::size_t first = said.find("RepresentacionGraficaXML: ");
    EXPECT_NE(first, std::string::npos) << said;
    // The second search starts just after the first match, so it finds any repeat of the prefix: a
    // failed generation must end the print without a further message.
    EXPECT_EQ(said.find("RepresentacionGraficaXML: ", first + 1), std::string::npos) << said;
    EXPECT_TRUE(opened().empty());
    unsetenv("DOCUMENTS_APP_DATA");
}

TEST_F(PrintDriver, TheTwoCommandsStartFromTheSelection) {
    // The last argument links this register row to document 9, which is what the first command
    // filters on.
    registerXML(70, "linked.xml", 0, cfdi33::invoice33(), 9);
    document::moduleState().AllIDs = "70";
    // This command prints register rows that have no document. A linked row is passed over in
    // silence, with no rows and no message.
    cfdi::RepresentacionGraficaXMLSoloNorelacionado();
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(rows("docDocumentCFDIPrintTMP", 70), 0);

    // A document with an attached PDF opens it.
    const std::string pdf = file("factura.pdf", "%PDF-1.4");
    exec("INSERT INTO docDocumentCFD (DocumentID, CFDFilePDF) VALUES (8, ?)", {rt::Variant(pdf)});
    // For the second command the selected ids are document ids, or collection ids, and no longer
    // ids of the register.
    document::moduleState().AllIDs = "8";
    cfdi::RepresentacionGraficaDocumento();
    EXPECT_EQ(opened(), std::vector<std::string>{pdf});
    // A document whose issued CFDi is registered prints it from the issued folder.
    registerXML(71, "emitida.xml", 1, cfdi33::invoice33(), 10);
    document::moduleState().AllIDs = "10";
    cfdi::RepresentacionGraficaDocumento();
    // The selection held document 10 and the rows are under 71: the print is keyed by the register
    // row that the document led to.
    EXPECT_EQ(rows("docDocumentCFDIPrintTMP", 71), 1);
    EXPECT_EQ(opened().size(), 1u);
    // An attached XML that no register row carries.
    const std::string xmlFile = file("suelto.xml", cfdi33::invoice33());
    // The attachment column holds the path of an XML here. It is not opened like the PDF, and
    // since no register row leads to document 11 the command ends with a message.
    exec("INSERT INTO docDocumentCFD (DocumentID, CFDFilePDF) VALUES (11, ?)", {rt::Variant(xmlFile)});
    document::moduleState().AllIDs = "11";
    cfdi::RepresentacionGraficaDocumento();
    EXPECT_EQ(out.str(),
              "Representación Gráfica: No se encontro una relación con la lista del SAT para la representación "
              "gráfica.\n");
}

// The register keeps a collection's id in DocumentID: a document and a collection of the same
// number each print the register row of their own folio fiscal.
TEST_F(PrintDriver, ADocumentAndACollectionOfOneNumberPrintTheirOwnRows) {
    // Both register rows carry 12 in DocumentID, so that number alone cannot tell the payment from
    // the invoice.
    registerXML(72, "pago.xml", 1, cfdi33::invoice33(), 12);
    registerXML(73, "factura.xml", 1, cfdi33::invoice33(), 12);
    // registerXML does not fill the UUID, so it is set here. These values are what ties each
    // register row to its own entry in docDocumentCFD.
    exec("UPDATE docDocumentCFDiSAT SET UUID = CASE DocSATID WHEN 72 THEN 'U-PAGO' ELSE 'U-FACTURA' END");
    exec(
        "INSERT INTO docDocumentCFD (DocumentID, FinancialOperationID, CFDIFolioFiscal) VALUES (12, 0, 'U-FACTURA'), "
        "(0, 12, 'U-PAGO')");
    const struct {
        const char* key;
        int printed;
    } cases[] = {{"DocumentID", 73}, {"FinancialOperationID", 72}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        exec("DELETE FROM docDocumentCFDIPrintTMP");
        document::moduleState().AllIDs = "12";
        // PrimaryKey says what the selected number is: with DocumentID, 12 leads to U-FACTURA and
        // row 73, and with FinancialOperationID to U-PAGO and row 72.
        document::moduleState().PrimaryKey = c.key;
        cfdi::RepresentacionGraficaDocumento();
        EXPECT_EQ(rows("docDocumentCFDIPrintTMP", c.printed), 1);
        // The table was emptied at the start of the case, so a row under the other id could only
        // come from this print.
        EXPECT_EQ(rows("docDocumentCFDIPrintTMP", c.printed == 72 ? 73 : 72), 0);
        EXPECT_EQ(opened().size(), 1u);
    }
    // The module state outlives the loop, so the key is put back to documents.
    document::moduleState().PrimaryKey = "DocumentID";
}

TEST_F(PrintDriver, EveryTaxLineIsShownUnderItsCodeAndTheTotalsStayAsRead) {
    // The four concepts have bases of 1000, 4538800, 500 and 1000, in all 4541300. Adding
    // transfers of 363464 and taking off the 50 withheld gives the file's Total of 4904714.
    registerXML(80, "t.xml", 0, cfdi33::otherTaxesInvoice33());
    print(80);
    const std::vector<std::string> pages = opened();
    ASSERT_EQ(pages.size(), 1u) << out.str();
    const std::string page = read(pages.front());
    // Each concept's own lines.
    EXPECT_EQ(rt::CStr(scalar("SELECT GROUP_CONCAT(DetailDescription || ': ' || IFNULL(DetailImpuestos, '-'), ';') "
                              "FROM docDocumentCFDIPrintTMP WHERE ID = 80")),
              "Tornillo: Traslado 002 IVA, Tasa 0.160000, base 1,000.00, importe 160.00;"
              "Flete: Traslado 004, Tasa 0.080000, base 4,538,800.00, importe 363,104.00;"
              "Asesoría: Traslado 002 IVA, Tasa 0.080000, base 500.00, importe 40.00<br>"
              "Retención 001 ISR, Tasa 0.100000, base 500.00, importe 50.00;"
              "Tornillo: Traslado 002 IVA, Tasa 0.160000, base 1,000.00, importe 160.00");
    // The voucher's, summed by code and rate.
    const std::string summed =
        "Traslado 002 IVA, Tasa 0.160000, base 2,000.00, importe 320.00<br>"
        "Traslado 004, Tasa 0.080000, base 4,538,800.00, importe 363,104.00<br>"
        "Traslado 002 IVA, Tasa 0.080000, base 500.00, importe 40.00<br>"
        "Retención 001 ISR, Tasa 0.100000, base 500.00, importe 50.00";
    // Two lines merge only when code and rate agree: the two at 16% add up to a base of 2000 and
    // 320 of tax, while the 8% line with the same code 002 stays apart. The amounts 320 + 363104 +
    // 40 give the transferred total of 363464.
    EXPECT_EQ(rt::CStr(scalar("SELECT DISTINCT DesgloseImpuestos FROM docDocumentCFDIPrintTMP WHERE ID = 80")), summed);
    EXPECT_NE(page.find(summed), std::string::npos);
    // The line alone in its cell is the concept's own; in the voucher's summary it stands among
    // others, so this text is not found there.
    EXPECT_NE(page.find("<td>Traslado 004, Tasa 0.080000, base 4,538,800.00, importe 363,104.00</td>"),
              std::string::npos);
    // The totals are the file's, as before.
    EXPECT_EQ(rt::CStr(scalar("SELECT DISTINCT TotalImpuestosTrasladados || '|' || TotalImpuestosRetenidos || '|' || "
                              "IVA16 || '|' || IEPS || '|' || ISRRetenido || '|' || Total FROM "
                              "docDocumentCFDIPrintTMP WHERE ID = 80")),
              "363464.0|50.0|320.0|0.0|50.0|4904714.0");

    // A code written with markup is shown as text.
    registerXML(81, "m.xml", 0,
                cfdi_fixture::replaced(cfdi33::otherTaxesInvoice33(), R"(Base="4538800" Impuesto="004")",
                                       R"(Base="4538800" Impuesto="&lt;i&gt;4")"));
    print(81);
    const std::vector<std::string> marked = opened();
    ASSERT_EQ(marked.size(), 1u) << out.str();
    const std::string markedPage = read(marked.front());
    // The tax lines are joined with real <br> tags, so the code has to be escaped before the
    // joining: escaping the finished text would spoil the separators, and escaping nothing would
    // let the code's own tags through.
    EXPECT_NE(markedPage.find("Traslado &lt;i&gt;4, Tasa"), std::string::npos);
    EXPECT_EQ(markedPage.find("<i>4"), std::string::npos);
}

// The window's print commands: the stored document when it has no file of its own.
class PrintWindow : public PrintDriver {
protected:
    // A late-bound window with the document's id.
    class Window : public rt::Object {
    public:
        std::int32_t ID = 0;
        std::string className() const override { return "frmMain"; }
        const rt::MemberTable& memberTable() const override {
            // The table is built once and shared by all windows of this class. The cast in the
            // getter holds because the table is reached through a Window, and with a getter alone
            // ID can be read by name but not set.
            static const rt::MemberTable table{rt::Member{"ID", rt::CallKind::Get, [](rt::Object& o, rt::Args&) {
                                                              return rt::Variant(static_cast<Window&>(o).ID);
                                                          }}};
            return table;
        }
    };
    std::string printDoc(std::int32_t id) {
        auto window = std::make_shared<Window>();
        window->ID = id;
        engine::FormServices services(*eng);
        // The answer is empty when the print or the opening succeeded, and otherwise the reason to
        // show the user.
        return services.PrintDoc(rt::Variant(rt::ObjectRef(window)), 1);
    }
};

TEST_F(PrintWindow, TheStoredDocumentPrintsWithoutStampOrQr) {
    // The name has angle brackets so that the page also shows that values from the database are
    // escaped, as those from a file are.
    exec("INSERT INTO orgBusinessEntity (BusinessEntityID, OfficialName) VALUES (802, 'Cliente <Uno>')");
    exec(
        "INSERT INTO docDocument (DocumentID, BusinessEntityID, FolioPrefix, Folio, Total) VALUES (80, 802, 'F', '12', "
        "116)");
    exec(
        "INSERT INTO docDocumentItem (DocumentID, Quantity, Description, UnitPrice, Total) VALUES (80, 1, 'Cable', "
        "100, 100)");
    EXPECT_EQ(printDoc(80), "");
    // A stored document's rows go under its id with the sign changed. Document 80 and register row
    // 80 can then both be printed without replacing each other's rows.
    EXPECT_EQ(rows("docDocumentCFDIPrintTMP", -80), 1);
    const std::vector<std::string> pages = opened();
    ASSERT_EQ(pages.size(), 1u);
    const std::string page = read(pages.front());
    EXPECT_NE(page.find("Cable"), std::string::npos);
    EXPECT_NE(page.find("Cliente &lt;Uno&gt;"), std::string::npos);
    // With no stamp there is nothing to verify, so the page must not carry an image at all.
    EXPECT_EQ(page.find("data:image"), std::string::npos);
    // An unsaved document is refused with its reason; an attached file is opened.
    EXPECT_EQ(printDoc(0), "Guarde el documento antes de imprimirlo.");
    const std::string pdf = file("f80.pdf", "%PDF");
    // From here the same document has a file of its own, which takes the place of the generated
    // page: the exact list below allows the PDF and nothing else.
    exec("INSERT INTO docDocumentCFD (DocumentID, CFDFilePDF) VALUES (80, ?)", {rt::Variant(pdf)});
    out.str({});
    EXPECT_EQ(printDoc(80), "");
    EXPECT_EQ(opened(), std::vector<std::string>{pdf});
}

}  // namespace
