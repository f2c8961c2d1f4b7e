// The voucher's original string from the shipped stylesheets, on hand-made files that hold every
// kind of node the string takes: each expected string is written out field by field.
#include <gtest/gtest.h>

#include <string>

#include "platform/xml/StampOriginalString.h"
#include "platform/xml/XmlDocument.h"
#include "platform/xml/XsltStylesheets.h"

namespace {

// These tests turn hand-written vouchers into their pipe-separated original strings and compare
// them with literals. Each sample and its expected string are paired in a `Case`; `originalString`
// parses the sample, builds the stylesheet's path with this helper and runs the transform. The
// stamp test skips that route and passes the voucher's text straight to `stampOriginalString`. The
// path is built from the source tree, so the stylesheets checked are the files in its data folder,
// and a name that does not exist there shows only when the transform tries to load it.
std::string shipped(const char* name) { return std::string(DOCUMENTS_SOURCE_DIR) + "/data/" + name; }

// Every node of a 3.3 voucher: related CFDi, a foreign receiver, a concept with transfers (one
// exempt), a retention, two customs entries, a property account, two parts (one with customs
// data), the voucher's taxes, local taxes, a stamp and an addenda (neither in the string). Values
// carry blanks to collapse, an entity and a line break inside an attribute.
const char* const kFull33 = R"(<?xml version="1.0" encoding="UTF-8"?>
<cfdi:Comprobante xmlns:cfdi="http://www.sat.gob.mx/cfd/3" xmlns:implocal="http://www.sat.gob.mx/implocal"
    xmlns:tfd="http://www.sat.gob.mx/TimbreFiscalDigital" Version="3.3" Serie="A" Folio="17"
    Fecha="2018-03-01T10:00:00" Sello="SELLO" FormaPago="03" NoCertificado="30001000000300023708"
    Certificado="CERT" CondicionesDePago="  Contado   inmediato " SubTotal="1000.00" Descuento="10.00"
    Moneda="MXN" TipoCambio="1" Total="1138.40" TipoDeComprobante="I" MetodoPago="PUE" LugarExpedicion="06000">
  <cfdi:CfdiRelacionados TipoRelacion="04">
    <cfdi:CfdiRelacionado UUID="11111111-2222-3333-4444-555555555555"/>
    <cfdi:CfdiRelacionado UUID="66666666-7777-8888-9999-000000000000"/>
  </cfdi:CfdiRelacionados>
  <cfdi:Emisor RegimenFiscal="601" Nombre="Emisora &amp; Hijos" Rfc="AAA010101AAA"/>
  <cfdi:Receptor UsoCFDI="G03" Rfc="XEXX010101000" Nombre="Foreign Co" NumRegIdTrib="123456789" ResidenciaFiscal="USA"/>
  <cfdi:Conceptos>
    <cfdi:Concepto ClaveProdServ="01010101" NoIdentificacion="P1" Cantidad="2" ClaveUnidad="H87" Unidad="Pieza"
        Descripcion="Producto
  uno" ValorUnitario="500.00" Importe="1000.00" Descuento="10.00">
      <cfdi:Impuestos>
        <cfdi:Traslados>
          <cfdi:Traslado Base="990.00" Impuesto="002" TipoFactor="Tasa" TasaOCuota="0.160000" Importe="158.40"/>
          <cfdi:Traslado Base="990.00" Impuesto="003" TipoFactor="Exento"/>
        </cfdi:Traslados>
        <cfdi:Retenciones>
          <cfdi:Retencion Importe="99.00" Base="990.00" Impuesto="001" TipoFactor="Tasa" TasaOCuota="0.100000"/>
        </cfdi:Retenciones>
      </cfdi:Impuestos>
      <cfdi:InformacionAduanera NumeroPedimento="15  48  3009  0001234"/>
      <cfdi:InformacionAduanera NumeroPedimento="15  48  3009  0001235"/>
      <cfdi:CuentaPredial Numero="CP-99"/>
      <cfdi:Parte ClaveProdServ="01010101" NoIdentificacion="PA" Cantidad="1" Unidad="Pza" Descripcion="Parte A"
          ValorUnitario="5.00" Importe="5.00">
        <cfdi:InformacionAduanera NumeroPedimento="15  48  3009  0009999"/>
      </cfdi:Parte>
      <cfdi:Parte ClaveProdServ="01010102" Cantidad="3" Descripcion="Parte B"/>
    </cfdi:Concepto>
  </cfdi:Conceptos>
  <cfdi:Impuestos TotalImpuestosRetenidos="99.00" TotalImpuestosTrasladados="158.40">
    <cfdi:Retenciones>
      <cfdi:Retencion Impuesto="001" Importe="99.00"/>
    </cfdi:Retenciones>
    <cfdi:Traslados>
      <cfdi:Traslado Impuesto="002" TipoFactor="Tasa" TasaOCuota="0.160000" Importe="158.40"/>
    </cfdi:Traslados>
  </cfdi:Impuestos>
  <cfdi:Complemento>
    <implocal:ImpuestosLocales version="1.0" TotaldeRetenciones="20.00" TotaldeTraslados="30.00">
      <implocal:RetencionesLocales ImpLocRetenido="Cinco al millar" TasadeRetencion="0.50" Importe="20.00"/>
      <implocal:TrasladosLocales ImpLocTrasladado="ISH" TasadeTraslado="3.00" Importe="30.00"/>
    </implocal:ImpuestosLocales>
    <tfd:TimbreFiscalDigital Version="1.1" UUID="AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE"
        FechaTimbrado="2018-03-01T10:01:00" RfcProvCertif="SAT970701NN3" SelloCFD="X"
        NoCertificadoSAT="20001000000300022323" SelloSAT="Y"/>
  </cfdi:Complemento>
  <cfdi:Addenda><otra texto="no entra">ni esto</otra></cfdi:Addenda>
</cfdi:Comprobante>)";

