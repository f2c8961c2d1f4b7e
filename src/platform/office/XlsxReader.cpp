#include "platform/office/XlsxReader.h"

#include <cstddef>

#include "platform/engine/LazyLibrary.h"

namespace office {

namespace {

// liborcus and what it needs are loaded with the module, at the first workbook read.
constinit engine::LazyLibrary xlsxModule{"libplatform_office_xlsx.so", engine::LazyLibrary::Place::ProjectLibraries};
constinit engine::LazyFunction<void(const char*, std::size_t, Workbook*)> readWithOrcus{xlsxModule,
                                                                                        "documents_read_xlsx"};

}  // namespace

Workbook readXlsx(std::string_view bytes) {
    Workbook book;
    readWithOrcus(bytes.data(), bytes.size(), &book);
    return book;
}

}  // namespace office
