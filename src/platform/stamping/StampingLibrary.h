// Stand-in of the outside stamping library "Fiscora.clsMain". The caller sets its properties and
// calls Timbrar; for each listed document (or, for the payment kind 5, each payment operation)
// that is not cancelled and not stamped yet it builds the CFDi 3.3 from what the database holds,
// checks it, seals it with the company's CSD, has the stamping provider (StampingClient) stamp it
// and stores it (IssuedCfdiStore); for a cancelled document that is stamped it asks the provider
// to cancel it before the SAT with the SAT's reason. A cancelled document whose voucher was sent
// with the outcome unknown first has its stamp asked for: one the provider made is stored and
// cancelled; with none, the kept voucher is dropped.
//
// Stamping one document is one guarded act across processes and users. Before sending, a write
// transaction marks the docDocumentCFD row as under way (CFDStatusID 2) and keeps the sealed
// voucher (CFDSentXML) with the time the mark holds (CFDSentUntil: the two requests' time limits
// and half a minute). While it holds, another request for the document is refused with the reason
// in CFDStatusError and nothing is sent. When the outcome is not known (no answer in time, an
// answer that cannot be read or is not of the voucher sent, a stamp that could not be stored, or
// the process ended before storing), the voucher stays kept and the mark is let go (at once, or
// when its time passes); the next attempt first asks the provider for the stamp of that same
// voucher, and otherwise sends that same voucher again, so that one document never gets two
// UUIDs. It writes the outcome into the docDocumentCFD row:
//   stamped:   CFDStatusID 3, the UUID, seals, certificate numbers, original strings,
//              certification date, QR image and file path; no error text; nothing kept
//   confirm:   CFDStatusID -2, CFDStatusError the provider's message, CFDResponseValue its page
//   cancelled: CFDCancelledStatusID 3
//   unknown:   CFDStatusID 2, the voucher kept, the reason in CFDStatusError
//   refused, failed or not sent: the reason in CFDStatusError (stamping) or CFDCancelStatusError
//   (cancelling); the status is the one before (nothing kept)
// The provider's address is the installation default "CFDI_PAC_URL"; "CFDI_PAC_TIMEOUT" is its
// time limit in seconds (30 when missing). The CSD's files are settings of the company
// (orgBusinessEntityCFD). SATValidateXML asks the SAT, through the same provider, whether a CFDi
// is still current (SatStatusClient).
#pragma once

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>

#include "platform/stamping/ISatStatusClient.h"
#include "runtime/Object.h"
#include "runtime/Variant.h"

namespace engine {
class Engine;
}

namespace fiscora {

// The clock this process reads the time of a stamp under way from, on a database file (the
// processes that open a file share a machine and its clock; on a server the server's clock
// counts): std::time unless another is put in its place, as a test does for a clock that runs
// ahead. Null puts std::time back.
using ProcessClock = std::time_t (*)();
void setProcessClock(ProcessClock clock);

class clsMain : public rt::Object {
public:
    ~clsMain() override;
    rt::Variant BaltrumLib;  // the engine
    std::int16_t SoftwareType = 0;
    std::string SoftwareName;
    std::string SoftwareVersion;
    rt::Variant CFDIBusinessEntityID;
    rt::Variant DocumentType;
    std::string AllIDs;  // ids separated by commas
    std::string LogoEmpresa;
    rt::Variant TestMode;
    bool ShowProgress = false;

    // True when every listed document was stamped or cancelled as asked. Raises 91 without an
    // engine and 13 for an entry of AllIDs that is not a number.
    bool Timbrar();
    // The SAT status of the CFDi that `expression` names ("?re=...&amp;rr=...&amp;tt=...&amp;id=...").
    // True when the query was made: `mode` 1 current, 2 cancelled, -1 a problem `message` describes.
    // False when it could not be made, the reason in `message` (and `mode` 0). Raises 91 without an
    // engine. The provider client is made at the first call and serves the object's later calls.
    bool SATValidateXML(const std::string& expression, std::int16_t& mode, std::string& message);

    std::string className() const override { return "clsMain"; }
    const rt::MemberTable& memberTable() const override;

private:
    std::unique_ptr<ISatStatusClient> statusClient_;
};

// The engine last handed to a clsMain, while that object is alive (empty otherwise).
std::shared_ptr<engine::Engine> libraryEngine();

// Registers "Fiscora.clsMain" with the class registry of this process (safe to call again).
void registerStampingLibrary();

}  // namespace fiscora
