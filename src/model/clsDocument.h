// The active record of one business document: the 130 columns of its docDocument row, reached
// by position (1 to 134) or by name through Value, its lines, deleted lines, commission
// partners and stored tax lines, and the fields a CFDi read from XML fills.
//
// Save writes the row, the lines, the deleted lines, the partners, the tax lines with their
// per-document summaries, the totals and the CFDi row of an invoice as one unit: the first
// failure rolls everything back, leaves the record as it was and raises to the caller.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/DocumentTotals.h"
#include "model/Record.h"

namespace model {

class clsDocumentItems;
class clsDocumentTaxDetails;
class clsDocumentCommissionPartners;

class clsDocument : public RecordOf<clsDocument> {
public:
    // ---- The stored row, in Value order --------------------------------------------------------
    std::int32_t DocumentID = 0;
    std::int32_t AltID = 0;
    std::int32_t OwnedBusinessEntityID = 0;
    std::int32_t BusinessEntityID = 0;
    std::int32_t ModuleID = 0;
    std::int32_t DepotID = 0;
    std::string FolioPrefix;
    std::string Folio;
    rt::Variant DateDocument;
    rt::Variant DateDocDelivery;
    std::string Title;
    std::int32_t CostCenterID = 0;
    std::int32_t SalesRepContactID = 0;
    double DiscountGlobalPerc = 0;
    std::string DiscountKey;
    std::int32_t DiscountAcceptedBy = 0;
    std::int32_t LanguageID = 0;
    std::int32_t CurrencyID = 0;
    double Rate = 0;
    double SubTotal = 0;
    double Total = 0;
    double TotalTax = 0;
    double TotalRetention = 0;
    double TotalDiscount = 0;
    double TotalCost = 0;
    double Paid = 0;
    double Balance = 0;
    std::string TotalLetter;
    rt::Variant PrintedOn;
    std::int32_t PrintedBy = 0;
    rt::Variant ValidatedOn;
    std::int32_t ValidatedBy = 0;
    std::int32_t PaymentTermID = 0;
    rt::Variant DateLastPayment;
    std::string GuideNumber;
    std::string Legend;
    std::string Comments;
    std::int16_t StatusDeliveredID = 0;  // stored in docDocument.StatusDeliveryID
    std::int16_t StatusPaidID = 0;
    std::int16_t StatusExtraID = 0;
    rt::Variant CancelledOn;
    std::int32_t CancelledBy = 0;
    std::int16_t CancellationReasonID = 0;
    bool MustBeSynchronized = false;
    std::int32_t SynchroMasterDocumentID = 0;
    std::int32_t SynchroBranchID = 0;
    std::int32_t SynchroVersionSyncID = 0;
    std::int16_t CFDStatus = 0;
    std::int32_t CFDApprovalNumber = 0;
    rt::Variant CFDApprovalDate;
    rt::Variant CreatedOn;
    std::int32_t CreatedBy = 0;
    rt::Variant DeletedOn;
    std::int32_t DeletedBy = 0;
    std::int32_t SourceDocumentID = 0;
    std::int32_t DestinationDocumentID = 0;
    std::int32_t UserID = 0;
    std::int32_t CommissionBusinessEntityID = 0;
    std::int32_t DeliverToAddressID = 0;
    std::string PrinterName;
    std::string PrinterSerial;
    bool Globalized = false;
    std::string DescriptionJustifyOrigin;
    std::int32_t DepotIDFrom = 0;
    std::int32_t DepotIDTo = 0;
    std::int32_t PersonEntityID = 0;
    std::int16_t FinancialCoef = 0;
    double FinancialInterestPerc = 0;
    std::int16_t FinancialInterestPeriod = 0;
    std::int32_t FinancialEntityID = 0;
    std::string Header;
    std::string Footer;
    std::int16_t Evaluation1 = 0;
    std::int16_t Evaluation2 = 0;
    std::int16_t Evaluation3 = 0;
    std::int16_t Evaluation4 = 0;
    std::int16_t Evaluation5 = 0;
    std::int16_t EvaluationTotal = 0;
    std::int32_t ContactID = 0;
    std::int32_t CampaignID = 0;
    std::int32_t ProjectID = 0;
    std::int32_t TransportInChargeOf = 0;
    rt::Variant DateDelivery;
    std::int32_t ProductImportID = 0;
    std::int32_t TenderID = 0;
    std::string SupplierInvoiceNumber;
    rt::Variant SupplierInvoiceDate;
    std::string LoanReference;
    rt::Variant InvoiceRequestedOn;
    std::int32_t PaymentConditionID = 0;
    bool Authorized = false;
    bool Authorized2 = false;
    std::int32_t ActivityID = 0;
    std::int32_t DeliveredBy = 0;
    std::int32_t DeliveredFrom = 0;
    std::int32_t DeliveredTo = 0;
    std::int32_t RouteID = 0;
    std::int32_t RouteAssignID = 0;
    std::int32_t RouteInvoiceID = 0;
    std::int32_t VehicleID = 0;
    std::int32_t CFDStatusID = 0;
    rt::Variant CFDSentOn;
    std::int32_t CFDDocumentID = 0;
    std::int32_t CFDTransactionID = 0;
    bool PaymentTermSent = false;
    std::string PaymentCalendarDetail;
    std::string Custom1;
    std::int32_t BusinessEntityDepotID = 0;
    std::string ConcatTaxBase;
    std::string ConcatTaxName;
    std::string ConcatTaxAmount;
    std::string ConcatTaxAmountSurcharge;
    bool DeliveryExpress = false;
    std::int32_t ExpenseID = 0;
    bool InvoiceRequestedForPublicCustomer = false;
    std::int32_t ZoneID = 0;
    rt::Variant AuthorizedOn;
    std::int32_t AuthorizedBy = 0;
    rt::Variant Authorized2On;
    std::int32_t Authorized2By = 0;
    std::string Custom2;
    std::string Custom3;
    std::string Custom4;
    std::int16_t DocumentTypeID = 0;
    std::int16_t DocRecipientID = 0;
    std::string Confirmacion;
    std::string ReceptorResidenciaFiscal;
    std::string ReceptorNumRegIdTrib;
    std::string ReceptorUsoCFDI;
    std::string CfdiRelacionadosTipoRelacion;

