// Payment-receipt files read into their records: attribute names in any case or prefix, the
// date with or without "Z", other roots, namespaces, comments among the concepts, missing or
// empty concept lists, the invoice found by its fiscal folio, and files that are no receipt.
#include <gtest/gtest.h>

#include <string>

#include "ReceiptFixture.h"
#include "registration/XMLCobrosImport.h"
#include "registration/clsXMLCobro.h"
#include "registration/clsXMLCobros.h"
#include "runtime/Convert.h"
#include "runtime/DateTime.h"
#include "runtime/Object.h"
#include "runtime/Registry.h"

namespace {

using registration::clsXMLCobro;

// Puts receipt files in a folder, reads them through clsXMLCobros or XMLCobrosImport, and compares
// fields, concepts and messages with what is expected. A receipt is first added to a list by its
// file name and filled later by LoadXML, which answers true or false and tells its failures
// through messages. The helpers at the top flatten a receipt into text, so that one comparison
// covers all the fields they join and a difference shows in its context. In those texts a date of
// serial 0, the value of a date not set, is written as "0".
std::string dateText(const rt::Variant& date) {
    const double serial = rt::CDate(date);
    return serial == 0 ? "0" : rt::isoDateTime(serial);
}

// The header and both parties, as one text.
std::string headerOf(const clsXMLCobro& r) {
    // Bars separate the fields and the two parties, and commas the data within a party, so an
    // empty field still keeps its place. The total goes through rt::CStr to read "1234.5", where
    // std::to_string would add trailing zeros.
    return r.Tipo + "|" + r.Folio + "|" + dateText(r.Fecha) + "|" + rt::CStr(rt::Variant(r.Total)) + "|" + r.Moneda +
           "|" + r.CodigoRastreo + "|" + r.Referencia + "|" + r.MetodoDePago + "|" + r.FormaDePago + "|" + r.EmisorRFC +
           "," + r.EmisorNombre + "," + r.EmisorBanco + "," + r.EmisorCuenta + "," + r.EmisorCLABE + "|" +
           r.ReceptorRFC + "," + r.ReceptorNombre + "," + r.ReceptorBanco + "," + r.ReceptorCuenta + "," +
           r.ReceptorCLABE;
}

// Each concept as key:UUID:document:date:applied:rate:partiality, joined by ";".
std::string conceptsOf(clsXMLCobro& r) {
    std::string out;
    for (const auto& c : *r.XMLCobroItems())
        out += (out.empty() ? "" : ";") + c->Key + ":" + c->UUID + ":" + std::to_string(c->DocumentID) + ":" +
               dateText(c->Fecha) + ":" + rt::CStr(rt::Variant(c->MontoAplicado)) + ":" +
               rt::CStr(rt::Variant(c->TipoDeCambio)) + ":" + c->NumParcialidad;
    return out;
}

class XMLCobroRead : public ReceiptDb {};

TEST_F(XMLCobroRead, ReadsTheHeaderThePartiesAndTheConcepts) {
    const std::string parties =
        R"(<Emisor RFC="CLI010101AAA" Nombre="Cliente Uno" BANCO="BANORTE" cuenta="555" clabe="072"/>)"
        R"(<Receptor rfc="AAA010101AAA" nombre="Mi Empresa" banco="BBVA BANCOMER" cuenta="0123456789" CLABE="012"/>)";
    // The arguments after the folio are the amount, the rate and the partiality. Left out, the
    // last two come back as 1 and 1 in the cases below.
    const std::string one = paying(uuid(600), "100", "2", "3");
    struct Case {
        const char* name;
        std::string xml;
        bool ok;
        const char* message;  // "" when none is expected
        // An empty header skips its comparison, whereas empty concepts are compared and mean that
        // the list must have none.
        std::string header;
        std::string concepts;
    };
    const std::string fullHeader =
        "Cobro|77|2017-12-21 10:15:00|1234.5|MXN|TRK9|REF-1|Efectivo|01|CLI010101AAA,Cliente Uno,BANORTE,555,072|"
        "AAA010101AAA,Mi Empresa,BBVA BANCOMER,0123456789,012";
    // What a receipt holds when nothing was read. The case with another root expects it: LoadXML
    // answers true without a message, and the Total="5" of the inner Pago is not taken.
    const std::string emptyHeader = "||0|0||||||,,,,|,,,,";
    // Document 600 and its date come from the invoice found by the folio, not from the receipt.
    // For an unknown folio both are 0, and the concept is kept with its amount.
    const std::string oneConcept = "ID1:" + uuid(600) + ":600:2021-05-03 00:00:00:100:2:3";
    // A failed load keeps what was read up to that point. Without Conceptos the whole header is
    // there; with the amount "cien" the concept is already in the list with its folio, but its
    // document and amount are still 0. Callers must therefore go by the answer of LoadXML and not
    // by whether the receipt holds data.
    const Case cases[] = {
        {"names in any case and with a prefix",
         R"(<Pago xmlns:p="urn:pagos" TIPO="Cobro" folio="77" p:Fecha="2017-12-21T10:15:00" TOTAL="1234.5" )"
         R"(moneda="MXN" CodigoRastreo="TRK9" Referencia="REF-1" metododepago="Efectivo" p:formadepago="01">)" +
             parties + "<Conceptos>" + one + "</Conceptos></Pago>",
         true, "", fullHeader, oneConcept},
        {"the date with Z",
         R"(<Pago tipo="Cobro" Folio="77" fecha="2017-12-21T10:15:00Z" Total="1234.5" Moneda="MXN" )"
         R"(codigoRastreo="TRK9" referencia="REF-1" MetodoDePago="Efectivo" FormaDePago="01">)" +
             parties + "<Conceptos>" + one + "</Conceptos></Pago>",
         true, "", fullHeader, oneConcept},
        {"another root", "<Cobro><Pago Total=\"5\"/></Cobro>", true, "", emptyHeader, ""},
        {"a default namespace",
         R"(<Pago xmlns="urn:pagos" tipo="Cobro" Folio="77" fecha="2017-12-21T10:15:00" Total="1234.5" Moneda="MXN" )"
         R"(codigoRastreo="TRK9" referencia="REF-1" MetodoDePago="Efectivo" FormaDePago="01">)" +
             parties + "<Conceptos>" + one + "</Conceptos></Pago>",
         true, "", fullHeader, oneConcept},
        {"a comment and a processing instruction among the concepts",
         receipt(header(), bbva(),
                 "<!-- pagos de mayo -->" + paying(uuid(600), "100") + "<?marca x?>" + paying(uuid(601), "200")),
         true, "", "",
         "ID1:" + uuid(600) + ":600:2021-05-03 00:00:00:100:1:1;ID2:" + uuid(601) + ":601:2021-05-10 00:00:00:200:1:1"},
        {"no concepts element",
         R"(<Pago tipo="Cobro" Folio="77" fecha="2017-12-21T10:15:00" Total="1234.5" Moneda="MXN" )"
         R"(codigoRastreo="TRK9" referencia="REF-1" MetodoDePago="Efectivo" FormaDePago="01">)" +
             parties + "</Pago>",
         false, "El XML no tiene el elemento /Pago/Conceptos", fullHeader, ""},
        {"an empty concepts element", receipt(header(), bbva(), ""), true, "", "", ""},
        {"an unknown fiscal folio", receipt(header(), bbva(), paying("FFFFFFFF-1111", "50")), true, "", "",
         "ID1:FFFFFFFF-1111:0:0:50:1:1"},
        {"a concept without fiscal folio", receipt(header(), bbva(), R"(<Concepto MontoAplicado="5"/>)"), true, "", "",
         "ID1::0:0:5:0:"},
        {"three concepts",
         receipt(header(), bbva(), paying(uuid(602), "1") + paying(uuid(600), "2") + paying(uuid(601), "3")), true, "",
         "",
         "ID1:" + uuid(602) + ":602:2021-05-17 00:00:00:1:1:1;ID2:" + uuid(600) +
             ":600:2021-05-03 00:00:00:2:1:1;ID3:" + uuid(601) + ":601:2021-05-10 00:00:00:3:1:1"},
        {"a date that is no date", receipt(R"(Total="5" fecha="mañana")", bbva(), paying(uuid(600), "1")), false,
         "La fecha del pago no es válida: 'mañana'", "", ""},
        {"an amount that is no number", receipt(header(), bbva(), paying(uuid(600), "cien")), false,
         "El atributo MontoAplicado no es un número: 'cien'", "", "ID1:" + uuid(600) + ":0:0:0:0:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Messages pile up in the fixture, so they are cleared for the count to be that of this
        // case alone.
        messages.clear();
        putReceipt("r.xml", c.xml);
        registration::clsXMLCobros list;
        auto r = list.Add("r.xml");
        EXPECT_EQ(r->LoadXML(), c.ok);
        if (*c.message) {
            // This must stop the test when it fails, because last() below needs a message to
            // exist.
            ASSERT_EQ(messages.count(), 1u);
            EXPECT_EQ(messages.last().text, c.message);
            EXPECT_EQ(messages.last().title, "LoadXML");
        } else {
            EXPECT_EQ(messages.count(), 0u) << (messages.count() ? messages.last().text : "");
        }
        if (!c.header.empty()) {
            EXPECT_EQ(headerOf(*r), c.header);
        }
        EXPECT_EQ(conceptsOf(*r), c.concepts);
    }
}

// LoadXML overwrites the header but does not empty the concepts. Two concepts read twice make
// four, and the numbering goes on: the first of the second reading is ID3. Whoever reloads a
// receipt has to start from a new one to avoid counting its payments twice.
TEST_F(XMLCobroRead, ASecondLoadAppendsTheConceptsAgain) {
    putReceipt("r.xml", receipt(header(), bbva(), paying(uuid(600), "10") + paying(uuid(601), "20")));
    registration::clsXMLCobros list;
    auto r = list.Add("r.xml");
    ASSERT_TRUE(r->LoadXML());
    // Cleared so that the 1000 checked below can only come from the second reading.
    r->Total = 0;
    ASSERT_TRUE(r->LoadXML());
    EXPECT_EQ(r->Total, 1000);
    ASSERT_EQ(r->XMLCobroItems()->Count(), 4);
    EXPECT_EQ(r->XMLCobroItems()->Item(rt::Variant("ID3"))->UUID, uuid(600));
    // Keys are found whatever their case: "id4" gives the concept added as ID4.
    EXPECT_EQ(r->XMLCobroItems()->Item(rt::Variant("id4"))->MontoAplicado, 20);
}

// Other components create the collections by ProgID and reach receipts and concepts late-bound.
TEST_F(XMLCobroRead, TheCollectionsAreCreatableAndLateBound) {
    putReceipt("r.xml", receipt(header(), bbva(), paying(uuid(601), "10")));
    rt::Variant list(rt::CreateObject("Document.clsXMLCobros"));
    rt::Variant added = rt::callMethod(list, "Add", {rt::Variant("r.xml")});
    EXPECT_TRUE(rt::callMethod(added, "LoadXML", {}).toBool());
    // The receipt was added as "r.xml" and is found as "R.XML", since the list compares names
    // without regard to case.
    rt::Variant found = rt::callMethod(list, "Item", {rt::Variant("R.XML")});
    EXPECT_EQ(rt::getProperty(found, "EmisorRFC").toString(), "CLI010101AAA");
    rt::Variant items = rt::getProperty(found, "XMLCobroItems");
    EXPECT_EQ(rt::getProperty(items, "Count").toLong(), 1);
    rt::Variant item = rt::callMethod(items, "Item", {rt::Variant("ID1")});
    EXPECT_EQ(rt::getProperty(item, "DocumentID").toLong(), 601);
    EXPECT_EQ(rt::enumerate(list).size(), 1u);
    // For the same reason "R.xml" counts as a repeated key, and Add fails with error 457 instead
    // of replacing the receipt. ADD_FAILURE covers the case in which nothing is thrown.
    try {
        rt::callMethod(list, "Add", {rt::Variant("R.xml")});
        ADD_FAILURE() << "a file name already held must fail";
    } catch (const rt::Error& e) {
        EXPECT_EQ(e.number(), 457);
    }

    // The concept collection can also be created alone and assigned to a receipt from outside.
    rt::Variant concepts(rt::CreateObject("Document.clsXMLCobroItems"));
    rt::callMethod(concepts, "Add", {rt::Variant("ID1")});
    rt::setProperty(found, "XMLCobroItems", concepts);
    EXPECT_EQ(rt::getProperty(rt::getProperty(found, "XMLCobroItems"), "Count").toLong(), 1);
    // Single receipts and concepts have no creatable ProgID, so a component has to obtain them
    // through Add.
    EXPECT_THROW(rt::CreateObject("Document.clsXMLCobro"), rt::Error) << "receipts come from the collection";
    EXPECT_THROW(rt::CreateObject("Document.clsXMLCobroItem"), rt::Error) << "concepts come from their collection";
}

// Names that are no plain file name of the folder are neither read nor booked; a second file
// whose name differs only in case is left out of the list.
TEST_F(XMLCobroRead, OnlyFilesOfTheFolderAreReadAndNamesAreTheirOwn) {
    putReceipt("r.xml", receipt(header(), bbva(), paying(uuid(600), "10")));
    putReceipt("R.XML", receipt(header(), bbva(), paying(uuid(601), "10")));
    std::filesystem::create_directories(dir / "otra");
    // A good receipt really exists at this path, so the refusal of "../otra/r.xml" below is due to
    // the name and not to a missing file.
    put((dir / "otra").string() + "/", "r.xml", receipt(header(), bbva(), paying(uuid(602), "10")));
    for (const char* name : {"../otra/r.xml", "..", ""}) {
        SCOPED_TRACE(name);
        messages.clear();
        registration::clsXMLCobros list;
        // Add takes any of these names without complaint; the check is made in LoadXML, which
        // tells the name it refused.
        EXPECT_FALSE(list.Add(name)->LoadXML());
        ASSERT_EQ(messages.count(), 1u);
        EXPECT_EQ(messages.last().text,
                  "'" + std::string(name) + "' no es un nombre de archivo de la carpeta de cobros");
    }
    messages.clear();
    registration::XMLCobrosImport import;
    const auto listed = import.load(*files({"r.xml", "R.XML"}));
    // The first of the two names is kept and the later one is told and dropped, so the order of
    // the files handed over decides which receipt is listed.
    EXPECT_EQ(listed, std::vector<std::string>{"r.xml"});
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.last().text, "El archivo R.XML se llama como otro de la carpeta; no se lista.");
}

// The folder setting with or without a final separator reads the same file.
TEST_F(XMLCobroRead, TheFolderSettingNeedsNoFinalSeparator) {
    // Cuts the last character, the separator, from the folder's path. Joining folder and name must
    // then supply one, or the file would be sought under a name glued to the folder's.
    exec("UPDATE orgBusinessEntityCFD SET RutaXMLCobros=? WHERE BusinessEntityID=1",
         {rt::Variant(receipts.substr(0, receipts.size() - 1))});
    putReceipt("r.xml", receipt(header(), bbva(), paying(uuid(600), "10")));
    registration::clsXMLCobros list;
    EXPECT_TRUE(list.Add("r.xml")->LoadXML());
    EXPECT_EQ(messages.count(), 0u);
}

// Files that are no receipt: told once each, left out of the list, not booked, left in place.
TEST_F(XMLCobroRead, FilesThatAreNoReceiptAreToldAndLeftOut) {
    struct Case {
        const char* file;
        std::string bytes;
        const char* told;
    };
    const std::string good = receipt(header(), bbva(), paying(uuid(600), "10"));
    // Each file fails for a different cause: no bytes, XML cut in half, a lone byte F3 in a text
    // declared as UTF-8, another format, a DOCTYPE with an inner entity or an outside reference,
    // and ten megabytes of text without markup. A DOCTYPE is refused as such, so its entities
    // never become values of a receipt.
    const Case cases[] = {
        {"vacio.xml", "", "El archivo está vacío"},
        {"cortado.xml", good.substr(0, good.size() / 2), "No se pudo leer el archivo cortado.xml"},
        {"latin1.xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Pago Total=\"1\" tipo=\"Transacci\xf3n\"><Emisor/><Receptor/>"
         "<Conceptos/></Pago>",
         "No se pudo leer el archivo latin1.xml"},
        {"factura.xml", "%PDF-1.4\n1 0 obj << /Type /Catalog >> endobj\n%%EOF\n",
         "No se pudo leer el archivo factura.xml"},
        {"doctype.xml", "<?xml version=\"1.0\"?><!DOCTYPE Pago [<!ENTITY x \"y\">]><Pago tipo=\"&x;\"/>", "DOCTYPE"},
        {"externa.xml", "<?xml version=\"1.0\"?><!DOCTYPE Pago SYSTEM \"file:///etc/passwd\"><Pago tipo=\"a\"/>",
         "DOCTYPE"},
        {"basura.xml", std::string(10u * 1024u * 1024u, 'x'), "No se pudo leer el archivo basura.xml"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        messages.clear();
        putReceipt(c.file, c.bytes);
        registration::XMLCobrosImport import;
        // Both results are checked: the names returned for the list and the receipts held by the
        // import. A file left out of one but kept in the other could still be booked.
        EXPECT_TRUE(import.load(*files({c.file})).empty());
        EXPECT_EQ(import.receipts().Count(), 0);
        ASSERT_EQ(messages.count(), 1u);
        // The expected text is sought within the message, because what follows it may carry
        // details of the parser.
        EXPECT_NE(messages.last().text.find(c.told), std::string::npos) << messages.last().text;
        EXPECT_EQ(messages.last().title, "LoadXML");
        EXPECT_TRUE(waiting(c.file));
    }
    // Counted once after all the files, so a single operation booked by any of them would show
    // here.
    EXPECT_EQ(count("docFinancialOperation"), 0);
}

}  // namespace
