// The payroll complement (1.1 and 1.2), the first payment of a payments complement and the stamp.
#include <gtest/gtest.h>

#include "cfdi/PayrollFixture.h"
#include "model/clsDoctoRelacionados.h"

using namespace cfdi_fixture;

namespace {

using PayrollAndPayment = PayrollDb;

// Whole CFDi texts go through read(), and the filled record is compared with flat texts, the item
// lists being flattened by the fixture's lines(), overtime() and disabilities(). The payroll cases
// check that perceptions and deductions become the document's lines, with overtime and
// disabilities in lists of their own. The payment cases splice a payments complement into the
// standard invoice, in front of what its Complemento already holds. A value that cannot be
// converted ends the read midway, so the last case can show which fields are filled before the
// complement and which after it.
TEST_F(PayrollAndPayment, APayroll11ReceiptReplacesTheLinesWithPerceptionsAndDeductions) {
    model::clsDocument doc;
    ASSERT_TRUE(read(doc, payroll())) << shown();
    EXPECT_TRUE(doc.Nomina);
    // A perception's price is its taxed plus its exempt part, 100.5 + 20 = 120.5. A deduction is
    // turned negative, so 300 + 0 becomes -300. Expense 44 comes from the fixture, which books
    // payroll type 1 on that expense's account.
    EXPECT_EQ(lines(doc),
              "ID-1:1/P1/Sueldo/100.5+20=120.5/120.5/Percepción/44/1;"
              "ID-2:102/D1/ISR/300+0=-300/-300/Deducción/0/1;");
    // The last number is the amount per hour: 600 paid for 2 days of 3 hours is 600 / (2 x 3) =
    // 100.
    EXPECT_EQ(overtime(doc), "ID-1:2x3/Dobles/600/100;");
    EXPECT_EQ(disabilities(doc), "ID-1:2.5/1/150;");
    EXPECT_EQ(doc.NumEmpleado + "|" + doc.CURP + "|" + doc.NumSeguridadSocial + "|" + doc.CLABE,
              "E-7|XEXX010101HNEXXXA4|12345678901|002180700000000001");
    EXPECT_EQ(
        std::to_string(doc.Banco) + "/" + std::to_string(doc.RiesgoPuesto) + "/" + std::to_string(doc.TipoRegimen),
        "2/1/2");
    EXPECT_EQ(doc.TipoJornada + doc.TipoContrato + doc.PeriodicidadPago, "DiurnaBasequincenal");
    EXPECT_DOUBLE_EQ(doc.SalarioBaseCotApor + doc.SalarioDiarioIntegrado, 610.75);
    EXPECT_EQ(engine::textOf(doc.DateFrom) + " " + engine::textOf(doc.DateTo) + " " +
                  engine::textOf(doc.FechaInicioRelLaboral),
              "2017-05-01 2017-05-15 2015-01-02");
    EXPECT_EQ(engine::textOf(doc.FechaTimbrado), "2017-05-15 12:30:00") << "fractions and the Z dropped";
}

TEST_F(PayrollAndPayment, APayroll12ReceiptReadsItsReceptorOvertimeInPerceptionsAndDisabilityAmounts) {
    // Here the overtime sits inside its perception and the disability states its own
    // ImporteMonetario. The total agrees with the lines: 600 earned less 300 withheld is 300.
    const std::string xml =
        R"(<cfdi:Comprobante xmlns:cfdi="http://www.sat.gob.mx/cfd/3" xmlns:nomina12="http://www.sat.gob.mx/nomina12" version="3.2" fecha="2017-06-15T12:00:00" subTotal="600" total="300" Moneda="MXN">
  <cfdi:Emisor rfc="AAA010101AAA"/><cfdi:Receptor rfc="XEXX010101000"/>
  <cfdi:Conceptos><cfdi:Concepto cantidad="1" descripcion="Pago de nómina" valorUnitario="600" importe="600"/></cfdi:Conceptos>
  <cfdi:Impuestos/>
  <cfdi:Complemento>
    <nomina12:Nomina Version="1.2" TipoNomina="O" FechaPago="2017-06-15" FechaInicialPago="2017-06-01" FechaFinalPago="2017-06-15" NumDiasPagados="15">
      <nomina12:Emisor RegistroPatronal="R1"/>
      <nomina12:Receptor Curp="XEXX010101MNEXXXA8" NumSeguridadSocial="999" FechaInicioRelLaboral="2016-03-01" TipoContrato="01" TipoJornada="02" TipoRegimen="02" NumEmpleado="E-12" RiesgoPuesto="3" PeriodicidadPago="04" Banco="012" CuentaBancaria="012180000000000002" SalarioBaseCotApor="400" SalarioDiarioIntegrado="410"/>
      <nomina12:Percepciones TotalSueldos="600" TotalGravado="600" TotalExento="0">
        <nomina12:Percepcion TipoPercepcion="019" Clave="HE" Concepto="Horas extra" ImporteGravado="600" ImporteExento="0">
          <nomina12:HorasExtra Dias="2" TipoHoras="01" HorasExtra="3" ImportePagado="600"/>
        </nomina12:Percepcion>
      </nomina12:Percepciones>
      <nomina12:Deducciones TotalImpuestosRetenidos="300">
        <nomina12:Deduccion TipoDeduccion="002" Clave="D" Concepto="ISR" Importe="300"/>
      </nomina12:Deducciones>
      <nomina12:Incapacidades>
        <nomina12:Incapacidad DiasIncapacidad="1" TipoIncapacidad="02" ImporteMonetario="80"/>
      </nomina12:Incapacidades>
    </nomina12:Nomina>
  </cfdi:Complemento>
</cfdi:Comprobante>)";
    model::clsDocument doc;
    ASSERT_TRUE(read(doc, xml)) << shown();
    // PayrollTypeID is not the number in the file: perception 019 comes back as 4 and deduction
    // 002 as 102. The expense is 0 because the fixture's view gives account 500 to type 1 alone.
    EXPECT_EQ(lines(doc),
              "ID-1:4/HE/Horas extra/600+0=600/600/Percepción/0/1;ID-2:102/D/ISR/300+0=-300/-300/Deducción/0/1;");
    // The key ID-1 ties the overtime to the line of the perception that contains it. TipoHoras
    // stays text, so 01 keeps its zero.
    EXPECT_EQ(overtime(doc), "ID-1:2x3/01/600/100;");
    // TipoIncapacidad is a number, so 02 prints as 2, and the 80 of ImporteMonetario is held in
    // Descuento.
    EXPECT_EQ(disabilities(doc), "ID-1:1/2/80;");
    EXPECT_EQ(doc.NumEmpleado + "|" + doc.CURP + "|" + doc.NumSeguridadSocial + "|" + doc.CLABE,
              "E-12|XEXX010101MNEXXXA8|999|012180000000000002");
    // Banco, RiesgoPuesto and TipoRegimen are numbers and lose leading zeros, 012 becoming 12.
    // TipoJornada, TipoContrato and PeriodicidadPago are texts and keep theirs.
    EXPECT_EQ(std::to_string(doc.Banco) + "/" + std::to_string(doc.RiesgoPuesto) + "/" +
                  std::to_string(doc.TipoRegimen) + "/" + doc.TipoJornada + "/" + doc.TipoContrato + "/" +
                  doc.PeriodicidadPago,
              "12/3/2/02/01/04");
    EXPECT_EQ(engine::textOf(doc.DateFrom) + " " + engine::textOf(doc.FechaInicioRelLaboral), "2017-06-01 2016-03-01");
}

