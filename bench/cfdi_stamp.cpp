// Building, checking and sealing a 1,000-concept invoice as the stamping library does before it
// sends it (the voucher read from the database, the SAT's checks, the CSD loaded, the original
// string by the 3.3 stylesheet and the RSA signature), against the original string alone and
// against OpenSSL's signature alone. The goal: the whole within twice those two together.
#include <benchmark/benchmark.h>

#include <ctime>
#include <filesystem>
#include <random>
#include <string>

#include "platform/db/Migrations.h"
#include "platform/db/TestCsdMaker.h"
#include "platform/engine/DataLayer.h"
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

}  // namespace

BENCHMARK(BM_BuildCheckAndSeal)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OriginalStringAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SignatureAlone)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
