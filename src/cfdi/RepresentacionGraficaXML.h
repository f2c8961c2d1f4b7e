// The printed representation of a CFDi: the XML of a SAT register row (or a file given) read into
// a record, its print rows written (CFDIPrintRows.h), an HTML page filled from them through the
// report component and opened. One page per print in the user's output folder; the page is
// opened only when it was generated.
#pragma once

#include <cstdint>
#include <string>

namespace cfdi {

// The file under the folder, else under its "Procesado/" subfolder; empty when in neither.
std::string findCompanyXMLFile(const std::string& folder, const std::string& name);

// Prints the register row DocSATID (with no path: 0 takes the first id of the host's selection,
// nothing happens when that is empty too) or the file XMLFileWithPath. DocSATID receives the
// register id the print ends with (0 when no register row has it). Each failing step is shown
// titled "RepresentacionGraficaXML" and the print goes on, except that a page that could not be
// generated is not opened.
void RepresentacionGraficaXML(std::int32_t& DocSATID, const std::string& XMLFileWithPath);
// The first selected register row, while it is linked to no document.
void RepresentacionGraficaXMLSoloNorelacionado();
// The first selected document's attached file, or its registered XML.
void RepresentacionGraficaDocumento();
// The window's print commands: the document's attached file or registered XML as
// RepresentacionGraficaDocumento prints them, else the stored document through the invoice print
// rows and "RepresentacionGrafica33.htm" without stamp or QR. "" once the page is open, else the
// reason (the user has been told).
std::string PrintDocument(std::int32_t documentID);

// Installs the printed representation as a service, its list tools, and the window's print commands.
void installPrints();

}  // namespace cfdi
