// The .eml writer: a message read back part by part, the encodings it relies on, unique names in
// the outbox, and failures that leave the outbox as it was.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <set>
#include <sstream>

#include "EmlReader.h"
#include "platform/office/MailMessage.h"
#include "runtime/Error.h"

namespace fs = std::filesystem;

namespace {

// Writes messages with the mail writer, reads the files back with the emltest reader and compares
// the two. The fixture gives a test its own temporary folder with attachments in root and messages
// in outbox. SetUp does not create the outbox, so a test that needs it beforehand creates it and
// the others leave that to the writer. Failure tests check the error and then that the outbox is
// still empty. The plain tests at the end cover the helpers for folder, file list and content type
// and touch no files.
struct Outbox : ::testing::Test {
    fs::path root;
    fs::path outbox;

    void SetUp() override {
        std::random_device rd;
        // Two random numbers in the name keep test processes that run at the same time out of each
        // other's folders, which TearDown deletes whole.
        root = fs::temp_directory_path() / ("eml-test-" + std::to_string(rd()) + std::to_string(rd()));
        fs::create_directories(root);
        outbox = root / "outbox";
    }
    void TearDown() override { fs::remove_all(root); }

    std::string makeFile(const std::string& name, const std::string& content) {
        const fs::path p = root / name;
        // The temporary stream closes at the end of this statement, so the content is on disk
        // before the writer opens the file.
        std::ofstream(p, std::ios::binary) << content;
        return p.string();
    }
    // A folder that does not exist counts as empty, which lets the failure tests use this whether
    // or not the writer got as far as creating it. Sorting is needed because directory order is
    // unspecified.
    std::vector<std::string> outboxEntries() const {
        std::vector<std::string> names;
        if (!fs::exists(outbox)) return names;
        for (const auto& e : fs::directory_iterator(outbox)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

// The step 7 has no common factor with 256, so a run of 256 bytes takes on every value once,
// starting 3, 10, 17. With CR, LF and zero bytes among them, a writer that treated the file as
// text would damage it.
std::string allBytes(std::size_t size) {
    std::string s;
    for (std::size_t i = 0; i < size; ++i) s += static_cast<char>((i * 7 + 3) % 256);
    return s;
}

// Every line of the text ends with CRLF (no bare CR or LF); returns the longest line.
std::size_t checkCrlfAndLongestLine(const std::string& text) {
    // Widths leave out the CRLF: for "ab", CRLF, "c", CRLF the CR at index 2 gives 2, the next
    // line starts at 4, and the CR at 5 gives 1, so 2 is returned.
    std::size_t longest = 0, start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
            EXPECT_TRUE(i > 0 && text[i - 1] == '\r') << "bare LF at " << i;
        } else if (text[i] == '\r') {
            EXPECT_TRUE(i + 1 < text.size() && text[i + 1] == '\n') << "bare CR at " << i;
            longest = std::max(longest, i - start);
            start = i + 2;
        }
    }
    EXPECT_TRUE(text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0);
    return longest;
}

// ---- The whole message -----------------------------------------------------------------------

TEST_F(Outbox, MessageWithTwoAttachmentsReadsBackPartByPart) {
    const std::string pdf = allBytes(1000);  // every byte value, not a multiple of 3 or 57
    const std::string xml = "<?xml version=\"1.0\"?><Comprobante Total=\"1160.00\"/>\n";
    office::MailMessage m;
    m.From = "ventas@ferreteria-demo.mx";
    // Recipients are separated by a semicolon here, and the To header is expected to carry a comma
    // instead.
    m.To = "compras@cnorte.mx; María José <mariajose@correo.mx>";
    m.Cc = "gerencia@cnorte.mx";
    m.Subject = "Cotización 15 de artículos de ferretería para la obra de ampliación del almacén";
    m.Body =
        "Estimado cliente:\nLe envío la cotización solicitada, con el IVA incluido (16% = $160.00).\n\n"
        "Atentamente,\nFerretería La Demostración";
    m.Attachments = {makeFile("Cotizacion-15.pdf", pdf), makeFile("Factura año 2026 ñandú.xml", xml)};

    const std::string path = office::writeEml(m, outbox.string());
    ASSERT_TRUE(fs::exists(path));
    EXPECT_EQ(fs::path(path).parent_path(), outbox);
    EXPECT_EQ(fs::path(path).extension(), ".eml");

    const std::string text = emltest::readFile(path);
    const std::size_t head = text.find("\r\n\r\n");
    // The extra 2 keeps the CRLF of the last header in the checked text, since the check demands
    // that the text end with one.
    EXPECT_LE(checkCrlfAndLongestLine(text.substr(0, head + 2)), 78u) << "header lines";
    EXPECT_LE(checkCrlfAndLongestLine(text), 76u + 2) << "body lines";  // boundary lines may be longer than 76

    const emltest::Message msg = emltest::parseMessage(text);
    const emltest::Part& top = msg.top;
    EXPECT_TRUE(std::regex_match(
        top.header("Date"),
        std::regex(
            R"((Mon|Tue|Wed|Thu|Fri|Sat|Sun), \d\d (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) \d{4} \d\d:\d\d:\d\d [+-]\d{4})")))
        << top.header("Date");
    // The part after the @ is the domain of the From address, and the pattern has to match the
    // whole value.
    EXPECT_TRUE(std::regex_match(top.header("Message-ID"), std::regex(R"(<[0-9a-f.]+@ferreteria-demo\.mx>)")))
        << top.header("Message-ID");
    EXPECT_EQ(top.header("From"), "ventas@ferreteria-demo.mx");
    EXPECT_EQ(emltest::decodeWords(top.header("To")), "compras@cnorte.mx, María José <mariajose@correo.mx>");
    EXPECT_EQ(top.header("Cc"), "gerencia@cnorte.mx");
    // The long accented subject comes back whole only if the blanks between neighbouring encoded
    // words are dropped, which decodeWords does.
    EXPECT_EQ(emltest::decodeWords(top.header("Subject")), m.Subject);
    EXPECT_EQ(top.header("MIME-Version"), "1.0");
    EXPECT_EQ(top.header("Content-Type").rfind("multipart/mixed;", 0), 0u);

    // An assertion that stops the test, because the parts are indexed below: the text first, then
    // the two attachments in the order they were added.
    ASSERT_EQ(msg.parts.size(), 3u);
    EXPECT_TRUE(msg.closed);
    const emltest::Part& body = msg.parts[0];
    EXPECT_EQ(body.header("Content-Type"), "text/plain; charset=utf-8");
    std::string crlfBody = m.Body;
    // The body is given with bare LFs but travels with CRLFs, so the expected text is converted
    // before comparing.
    crlfBody = std::regex_replace(crlfBody, std::regex("\n"), "\r\n");
    EXPECT_EQ(body.decodedBody(), crlfBody);

    const struct {
        std::size_t part;
        std::string name, type, content;
    } expected[] = {
        {1, "Cotizacion-15.pdf", "application/pdf", pdf},
        {2, "Factura año 2026 ñandú.xml", "application/xml", xml},
    };
    for (const auto& e : expected) {
        const emltest::Part& p = msg.parts[e.part];
        // Just the start is compared, because the name parameter follows the type in the same
        // header.
        EXPECT_EQ(p.header("Content-Type").substr(0, e.type.size()), e.type) << e.name;
        EXPECT_EQ(p.header("Content-Transfer-Encoding"), "base64") << e.name;
        EXPECT_EQ(p.header("Content-Disposition").rfind("attachment;", 0), 0u) << e.name;
        // The name has to arrive in both headers. The second one has accents and spaces, so it
        // passes through the reader's handling of encoded parameters.
        EXPECT_EQ(p.parameter("Content-Disposition", "filename"), e.name);
        EXPECT_EQ(p.parameter("Content-Type", "name"), e.name);
        // Attachments must match byte for byte. The XML ends in a bare LF that has to survive,
        // unlike the line ends of the text body.
        EXPECT_EQ(p.decodedBody(), e.content) << e.name;
        // Base64 lines are full 76-character lines except the last.
        std::istringstream lines(p.rawBody);
        std::string line;
        std::vector<std::size_t> widths;
        while (std::getline(lines, line)) widths.push_back(line.size() - (line.empty() || line.back() != '\r' ? 0 : 1));
        // 57 bytes make 76 base64 characters. The 1000 bytes of the PDF therefore fill 17 lines
        // with 969 bytes, and the remaining 31 make a last line of 44, which the loop leaves out.
        for (std::size_t i = 0; i + 1 < widths.size(); ++i) EXPECT_EQ(widths[i], 76u) << e.name << " line " << i;
    }
    // Accented names, subject and body travel encoded: the file is 7-bit throughout.
    EXPECT_EQ(std::count_if(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 128; }), 0);
}

// An empty body still produces a text part and a closing boundary, so a reader finds the same
// structure with or without attachments.
TEST_F(Outbox, MessageWithoutAttachmentsIsStillMultipartWithItsTextPart) {
    office::MailMessage m;
    m.To = "a@b.mx";
    m.Subject = "Hola";
    m.Body = "";
    const emltest::Message msg = emltest::parseMessage(emltest::readFile(office::writeEml(m, outbox.string())));
    EXPECT_EQ(msg.top.header("Subject"), "Hola");
    EXPECT_EQ(msg.top.header("From"), "");
    // Counting shows that the Cc header is absent altogether; header() would return an empty
    // string for an empty one as well.
    EXPECT_EQ(msg.top.headerCount("Cc"), 0);
    ASSERT_EQ(msg.parts.size(), 1u);
    EXPECT_TRUE(msg.closed);
    EXPECT_EQ(msg.parts[0].decodedBody(), "");
}

// ---- Unique names and failures -----------------------------------------------------------------

TEST_F(Outbox, EveryWriteGetsItsOwnNameAndNoFileIsReplaced) {
    office::MailMessage m;
    m.To = "a@b.mx";
    // With the date fixed, the time cannot tell the names apart, so the writer has to find a free
    // name by itself.
    m.Date = 1797249600;  // the same second for every write
    fs::create_directories(outbox);
    const std::string first = office::writeEml(m, outbox.string());
    // Somebody else's file takes the next name in the meantime.
    const std::string stem = fs::path(first).stem().string();
    // The numbered name is built from the first file's stem, so a later write runs into a file it
    // did not create and must step past it.
    std::ofstream(outbox / (stem + "-2.eml")) << "ajeno";

    std::set<std::string> paths{first};
    for (int i = 0; i < 3; ++i) {
        m.Subject = "Mensaje " + std::to_string(i);
        const std::string p = office::writeEml(m, outbox.string());
        // The insert reports false for a path seen before, which would mean that two writes shared
        // one file.
        EXPECT_TRUE(paths.insert(p).second) << p;
        EXPECT_EQ(emltest::parseMessage(emltest::readFile(p)).top.header("Subject"), m.Subject);
    }
    // The foreign file still has its own content, so the writer neither overwrote it nor appended
    // to it.
    EXPECT_EQ(emltest::readFile((outbox / (stem + "-2.eml")).string()), "ajeno");
    EXPECT_EQ(outboxEntries().size(), 5u);  // four messages and the stranger, no temporary files
    for (const std::string& name : outboxEntries()) EXPECT_NE(name.front(), '.') << name;
}

TEST_F(Outbox, UnreadableAttachmentFailsNamingTheFileAndLeavesNothing) {
    const std::string good = makeFile("bueno.pdf", "contenido");
    // A folder with a .pdf name exists but cannot be read as a file, which has to give a different
    // error from a missing path.
    fs::create_directories(root / "carpeta.pdf");
    const struct {
        std::string path;
        std::int32_t number;
        std::string description;
    } cases[] = {
        {(root / "no existe ñ.pdf").string(), 53,
         "No se encontró el archivo adjunto: " + (root / "no existe ñ.pdf").string()},
        {(root / "carpeta.pdf").string(), 75,
         "No se leyó el archivo adjunto '" + (root / "carpeta.pdf").string() + "': es una carpeta."},
    };
    for (const auto& c : cases) {
        office::MailMessage m;
        m.To = "a@b.mx";
        // The readable file comes first, so the failure arises with one attachment already
        // acceptable, and still no partial message may remain.
        m.Attachments = {good, c.path};
        try {
            office::writeEml(m, outbox.string());
            // Reached when writeEml returns normally; without it a missing error would let the
            // test pass.
            ADD_FAILURE() << "no error for " << c.path;
        } catch (const rt::Error& e) {
            EXPECT_EQ(e.number(), c.number);
            EXPECT_EQ(e.description(), c.description);
        }
        EXPECT_TRUE(outboxEntries().empty()) << c.path;
    }
}

TEST_F(Outbox, MessageWithoutRecipientIsRefused) {
    // Besides the empty and the blank text, the third case holds separators alone, which must not
    // count as recipients.
    for (const char* to : {"", "  ", " ; , "}) {
        office::MailMessage m;
        m.To = to;
        try {
            office::writeEml(m, outbox.string());
            ADD_FAILURE() << "accepted '" << to << "'";
        } catch (const rt::Error& e) {
            EXPECT_EQ(e.description(), "Tiene que escribir al menos un destinatario.");
        }
    }
    EXPECT_TRUE(outboxEntries().empty());
}

TEST_F(Outbox, FolderThatCannotBeCreatedIsReported) {
    // A regular file stands where a parent folder is needed, so creating the outbox fails whatever
    // rights the test runs with.
    const std::string blocker = makeFile("archivo", "x");
    office::MailMessage m;
    m.To = "a@b.mx";
    try {
        office::writeEml(m, blocker + "/outbox");
        ADD_FAILURE();
    } catch (const rt::Error& e) {
        EXPECT_EQ(e.description(), "No se pudo crear la bandeja de salida: " + blocker + "/outbox");
    }
}

TEST(OutboxFolder, EnvironmentVariableOverridesTheDefaultUnlessEmpty) {
    const char* saved = std::getenv(office::kOutboxVariable);
    // The value is copied because the pointer from getenv may no longer be valid once the variable
    // is changed.
    const std::string keep = saved ? saved : "";
    const struct {
        const char* value;  // nullptr: unset
        std::string expected;
    } cases[] = {{nullptr, "/home/u/outbox"}, {"", "/home/u/outbox"}, {"/tmp/salida", "/tmp/salida"}};
    for (const auto& c : cases) {
        if (c.value)
            setenv(office::kOutboxVariable, c.value, 1);
        else
            unsetenv(office::kOutboxVariable);
        EXPECT_EQ(office::outboxFolder("/home/u/outbox"), c.expected);
    }
    // The environment belongs to the whole process, so it is put back for later tests. The pointer
    // is just tested for null here, which tells a variable that was unset from one that was empty.
    if (saved)
        setenv(office::kOutboxVariable, keep.c_str(), 1);
    else
        unsetenv(office::kOutboxVariable);
}

// Blank entries between or after semicolons are dropped, while a space inside a path, as in "mi
// archivo.xml", is kept.
TEST(FileList, SplitsAtSemicolonsSkippingBlankEntries) {
    const struct {
        std::string text;
        std::vector<std::string> expected;
    } cases[] = {
        {"", {}},
        {";;", {}},
        {"/d/a.pdf", {"/d/a.pdf"}},
        {"/d/a.pdf;/d/mi archivo.xml", {"/d/a.pdf", "/d/mi archivo.xml"}},
        {"/d/a.pdf; ;/d/b.pdf;", {"/d/a.pdf", "/d/b.pdf"}},
    };
    for (const auto& c : cases) EXPECT_EQ(office::splitFileList(c.text), c.expected) << c.text;
    EXPECT_EQ(office::fileNameOf("/datos/adjuntos/Cotización.pdf"), "Cotización.pdf");
    // A backslash separates folders too, so a Windows path is cut correctly on a system that uses
    // slashes.
    EXPECT_EQ(office::fileNameOf("C:\\Datos\\factura.xml"), "factura.xml");
    EXPECT_EQ(office::fileNameOf("suelto.txt"), "suelto.txt");
}

// A name without an extension and one with an unknown extension both fall back to
// application/octet-stream, so there is a type for any attachment.
TEST(ContentTypes, ByExtensionWithoutRegardToCase) {
    const std::pair<const char*, const char*> cases[] = {
        {"a.PDF", "application/pdf"},
        {"b.xml", "application/xml"},
        {"c.xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
        {"d.Jpg", "image/jpeg"},
        {"sin-extension", "application/octet-stream"},
        {"e.raro", "application/octet-stream"},
    };
    for (const auto& [name, type] : cases) EXPECT_EQ(office::contentTypeFor(name), type) << name;
}

}  // namespace
