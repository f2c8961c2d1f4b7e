// The command ImportarXMLPago: the files of the company's payment-receipt folder whose names end
// in ".XML" (in any case) shown in the payment-receipt window, where they are booked. An empty
// folder setting does nothing; a folder without such files says so.
#pragma once

#include <memory>
#include <string>

namespace model {
class clsDocuments;
}

namespace registration {

// The folder's receipt files, one record per file with only XMLFileName set, in the order the
// file system gives them. Raises when the folder cannot be read.
std::shared_ptr<model::clsDocuments> paymentReceiptFiles(const std::string& folder);

// Runs the command; tells its own failures (title "Importar XML Cobros").
void ImportarXMLPago();

// Registers the command as a list tool (done when the area is loaded).
void installImportarXMLPago();

}  // namespace registration