// The pieces join without a separator, so each seam needs exactly one pipe: the first ends in one,
// so "06000" starts without, and later pieces bring their own. "  Contado   inmediato " becomes
// "Contado inmediato", and the line break in the description becomes a single blank. In the
// issuer, `Rfc` comes first although the sample writes it last. The exempt transfer has no rate or
// amount, so it adds three fields only: 990.00, 003, Exento. `Sello` and `Certificado` are not in
// the string.
const char* const kFull33Expected =
    "||3.3|A|17|2018-03-01T10:00:00|03|30001000000300023708|Contado inmediato|1000.00|10.00|MXN|1|1138.40|I|PUE|"
    "06000"
    "|04|11111111-2222-3333-4444-555555555555|66666666-7777-8888-9999-000000000000"
    "|AAA010101AAA|Emisora & Hijos|601"
    "|XEXX010101000|Foreign Co|USA|123456789|G03"
    "|01010101|P1|2|H87|Pieza|Producto uno|500.00|1000.00|10.00"
    "|990.00|002|Tasa|0.160000|158.40|990.00|003|Exento"
    "|990.00|001|Tasa|0.100000|99.00"
    "|15 48 3009 0001234|15 48 3009 0001235|CP-99"
    "|01010101|PA|1|Pza|Parte A|5.00|5.00|15 48 3009 0009999|01010102|3|Parte B"
    "|001|99.00|99.00|002|Tasa|0.160000|158.40|158.40"
    "|1.0|20.00|30.00|Cinco al millar|0.50|20.00|ISH|3.00|30.00||";

