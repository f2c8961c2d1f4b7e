// The CFDi readers' database (the model's in-memory fixture), a currency dialog that answers as a
// case says and counts how often it was asked, a per-test folder for files, and small hand-written
// CFDi 3.2 files (made-up RFCs and UUIDs) that can be written with other namespace prefixes.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cfdi/CurrencyRecognition.h"
#include "cfdi/LoadXML.h"
#include "model/ModelFixture.h"
#include "model/clsDocument.h"
#include "model/clsDocumentItems.h"
#include "model/clsDocumentTaxDetails.h"
#include "model/clsMonedas.h"
#include "platform/engine/Values.h"
#include "platform/xml/XmlDocument.h"
#include "runtime/Convert.h"
#include "runtime/Text.h"
#include "support/ServiceStandIns.h"

class CfdiDb : public ModelDb {
protected:
    void SetUp() override {
        ModelDb::SetUp();
        // The cache belongs to the module and not to the fixture, so currencies left by an earlier
        // test could otherwise be found by this one. Item 1 is removed until none is left, as the
        // remaining items move up.
        auto cache = model::clsMonedas::moduleCache();
        while (cache->Count() > 0) cache->Remove(rt::Variant(std::int32_t{1}));
        asked.clear();
        document::services().set<cfdi::CurrencyChooserService>(
            std::make_shared<testsupport::CurrencyChooserFn>([this](const std::string& caption) {
                // Noted before the answer is looked at, so a cancelled dialog counts as asked too.
                // With answer 0 the choice is Cancelled; with 2 it is accepted with CurrencyID 2.
                asked.push_back(caption);
                cfdi::CurrencyChoice choice;
                choice.Cancelled = answer == 0;
                choice.CurrencyID = answer;
                return choice;
            }));
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = std::filesystem::temp_directory_path() /
              ("cfdi_" + std::string(info->test_suite_name()) + "_" + info->name() + "_" + std::to_string(::getpid()));
        // Clears what a run that did not reach TearDown may have left under the same name.
        std::filesystem::remove_all(dir);
        // Parameterised tests have slashes in their names, which turn the path into nested
        // folders, so the missing parents must be created as well.
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        document::services().set<cfdi::CurrencyChooserService>(nullptr);
        std::filesystem::remove_all(dir);
        ModelDb::TearDown();
    }

    std::string file(const std::string& name, const std::string& bytes) {
        const auto path = dir / name;
        // The stream is a temporary that closes at the end of this statement, so the bytes are
        // written out before the path is returned. Binary mode keeps line ends as given.
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }
    // Reads the text into the record as a caller with its own DOM does; false when the reader
    // stopped on an error.
    static bool read(model::clsDocument& doc, const std::string& xmlText) {
        xml::XmlDocument parser;
        // An expectation and not an assertion, because a fatal assertion needs a function that
        // returns void. A text that does not parse is therefore reported with its first 400
        // characters, and LoadXML still runs.
        EXPECT_TRUE(parser.loadText(xmlText)) << parser.error() << "\n" << xmlText.substr(0, 400);
        return cfdi::LoadXML(doc, parser);
    }
    // The titles and texts of the messages shown, "title: text" joined by " | ".
    std::string shown() const {
        std::string out;
        for (const auto& e : messages.entries()) out += (out.empty() ? "" : " | ") + e.title + ": " + e.text;
        return out;
    }

    // What a reader put in the record, as one text to compare files read alike.
    static std::string describe(model::clsDocument& d) {
        const auto num = [](double x) { return rt::CStr(rt::Variant(x)); };
        // A field that is not joined in here can differ between two files without the texts
        // showing it.
        std::string out = d.Version + "|" + d.TipoComprobante + "|" + engine::textOf(d.DateDocument) + "|" +
                          num(d.Total) + "|" + num(d.SubTotal) + "|" + d.Moneda + "/" + std::to_string(d.CurrencyID) +
                          "/" + num(d.Rate) + "|" + d.RFCEmisor + "/" + d.RazonSocialEmisor + "/" + d.RegimenFiscal +
                          "/" + d.DireccionCalle + "|" + d.RFCReceptor + "/" + d.ReceptorCalle + "|" + d.FolioPrefix +
                          d.Folio + "|" + num(d.TotalTax) + "/" + num(d.IVA16) + "/" +
                          num(d.ImpuestosLocalesRetenidos) + "|" + d.UUID + "/" + engine::textOf(d.FechaTimbrado) + "|";
        // Items and taxes are written in the order the collections hold them, so the same rows in
        // another order give a different text.
        for (const auto& l : *d.DocumentItems())
            out += l->Key + ":" + l->Description + "/" + num(l->Quantity) + "/" + num(l->Total) + "/" + l->Unit + "/" +
                   num(l->TaxPerc) + "/" + std::to_string(l->TaxTypeID) + ";";
        for (const auto& t : *d.DocumentTaxDetails())
            out += t->TaxName + "@" + num(t->Tasa) + "=" + num(t->Amount) + (t->Retention ? "R" : "") + ";";
        // Payroll fields are added just for a record marked as payroll; otherwise the text ends at
        // the taxes.
        if (d.Nomina)
            out += "|nomina " + d.NumEmpleado + "/" + d.CURP + "/" + d.CLABE + "/" + std::to_string(d.Banco) + "/" +
                   engine::textOf(d.DateFrom) + "/" + engine::textOf(d.FechaInicioRelLaboral);
        return out;
    }

