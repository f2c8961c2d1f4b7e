// Small hand-written CFDi 3.3 files (made-up RFCs, UUIDs and seals): a voucher put together from
// its parts, with the SAT's usual prefixes, that the tests can rewrite with other prefixes.
#pragma once

#include <string>

#include "cfdi/CfdiFixture.h"

namespace cfdi33 {

// Builds CFDi 3.3 texts by joining constant fragments. The invoice, payroll and payment builders
// each choose root attributes, a body and a complement and hand them to voucher33, which adds
// kNamespaces and the enclosing elements. The amounts are literal text and nothing is added up at
// run time, so a change to a concept has to be carried by hand into the document taxes and totals.
// withOtherPrefixes works on a finished text and finds prefixes by their spelling, so it depends
// on the fragments keeping the ones declared here.
inline const std::string kNamespaces =
    R"( xmlns:cfdi="http://www.sat.gob.mx/cfd/3" xmlns:tfd="http://www.sat.gob.mx/TimbreFiscalDigital")"
    R"( xmlns:implocal="http://www.sat.gob.mx/implocal" xmlns:nomina="http://www.sat.gob.mx/nomina")"
    R"( xmlns:nomina12="http://www.sat.gob.mx/nomina12" xmlns:pago10="http://www.sat.gob.mx/Pagos")"
    R"( xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance")";

// SubTotal 1000.00 and the 160.00 of kDocumentTaxes give Total 1160.00. otherTaxesInvoice33
// searches for the exact texts of these two attributes, so writing either amount differently here
// would leave its totals unreplaced.
inline const std::string kRoot =
    R"(Version="3.3" Serie="A" Folio="17" Fecha="2018-01-10T09:08:07" Sello="SELLOEMISOR12345678" FormaPago="03")"
    R"( NoCertificado="00001000000400000001" Certificado="CERT" CondicionesDePago="Contado" SubTotal="1000.00")"
    R"( Descuento="0" Moneda="MXN" TipoCambio="1" Total="1160.00" TipoDeComprobante="I" MetodoPago="PUE")"
    R"( LugarExpedicion="64000")";

inline const std::string kParties =
    R"(<cfdi:Emisor Rfc="AAA010101AAA" Nombre="Emisora de Prueba" RegimenFiscal="601"/>)"
    R"(<cfdi:Receptor Rfc="BBB020202BBB" Nombre="Receptora" UsoCFDI="G03"/>)";

// Has to stay above kStamp and kStampOriginal: both copy it while the constants are initialised,
// which happens in the order they are defined.
inline const std::string kUUID = "6F2C1E1B-1111-4222-8333-0123456789AB";

// kStampOriginal spells these values out again, from Version to NoCertificadoSAT, and leaves out
// SelloSAT. Apart from the shared kUUID, a value edited here must be edited there too.
inline const std::string kStamp =
    R"(<tfd:TimbreFiscalDigital Version="1.1" UUID=")" + kUUID +
    R"(" FechaTimbrado="2018-01-15T10:20:30" RfcProvCertif="SAT970701NN3" SelloCFD="SELLOCFD==")"
    R"( NoCertificadoSAT="00001000000403258748" SelloSAT="SELLOSAT=="/>)";

// The stamp's original string, worked by hand: its fields in order, each after a "|", between "||".
inline const std::string kStampOriginal =
    "||1.1|" + kUUID + "|2018-01-15T10:20:30|SAT970701NN3|SELLOCFD==|00001000000403258748||";

// A concept with IVA at 16 % and its document taxes.
inline const std::string kConcept =
    R"(<cfdi:Concepto ClaveProdServ="31161500" NoIdentificacion="TOR-1" Cantidad="2" ClaveUnidad="H87" Unidad="Pieza")"
    R"( Descripcion="Tornillo" ValorUnitario="500" Importe="1000">)"
    R"(<cfdi:Impuestos><cfdi:Traslados><cfdi:Traslado Base="1000" Impuesto="002" TipoFactor="Tasa")"
    R"( TasaOCuota="0.160000" Importe="160"/></cfdi:Traslados></cfdi:Impuestos></cfdi:Concepto>)";

