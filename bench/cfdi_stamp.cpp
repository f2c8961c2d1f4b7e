// Building, checking and sealing a 1,000-concept invoice as the stamping library does before it
// sends it (the voucher read from the database, the SAT's checks, the CSD loaded, the original
// string by the 3.3 stylesheet and the RSA signature), against the original string alone and
// against OpenSSL's signature alone. The goal: the whole within twice those two together.
//
// Then the build and seal alone, as a run of Timbrar makes it for each voucher with the company's
// CSD loaded at its first (`BM_OwnBuildAndSeal`: the voucher read, written and sealed; its first
// pass loads the CSD too), against a raw program doing the same work with the libraries directly
// (`BM_RawBuildAndSeal`): the same rows read by prepared SQLite statements, the same XML text
// written by appends, the original string by libxslt with the same stylesheet compiled once, the
// signature by OpenSSL with the key decrypted once (its first pass decrypts it), the seal put into
// the text. Before the timing, the raw original string is checked to be the suite's.
#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <libxslt/transform.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <sqlite3.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "platform/db/Migrations.h"
#include "platform/db/TestCsdMaker.h"
#include "platform/engine/DataLayer.h"
#include "platform/report/AppFolders.h"
#include "platform/stamping/CsdSigner.h"
#include "platform/stamping/VoucherCheck.h"
#include "platform/stamping/VoucherFromDocument.h"
#include "platform/stamping/VoucherSeal.h"
#include "platform/stamping/VoucherXml.h"

namespace {

constexpr int kConcepts = 1000;

struct Invoice {
    std::filesystem::path folder;
    std::shared_ptr<engine::DataLayer> db;
    platform::db::TestCsdFiles csd;