    std::int32_t answer = 0;  // the dialog's answer: a CurrencyID, or 0 to cancel
    std::vector<std::string> asked;
    std::filesystem::path dir;
};

namespace cfdi_fixture {

inline std::string replaced(std::string s, const std::string& from, const std::string& to) {
    return rt::Replace(s, from, to);
}

// A stamped 3.2 invoice with local taxes, written with the SAT's usual prefixes.
inline std::string invoice(const std::string& conceptos = {}) {
    // The two default lines come to 2 x 250 + 500 = 1000, the subTotal; with 160 of IVA and 50 of
    // local tax withheld the total is 1110. Other conceptos replace both lines, but the totals and
    // taxes stay as written.
    const std::string lines =
        conceptos.empty()
            ? R"(<cfdi:Concepto cantidad="2" unidad="PZA" noIdentificacion="TOR-1" descripcion="Tornillo" valorUnitario="250" importe="500"/>
    <cfdi:Concepto cantidad="1" unidad="SERV" descripcion="Instalación" valorUnitario="500" importe="500"/>)"
            : conceptos;
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<cfdi:Comprobante xmlns:cfdi="http://www.sat.gob.mx/cfd/3" xmlns:tfd="http://www.sat.gob.mx/TimbreFiscalDigital" xmlns:implocal="http://www.sat.gob.mx/implocal" version="3.2" fecha="2017-05-04T10:11:12" tipoDeComprobante="ingreso" formaDePago="PAGO EN UNA SOLA EXHIBICION" subTotal="1000.00" descuento="0" TipoCambio="1" Moneda="MXN" total="1110.00" metodoDePago="03" LugarExpedicion="Monterrey" serie="A" folio="17" noCertificado="0001" sello="SELLO" certificado="CERT">
  <cfdi:Emisor rfc="AAA010101AAA" nombre="Emisora de Prueba">
    <cfdi:DomicilioFiscal calle="Uno" noExterior="1" colonia="Centro" municipio="Monterrey" estado="NL" pais="México" codigoPostal="64000"/>
    <cfdi:RegimenFiscal Regimen="General de Ley"/>
  </cfdi:Emisor>
  <cfdi:Receptor rfc="BBB020202BBB" nombre="Receptora">
    <cfdi:Domicilio calle="Dos" codigoPostal="01000" pais="México"/>
  </cfdi:Receptor>
  <cfdi:Conceptos>
    )" + lines +
           R"(
  </cfdi:Conceptos>
  <cfdi:Impuestos totalImpuestosTrasladados="160.00" totalImpuestosRetenidos="0">
    <cfdi:Traslados>
      <cfdi:Traslado impuesto="IVA" tasa="16.00" importe="160.00"/>
    </cfdi:Traslados>
  </cfdi:Impuestos>
  <cfdi:Complemento>
    <implocal:ImpuestosLocales version="1.0" TotaldeRetenciones="50.00" TotaldeTraslados="0.00"/>
    <tfd:TimbreFiscalDigital version="1.0" UUID="11111111-2222-3333-4444-555555555555" FechaTimbrado="2017-05-04T10:15:00" selloCFD="SCFD" noCertificadoSAT="0002" selloSAT="SSAT"/>
  </cfdi:Complemento>
</cfdi:Comprobante>)";
}

