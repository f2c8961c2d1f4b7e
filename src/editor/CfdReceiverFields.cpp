/*
 * Works out, from its arguments alone, which payment complement status to show, which filter a
 * receiver's type needs and which list entry a text stands for. The functions share no state and
 * can be called in any order.
 */
#include "editor/CfdReceiverFields.h"

#include <cmath>

#include "editor/CfdFormsOfPayment.h"
#include "runtime/SameAmount.h"

namespace editor {

PaymentComplementStatus paymentComplementStatus(bool savedDocument, bool cfdi33, std::string_view code, double total,
                                                const std::function<double()>& stamped) {
    static const std::string pending = "Pendiente generar complemento de recepción de pago";
    static const std::string optional = "Complemento de recepción de pago opcional";
    // An unsaved document is judged by its code alone: cfdi33 is ignored and stamped is not
    // called.
    if (!savedDocument)
        return code == "99" ? PaymentComplementStatus{pending, 255, 0, 0}
                            : PaymentComplementStatus{optional, 133, 166, 68};
    if (!cfdi33 || code != "99") return {optional, 0, 0, 0};
    // A missing callback counts as nothing stamped.
    const double amount = stamped ? stamped() : 0;
    // Zero is tested before the total, so a document with a total of 0 is pending, not stamped.
    // With a total of 100, 40 stamped gives the partial status.
    if (rt::sameCents(amount, 0)) return {pending, 255, 0, 0};
    if (rt::sameCents(amount, total)) return {"Complemento de recepción de pago timbrado", 133, 166, 68};
    return {"Complemento de recepción de pago Parcial", 255, 192, 0};
}

std::string usoCFDICriteria(std::int32_t businessEntityTypeID) {
    return businessEntityTypeID == 1 ? "FisicaMoral in('FM', 'M')" : "FisicaMoral in('FM', 'F')";
}

int entryForText(const std::vector<std::string>& entries, std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    if (text.empty() || entries.empty()) return kLeaveAsItIs;
    // A full match anywhere in the list wins over a match by code.
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i] == text) return static_cast<int>(i);
    // The code alone: the entry's text before " - ".
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // "A1" finds "A1 - Name"; case must match.
        const std::size_t dash = entries[i].find(" - ");
        if (dash != std::string::npos && std::string_view(entries[i]).substr(0, dash) == text)
            return static_cast<int>(i);
    }
    return kNoEntry;
}

}  // namespace editor