// Matches a single kConcept: 16 % of 1000 is 160. invoice33 adds it whatever concepts it is given,
// so with other concepts these taxes stay at 160.00.
inline const std::string kDocumentTaxes =
    R"(<cfdi:Impuestos TotalImpuestosTrasladados="160.00"><cfdi:Traslados>)"
    R"(<cfdi:Traslado Impuesto="002" TipoFactor="Tasa" TasaOCuota="0.160000" Importe="160.00"/>)"
    R"(</cfdi:Traslados></cfdi:Impuestos>)";

// A concept with a transfer of code 004, which the system has no name or column for, and one with
// IVA at 8 % and ISR withheld at 10 %.
inline const std::string kConceptOtherCode =
    R"(<cfdi:Concepto ClaveProdServ="78101800" Cantidad="1" ClaveUnidad="E48" Descripcion="Flete")"
    R"( ValorUnitario="4538800" Importe="4538800"><cfdi:Impuestos><cfdi:Traslados>)"
    R"(<cfdi:Traslado Base="4538800" Impuesto="004" TipoFactor="Tasa" TasaOCuota="0.080000" Importe="363104"/>)"
    R"(</cfdi:Traslados></cfdi:Impuestos></cfdi:Concepto>)";
inline const std::string kConceptIVA8 =
    R"(<cfdi:Concepto ClaveProdServ="80111600" Cantidad="1" ClaveUnidad="E48" Descripcion="Asesoría")"
    R"( ValorUnitario="500" Importe="500"><cfdi:Impuestos><cfdi:Traslados>)"
    R"(<cfdi:Traslado Base="500" Impuesto="002" TipoFactor="Tasa" TasaOCuota="0.080000" Importe="40"/>)"
    R"(</cfdi:Traslados><cfdi:Retenciones>)"
    R"(<cfdi:Retencion Base="500" Impuesto="001" TipoFactor="Tasa" TasaOCuota="0.100000" Importe="50"/>)"
    R"(</cfdi:Retenciones></cfdi:Impuestos></cfdi:Concepto>)";

// A voucher: the root's attributes, then what goes inside it before the complement, then the
// complement's content (nothing: no Complemento element).
inline std::string voucher33(const std::string& root, const std::string& body, const std::string& complement) {
    // The space goes before root because callers pass attributes without a leading one, while
    // kNamespaces brings its own. An empty complement also means no stamp, as kStamp arrives
    // inside that text.
    return R"(<?xml version="1.0" encoding="UTF-8"?>)"
           "\n<cfdi:Comprobante" +
           kNamespaces + " " + root + ">" + body +
           (complement.empty() ? "" : "<cfdi:Complemento>" + complement + "</cfdi:Complemento>") +
           "</cfdi:Comprobante>";
}

// A stamped invoice with the given concepts.
inline std::string invoice33(const std::string& concepts = kConcept, const std::string& root = kRoot) {
    return voucher33(
        root, kParties + "<cfdi:Conceptos>" + concepts + "</cfdi:Conceptos>" + kDocumentTaxes,
        R"(<implocal:ImpuestosLocales version="1.0" TotaldeRetenciones="5.50" TotaldeTraslados="0"/>)" + kStamp);
}

// A stamped invoice of kConcept, kConceptOtherCode, kConceptIVA8 and kConcept again, whose totals
// and document taxes add up.
inline std::string otherTaxesInvoice33() {
    // SubTotal is 1000 + 4538800 + 500 + 1000 = 4541300, with kConcept counted twice. Total adds
    // the transfers, 363464, and takes off the 50 withheld: 4904714.
    const std::string root =
        cfdi_fixture::replaced(cfdi_fixture::replaced(kRoot, R"(SubTotal="1000.00")", R"(SubTotal="4541300.00")"),
                               R"(Total="1160.00")", R"(Total="4904714.00")");
    // The document taxes are summed by code and rate. The two kConcept transfers of 160 become one
    // of 320, while code 002 at 8 % keeps its own row of 40; with 363104 for code 004 the
    // transfers come to 363464.
    return voucher33(
        root,
        kParties + "<cfdi:Conceptos>" + kConcept + kConceptOtherCode + kConceptIVA8 + kConcept + "</cfdi:Conceptos>" +
            R"(<cfdi:Impuestos TotalImpuestosRetenidos="50.00" TotalImpuestosTrasladados="363464.00">)"
            R"(<cfdi:Retenciones><cfdi:Retencion Impuesto="001" Importe="50.00"/></cfdi:Retenciones>)"
            R"(<cfdi:Traslados>)"
            R"(<cfdi:Traslado Impuesto="002" TipoFactor="Tasa" TasaOCuota="0.160000" Importe="320.00"/>)"
            R"(<cfdi:Traslado Impuesto="004" TipoFactor="Tasa" TasaOCuota="0.080000" Importe="363104.00"/>)"
            R"(<cfdi:Traslado Impuesto="002" TipoFactor="Tasa" TasaOCuota="0.080000" Importe="40.00"/>)"
            R"(</cfdi:Traslados></cfdi:Impuestos>)",
        kStamp);
}

