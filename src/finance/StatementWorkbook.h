// The account statement workbooks: the rows written through StatementSheet, with the progress
// window ("Creando archivo Excel..."), into a new workbook under a unique name in the user's
// export folder "Excel", which is then opened with the desktop's program for it. A cancel in the
// progress window writes no file; a workbook that cannot be written is told under "Estado de
// Cuenta" and leaves no file. The progress window stays open: the statement command closes it.
#pragma once

#include <string>

namespace model {
class clsDocuments;
}

namespace finance {

class StatementWorkbook {
public:
    // The workbook's path, or "" when nothing was written (cancel or failure).
    static std::string write(model::clsDocuments& Documents, const std::string& Tipo, const std::string& Title,
                             bool byDocument);
    // Writes the built sheet to `path`; raises 75 when it cannot be written (no file is left).
    static void save(const class StatementSheet& sheet, const std::string& path);
};

// Running balance in column H.
std::string ExportEstadoDeCuentaPorFecha(model::clsDocuments& Documents, const std::string& Tipo,
                                         const std::string& Title);
// Each row's own amount in column H; payments applied to nothing marked " NO ASOCIADO".
std::string ExportEstadoDeCuentaPorDocumento(model::clsDocuments& Documents, const std::string& Tipo,
                                             const std::string& Title);

}  // namespace finance
