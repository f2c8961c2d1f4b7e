// The CFDi 3.3 reader's complements: payroll 1.1 and 1.2, the first payment, the stamp with its
// original string and its stylesheet, the SAT register's classification, files written with other
// prefixes or namespaces, and hostile files.
#include <gtest/gtest.h>

#include <cstdlib>

#include "cfdi/Cfdi33Fixture.h"
#include "cfdi/LoadXML.h"
#include "cfdi/LoadXML33.h"
#include "cfdi/PayrollFixture.h"
#include "model/clsDoctoRelacionados.h"
#include "platform/report/AppFolders.h"
#include "runtime/Format.h"

using namespace cfdi33;
using cfdi_fixture::replaced;

namespace {

// Flattens the payment's related documents into one comparable text, in list order, one entry per
// document closed by a semicolon. Series and folio are joined without a separator, so A and 1 read
// as A1. The cast gives null when the record holds no list or a list of another type, and the
// result is then empty, so an empty text does not tell a missing list from an empty one.
std::string relatedDocuments(const model::clsDocument& doc) {
    std::string out;
    if (auto list = std::dynamic_pointer_cast<model::clsDoctoRelacionados>(doc.DoctoRelacionados))
        for (const auto& r : *list)
            out += r->Key + ":" + r->IdDocumento + "/" + r->Serie + r->Folio + "/" + r->MonedaDR + "/" +
                   rt::CStr(rt::Variant(r->TipoCambioDR)) + "/" + r->MetodoDePagoDR + "/" +
                   std::to_string(r->NumParcialidad) + "/" + rt::CStr(rt::Variant(r->ImpSaldoAnt)) + "/" +
                   rt::CStr(rt::Variant(r->ImpPagado)) + "/" + rt::CStr(rt::Variant(r->ImpSaldoInsoluto)) + ";";
    return out;
}

class Complements33 : public PayrollDb {
protected:
    // Everything the reader puts in the record, beyond the shared description.
    static std::string everything(model::clsDocument& d) {
        // Two readings count as equal only if this text matches, so a field added to the reader is
        // covered by the comparisons below only once it appears here or in the shared description.
        std::string out = describe(d) + "|" + d.CadenaOriginal + "|" + d.RFCPAC + "|" + d.Monto + "|" +
                          relatedDocuments(d) + "|" + rt::CStr(rt::Variant(d.IVA16)) + "|";
        // Per line only the number of transfers and retentions and the IVA base are written, not
        // the content of each tax. An invoice line with one transfer of base 100 and no retention
        // gives "1/0/100;".
        for (const auto& l : *d.DocumentItems())
            out += std::to_string(l->ImpuestosTrasladados()->Count()) + "/" +
                   std::to_string(l->ImpuestosRetenidos()->Count()) + "/" + rt::CStr(rt::Variant(l->IVABase)) + ";";
        return out;
    }
};

TEST_F(Complements33, PayrollReceiptsOfBothVersionsBecomePerceptionAndDeductionLines) {
    struct Case {
        bool v12;
        const char* employee;
        const char* disabilities;
    };
    // Both versions expect the same texts: the reader has to bring the differing layouts of 1.1
    // and 1.2 to one result.
    const Case cases[] = {
        {false, "E-7/XEXX010101HNEXXXA4/002180700000000001/2", "ID-1:2/2/150;"},
        {true, "E-7/XEXX010101HNEXXXA4/002180700000000001/2", "ID-1:2/2/150;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.v12 ? "payroll 1.2" : "payroll 1.1");
        model::clsDocument doc;
        ASSERT_TRUE(read(doc, payroll33(c.v12))) << shown();
        EXPECT_TRUE(doc.Nomina);
        // The perception's two parts add up, 100 + 50 = 150, and the amount stays positive. The
        // deduction of 30 is stored as -30, so adding up the lines gives the net pay, 150 - 30 =
        // 120.
        EXPECT_EQ(lines(doc),
                  "ID-1:1/P1/Sueldo/100+50=150/150/Percepción/44/1;"
                  "ID-2:102/D1/ISR/30+0=-30/-30/Deducción/0/1;");
        EXPECT_EQ(doc.NumEmpleado + "/" + doc.CURP + "/" + doc.CLABE + "/" + std::to_string(doc.Banco), c.employee);
        EXPECT_EQ(rt::Format(doc.DateFrom, "yyyy-mm-dd") + "/" + rt::Format(doc.DateTo, "yyyy-mm-dd"),
                  "2018-01-01/2018-01-15");
        EXPECT_EQ(overtime(doc), "ID-1:2x3/Dobles/600/100;");
        EXPECT_EQ(disabilities(doc), c.disabilities);
        EXPECT_EQ(doc.UUID, kUUID) << "the stamp is read after the payroll";

        // Read again: the lines are rebuilt, the disability and overtime records added again.
        ASSERT_TRUE(read(doc, payroll33(c.v12))) << shown();
        // The same record is read into twice without being cleared. The count stays at 2 because
        // the item list starts afresh on each read.
        EXPECT_EQ(doc.DocumentItems()->Count(), 2);
        // These lists are not emptied by a second read: the same record comes in again under the
        // next key, ID-2. Whoever reads twice into one record gets the disabilities and the
        // overtime doubled.
        EXPECT_EQ(disabilities(doc), std::string(c.disabilities) + "ID-2:2/2/150;");
        EXPECT_EQ(overtime(doc), "ID-1:2x3/Dobles/600/100;ID-2:2x3/Dobles/600/100;");
    }
}

TEST_F(Complements33, TheFirstPaymentIsReadWithItsRelatedDocuments) {
    // A second payment with its own amount and its own related document. Neither 99 nor UUID-C may
    // turn up in the record.
    const std::string second =
        R"(<pago10:Pago FechaPago="2018-02-28T12:00:00" FormaDePagoP="01" MonedaP="MXN" Monto="99">)"
        R"(<pago10:DoctoRelacionado IdDocumento="UUID-C" MonedaDR="MXN" MetodoDePagoDR="PPD"/></pago10:Pago>)";
    model::clsDocument doc;
    ASSERT_TRUE(read(doc, payment33(kPayment + second)));
    // The read succeeds and still leaves a message: extra payments are a warning, not a failure. A
    // caller that takes any message for an error would wrongly reject this file.
    EXPECT_EQ(shown(), "LoadXML: El archivo contiene 2 pagos; solo se leyó el primero.");
    // Monto keeps the file's text, trailing zero included, which is why it is compared as
    // "1500.50" here and as the number 1500.5 in Total below.
    EXPECT_EQ(doc.FechaPago + "|" + doc.FormaDePagoP + "|" + doc.MonedaP + "|" + doc.TipoCambioP + "|" + doc.Monto +
                  "|" + doc.RfcEmisorCtaOrd + "|" + doc.RfcEmisorCtaBen + "|" + doc.NomBancoOrdExt + "|" +
                  doc.CtaOrdenante + "|" + doc.CtaBeneficiario + "|" + doc.NumOperacion + "|" + doc.TipoCadPago + "|" +
                  doc.CertPago + "|" + doc.CadPago + "|" + doc.SelloPago,
              "2018-01-31T12:00:00|03|MXN|1|1500.50|BBB020202BBB|AAA010101AAA|Banco X|0123456789|9876543210|OP-9|01|"
              "CP|CAD|SP");
    // A payment's total comes from the amount of the payment that was read, so the second
    // payment's 99 is not added.
    EXPECT_EQ(doc.Total, 1500.5);
    EXPECT_EQ(doc.CurrencyID, 0) << "XXX is not in the catalogue";
    // Every entry carries the same key, IDNew, so the key cannot be used to find one of them. The
    // first shows the balances as read, 1000 - 500.5 = 499.5. The second has no exchange rate and
    // gets 0, and the third shows that a document without attributes still becomes an entry, with
    // empty texts and zeros.
    EXPECT_EQ(relatedDocuments(doc),
              "IDNew:UUID-A/A1/USD/18.5/PPD/2/1000/500.5/499.5;"
              "IDNew:UUID-B//MXN/0/PPD/1/1000/1000/0;"
              "IDNew:///0//0/0/0/0;");
    EXPECT_EQ(doc.UUID, kUUID);
}

TEST_F(Complements33, APaymentWithoutAnAmountStopsBeforeTheStamp) {
    model::clsDocument doc;
    // With the attribute taken out, its value reaches the number conversion as an empty text,
    // which is refused rather than taken as 0. That is why the message quotes ''.
    EXPECT_FALSE(read(doc, payment33(replaced(kPayment, R"( Monto="1500.50")", ""))));
    EXPECT_EQ(shown(), "LoadXML: El valor '' del atributo Monto no es un número");
    // A failed read is not undone: the payment's date was stored before the amount was refused,
    // while the stamp, which is read later, never arrived. The caller must not use a record after
    // a false result.
    EXPECT_EQ(doc.FechaPago, "2018-01-31T12:00:00");
    EXPECT_EQ(doc.UUID, "");
}

TEST_F(Complements33, TheStampAndItsOriginalString) {
    // The stamp's time gets a fraction of a second and a zone mark, which the stored date and the
    // original string treat differently.
    const std::string stamp =
        replaced(replaced(kStamp, "2018-01-15T10:20:30", "2018-01-15T10:20:30.456Z"), "FechaTimbrado", "FechaTimbrado");
    model::clsDocument doc;
    ASSERT_TRUE(read(doc, replaced(invoice33(), kStamp, stamp))) << shown();
    EXPECT_EQ(doc.UUID + "|" + doc.selloCFD + "|" + doc.noCertificadoSAT + "|" + doc.selloSAT + "|" + doc.RFCPAC,
              kUUID + "|SELLOCFD==|00001000000403258748|SELLOSAT==|SAT970701NN3");
    // The date keeps whole seconds and the hour as written: 10:20:30.456Z becomes 10:20:30, with
    // no shift for the zone.
    EXPECT_EQ(rt::Format(doc.FechaTimbrado, "yyyy-mm-dd hh:nn:ss"), "2018-01-15 10:20:30");
    // The original string carries the attribute's own text, fraction and Z included. Building it
    // from the parsed date would lose both.
    EXPECT_EQ(doc.CadenaOriginal, replaced(kStampOriginal, "10:20:30", "10:20:30.456Z"));

    // The optional legend adds a field right after the certifying provider's RFC. Its outer blanks
    // are dropped and inner runs shrink to one, so "  Una   leyenda " enters as "Una leyenda".
    model::clsDocument withLegend;
    ASSERT_TRUE(read(withLegend, replaced(invoice33(), R"(RfcProvCertif="SAT970701NN3")",
                                          R"(RfcProvCertif="SAT970701NN3" Leyenda="  Una   leyenda ")")));
    EXPECT_EQ(withLegend.CadenaOriginal, replaced(kStampOriginal, "|SAT970701NN3|", "|SAT970701NN3|Una leyenda|"));
}

TEST_F(Complements33, AMissingStampStylesheetFailsTheRead) {
    ::setenv("DOCUMENTS_APP_DATA", dir.c_str(), 1);
    model::clsDocument doc;
    // The result is kept in a variable so that the environment is restored before anything is
    // checked; otherwise later tests in the same process would look for their application data in
    // this case's folder. The name hides the fixture's read() within this test.
    const bool read = cfdi::LoadXMLFile(doc, file("F.xml", invoice33()));
    ::unsetenv("DOCUMENTS_APP_DATA");
    EXPECT_FALSE(read);
    EXPECT_EQ(shown(), "LoadXML: No se pudo leer la hoja de transformación '" +
                           (dir / cfdi::kStampStylesheet).string() + "': el archivo no existe");
    // The stamp's fields are stored before the stylesheet is applied, so the UUID is there
    // although the read failed; only the original string is missing.
    EXPECT_EQ(doc.UUID, kUUID);
    EXPECT_EQ(doc.CadenaOriginal, "");
}

TEST_F(Complements33, RegisterRowsClassifyTheFirstLineOfTheirDescription) {
    exec("INSERT INTO orgProduct (ProductID, ProductKey, ProductName) VALUES (71, 'TOR-1', 'Tornillo')");
    exec("INSERT INTO docDocumentCFDiSAT (DocSATID, UUID) VALUES (9, ?)", {rt::Variant(kUUID)});
    exec("INSERT INTO docDocumentItemCFDiSAT (DocSATID, Descripcion, ExpenseTypeID) VALUES (9, 'Tornillo', 3)");
    // Two register rows share one description with different expense types. The expected value
    // below is 4, the one inserted last.
    exec("INSERT INTO docDocumentItemCFDiSAT (DocSATID, Descripcion, ExpenseTypeID) VALUES (9, 'Tornillo', 4)");
    model::clsDocument doc;
    // The same concept twice gives two lines with the same description, which shows that a match
    // is spent on one line only.
    ASSERT_TRUE(read(doc, invoice33(kConcept + kConcept))) << shown();
    const auto first = doc.DocumentItems()->Item(rt::Variant(std::int32_t{1}));
    const auto second = doc.DocumentItems()->Item(rt::Variant(std::int32_t{2}));
    EXPECT_EQ(std::to_string(first->ExpenseTypeID) + "/" + std::to_string(first->ProductID), "4/71");
    // The second line stays without expense type and product even though its description matches
    // as well.
    EXPECT_EQ(std::to_string(second->ExpenseTypeID) + "/" + std::to_string(second->ProductID), "0/0");
}

TEST_F(Complements33, TheRegistersReadingLeavesOutOnlyWhatARegisterRowDoesNotStore) {
    exec("INSERT INTO orgProduct (ProductID, ProductKey, ProductName) VALUES (71, 'TOR-1', 'Tornillo')");
    exec("INSERT INTO docDocumentCFDiSAT (DocSATID, UUID) VALUES (9, ?)", {rt::Variant(kUUID)});
    exec("INSERT INTO docDocumentItemCFDiSAT (DocSATID, Descripcion, ExpenseTypeID) VALUES (9, 'Tornillo', 4)");
    struct Case {
        const char* name;
        std::string xml;
        // For the invoice, "4/71;" means expense type 4 from the register row and product 71 from
        // the catalogue.
        const char* wholeLines;  // expense type and product of each line in the whole reading
        // The invoice loses both marks, since they come from lookups. The payroll's 44 stays in
        // both readings, so it does not depend on those lookups.
        const char* registerLines;
        // False for the payment, whose currency gives CurrencyID 0 in the whole reading too.
        bool knownCurrency;  // the file's currency is in the catalogue
    };
    const Case cases[] = {
        {"invoice", invoice33(), "4/71;", "0/0;", true},
        {"payroll", payroll33(true), "44/0;0/0;", "44/0;0/0;", true},
        {"payment", payment33(kPayment), "0/0;", "0/0;", false},
    };
    const auto lineMarks = [](model::clsDocument& d) {
        std::string out;
        for (const auto& line : *d.DocumentItems())
            out += std::to_string(line->ExpenseTypeID) + "/" + std::to_string(line->ProductID) + ";";
        return out;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The text is parsed once and both readings walk the same parsed document, so a reading
        // that altered it would show up in the second one.
        xml::XmlDocument parser;
        ASSERT_TRUE(parser.loadText(c.xml));
        // Two fresh records, because lists such as overtime grow when a record is read into again.
        model::clsDocument whole, forRegister;
        ASSERT_TRUE(cfdi::LoadXML(whole, parser)) << shown();
        ASSERT_TRUE(cfdi::LoadXML(forRegister, parser, cfdi::ReadingScope::RegisterRow)) << shown();
        EXPECT_FALSE(whole.CadenaOriginal.empty());
        EXPECT_EQ(whole.CurrencyID != 0, c.knownCurrency);
        EXPECT_EQ(lineMarks(whole), c.wholeLines);
        EXPECT_EQ(forRegister.CadenaOriginal, "");
        EXPECT_EQ(forRegister.CurrencyID, 0);
        EXPECT_EQ(lineMarks(forRegister), c.registerLines);
        // Everything else is the whole reading's.
        whole.CadenaOriginal.clear();
        // The two fields checked above are levelled so that the remaining text must match exactly.
        // Expense type and product differ for the invoice and are compared through lineMarks
        // instead; adding them to everything() would make this comparison fail.
        whole.CurrencyID = 0;
        EXPECT_EQ(everything(forRegister), everything(whole));
    }
}

TEST_F(Complements33, TheRegistersReadingNeedsNoStampStylesheet) {
    ::setenv("DOCUMENTS_APP_DATA", dir.c_str(), 1);
    model::clsDocument doc;
    // The folder lacks the stylesheet, the same condition that makes the whole reading fail. Here
    // the original string is never built, so the read succeeds without a message.
    const bool read = cfdi::LoadXMLFile(doc, file("F.xml", invoice33()), cfdi::ReadingScope::RegisterRow);
    ::unsetenv("DOCUMENTS_APP_DATA");
    EXPECT_TRUE(read) << shown();
    EXPECT_EQ(shown(), "");
    EXPECT_EQ(doc.UUID, kUUID);
    EXPECT_EQ(doc.Total, 1160);
}

TEST_F(Complements33, FilesWithOtherPrefixesOrTheDefaultNamespaceReadAlike) {
    // Comments and a processing instruction are placed between the elements, so a reader that
    // takes each child node for an element, or the first child for the first concept, would go
    // wrong.
    const std::string commented =
        replaced(replaced(invoice33(), "<cfdi:Conceptos>", "<cfdi:Conceptos><!-- conceptos -->"), "<cfdi:Traslado Base",
                 "<?pi dato?><!-- traslado --><cfdi:Traslado Base");
    const std::string files[] = {invoice33(), payroll33(false), payroll33(true), payment33(kPayment)};
    for (const std::string& xml : files) {
        model::clsDocument standard;
        ASSERT_TRUE(read(standard, xml)) << shown();
        // Without these two checks, two records that were both left empty would compare as equal
        // and the test would prove nothing.
        ASSERT_EQ(standard.UUID, kUUID);
        ASSERT_FALSE(standard.CadenaOriginal.empty());
        // One variant binds the namespaces to other prefixes, the other uses no prefix at all.
        // Elements therefore have to be found by namespace and local name, never by the text
        // "cfdi:".
        for (const std::string& variant : {withOtherPrefixes(xml, "ns2"), withOtherPrefixes(xml, "")}) {
            model::clsDocument doc;
            EXPECT_TRUE(read(doc, variant)) << shown();
            EXPECT_EQ(everything(doc), everything(standard)) << variant.substr(0, 600);
        }
    }
    model::clsDocument plain, withComments;
    ASSERT_TRUE(read(plain, invoice33()));
    ASSERT_TRUE(read(withComments, commented)) << shown();
    EXPECT_EQ(everything(withComments), everything(plain));
}

class Hostile33 : public CfdiDb {
protected:
    // The copy has to come before the variable is set: applicationDataFile follows that variable,
    // so afterwards it would look for the source in the case's own folder, where the stylesheet is
    // not yet present.
    void SetUp() override {
        CfdiDb::SetUp();
        // The application data folder of the case holds the shipped stamp stylesheet.
        std::filesystem::copy_file(report::applicationDataFile(cfdi::kStampStylesheet), dir / cfdi::kStampStylesheet);
        ::setenv("DOCUMENTS_APP_DATA", dir.c_str(), 1);
    }
    // The variable belongs to the whole process and would otherwise outlive the case.
    void TearDown() override {
        ::unsetenv("DOCUMENTS_APP_DATA");
        CfdiDb::TearDown();
    }
};

TEST_F(Hostile33, HostileFilesAreRefusedWithAMessageAndLeaveTheRecordUnchanged) {
    // Each case expects this one general message, so the parser's own details do not reach the
    // user.
    const std::string malformed =
        "Importación de XML: El XML que desea importar está mal formado. Verifique la estructura.";
    const auto secret = dir / "secreto.txt";
    // The file really exists, so the external entity case is refused by rule and not for want of a
    // target. The temporary stream closes at the end of the statement, so the content is on disk
    // before the reading starts.
    std::ofstream(secret) << "SECRETO";
    // The root element's tag is left open on purpose: each case adds its own attributes and closes
    // it.
    const std::string start = R"(<cfdi:Comprobante xmlns:cfdi="http://www.sat.gob.mx/cfd/3" Version="3.3")";
    // The cases cover text that is no XML at all, XML that breaks off, bytes F1 and E1 that are
    // not valid UTF-8, and document type declarations. The last three would be well-formed XML, so
    // they show that a DOCTYPE is refused in itself, even with a harmless internal entity.
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"cut off", invoice33().substr(0, 1200)},
        {"latin-1 in utf-8", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + start + " Folio=\"\xF1\xE1\"/>"},
        {"pdf", std::string("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n1 0 obj\n<< /Type /Catalog >>\nendobj\n")},
        {"internal entity", "<!DOCTYPE cfdi:Comprobante [<!ENTITY e \"expandido\">]>" + start + " Folio=\"&e;\"/>"},
        {"external entity", "<!DOCTYPE cfdi:Comprobante [<!ENTITY s SYSTEM \"file://" + secret.string() + "\">]>" +
                                start + "><cfdi:Emisor Rfc=\"&s;\"/></cfdi:Comprobante>"},
        {"network address", "<!DOCTYPE cfdi:Comprobante SYSTEM \"http://127.0.0.1:9/cfdi.dtd\">" + start + "/>"},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        // All cases share one fixture, so an earlier case's message would otherwise be compared as
        // well.
        messages.clear();
        model::clsDocument doc;
        const std::string before = describe(doc);
        EXPECT_FALSE(cfdi::LoadXMLFile(doc, file(std::string(name) + ".xml", bytes)));
        EXPECT_EQ(shown(), malformed);
        // Unlike the payment without an amount, these files are refused before any field is
        // stored; the file name is not kept either.
        EXPECT_EQ(describe(doc), before);
        EXPECT_EQ(doc.XMLFileName, "");
    }
}

