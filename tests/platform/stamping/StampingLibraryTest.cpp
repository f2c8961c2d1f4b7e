// The stamping library stand-in and its provider client against a stamping service on
// 127.0.0.1: what each answer writes into docDocumentCFD, and every way a transfer can fail.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>

#include "LoopbackStampingService.h"
#include "StampableCompany.h"
#include "platform/db/Migrations.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "platform/stamping/ProviderExchange.h"
#include "platform/stamping/SatStatusClient.h"
#include "platform/stamping/StampingClient.h"
#include "platform/stamping/StampingLibrary.h"
#include "runtime/Convert.h"
#include "runtime/Error.h"
#include "runtime/Registry.h"
#include "support/LoopbackScript.h"

namespace {

using Reply = LoopbackStampingService::Reply;
using Kind = fiscora::StampAnswer::Kind;

const std::string kUuid7 = "5E2A3B4C-1D2E-4F30-8A1B-2C3D4E5F6A7B";

// ---- The client ---------------------------------------------------------------------------------

struct ClientCase {
    const char* name;
    Reply reply;
    Kind kind;
    const char* detail;  // uuid, message or address expected; for errors a part of the message
    // Whether the provider may have done what was asked without its answer saying so.
    bool uncertain = false;
};

const ClientCase kClientCases[] = {
    {"Stamped",
     {"result=stamped\nuuid=6f2c1e1b-1111-4222-8333-0123456789AB\n"},
     Kind::Stamped,
     "6f2c1e1b-1111-4222-8333-0123456789AB"},
    {"Confirm",
     {"result=confirm\r\nmessage=Falta la clave\r\naddress=https://pac.example/clave\r\n"},
     Kind::Confirm,
     "https://pac.example/clave"},
    {"ErrorText", {"result=error\nmessage=RFC no válido\n"}, Kind::Error, "RFC no válido"},
    {"Cancelled", {"result=cancelled\n"}, Kind::Cancelled, ""},
    {"Refused", {"result=refused\nmessage=Tiene pagos relacionados\n"}, Kind::Refused, "Tiene pagos relacionados"},
    {"Malformed", {"<html>hola</html>"}, Kind::Error, "Respuesta no válida", true},
    {"StampedWithoutUuid", {"result=stamped\n"}, Kind::Error, "folio fiscal (UUID) válido", true},
    {"Late", {"result=stamped\nuuid=X\n", 200, 1500}, Kind::Error, "tiempo permitido", true},
    {"OverTheCap",
     {std::string("result=stamped\nuuid=X\n") + std::string(5000, 'x')},
     Kind::Error,
     "tamaño permitido",
     true},
    {"CutShort", {"result=stamped\nuuid=X\n", 200, 0, true}, Kind::Error, "No se pudo leer", true},
    {"HttpStatus", {"result=stamped\nuuid=X\n", 500}, Kind::Error, "500", true},
    // Stamped before: with its stamp, or (the SAT's CFDI33307 as a refusal) without it.
    {"Previous",
     {"result=previous\nmessage=CFDI33307 CFDI previamente timbrado\nuuid=6f2c1e1b-1111-4222-8333-0123456789AB\n"},
     Kind::Previous,
     "CFDI33307 CFDI previamente timbrado"},
    {"RepeatRefused",
     {"result=refused\nmessage=CFDI33307 CFDI previamente timbrado\n"},
     Kind::Previous,
     "CFDI33307 CFDI previamente timbrado"},
    {"PreviousWithAWrongUuid",
     {"result=previous\nmessage=CFDI33307\nuuid=6f2c1e1b\n"},
     Kind::Error,
     "folio fiscal (UUID) válido",
     true},
    {"NotStamped", {"result=notstamped\n"}, Kind::NotStamped, ""},
    // Bytes that are not text: reported with each one that is not UTF-8 shown as "?".
    {"RandomBytes",
     {"\xff\xfe\x80result=\xc3(\xed\xa0\x80 ok \xc3\xb1"},
     Kind::Error,
     "\"???result=?(??? ok ñ\"",
     true},
    {"RefusedInBytes", {"result=refused\nmessage=Sello \xff\xc3\n"}, Kind::Refused, "Sello ??"},
};

class ClientAnswers : public ::testing::TestWithParam<ClientCase> {};

TEST_P(ClientAnswers, AreReadOrReportedAsErrors) {
    const ClientCase& c = GetParam();
    LoopbackStampingService service({c.reply});
    engine::WebLimits limits;
    limits.timeoutMs = 400;
    limits.maxBytes = 1024;
    fiscora::StampRequest r;
    r.action = "stamp";
    r.DocumentID = 7;
    r.Folio = "2&3";
    const fiscora::StampAnswer a = fiscora::StampingClient(service.address(), limits).send(r);
    EXPECT_EQ(a.kind, c.kind) << a.message;
    EXPECT_EQ(a.uncertain, c.uncertain) << a.message;
    const std::string detail = c.kind == Kind::Stamped ? a.uuid : c.kind == Kind::Confirm ? a.address : a.message;
    EXPECT_NE(detail.find(c.detail), std::string::npos) << detail;
    // What is stored and shown is text: a database refuses bytes that are not UTF-8.
    EXPECT_EQ(fiscora::validUtf8(a.message), a.message);
    // The request is a form with its values escaped.
    ASSERT_EQ(service.requests().size(), 1u);
    EXPECT_NE(service.requests()[0].find("action=stamp&DocumentID=7&"), std::string::npos);
    EXPECT_NE(service.requests()[0].find("Folio=2%263&"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Provider, ClientAnswers, ::testing::ValuesIn(kClientCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StampingClient, RefusesPlainHttpBeyondThisMachineAndOtherSchemes) {
    for (const char* address :
         {"http://pac.example.com/timbrar", "http://10.1.2.3/timbrar", "ftp://127.0.0.1/x", "file:///etc/passwd"}) {
        const fiscora::StampAnswer a = fiscora::StampingClient(address, engine::WebLimits{}).send({});
        EXPECT_EQ(a.kind, Kind::Error) << address;
        EXPECT_NE(a.message.find("Solo se permiten direcciones https"), std::string::npos) << a.message;
        EXPECT_FALSE(a.uncertain) << "nothing was sent";
    }
}

TEST(StampingClient, WithoutAnAddressNothingIsSent) {
    const fiscora::StampAnswer a = fiscora::StampingClient("", engine::WebLimits{}).send({});
    EXPECT_EQ(a.kind, Kind::Error);
    EXPECT_NE(a.message.find("CFDI_PAC_URL"), std::string::npos);
    EXPECT_FALSE(a.uncertain);
}

TEST(GetWebContent, ReadsOnlyHttps) {
    LoopbackStampingService service({{"<p>hola</p>"}});
    // The page address comes from outside: plain http is refused even on this machine.
    try {
        engine::GetWebContent(service.address());
        FAIL() << "http was read";
    } catch (const std::exception& e) {
        EXPECT_NE(rt::describe(e).find("https"), std::string::npos);
    }
    EXPECT_TRUE(service.requests().empty());
    engine::WebLimits loopback;
    loopback.loopbackHttp = true;
    EXPECT_EQ(engine::webRequest(service.address(), loopback), "<p>hola</p>");
}

// An https service with a certificate of its own making: refused by the stamping client and by
// GetWebContent, and read once that certificate is among the trusted ones.
TEST(WebCertificates, AServerNoTrustedAuthorityVouchesForIsRefused) {
    namespace fs = std::filesystem;
    std::random_device random;
    const fs::path folder =
        fs::temp_directory_path() / ("https-" + std::to_string(random()) + std::to_string(random()));
    fs::create_directories(folder);
    struct Cleanup {
        fs::path folder;
        ~Cleanup() { fs::remove_all(folder); }
    } cleanup{folder};
    const testsupport::LoopbackScript server(
        PYTHON3, STAMPING_SCRIPTS "/https_server.py",
        {folder.string(), "result=stamped\nuuid=7B1E4A20-5C3D-4E6F-8A90-1B2C3D4E5F07\n"});
    ASSERT_GT(server.port(), 0);
    const std::string address = "https://127.0.0.1:" + std::to_string(server.port()) + "/pac";
    const auto answered = [&] {
        std::ifstream in(folder / "requests");
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    engine::WebLimits limits;
    limits.timeoutMs = 5000;
    fiscora::StampRequest r;
    r.action = "stamp";
    r.DocumentID = 7;

    const fiscora::StampAnswer refused = fiscora::StampingClient(address, limits).send(r);
    EXPECT_EQ(refused.kind, Kind::Error);
    EXPECT_NE(refused.message.find("No se pudo leer"), std::string::npos) << refused.message;
    try {
        engine::GetWebContent(address);
        ADD_FAILURE() << "a certificate nobody vouches for was taken";
    } catch (const rt::Error& e) {
        EXPECT_NE(e.description().find("No se pudo leer"), std::string::npos) << e.description();
    }
    EXPECT_EQ(answered(), "");

    limits.caFile = (folder / "cert.pem").string();
    const fiscora::StampAnswer stamped = fiscora::StampingClient(address, limits).send(r);
    EXPECT_EQ(stamped.kind, Kind::Stamped) << stamped.message;
    EXPECT_EQ(stamped.uuid, "7B1E4A20-5C3D-4E6F-8A90-1B2C3D4E5F07");
    EXPECT_EQ(engine::webRequest(address, limits), "result=stamped\nuuid=7B1E4A20-5C3D-4E6F-8A90-1B2C3D4E5F07\n");
    EXPECT_EQ(answered(), "/pac\n/pac\n");
}

// ---- The library ----------------------------------------------------------------------------------

// The company of StampableCompany: invoice 7 passes the checks and is sealed, so what is tried
// here is what the provider answers.
class StampingLibrary : public stampingtest::StampableCompany {
protected:
    using StampableCompany::timbrar;
    bool timbrar(const std::string& ids, const std::string& address, const char* seconds = "1") {
        eng->SaveDefaultValue("CFDI_PAC_URL", rt::Variant(address));
        eng->SaveDefaultValue("CFDI_PAC_TIMEOUT", rt::Variant(seconds));
        auto lib = std::dynamic_pointer_cast<fiscora::clsMain>(rt::CreateObject("Fiscora.clsMain"));
        lib->BaltrumLib = rt::Variant(rt::ObjectRef(eng));
        lib->AllIDs = ids;
        lib->DocumentType = rt::Variant(1);
        return lib->Timbrar();
    }
    std::string cfd(int id) {
        auto rs = db->GetRecordset(
            "SELECT CFDStatusID, CFDCancelledStatusID, CFDIFolioFiscal, CFDStatusError, "
            "CFDResponseValue, CFDCancelStatusError FROM docDocumentCFD WHERE DocumentID=?",
            {rt::Variant(id)});
        std::string out;
        for (int i = 0; i < rs->fieldCount(); ++i) out += (i ? "|" : "") + engine::textOf(rs->value(i));
        db->Dispose(rs);
        return out;
    }
};

// Invoice 8 has no CFDi row: one is added, and as it holds no forma de pago the voucher is not sent.
TEST_F(StampingLibrary, AStampIsRecordedAndARowAddedWhereMissing) {
    db->ExecuteNonQuery("UPDATE docDocument SET ReceptorUsoCFDI='G03' WHERE DocumentID=8");
    EXPECT_FALSE(timbrar("7, 8", service.address()));
    ASSERT_EQ(provider().stampedUuids().size() > 0, true);
    EXPECT_EQ(cfd(7), "3|0|" + provider().stampedUuids().back() + "|||");
    EXPECT_EQ(cfd(8), "0|0||No se envió el CFDi: La forma de pago '' no está en el catálogo del SAT (FormaPago).||");
    EXPECT_EQ(service.requests().size(), 1u);
}

TEST_F(StampingLibrary, AConfirmationKeyIsAskedFor) {
    LoopbackStampingService service({{"result=confirm\nmessage=Capture la clave\naddress=https://pac.example/c\n"}});
    EXPECT_FALSE(timbrar("7", service.address()));
    EXPECT_EQ(cfd(7), "-2|0||Capture la clave|https://pac.example/c|");
}

struct FailureCase {
    const char* name;
    Reply reply;
    const char* text;  // part of the error text written
    // What the answer leaves: "0" refused (nothing kept), "2" not known whether the provider
    // stamped (the voucher kept for the next attempt to ask for).
    const char* status;
    // The time limit: a second, or more where reading the whole answer is what is tried and a
    // busy machine must not turn it into a late one.
    const char* seconds = "1";
};

const FailureCase kFailures[] = {
    {"ErrorText", {"result=error\nmessage=Sello inválido\n"}, "Sello inválido", "0"},
    {"Late", {"result=stamped\nuuid=X\n", 200, 1600}, "tiempo permitido", "2"},
    {"OverTheCap", {"result=stamped\nuuid=X\n" + std::string(17 * 1024 * 1024, 'x')}, "tamaño permitido", "2", "30"},
    {"Malformed", {"result=ok\n"}, "Respuesta no válida", "2"},
    {"CutShort", {"result=stamped\nuuid=X\n", 200, 0, true}, "No se pudo leer", "2"},
    {"HttpStatus", {"result=stamped\nuuid=X\n", 500}, "código 500", "2"},
    {"Refused", {"result=refused\nmessage=Sello rechazado por el SAT\n"}, "Sello rechazado por el SAT", "0"},
    {"RefusedWithoutText", {"result=refused\n"}, "Timbrado rechazado.", "0"},
};

class StampingFailures : public StampingLibrary, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(StampingFailures, LeaveTheDocumentUnstampedWithTheErrorText) {
    LoopbackStampingService service({GetParam().reply});
    EXPECT_FALSE(timbrar("7", service.address(), GetParam().seconds));
    auto row = cfd(7);
    EXPECT_EQ(row.substr(0, 5), std::string(GetParam().status) + "|0||") << row;
    EXPECT_NE(row.find(GetParam().text), std::string::npos) << row;
    // The voucher sent is kept exactly while the outcome is unknown, and the mark is let go.
    const bool kept = std::string(GetParam().status) == "2";
    EXPECT_EQ(engine::textOf(db->ExecuteScalar("SELECT CFDSentXML FROM docDocumentCFD WHERE DocumentID=7")).empty(),
              !kept);
    EXPECT_TRUE(db->ExecuteScalar("SELECT CFDSentUntil FROM docDocumentCFD WHERE DocumentID=7").isNull());
    if (kept) {
        EXPECT_NE(row.find("se pedirá al proveedor el timbre de este mismo comprobante"), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(Provider, StampingFailures, ::testing::ValuesIn(kFailures),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StampingLibrary, NoAddressSetLeavesTheDocumentUnstamped) {
    EXPECT_FALSE(timbrar("7", "0"));
    EXPECT_NE(cfd(7).find("0|0||No está configurada la dirección del proveedor"), std::string::npos) << cfd(7);
}

TEST_F(StampingLibrary, ANonLoopbackHttpAddressIsRefused) {
    EXPECT_FALSE(timbrar("7", "http://pac.example.com/timbrar"));
    EXPECT_NE(cfd(7).find("Solo se permiten direcciones https"), std::string::npos) << cfd(7);
}

TEST_F(StampingLibrary, CancelledStampedDocumentsAreCancelledAtTheSat) {
    db->ExecuteNonQuery("UPDATE docDocument SET CancelledOn='2024-03-05' WHERE DocumentID IN (7, 8)");
    db->ExecuteNonQuery(
        "UPDATE docDocumentCFD SET CFDStatusID=3, CFDIFolioFiscal='U-7', CFDFileXML='/cfdi/prueba.xml', "
        "CFDISelloDigitalSAT='sello-sat' WHERE DocumentID=7");
    db->ExecuteNonQuery(
        "INSERT INTO docDocumentCFD (DocumentID, CFDStatusID, CFDIFolioFiscal, CFDFileXML, CFDISelloDigitalSAT) "
        "VALUES (8, 3, 'U-8', '/cfdi/prueba.xml', 'sello-sat')");
    LoopbackStampingService service({{"result=cancelled\n"}, {"result=refused\nmessage=Requiere aceptación\n"}});
    EXPECT_FALSE(timbrar("7,8", service.address()));
    EXPECT_EQ(cfd(7), "3|3|U-7|||");
    EXPECT_EQ(cfd(8), "3|0|U-8|||Requiere aceptación");
    ASSERT_EQ(service.requests().size(), 2u);
    EXPECT_NE(service.requests()[0].find("action=cancel"), std::string::npos);
    EXPECT_NE(service.requests()[0].find("UUID=U-7"), std::string::npos);
}

TEST_F(StampingLibrary, ABadIdFailsBeforeAnythingIsSent) {
    LoopbackStampingService service({{"result=stamped\nuuid=U\n"}});
    try {
        timbrar("7,x", service.address());
        FAIL() << "no error";
    } catch (const rt::Error& e) {
        EXPECT_EQ(e.number(), rt::err::TypeMismatch);
    }
    EXPECT_TRUE(service.requests().empty());
}

// What a provider says it stamped is a stamp only with a folio fiscal of the SAT's form; anything
// else leaves the document unstamped with the answer quoted, cut and without control characters.
TEST_F(StampingLibrary, OnlyAFolioFiscalOfTheSatsFormIsStoredAsAStamp) {
    const struct {
        const char* name;
        std::string uuid;
        bool stamped;
    } cases[] = {
        {"blank", "", false},
        {"spaces", "   ", false},
        {"sql", "'; UPDATE docDocumentCFD SET CFDStatusID=3; --", false},
        {"crlf", "ABC\rDEF", false},
        {"uuid with a line break inside", "5E2A3B4C-1D2E-4F30-8A1B\r-2C3D4E5F6A7B", false},
        {"one digit short", "5E2A3B4C-1D2E-4F30-8A1B-2C3D4E5F6A7", false},
        {"not hexadecimal", "5E2A3B4C-1D2E-4F30-8A1B-2C3D4E5F6A7G", false},
        {"braces", "{5E2A3B4C-1D2E-4F30-8A1B-2C3D4E5F6A7B}", false},
        {"200,000 characters", std::string(200000, 'A'), false},
        {"valid", kUuid7, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        db->ExecuteNonQuery("UPDATE docDocumentCFD SET CFDStatusID=0, CFDIFolioFiscal=Null, CFDStatusError=Null");
        if (c.stamped) {
            // A stamp of that form, on the voucher sent, from the stand-in provider.
            EXPECT_TRUE(timbrar("7", this->service.address()));
            EXPECT_EQ(cfd(7), "3|0|" + provider().stampedUuids().back() + "|||");
            continue;
        }
        LoopbackStampingService service({{"result=stamped\nuuid=" + c.uuid + "\n"}});
        EXPECT_EQ(timbrar("7", service.address()), c.stamped);
        const std::string row = cfd(7);
        EXPECT_EQ(row.rfind("2|0||No se sabe si el proveedor de timbrado timbró el CFDi: El proveedor de timbrado no "
                            "devolvió un folio fiscal (UUID) válido; respuesta: "
                            "\"result=stamped\\nuuid=",
                            0),
                  0u)
            << row;
        EXPECT_LT(row.size(), 500u);
        EXPECT_EQ(row.find_first_of("\r\n"), std::string::npos) << row;
    }
}

// The reason a stamp failed is stored in Spanish and never holds the credentials written in the
// provider's address.
TEST_F(StampingLibrary, TheStoredReasonHidesTheAddresssCredentials) {
    LoopbackStampingService service({{"result=stamped\nuuid=X\n", 500}});
    std::string address = service.address();
    address.insert(address.find("127.0.0.1"), "timbrador:S3creta%40x@");
    EXPECT_FALSE(timbrar("7", address));
    std::string row = cfd(7);
    EXPECT_NE(row.find("El servidor http://127.0.0.1:"), std::string::npos) << row;
    EXPECT_NE(row.find("respondió con el código 500"), std::string::npos) << row;
    // Nobody listening: the library's own text does not reach the user.
    const std::string closed = "http://timbrador:S3creta@127.0.0.1:1/pac";
    EXPECT_FALSE(timbrar("7", closed));
    const std::string refused = cfd(7);
    EXPECT_NE(refused.find("No se pudo leer http://127.0.0.1:1/pac: no se pudo conectar con el servidor."),
              std::string::npos)
        << refused;
    // Nothing reached a provider this time: the voucher sent before keeps its unknown outcome.
    EXPECT_EQ(refused.substr(0, 2), "2|") << refused;
    EXPECT_NE(engine::textOf(db->ExecuteScalar("SELECT CFDSentXML FROM docDocumentCFD WHERE DocumentID=7")), "");
    for (const std::string& r : {row, refused}) {
        EXPECT_EQ(r.find("S3creta"), std::string::npos) << r;
        EXPECT_EQ(r.find("timbrador"), std::string::npos) << r;
    }
}

// ---- The SAT status ------------------------------------------------------------------------------

struct StatusCase {
    const char* name;
    Reply reply;
    bool answered;
    int mode;
    const char* message;  // the message given back; for a query not made, a part of it
};

const StatusCase kStatusCases[] = {
    {"Valid", {"result=valid\n"}, true, 1, ""},
    {"Cancelled", {"result=cancelled\r\nmessage=Cancelado el 2024-03-05\r\n"}, true, 2, "Cancelado el 2024-03-05"},
    {"Problem",
     {"result=problem\nmessage=N - 602: Comprobante no encontrado\n"},
     true,
     -1,
     "N - 602: Comprobante no encontrado"},
    {"ProblemWithoutText", {"result=problem\n"}, false, 0, "Respuesta no válida del servicio de estado del SAT"},
    {"ProviderError", {"result=error\nmessage=El SAT no responde\n"}, false, 0, "El SAT no responde"},
    {"Malformed", {"<html>hola</html>"}, false, 0, "Respuesta no válida del servicio de estado del SAT: \"<html>"},
    {"Late", {"result=valid\n", 200, 1600}, false, 0, "tiempo permitido"},
    {"OverTheCap", {"result=valid\n" + std::string(300 * 1024, 'x')}, false, 0, "tamaño permitido"},
    {"CutShort", {"result=valid\n", 200, 0, true}, false, 0, "No se pudo leer"},
    {"HttpStatus", {"result=valid\n", 503}, false, 0, "503"},
};

class SatStatus : public StampingLibrary, public ::testing::WithParamInterface<StatusCase> {};

// The library's late-bound call, as the status check makes it: the mode and the message come back
// through the arguments, the expression goes out whole (its "&amp;" escaped in the form).
TEST_P(SatStatus, IsAnsweredThroughTheArguments) {
    const StatusCase& c = GetParam();
    LoopbackStampingService service({c.reply});
    eng->SaveDefaultValue("CFDI_PAC_URL", rt::Variant(service.address()));
    eng->SaveDefaultValue("CFDI_PAC_TIMEOUT", rt::Variant("1"));
    const rt::Variant lib(rt::CreateObject("Fiscora.clsMain"));
    rt::setProperty(lib, "BaltrumLib", rt::Variant(rt::ObjectRef(eng)));
    const std::string expression = "?re=AAA010101AAA&amp;rr=&amp;tt=0000001234.500000&amp;id=" + kUuid7;
    rt::Args args{rt::Variant(expression), rt::Variant(std::int16_t{7}), rt::Variant("antes")};
    const rt::Variant made = rt::callMethod(lib, "SATValidateXML", args);
    EXPECT_EQ(rt::CBool(made), c.answered);
    EXPECT_EQ(rt::CInt(args[1]), c.mode);
    const std::string message = engine::textOf(args[2]);
    if (c.answered)
        EXPECT_EQ(message, c.message);
    else
        EXPECT_NE(message.find(c.message), std::string::npos) << message;
    ASSERT_EQ(service.requests().size(), 1u);
    EXPECT_EQ(service.requests()[0], "action=status&expression=" + engine::urlEncode(expression));
}

INSTANTIATE_TEST_SUITE_P(Provider, SatStatus, ::testing::ValuesIn(kStatusCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StampingLibrary, TheStatusNeedsTheEngineAndTheProvidersAddress) {
    const rt::Variant lib(rt::CreateObject("Fiscora.clsMain"));
    rt::Args args{rt::Variant("?re=A&amp;rr=B&amp;tt=0000000001.000000&amp;id=X"), rt::Variant(), rt::Variant()};
    try {
        rt::callMethod(lib, "SATValidateXML", args);
        FAIL() << "asked without an engine";
    } catch (const rt::Error& e) {
        EXPECT_EQ(e.number(), rt::err::ObjectVariableNotSet);
    }
    rt::setProperty(lib, "BaltrumLib", rt::Variant(rt::ObjectRef(eng)));
    EXPECT_FALSE(rt::CBool(rt::callMethod(lib, "SATValidateXML", args)));
    EXPECT_EQ(rt::CInt(args[1]), 0);
    EXPECT_NE(engine::textOf(args[2]).find("CFDI_PAC_URL"), std::string::npos) << engine::textOf(args[2]);
    // Beyond this machine only https is spoken.
    eng->SaveDefaultValue("CFDI_PAC_URL", rt::Variant("http://pac.example.com/estado"));
    const rt::Variant other(rt::CreateObject("Fiscora.clsMain"));
    rt::setProperty(other, "BaltrumLib", rt::Variant(rt::ObjectRef(eng)));
    EXPECT_FALSE(rt::CBool(rt::callMethod(other, "SATValidateXML", args)));
    EXPECT_NE(engine::textOf(args[2]).find("Solo se permiten direcciones https"), std::string::npos)
        << engine::textOf(args[2]);
}

// One library object reads the provider's settings once and serves a whole check with them.
TEST_F(StampingLibrary, OneObjectAsksEveryRowOfACheck) {
    LoopbackStampingService service({{"result=valid\n"}, {"result=cancelled\n"}});
    eng->SaveDefaultValue("CFDI_PAC_URL", rt::Variant(service.address()));
    auto lib = std::dynamic_pointer_cast<fiscora::clsMain>(rt::CreateObject("Fiscora.clsMain"));
    lib->BaltrumLib = rt::Variant(rt::ObjectRef(eng));
    std::int16_t mode = 0;
    std::string message;
    EXPECT_TRUE(lib->SATValidateXML("?id=1", mode, message));
    EXPECT_EQ(mode, 1);
    eng->SaveDefaultValue("CFDI_PAC_URL", rt::Variant("0"));
    EXPECT_TRUE(lib->SATValidateXML("?id=2", mode, message));
    EXPECT_EQ(mode, 2);
    EXPECT_EQ(service.requests().size(), 2u);
}

TEST(WebAddress, CredentialsAreLeftOut) {
    const struct {
        const char* url;
        const char* shown;
    } cases[] = {
        {"https://u:p@pac.example/timbrar", "https://pac.example/timbrar"},
        {"https://u:p@ss@pac.example:8443/t?x=1", "https://pac.example:8443/t?x=1"},
        {"https://pac.example/correo@dominio", "https://pac.example/correo@dominio"},
        {"https://solo-usuario@pac.example", "https://pac.example"},
        {"u:p@pac.example/t", "pac.example/t"},
        {"https://pac.example", "https://pac.example"},
    };
    for (const auto& c : cases) EXPECT_EQ(engine::addressWithoutCredentials(c.url), c.shown) << c.url;
}

}  // namespace
