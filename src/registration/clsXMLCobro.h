// One payment-receipt file (root element Pago) of the company's payment-receipt folder: the
// header, the paying party (Emisor), the receiving party (Receptor) with their bank data, and
// the concepts, each an invoice it pays. LoadXML reads the file named by Key; nothing here
// writes to the database or moves files.
#pragma once

#include <memory>
#include <string>

#include "registration/clsXMLCobroItems.h"
#include "runtime/Object.h"
#include "runtime/Variant.h"

namespace registration {

// The path of a receipt file of the company's payment-receipt folder. A name that is not a plain
// file name (a folder part, "." or "..") raises 75: receipts are read and moved only inside the
// folder.
std::string receiptFilePath(const std::string& FileName);

class clsXMLCobro : public rt::Object {
public:
    std::string Key;  // the file's name inside the payment-receipt folder
    std::string Tipo;
    std::string Folio;
    rt::Variant Fecha = rt::Variant::date(0);
    double Total = 0;
    std::string Moneda;
    std::string CodigoRastreo;
    std::string Referencia;
    std::string MetodoDePago;
    std::string FormaDePago;
    std::string EmisorRFC;
    std::string EmisorNombre;
    std::string EmisorBanco;
    std::string EmisorCuenta;
    std::string EmisorCLABE;
    std::string ReceptorRFC;
    std::string ReceptorNombre;
    std::string ReceptorBanco;
    std::string ReceptorCuenta;
    std::string ReceptorCLABE;

    // The concepts; an empty collection is made on first use, so this never gives nothing.
    std::shared_ptr<clsXMLCobroItems> XMLCobroItems();
    void setXMLCobroItems(std::shared_ptr<clsXMLCobroItems> items) { items_ = std::move(items); }

    // Reads the file (parsed without network, entities or a document type, under a size cap).
    // A file that cannot be read or parsed, and a failure while reading its elements (a missing
    // Emisor, Receptor or Conceptos, a date or number that does not convert), are told in a
    // message titled "LoadXML" and give false; what was read before a failure stays. A
    // well-formed file whose root is not Pago gives true with nothing filled. Concepts are
    // appended after those already held.
    bool LoadXML();

    std::string className() const override { return "clsXMLCobro"; }
    const rt::MemberTable& memberTable() const override;

private:
    std::shared_ptr<clsXMLCobroItems> items_;
};

}  // namespace registration