// A stamped payroll receipt of payroll 1.1 (prefix "nomina") or 1.2 ("nomina12").
inline std::string payroll33(bool v12) {
    const std::string p = v12 ? "nomina12" : "nomina";
    // Payroll 1.2 holds the employee's data in a Receptor element inside Nomina, while 1.1 writes
    // them as attributes of Nomina itself, so either this text or employee11 is empty.
    const std::string employee =
        v12 ? R"(<nomina12:Receptor Curp="XEXX010101HNEXXXA4" NumEmpleado="E-7" NumSeguridadSocial="12345678901")"
              R"( FechaInicioRelLaboral="2015-01-02" TipoContrato="01" TipoJornada="01" TipoRegimen="02")"
              R"( RiesgoPuesto="1" PeriodicidadPago="04" Banco="002" CuentaBancaria="002180700000000001")"
              R"( SalarioBaseCotApor="300.5" SalarioDiarioIntegrado="310.25" ClaveEntFed="NLE"/>)"
            : "";
    const std::string employee11 =
        v12 ? "" : R"( NumEmpleado="E-7" CURP="XEXX010101HNEXXXA4" Banco="002" CLABE="002180700000000001")";
    // The same 150 stands under ImporteMonetario in 1.2 and under Descuento in 1.1, so a reader
    // has to look for the name that goes with the version.
    const std::string disability =
        v12 ? R"(<nomina12:Incapacidad DiasIncapacidad="2" TipoIncapacidad="02" ImporteMonetario="150"/>)"
            : R"(<nomina:Incapacidad DiasIncapacidad="2" TipoIncapacidad="02" Descuento="150"/>)";
    // Placed by version: inside the Percepcion for 1.2, in a HorasExtras group after the
    // disabilities for 1.1.
    const std::string overtime =
        R"(<)" + p + R"(:HorasExtra Dias="2" TipoHoras="Dobles" HorasExtra="3" ImportePagado="600"/>)";
    // The 100 taxed and 50 exempt of the Percepcion make the SubTotal of 150, and the deduction of
    // 30 is the Descuento, which leaves 120. The overtime's 600 and the disability's 150 are not
    // counted in these totals.
    return voucher33(
        R"(Version="3.3" Fecha="2018-01-15T12:00:00" SubTotal="150" Descuento="30" Moneda="MXN" Total="120")"
        R"( TipoDeComprobante="N" MetodoPago="PUE" LugarExpedicion="64000")",
        kParties +
            R"(<cfdi:Conceptos><cfdi:Concepto ClaveProdServ="84111505" Cantidad="1" ClaveUnidad="ACT")"
            R"( Descripcion="Pago de nómina" ValorUnitario="150" Importe="150" Descuento="30"/></cfdi:Conceptos>)",
        "<" + p + R"(:Nomina Version=")" + (v12 ? "1.2" : "1.1") +
            R"(" FechaInicialPago="2018-01-01" FechaFinalPago="2018-01-15" NumDiasPagados="15")" + employee11 + ">" +
            employee + "<" + p + ":Percepciones>" + "<" + p +
            R"(:Percepcion TipoPercepcion="001" Clave="P1" Concepto="Sueldo" ImporteGravado="100" ImporteExento="50">)" +
            (v12 ? overtime : "") + "</" + p + ":Percepcion></" + p + ":Percepciones><" + p + ":Deducciones><" + p +
            R"(:Deduccion TipoDeduccion="002" Clave="D1" Concepto="ISR" Importe="30"/></)" + p + ":Deducciones><" + p +
            ":Incapacidades>" + disability + "</" + p + ":Incapacidades>" +
            (v12 ? "" : "<nomina:HorasExtras>" + overtime + "</nomina:HorasExtras>") + "</" + p + ":Nomina>" + kStamp);
}

