/*
 * Builds the demo's invoices, payment files, PDF listing and mail template from constants, and
 * writes them in a folder beside the database. Invoices come from one XML template filled with a
 * voucher's fields; the listing goes from table rows to text lines to a hand-built PDF. A separate
 * pair of functions stores the folder names in the database. Both halves derive the folder from
 * the database file name, so they must be given the same one. The constants refer to each other by
 * UUID and amount, and nothing checks that they agree.
 */
#include "platform/db/DemoCfdiFiles.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <vector>

#include "platform/db/SqlExec.h"
#include "platform/db/SqliteSchemaConnection.h"
#include "runtime/Error.h"

namespace platform::db {

namespace {

namespace fs = std::filesystem;

// Every field is text and goes into the XML as typed; nothing is calculated. The amounts must
// therefore agree by hand: 10 pieces at 120.00 make an amount of 1200.00, a tax of 192.00 at 16 %
// and a total of 1392.00.
struct DemoVoucher {
    // Name of the file inside its folder; it does not appear in the XML.
    const char* file;
    const char* uuid;
    const char* serie;
    const char* folio;
    // Used both as the issue date and as the stamping date.
    const char* date;
    const char* issuerRFC;
    const char* issuerName;
    const char* receiverRFC;
    const char* receiverName;
    const char* use;
    // The SAT catalogue's key for the product, as opposed to the code below, which is the issuer's
    // own.
    const char* productKey;
    const char* code;
    const char* description;
    const char* quantity;
    const char* price;
    // Price times quantity, before tax. It also serves as the voucher's subtotal and the tax base,
    // which holds because there is a single concept.
    const char* amount;
    const char* tax;
    const char* total;
};

// A stamped CFDi 3.3 invoice of one concept with IVA at 16 %.
std::string voucherText(const DemoVoucher& v) {
    // The values replace the $ marks without XML escaping, so they must already be valid inside a
    // double-quoted attribute: an ampersand, for instance, has to be written as an entity.
    std::string x = R"(<?xml version="1.0" encoding="UTF-8"?>
<cfdi:Comprobante xmlns:cfdi="http://www.sat.gob.mx/cfd/3" xmlns:tfd="http://www.sat.gob.mx/TimbreFiscalDigital" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" Version="3.3" Serie="$SERIE" Folio="$FOLIO" Fecha="$DATE" Sello="DEMOSELLOEMISOR00000001" FormaPago="03" NoCertificado="00001000000400000001" Certificado="DEMO" SubTotal="$AMOUNT" Moneda="MXN" TipoCambio="1" Total="$TOTAL" TipoDeComprobante="I" MetodoPago="PUE" LugarExpedicion="44100">
  <cfdi:Emisor Rfc="$ISSUERRFC" Nombre="$ISSUERNAME" RegimenFiscal="601"/>
  <cfdi:Receptor Rfc="$RECEIVERRFC" Nombre="$RECEIVERNAME" UsoCFDI="$USE"/>
  <cfdi:Conceptos>
    <cfdi:Concepto ClaveProdServ="$PRODUCTKEY" NoIdentificacion="$CODE" Cantidad="$QUANTITY" ClaveUnidad="H87" Unidad="Pieza" Descripcion="$DESCRIPTION" ValorUnitario="$PRICE" Importe="$AMOUNT">
      <cfdi:Impuestos><cfdi:Traslados><cfdi:Traslado Base="$AMOUNT" Impuesto="002" TipoFactor="Tasa" TasaOCuota="0.160000" Importe="$TAX"/></cfdi:Traslados></cfdi:Impuestos>
    </cfdi:Concepto>
  </cfdi:Conceptos>
  <cfdi:Impuestos TotalImpuestosTrasladados="$TAX"><cfdi:Traslados><cfdi:Traslado Impuesto="002" TipoFactor="Tasa" TasaOCuota="0.160000" Importe="$TAX"/></cfdi:Traslados></cfdi:Impuestos>
  <cfdi:Complemento>
    <tfd:TimbreFiscalDigital Version="1.1" UUID="$UUID" FechaTimbrado="$DATE" RfcProvCertif="SAT970701NN3" SelloCFD="DEMOSELLOCFD==" NoCertificadoSAT="00001000000403258748" SelloSAT="DEMOSELLOSAT=="/>
  </cfdi:Complemento>
</cfdi:Comprobante>
)";
    // No mark is the beginning of another, so the order of this list does not matter. A new mark
    // such as $ISSUER would break that: replaced before $ISSUERRFC, it would eat the start of the
    // longer one.
    const std::pair<const char*, const char*> fields[] = {{"$SERIE", v.serie},
                                                          {"$FOLIO", v.folio},
                                                          {"$DATE", v.date},
                                                          {"$ISSUERRFC", v.issuerRFC},
                                                          {"$ISSUERNAME", v.issuerName},
                                                          {"$RECEIVERRFC", v.receiverRFC},
                                                          {"$RECEIVERNAME", v.receiverName},
                                                          {"$USE", v.use},
                                                          {"$PRODUCTKEY", v.productKey},
                                                          {"$CODE", v.code},
                                                          {"$DESCRIPTION", v.description},
                                                          {"$QUANTITY", v.quantity},
                                                          {"$PRICE", v.price},
                                                          {"$AMOUNT", v.amount},
                                                          {"$TAX", v.tax},
                                                          {"$TOTAL", v.total},
                                                          {"$UUID", v.uuid}};
    // A mark may occur more than once: $AMOUNT is the subtotal, the concept's amount and the tax
    // base. The search resumes after the inserted value, so a value that contained its own mark
    // could not make the loop endless.
    for (const auto& [mark, value] : fields)
        for (std::size_t at = x.find(mark); at != std::string::npos; at = x.find(mark, at + std::strlen(value)))
            x.replace(at, std::strlen(mark), value);
    return x;
}

// The demo company is the receiver here, so its RFC and name must match the ones in the other
// constants.
const DemoVoucher kReceived[] = {
    {"ATM-F-2041.xml", "7B1E4A20-5C3D-4E6F-8A90-1B2C3D4E5F01", "F", "2041", "2024-02-12T09:30:00", "ATM950301PQ5",
     "ACEROS Y TORNILLOS DE MEXICO", "AAA010101AAA", "FERRETERIA LA DEMOSTRACION", "G01", "27111602", "MAR-16",
     "Martillo de uña 16 oz", "10", "120.00", "1200.00", "192.00", "1392.00"},
    {"HPI-A-883.xml", "7B1E4A20-5C3D-4E6F-8A90-1B2C3D4E5F02", "A", "883", "2024-02-20T16:05:00", "HPI101010KX4",
     "HERRAMIENTAS PROFESIONALES DE IMPORTACION", "AAA010101AAA", "FERRETERIA LA DEMOSTRACION", "G01", "26121600",
     "CAB-12", "Cable eléctrico calibre 12 (rollo)", "4", "850.00", "3400.00", "544.00", "3944.00"},
};

// The roles are reversed: the demo company issues. XAXX010101000 is the SAT's generic RFC for
// sales to the general public, used where the buyer gives none.
const DemoVoucher kIssued[] = {
    {"FD-A-101.xml", "7B1E4A20-5C3D-4E6F-8A90-1B2C3D4E5F11", "FD", "101", "2024-03-01T11:00:00", "AAA010101AAA",
     "FERRETERIA LA DEMOSTRACION", "CNO081215AB1", "CONSTRUCCIONES DEL NORTE", "G03", "27111602", "MAR-16",
     "Martillo de uña 16 oz", "25", "189.00", "4725.00", "756.00", "5481.00"},
    {"FD-A-102.xml", "7B1E4A20-5C3D-4E6F-8A90-1B2C3D4E5F12", "FD", "102", "2024-03-02T12:15:00", "AAA010101AAA",
     "FERRETERIA LA DEMOSTRACION", "XAXX010101000", "PUBLICO EN GENERAL", "P01", "26121600", "CAB-12",
     "Cable eléctrico calibre 12 (rollo)", "1", "1290.00", "1290.00", "206.40", "1496.40"},
};

// Already in the SAT register: a supplier invoice whose concept carries the supplier's reference
// of a product, and the supplier's payment complement for it.
const DemoVoucher kRegisteredInvoice = {"ATM-F-2050.xml",
                                        "7B1E4A20-5C3D-4E6F-8A90-1B2C3D4E5F21",
                                        "F",
                                        "2050",
                                        "2024-03-05T10:00:00",
                                        "ATM950301PQ5",
                                        "ACEROS Y TORNILLOS DE MEXICO",
                                        "AAA010101AAA",
                                        "FERRETERIA LA DEMOSTRACION",
                                        "G01",
                                        "30111601",
                                        "AT-CEM50",
                                        "Cemento gris 50 kg",
                                        "20",
                                        "190.00",
                                        "3800.00",
                                        "608.00",
                                        "4408.00"};
// Written next to the registered invoice, in the folder of processed files.
constexpr const char* kRegisteredPaymentFile = "ATM-P-2050.xml";

// The payment complement: 4,408.00 transferred from the store's account to the supplier's.
std::string paymentText() {
    // Fixed text with no marks to fill. IdDocumento repeats the UUID of kRegisteredInvoice and the
    // amounts repeat its total, so a change there must be made here too. The balance goes from
    // 4408.00 to 0.00 in one instalment. The voucher's own total is 0 in currency XXX, as the
    // standard asks of a payment complement; the money is in the Pago element.
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<cfdi:Comprobante xmlns:cfdi="http://www.sat.gob.mx/cfd/3" xmlns:pago10="http://www.sat.gob.mx/Pagos" xmlns:tfd="http://www.sat.gob.mx/TimbreFiscalDigital" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" Version="3.3" Serie="P" Folio="2050" Fecha="2024-03-10T12:00:00" Sello="DEMOSELLOEMISOR00000002" NoCertificado="00001000000400000001" Certificado="DEMO" SubTotal="0" Moneda="XXX" Total="0" TipoDeComprobante="P" LugarExpedicion="45500">
  <cfdi:Emisor Rfc="ATM950301PQ5" Nombre="ACEROS Y TORNILLOS DE MEXICO" RegimenFiscal="601"/>
  <cfdi:Receptor Rfc="AAA010101AAA" Nombre="FERRETERIA LA DEMOSTRACION" UsoCFDI="P01"/>
  <cfdi:Conceptos>
    <cfdi:Concepto ClaveProdServ="84111506" Cantidad="1" ClaveUnidad="ACT" Descripcion="Pago" ValorUnitario="0" Importe="0"/>
  </cfdi:Conceptos>
  <cfdi:Complemento>
    <pago10:Pagos Version="1.0">
      <pago10:Pago FechaPago="2024-03-10T12:00:00" FormaDePagoP="03" MonedaP="MXN" Monto="4408.00" NumOperacion="TRF-2050" CtaOrdenante="0123456789" CtaBeneficiario="9988776655">
        <pago10:DoctoRelacionado IdDocumento="7B1E4A20-5C3D-4E6F-8A90-1B2C3D4E5F21" Serie="F" Folio="2050" MonedaDR="MXN" MetodoDePagoDR="PPD" NumParcialidad="1" ImpSaldoAnt="4408.00" ImpPagado="4408.00" ImpSaldoInsoluto="0.00"/>
      </pago10:Pago>
    </pago10:Pagos>
    <tfd:TimbreFiscalDigital Version="1.1" UUID="7B1E4A20-5C3D-4E6F-8A90-1B2C3D4E5F22" FechaTimbrado="2024-03-10T12:00:00" RfcProvCertif="SAT970701NN3" SelloCFD="DEMOSELLOCFD==" NoCertificadoSAT="00001000000403258748" SelloSAT="DEMOSELLOSAT=="/>
  </cfdi:Complemento>
</cfdi:Comprobante>
)";
}

