// The SAT portal's listing read from the converter's XML form (labels, name lines, bad listings)
// and written into the register (new rows, "Vigente" -> "Cancelado", nothing else changed, one
// unit), and the summary.
#include <gtest/gtest.h>

#include <functional>

#include "RegisterFixture.h"
#include "SatListingLines.h"
#include "platform/xml/XmlDocument.h"
#include "registration/ImportPDFSAT.h"
#include "registration/SatListingReader.h"
#include "runtime/Error.h"

using registration::SatListingCounts;
using registration::SatListingEntry;

namespace {

// The converter's output for pages of text lines (lines are XML already: "<b>" may appear).
std::string converted(const std::vector<std::vector<std::string>>& pages) {
    // Lines go in unescaped so that a case can carry markup; a bare ampersand or "<" in a line
    // would make the document malformed.
    std::string x =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE pdf2xml SYSTEM \"pdf2xml.dtd\">\n\n"
        "<pdf2xml producer=\"poppler\" version=\"22.12.0\">\n";
    int n = 0;
    for (const auto& page : pages) {
        x += "<page number=\"" + std::to_string(++n) + "\" position=\"absolute\" top=\"0\" left=\"0\">\n";
        x += "\t<fontspec id=\"0\" size=\"12\" family=\"Helvetica\" color=\"#000000\"/>\n";
        // Heights start again on each page and grow by 20, so the lines of a page stand at 20, 40,
        // 60 and no two share a height.
        int top = 0;
        for (const auto& line : page)
            x += "<text top=\"" + std::to_string(top += 20) + "\" left=\"10\" font=\"0\">" + line + "</text>\n";
        x += "</page>\n";
    }
    return x + "</pdf2xml>\n";
}

// Loads the pages and reads them as a received (0) or issued (1) listing. The load is checked with
// EXPECT because ASSERT needs a function returning void; after a failed load the reading is still
// tried. Errors of readSatListing pass through to the caller, which the tests of bad listings rely
// on.
std::vector<SatListingEntry> readListing(const std::vector<std::vector<std::string>>& pages, std::int16_t kind = 0) {
    xml::XmlDocument doc;
    std::string error;
    EXPECT_TRUE(registration::loadListingXml(doc, converted(pages), error)) << error;
    return registration::readSatListing(doc, kind);
}

}  // namespace

// Each case is one entry with a few lines under it and looks at a single field, so a label that
// leaks into another field shows as a wrong or non-empty text.
TEST(SatListingReader, EachLabelFillsItsFieldFromItsOwnLine) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;  // after "Folio Fiscal: U1"
        std::function<std::string(const SatListingEntry&)> field;
        std::string expected;
    };
    // The number is turned into text so that all the fields compare as strings: 1160 gives "1160",
    // and a total never filled gives "0".
    const auto total = [](const SatListingEntry& e) { return rt::CStr(rt::Variant(e.Total)); };
    const auto emisor = [](const SatListingEntry& e) { return e.RFCEmisor; };
    const auto receptor = [](const SatListingEntry& e) { return e.RFCReceptor; };
    const auto name = [](const SatListingEntry& e) { return e.RazonSocialEmisor; };
    for (const Case& c : {
             Case{"two labels on one line: the first of the table wins and keeps the other's text",
                  {"RFC Receptor: BBB020202BBB RFC Emisor: ATM950301PQ5"},
                  emisor,
                  "RFC Receptor: BBB020202BBB  ATM950301PQ5"},
             Case{"the second label of that line fills nothing",
                  {"RFC Receptor: BBB020202BBB RFC Emisor: ATM950301PQ5"},
                  receptor,
                  ""},
             Case{"Subtotal: is not Total:", {"Subtotal: $1,000.00"}, total, "0"},
             Case{"Subtotal then Total", {"Subtotal: $1,000.00", "Total: $1,160.00"}, total, "1160"},
             Case{"$ and thousands", {"Total:   $ 12,345.67 "}, total, "12345.67"},
             Case{"a wrapped value keeps its first line",
                  {"Nombre o Razón Social: FERRETERIA LA", "DEMOSTRACION DEL NORTE"},
                  name,
                  "FERRETERIA LA"},
             Case{"every occurrence of the label removed", {"RFC Emisor: AAA RFC Emisor: BBB"}, emisor, "AAA  BBB"},
             Case{"a label split by markup is still one line's text",
                  {"<b>RFC Emisor:</b> ATM950301PQ5"},
                  emisor,
                  "ATM950301PQ5"},
             Case{"labels match their case only", {"rfc emisor: XXX"}, emisor, ""},
             Case{"a later line replaces the value", {"RFC Emisor: AAA", "RFC Emisor: BBB"}, emisor, "BBB"},
         }) {
        SCOPED_TRACE(c.name);
        // The entry has to be opened first, as a label before any UUID is refused.
        std::vector<std::string> lines = {"Folio Fiscal: U1"};
        lines.insert(lines.end(), c.lines.begin(), c.lines.end());
        // The kind is left at 0, so the name case reads the entry's first name line.
        const auto entries = readListing({lines});
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(c.field(entries[0]), c.expected);
    }
}