// A stamped payment receipt with the given payments.
inline std::string payment33(const std::string& payments) {
    // The voucher itself is worth 0 in currency XXX; the money is in the Pagos element. Several
    // Pago elements can be joined in payments, and an empty text still gives a Pagos element,
    // without children.
    return voucher33(
        R"(Version="3.3" Fecha="2018-02-01T10:00:00" SubTotal="0" Moneda="XXX" Total="0" TipoDeComprobante="P")"
        R"( LugarExpedicion="64000")",
        kParties +
            R"(<cfdi:Conceptos><cfdi:Concepto ClaveProdServ="84111506" Cantidad="1" ClaveUnidad="ACT" Descripcion="Pago")"
            R"( ValorUnitario="0" Importe="0"/></cfdi:Conceptos>)",
        R"(<pago10:Pagos Version="1.0">)" + payments + "</pago10:Pagos>" + kStamp);
}

// Each balance works out: 1000 - 500.50 = 499.50 for UUID-A and 1000 - 1000 = 0 for UUID-B. The
// second document has no Serie, Folio or TipoCambioDR, so a reader meets those attributes both
// present and absent.
inline const std::string kPayment =
    R"(<pago10:Pago FechaPago="2018-01-31T12:00:00" FormaDePagoP="03" MonedaP="MXN" TipoCambioP="1" Monto="1500.50")"
    R"( NumOperacion="OP-9" RfcEmisorCtaOrd="BBB020202BBB" NomBancoOrdExt="Banco X" CtaOrdenante="0123456789")"
    R"( RfcEmisorCtaBen="AAA010101AAA" CtaBeneficiario="9876543210" TipoCadPago="01" CertPago="CP" CadPago="CAD")"
    R"( SelloPago="SP">)"
    R"(<pago10:DoctoRelacionado IdDocumento="UUID-A" Serie="A" Folio="1" MonedaDR="USD" TipoCambioDR="18.5")"
    R"( MetodoDePagoDR="PPD" NumParcialidad="2" ImpSaldoAnt="1000" ImpPagado="500.50" ImpSaldoInsoluto="499.50"/>)"
    R"(<pago10:DoctoRelacionado IdDocumento="UUID-B" MonedaDR="MXN" MetodoDePagoDR="PPD" NumParcialidad="1")"
    R"( ImpSaldoAnt="1000" ImpPagado="1000" ImpSaldoInsoluto="0"/>)"
    R"(<pago10:Impuestos TotalImpuestosRetenidos="0"/>)"
    R"(</pago10:Pago>)";

// The same file with its complements' prefixes (tfd, implocal, nomina12, nomina, pago10) written as
// "ns3", "ns4", ... and the CFDi's own as `cfdiPrefix` (empty: the default namespace).
inline std::string withOtherPrefixes(std::string xml, const std::string& cfdiPrefix) {
    // Raised before use, so the numbering starts at 3. A prefix takes its number even where the
    // voucher has no such complement: tfd is ns3, implocal ns4, nomina12 ns5, nomina ns6 and
    // pago10 ns7.
    int n = 2;
    for (const std::string p : {"tfd", "implocal", "nomina12", "nomina", "pago10"}) {
        const std::string to = "ns" + std::to_string(++n);
        // The bracket before and the colon after pin the match to a whole prefix, so nomina does
        // not hit nomina12 and attribute values stay as they are.
        xml = cfdi_fixture::replaced(xml, "<" + p + ":", "<" + to + ":");
        xml = cfdi_fixture::replaced(xml, "</" + p + ":", "</" + to + ":");
        xml = cfdi_fixture::replaced(xml, "xmlns:" + p + "=", "xmlns:" + to + "=");
    }
    // Has to return before the lines below, which with an empty prefix would write tags that begin
    // with a bare colon.
    if (cfdiPrefix.empty()) return cfdi_fixture::withDefaultNamespace(xml);
    xml = cfdi_fixture::replaced(xml, "<cfdi:", "<" + cfdiPrefix + ":");
    xml = cfdi_fixture::replaced(xml, "</cfdi:", "</" + cfdiPrefix + ":");
    return cfdi_fixture::replaced(xml, "xmlns:cfdi=", "xmlns:" + cfdiPrefix + "=");
}

}  // namespace cfdi33