// The SAT portal's listing of the company's received CFDi: the registered invoice (…5F21), now
// cancelled, its payment complement (…5F22), still valid, and two invoices the register lacks.
struct ListedVoucher {
    // For the first two rows this must equal the UUID in the XML files, the only link between the
    // listing and those vouchers.
    const char* uuid;
    const char* issuerRFC;
    const char* issuerName;
    const char* issued;
    const char* certified;
    // Text as displayed, with the currency sign and thousands comma, unlike the plain decimals of
    // DemoVoucher.
    const char* total;
    const char* effect;
    // Cancelado or Vigente, the only column that tells the cancelled invoice from the valid
    // vouchers.
    const char* status;
};
// A further row adds twelve lines to the one-page PDF; see the limit in listingPdf.
constexpr ListedVoucher kListed[] = {
    {"7B1E4A20-5C3D-4E6F-8A90-1B2C3D4E5F21", "ATM950301PQ5", "ACEROS Y TORNILLOS DE MEXICO", "2024-03-05T10:00:00",
     "2024-03-05T10:05:00", "$4,408.00", "Ingreso", "Cancelado"},
    {"7B1E4A20-5C3D-4E6F-8A90-1B2C3D4E5F22", "ATM950301PQ5", "ACEROS Y TORNILLOS DE MEXICO", "2024-03-10T12:00:00",
     "2024-03-10T12:00:00", "$0.00", "Pago", "Vigente"},
    {"7B1E4A20-5C3D-4E6F-8A90-1B2C3D4E5F31", "PIN870415KL2", "PINTURAS INDUSTRIALES DEL BAJIO", "2024-03-12T09:30:00",
     "2024-03-12T09:31:10", "$2,552.00", "Ingreso", "Vigente"},
    {"7B1E4A20-5C3D-4E6F-8A90-1B2C3D4E5F32", "ATM950301PQ5", "ACEROS Y TORNILLOS DE MEXICO", "2024-03-15T16:45:00",
     "2024-03-15T16:46:02", "$1,160.00", "Ingreso", "Vigente"},
};