// A received invoice with two withholdings (ISR 10 % and IVA 10.6667 % on fees) and two transfers
// (IVA 16 %, IEPS 8 % with IVA over the base plus IEPS), attributes written out of schema order and
// a stamp (not in the string). Each group of the voucher's taxes is followed by its own total.
const char* const kWithholdings33 = R"(<?xml version="1.0" encoding="UTF-8"?>
<cfdi:Comprobante xmlns:cfdi="http://www.sat.gob.mx/cfd/3" xmlns:tfd="http://www.sat.gob.mx/TimbreFiscalDigital"
    LugarExpedicion="64000" MetodoPago="PUE" TipoDeComprobante="I" Total="1266.53" Moneda="MXN" SubTotal="1250.00"
    Certificado="CERT" NoCertificado="30001000000400002434" FormaPago="03" Sello="SELLO" Fecha="2026-12-10T09:15:00"
    Folio="88" Serie="B" Version="3.3">
  <cfdi:Emisor RegimenFiscal="612" Nombre="XOCHILT CASAS CHAVEZ" Rfc="CACX7605101P8"/>
  <cfdi:Receptor UsoCFDI="G03" Nombre="ESCUELA KEMPER URGATE" Rfc="EKU9003173C9"/>
  <cfdi:Conceptos>
    <cfdi:Concepto Importe="1000.00" ValorUnitario="1000.00" Descripcion="Asesoría fiscal de diciembre"
        Unidad="Servicio" ClaveUnidad="E48" Cantidad="1" ClaveProdServ="80101500">
      <cfdi:Impuestos>
        <cfdi:Traslados>
          <cfdi:Traslado Importe="160.00" TasaOCuota="0.160000" TipoFactor="Tasa" Impuesto="002" Base="1000.00"/>
        </cfdi:Traslados>
        <cfdi:Retenciones>
          <cfdi:Retencion Importe="100.00" TasaOCuota="0.100000" TipoFactor="Tasa" Impuesto="001" Base="1000.00"/>
          <cfdi:Retencion Importe="106.67" TasaOCuota="0.106667" TipoFactor="Tasa" Impuesto="002" Base="1000.00"/>
        </cfdi:Retenciones>
      </cfdi:Impuestos>
    </cfdi:Concepto>
    <cfdi:Concepto Importe="250.00" ValorUnitario="25.00" Descripcion="Refresco 600 ml" Unidad="Pieza"
        ClaveUnidad="H87" Cantidad="10" NoIdentificacion="REF-600" ClaveProdServ="50202306">
      <cfdi:Impuestos>
        <cfdi:Traslados>
          <cfdi:Traslado Importe="20.00" TasaOCuota="0.080000" TipoFactor="Tasa" Impuesto="003" Base="250.00"/>
          <cfdi:Traslado Importe="43.20" TasaOCuota="0.160000" TipoFactor="Tasa" Impuesto="002" Base="270.00"/>
        </cfdi:Traslados>
      </cfdi:Impuestos>
    </cfdi:Concepto>
  </cfdi:Conceptos>
  <cfdi:Impuestos TotalImpuestosTrasladados="223.20" TotalImpuestosRetenidos="206.67">
    <cfdi:Retenciones>
      <cfdi:Retencion Importe="100.00" Impuesto="001"/>
      <cfdi:Retencion Importe="106.67" Impuesto="002"/>
    </cfdi:Retenciones>
    <cfdi:Traslados>
      <cfdi:Traslado Importe="203.20" TasaOCuota="0.160000" TipoFactor="Tasa" Impuesto="002"/>
      <cfdi:Traslado Importe="20.00" TasaOCuota="0.080000" TipoFactor="Tasa" Impuesto="003"/>
    </cfdi:Traslados>
  </cfdi:Impuestos>
  <cfdi:Complemento>
    <tfd:TimbreFiscalDigital Version="1.1" UUID="0C1D2E3F-4A5B-6C7D-8E9F-A0B1C2D3E4F5"
        FechaTimbrado="2026-12-10T09:16:00" RfcProvCertif="SAT970701NN3" SelloCFD="SELLO"
        NoCertificadoSAT="20001000000300022323" SelloSAT="Z"/>
  </cfdi:Complemento>
</cfdi:Comprobante>)";

// The sample adds up: 1250.00 + 223.20 - 206.67 = 1266.53. The second concept shows two
// neighbouring fields with one value: 250.00 closes the concept as its `Importe`, then opens the
// first transfer as its `Base`. That transfer gives 20.00, so the next base is 270.00 and its tax
// 43.20; with the 160.00 of the first concept this makes the 203.20 of the voucher's group. The
// first concept has no `NoIdentificacion`, so its quantity follows the product key directly, with
// no empty place.
const char* const kWithholdings33Expected =
    "||3.3|B|88|2026-12-10T09:15:00|03|30001000000400002434|1250.00|MXN|1266.53|I|PUE|64000"
    "|CACX7605101P8|XOCHILT CASAS CHAVEZ|612"
    "|EKU9003173C9|ESCUELA KEMPER URGATE|G03"
    "|80101500|1|E48|Servicio|Asesoría fiscal de diciembre|1000.00|1000.00"
    "|1000.00|002|Tasa|0.160000|160.00"
    "|1000.00|001|Tasa|0.100000|100.00|1000.00|002|Tasa|0.106667|106.67"
    "|50202306|REF-600|10|H87|Pieza|Refresco 600 ml|25.00|250.00"
    "|250.00|003|Tasa|0.080000|20.00|270.00|002|Tasa|0.160000|43.20"
    "|001|100.00|002|106.67|206.67"
    "|002|Tasa|0.160000|203.20|003|Tasa|0.080000|20.00|223.20||";

