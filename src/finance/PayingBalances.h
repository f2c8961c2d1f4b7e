// What a paying record still holds, read inside the transaction that applies it: a financial
// operation (its amount less what its live links apply elsewhere) and a document used as payment
// (its total less its paid amount). An application beyond what is held is refused, naming the
// record and what it holds, so that two users applying the same money at once cannot both spend
// it; and the applications of an operation whose payment CFDi is stamped cannot change.
#pragma once

#include <cstdint>
#include <string>

namespace finance {

class PayingBalances {
public:
    // True when the operation's payment CFDi is stamped (CFDStatusID 3).
    static bool operationStamped(std::int32_t financialOperationID);

    // Raises when the operation cannot apply `requested` (in its own currency, by size) through
    // the link `linkID` (0: a new link), its other live links counted. Only a rise above what the
    // link held before (`previous`) is checked: lowering an application is always possible. An
    // operation in a foreign currency is not checked (its links hold amounts in pesos).
    static void checkOperation(std::int32_t financialOperationID, std::int32_t linkID, double requested,
                               double previous);

    // Raises when the paying document, whose paid amount grows by `increase` (its currency) to
    // apply `requested` in all, would be paid beyond its total.
    static void checkDocument(std::int32_t documentID, double requested, double increase);

    // Raises when the link (0: none yet) of a stamped operation would change from `stored` to
    // `amount`; nothing when the operation is not stamped.
    static void checkStampedLink(std::int32_t financialOperationID, bool linked, double stored, double amount);

    // Raises when a stamped operation is removed or its amount changed from the stored one.
    static void checkStampedOperation(std::int32_t financialOperationID, double amount, bool removing);

    // The text that names an operation in a refusal: "movimiento 1 (Anticipo de la factura F 1)".
    static std::string operationName(std::int32_t financialOperationID);
    // The text that names a document: "NC 1", else "el documento 11".
    static std::string documentName(std::int32_t documentID);
};

}  // namespace finance
