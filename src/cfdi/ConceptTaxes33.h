// The concepts and taxes of a CFDi 3.3: each concept a line with its own transferred and withheld
// taxes, customs entry and property account; the document's taxes and local-tax totals; then a tax
// type and rate for every line and the record's IVA, IEPS and withholding totals.
#pragma once

namespace model {
class clsDocument;
}
namespace xml {
class XmlDocument;
}

namespace cfdi {

// One line per concept appended to the record's lines. The record's ImpuestosTrasladados and
// ImpuestosRetenidos become the lists of the last concept that has transfers or retentions. No
// Conceptos node fails (91). A failure raises to the reader's handler.
void readConcepts33(model::clsDocument& doc, const xml::XmlDocument& Parser);
// The document's tax totals and its transfers, then retentions, appended to DocumentTaxDetails.
void readDocumentTaxes33(model::clsDocument& doc, const xml::XmlDocument& Parser);
// For every line of the record: its IVA 16 %, IEPS and withholding amounts from its own tax lists;
// the IEPS kept apart (IEPS taxpayer) or put into the price; the first tax type of vwQTVTaxType
// that fits the line, else "IVA 0%", else a zero-rate type. Sets IVA16, IEPS, IVARetenido and
// ISRRetenido. A line of quantity 0 keeps its price and total. The company's IEPS mark is asked only
// when a line's result depends on it.
void settleLineTaxTypes(model::clsDocument& doc);

}  // namespace cfdi
