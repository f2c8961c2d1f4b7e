// What the payment-receipt window does, without the window: the receipts loaded from the listed
// files (a file that does not load is left out), the texts of a receipt's row and of its
// concepts' rows, and the bookings of the two import buttons with their messages, which count
// the receipts booked and those that failed apart.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "registration/clsXMLCobros.h"

namespace model {
class clsDocuments;
}

namespace registration {

class XMLCobrosImport {
public:
    XMLCobrosImport();

    // Loads one receipt per file, in order; returns the keys (file names) of those that loaded.
    std::vector<std::string> load(const model::clsDocuments& XMLFiles);
    clsXMLCobros& receipts() { return *receipts_; }

    // "Fecha", "Cliente", "Monto", "Moneda", "Referencia", "Código Rastreo" of a receipt.
    static std::vector<std::string> receiptRow(const clsXMLCobro& receipt);
    // "Fecha", "Serie/Folio", "Monto", "Moneda", "Aplicado", "Moneda", "T.C.", "Aplicado M.N." of
    // a concept.
    static std::vector<std::string> conceptRow(const clsXMLCobroItem& item);
    // The concept rows of the receipt held under key, in order.
    std::vector<std::vector<std::string>> conceptRows(const std::string& key);

    // Books one receipt and tells the outcome ("XML Importado" when booked).
    void importSelected(const std::string& key);
    // Books every receipt in order and tells how many were booked and how many failed.
    void importAll(const std::vector<std::string>& keys);

    // The message after importing all: booked + " XML importados", and the failures apart.
    static std::string importedText(int booked, int failed);

private:
    std::shared_ptr<clsXMLCobros> receipts_;
};

}  // namespace registration
