/*
 * Reads an .xlsx archive in three steps: gather facts the parser leaves out, cut the archive down
 * to the chosen sheets, then hand both to the parser module, loaded on demand.
 */
#include "platform/office/XlsxReader.h"

#include <cstddef>

#include "platform/engine/LazyLibrary.h"
#include "platform/office/XlsxChosenSheets.h"
#include "platform/office/XlsxPackageFacts.h"

namespace office {

namespace {

// liborcus and what it needs are loaded with the module, at the first workbook read.
constinit engine::LazyLibrary xlsxModule{"libplatform_office_xlsx.so", engine::LazyLibrary::Place::ProjectLibraries};
constinit engine::LazyFunction<void(const char*, std::size_t, const XlsxPackageFacts*, Workbook*)> readWithOrcus{
    xlsxModule, "documents_read_xlsx"};

}  // namespace

Workbook readXlsx(std::string_view bytes, const WorkbookSheetChoice& choice) {
    const XlsxPackageFacts facts = readXlsxPackageFacts(bytes, choice);
    const std::string chosen = xlsxWithChosenSheets(bytes, facts);
    // An empty `chosen` means the original bytes are parsed. Otherwise `archive` is a view into
    // `chosen`, which must outlive the parser call.
    const std::string_view archive = chosen.empty() ? bytes : std::string_view(chosen);
    Workbook book;
    readWithOrcus(archive.data(), archive.size(), &facts, &book);
    return book;
}

}  // namespace office
