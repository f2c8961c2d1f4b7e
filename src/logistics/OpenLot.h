// What the editor's lot and serial-number commands decide before their dialogs open: whether the
// dialog may change anything, and the lots or serials on offer for the current line.
#pragma once

#include <cstdint>

#include "logistics/TrackedDocument.h"

namespace logistics {

class clsLots;
class clsSerialNumbers;

// False (the dialog only shows) when the window does not let the document be edited, or for a
// stamped customer invoice (a stored original string) whose CFDi data are locked.
bool trackingDialogAllowsEdit(const TrackedDocument& doc, bool windowAllowEdit, bool lockCFDData);

// The lots the lot dialog offers for a line of `productID` and `rowQuantity`, for a module whose
// StockAffectation is -1 or -3: every depot's when no depot is chosen; every lot ever booked with
// its net quantity for a line going back (negative); else those of the document's depot (the
// source depot of one- and two-depot documents). For a positive line, the lots the editor holds
// (`held`, when given) are taken off what they match by product, expiry day and lot.
void loadLotsOnOffer(clsLots& available, const clsLots* held, const TrackedDocument& doc, std::int32_t productID,
                     double rowQuantity);

// The serials in stock the serial dialog offers for a product, in cboDepot's depot, else
// cboDepotFrom's, else in every depot.
void loadSerialsOnOffer(clsSerialNumbers& available, const TrackedDocument& doc, std::int32_t productID);

}  // namespace logistics
