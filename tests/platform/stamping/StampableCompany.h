// A company that can stamp, in an in-memory database: its RFC, régimen and postal code, a CSD of
// test made at run time (made once per test program), its issued folder, a customer, two products
// with their SAT keys and invoice 7 (issued an hour ago) with two live lines and a deleted one; a stand-in provider on
// 127.0.0.1 that checks seals and stamps. runProgram starts a program by argument vector.
#pragma once

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "LoopbackStampingService.h"
#include "StandInProvider.h"
#include "platform/db/Migrations.h"
#include "platform/db/TestCsdMaker.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "platform/stamping/StampingLibrary.h"
#include "runtime/Registry.h"
#include "support/SchemaCopy.h"

extern char** environ;

namespace stampingtest {

namespace fs = std::filesystem;

inline const std::string kIssuerRfc = "EKU9003173C9";
inline const std::string kCustomerRfc = "CNO081215AB1";

struct ProgramOutcome {
    int status = -1;
    std::string output;
};

// Starts a program with an argument vector (no shell), its output gathered, and waits for it.
inline ProgramOutcome runProgram(const std::vector<std::string>& argv) {
    ProgramOutcome r;
    int fds[2];
    if (::pipe(fds) != 0) return r;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    const int rc = ::posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    char buf[4096];
    ssize_t n;
    while ((n = ::read(fds[0], buf, sizeof buf)) > 0) r.output.append(buf, static_cast<std::size_t>(n));
    ::close(fds[0]);
    if (rc != 0) return r;
    int status = 0;
    ::waitpid(pid, &status, 0);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

inline std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A folder of the test's own, removed at the end.
struct TempFolder {
    fs::path path;
    TempFolder() {
        std::random_device random;
        path = fs::temp_directory_path() / ("stamping-" + std::to_string(random()) + std::to_string(random()));
        fs::create_directories(path);
    }
    ~TempFolder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
};

// The CSD of test and the stand-in provider's SAT certificate, made once per program.
struct Credentials {
    TempFolder folder;
    platform::db::TestCsdFiles csd;
    std::unique_ptr<StandInProvider> provider;
    Credentials() {
        platform::db::TestCsdRequest r;
        r.folder = (folder.path / "csd").string();
        r.rfc = kIssuerRfc;
        r.name = "ESCUELA KEMPER URGATE";
        r.password = "12345678a";
        csd = platform::db::makeTestCsd(r);
        provider = std::make_unique<StandInProvider>((folder.path / "sat").string());
    }
    static Credentials& shared() {
        static Credentials c;
        return c;
    }
};

class StampableCompany : public ::testing::Test {
protected:
    // Where the company's database is: in memory, or a file that other processes open too.
    virtual std::string databasePath() { return ":memory:"; }

    void SetUp() override {
        db = engine::DataLayer::open(databasePath());
        // A server's database is made with its schema.
        if (db->nativeHandle()) testsupport::applySchema(*db);
        engine::Session session;
        session.UserID = 1;
        session.OwnedBusinessEntityID = 1;
        eng = engine::Engine::create(db, session);
        fiscora::registerStampingLibrary();
        fillCompany();
    }

    // The company, its CSD, customer, products and invoices 7 and 8 in `db`.
    void fillCompany() {
        issued = (files.path / "emitidos").string() + "/";
        const auto& csd = Credentials::shared().csd;
        for (const char* table : {"orgBusinessEntity", "orgBusinessEntityMainInfo", "orgBusinessEntityCFD"})
            db->ExecuteNonQuery(std::string("DELETE FROM ") + table + " WHERE BusinessEntityID IN (1, 2)");
        db->ExecuteNonQuery(
            "INSERT INTO orgBusinessEntity (BusinessEntityID, OfficialName, IsOwned) VALUES (1, 'EKU', -1), "
            "(2, 'CONSTRUCCIONES DEL NORTE', 0)");
        db->ExecuteNonQuery(
            "INSERT INTO orgBusinessEntityMainInfo (BusinessEntityID, OfficialNumber, OfficialName, "
            "AddressFiscalZipCode) VALUES (1, ?, 'ESCUELA KEMPER URGATE', '64000'), (2, ?, "
            "'CONSTRUCCIONES DEL NORTE', '64100')",
            {rt::Variant(kIssuerRfc), rt::Variant(kCustomerRfc)});
        db->ExecuteNonQuery(
            "INSERT INTO orgBusinessEntityCFD (BusinessEntityID, CFDIBusinessEntityID, RutaXMLEmitidos, RegimenFiscal, "
            "CSDCerFile, CSDKeyFile, CSDPasswordFile) VALUES (1, 1, ?, '601', ?, ?, ?)",
            {rt::Variant(issued), rt::Variant(csd.cer), rt::Variant(csd.key), rt::Variant(csd.passwordFile)});
        db->ExecuteNonQuery(
            "INSERT INTO orgProduct (ProductID, ProductKey, ProductName, ClaveProdServ, ClaveUnidad, Unit) VALUES "
            "(1, 'TOR-01', 'Tornillo', '31161500', 'H87', 'Pieza'), (2, 'CEM-50', 'Cemento', '30111601', 'KGM', "
            "'Kilo')");
        // Issued an hour ago: inside the SAT's 72 hours and the CSD's validity (from yesterday).
        issuedAt = localTime(std::time(nullptr) - 3600);
        db->ExecuteNonQuery(
            "INSERT INTO docDocument (DocumentID, OwnedBusinessEntityID, BusinessEntityID, FolioPrefix, Folio, "
            "DateDocument, CurrencyID, Rate, DocumentTypeID, SubTotal, TotalTax, Total) VALUES (7, 1, 2, 'F', '2', "
            "?, 3, 1, 5, 566, 90.56, 656.56), (8, 1, 2, 'F', '3', ?, 3, 1, 5, 65, 10.4, 75.4)",
            {rt::Variant(issuedAt), rt::Variant(issuedAt)});
        db->ExecuteNonQuery(
            "INSERT INTO docDocumentItem (DocumentID, LineNumber, ProductID, Description, Quantity, UnitPrice, "
            "TaxTypeID, TaxPerc, Total, ProductKey, Unit, DeletedOn) VALUES "
            "(7, 1, 1, 'Tornillo 1/4', 2, 185.5, 16, 0.16, 371, 'TOR-01', 'Pieza', Null), "
            "(7, 2, 2, 'Cemento gris', 3, 65, 16, 0.16, 195, 'CEM-50', 'Kilo', Null), "
            "(7, 3, 2, 'Línea borrada', 9, 65, 16, 0.16, 585, 'CEM-50', 'Kilo', '2026-12-14 10:30:00'), "
            "(8, 1, 2, 'Cemento gris', 1, 65, 16, 0.16, 65, 'CEM-50', 'Kilo', Null)");
        db->ExecuteNonQuery(
            "INSERT INTO docDocumentCFD (DocumentID, CFDStatusID, ReceptorUsoCFDI, MetodoPago, FormaPago) VALUES "
            "(7, 0, 'G03', 'PUE', '01')");
        provider().fault = StandInProvider::Fault::None;
        provider().expectOriginal("");
        provider().bareRepeat = false;
        provider().forget();
        service.respondWith([](const std::string& body) { return Credentials::shared().provider->answer(body); });
    }

    static StandInProvider& provider() { return *Credentials::shared().provider; }

    bool timbrar(const std::string& ids, int kind = 1) { return timbrarWith(eng, ids, kind); }
    // Stamps through the engine `on` (another connection to the same database, say).
    bool timbrarWith(const std::shared_ptr<engine::Engine>& on, const std::string& ids, int kind = 1) {
        on->SaveDefaultValue("CFDI_PAC_URL", rt::Variant(service.address()));
        on->SaveDefaultValue("CFDI_PAC_TIMEOUT", rt::Variant("5"));
        auto lib = std::dynamic_pointer_cast<fiscora::clsMain>(rt::CreateObject("Fiscora.clsMain"));
        lib->BaltrumLib = rt::Variant(rt::ObjectRef(on));
        lib->AllIDs = ids;
        lib->DocumentType = rt::Variant(kind);
        return lib->Timbrar();
    }

    rt::Variant cfdValue(const char* column, int id, const char* key = "DocumentID") {
        return db->ExecuteScalar(std::string("SELECT ") + column + " FROM docDocumentCFD WHERE " + key + "=?",
                                 {rt::Variant(id)});
    }
    std::string cfdText(const char* column, int id, const char* key = "DocumentID") {
        return engine::textOf(cfdValue(column, id, key));
    }
    int registerRows() { return engine::toId(db->ExecuteScalar("SELECT Count(*) FROM docDocumentCFDiSAT")); }
    int issuedFiles() {
        int n = 0;
        std::error_code ec;
        if (fs::is_directory(issued, ec))
            for ([[maybe_unused]] const auto& e : fs::directory_iterator(issued)) ++n;
        return n;
    }

    // A moment as the database stores it, "YYYY-MM-DD HH:MM:SS" in local time.
    static std::string localTime(std::time_t t) {
        std::tm tm{};
        localtime_r(&t, &tm);
        char buf[32];
        std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
        return buf;
    }

    TempFolder files;
    std::string issuedAt;  // invoices 7 and 8's date and time
    std::string issued;
    std::shared_ptr<engine::DataLayer> db;
    std::shared_ptr<engine::Engine> eng;
    LoopbackStampingService service{{{"result=error\nmessage=sin respuesta\n"}}};
};

}  // namespace stampingtest