TEST(SatListingReader, AWholeEntryAcrossAPageEnd) {
    const auto lines = testsupport::satListingEntryLines("7B1E4A20-5C3D-4E6F-8A90-1B2C3D4E5F21", "Cancelado");
    // The cut falls after "RFC Receptor:", so the third page opens with the receiver's name while
    // the entry is still open. The page between holds only footer and heading text; "Folio" alone
    // is not the label "Folio Fiscal:" and must not start another entry.
    const auto entries =
        readListing({{lines.begin(), lines.begin() + 4}, {"Página 1 de 2", "Folio"}, {lines.begin() + 4, lines.end()}});
    ASSERT_EQ(entries.size(), 1u);
    const SatListingEntry& e = entries[0];
    EXPECT_EQ(e.UUID, "7B1E4A20-5C3D-4E6F-8A90-1B2C3D4E5F21");
    EXPECT_EQ(e.RFCEmisor, "ATM950301PQ5");
    // The receiver's name comes later, on the third page, and must not replace this one in a
    // received listing.
    EXPECT_EQ(e.RazonSocialEmisor, "ACEROS Y TORNILLOS DE MEXICO");
    EXPECT_EQ(e.RFCReceptor, "AAA010101AAA");
    EXPECT_EQ(engine::textOf(e.FechaEmision), "2024-03-05 10:00:00");
    EXPECT_EQ(engine::textOf(e.FechaTimbrado), "2024-03-05 10:05:00");
    EXPECT_DOUBLE_EQ(e.Total, 4408.0);
    EXPECT_EQ(e.RFCPAC, "SAT970701NN3");
    EXPECT_EQ(e.StatusSAT, "Cancelado");
    EXPECT_EQ(e.TipoComprobante, "Ingreso");
}

TEST(SatListingReader, NameLinesOfReceivedAndIssuedListings) {
    // A has one name line, B two, C two: the issued counter runs over the whole listing.
    const std::vector<std::string> lines = {"Folio Fiscal: A", "Nombre o Razón Social: A1",  //
                                            "Folio Fiscal: B", "Nombre o Razón Social: B1", "Nombre o Razón Social: B2",
                                            "Folio Fiscal: C", "Nombre o Razón Social: C1", "Nombre o Razón Social: C2",
                                            "Folio Fiscal: D"};
    // Puts every entry's name into one text, so a missing, extra or misplaced name shows in a
    // single comparison.
    const auto names = [](const std::vector<SatListingEntry>& entries) {
        std::string out;
        for (const auto& e : entries) out += e.UUID + "=" + e.RazonSocialEmisor + ";";
        return out;
    };
    // A received listing keeps the first name line of each entry, so B2 and C2 are passed over.
    EXPECT_EQ(names(readListing({lines}, 0)), "A=A1;B=B1;C=C1;D=;");
    // The name lines count as A1=1, B1=2, B2=3, C1=4, C2=5, and only the even ones are kept. B1
    // and C1 are therefore taken, A stays empty, and the count does not start again at B or C.
    EXPECT_EQ(names(readListing({lines}, 1)), "A=;B=B1;C=C1;D=;");
    // The second, fourth... name line of an issued listing, whatever entry it falls in.
    EXPECT_EQ(names(readListing({{"Folio Fiscal: A", "Nombre o Razón Social: A1", "Nombre o Razón Social: A2"}}, 1)),
              "A=A2;");
    // An issued listing's first name line may come before any entry: it is only counted.
    EXPECT_EQ(names(readListing({{"Nombre o Razón Social: X", "Folio Fiscal: A", "Nombre o Razón Social: A1"}}, 1)),
              "A=A1;");
}

