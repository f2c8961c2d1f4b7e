// The road to the stamping library, with a recording library in its place: the refusal of a
// single stamped document, the library setting, the ten properties in order and the result.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "CancellationFixture.h"
#include "cfdi/TimbrarCFDI.h"
#include "platform/stamping/StampingLibrary.h"
#include "platform/ui/MessageService.h"
#include "runtime/Error.h"
#include "runtime/Registry.h"

namespace {

// Keeps every property it is given and every call, in order; Timbrar answers `timbrarResult`.
class RecordingStamper : public rt::Object {
public:
    // Static because TimbrarCFDI creates the object itself through the registered class, so a test
    // never holds it. The list outlives the object and must be cleared before the next run.
    static std::vector<std::string>& calls() {
        static std::vector<std::string> c;
        return c;
    }
    // Shared in the same way and not reset by SetUp, so a test that depends on the answer sets it
    // first.
    static bool& timbrarResult() {
        static bool r = true;
        return r;
    }
    std::string className() const override { return "clsMain"; }
    rt::Variant invoke(std::string_view name, rt::CallKind kind, rt::Args& args) override {
        // Timbrar is the one call answered with a value; whatever else arrives is written down as
        // a property with its first argument.
        if (kind == rt::CallKind::Method && name == "Timbrar") {
            calls().push_back("Timbrar()");
            return rt::Variant(timbrarResult());
        }
        // The conditional yields a temporary copy, which the const reference keeps alive to the
        // end of the function.
        const rt::Variant& v = args.empty() ? rt::Variant() : args[0];
        // An object is recorded by its type name and a null as "Null", before CStr is reached. The
        // case without a company row relies on this for "TestMode = Null".
        std::string text = v.isObject() ? rt::TypeName(v) : v.isNull() ? "Null" : rt::CStr(v);
        // ":=" marks an object assignment and "=" a plain value, so the expected list also checks
        // which kind of call was used.
        calls().push_back(std::string(name) + (kind == rt::CallKind::Set ? " := " : " = ") + text);
        return {};
    }
};

// The rows of the table are filled by position, so a new field has to go at the end with a
// default, as `provider` does, or the existing rows would shift.
struct StampCase {
    const char* name;
    const char* setting;  // CFDI_DLL
    // Document IDs parted by commas, as TimbrarCFDI takes them.
    const char* ids;
    bool force;
    bool companyRow;  // the company's orgBusinessEntityCFD row exists
    bool timbrar;     // what the library's Timbrar answers
    bool creatable;   // the library can be created
    bool result;
    std::vector<std::string> calls;                        // what the library received
    std::vector<std::string> messages;                     // "title: text"
    // Just the case about the provider's address overrides this, with an empty text.
    const char* provider = "https://pac.example/timbrar";  // CFDI_PAC_URL
};

// Builds the whole exchange in the order the library must receive it, ending with the call that
// stamps. "BT4.2" contains the version that SetUp puts in the session. DocumentType is 1 although
// the tests pass type 5: it matches the Custom1 value SetUp gives that type.
std::vector<std::string> kProperties(const char* ids, const char* company, const char* logo, const char* test) {
    return {"BaltrumLib := BaltrumLib",
            "SoftwareType = 10",
            "SoftwareName = Baltrum",
            "SoftwareVersion = BT4.2",
            std::string("CFDIBusinessEntityID = ") + company,
            "DocumentType = 1",
            std::string("AllIDs = ") + ids,
            std::string("LogoEmpresa = ") + logo,
            std::string("TestMode = ") + test,
            "ShowProgress = True",
            "Timbrar()"};
}

// The refusal of stamped documents applies to a single ID without force: "7" is refused, while
// "7,8" goes to the library whole. Cancelled documents are treated differently: "9,8" sends just 8
// and names 9 in a message, yet still returns true. An empty list of calls means that the refusal
// came before the library was used; TimbrarFails has the full list, because there the library
// itself answered False.
const StampCase kStampCases[] = {
    {"OneStampedRefused",
     "Fiscora",
     "7",
     false,
     true,
     true,
     true,
     false,
     {},
     {"Timbrar CFDI: Este documento ya ha sido timbrado"}},
    {"OneStampedForced", "Fiscora", "7", true, true, true, true, true, kProperties("7", "9", "", "True"), {}},
    {"OneUnstamped", "Fiscora", "8", false, true, true, true, true, kProperties("8", "9", "", "True"), {}},
    {"TwoStampedNotTested", "Fiscora", "7,8", false, true, true, true, true, kProperties("7,8", "9", "", "True"), {}},
    // A cancelled document (9, stamped and cancelled only in the books) is never stamped: alone it
    // is refused, among others it is named and left out; the cancellation's own call (forced)
    // still reaches the library, which cancels it at the SAT.
    {"OneCancelledRefused",
     "Fiscora",
     "9",
     false,
     true,
     true,
     true,
     false,
     {},
     {"Timbrar CFDI: El documento está cancelado: no se timbra."}},
    {"CancelledLeftOut",
     "Fiscora",
     "9,8",
     false,
     true,
     true,
     true,
     true,
     kProperties("8", "9", "", "True"),
     {"Timbrar CFDI: Los documentos cancelados no se timbran:\nF 9"}},
    {"CancelledForcedToTheSat", "Fiscora", "9", true, true, true, true, true, kProperties("9", "9", "", "True"), {}},
    {"NoLibrarySetting",
     "",
     "8",
     false,
     true,
     true,
     true,
     false,
     {},
     {"Timbrar CFDI: No está configurada la librería de timbrado (CFDI_DLL)."}},
    {"LibrarySettingInSmallLetters",
     "fiscora",
     "8",
     false,
     true,
     true,
     true,
     false,
     {},
     {"Timbrar CFDI: No está configurada la librería de timbrado (CFDI_DLL)."}},
    {"CompanyWithoutCFDiRow", "Fiscora", "8", false, false, true, true, true, kProperties("8", "0", "", "Null"), {}},
    {"TimbrarFails",
     "Fiscora",
     "8",
     false,
     true,
     false,
     true,
     false,
     kProperties("8", "9", "", "True"),
     {"Timbrado con Tessaro: Error al momento de timbrar"}},
    {"LibraryNotCreatable",
     "Fiscora",
     "8",
     false,
     true,
     true,
     false,
     false,
     {},
     {"Timbrar CFDI: No se puede crear el objeto de timbrado."}},
    {"NoProviderAddress",
     "Fiscora",
     "8",
     false,
     true,
     true,
     true,
     false,
     {},
     {"Timbrar CFDI: No está configurada la dirección del proveedor de timbrado (CFDI_PAC_URL). Un administrador la "
      "fija con: suite --database BASE setting CFDI_PAC_URL https://DIRECCION-DEL-PROVEEDOR"},
     ""},
};

class Stamping : public CancellationDb, public ::testing::WithParamInterface<StampCase> {
protected:
    void SetUp() override {
        CancellationDb::SetUp();
        // The session is read as a copy, so the new version counts only once it is set back.
        engine::Session s = eng->session();
        s.SoftwareVersion = "4.2";
        eng->setSession(s);
        issuesCFDi();
        // Three documents of type 5 serve the cases: 7 is stamped, 8 is not, and 9 is stamped and
        // then cancelled.
        doc(7, 5, 1);
        cfd(7, 3);
        doc(8, 5, 1);
        cfd(8, 0);
        doc(9, 5, 1);
        cfd(9, 3);
        // Just the document row is marked; the CFDi row keeps its stamped state, so the code must
        // look at both to tell 9 from 7.
        exec("UPDATE docDocument SET CancelledOn = '2024-01-11 00:00:00' WHERE DocumentID = 9");
        exec("UPDATE engRefCombo SET Custom1 = '1' WHERE CboGroupName = 'DocumentType' AND ItemData = 5");
        RecordingStamper::calls().clear();
    }
    // The tests put the recorder in the place of the library class. The registration is global to
    // the process, so it is restored here for the tests that follow.
    void TearDown() override {
        fiscora::registerStampingLibrary();
        CancellationDb::TearDown();
    }
};

TEST_P(Stamping, HandsTheDocumentsToTheLibrary) {
    const StampCase& c = GetParam();
    setDefault("CFDI_DLL", c.setting);
    setDefault("CFDI_PAC_URL", c.provider);
    // Without this row the library is still called, with company 0 and a null test mode.
    if (!c.companyRow) exec("DELETE FROM orgBusinessEntityCFD");
    RecordingStamper::timbrarResult() = c.timbrar;
    // `creatable` is copied into the lambda because the registration keeps the lambda after this
    // test and its parameter are gone.
    rt::registerClass("Fiscora.clsMain", [creatable = c.creatable]() -> rt::ObjectRef {
        // The text raised here must reach the user as it is: the case expects it after the title
        // "Timbrar CFDI: ".
        if (!creatable) rt::raise(429, "No se puede crear el objeto de timbrado.");
        return std::make_shared<RecordingStamper>();
    });
    EXPECT_EQ(cfdi::TimbrarCFDI(5, c.ids, c.force), c.result);
    EXPECT_EQ(RecordingStamper::calls(), c.calls);
    std::vector<std::string> shown;
    for (const auto& e : messages.entries()) shown.push_back(e.title + ": " + e.text);
    // The complete lists are compared, so an extra message fails the test just as an absent one
    // does.
    EXPECT_EQ(shown, c.messages);
}

INSTANTIATE_TEST_SUITE_P(Library, Stamping, ::testing::ValuesIn(kStampCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A library that refuses leaves its reason in the record's CFDi row; the clerk reads that reason,
// told apart from a cancellation the SAT refused, as a failure (a scripted run exits 1).
TEST_F(Stamping, ARefusalShowsTheReasonTheLibraryLeft) {
    struct Case {
        const char* name;
        const char* ids;
        // The recorder writes nothing to the database, so this runs before the call. The reason
        // must still be there once the library has answered, so blanking these columns inside
        // TimbrarCFDI would break the cases.
        const char* rows;  // what the library wrote before answering False
        const char* shown;
    };
    // The column that holds the reason picks the title: CFDStatusError gives the stamping title
    // and CFDCancelStatusError the cancellation one. With several IDs the reason is preceded by
    // its folio, as in "Folio 8: ". With no reason the message ends without a colon.
    const Case cases[] = {
        {"ProviderDown", "8",
         "UPDATE docDocumentCFD SET CFDStatusError='No se pudo leer http://127.0.0.1:9/: no se pudo conectar con el "
         "servidor.' WHERE DocumentID=8",
         "Timbrado con Tessaro: Error al momento de timbrar:\nNo se pudo leer http://127.0.0.1:9/: no se pudo "
         "conectar con el servidor."},
        {"MarkedFailed", "8",
         "UPDATE docDocumentCFD SET CFDStatusID=-1, CFDStatusError='RFC no válido' WHERE DocumentID=8",
         "Timbrado con Tessaro: Error al momento de timbrar:\nRFC no válido"},
        {"CancellationRefused", "7",
         "UPDATE docDocumentCFD SET CFDCancelStatusError='El CFDi tiene relacionados vigentes.' WHERE DocumentID=7",
         "Cancelación ante el SAT: Error al momento de cancelar ante el SAT:\nEl CFDi tiene relacionados vigentes."},
        {"TwoOneRefused", "7,8", "UPDATE docDocumentCFD SET CFDStatusError='Sello no válido' WHERE DocumentID=8",
         "Timbrado con Tessaro: Error al momento de timbrar:\nFolio 8: Sello no válido"},
        {"NoReasonLeft", "8", "UPDATE docDocumentCFD SET CFDStatusError=Null WHERE DocumentID=8",
         "Timbrado con Tessaro: Error al momento de timbrar"},
    };
    setDefault("CFDI_DLL", "Fiscora");
    setDefault("CFDI_PAC_URL", "https://pac.example/timbrar");
    RecordingStamper::timbrarResult() = false;
    rt::registerClass("Fiscora.clsMain", [] { return rt::ObjectRef(std::make_shared<RecordingStamper>()); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous case left, or its reason would show up in the next one. The
        // status is also put back because one case sets it to -1.
        exec("UPDATE docDocumentCFD SET CFDStatusError=Null, CFDCancelStatusError=Null");
        exec("UPDATE docDocumentCFD SET CFDStatusID=0 WHERE DocumentID=8");
        exec(c.rows);
        messages.clear();
        // A refused stamp is a failure told: a scripted run exits 1.
        const long failures = ui::failuresTold();
        // Forced, because document 7 is already stamped and would otherwise be refused before the
        // library is reached.
        EXPECT_FALSE(cfdi::TimbrarCFDI(5, c.ids, true));
        // ASSERT, since the next line reads the first entry.
        ASSERT_EQ(messages.entries().size(), 1u);
        EXPECT_EQ(messages.entries()[0].title + ": " + messages.entries()[0].text, c.shown);
        EXPECT_EQ(ui::failuresTold(), failures + 1);
    }
}

// A collection's stamp is its own row (FinancialOperationID), not the row of a document that
// shares its number.
TEST_F(Stamping, AStampedCollectionIsRefusedByItsOwnRow) {
    exec("UPDATE engRefCombo SET Custom1 = '5' WHERE CboGroupName = 'DocumentType' AND ItemData = 31");
    // The operations take the numbers of two documents but the opposite states: collection 8 is
    // stamped and document 8 is not, and the reverse for 7. A lookup by DocumentID would turn both
    // answers round.
    exec("INSERT INTO docFinancialOperation (FinancialOperationID, Amount) VALUES (8, 100), (7, 100)");
    exec(
        "INSERT INTO docDocumentCFD (FinancialOperationID, CFDStatusID, CFDIFolioFiscal, CFDFileXML, "
        "CFDISelloDigitalSAT) VALUES (8, 3, '5F2A1C3E-0000-4000-8000-000000000008', '/cfdi/p8.xml', 'sello-sat'), "
        "(7, 0, Null, Null, Null)");
    setDefault("CFDI_DLL", "Fiscora");
    setDefault("CFDI_PAC_URL", "https://pac.example/timbrar");
    rt::registerClass("Fiscora.clsMain", [] { return rt::ObjectRef(std::make_shared<RecordingStamper>()); });
    RecordingStamper::timbrarResult() = true;
    // Collection 8 is stamped (document 8 is not); collection 7 is not (document 7 is).
    EXPECT_FALSE(cfdi::TimbrarCFDI(31, "8", false));
    // SetUp emptied the list, so an empty list here shows that the refusal came before the library
    // was touched.
    EXPECT_TRUE(RecordingStamper::calls().empty());
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.last().text, "Este documento ya ha sido timbrado");
    EXPECT_TRUE(cfdi::TimbrarCFDI(31, "7", false));
    EXPECT_EQ(RecordingStamper::calls().back(), "Timbrar()");
}

// A CSD file or issued-XML folder recorded for the company but not found on this computer is
// told, with the command that sets it, before the library is made.
TEST_F(Stamping, ARecordedPathMissingHereIsTold) {
    RecordingStamper::timbrarResult() = true;
    setDefault("CFDI_DLL", "Fiscora");
    setDefault("CFDI_PAC_URL", "https://pac.example/timbrar");
    rt::registerClass("Fiscora.clsMain", [] { return rt::ObjectRef(std::make_shared<RecordingStamper>()); });
    // Each message names the column, the path and the setting command, so the expected texts hold
    // the path written by the loop below.
    const struct {
        const char* column;
        const char* shown;
    } cases[] = {
        {"CSDCerFile",
         "Timbrar CFDI: No se encuentra en este equipo el certificado del CSD de la empresa (CSDCerFile): "
         "/no/existe/csd. Un administrador fija su ruta con: suite --database BASE setting CSDCerFile RUTA"},
        {"RutaXMLEmitidos",
         "Timbrar CFDI: No se encuentra en este equipo la carpeta de los XML emitidos de la empresa "
         "(RutaXMLEmitidos): /no/existe/csd. Un administrador fija su ruta con: suite --database BASE setting "
         "RutaXMLEmitidos RUTA"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column);
        // Both columns are emptied so that just the one under test can cause the refusal; a null
        // path is not looked for.
        exec("UPDATE orgBusinessEntityCFD SET CSDCerFile=Null, RutaXMLEmitidos=Null");
        // The column name is joined into the text because a bound parameter can stand for a value
        // but not for a name.
        exec(std::string("UPDATE orgBusinessEntityCFD SET ") + c.column + "='/no/existe/csd'");
        messages.clear();
        // Cleared on each pass, so that the empty list is about this column's call.
        RecordingStamper::calls().clear();
        EXPECT_FALSE(cfdi::TimbrarCFDI(5, "8", false));
        EXPECT_TRUE(RecordingStamper::calls().empty());
        ASSERT_EQ(messages.count(), 1u);
        EXPECT_EQ(messages.last().title + ": " + messages.last().text, c.shown);
    }
    // Found here: the library is made.
    exec("UPDATE orgBusinessEntityCFD SET CSDCerFile=Null, RutaXMLEmitidos=?",
         {rt::Variant(std::filesystem::temp_directory_path().string())});
    // The temporary folder exists on this computer and the certificate path is null, so neither
    // check stops the call.
    EXPECT_TRUE(cfdi::TimbrarCFDI(5, "8", false));
}

// Needs no stamping data, so it uses the base fixture directly. The services are looked up by
// type, and an entry that was not registered fails here instead of at its first use.
TEST_F(CancellationDb, TheStampingEntriesArePluggedIn) {
    const document::Services& s = document::services();
    ASSERT_TRUE(s.get<cfdi::AddendaService>());
    ASSERT_TRUE(s.get<cfdi::CancellationService>());
    ASSERT_TRUE(s.get<cfdi::StampingService>());
}

}  // namespace
