/*
 * Collects byte strings in memory and delivers them as one job when endDoc is called, either to a
 * file or to the default CUPS printer. print only appends; endDoc asks labelJobFile where the job
 * goes, so the destination is decided at the end of the job and not at its construction. The job
 * file setting is shared by the whole process. toCodePage1252 is separate from this path: print
 * does not convert, so the caller does so beforehand.
 */
#include "platform/office/LabelPrinter.h"

#include <cstdlib>
#include <fstream>
#include <utility>

#include "platform/office/LibCups.h"
#include "runtime/Error.h"

namespace office {

DOCUMENTS_USE_CUPS

namespace {

constexpr std::int32_t kPrinterError = 482;

std::string& jobFileSetting() {
    static std::string path;
    return path;
}

// Code points 128-159 of Windows-1252, in order ("" where the code page has no character).
constexpr char32_t kCp1252High[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// ASCII and 0xA0 to 0xFF have the same value in both sets; the rest is searched in the table,
// where the index plus 0x80 is the byte. The euro sign, 0x20AC, is at index 0 and becomes 0x80.
char cp1252ByteFor(char32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<char>(cp);
    for (int i = 0; i < 32; ++i)
        if (kCp1252High[i] != 0 && kCp1252High[i] == cp) return static_cast<char>(0x80 + i);
    return '?';
}

void sendToDefaultPrinter(const std::string& title, const std::vector<std::string>& parts) {
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr);
    if (!dest) rt::raise(kPrinterError, "No hay una impresora predeterminada.");
    cups_dinfo_t* info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest);
    // Called by hand before each raise below, since these handles have no owner that would free
    // them.
    auto release = [&] {
        if (info) cupsFreeDestInfo(info);
        cupsFreeDests(1, dest);
    };
    int jobID = 0;
    if (!info || cupsCreateDestJob(CUPS_HTTP_DEFAULT, dest, info, &jobID, title.c_str(), 0, nullptr) != IPP_STATUS_OK) {
        // Copied before release, as later CUPS calls may replace the last error.
        const std::string why = cupsLastErrorString();
        release();
        rt::raise(kPrinterError, "La impresora no aceptó el trabajo: " + why);
    }
    bool ok = cupsStartDestDocument(CUPS_HTTP_DEFAULT, dest, info, jobID, title.c_str(), CUPS_FORMAT_RAW, 0, nullptr,
                                    1) == HTTP_STATUS_CONTINUE;
    // After the first failed write, ok stays false and the remaining parts are skipped.
    for (const std::string& part : parts)
        ok = ok && cupsWriteRequestData(CUPS_HTTP_DEFAULT, part.data(), part.size()) == HTTP_STATUS_CONTINUE;
    // The finish call stands left of && so that the document is closed even when a write failed.
    ok = cupsFinishDestDocument(CUPS_HTTP_DEFAULT, dest, info) == IPP_STATUS_OK && ok;
    // Taken before the cancel below, whose own outcome would replace the message.
    const std::string why = cupsLastErrorString();
    if (!ok) cupsCancelDestJob(CUPS_HTTP_DEFAULT, dest, jobID);
    release();
    if (!ok) rt::raise(kPrinterError, "La impresora no aceptó el trabajo: " + why);
}

}  // namespace

LabelPrinter::LabelPrinter(std::string title) : title_(std::move(title)) {}

LabelPrinter::~LabelPrinter() = default;

void LabelPrinter::print(std::string_view bytes) {
    // Bytes that arrive after endDoc are dropped without an error.
    if (!ended_) parts_.emplace_back(bytes);
}

void LabelPrinter::endDoc() {
    if (ended_) return;
    // Set before any output, so a job that fails is not sent again by a second call.
    ended_ = true;
    const std::string file = labelJobFile();
    if (!file.empty()) {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        for (const std::string& part : parts_) out.write(part.data(), static_cast<std::streamsize>(part.size()));
        out.close();
        // Tested after close, so a failed open, write or final flush all end here.
        if (!out) rt::raise(rt::err::PathFileAccess, "No se pudo escribir el trabajo de impresión en '" + file + "'.");
        return;
    }
    // Nothing to print: the printer gets no job.
    if (parts_.empty()) return;
    sendToDefaultPrinter(title_, parts_);
}

void setLabelJobFile(std::string path) { jobFileSetting() = std::move(path); }

std::string labelJobFile() {
    // A path set in code wins over the environment variable.
    if (!jobFileSetting().empty()) return jobFileSetting();
    const char* env = std::getenv("DOCUMENTS_LABEL_JOB_FILE");
    return env ? std::string(env) : std::string();
}

std::string toCodePage1252(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        char32_t cp = c;
        std::size_t len = 1;
        // The lead byte gives the sequence length and its low bits start the code point. For E2 82
        // AC, cp starts at 2, becomes 0x82 and then 0x20AC.
        if (c >= 0xF0) {
            len = 4;
            cp = c & 0x07;
        } else if (c >= 0xE0) {
            len = 3;
            cp = c & 0x0F;
        } else if (c >= 0xC0) {
            len = 2;
            cp = c & 0x1F;
        }
        if (len > 1) {
            // A sequence cut off by the end of the text gives a single "?" and ends the
            // conversion.
            if (i + len > utf8.size()) {
                out += '?';
                break;
            }
            for (std::size_t k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
            out += cp1252ByteFor(cp);
        } else {
            // ASCII, or a stray byte kept as it is.
            out += static_cast<char>(c);
        }
        i += len;
    }
    return out;
}

}  // namespace office
