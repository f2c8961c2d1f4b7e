// The pdftohtml converter run on a PDF: the XML form of its text lines (options -c -xml -i -q),
// written into a folder of its own under the per-user output folder, read back, and removed there
// with anything else the converter wrote (page images). The program starts with an argument vector
// (never a shell), waits no longer than the time limit (it is then stopped, with everything it
// started), and its exit status is read.
//
//   const engine::PdfToHtmlResult r = engine::runPdfToHtml(path);
//   if (r.outcome == engine::PdfToHtmlResult::Converted) parse(r.xml); else report(r.detail);
#pragma once

#include <chrono>
#include <cstddef>
#include <string>

namespace engine {

struct PdfToHtmlResult {
    enum Outcome {
        Converted,       // xml holds the converter's output
        ProgramMissing,  // no converter where it is looked for (detail: the places searched)
        NotStarted,      // the PDF was refused, or the program could not be started
        TimedOut,        // stopped at the time limit
        Failed,          // ended with an error status, or by a signal
        NoOutput,        // ended well but wrote nothing (or too much) to read
    };
    Outcome outcome = NoOutput;
    std::string xml;
    std::string detail;  // a Spanish description of what went wrong
};

// The converter to run: a path, or a bare name looked for on PATH. Empty restores "pdftohtml".
void setPdfToHtmlProgram(std::string program);
// How long a conversion may take before it is stopped (two minutes unless set).
void setPdfToHtmlTimeLimit(std::chrono::milliseconds limit);

// The converter's full path, or "" when it is nowhere to be found; `searched` receives where it
// was looked for.
std::string findPdfToHtml(std::string* searched = nullptr);

// The largest PDF and the largest converter output taken.
inline constexpr std::size_t kPdfMaxBytes = 100u * 1024u * 1024u;
inline constexpr std::size_t kPdfXmlMaxBytes = 256u * 1024u * 1024u;

// Converts the PDF at `pdfPath` (a regular, non-empty file under kPdfMaxBytes). Raises nothing.
PdfToHtmlResult runPdfToHtml(const std::string& pdfPath);

}  // namespace engine
