// A CFDi 3.3 voucher as the stamping library builds it from a stored document or payment
// operation: the header, the parties, the concepts with their taxes, the voucher's tax sums, the
// related CFDi and, for a payment operation, the payment complement 1.0. Amounts are kept as
// numbers and written with the currency's decimals.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fiscora {

struct VoucherTax {
    bool retention = false;
    double base = 0;
    std::string impuesto;    // "001" ISR, "002" IVA, "003" IEPS
    std::string tipoFactor;  // "Tasa", "Cuota", "Exento"
    double tasaOCuota = 0;
    double importe = 0;
};

// A local (state) tax of the implocal 1.0 complement: its name, its rate as a percentage and its
// amount; never part of the voucher's federal taxes.
struct VoucherLocalTax {
    bool retention = false;
    std::string name;  // "ISH", ...
    double rate = 0;   // percent, 3 for 3 %
    double importe = 0;
};

struct VoucherConcept {
    std::int32_t line = 0;            // the line's position, as the user sees it
    std::int32_t documentItemID = 0;  // the document line it comes from (0 when none)
    std::string claveProdServ;
    std::string noIdentificacion;
    double cantidad = 0;
    std::string claveUnidad;
    std::string unidad;
    std::string descripcion;
    double valorUnitario = 0;
    double importe = 0;
    double descuento = 0;
    std::vector<VoucherTax> taxes;
    std::vector<VoucherLocalTax> localTaxes;
};

struct VoucherRelatedPayment {
    std::string idDocumento;  // the paid CFDi's UUID
    std::string serie;
    std::string folio;
    std::string monedaDR;
    std::string metodoDePagoDR;
    std::int32_t numParcialidad = 0;
    double impSaldoAnt = 0;
    double impPagado = 0;
    double impSaldoInsoluto = 0;
};

struct VoucherPayment {
    std::string fechaPago;  // "YYYY-MM-DDTHH:MM:SS"
    std::string formaDePagoP;
    std::string monedaP;
    double tipoCambioP = 0;  // written when the currency is not MXN
    double monto = 0;
    std::vector<VoucherRelatedPayment> related;
};

struct CfdiVoucher {
    std::string serie;
    std::string folio;
    std::string fecha;  // "YYYY-MM-DDTHH:MM:SS"
    std::string formaPago;
    std::string condicionesDePago;
    double subTotal = 0;
    double descuento = 0;
    std::string moneda;
    double tipoCambio = 1;
    double total = 0;
    std::string tipoDeComprobante;  // I, E, T, P
    std::string metodoPago;
    std::string lugarExpedicion;
    int decimals = 2;  // the currency's decimals

    std::string emisorRfc;
    std::string emisorNombre;
    std::string regimenFiscal;
    std::string receptorRfc;
    std::string receptorNombre;
    std::string usoCFDI;

    std::string tipoRelacion;
    std::vector<std::string> relatedUuids;

    std::vector<VoucherConcept> concepts;
    // The voucher's tax sums, by tax and rate (retentions by tax).
    std::vector<VoucherTax> transfers;
    std::vector<VoucherTax> retentions;
    double totalTransferred = 0;
    double totalRetained = 0;
    bool hasTaxes = false;
    // The local taxes of the implocal complement, by name and rate, and their totals (in Total).
    std::vector<VoucherLocalTax> localTransfers;
    std::vector<VoucherLocalTax> localRetentions;
    double totalLocalTransferred = 0;
    double totalLocalRetained = 0;

    // The stored document's own amounts, which the voucher must equal (a document's voucher only).
    struct DocumentAmounts {
        bool known = false;
        double subTotal = 0, discount = 0, tax = 0, retention = 0, total = 0;
    } document;

    std::string addenda;  // XML text placed inside cfdi:Addenda, when any

    bool isPayment = false;
    VoucherPayment payment;

    // Filled when sealed.
    std::string noCertificado;
    std::string certificado;
    std::string sello;
};

}  // namespace fiscora