// Payment receipts of Construcciones del Norte for invoice F 1 (document 6), waiting in the
// payment-receipt folder: 1,000.00 transferred to the store's BBVA account and 500.00 in cash.
struct DemoReceipt {
    const char* file;
    // The whole file, written as it stands.
    const char* text;
};
// Both receipts point to the same invoice by UUID, as instalments 2 and 3, and apply 1500.00 of
// its 7134.00 between them. The transfer carries banks, accounts and a tracking code; the cash
// receipt has none of these.
constexpr DemoReceipt kReceipts[] = {
    {"CNO-P-101.xml", R"(<?xml version="1.0" encoding="UTF-8"?>
<Pago tipo="Cobro" Folio="101" fecha="2024-03-20T10:30:00" Total="1000.00" Moneda="MXN" codigoRastreo="BNET01002403200001" referencia="CNO-P-101" MetodoDePago="Transferencia electrónica de fondos" FormaDePago="03">
  <Emisor rfc="CNO081215AB1" nombre="CONSTRUCCIONES DEL NORTE" banco="BANORTE" cuenta="0987654321" CLABE="072580009876543210"/>
  <Receptor rfc="AAA010101AAA" nombre="FERRETERIA LA DEMOSTRACION" banco="BBVA BANCOMER" cuenta="0123456789" CLABE="012320001234567891"/>
  <Conceptos>
    <Concepto UUID="5FB2822E-396D-4725-8521-CDC4BDD20CCF" Serie="F" Folio="1" MontoDocumento="7134.00" DivisaDocumento="MXN" MontoAplicado="1000.00" DivisaMontoAplicado="MXN" TipoDeCambio="1" NumParcialidad="2"/>
  </Conceptos>
</Pago>
)"},
    {"CNO-P-102.xml", R"(<?xml version="1.0" encoding="UTF-8"?>
<Pago tipo="Cobro" Folio="102" fecha="2024-03-22T17:00:00" Total="500.00" Moneda="MXN" referencia="CNO-P-102" MetodoDePago="Efectivo" FormaDePago="01">
  <Emisor rfc="CNO081215AB1" nombre="CONSTRUCCIONES DEL NORTE"/>
  <Receptor rfc="AAA010101AAA" nombre="FERRETERIA LA DEMOSTRACION"/>
  <Conceptos>
    <Concepto UUID="5FB2822E-396D-4725-8521-CDC4BDD20CCF" Serie="F" Folio="1" MontoDocumento="7134.00" DivisaDocumento="MXN" MontoAplicado="500.00" DivisaMontoAplicado="MXN" TipoDeCambio="1" NumParcialidad="3"/>
  </Conceptos>
</Pago>
)"},
};

