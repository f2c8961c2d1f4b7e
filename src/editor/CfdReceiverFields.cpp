#include "editor/CfdReceiverFields.h"

#include <cmath>

#include "editor/CfdFormsOfPayment.h"
#include "runtime/SameAmount.h"

namespace editor {

PaymentComplementStatus paymentComplementStatus(bool savedDocument, bool cfdi33, std::string_view code, double total,
                                                const std::function<double()>& stamped) {
    static const std::string pending = "Pendiente generar complemento de recepción de pago";
    static const std::string optional = "Complemento de recepción de pago opcional";
    if (!savedDocument)
        return code == "99" ? PaymentComplementStatus{pending, 255, 0, 0}
                            : PaymentComplementStatus{optional, 133, 166, 68};
    if (!cfdi33 || code != "99") return {optional, 0, 0, 0};
    const double amount = stamped ? stamped() : 0;
    if (rt::sameCents(amount, 0)) return {pending, 255, 0, 0};
    if (rt::sameCents(amount, total)) return {"Complemento de recepción de pago timbrado", 133, 166, 68};
    return {"Complemento de recepción de pago Parcial", 255, 192, 0};
}

std::int32_t formaDePagoCode(std::string_view text) {
    if (text.size() < 2) return 99;
    const std::string_view two = text.substr(0, 2);
    std::int32_t code = 0;
    for (const char c : two) {
        if (c == ' ') continue;
        if (c < '0' || c > '9') return 99;
        code = code * 10 + (c - '0');
    }
    return code == 0 ? 99 : code;
}

std::string usoCFDICriteria(std::int32_t businessEntityTypeID) {
    return businessEntityTypeID == 1 ? "FisicaMoral in('FM', 'M')" : "FisicaMoral in('FM', 'F')";
}

int entryForText(const std::vector<std::string>& entries, std::string_view text) {
    if (text.empty() || entries.empty()) return -1;
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i] == text) return static_cast<int>(i);
    return 0;
}

}  // namespace editor