// Each case expects an rt::Error whose description holds a fragment of the Spanish message, so the
// rest of the wording may change freely. The name before the first UUID is refused here because
// the listing is read as received; the issued one counts that line instead.
TEST(SatListingReader, ABadListingIsRefusedWithAClearMessage) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        const char* says;
    };
    for (const Case& c : {
             Case{"label before the first UUID", {"RFC Emisor: AAA", "Folio Fiscal: A"}, "antes del primer"},
             Case{"received name before the first UUID", {"Nombre o Razón Social: X"}, "antes del primer"},
             Case{"a UUID twice", {"Folio Fiscal: A", "Folio Fiscal: B", "Folio Fiscal: A"}, "aparece dos veces"},
             Case{"a date that is no date", {"Folio Fiscal: A", "Fecha Emisión: ayer"}, "no es una fecha"},
             Case{"a total that is no number", {"Folio Fiscal: A", "Total: $ mil"}, "no es un número"},
         }) {
        SCOPED_TRACE(c.name);
        try {
            readListing({c.lines});
            // Reached only when nothing was thrown. It records a failure without throwing, so the
            // catch below does not swallow it.
            ADD_FAILURE() << "no error";
        } catch (const rt::Error& e) {
            EXPECT_NE(e.description().find(c.says), std::string::npos) << e.description();
        }
    }
    // Loaded directly, without loadListingXml, to show that the reader itself refuses a foreign
    // root element even when the text inside looks like a proper entry.
    xml::XmlDocument other;
    ASSERT_TRUE(other.loadText("<html><page><text>Folio Fiscal: A</text></page></html>"));
    EXPECT_THROW(registration::readSatListing(other, 0), rt::Error);
}

// The converter's own declaration passes, then three near copies must fail: an internal subset
// alone, another system identifier, and the right identifier followed by an internal subset. The
// last one shows that matching the identifier is not enough.
TEST(SatListingReader, OnlyTheConvertersOwnDocumentTypeIsAccepted) {
    xml::XmlDocument doc;
    std::string error;
    EXPECT_TRUE(registration::loadListingXml(doc, converted({{"Folio Fiscal: A"}}), error)) << error;
    for (const char* text : {
             "<?xml version=\"1.0\"?><!DOCTYPE pdf2xml [<!ENTITY x \"Folio Fiscal: X\">]>"
             "<pdf2xml><page><text>&x;</text></page></pdf2xml>",
             "<?xml version=\"1.0\"?><!DOCTYPE pdf2xml SYSTEM \"file:///etc/passwd\">"
             "<pdf2xml><page><text>Folio Fiscal: A</text></page></pdf2xml>",
             "<?xml version=\"1.0\"?><!DOCTYPE pdf2xml SYSTEM \"pdf2xml.dtd\" [<!ENTITY x \"y\">]>"
             "<pdf2xml><page><text>&x;</text></page></pdf2xml>",
         }) {
        SCOPED_TRACE(text);
        // Emptied on each turn, so the DOCTYPE message checked below comes from this text and not
        // from the one before.
        error.clear();
        EXPECT_FALSE(registration::loadListingXml(doc, text, error));
        EXPECT_NE(error.find("DOCTYPE"), std::string::npos) << error;
    }
}

// The value is what remains once the label is taken out and the ends are trimmed; spaces within
// the line next to the label go too, and a label standing alone gives an empty text.
TEST(SatListingReader, TheValueOfALine) {
    EXPECT_EQ(registration::labelValue("  Total:  $5.00  ", "Total:"), "$5.00");
    EXPECT_EQ(registration::labelValue("Total:", "Total:"), "");
    // No-break spaces (C2 A0 in UTF-8) are trimmed like ordinary ones. The literal is split after
    // \xA0 because a hex escape takes in every hex digit that follows, and the E of "Estado" is
    // one.
    EXPECT_EQ(registration::labelValue("\xC2\xA0"
                                       "Estado del Comprobante: Vigente\xC2\xA0",
                                       "Estado del Comprobante:"),
              "Vigente");
}

// The texts are compared whole, line ends included. The line of new documents closes with a line
// break even when nothing follows it, the line of earlier ones has none, and two zero counts give
// no text at all, not even the heading.
TEST(SatListingSummary, CountsAboveZeroOnly) {
    struct Case {
        std::int32_t added, previous;
        const char* text;
    };
    for (const Case& c : {
             Case{2, 2, "PDF Importado con éxito.\r\n2 nuevos documentos.\r\n2 documentos importados anteriormente."},
             Case{0, 3, "PDF Importado con éxito.\r\n3 documentos importados anteriormente."},
             Case{1, 0, "PDF Importado con éxito.\r\n1 nuevos documentos.\r\n"},
             Case{0, 0, ""},
         }) {
        SCOPED_TRACE(c.text);
        SatListingCounts counts;
        counts.added = c.added;
        counts.previous = c.previous;
        EXPECT_EQ(registration::satListingSummary(counts), c.text);
    }
}

