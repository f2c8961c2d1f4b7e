#include "registration/SatRegisterLink.h"

namespace registration {

SatLinkTarget linkTargetOf(std::string_view TipoComprobante) {
    const std::size_t first = TipoComprobante.find_first_not_of(' ');
    if (first != std::string_view::npos && (TipoComprobante[first] == 'P' || TipoComprobante[first] == 'p'))
        return SatLinkTarget::FinancialOperation;
    return SatLinkTarget::Document;
}

}  // namespace registration