// A required attribute that is missing still takes its place; an optional one that is present but
// empty is written empty.
const char* const kMissing33 =
    R"(<cfdi:Comprobante xmlns:cfdi="http://www.sat.gob.mx/cfd/3" Version="3.3" Serie="" Fecha="2018-01-01T00:00:00")"
    R"( NoCertificado="1" SubTotal="1" Moneda="MXN" Total="1" TipoDeComprobante="I" LugarExpedicion="06000">)"
    R"(<cfdi:Emisor Rfc="A" RegimenFiscal="601"/><cfdi:Receptor Rfc="B"/><cfdi:Conceptos>)"
    R"(<cfdi:Concepto ClaveProdServ="1" Cantidad="1" ClaveUnidad="H87" Descripcion="d" ValorUnitario="1" Importe="1"/>)"
    R"(</cfdi:Conceptos></cfdi:Comprobante>)";

// A payment voucher under another prefix: two payments, related documents with and without the
// optional fields, and the payment's own taxes.
const char* const kPayment33 = R"(<?xml version="1.0" encoding="UTF-8"?>
<c:Comprobante xmlns:c="http://www.sat.gob.mx/cfd/3" xmlns:pago10="http://www.sat.gob.mx/Pagos" Version="3.3"
    Serie="P" Folio="5" Fecha="2018-02-01T09:00:00" NoCertificado="30001000000300023708" SubTotal="0" Moneda="XXX"
    Total="0" TipoDeComprobante="P" LugarExpedicion="06000">
  <c:Emisor Rfc="AAA010101AAA" Nombre="Emisora" RegimenFiscal="601"/>
  <c:Receptor Rfc="BBB010101BBB" UsoCFDI="P01"/>
  <c:Conceptos>
    <c:Concepto ClaveProdServ="84111506" Cantidad="1" ClaveUnidad="ACT" Descripcion="Pago" ValorUnitario="0" Importe="0"/>
  </c:Conceptos>
  <c:Complemento>
    <pago10:Pagos Version="1.0">
      <pago10:Pago CtaBeneficiario="0987654321" FechaPago="2018-01-31T12:00:00" FormaDePagoP="03" MonedaP="MXN"
          Monto="4408.00" NumOperacion="REF  1" RfcEmisorCtaOrd="BBB010101BBB" CtaOrdenante="012345678901234567"
          RfcEmisorCtaBen="CCC010101CCC">
        <pago10:DoctoRelacionado IdDocumento="11111111-2222-3333-4444-555555555555" Serie="A" Folio="17"
            MonedaDR="MXN" MetodoDePagoDR="PPD" NumParcialidad="1" ImpSaldoAnt="5000.00" ImpPagado="4000.00"
            ImpSaldoInsoluto="1000.00"/>
        <pago10:DoctoRelacionado ImpSaldoInsoluto="0.00" ImpPagado="20.40" ImpSaldoAnt="20.40" NumParcialidad="2"
            MetodoDePagoDR="PPD" TipoCambioDR="0.050000" MonedaDR="USD" IdDocumento="66666666-7777-8888-9999-000000000000"/>
      </pago10:Pago>
      <pago10:Pago FechaPago="2018-01-31T13:00:00" FormaDePagoP="01" MonedaP="USD" TipoCambioP="19.50" Monto="10.00">
        <pago10:DoctoRelacionado IdDocumento="99999999-8888-7777-6666-555555555555" MonedaDR="USD" MetodoDePagoDR="PUE"/>
        <pago10:Impuestos TotalImpuestosTrasladados="1.60">
          <pago10:Traslados>
            <pago10:Traslado Impuesto="002" TipoFactor="Tasa" TasaOCuota="0.160000" Importe="1.60"/>
          </pago10:Traslados>
        </pago10:Impuestos>
      </pago10:Pago>
    </pago10:Pagos>
  </c:Complemento>
</c:Comprobante>)";

// Absent optional fields leave no gap. The first payment has no `TipoCambioP`, so MXN is followed
// by 4408.00, while the second reads USD, 19.50, 10.00. The second document lacks `Serie` and
// `Folio`, so its currency follows the identifier, and the third ends after its method. Unlike the
// voucher's own taxes, the payment's total comes before its group: the first 1.60 is
// `TotalImpuestosTrasladados`, the last is the transfer's `Importe`. The amounts agree: 4000.00 +
// 20.40 / 0.05 = 4408.00.
const char* const kPayment33Expected =
    "||3.3|P|5|2018-02-01T09:00:00|30001000000300023708|0|XXX|0|P|06000"
    "|AAA010101AAA|Emisora|601|BBB010101BBB|P01|84111506|1|ACT|Pago|0|0"
    "|1.0|2018-01-31T12:00:00|03|MXN|4408.00|REF 1|BBB010101BBB|012345678901234567|CCC010101CCC|0987654321"
    "|11111111-2222-3333-4444-555555555555|A|17|MXN|PPD|1|5000.00|4000.00|1000.00"
    "|66666666-7777-8888-9999-000000000000|USD|0.050000|PPD|2|20.40|20.40|0.00"
    "|2018-01-31T13:00:00|01|USD|19.50|10.00|99999999-8888-7777-6666-555555555555|USD|PUE"
    "|1.60|002|Tasa|0.160000|1.60||";