// Runs the reader and the writer together on the test database, so each test starts from listing
// lines and checks the rows of the register.
class SatListingWrite : public RegisterDb {
protected:
    // A register row with a file, as the XML writers leave it.
    void registered(const std::string& uuid, const char* status, int kind, int company) {
        // Total, RFCs, date, name, file and DocumentID are unlike anything in the listing entries,
        // so a writer that overwrote one of them would change registerText().
        exec(
            "INSERT INTO docDocumentCFDiSAT (OwnedBusinessEntityID, UUID, Total, RFCEmisor, RFCReceptor, FechaEmision, "
            "Status, TipoEmisionID, XMLFileName, DocumentID, RazonSocial) VALUES (?, ?, 99.5, 'XYZ', 'ZYX', "
            "'2020-01-01 00:00:00', ?, ?, ?, 7, 'Antes')",
            {rt::Variant(company), rt::Variant(uuid), rt::Variant(status), rt::Variant(kind),
             rt::Variant(uuid + ".xml")});
    }
    SatListingCounts write(const std::vector<std::vector<std::string>>& pages, std::int16_t kind) {
        // The kind goes to both steps: it decides which name line the reader keeps and the
        // TipoEmisionID of new rows. The closing 1 is the company, which new rows carry as
        // OwnedBusinessEntityID.
        return registration::writeSatListing(*db, readListing(pages, kind), kind, 1);
    }
};

// Covers the pairs of registered and listed status in one listing. Only a stored "Vigente" that
// the listing gives as "Cancelado" changes; the listing never brings a cancelled row back.
TEST_F(SatListingWrite, NewRowsAndTheStatusOfRegisteredOnes) {
    registered("R-VIG", "Vigente", 0, 1);
    registered("R-CAN", "Cancelado", 0, 1);
    registered("R-ISS", "Vigente", 1, 2);  // issued, another company: found all the same
    registered("R-KEEP", "Vigente", 0, 1);
    registered("R-OTRO", "vigente", 0, 1);  // only "Vigente" exactly becomes "Cancelado"
    // Status is left Null here, and it must stay Null although the listing says "Cancelado".
    exec("INSERT INTO docDocumentCFDiSAT (OwnedBusinessEntityID, UUID, TipoEmisionID) VALUES (1, 'R-NULL', 0)");
    std::vector<std::string> lines;
    for (const auto& [uuid, status] : std::vector<std::pair<std::string, std::string>>{{"R-VIG", "Cancelado"},
                                                                                       {"R-CAN", "Vigente"},
                                                                                       {"R-ISS", "Cancelado"},
                                                                                       {"R-KEEP", "Vigente"},
                                                                                       {"R-OTRO", "Cancelado"},
                                                                                       {"R-NULL", "Cancelado"},
                                                                                       {"N-1", "Vigente"}}) {
        const auto entry = testsupport::satListingEntryLines(uuid, status);
        lines.insert(lines.end(), entry.begin(), entry.end());
    }
    // An entry with nearly all its labels missing, to show what a new row holds when the listing
    // gives no value.
    lines.insert(lines.end(), {"Folio Fiscal: N-2", "Estado del Comprobante: Cancelado"});
    // Taken before the write, as the base for the expected text further down.
    const std::string before = registerText();

    const SatListingCounts counts = write({lines}, 0);
    EXPECT_EQ(counts.added, 2);
    // Every UUID already registered counts, changed or not: six rows starting with R-, of which
    // only two get a new status.
    EXPECT_EQ(counts.previous, 6);

    EXPECT_EQ(column("R-VIG", "Status"), "Cancelado");
    EXPECT_EQ(column("R-CAN", "Status"), "Cancelado");
    EXPECT_EQ(column("R-ISS", "Status"), "Cancelado");
    EXPECT_EQ(column("R-KEEP", "Status"), "Vigente");
    EXPECT_EQ(column("R-OTRO", "Status"), "vigente");
    EXPECT_TRUE(scalar("SELECT Status FROM docDocumentCFDiSAT WHERE UUID='R-NULL'").isNull());
    // Nothing but those statuses changed in the rows registered before.
    std::string expected = before;
    // The expected text is the earlier one with just these two statuses edited, so any other
    // difference in an old row fails the comparison.
    for (const char* uuid : {"R-VIG", "R-ISS"}) {
        const std::string from = std::string("UUID=") + uuid + ";";
        const std::size_t row = expected.find(from);
        ASSERT_NE(row, std::string::npos);
        // Searching from the row's UUID onwards relies on Status coming after UUID in the table's
        // column order. Were it not found, replace() would throw for a position past the end.
        const std::size_t status = expected.find("Status=Vigente;", row);
        // 15 is the length of "Status=Vigente;", the text being replaced.
        expected.replace(status, 15, "Status=Cancelado;");
    }
    // Only the beginning is compared, since the new rows follow the old ones in DocSATID order.
    // This works while the concept and tax tables are empty, because registerText() writes their
    // rows after all the register rows.
    EXPECT_EQ(registerText().substr(0, expected.size()), expected);

    auto rs = db->GetRecordset(
        "SELECT OwnedBusinessEntityID, UUID, FechaCertificacion, FechaEmision, Total, RazonSocial, RFCEmisor, RFCPAC, "
        "RFCReceptor, Status, TipoComprobante, TipoEmisionID, XMLFileName, DocumentID FROM docDocumentCFDiSAT WHERE "
        "UUID LIKE 'N-%' ORDER BY DocSATID");
    std::string rows;
    for (; !rs->eof(); rs->MoveNext()) {
        // Null is written as <null> because textOf() would make it the same as an empty text. The
        // difference shows in N-2: its dates and name are Null, its RFCs and voucher type are
        // empty, and its total is 0.
        for (int i = 0; i < rs->fieldCount(); ++i)
            rows += (rs->value(i).isNull() ? std::string("<null>") : engine::textOf(rs->value(i))) + "|";
        rows += "\n";
    }
    db->Dispose(rs);
    EXPECT_EQ(rows,
              "1|N-1|2024-03-05 10:05:00|2024-03-05 10:00:00|4408|ACEROS Y TORNILLOS DE MEXICO|ATM950301PQ5|"
              "SAT970701NN3|AAA010101AAA|Vigente|Ingreso|0|<null>|0|\n"
              "1|N-2|<null>|<null>|0|<null>||||Cancelado||0|<null>|0|\n");
}