    // ---- Further public fields (not reachable through Value) -----------------------------------
    double PayRate = 0;
    std::int32_t DeudorFinancialEntityID = 0;
    std::int32_t AcreedorFinancialEntityID = 0;
    // Payroll receipt.
    bool Nomina = false;
    rt::Variant DateFrom;
    rt::Variant DateTo;
    std::string NumEmpleado;
    std::string CURP;
    std::string NumSeguridadSocial;
    std::string CLABE;
    std::int16_t Banco = 0;
    std::int16_t RiesgoPuesto = 0;
    std::int16_t TipoRegimen = 0;
    std::string TipoJornada;
    std::string TipoContrato;
    std::string PeriodicidadPago;
    double SalarioBaseCotApor = 0;
    double SalarioDiarioIntegrado = 0;
    rt::Variant FechaInicioRelLaboral;
    // Plain references, empty until a caller assigns one.
    rt::ObjectRef PayrollItemIncapacidades;
    rt::ObjectRef PayrollItemHorasExtras;
    rt::ObjectRef CfdiRelacionados;
    rt::ObjectRef DoctoRelacionados;
    std::shared_ptr<clsDocumentTaxDetails> ImpuestosRetenidos;
    std::shared_ptr<clsDocumentTaxDetails> ImpuestosTrasladados;
    // Load result, for callers outside the library.
    std::int16_t CargaEstatusID = 0;
    std::string CargaMensaje;
    // CFDi header and stamp.
    std::string Version;
    std::string UUID;
    std::string selloCFD;
    std::string selloSAT;
    std::string noCertificadoSAT;
    std::string RFCEmisor;
    std::string RFCReceptor;
    std::string RFCPAC;
    std::string RazonSocialEmisor;
    std::string RazonSocialReceptor;
    rt::Variant FechaEmision;
    rt::Variant FechaTimbrado;
    std::string StatusSAT;
    std::string TipoComprobante;
    std::string DireccionPais;
    std::string DireccionCalle;
    std::string DireccionEstado;
    std::string DireccionColonia;
    std::string DireccionMunicipio;
    std::string DireccionNoExterior;
    std::string DireccionNoInterior;
    std::string DireccionCodigoPostal;
    std::string XMLFileName;
    std::string Moneda;
    std::string FormaDePago;
    std::string CondicionesDePago;
    std::string RegimenFiscal;
    std::string LugarExpedicion;
    std::string MetodoDePago;
    std::string SelloDigitalEmisor;
    std::string NoCertificadoEmisor;
    std::string CertificadoEmisor;
    std::string SelloDigitalSAT;
    std::string CadenaOriginal;
    std::string ReceptorPais;
    std::string ReceptorCalle;
    std::string ReceptorEstado;
    std::string ReceptorColonia;
    std::string ReceptorMunicipio;
    std::string ReceptorNoExterior;
    std::string ReceptorNoInterior;
    std::string ReceptorCodigoPostal;
    // CFDi tax totals.
    double IVA0 = 0;
    double IVA16 = 0;
    double IEPS = 0;
    double IVARetenido = 0;
    double ISRRetenido = 0;
    double ImpuestosLocalesRetenidos = 0;
    double ImpuestosLocalesTrasladados = 0;
    // Tax reconstitution of a CFDi 3.2 voucher: the subsets of grouped lines whose IVA matched
    // the voucher's, and what the first run gave (later runs hand it back and change nothing).
    std::vector<std::string> IVACombinations;
    struct TaxesRetrieved {
        bool done = false;
        bool result = false;
        bool errorSet = false;
        std::string errorMsg;
    };
    TaxesRetrieved taxesRetrieved;
    // Deliveries, account statement and payment complement.
    bool EntregasAsociadas = false;
    std::int16_t FinancialAffectation = 0;
    std::string IntlSymbol;
    std::string ModuleName;
    std::string OfficialName;
    std::string TransactionType;
    double Cargo = 0;
    double Abono = 0;
    std::string FechaPago;
    std::string FormaDePagoP;
    std::string MonedaP;
    std::string TipoCambioP;
    std::string Monto;
    std::string RfcEmisorCtaOrd;
    std::string RfcEmisorCtaBen;
    std::string NomBancoOrdExt;
    std::string CtaOrdenante;
    std::string CtaBeneficiario;
    std::string NumOperacion;
    std::string TipoCadPago;
    std::string CertPago;
    std::string CadPago;
    std::string SelloPago;
    // The CFDi's own Total attribute as the file writes it; a payment complement's reader puts the
    // paid amount into Total, while the SAT verifies the voucher by this one (0 for a payment).
    double VoucherTotal = 0;

