// The rules of the XML opening-balance dialog ("Saldos iniciales con XML "), without a screen:
// the counterparts of a kind of XML, the two tabs of register rows of the chosen counterpart
// ("Ingresos", "Egresos"), the document-type defaults of a received counterpart, and the
// changes of the paid and open split (typed cells, rows of a selection, one amount spread
// newest first). The window frmSaldosIniciales shows what this holds.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "accounting/clsXMLs.h"
#include "runtime/Variant.h"

namespace accounting {

// An entry of a module combo: the module's name and id.
struct SaldosModuleEntry {
    std::string name;
    std::int32_t ModuleID = 0;
};

// The defaults of the two document-type combos for a received counterpart (0: none).
struct SaldosTypeDefaults {
    std::int32_t ingreso = 0;
    std::int32_t egreso = 0;
};

class SaldosInicialesForm {
public:
    static constexpr const char* kTitle = "Saldos iniciales con XML";

    SaldosInicialesForm();

    std::int16_t TipoXML = 0;  // 1 issued, 2 received, 0 before the first choice
    std::int32_t BusinessEntityID = 0;
    std::string RFC;

    // The collection of a tab: 1 "Ingresos", 2 "Egresos".
    clsXMLs& tab(int index);
    const clsXMLs& tab(int index) const;
    std::shared_ptr<clsXMLs> tabList(int index) const;

    // Both tabs become empty (after a run, so that nothing is paid twice).
    void clearTabs();
    // A new kind: both tabs become empty. Returns false when the kind is the one chosen already.
    bool chooseKind(std::int16_t kind);
    // The counterparts of the chosen kind with a valid unlinked row: each name, or "RFC: " and
    // the RFC when the name is empty.
    std::vector<std::string> LoadRecipients() const;
    // Loads both tabs for the counterpart as shown and the cut-off date.
    void LoadXMLs(const std::string& recipient, const rt::Variant& cutOff);
    // The modules whose parameter XMLRecibido is not "0", for both document-type combos.
    static std::vector<SaldosModuleEntry> LoadDocumentTypes();
    // The defaults for a received counterpart; sets BusinessEntityID when the issuer is no bank.
    SaldosTypeDefaults typeDefaults(const std::string& recipient);

    // Sum of Saldo over a tab.
    double tabTotal(int index) const;

    // Rows of a tab by DocSATID: fully open, or fully paid again.
    void applyToSelection(int index, const std::vector<std::int32_t>& ids);
    void removeFromSelection(int index, const std::vector<std::int32_t>& ids);
    // Spreads an amount over every row of the tab, newest first; any excess is left unspent.
    void applyAutomatic(int index, double amount);

    // The result of a typed cell: a refusal (the row is unchanged) or the amount-box change.
    struct CellResult {
        std::string refusal;
        bool changed = false;
        double amountDelta = 0;  // to subtract from the tab's amount box
    };
    // "Pagado" typed for a row: refused unless a number from 0 to the row's MontoMN.
    CellResult editPagado(int index, std::int32_t DocSATID, const std::string& typed);
    // "T.C." typed for a row: refused unless a number of 0 or more.
    CellResult editTC(int index, std::int32_t DocSATID, const std::string& typed);

    // Reads a typed amount ("1,500.00", blank = 0); false for text that is no finite number.
    static bool readAmount(const std::string& text, double& out);
    // The message for text that is no number.
    static std::string notANumber(const std::string& text);

    // The file of a register row for "Abrir XML": the company's folder of the kind, then its
    // "Procesado" subfolder. found is false when neither holds it (the path is the last tried).
    struct XMLFile {
        std::string path;
        bool found = false;
    };
    XMLFile xmlFileOf(const std::string& UUID) const;

private:
    std::array<std::shared_ptr<clsXMLs>, 2> tabs_;
};

}  // namespace accounting