TEST_F(PayrollAndPayment, OvertimeWithoutDaysKeepsNoUnitAmountAndAnInvoiceKeepsItsLines) {
    // Without Dias the days count as 0, and 0 x 3 hours leaves nothing to divide 600 by. The unit
    // amount then stays 0 and the read still succeeds.
    const std::string noDays = rt::Replace(payroll(), R"(Dias="2" )", "");
    model::clsDocument doc;
    ASSERT_TRUE(read(doc, noDays));
    EXPECT_EQ(overtime(doc), "ID-1:0x3/Dobles/600/0;");

    model::clsDocument invoiceDoc;
    // Set beforehand to show that reading an invoice clears the flag and does not just leave it
    // alone.
    invoiceDoc.Nomina = true;
    ASSERT_TRUE(read(invoiceDoc, invoice()));
    EXPECT_FALSE(invoiceDoc.Nomina);
    EXPECT_EQ(invoiceDoc.DocumentItems()->Count(), 2);
    EXPECT_FALSE(invoiceDoc.PayrollItemHorasExtras);
}

TEST_F(PayrollAndPayment, OnlyTheFirstPaymentIsReadAndTheUserIsTold) {
    // The text opens cfdi:Complemento without closing it, because it replaces only the invoice's
    // opening tag; the invoice's own closing tag then ends the element.
    const std::string pagos = R"(<cfdi:Complemento>
    <pago10:Pagos xmlns:pago10="http://www.sat.gob.mx/Pagos" Version="1.0">
      <pago10:Pago FechaPago="2017-09-01T12:00:00" FormaDePagoP="03" MonedaP="MXN" Monto="1500.50" CtaOrdenante="123" CtaBeneficiario="456" RfcEmisorCtaOrd="BAN010101AAA" NomBancoOrdExt="Banco">
        <pago10:DoctoRelacionado IdDocumento="AAAA" Serie="A" Folio="1" MonedaDR="MXN" MetodoDePagoDR="PPD" NumParcialidad="2" ImpSaldoAnt="2000" ImpPagado="1000" ImpSaldoInsoluto="1000"/>
        <!-- otro -->
        <pago10:DoctoRelacionado IdDocumento="BBBB" NumParcialidad="1" ImpSaldoAnt="500.50" ImpPagado="500.50" ImpSaldoInsoluto="0"/>
      </pago10:Pago>
      <pago10:Pago FechaPago="2017-09-02T12:00:00" Monto="99">
        <pago10:DoctoRelacionado IdDocumento="CCCC" ImpPagado="99"/>
      </pago10:Pago>
    </pago10:Pagos>)";
    model::clsDocument doc;
    ASSERT_TRUE(read(doc, rt::Replace(invoice(), "<cfdi:Complemento>", pagos)));
    // Every payment field is kept as the text in the file, so Monto still reads 1500.50 with its
    // last zero.
    EXPECT_EQ(doc.FechaPago + "|" + doc.FormaDePagoP + "|" + doc.MonedaP + "|" + doc.Monto + "|" + doc.CtaOrdenante +
                  "|" + doc.CtaBeneficiario + "|" + doc.RfcEmisorCtaOrd + "|" + doc.NomBancoOrdExt,
              "2017-09-01T12:00:00|03|MXN|1500.50|123|456|BAN010101AAA|Banco");
    EXPECT_DOUBLE_EQ(doc.Total, 1110) << "the amount stays text";
    // The record holds the list through a more general pointer. The cast gives null if no list was
    // made, and the assertion stops the test before the loop would use it.
    auto related = std::dynamic_pointer_cast<model::clsDoctoRelacionados>(doc.DoctoRelacionados);
    ASSERT_TRUE(related);
    std::string got;
    for (const auto& r : *related)
        got += r->Key + ":" + r->IdDocumento + "/" + std::to_string(r->NumParcialidad) + "/" +
               rt::CStr(rt::Variant(r->ImpSaldoAnt)) + "/" + rt::CStr(rt::Variant(r->ImpPagado)) + "/" +
               rt::CStr(rt::Variant(r->ImpSaldoInsoluto)) + ";";
    // Both documents of the first payment are listed, with the comment between them skipped, and
    // CCCC of the second payment is absent. These amounts are numbers, so 500.50 prints as 500.5.
    // New entries share the key IDNew.
    EXPECT_EQ(got, "IDNew:AAAA/2/2000/1000/1000;IDNew:BBBB/1/500.5/500.5/0;");
    // A second payment gives a message but no failure: read() returned true above.
    EXPECT_EQ(shown(), "LoadXML: El archivo contiene 2 pagos; solo se leyó el primero.");
    // The stamp is still read although the payments now stand in front of it.
    EXPECT_EQ(doc.UUID, "11111111-2222-3333-4444-555555555555");
}

TEST_F(PayrollAndPayment, ABadPaidAmountStopsTheReadBeforeTheStamp) {
    const std::string pagos = R"(<cfdi:Complemento>
    <pago:Pagos xmlns:pago="http://www.sat.gob.mx/Pagos"><pago:Pago Monto="5"><pago:DoctoRelacionado IdDocumento="A" ImpPagado="cinco"/></pago:Pago></pago:Pagos>)";
    model::clsDocument doc;
    EXPECT_FALSE(read(doc, rt::Replace(invoice(), "<cfdi:Complemento>", pagos)));
    EXPECT_EQ(shown(), "LoadXML: El valor 'cinco' del atributo ImpPagado no es un número");
    // Monto comes before the related documents, so it is already set when ImpPagado fails. A
    // failed read therefore leaves a partly filled record: the issuer is there, the UUID is not.
    EXPECT_EQ(doc.Monto, "5");
    EXPECT_EQ(doc.UUID, "");
    EXPECT_EQ(doc.RazonSocialEmisor, "Emisora de Prueba");
    EXPECT_EQ(doc.DocumentItems()->Item(rt::Variant(std::int32_t{1}))->TaxTypeID, 0) << "no normalisation";
}

}  // namespace
