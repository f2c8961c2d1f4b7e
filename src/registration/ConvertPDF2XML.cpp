/*
 * Runs the external converter on a PDF and parses the XML text it returns into a document that the
 * caller then owns. Failures are shown to the user here and turn into a null result, so a caller
 * only has to test the pointer and needs no message of its own.
 */
#include "registration/ConvertPDF2XML.h"

#include <exception>

#include "model/EngineAccess.h"
#include "platform/engine/PdfToHtml.h"
#include "platform/xml/XmlDocument.h"
#include "registration/SatListingReader.h"

namespace registration {

std::unique_ptr<xml::XmlDocument> ConvertPDF2XML(const std::string& path) {
    try {
        const engine::PdfToHtmlResult converted = engine::runPdfToHtml(path);
        if (converted.outcome == engine::PdfToHtmlResult::ProgramMissing) {
            model::showInformation("Conversión de PDF",
                                   "Archivo de conversión 'pdftohtml' no encontrado en la ruta: " + converted.detail);
            return nullptr;
        }
        // ProgramMissing has to be tested first: its detail is the path that was searched, while
        // here detail is shown as the whole message.
        if (converted.outcome != engine::PdfToHtmlResult::Converted) {
            model::showInformation("Aviso", converted.detail);
            return nullptr;
        }
        auto doc = std::make_unique<xml::XmlDocument>();
        std::string error;
        if (!loadListingXml(*doc, converted.xml, error)) {
            model::showInformation("Aviso", "El resultado de la conversión del PDF no se pudo leer: " + error);
            return nullptr;
        }
        return doc;
    } catch (const std::exception& e) {
        model::showFailure("Aviso", e);
        return nullptr;
    }
}

}  // namespace registration
