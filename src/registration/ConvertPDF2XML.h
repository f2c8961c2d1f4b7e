// The SAT portal's PDF listing turned into the converter's XML form of its text lines.
#pragma once

#include <memory>
#include <string>

namespace xml {
class XmlDocument;
}

namespace registration {

// Runs the converter (pdftohtml) on the PDF at `path` and loads its output. Tells the user what
// went wrong and returns null when the converter is missing ("Conversión de PDF"), the PDF is
// refused, the conversion fails or is stopped at its time limit, or the output cannot be read
// ("Aviso"). Raises nothing.
std::unique_ptr<xml::XmlDocument> ConvertPDF2XML(const std::string& path);

}  // namespace registration
