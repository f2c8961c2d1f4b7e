// The module-wide state: one copy shared by every clsMain instance and every window of the
// library. It starts empty, 0 or False when the library loads and is never saved.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include "runtime/Variant.h"

namespace engine {
class DataLayer;
}

namespace document {

struct ModuleState {
    rt::Variant EngineObject;  // the suite's engine, handed over through clsMain.BaltrumLib
    rt::ObjectRef QTVMain;     // the folio service; see folioService()
    std::int32_t ModuleID = 0;
    std::string TableName;
    std::string PrimaryKey;
    std::string AllIDs;  // the host's selection: ids separated by commas
    std::int32_t MustRefreshList = 0;
    bool FormClosed = false;               // a document window's close went ahead
    bool CFDIEnabled = false;              // the company issues CFDi
    rt::ObjectRef HTMLReport;              // see GetHTMLReport()
    bool LabelsShown = false;              // the multilingual label editor is on
    std::string ProductDescriptionFilter;  // the last DescriptionFilter read for the key lists
};

ModuleState& moduleState();

// The engine handed over by the host; raises 91 when none has been.
const rt::Variant& engineObject();
// Calls a member of the engine by name.
rt::Variant engineCall(const char* member, std::initializer_list<rt::Variant> args = {});
// The engine's data layer (its "DataLayer" member); raises 91 without an engine.
engine::DataLayer& engineDataLayer();

// The folio service "QTV.clsMain": one object for the whole process, created on first use and
// handed the current engine; it is never emptied or replaced, so windows that keep using it
// are not cut off by a later clsMain or list tool. Raises when the service cannot be created.
rt::ObjectRef folioService();
// Hands the engine to the folio service (creating the service when it does not exist yet).
void handEngineToFolioService();

// The shared HTML report object "BaltrumHTMLReport.clsMain", created on first use with the
// engine as its BaltrumLib. Raises 429 when the report component is not installed.
rt::ObjectRef GetHTMLReport();
// Empties the shared HTML report object (done when a clsMain instance ends); the next
// GetHTMLReport creates it again.
void releaseHTMLReport() noexcept;
// Installs GetHTMLReport as the HTMLReportService the records of the library print through.
void installHTMLReport();

// True for the CFDi document types 5, 6, 7, 8, 12, 13 and 63.
bool IsCFDDocumentType(std::int32_t DocumentTypeID) noexcept;

// The financial document types stored in docFinancialOperation: 11, 28, 31, 32, 42, 51, 52.
bool IsFinancialDocumentType(std::int32_t DocumentTypeID) noexcept;

// Clears the window-closed flag before a window is asked to close, so that the flag tells
// whether that window closed.
void resetFormClosed() noexcept;

}  // namespace document
