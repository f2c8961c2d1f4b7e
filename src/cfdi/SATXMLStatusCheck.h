// The SAT status check of the register: every received CFDi the register still holds as current
// ("Vigente"), oldest issue first, is asked of the SAT through the stamping library, created by its
// ProgID "Fiscora.clsMain" whatever library the installation stamps with (CFDI_DLL). A CFDi the SAT
// holds as cancelled is marked "Cancelado" at once, in a transaction of its own, so a stop keeps
// what was marked; a status only ever goes from "Vigente" to "Cancelado". Each finding is a line
// of the window's result list. The window lets pending events run once per row (that is how a
// click on "&Cancelar" or a close request reaches the check), never inside a transaction.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/Variant.h"

namespace engine {
class Engine;
class DataLayer;
}  // namespace engine

namespace cfdi {

class SATXMLStatusCheck {
public:
    // A register row to check.
    struct Row {
        std::int32_t DocSATID = 0;
        rt::Variant FechaEmision;
        std::string RazonSocial;
        std::string UUID;
        std::string RFCEmisor;
        std::string RFCReceptor;
        double Total = 0;
    };

    // What the check asks of its window.
    class Window {
    public:
        virtual ~Window() = default;
        // Before the first row, when there are rows: the bar's maximum.
        virtual void setMaximum(int rows) = 0;
        // The row about to be asked and the count text ("processed/rows"); then pending window
        // events run.
        virtual void showRow(const std::string& status, const std::string& records) = 0;
        // The stop request ("&Cancelar", the close box) and its clearing when the user goes on.
        virtual bool cancelRequested() const = 0;
        virtual void clearCancel() = 0;
        // The bar's value after a row.
        virtual void setProcessed(int processed) = 0;
        virtual void addResult(const std::string& line) = 0;
        // The check went through every row: the bar full, the final count text, and whether the
        // results can be exported (there are findings).
        virtual void finish(const std::string& records, bool exportable) = 0;
    };

    enum class Outcome {
        Finished,  // every row asked: the closing message was shown
        Stopped,   // the user stopped it, or a failure was told: the window goes away
    };

    // The received rows still current, oldest issue first (soft-deleted rows left out).
    static std::vector<Row> currentRows(engine::DataLayer& db);
    // The query expression: "?re=" issuer "&amp;rr=" receiver "&amp;tt=" total as
    // 0000000000.000000 "&amp;id=" UUID (the ampersands written escaped, as the SAT prints them).
    static std::string expression(const Row& row);
    // The status line: the issuer's name, the UUID and the issue date (medium date) in brackets.
    static std::string statusText(const Row& row);

    // Runs the check over the current rows. Failures are told (title "Validación de XML con el
    // SAT") and stop it; rows marked before stay marked.
    static Outcome run(engine::Engine& eng, Window& window);

    // Writes the lines (one a line, CR LF) into a new file of the user's output folder and gives
    // its path: "SATValidacionXML.txt", or "SATValidacionXML (n).txt" when that name is taken.
    static std::string exportResults(const std::vector<std::string>& lines);
};

// The window's title, also the title of the check's questions and messages.
inline constexpr const char* kSATXMLStatusTitle = "Validación de XML con el SAT";

}  // namespace cfdi