// The listing's kind applies to rows it adds, not to those it finds: R-1 was registered as
// received and keeps 0 even when an issued listing names it.
TEST_F(SatListingWrite, AnIssuedListingAddsIssuedRowsAndAReceivedRowStaysReceived) {
    registered("R-1", "Vigente", 0, 1);
    auto lines = testsupport::satListingEntryLines("R-1");
    const auto more = testsupport::satListingEntryLines("N-1");
    // With both entries in one listing there are four name lines, and N-1 holds the third and
    // fourth. The even one, the fourth, is its receiver's name.
    lines.insert(lines.end(), more.begin(), more.end());
    const SatListingCounts counts = write({lines}, 1);
    EXPECT_EQ(counts.added, 1);
    EXPECT_EQ(counts.previous, 1);
    EXPECT_EQ(column("R-1", "TipoEmisionID"), "0");
    EXPECT_EQ(column("N-1", "TipoEmisionID"), "1");
    // The issued rule takes the second name line: the receiver's.
    EXPECT_EQ(column("N-1", "RazonSocial"), "FERRETERIA LA DEMOSTRACION");
}

// The refused entry comes last, after one insert and one status change have had their turn, so
// both must be undone for the register to read as before.
TEST_F(SatListingWrite, AFailureWritesNothingOfTheListing) {
    registered("R-VIG", "Vigente", 0, 1);
    // In SQLite, ABORT undoes only the failing statement and leaves the transaction open. Undoing
    // the earlier rows is therefore up to the writer, which is what this test checks.
    exec(
        "CREATE TRIGGER refuse_bad BEFORE INSERT ON docDocumentCFDiSAT WHEN NEW.UUID = 'N-BAD' "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    std::vector<std::string> lines;
    // R-VIG is listed as "Cancelado", so without the failure its status would have changed.
    for (const char* uuid : {"N-1", "R-VIG", "N-BAD"}) {
        const auto entry = testsupport::satListingEntryLines(uuid, "Cancelado");
        lines.insert(lines.end(), entry.begin(), entry.end());
    }
    const std::string before = registerText();
    // Any exception will do: the test is about what stays in the database, not about the type of
    // the error.
    EXPECT_ANY_THROW(write({lines}, 0));
    EXPECT_EQ(registerText(), before);
    // Only the row registered at the start remains; N-1 is gone as well.
    EXPECT_EQ(rows(), 1);
}