// A text as a PDF string in the standard fonts' encoding (WinAnsi, Latin-1 for the letters used).
std::string pdfString(std::string_view utf8) {
    std::string out = "(";
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        unsigned int c = static_cast<unsigned char>(utf8[i]);
        // Joins a two-byte UTF-8 sequence into one code: é is C3 A9, and 3 shifted by six bits
        // plus 29 hex gives E9, its Latin-1 value. Longer sequences are not joined, so the text
        // must stay within Latin-1. The length test keeps a lone lead byte at the end from reading
        // past the text.
        if ((c & 0xE0u) == 0xC0u && i + 1 < utf8.size()) c = ((c & 0x1Fu) << 6) | (utf8[++i] & 0x3Fu);
        // Parentheses delimit a PDF string and the backslash starts an escape, so all three need a
        // backslash before them.
        if (c == '(' || c == ')' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c > 0x7E) {
            char octal[8];
            // Three digits in every case, so that a digit following in the text is not read as
            // part of the escape: E9 becomes \351.
            std::snprintf(octal, sizeof octal, "\\%03o", c & 0xFFu);
            out += octal;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + ")";
}

// A one-page PDF whose page shows the lines, one below the other, in Helvetica.
std::string listingPdf(const std::vector<std::string>& lines) {
    // Starts at x 40, y 800 and moves down 11 points a line. There is no page break: the listing's
    // 51 lines end at y 250, and a 74th would fall below the page.
    std::string content = "BT /F1 9 Tf 11 TL 40 800 Td\n";
    for (const std::string& line : lines) content += pdfString(line) + " Tj T*\n";
    content += "ET\n";
    // An object's number is its position here plus one, and the references inside the texts (2 0
    // R, 5 0 R) rely on it; reordering or inserting an object means renumbering them. Length
    // counts the bytes of the content, including its last newline.
    const std::string objects[] = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        std::string("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 842] /Contents 4 0 R ") +
            "/Resources << /Font << /F1 5 0 R >> >> >>",
        "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "endstream",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
    };
    std::string pdf = "%PDF-1.4\n";
    std::vector<std::size_t> offsets;
    int number = 0;
    for (const std::string& object : objects) {
        // Taken before the object is appended, so it points at the object's number line. The first
        // is 9, the length of the header line.
        offsets.push_back(pdf.size());
        pdf += std::to_string(++number) + " 0 obj\n" + object + "\nendobj\n";
    }
    const std::size_t xref = pdf.size();
    // The table has one entry more than there are objects, for the free entry 0 that opens it: six
    // for five objects.
    pdf += "xref\n0 " + std::to_string(offsets.size() + 1) + "\n0000000000 65535 f \n";
    for (const std::size_t offset : offsets) {
        char entry[24];
        // A cross-reference entry must be exactly 20 bytes, because readers find one by
        // multiplying. Ten digits, a space, five digits, a space, n, a space and the newline add
        // up to that; the space before the newline is part of the count.
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
        pdf += entry;
    }
    // The number after startxref is the byte position of the xref table, from which a reader
    // starts.
    pdf += "trailer\n<< /Size " + std::to_string(offsets.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           std::to_string(xref) + "\n%%EOF\n";
    return pdf;
}

std::string listingText() {
    std::vector<std::string> lines = {"Consulta de CFDI - Recibidos", "RFC: AAA010101AAA", ""};
    for (const ListedVoucher& v : kListed) {
        // Each voucher gives eleven labelled lines and an empty one that separates it from the
        // next. The receiver is constant because the listing covers only what the demo company
        // received.
        lines.insert(lines.end(),
                     {std::string("Folio Fiscal: ") + v.uuid, std::string("RFC Emisor: ") + v.issuerRFC,
                      std::string("Nombre o Razón Social: ") + v.issuerName, "RFC Receptor: AAA010101AAA",
                      "Nombre o Razón Social: FERRETERIA LA DEMOSTRACION", std::string("Fecha Emisión: ") + v.issued,
                      std::string("Fecha Certificación: ") + v.certified, "PAC que Certificó: SAT970701NN3",
                      std::string("Total: ") + v.total, std::string("Efecto del Comprobante: ") + v.effect,
                      std::string("Estado del Comprobante: ") + v.status, ""});
    }
    return listingPdf(lines);
}

void writeFile(const fs::path& path, const std::string& text) {
    // Binary mode keeps newlines as they are; a translated newline would shift the byte offsets
    // recorded in the PDF. An existing file is emptied first.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // A failed open also leaves the stream in a failed state, so this one test covers opening and
    // writing.
    if (!out) rt::raise(detail::kDatabaseError, "No se pudo escribir " + path.string());
}

// Creates missing parent folders as well, and an existing folder is no error, so the files can be
// written again over an earlier set.
void makeFolder(const fs::path& folder) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) rt::raise(detail::kDatabaseError, "No se pudo crear la carpeta " + folder.string());
}