// A payroll voucher with every section of the payroll complement, attributes written out of order.
const char* const kPayroll33 = R"(<?xml version="1.0" encoding="UTF-8"?>
<cfdi:Comprobante xmlns:cfdi="http://www.sat.gob.mx/cfd/3" xmlns:nomina12="http://www.sat.gob.mx/nomina12"
    Version="3.3" Fecha="2018-01-15T12:00:00" NoCertificado="30001000000300023708" SubTotal="5000.00"
    Descuento="500.00" Moneda="MXN" Total="4500.00" TipoDeComprobante="N" MetodoPago="PUE" LugarExpedicion="06000">
  <cfdi:Emisor Rfc="AAA010101AAA" Nombre="Patrón" RegimenFiscal="601"/>
  <cfdi:Receptor Rfc="PEPJ800101AB1" Nombre="Juan Pérez" UsoCFDI="P01"/>
  <cfdi:Conceptos>
    <cfdi:Concepto ClaveProdServ="84111505" Cantidad="1" ClaveUnidad="ACT" Descripcion="Pago de nómina"
        ValorUnitario="5000.00" Importe="5000.00" Descuento="500.00"/>
  </cfdi:Conceptos>
  <cfdi:Complemento>
    <nomina12:Nomina TotalOtrosPagos="0.00" Version="1.2" TipoNomina="O" FechaPago="2018-01-15"
        FechaInicialPago="2018-01-01" FechaFinalPago="2018-01-15" NumDiasPagados="15" TotalPercepciones="5000.00"
        TotalDeducciones="500.00">
      <nomina12:Emisor RfcPatronOrigen="AAA010101AAA" RegistroPatronal="B5510768108">
        <nomina12:EntidadSNCF OrigenRecurso="IP"/>
      </nomina12:Emisor>
      <nomina12:Receptor ClaveEntFed="DIF" Curp="PEPJ800101HDFRRN09" NumSeguridadSocial="12345678901"
          FechaInicioRelLaboral="2015-01-01" Antigüedad="P159W" TipoContrato="01" Sindicalizado="No"
          TipoJornada="01" TipoRegimen="02" NumEmpleado="007" Departamento="Ventas" Puesto="Vendedor"
          RiesgoPuesto="1" PeriodicidadPago="04" Banco="002" CuentaBancaria="1234567890"
          SalarioBaseCotApor="350.00" SalarioDiarioIntegrado="360.00">
        <nomina12:SubContratacion RfcLabora="BBB010101BBB" PorcentajeTiempo="100"/>
      </nomina12:Receptor>
      <nomina12:Percepciones TotalSueldos="4000.00" TotalSeparacionIndemnizacion="500.00"
          TotalJubilacionPensionRetiro="500.00" TotalGravado="4500.00" TotalExento="500.00">
        <nomina12:Percepcion TipoPercepcion="001" Clave="P001" Concepto="Sueldo" ImporteGravado="3500.00"
            ImporteExento="0.00"/>
        <nomina12:Percepcion TipoPercepcion="019" Clave="P019" Concepto="Horas extra" ImporteGravado="250.00"
            ImporteExento="250.00">
          <nomina12:HorasExtra Dias="1" TipoHoras="Dobles" HorasExtra="2" ImportePagado="500.00"/>
        </nomina12:Percepcion>
        <nomina12:Percepcion TipoPercepcion="045" Clave="P045" Concepto="Acciones" ImporteGravado="0.00"
            ImporteExento="0.00">
          <nomina12:AccionesOTitulos ValorMercado="10.00" PrecioAlOtorgarse="8.00"/>
        </nomina12:Percepcion>
        <nomina12:JubilacionPensionRetiro TotalUnaExhibicion="500.00" IngresoAcumulable="500.00"
            IngresoNoAcumulable="0.00"/>
        <nomina12:SeparacionIndemnizacion TotalPagado="500.00" NumAñosServicio="3" UltimoSueldoMensOrd="8000.00"
            IngresoAcumulable="500.00" IngresoNoAcumulable="0.00"/>
      </nomina12:Percepciones>
      <nomina12:Deducciones TotalOtrasDeducciones="100.00" TotalImpuestosRetenidos="400.00">
        <nomina12:Deduccion TipoDeduccion="002" Clave="D002" Concepto="ISR" Importe="400.00"/>
        <nomina12:Deduccion TipoDeduccion="004" Clave="D004" Concepto="Otros" Importe="100.00"/>
      </nomina12:Deducciones>
      <nomina12:OtrosPagos>
        <nomina12:OtroPago TipoOtroPago="002" Clave="O002" Concepto="Subsidio" Importe="0.00">
          <nomina12:SubsidioAlEmpleo SubsidioCausado="0.00"/>
        </nomina12:OtroPago>
        <nomina12:OtroPago TipoOtroPago="004" Clave="O004" Concepto="Compensación" Importe="0.00">
          <nomina12:CompensacionSaldosAFavor SaldoAFavor="100.00" Año="2017" RemanenteSalFav="50.00"/>
        </nomina12:OtroPago>
      </nomina12:OtrosPagos>
      <nomina12:Incapacidades>
        <nomina12:Incapacidad DiasIncapacidad="2" TipoIncapacidad="01" ImporteMonetario="300.00"/>
      </nomina12:Incapacidades>
    </nomina12:Nomina>
  </cfdi:Complemento>