    Invoice() {
        std::random_device random;
        folder = std::filesystem::temp_directory_path() / ("bench-stamp-" + std::to_string(random()));
        platform::db::TestCsdRequest r;
        r.folder = folder.string();
        r.rfc = "EKU9003173C9";
        r.password = "12345678a";
        csd = platform::db::makeTestCsd(r);
        db = engine::DataLayer::open(":memory:");
        platform::db::applyMigrations(db->nativeHandle());
        for (const char* sql :
             {"UPDATE orgBusinessEntityMainInfo SET OfficialNumber='EKU9003173C9', AddressFiscalZipCode='64000' "
              "WHERE BusinessEntityID=1",
              "INSERT INTO orgBusinessEntity (BusinessEntityID, OfficialName) VALUES (20, 'CLIENTE')",
              "INSERT INTO orgBusinessEntityMainInfo (BusinessEntityID, OfficialNumber, OfficialName) VALUES "
              "(20, 'CNO081215AB1', 'CONSTRUCCIONES DEL NORTE')",
              "INSERT INTO orgProduct (ProductID, ProductKey, ProductName, ClaveProdServ, ClaveUnidad) VALUES "
              "(1, 'TOR-01', 'Tornillo', '31161500', 'H87')",
              "INSERT INTO docDocument (DocumentID, OwnedBusinessEntityID, BusinessEntityID, FolioPrefix, Folio, "
              "DateDocument, CurrencyID, Rate) VALUES (1, 1, 20, 'F', '1', '2026-12-14 10:00:00', 3, 1)",
              "INSERT INTO docDocumentCFD (DocumentID, ReceptorUsoCFDI, MetodoPago, FormaPago) VALUES "
              "(1, 'G03', 'PUE', '01')",
              "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000) "
              "INSERT INTO docDocumentItem (DocumentID, LineNumber, ProductID, Description, Quantity, UnitPrice, "
              "TaxTypeID, TaxPerc) SELECT 1, i, 1, 'Tornillo de la línea ' || i, 1 + i % 7, 10.25 + i % 13, 16, "
              "0.16 FROM n",
              // The stored totals are the lines': the amounts in whole cents, each line's IVA 16 %
              // rounded to the cent (a line's cents times 16 never ends in a half cent) and summed.
              "UPDATE docDocument SET SubTotal=(SELECT SUM(Quantity * UnitPrice) FROM docDocumentItem WHERE "
              "DocumentID=1), TotalTax=(SELECT SUM(round(Quantity * UnitPrice * 0.16, 2)) FROM docDocumentItem "
              "WHERE DocumentID=1), TotalDiscount=0, TotalRetention=0 WHERE DocumentID=1",
              "UPDATE docDocument SET Total=round(SubTotal + TotalTax, 2) WHERE DocumentID=1"})
            db->ExecuteNonQuery(sql);
        // Issued an hour ago: within the SAT's 72 hours of any run.
        const std::time_t hourAgo = std::time(nullptr) - 3600;
        std::tm local{};
        localtime_r(&hourAgo, &local);
        char issued[32];
        std::strftime(issued, sizeof issued, "%Y-%m-%d %H:%M:%S", &local);
        db->ExecuteNonQuery("UPDATE docDocument SET DateDocument=? WHERE DocumentID=1", {rt::Variant(issued)});
    }
    ~Invoice() {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

Invoice& invoice() {
    static Invoice i;
    return i;
}

void BM_BuildCheckAndSeal(benchmark::State& state) {
    Invoice& i = invoice();
    for (auto _ : state) {
        fiscora::CfdiVoucher v = fiscora::voucherFromDocument(*i.db, 1, "I");
        if (const std::string problem = fiscora::voucherProblem(v, *i.db); !problem.empty()) {
            static std::string said;  // kept: the error is read after the loop
            said = "refused: " + problem;
            state.SkipWithError(said.c_str());
            break;
        }
        fiscora::CsdSigner csd;
        if (!csd.load(i.csd.cer, i.csd.key, i.csd.passwordFile, "EKU9003173C9").empty()) state.SkipWithError("csd");
        benchmark::DoNotOptimize(fiscora::sealVoucher(v, csd));
    }
    state.counters["concepts"] = kConcepts;
}

void BM_OriginalStringAlone(benchmark::State& state) {
    Invoice& i = invoice();
    const std::string xml = fiscora::voucherXml(fiscora::voucherFromDocument(*i.db, 1, "I"));
    for (auto _ : state) benchmark::DoNotOptimize(fiscora::voucherOriginalString(xml));
}

void BM_SignatureAlone(benchmark::State& state) {
    Invoice& i = invoice();
    fiscora::CsdSigner csd;
    csd.load(i.csd.cer, i.csd.key, i.csd.passwordFile, "EKU9003173C9");
    const std::string original =
        fiscora::voucherOriginalString(fiscora::voucherXml(fiscora::voucherFromDocument(*i.db, 1, "I")));
    for (auto _ : state) benchmark::DoNotOptimize(csd.sign(original));
}

// ---- The raw program ---------------------------------------------------------------------------

std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string columnText(sqlite3_stmt* s, int i) {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
    return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(s, i))) : std::string();
}

void escaped(std::string& out, const std::string& text) {
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
}

void amount(std::string& out, double x, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, x);
    out += buf;
}

// Up to six decimals, at least `least`, trailing zeros dropped beyond those.
void flexible(std::string& out, double x, int least) {
    char buf[64];
    int n = std::snprintf(buf, sizeof buf, "%.6f", x);
    const char* point = std::strchr(buf, '.');
    while (n > point - buf + 1 + least && buf[n - 1] == '0') --n;
    if (buf[n - 1] == '.') --n;
    out.append(buf, static_cast<std::size_t>(n));
}

double cents(double x) { return std::round(x * 100) / 100; }

struct RawSealer {
    sqlite3* db = nullptr;
    sqlite3_stmt* head = nullptr;
    sqlite3_stmt* lines = nullptr;
    xsltStylesheetPtr xslt = nullptr;
    EVP_PKEY* key = nullptr;
    std::string keyDer, password, certificate, serial;