TEST_F(Hostile33, ALargeFileIsReadWhole) {
    std::string concepts;
    concepts.reserve(11u << 20);
    const std::string description(400, 'd');
    // Each concept takes about 550 bytes, so 20,000 of them come to nearly 11 million bytes,
    // within the space reserved above.
    for (int i = 1; i <= 20000; ++i)
        concepts += R"(<cfdi:Concepto ClaveProdServ="01010101" NoIdentificacion="K)" + std::to_string(i) +
                    R"(" Cantidad="1" ClaveUnidad="H87" Descripcion=")" + description +
                    R"(" ValorUnitario="0.05" Importe="0.05"/>)" + "\n";
    const std::string xml = invoice33(concepts);
    // Guards the point of the test: 10u << 20 is 10,485,760 bytes, and a shorter description could
    // slip below that unnoticed.
    ASSERT_GT(xml.size(), 10u << 20);
    model::clsDocument doc;
    EXPECT_TRUE(cfdi::LoadXMLFile(doc, file("big.xml", xml))) << shown();
    ASSERT_EQ(doc.DocumentItems()->Count(), 20000);
    // The last position holds the last concept, so nothing was dropped or reordered on the way.
    EXPECT_EQ(doc.DocumentItems()->Item(rt::Variant(std::int32_t{20000}))->ProductKey, "K20000");
    EXPECT_EQ(doc.CadenaOriginal, kStampOriginal);
}

}  // namespace
