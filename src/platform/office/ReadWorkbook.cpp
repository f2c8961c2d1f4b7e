/*
 * Loads a workbook file and turns the different ways it can fail into errors the user can read.
 * The checks go from cheap to costly: file status and size, then the bytes in memory, then the
 * signature that selects the zip or the compound-file path, and only then the parser. The .xlsx
 * path parses the bytes already loaded, while the .xls path hands the library the file's path.
 * Almost every failure ends in refuseWorkbook, which does not return, so the steps after a check
 * can rely on it.
 */
#include "platform/office/ReadWorkbook.h"

#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>
#include <system_error>

#include "platform/engine/Settings.h"
#include "platform/office/XlsReader.h"
#include "platform/office/XlsxReader.h"
#include "platform/office/ZipUnpackCheck.h"
#include "runtime/Error.h"

namespace office {

namespace {

constexpr std::int32_t kWorkbookFileNotFound = 53;

[[noreturn]] void refuseWorkbook(const std::string& path, std::string_view why, std::int32_t number = kWorkbookError) {
    rt::raise(number, "El archivo '" + path + "' " + std::string(why));
}

// Rounds up, so a cap of one byte reads as 1 MB and not 0, while exactly 30 MB stays 30.
std::string workbookMegabytes(std::uint64_t bytes) { return std::to_string((bytes + (1u << 20) - 1) >> 20); }

bool startsWith(std::string_view bytes, std::string_view magic) {
    return bytes.size() >= magic.size() && bytes.substr(0, magic.size()) == magic;
}

// An encrypted Office document is a compound file holding these streams (names in UTF-16).
bool holdsEncryptedPackage(std::string_view bytes) {
    // Built once, with a zero byte after each letter as in little-endian UTF-16. The name is
    // searched for in the whole file, without reading the compound file's directory.
    static const std::string name = [] {
        std::string s;
        for (char c : std::string_view("EncryptedPackage")) {
            s += c;
            s += '\0';
        }
        return s;
    }();
    return bytes.find(name) != std::string_view::npos;
}

}  // namespace

WorkbookLimits workbookLimits(engine::DataLayer& db) {
    const WorkbookLimits defaults;
    WorkbookLimits limits;
    // The setting counts in MB, so the default is shifted from bytes to MB before it is passed.
    // maxPartBytes has no setting and keeps its default.
    limits.maxFileBytes = engine::sizeCapSetting(db, kWorkbookFileCapSetting, defaults.maxFileBytes >> 20);
    limits.maxUnpackedBytes = engine::sizeCapSetting(db, kWorkbookUnpackedCapSetting, defaults.maxUnpackedBytes >> 20);
    return limits;
}

Workbook readWorkbook(const std::string& path, const WorkbookLimits& limits, const WorkbookSheetChoice& choice) {
    std::error_code ec;
    // The error_code form reports a failure instead of throwing. A path whose status cannot be
    // obtained is refused with the same number as a missing file.
    const std::filesystem::file_status status = std::filesystem::status(path, ec);
    if (path.empty() || ec || !std::filesystem::exists(status))
        refuseWorkbook(path, "no existe.", kWorkbookFileNotFound);
    if (!std::filesystem::is_regular_file(status)) refuseWorkbook(path, "no es un archivo.");
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) refuseWorkbook(path, "no se puede leer.");
    if (size == 0) refuseWorkbook(path, "está vacío.");
    // Checked before reading, so an oversized file is never loaded into memory.
    if (size > limits.maxFileBytes)
        refuseWorkbook(path, "pasa de " + workbookMegabytes(limits.maxFileBytes) +
                                 " MB, el tamaño más grande de un libro que se importa.");

    std::ifstream in(path, std::ios::binary);
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(size));
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // A failed open leaves the stream failed without end of file, so it is refused here and not
    // mistaken for an empty file.
    if (!in.good() && !in.eof()) refuseWorkbook(path, "no se puede leer.");
    // The file may have grown since its size was taken, so the cap is applied again to what was
    // really read.
    if (bytes.size() > limits.maxFileBytes)
        refuseWorkbook(path, "pasa de " + workbookMegabytes(limits.maxFileBytes) +
                                 " MB, el tamaño más grande de un libro que se importa.");

    static constexpr std::string_view kZip("PK\x03\x04", 4);
    static constexpr std::string_view kCompound("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    const std::string_view notAWorkbook = "no es un libro de Excel (.xlsx o .xls) que se pueda leer, o está dañado.";
    const std::string_view isProtected =
        "es un libro protegido con contraseña: quite la contraseña en Excel y vuelva a intentarlo.";

    if (startsWith(bytes, kZip)) {
        // The refusing cases need no break because refuseWorkbook never returns; only Fits leaves
        // the switch. This has to come before readXlsx, which would otherwise unpack the archive
        // with neither cap applied.
        switch (checkZipUnpackedSize(bytes, limits.maxUnpackedBytes, limits.maxPartBytes)) {
            case ZipUnpackResult::Fits:
                break;
            case ZipUnpackResult::TooLarge:
                refuseWorkbook(
                    path, "se descomprime en más de " + workbookMegabytes(limits.maxUnpackedBytes) + " MB; no se lee.");
            case ZipUnpackResult::PartTooLarge:
                refuseWorkbook(path, "tiene una hoja o parte que se descomprime en más de " +
                                         workbookMegabytes(limits.maxPartBytes) + " MB; no se lee.");
            case ZipUnpackResult::Damaged:
                refuseWorkbook(path, notAWorkbook);
        }
        try {
            return readXlsx(bytes, choice);
        } catch (const rt::Error& e) {
            // A kSheetCellsError carries a description worth showing, so it is kept and the file's
            // name put in front. Other failures become the general message.
            if (e.number() == kSheetCellsError) refuseWorkbook(path, e.description());
            refuseWorkbook(path, notAWorkbook);
        } catch (const std::exception&) {
            refuseWorkbook(path, notAWorkbook);
        }
    }
    if (startsWith(bytes, kCompound)) {
        // Has to be tested before the .xls reader: an encrypted .xlsx has the same signature as an
        // old .xls, and the user needs to hear about the password.
        if (holdsEncryptedPackage(bytes)) refuseWorkbook(path, isProtected);
        bytes = std::string();  // the library reads the file itself
        Workbook book;
        XlsOutcome outcome = XlsOutcome::NotAWorkbook;
        try {
            outcome = readXls(path, book, choice);
        } catch (const rt::Error& e) {
            // Unlike the .xlsx path, other runtime errors pass through unchanged.
            if (e.number() != kSheetCellsError) throw;
            refuseWorkbook(path, e.description());
        }
        switch (outcome) {
            case XlsOutcome::Read:
                return book;
            case XlsOutcome::Protected:
                refuseWorkbook(path, isProtected);
            case XlsOutcome::NotAWorkbook:
                refuseWorkbook(path, notAWorkbook);
        }
    }
    // Reached when the file starts with neither signature, whatever its extension says.
    refuseWorkbook(path, notAWorkbook);
}

}  // namespace office