// The parameter accepts arrays of exactly two vouchers; a third entry in kReceived or kIssued does
// not compile until this changes.
void writeFolder(const fs::path& folder, const DemoVoucher (&vouchers)[2]) {
    makeFolder(folder);
    for (const DemoVoucher& v : vouchers) writeFile(folder / v.file, voucherText(v));
}

// The commercial terms the store mails with its invoices on 30 days' credit: the document and its
// instalments, merged from the payment views.
constexpr const char* kTermsTemplateFile = "CondicionesCredito30.htm";
// Written to disk with its bracketed and braced marks unfilled. The detail0 comments enclose the
// table row that holds the instalment's date and amount.
constexpr const char* kTermsTemplate =
    "<html><body>\n<p>Ferretería La Demostración: condiciones comerciales del documento [DocumentNumber] del "
    "[DateDocument], [BusinessEntityName].</p>\n<p>Total: [Total] [CurrencySymbol], a pagar en:</p>\n"
    "<table><!--detail0--><tr><td>{DatePayment}</td><td>{Amount}</td></tr><!--/detail0--></table>\n"
    "</body></html>\n";

// For /data/shop.db this gives /data/shop-CFDi; only the last extension is dropped. A relative
// name is resolved against the current folder, so the stored paths stay valid if that folder
// changes later. demoCsdFolder builds the same name on its own, and the two must stay alike.
fs::path demoFolder(const std::string& databaseFile) {
    const fs::path file = fs::absolute(databaseFile);
    return file.parent_path() / (file.stem().string() + "-CFDi");
}

}  // namespace

