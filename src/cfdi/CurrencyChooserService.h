// The currency dialog, as the CFDi reader asks it for a currency it does not recognise.
#pragma once

#include <string>

#include "cfdi/CurrencyRecognition.h"

namespace cfdi {

class CurrencyChooserService {
public:
    virtual ~CurrencyChooserService() = default;
    // Shows the dialog with the caption; what the user answered.
    virtual CurrencyChoice ChooseCurrency(const std::string& caption) = 0;
};

}  // namespace cfdi
