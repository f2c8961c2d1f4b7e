// The stamping library makes the CFDi of a stored document: built from its live rows, checked,
// sealed with the company's CSD, stamped by the stand-in provider and stored (file, register row,
// docDocumentCFD) as one unit; what is refused is not sent and leaves nothing but the reason.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <ctime>

#include "StampableCompany.h"
#include "platform/engine/WebContent.h"
#include "platform/stamping/CsdSigner.h"
#include "platform/stamping/IssuedCfdiStore.h"
#include "platform/stamping/VoucherCheck.h"
#include "platform/stamping/VoucherFromDocument.h"
#include "platform/stamping/VoucherSeal.h"
#include "platform/stamping/VoucherXml.h"
#include "platform/xml/XmlDocument.h"
#include "runtime/Convert.h"
#include "runtime/Error.h"
#include "support/ScopedEnv.h"

namespace {

using namespace stampingtest;

// The prefixes used by the paths in this file. Elements are matched by namespace address, so an
// address must equal the one in the voucher to the letter.
const xml::XmlNamespaces kNs{{"cfdi", {"http://www.sat.gob.mx/cfd/3"}},
                             {"tfd", {"http://www.sat.gob.mx/TimbreFiscalDigital"}},
                             {"pago10", {"http://www.sat.gob.mx/Pagos"}}};

// An absent attribute gives empty text, the same as an empty one. Comparisons with a non-empty
// value therefore fail on absence, but an expected "" would not tell the two apart.
std::string attribute(const xml::XmlElement& e, std::string_view name) {
    std::string out;
    e.eachAttribute([&](std::string_view n, std::string_view t) {
        if (n == name) out = t;
    });
    return out;
}

// openssl's own verdict on the seal: the certificate inside the file, its public key, the
// signature over the original string.
std::string opensslVerdict(const fs::path& folder, const std::string& certificateBase64, const std::string& original,
                           const std::string& sealBase64) {
    // The names are fixed, so a second call with the same folder overwrites the files of the
    // first.
    const std::string der = (folder / "cert.der").string(), pub = (folder / "pub.pem").string(),
                      sig = (folder / "seal.bin").string(), text = (folder / "original.txt").string();
    // The certificate attribute is base64 of the DER form, which is what the x509 command below is
    // told to read. Each stream is a temporary, closed at the end of its statement, so openssl
    // finds complete files.
    std::ofstream(der, std::ios::binary) << fiscora::fromBase64(certificateBase64);
    std::ofstream(sig, std::ios::binary) << fiscora::fromBase64(sealBase64);
    // Written without a closing line break: the signature covers these exact bytes, and one more
    // would make the verification fail.
    std::ofstream(text, std::ios::binary) << original;
    // dgst verifies against a public key and not a certificate, so the key is taken out of the
    // certificate first.
    const ProgramOutcome key =
        runProgram({"openssl", "x509", "-inform", "DER", "-in", der, "-pubkey", "-noout", "-out", pub});
    // Returned as text, the failure shows up in the caller's comparison with "Verified OK"
    // together with openssl's own message.
    if (key.status != 0) return "x509: " + key.output;
    return runProgram({"openssl", "dgst", "-sha256", "-verify", pub, "-signature", sig, text}).output;
}

class IssuedCfdi : public StampableCompany {};

// This moment, local time, as the stored dates are written.
std::string localNow() {
    // Year first and every part padded with zeros, so comparing two of these texts as strings
    // compares the moments. The tests below rely on that.
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
    return buf;
}

TEST_F(IssuedCfdi, AnInvoiceIsStampedAsTheCfdiOfItsStoredRows) {
    // This and the reading after the call enclose the stamping in whole seconds; the certification
    // time is later checked to lie between them, ends included.
    const std::string asked = localNow();
    ASSERT_TRUE(timbrar("7")) << cfdText("CFDStatusError", 7);
    const std::string answered = localNow();
    const std::string uuid = cfdText("CFDIFolioFiscal", 7);
    ASSERT_EQ(provider().stampedUuids().back(), uuid);
    // In these tests 3 is a document with its stamp stored, 0 one refused before sending, and 2
    // one that was sent but whose stamp could not be stored.
    EXPECT_EQ(cfdText("CFDStatusID", 7), "3");
    EXPECT_EQ(cfdText("CFDStatusError", 7), "");

    // The file: named by the UUID in the issued folder, well-formed for xmllint.
    const std::string path = issued + uuid + ".xml";
    EXPECT_EQ(cfdText("CFDFileXML", 7), path);
    ASSERT_TRUE(fs::exists(path));
    // With --noout only errors are printed, and --nonet keeps xmllint from fetching anything over
    // the network.
    const ProgramOutcome lint = runProgram({"xmllint", "--noout", "--nonet", path});
    EXPECT_EQ(lint.status, 0) << lint.output;

    // Its seal verifies with openssl over its original string, which is the stored one.
    const std::string text = readText(path);
    xml::XmlDocument doc;
    // Everything checked from here on is parsed from the text on disk, not from the voucher in
    // memory.
    ASSERT_TRUE(doc.loadText(text));
    const auto root = doc.selectSingleNode("/cfdi:Comprobante", kNs);
    ASSERT_TRUE(root);
    // Made again from the stored file, which by now carries the stamp. That it equals the stored
    // string and still fits the seal shows that adding the stamp leaves the sealed string as it
    // was.
    const std::string original = fiscora::voucherOriginalString(text);
    EXPECT_FALSE(original.empty());
    EXPECT_EQ(cfdText("CFDCadenaOriginal", 7), original);
    EXPECT_EQ(opensslVerdict(files.path, attribute(*root, "Certificado"), original, attribute(*root, "Sello")),
              "Verified OK\n");
    EXPECT_EQ(cfdText("CFDSello", 7), attribute(*root, "Sello"));
    // The same certificate number is expected in the document's row and in the file, so the two
    // cannot drift apart.
    EXPECT_EQ(cfdText("CFDCertificado", 7), "30001000000400002434");
    EXPECT_EQ(attribute(*root, "NoCertificado"), "30001000000400002434");

    // Header, parties and amounts are the document's.
    EXPECT_EQ(attribute(*root, "Serie") + attribute(*root, "Folio"), "F2");
    // The stored date has a space between day and time where the voucher has a T: ten characters
    // of date, then the time from position 11.
    EXPECT_EQ(attribute(*root, "Fecha"), issuedAt.substr(0, 10) + "T" + issuedAt.substr(11));
    EXPECT_EQ(attribute(*root, "FormaPago") + attribute(*root, "MetodoPago"), "01PUE");
    EXPECT_EQ(attribute(*root, "Moneda"), "MXN");
    EXPECT_EQ(attribute(*root, "LugarExpedicion"), "64000");
    EXPECT_EQ(attribute(*root, "TipoDeComprobante"), "I");
    // The lines amount to 371.00 + 195.00 = 566.00; with 16 % IVA, 90.56, the total is 656.56.
    EXPECT_EQ(attribute(*root, "SubTotal"), "566.00");
    EXPECT_EQ(attribute(*root, "Total"), "656.56");
    EXPECT_EQ(attribute(*doc.selectSingleNode("/cfdi:Comprobante/cfdi:Emisor", kNs), "RegimenFiscal"), "601");
    EXPECT_EQ(attribute(*doc.selectSingleNode("/cfdi:Comprobante/cfdi:Receptor", kNs), "Rfc"), kCustomerRfc);
    const auto concepts = doc.selectSingleNode("/cfdi:Comprobante/cfdi:Conceptos", kNs)->children();
    ASSERT_EQ(concepts.size(), 2u);  // the deleted line stays out
    // The fields are joined so that one failure shows them all. The amount is 2 × 185.50 = 371.00,
    // and the quantity is written without decimals.
    EXPECT_EQ(attribute(concepts[0], "ClaveProdServ") + "|" + attribute(concepts[0], "ClaveUnidad") + "|" +
                  attribute(concepts[0], "Cantidad") + "|" + attribute(concepts[0], "ValorUnitario") + "|" +
                  attribute(concepts[0], "Importe"),
              "31161500|H87|2|185.50|371.00");
    const auto tax = doc.selectSingleNode("/cfdi:Comprobante/cfdi:Impuestos", kNs);
    EXPECT_EQ(attribute(*tax, "TotalImpuestosTrasladados"), "90.56");
    // The path goes through the voucher's own Impuestos, not those of a concept. Both lines carry
    // IVA at 16 %, so they add up in one transfer: 59.36 + 31.20 = 90.56.
    const auto transfer = doc.selectSingleNode("/cfdi:Comprobante/cfdi:Impuestos/cfdi:Traslados/cfdi:Traslado", kNs);
    EXPECT_EQ(attribute(*transfer, "Impuesto") + "|" + attribute(*transfer, "TasaOCuota") + "|" +
                  attribute(*transfer, "Importe"),
              "002|0.160000|90.56");

    // The stamp's data, its original string, the QR.
    const auto stamp = doc.selectSingleNode("/cfdi:Comprobante/cfdi:Complemento/tfd:TimbreFiscalDigital", kNs);
    // The stamp is dereferenced below, so the test has to end here when there is none.
    ASSERT_TRUE(stamp);
    EXPECT_EQ(cfdText("CFDISelloDigitalSAT", 7), attribute(*stamp, "SelloSAT"));
    EXPECT_EQ(cfdText("CFDINumSerieCertificadoSAT", 7), "20001000000300022323");
    // Certified when the provider answered: not before the voucher's issue, within the request.
    const std::string certified = cfdText("CFDIFechaCertificacion", 7);
    // The stamp's time has a T at position 10 and the stored one a space; replacing that one
    // character makes them comparable.
    EXPECT_EQ(certified, attribute(*stamp, "FechaTimbrado").replace(10, 1, " "));
    EXPECT_GE(certified, asked);
    EXPECT_LE(certified, answered);
    EXPECT_GE(certified, issuedAt);
    // The engine makes the stamp's original string again from the stored file, so the stored value
    // must agree with what the file says.
    EXPECT_EQ(cfdText("CFDICadenaOriginalCFDI", 7),
              eng->GetCadenaOriginalTFD(text, report::applicationDataFile("cadenaoriginal_TFD_1_1.xslt")));
    EXPECT_NE(cfdText("CFDICadenaOriginalCFDI", 7).find(uuid), std::string::npos);
    // rfind with position 0 can match only at the beginning, so this tests the prefix without
    // searching the whole image.
    EXPECT_EQ(cfdText("CFDITimbreImage", 7).rfind("data:image/png;base64,iVBORw0KGgo", 0), 0u);

    // The register holds it as issued, linked to the document.
    EXPECT_EQ(engine::textOf(db->ExecuteScalar(
                  "SELECT TipoEmisionID & '|' & DocumentID & '|' & XMLFileName & '|' & Total FROM docDocumentCFDiSAT "
                  "WHERE UUID=?",
                  {rt::Variant(uuid)})),
              "1|7|" + uuid + ".xml|656.56");
}

// The customer's addenda travels after the stamp, outside the sealed string; one that is not XML
// stops the voucher before it is sent.
// A provider answers invoice F 3 with the folio fiscal it gave invoice F 2: the stamp is refused,
// naming F 2, with F 2's file in the issued folder and again once that file was moved away. F 2
// keeps its stamp and its file; F 3 holds no folio fiscal.
TEST_F(IssuedCfdi, AStampWithAnotherDocumentsUuidIsRefusedNamingThatDocument) {
    ASSERT_TRUE(timbrar("7")) << cfdText("CFDStatusError", 7);
    const std::string uuid = cfdText("CFDIFolioFiscal", 7);
    const std::string file = issued + uuid + ".xml";
    // Kept to compare at the end: neither refused stamping may rewrite F 2's file, wherever it
    // lies by then.
    const std::string content = readText(file);
    // The voucher of document 8 has to pass the checks and reach the provider, so it is given a
    // use, a payment method and a payment form that the checks accept.
    db->ExecuteNonQuery(
        "INSERT INTO docDocumentCFD (DocumentID, CFDStatusID, ReceptorUsoCFDI, MetodoPago, FormaPago) VALUES "
        "(8, 0, 'G03', 'PUE', '01')");
    const std::string refusal = "El folio fiscal " + uuid +
                                " que dio el proveedor de timbrado ya es del documento F 2 (7); no se guarda en "
                                "este documento.";
    // The order matters: the file is moved in the second pass and not put back. That pass shows
    // that the folio fiscal is recognised as taken without the file's help.
    for (const bool filePresent : {true, false}) {
        SCOPED_TRACE(filePresent ? "file present" : "file moved away");
        if (!filePresent) fs::rename(file, files.path / "moved.xml");
        // Set anew in each pass, just before the stamping that is to receive this folio fiscal.
        provider().answerNextWith(uuid);
        EXPECT_FALSE(timbrar("8"));
        EXPECT_NE(cfdText("CFDStatusError", 8).find(refusal), std::string::npos) << cfdText("CFDStatusError", 8);
        EXPECT_EQ(cfdText("CFDIFolioFiscal", 8), "");
        EXPECT_NE(cfdText("CFDStatusID", 8), "3");
        // Counted over all documents: the folio fiscal belongs to one row before and after each
        // refusal.
        EXPECT_EQ(engine::toId(db->ExecuteScalar("SELECT Count(*) FROM docDocumentCFD WHERE CFDIFolioFiscal=?",
                                                 {rt::Variant(uuid)})),
                  1);
        EXPECT_EQ(cfdText("CFDIFolioFiscal", 7), uuid);
        // The one register row is F 2's; the refused stamp adds none.
        EXPECT_EQ(registerRows(), 1);
    }
    // The file is still absent after the second pass, so the refused stamp did not write one under
    // the same UUID.
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(readText((files.path / "moved.xml").string()), content);
}

TEST_F(IssuedCfdi, TheCustomersAddendaGoesOnTheVoucher) {
    // The addenda is found by the customer, entity 2, and not by the invoice, so it applies to
    // each invoice of that customer.
    db->ExecuteNonQuery("INSERT INTO engAddendaXML (BusinessEntityID, TipoModeloID, XML) VALUES (2, 1, ?)",
                        {rt::Variant("<ad:Pedido xmlns:ad=\"urn:demo\" Numero=\"PO-77\"/>")});
    ASSERT_TRUE(timbrar("7")) << cfdText("CFDStatusError", 7);
    const std::string text = readText(cfdText("CFDFileXML", 7));
    EXPECT_NE(text.find("<cfdi:Addenda><ad:Pedido xmlns:ad=\"urn:demo\" Numero=\"PO-77\"/></cfdi:Addenda>"),
              std::string::npos)
        << text;
    // The stamp's position in the text must come before the addenda's.
    EXPECT_LT(text.find("tfd:TimbreFiscalDigital"), text.find("<cfdi:Addenda>"));

    // The element is opened and not closed, so the text does not parse. Invoice 7 already has its
    // stamp, which is why the refusal is tried on document 8.
    db->ExecuteNonQuery("UPDATE engAddendaXML SET XML='<ad:Pedido Numero=\"1\">'");
    EXPECT_FALSE(timbrar("8"));
    EXPECT_EQ(cfdText("CFDStatusError", 8), "No se envió el CFDi: la addenda del cliente no es un XML válido.");
}

TEST_F(IssuedCfdi, TheVerificationTextIsTheSats) {
    // The total is written with ten digits, a point and six decimals, so 1160.5 becomes
    // 0000001160.500000. The last field is the final eight characters of the seal.
    EXPECT_EQ(fiscora::verificationText33("U-1", "EKU9003173C9", "CNO081215AB1", 1160.5, "abcdefgh12345678"),
              "https://verificacfdi.facturaelectronica.sat.gob.mx/default.aspx?id=U-1&re=EKU9003173C9&rr=CNO081215AB1"
              "&tt=0000001160.500000&fe=12345678");
    // A seal of fewer than eight characters gives an empty fe field, and a total of 0 still fills
    // all its digits.
    const std::string bare = fiscora::verificationText33("U", "A", "B", 0, "short");
    EXPECT_EQ(bare.substr(bare.find('?')), "?id=U&re=A&rr=B&tt=0000000000.000000&fe=");
}

// What the stored rows say beyond price and rate: related CFDi, a line's discount, the withholdings
// of its tax type (fees: IVA 16 %, IVA withheld 10.6667 %, ISR withheld 10 %), a foreign currency;
// the voucher's sums stay those of its concepts and equal the document's, worked by hand:
// line 1 371.00 − 21.00 = 350.00: IVA 56.00, IVA withheld 37.33 (37.33345), ISR withheld 35.00;
// line 2 195.00: IVA 31.20. Total 566.00 − 21.00 + 87.20 − 72.33 = 559.87.
TEST_F(IssuedCfdi, TheVoucherCarriesRelationsDiscountsRetentionsAndCurrency) {
    // The related folios are stored as one text, separated by a comma and a space. Each must come
    // out as an element of its own, without the space.
    db->ExecuteNonQuery(
        "UPDATE docDocumentCFD SET CFDTipoRelacion='04', CFDUUIDRelacionados='5FB2822E-396D-4725-8521-CDC4BDD20CCF, "
        "0A1B2C3D-4E5F-4A6B-9C7D-8E9FA0B1C2D3' WHERE DocumentID=7");
    db->ExecuteNonQuery(
        "UPDATE docDocumentItem SET DiscountAmount=21, TaxTypeID=5 WHERE DocumentID=7 AND LineNumber=1");
    // The document's totals are changed along with its line because the voucher's sums are checked
    // against them.
    db->ExecuteNonQuery(
        "UPDATE docDocument SET CurrencyID=1, Rate=17.25, TotalDiscount=21, TotalTax=87.2, TotalRetention=72.33, "
        "Total=559.87 WHERE DocumentID=7");
    fiscora::CfdiVoucher v = fiscora::voucherFromDocument(*db, 7, "I");
    EXPECT_EQ(fiscora::voucherProblem(v, *db), "");
    const std::string xml = fiscora::voucherXml(v);
    // On failure both the part looked for and the whole voucher are printed, since a missing
    // fragment alone says little.
    const auto has = [&](const std::string& part) {
        EXPECT_NE(xml.find(part), std::string::npos) << part << "\n" << xml;
    };
    has("<cfdi:CfdiRelacionados TipoRelacion=\"04\"><cfdi:CfdiRelacionado "
        "UUID=\"5FB2822E-396D-4725-8521-CDC4BDD20CCF\"/>"
        "<cfdi:CfdiRelacionado UUID=\"0A1B2C3D-4E5F-4A6B-9C7D-8E9FA0B1C2D3\"/></cfdi:CfdiRelacionados>");
    // The subtotal stays 566.00, before the discount, which has its own attribute. The exchange
    // rate appears because the currency is no longer MXN.
    has(" SubTotal=\"566.00\" Descuento=\"21.00\" Moneda=\"USD\" TipoCambio=\"17.25\" Total=\"559.87\"");
    // The base is the line after its discount, 371.00 − 21.00 = 350.00. The tax is rounded per
    // line: 350.00 × 0.106667 = 37.33345 is written as 37.33.
    has("Importe=\"371.00\" Descuento=\"21.00\"><cfdi:Impuestos><cfdi:Traslados><cfdi:Traslado Base=\"350.00\" "
        "Impuesto=\"002\" TipoFactor=\"Tasa\" TasaOCuota=\"0.160000\" Importe=\"56.00\"/></cfdi:Traslados>"
        "<cfdi:Retenciones><cfdi:Retencion Base=\"350.00\" Impuesto=\"002\" TipoFactor=\"Tasa\" "
        "TasaOCuota=\"0.106667\" Importe=\"37.33\"/><cfdi:Retencion Base=\"350.00\" Impuesto=\"001\" "
        "TipoFactor=\"Tasa\" TasaOCuota=\"0.100000\" Importe=\"35.00\"/></cfdi:Retenciones></cfdi:Impuestos>");
    // At voucher level the transfers of both lines are added by tax and rate, 56.00 + 31.20 =
    // 87.20. Withholdings are listed by tax alone, without base or rate: 37.33 + 35.00 = 72.33.
    has("<cfdi:Impuestos TotalImpuestosRetenidos=\"72.33\" TotalImpuestosTrasladados=\"87.20\"><cfdi:Retenciones>"
        "<cfdi:Retencion Impuesto=\"002\" Importe=\"37.33\"/><cfdi:Retencion Impuesto=\"001\" Importe=\"35.00\"/>"
        "</cfdi:Retenciones><cfdi:Traslados><cfdi:Traslado Impuesto=\"002\" TipoFactor=\"Tasa\" "
        "TasaOCuota=\"0.160000\" Importe=\"87.20\"/></cfdi:Traslados>");
}

// A depot with an address of its own issues from its postal code; the payment term names the
// voucher's payment conditions. Without either, the company's postal code and no conditions.
TEST_F(IssuedCfdi, TheDepotsPostalCodeAndThePaymentTermGoOnTheVoucher) {
    // Taken before anything changes, so the later values are known to come from the depot and the
    // payment term.
    fiscora::CfdiVoucher plain = fiscora::voucherFromDocument(*db, 7, "I");
    EXPECT_EQ(plain.lugarExpedicion, "64000");
    EXPECT_EQ(plain.condicionesDePago, "");

    db->ExecuteNonQuery("INSERT INTO orgBusinessEntity (BusinessEntityID, OfficialName) VALUES (30, 'Sucursal')");
    db->ExecuteNonQuery(
        "INSERT INTO orgBusinessEntityMainInfo (BusinessEntityID, AddressFiscalZipCode) VALUES (30, '45050')");
    // Depot 40 points to the entity with postal code 45050. Depot 41 has entity 0, so it has no
    // address to issue from.
    db->ExecuteNonQuery(
        "INSERT INTO orgDepot (DepotID, DepotName, BusinessEntityID) VALUES (40, 'Sucursal', 30), "
        "(41, 'Bodega', 0)");
    // The lowest term in the table is used, and its name read back, so the test depends on no
    // particular identifier or wording.
    db->ExecuteNonQuery(
        "UPDATE docDocument SET DepotID=41, PaymentTermID=(SELECT MIN(PaymentTermID) FROM "
        "engPaymentTerm) WHERE DocumentID=7");
    const std::string term =
        rt::CStr(db->ExecuteScalar("SELECT PaymentTermName FROM engPaymentTerm WHERE "
                                   "PaymentTermID=(SELECT MIN(PaymentTermID) FROM engPaymentTerm)"));
    // With an empty name the comparison of payment conditions below would hold without proving
    // anything.
    ASSERT_FALSE(term.empty());
    // A depot alone is not enough: without an address of its own the company's postal code stays.
    EXPECT_EQ(fiscora::voucherFromDocument(*db, 7, "I").lugarExpedicion, "64000");

    // Only the depot changes here, so the move from 64000 to 45050 is due to its address.
    db->ExecuteNonQuery("UPDATE docDocument SET DepotID=40 WHERE DocumentID=7");
    fiscora::CfdiVoucher v = fiscora::voucherFromDocument(*db, 7, "I");
    EXPECT_EQ(v.lugarExpedicion, "45050");
    EXPECT_EQ(v.condicionesDePago, term);
    EXPECT_EQ(fiscora::voucherProblem(v, *db), "");
    EXPECT_NE(fiscora::voucherXml(v).find(" CondicionesDePago=\"" + term + "\""), std::string::npos);
}

// ---- Checks before sending ---------------------------------------------------------------------

struct CheckCase {
    // One way to make a good voucher wrong. The function is a plain pointer, so the lambdas in the
    // table can capture nothing. An empty reason means that the voucher must still pass after the
    // change.
    const char* name;
    void (*spoil)(fiscora::CfdiVoucher&);
    const char* reason;
};

// Line 1 of invoice 7 (2 × 185.50 = 371.00) given one more tax at `rate`, its amount the base times
// the rate, and the voucher's sums made again so that only the rate can be wrong.
void addTax(fiscora::CfdiVoucher& v, bool retention, const char* impuesto, const char* factor, double rate) {
    // Expects the voucher of invoice 7, whose first concept amounts to 371.00. A withholding of
    // ISR at 0.10, for example, gets base 371.00 and amount 37.10.
    v.concepts[0].taxes.push_back({retention, 371.00, impuesto, factor, rate, 371.00 * rate});
    // Without new sums the voucher would be refused for totals that no longer match its concepts,
    // and the rate would not be the thing tested.
    fiscora::computeVoucherTotals(v);
    v.document.known = false;  // no longer the document's taxes: only the rate is under test
}

// Line 1's IVA transfer (16 % of 371.00 = 59.36) at another rate or factor.
void setIva(fiscora::CfdiVoucher& v, const char* factor, double rate) {
    fiscora::VoucherTax& t = v.concepts[0].taxes[0];
    t.tipoFactor = factor;
    t.tasaOCuota = rate;
    // The amount follows the rate, so at 0.08 it becomes 29.68. An amount left at 59.36 would be
    // wrong as well as the rate.
    t.importe = 371.00 * rate;
    fiscora::computeVoucherTotals(v);
    v.document.known = false;
}

// Each case starts from the good voucher and changes what its name says. Some changes leave other
// values out of step, such as a quantity of 0 beside an amount of 371.00, so the expected text
// also fixes which problem is reported. A maintainer who reorders the checks may have to revisit
// these cases.
const CheckCase kChecks[] = {
    {"line without ClaveProdServ", [](fiscora::CfdiVoucher& v) { v.concepts[1].claveProdServ.clear(); },
     "Concepto 2: falta la clave de producto o servicio del SAT (ClaveProdServ)."},
    {"receiver RFC of 11 characters", [](fiscora::CfdiVoucher& v) { v.receptorRfc = "CNO081215AB"; },
     "Receptor: el RFC 'CNO081215AB' del cliente no es válido (Rfc)."},
    {"forma de pago outside the catalogue", [](fiscora::CfdiVoucher& v) { v.formaPago = "77"; },
     "La forma de pago '77' no está en el catálogo del SAT (FormaPago)."},
    {"taxes a cent off the concepts'", [](fiscora::CfdiVoucher& v) { v.transfers[0].importe += 0.01; },
     "Los impuestos trasladados 002 a la tasa 0.160000 suman 90.57 y los de los conceptos 90.56 (Traslado)."},
    {"quantity of 0", [](fiscora::CfdiVoucher& v) { v.concepts[0].cantidad = 0; },
     "Concepto 1: la cantidad debe ser mayor que cero (Cantidad)."},
    {"uso outside the catalogue", [](fiscora::CfdiVoucher& v) { v.usoCFDI = "Z99"; },
     "Receptor: el uso del CFDi 'Z99' no está en el catálogo del SAT (UsoCFDI)."},
    {"régimen missing", [](fiscora::CfdiVoucher& v) { v.regimenFiscal.clear(); },
     "Emisor: el régimen fiscal '' de la empresa no está en el catálogo del SAT (RegimenFiscal)."},
    {"postal code of 4 digits", [](fiscora::CfdiVoucher& v) { v.lugarExpedicion = "6400"; },
     "El código postal '6400' del lugar de expedición no es válido (LugarExpedicion)."},
    {"tax of no catalogue", [](fiscora::CfdiVoucher& v) { v.concepts[0].taxes[0].impuesto = "004"; },
     "Concepto 1: el impuesto '004' del traslado no está en el catálogo del SAT (Impuesto)."},
    {"tax base of 0", [](fiscora::CfdiVoucher& v) { v.concepts[0].taxes[0].base = 0; },
     "Concepto 1: la base del traslado debe ser mayor que cero (Base)."},
    {"related UUID malformed",
     [](fiscora::CfdiVoucher& v) {
         // The relation type is set to a valid one, so that the cut-off UUID is what gets
         // reported.
         v.tipoRelacion = "01";
         v.relatedUuids = {"5FB2822E-396D-4725-8521"};
     },
     "El folio fiscal relacionado '5FB2822E-396D-4725-8521' no es un UUID válido (CfdiRelacionado)."},
    {"total off the sums", [](fiscora::CfdiVoucher& v) { v.total += 1; },
     "El total 657.56 no es el subtotal menos descuentos más impuestos (656.56) (Total)."},
    // c_TasaOCuota: the values each tax and factor admits, transferred or withheld.
    {"IVA at 0.24", [](fiscora::CfdiVoucher& v) { setIva(v, "Tasa", 0.24); },
     "Concepto 1: la tasa o cuota 0.240000 del traslado de IVA (002) no está en el catálogo c_TasaOCuota del SAT "
     "(TasaOCuota)."},
    {"IVA at 0.19", [](fiscora::CfdiVoucher& v) { setIva(v, "Tasa", 0.19); },
     "Concepto 1: la tasa o cuota 0.190000 del traslado de IVA (002) no está en el catálogo c_TasaOCuota del SAT "
     "(TasaOCuota)."},
    // 0.10 is a rate IVA may be withheld at, never transferred at.
    {"IVA at 0.10", [](fiscora::CfdiVoucher& v) { setIva(v, "Tasa", 0.10); },
     "Concepto 1: la tasa o cuota 0.100000 del traslado de IVA (002) no está en el catálogo c_TasaOCuota del SAT "
     "(TasaOCuota)."},
    {"IVA at 0.08 of the border", [](fiscora::CfdiVoucher& v) { setIva(v, "Tasa", 0.08); }, ""},
    {"IVA at 0", [](fiscora::CfdiVoucher& v) { setIva(v, "Tasa", 0); }, ""},
    {"IVA as a cuota", [](fiscora::CfdiVoucher& v) { setIva(v, "Cuota", 0.16); },
     "Concepto 1: el tipo de factor 'Cuota' no es válido para el traslado de IVA (002) (TipoFactor)."},
    {"IEPS at 0.425", [](fiscora::CfdiVoucher& v) { addTax(v, false, "003", "Tasa", 0.425); },
     "Concepto 1: la tasa o cuota 0.425000 del traslado de IEPS (003) no está en el catálogo c_TasaOCuota del SAT "
     "(TasaOCuota)."},
    {"IEPS at 0.265", [](fiscora::CfdiVoucher& v) { addTax(v, false, "003", "Tasa", 0.265); }, ""},
    {"IEPS withheld at 0.08", [](fiscora::CfdiVoucher& v) { addTax(v, true, "003", "Tasa", 0.08); }, ""},
    {"IEPS as a cuota of 43.77", [](fiscora::CfdiVoucher& v) { addTax(v, false, "003", "Cuota", 43.77); }, ""},
    {"IEPS as a cuota of 43.78", [](fiscora::CfdiVoucher& v) { addTax(v, false, "003", "Cuota", 43.78); },
     "Concepto 1: la tasa o cuota 43.780000 del traslado de IEPS (003) no está en el catálogo c_TasaOCuota del SAT "
     "(TasaOCuota)."},
    {"IVA withheld at 0.106667", [](fiscora::CfdiVoucher& v) { addTax(v, true, "002", "Tasa", 0.106667); }, ""},
    {"IVA withheld at 0.17", [](fiscora::CfdiVoucher& v) { addTax(v, true, "002", "Tasa", 0.17); },
     "Concepto 1: la tasa o cuota 0.170000 de la retención de IVA (002) no está en el catálogo c_TasaOCuota del SAT "
     "(TasaOCuota)."},
    {"ISR withheld at 0.10", [](fiscora::CfdiVoucher& v) { addTax(v, true, "001", "Tasa", 0.10); }, ""},
    {"ISR withheld at 0.36", [](fiscora::CfdiVoucher& v) { addTax(v, true, "001", "Tasa", 0.36); },
     "Concepto 1: la tasa o cuota 0.360000 de la retención de ISR (001) no está en el catálogo c_TasaOCuota del SAT "
     "(TasaOCuota)."},
    {"exempt line with a rate", [](fiscora::CfdiVoucher& v) { v.concepts[0].taxes[0].tipoFactor = "Exento"; },
     "Concepto 1: el traslado exento de IVA (002) no lleva tasa o cuota (TasaOCuota)."},
    {"exempt line with an amount",
     [](fiscora::CfdiVoucher& v) {
         // The rate is cleared but the amount of 59.36 stays, so this case gets past the check on
         // the rate and reaches the one on the amount.
         v.concepts[0].taxes[0].tipoFactor = "Exento";
         v.concepts[0].taxes[0].tasaOCuota = 0;
     },
     "Concepto 1: el traslado exento de IVA (002) no lleva importe (Importe)."},
    {"exempt withholding", [](fiscora::CfdiVoucher& v) { addTax(v, true, "002", "Exento", 0); },
     "Concepto 1: una retención no puede ser exenta (TipoFactor)."},
};

// Joins the company's database with a table of cases: each case is a test of its own, with a fresh
// fixture.
class VoucherChecks : public StampableCompany, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(VoucherChecks, NameTheFieldThatIsWrong) {
    fiscora::CfdiVoucher v = fiscora::voucherFromDocument(*db, 7, "I");
    // The voucher must pass before it is changed; otherwise the reason below might come from the
    // fixture and not from the change.
    ASSERT_EQ(fiscora::voucherProblem(v, *db), "");
    GetParam().spoil(v);
    EXPECT_EQ(fiscora::voucherProblem(v, *db), GetParam().reason);
}

// The test names are made from the case names, which must therefore remain different once spaces
// and signs have become underscores.
INSTANTIATE_TEST_SUITE_P(Stamping, VoucherChecks, ::testing::ValuesIn(kChecks), [](const auto& info) {
    std::string name;
    // gtest refuses names with spaces or points. The cast is needed because isalnum is undefined
    // for negative values, which the bytes of an accented letter can be in a plain char.
    for (const char c : std::string(info.param.name)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
});

// Seconds since the epoch of a local "YYYY-MM-DDThh:mm:ss".
long long localMoment(const std::string& text) {
    // A text that does not match the format fails the test but does not end it.
    std::tm tm{};
    EXPECT_TRUE(strptime(text.c_str(), "%Y-%m-%dT%H:%M:%S", &tm)) << text;
    // A value of -1 lets mktime find out whether daylight saving time applied on that date. The 0
    // from the initialisation would claim that it did not and could shift the result by an hour.
    tm.tm_isdst = -1;
    return static_cast<long long>(std::mktime(&tm));
}

// Fecha is the time of issue: written with its time, at most 72 hours before the stamping, never
// after it.
TEST_F(IssuedCfdi, TheVoucherDateIsATimeOfIssueWithinTheSatsSeventyTwoHours) {
    // The moment of stamping is handed to the check, so the limits can be tried to the second
    // without depending on the clock.
    const char* const stamping = "2026-12-15T09:00:00";
    // Exactly 72 hours, 2026-12-12T09:00:00, still passes and one second more is refused; one
    // second after the stamping is refused too. 31 November and hour 24 have the right shape but
    // name no real moment, so they get the same reason as a date without a time.
    const struct {
        const char* fecha;
        const char* reason;
    } cases[] = {
        {"2026-12-15T08:59:59", ""},
        {"2026-12-12T09:00:00", ""},
        {"2026-12-12T08:59:59",
         "La fecha del comprobante 2026-12-12T08:59:59 tiene más de 72 horas; el SAT no timbra un comprobante tan "
         "antiguo (Fecha)."},
        {"2026-12-10T09:00:00",
         "La fecha del comprobante 2026-12-10T09:00:00 tiene más de 72 horas; el SAT no timbra un comprobante tan "
         "antiguo (Fecha)."},
        {"2026-12-15T09:00:01",
         "La fecha del comprobante 2026-12-15T09:00:01 es posterior al momento de timbrarlo (Fecha)."},
        {"2026-12-15",
         "La fecha del comprobante '2026-12-15' no es una fecha con su hora de emisión (AAAA-MM-DDThh:mm:ss) (Fecha)."},
        {"2026-11-31T10:00:00",
         "La fecha del comprobante '2026-11-31T10:00:00' no es una fecha con su hora de emisión (AAAA-MM-DDThh:mm:ss) "
         "(Fecha)."},
        {"2026-12-14T24:00:00",
         "La fecha del comprobante '2026-12-14T24:00:00' no es una fecha con su hora de emisión (AAAA-MM-DDThh:mm:ss) "
         "(Fecha)."},
    };
    fiscora::CfdiVoucher v = fiscora::voucherFromDocument(*db, 7, "I");
    for (const auto& c : cases) {
        // Only the date changes between cases. The rest of the voucher is good, so whatever reason
        // comes back is about the date.
        v.fecha = c.fecha;
        EXPECT_EQ(fiscora::voucherProblem(v, *db, localMoment(stamping)), c.reason) << c.fecha;
    }
}

// Fecha carries the document's time of issue: the time stored with its date; a date stored without
// one takes the creation's time of that day, or, dated today, the moment it is stamped.
TEST_F(IssuedCfdi, TheVoucherDateCarriesTheDocumentsTimeOfIssue) {
    // Stores both dates and builds the voucher again from the rows, so each call shows how a pair
    // of dates is resolved.
    const auto fecha = [&](const std::string& dated, const std::string& created) {
        db->ExecuteNonQuery("UPDATE docDocument SET DateDocument=?, CreatedOn=? WHERE DocumentID=7",
                            {rt::Variant(dated), rt::Variant(created)});
        return fiscora::voucherFromDocument(*db, 7, "I").fecha;
    };
    // A time stored with the date wins, although the document was created on another day.
    EXPECT_EQ(fecha("2026-12-14 16:25:07", "2026-12-10 08:00:00"), "2026-12-14T16:25:07");
    // Midnight counts as a date without a time. The creation falls on the same day, so its
    // 11:42:30 is taken; the bare date in the next line gives the same.
    EXPECT_EQ(fecha("2026-12-14 00:00:00", "2026-12-14 11:42:30"), "2026-12-14T11:42:30");
    EXPECT_EQ(fecha("2026-12-14", "2026-12-14 11:42:30"), "2026-12-14T11:42:30");
    // Created on the day before, so that time says nothing about the date of issue and midnight
    // stays.
    EXPECT_EQ(fecha("2026-12-14 00:00:00", "2026-12-13 11:42:30"), "2026-12-14T00:00:00");
    const std::string before = localTime(std::time(nullptr));
    // The creation lies on 1 January, so its time can serve only on that day; otherwise the moment
    // of stamping has to be used. That moment is not known exactly, hence the readings before and
    // after.
    const std::string today = fecha(before.substr(0, 10) + " 00:00:00", "2026-01-01 09:00:00");
    const std::string after = localTime(std::time(nullptr));
    // Takes its argument by value because replace changes the text; the T becomes a space, as
    // localTime writes it.
    const auto stored = [](std::string f) { return f.replace(10, 1, " "); };
    EXPECT_GE(stored(today), before);
    EXPECT_LE(stored(today), after);
}

// The CSD must be valid at the voucher's Fecha, not only today.
TEST_F(IssuedCfdi, TheVoucherDateMustLieInsideTheCertificatesValidity) {
    fiscora::CfdiVoucher v = fiscora::voucherFromDocument(*db, 7, "I");
    // The validity is passed as two moments, so no certificate has to be made for each limit. Both
    // ends belong to it: the exact first and last second pass, one second outside either is
    // refused.
    const long long from = localMoment("2026-12-14T10:00:00"), to = localMoment("2030-12-14T10:00:00");
    const struct {
        const char* fecha;
        const char* reason;
    } cases[] = {
        {"2026-12-14T10:00:00", ""},
        {"2030-12-14T10:00:00", ""},
        {"2026-12-14T09:59:59",
         "La fecha del comprobante 2026-12-14T09:59:59 es anterior al inicio de la vigencia del certificado del CSD "
         "(2026-12-14 10:00:00) (Fecha)."},
        {"2030-12-14T10:00:01",
         "La fecha del comprobante 2030-12-14T10:00:01 es posterior al fin de la vigencia del certificado del CSD "
         "(2030-12-14 10:00:00) (Fecha)."},
    };
    for (const auto& c : cases) {
        v.fecha = c.fecha;
        EXPECT_EQ(fiscora::voucherCertificateProblem(v, from, to), c.reason) << c.fecha;
    }
}

// An invoice dated five days ago, or before the CSD's validity began (yesterday), is refused by the
// library before anything is sent.
TEST_F(IssuedCfdi, AnInvoiceTooOldOrOlderThanItsCertificateIsNotSent) {
    const struct {
        // Five days are 120 hours, over the limit of 72. A day and two hours, 93600 seconds, are
        // within that limit but before the certificate's beginning, so the second case gets past
        // the check on age and meets the one on validity.
        long long age;  // seconds before now
        const char* reason;
    } cases[] = {
        {5 * 86400, "tiene más de 72 horas; el SAT no timbra un comprobante tan antiguo (Fecha)."},
        {86400 + 7200, "es anterior al inicio de la vigencia del certificado del CSD ("},
    };
    for (const auto& c : cases) {
        const std::string dated = localTime(std::time(nullptr) - c.age);
        SCOPED_TRACE(dated);
        // Nothing else has to be reset between cases: a refused invoice stays unstamped, and the
        // next case overwrites the date.
        db->ExecuteNonQuery("UPDATE docDocument SET DateDocument=? WHERE DocumentID=7", {rt::Variant(dated)});
        EXPECT_FALSE(timbrar("7"));
        const std::string reason = cfdText("CFDStatusError", 7);
        // rfind with position 0 demands that the reason begins this way, with the date in the
        // voucher's form, T included.
        EXPECT_EQ(reason.rfind("No se envió el CFDi: La fecha del comprobante " + dated.substr(0, 10) + "T" +
                                   dated.substr(11) + " ",
                               0),
                  0u)
            << reason;
        EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
        // The status shows that the invoice was not sent, so it can be corrected and stamped
        // later.
        EXPECT_EQ(cfdText("CFDStatusID", 7), "0");
    }
    // Checked after the loop, for all cases together: no request went out.
    EXPECT_TRUE(service.requests().empty());
    EXPECT_EQ(issuedFiles(), 0);
}

// What the stored rows can break is refused by the library before anything is sent.
TEST_F(IssuedCfdi, ARefusedVoucherIsNotSentAndLeavesOnlyTheReason) {
    // Each statement breaks one stored value that the voucher is built from, as a user could leave
    // it. The same kinds of problem are tried on the voucher in memory above; here they must stop
    // the whole stamping.
    const struct {
        const char* name;
        const char* sql;
        const char* reason;
    } cases[] = {
        {"product without ClaveProdServ", "UPDATE orgProduct SET ClaveProdServ=Null WHERE ProductID=2",
         "No se envió el CFDi: Concepto 2: falta la clave de producto o servicio del SAT (ClaveProdServ)."},
        {"customer RFC of 11",
         "UPDATE orgBusinessEntityMainInfo SET OfficialNumber='CNO081215AB' WHERE BusinessEntityID=2",
         "No se envió el CFDi: Receptor: el RFC 'CNO081215AB' del cliente no es válido (Rfc)."},
        {"forma de pago 77", "UPDATE docDocumentCFD SET FormaPago='77' WHERE DocumentID=7",
         "No se envió el CFDi: La forma de pago '77' no está en el catálogo del SAT (FormaPago)."},
        {"quantity 0", "UPDATE docDocumentItem SET Quantity=0 WHERE DocumentID=7 AND LineNumber=1",
         "No se envió el CFDi: Concepto 1: la cantidad debe ser mayor que cero (Cantidad)."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The savepoint covers the broken value and also what the refused stamping writes, so each
        // case begins with the same good rows.
        db->ExecuteNonQuery("SAVEPOINT spoil");
        db->ExecuteNonQuery(c.sql);
        EXPECT_FALSE(timbrar("7"));
        EXPECT_EQ(cfdText("CFDStatusID", 7), "0");
        EXPECT_EQ(cfdText("CFDStatusError", 7), c.reason);
        // Joined, the three are empty only if each of them is: no folio fiscal, no seal and no
        // file name.
        EXPECT_EQ(cfdText("CFDIFolioFiscal", 7) + cfdText("CFDSello", 7) + cfdText("CFDFileXML", 7), "");
        db->ExecuteNonQuery("ROLLBACK TO spoil");
        // ROLLBACK TO undoes the changes but keeps the savepoint open. Releasing it ends it, so
        // that the next case can open its own.
        db->ExecuteNonQuery("RELEASE spoil");
    }
    // Requests and files lie outside the database, so the rollbacks above could not have hidden
    // them.
    EXPECT_TRUE(service.requests().empty());
    EXPECT_EQ(issuedFiles(), 0);
    EXPECT_EQ(registerRows(), 0);
}

// ---- The CSD -------------------------------------------------------------------------------------

TEST_F(IssuedCfdi, ACsdUnfitToSealIsRefusedWithItsReasonAndNothingIsSent) {
    // The good set is shared between tests, so the cases combine its paths with other files and do
    // not alter it.
    const auto& good = Credentials::shared().csd;
    const fs::path folder = files.path / "otros";
    // Makes a certificate, its key and its password file in a folder of this test. The validity is
    // given in days from now, negative for the past.
    const auto make = [&](const char* base, const std::string& rfc, long from, long to) {
        platform::db::TestCsdRequest r;
        r.folder = folder.string();
        r.baseName = base;
        r.rfc = rfc;
        r.password = "12345678a";
        r.validFromDays = from;
        r.validToDays = to;
        return platform::db::makeTestCsd(r);
    };
    // Valid from 800 to 30 days ago. The next one begins in ten days, and the third is valid now
    // but made for another RFC, so each fails for a single reason.
    const auto expired = make("vencido", kIssuerRfc, -800, -30);
    const auto early = make("futuro", kIssuerRfc, 10, 400);
    const auto other = make("otro", "AAA010101AAA", -1, 400);
    // This file holds a password that does not open the key. It is made readable by its owner
    // alone, so that its permissions cannot be the reason for the refusal.
    const std::string wrongPassword = (folder / "mala.password").string();
    std::ofstream(wrongPassword) << "otra-clave\n";
    ::chmod(wrongPassword.c_str(), 0600);
    // Here the password is the right one and the permissions are what is wrong.
    const std::string openPassword = (folder / "abierta.password").string();
    std::ofstream(openPassword) << "12345678a\n";
    ::chmod(openPassword.c_str(), 0644);

    // The case with the key of another certificate uses that key's own password. The key can then
    // be opened, and the mismatch with the certificate is what remains to be found.
    const struct {
        const char* name;
        std::string cer, key, password;
        const char* reason;
    } cases[] = {
        {"wrong password", good.cer, good.key, wrongPassword, "la contraseña no es la correcta"},
        {"expired", expired.cer, expired.key, expired.passwordFile, "El certificado del CSD venció el "},
        {"not yet valid", early.cer, early.key, early.passwordFile, "todavía no es válido"},
        {"another RFC", other.cer, other.key, other.passwordFile, "no es del RFC EKU9003173C9 de la empresa"},
        {"key of another certificate", good.cer, other.key, other.passwordFile,
         "La llave privada no corresponde al certificado del CSD."},
        {"password readable by others", good.cer, good.key, openPassword,
         "puede ser leído por otros usuarios; debe ser legible solo por su dueño"},
        {"no paths", "", "", "", "no tiene configurado su certificado de sello digital"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The paths are replaced in full for each case, so nothing of the case before is left.
        db->ExecuteNonQuery("UPDATE orgBusinessEntityCFD SET CSDCerFile=?, CSDKeyFile=?, CSDPasswordFile=?",
                            {rt::Variant(c.cer), rt::Variant(c.key), rt::Variant(c.password)});
        EXPECT_FALSE(timbrar("7"));
        EXPECT_EQ(cfdText("CFDStatusID", 7), "0");
        const std::string why = cfdText("CFDStatusError", 7);
        EXPECT_EQ(why.rfind("No se envió el CFDi: ", 0), 0u) << why;
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
        // The reason is stored with the document, where users can read it, so it must not repeat
        // the password.
        EXPECT_EQ(why.find("12345678a"), std::string::npos) << why;
    }
    EXPECT_TRUE(service.requests().empty());
    EXPECT_EQ(issuedFiles(), 0);
}

// ---- The provider's answer -----------------------------------------------------------------------

// An answer that is not the voucher sent stamped is not stored; as the provider may have stamped the
// voucher all the same, it is kept, and the next attempt asks for its stamp instead of making another.
TEST_F(IssuedCfdi, AnAnswerThatIsNotTheVoucherSentIsNotStored) {
    // Each fault makes the provider answer with something other than the stamped voucher, and the
    // reason must say which part did not fit.
    const struct {
        const char* name;
        StandInProvider::Fault fault;
        const char* reason;
    } cases[] = {
        {"another SelloCFD", StandInProvider::Fault::OtherSeal, "SelloCFD no coincide"},
        {"malformed UUID", StandInProvider::Fault::MalformedUuid, "folio fiscal (UUID) válido"},
        {"another voucher", StandInProvider::Fault::AnotherVoucher, "no es el que se envió (el sello no coincide)"},
        {"no stamp", StandInProvider::Fault::NoStamp, "no trae el timbre fiscal digital"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Forgetting the earlier stamps and clearing the kept voucher go together: with a voucher
        // still kept, the next attempt would ask for its stamp and not send a new one.
        provider().forget();
        db->ExecuteNonQuery("UPDATE docDocumentCFD SET CFDStatusID=0, CFDSentXML=Null WHERE DocumentID=7");
        provider().fault = c.fault;
        EXPECT_FALSE(timbrar("7"));
        // Not 0, as for a voucher refused before sending: this one went out, and a stamp may exist
        // for it.
        EXPECT_EQ(cfdText("CFDStatusID", 7), "2");
        EXPECT_NE(cfdText("CFDStatusError", 7).find(c.reason), std::string::npos) << cfdText("CFDStatusError", 7);
        EXPECT_EQ(cfdText("CFDIFolioFiscal", 7) + cfdText("CFDFileXML", 7), "");
        // The kept text is what lets the next attempt ask for the stamp already made.
        EXPECT_NE(cfdText("CFDSentXML", 7), "");
    }
    // One request for each of the four cases: an answer that does not fit is not followed by
    // another attempt within the same call.
    EXPECT_EQ(service.requests().size(), 4u);
    EXPECT_EQ(issuedFiles(), 0);
    EXPECT_EQ(registerRows(), 0);

    // The provider answers well again: the stamp it made of the kept voucher is asked for and stored.
    provider().fault = StandInProvider::Fault::None;
    EXPECT_TRUE(timbrar("7")) << cfdText("CFDStatusError", 7);
    // The provider last forgot its stamps at the beginning of the fourth case. A single UUID here
    // means that the attempt just made added none.
    ASSERT_EQ(provider().stampedUuids().size(), 1u);
    EXPECT_EQ(cfdText("CFDIFolioFiscal", 7), provider().stampedUuids()[0]);
    // Has to hold before the fifth request is read by its index.
    ASSERT_EQ(service.requests().size(), 5u);
    EXPECT_EQ(StandInProvider::form(service.requests()[4])["action"], "status");
    // Once the stamp is stored the kept voucher has served its purpose and is cleared, so that it
    // is not asked for again.
    EXPECT_EQ(cfdText("CFDSentXML", 7), "");
    EXPECT_EQ(issuedFiles(), 1);
    EXPECT_EQ(registerRows(), 1);
}

TEST_F(IssuedCfdi, TheProviderRefusesAVoucherWhoseSealIsNotItsCertificates) {
    // The seal of another key under the company's certificate: the stand-in checks it like a PAC.
    fiscora::CfdiVoucher v = fiscora::voucherFromDocument(*db, 7, "I");
    // load returns the reason for a refusal, so empty text means that certificate, key, password
    // and RFC all fit.
    fiscora::CsdSigner mine;
    const auto& csd = Credentials::shared().csd;
    ASSERT_EQ(mine.load(csd.cer, csd.key, csd.passwordFile, kIssuerRfc), "");
    fiscora::sealVoucher(v, mine);
    // The seal is already made when the total changes, so the text sent no longer gives the string
    // that was signed.
    v.total += 1;  // what was sealed is not what is sent
    const std::string sent = fiscora::voucherXml(v);
    // The voucher goes straight to the provider. By way of the library it would be stopped
    // earlier, because its total is no longer that of its sums.
    const auto reply = provider().answer("action=stamp&xml=" + engine::urlEncode(sent));
    EXPECT_EQ(reply.body, "result=refused\nmessage=CFDI33102 El sello del emisor no es válido\n");
}

// The sealed voucher is written once: its text is the voucher's as written with its seal, the seal
// in its place among the attributes, and the seal signs the original string of the voucher without it.
TEST_F(IssuedCfdi, TheSealedTextIsTheVoucherWrittenWithItsSeal) {
    fiscora::CfdiVoucher v = fiscora::voucherFromDocument(*db, 7, "I");
    fiscora::CsdSigner mine;
    const auto& csd = Credentials::shared().csd;
    ASSERT_EQ(mine.load(csd.cer, csd.key, csd.passwordFile, kIssuerRfc), "");
    // Sealing also changes the voucher handed in: its seal is filled, which is why v can be
    // written again and compared with the returned text.
    const fiscora::SealedVoucher sealed = fiscora::sealVoucher(v, mine);
    ASSERT_FALSE(v.sello.empty());
    EXPECT_EQ(sealed.xml, fiscora::voucherXml(v));
    // Sello stands directly before FormaPago. The returned text must have it in the same place as
    // the ordinary writer puts it.
    EXPECT_NE(sealed.xml.find("\" Sello=\"" + v.sello + "\" FormaPago=\""), std::string::npos);
    // Only the seal is taken out of the copy. Everything else that sealing left in the voucher
    // stays, as it is part of the string that was signed.
    fiscora::CfdiVoucher unsealed = v;
    unsealed.sello.clear();
    EXPECT_EQ(sealed.originalString, fiscora::voucherOriginalString(fiscora::voucherXml(unsealed)));
    // The library's own verification closes the circle, from the certificate and the string to the
    // seal; openssl is asked separately in the test of the stamped invoice.
    EXPECT_TRUE(fiscora::CsdSigner::verify(mine.certificado(), sealed.originalString, v.sello));
}

// Without the SAT's stylesheet no original string can be made: the voucher is not sent and the
// reason stays with the document.
TEST_F(IssuedCfdi, AVoucherThatCannotBeSealedIsNotSent) {
    // The data folder is pointed to one that the test never creates, so the stylesheet is not
    // found when the original string is to be made.
    const testsupport::ScopedEnv noData("DOCUMENTS_APP_DATA", (files.path / "sin-datos").string());
    EXPECT_FALSE(timbrar("7"));
    EXPECT_EQ(cfdText("CFDStatusID", 7), "0");
    const std::string why = cfdText("CFDStatusError", 7);
    EXPECT_EQ(why.rfind("No se envió el CFDi: ", 0), 0u) << why;
    // The reason names the file that is needed, so that whoever reads it knows what to put in
    // place.
    EXPECT_NE(why.find("cadenaoriginal_3_3.xslt"), std::string::npos) << why;
    EXPECT_TRUE(service.requests().empty());
    EXPECT_EQ(issuedFiles(), 0);
}

// ---- Storing as one unit -------------------------------------------------------------------------

// A stamp that cannot be stored leaves no file and no register row; the voucher stays kept, and once
// the register works the next attempt stores that same stamp: no second UUID is made.
TEST_F(IssuedCfdi, AStoreThatFailsLeavesTheDocumentUnstampedAndNoFile) {
    // Stands in for the step that writes the register row, which comes after the provider has
    // stamped: the stamp exists when the storing fails.
    fiscora::setIssuedRegisterWriter([](const std::string&) { rt::raise(rt::err::AutomationError, "registro lleno"); });
    const bool stamped = timbrar("7");
    // The writer is set for the whole program, so it is put back before the checks; the attempt
    // further down and later tests need the usual one.
    fiscora::setIssuedRegisterWriter(nullptr);
    EXPECT_FALSE(stamped);
    EXPECT_EQ(cfdText("CFDStatusID", 7), "2");
    EXPECT_EQ(cfdText("CFDIFolioFiscal", 7) + cfdText("CFDSello", 7) + cfdText("CFDFileXML", 7), "");
    const std::string why = cfdText("CFDStatusError", 7);
    // The reason has to tell both things: that the voucher was stamped but could not be stored,
    // and the register's own message.
    EXPECT_NE(why.find("pero no se pudo guardar"), std::string::npos) << why;
    EXPECT_NE(why.find("registro lleno"), std::string::npos) << why;
    EXPECT_EQ(issuedFiles(), 0);
    EXPECT_EQ(registerRows(), 0);

    // Once the register works, the same document stamps with the stamp made before.
    EXPECT_TRUE(timbrar("7")) << cfdText("CFDStatusError", 7);
    // Two attempts and one UUID: the second fetched the stamp of the first.
    ASSERT_EQ(provider().stampedUuids().size(), 1u);
    EXPECT_EQ(cfdText("CFDIFolioFiscal", 7), provider().stampedUuids()[0]);
    EXPECT_EQ(issuedFiles(), 1);
    EXPECT_EQ(registerRows(), 1);
}

// ---- The payment complement ----------------------------------------------------------------------

TEST_F(IssuedCfdi, APaymentOperationIsStampedAsAPaymentComplement) {
    const std::string invoiceUuid = "5FB2822E-396D-4725-8521-CDC4BDD20CCF";
    // The invoice is marked as stamped directly in its row, without the provider, because the
    // complement needs its folio fiscal. It is one to be paid later, PPD with payment form 99.
    db->ExecuteNonQuery(
        "UPDATE docDocumentCFD SET CFDStatusID=3, CFDIFolioFiscal=?, MetodoPago='PPD', FormaPago='99', "
        "CFDFileXML='/cfdi/prueba.xml', CFDISelloDigitalSAT='sello-sat' "
        "WHERE DocumentID=7",
        {rt::Variant(invoiceUuid)});
    // Two operations on the same invoice, the 100 five days before the 300, so that the second has
    // an earlier payment to take into account.
    db->ExecuteNonQuery(
        "INSERT INTO docFinancialOperation (FinancialOperationID, CurrencyID, DateOperation, Amount, Rate, "
        "PaymentMethodID, OwnedBusinessEntityID, BusinessEntityID, DocumentTypeID, Folio) VALUES "
        "(1, 3, '2026-12-10 12:00:00', 100, 1, 3, 1, 2, 31, 'C1'), (2, 3, '2026-12-15 09:30:00', 300, 1, 3, 1, 2, 31, "
        "'C2')");
    db->ExecuteNonQuery(
        "INSERT INTO docDocumentPayment (DocumentPaymentID, DocumentID, FinancialOperationID, Amount) VALUES "
        "(1, 7, 1, 100), (2, 7, 2, 300)");
    // Here the first argument is the number of the operation, not of an invoice, and its row is
    // found by FinancialOperationID in the checks that follow.
    ASSERT_TRUE(timbrar("2", 5)) << cfdText("CFDStatusError", 2, "FinancialOperationID");
    EXPECT_EQ(cfdText("CFDStatusID", 2, "FinancialOperationID"), "3");
    const std::string text = readText(cfdText("CFDFileXML", 2, "FinancialOperationID"));
    xml::XmlDocument doc;
    ASSERT_TRUE(doc.loadText(text));
    const auto root = doc.selectSingleNode("/cfdi:Comprobante", kNs);
    // A payment voucher has no amounts of its own: currency XXX and zeros without decimals. What
    // was paid is in the complement.
    EXPECT_EQ(attribute(*root, "TipoDeComprobante") + "|" + attribute(*root, "Moneda") + "|" +
                  attribute(*root, "SubTotal") + "|" + attribute(*root, "Total"),
              "P|XXX|0|0");
    const auto pay = doc.selectSingleNode("/cfdi:Comprobante/cfdi:Complemento/pago10:Pagos/pago10:Pago", kNs);
    ASSERT_TRUE(pay);
    EXPECT_EQ(attribute(*pay, "FechaPago") + "|" + attribute(*pay, "FormaDePagoP") + "|" + attribute(*pay, "Monto"),
              "2026-12-15T09:30:00|03|300.00");
    const auto related = doc.selectSingleNode(
        "/cfdi:Comprobante/cfdi:Complemento/pago10:Pagos/pago10:Pago/pago10:DoctoRelacionado", kNs);
    ASSERT_TRUE(related);
    EXPECT_EQ(attribute(*related, "IdDocumento"), invoiceUuid);
    // The invoice of 656.56 had 100.00 paid before, so this is instalment 2 on a balance of
    // 556.56; after 300.00 there remain 256.56.
    EXPECT_EQ(attribute(*related, "NumParcialidad") + "|" + attribute(*related, "ImpSaldoAnt") + "|" +
                  attribute(*related, "ImpPagado") + "|" + attribute(*related, "ImpSaldoInsoluto"),
              "2|556.56|300.00|256.56");
    // The seal holds over the original string of the whole voucher, complement included.
    const std::string original = fiscora::voucherOriginalString(text);
    EXPECT_EQ(cfdText("CFDCadenaOriginal", 2, "FinancialOperationID"), original);
    EXPECT_EQ(opensslVerdict(files.path, attribute(*root, "Certificado"), original, attribute(*root, "Sello")),
              "Verified OK\n");
}

TEST_F(IssuedCfdi, APaymentOfAnUnstampedInvoiceIsRefused) {
    db->ExecuteNonQuery(
        "INSERT INTO docFinancialOperation (FinancialOperationID, CurrencyID, DateOperation, Amount, Rate, "
        "PaymentMethodID, OwnedBusinessEntityID, BusinessEntityID) VALUES (2, 3, '2026-12-15 09:30:00', 300, 1, 3, 1, "
        "2)");
    // Invoice 7 is left as the fixture makes it, without a folio fiscal, so the complement would
    // have nothing to refer to.
    db->ExecuteNonQuery("INSERT INTO docDocumentPayment (DocumentID, FinancialOperationID, Amount) VALUES (7, 2, 300)");
    EXPECT_FALSE(timbrar("2", 5));
    // The reason gives the invoice by its series and folio, F 2, and not by its identifier 7.
    EXPECT_EQ(cfdText("CFDStatusError", 2, "FinancialOperationID"),
              "No se envió el CFDi: Documento relacionado 1: la factura F 2 no está timbrada (IdDocumento).");
    EXPECT_TRUE(service.requests().empty());
}

// ---- Cancellation with the SAT's reason ----------------------------------------------------------

TEST_F(IssuedCfdi, ACancellationCarriesTheSatsReasonAndTheSubstitute) {
    const std::string u7 = "0A1B2C3D-4E5F-4A6B-9C7D-8E9FA0B1C2D3", u8 = "5E2A3B4C-1D2E-4F30-8A1B-2C3D4E5F6A7B";
    db->ExecuteNonQuery(
        "UPDATE docDocumentCFD SET CFDStatusID=3, CFDIFolioFiscal=?, CFDFileXML='/cfdi/prueba.xml', "
        "CFDISelloDigitalSAT='sello-sat' WHERE DocumentID=7",
        {rt::Variant(u7)});
    // The stored reasons do not have the SAT's numbers: 2 goes as 03, 1 as 02 and 3 as 01. Reason
    // 01 also needs the folio fiscal of the invoice that replaces this one.
    const struct {
        const char* name;
        int reason;
        bool substitute;
        const char* request;  // part of the request; "" when nothing may be sent
    } cases[] = {
        {"operation not made", 2, false, "&Motivo=03"},
        {"errors without relation", 1, false, "&Motivo=02"},
        {"substituted, the substitute stamped", 3, true,
         "&Motivo=01&FolioSustitucion=5E2A3B4C-1D2E-4F30-8A1B-2C3D4E5F6A7B"},
        {"substituted, no substitute", 3, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A cancellation the SAT accepted is not undone: each case starts from the fixture again.
        if (&c != &cases[0]) {
            // Building the fixture again also empties the database, which is why the invoice has
            // to be marked as stamped once more. References taken from the old fixture must not be
            // used after this.
            TearDown();
            SetUp();
            db->ExecuteNonQuery(
                "UPDATE docDocumentCFD SET CFDStatusID=3, CFDIFolioFiscal=?, CFDFileXML='/cfdi/prueba.xml', "
                "CFDISelloDigitalSAT='sello-sat' WHERE DocumentID=7",
                {rt::Variant(u7)});
        }
        // The date of cancellation turns the same timbrar call into a cancellation, since the
        // invoice already has its folio fiscal.
        db->ExecuteNonQuery(
            "UPDATE docDocument SET CancelledOn='2026-12-15', CancellationReasonID=? WHERE DocumentID=7",
            {rt::Variant(c.reason)});
        db->ExecuteNonQuery("UPDATE docDocumentCFD SET CFDCancelledStatusID=0, CFDCancelStatusError=Null");
        // Leaves document 8 without a CFDi, so a substitute exists only in the case that inserts
        // one below.
        db->ExecuteNonQuery("DELETE FROM docDocumentCFD WHERE DocumentID=8");
        if (c.substitute)
            db->ExecuteNonQuery(
                "INSERT INTO docDocumentCFD (DocumentID, CFDStatusID, CFDIFolioFiscal, CFDTipoRelacion, "
                "CFDUUIDRelacionados, CFDFileXML, CFDISelloDigitalSAT) VALUES (8, 3, ?, '04', ?, '/cfdi/8.xml', "
                "'sello-sat')",
                {rt::Variant(u8), rt::Variant(u7)});
        // Counted after the fixture was made again, so the difference belongs to this case alone.
        const std::size_t before = service.requests().size();
        const bool done = timbrar("7");
        if (std::string(c.request).empty()) {
            EXPECT_FALSE(done);
            EXPECT_EQ(service.requests().size(), before);
            // The reason is kept in the cancellation's own column, and the status of 0 below shows
            // that the invoice was not cancelled.
            EXPECT_NE(cfdText("CFDCancelStatusError", 7).find("motivo 01"), std::string::npos);
            EXPECT_EQ(cfdText("CFDCancelledStatusID", 7), "0");
            continue;
        }
        EXPECT_TRUE(done);
        // Ends the test before the last request is read if none was sent, and shows that one
        // request is enough.
        ASSERT_EQ(service.requests().size(), before + 1);
        const std::string request = service.requests().back();
        EXPECT_NE(request.find("action=cancel"), std::string::npos);
        EXPECT_NE(request.find("UUID=" + u7), std::string::npos);
        EXPECT_NE(request.find(c.request), std::string::npos) << request;
        EXPECT_EQ(cfdText("CFDCancelledStatusID", 7), "3");
    }
}

}  // namespace