    explicit RawSealer(Invoice& i) {
        db = static_cast<sqlite3*>(i.db->nativeHandle());
        keyDer = fileText(i.csd.key);
        password = fileText(i.csd.passwordFile);
        while (!password.empty() && (password.back() == '\n' || password.back() == '\r')) password.pop_back();
        const std::string der = fileText(i.csd.cer);
        certificate = base64(der);
        const auto* p = reinterpret_cast<const unsigned char*>(der.data());
        X509* cert = d2i_X509(nullptr, &p, static_cast<long>(der.size()));
        const ASN1_INTEGER* number = X509_get0_serialNumber(cert);
        serial.assign(reinterpret_cast<const char*>(ASN1_STRING_get0_data(number)),
                      static_cast<std::size_t>(ASN1_STRING_length(number)));
        X509_free(cert);
    }
    ~RawSealer() { close(); }

    // What a raw program makes once: its statements, the compiled stylesheet, the decrypted key.
    void open() {
        close();
        sqlite3_prepare_v2(db,
                           "SELECT d.FolioPrefix, d.Folio, d.DateDocument, c.FormaPago, c.MetodoPago, "
                           "c.ReceptorUsoCFDI, e.OfficialNumber, e.OfficialName, e.AddressFiscalZipCode, "
                           "COALESCE(f.RegimenFiscal, b.CompanyTypeName), r.OfficialNumber, r.OfficialName "
                           "FROM docDocument d JOIN docDocumentCFD c ON c.DocumentID = d.DocumentID "
                           "JOIN orgBusinessEntityMainInfo e ON e.BusinessEntityID = d.OwnedBusinessEntityID "
                           "JOIN orgBusinessEntity b ON b.BusinessEntityID = d.OwnedBusinessEntityID "
                           "LEFT JOIN orgBusinessEntityCFD f ON f.BusinessEntityID = d.OwnedBusinessEntityID "
                           "JOIN orgBusinessEntityMainInfo r ON r.BusinessEntityID = d.BusinessEntityID "
                           "WHERE d.DocumentID = ?",
                           -1, &head, nullptr);
        sqlite3_prepare_v2(db,
                           "SELECT p.ClaveProdServ, p.ProductKey, i.Quantity, p.ClaveUnidad, i.Description, "
                           "i.UnitPrice, i.TaxPerc FROM docDocumentItem i JOIN orgProduct p ON p.ProductID = "
                           "i.ProductID WHERE i.DocumentID = ? ORDER BY i.LineNumber",
                           -1, &lines, nullptr);
        xslt = xsltParseStylesheetFile(
            reinterpret_cast<const xmlChar*>(report::applicationDataFile("cadenaoriginal_3_3.xslt").c_str()));
        BIO* bio = BIO_new_mem_buf(keyDer.data(), static_cast<int>(keyDer.size()));
        key = d2i_PKCS8PrivateKey_bio(bio, nullptr, nullptr, password.data());
        BIO_free(bio);
    }
    void close() {
        sqlite3_finalize(head);
        sqlite3_finalize(lines);
        if (xslt) xsltFreeStylesheet(xslt);
        EVP_PKEY_free(key);
        head = lines = nullptr;
        xslt = nullptr;
        key = nullptr;
    }