</cfdi:Comprobante>)";

// Details of a perception follow it at once: 019 closes with 250.00, 250.00 and its overtime
// continues with 1, Dobles, 2, 500.00 before 045 begins. Several values repeat, so count positions
// when editing. After the employer's block, `ClaveEntFed` (DIF) comes after both salaries, though
// the sample writes it first. Some attribute names hold accented letters, such as `Antigüedad` and
// `Año`, and the sample declares UTF-8, so the literal must reach the parser in that encoding or
// those fields are lost.
const char* const kPayroll33Expected =
    "||3.3|2018-01-15T12:00:00|30001000000300023708|5000.00|500.00|MXN|4500.00|N|PUE|06000"
    "|AAA010101AAA|Patrón|601|PEPJ800101AB1|Juan Pérez|P01|84111505|1|ACT|Pago de nómina|5000.00|5000.00|500.00"
    "|1.2|O|2018-01-15|2018-01-01|2018-01-15|15|5000.00|500.00|0.00"
    "|B5510768108|AAA010101AAA|IP"
    "|PEPJ800101HDFRRN09|12345678901|2015-01-01|P159W|01|No|01|02|007|Ventas|Vendedor|1|04|002|1234567890|350.00"
    "|360.00|DIF|BBB010101BBB|100"
    "|4000.00|500.00|500.00|4500.00|500.00"
    "|001|P001|Sueldo|3500.00|0.00"
    "|019|P019|Horas extra|250.00|250.00|1|Dobles|2|500.00"
    "|045|P045|Acciones|0.00|0.00|10.00|8.00"
    "|500.00|500.00|0.00"
    "|500.00|3|8000.00|500.00|0.00"
    "|100.00|400.00|002|D002|ISR|400.00|004|D004|Otros|100.00"
    "|002|O002|Subsidio|0.00|0.00|004|O004|Compensación|0.00|100.00|2017|50.00"
    "|2|01|300.00||";