// Only records paths; it neither creates the folders nor checks that they exist. The subfolder
// names must match those in writeDemoCfdiFiles.
void setDemoCfdiFolders(SchemaConnection& db, const std::string& databaseFile) {
    const fs::path base = demoFolder(databaseFile);
    // The folder is stored with a slash at its end, which the path type would not add by itself
    // here.
    const std::string receivedFolder = (base / "XMLRecibidos").string() + "/";
    const std::string issuedFolder = (base / "XMLEmitidos").string() + "/";
    const std::string receiptFolder = (base / "XMLCobros").string() + "/";
    db.execBound(
        "UPDATE orgBusinessEntityCFD SET RutaXMLRecibidos = ?, RutaXMLEmitidos = ?, RutaXMLCobros = ? "
        "WHERE BusinessEntityID = 1",
        {detail::Param(std::string_view(receivedFolder)), detail::Param(std::string_view(issuedFolder)),
         detail::Param(std::string_view(receiptFolder))});
    const std::string terms = (base / kTermsTemplateFile).string();
    // The term is found by its exact name, accents included; if no row has it, the update changes
    // nothing.
    db.execBound("UPDATE engPaymentTerm SET HTMLFile = ? WHERE PaymentTermName = 'Crédito 30 días'",
                 {detail::Param(std::string_view(terms))});
}

void setDemoCfdiFolders(sqlite3* db, const std::string& databaseFile) {
    SqliteSchemaConnection c(db);
    setDemoCfdiFolders(c, databaseFile);
}

void writeDemoCfdiFiles(const std::string& databaseFile) {
    const fs::path base = demoFolder(databaseFile);
    writeFolder(base / "XMLRecibidos", kReceived);
    writeFolder(base / "XMLEmitidos", kIssued);
    // These two files are set apart from the pending invoices in the parent folder, since the
    // demo's register already holds them.
    const fs::path recorded = base / "XMLRecibidos" / "Procesado";
    std::error_code ec;
    fs::create_directories(recorded, ec);
    if (ec) rt::raise(detail::kDatabaseError, "No se pudo crear la carpeta " + recorded.string());
    writeFile(recorded / kRegisteredInvoice.file, voucherText(kRegisteredInvoice));
    writeFile(recorded / kRegisteredPaymentFile, paymentText());
    writeFile(base / "ListadoSAT.pdf", listingText());
    // writeFile does not create folders, so this one has to exist before the receipts are written.
    makeFolder(base / "XMLCobros");
    for (const DemoReceipt& r : kReceipts) writeFile(base / "XMLCobros" / r.file, r.text);
    writeFile(base / kTermsTemplateFile, kTermsTemplate);
}

}  // namespace platform::db
