// The computing side of a tax-line list: the tax lines rebuilt from a document's lines and the
// tax catalogue, the catalogue as a list of tax lines, the queries the CFDi tax summary asks of
// that list, and the sums of a list of CFDi tax nodes. The members of clsDocumentTaxDetails of
// the same names call these; they raise instead of showing a message.
#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <vector>

namespace model {

class clsDocumentTaxDetails;
class clsTax;

// The name a rebuilt tax line takes from its catalogue tax: "IVA 16%", "IVA 10.67%",
// "IEPS Cuota 1.50", "IVA Exento".
std::string rebuiltTaxName(const clsTax& tax);

// Rebuilds the list from the lines in its DocumentItems field and the tax catalogue: IVA by
// rate on each line's base, the other taxes of the line's tax type by rate or quota (IVA raised
// by those marked IVA over IEPS, on the same document line only), withheld taxes apart, and a
// line's own IEPS rate and amount (one tax line per document line, or one for all of them when
// groupByTaxItem). Ends with TaxAmountTotal and RetentionAmountTotal rounded to the list's
// NumDecimalesMoneda. A failure raises; the lines built so far stay, and the totals keep their
// previous values. Without DocumentItems the list is emptied and 91 is raised.
void rebuildTaxLines(clsDocumentTaxDetails& list, double discountGlobal, bool groupByTaxItem, bool ivaSobreIEPS);

// What the rebuild reads of a document line, for callers whose lines are not line records.
struct TaxLineInput {
    std::string Key;
    std::int32_t DocumentItemID = 0;
    std::int32_t ProductID = 0;
    std::int32_t TaxTypeID = 0;
    bool ApplyGlobalDiscount = false;
    double DiscountPerc = 0;
    double Total = 0;
    double IVABase = 0;
    double Quantity = 0;
    double CoefUnit = 0;
    double IEPSPerc = 0;
    double IEPSAmount = 0;
    // The rebuild's net amount of the line, kept for the next rebuild with the same decimals and
    // global discount; whoever changes the figures above sets NetDecimals to -1.
    mutable double Net = 0;
    mutable int NetDecimals = -1;
    mutable double NetDiscount = 0;
};
// The same rebuild from these lines instead of the list's DocumentItems (which it neither needs
// nor touches).
void rebuildTaxLines(clsDocumentTaxDetails& list, const std::vector<TaxLineInput>& lines, double discountGlobal,
                     bool groupByTaxItem, bool ivaSobreIEPS);

// Appends every tax of every tax type under new-record keys (ID-1, ID-2, ... after those
// held): TaxTypeID, TaxTypeName (the tax type's name), TaxName (the tax's short name: "IVA",
// "IEPS", ...), TaxPerc, TaxAmount, Retention, IVASobreIEPS, RegionalTaxID, ShowTaxID. A failure
// raises; the lines added so far stay.
void appendSystemTaxes(clsDocumentTaxDetails& list);

// The same two, reporting a failure in a message box titled "DocumentTaxDetails.Refresh" or
// "LoadAllSystemTaxes" instead of raising.
void refreshTaxLinesReported(clsDocumentTaxDetails& list, double discountGlobal, bool groupByTaxItem,
                             bool ivaSobreIEPS);
void appendSystemTaxesReported(clsDocumentTaxDetails& list);

// The description of an error as a message shows it.
std::string describeError(const std::exception& e);

// Over a list filled by appendSystemTaxes: federal "IEPS" of the tax type shown apart
// (ShowTaxID) by quota, per unit: the sum of TaxAmount x coefUnit.
double iepsCuotaNoDesglosado(const clsDocumentTaxDetails& list, std::int32_t taxTypeID, double coefUnit);
// The same by rate: the sum of TaxPerc x precioUnitarioBruto / 100.
double iepsTasaNoDesglosado(const clsDocumentTaxDetails& list, std::int32_t taxTypeID, double precioUnitarioBruto);
// The IVA base of a line: its discounted amount plus every federal "IEPS" of the tax type that
// IVA is charged on (by rate on the amount, else by quota x coefUnit x quantity). With
// skipShownIEPS the IEPS shown apart (ShowTaxID) are left out: they are already inside an amount
// whose unit value has them folded in.
double montoBaseIVA(const clsDocumentTaxDetails& list, std::int32_t taxTypeID, double importeConDescuento,
                    double coefUnit, double quantity, bool skipShownIEPS = false);
// A new list with copies (Key, TaxName, TaxTypeName, TaxPerc, TaxAmount, Retention, ShowTaxID,
// RegionalTaxID, TaxTypeID) of the federal taxes of the tax type that become CFDi nodes: every
// tax not named "IEPS", and an "IEPS" shown apart when the customer breaks IEPS out. Never null.
std::shared_ptr<clsDocumentTaxDetails> impuestosBasesPartida(const clsDocumentTaxDetails& list, std::int32_t taxTypeID,
                                                             bool desglosarIEPSCliente);

// Sums of Importe, each rounded to the list's NumDecimalesMoneda: local nodes (RegionalTaxID 1
// or more), federal nodes (0), all nodes.
double importeLocal(const clsDocumentTaxDetails& list);
double importeFederal(const clsDocumentTaxDetails& list);
double importeTotal(const clsDocumentTaxDetails& list);
// The same sum of all nodes with the given number of decimals.
double importeTotal(const clsDocumentTaxDetails& list, int decimals);

}  // namespace model