// A 3.2 voucher: the issuer's fiscal address and issuing place, two regimes, the receiver's address
// (attributes out of order), customs data of a concept and of a part, a property account, both
// tax groups with their totals, local taxes and a 1.0 stamp.
const char* const kFull32 = R"(<?xml version="1.0" encoding="UTF-8"?>
<cfdi:Comprobante xmlns:cfdi="http://www.sat.gob.mx/cfd/3" xmlns:implocal="http://www.sat.gob.mx/implocal"
    xmlns:tfd="http://www.sat.gob.mx/TimbreFiscalDigital" version="3.2" serie="B" folio="9"
    fecha="2016-05-10T08:30:00" sello="S" formaDePago="Pago en una sola exhibición" noCertificado="20001000000100005867"
    certificado="C" condicionesDePago="Contado" subTotal="1000.00" descuento="0.00" motivoDescuento="Promo"
    TipoCambio="1.00" Moneda="MXN" total="1126.00" tipoDeComprobante="ingreso" metodoDePago="03"
    LugarExpedicion="Ciudad de México" NumCtaPago="1234">
  <cfdi:Emisor rfc="AAA010101AAA" nombre="Emisora">
    <cfdi:DomicilioFiscal calle="Reforma" noExterior="1" colonia="Centro" municipio="Cuauhtémoc" estado="CDMX"
        pais="México" codigoPostal="06000"/>
    <cfdi:ExpedidoEn calle="Insurgentes" pais="México" codigoPostal="03100"/>
    <cfdi:RegimenFiscal Regimen="General de Ley"/>
    <cfdi:RegimenFiscal Regimen="Otro  régimen"/>
  </cfdi:Emisor>
  <cfdi:Receptor rfc="BBB010101BBB" nombre="Cliente">
    <cfdi:Domicilio pais="México" estado="Jalisco"/>
  </cfdi:Receptor>
  <cfdi:Conceptos>
    <cfdi:Concepto cantidad="1" unidad="pieza" noIdentificacion="X1" descripcion="Artículo" valorUnitario="600.00"
        importe="600.00">
      <cfdi:InformacionAduanera numero="10 47 3807 8003832" fecha="2016-05-01" aduana="Nuevo Laredo"/>
    </cfdi:Concepto>
    <cfdi:Concepto cantidad="2" unidad="servicio" descripcion="Renta" valorUnitario="200.00" importe="400.00">
      <cfdi:CuentaPredial numero="CP-123"/>
    </cfdi:Concepto>
    <cfdi:Concepto cantidad="1" unidad="kit" descripcion="Kit" valorUnitario="0.00" importe="0.00">
      <cfdi:Parte cantidad="2" descripcion="Pieza">
        <cfdi:InformacionAduanera numero="P1" fecha="2016-04-01"/>
      </cfdi:Parte>
    </cfdi:Concepto>
  </cfdi:Conceptos>
  <cfdi:Impuestos totalImpuestosRetenidos="40.00" totalImpuestosTrasladados="160.00">
    <cfdi:Retenciones>
      <cfdi:Retencion impuesto="ISR" importe="40.00"/>
    </cfdi:Retenciones>
    <cfdi:Traslados>
      <cfdi:Traslado impuesto="IVA" tasa="16.00" importe="160.00"/>
      <cfdi:Traslado impuesto="IEPS" tasa="0.00" importe="0.00"/>
    </cfdi:Traslados>
  </cfdi:Impuestos>
  <cfdi:Complemento>
    <implocal:ImpuestosLocales version="1.0" TotaldeRetenciones="0.00" TotaldeTraslados="6.00">
      <implocal:TrasladosLocales ImpLocTrasladado="ISH" TasadeTraslado="2.00" Importe="6.00"/>
    </implocal:ImpuestosLocales>
    <tfd:TimbreFiscalDigital version="1.0" UUID="BBBBBBBB-CCCC-DDDD-EEEE-FFFFFFFFFFFF"
        FechaTimbrado="2016-05-10T08:31:00" selloCFD="SELLO32" noCertificadoSAT="00001000000202864883"
        selloSAT="SAT32"/>
  </cfdi:Complemento>
</cfdi:Comprobante>)";

// Version 3.2 takes fewer header fields than 3.3: `serie`, `folio`, `noCertificado` and
// `motivoDescuento` are in the sample but not here, and the date follows the version directly. The
// receiver's address comes out as Jalisco, México although the sample writes the country first. Of
// the part in the third concept only the customs data appears, P1 and its date; its quantity 2 and
// description "Pieza" do not. The total agrees with the taxes: 1000.00 - 40.00 + 160.00 + 6.00 =
// 1126.00.
const char* const kFull32Expected =
    "||3.2|2016-05-10T08:30:00|ingreso|Pago en una sola exhibición|Contado|1000.00|0.00|1.00|MXN|1126.00|03"
    "|Ciudad de México|1234"
    "|AAA010101AAA|Emisora|Reforma|1|Centro|Cuauhtémoc|CDMX|México|06000|Insurgentes|México|03100"
    "|General de Ley|Otro régimen"
    "|BBB010101BBB|Cliente|Jalisco|México"
    "|1|pieza|X1|Artículo|600.00|600.00|10 47 3807 8003832|2016-05-01|Nuevo Laredo"
    "|2|servicio|Renta|200.00|400.00|CP-123"
    "|1|kit|Kit|0.00|0.00|P1|2016-04-01"
    "|ISR|40.00|40.00|IVA|16.00|160.00|IEPS|0.00|0.00|160.00"
    "|1.0|0.00|6.00|ISH|2.00|6.00||";

