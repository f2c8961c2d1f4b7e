/*
 * Validates the folio in an editor window before a save, reading and rewriting the window's fields
 * through a ValidationView. run() takes the checks in a fixed order: the text is made numeric, a
 * missing folio is drawn, then the folio is tested for use by another document. Each step works on
 * what the previous one left in the series and folio fields, so the order matters. The depot found
 * while drawing a folio is kept in depot_ for the last step. The free functions hold the text
 * rules and touch no window.
 */
#include "editor/FolioChecks.h"

#include <cctype>
#include <limits>

#include "editor/ValidationView.h"
#include "model/DocumentKinds.h"
#include "platform/ui/MessageService.h"
#include "runtime/Convert.h"
#include "runtime/Object.h"
#include "runtime/Text.h"

namespace editor {

namespace {

// Returns a view into the caller's text, so it is good only while that text lives. The casts to
// unsigned char are needed because std::isspace is undefined for negative values.
std::string_view folioTrimmed(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

std::string folioTrimmedText(std::string_view s) { return std::string(folioTrimmed(s)); }

// FolioMandatory as a Boolean: a number other than 0, or "True"; a text that is neither counts
// as True, the safe side.
bool folioMandatory(const std::string& text) {
    const std::string_view t = folioTrimmed(text);
    // An empty parameter is the exception to the rule above: it counts as False.
    if (t.empty()) return false;
    if (rt::iequals(t, "False")) return false;
    if (rt::iequals(t, "True")) return true;
    double value = 0;
    if (rt::parseNumber(t, value)) return value != 0;
    return true;
}

}  // namespace

// A sign is not accepted, and a lone point fails because at least one digit is needed: "12.5" and
// ".5" pass, "-5" and "." do not.
bool folioReadsAsNumber(std::string_view text) {
    const std::string_view t = folioTrimmed(text);
    bool digits = false, point = false;
    for (std::size_t i = 0; i < t.size(); ++i) {
        const char c = t[i];
        if (std::isdigit(static_cast<unsigned char>(c))) {
            digits = true;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    return digits;
}

// Stricter than folioReadsAsNumber about decimals but open to a leading sign. On failure `out` is
// left untouched.
bool folioAsLong(std::string_view text, std::int32_t& out) {
    const std::string_view t = folioTrimmed(text);
    std::size_t i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
    if (i == t.size()) return false;
    std::int64_t value = 0;
    for (; i < t.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(t[i]))) return false;
        value = value * 10 + (t[i] - '0');
        // Stopping here keeps the 64-bit value from overflowing on long input. The limit is one
        // above the 32-bit maximum because 2147483648 is still valid after a minus sign; without
        // the sign the range check below refuses it.
        if (value > std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1) return false;
    }
    if (negative) value = -value;
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
        return false;
    out = static_cast<std::int32_t>(value);
    return true;
}

FolioSplit splitTypedFolio(std::string_view typed) {
    FolioSplit split;
    // Moves left while the tail still reads as a number. For "AB12" the tails "2" and "12" pass
    // and "B12" fails, so cut stops at 2.
    std::size_t cut = typed.size();  // typed[cut..] is the number
    while (cut > 0 && folioReadsAsNumber(typed.substr(cut - 1))) --cut;
    // A number part that is only blanks or a sign does not read as a number: it stays whole.
    split.series = std::string(typed.substr(0, cut));
    split.number = std::string(typed.substr(cut));
    return split;
}

// Returns false in every case, so a check can tell the user and fail in one statement. A null
// focus leaves the cursor where it is.
bool FolioChecks::refuse(const char* text, const char* title, const char* focus) {
    ui::showInfo(text, title);
    if (focus) view_.focus(focus);
    return false;
}

bool FolioChecks::run(const ValidationWindow& window) {
    // Cleared on each run, so a depot from an earlier save cannot reach the folio service.
    depot_ = 0;
    if (!numeric()) return false;
    const bool mandatoryFolio = folioMandatory(view_.moduleParameter("FolioMandatory"));
    const std::int16_t autogenerate = view_.numericModuleParameter("AutogenerateNextFolio");
    if (!mandatory(window, mandatoryFolio, autogenerate)) return false;
    return assigned(window, mandatoryFolio, autogenerate);
}

// A: the folio must read as a number; without a series the typed text is split.
bool FolioChecks::numeric() {
    const std::string folio = view_.text("txtFolio");
    if (folio.empty() || folioReadsAsNumber(folio)) return true;
    if (!view_.text("cboFolioPrefix").empty())
        return refuse("El folio tiene que ser numérico", "Documento", "txtFolio");
    // A text without digits at its end, such as "AB", becomes the series and leaves the folio
    // empty; the later checks then treat it as missing.
    const FolioSplit split = splitTypedFolio(folio);
    view_.setText("cboFolioPrefix", split.series);
    view_.setText("txtFolio", split.number);
    return true;
}

// B: a module that requires a folio gets the next one (asked unless AutogenerateNextFolio is 1).
bool FolioChecks::mandatory(const ValidationWindow& window, bool folioMandatory, std::int16_t autogenerate) {
    // Windows with CFDI enabled and the three kinds below pass without a folio being drawn here,
    // even when the module requires one.
    if (window.CFDIEnabled) return true;
    if (window.DocumentTypeID == model::DocKind::Invoice || window.DocumentTypeID == model::DocKind::CreditNote ||
        window.DocumentTypeID == model::DocKind::LeaseReceipt)
        return true;
    if (!folioMandatory || !folioTrimmed(view_.text("txtFolio")).empty()) return true;
    // The question is skipped when autogenerate is 1, because the || stops at its first true
    // operand.
    const bool yes =
        autogenerate == 1 ||
        ui::askYesNo("Tiene que asignar un folio a este documento. Desea generar el número de folio siguiente?",
                     "Documento");
    if (!yes) {
        view_.focus("txtFolio");
        return false;
    }
    // A two-depot document reads its source depot only while the series field is visible;
    // otherwise just the single-depot recipient uses cboDepotFrom.
    const bool oneDepotCombo = view_.visible("cboFolioPrefix") ? (window.DocRecipient == model::Recipient::Depot ||
                                                                  window.DocRecipient == model::Recipient::TwoDepots)
                                                               : window.DocRecipient == model::Recipient::Depot;
    const char* depotCombo = oneDepotCombo ? "cboDepotFrom" : "cboDepot";
    depot_ = view_.hasSelection(depotCombo) ? view_.selectedID(depotCombo) : 0;

    const rt::Variant service = view_.folioService();
    // The flag stays up only while the code itself writes the series. It is lowered on both paths,
    // so an error from the service cannot leave it set.
    view_.state().SettingFolioPrefix = true;
    try {
        view_.setText("cboFolioPrefix", rt::CStr(rt::callMethod(service, "GetFolioPrefix",
                                                                {rt::Variant(window.ModuleID), rt::Variant(depot_)})));
    } catch (...) {
        view_.state().SettingFolioPrefix = false;
        throw;
    }
    view_.state().SettingFolioPrefix = false;
    // The series is read back from the field after being set above, so the number is drawn for the
    // series the window really holds.
    rt::Args args{rt::Variant(window.ModuleID), rt::Variant(folioTrimmedText(view_.text("cboFolioPrefix"))),
                  rt::Variant(window.ID)};
    // The depot is an optional last argument: without a selected depot it is left out, not sent as
    // 0.
    if (depot_ > 0) args.push_back(rt::Variant(depot_));
    view_.setText("txtFolio", rt::CStr(rt::callMethod(service, "GetNextFolio", args)));
    // An empty answer from the service stops the save.
    return !view_.text("txtFolio").empty();
}

// C: a folio another document of the module uses is refused or replaced by the next one.
bool FolioChecks::assigned(const ValidationWindow& window, bool folioMandatory, std::int16_t autogenerate) {
    const char* depotCombo = window.DocRecipient == model::Recipient::Depot ? "cboDepotFrom" : "cboDepot";
    bool valid = false;
    std::int32_t folio = 0;
    // A text that is no 32-bit whole number, such as "12.5" or an empty one, never reaches the
    // service and leaves valid false.
    if (folioAsLong(view_.text("txtFolio"), folio)) {
        rt::Args args{rt::Variant(window.ModuleID), rt::Variant(view_.text("cboFolioPrefix")), rt::Variant(folio),
                      rt::Variant(window.ID)};
        if (view_.hasSelection(depotCombo)) args.push_back(rt::Variant(view_.selectedID(depotCombo)));
        valid = rt::CBool(rt::callMethod(view_.folioService(), "IsValidFolio", args));
    }
    // Where the module does not require a folio, the service's answer does not hold up the save.
    if (!folioMandatory || valid) return true;
    const bool empty = view_.text("txtFolio").empty();
    // A folio still empty here belongs to a window that mandatory() let through early, so it
    // passes. One that is filled in is refused rather than replaced, although the next one could
    // be drawn without asking.
    if (autogenerate == 1) {
        if (!empty) return refuse("Este número de folio ya ha sido asignado.", "Validación", nullptr);
        return true;
    }
    const char* question = empty ? "Desea asignar el número de folio consecutivo?"
                                 : "Este número de folio ya ha sido asignado. Desea asignarle el número siguiente?";
    if (!ui::askYesNo(question, "Documento")) {
        view_.focus("txtFolio");
        return false;
    }
    if (view_.hasSelection("cboDepot")) depot_ = view_.selectedID("cboDepot");
    // Unlike in mandatory(), the depot is passed even when it is 0.
    rt::Args args{rt::Variant(window.ModuleID), rt::Variant(folioTrimmedText(view_.text("cboFolioPrefix"))),
                  rt::Variant(window.ID), rt::Variant(depot_)};
    view_.setText("txtFolio", rt::CStr(rt::callMethod(view_.folioService(), "GetNextFolio", args)));
    return true;
}

}  // namespace editor