    // ---- Child collections, each created on first use; assigning nothing makes the next read
    // create a fresh empty one.
    std::shared_ptr<clsDocumentItems> DocumentItems();
    std::shared_ptr<clsDocumentItems> DocumentItemsDeleted();
    std::shared_ptr<clsDocumentItems> IVAExentoItems();
    std::shared_ptr<clsDocumentTaxDetails> DocumentTaxDetails();
    std::shared_ptr<clsDocumentCommissionPartners> CommisionPartners();
    // The document's payment rows (a "Document.clsDocumentPayments" list, created on first use);
    // the record itself neither loads nor saves it.
    rt::ObjectRef DocumentPayments();
    void setDocumentItems(std::shared_ptr<clsDocumentItems> list);
    void setDocumentItemsDeleted(std::shared_ptr<clsDocumentItems> list);
    void setIVAExentoItems(std::shared_ptr<clsDocumentItems> list);
    void setDocumentTaxDetails(std::shared_ptr<clsDocumentTaxDetails> list);
    void setCommisionPartners(std::shared_ptr<clsDocumentCommissionPartners> list);
    void setDocumentPayments(rt::ObjectRef list);

    // ---- Operations ------------------------------------------------------------------------------
    // Writes the row (a new one when DocumentID is 0 or less), the lines, the deleted lines, the
    // commission partners, the tax lines with their summaries, the totals and, for an invoice
    // (type 5), the docDocumentCFD row, in one transaction. Afterwards the record holds the new
    // id, the lines as stored and the stored totals, and the deleted-lines list is empty. The
    // first failure rolls back, puts back what the record held, and raises.
    void Save();
    // Reads the row of DocumentID, then appends its live lines and its commission partners.
    // Nothing at all for an id of 0 or below.
    void Load();
    // Removes the row with its lines, tax lines, tax summaries, commission partners and CFDi row,
    // in one transaction. Nothing for an id of 0 or below.
    void Delete();
    // Stores Paid as TotalPaid, Balance and the paid status of the row. A failure is shown in a
    // message box titled "SavePayment" and leaves the row as it was.
    void SavePayment();
    // In memory only: SubTotal and TotalTax from the lines' Total and TaxPerc (tax cut to whole
    // cents), Total = SubTotal + TotalTax; no discount, no withholding.
    void UpdateTotals();
    // The CFDi 3.3 tax summary of the stored document of DocumentID: lines with their amounts
    // and tax nodes, the document's transferred and withheld nodes, SubTotal and Total
    // (DocumentBasicInfo.h). Nothing is written to the database.
    void LoadBasicInfo();
    // Reads a CFDi file into the record (the XMLFileReaderService, installed by its area; without
    // one the call fails with 429). True when the file was read whole; see cfdi::LoadXMLFile.
    bool LoadXMLFile(const std::string& XMLFile);
    // The QR image of the CFDi's SAT verification text (CfdiVerification.h), as the engine's
    // base64 text; the host name of the suite's web service (setting "WSDomain").
    std::string GetQRCode() const;
    std::string GetWSDomain() const;

    static const Columns<clsDocument>& columns();
    std::string className() const override { return "clsDocument"; }
    const rt::MemberTable& memberTable() const override;

    // Totals of the stored lines from the tax catalogue, written into the stored row (the
    // record's DocumentID and DiscountGlobalPerc are read); the amount in words is handed back.
    DocumentTotals RecalculateTotals(const clsDocumentItems& lines, std::string& totalLetter);

protected:
    void* fieldAddress(int i) override;

private:
    std::shared_ptr<clsDocumentItems> items_;
    std::shared_ptr<clsDocumentItems> itemsDeleted_;
    std::shared_ptr<clsDocumentItems> ivaExento_;
    std::shared_ptr<clsDocumentTaxDetails> taxDetails_;
    std::shared_ptr<clsDocumentCommissionPartners> partners_;
    rt::ObjectRef payments_;
    // Stands for the unassigned positions 73, 86, 103 and 109: emptied on every access, so a
    // write there is lost and a read gives an empty value.
    rt::Variant unassigned_;
};

}  // namespace model