// One row of the test table. It is filled by position, so the order of the fields must match the
// order in the braces below; all four have the same type, and the compiler would not notice a
// swap. The pointers own nothing and refer to string literals, which last as long as the program.
struct Case {
    // Label for failure messages only. It is printed both when the sample does not parse and when
    // the strings differ, because the table shares one loop and the reported line alone would not
    // tell which row failed.
    const char* name;
    // File name without a folder; `shipped` adds the path. It must suit the version of the sample:
    // the 3.2 sample writes its attributes in lower case where 3.3 uses capitals, and XML names
    // are case-sensitive.
    const char* sheet;
    const char* xml;
    // The complete string with the double pipes at both ends. It is compared with a `std::string`,
    // so the characters are compared, not the pointers, and a single extra blank or pipe fails the
    // row.
    const char* expected;
};

// Parses the sample of one row and returns what its stylesheet makes of it. It has no comparison
// of its own, so the caller decides what to expect. Errors raised by the transform are not caught
// here and end the calling test, which means that the rows after it do not run.
std::string originalString(const Case& c) {
    xml::XmlDocument doc;
    // Set before the text is loaded, so the rule is in place when parsing starts. None of the
    // samples has a document type declaration, so they must all load with it switched on.
    doc.refuseDocumentType();
    // EXPECT, not ASSERT, because this function returns a string and ASSERT needs a void one. The
    // parser's own message is added to the row's label, which is the quickest way to find a typing
    // slip in a long sample.
    EXPECT_TRUE(doc.loadText(c.xml)) << c.name << ": " << doc.error();
    // `doc` has to stay alive while the transform reads its tree through this pointer. The
    // returned string is complete before the local document is destroyed, so nothing refers to the
    // tree afterwards.
    return xml::XsltStylesheets::transform(doc.native(), shipped(c.sheet));
}

TEST(VoucherOriginalString, EveryNodeInDocumentOrderWithAttributesInSchemaOrder) {
    // The row for missing fields has its string written in place. After 3.3 comes an empty place
    // for `Serie`, which is present but empty, while the absent `Folio` and `FormaPago` leave
    // none. After receiver B comes another empty place, for the required `UsoCFDI` that is
    // missing. So two pipes in a row mean either an empty optional field or a missing required
    // one, and an optional field that is absent cannot be seen in the string at all.
    const Case cases[] = {
        {"3.3 completo", "cadenaoriginal_3_3.xslt", kFull33, kFull33Expected},
        {"3.3 recibido con dos retenciones y dos traslados", "cadenaoriginal_3_3.xslt", kWithholdings33,
         kWithholdings33Expected},
        {"3.3 con faltantes", "cadenaoriginal_3_3.xslt", kMissing33,
         "||3.3||2018-01-01T00:00:00|1|1|MXN|1|I|06000|A|601|B||1|1|H87|d|1|1||"},
        {"3.3 pagos", "cadenaoriginal_3_3.xslt", kPayment33, kPayment33Expected},
        {"3.3 nómina", "cadenaoriginal_3_3.xslt", kPayroll33, kPayroll33Expected},
        {"3.2 completo", "cadenaoriginal_3_2.xslt", kFull32, kFull32Expected},
    };
    // EXPECT lets the loop go on after a mismatch, so one run reports each row that differs. Five
    // of the six rows use the same 3.3 stylesheet, so this loop also runs one stylesheet over
    // quite different vouchers in turn.
    for (const Case& c : cases) EXPECT_EQ(originalString(c), c.expected) << c.name;
}

// Reuses the full 3.2 voucher, whose own string leaves the stamp out, to check the stamp by
// itself. The two tests together show that the voucher's string and the stamp's string are taken
// from the same text without mixing.
TEST(VoucherOriginalString, TheStampOfA32VoucherFollowsThe10FieldOrder) {
    // The whole voucher goes in as text and the stamp is found inside it. A 1.0 stamp gives five
    // fields: version, identifier, date, `selloCFD` and `noCertificadoSAT`. There is no provider's
    // RFC between date and seal as in 1.1, and `selloSAT` is left out. The attribute names start
    // in lower case here, so the stylesheet for 1.0 has to be named explicitly.
    EXPECT_EQ(xml::stampOriginalString(kFull32, shipped("cadenaoriginal_TFD_1_0.xslt")),
              "||1.0|BBBBBBBB-CCCC-DDDD-EEEE-FFFFFFFFFFFF|2016-05-10T08:31:00|SELLO32|00001000000202864883||");
}

}  // namespace