    static std::string base64(const std::string& bytes) {
        std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
        out.resize(static_cast<std::size_t>(EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                                            reinterpret_cast<const unsigned char*>(bytes.data()),
                                                            static_cast<int>(bytes.size()))));
        return out;
    }

    struct Sealed {
        std::string original, xml;
    };

    Sealed seal(int documentID) {
        // Everything up to Fecha, then the rest: the seal goes between them.
        std::string first = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
        std::string rest;
        sqlite3_bind_int(head, 1, documentID);
        sqlite3_step(head);
        std::string fecha = columnText(head, 2);
        if (fecha.size() > 10) fecha[10] = 'T';
        first +=
            "<cfdi:Comprobante xmlns:cfdi=\"http://www.sat.gob.mx/cfd/3\" "
            "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:schemaLocation=\"http://"
            "www.sat.gob.mx/cfd/3 http://www.sat.gob.mx/sitio_internet/cfd/3/cfdv33.xsd\" Version=\"3.3\" "
            "Serie=\"";
        escaped(first, columnText(head, 0));
        first += "\" Folio=\"";
        escaped(first, columnText(head, 1));
        first += "\" Fecha=\"" + fecha + "\"";
        rest += " FormaPago=\"" + columnText(head, 3) + "\" NoCertificado=\"" + serial + "\" Certificado=\"" +
                certificate + "\"";
        const std::string metodo = columnText(head, 4), uso = columnText(head, 5), issuerRfc = columnText(head, 6),
                          issuerName = columnText(head, 7), zip = columnText(head, 8), regimen = columnText(head, 9),
                          receiverRfc = columnText(head, 10), receiverName = columnText(head, 11);
        sqlite3_reset(head);

        std::string concepts;
        double subTotal = 0, transferred = 0;
        sqlite3_bind_int(lines, 1, documentID);
        while (sqlite3_step(lines) == SQLITE_ROW) {
            const double quantity = sqlite3_column_double(lines, 2), price = sqlite3_column_double(lines, 5);
            const double importe = cents(quantity * price);
            const double rate = sqlite3_column_double(lines, 6);
            const double tax = cents(importe * rate);
            subTotal += importe;
            transferred += tax;
            concepts += "<cfdi:Concepto ClaveProdServ=\"" + columnText(lines, 0) + "\" NoIdentificacion=\"";
            escaped(concepts, columnText(lines, 1));
            concepts += "\" Cantidad=\"";
            flexible(concepts, quantity, 0);
            concepts += "\" ClaveUnidad=\"" + columnText(lines, 3) + "\" Descripcion=\"";
            escaped(concepts, columnText(lines, 4));
            concepts += "\" ValorUnitario=\"";
            flexible(concepts, price, 2);
            concepts += "\" Importe=\"";
            amount(concepts, importe, 2);
            concepts += "\"><cfdi:Impuestos><cfdi:Traslados><cfdi:Traslado Base=\"";
            amount(concepts, importe, 2);
            concepts += "\" Impuesto=\"002\" TipoFactor=\"Tasa\" TasaOCuota=\"";
            amount(concepts, rate, 6);
            concepts += "\" Importe=\"";
            amount(concepts, tax, 2);
            concepts += "\"/></cfdi:Traslados></cfdi:Impuestos></cfdi:Concepto>";
        }
        sqlite3_reset(lines);
        subTotal = cents(subTotal);
        transferred = cents(transferred);
        rest += " SubTotal=\"";
        amount(rest, subTotal, 2);
        rest += "\" Moneda=\"MXN\" Total=\"";
        amount(rest, cents(subTotal + transferred), 2);
        rest += "\" TipoDeComprobante=\"I\" MetodoPago=\"" + metodo + "\" LugarExpedicion=\"" + zip +
                "\"><cfdi:Emisor Rfc=\"" + issuerRfc + "\" Nombre=\"";
        escaped(rest, issuerName);
        rest += "\" RegimenFiscal=\"" + regimen + "\"/><cfdi:Receptor Rfc=\"" + receiverRfc + "\" Nombre=\"";
        escaped(rest, receiverName);
        rest += "\" UsoCFDI=\"" + uso + "\"/><cfdi:Conceptos>";
        rest += concepts;
        rest += "</cfdi:Conceptos><cfdi:Impuestos TotalImpuestosTrasladados=\"";
        amount(rest, transferred, 2);
        rest +=
            "\"><cfdi:Traslados><cfdi:Traslado Impuesto=\"002\" TipoFactor=\"Tasa\" TasaOCuota=\"0.160000\" "
            "Importe=\"";
        amount(rest, transferred, 2);
        rest += "\"/></cfdi:Traslados></cfdi:Impuestos></cfdi:Comprobante>\n";

        Sealed out;
        const std::string unsealed = first + rest;
        xmlDocPtr doc =
            xmlReadMemory(unsealed.data(), static_cast<int>(unsealed.size()), nullptr, nullptr, XML_PARSE_NONET);
        xmlDocPtr result = xsltApplyStylesheet(xslt, doc, nullptr);
        xmlChar* text = nullptr;
        int length = 0;
        xsltSaveResultToString(&text, &length, result, xslt);
        out.original.assign(reinterpret_cast<const char*>(text), static_cast<std::size_t>(length));
        xmlFree(text);
        xmlFreeDoc(result);
        xmlFreeDoc(doc);
        while (!out.original.empty() && std::isspace(static_cast<unsigned char>(out.original.back())))
            out.original.pop_back();

        EVP_MD_CTX* md = EVP_MD_CTX_new();
        std::size_t size = 0;
        EVP_DigestSignInit(md, nullptr, EVP_sha256(), nullptr, key);
        EVP_DigestSign(md, nullptr, &size, reinterpret_cast<const unsigned char*>(out.original.data()),
                       out.original.size());
        std::string signature(size, '\0');
        EVP_DigestSign(md, reinterpret_cast<unsigned char*>(signature.data()), &size,
                       reinterpret_cast<const unsigned char*>(out.original.data()), out.original.size());
        EVP_MD_CTX_free(md);
        signature.resize(size);
        out.xml = first + " Sello=\"" + base64(signature) + "\"" + rest;
        return out;
    }
};

