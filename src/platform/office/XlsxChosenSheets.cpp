#include "platform/office/XlsxChosenSheets.h"

#include <memory>

#include "platform/office/LibZip.h"

namespace office {

DOCUMENTS_USE_LIBZIP

namespace {

constexpr std::string_view kEmptyWorksheet =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
    "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData/></worksheet>";

struct ChosenSheetsArchiveClose {
    void operator()(zip_t* z) const noexcept { zip_discard(z); }
};
struct ChosenSheetsSourceFree {
    void operator()(zip_source_t* s) const noexcept { zip_source_free(s); }
};

}  // namespace

std::string xlsxWithChosenSheets(std::string_view bytes, const XlsxPackageFacts& facts) {
    bool pruned = false;
    for (std::size_t i = 0; i < facts.chosen.size(); ++i)
        pruned = pruned || (!facts.chosen[i] && !facts.sheetParts[i].empty());
    if (!pruned) return {};

    zip_error_t error;
    zip_error_init(&error);
    // The archive is edited in memory: the buffer source takes the rewritten archive on close.
    std::unique_ptr<zip_source_t, ChosenSheetsSourceFree> source(
        zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error));
    if (!source) {
        zip_error_fini(&error);
        return {};
    }
    zip_source_keep(source.get());
    zip_t* opened = zip_open_from_source(source.get(), 0, &error);
    zip_error_fini(&error);
    if (!opened) {
        zip_source_free(source.get());  // the reference the archive would have held
        return {};
    }
    std::unique_ptr<zip_t, ChosenSheetsArchiveClose> archive(opened);
    for (std::size_t i = 0; i < facts.chosen.size(); ++i) {
        if (facts.chosen[i] || facts.sheetParts[i].empty()) continue;
        const zip_int64_t index = zip_name_locate(archive.get(), facts.sheetParts[i].c_str(), 0);
        if (index < 0) continue;
        zip_source_t* empty = zip_source_buffer(archive.get(), kEmptyWorksheet.data(), kEmptyWorksheet.size(), 0);
        if (!empty) return {};
        if (zip_file_replace(archive.get(), static_cast<zip_uint64_t>(index), empty, 0) != 0) {
            zip_source_free(empty);
            return {};
        }
    }
    if (zip_close(archive.get()) != 0) return {};
    static_cast<void>(archive.release());  // zip_close freed it

    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_source_stat(source.get(), &st) != 0 || !(st.valid & ZIP_STAT_SIZE) || zip_source_open(source.get()) != 0)
        return {};
    std::string out(static_cast<std::size_t>(st.size), '\0');
    const zip_int64_t read = zip_source_read(source.get(), out.data(), st.size);
    zip_source_close(source.get());
    if (read < 0 || static_cast<zip_uint64_t>(read) != st.size) return {};
    return out;
}

}  // namespace office