// A payroll receipt with a payroll 1.1 complement.
inline std::string payroll() {
    // The perceptions, 100.50 + 20, make the subTotal of 120.50, and the deduction of 300 brings
    // the total to -179.50, so a reader has to take a negative amount. The stamp's time has a
    // fraction and a Z, which the one in invoice has not.
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<cfdi:Comprobante xmlns:cfdi="http://www.sat.gob.mx/cfd/3" xmlns:nomina="http://www.sat.gob.mx/nomina" xmlns:tfd="http://www.sat.gob.mx/TimbreFiscalDigital" version="3.2" fecha="2017-05-15T12:00:00" tipoDeComprobante="egreso" subTotal="120.50" total="-179.50" Moneda="MXN" TipoCambio="1">
  <cfdi:Emisor rfc="AAA010101AAA" nombre="Patrón de Prueba"/>
  <cfdi:Receptor rfc="XEXX010101000" nombre="Empleado de Prueba"/>
  <cfdi:Conceptos>
    <cfdi:Concepto cantidad="1" unidad="ACT" descripcion="Pago de nómina" valorUnitario="120.50" importe="120.50"/>
  </cfdi:Conceptos>
  <cfdi:Impuestos/>
  <cfdi:Complemento>
    <nomina:Nomina Version="1.1" NumEmpleado="E-7" CURP="XEXX010101HNEXXXA4" TipoRegimen="2" NumSeguridadSocial="12345678901" FechaInicialPago="2017-05-01" FechaFinalPago="2017-05-15" CLABE="002180700000000001" Banco="002" RiesgoPuesto="1" PeriodicidadPago="quincenal" SalarioBaseCotApor="300.5" SalarioDiarioIntegrado="310.25" FechaInicioRelLaboral="2015-01-02" TipoJornada="Diurna" TipoContrato="Base">
      <nomina:Percepciones TotalGravado="100.50" TotalExento="20">
        <nomina:Percepcion TipoPercepcion="001" Clave="P1" Concepto="Sueldo" ImporteGravado="100.50" ImporteExento="20"/>
      </nomina:Percepciones>
      <nomina:Deducciones TotalGravado="300" TotalExento="0">
        <nomina:Deduccion TipoDeduccion="002" Clave="D1" Concepto="ISR" Importe="300"/>
      </nomina:Deducciones>
      <nomina:Incapacidades>
        <nomina:Incapacidad DiasIncapacidad="2.5" TipoIncapacidad="1" Descuento="150"/>
      </nomina:Incapacidades>
      <nomina:HorasExtras>
        <nomina:HorasExtra Dias="2" TipoHoras="Dobles" HorasExtra="3" ImportePagado="600"/>
      </nomina:HorasExtras>
    </nomina:Nomina>
    <tfd:TimbreFiscalDigital version="1.0" UUID="99999999-8888-7777-6666-555555555555" FechaTimbrado="2017-05-15T12:30:00.123Z" selloCFD="S" noCertificadoSAT="N" selloSAT="T"/>
  </cfdi:Complemento>
</cfdi:Comprobante>)";
}

// The same file with the CFDi's own prefix written as `cfdiPrefix` and each complement's prefix
// as `otherPrefix` followed by a number from 3 on ("ns3", "ns4" ...).
inline std::string withPrefixes(std::string xml, const std::string& cfdiPrefix, const std::string& otherPrefix) {
    // Catches opening and closing tags in one pass, while the declaration, with an equals sign
    // after the prefix, is left for the next line. cfdiPrefix must not be empty, which would leave
    // tags starting with a colon, nor end in tfd, implocal or nomina, which the loop would rename
    // again.
    xml = replaced(xml, "cfdi:", cfdiPrefix + ":");
    xml = replaced(xml, "xmlns:cfdi=", "xmlns:" + cfdiPrefix + "=");
    int n = 2;
    for (const std::string p : {"tfd", "implocal", "nomina"}) {
        // Counts up for prefixes the file does not use too: payroll has no implocal, yet its
        // nomina gets number 5.
        const std::string to = otherPrefix + std::to_string(++n);
        xml = replaced(xml, p + ":", to + ":");
        xml = replaced(xml, "xmlns:" + p + "=", "xmlns:" + to + "=");
    }
    return xml;
}

// The same file with the CFDi's elements in the default namespace, written without prefix.
inline std::string withDefaultNamespace(std::string xml) {
    // The declaration survives this step because an equals sign and not a colon follows its
    // prefix; the next line then makes it the default namespace. Complements keep their prefixes
    // and so stay in their own namespaces.
    xml = replaced(xml, "cfdi:", "");
    return replaced(xml, "xmlns:cfdi=", "xmlns=");
}

}  // namespace cfdi_fixture
