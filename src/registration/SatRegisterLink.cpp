/*
 * Reads a stored TipoComprobante without regard to letter case, to tell its kind and which table
 * the row's DocumentID points to.
 */
#include "registration/SatRegisterLink.h"

#include <cctype>

namespace registration {

namespace {

// The cast matters: tolower is undefined for negative values, which accented bytes can be.
char satKindLower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

bool satKindSameText(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (satKindLower(a[i]) != satKindLower(b[i])) return false;
    return true;
}

}  // namespace

bool isRegisterKind(std::string_view TipoComprobante, std::string_view kindWord) {
    if (kindWord.empty() || TipoComprobante.empty()) return false;
    if (satKindSameText(TipoComprobante, kindWord)) return true;
    if (satKindLower(TipoComprobante[0]) != satKindLower(kindWord[0])) return false;
    // For "ingreso", "I - Ingreso" leaves " - Ingreso" and matches, while "Ingresos" leaves
    // "ngresos" and does not.
    const std::string_view rest = TipoComprobante.substr(1);
    return rest.empty() || rest.substr(0, 3) == " - ";
}

SatLinkTarget linkTargetOf(std::string_view TipoComprobante) {
    // Leading spaces are skipped; an empty or blank kind counts as a document.
    const std::size_t first = TipoComprobante.find_first_not_of(' ');
    if (first != std::string_view::npos && (TipoComprobante[first] == 'P' || TipoComprobante[first] == 'p'))
        return SatLinkTarget::FinancialOperation;
    return SatLinkTarget::Document;
}

}  // namespace registration
