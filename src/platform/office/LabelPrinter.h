// Raw printing for label printers: one job on the system's default printer that carries the
// bytes handed to it unchanged (the label template is the printer's own language), sent through
// CUPS as a raw document when the job ends.
//
// Test mode: while a job file is set (setLabelJobFile, or the environment variable
// DOCUMENTS_LABEL_JOB_FILE when none is set in code), each ended job is written to that file
// instead, replacing what it held; a job that received nothing writes an empty file.
//
//   office::LabelPrinter job("Etiquetas");
//   job.print(label);   // once per copy
//   job.endDoc();       // one job for the whole command
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace office {

class LabelPrinter {
public:
    explicit LabelPrinter(std::string title);
    // A job never ended prints nothing.
    ~LabelPrinter();
    LabelPrinter(const LabelPrinter&) = delete;
    LabelPrinter& operator=(const LabelPrinter&) = delete;

    // Appends bytes to the job.
    void print(std::string_view bytes);
    // Ends the job: writes it to the test file, or sends it to the default printer. Raises 482
    // ("Error de impresora") when there is no default printer or the printer refuses the job,
    // and 75 when the test file cannot be written. A second call does nothing.
    void endDoc();

private:
    std::string title_;
    std::vector<std::string> parts_;
    bool ended_ = false;
};

// The test mode's job file ("" switches the test mode off).
void setLabelJobFile(std::string path);
// The job file in use ("" when jobs go to the printer).
std::string labelJobFile();

// UTF-8 text as Windows-1252 bytes, the code page label templates are written in; a character
// the code page lacks becomes "?".
std::string toCodePage1252(std::string_view utf8);

}  // namespace office
