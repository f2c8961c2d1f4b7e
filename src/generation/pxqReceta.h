// One compounding prescription captured under a supply contract, a row of pxqReceta, with its
// compounded products (each with its ingredients and billed contract products) and the payments
// the patient makes on the spot.
//
// Save stores a new recipe in one transaction: the recipe document (its ingredient lines with
// lot and expiry, booked in stock), the sale priced from the contract (in the public-client sale
// module when the client is public; both sale modules share one folio sequence), the recipe,
// product, ingredient and billed rows, on request the invoice of the sale, and the payments
// against the sale. The first failure rolls all of it back and raises; the invoice is stamped
// only after the commit, and a failed stamping leaves the recipe stored. A recipe that already
// has a row, or a billed product with no product row, is refused before anything is written.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "finance/clsDocumentPayments.h"
#include "generation/GenerateCFD.h"
#include "generation/pxqRecetaProductos.h"
#include "model/Record.h"

namespace generation {

class pxqReceta : public model::RecordOf<pxqReceta> {
public:
    static constexpr const char* kTable = "pxqReceta";
    static constexpr const char* kKeyColumn = "RecetaID";

    std::int32_t RecetaID = 0;  // 0 or less while not stored
    std::string ContratoNo;     // the contract's project name
    std::string RecetaNo;
    std::string Paciente;
    std::string Medico;
    std::int32_t RecetaDocumentID = 0;
    std::int32_t InsumosDocumentID = 0;  // carried by Value and Load; never written
    rt::Variant FechaReceta;
    std::int32_t ProjectID = 0;
    std::int32_t ContractDocumentID = 0;  // the contract document whose lines price the billed products
    std::int32_t BusinessEntityID = 0;    // the party of the documents Save makes
    bool CreateInvoice = false;
    bool ClientIsPublic = false;
    static constexpr auto kKey = &pxqReceta::RecetaID;

    // The compounded products and the patient's payments, made empty on first use.
    std::shared_ptr<generation::pxqRecetaProductos> pxqRecetaProductos();
    std::shared_ptr<finance::clsDocumentPayments> DocumentPayments();

    // What the patient pays for the billed contract products, tax included: the amounts and the
    // taxes summed, each sum rounded to 4 decimals. Each product is priced as Save prices its sale
    // line.
    double GetTotalToPay();

    // Save with the library's invoicing, folio and stamping services; the same with given ones.
    void Save();
    void Save(const GenerateCFDServices& services);
    // Rereads the recipe row (nothing for a RecetaID of 0 or less; no row leaves the fields).
    // Neither the products nor the payments are read.
    void Load();
    // Removes the recipe row only: its products, ingredients and documents stay.
    void Delete();

    static const model::Columns<pxqReceta>& columns();
    std::string className() const override { return "pxqReceta"; }

private:
    std::shared_ptr<generation::pxqRecetaProductos> productos_;
    std::shared_ptr<finance::clsDocumentPayments> payments_;
};

}  // namespace generation
