/*
 * Measures what an archive in memory unpacks to, in two passes over its entries. The first adds up
 * the sizes the archive states and can refuse it without inflating anything; the second inflates
 * each part into a reused buffer and counts the real bytes. Both passes apply the same two limits,
 * and a libzip failure in either gives Damaged.
 */
#include "platform/office/ZipUnpackCheck.h"

#include <memory>
#include <vector>

#include "platform/office/LibZip.h"

namespace office {

DOCUMENTS_USE_LIBZIP

namespace {

struct ZipUnpackArchiveClose {
    // Discarding closes the archive without writing anything back.
    void operator()(zip_t* z) const noexcept { zip_discard(z); }
};
struct ZipUnpackFileClose {
    void operator()(zip_file_t* f) const noexcept { zip_fclose(f); }
};

}  // namespace

ZipUnpackResult checkZipUnpackedSize(std::string_view bytes, std::uint64_t maxUnpackedBytes,
                                     std::uint64_t maxPartBytes) {
    zip_error_t error;
    zip_error_init(&error);
    // The 0 leaves ownership of the buffer with the caller: libzip reads `bytes` in place, so they
    // must stay valid until the archive is closed.
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (!source) {
        zip_error_fini(&error);
        return ZipUnpackResult::Damaged;
    }
    std::unique_ptr<zip_t, ZipUnpackArchiveClose> archive(zip_open_from_source(source, ZIP_RDONLY, &error));
    zip_error_fini(&error);
    if (!archive) {
        // Only a successful open takes over the source, so it is freed here and not on the later
        // returns.
        zip_source_free(source);
        return ZipUnpackResult::Damaged;
    }
    const zip_int64_t entries = zip_get_num_entries(archive.get(), 0);
    if (entries < 0) return ZipUnpackResult::Damaged;

    // What the archive says first: a sum of stated sizes over the limit needs no inflating.
    std::uint64_t stated = 0;
    for (zip_int64_t i = 0; i < entries; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(archive.get(), static_cast<zip_uint64_t>(i), 0, &st) != 0) return ZipUnpackResult::Damaged;
        if (st.valid & ZIP_STAT_SIZE) {
            // Tested before the sum, so a part that breaks both limits is reported as
            // PartTooLarge.
            if (st.size > maxPartBytes) return ZipUnpackResult::PartTooLarge;
            stated += st.size;
        }
        if (stated > maxUnpackedBytes) return ZipUnpackResult::TooLarge;
    }

    // Then what the parts really give.
    std::vector<char> buffer(64 * 1024);
    std::uint64_t total = 0;
    for (zip_int64_t i = 0; i < entries; ++i) {
        std::unique_ptr<zip_file_t, ZipUnpackFileClose> part(
            zip_fopen_index(archive.get(), static_cast<zip_uint64_t>(i), 0));
        if (!part) return ZipUnpackResult::Damaged;
        std::uint64_t partBytes = 0;
        for (;;) {
            const zip_int64_t n = zip_fread(part.get(), buffer.data(), buffer.size());
            if (n < 0) return ZipUnpackResult::Damaged;
            if (n == 0) break;
            total += static_cast<std::uint64_t>(n);
            partBytes += static_cast<std::uint64_t>(n);
            // Checked after each block, so at most one 64 KiB buffer is inflated past a limit.
            // Reaching a limit exactly still fits.
            if (partBytes > maxPartBytes) return ZipUnpackResult::PartTooLarge;
            if (total > maxUnpackedBytes) return ZipUnpackResult::TooLarge;
        }
    }
    return ZipUnpackResult::Fits;
}

}  // namespace office