// One pass of each, out of line so that callgrind counts it alone (--toggle-collect='*ownPass*').
[[gnu::noinline]] bool ownPass(Invoice& i, fiscora::CsdSigner& csd, bool load) {
    if (load && !csd.load(i.csd.cer, i.csd.key, i.csd.passwordFile, "EKU9003173C9").empty()) return false;
    fiscora::CfdiVoucher v = fiscora::voucherFromDocument(*i.db, 1, "I");
    benchmark::DoNotOptimize(fiscora::sealVoucher(v, csd));
    return true;
}

[[gnu::noinline]] void rawPass(RawSealer& raw, bool first) {
    if (first) raw.open();
    benchmark::DoNotOptimize(raw.seal(1));
}

// The suite's build and seal as a run of Timbrar makes it: range 0, a pass after the first (the CSD
// loaded and the statements prepared by a pass before the timing); range 1, each pass loads the CSD
// (the first pass of a process, as callgrind counts it alone, prepares the statements too); range 2,
// a pass after the first that loads the CSD again (as each voucher of a run did before the run kept it).
void BM_OwnBuildAndSeal(benchmark::State& state) {
    Invoice& i = invoice();
    const bool firstPass = state.range(0) != 0;
    fiscora::CsdSigner csd;
    if (state.range(0) != 1) {
        csd.load(i.csd.cer, i.csd.key, i.csd.passwordFile, "EKU9003173C9");
        fiscora::CfdiVoucher v = fiscora::voucherFromDocument(*i.db, 1, "I");
        benchmark::DoNotOptimize(fiscora::sealVoucher(v, csd));
    }
    for (auto _ : state)
        if (!ownPass(i, csd, firstPass)) state.SkipWithError("csd");
}

// The raw program: range 0, its statements, stylesheet and key made once before the passes; range
// 1, made again at each pass.
void BM_RawBuildAndSeal(benchmark::State& state) {
    Invoice& i = invoice();
    const bool firstPass = state.range(0) == 1;
    RawSealer raw(i);
    raw.open();
    fiscora::CsdSigner csd;
    csd.load(i.csd.cer, i.csd.key, i.csd.passwordFile, "EKU9003173C9");
    fiscora::CfdiVoucher v = fiscora::voucherFromDocument(*i.db, 1, "I");
    const fiscora::SealedVoucher ours = fiscora::sealVoucher(v, csd);
    const RawSealer::Sealed theirs = raw.seal(1);
    if (theirs.original != ours.originalString || theirs.xml != ours.xml) {
        static std::string said;
        std::size_t at = 0;
        while (at < theirs.xml.size() && at < ours.xml.size() && theirs.xml[at] == ours.xml[at]) ++at;
        said = "the raw voucher is not the suite's, from: " + theirs.xml.substr(at > 40 ? at - 40 : 0, 120) + " / " +
               ours.xml.substr(at > 40 ? at - 40 : 0, 120);
        state.SkipWithError(said.c_str());
        return;
    }
    for (auto _ : state) rawPass(raw, firstPass);
}

}  // namespace

BENCHMARK(BM_BuildCheckAndSeal)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OriginalStringAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SignatureAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OwnBuildAndSeal)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawBuildAndSeal)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
